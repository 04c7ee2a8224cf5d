/*
 * Checks the cell record cryst: the values a new one starts with, which parts each way of copying
 * takes over, what the setters accept, and how a space group number maps to its reciprocal one.
 * Tests fill a source through setters and public fields, copy it, then read the target back. Each
 * test builds its own cells, so no state passes between them and their order does not matter.
 */
#include "model/kvo_cryst.h"

#include <gtest/gtest.h>

namespace {
// Compares exactly, without a tolerance: the starting matrices are expected to hold plain 0 and 1,
// so a value off by one rounding step already fails.
bool IsIdentity(const long double m[4][4])
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (m[r][c] != (r == c ? 1.0L : 0.0L)) return false;
    return true;
}
}  // namespace

TEST(Cryst, NewCell)
{
    cryst c;
    EXPECT_TRUE(IsIdentity(c.boxVec));
    EXPECT_TRUE(IsIdentity(c.cellMat));
    EXPECT_TRUE(IsIdentity(c.invCellMat));
    EXPECT_TRUE(IsIdentity(c.bravaisMat));
    EXPECT_TRUE(IsIdentity(c.invBravaisMat));
    EXPECT_EQ(c.GetXLatt(), 0);
    EXPECT_EQ(c.GetGamma(), 0);
    EXPECT_EQ(c.GetSpaceGroup(), 1);
    EXPECT_EQ(c.GetOrigin(), 1);
    EXPECT_EQ(c.GetOSpaceGroup(), -1);
    EXPECT_EQ(c.GetNaxis(), 0);
    EXPECT_EQ(c.GetBoxshape(), BOXSHAPE_NONE);
    EXPECT_FALSE(c.GetInvert());
    EXPECT_EQ(c.GetLatticeTyp(), 0);
    EXPECT_EQ(c.GetUMX(), 0);
    EXPECT_EQ(c.GetOMZ(), 1);
    EXPECT_EQ(c.GetDisIsoY(), 0);
    EXPECT_EQ(c.nTrans, 0);
    EXPECT_TRUE(c.symOps.IsEmpty());
    EXPECT_TRUE(c.settingCode.empty());
    EXPECT_EQ(c.setting, nullptr);
}

TEST(Cryst, CopyCrystFromNothingChangesNothing)
{
    cryst c;
    // A value other than the starting 0, so a null source that reset the cell would be noticed.
    c.SetXLatt(3.0);
    c.CopyCryst(nullptr);
    EXPECT_EQ(c.GetXLatt(), 3.0);
}

// CopyCryst replaces operators and zone points but keeps the target's other-axis operators, texts,
// Bravais matrices and setting; a copy by value takes everything.
TEST(Cryst, CopyCrystAgainstCopyByValue)
{
    // Only the address matters: it is non-null and can be compared, but no crystpref lives there,
    // so nothing may read through the pointer.
    static const int sentinel = 0;
    const crystpref* fakeSetting = reinterpret_cast<const crystpref*>(&sentinel);
    cryst source;
    source.SetLattice(3, 4, 5, 90, 91, 92);
    source.SetSpaceGroup(14);
    source.symOps.Add("x y z");
    source.symOps.Add("-x y+1/2 -z+1/2");
    source.bzPoints.Add("Z 0 1/2 0");
    source.altSymOps.Add("source alt");
    source.groupSymbol = "P2_1/c";
    source.bravaisMat[0][0] = 7;
    source.cellMat[1][1] = 4;
    source.transTable[9][2] = 0.5;
    source.nTrans = 10;

    cryst target;
    // One operator is already there, so a count of 2 after the copy proves replacement; appending
    // would give 3.
    target.symOps.Add("old");
    target.altSymOps.Add("target alt");
    target.groupSymbol = "kept";
    target.setting = nullptr;
    target.CopyCryst(&source);
    EXPECT_EQ(target.GetSpaceGroup(), 14);
    EXPECT_EQ(target.GetBeta(), 91);
    ASSERT_EQ(target.symOps.GetCount(), 2u);
    EXPECT_EQ(target.symOps[1], "-x y+1/2 -z+1/2");
    EXPECT_EQ(target.bzPoints.GetCount(), 1u);
    EXPECT_EQ(target.altSymOps[0], "target alt");
    EXPECT_EQ(target.groupSymbol, "kept");
    EXPECT_EQ(target.bravaisMat[0][0], 1);
    EXPECT_EQ(target.cellMat[1][1], 4);
    EXPECT_EQ(target.transTable[9][2], 0.5);
    EXPECT_EQ(target.nTrans, 10);

    source.setting = fakeSetting;
    cryst byValue(source);
    EXPECT_EQ(byValue.altSymOps[0], "source alt");
    EXPECT_EQ(byValue.groupSymbol, "P2_1/c");
    EXPECT_EQ(byValue.bravaisMat[0][0], 7);
    EXPECT_EQ(byValue.setting, fakeSetting);

    // Construction from a pointer leaves the setting null although the source has one by now,
    // unlike the copy by value above.
    cryst fromPointer(&source);
    EXPECT_EQ(fromPointer.setting, nullptr);
    EXPECT_EQ(fromPointer.GetZLatt(), 5);
}

TEST(Cryst, SettersStoreAnyValue)
{
    cryst c;
    c.SetXLatt(-2);
    c.SetSpaceGroup(500);
    EXPECT_EQ(c.GetXLatt(), -2);
    EXPECT_EQ(c.GetSpaceGroup(), 500);
}

TEST(Cryst, ReciprocalSpaceGroup)
{
    // Pairs of stored number and expected answer. 225 and 229 swap, as face-centred and
    // body-centred lattices are reciprocal to each other. The setter takes 0, 231 or 500
    // unchecked, so the lookup itself has to answer 0 outside 1 to 230.
    const int cases[][2] = {{14, 10}, {225, 229}, {229, 225}, {162, 164}, {0, 0}, {231, 0}, {233, 0}, {500, 0}};
    for (const auto& c : cases) {
        cryst cell;
        cell.SetSpaceGroup(c[0]);
        EXPECT_EQ(cell.GetReciprocalSpaceGroup(), c[1]) << c[0];
    }
}
