// Drawing one curve and its running integral into the plot rectangle, in hundredths of a pixel.
#include "plot/PlotData.h"

#include "base/kxRound.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <vector>

namespace {

int Code(int v, int extent)
{
    return v < 0 ? 1 : (v > extent ? 2 : 0);
}

int ClampInt(long long v)
{
    return kx_trunc_int(static_cast<long double>(v));
}

// Data value to device hundredths along one axis.
int MapValue(long double value, long double offset, long double scale, long double lowEnd)
{
    return kx_trunc_int(((value + offset) * scale - lowEnd * scale) * 100);
}

struct PlotDrawPoint {
    int h = 0, v = 0;
};

// Hatching of a filled curve: one line per hundredth of a pixel of the stepping coordinate s, from
// the baseline to the curve. On a pixel target the lines whose s falls into one pixel row all land
// on that row, so the row is drawn once, as the union of its lines (they all touch the baseline, so
// the union is one span). The rows of s follow the target's own mapping (kxDrawTarget::PixelOf);
// the first s of every pixel row is found once and kept, so each segment costs one step per pixel
// row it crosses. The literal lines are kept for comparison.
class Hatcher {
public:
    Hatcher(kxDrawTarget& dc, bool flipped, int baseline, bool spans)
        : dc_(dc), flipped_(flipped), z_(baseline), spans_(spans)
    {
        scale_ = flipped ? dc.UserScaleX() : dc.UserScaleY();
        if (!(scale_ > 0) || !std::isfinite(scale_)) spans_ = false;
        int w = 0, h = 0;
        if (spans_ && dc.GetPixelSize(&w, &h)) {
            // Rows outside the device cannot be seen: only the pixel offsets that land on it (and one
            // to spare at either side) are hatched.
            const int origin = flipped ? dc.DeviceOriginX() : dc.DeviceOriginY();
            const bool up = flipped ? !dc.XLeftRight() : dc.YBottomUp();
            const long long a = up ? origin + 1LL : -1LL - origin;
            const long long b = up ? origin - static_cast<long long>(flipped ? w : h) : static_cast<long long>(flipped ? w : h) - origin;
            pLo_ = std::min(a, b) - 1;
            pHi_ = std::max(a, b) + 1;
            bounded_ = true;
        }
    }

    // The lines from the baseline to the segment A-B, stepping along s (vertical unless flipped).
    void Segment(PlotDrawPoint a, PlotDrawPoint b)
    {
        const long long sA = flipped_ ? a.h : a.v, sB = flipped_ ? b.h : b.v;
        const long long tA = flipped_ ? a.v : a.h, tB = flipped_ ? b.v : b.h;
        const long long n = std::llabs(sB - sA);
        if (n == 0) return;
        const int dir = sB > sA ? 1 : -1;
        const double dt = static_cast<double>(tB - tA), dn = static_cast<double>(n);
        const auto tAt = [&](long long k) { return ClampInt(tA + kx_trunc_int(static_cast<double>(k) * dt / dn)); };
        if (!spans_) {
            for (long long k = 0; k < n; ++k) Line(ClampInt(sA + dir * k), tAt(k), z_);
            return;
        }
        // Pixel offsets from the first step to the last, in the direction of travel.
        const long long sLast = sA + dir * (n - 1);
        long long p = Pixel(sA), pEnd = Pixel(sLast);
        if (bounded_) {
            if (dir > 0) {
                p = std::max(p, pLo_);
                pEnd = std::min(pEnd, pHi_);
                if (p > pEnd) return;
            } else {
                p = std::min(p, pHi_);
                pEnd = std::max(pEnd, pLo_);
                if (p < pEnd) return;
            }
        }
        // The steps whose s lies in row q run from First(q) to First(q + 1) - 1.
        EnsureFirsts(std::min(p, pEnd), std::max(p, pEnd) + 1);
        const long long* first = firsts_.data();
        for (;; p += dir) {
            const std::size_t i = static_cast<std::size_t>(p - firstBase_);
            const long long s0 = first[i], s1 = first[i + 1] - 1;
            long long k0 = dir > 0 ? s0 - sA : sA - s1;
            long long k1 = dir > 0 ? s1 - sA : sA - s0;
            if (k0 < 0) k0 = 0;
            if (k1 > n - 1) k1 = n - 1;
            if (k0 <= k1) Add(p, ClampInt(sA + dir * k0), tAt(k0), tAt(k1));
            if (p == pEnd) break;
        }
    }

