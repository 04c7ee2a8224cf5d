// Painting a plot onto any drawing target: background, grids, curves and their integrals, ticks
// and numbers of the four axes, axis lines, titles and full-length marker lines.
//
// The origin sits at the lower-left corner of the plot area with y growing upward. Curves, grid
// lines, tick marks and full lines are drawn in hundredths of a pixel, texts and axis lines in
// pixels. Before every text the size and anchor that the plot devices read are set on the main
// window.
#include "plot/kxPlotModel.h"

#include "base/kxRound.h"
#include "document/kxCore.h"

#include <cmath>
#include <vector>

namespace {

const kxPen kStockBlack = kxPen::Solid(kxColours::black, 1);
const kxPen kStockWhite = kxPen::Solid(kxColours::white, 1);

// Axis numbers.
enum { AX_X = 0, AX_Y = 1, AX_X2 = 2, AX_Y2 = 3 };

// Whether values can be placed on an axis: an axis with equal ends has no scale.
bool HasScale(long double lo, long double hi)
{
    return lo != hi && std::isfinite(static_cast<double>(hi - lo));
}

// Position of v on an axis [lo, hi] of `length` units, truncated toward zero.
int PlotPaintPos(long double v, long double lo, long double hi, long length)
{
    return kx_trunc_int((v - lo) / (hi - lo) * length);
}

// One tick of an axis: its value and its place in the sequence (0 first, 2 last, 1 between).
struct Tick {
    long double value;
    int k;
};

// The ticks a, a + s, ... up to hi, with a = ceil(lo / s) s; none for an unusable step.
std::vector<Tick> TickValues(long double lo, long double hi, long double s)
{
    std::vector<Tick> ticks;
    if (!(s > 0) || !std::isfinite(static_cast<double>(s)) || !std::isfinite(static_cast<double>(lo)) ||
        !std::isfinite(static_cast<double>(hi)))
        return ticks;
    long double v = static_cast<long double>(std::ceil(static_cast<double>(lo / s))) * s;
    int k = 0;
    // A step too small to move a value, or a count beyond any screen, ends the sequence.
    const size_t limit = 100000;
    while (v <= hi && ticks.size() < limit) {
        ticks.push_back(Tick{v, k});
        const long double next = v + s;
        if (next == v) break;
        v = next;
        if (k == 0) k = 1;
        if (v + s > hi) k = 2;
    }
    return ticks;
}

// One grid line per value: a line across the plot at the value's place on an axis that runs along
// the plot's width (an X axis) or its height (a Y axis); flipped plots swap the two.
// "Reverse X" mirrors what runs along the width, "Reverse Y" what runs along the height, as the
// curves are mirrored.
void DrawGridLines(kxDrawTarget& dc, const std::vector<long double>& values, long double lo, long double hi,
                   bool xAxis, bool flipped, long W, long H, bool reverseWidth, bool reverseHeight)
{
    const bool alongWidth = xAxis != flipped;
    const long L = alongWidth ? W : H;
    const bool reversed = alongWidth ? reverseWidth : reverseHeight;
    for (long double v : values) {
        int p = PlotPaintPos(v, lo, hi, L);
        if (reversed) p = kx_trunc_int(L - p);
        if (p < 0 || p > L) continue;
        if (alongWidth)
            dc.DrawLine(p, 0, p, H);
        else
            dc.DrawLine(0, p, W, p);
    }
}

std::vector<long double> TickPlaces(const std::vector<Tick>& ticks)
{
    std::vector<long double> v;
    v.reserve(ticks.size());
    for (const Tick& t : ticks) v.push_back(t.value);
    return v;
}

}  // namespace

void kxPlotModel::TextSettings(int size, const char* anchor)
{
    if (!frame) return;
    frame->plotTextSize = size;
    frame->plotTextAnchor = anchor;
}

bool kxPlotModel::TicksUsable(int axis)
{
    switch (axis) {
    case AX_X: return xRangeValid || CalcXAxisTics();
    case AX_Y: return yRangeValid || CalcYAxisTics();
    case AX_X2: return x2RangeValid || CalcX2AxisTics(false);
    default: return y2RangeValid || CalcY2AxisTics(false);
    }
}

