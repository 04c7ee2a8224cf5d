#include "view/HiddenSprites.h"

#include "base/kxHugePages.h"
#include "base/kxInParts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <thread>
#include <utility>

namespace {

// How far, in pixels, the rule keeps from the edge of a disc or square: the GL computes point
// centres and sizes in single precision and snaps them to a sub-pixel grid.
constexpr double kPixelMargin = 0.25;
// Viewports larger than this (a poster-sized picture) are drawn without the rule.
constexpr double kMaxPixels = 64.0 * 1024 * 1024;

enum : uint32_t { kPlaced = 1, kInside = 2 };

// How far, in pixels, a disc that hides others may reach from its centre (the view draws no
// sprite wider than 64 pixels; wider ones hide nothing here).
constexpr double kReach = 40.0;

// Depths are kept in 16-bit steps of the range [0, 1], each rounded up: a disc never claims a
// pixel nearer than it is.
constexpr double kSteps = 65535.0;
constexpr uint16_t kFar = 65535;
inline uint16_t HiddenSpritesSteps(float depth)
{
    const double steps = std::ceil(std::min(std::max(double(depth), 0.0), 1.0) * kSteps);
    return uint16_t(steps);
}

// A sprite on the screen.
struct Disc {
    float x, y;      // window position of the centre
    float half;      // half the point's diameter, in pixels
    float centre;    // window depth of the centre: no pixel of the disc writes more
    float front;     // window depth of the nearest point: no pixel of the disc writes less
    uint32_t flags;  // placed, inside the view volume
};

// Scenes of this many sprites are worked on by several threads, at most this many (one bit each
// in a byte).
constexpr size_t kPartsFrom = 32768;
constexpr size_t kMaxParts = 4;

class Projector {
public:
    explicit Projector(const kxSpriteScreen& s) : s_(s)
    {
        const double* M = s.modelview;
        scale_ = std::sqrt(M[0] * M[0] + M[1] * M[1] + M[2] * M[2]);
    }

    // The window row of a sprite's centre, when it has one.
    bool Row(const float* a, double& y) const
    {
        const double* M = s_.modelview;
        const double* P = s_.projection;
        const double ex = M[0] * a[0] + M[4] * a[1] + M[8] * a[2] + M[12];
        const double ey = M[1] * a[0] + M[5] * a[1] + M[9] * a[2] + M[13];
        const double ez = M[2] * a[0] + M[6] * a[1] + M[10] * a[2] + M[14];
        const double w = P[11] * ez + P[15];
        if (!(w > 0)) return false;
        const double ny = (P[1] * ex + P[5] * ey + P[9] * ez + P[13]) / w;
        if (!(std::fabs(ny) < 1e4)) return false;
        y = s_.viewport[1] + (ny + 1.0) * 0.5 * s_.viewport[3];
        return true;
    }

    Disc Place(const float* a) const
    {
        const double* M = s_.modelview;
        const double* P = s_.projection;
        Disc d{0, 0, 0, 0, 0, 0};
        const double ex = M[0] * a[0] + M[4] * a[1] + M[8] * a[2] + M[12];
        const double ey = M[1] * a[0] + M[5] * a[1] + M[9] * a[2] + M[13];
        const double ez = M[2] * a[0] + M[6] * a[1] + M[10] * a[2] + M[14];
        const double radius = double(a[3]) * scale_;
        const double cx = P[0] * ex + P[4] * ey + P[8] * ez + P[12];
        const double cy = P[1] * ex + P[5] * ey + P[9] * ez + P[13];
        const double w = P[11] * ez + P[15];
        // A sphere that reaches the eye has no front depth to go by.
        if (!(w > 0) || !(radius >= 0) || !(P[11] * (ez + radius) + P[15] > 0)) return d;
        const double toNdc = 1.0 / w;
        const double nx = cx * toNdc, ny = cy * toNdc;
        // Far outside the view nothing is drawn that the rule could use or must keep apart.
        if (!(std::fabs(nx) < 1e4) || !(std::fabs(ny) < 1e4)) return d;
        const int* vp = s_.viewport;
        const double size = radius * P[5] * vp[3] * toNdc + 1.0;
        const double zc = Ndc(ez), zf = Ndc(ez + radius);
        if (!(size < 1e4) || !std::isfinite(zc) || !std::isfinite(zf)) return d;
        d.x = float(vp[0] + (nx + 1.0) * 0.5 * vp[2]);
        d.y = float(vp[1] + (ny + 1.0) * 0.5 * vp[3]);
        d.half = float(size * 0.5);
        // Rounded outwards: up for the most a disc writes, down for the least.
        const double centre = Window(zc), front = Window(zf);
        d.centre = float(centre);
        if (double(d.centre) < centre) d.centre = std::nextafter(d.centre, std::numeric_limits<float>::infinity());
        d.front = float(front);
        if (double(d.front) > front) d.front = std::nextafter(d.front, -std::numeric_limits<float>::infinity());
        d.flags = kPlaced;
        // GL drops a point whose centre lies outside the view volume, judged in single
        // precision: only a centre clearly inside makes a disc that surely hides.
        constexpr double inside = 1.0 - 1e-5;
        if (std::fabs(nx) < inside && std::fabs(ny) < inside && std::fabs(zc) < inside) d.flags |= kInside;
        return d;
    }

private:
    double Ndc(double ez) const
    {
        const double* P = s_.projection;
        return (P[10] * ez + P[14]) / (P[11] * ez + P[15]);
    }
    double Window(double ndcZ) const
    {
        return s_.depthNear + (s_.depthFar - s_.depthNear) * (ndcZ + 1.0) * 0.5;
    }

