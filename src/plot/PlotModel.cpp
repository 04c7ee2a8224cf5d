// The plot model: construction, layout, manual ranges, the curve and label lists and the way back
// from panel points to data values.
#include "plot/kxPlotModel.h"

#include "base/kxUi.h"

#include <algorithm>
#include <cmath>

const char* const kxSmallCanvasMessage = "The size of the drawing canvas is really small.\nExiting here and now.";

namespace {

// Each side is tested on its own, and 100 itself passes: 100 by 100 can be drawn, 99 by 500
// cannot.
constexpr int kMinPlotSize = 100;

// A pixel distance from the lower end of an axis as a value; an axis with equal ends has no scale
// and gives its lower end.
long double ValueAt(int pixels, int length, long double lo, long double hi)
{
    // Without this the next line would divide by zero.
    if (hi == lo) return lo;
    // s is pixels per unit. With length 400 and an axis from 2 to 10, s is 50, so pixel 100 gives
    // (100 + 50 * 2) / 50 = 4.
    const long double s = length / (hi - lo);
    return (pixels + s * lo) / s;
}

}  // namespace

kxPlotModel::kxPlotModel(kxCore* mainWindow, int width, int height) : frame(mainWindow)
{
    // x and y are the panel position of the plot's lower-left corner, so y is its bottom edge and
    // not its top; DeviceToDraw measures heights upward from it.
    plotRect = kxPlotRect{yAxisMargin + yTicLabelSpace, height + x2AxisMargin, width, height};
    // The bottom edge h + 85 is never produced by the layout, so the first layout repaints.
    outerRect = kxPlotEdges{-(yAxisMargin + yTicLabelSpace), 0, width + y2AxisMargin + y2TicLabelSpace,
                            height - xAxisMargin + xTicLabelSpace + x2AxisMargin + x2TicLabelSpace};
    lastPlotOrigin = kxPlotPoint{plotRect.x, plotRect.y};
    lastPlotSize = kxPlotPoint{plotRect.w, plotRect.h};
    lastOuterOrigin = kxPlotPoint{outerRect.left, outerRect.top};
    lastOuterSize = kxPlotPoint{outerRect.right, outerRect.bottom};
    // A canvas that is too small still gives a complete object. Ranges and new curves are refused
    // until ReSize brings a large enough size.
    drawEnabled = width >= kMinPlotSize && height >= kMinPlotSize;
    if (!drawEnabled) kxGetUi().Message(kxSmallCanvasMessage);
}

// Works out the rectangles from the plot size and the space flags, and repaints if any edge moved.
// Each pointer may be null; ReSize passes four nulls because it needs only the layout.
void kxPlotModel::GetCompleteSize(kxPlotPoint* outerOrigin, kxPlotPoint* outerSize, kxPlotPoint* plotOrigin,
                                  kxPlotPoint* plotSize)
{
    if (yAxesSpace) {
        plotRect.x = yAxisMargin + yTicLabelSpace;
        outerRect.left = -(yAxisMargin + yTicLabelSpace);
    } else {
        plotRect.x = 0;
        outerRect.left = 0;
    }
    plotRect.y = plotRect.h + (x2AxesSpace ? x2AxisMargin : 0);
    outerRect.top = 0;
    outerRect.bottom = plotRect.h + (xAxesSpace ? xAxisMargin : 0) + (x2AxesSpace ? x2AxisMargin : 0);
    outerRect.right = plotRect.w + (y2AxesSpace ? y2AxisMargin + y2TicLabelSpace : 0);

    if (outerOrigin) *outerOrigin = kxPlotPoint{outerRect.left, outerRect.top};
    // left is zero or minus the left margin, so the subtraction adds that margin: left -60 and
    // right 400 make a width of 460.
    if (outerSize) *outerSize = kxPlotPoint{outerRect.right - outerRect.left, outerRect.bottom - outerRect.top};
    if (plotOrigin) *plotOrigin = kxPlotPoint{plotRect.x, plotRect.y};
    if (plotSize) *plotSize = kxPlotPoint{plotRect.w, plotRect.h};

    const kxPlotPoint po{plotRect.x, plotRect.y}, ps{plotRect.w, plotRect.h};
    // os holds the right and bottom edges, not a size, matching what the constructor stored in
    // lastOuterSize.
    const kxPlotPoint oo{outerRect.left, outerRect.top}, os{outerRect.right, outerRect.bottom};
    if (po == lastPlotOrigin && ps == lastPlotSize && oo == lastOuterOrigin && os == lastOuterSize) return;
    // The new layout is stored before the repaint, so a call made during it would find nothing
    // changed and return.
    lastPlotOrigin = po;
    lastPlotSize = ps;
    lastOuterOrigin = oo;
    lastOuterSize = os;
    RepaintNow();
}

