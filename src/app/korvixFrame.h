// The main window.
#pragma once

#include "document/kxCore.h"

#include <wx/frame.h>

class korvixFrame : public wxFrame, public kxCore {
public:
    korvixFrame(wxWindow* parent, const wxString& title, const wxPoint& pos, const wxSize& size);
    ~korvixFrame() override;
};
