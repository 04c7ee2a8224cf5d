#include <gtest/gtest.h>

#include <memory>

#include "base/kxUi.h"
#include "plot/kxPlotModel.h"

namespace {

// A model that counts its synchronous repaints.
class Counted : public kxPlotModel {
public:
    Counted(int w = 300, int h = 200) : kxPlotModel(nullptr, w, h) {}
    int repaints = 0;
    int refreshes = 0;

protected:
    void RepaintNow() override { ++repaints; }
    void RefreshPanel() override { ++refreshes; }
};

struct Layout {
    kxPlotPoint outerOrigin, outerSize, plotOrigin, plotSize;
};

Layout LayOut(kxPlotModel& m)
{
    Layout l;
    m.GetCompleteSize(&l.outerOrigin, &l.outerSize, &l.plotOrigin, &l.plotSize);
    return l;
}

}  // namespace

TEST(PlotModel, SmallCanvasIsRefusedWithOneMessageUntilResized)
{
    kxScopedRecorder rec;
    Counted m(99, 400);
    ASSERT_EQ(rec.ui.Messages().size(), 1u);
    EXPECT_EQ(rec.ui.Messages()[0], "The size of the drawing canvas is really small.\nExiting here and now.");
    EXPECT_FALSE(m.drawEnabled);
    plotdata c;
    EXPECT_FALSE(m.AddPlotData(&c, true, true));
    EXPECT_TRUE(m.curves.empty());
    EXPECT_FALSE(m.CalcXAxisTics());

    m.ReSize(100, 100);
    EXPECT_TRUE(m.drawEnabled);
    EXPECT_EQ(rec.ui.Messages().size(), 1u);
    EXPECT_TRUE(m.AddPlotData(&c, true, true));

    m.ReSize(99, 500);
    EXPECT_FALSE(m.drawEnabled);
    EXPECT_EQ(rec.ui.Messages().size(), 2u);
    EXPECT_EQ(m.plotRect.w, 100) << "the size stays";
    // Without drawing, manual ranges and the range reset do nothing; the automatic switches work.
    m.SetXRange(3, 4);
    EXPECT_FALSE(m.xRangeManual);
    m.xRangeManual = true;
    m.SetAutoXRange();
    EXPECT_FALSE(m.xRangeManual);
}

TEST(PlotModel, LayoutAndItsRepaints)
{
    Counted m(300, 200);
    // All four margins: (w + 140) x (h + 140), origin (70, h + 80).
    Layout l = LayOut(m);
    EXPECT_EQ(l.outerSize, (kxPlotPoint{440, 340}));
    EXPECT_EQ(l.outerOrigin, (kxPlotPoint{-70, 0}));
    EXPECT_EQ(l.plotOrigin, (kxPlotPoint{70, 280}));
    EXPECT_EQ(l.plotSize, (kxPlotPoint{300, 200}));
    // The construction leaves a layout no computation produces: the first one repaints, a second
    // one with nothing changed does not.
    EXPECT_EQ(m.repaints, 1);
    LayOut(m);
    EXPECT_EQ(m.repaints, 1);

    // ReSize repaints once when the layout stays, twice when it changes.
    m.ReSize(300, 200);
    EXPECT_EQ(m.repaints, 2);
    m.ReSize(310, 200);
    EXPECT_EQ(m.repaints, 4);

    // Without margins the panel is the plot area.
    m.SetXAxesSpace(false);
    m.SetYAxesSpace(false);
    m.SetX2AxesSpace(false);
    m.SetY2AxesSpace(false);
    EXPECT_EQ(m.repaints, 4);
    l = LayOut(m);
    EXPECT_EQ(l.outerSize, (kxPlotPoint{310, 200}));
    EXPECT_EQ(l.outerOrigin, (kxPlotPoint{0, 0}));
    EXPECT_EQ(l.plotOrigin, (kxPlotPoint{0, 200}));
    // Switching them back does not lay out; the next ReSize does, with all four margins.
    const int before = m.repaints;
    m.ReSetAxesSpace();
    EXPECT_EQ(m.repaints, before);
    m.ReSize(310, 200);
    l = LayOut(m);
    EXPECT_EQ(l.outerSize, (kxPlotPoint{450, 340}));
    EXPECT_EQ(l.plotOrigin, (kxPlotPoint{70, 280}));
}