void kxPlotModel::Draw(kxDrawTarget& dc, bool screen, int printMode, bool xyOutput, int dx, int dy)
{
    screenDraw = screen;
    if (dx == 0 && dy == 0) {
        dc.SetBackgroundMode(kxBackgroundMode::Solid);
        dc.SetBackground(kxBrush::Solid(kxColours::white));
        dc.SetLogicalFunction(kxRasterOp::Clear);
        dc.SetBrush(kxBrush::Solid(kxColours::white));
        dc.SetPen(kStockWhite);
        dc.Clear();
    }
    dc.SetDeviceOrigin(plotRect.x + dx, plotRect.y + dy);
    dc.SetPen(kStockBlack);
    dc.SetUserScale(0.01, 0.01);
    dc.SetAxisOrientation(true, true);
    dc.SetLogicalFunction(kxRasterOp::Copy);

    CalcXAxisTics();
    CalcYAxisTics();
    if (!xyOutput) {
        PlotGrid(dc);
        PlotGrid2(dc);
    }

    for (size_t i = 0; i < curves.size(); ++i) {
        plotdata* c = curves[i];
        c->SetPlotThickness(plotThickness);
        const bool onX = i < onXAxis.size() && onXAxis[i] == 1;
        const bool onY = i < onYAxis.size() && onYAxis[i] == 1;
        const long double hLo = onX ? xAxisMin : x2AxisMin, hHi = onX ? xAxisMax : x2AxisMax;
        const long double vLo = onY ? yAxisMin : y2AxisMin, vHi = onY ? yAxisMax : y2AxisMax;
        // An axis with equal ends cannot place anything: its curves are left out.
        if (HasScale(hLo, hHi) && HasScale(vLo, vHi))
            c->Draw_Data(dc, hLo, hHi, vLo, vHi, plotRect.w, plotRect.h, flipped, printMode, xOffset, yOffset,
                         xyOutput, xDirection, yDirection);
        if (!onX || !onY) continue;
        c->Draw_PLabels(dc, hLo, hHi, vLo, vHi, plotRect.w, plotRect.h, flipped, printMode, xOffset, yOffset,
                        xyOutput);
        if (!c->Is_Integrated() || !c->Show_Integral()) continue;
        // The x-y text holds the integral the page shows, after its curve.
        if (xyOutput) {
            c->Draw_IData(dc, x2AxisMin, x2AxisMax, yAxisMin, yAxisMax, plotRect.w, plotRect.h, flipped, printMode,
                          xOffset, yOffset, true, xDirection, yDirection);
            continue;
        }
        if (!CalcX2AxisTics(true) || !CalcY2AxisTics(true)) continue;
        showX2Axes = showY2Axes = true;
        // The integral runs along X2; its values are on Y2 when it runs over x, and the curve's y
        // stays on Y when it runs over y.
        const bool overX = c->Is_XY_Integral();
        const long double iLo = overX ? y2AxisMin : yAxisMin, iHi = overX ? y2AxisMax : yAxisMax;
        if (HasScale(x2AxisMin, x2AxisMax) && HasScale(iLo, iHi))
            c->Draw_IData(dc, x2AxisMin, x2AxisMax, iLo, iHi, plotRect.w, plotRect.h, flipped, printMode, xOffset,
                          yOffset, xyOutput, xDirection, yDirection);
    }

    if (!xyOutput) {
        // A device drawing makes room for wider numbers than the screen's for its own ticks, and
        // gives it back afterwards so that repeated exports do not move the left margin.
        const int extra = printMode == 0 ? 0 : 20;
        if (printMode == 0) {
            xTicLabelSpace = 10;
            yTicLabelSpace = 10;
        } else {
            yTicLabelSpace += extra;
        }
        PlotTics(dc);
        PlotAxes(dc);
        PlotFullLines(dc);
        PlotPLabels(dc);
        yTicLabelSpace -= extra;
    }
    screenDraw = true;
}

