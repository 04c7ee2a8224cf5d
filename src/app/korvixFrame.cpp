#include "app/korvixFrame.h"

#include "preferences/AtomPrefsFrame.h"
#include "preferences/PrefsStart.h"

korvixFrame::korvixFrame(wxWindow* parent, const wxString& title, const wxPoint& pos, const wxSize& size)
    : wxFrame(parent, wxID_ANY, title, pos, size)
{
    kxSetCore(this);
    Start_Prefs(this);
    prefsFrame = new AtomPrefsFrame(this, atomPrefs.get());
}

korvixFrame::~korvixFrame()
{
    Quit_Prefs(this);
    if (kxGetCore() == this) kxSetCore(nullptr);
}
