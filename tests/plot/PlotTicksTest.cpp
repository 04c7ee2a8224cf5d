#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "document/kxCore.h"
#include "plot/kxPlotModel.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"
#include "support/TestSupport.h"

namespace {

// A panel model with a plot area of w x h pixels, density 3, and curves spanning [lo, hi] in x
// and y (as many as the test adds).
struct PlotTicksModel {
    PlotTicksModel(int w = 400, int h = 300)
    {
        m.plotRect = kxPlotRect{70, h + 80, w, h};
        m.ticsDensity = 3;
    }
    void AddCurve(double lo, double hi, bool onX = true, bool onY = true)
    {
        auto c = std::make_unique<plotdata>();
        c->SetXYValue(lo, lo, -1, "");
        c->SetXYValue(hi, hi, -1, "");
        m.curves.push_back(c.get());
        m.onXAxis.push_back(onX ? 1 : 0);
        m.onYAxis.push_back(onY ? 1 : 0);
        owned.push_back(std::move(c));
    }
    kxPlotModel m;
    std::vector<std::unique_ptr<plotdata>> owned;
};

const long double kAny = -12345;

}  // namespace

// Range, step and format of one axis; expected values worked out by hand from the rule "first
// step of 1, 2, 5 x 10^k for which the tick numbers have room".
TEST(PlotTicks, RangeStepAndFormatCases)
{
    struct Case {
        const char* what;
        int axis;
        int w, h;
        bool flipped;
        double lo, hi;
        long double axisMin, axisMax, step;
        const char* format;
        int count;   // 0: not checked
    };
    const Case cases[] = {
        // 400 px, 0..10: 0.1 .. 0.5 need 4 characters and find room for 9 numbers only; 1 needs 2
        // and finds room for trunc(400 / 30.5) = 13 >= 10.001.
        {"worked example", 0, 400, 300, false, 0, 10, 0, 10.001L, 1, "%.0Lf", 12},
        // Height rule: trunc(300 / 24 + 0.5) = 13 numbers.
        {"Y 300 px", 1, 400, 300, false, 0, 10, 0, 10.001L, 1, "%.0Lf", 12},
        // The right axis is widened by a thousandth.
        {"Y2 0..100", 3, 400, 300, false, 0, 100, 0, 100.1L, 10, "%.0Lf", 12},
        // Three-digit numbers: the step 10 finds room for trunc(400 / 36.5) = 10 < 10.001 numbers.
        {"X 0..100", 0, 400, 300, false, 0, 100, 0, 100.01L, 20, "%.0Lf", 7},
        // R = 0.001, e = -3: 1e-5 .. 1e-4 find room for 6 or 7 numbers, 2e-4 for 7 >= 5.
        {"single value 5", 0, 400, 300, false, 5, 5, 4.9995L, 5.0005L, 0.0002L, "%.4Lf", 0},
        // Both widened ends at least 10000: exponential; 2000 needs 8 characters, room 6 >= 5.0025.
        {"20000..30000", 0, 400, 300, false, 20000, 30000, 19998, 30003, 2000, "%.1Le", 7},
        {"9000..30000 fixed", 0, 400, 300, false, 9000, 30000, 8999.1L, 30003, 5000, "%.0Lf", 6},
        // Y 600 px: room for 25 numbers, 0.05 gives 20.002 of them.
        {"step 0.05", 1, 400, 600, false, 0, 1, 0, 1.0001L, 0.05L, "%.2Lf", 22},
        {"step 0.1", 1, 400, 300, false, 0, 1, 0, 1.0001L, 0.1L, "%.1Lf", 12},
        // Flipped: X runs over the 300 px height; its room still follows the width of its numbers,
        // trunc(300 / 30.5) = 9.
        {"X flipped", 0, 400, 300, true, 0, 20, 0, 20.002L, 5, "%.0Lf", 6},
    };
    for (const Case& c : cases) {
        PlotTicksModel t(c.w, c.h);
        t.m.flipped = c.flipped;
        t.AddCurve(c.lo, c.hi);
        const bool valid = c.axis == 0   ? t.m.CalcXAxisTics()
                           : c.axis == 1 ? t.m.CalcYAxisTics()
                           : c.axis == 2 ? t.m.CalcX2AxisTics(false)
                                         : t.m.CalcY2AxisTics(false);
        // The curve is on X and Y; the second axes take the same curve when it is on none.
        ASSERT_TRUE(valid || c.axis >= 2) << c.what;
        if (c.axis >= 2) {
            t.m.onXAxis[0] = t.m.onYAxis[0] = 0;
            ASSERT_TRUE(c.axis == 2 ? t.m.CalcX2AxisTics(false) : t.m.CalcY2AxisTics(false)) << c.what;
        }
        const long double lo = c.axis == 0 ? t.m.xAxisMin : c.axis == 1 ? t.m.yAxisMin : c.axis == 2 ? t.m.x2AxisMin : t.m.y2AxisMin;
        const long double hi = c.axis == 0 ? t.m.xAxisMax : c.axis == 1 ? t.m.yAxisMax : c.axis == 2 ? t.m.x2AxisMax : t.m.y2AxisMax;
        const long double step = c.axis == 0 ? t.m.xTicStep : c.axis == 1 ? t.m.yTicStep : c.axis == 2 ? t.m.x2TicStep : t.m.y2TicStep;
        const wxString fmt = c.axis == 0 ? t.m.xTicFormat : c.axis == 1 ? t.m.yTicFormat : c.axis == 2 ? t.m.x2TicFormat : t.m.y2TicFormat;
        const int count = c.axis == 0 ? t.m.xTicCount : c.axis == 1 ? t.m.yTicCount : c.axis == 2 ? t.m.x2TicCount : t.m.y2TicCount;
        EXPECT_NEAR(static_cast<double>(lo), static_cast<double>(c.axisMin), 1e-9) << c.what;
        EXPECT_NEAR(static_cast<double>(hi), static_cast<double>(c.axisMax), 1e-9) << c.what;
        EXPECT_NEAR(static_cast<double>(step), static_cast<double>(c.step), 1e-12 * static_cast<double>(c.step)) << c.what;
        EXPECT_EQ(fmt, c.format) << c.what;
        if (c.count) {
            EXPECT_EQ(count, c.count) << c.what;
        }
    }
}

