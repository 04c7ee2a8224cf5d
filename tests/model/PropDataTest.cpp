/*
 * Checks a grid of cells kept in one flat array: how a row and column map to an index, which sizes
 * give no cells, and what a copy carries over. Lookups go through Get_Set, which answers with a
 * pointer into points or null, so the tests compare addresses as well as contents. The last test
 * covers the starting state of a separate block type.
 */
#include "model/PropData.h"

#include <gtest/gtest.h>

TEST(PropData, GetSetFindsTheCellAtItsRowMajorPosition)
{
    dataset set(1, 3, 2);
    ASSERT_EQ(set.points.GetCount(), 6u);
    struct Case {
        int row, col;
        int cell;  // index in points, -1 for none
    };
    // The index is row * cols + col, tested only against the total of 6: (2, 1) gives 2 * 2 + 1 =
    // 5, and (3, 0) gives 6, one past the end.
    const Case cases[] = {
        {0, 0, 0}, {2, 1, 5}, {1, 0, 2},
        {3, 0, -1},   // past the last row
        {0, 5, 5},    // the column is not checked on its own
        {-1, 0, -1},  // a negative row wraps far past the end
        {0, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.col);
        EXPECT_EQ(set.Get_Set(c.row, c.col), c.cell < 0 ? nullptr : set.points.Item(size_t(c.cell)));
    }
}

TEST(PropData, EmptyGridsHaveNoCells)
{
    for (auto [rows, cols] : {std::pair{0, 2}, std::pair{3, 0}, std::pair{-1, 4}}) {
        dataset set(0, rows, cols);
        EXPECT_EQ(set.points.GetCount(), 0u);
        EXPECT_EQ(set.Get_Set(0, 0), nullptr);
    }
}

TEST(PropData, CopyTakesValuesButNotFlagsWeightsOrNames)
{
    dataset source(4, 1, 2);
    // These flags are set opposite to a new dataset's values, so a copied flag would show.
    source.hasIntegral = source.hasX = true;
    source.enabled = false;
    source.setType = 1;
    _datapoints* cell = source.Get_Set(0, 1);
    cell->x = {1.0, 2.0};
    cell->y = {-1.0, 0.0};
    cell->integral = {0.5, 1.5};
    cell->b = {0.25, 0.75};
    cell->names.Add("a");

    dataset copy(&source);
    EXPECT_EQ(copy.setNo, 4);
    EXPECT_EQ(copy.rows, 1);
    EXPECT_EQ(copy.cols, 2);
    EXPECT_FALSE(copy.hasIntegral);
    EXPECT_FALSE(copy.hasX);
    EXPECT_TRUE(copy.enabled);
    EXPECT_EQ(copy.setType, 0);
    const _datapoints* got = copy.Get_Set(0, 1);
    // A different address means the copy has its own cell.
    ASSERT_NE(got, cell);
    EXPECT_EQ(got->x, cell->x);
    EXPECT_EQ(got->y, cell->y);
    EXPECT_EQ(got->integral, cell->integral);
    EXPECT_TRUE(got->b.empty());
    EXPECT_TRUE(got->names.IsEmpty());
}

TEST(PropData, NewBlockStartsEmptyAndAtZero)
{
    _ldospd block;
    EXPECT_TRUE(block.setNames.IsEmpty());
    EXPECT_TRUE(block.names2.IsEmpty());
    EXPECT_TRUE(block.data.IsEmpty());
    EXPECT_EQ(block.fermi, 0.0);
    EXPECT_EQ(block.nSets, 0);
    EXPECT_EQ(block.drawFlag, 0);
}
