#include "app/AppStart.h"

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <vector>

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
    // Left edges and tops that put a window of the given size against the main window, a shown
    // window or the area's edges.
    auto places = [&](int width, int height) {
        std::vector<int> xs{first.x, main.x + main.w, main.x - width, area.x, area.x + area.w - width};
        std::vector<int> ys{first.y, main.y, menuBottom, main.y + main.h, area.y, area.y + area.h - height};
        for (const kxRect& t : taken) {
            xs.insert(xs.end(), {t.x + t.w, t.x - width, t.x});
            ys.insert(ys.end(), {t.y + t.h, t.y - height, t.y});
        }
        std::vector<kxRect> out;
        for (int x : xs)
            for (int y : ys) out.push_back({x, y, width, height});
        return out;
    };
    auto distance = [&](const kxRect& r) { return std::labs(long(r.x) - first.x) + std::labs(long(r.y) - first.y); };
    // The nearest free place that leaves the main window's view uncovered, else the nearest free one.
    auto freePlace = [&](int width, int height, kxRect* best) {
        bool found = false, bestUncovers = false;
        long bestDistance = 0;
        for (const kxRect& r : places(width, height)) {
            if (!free(r)) continue;
            const bool uncovers = !kxRectsOverlap(r, main);
            if (!found || (uncovers && !bestUncovers) || (uncovers == bestUncovers && distance(r) < bestDistance)) {
                found = true;
                *best = r;
                bestDistance = distance(r);
                bestUncovers = uncovers;
            }
        }
        return found;
    };
    // A window as high as the area, beside the main window, can stand nowhere else whole: the
    // menu bar is in the way. Cut to the room below the bar (its contents scroll) it may stand
    // over the main window's view beside the shown ones rather than over them.
    const int roomBelowBar = area.y + area.h - std::max(menuBottom, area.y);
    std::vector<int> heights{first.h};
    if (roomBelowBar > 0 && roomBelowBar < first.h) heights.push_back(roomBelowBar);
    kxRect best = first;
    for (int height : heights)
        if (freePlace(first.w, height, &best)) return best;
    // No free place: where it covers least of the shown windows, nearest to its own place, so that
    // a window opened with another of its size does not stand exactly over it.
    long bestCovered = kxCoveredArea(first, taken), bestDistance = 0;
    for (int height : heights)
        for (const kxRect& r : places(first.w, height)) {
            if (!kxWindowPlacedWell(r, main, menuBottom, area)) continue;
            const long covered = kxCoveredArea(r, taken);
            if (covered < bestCovered || (covered == bestCovered && distance(r) < bestDistance)) {
                best = r;
                bestCovered = covered;
                bestDistance = distance(r);
            }
        }
    return best;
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