TEST(PlotTicks, TinyRangesUseExponentialNotation)
{
    for (double lo : {0.00002, 0.0}) {
        PlotTicksModel t;
        t.AddCurve(lo, 0.00005);
        ASSERT_TRUE(t.m.CalcXAxisTics());
        EXPECT_TRUE(t.m.xTicFormat.EndsWith("Le")) << lo << " " << t.m.xTicFormat;
    }
}

TEST(PlotTicks, ManualRangesAndFailures)
{
    // A manual range with no curves is valid.
    {
        PlotTicksModel t;
        t.m.xRangeManual = true;
        EXPECT_TRUE(t.m.CalcXAxisTics());
        EXPECT_EQ(t.m.xAxisMin, 0);
        EXPECT_NEAR(static_cast<double>(t.m.xAxisMax), 1.0001, 1e-12);
    }
    // High end first: ends 9.999 and 0, R negative, the starting step is 1 and the first
    // candidate 0.01 is taken at once (the room is never below a negative R / step).
    {
        PlotTicksModel t;
        t.m.xRangeManual = true;
        t.m.xManualMin = 10;
        t.m.xManualMax = 0;
        EXPECT_TRUE(t.m.CalcXAxisTics());
        EXPECT_NEAR(static_cast<double>(t.m.xAxisMin), 9.999, 1e-12);
        EXPECT_EQ(t.m.xAxisMax, 0);
        EXPECT_NEAR(static_cast<double>(t.m.xTicStep), 0.01, 1e-15);
        EXPECT_EQ(t.m.xTicFormat, "%.2Lf");
    }
    // However many decimals the exponent difference asks for, at most nine are printed:
    // 1e12 and 1e11 high end first take the step 0.01, 12 - (-2) = 14 decimals.
    {
        PlotTicksModel t;
        t.m.xRangeManual = true;
        t.m.xManualMin = 1e12;
        t.m.xManualMax = 1e11;
        EXPECT_TRUE(t.m.CalcXAxisTics());
        EXPECT_EQ(t.m.xTicFormat, "%.9Le");
    }
    // All values 0: an empty range.
    {
        PlotTicksModel t;
        t.AddCurve(0, 0);
        EXPECT_FALSE(t.m.CalcYAxisTics());
        EXPECT_FALSE(t.m.yRangeValid);
    }
    // All curves on X2: X is invalid and its data bounds become 0.
    {
        PlotTicksModel t;
        t.m.xDataMin = 3;
        t.m.xDataMax = 4;
        t.AddCurve(1, 2, false, true);
        EXPECT_FALSE(t.m.CalcXAxisTics());
        EXPECT_EQ(t.m.xDataMin, 0);
        EXPECT_EQ(t.m.xDataMax, 0);
        EXPECT_TRUE(t.m.CalcX2AxisTics(false));
    }
    // A NaN end (from a manual range) gives no ticks; the previous step and format stay.
    {
        PlotTicksModel t;
        t.m.xRangeManual = true;
        t.m.xManualMax = NAN;
        EXPECT_FALSE(t.m.CalcXAxisTics());
        EXPECT_EQ(t.m.xTicCount, 0);
        EXPECT_EQ(t.m.xTicFormat, "%lf");
    }
    // An infinite end gives no ticks instead of a step search without end.
    {
        PlotTicksModel t;
        t.AddCurve(0, INFINITY);
        EXPECT_FALSE(t.m.CalcXAxisTics());
        EXPECT_EQ(t.m.xTicCount, 0);
    }
    // Drawing disabled: invalid, nothing else changes.
    {
        PlotTicksModel t;
        t.AddCurve(0, 10);
        t.m.drawEnabled = false;
        EXPECT_FALSE(t.m.CalcXAxisTics());
        EXPECT_FALSE(t.m.DoAutoCalcTicks(0));
        EXPECT_EQ(t.m.xTicCount, 4);
        EXPECT_EQ(t.m.xAxisMax, 0);
    }
}

