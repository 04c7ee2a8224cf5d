#include "app/AppStart.h"

#include <algorithm>
#include <clocale>
#include <cstdlib>

void kxUseCNumericLocale() { std::setlocale(LC_NUMERIC, "C"); }

kxRect kxPlaceWindow(const kxRect& main, int menuBottom, const kxRect& area, int w, int h)
{
    const int areaRight = area.x + area.w, areaBottom = area.y + area.h;
    w = std::max(1, std::min(w, area.w));
    h = std::max(1, std::min(h, area.h));
    const int rightRoom = areaRight - (main.x + main.w), leftRoom = main.x - area.x;
    auto clampY = [&](int y) { return std::max(area.y, std::min(y, areaBottom - h)); };
    if (w <= rightRoom || w <= leftRoom) {
        // Beside the main window: nothing of it is covered, whatever the height.
        const bool right = w <= rightRoom && (rightRoom > leftRoom || w > leftRoom);
        return {right ? main.x + main.w : main.x - w, clampY(main.y), w, h};
    }
    // Over the main window, pushed to the screen's edge on the side with more room, and below the
    // menu bar (or above the main window when it fits there only); cut to the room below the menu
    // bar when it fits nowhere whole.
    const int x = rightRoom > leftRoom ? areaRight - w : area.x;
    const int below = std::max(menuBottom, area.y);
    const int roomBelow = areaBottom - below, roomAbove = main.y - area.y;
    if (h <= roomBelow) return {x, below, w, h};
    if (h <= roomAbove) return {x, main.y - h, w, h};
    if (roomBelow >= roomAbove) return {x, below, w, std::max(1, roomBelow)};
    return {x, area.y, w, std::max(1, roomAbove)};
}

kxRect kxPlaceWindowAmong(const kxRect& main, int menuBottom, const kxRect& area, int w, int h,
                          const std::vector<kxRect>& taken)
{
    const kxRect first = kxPlaceWindow(main, menuBottom, area, w, h);
    auto free = [&](const kxRect& r) {
        if (!kxWindowPlacedWell(r, main, menuBottom, area)) return false;
        for (const kxRect& t : taken)
            if (kxRectsOverlap(r, t)) return false;
        return true;
    };
    if (free(first)) return first;
    w = first.w;
    h = first.h;
    // Left edges and tops that put the window against the main window, a shown window or the
    // area's edges.
    std::vector<int> xs{first.x, main.x + main.w, main.x - w, area.x, area.x + area.w - w};
    std::vector<int> ys{first.y, main.y, menuBottom, main.y + main.h, area.y, area.y + area.h - h};
    for (const kxRect& t : taken) {
        xs.insert(xs.end(), {t.x + t.w, t.x - w, t.x});
        ys.insert(ys.end(), {t.y + t.h, t.y - h, t.y});
    }
    // The nearest free place that leaves the main window's view uncovered, else the nearest free one.
    bool found = false, bestUncovers = false;
    kxRect best = first;
    long bestDistance = 0;
    for (int x : xs)
        for (int y : ys) {
            const kxRect r{x, y, w, h};
            if (!free(r)) continue;
            const bool uncovers = !kxRectsOverlap(r, main);
            const long distance = std::labs(long(x) - first.x) + std::labs(long(y) - first.y);
            if (!found || (uncovers && !bestUncovers) || (uncovers == bestUncovers && distance < bestDistance)) {
                found = true;
                best = r;
                bestDistance = distance;
                bestUncovers = uncovers;
            }
        }
    if (found) return best;
    // No free place: where it covers least of the shown windows, nearest to its own place, so that
    // a window opened with another of its size does not stand exactly over it.
    long bestCovered = kxCoveredArea(first, taken);
    for (int x : xs)
        for (int y : ys) {
            const kxRect r{x, y, w, h};
            if (!kxWindowPlacedWell(r, main, menuBottom, area)) continue;
            const long covered = kxCoveredArea(r, taken);
            const long distance = std::labs(long(x) - first.x) + std::labs(long(y) - first.y);
            if (covered < bestCovered || (covered == bestCovered && distance < bestDistance)) {
                best = r;
                bestCovered = covered;
                bestDistance = distance;
            }
        }
    return best;
}

kxRect kxPlaceToolDialogAmong(const kxRect& main, int menuBottom, const kxRect& area, int w, int h,
                              const std::vector<kxRect>& taken)
{
    const kxRect whole = kxPlaceWindowAmong(main, menuBottom, area, w, h, taken);
    if (kxCoveredArea(whole, taken) == 0) return whole;
    // Too high to stand over the main window's view below its menu bar, it found no free place
    // beside it. Cut to that room (its contents scroll) it may stand over the view, beside the
    // shown windows instead of over them; a cut that leaves it too low to work in is not made.
    const int roomBelowBar = area.y + area.h - std::max(menuBottom, area.y);
    if (roomBelowBar >= whole.h || roomBelowBar < std::min(whole.h, area.h / 2)) return whole;
    const kxRect cut = kxPlaceWindowAmong(main, menuBottom, area, w, roomBelowBar, taken);
    return kxCoveredArea(cut, taken) == 0 ? cut : whole;
}

kxRect kxPlaceToolDialogWith(const kxRect& main, int menuBottom, const kxRect& area, int w, int h,
                             const std::vector<kxRect>& taken, const std::vector<kxRect>& partners)
{
    const kxRect among = kxPlaceToolDialogAmong(main, menuBottom, area, w, h, taken);
    if (kxCoveredArea(among, partners) == 0) return among;
    const kxRect apart = kxPlaceToolDialogAmong(main, menuBottom, area, w, h, partners);
    return kxCoveredArea(apart, partners) < kxCoveredArea(among, partners) ? apart : among;
}

bool kxWindowPlacedWell(const kxRect& win, const kxRect& main, int menuBottom, const kxRect& area)
{
    const bool onArea = win.x >= area.x && win.y >= area.y && win.x + win.w <= area.x + area.w &&
                        win.y + win.h <= area.y + area.h;
    // The menu bar: the main window's width, from its top to the bar's last row.
    const bool overBar = win.x < main.x + main.w && main.x < win.x + win.w && win.y < menuBottom &&
                         main.y < win.y + win.h;
    return onArea && !overBar;
}

wxString kxMainTitle() { return wxString::Format("Korvix Version %d.%d.%d", 2, 1, 0); }

wxString kxMainTitle(const wxString& documentName)
{
    return wxString::Format("Korvix %d.%d.%d", 2, 1, 0) + ": " + documentName;
}

wxString kxSecondTitle(const wxString& documentName) { return "Korvix Second Window: " + documentName; }