void kxPlotModel::PlotGrid(kxDrawTarget& dc)
{
    if (!showGrid) return;
    dc.SetPen(kStockBlack);
    const kxPen kept = dc.GetPen();
    dc.SetPen(kxPen::Solid(kxColours::grid, plotThickness));
    const long W = 100L * plotRect.w, H = 100L * plotRect.h;

    std::vector<long double> xs;
    if (showXLabels) {
        for (const auto& l : xLabels) xs.push_back(l->x);
    } else if (TicksUsable(AX_X)) {
        for (const Tick& t : TickValues(xAxisMin, xAxisMax, xTicStep)) xs.push_back(t.value);
    }
    if (HasScale(xAxisMin, xAxisMax)) DrawGridLines(dc, xs, xAxisMin, xAxisMax, true, flipped, W, H, xDirection, yDirection);
    if (HasScale(yAxisMin, yAxisMax) && TicksUsable(AX_Y))
        DrawGridLines(dc, TickPlaces(TickValues(yAxisMin, yAxisMax, yTicStep)), yAxisMin, yAxisMax, false, flipped,
                      W, H, xDirection, yDirection);
    dc.SetPen(kept);
}

void kxPlotModel::PlotGrid2(kxDrawTarget& dc)
{
    if (!showGrid2) return;
    dc.SetPen(kStockBlack);
    const kxPen kept = dc.GetPen();
    dc.SetPen(kxPen::Solid(kxColours::grid, plotThickness));
    const long W = 100L * plotRect.w, H = 100L * plotRect.h;
    if (HasScale(x2AxisMin, x2AxisMax) && TicksUsable(AX_X2))
        DrawGridLines(dc, TickPlaces(TickValues(x2AxisMin, x2AxisMax, x2TicStep)), x2AxisMin, x2AxisMax, true, flipped,
                      W, H, xDirection, yDirection);
    if (HasScale(y2AxisMin, y2AxisMax) && TicksUsable(AX_Y2))
        DrawGridLines(dc, TickPlaces(TickValues(y2AxisMin, y2AxisMax, y2TicStep)), y2AxisMin, y2AxisMax, false,
                      flipped, W, H, xDirection, yDirection);
    dc.SetPen(kept);
}

namespace {

enum PlotPaintSide { BOTTOM, TOP, LEFT, RIGHT };

}  // namespace

