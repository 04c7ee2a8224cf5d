// Cutting curve segments at the plot rectangle. The cuts are a case-by-case approximation: each
// outside end point is cut at one border line chosen by its region, and the result is used as it
// comes; a cut near a corner may lie a little outside the rectangle.
#include "plot/PlotData.h"

#include "base/kxRound.h"
#include "base/kxUi.h"

#include <cmath>
#include <cstddef>

bool line_cut_2d_4p(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, int* outX, int* outY,
                    bool infinite)
{
    const long double d = static_cast<long double>(y4 - y3) * (x2 - x1) - static_cast<long double>(x4 - x3) * (y2 - y1);
    if (d == 0) return false;
    const long double t =
        (static_cast<long double>(x4 - x3) * (y1 - y3) - static_cast<long double>(y4 - y3) * (x1 - x3)) / d;
    if ((t < 0 || t > 1) && !infinite) return false;
    *outX = kx_trunc_int(x1 + static_cast<long double>(kx_trunc_int(t * (static_cast<long double>(x2) - x1))));
    *outY = kx_trunc_int(y1 + static_cast<long double>(kx_trunc_int(t * (static_cast<long double>(y2) - y1))));
    return true;
}

namespace {

// Region of a point: (horizontal code, vertical code), each 0 inside, 1 below 0, 2 above.
enum Region { IN, L, R, B, T, LB, LT, RB, RT };

Region RegionOf(int cx, int cy)
{
    static const Region table[3][3] = {{IN, B, T}, {L, LB, LT}, {R, RB, RT}};
    if (cx < 0 || cx > 2 || cy < 0 || cy > 2) return IN;
    return table[cx][cy];
}

// Points of the visible piece and the fill path: the end points moved onto the rectangle and the
// crossings with the four border lines.
enum PlotClipPoint { P1, P2, P1C, P2C, XL, XR, XB, XT, END };

bool IsCrossing(PlotClipPoint p)
{
    return p == XL || p == XR || p == XB || p == XT;
}

struct CaseRow {
    Region p1, p2;
    PlotClipPoint visible[5];
    PlotClipPoint fill[5];
};

// Segments with both end points outside (pairs in one corner region never come here).
const CaseRow kCases[] = {
    {B, B, {P1C, P2C, END}, {P1C, P2C, END}},
    {B, T, {XB, XT, END}, {P1C, XB, XT, P2C, END}},
    {B, L, {XB, XL, END}, {XB, XL, P2C, END}},
    {B, LB, {END}, {END}},
    {B, LT, {XB, XL, END}, {XB, XL, END}},
    {B, R, {XR, XB, END}, {XR, XB, END}},
    {B, RB, {END}, {END}},
    {B, RT, {XB, XR, END}, {XB, XR, END}},
    {T, B, {XT, XB, END}, {P1C, XT, XB, P2C, END}},
    {T, T, {END}, {P1C, P2C, END}},
    {T, L, {XL, XT, END}, {XL, XT, END}},
    {T, LB, {XT, XL, END}, {XT, XL, END}},
    {T, LT, {END}, {END}},
    {T, R, {XR, XT, END}, {XR, XT, END}},
    {T, RB, {XT, XR, END}, {XT, XR, END}},
    {T, RT, {END}, {END}},
    {L, B, {XL, XB, END}, {P1C, XL, XB, P2C, END}},
    {L, T, {XL, XT, END}, {XL, XT, END}},
    {L, L, {END}, {P1C, P2C, END}},
    {L, LB, {END}, {P1C, P2C, END}},
    {L, LT, {END}, {P1C, P2C, END}},
    {L, R, {XL, XR, END}, {XL, XR, END}},
    {L, RB, {XL, XR, END}, {XL, XR, END}},
    {L, RT, {XL, XR, END}, {XL, XR, END}},
    {LB, B, {END}, {END}},
    {LB, T, {XT, XL, END}, {XT, XL, END}},
    {LB, L, {END}, {P1C, P2C, END}},
    {LB, LT, {END}, {P1C, P2C, END}},
    {LB, R, {XR, XL, END}, {XR, XL, END}},
    {LB, RB, {END}, {P1C, P2C, END}},
    {LB, RT, {XL, XR, END}, {XL, XR, END}},
    {LT, B, {XB, XL, END}, {XB, XL, END}},
    {LT, T, {END}, {END}},
    {LT, L, {END}, {P1C, P2C, END}},
    {LT, LB, {END}, {P1C, P2C, END}},
    {LT, R, {XR, XL, END}, {XR, XL, END}},
    {LT, RB, {XL, XR, END}, {XL, XR, END}},
    {LT, RT, {END}, {P1C, P2C, END}},
    {R, B, {XR, XB, END}, {XR, XB, END}},
    {R, T, {XR, XT, END}, {XR, XT, END}},
    {R, L, {XL, XR, END}, {XL, XR, END}},
    {R, LB, {XR, XL, END}, {XR, XL, END}},
    {R, LT, {XR, XL, END}, {XR, XL, END}},
    {R, R, {END}, {P1C, P2C, END}},
    {R, RB, {END}, {P1C, P2C, END}},
    {R, RT, {END}, {P1C, P2C, END}},
    {RB, B, {END}, {END}},
    {RB, T, {XT, XR, END}, {XT, XR, END}},
    {RB, L, {XL, XR, END}, {XL, XR, END}},
    {RB, LB, {END}, {END}},
    {RB, LT, {XL, XR, END}, {XL, XR, END}},
    {RB, R, {END}, {P1C, P2C, END}},
    {RB, RT, {END}, {P1C, P2C, END}},
    {RT, B, {XB, XR, END}, {XB, XR, END}},
    {RT, T, {END}, {END}},
    {RT, L, {XL, XR, END}, {XL, XR, END}},
    {RT, LB, {XL, XR, END}, {XL, XR, END}},
    {RT, LT, {END}, {P1C, P2C, END}},
    {RT, R, {END}, {P1C, P2C, END}},
    {RT, RB, {END}, {P1C, P2C, END}},
};

const CaseRow* FindCase(Region p1, Region p2)
{
    for (const CaseRow& row : kCases)
        if (row.p1 == p1 && row.p2 == p2) return &row;
    return nullptr;
}

int Clamp(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

struct Cutter {
    int x1, y1, x2, y2, w, h;
    int cx1, cy1, cx2, cy2;

    // The crossing with one border line; false when the segment does not reach it.
    bool Crossing(PlotClipPoint p, int* x, int* y) const
    {
        switch (p) {
        case XL: return line_cut_2d_4p(x1, y1, x2, y2, 0, 0, 0, h, x, y, false);
        case XR: return line_cut_2d_4p(x1, y1, x2, y2, w, 0, w, h, x, y, false);
        case XB: return line_cut_2d_4p(x1, y1, x2, y2, 0, 0, w, 0, x, y, false);
        case XT: return line_cut_2d_4p(x1, y1, x2, y2, 0, h, w, h, x, y, false);
        default: return false;
        }
    }

    // Whether an end point with these codes was moved onto the border line of the crossing.
    static bool OnLineOf(PlotClipPoint crossing, int cx, int cy)
    {
        return (crossing == XL && cx == 1) || (crossing == XR && cx == 2) || (crossing == XB && cy == 1) ||
               (crossing == XT && cy == 2);
    }

    // An end point moved onto the rectangle. Next to a crossing on the border line it was moved
    // onto, its coordinate on that line comes from the crossing (which may lie one unit off);
    // only a first point left of the rectangle goes to exactly 0.
    void Moved(bool first, PlotClipPoint neighbour, int nx, int ny, int* x, int* y) const
    {
        const int px = first ? x1 : x2, py = first ? y1 : y2;
        const int cx = first ? cx1 : cx2, cy = first ? cy1 : cy2;
        *x = Clamp(px, 0, w);
        *y = Clamp(py, 0, h);
        if (neighbour == END || !OnLineOf(neighbour, cx, cy)) return;
        if (neighbour == XL || neighbour == XR) {
            if (!(first && cx == 1 && cy == 0)) *x = nx;
        } else {
            *y = ny;
        }
    }

    // Appends the listed points in order; a crossing that does not exist ends the list.
    void Emit(const PlotClipPoint* list, std::vector<int>& outX, std::vector<int>& outY) const
    {
        int n = 0;
        while (n < 5 && list[n] != END) ++n;
        // The crossings first, so that a moved end point can take its coordinate from its neighbour.
        int xs[5] = {}, ys[5] = {};
        bool ok[5];
        for (int i = 0; i < n; ++i) ok[i] = !IsCrossing(list[i]) || Crossing(list[i], &xs[i], &ys[i]);
        for (int i = 0; i < n; ++i) {
            if (!ok[i]) return;
            switch (list[i]) {
            case P1: xs[i] = x1, ys[i] = y1; break;
            case P2: xs[i] = x2, ys[i] = y2; break;
            case P1C: {
                const bool has = i + 1 < n && ok[i + 1] && IsCrossing(list[i + 1]);
                Moved(true, has ? list[i + 1] : END, has ? xs[i + 1] : 0, has ? ys[i + 1] : 0, &xs[i], &ys[i]);
                break;
            }
            case P2C: {
                const bool has = i > 0 && IsCrossing(list[i - 1]);
                Moved(false, has ? list[i - 1] : END, has ? xs[i - 1] : 0, has ? ys[i - 1] : 0, &xs[i], &ys[i]);
                break;
            }
            default: break;
            }
            outX.push_back(xs[i]);
            outY.push_back(ys[i]);
        }
    }
};

}  // namespace

void plotdata::CrossingPoint2(int x1, int y1, int x2, int y2, int w, int h, int cx1, int cy1, int cx2, int cy2,
                              std::vector<int>& visX, std::vector<int>& visY, std::vector<int>& fillX,
                              std::vector<int>& fillY)
{
    visX.clear();
    visY.clear();
    fillX.clear();
    fillY.clear();
    const Cutter cut{x1, y1, x2, y2, w, h, cx1, cy1, cx2, cy2};
    const Region r1 = RegionOf(cx1, cy1), r2 = RegionOf(cx2, cy2);

    if ((r1 == IN) != (r2 == IN)) {
        // One end inside: the outside end is cut at the side line when it lies left or right,
        // otherwise at the bottom or top line.
        const bool firstOut = r2 == IN;
        const int cx = firstOut ? cx1 : cx2, cy = firstOut ? cy1 : cy2;
        const PlotClipPoint crossing = cx == 1 ? XL : cx == 2 ? XR : cy == 1 ? XB : XT;
        const PlotClipPoint visible[] = {firstOut ? crossing : P1, firstOut ? P2 : crossing, END};
        const PlotClipPoint fill[] = {firstOut ? P1C : P1, crossing, firstOut ? P2 : P2C, END};
        cut.Emit(visible, visX, visY);
        cut.Emit(fill, fillX, fillY);
        return;
    }
    const CaseRow* row = FindCase(r1, r2);
    if (!row) return;
    cut.Emit(row->visible, visX, visY);
    cut.Emit(row->fill, fillX, fillY);
}

void plotdata::CrossingPoint(int x1, int y1, int x2, int y2, int w, int h, int cx, int cy, int* outX, int* outY,
                             bool firstOutside)
{
    const long double xi = firstOutside ? x2 : x1, yi = firstOutside ? y2 : y1;
    const long double xo = firstOutside ? x1 : x2, yo = firstOutside ? y1 : y2;
    const long double dx = static_cast<long double>(x2) - x1, dy = static_cast<long double>(y2) - y1;
    // The program's rounding, on the value narrowed to double, then to int.
    const auto rnd = [](long double v) { return kx_trunc_int(kx_round(static_cast<double>(v))); };
    const int ixi = static_cast<int>(xi), iyi = static_cast<int>(yi);

    switch (RegionOf(cx, cy)) {
    case T: {
        const long double a = std::fabs(dy) < 0.001L ? 0 : (h - yi) * dx / dy;
        *outX = Clamp(kx_trunc_int(static_cast<long double>(ixi) + rnd(a)), 0, w);
        *outY = h;
        return;
    }
    case B: {
        const long double a = std::fabs(dx) < 0.001L ? 0 : yi * dx / dy;
        *outX = kx_trunc_int(static_cast<long double>(ixi) - rnd(a));
        *outY = 0;
        return;
    }
    case R:
    case L: {
        const int border = cx == 2 ? w : 0;
        const bool beyond = cx == 2 ? (x1 > w && x2 > w) : (x1 < 0 && x2 < 0);
        *outX = border;
        if (beyond) {
            *outY = iyi;
            return;
        }
        const long double c = std::fabs(xo - xi) < 0.001L ? 0 : (border - xi) * (yo - yi) / (xo - xi);
        int q = kx_trunc_int(static_cast<long double>(iyi) + rnd(c));
        if (q > h) q = iyi;
        *outY = q;
        return;
    }
    case RT:
    case RB:
    case LT: {
        // Measured from the first point against the right and the top line, whatever the region.
        long double a = static_cast<long double>(w) - x1, c = static_cast<long double>(h) - y1;
        if (std::fabs((a / dx) / (c / dy)) < 1)
            c = a * dy / dx;
        else
            a = c * dx / dy;
        const int ra = rnd(a), rc = rnd(c);
        int p = kx_trunc_int(static_cast<long double>(x1) + ra);
        int q = kx_trunc_int(static_cast<long double>(y1) + rc);
        if (p < 0) {
            q = kx_trunc_int(static_cast<double>(q) - static_cast<double>(p) * rc / static_cast<double>(ra));
            p = 0;
        } else if (q < 0) {
            p = kx_trunc_int(static_cast<double>(p) - static_cast<double>(q) * ra / static_cast<double>(rc));
            q = 0;
        }
        *outX = p > w ? w : p;
        *outY = q > h ? h : q;
        return;
    }
    case LB: {
        const long double ex = static_cast<long double>(x1) - x2, ey = static_cast<long double>(y1) - y2;
        if (ex > ey) {
            int q = std::fabs(static_cast<long double>(x1)) < 0.01L
                        ? iyi
                        : kx_trunc_int(y1 - static_cast<long double>(kx_trunc_int(x1 * ey / ex)));
            if (q < 0 || q > h) q = 0;
            *outX = 0;
            *outY = q;
        } else {
            int p = std::fabs(static_cast<long double>(y1)) < 0.01L
                        ? ixi
                        : kx_trunc_int(x1 - static_cast<long double>(kx_trunc_int(y1 * ex / ey)));
            if (p < 0 || p > w) p = 0;
            *outX = p;
            *outY = 0;
        }
        return;
    }
    case IN:
        kxGetUi().Message("missing (1)!\n");
        return;
    }
}
