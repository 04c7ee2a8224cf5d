// kxCore: the non-widget half of the main window.
//
// korvixFrame derives from wxFrame and kxCore. Logic that is handed "the main window" takes a
// kxCore*, so it runs in tests on a bare kxCore that holds just the documents a test needs.
// kxCore holds the main window's data members and nothing that needs a widget.
#pragma once

#include <wx/string.h>

#include <memory>

class AtomPrefs;
class molhelp;
struct rgbcolor;

class kxCore {
public:
    kxCore();
    virtual ~kxCore();
    kxCore(const kxCore&) = delete;
    kxCore& operator=(const kxCore&) = delete;

    // The geometry helper, made with the main window and living as long as it; it reaches the
    // window back through molhelp::frame.
    std::unique_ptr<molhelp> helper;

    // The background colour of the current view; false while there is no view.
    virtual bool Get_ViewBackColor(rgbcolor* colour) const { return false; }

    // The preference folder ($HOME/.korvix/prefs/, with its trailing slash); every preference
    // file name is appended to it.
    wxString prefsDir;
    // The element table and preference sets (atomPrefs->prefsData) and the space-group setting
    // records (atomPrefs->crystPrefL); made at start-up by Start_Prefs.
    std::unique_ptr<AtomPrefs> atomPrefs;
    // Default display style of new documents; negative while atoms are hidden.
    int dispStyle = 2;
};

// The main window of this process, as records deep in the model reach it (element table, helper
// object, active document). The main window installs itself at start-up; a test installs a bare
// kxCore. Null when none is installed.
kxCore* kxGetCore();
// Installs `core` (not owned) and returns the previous one.
kxCore* kxSetCore(kxCore* core);

// Installs a core for the lifetime of a scope (tests).
class kxScopedCore {
public:
    explicit kxScopedCore(kxCore* core) : previous_(kxSetCore(core)) {}
    ~kxScopedCore() { kxSetCore(previous_); }
    kxScopedCore(const kxScopedCore&) = delete;
    kxScopedCore& operator=(const kxScopedCore&) = delete;

private:
    kxCore* previous_;
};