// The ticks of one side: which axis they show depends on the layout; the rules that thin them
// out apply where named.
void kxPlotModel::PlotAxisTicks(kxDrawTarget& dc, int side)
{
    const int w = plotRect.w, h = plotRect.h;
    const long W = 100L * w, H = 100L * h;
    const int ty = plotStyle == 8 ? -17 : -12;
    const kxPen blackHundredths = kxPen::Solid(kxColours::black, plotThickness);

    // Which axis the side shows in this layout.
    int axis;
    switch (side) {
    case BOTTOM: axis = flipped ? AX_Y : AX_X; break;
    case TOP: axis = flipped ? AX_Y2 : AX_X2; break;
    case LEFT: axis = flipped ? AX_X : AX_Y; break;
    default: axis = flipped ? AX_X2 : AX_Y2; break;
    }
    long double lo, hi, step;
    const wxString* format;
    switch (axis) {
    case AX_X: lo = xAxisMin, hi = xAxisMax, step = xTicStep, format = &xTicFormat; break;
    case AX_Y: lo = yAxisMin, hi = yAxisMax, step = yTicStep, format = &yTicFormat; break;
    case AX_X2: lo = x2AxisMin, hi = x2AxisMax, step = x2TicStep, format = &x2TicFormat; break;
    default: lo = y2AxisMin, hi = y2AxisMax, step = y2TicStep, format = &y2TicFormat; break;
    }
    if (!TicksUsable(axis)) return;
    // The computation may have moved the ends.
    switch (axis) {
    case AX_X: lo = xAxisMin, hi = xAxisMax, step = xTicStep; break;
    case AX_Y: lo = yAxisMin, hi = yAxisMax, step = yTicStep; break;
    case AX_X2: lo = x2AxisMin, hi = x2AxisMax, step = x2TicStep; break;
    default: lo = y2AxisMin, hi = y2AxisMax, step = y2TicStep; break;
    }
    if (!HasScale(lo, hi)) return;

    const bool horizontal = side == BOTTOM || side == TOP;
    const int L = horizontal ? w : h;
    const long LL = horizontal ? W : H;
    // Min-max switch: only the first and the last tick.
    const bool minMax = (side == BOTTOM && (flipped ? showYMinMax : showXMinMax)) ||
                        (side == LEFT && (flipped ? showXMinMax : showYMinMax));
    // Edge rules: numbers that would reach past the end of a horizontal axis without a margin
    // there, and the ends of the vertical axes carrying X or X2 in the flipped layout.
    const bool horizontalEdges = !flipped && (side == BOTTOM || side == TOP);
    const bool verticalEdges = flipped && (side == LEFT || side == RIGHT);
    // The numbers go where the curves put their values: mirrored along the width with
    // "Reverse X", along the height with "Reverse Y".
    const bool reversed = horizontal ? xDirection : yDirection;

    std::vector<Tick> ticks = TickValues(lo, hi, step);
    if (verticalEdges && !xAxesSpace && !ticks.empty()) {
        // The sequence starts one step later.
        ticks.erase(ticks.begin());
        if (!ticks.empty() && ticks[0].k == 1) ticks[0].k = 0;
    }
    for (const Tick& t : ticks) {
        if (minMax && t.k == 1) continue;
        int p = PlotPaintPos(t.value, lo, hi, L);
        int P = PlotPaintPos(t.value, lo, hi, LL);
        if (reversed) {
            p = L - p;
            P = kx_trunc_int(static_cast<long double>(LL) - P);
        }
        const wxString text = wxString::Format(*format, t.value);
        int tw = 0, th = 0;
        dc.GetTextExtent(text, &tw, &th);
        if (horizontalEdges) {
            if (t.k == 2 && !y2AxesSpace && p + tw / 2 >= w) continue;
            if (t.k == 0 && !yAxesSpace && p - tw / 2 < 0) continue;
        }
        if (verticalEdges && !x2AxesSpace && t.value + step > hi && p + th / 2 >= h) continue;

        dc.SetUserScale(0.01, 0.01);
        dc.SetPen(blackHundredths);
        switch (side) {
        case BOTTOM: dc.DrawLine(P, 0, P, -1000); break;
        case TOP: dc.DrawLine(P, kx_trunc_int(H), P, kx_trunc_int(H + 1000)); break;
        case LEFT: dc.DrawLine(0, P, -1000, P); break;
        default: dc.DrawLine(kx_trunc_int(W), P, kx_trunc_int(W + 1000), P); break;
        }
        dc.SetUserScale(1, 1);
        switch (side) {
        case BOTTOM:
            TextSettings(6, "CSU");
            dc.DrawText(text, p - tw / 2, ty);
            if (xTicLabelSpace < 20 - ty) xTicLabelSpace = 20 - ty;
            break;
        case TOP:
            TextSettings(6, "CSO");
            dc.DrawText(text, p - tw / 2, h + x2TicLabelGap + th);
            break;
        case LEFT:
            TextSettings(6, "CSR");
            dc.DrawText(text, -12 - tw, p + th / 2);
            if (yTicLabelSpace < tw + 18) yTicLabelSpace = tw + 18;
            break;
        default:
            TextSettings(6, "CSL");
            dc.DrawText(text, w + 12, p + th / 2);
            break;
        }
    }
}

void kxPlotModel::PlotTics(kxDrawTarget& dc)
{
    if (!drawEnabled) return;
    dc.SetPen(kStockBlack);
    dc.SetBackground(kxBrush::Solid(kxColours::white));
    SetWindowBackgroundWhite();
    dc.SetBackgroundMode(kxBackgroundMode::Transparent);
    dc.SetBrush(kxBrush::Transparent());

    const int w = plotRect.w;
    const long W = 100L * w;
    if (showXLabels) {
        // Text ticks at the x of each label, on the bottom axis in either layout.
        const int ty = plotStyle == 8 ? -17 : -12;
        if (HasScale(xAxisMin, xAxisMax)) {
            for (const auto& l : xLabels) {
                int p = PlotPaintPos(l->x, xAxisMin, xAxisMax, w);
                if (p < 0 || p > w) continue;
                int P = PlotPaintPos(l->x, xAxisMin, xAxisMax, W);
                if (xDirection) {
                    p = w - p;
                    P = kx_trunc_int(W - P);
                }
                int tw = 0, th = 0;
                dc.GetTextExtent(l->text, &tw, &th);
                dc.SetUserScale(0.01, 0.01);
                dc.SetPen(kxPen::Solid(kxColours::black, plotThickness));
                dc.DrawLine(P, 0, P, -1000);
                dc.SetUserScale(1, 1);
                TextSettings(6, "CSU");
                dc.DrawText(l->text, p - tw / 2, ty);
            }
        }
    } else if (showXTics) {
        PlotAxisTicks(dc, BOTTOM);
    }
    if (showX2Tics) PlotAxisTicks(dc, TOP);
    if (showYTics) PlotAxisTicks(dc, LEFT);
    if (showY2Tics) PlotAxisTicks(dc, RIGHT);
}

