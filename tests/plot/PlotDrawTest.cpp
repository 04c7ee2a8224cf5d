#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "plot/PlotData.h"

namespace {

using PlotDrawRec = kxRecordingTarget;

// The plot frame of a drawing: by default a 10 x 8 pixel area (1000 x 800 hundredths) over the
// data ranges 0..10 and 0..8, so that a data point (X, Y) lies at (100 X, 100 Y).
struct Frame {
    long double xMin = 0, xMax = 10, yMin = 0, yMax = 8;
    int w = 10, h = 8;
    bool flipped = false;
    int printMode = 0;
    long double xOffset = 0, yOffset = 0;
    bool xy = false, xRev = false, yRev = false;
};

plotdata PlotDrawCurve(std::vector<double> xs, std::vector<double> ys, std::vector<double> bs = {})
{
    plotdata c;
    for (size_t i = 0; i < xs.size(); ++i) c.SetXYBValue(xs[i], ys[i], i < bs.size() ? bs[i] : 0, -1, "");
    return c;
}

void PlotDrawDraw(plotdata& c, kxDrawTarget& t, const Frame& f)
{
    c.Draw_Data(t, f.xMin, f.xMax, f.yMin, f.yMax, f.w, f.h, f.flipped, f.printMode, f.xOffset, f.yOffset, f.xy,
                f.xRev, f.yRev);
}

using PlotDrawLine = std::tuple<int, int, int, int>;

std::vector<PlotDrawLine> PlotDrawLines(const PlotDrawRec& t)
{
    std::vector<PlotDrawLine> out;
    for (const PlotDrawRec::Call& c : t.Of(PlotDrawRec::LINE)) out.emplace_back(c.a, c.b, c.c, c.d);
    return out;
}

// The device pixels that a set of horizontal or vertical lines covers, row by row (as a pixel
// target maps them): (orientation, row) -> the range of pixels along the row.
std::map<std::pair<bool, int>, std::pair<int, int>> PixelRows(const PlotDrawRec& t)
{
    std::map<std::pair<bool, int>, std::pair<int, int>> rows;
    for (const PlotDrawRec::Call& c : t.Of(PlotDrawRec::LINE)) {
        const bool horizontal = c.b == c.d;
        EXPECT_TRUE(horizontal || c.a == c.c) << "hatching draws straight lines only";
        const int row = horizontal ? t.DeviceY(c.b) : t.DeviceX(c.a);
        int p1 = horizontal ? t.DeviceX(c.a) : t.DeviceY(c.b);
        int p2 = horizontal ? t.DeviceX(c.c) : t.DeviceY(c.d);
        if (p1 > p2) std::swap(p1, p2);
        auto key = std::make_pair(horizontal, row);
        auto it = rows.find(key);
        if (it == rows.end())
            rows[key] = {p1, p2};
        else
            it->second = {std::min(it->second.first, p1), std::max(it->second.second, p2)};
    }
    return rows;
}

}  // namespace

TEST(PlotDraw, ScreenFillHatchesEveryHundredthLiterallyOrAsOneSpanPerPixelRow)
{
    // The rising segment (0, 0)-(300, 200) over the baseline x = 0.
    plotdata c = PlotDrawCurve({0, 3}, {0, 2});
    c.Set_Filled(true);
    PlotDrawRec literal;
    literal.literalHatching = true;
    PlotDrawDraw(c, literal, Frame());
    const std::vector<PlotDrawLine> lines = PlotDrawLines(literal);
    ASSERT_EQ(lines.size(), 200u);
    for (int k = 0; k < 200; ++k) EXPECT_EQ(lines[k], PlotDrawLine(0, k, static_cast<int>(std::trunc(1.5 * k)), k)) << k;

    // At a hundredth of a pixel, rows 0..49 land on pixel row 0, 50..149 on row 1, 150..199 on
    // row 2: one span each, out to the farthest line of the row.
    PlotDrawRec spans;
    PlotDrawDraw(c, spans, Frame());
    EXPECT_EQ(PlotDrawLines(spans), (std::vector<PlotDrawLine>{{0, 0, 73, 0}, {0, 50, 223, 50}, {0, 150, 298, 150}}));
    EXPECT_EQ(PixelRows(spans), PixelRows(literal));

    // Running downward the same span is hatched from y = 200 down to 1.
    plotdata down = PlotDrawCurve({3, 0}, {2, 0});
    down.Set_Filled(true);
    PlotDrawRec downLiteral;
    downLiteral.literalHatching = true;
    PlotDrawDraw(down, downLiteral, Frame());
    const std::vector<PlotDrawLine> downLines = PlotDrawLines(downLiteral);
    ASSERT_EQ(downLines.size(), 200u);
    for (int k = 0; k < 200; ++k)
        EXPECT_EQ(downLines[k], PlotDrawLine(0, 200 - k, 300 - static_cast<int>(std::trunc(1.5 * k)), 200 - k)) << k;
}

