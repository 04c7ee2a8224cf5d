#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "document/kxCore.h"
#include "plot/kxPlotModel.h"

namespace {

using PlotPaintRec = kxRecordingTarget;

// A recording target that also keeps the size and anchor the panel set for each text, as a plot
// device reads them.
class TextRec : public PlotPaintRec {
public:
    explicit TextRec(kxCore& core) : core_(core) {}
    struct Text {
        wxString text;
        int size;
        wxString anchor;
        int x, y;
        double angle;
    };
    std::vector<Text> texts;
    const Text* Find(const wxString& t) const
    {
        for (const Text& x : texts)
            if (x.text == t) return &x;
        return nullptr;
    }

protected:
    void DoDrawText(const wxString& text, int x, int y) override
    {
        texts.push_back(Text{text, core_.plotTextSize, core_.plotTextAnchor, x, y, 0});
        PlotPaintRec::DoDrawText(text, x, y);
    }
    void DoDrawRotatedText(const wxString& text, int x, int y, double angle) override
    {
        texts.push_back(Text{text, core_.plotTextSize, core_.plotTextAnchor, x, y, angle});
        PlotPaintRec::DoDrawRotatedText(text, x, y, angle);
    }

private:
    kxCore& core_;
};

// A panel with a plot area of w x h pixels and density 3 on a bare main window.
struct Panel {
    Panel(int w = 300, int h = 200) : m(&core, w, h) { m.SetTicsDensity(3); }
    plotdata& Curve(std::vector<double> xs, std::vector<double> ys, bool onX = true, bool onY = true)
    {
        owned.push_back(std::make_unique<plotdata>());
        for (size_t i = 0; i < xs.size(); ++i) owned.back()->SetXYValue(xs[i], ys[i], -1, "");
        m.AddPlotData(owned.back().get(), onX, onY);
        return *owned.back();
    }
    kxCore core;
    kxPlotModel m;
    std::vector<std::unique_ptr<plotdata>> owned;
};

// Lines drawn at one user scale (0.01 for curves, grid, ticks and full lines; 1 for axes).
std::vector<PlotPaintRec::Call> LinesAt(const PlotPaintRec& t, double scale)
{
    std::vector<PlotPaintRec::Call> out;
    for (const PlotPaintRec::Call& c : t.Of(PlotPaintRec::LINE))
        if (c.scale == scale) out.push_back(c);
    return out;
}

bool PlotPaintHasLine(const std::vector<PlotPaintRec::Call>& lines, int x1, int y1, int x2, int y2)
{
    return std::any_of(lines.begin(), lines.end(),
                       [&](const PlotPaintRec::Call& c) { return c.a == x1 && c.b == y1 && c.c == x2 && c.d == y2; });
}

}  // namespace

TEST(PlotPaint, EmptyPanelDrawsAxesAndTitlesButNoTicks)
{
    Panel p;
    p.m.ShowGrid(true);
    p.m.SetTitle("DOS");
    p.m.ShowTitle(true);
    TextRec t(p.core);
    p.m.Draw(t, true, 0, false, 0, 0);
    EXPECT_TRUE(LinesAt(t, 0.01).empty()) << "no grid lines, no tick marks";
    const auto axes = LinesAt(t, 1);
    ASSERT_EQ(axes.size(), 4u);
    EXPECT_TRUE(PlotPaintHasLine(axes, 300, 0, 0, 0));
    EXPECT_TRUE(PlotPaintHasLine(axes, 0, 0, 0, 200));
    EXPECT_TRUE(PlotPaintHasLine(axes, 0, 200, 300, 200));
    EXPECT_TRUE(PlotPaintHasLine(axes, 300, 200, 300, 0));
    ASSERT_EQ(t.texts.size(), 1u);
    // Centred with an integer half of its 18 pixels, 70 above the plot.
    EXPECT_EQ(t.texts[0].x, 141);
    EXPECT_EQ(t.texts[0].y, 270);
    // The whole context is cleared first, then drawn from the plot origin upward.
    EXPECT_FALSE(t.Of(PlotPaintRec::CLEAR).empty());
    EXPECT_EQ(t.DeviceOriginX(), 70);
    EXPECT_EQ(t.DeviceOriginY(), 280);
    EXPECT_TRUE(t.YBottomUp());
    EXPECT_TRUE(p.m.screenDraw);
}

