// Start-up decisions of korvix that need no window: the numeric locale, where the windows that
// menus and files open go, and the window titles.
#pragma once

#include "base/kxRect.h"

#include <wx/string.h>

#include <vector>

// The C library's number conversions (strtod, printf) follow LC_NUMERIC. The widget toolkit sets
// the whole locale from the environment when it starts, which under a decimal-comma locale would
// make every reader that converts with the C library read "1.5" as 1. Start-up therefore sets
// LC_NUMERIC to "C" once, after the toolkit started and before any file is read; texts, dates and
// messages keep the person's locale.
void kxUseCNumericLocale();


// Where a window of outer size w x h goes that a menu or a file of a main window at `main` (whose
// menu bar ends at screen row `menuBottom`) opens, inside the display work area `area`: beside the
// main window on the side with more room (ties go left) where it fits, its top at the main
// window's top; else over the main window but below its menu bar, at the side with more room, or
// above the main window when only there it fits. The size comes back no larger than the room, so
// that the whole window, its buttons too, lies on the screen and the menu bar stays free to click.
kxRect kxPlaceWindow(const kxRect& main, int menuBottom, const kxRect& area, int w, int h);
// The place of a window of outer size w x h that opens while the windows `taken` are shown: the
// place of kxPlaceWindow when it covers none of them, else the nearest place to it, beside the main
// window or beside or below a shown window, that lies on the area, leaves the menu bar free and
// covers none of them; with no such room, the place among those that covers least of them (its
// pixels counted once per window), nearest to kxPlaceWindow's.
kxRect kxPlaceWindowAmong(const kxRect& main, int menuBottom, const kxRect& area, int w, int h,
                          const std::vector<kxRect>& taken);
// The place of a tool dialog (a module) among the shown windows: kxPlaceWindowAmong's when it
// covers none of them; else, when the dialog is higher than the room below the main window's menu
// bar and, cut to that room, it has a place that covers none of them, that place with the cut
// height (the dialog's contents then scroll); else kxPlaceWindowAmong's. No cut leaves it lower than
// half the area.
kxRect kxPlaceToolDialogAmong(const kxRect& main, int menuBottom, const kxRect& area, int w, int h,
                              const std::vector<kxRect>& taken);
// The place of a tool dialog among the shown windows `taken`, of which `partners` opened with it
// (a crystal module and the Surface module of its charge density): kxPlaceToolDialogAmong's when
// it covers none of its partners; else, where the other windows leave no place free of them all,
// the place kxPlaceToolDialogAmong finds among its partners alone, when that covers less of them.
kxRect kxPlaceToolDialogWith(const kxRect& main, int menuBottom, const kxRect& area, int w, int h,
                             const std::vector<kxRect>& taken, const std::vector<kxRect>& partners);
// True when a window at `win` leaves the main window's menu bar free and lies inside the area.
bool kxWindowPlacedWell(const kxRect& win, const kxRect& main, int menuBottom, const kxRect& area);

// Title of the main window with no document, and with the named document in the main view.
wxString kxMainTitle();
wxString kxMainTitle(const wxString& documentName);
// Title of the second window showing the named document.
wxString kxSecondTitle(const wxString& documentName);
