// The open documents of the main window, in the order in which they were opened or created.
// A view keeps the position of its active document in this list; the list maps positions to
// documents. The list owns its documents: one that leaves the list is handed to the caller, and
// those still listed when the list goes are destroyed with it, each once.
#pragma once

#include <memory>
#include <vector>

class KorvixMolecule;

class kxList {
public:
    kxList();
    ~kxList();
    kxList(const kxList&) = delete;
    kxList& operator=(const kxList&) = delete;

    // 1 when appended (the list takes the document), 0 for no document.
    int Append(std::unique_ptr<KorvixMolecule> document);
    // Position of the first entry holding the document. 0 for an empty list; the last position
    // (count - 1) for a document that is not listed, as for the last document itself.
    int ItemNr(KorvixMolecule* document) const;
    int CountItems() const { return int(items_.size()); }
    // The document at position n; null when n is out of range.
    KorvixMolecule* ItemAt(int n) const;
    // Unlinks the entry holding the document and hands the document back; null when it is not
    // listed.
    std::unique_ptr<KorvixMolecule> RemoveItem(KorvixMolecule* document);
    std::unique_ptr<KorvixMolecule> RemoveItem(int n);
    // Destroys every listed document, last first.
    void Clear();

private:
    std::vector<std::unique_ptr<KorvixMolecule>> items_;
};
