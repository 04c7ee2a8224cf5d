// What the preferences need of the main window they belong to: the preference folder, the place the
// display style read from defaults_pref goes, and the background colour of the current view (the
// text colour is its inverse). The main window's data (kxCore) answers these; a null host means no
// main window: nothing is read or written.
#pragma once

#include <wx/string.h>

struct rgbcolor;

class kxPrefsHost {
public:
    virtual ~kxPrefsHost() = default;
    // The preference folder ($HOME/.korvix/prefs/, with its trailing slash).
    virtual wxString Prefs_Dir() const = 0;
    // Takes the display style of new documents from defaults_pref.
    virtual void Prefs_SetDispStyle(int style) = 0;
    // The background colour of the current view; false while there is no view.
    virtual bool Get_ViewBackColor(rgbcolor* colour) const = 0;
};
