// The main window.
#pragma once

#include "document/kxCore.h"

#include <wx/frame.h>

class AtomPrefsFrame;

class korvixFrame : public wxFrame, public kxCore {
public:
    korvixFrame(wxWindow* parent, const wxString& title, const wxPoint& pos, const wxSize& size);
    ~korvixFrame() override;

    // The Options window's frame (hidden; a child window, destroyed with the main window).
    AtomPrefsFrame* prefsFrame = nullptr;
};
