// kxPlotModel: the plot panel without its window.
//
// The panel shows curves against up to four axes, numbered 0 X (bottom), 1 Y (left), 2 X2 (top)
// and 3 Y2 (right); each curve is measured on X or X2 and on Y or Y2. This holds the panel's
// fields and computes, for every axis, its range (from the curves or a manual range, widened by a
// small relative margin), a tick step of the 1, 2, 5 sequence for which the tick numbers have room,
// the tick count and the printf format of the numbers. The widget panel plotwin derives from it.
#pragma once

#include "plot/PlotData.h"

#include <wx/string.h>

#include <vector>

class kxCore;

struct kxPlotRect {
    int x = 0;   // device position of the plot origin: left end of the bottom edge
    int y = 0;
    int w = 0;   // size of the plot area in pixels
    int h = 0;
};

class kxPlotModel {
public:
    explicit kxPlotModel(kxCore* frame = nullptr);
    virtual ~kxPlotModel() = default;
    kxPlotModel(const kxPlotModel&) = delete;
    kxPlotModel& operator=(const kxPlotModel&) = delete;

    // ---- ranges and ticks
    // Gather the range of one axis from its curves (or its manual range) and compute its ticks;
    // the result is also the axis's valid flag. With `integral` the second axes take the running
    // integrals of every curve.
    bool CalcXAxisTics();
    bool CalcYAxisTics();
    bool CalcX2AxisTics(bool integral);
    bool CalcY2AxisTics(bool integral);
    // Tick count, step and format of one axis from its ends as they stand.
    bool DoAutoCalcTicks(int axis);
    // All four axes back to automatic ranges, recomputed, and the panel repainted.
    void SetAutoRange();
    // Bounds of the curves on an axis (not the manual range, not the widened ends); 0 when the
    // axis has no valid range, and for the second axes the first axis's bound instead.
    double Get_MaxX();
    double Get_MinX();
    double Get_MaxY();
    double Get_MinY();
    double Get_MaxX2(bool integral);
    double Get_MinX2(bool integral);
    double Get_MaxY2(bool integral);
    double Get_MinY2(bool integral);

    // The tick density in use: the panel's own, or the preference of set 0 while that is 0.
    int TicsDensity() const;

    // ---- fields
    std::vector<int> onXAxis;   // per curve: 1 on X, 0 on X2
    std::vector<int> onYAxis;   // per curve: 1 on Y, 0 on Y2
    kxPlotRect plotRect;
    plotdataL curves;           // not owned
    kxCore* frame = nullptr;    // the main window: the preferences and the plot devices' state

    bool xRangeValid = false, yRangeValid = false, x2RangeValid = false, y2RangeValid = false;
    bool xRangeManual = false, yRangeManual = false, x2RangeManual = false, y2RangeManual = false;
    bool drawEnabled = true;
    bool flipped = false;
    int ticsDensity = 0;

    wxString xTicFormat = "%lf", yTicFormat = "%lf", x2TicFormat = "%lf", y2TicFormat = "%lf";
    long double xAxisMin = 0, xAxisMax = 0;
    int xTicCount = 4;
    long double xTicStep = 1;
    long double yAxisMin = 0, yAxisMax = 0;
    int yTicCount = 4;
    long double yTicStep = 1;
    long double x2AxisMin = 0;
    int x2TicCount = 4;
    long double x2AxisMax = 0;
    long double x2TicStep = 1;
    long double y2AxisMin = 0;
    int y2TicCount = 4;
    long double y2AxisMax = 0;
    long double y2TicStep = 1;

    long double xWorkMin = 0, xWorkMax = 0;
    long double x2WorkMin = 0, x2WorkMax = 0;
    long double yWorkMin = 0, yWorkMax = 0;
    long double y2WorkMin = 0, y2WorkMax = 0;
    long double xDataMin = 0, xDataMax = 0;
    long double x2DataMin = 0, x2DataMax = 0;
    long double yDataMin = 0, yDataMax = 0;
    long double y2DataMin = 0, y2DataMax = 0;
    long double xManualMin = 0, xManualMax = 1;
    long double yManualMin = 0, yManualMax = 1;
    long double x2ManualMin = 0, x2ManualMax = 0;
    long double y2ManualMin = 0, y2ManualMax = 0;

protected:
    // Asks the window system to repaint the whole panel (the widget panel does; the model alone
    // has nothing to repaint).
    virtual void RefreshPanel() {}

private:
    struct Axis;
    Axis AxisOf(int axis);
    bool GatherAxis(int axis, bool integral);
};
