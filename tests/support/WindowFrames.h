// The frames of the program's windows as they stand on the X display, read from the display
// itself: the window a window manager put around each (its title bar and borders), or the window
// itself where nothing frames it. What a person sees of a window, whatever the toolkit believes.
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

// True when a window manager manages the display's screen (it names its check window on the root).
bool kxTestWindowManagerRuns();
// The frame of the shown top-level window titled `title`; of several so titled, the one whose own
// area lies nearest `near`. False when no shown window has that title.
bool kxTestWindowFrame(const wxString& title, const wxRect& near, wxRect* frame);
