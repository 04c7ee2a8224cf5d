// kxPlotModel: the plot panel without its window.
//
// The panel shows curves against up to four axes, numbered 0 X (bottom), 1 Y (left), 2 X2 (top)
// and 3 Y2 (right); each curve is measured on X or X2 and on Y or Y2. Around the plot area it keeps
// margins for the axes, their numbers and titles, and it can be flipped so that X runs vertically.
// This holds the panel's fields, lays it out, computes every axis's range and ticks, keeps the
// curve and label lists, converts panel points to data values and paints the whole plot onto any
// kxDrawTarget (a window, a bitmap, a printer page or a plot device). The widget panel plotwin
// derives from it and answers the repaint hooks.
#pragma once

#include "plot/PlotData.h"
#include "plot/kxDrawTarget.h"

#include <wx/string.h>

#include <vector>

class kxCore;

struct kxPlotRect {
    int x = 0;   // device position of the plot origin: left end of the bottom edge
    int y = 0;
    int w = 0;   // size of the plot area in pixels
    int h = 0;
};

struct kxPlotEdges {
    int left = 0, top = 0, right = 0, bottom = 0;
};

struct kxPlotPoint {
    int x = 0, y = 0;
    bool operator==(const kxPlotPoint& o) const { return x == o.x && y == o.y; }
};

class kxPlotModel {
public:
    // `width` x `height` is the plot area. Below 100 pixels either way the small-canvas message
    // is shown and the panel does not draw.
    explicit kxPlotModel(kxCore* frame = nullptr, int width = 400, int height = 300);
    virtual ~kxPlotModel() = default;
    kxPlotModel(const kxPlotModel&) = delete;
    kxPlotModel& operator=(const kxPlotModel&) = delete;

    // ---- layout
    // Lays the panel out from the plot size, the axis spaces and the margins; repaints at once
    // when the layout differs from the last one.
    void GetCompleteSize(kxPlotPoint* outerOrigin, kxPlotPoint* outerSize, kxPlotPoint* plotOrigin,
                         kxPlotPoint* plotSize);
    // A new plot-area size (the window itself is sized by the caller), laid out and repainted.
    void ReSize(int width, int height);
    // Swaps the plot-area sides and switches the flipped layout (after the repaint).
    void SetFlipped(bool f);
    void SetXAxesSpace(bool on) { xAxesSpace = on; }
    void SetYAxesSpace(bool on) { yAxesSpace = on; }
    void SetX2AxesSpace(bool on) { x2AxesSpace = on; }
    void SetY2AxesSpace(bool on) { y2AxesSpace = on; }
    void ReSetAxesSpace() { xAxesSpace = yAxesSpace = x2AxesSpace = y2AxesSpace = true; }

    // ---- ranges and ticks
    // A manual range; X and Y only when it differs from the stored one.
    void SetXRange(long double min, long double max);
    void SetYRange(long double min, long double max);
    void SetX2Range(long double min, long double max);
    void SetY2Range(long double min, long double max);
    void SetAutoXRange() { xRangeManual = false; }
    void SetAutoYRange() { yRangeManual = false; }
    void SetAutoX2Range() { x2RangeManual = false; }
    void SetAutoY2Range() { y2RangeManual = false; }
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