TEST(PlotTicks, DensityStretchesTheAxis)
{
    // 0..15 on a 400 px X axis: the step 1 needs room for 15.0015 numbers. Density 3 leaves
    // trunc(400 / 30.5) = 13 (step 2); density 4 makes the axis count as 560 px, trunc(560 / 30.5)
    // = 18 (step 1); density 1 makes it 80 px, room for 2 numbers (step 10).
    struct Case {
        int density;
        long double step;
    };
    for (const Case& c : {Case{3, 2}, Case{4, 1}, Case{1, 10}}) {
        PlotTicksModel t;
        t.m.ticsDensity = c.density;
        t.AddCurve(0, 15);
        ASSERT_TRUE(t.m.CalcXAxisTics());
        EXPECT_NEAR(static_cast<double>(t.m.xTicStep), static_cast<double>(c.step), 1e-12) << c.density;
    }

    // Density 0 takes the preference of set 0.
    TempDir dir;
    kxCore core;
    core.prefsDir = wxString(dir.path()) + "/";
    core.atomPrefs = std::make_unique<AtomPrefs>(&core, 255, -1);
    core.atomPrefs->prefsData->Return_Prefs(0)->tics_dens = 4;
    kxPlotModel m(&core);
    m.plotRect = kxPlotRect{70, 380, 400, 300};
    EXPECT_EQ(m.TicsDensity(), 4);
    plotdata c;
    c.SetXYValue(0, 0, -1, "");
    c.SetXYValue(15, 15, -1, "");
    m.curves.push_back(&c);
    m.onXAxis.push_back(1);
    m.onYAxis.push_back(1);
    ASSERT_TRUE(m.CalcXAxisTics());
    EXPECT_NEAR(static_cast<double>(m.xTicStep), 1.0, 1e-12);
}

TEST(PlotTicks, RangeGettersReportTheCurvesBounds)
{
    PlotTicksModel empty;
    EXPECT_EQ(empty.m.Get_MaxX(), 0);
    EXPECT_EQ(empty.m.Get_MinY(), 0);

    PlotTicksModel t;
    t.AddCurve(2, 7);
    t.m.xRangeManual = true;
    t.m.xManualMin = 0;
    t.m.xManualMax = 100;
    // The curves' bounds, not the manual range nor the widened ends.
    EXPECT_EQ(t.m.Get_MaxX(), 7);
    EXPECT_EQ(t.m.Get_MinX(), 2);
    // No curve on X2 and no manual X2 range: the X value instead.
    EXPECT_EQ(t.m.Get_MaxX2(false), 7);
    EXPECT_EQ(t.m.Get_MaxY2(false), 7);

    // With the integral choice the second axes take the running integrals of every curve:
    // x = 2, 7 and y = 2, 7 integrate over x to 0, 35.
    t.owned[0]->Integrate(true, true);
    EXPECT_EQ(t.m.Get_MaxY2(true), 35);
    EXPECT_EQ(t.m.Get_MinY2(true), 0);
    EXPECT_EQ(t.m.Get_MaxX2(true), 7);

    // SetAutoRange clears every manual flag and recomputes.
    t.m.SetAutoRange();
    EXPECT_FALSE(t.m.xRangeManual);
    EXPECT_NEAR(static_cast<double>(t.m.xAxisMax), 7.0007, 1e-12);
}
