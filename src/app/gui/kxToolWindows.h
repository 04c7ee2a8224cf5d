// The windows that menus and files open, kept usable with or without a window manager: each is
// placed, as it shows and once the window manager has framed it, so that the main window's menu
// bar stays free and the whole window lies on the screen, and Escape in it presses its Close
// button.
#pragma once

#include "document/gui/kxWindowFit.h"

#include <wx/eventfilter.h>
#include <wx/gdicmn.h>
#include <wx/longlong.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include <map>
#include <vector>

class wxButton;
class wxTopLevelWindow;
class korvixFrame;

// Closes a window as its Close button does (the button pressed); a window without one is closed
// as its frame's close box would close it. A modal dialog ends with its escape answer.
void kxCloseToolWindow(wxTopLevelWindow* window);

// Watches every event of the program while the main window lives (a filter of the widget
// library): a top-level window other than the main window that shows is placed by the main
// window's rule when it stands over the menu bar or off the screen; Escape in such a window
// closes it.
class kxToolWindows : public wxEventFilter {
public:
    explicit kxToolWindows(korvixFrame* frame);
    ~kxToolWindows() override;
    kxToolWindows(const kxToolWindows&) = delete;
    kxToolWindows& operator=(const kxToolWindows&) = delete;

    int FilterEvent(wxEvent& event) override;

private:
    // True for a shown window that showed a moment ago (and forgets the older ones).
    bool JustShown(wxTopLevelWindow* window);

    korvixFrame* frame_;
    // The windows shown a moment ago, when, what their frame added to the client area then and
    // the client area they were given: a window manager frames and places a window after it
    // shows, where it likes (and the toolkit reports places on the way that the window never
    // takes), and the window is placed again once it has.
    struct Shown {
        wxLongLong at;
        wxSize frameExtra;
        wxSize client;
    };
    std::map<wxTopLevelWindow*, Shown> justShown_;
    // Each shown window, until it hides: whether it was placed off the windows shown before it,
    // and the windows that opened with it. A window placed off the others keeps off them while it
    // is shown, and off its partners first: a size the window manager reports late comes with a
    // place on the way (under icewm a row near the screen's top, over the menu bar), and placed
    // alone from there it would land on the window it was kept off.
    struct Placed {
        bool offOthers = false;
        std::vector<wxWeakRef<wxTopLevelWindow>> together;
    };
    std::map<wxTopLevelWindow*, Placed> placed_;
    bool OffOthers(wxTopLevelWindow* window) const;
    std::vector<wxTopLevelWindow*> Together(wxTopLevelWindow* window) const;
};
