// The frames of the program's windows as they stand on the X display, read from the display
// itself: each window with the frame a window manager put around it (its title bar and borders, as
// the manager tells them), or the window alone where nothing frames it. What a person sees of a
// window, whatever the toolkit believes.
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <string>
#include <vector>

// A shown top-level window of the display: its title, its frame and the program's own window in it.
struct kxTestFrame {
    std::string title;
    wxRect frame;
    wxRect inside;
    bool operator==(const kxTestFrame& o) const { return title == o.title && frame == o.frame && inside == o.inside; }
};

// True when a window manager manages the display's screen (it names its check window on the root).
bool kxTestWindowManagerRuns();
// Every shown top-level window of the display.
std::vector<kxTestFrame> kxTestWindowFrames();
// The frame of the shown top-level window titled `title`, of `frames` (the display's now when not
// given); of several so titled, the one whose own area lies nearest `near`. False when no shown
// window has that title.
bool kxTestWindowFrame(const wxString& title, const wxRect& near, wxRect* frame,
                       const std::vector<kxTestFrame>* frames = nullptr);
// The titles of the shown top-level windows from the lowest to the one on top, as they stack on
// the display.
std::vector<std::string> kxTestStackedTitles();
// How many distinct colours the display shows over the own area of the shown top-level window
// titled `title` (what a person sees there, whatever window lies on top); 0 when none is shown.
size_t kxTestShownColours(const wxString& title);
// Whether the screen shows the own area of the shown top-level window titled `title` (of several,
// the one nearest `near`) painted: drawn by the toolkit, not black, white or one colour all over.
// `why` says what it shows otherwise.
bool kxTestShownPainted(const wxString& title, const wxRect& near, std::string* why = nullptr);
