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