TEST(PlotPaint, TextSizesAndAnchors)
{
    Panel p(300, 200);
    p.Curve({0, 10}, {0, 10});
    p.m.ShowX2Tics(true);
    p.m.ShowY2Tics(true);
    // The second axes get a curve of their own.
    p.Curve({0, 100}, {0, 100}, false, false);
    p.m.SetTitle("T");
    p.m.SetXAxisLabel("E");
    p.m.SetYAxisLabel("DOS");
    p.m.SetX2AxisLabel("k");
    p.m.SetY2AxisLabel("N");
    for (auto show : {&kxPlotModel::ShowTitle, &kxPlotModel::ShowXLabel, &kxPlotModel::ShowYLabel,
                      &kxPlotModel::ShowX2Label, &kxPlotModel::ShowY2Label, &kxPlotModel::ShowFullXLines,
                      &kxPlotModel::ShowXLinesLabel})
        (p.m.*show)(true);
    p.m.SetPWLabel(6, "E_F", 0, 5, -1, true);
    TextRec t(p.core);
    p.m.Draw(t, true, 0, false, 0, 0);

    struct Want {
        const char* text;
        int size;
        const char* anchor;
        double angle;
    };
    const Want wants[] = {
        {"T", 12, "CSU", 0},   {"E", 8, "CSU", 0},   {"DOS", 8, "CSUr", 90}, {"k", 8, "CSU", 0},
        {"N", 8, "CSOr", 270}, {"E_F", 6, "CSR", 0},
    };
    for (const Want& w : wants) {
        const TextRec::Text* x = t.Find(w.text);
        ASSERT_NE(x, nullptr) << w.text;
        EXPECT_EQ(x->size, w.size) << w.text;
        EXPECT_EQ(x->anchor, w.anchor) << w.text;
        EXPECT_EQ(x->angle, w.angle) << w.text;
    }
    // Tick numbers: bottom "CSU", top "CSO", left "CSR", right "CSL", all at size 6 (the X axis
    // runs 0..10 in steps of 1 or 2, X2 0..100 in tens).
    int seen[4] = {0, 0, 0, 0};
    for (const TextRec::Text& x : t.texts) {
        if (x.size != 6 || x.text == "E_F") continue;
        if (x.anchor == "CSU") {
            ++seen[0];
            EXPECT_EQ(x.y, -12) << x.text;
        } else if (x.anchor == "CSO") {
            ++seen[1];
            EXPECT_EQ(x.y, 200 + 8 + 12) << x.text;
        } else if (x.anchor == "CSR") {
            ++seen[2];
            EXPECT_EQ(x.x, -12 - 6 * static_cast<int>(x.text.length())) << x.text;
        } else if (x.anchor == "CSL") {
            ++seen[3];
            EXPECT_EQ(x.x, 312) << x.text;
        }
    }
    for (int s : seen) EXPECT_GT(s, 2);

    // With the full-line texts at the right end the anchor is "CSL".
    p.m.ShowXLinesLabelAtX2(true);
    TextRec u(p.core);
    p.m.Draw(u, true, 0, false, 0, 0);
    ASSERT_NE(u.Find("E_F"), nullptr);
    EXPECT_EQ(u.Find("E_F")->anchor, "CSL");
    EXPECT_EQ(u.Find("E_F")->x, 303);
}

TEST(PlotPaint, XyOutputDrawsTheCurvesOnly)
{
    Panel p;
    p.Curve({1.5, 2}, {3, 4});
    p.m.ShowGrid(true);
    p.m.ShowTitle(true);
    p.m.SetTitle("T");
    p.m.xTicLabelSpace = 33;
    p.m.yTicLabelSpace = 44;
    TextRec t(p.core);
    p.m.Draw(t, false, 1, true, 0, 0);
    EXPECT_TRUE(t.texts.empty());
    const auto lines = t.Of(PlotPaintRec::LINE);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].a, 1500);
    EXPECT_EQ(lines[0].d, 4000);
    EXPECT_EQ(p.m.xTicLabelSpace, 33);
    EXPECT_EQ(p.m.yTicLabelSpace, 44);
}

TEST(PlotPaint, ShiftedDrawingKeepsWhatIsThere)
{
    Panel p;
    PlotPaintRec t;
    p.m.Draw(t, true, 0, false, 0, 200);
    EXPECT_TRUE(t.Of(PlotPaintRec::CLEAR).empty());
    EXPECT_EQ(t.DeviceOriginY(), 480);
}