    // ---- one-line setters
    void SetXDirection(bool on) { xDirection = on; }
    void SetYDirection(bool on) { yDirection = on; }
    void ShowXAxes(bool on) { showXAxes = on; }
    void ShowYAxes(bool on) { showYAxes = on; }
    void ShowX2Axes(bool on) { showX2Axes = on; }
    void ShowY2Axes(bool on) { showY2Axes = on; }
    void ShowXTics(bool on) { showXTics = on; }
    void ShowYTics(bool on) { showYTics = on; }
    void ShowX2Tics(bool on) { showX2Tics = on; }
    void ShowY2Tics(bool on) { showY2Tics = on; }
    void SetCanScale(bool on) { canScale = on; }
    void SetActive(bool on) { active = on; }
    bool IsActive() const { return active; }
    void ShowXLabels(bool on) { showXLabels = on; }
    void ShowFullXLines(bool on) { showFullXLines = on; }
    void ShowFullYLines(bool on) { showFullYLines = on; }
    void ShowFullX2Lines(bool on) { showFullX2Lines = on; }
    void ShowFullY2Lines(bool on) { showFullY2Lines = on; }
    void ShowXMinMax(bool on) { showXMinMax = on; }
    void ShowYMinMax(bool on) { showYMinMax = on; }
    void ShowXLabel(bool on) { showXLabel = on; }
    void ShowYLabel(bool on) { showYLabel = on; }
    void ShowX2Label(bool on) { showX2Label = on; }
    void ShowY2Label(bool on) { showY2Label = on; }
    void ShowTitle(bool on) { showTitle = on; }
    void ShowXLinesLabel(bool on) { showXLinesLabel = on; }
    void ShowXLinesLabelAtX2(bool on) { showXLinesLabelAtX2 = on; }
    void ShowGrid(bool on) { showGrid = on; }
    void ShowGrid2(bool on) { showGrid2 = on; }
    void SetTicsDensity(int d) { ticsDensity = d; }
    void SetPlotThickness(int t) { plotThickness = t; }
    void SetPlotStyle(int s) { plotStyle = s; }
    void SetTitle(const wxString& t) { title = t; }
    void SetXAxisLabel(const wxString& t) { xAxisLabel = t; }
    void SetYAxisLabel(const wxString& t) { yAxisLabel = t; }
    void SetX2AxisLabel(const wxString& t) { x2AxisLabel = t; }
    void SetY2AxisLabel(const wxString& t) { y2AxisLabel = t; }
    void Set_Offset(long double x, long double y)
    {
        xOffset = x;
        yOffset = y;
    }
    void ClearXLabels() { xLabels.clear(); }
    void ClearYLabels() { yLabels.clear(); }
    void ClearFullXLines() { fullXLines.clear(); }
    void ClearFullYLines() { fullYLines.clear(); }

    // ---- curves, labels and coordinates
    // Appends a curve (not owned) measured on X or X2 and on Y or Y2; refused while drawing is
    // disabled or for a null curve.
    bool AddPlotData(plotdata* curve, bool onX, bool onY);
    bool RemovePlotData(int index, int unused);
    bool RemovePlotData(plotdata* curve);
    void ClearAllPlotData();
    // A label of kind 1 (X tick texts) to 9 (full lines) with a negative index; the kind decides
    // which coordinate is kept.
    void SetPWLabel(int kind, const wxString& text, long double x, long double y, int index, bool shown);
    // Removes the first label of the kind with exactly this text.
    void RemovePWLabel(int kind, const wxString& text, long double x, long double y, int index);
    // A panel point (pixels, y downward) in the values of all four axes.
    void DeviceToDraw(kxPlotPoint p, long double* x, long double* y, long double* x2, long double* y2) const;
    // The X and Y (or X2 and Y2) values of a point strictly inside the plot area.
    bool ConvertToLocal(int px, int py, long double* x, long double* y) const;
    bool ConvertToLocal(kxPlotPoint p, long double* x, long double* y) const;
    bool ConvertToLocal2(int px, int py, long double* x2, long double* y2) const;
    // This form tests the point against the plot size itself and does not shift it by the origin.
    bool ConvertToLocal2(kxPlotPoint p, long double* x2, long double* y2) const;
    // The curve point nearest in y to a data position, into the found... fields.
    bool Find_ValueAtPos(long double x, long double y);
    // The manual X and Y ranges; returns and clears rangeChanged.
    bool Range_Changed(double* xMin, double* yMin, double* xMax, double* yMax);

    // ---- painting (PlotPaint.cpp)
    // The whole plot: background (unless shifted), grids, curves and integrals, ticks, axes,
    // titles and full lines. printMode 1 for the vector devices and the printer, 0 for pixels;
    // xyOutput draws the curves only (the x-y device); dx, dy shift the plot (several panels in
    // one picture).
    void Draw(kxDrawTarget& dc, bool screen, int printMode, bool xyOutput, int dx, int dy);
    void DrawDC1(kxDrawTarget& dc, bool screen, int printMode, bool xyOutput, int dx, int dy)
    {
        Draw(dc, screen, printMode, xyOutput, dx, dy);
    }
    void PlotGrid(kxDrawTarget& dc);
    void PlotGrid2(kxDrawTarget& dc);
    void PlotTics(kxDrawTarget& dc);
    void PlotAxes(kxDrawTarget& dc);
    void PlotFullLines(kxDrawTarget& dc);
    void PlotPLabels(kxDrawTarget& dc) {}
    // An inverted rectangle from a to b in panel coordinates (a rubber band).
    void Draw_Rect(kxDrawTarget& dc, kxPlotPoint a, kxPlotPoint b);

