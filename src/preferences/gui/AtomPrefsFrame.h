// The Options window's frame: a hidden top-level window over the preferences (AtomPrefs). The
// Options window fills `controls` from its controls; the frame hands requests to the preferences
// and hides itself when they are done.
#pragma once

#include "preferences/AtomPrefs.h"

#include <wx/frame.h>

class AtomPrefsFrame : public wxFrame {
public:
    AtomPrefsFrame(wxWindow* parent, AtomPrefs* prefs);

    // Close, Save and Apply of the Options window's menu.
    void Close_AtPrefDial(wxCommandEvent& event);

    AtomPrefs* prefs;
    PrefsControls controls;

private:
    wxDECLARE_EVENT_TABLE();
};
