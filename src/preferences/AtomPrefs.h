// AtomPrefs: the preferences of the main window, without widgets.
//
// It owns the preference store (PrefsData, with the element table) and the list of space-group
// setting records, and it reads and writes the preference files in the preference folder:
//   korvix_atoms_pref  the element file (built-in table written into a new folder),
//   cryst_rel_pref     the space-group relation file (written into a new folder),
//   defaults_pref      the main configuration file (key=value lines),
//   povray_head/_tail  optional lines for the POV-Ray scene export.
// The Options window (AtomPrefsFrame) is a thin shell: it turns its controls into PrefsControls and
// calls Close_AtPrefDial.
//
// Every file is written to a private temporary file beside the old one and renamed over it, so a
// failed write never leaves a truncated file; the folder and files are private to the user.
#pragma once

#include "preferences/PrefFiles.h"
#include "preferences/PrefsData.h"
#include "symmetry/crystpref.h"

#include <wx/string.h>

#include <memory>
#include <string>
#include <vector>

class kxPrefsHost;

// Requests of the Options window and of start-up/quit.
enum PrefsRequest {
    ID_PREFS_CLOSE = 6502,
    ID_PREFS_SAVE = 6503,
    ID_PREFS_SAVE_QUIET = 6504,
    ID_PREFS_APPLY = 6505,
    ID_PREFS_READ_POV_HEAD = 6506,
    ID_PREFS_READ_POV_TAIL = 6507,
};

// Print fonts: the index is preference::print_fonttype, the code preference::print_fontcode.
struct PrintFont {
    const char* name;
    const char* code;
};
constexpr int PRINT_FONT_COUNT = 14;
extern const PrintFont printFonts[PRINT_FONT_COUNT];

// The values of the Options window's controls that Save takes, as the window shows them.
// Selections count from 0; -1 means nothing is selected.
struct PrefsControls {
    int threadNum = 1;
    wxString geom;                     // selected size text, empty when none
    wxString zoomText[3];              // molecule, crystal, MD: the selected text, e.g. "250 %"
    int orientationSel[3] = {0, 0, 0};
    int keyposSel[3] = {0, 0, 0};
    int openWithSel = 0;               // 0 "First Step", 1 "Last Step"
    int viewSel = 0;                   // 0 "Perspective", 1 "Orthoproj."
    bool spinMomentum = false;
    bool highRes = true;
    int mouseButtonSel = 2;
    bool openMolecCrys = false;
    int displayStyleSel = 1;
    _viewpref viewFlags[3];            // the ticked view flags per kind (zoom etc. unused)
    int defFreqSel = 0;
    int defLenSel = 0;
    int defEnergySel = 0;
    int eAccurSel = 6;
    int cAccurSel = 2;
    int tAccurSel = 2;
    int defAccurSel = 5;
    bool smallDialogs = false;
    bool printPerspective = false;
    bool printShadedBalls = false;
    bool printReducedRadii = false;
    bool printFillIso = true;
    wxString bondScaleText;
    int printQualitySel = 0;
    wxString printIterText;
    wxString printSegnumText;
    wxString printFontsizeText;
    int fontSel = 0;
    bool useFontColor = false;
    int ticsDens = 3;
    bool ticsXMinMax = false;
    bool ticsYMinMax = false;
    wxString propSizeXText;
    wxString propSizeYText;
    wxString path[PATH_ABINIT_PP + 1];  // indexed by PathKey; [0] unused
};

class AtomPrefs {
public:
    // Writes the built-in files for `writeFlags` (bit 1 element file, bit 4 relation file),
    // reads the element file into set `setNumber` (writing the built-in one when it is missing,
    // upgrading a 1.0 file) and reads defaults_pref into set 0.
    AtomPrefs(kxPrefsHost* frame, int writeFlags, int setNumber);
    ~AtomPrefs();
    AtomPrefs(const AtomPrefs&) = delete;
    AtomPrefs& operator=(const AtomPrefs&) = delete;

    // Bit 1: the built-in element file; bit 4: the built-in relation file.
    void Write_Start_Atom(int flags);

    // defaults_pref: sets the defaults of `set`, applies the file, sets the main window's display
    // style and has the space-group setting records built.
    void Read_AppPrefs(preference* set);
    // Parts of the reader that continue on the line being cut into words.
    void Do_ShowPref(preference* set);
    void Do_PathPref(preference* set);
    void Do_EnergyPref(int kind, preference* set, bool fromFile);
    bool ON_OFF();

    // ID_PREFS_SAVE_QUIET writes defaults_pref from the set as it is; ID_PREFS_SAVE takes
    // `controls` into the set and writes them; ID_PREFS_CLOSE does nothing here. Returns true when
    // the Options window is to be hidden (false when the file could not be written, or without a
    // main window).
    bool Close_AtPrefDial(int request, const PrefsControls* controls = nullptr);

    // Reads povray_head (ID_PREFS_READ_POV_HEAD) or povray_tail (ID_PREFS_READ_POV_TAIL) into the
    // set's line list.
    void Read_AppFile(int selector, const wxString& path, preference* set);

    // Reads the element file into set `setNumber`, writing the built-in one when it is missing and
    // upgrading a 1.0 file. A file whose major version is not above 0 ends the program (kxUi::Fatal).
    void Read_AtomFile();

    // Builds the space-group setting records into crystPrefL (once; a built list stays as it is).
    void Write_SymGroup() { ::Write_SymGroup(crystPrefL); }
    // The component codes of a record's operators appended to its three code arrays (crystpref.h).
    static void Code_SymGroups(crystpref* record) { ::Code_SymGroups(record); }
    static void Code_SymGroups(wxArrayString operators, crystpref* record) { ::Code_SymGroups(operators, record); }
    // The first setting record with the key group + 1000 x origin + 10000 x axis + 50000 x extra.
    crystpref* Get_CrystPref(int group, int origin, int axis, int extra) const
    {
        return ::Get_CrystPref(crystPrefL, group, origin, axis, extra);
    }

    std::unique_ptr<PrefsData> prefsData;
    int setNumber = 0;
    crystprefL crystPrefL;
    kxPrefsHost* frame = nullptr;

private:
    void Rewrite_AtomFile(const wxString& path);
    bool Write_Defaults(preference* set, const PrefsControls* controls);

    // The line of defaults_pref being cut into words.
    WordCutter cut_;
};
