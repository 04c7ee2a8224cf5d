#include "preferences/gui/AtomPrefsFrame.h"

wxBEGIN_EVENT_TABLE(AtomPrefsFrame, wxFrame)
    EVT_MENU(ID_PREFS_CLOSE, AtomPrefsFrame::Close_AtPrefDial)
    EVT_MENU(ID_PREFS_SAVE, AtomPrefsFrame::Close_AtPrefDial)
    EVT_MENU(ID_PREFS_APPLY, AtomPrefsFrame::Close_AtPrefDial)
wxEND_EVENT_TABLE()

AtomPrefsFrame::AtomPrefsFrame(wxWindow* parent, AtomPrefs* preferences)
    : wxFrame(parent, wxID_ANY, "Preferences", wxPoint(0, 0), wxSize(470, 720),
              wxDEFAULT_FRAME_STYLE | wxSTAY_ON_TOP, "frame"),
      prefs(preferences)
{
}

void AtomPrefsFrame::Close_AtPrefDial(wxCommandEvent& event)
{
    if (prefs && prefs->Close_AtPrefDial(event.GetId(), &controls)) Show(false);
}