// Spans cover the same pixels as the literal lines in every layout the hatching meets.
TEST(PlotDraw, SpansCoverTheSamePixelsAsTheLiteralLines)
{
    struct Case {
        const char* what;
        std::vector<double> xs, ys;
        Frame f;
    };
    Frame flipped;
    flipped.flipped = true;
    Frame reversed;
    reversed.xRev = true;
    reversed.yRev = true;
    Frame middle;   // baseline inside the plot, curve on both sides of it
    middle.xMin = -5;
    middle.xMax = 5;
    Frame shifted;  // an origin and orientation like the panel's
    shifted.w = 37;
    shifted.h = 23;
    Frame clipped;
    clipped.yMax = 4;
    const Case cases[] = {
        {"spiky", {0.5, 3.3, 0.1, 7.77, 0.2, 9.1}, {0.1, 1.234, 2.5, 3.01, 7.99, 0.05}, Frame()},
        {"flipped", {0.5, 3.3, 0.1, 7.77}, {0.1, 1.234, 2.5, 9.5}, flipped},
        {"reversed", {0.5, 3.3, 0.1, 7.77}, {0.1, 1.234, 2.5, 7.5}, reversed},
        {"both sides", {-4.2, 3.3, -0.1, 2.77}, {0.1, 1.234, 2.5, 7.5}, middle},
        {"odd size", {1.5, 33.3, 0.1, 17.77}, {0.1, 11.234, 2.5, 22.5}, shifted},
        {"clipped at the top", {0.5, 3.3, 9.1, 2}, {0.1, 6.5, 1, 7.9}, clipped},
    };
    for (const Case& k : cases) {
        for (int origin : {0, 480}) {
            plotdata c = PlotDrawCurve(k.xs, k.ys);
            c.Set_Filled(true);
            PlotDrawRec literal, spans;
            literal.literalHatching = true;
            for (PlotDrawRec* t : {&literal, &spans}) {
                t->SetDeviceOrigin(70, origin);
                t->SetAxisOrientation(true, origin != 0);
                PlotDrawDraw(c, *t, k.f);
            }
            EXPECT_EQ(PixelRows(spans), PixelRows(literal)) << k.what << " origin " << origin;
            EXPECT_LT(spans.lineCount * 20, literal.lineCount) << k.what;
        }
    }
}

// On a device of known size the rows that cannot land on it are left out, and only those.
TEST(PlotDraw, SpansLeaveOutRowsOffTheDevice)
{
    // A 10 x 8 pixel plot with its origin at (70, 25) of a 100 x 20 pixel device: its pixel rows
    // 0 .. 8 land on the device rows 25 .. 17, of which only 17 .. 19 exist.
    plotdata c = PlotDrawCurve({0.5, 3.3, 0.1, 7.77}, {0.1, 7.9, 2.5, 0.3});
    c.Set_Filled(true);
    PlotDrawRec literal, spans;
    literal.literalHatching = true;
    for (PlotDrawRec* t : {&literal, &spans}) {
        t->pixelWidth = 100;
        t->pixelHeight = 20;
        t->SetDeviceOrigin(70, 25);
        t->SetAxisOrientation(true, true);
        PlotDrawDraw(c, *t, Frame());
    }
    auto visible = PixelRows(literal);
    for (auto it = visible.begin(); it != visible.end();) {
        if (it->first.second < 0 || it->first.second >= 20)
            it = visible.erase(it);
        else
            ++it;
    }
    const auto drawn = PixelRows(spans);
    ASSERT_FALSE(visible.empty());
    for (const auto& row : visible) {
        auto it = drawn.find(row.first);
        ASSERT_NE(it, drawn.end()) << row.first.second;
        EXPECT_EQ(it->second, row.second) << row.first.second;
    }
    for (const auto& row : drawn) EXPECT_LE(row.first.second, 21) << "far off the device";
}