TEST(PlotPaint, TickRulesAtTheEnds)
{
    // 150 px over 0..4: the step 1 gives the five ticks 0 .. 4 at pixels 0, 37, 74, 112, 149.
    struct Case {
        const char* what;
        bool minMax, y2Space;
        int charWidth;     // 0: a plot device's zero extents
        bool manualToZero; // X range -5..0: the last tick lies exactly at the right end
        std::vector<wxString> want;
    };
    const Case cases[] = {
        {"all", false, true, 6, false, {"0", "1", "2", "3", "4"}},
        {"min and max only", true, true, 6, false, {"0", "4"}},
        // The number of the last tick would reach past the right end, where there is no margin.
        {"no right margin", false, false, 6, false, {"0", "1", "2", "3"}},
        {"no right margin, device", false, false, 0, false, {"0", "1", "2", "3", "4"}},
        {"device, tick at the end", false, false, 0, true, {"-5", "-4", "-3", "-2", "-1"}},
    };
    for (const Case& c : cases) {
        Panel p(150, 150);
        p.Curve({0, 4}, {1, 2});
        if (c.manualToZero) p.m.SetXRange(-5, 0);
        p.m.ShowXMinMax(c.minMax);
        p.m.SetY2AxesSpace(c.y2Space);
        p.m.ShowYTics(false);
        TextRec t(p.core);
        t.charWidth = t.charHeight = c.charWidth;
        p.m.Draw(t, true, 0, false, 0, 0);
        std::vector<wxString> got;
        for (const TextRec::Text& x : t.texts) got.push_back(x.text);
        EXPECT_EQ(got, c.want) << c.what;
        // Every number drawn has its tick mark, 10 pixels long, downward.
        const auto lines = LinesAt(t, 0.01);
        const auto marks = std::count_if(lines.begin(), lines.end(), [](const PlotPaintRec::Call& l) { return l.d == -1000; });
        EXPECT_EQ(static_cast<size_t>(marks), got.size()) << c.what;
    }
}

TEST(PlotPaint, MinMaxSwitchFollowsTheXTicksInTheFlippedLayout)
{
    Panel p(150, 150);
    p.Curve({0, 4}, {1, 2});
    p.m.flipped = true;
    p.m.ShowXMinMax(true);
    TextRec t(p.core);
    p.m.Draw(t, true, 0, false, 0, 0);
    std::vector<wxString> left;
    for (const TextRec::Text& x : t.texts)
        if (x.anchor == "CSR") left.push_back(x.text);
    EXPECT_EQ(left, (std::vector<wxString>{"0", "4"}));
}

TEST(PlotPaint, PresentationStyleMovesNumbersAndTitles)
{
    struct Case {
        bool flipped;
        int style;
        int numberY, xTitleY, yTitleX;
    };
    // The X title sits below the room the numbers took, 20 - ty (32, or 37 with the numbers 5
    // lower), and 10 lower again in style 8; the Y title left of the numbers' room ("10": 12 + 18)
    // and its own 12 pixels, 10 further in style 8. Flipped, the titles do not move.
    const Case cases[] = {
        {false, 0, -12, -32, -42},
        {false, 8, -17, -47, -52},
        {true, 8, -17, -37, -42},
    };
    for (const Case& c : cases) {
        Panel p;
        p.Curve({0, 10}, {0, 10});
        p.m.SetXAxisLabel("X");
        p.m.SetYAxisLabel("Y");
        p.m.ShowXLabel(true);
        p.m.ShowYLabel(true);
        p.m.SetPlotStyle(c.style);
        p.m.flipped = c.flipped;
        TextRec t(p.core);
        p.m.Draw(t, true, 0, false, 0, 0);
        const TextRec::Text* zero = t.Find("0");
        ASSERT_NE(zero, nullptr);
        EXPECT_EQ(zero->y, c.numberY);
        const TextRec::Text* xt = t.Find(c.flipped ? "Y" : "X");
        const TextRec::Text* yt = t.Find(c.flipped ? "X" : "Y");
        ASSERT_TRUE(xt && yt);
        EXPECT_EQ(xt->y, c.xTitleY) << c.style << " flipped " << c.flipped;
        EXPECT_EQ(yt->x, c.yTitleX) << c.style << " flipped " << c.flipped;
    }
}

