#include <gtest/gtest.h>

#include "document/Korvix_molecule.h"
#include "document/kxList.h"

#include <memory>
#include <vector>

namespace {

// Appends n new documents and returns them in list order.
std::vector<KorvixMolecule*> KxListFill(kxList& list, int n)
{
    std::vector<KorvixMolecule*> docs;
    for (int i = 0; i < n; ++i) {
        auto doc = std::make_unique<KorvixMolecule>(nullptr);
        docs.push_back(doc.get());
        EXPECT_EQ(list.Append(std::move(doc)), 1);
    }
    return docs;
}

}  // namespace

TEST(kxList, EmptyList)
{
    kxList list;
    KorvixMolecule outsider(nullptr);
    EXPECT_EQ(list.CountItems(), 0);
    EXPECT_EQ(list.ItemAt(0), nullptr);
    EXPECT_EQ(list.ItemNr(&outsider), 0);
    EXPECT_EQ(list.RemoveItem(&outsider), nullptr);
    EXPECT_EQ(list.RemoveItem(0), nullptr);
    EXPECT_EQ(list.RemoveItem(nullptr), nullptr);
    EXPECT_EQ(list.Append(nullptr), 0);
    EXPECT_EQ(list.CountItems(), 0);
}

TEST(kxList, PositionsAndLookups)
{
    kxList list;
    const std::vector<KorvixMolecule*> d = KxListFill(list, 3);
    KorvixMolecule outsider(nullptr);
    EXPECT_EQ(list.CountItems(), 3);
    EXPECT_EQ(list.ItemAt(1), d[1]);
    EXPECT_EQ(list.ItemNr(d[2]), 2);
    EXPECT_EQ(list.ItemNr(&outsider), 2);  // not listed: the last position
    EXPECT_EQ(list.ItemAt(3), nullptr);
    EXPECT_EQ(list.ItemAt(-1), nullptr);
}

TEST(kxList, RemovingClosesUpAndHandsTheDocumentBack)
{
    kxList list;
    const std::vector<KorvixMolecule*> d = KxListFill(list, 4);
    std::unique_ptr<KorvixMolecule> head = list.RemoveItem(d[0]);  // the head moves on
    EXPECT_EQ(head.get(), d[0]);
    EXPECT_EQ(list.ItemAt(0), d[1]);
    EXPECT_EQ(list.RemoveItem(2).get(), d[3]);  // the last: position 2 is the fourth
    EXPECT_EQ(list.CountItems(), 2);
    EXPECT_EQ(list.ItemAt(1), d[2]);
    EXPECT_EQ(list.ItemAt(2), nullptr);
    EXPECT_EQ(list.RemoveItem(head.get()), nullptr);  // no longer listed
    EXPECT_EQ(list.CountItems(), 2);
    list.Append(std::move(head));
    EXPECT_EQ(list.ItemAt(2), d[0]);
}

TEST(kxList, DocumentsStillListedGoWithTheList)
{
    // Each document is destroyed exactly once: the sanitizer build reports a second delete and
    // a leak.
    auto list = std::make_unique<kxList>();
    KxListFill(*list, 3);
    list->Clear();
    EXPECT_EQ(list->CountItems(), 0);
    KxListFill(*list, 2);
    list.reset();
}
