#include "document/kxList.h"

#include <new>

kxList::~kxList()
{
    while (head) {
        kxListNode* next = head->next;
        delete head;
        head = next;
    }
}

int kxList::Append(KorvixMolecule* document)
{
    auto* node = new (std::nothrow) kxListNode;
    if (!node) return 0;
    node->item = document;
    if (!head) {
        head = node;
    } else {
        kxListNode* last = head;
        while (last->next) last = last->next;
        last->next = node;
    }
    ++count;
    return 1;
}

int kxList::ItemNr(KorvixMolecule* document) const
{
    // The last node is never compared: both it and an unlisted document give count - 1.
    int position = 0;
    for (const kxListNode* node = head; node && node->next; node = node->next) {
        if (node->item == document) break;
        ++position;
    }
    return position;
}

KorvixMolecule* kxList::ItemAt(int n) const
{
    if (n < 0 || n >= count) return nullptr;
    const kxListNode* node = head;
    for (int i = 0; i < n; ++i) node = node->next;
    return node->item;
}

int kxList::RemoveItem(KorvixMolecule* document)
{
    if (!document || count <= 0 || !head) return 0;
    kxListNode* previous = nullptr;
    for (kxListNode* node = head; node; previous = node, node = node->next) {
        if (node->item != document) continue;
        if (previous)
            previous->next = node->next;
        else
            head = node->next;
        delete node;
        --count;
        return 1;
    }
    return 0;
}
