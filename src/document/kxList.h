// The open documents of the main window, in the order in which they were opened or created.
// A view keeps the position of its active document in this list; the list maps positions to
// documents. The list owns its nodes, never the documents.
#pragma once

class KorvixMolecule;

struct kxListNode {
    KorvixMolecule* item = nullptr;
    kxListNode* next = nullptr;
};

class kxList {
public:
    kxList() = default;
    ~kxList();
    kxList(const kxList&) = delete;
    kxList& operator=(const kxList&) = delete;

    // 1 when appended, 0 when no node could be allocated (the list is then unchanged).
    int Append(KorvixMolecule* document);
    // Position of the first node holding the document. 0 for an empty list; the last position
    // (count - 1) for a document that is not listed, as for the last document itself.
    int ItemNr(KorvixMolecule* document) const;
    int CountItems() const { return count; }
    // The document at position n; null when n is out of range.
    KorvixMolecule* ItemAt(int n) const;
    // Unlinks the first node holding the document: 1 when removed, 0 otherwise.
    int RemoveItem(KorvixMolecule* document);
    int RemoveItem(int n) { return RemoveItem(ItemAt(n)); }

private:
    int count = 0;
    kxListNode* head = nullptr;
};
