// What a dialog or window of any area reaches of the main window: the main window's data (kxCore),
// the main window itself as the parent of the dialog, and the place beside it where a dialog goes.
// The main window implements it; dialogs below src/app never see the application's own headers.
#pragma once

#include "document/kxCore.h"

#include <wx/frame.h>
#include <wx/gdicmn.h>

class wxTopLevelWindow;
class wxWindow;

// The style of the program's tool dialogs and windows: a caption without close box or resize border,
// kept above the main window.
inline constexpr long kxToolDialogStyle = wxCAPTION | wxCLIP_CHILDREN | wxFRAME_FLOAT_ON_PARENT;

class kxWindowHost : public kxCore {
public:
    // The main window, as the parent of dialogs.
    virtual wxWindow* HostWindow() = 0;
    // Where a dialog of the given outer size goes: beside the main window, else below its menu bar.
    virtual wxPoint Get_OptPosition(int width, int height) = 0;
    // Moves (and shrinks where it must) a window that grew over the main window's menu bar or off
    // the screen to where Get_OptPosition puts it. The main window does; a bare host leaves it.
    virtual void PlaceToolWindow(wxTopLevelWindow*) {}
    // Gives a shown window the outer frame `frame`; where that is smaller than its controls need,
    // they scroll inside it. The main window does; a bare host leaves the window as it is.
    virtual void FitToolWindow(wxTopLevelWindow*, const wxRect&) {}
};