    // Draws the collected spans (nothing to do for literal lines).
    void Flush()
    {
        for (const Span& sp : rows_) {
            if (!sp.used) continue;
            if (flipped_)
                dc_.DrawLine(sp.s, sp.lo, sp.s, sp.hi);
            else
                dc_.DrawLine(sp.lo, sp.s, sp.hi, sp.s);
        }
        rows_.clear();
    }

private:
    struct Span {
        int lo = 0, hi = 0, s = 0;
        bool used = false;
    };

    void Line(int s, int t, int z)
    {
        if (flipped_)
            dc_.DrawLine(s, z, s, t);
        else
            dc_.DrawLine(z, s, t, s);
    }

    long long Pixel(long long s) const { return kxDrawTarget::PixelOf(ClampInt(s), scale_); }

    // Makes sure that firsts_ holds, for every pixel offset q in [lo, hi], the smallest s whose
    // offset is at least q; entry q sits at q - firstBase_.
    void EnsureFirsts(long long lo, long long hi)
    {
        if (firsts_.empty()) {
            firstBase_ = lo;
            for (long long q = lo; q <= hi; ++q) firsts_.push_back(FirstOf(q));
            return;
        }
        if (lo < firstBase_) {
            std::vector<long long> front;
            for (long long q = lo; q < firstBase_; ++q) front.push_back(FirstOf(q));
            firsts_.insert(firsts_.begin(), front.begin(), front.end());
            firstBase_ = lo;
        }
        for (long long q = firstBase_ + static_cast<long long>(firsts_.size()); q <= hi; ++q) firsts_.push_back(FirstOf(q));
    }

    // From the inverse of the mapping, then corrected against the mapping itself.
    long long FirstOf(long long q) const
    {
        long long s = static_cast<long long>(std::ceil((static_cast<double>(q) - 0.5) / scale_));
        while (Pixel(s - 1) >= q) --s;
        while (Pixel(s) < q) ++s;
        return s;
    }

    void Add(long long p, int s, int t1, int t2)
    {
        if (rows_.empty()) {
            base_ = p;
        } else if (p < base_) {
            rows_.insert(rows_.begin(), static_cast<std::size_t>(base_ - p), Span());
            base_ = p;
        }
        const std::size_t i = static_cast<std::size_t>(p - base_);
        if (i >= rows_.size()) rows_.resize(i + 1);
        Span& sp = rows_[i];
        const int lo = std::min({t1, t2, z_}), hi = std::max({t1, t2, z_});
        if (!sp.used) {
            sp.lo = lo;
            sp.hi = hi;
            sp.s = s;
            sp.used = true;
        } else {
            if (lo < sp.lo) sp.lo = lo;
            if (hi > sp.hi) sp.hi = hi;
        }
    }

    kxDrawTarget& dc_;
    bool flipped_;
    int z_;
    bool spans_;
    double scale_ = 0;
    bool bounded_ = false;
    long long pLo_ = 0, pHi_ = 0;
    std::vector<Span> rows_;
    long long base_ = 0;
    std::vector<long long> firsts_;
    long long firstBase_ = 0;
};

}  // namespace

