// What the preferences need of the main window they belong to: the preference folder, the place the
// display style read from defaults_pref goes, the background colour of the current view (the text
// colour is its inverse), and for the Options window and the Atom Preferences dialog the active
// document's preference set, its current structure record and a redraw. The main window's data
// (kxCore) answers these; a null host means no main window: nothing is read or written.
#pragma once

#include <wx/string.h>

struct rgbcolor;
class mol;

class kxPrefsHost {
public:
    virtual ~kxPrefsHost() = default;
    // The preference folder ($HOME/.korvix/prefs/, with its trailing slash).
    virtual wxString Prefs_Dir() const = 0;
    // Takes the display style of new documents from defaults_pref.
    virtual void Prefs_SetDispStyle(int style) = 0;
    // The background colour of the current view; false while there is no view.
    virtual bool Get_ViewBackColor(rgbcolor* colour) const = 0;
    // The preference-set number of the current view's active document; 0 without one.
    virtual int Prefs_ActiveSet() const { return 0; }
    // The current structure record of the active document; null without one.
    virtual mol* Prefs_CurrentRecord() const { return nullptr; }
    // Gives the current view a new background colour (nothing without a view).
    virtual void Prefs_SetViewBackColor(const rgbcolor&) {}
    // Redraws the current view.
    virtual void Prefs_Redraw() {}
};
