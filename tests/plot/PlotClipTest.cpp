/*
 * Checks the geometry that clips plot curves to a drawing area of 1000 by 800: where two lines
 * cut, where a segment leaves the rectangle, and which points are drawn and which are filled. A
 * helper works out a region code for each coordinate, passes the codes of both ends to the
 * clipping and collects the point lists, which are compared as text. The expected points come from
 * a table file for the pairs of regions and from cases written out in the code.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/kxUi.h"
#include "plot/PlotData.h"
#include "support/TestSupport.h"

namespace {

const int PlotClipW = 1000, H = 800;

// Points on the border count as inside: for an extent of 1000, -1 gives 1, 0 and 1000 give 0, and
// 1001 gives 2.
int Code(int v, int extent)
{
    return v < 0 ? 1 : (v > extent ? 2 : 0);
}

struct PlotClipCut {
    std::vector<int> visX, visY, fillX, fillY;
};

PlotClipCut PlotClipCross(int x1, int y1, int x2, int y2)
{
    PlotClipCut c;
    // The codes must belong to the very points passed, so they are worked out here and not by the
    // callers.
    plotdata::CrossingPoint2(x1, y1, x2, y2, PlotClipW, H, Code(x1, PlotClipW), Code(y1, H), Code(x2, PlotClipW), Code(y2, H), c.visX,
                             c.visY, c.fillX, c.fillY);
    return c;
}

// Writes the pairs as "x y x y", the form used in the table; empty lists give an empty string.
// Both lists must be equally long.
std::string PlotClipPoints(const std::vector<int>& xs, const std::vector<int>& ys)
{
    std::string s;
    for (size_t i = 0; i < xs.size(); ++i) s += (s.empty() ? "" : " ") + std::to_string(xs[i]) + " " + std::to_string(ys[i]);
    return s;
}

std::string PlotClipTrim(const std::string& s)
{
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

}  // namespace

TEST(PlotClip, LineCutTakesTheSecondLineAsInfinite)
{
    int x = -1, y = -1;
    EXPECT_TRUE(line_cut_2d_4p(0, 0, 10, 10, 5, -100, 5, -90, &x, &y, false));
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 5);
    x = y = -1;
    // The first line ends at x = 4, before the cut at x = 5, so there is no hit and the outputs
    // keep their -1. With the last argument true it is extended too and the cut is found.
    EXPECT_FALSE(line_cut_2d_4p(0, 0, 4, 4, 5, -100, 5, -90, &x, &y, false));
    EXPECT_EQ(x, -1);
    EXPECT_TRUE(line_cut_2d_4p(0, 0, 4, 4, 5, -100, 5, -90, &x, &y, true));
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 5);
    // Parallel lines never meet.
    EXPECT_FALSE(line_cut_2d_4p(0, 0, 10, 0, 0, 5, 10, 5, &x, &y, true));
}

// Every pair of regions the curve drawing hands over: the 16 with one end inside and the 60 with
// both ends outside. The expected points were computed with exact fractions by
// tests/data/plot/make_crossing_cases.py.
TEST(PlotClip, EveryRegionPairGivesTheTabledPieces)
{
    std::ifstream in(TestData("plot/crossing-cases.txt"));
    ASSERT_TRUE(in.good());
    std::string line;
    int rows = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream parts(line);
        std::string head, vis, fill;
        std::getline(parts, head, '|');
        std::getline(parts, vis, '|');
        std::getline(parts, fill, '|');
        int x1, y1, x2, y2;
        std::istringstream(head) >> x1 >> y1 >> x2 >> y2;
        const PlotClipCut c = PlotClipCross(x1, y1, x2, y2);
        EXPECT_EQ(PlotClipPoints(c.visX, c.visY), PlotClipTrim(vis)) << line;
        EXPECT_EQ(PlotClipPoints(c.fillX, c.fillY), PlotClipTrim(fill)) << line;
        ++rows;
    }
    // Guards against a table that is cut short, which would otherwise pass with fewer comparisons.
    EXPECT_EQ(rows, 76);
}

TEST(PlotClip, WorkedSegments)
{
    struct Case {
        int x1, y1, x2, y2;
        const char* visible;
        const char* fill;
    };
    // In the second case the offset is 500 * 100 / 600 = 83.3, cut to 83, and -100 + 83 gives -17.
    // In the last case nothing is visible, yet the fill still runs along the border at 800.
    const Case cases[] = {
        {-100, 400, 500, 400, "0 400 500 400", "0 400 0 400 500 400"},
        // Cut at the left border line below the rectangle, offset truncated toward zero.
        {-100, -100, 500, 400, "0 -17 500 400", "0 0 0 -17 500 400"},
        // Left-top to right-bottom: both cuts on the side lines, both outside the rectangle.
        {-100, 900, 1100, -100, "0 817 1000 -16", "0 817 1000 -16"},
        {200, -50, 700, -80, "200 0 700 0", "200 0 700 0"},
        {200, 900, 700, 950, "", "200 800 700 800"},
    };
    for (const Case& k : cases) {
        const PlotClipCut c = PlotClipCross(k.x1, k.y1, k.x2, k.y2);
        EXPECT_EQ(PlotClipPoints(c.visX, c.visY), k.visible) << k.x1 << "," << k.y1;
        EXPECT_EQ(PlotClipPoints(c.fillX, c.fillY), k.fill) << k.x1 << "," << k.y1;
    }
}

TEST(PlotClip, CrossingPointByRegionOfTheOutsideEnd)
{
    struct Case {
        int x1, y1, x2, y2;
        bool firstOutside;
        int x, y;
    };
    // In the third case the line reaches y = 800 at x = 800 + 400 * 200 / 600 = 933, before it
    // gets to x = 1000 at y = 900.
    const Case cases[] = {
        {800, 100, 1200, 300, false, 1000, 200},   // right
        {-200, 100, 200, 300, true, 0, 200},       // left
        {800, 600, 1200, 1200, false, 933, 800},   // upper right: the top line is nearer
        {900, 700, 1300, -200, false, 856, 800},   // lower right: measured against right and top
        {-100, -100, 300, 300, true, 0, 0},        // lower left: ex = ey
        {400, 400, 600, 1000, false, 533, 800},    // top: 400 + round(400 * 200 / 600)
        {400, 400, 200, -400, false, 300, 0},      // bottom: 400 - round(400 * -200 / -800)
        {1200, 100, 1300, 200, false, 1000, 100},  // both ends right of the rectangle
    };
    for (const Case& k : cases) {
        int x = -999, y = -999;
        // The codes passed are those of the outside end, which the flag selects.
        const int ox = k.firstOutside ? k.x1 : k.x2, oy = k.firstOutside ? k.y1 : k.y2;
        plotdata::CrossingPoint(k.x1, k.y1, k.x2, k.y2, PlotClipW, H, Code(ox, PlotClipW), Code(oy, H), &x, &y, k.firstOutside);
        EXPECT_EQ(x, k.x) << k.x1 << "," << k.y1 << " " << k.x2 << "," << k.y2;
        EXPECT_EQ(y, k.y) << k.x1 << "," << k.y1 << " " << k.x2 << "," << k.y2;
    }
}

TEST(PlotClip, CrossingPointWithAnInsidePointTellsAndWritesNothing)
{
    // Must exist before the call, so that the message is recorded.
    kxScopedRecorder rec;
    int x = -7, y = -7;
    plotdata::CrossingPoint(10, 10, 20, 20, PlotClipW, H, 0, 0, &x, &y, false);
    EXPECT_EQ(x, -7);
    EXPECT_EQ(y, -7);
    ASSERT_EQ(rec.ui.Messages().size(), 1u);
    EXPECT_EQ(rec.ui.Messages()[0], "missing (1)!\n");
}