    const kxSpriteScreen& s_;
    double scale_ = 1.0;
};

// floor() for the small values here, without a library call.
inline long Floor(double v)
{
    const long t = long(v);
    return t - (double(t) > v ? 1 : 0);
}

// The first and last pixel (columns or rows, from 0) whose centre lies within [lo, hi] of a
// viewport axis that starts at `origin`.
inline void Span(double lo, double hi, int origin, long& first, long& last)
{
    first = -Floor(origin + 0.5 - lo);
    last = Floor(hi - origin - 0.5);
}

}  // namespace

size_t kxFindHiddenSprites(const std::vector<float>& sprites, const kxSpriteScreen& screen, kxHiddenSpriteWork& work)
{
    const size_t n = sprites.size() / 8;
    work.hidden.assign(n, 0);
    work.count = 0;
    const double* P = screen.projection;
    const int* vp = screen.viewport;
    const long W = vp[2], H = vp[3];
    // The rule needs depth to depend on the eye distance alone and to grow with it, and points
    // sized as the view sizes them (an upright projection).
    const bool usable = P[2] == 0 && P[6] == 0 && P[3] == 0 && P[7] == 0 && P[10] * P[15] - P[14] * P[11] < 0 &&
                        P[5] > 0 && W > 0 && H > 0 &&
                        double(W) * double(H) <= kMaxPixels && screen.depthNear < screen.depthFar &&
                        screen.depthNear >= 0 && screen.depthFar <= 1 && screen.depthBits > 0;
    // A translucent sprite in front of a hidden one would show what the hidden one drew before
    // the sprite that hides it was drawn.
    bool opaque = true;
    for (size_t i = 0; i < n && opaque; ++i) opaque = sprites[8 * i + 7] >= 1.0f;
    if (!usable || !opaque || n == 0) return 0;
    const Projector projector(screen);
    // Two depths closer than a few steps of the buffer may be stored as one.
    const float depthMargin = float(4.0 * std::ldexp(1.0, -std::min(screen.depthBits, 30)) + 1e-6);
    const size_t parts = n >= kPartsFrom ? std::max<size_t>(1, std::min<size_t>(kMaxParts, std::thread::hardware_concurrency())) : 1;
    auto range = [&](size_t part, size_t count) { return std::make_pair(count * part / parts, count * (part + 1) / parts); };

    // The nearest depth that some disc surely writes at each pixel centre. Each part fills a band
    // of rows, so that what it writes stays in its cache; first every sprite is marked with the
    // bands its disc may reach (one bit a part).
    const size_t before = work.depths.capacity();
    work.depths.resize(size_t(W) * size_t(H));
    if (work.depths.capacity() != before) kxAdviseHugePages(work.depths.data(), work.depths.capacity() * sizeof(uint16_t));
    uint16_t* depths = work.depths.data();
    std::vector<unsigned char>& marks = work.hidden;
    auto bandStart = [&](size_t part) { return long(size_t(H) * part / parts); };
    auto bandOf = [&](double y) {
        const long row = std::min(std::max(Floor(y - vp[1]), 0L), H - 1);
        size_t part = std::min(parts - 1, size_t(row) * parts / size_t(H));
        while (part + 1 < parts && row >= bandStart(part + 1)) ++part;
        while (part > 0 && row < bandStart(part)) --part;
        return part;
    };
    kxRunInParts(parts, [&](size_t part) {
        const auto [from, to] = range(part, n);
        for (size_t i = from; i < to; ++i) {
            const float* a = &sprites[8 * i];
            double y;
            unsigned char mark = 0;
            if (projector.Row(a, y))
                for (size_t b = bandOf(y - kReach), last = bandOf(y + kReach); b <= last; ++b) mark |= 1u << b;
            marks[i] = mark;
        }
    });
    kxRunInParts(parts, [&](size_t part) {
        const long rowFrom = bandStart(part), rowTo = bandStart(part + 1) - 1;
        if (rowFrom > rowTo) return;
        std::fill(depths + size_t(rowFrom) * size_t(W), depths + size_t(rowTo + 1) * size_t(W), kFar);
        const unsigned char bit = static_cast<unsigned char>(1u << part);
        for (size_t i = 0; i < n; ++i) {
            if (!(marks[i] & bit)) continue;
            const Disc d = projector.Place(&sprites[8 * i]);
            if ((d.flags & kInside) == 0 || d.half > kReach - 1.0) continue;
            const double r = double(d.half) - kPixelMargin;
            if (r <= 0) continue;
            const uint16_t value = HiddenSpritesSteps(d.centre);
            long y0, y1;
            Span(d.y - r, d.y + r, vp[1], y0, y1);
            y0 = std::max(y0, rowFrom);
            y1 = std::min(y1, rowTo);
            for (long row = y0; row <= y1; ++row) {
                const double dy = vp[1] + row + 0.5 - d.y;
                const double half = std::sqrt(std::max(0.0, r * r - dy * dy));
                long x0, x1;
                Span(d.x - half, d.x + half, vp[0], x0, x1);
                x0 = std::max(x0, 0L);
                x1 = std::min(x1, W - 1);
                uint16_t* line = depths + size_t(row) * size_t(W);
                for (long col = x0; col <= x1; ++col) line[col] = std::min(line[col], value);
            }
        }
    });

    // A sprite is hidden when every pixel centre its square may reach already holds a nearer
    // depth. A point can reach past the viewport's edge, where no depth is known: such a sprite
    // is kept.
    std::vector<unsigned char>& hidden = work.hidden;
    std::vector<size_t> droppedBy(parts, 0);
    kxRunInParts(parts, [&](size_t part) {
        const auto [from, to] = range(part, n);
        size_t count = 0;
        for (size_t i = from; i < to; ++i) {
            hidden[i] = 0;
            const Disc d = projector.Place(&sprites[8 * i]);
            if ((d.flags & kPlaced) == 0) continue;
            const double h = double(d.half) + kPixelMargin;
            long x0, x1, y0, y1;
            Span(d.x - h, d.x + h, vp[0], x0, x1);
            Span(d.y - h, d.y + h, vp[1], y0, y1);
            const float front = std::min(std::max(d.front, 0.0f), 1.0f);
            if (x0 < 0 || y0 < 0 || x1 >= W || y1 >= H || x0 > x1 || y0 > y1 || !(front > depthMargin)) continue;
            // A pixel hides the sprite when its steps, rounded up from the depth, lie below this.
            const double limit = (double(front) - double(depthMargin)) * kSteps;
            bool covered = true;
            for (long row = y0; row <= y1 && covered; ++row) {
                const uint16_t* line = depths + size_t(row) * size_t(W);
                for (long col = x0; col <= x1; ++col)
                    if (!(line[col] < limit)) {
                        covered = false;
                        break;
                    }
            }
            if (covered) {
                hidden[i] = 1;
                ++count;
            }
        }
        droppedBy[part] = count;
    });
    for (size_t count : droppedBy) work.count += count;
    return work.count;
}

void kxRemoveHiddenSprites(std::vector<float>& sprites, const kxHiddenSpriteWork& work)
{
    const size_t n = sprites.size() / 8;
    if (work.count == 0 || work.hidden.size() != n) return;
    size_t kept = 0;
    for (size_t i = 0; i < n; ++i) {
        if (work.hidden[i]) continue;
        if (kept != i) std::copy(&sprites[8 * i], &sprites[8 * i] + 8, &sprites[8 * kept]);
        ++kept;
    }
    sprites.resize(8 * kept);
}