TEST(PlotPaint, FullLinesAtTheEndsOfTheirAxisAreLeftOut)
{
    Panel p;
    p.Curve({0, 10}, {0, 10});
    ASSERT_TRUE(p.m.CalcYAxisTics());
    p.m.SetPWLabel(6, "low", 0, p.m.yAxisMin, -1, true);
    p.m.SetPWLabel(6, "high", 0, p.m.yAxisMax, -1, true);
    p.m.SetPWLabel(6, "mid", 0, 5, -1, true);
    p.m.ShowFullXLines(true);
    p.m.ShowYTics(false);
    p.m.ShowXTics(false);
    TextRec t(p.core);
    p.m.Draw(t, true, 0, false, 0, 0);
    // The curve's one segment and the middle line (0.49995 of the height: 9999 hundredths).
    const auto lines = LinesAt(t, 0.01);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(PlotPaintHasLine(lines, 0, 9999, 30000, 9999));
}

TEST(PlotPaint, FirstShownIntegralSwitchesTheSecondAxesOn)
{
    Panel p;
    plotdata& c = p.Curve({0, 1, 2}, {1, 1, 1});
    c.Integrate(true, true);
    c.Set_ShowIntegral(true);
    p.m.ShowX2Axes(false);
    p.m.ShowY2Axes(false);
    p.m.ShowXTics(false);
    p.m.ShowYTics(false);
    PlotPaintRec t;
    p.m.Draw(t, true, 0, false, 0, 0);
    EXPECT_TRUE(p.m.showX2Axes && p.m.showY2Axes);
    // Curve and integral: two segments each.
    EXPECT_EQ(LinesAt(t, 0.01).size(), 4u);
    c.Set_ShowIntegral(false);
    PlotPaintRec u;
    p.m.Draw(u, true, 0, false, 0, 0);
    EXPECT_TRUE(p.m.showX2Axes && p.m.showY2Axes);
    EXPECT_EQ(LinesAt(u, 0.01).size(), 2u);
}

TEST(PlotPaint, XLabelsStayOnTheBottomAxisInTheFlippedLayout)
{
    Panel p(300, 200);
    p.Curve({0, 10}, {0, 10});
    p.m.SetPWLabel(1, "G", 0, 0, -1, true);
    p.m.SetPWLabel(1, "X", 10, 0, -1, true);
    p.m.ShowXLabels(true);
    p.m.ShowGrid(true);
    p.m.ShowYTics(false);
    p.m.flipped = true;
    TextRec t(p.core);
    p.m.Draw(t, true, 0, false, 0, 0);
    const TextRec::Text* g = t.Find("G");
    const TextRec::Text* x = t.Find("X");
    ASSERT_TRUE(g && x);
    // Placed by x over the X axis and the width: 10 of 10.001 is pixel 299.
    EXPECT_EQ(g->y, -12);
    EXPECT_EQ(g->x, -3);
    EXPECT_EQ(x->x, 299 - 3);
    // The grid lines of the labels follow the flipped layout: across, at heights over 200 px.
    const auto lines = LinesAt(t, 0.01);
    EXPECT_TRUE(PlotPaintHasLine(lines, 0, 0, 30000, 0));
    EXPECT_TRUE(PlotPaintHasLine(lines, 0, 19998, 30000, 19998));
}

TEST(PlotPaint, AxisWithEqualEndsIsSkippedNotDividedBy)
{
    Panel p;
    p.Curve({0, 10}, {0, 10});
    // A curve on X2 whose x are all 0: the X2 range is empty, its ends both 0.
    p.Curve({0, 0}, {2, 3}, false, true);
    p.m.ShowX2Tics(true);
    p.m.ShowGrid2(true);
    PlotPaintRec t;
    p.m.Draw(t, true, 0, false, 0, 0);
    EXPECT_EQ(p.m.x2AxisMin, p.m.x2AxisMax);
    for (const PlotPaintRec::Call& c : LinesAt(t, 0.01)) {
        EXPECT_GE(c.a, -1000);
        EXPECT_LE(c.c, 31000);
    }
}

TEST(PlotPaint, DeviceDrawingsGiveTheirExtraMarginBack)
{
    Panel p;
    p.Curve({0, 10}, {0, 10});
    PlotPaintRec screen;
    p.m.Draw(screen, true, 0, false, 0, 0);
    const int left = p.m.yTicLabelSpace;
    EXPECT_EQ(left, 12 + 18) << "two-character numbers";
    for (int i = 0; i < 3; ++i) {
        PlotPaintRec device;
        device.charWidth = device.charHeight = 0;
        p.m.Draw(device, false, 1, false, 0, 0);
        EXPECT_EQ(p.m.yTicLabelSpace, left);
    }
}