void kxPlotModel::ReSize(int width, int height)
{
    // A refused size leaves plotRect as it was and only switches drawing off.
    if (width < kMinPlotSize || height < kMinPlotSize) {
        kxGetUi().Message(kxSmallCanvasMessage);
        drawEnabled = false;
        return;
    }
    drawEnabled = true;
    plotRect.w = width;
    plotRect.h = height;
    // Both positions are provisional: GetCompleteSize sets them again and drops the margins whose
    // space flag is off.
    plotRect.y = height + x2AxisMargin;
    plotRect.x = yAxisMargin + yTicLabelSpace;
    GetCompleteSize(nullptr, nullptr, nullptr, nullptr);
    // This repaints even when GetCompleteSize found the same layout and returned early.
    RepaintNow();
}

void kxPlotModel::SetFlipped(bool f)
{
    // Without this test a repeated call with the same value would swap width and height back,
    // turning 400 by 600 into 600 by 400 again.
    if (f == flipped) return;
    // The repaint inside ReSize still shows the previous orientation; the caller repaints.
    ReSize(plotRect.h, plotRect.w);
    flipped = f;
}

void kxPlotModel::SetXRange(long double min, long double max)
{
    // A range given while drawing is off is dropped, not kept for later.
    if (!drawEnabled || (min == xManualMin && max == xManualMax)) return;
    xManualMin = min;
    xManualMax = max;
    xRangeManual = true;
}

void kxPlotModel::SetYRange(long double min, long double max)
{
    if (!drawEnabled || (min == yManualMin && max == yManualMax)) return;
    yManualMin = min;
    yManualMax = max;
    yRangeManual = true;
}

void kxPlotModel::SetX2Range(long double min, long double max)
{
    // Unlike X and Y, equal ends are not filtered out here, so each call with drawing on marks the
    // range as manual.
    if (!drawEnabled) return;
    x2ManualMin = min;
    x2ManualMax = max;
    x2RangeManual = true;
}

void kxPlotModel::SetY2Range(long double min, long double max)
{
    if (!drawEnabled) return;
    y2ManualMin = min;
    y2ManualMax = max;
    y2RangeManual = true;
}

bool kxPlotModel::AddPlotData(plotdata* curve, bool onX, bool onY)
{
    if (!drawEnabled || !curve) return false;
    // The three lists run in parallel by index and must grow and shrink together. A flag of 1 puts
    // the curve on X or Y, 0 on X2 or Y2. Only the pointer is kept, so the curve must outlive its
    // entry.
    curves.push_back(curve);
    onXAxis.push_back(onX ? 1 : 0);
    onYAxis.push_back(onY ? 1 : 0);
    return true;
}

bool kxPlotModel::RemovePlotData(int index, int)
{
    if (index < 0 || static_cast<size_t>(index) >= curves.size()) return false;
    // Later curves move down by one, so an index obtained earlier is good only until the next
    // removal. The curve object itself is not deleted.
    curves.erase(curves.begin() + index);
    onXAxis.erase(onXAxis.begin() + index);
    onYAxis.erase(onYAxis.begin() + index);
    return true;
}

bool kxPlotModel::RemovePlotData(plotdata* curve)
{
    if (!drawEnabled) return false;
    // If the same curve was added twice, only its first entry goes.
    const auto it = std::find(curves.begin(), curves.end(), curve);
    if (it == curves.end()) return false;
    return RemovePlotData(static_cast<int>(it - curves.begin()), 0);
}

void kxPlotModel::ClearAllPlotData()
{
    curves.clear();
    onXAxis.clear();
    onYAxis.clear();
}

// The numbers are the kinds that callers pass to SetPWLabel and RemovePWLabel; an unknown kind
// gives null, which both turn into no action.
labeldataL* kxPlotModel::LabelList(int kind)
{
    switch (kind) {
    case 1: return &xLabels;
    case 2: return &yLabels;
    case 3: return &x2Labels;
    case 4: return &y2Labels;
    case 5: return &freeLabels;
    case 6: return &fullXLines;
    case 7: return &fullYLines;
    case 8: return &fullX2Lines;
    case 9: return &fullY2Lines;
    default: return nullptr;
    }
}

