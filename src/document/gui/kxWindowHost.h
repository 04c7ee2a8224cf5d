// What a dialog or window of any area reaches of the main window: the main window's data (kxCore),
// the main window itself as the parent of the dialog, and the place beside it where a dialog goes.
// The main window implements it; dialogs below src/app never see the application's own headers.
#pragma once

#include "document/kxCore.h"

#include <wx/gdicmn.h>

class wxWindow;

class kxWindowHost : public kxCore {
public:
    // The main window, as the parent of dialogs.
    virtual wxWindow* HostWindow() = 0;
    // Where a dialog of the given outer size goes: beside the main window.
    virtual wxPoint Get_OptPosition(int width, int height) = 0;
};