    // ---- fields
    std::vector<int> onXAxis;   // per curve: 1 on X, 0 on X2
    std::vector<int> onYAxis;   // per curve: 1 on Y, 0 on Y2
    kxPlotEdges outerRect;      // x from the plot area's left edge, y from the panel's top
    kxPlotRect plotRect;
    plotdataL curves;           // not owned
    kxCore* frame = nullptr;    // the main window: the preferences and the plot devices' state
    int plotStyle = 0;          // 0 screen and pictures; the export kind during an export (8: presentation EPS)
    int plotThickness = 100;
    labeldataL xLabels, yLabels, x2Labels, y2Labels, freeLabels;
    labeldataL fullXLines, fullYLines, fullX2Lines, fullY2Lines;
    bool screenDraw = true;
    bool xDirection = false, yDirection = false;
    bool showXAxes = true, showYAxes = true, showX2Axes = true, showY2Axes = true;
    bool showXTics = true, showYTics = true, showX2Tics = false, showY2Tics = false;
    bool canScale = true;
    bool active = true;
    bool rangeChanged = false;
    bool xAxesSpace = true, yAxesSpace = true, x2AxesSpace = true, y2AxesSpace = true;
    bool showXLabels = false;
    bool xRangeValid = false, yRangeValid = false, x2RangeValid = false, y2RangeValid = false;
    bool showFullXLines = false, showFullYLines = false;
    bool showXMinMax = false, showYMinMax = false;
    bool showFullX2Lines = false, showFullY2Lines = false;
    bool showXLabel = false, showYLabel = false, showX2Label = false, showY2Label = false, showTitle = false;
    bool showXLinesLabel = false, showXLinesLabelAtX2 = false;
    bool xRangeManual = false, yRangeManual = false, x2RangeManual = false, y2RangeManual = false;
    bool showGrid = false, showGrid2 = false;
    bool drawEnabled = true;
    bool flipped = false;
    int ticsDensity = 0;
    kxPlotPoint lastPlotOrigin, lastOuterOrigin, lastPlotSize, lastOuterSize;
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
    long double xOffset = 0, yOffset = 0;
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
    int xAxisMargin = 60;
    int yAxisMargin = 50;
    int x2AxisMargin = 80;
    int y2AxisMargin = 50;
    int xTicLabelSpace = 20;
    int yTicLabelSpace = 20;
    int x2TicLabelSpace = 45;
    int y2TicLabelSpace = 20;
    int x2TicLabelGap = 8;
    long double foundX = 0, foundY = 0;
    long double foundDX = 0, foundDY = 0;
    int foundPoint = 0;
    int foundCurve = 0;
    wxString title, xAxisLabel, yAxisLabel, x2AxisLabel, y2AxisLabel;

protected:
    // Runs the paint handler at once (the layout and ReSize repaint synchronously).
    virtual void RepaintNow() {}
    // Asks the window system to repaint the whole panel later, background erased.
    virtual void RefreshPanel() {}
    // The tick painting gives the window a white background.
    virtual void SetWindowBackgroundWhite() {}

private:
    struct Axis;
    Axis AxisOf(int axis);
    bool GatherAxis(int axis, bool integral);
    // The label list of a kind 1..9, or null.
    labeldataL* LabelList(int kind);
    // Text size and anchor for the plot devices, set before every text.
    void TextSettings(int size, const char* anchor);
    // Whether the ticks of an axis may be used (valid, or valid after computing).
    bool TicksUsable(int axis);
    void PlotAxisTicks(kxDrawTarget& dc, int side);
};

// "The size of the drawing canvas is really small.\nExiting here and now."
extern const char* const kxSmallCanvasMessage;
