// Glyphs of the view's bitmap font enlarged for a screen with more pixels: each pixel becomes a
// square, the glyph keeps its place against the raster position, and the raster position moves on
// by the enlarged width. The expected pictures are drawn by hand, top row first.
#include "view/BitmapGlyph.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A cell from rows drawn top first ('#' covered), as a glyph read back from the screen gives it.
std::vector<uint8_t> Cover(const std::vector<std::string>& topFirst)
{
    std::vector<uint8_t> cell;
    for (auto row = topFirst.rbegin(); row != topFirst.rend(); ++row)
        for (char c : *row) cell.push_back(c == '#' ? 255 : 0);
    return cell;
}

// The glyph's bitmap as rows drawn top first.
std::vector<std::string> Picture(const kxBitmapGlyph& g)
{
    std::vector<std::string> rows;
    const size_t rowBytes = size_t(g.width + 7) / 8;
    for (int y = g.height - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < g.width; ++x)
            row += (g.bits[size_t(y) * rowBytes + size_t(x) / 8] & (0x80 >> (x % 8))) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

TEST(BitmapGlyph, EnlargedGlyphsKeepTheirShapeAndPlace)
{
    struct Row {
        const char* what;
        std::vector<std::string> cell;
        int atX, atY, advance, factor;
        std::vector<std::string> picture;
        float xorig, yorig, movedBy;
    };
    const std::vector<Row> rows = {
        {"an L standing on the raster position, as drawn",
         {"......", ".#....", ".#....", ".###..", "......"}, 1, 1, 5, 1,
         {"#..", "#..", "###"}, 0, 0, 5},
        {"the same L on a screen with twice the pixels",
         {"......", ".#....", ".#....", ".###..", "......"}, 1, 1, 5, 2,
         {"##....", "##....", "##....", "##....", "######", "######"}, 0, 0, 10},
        {"a descender below the raster position and a glyph right of it",
         {"......", "...#..", "...#..", "...#..", "..##.."}, 1, 2, 4, 2,
         {"..##", "..##", "..##", "..##", "..##", "..##", "####", "####"}, -2, 4, 8},
        {"five pixels wide, ten when enlarged: the rows cross a byte",
         {"#.#.#", ".....", "#...#"}, 0, 0, 6, 2,
         {"##..##..##", "##..##..##", "..........", "..........", "##......##", "##......##"}, 0, 0, 12},
        {"a blank moves the raster position only", {"....", "...."}, 0, 0, 5, 2, {}, 0, 0, 10},
        {"a factor below 1 draws the glyph as it is", {"#"}, 0, 0, 3, 0, {"#"}, 0, 0, 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const std::vector<uint8_t> cover = Cover(r.cell);
        const int w = int(r.cell[0].size()), h = int(r.cell.size());
        const kxBitmapGlyph g = kxGlyphFromCover(cover.data(), w, h, r.atX, r.atY, r.advance, r.factor);
        EXPECT_EQ(Picture(g), r.picture);
        EXPECT_EQ(g.width, r.picture.empty() ? 0 : int(r.picture[0].size()));
        EXPECT_EQ(g.height, int(r.picture.size()));
        EXPECT_FLOAT_EQ(g.xorig, r.xorig);
        EXPECT_FLOAT_EQ(g.yorig, r.yorig);
        EXPECT_FLOAT_EQ(g.advance, r.movedBy);
    }
}
