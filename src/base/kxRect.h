// A rectangle of screen pixels, for the placement of windows, which the main window and the
// windows that serve a plot both decide without a display.
#pragma once

#include <algorithm>
#include <vector>

// Its left top corner and its size.
struct kxRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool operator==(const kxRect& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

// True when the two rectangles share pixels.
inline bool kxRectsOverlap(const kxRect& a, const kxRect& b)
{
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The pixels of `r` that the rectangles `others` cover, each counted once per rectangle that covers it.
inline long kxCoveredArea(const kxRect& r, const std::vector<kxRect>& others)
{
    long area = 0;
    for (const kxRect& o : others) {
        const long w = std::min(r.x + r.w, o.x + o.w) - std::max(r.x, o.x);
        const long h = std::min(r.y + r.h, o.y + o.h) - std::max(r.y, o.y);
        if (w > 0 && h > 0) area += w * h;
    }
    return area;
}
