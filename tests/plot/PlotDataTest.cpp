#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "plot/PlotData.h"

namespace {

std::vector<double> PlotDataV(std::initializer_list<double> v)
{
    return v;
}

plotdata PlotDataCurve(std::initializer_list<double> xs, std::initializer_list<double> ys)
{
    plotdata c;
    auto y = ys.begin();
    for (double x : xs) c.SetXYValue(x, *y++, -1, "");
    return c;
}

}  // namespace

TEST(plotdata, IndexRuleOfTheSettersAndLabels)
{
    plotdata c;
    c.SetXValue(5.0, 3, "");
    EXPECT_EQ(c.xValues, PlotDataV({0, 0, 0, 5}));
    c.SetXValue(7.0, 1, "");
    EXPECT_EQ(c.xValues, PlotDataV({0, 7, 0, 5}));
    EXPECT_TRUE(c.labelTexts.empty());

    plotdata d;
    d.SetXYValue(1, 2, -1, "A");
    EXPECT_EQ(d.xValues, PlotDataV({1}));
    EXPECT_EQ(d.yValues, PlotDataV({2}));
    EXPECT_EQ(d.bValues, PlotDataV({0}));
    ASSERT_EQ(d.labelTexts.size(), 1u);
    EXPECT_EQ(d.labelTexts[0], "A");
    EXPECT_EQ(d.labelXValues, PlotDataV({1}));
    EXPECT_EQ(d.labelYValues, PlotDataV({2}));

    plotdata e;
    e.SetPValue("B", 1, 1, 2);
    ASSERT_EQ(e.labelTexts.size(), 3u);
    EXPECT_EQ(e.labelTexts[0], "");
    EXPECT_EQ(e.labelTexts[1], "");
    EXPECT_EQ(e.labelTexts[2], "B");
    EXPECT_EQ(e.labelXValues, PlotDataV({0, 0, 1}));
    EXPECT_EQ(e.labelYValues, PlotDataV({0, 0, 1}));

    // A setter's label lands at the value's index with the value in its own coordinate.
    plotdata f;
    f.SetYPValue(4.5, -1, "P");
    EXPECT_EQ(f.ypValues, PlotDataV({4.5}));
    EXPECT_EQ(f.labelYValues, PlotDataV({4.5}));
    EXPECT_EQ(f.labelXValues, PlotDataV({0}));

    // Values are narrowed to double when stored.
    plotdata g;
    g.SetXValue(0.1L, -1, "");
    EXPECT_EQ(g.GetXValueS(0), static_cast<long double>(0.1));
    EXPECT_EQ(g.GetXValueS(1), 0);
    EXPECT_EQ(g.GetXValueS(-1), 0);
}

TEST(plotdata, IntegrateAndThresholdCases)
{
    struct IntCase {
        bool overX;
        std::vector<double> want;
    };
    // x = 0, 1, 3 and y = 5, 2, 4: over x 0, 1*2, 2 + 2*4; over y 0, -3*1, -3 + 2*3.
    const IntCase ints[] = {{true, {0, 2, 10}}, {false, {0, -3, 3}}};
    for (const IntCase& ic : ints) {
        plotdata c = PlotDataCurve({0, 1, 3}, {5, 2, 4});
        c.Integrate(ic.overX, true);
        EXPECT_TRUE(c.Is_Integrated());
        EXPECT_EQ(c.Is_XY_Integral(), ic.overX);
        EXPECT_EQ(c.iValues, ic.want);
    }

    plotdata one = PlotDataCurve({1}, {2});
    one.SetIValue(9, -1, true);
    one.Integrate(true, true);
    EXPECT_FALSE(one.Is_Integrated());
    EXPECT_EQ(one.iValues, PlotDataV({9}));

    plotdata uneven = PlotDataCurve({0, 1}, {1, 2});
    uneven.SetXValue(2, -1, "");
    uneven.Integrate(true, true);
    EXPECT_FALSE(uneven.Is_Integrated());

    struct ThresholdCase {
        long double t;
        long double value, integral;
    };
    // x = 0, 1, 3, 4; y = 10, 20, 30, 40; integral 0, 20, 80, 120.
    const ThresholdCase cases[] = {
        {2, 25, 50},     // interpolated in the second interval
        {3.5, 35, 100},  // in the last interval
        {-1, 10, 0},     // before the first point: the first point
        {5, 0, 0},       // beyond the last: nothing
        {0, 0, 0},       // equal to the first x: the first point is matched only when beyond t
        {3, 30, 80},     // an exact match
    };
    for (const ThresholdCase& tc : cases) {
        plotdata c = PlotDataCurve({0, 1, 3, 4}, {10, 20, 30, 40});
        for (double i : {0, 20, 80, 120}) c.SetIValue(i, -1, true);
        c.Set_Treshold(tc.t, false);
        EXPECT_EQ(c.Get_RelVal(), tc.value) << static_cast<double>(tc.t);
        EXPECT_EQ(c.Get_IntVal(), tc.integral) << static_cast<double>(tc.t);
    }
    // By ordinate on a falling step: the first point is not tested for equality, the fall is no
    // crossing.
    plotdata falling = PlotDataCurve({0, 1}, {2, 1});
    falling.Integrate(true, true);
    falling.Set_Treshold(2, true);
    EXPECT_EQ(falling.Get_RelVal(), 0);
    EXPECT_EQ(falling.Get_IntVal(), 0);
    // By ordinate on a rising curve: x interpolated at y = 15.
    plotdata rising = PlotDataCurve({0, 1, 3, 4}, {10, 20, 30, 40});
    rising.Integrate(true, true);
    rising.Set_Treshold(15, true);
    EXPECT_EQ(rising.Get_RelVal(), 0.5L);
    EXPECT_EQ(rising.Get_IntVal(), 10);

    plotdata empty;
    empty.Set_Treshold(1, false);
    EXPECT_EQ(empty.Get_RelVal(), 0);
}