TEST(PlotModel, FlippingSwapsThePlotArea)
{
    Counted m(300, 200);
    m.SetFlipped(false);
    EXPECT_EQ(m.repaints, 0);
    EXPECT_EQ(m.plotRect.w, 300);
    m.SetFlipped(true);
    EXPECT_TRUE(m.flipped);
    EXPECT_EQ(m.plotRect.w, 200);
    EXPECT_EQ(m.plotRect.h, 300);
}

TEST(PlotModel, ManualRanges)
{
    struct Step {
        int axis;   // 0 X, 2 X2; -1 back to automatic
        long double lo, hi;
        bool manual;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        // 0..1 is the stored manual range of a new panel.
        {"stored pair", {{0, 0, 1, false}}},
        {"new pair", {{0, 0, 2, true}}},
        // Clearing the flag keeps the numbers, so the same pair does not switch it on again.
        {"again after auto", {{0, -5, 5, true}, {-1, 0, 0, false}, {0, -5, 5, false}}},
        // The second axes take every pair.
        {"X2 always", {{2, 0, 0, true}}},
    };
    for (const Case& c : cases) {
        Counted m;
        for (const Step& s : c.steps) {
            if (s.axis == 0) m.SetXRange(s.lo, s.hi);
            if (s.axis == 2) m.SetX2Range(s.lo, s.hi);
            if (s.axis == -1) m.SetAutoXRange();
            EXPECT_EQ(s.axis == 2 ? m.x2RangeManual : m.xRangeManual, s.manual) << c.what;
        }
    }
    Counted m;
    m.SetYRange(0, 1);
    EXPECT_FALSE(m.yRangeManual);
    m.SetYRange(-1, 1);
    EXPECT_TRUE(m.yRangeManual);
    m.SetY2Range(2, 3);
    EXPECT_TRUE(m.y2RangeManual);
    m.SetAutoRange();
    EXPECT_FALSE(m.yRangeManual || m.y2RangeManual);
    EXPECT_EQ(m.yManualMin, -1) << "the stored range outlives the flag";
    EXPECT_EQ(m.refreshes, 1);
}

TEST(PlotModel, CurveAndLabelLists)
{
    Counted m;
    plotdata a, b;
    ASSERT_TRUE(m.AddPlotData(&a, true, false));
    m.ClearAllPlotData();
    EXPECT_TRUE(m.AddPlotData(&a, true, true));
    EXPECT_TRUE(m.AddPlotData(&b, false, true));
    EXPECT_FALSE(m.AddPlotData(nullptr, true, true));
    EXPECT_EQ(m.onXAxis, (std::vector<int>{1, 0}));
    EXPECT_EQ(m.onYAxis, (std::vector<int>{1, 1}));
    EXPECT_FALSE(m.RemovePlotData(2, 0));
    EXPECT_TRUE(m.RemovePlotData(&a));
    EXPECT_FALSE(m.RemovePlotData(&a));
    EXPECT_EQ(m.curves, (plotdataL{&b}));
    EXPECT_EQ(m.onXAxis, (std::vector<int>{0}));

    struct LabelCase {
        int kind;
        const labeldataL* list;
        long double x, y;   // what the record keeps of (3, 0.5)
    };
    const LabelCase labels[] = {
        {1, &m.xLabels, 3, 0},  {2, &m.yLabels, 0, 0.5},     {5, &m.freeLabels, 3, 0.5},
        {6, &m.fullXLines, 0, 0.5}, {7, &m.fullYLines, 3, 0}, {9, &m.fullY2Lines, 3, 0},
    };
    for (const LabelCase& l : labels) {
        m.SetPWLabel(l.kind, "E_F", 3, 0.5, -1, true);
        ASSERT_EQ(l.list->size(), 1u) << l.kind;
        EXPECT_EQ(l.list->back()->x, l.x) << l.kind;
        EXPECT_EQ(l.list->back()->y, l.y) << l.kind;
        EXPECT_TRUE(l.list->back()->ShowLDLabel());
    }
    // Kind 0 or 10, or an index of 0 or more, store nothing.
    m.SetPWLabel(0, "x", 1, 1, -1, true);
    m.SetPWLabel(10, "x", 1, 1, -1, true);
    m.SetPWLabel(6, "x", 1, 1, 0, true);
    EXPECT_EQ(m.fullXLines.size(), 1u);

    // Removal takes the first label with exactly the text.
    m.SetPWLabel(6, "E_F", 0, 1.5, -1, false);
    m.RemovePWLabel(6, "e_f", 0, 0, 0);
    m.RemovePWLabel(0, "E_F", 0, 0, 0);
    m.RemovePWLabel(10, "E_F", 0, 0, 0);
    ASSERT_EQ(m.fullXLines.size(), 2u);
    m.RemovePWLabel(6, "E_F", 0, 0, 0);
    ASSERT_EQ(m.fullXLines.size(), 1u);
    EXPECT_EQ(m.fullXLines[0]->y, 1.5);
    m.RemovePWLabel(6, "E_F", 0, 0, 0);
    EXPECT_TRUE(m.fullXLines.empty());
}