void kxPlotModel::PlotAxes(kxDrawTarget& dc)
{
    if (!drawEnabled) return;
    const int w = plotRect.w, h = plotRect.h;
    dc.SetUserScale(1, 1);
    dc.SetPen(kStockBlack);
    dc.SetPen(kxPen::Solid(kxColours::black, plotThickness / 100));
    if (flipped ? showYAxes : showXAxes) dc.DrawLine(w, 0, 0, 0);
    if (flipped ? showXAxes : showYAxes) dc.DrawLine(0, 0, 0, h);
    if (flipped ? showY2Axes : showX2Axes) dc.DrawLine(0, h, w, h);
    if (flipped ? showX2Axes : showY2Axes) dc.DrawLine(w, h, w, 0);

    const bool style8 = plotStyle == 8;
    int tw = 0, th = 0;
    // Rotated titles are centred on h / 2 by half their width.
    const auto rotatedY = [&](int sign) { return kx_trunc_int(h / 2 + sign * 0.5L * tw); };
    const auto below = [&](const wxString& text, int extraDown) {
        TextSettings(8, "CSU");
        dc.DrawText(text, w / 2 - tw / 2, -xTicLabelSpace - extraDown);
    };
    const auto above = [&](const wxString& text) {
        TextSettings(8, "CSU");
        dc.DrawText(text, w / 2 - tw / 2, h + x2TicLabelSpace);
    };
    const auto left = [&](const wxString& text, int extraLeft) {
        TextSettings(8, "CSUr");
        dc.DrawRotatedText(text, -yTicLabelSpace - th - extraLeft, rotatedY(-1), 90);
    };
    const auto right = [&](const wxString& text) {
        TextSettings(8, "CSOr");
        dc.DrawRotatedText(text, w + y2TicLabelSpace + 40, rotatedY(1), 270);
    };

    if (showTitle && !title.empty()) {
        dc.GetTextExtent(title, &tw, &th);
        TextSettings(12, "CSU");
        dc.DrawText(title, w / 2 - tw / 2, h + 70);
    }
    if (showXLabel && !xAxisLabel.empty()) {
        dc.GetTextExtent(xAxisLabel, &tw, &th);
        if (flipped)
            left(xAxisLabel, 0);
        else
            below(xAxisLabel, style8 ? 10 : 0);
    }
    if (showYLabel && !yAxisLabel.empty()) {
        dc.GetTextExtent(yAxisLabel, &tw, &th);
        if (flipped)
            below(yAxisLabel, 0);
        else
            left(yAxisLabel, style8 ? 10 : 0);
    }
    if (showX2Label && !x2AxisLabel.empty()) {
        dc.GetTextExtent(x2AxisLabel, &tw, &th);
        if (flipped)
            right(x2AxisLabel);
        else
            above(x2AxisLabel);
    }
    if (showY2Label && !y2AxisLabel.empty()) {
        dc.GetTextExtent(y2AxisLabel, &tw, &th);
        if (flipped)
            above(y2AxisLabel);
        else
            right(y2AxisLabel);
    }
}