TEST(plotdata, BoundsSkipNanAndStayZeroWithoutNumbers)
{
    plotdata c;
    EXPECT_EQ(c.GetMinXValueS(), 0);
    EXPECT_FALSE(c.xBoundsValid);
    c.SetXValue(NAN, -1, "");
    c.SetXValue(4, -1, "");
    EXPECT_EQ(c.GetMinXValueS(), 4);
    EXPECT_EQ(c.GetMaxXValueS(), 4);
    c.SetXValue(-2, -1, "");
    EXPECT_EQ(c.GetMinXValueS(), -2);

    // Integral bounds are computed once after integration and then kept.
    plotdata d = PlotDataCurve({0, 1, 3}, {5, 2, 4});
    EXPECT_EQ(d.GetMaxIValue(), 0);
    d.Integrate(true, true);
    EXPECT_EQ(d.GetMaxIValue(), 10);
    d.Integrate(false, true);
    EXPECT_EQ(d.GetMaxIValue(), 10);
}

TEST(plotdata, ValuesAtAPosition)
{
    plotdata c = PlotDataCurve({1, 2}, {10.5, 20});
    long double x = 0, y = 0, dx = 0, dy = 0;
    int index = -1;
    ASSERT_TRUE(c.GetValuesAt(1.5, 10, &x, &y, &index, &dx, &dy));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 10.5);
    EXPECT_EQ(dx, -0.5);
    EXPECT_EQ(dy, 0.5);
    index = 7;
    EXPECT_FALSE(c.GetValuesAt(1.5, -10, &x, &y, &index, &dx, &dy));
    EXPECT_EQ(index, 7);
    EXPECT_FALSE(PlotDataCurve({1}, {1}).GetValuesAt(1, 1, &x, &y, &index, &dx, &dy));
}

TEST(plotdata, InitKeepsLabelsWeightsAndColour)
{
    plotdata c;
    c.SetXYBValue(1, 2, 3, -1, "A");
    c.SetDataColor(kxRGB{1, 2, 3});
    c.Set_Filled(true);
    c.SetPlotThickness(300);
    c.SetPlotStyle(3);
    c.SetPlotStyle(5);
    EXPECT_EQ(c.plotStyle, 3);
    c.Init();
    EXPECT_TRUE(c.xValues.empty());
    EXPECT_TRUE(c.yValues.empty());
    EXPECT_EQ(c.bValues, PlotDataV({3}));
    EXPECT_EQ(c.labelTexts.size(), 1u);
    EXPECT_FALSE(c.filled);
    EXPECT_FALSE(c.dataColourSet);
    EXPECT_EQ(c.dataColour, (kxRGB{1, 2, 3}));
    EXPECT_EQ(c.thickness, 100);
    EXPECT_EQ(c.plotStyle, 1);
}