TEST(PlotModel, PanelPointsToDataValues)
{
    Counted m(300, 200);   // plot origin (70, 280)
    m.xAxisMin = 0, m.xAxisMax = 30;
    m.yAxisMin = -10, m.yAxisMax = 10;
    m.x2AxisMin = 100, m.x2AxisMax = 400;
    m.y2AxisMin = 0, m.y2AxisMax = 1;
    long double x = -1, y = -1, x2 = -1, y2 = -1;
    // 150 pixels right of the origin and 50 above it.
    m.DeviceToDraw(kxPlotPoint{220, 230}, &x, &y, &x2, &y2);
    EXPECT_EQ(x, 15);
    EXPECT_EQ(y, -5);
    EXPECT_EQ(x2, 250);
    EXPECT_EQ(y2, 0.25);

    struct Case {
        int px, py;
        bool inside;
    };
    const Case cases[] = {{220, 230, true}, {70, 230, false}, {370, 230, false}, {220, 280, false},
                          {220, 80, false}, {71, 81, true},   {369, 279, true}};
    for (const Case& c : cases) {
        x = y = -99;
        EXPECT_EQ(m.ConvertToLocal(c.px, c.py, &x, &y), c.inside) << c.px << "," << c.py;
        if (!c.inside) {
            EXPECT_EQ(x, -99);
        }
        EXPECT_EQ(m.ConvertToLocal2(c.px, c.py, &x2, &y2), c.inside) << c.px << "," << c.py;
    }
    // The point form of the second conversion tests against the plot size and does not shift.
    EXPECT_TRUE(m.ConvertToLocal2(kxPlotPoint{10, 10}, &x2, &y2));
    EXPECT_FALSE(m.ConvertToLocal2(kxPlotPoint{220, 230}, &x2, &y2));

    // An axis with equal ends gives its end instead of dividing by zero.
    m.xAxisMax = m.xAxisMin;
    m.DeviceToDraw(kxPlotPoint{220, 230}, &x, &y, &x2, &y2);
    EXPECT_EQ(x, 0);

    double a = -1, b = -1, c = -1, d = -1;
    Counted fresh;
    EXPECT_FALSE(fresh.Range_Changed(&a, &b, &c, &d));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(c, 1);
    EXPECT_EQ(d, 1);
}

TEST(PlotModel, NearestCurvePointKeepsTheFirstOnATie)
{
    Counted m;
    plotdata a, b, far;
    for (plotdata* c : {&a, &b}) {
        c->SetXYValue(1, 10.5, -1, "");
        c->SetXYValue(2, 20, -1, "");
        m.AddPlotData(c, true, true);
    }
    far.SetXYValue(1, 9.2, -1, "");
    far.SetXYValue(2, 9, -1, "");
    m.AddPlotData(&far, true, true);
    ASSERT_TRUE(m.Find_ValueAtPos(1.5, 10));
    EXPECT_EQ(m.foundCurve, 0);
    EXPECT_EQ(m.foundPoint, 0);
    EXPECT_EQ(m.foundDY, 0.5);
    // Nothing near: the found fields keep their values.
    EXPECT_FALSE(m.Find_ValueAtPos(5, 10));
    EXPECT_EQ(m.foundCurve, 0);
}