TEST(PlotDraw, WeightedSegmentsAreChainsOfCircles)
{
    Frame f;
    f.w = 20;
    f.xMax = 20;
    struct Case {
        double x1, x2;
        size_t circles;
    };
    // 1500 units: N = 150 drops to 50, M = 10, 51 circles; 30 units (from 25 to 55): N = 3,
    // M = 1, 4 circles.
    for (const Case& k : {Case{0, 15, 51}, Case{0.25, 0.5546875, 4}}) {
        plotdata c = PlotDrawCurve({k.x1, k.x2}, {4, 4}, {1, 1});
        PlotDrawRec t;
        PlotDrawDraw(c, t, f);
        const auto circles = t.Of(PlotDrawRec::CIRCLE);
        EXPECT_EQ(circles.size(), k.circles) << k.x2;
        for (const auto& ci : circles) EXPECT_EQ(ci.c, 1000) << "radius b * thickness * 10";
        EXPECT_TRUE(t.Of(PlotDrawRec::LINE).empty());
        // Drawn in the curve's colour, then a black pen of the curve's thickness is left.
        EXPECT_EQ(t.GetPen(), kxPen::Solid(kxColours::black, 100));
    }

    // Weight rising from 0: the first M = 10 circles grow by wPrev = (1 / 10) * 10 * 100 = 100
    // each; the centres step by 1500 / 50 = 30.
    plotdata rising = PlotDrawCurve({0, 15}, {4, 4}, {0, 1});
    rising.SetDataColor(kxRGB{200, 0, 0});
    PlotDrawRec t;
    PlotDrawDraw(rising, t, f);
    const auto circles = t.Of(PlotDrawRec::CIRCLE);
    ASSERT_EQ(circles.size(), 51u);
    EXPECT_EQ(circles[0].c, 0);
    EXPECT_EQ(circles[5].c, 500);
    EXPECT_EQ(circles[10].c, 1000);
    EXPECT_EQ(circles[50].c, 1000);
    EXPECT_EQ(circles[7].a, 210);
    EXPECT_EQ(circles[7].b, 400);
    EXPECT_EQ(circles[7].pen, kxPen::Solid(kxRGB{200, 0, 0}, 100));

    // A radius below the thickness (b below 0.1) is a plain line.
    plotdata thin = PlotDrawCurve({0, 15}, {4, 4}, {0.05, 0.05});
    PlotDrawRec u;
    PlotDrawDraw(thin, u, f);
    EXPECT_TRUE(u.Of(PlotDrawRec::CIRCLE).empty());
    EXPECT_EQ(PlotDrawLines(u), (std::vector<PlotDrawLine>{{0, 400, 1500, 400}}));
}

TEST(PlotDraw, IntegralCurveIsCutWhereItLeavesTheRectangle)
{
    struct Case {
        double x1, i1, x2, i2;
        std::vector<PlotDrawLine> want;
    };
    const Case cases[] = {
        {8, 1, 12, 3, {{800, 100, 1000, 200}}},
        {-2, 1, 2, 3, {{0, 200, 200, 300}}},
        {-2, 1, -1, 3, {}},
    };
    for (const Case& k : cases) {
        plotdata c = PlotDrawCurve({k.x1, k.x2}, {0, 0});
        c.SetIValue(k.i1, 0, true);
        c.SetIValue(k.i2, 1, true);
        PlotDrawRec t;
        const Frame f;
        c.Draw_IData(t, f.xMin, f.xMax, f.yMin, f.yMax, f.w, f.h, false, 0, 0, 0, false, false, false);
        EXPECT_EQ(PlotDrawLines(t), k.want) << k.x1;
        EXPECT_EQ(t.UserScaleX(), 1);
    }
    // Not integrable (unequal lengths): nothing at all is drawn or set.
    plotdata uneven = PlotDrawCurve({1, 2}, {1, 2});
    uneven.SetXValue(3, -1, "");
    PlotDrawRec t;
    uneven.Draw_IData(t, 0, 10, 0, 8, 10, 8, false, 0, 0, 0, false, false, false);
    EXPECT_TRUE(t.calls.empty());
}

TEST(PlotDraw, XyOutputWritesTheDrawnValuesTimesAThousand)
{
    // The values as drawn: moved by the plot's offsets (E_F as the zero), whatever the flip, the
    // reversal and the range.
    plotdata c = PlotDrawCurve({1.2345, -0.0016}, {2.5, 3});
    for (bool flip : {false, true}) {
        Frame f;
        f.xy = true;
        f.flipped = flip;
        f.xRev = f.yRev = flip;
        f.xMin = -100;
        PlotDrawRec t;
        PlotDrawDraw(c, t, f);
        EXPECT_EQ(PlotDrawLines(t), (std::vector<PlotDrawLine>{{1234, 2500, -1, 3000}}));
        f.xOffset = 7;
        f.yOffset = -5.25;
        PlotDrawRec moved;
        PlotDrawDraw(c, moved, f);
        EXPECT_EQ(PlotDrawLines(moved), (std::vector<PlotDrawLine>{{8234, -2750, 6998, -2250}}));
    }
    // Far values are clamped to the int range instead of wrapping.
    plotdata far = PlotDrawCurve({0, 1e7}, {0, -1e7});
    Frame f;
    f.xy = true;
    PlotDrawRec t;
    PlotDrawDraw(far, t, f);
    EXPECT_EQ(PlotDrawLines(t), (std::vector<PlotDrawLine>{{0, 0, INT_MAX, INT_MIN}}));
}

