// Windows that fit the screen they show on: a window whose controls need more room than the
// display's work area holds keeps every control within reach by scrolling them inside it. Every
// area's dialogs use these, and the main window's placing of tool windows too.
#pragma once

#include <wx/gdicmn.h>

class wxButton;
class wxTopLevelWindow;
class wxWindow;

// The button that closes a window: the one under the Close or Cancel identifier, else the one that
// reads "Close", "Cancel" or "Finish", the window's own before its pages'; null when it has none.
wxButton* kxCloseButtonOf(wxWindow* window);
// Makes the window's contents scroll inside it (once; later calls do nothing): every control moves
// into one scrolled pane that fills the window and scrolls over the whole area the contents had,
// and the window's Close button, when the window has one of its own, stays below the pane. A
// window made smaller than its contents then keeps every control within reach. Returns the pane.
wxWindow* kxScrollContents(wxTopLevelWindow* window);
// The pane of a window whose contents scroll, or null.
wxWindow* kxScrolledPaneOf(wxWindow* window);
// The client area the window's contents take: what its sizer asks for, else where its shown
// controls lie (nothing for a sole child, which the toolkit makes fill the window).
wxSize kxContentSizeOf(wxTopLevelWindow* window);
// Gives the window the outer frame `frame` (`frameExtra`: what its frame, menu bar and tool bar
// add to its client area). The size goes through the client area: the toolkit keeps a window that
// cannot be resized at the client size it last had, whatever outer size it is given.
void kxResizeWindow(wxTopLevelWindow* window, const wxRect& frame, const wxSize& frameExtra);

// How many logical pixels a window manager's frame may reach right of and below the outer size
// the toolkit gives a window: on a screen scaled by 2 the toolkit counts the frame in logical
// pixels of two screen pixels each and drops the half pixel of each side that is an odd number of
// screen pixels wide (one logical pixel there, none on a screen that is not scaled).
int kxFrameRoundingOf(const wxWindow* window);
// The window's outer frame as the screen shows it: the toolkit's rectangle, that much larger.
wxRect kxOuterRectOf(const wxWindow* window);
// The work area of the display the window shows on (the first display's for none), as far as a
// window of the toolkit's size may reach: that much short of its right and lower edges.
wxRect kxWorkAreaOf(const wxWindow* window);

// What a window manager's frame adds to the window's client area: the window's own frame once it
// has one, else (a window not shown yet) the frame of the main window it belongs to, without
// that window's bars; nothing where no window manager frames windows.
wxSize kxFrameExtraOf(wxTopLevelWindow* window);
// Called once a window's controls are laid out, before it shows: a window whose contents, framed,
// do not fit the work area of its display gets them in a scrolled pane, and takes no more than
// the work area (its frame included); a window that fits is left exactly as it is. True when it
// scrolls.
bool kxFitToWorkArea(wxTopLevelWindow* window);
