// The reduced cell of a candidate and the images the tests along c run on.
#include "symmetry/ElementTestFixture.h"

#include <gtest/gtest.h>

// In a namespace of its own, so that the names taken in here stay out of the files compiled
// after this one in a unity build.
namespace symcellatoms_test {

using namespace elemtest;

TEST(FinderCellAtoms, ReducedCellFoldsFacesAndDropsDuplicates)
{
    molhelp helper(nullptr);
    FCrysSymCore core(nullptr, &helper);
    const double c[6] = {4, 5, 6, 90, 90, 90};
    auto cell = MakeCell(helper, c);
    atomL working(true);
    AddCartesian(working, *cell, 11, 0, 0, 0);
    AddCartesian(working, *cell, 11, 1, 0, 0);
    AddCartesian(working, *cell, 11, 1, 1, 1);
    AddCartesian(working, *cell, 17, 0.5, 0.5, 0.99995);
    AddCartesian(working, *cell, 17, 0.25, 0.5, 0.5)->SetDShow(0, 0, false);  // hidden: not in the cell
    fcsym cand;
    AddFractional(cand.cellAtoms, 8, 0.1, 0.1, 0.1);  // left from an earlier search
    ASSERT_EQ(core.Make_CellAtoms(nullptr, &working, cell.get(), &cand), 2u);
    ASSERT_TRUE(core.cellAtoms);
    EXPECT_EQ(core.cellAtoms->GetCount(), 2u);
    const veca* na = cand.cellAtoms.Item(0)->GetPosRef(0);
    const veca* cl = cand.cellAtoms.Item(1)->GetPosRef(0);
    EXPECT_EQ(cand.cellAtoms.Item(0)->GetType(), 11);
    EXPECT_NEAR(na->x, 0, 1e-12);
    EXPECT_NEAR(na->y, 0, 1e-12);
    EXPECT_NEAR(na->z, 0, 1e-12);
    EXPECT_EQ(cand.cellAtoms.Item(1)->GetType(), 17);
    EXPECT_NEAR(cl->x, 0.5, 1e-12);
    EXPECT_NEAR(cl->z, 0.99995 - 1, 1e-9);
}

TEST(FinderCellAtoms, FifteenImagesPerAtomAndBackAgain)
{
    molhelp helper(nullptr);
    FCrysSymCore core(nullptr, &helper);
    fcsym cand;
    AddFractional(cand.cellAtoms, 11, 0.1, 0.2, 0.3)->SetSortNum(5);
    AddFractional(cand.cellAtoms, 17, 0.6, 0.7, 0.8);
    core.Add_CellImages(&cand);
    ASSERT_EQ(cand.cellAtoms.GetCount(), 2u + 30u);
    EXPECT_EQ(cand.cellAtoms.Item(0)->GetSortNum(), 0);
    EXPECT_EQ(cand.cellAtoms.Item(1)->GetSortNum(), 0);
    // Shifts -2..1 along a (outer) and b (inner), (0, 0) left out.
    size_t k = 2;
    for (int j = 0; j < 2; ++j) {
        const veca p = *cand.cellAtoms.Item(size_t(j))->GetPosRef(0);
        for (int m = -2; m <= 1; ++m)
            for (int n = -2; n <= 1; ++n) {
                if (m == 0 && n == 0) continue;
                kvo_atom* image = cand.cellAtoms.Item(k++);
                EXPECT_EQ(image->GetType(), j == 0 ? 11 : 17);
                EXPECT_EQ(image->GetNum(), j + 1);
                EXPECT_EQ(image->GetSortNum(), j + 1);
                EXPECT_DOUBLE_EQ(image->GetPosRef(0)->x, p.x + m);
                EXPECT_DOUBLE_EQ(image->GetPosRef(0)->y, p.y + n);
                EXPECT_DOUBLE_EQ(image->GetPosRef(0)->z, p.z);
            }
    }
    core.Drop_CellImages(&cand, 2);
    EXPECT_EQ(cand.cellAtoms.GetCount(), 2u);
}

}  // namespace symcellatoms_test