TEST(PlotDraw, PrintModeOutlinesAFilledCurveAndRequestsOneFill)
{
    plotdata c = PlotDrawCurve({1, 2, 4}, {1, 3, 2});
    c.Set_Filled(true);
    Frame f;
    f.printMode = 1;
    PlotDrawRec t;
    PlotDrawDraw(c, t, f);
    // One baseline edge, every segment once, then the fill request at (baseline, -1).
    EXPECT_EQ(PlotDrawLines(t), (std::vector<PlotDrawLine>{{0, 100, 100, 100}, {100, 100, 200, 300}, {200, 300, 400, 200}}));
    const auto fills = t.Of(PlotDrawRec::FLOOD_FILL);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].a, 0);
    EXPECT_EQ(fills[0].b, -1);
    // The pen of a filled curve is one unit wide, black unless the curve's colour is used.
    EXPECT_EQ(t.Of(PlotDrawRec::LINE)[0].pen, kxPen::Solid(kxColours::black, 1));

    // A single point draws no line; in print mode the fill request still comes.
    for (int mode : {0, 1}) {
        for (bool filled : {false, true}) {
            plotdata one = PlotDrawCurve({1}, {1});
            one.Set_Filled(filled);
            Frame g;
            g.printMode = mode;
            PlotDrawRec u;
            PlotDrawDraw(one, u, g);
            EXPECT_TRUE(u.Of(PlotDrawRec::LINE).empty());
            EXPECT_EQ(u.Of(PlotDrawRec::FLOOD_FILL).size(), filled && mode == 1 ? 1u : 0u);
        }
    }
}

TEST(PlotDraw, SegmentsOutsideTheRectangle)
{
    struct Case {
        const char* what;
        std::vector<double> xs, ys;
        bool flipped;
        std::vector<PlotDrawLine> want;
    };
    const Case cases[] = {
        {"one corner region", {-1, -2}, {-1, -0.5}, false, {}},
        // Cut at the left and the right border lines.
        {"left to right", {-1, 11}, {2, 6}, false, {{0, 233, 1000, 566}}},
        {"below, unflipped", {2, 5}, {-1, -2}, false, {}},
        // Flipped, X runs up at 80 units per data unit and Y across at 125: (250, -80) to
        // (500, -160), both below; the shadow on the bottom line is stroked.
        {"below, flipped", {-1, -2}, {2, 4}, true, {{250, 0, 500, 0}}},
    };
    for (const Case& k : cases) {
        plotdata c = PlotDrawCurve(k.xs, k.ys);
        Frame f;
        f.flipped = k.flipped;
        PlotDrawRec t;
        PlotDrawDraw(c, t, f);
        EXPECT_EQ(PlotDrawLines(t), k.want) << k.what;
    }
    // A far point of a zoomed range is clamped to the int range instead of wrapping around, so
    // the segment is cut at the right border (the cut may lie one unit inside).
    plotdata far = PlotDrawCurve({5, 1e14}, {4, 4});
    PlotDrawRec t;
    PlotDrawDraw(far, t, Frame());
    const std::vector<PlotDrawLine> lines = PlotDrawLines(t);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(std::get<0>(lines[0]), 500);
    EXPECT_GE(std::get<2>(lines[0]), 999);
    EXPECT_LE(std::get<2>(lines[0]), 1000);
    EXPECT_EQ(std::get<3>(lines[0]), 400);
}

TEST(PlotDraw, ColourAndPenOfPlainCurves)
{
    plotdata c = PlotDrawCurve({1, 2}, {1, 2});
    PlotDrawRec t;
    PlotDrawDraw(c, t, Frame());
    // A curve without a colour gets black stored.
    EXPECT_TRUE(c.dataColour == kxColours::black);
    EXPECT_EQ(t.Of(PlotDrawRec::LINE)[0].pen, kxPen::Solid(kxColours::black, 100));
    EXPECT_EQ(t.UserScaleX(), 0.01);

    plotdata red = PlotDrawCurve({1, 2}, {1, 2});
    red.SetDataColor(kxRGB{255, 0, 0});
    red.SetPlotThickness(250);
    PlotDrawRec u;
    PlotDrawDraw(red, u, Frame());
    EXPECT_EQ(u.Of(PlotDrawRec::LINE)[0].pen, kxPen::Solid(kxColours::black, 250)) << "colour not in use";
    red.UseDataColor(true);
    PlotDrawRec v;
    PlotDrawDraw(red, v, Frame());
    EXPECT_EQ(v.Of(PlotDrawRec::LINE)[0].pen, kxPen::Solid(kxRGB{255, 0, 0}, 250));

    // No x or no y values: the context is not touched.
    plotdata empty;
    PlotDrawRec w;
    PlotDrawDraw(empty, w, Frame());
    EXPECT_TRUE(w.calls.empty());
}
