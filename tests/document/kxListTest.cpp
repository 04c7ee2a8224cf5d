#include <gtest/gtest.h>

#include "document/kxList.h"

#include <cstdint>

namespace {
// Documents are only ever compared by address here.
KorvixMolecule* Doc(int n) { return reinterpret_cast<KorvixMolecule*>(static_cast<std::uintptr_t>(0x1000 * n)); }
}  // namespace

TEST(kxList, EmptyList)
{
    kxList list;
    EXPECT_EQ(list.CountItems(), 0);
    EXPECT_EQ(list.ItemAt(0), nullptr);
    EXPECT_EQ(list.ItemNr(Doc(1)), 0);
    EXPECT_EQ(list.RemoveItem(Doc(1)), 0);
    EXPECT_EQ(list.RemoveItem(0), 0);
    EXPECT_EQ(list.RemoveItem(nullptr), 0);
}

TEST(kxList, PositionsAndLookups)
{
    kxList list;
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(list.Append(Doc(i)), 1);
    EXPECT_EQ(list.CountItems(), 3);
    EXPECT_EQ(list.ItemAt(1), Doc(2));
    EXPECT_EQ(list.ItemNr(Doc(3)), 2);
    EXPECT_EQ(list.ItemNr(Doc(4)), 2);  // not listed: the last position
    EXPECT_EQ(list.ItemAt(3), nullptr);
    EXPECT_EQ(list.ItemAt(-1), nullptr);
}

TEST(kxList, RemovingClosesUp)
{
    kxList list;
    for (int i = 1; i <= 4; ++i) list.Append(Doc(i));
    EXPECT_EQ(list.RemoveItem(Doc(1)), 1);  // the head moves on
    EXPECT_EQ(list.ItemAt(0), Doc(2));
    EXPECT_EQ(list.RemoveItem(2), 1);       // the last: position 2 is Doc(4)
    EXPECT_EQ(list.CountItems(), 2);
    EXPECT_EQ(list.ItemAt(1), Doc(3));
    EXPECT_EQ(list.ItemAt(2), nullptr);
    EXPECT_EQ(list.RemoveItem(Doc(9)), 0);
    EXPECT_EQ(list.RemoveItem(nullptr), 0);
    EXPECT_EQ(list.CountItems(), 2);
    list.Append(Doc(5));
    EXPECT_EQ(list.ItemAt(2), Doc(5));
}

TEST(kxList, DuplicateRemovedOncePerCall)
{
    kxList list;
    list.Append(Doc(1));
    list.Append(Doc(2));
    list.Append(Doc(1));
    EXPECT_EQ(list.ItemNr(Doc(1)), 0);
    EXPECT_EQ(list.RemoveItem(Doc(1)), 1);
    EXPECT_EQ(list.CountItems(), 2);
    EXPECT_EQ(list.ItemAt(1), Doc(1));
}