void plotdata::Draw_Data(kxDrawTarget& dc, long double xMin, long double xMax, long double yMin, long double yMax,
                         int width, int height, bool flipped, int printMode, long double xOffset,
                         long double yOffset, bool xyOutput, bool xReversed, bool yReversed)
{
    const std::size_t n = xValues.size();
    if (n == 0 || yValues.empty()) return;

    dc.SetUserScale(0.01, 0.01);
    if (!dataColourSet) dataColour = kxColours::black;
    const kxRGB lineColour = dataColourSet && useDataColour ? dataColour : kxColours::black;
    dc.SetPen(kxPen::Solid(lineColour, filled ? 1 : thickness));

    const auto X = [&](std::size_t i) { return xValues[i]; };
    const auto Y = [&](std::size_t i) { return i < yValues.size() ? yValues[i] : 0.0; };
    const auto Wt = [&](std::size_t i) { return i < bValues.size() ? bValues[i] : 0.0; };

    if (xyOutput) {
        // The values as drawn (moved by the plot's offset, as relative to E_F) times 1000, for the
        // x-y device.
        const auto k = [](long double v) { return kx_trunc_int(v * 1000); };
        const auto x = [&](std::size_t i) { return k(X(i) + xOffset); };
        const auto y = [&](std::size_t i) { return k(Y(i) + yOffset); };
        for (std::size_t i = 1; i < n; ++i) {
            const bool weighted = Wt(i) > 0;
            if (weighted) dc.SetPen(kxPen::Solid(dataColour, kx_trunc_int(Wt(i) * thickness * 20.0L)));
            dc.DrawLine(x(i - 1), y(i - 1), x(i), y(i));
            if (weighted) dc.SetPen(kxPen::Solid(kxColours::black, thickness));
        }
        return;
    }

    const long double sx = (flipped ? height : width) / (xMax - xMin);
    const long double sy = (flipped ? width : height) / (yMax - yMin);
    const int W = ClampInt(100LL * width), H = ClampInt(100LL * height);
    const auto map = [&](std::size_t i) {
        const int a = MapValue(X(i), xOffset, sx, xMin);
        const int b = MapValue(Y(i), yOffset, sy, yMin);
        PlotDrawPoint p;
        p.h = flipped ? b : a;
        p.v = flipped ? a : b;
        if (xReversed) p.h = ClampInt(static_cast<long long>(W) - p.h);
        if (yReversed) p.v = ClampInt(static_cast<long long>(H) - p.v);
        return p;
    };

    // Baseline: the device coordinate of data x = 0, used by the filled style.
    const int E = flipped ? H : W;
    int z = std::clamp(MapValue(0, xOffset, sx, xMin), 0, E);
    if (xReversed) {
        if (z == 0)
            z = E;
        else if (z == E)
            z = 0;
    }

    const bool outline = filled && printMode == 1;
    Hatcher hatch(dc, flipped, z, !dc.literalHatching);
    bool pathStarted = false;
    PlotDrawPoint lastPath;

    const auto baselineEdge = [&](PlotDrawPoint p) {
        if (flipped)
            dc.DrawLine(p.h, z, p.h, p.v);
        else
            dc.DrawLine(z, p.v, p.h, p.v);
    };

    // A chain of circles whose radius follows the weights, blending toward the neighbouring
    // weights; only the circles with a centre in (lo, hi] when a range is given.
    const auto weighted = [&](PlotDrawPoint p1, PlotDrawPoint p2, std::size_t i, bool ranged, int lo, int hi, PlotDrawPoint q1, PlotDrawPoint q2) {
        long long N = (static_cast<long long>(p2.h) - p1.h) / 10;
        if (N <= 0)
            N = 1;
        else if (N > 100)
            N = 50;
        long long M = N / 5;
        if (M <= 0) M = 1;
        const long long dh = (static_cast<long long>(p2.h) - p1.h) / N;
        const long long dv = (static_cast<long long>(p2.v) - p1.v) / N;
        const double b = Wt(i);
        const int r = kx_trunc_int(b * thickness * 10.0L);
        double wPrev = ((b - Wt(i - 1)) / static_cast<double>(M)) * 10 * thickness;
        if (Wt(i - 1) > 0.01) wPrev /= 2;
        double wNext = ((Wt(i + 1) - b) / static_cast<double>(M)) * 10 * thickness;
        if (Wt(i + 1) > 0.01) wNext /= 2;
        if (i + 1 == bValues.size()) wNext = 0;
        if (thickness > r) {
            dc.DrawLine(q1.h, q1.v, q2.h, q2.v);
            return;
        }
        dc.SetPen(kxPen::Solid(dataColour, thickness));
        for (long long k = 0; k <= N; ++k) {
            const int ch = ClampInt(p1.h + k * dh), cv = ClampInt(p1.v + k * dv);
            if (ranged && !(lo < ch && ch <= hi)) continue;
            int radius;
            if (k < M)
                radius = kx_trunc_int(r - static_cast<double>(M - k) * wPrev);
            else if (k >= N - M)
                radius = ClampInt(r + static_cast<long long>(kx_trunc_int(static_cast<double>(k - N + M) * wNext)));
            else
                radius = r;
            dc.DrawCircle(ch, cv, radius);
        }
        dc.SetPen(kxPen::Solid(kxColours::black, thickness));
    };

    std::vector<int> visX, visY, fillX, fillY;
    PlotDrawPoint p1 = map(0);
    int c1h = Code(p1.h, W), c1v = Code(p1.v, H);
    for (std::size_t i = 1; i < n; ++i) {
        const PlotDrawPoint p2 = map(i);
        const int c2h = Code(p2.h, W), c2v = Code(p2.v, H);
        if (c1h == 0 && c1v == 0 && c2h == 0 && c2v == 0) {
            if (outline) {
                if (!pathStarted) {
                    baselineEdge(p1);
                    pathStarted = true;
                }
                dc.DrawLine(p1.h, p1.v, p2.h, p2.v);
                lastPath = p2;
            } else if (filled) {
                hatch.Segment(p1, p2);
                lastPath = p2;
            } else if (flipped || !(Wt(i) > 0)) {
                dc.DrawLine(p1.h, p1.v, p2.h, p2.v);
            } else {
                weighted(p1, p2, i, false, 0, 0, p1, p2);
            }
        } else if (!(c1h != 0 && c1v != 0 && c1h == c2h && c1v == c2v)) {
            CrossingPoint2(p1.h, p1.v, p2.h, p2.v, W, H, c1h, c1v, c2h, c2v, visX, visY, fillX, fillY);
            if (filled) {
                const std::size_t m = fillX.size();
                bool visible = false;
                for (std::size_t j = 0; j < m && !visible; ++j)
                    visible = flipped ? (fillX[j] >= 0 && fillX[j] <= W) : (fillY[j] >= 0 && fillY[j] <= H);
                if (m >= 2 && visible) {
                    for (std::size_t j = 0; j + 1 < m; ++j) {
                        const PlotDrawPoint a{fillX[j], fillY[j]}, b{fillX[j + 1], fillY[j + 1]};
                        if (outline) {
                            if (j == 0) {
                                if (pathStarted) {
                                    dc.DrawLine(lastPath.h, lastPath.v, a.h, a.v);
                                } else {
                                    baselineEdge(a);
                                    pathStarted = true;
                                }
                            }
                            dc.DrawLine(a.h, a.v, b.h, b.v);
                        } else {
                            hatch.Segment(a, b);
                        }
                    }
                    lastPath = PlotDrawPoint{fillX[m - 1], fillY[m - 1]};
                }
            } else if (visX.size() >= 2) {
                for (std::size_t j = 0; j + 1 < visX.size(); ++j) {
                    const PlotDrawPoint a{visX[j], visY[j]}, b{visX[j + 1], visY[j + 1]};
                    if (flipped) {
                        dc.DrawLine(a.h, a.v, b.h, b.v);
                    } else if (a.v <= 0 && b.v <= 0) {
                        continue;
                    } else if (Wt(i) > 0) {
                        weighted(p1, p2, i, true, a.h, b.h, a, b);
                    } else {
                        dc.DrawLine(a.h, a.v, b.h, b.v);
                    }
                }
            }
        }
        p1 = p2;
        c1h = c2h;
        c1v = c2v;
    }
    hatch.Flush();
    if (outline) dc.FloodFill(z, -1, kxColours::black, kxFloodStyle::Border);
}

