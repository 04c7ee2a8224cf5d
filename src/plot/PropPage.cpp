/*
 * Holds the display-free parts of a property page: the fixed positions of one curve slot's
 * controls, the selection rules of a list box, and the arithmetic for plot sizes and the scrolled
 * plot area. The layout functions depend only on their arguments and return plain numbers, so the
 * caller applies them to the window.
 */
#include "plot/PropPage.h"

#include <algorithm>

const kxPropSlotLayout kxPropSlotPlaces = {
    {5, 5, -1, -1},      // "Class:"
    {5, 30, 180, 80},    // class list
    {190, 5, -1, -1},    // "Spin:"
    {190, 30, 50, 50},   // spin list
    {245, 5, -1, -1},    // "L:"
    {245, 30, 100, 80},  // L list
    {5, 115, -1, -1},    // "Fill"
    {65, 115, -1, -1},   // "Flip"
    {125, 115, -1, -1},  // "Integral"
    {200, 115, -1, -1},  // "Dashed"
    {5, 145, -1, -1},    // value line
    {5, 175, 200, 30},   // "Show"
    {215, 175, -1, -1},  // colour box
};

bool kxPropList::IsSelected(int i) const
{
    return std::binary_search(selected.begin(), selected.end(), i);
}

// The insertion point from lower_bound keeps the indices ascending and free of duplicates, which
// the binary search in IsSelected relies on. An index without an entry is ignored.
void kxPropList::Select(int i, bool on)
{
    if (i < 0 || size_t(i) >= entries.size()) return;
    auto it = std::lower_bound(selected.begin(), selected.end(), i);
    const bool has = it != selected.end() && *it == i;
    if (on && !has) selected.insert(it, i);
    if (!on && has) selected.erase(it);
}

// Up to three plots stand side by side (or stacked) without scrolling.
kxPropAreaLayout kxPropCloseLayout(bool flipped, int shown, int pages, int xd, int yd)
{
    const int n = shown;
    if (!flipped) {
        if (n <= 3) return {n * xd, yd + 130, xd, yd, 1, 1};
        // From the fourth plot on the area stays three plots wide and scrolls. With n = 4, xd =
        // 300 and yd = 600 it is 900 by 730, with four units of 300 + 112 / 4 = 328 pixels.
        return {3 * xd, yd + 130, xd + 112 / n, yd, n, 1};
    }
    const int height = (pages <= 3 ? n : 3) * (xd + 130);
    if (n <= 3) return {yd + 80, height, yd, xd * n, 1, 1};
    return {yd + 80, height, yd + 80, yd + 80, 1, n};
}

kxPropAreaLayout kxPropRelayout(bool flipped, int shown, int w, int h, int xd, int yd)
{
    const int n = shown;
    if (!flipped) {
        if (n <= 3) return {n * w, h + 130, w, h, 1, 1};
        return {3 * w, h + 130, w, h, n, 1};
    }
    if (n <= 3) return {w + 80, n * h, yd, xd * n, 1, 1};
    return {w + 80, 3 * h, w + 80, w + 80, 1, n};
}

void kxPropPlotSize(int kind, int* width, int* height)
{
    switch (kind) {
    case 27:  // simple x-y pages read from a file
        *width = 600, *height = 500;
        return;
    case 28: case 55: case 60: case 88: case 89: case 98:  // computed curves
        *width = 800, *height = 550;
        return;
    case 31:
        *width = 600, *height = 550;
        return;
    default:
        *width = 300, *height = 600;
    }
}

void kxPropPlotSize(int kind, int smallScreen, int displayWidth, int displayHeight, int* width, int* height)
{
    kxPropPlotSize(kind, width, height);
    // For a 300 by 600 plot, smallScreen 2 gives 240 by 480 and then 192 by 384.
    for (int pass = 0; pass < 2 && pass < smallScreen; ++pass) {
        *width = *width * 8 / 10;
        *height = *height * 8 / 10;
    }
    if (*width - 80 > displayWidth) *width = displayWidth - 80;
    if (*height - 160 > displayHeight) *height = displayHeight - 160;
}
