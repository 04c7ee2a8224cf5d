#include "document/kxList.h"

#include "document/DocumentChanges.h"
#include "document/Korvix_molecule.h"

kxList::kxList() = default;

kxList::~kxList() { Clear(); }

int kxList::Append(std::unique_ptr<KorvixMolecule> document)
{
    if (!document) return 0;
    // What it holds as it is listed (read from its file, built empty, copied) is what is saved.
    kxMarkDocumentSaved(*document);
    items_.push_back(std::move(document));
    return 1;
}

int kxList::ItemNr(KorvixMolecule* document) const
{
    // The last entry is never compared: both it and an unlisted document give count - 1.
    int position = 0;
    for (size_t i = 0; i + 1 < items_.size(); ++i) {
        if (items_[i].get() == document) break;
        ++position;
    }
    return position;
}

KorvixMolecule* kxList::ItemAt(int n) const
{
    if (n < 0 || n >= CountItems()) return nullptr;
    return items_[size_t(n)].get();
}

std::unique_ptr<KorvixMolecule> kxList::RemoveItem(KorvixMolecule* document)
{
    if (!document) return nullptr;
    for (auto it = items_.begin(); it != items_.end(); ++it) {
        if (it->get() != document) continue;
        std::unique_ptr<KorvixMolecule> out = std::move(*it);
        items_.erase(it);
        return out;
    }
    return nullptr;
}

std::unique_ptr<KorvixMolecule> kxList::RemoveItem(int n) { return RemoveItem(ItemAt(n)); }

void kxList::Clear()
{
    // One at a time from the end, so that a document going away never sees a half-emptied list.
    while (!items_.empty()) {
        std::unique_ptr<KorvixMolecule> last = std::move(items_.back());
        items_.pop_back();
        last.reset();
    }
}