void plotdata::Draw_IData(kxDrawTarget& dc, long double xMin, long double xMax, long double yMin, long double yMax,
                          int width, int height, bool flipped, int printMode, long double xOffset,
                          long double yOffset, bool xyOutput, bool xReversed, bool yReversed)
{
    if (!integrated) Integrate(true, true);
    if (!integrated) return;

    dc.SetUserScale(0.01, 0.01);
    const kxRGB colour = dataColourSet && useDataColour ? dataColour : kxColours::black;
    dc.SetPen(kxPen::Solid(colour, thickness));
    const auto value = [](const std::vector<double>& v, std::size_t i) { return i < v.size() ? v[i] : 0.0; };
    // Integral values of their own abscissae stand there; the others at the curve's.
    const std::vector<double>& at = ixValues.size() == iValues.size() && !iValues.empty() ? ixValues : xValues;

    if (xyOutput) {
        // The values as drawn (moved by the plot's offset) times 1000, for the x-y device: along x
        // (x, integral), along y (integral, y).
        const auto k = [](long double v) { return kx_trunc_int(v * 1000); };
        const auto first = [&](std::size_t j) { return k((integralOverX ? value(at, j) : value(iValues, j)) + xOffset); };
        const auto second = [&](std::size_t j) { return k((integralOverX ? value(iValues, j) : value(yValues, j)) + yOffset); };
        for (std::size_t j = 1; j < xValues.size(); ++j) dc.DrawLine(first(j - 1), second(j - 1), first(j), second(j));
        dc.SetUserScale(1, 1);
        return;
    }

    const long double sx = (flipped ? height : width) / (xMax - xMin);
    const long double sy = (flipped ? width : height) / (yMax - yMin);
    const int W = ClampInt(100LL * width), H = ClampInt(100LL * height);
    const auto map = [&](std::size_t j) {
        const double first = integralOverX ? value(at, j) : value(iValues, j);
        const double second = integralOverX ? value(iValues, j) : value(yValues, j);
        int a = MapValue(first, xOffset, sx, xMin);
        int b = MapValue(second, yOffset, sy, yMin);
        // Reversal follows the data axes, each within its own extent.
        if (xReversed) a = ClampInt(static_cast<long long>(flipped ? H : W) - a);
        if (yReversed) b = ClampInt(static_cast<long long>(flipped ? W : H) - b);
        PlotDrawPoint p;
        p.h = flipped ? b : a;
        p.v = flipped ? a : b;
        return p;
    };

    const std::size_t n = xValues.size();
    if (n > 0) {
        PlotDrawPoint p1 = map(0);
        bool in1 = Code(p1.h, W) == 0 && Code(p1.v, H) == 0;
        for (std::size_t j = 1; j < n; ++j) {
            const PlotDrawPoint p2 = map(j);
            const int ch = Code(p2.h, W), cv = Code(p2.v, H);
            const bool in2 = ch == 0 && cv == 0;
            if (in1 && in2) {
                dc.DrawLine(p1.h, p1.v, p2.h, p2.v);
            } else if (in1) {
                int x = p2.h, y = p2.v;
                CrossingPoint(p1.h, p1.v, p2.h, p2.v, W, H, ch, cv, &x, &y, false);
                dc.DrawLine(p1.h, p1.v, x, y);
            } else if (in2) {
                int x = p1.h, y = p1.v;
                CrossingPoint(p1.h, p1.v, p2.h, p2.v, W, H, Code(p1.h, W), Code(p1.v, H), &x, &y, true);
                dc.DrawLine(x, y, p2.h, p2.v);
            }
            p1 = p2;
            in1 = in2;
        }
    }
    dc.SetUserScale(1, 1);
}