void kxPlotModel::PlotFullLines(kxDrawTarget& dc)
{
    const int w = plotRect.w, h = plotRect.h;
    const long W = 100L * w, H = 100L * h;
    const kxPen blackPixels = kxPen::Solid(kxColours::black, plotThickness / 100);
    dc.SetUserScale(1, 1);
    dc.SetPen(blackPixels);

    struct ListOf {
        const labeldataL& list;
        bool shown;
        bool parallelToX;   // lines at a y value
        int axis;
        bool second;        // fullX2Lines: its own text shift in the presentation style
    };
    const ListOf lists[] = {
        {fullXLines, showFullXLines, true, AX_Y, false},
        {fullX2Lines, showFullX2Lines, true, AX_Y2, true},
        {fullYLines, showFullYLines, false, AX_X, false},
        {fullY2Lines, showFullY2Lines, false, AX_X2, false},
    };
    for (const ListOf& group : lists) {
        if (!group.shown) continue;
        long double lo, hi;
        switch (group.axis) {
        case AX_X: lo = xAxisMin, hi = xAxisMax; break;
        case AX_Y: lo = yAxisMin, hi = yAxisMax; break;
        case AX_X2: lo = x2AxisMin, hi = x2AxisMax; break;
        default: lo = y2AxisMin, hi = y2AxisMax; break;
        }
        if (!HasScale(lo, hi)) continue;
        // A line parallel to X runs across in the normal layout and up in the flipped one.
        const bool across = group.parallelToX != flipped;
        const int L = across ? h : w;
        for (const auto& entry : group.list) {
            const long double v = group.parallelToX ? entry->y : entry->x;
            int p = PlotPaintPos(v, lo, hi, L);
            if (!(0 < p && p < L)) continue;
            int P = PlotPaintPos(v, lo, hi, 100L * L);
            // A line across stands at a height, which "Reverse Y" mirrors as it mirrors the curves.
            if (across ? yDirection : xDirection) {
                p = L - p;
                P = kx_trunc_int(100L * L - P);
            }
            dc.SetUserScale(0.01, 0.01);
            dc.SetPen(kxPen::Solid(kxColours::black, plotThickness));
            if (across)
                dc.DrawLine(0, P, kx_trunc_int(W), P);
            else
                dc.DrawLine(P, 0, P, kx_trunc_int(H));
            dc.SetUserScale(1, 1);

            if (!group.parallelToX || !showXLinesLabel || !entry->ShowLDLabel()) continue;
            const wxString& text = entry->text;
            int tw = 0, th = 0;
            dc.GetTextExtent(text, &tw, &th);
            int a = 0, b = 0;
            if (plotStyle == 8 && (group.second || !flipped)) {
                a = 5;
                if (!group.second) b = -5;
            }
            dc.SetBackgroundMode(kxBackgroundMode::Solid);
            dc.SetBackground(kxBrush::Solid(kxColours::white));
            dc.SetBrush(kxBrush::Solid(kxColours::white));
            dc.SetPen(kStockWhite);
            int tx, tyy;
            const char* anchor;
            if (across && showXLinesLabelAtX2) {
                dc.DrawRectangle(w + 1, p + th / 2, tw + 7, -th);
                anchor = "CSL";
                tx = w + 3 + a;
                tyy = p + th / 2 + b;
            } else if (across) {
                dc.DrawRectangle(-4 - tw, p - 4, tw + 2, th + 2);
                anchor = "CSR";
                tx = -2 - tw - a;
                tyy = p + th / 2 + b;
            } else if (showXLinesLabelAtX2) {
                dc.DrawRectangle(p - tw / 2 - 15, h + th - 8, tw + 10, th + 2);
                anchor = "CSL";
                tx = p - tw / 2 + a;
                tyy = h + 10 + th;
            } else {
                dc.DrawRectangle(p - tw / 2 - 5, -1, tw + 10, -2 - th);
                anchor = "CSR";
                tx = p - tw / 2 + a;
                tyy = -2;
            }
            dc.SetLogicalFunction(kxRasterOp::Copy);
            dc.SetPen(blackPixels);
            dc.SetBrush(kxBrush::Solid(kxColours::black));
            TextSettings(6, anchor);
            dc.DrawText(text, tx, tyy);
        }
    }
}

void kxPlotModel::Draw_Rect(kxDrawTarget& dc, kxPlotPoint a, kxPlotPoint b)
{
    const kxBrush kept = dc.GetBrush();
    dc.SetDeviceOrigin(0, 0);
    dc.SetAxisOrientation(true, true);
    dc.SetLogicalFunction(kxRasterOp::Invert);
    dc.SetBrush(kxBrush::Transparent());
    dc.SetPen(kStockBlack);
    dc.DrawRectangle(a.x, a.y, b.x - a.x, b.y - a.y);
    dc.SetDeviceOrigin(plotRect.x, plotRect.y);
    dc.SetAxisOrientation(true, true);
    dc.SetBrush(kept);
}
