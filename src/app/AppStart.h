// Start-up decisions of korvix that need no window: the numeric locale, where dialogs go beside the
// main window, and the window titles.
#pragma once

#include <wx/string.h>

// The C library's number conversions (strtod, printf) follow LC_NUMERIC. The widget toolkit sets
// the whole locale from the environment when it starts, which under a decimal-comma locale would
// make every reader that converts with the C library read "1.5" as 1. Start-up therefore sets
// LC_NUMERIC to "C" once, after the toolkit started and before any file is read; texts, dates and
// messages keep the person's locale.
void kxUseCNumericLocale();

// Where a dialog of outer size w x h goes beside a main window at (x, y) of outer width W, inside
// the display work area (ax, ay, aw, ah). It touches the main window on the side with more room.
struct kxPoint {
    int x = 0;
    int y = 0;
    bool operator==(const kxPoint& o) const { return x == o.x && y == o.y; }
};
kxPoint kxDialogPosition(int x, int y, int W, const int area[4], int w, int h);

// Title of the main window with no document, and with the named document in the main view.
wxString kxMainTitle();
wxString kxMainTitle(const wxString& documentName);
// Title of the second window showing the named document.
wxString kxSecondTitle(const wxString& documentName);