void kxPlotModel::SetPWLabel(int kind, const wxString& text, long double x, long double y, int index, bool shown)
{
    labeldataL* list = LabelList(kind);
    // Only a negative index appends; zero or more changes nothing.
    if (index >= 0 || !list) return;
    // Texts at x positions keep x, lines at y values keep y, free labels keep both.
    const bool keepsX = kind == 1 || kind == 3 || kind == 5 || kind == 7 || kind == 9;
    // The unused coordinate is stored as 0: kind 6 with x 3 and y 5 keeps (0, 5), and
    // PlotFullLines reads just the y of such lines.
    const bool keepsY = kind == 2 || kind == 4 || kind == 5 || kind == 6 || kind == 8;
    list->push_back(std::make_unique<labeldata>(text, keepsX ? x : 0, keepsY ? y : 0, shown));
}

void kxPlotModel::RemovePWLabel(int kind, const wxString& text, long double, long double, int)
{
    labeldataL* list = LabelList(kind);
    if (!list) return;
    // The text alone decides, not the position. Of several labels with equal text the first is
    // removed and destroyed.
    const auto it = std::find_if(list->begin(), list->end(), [&](const auto& l) { return l->text == text; });
    if (it != list->end()) list->erase(it);
}

void kxPlotModel::DeviceToDraw(kxPlotPoint p, long double* x, long double* y, long double* x2, long double* y2) const
{
    const int dx = p.x - plotRect.x;
    // Panel y grows downward and values grow upward, hence the reversed subtraction. With the
    // bottom edge at 440, a point at 340 is 100 pixels up. Points outside the plot are
    // extrapolated, so range checks belong to the callers.
    const int dy = plotRect.y - p.y;
    *x = ValueAt(dx, plotRect.w, xAxisMin, xAxisMax);
    *y = ValueAt(dy, plotRect.h, yAxisMin, yAxisMax);
    *x2 = ValueAt(dx, plotRect.w, x2AxisMin, x2AxisMax);
    *y2 = ValueAt(dy, plotRect.h, y2AxisMin, y2AxisMax);
}

bool kxPlotModel::ConvertToLocal(int px, int py, long double* x, long double* y) const
{
    // The comparisons are strict, so a point on the border counts as outside, and x and y then
    // stay unwritten.
    if (!(plotRect.x < px && px < plotRect.x + plotRect.w && x2AxisMargin < py && py < plotRect.y)) return false;
    // DeviceToDraw writes through all four pointers, so the unwanted pair needs somewhere to go.
    long double x2, y2;
    DeviceToDraw(kxPlotPoint{px, py}, x, y, &x2, &y2);
    return true;
}

bool kxPlotModel::ConvertToLocal(kxPlotPoint p, long double* x, long double* y) const
{
    return ConvertToLocal(p.x, p.y, x, y);
}

bool kxPlotModel::ConvertToLocal2(int px, int py, long double* x2, long double* y2) const
{
    if (!(plotRect.x < px && px < plotRect.x + plotRect.w && x2AxisMargin < py && py < plotRect.y)) return false;
    long double x, y;
    DeviceToDraw(kxPlotPoint{px, py}, &x, &y, x2, y2);
    return true;
}

bool kxPlotModel::ConvertToLocal2(kxPlotPoint p, long double* x2, long double* y2) const
{
    if (!(0 < p.x && p.x < plotRect.w && 0 < p.y && p.y < plotRect.h)) return false;
    long double x, y;
    DeviceToDraw(p, &x, &y, x2, y2);
    return true;
}

bool kxPlotModel::Find_ValueAtPos(long double x, long double y)
{
    // This guards the comparison below: until a curve matches in this search, foundDY may still
    // hold the result of an earlier one.
    bool found = false;
    for (size_t i = 0; i < curves.size(); ++i) {
        long double fx, fy, dx, dy;
        int index;
        if (!curves[i]->GetValuesAt(x, y, &fx, &fy, &index, &dx, &dy)) continue;
        // On equal distance in y the earlier curve stays.
        if (found && !(std::fabs(foundDY) > std::fabs(dy))) continue;
        // The smallest distance in y wins whatever its sign, and dx plays no part: after 0.5, a
        // curve at -0.2 takes over. With no match, the found members keep their old values.
        foundCurve = static_cast<int>(i);
        foundPoint = index;
        foundX = fx;
        foundY = fy;
        foundDX = dx;
        foundDY = dy;
        found = true;
    }
    return found;
}

bool kxPlotModel::Range_Changed(double* xMin, double* yMin, double* xMax, double* yMax)
{
    *xMin = static_cast<double>(xManualMin);
    *yMin = static_cast<double>(yManualMin);
    *xMax = static_cast<double>(xManualMax);
    *yMax = static_cast<double>(yManualMax);
    // Reading the flag clears it, so one change is reported to one caller only. The four ends are
    // written either way.
    const bool changed = rangeChanged;
    rangeChanged = false;
    return changed;
}
