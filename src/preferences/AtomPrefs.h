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
#include <mutex>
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

// Controls of the Options window that carry identifiers of their own.
enum PrefsControlId {
    ID_PREFS_ZOOM_MOLECULE = 6470,
    ID_PREFS_ZOOM_MDSIM = 6471,
    ID_PREFS_ZOOM_CRYSTAL = 6472,
    ID_PREFS_COLOR_BOND = 6629,
    ID_PREFS_COLOR_LATTICE = 6630,
    ID_PREFS_COLOR_SURFACE = 6631,
    ID_PREFS_COLOR_NEGSURFACE = 6632,
    ID_PREFS_COLOR_ARROW = 6633,
    ID_PREFS_COLOR_FONT = 6634,
    ID_PREFS_USE_FONTCOLOR = 6635,
    ID_PREFS_COLOR_BACK = 6636,
    ID_PREFS_BROWSE_PPM = 6910,
    ID_PREFS_BROWSE_POVRAY = 6911,
    ID_PREFS_BROWSE_VASP = 6912,
    ID_PREFS_BROWSE_GULP = 6913,
    ID_PREFS_BROWSE_POVRAY_INC = 6914,
    ID_PREFS_BROWSE_VASP_PP = 6915,
    ID_PREFS_BROWSE_GULP_LIB = 6916,
    ID_PREFS_BROWSE_LMTO = 6917,
    // Each potential folder has a chooser of its own, so a choice lands in the field beside it.
    ID_PREFS_BROWSE_ESPRESSO_PP = 6918,
    ID_PREFS_BROWSE_ABINIT_PP = 6919,
};

// Document kinds of the view defaults, in the order of PrefsControls' arrays.
enum PrefsKind { KIND_MOLECULE = 0, KIND_CRYSTAL = 1, KIND_MDSIM = 2 };

// The 16 zoom entries of the zoom choices ("5 %" ... "500 %").
constexpr int ZOOM_ENTRY_COUNT = 16;
extern const char* const zoomEntries[ZOOM_ENTRY_COUNT];
// The six main-window sizes of the start-geometry choice.
constexpr int GEOM_ENTRY_COUNT = 6;
extern const char* const geomEntries[GEOM_ENTRY_COUNT];
// The 30 check boxes of a Display-page column: the flag each box shows, by box index.
constexpr int VIEW_BOX_COUNT = 30;
extern bool _viewpref::*const viewBoxFlags[VIEW_BOX_COUNT];

// Print fonts: the index is preference::print_fonttype, the code preference::print_fontcode.
struct PrintFont {
    const char* name;
    const char* code;
};
constexpr int PRINT_FONT_COUNT = 14;
extern const PrintFont printFonts[PRINT_FONT_COUNT];

// The values of the Options window's controls, as the window shows them: Set_Prefs fills them
// from a set, Apply and Save take them back. Selections count from 0; -1 means nothing is selected.
struct PrefsControls {
    int threadNum = 1;
    wxString geom;                     // selected size text, empty when none
    bool geomPicked = false;           // the person chose a size since the last filling
    wxString zoomText[3];              // molecule, crystal, MD: the selected text, e.g. "250 %"
    int orientationSel[3] = {0, 0, 0};
    int keyposSel[3] = {0, 0, 0};
    int openWithSel = 0;               // 0 "First Step" (preference::first_step set), 1 "Last Step"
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

    // defaults_pref: sets the defaults of `set`, applies the file and sets the main window's
    // display style.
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
    //
    // ID_PREFS_APPLY takes the controls into the set of the active document, gives the current
    // view the set's background colour and the current record its bond and lattice colours,
    // updates the set's path entries and redraws. The Browse requests let the person choose a
    // program or folder for the path field beside the button. A number field whose text is not a
    // number is refused with "Illegal value for " and its label, and the set keeps its value, which
    // Apply puts back into `controls`.
    bool Close_AtPrefDial(int request, PrefsControls* controls = nullptr);

    // Copies preference set `set` (set 0 for a number that names no set) into the controls. A
    // start geometry that is not one of the entries and a path key without an entry leave their
    // controls as they are.
    void Set_Prefs(int set, PrefsControls& controls) const;
    // The position of the zoom entry that stands for `percent`.
    static int ZoomEntryFor(int percent);
    // Selects that entry in the zoom choice named by `id` (ID_PREFS_ZOOM_*); other ids do nothing.
    static void Do_ScaleMenu(int percent, int id, PrefsControls& controls);
    // The colour buttons: lets the person choose the colour of the active document's set that the
    // button `id` names, in the colour chooser; a confirmed colour is stored at once.
    void PrefDial_Color(int id);

    // Reads povray_head (ID_PREFS_READ_POV_HEAD) or povray_tail (ID_PREFS_READ_POV_TAIL) into the
    // set's line list.
    void Read_AppFile(int selector, const wxString& path, preference* set);

    // Writes the element file: its three header lines, then `elementLines` (each without its line
    // feed). False, after the message, when it cannot be written; the old file then stays.
    bool Write_AtomFile(const std::vector<wxString>& elementLines);

    // Reads the element file into set `setNumber`, writing the built-in one when it is missing and
    // upgrading a 1.0 file. A file that cannot be read, or is damaged (an element line missing or
    // without a symbol, a number that is not finite or out of its range, a version line whose
    // major number is not above 0), is told once and the built-in element table is used.
    void Read_AtomFile();

    // The space-group setting records. They are built when first asked for, not at start-up: a
    // first picture needs none of them, and building them costs more than reading every
    // preference file. Safe to call from several threads.
    const crystprefL& SettingList() const;
    // Builds the setting records now (once; a built list stays as it is).
    void Write_SymGroup() { SettingList(); }
    // The component codes of a record's operators appended to its three code arrays (crystpref.h).
    static void Code_SymGroups(crystpref* record) { ::Code_SymGroups(record); }
    static void Code_SymGroups(wxArrayString operators, crystpref* record) { ::Code_SymGroups(operators, record); }
    // The first setting record with the key group + 1000 x origin + 10000 x axis + 50000 x extra.
    crystpref* Get_CrystPref(int group, int origin, int axis, int extra) const
    {
        return ::Get_CrystPref(SettingList(), group, origin, axis, extra);
    }

    std::unique_ptr<PrefsData> prefsData;
    int setNumber = 0;
    kxPrefsHost* frame = nullptr;

private:
    mutable crystprefL crystPrefL;
    mutable std::once_flag crystPrefBuilt;
    void Rewrite_AtomFile();
    // A preference file written at start-up or quit without being asked for could not be saved:
    // told once in a run (a read-only home would otherwise say so at every such write).
    void TellQuietSaveFailed(const wxString& text);
    bool quietSaveFailTold_ = false;
    // A damaged defaults_pref is told at its first reading only.
    bool damagedDefaultsTold_ = false;
    bool Write_Defaults(preference* set, const PrefsControls* controls);
    void Apply_Controls(preference* set, PrefsControls& controls);
    void Browse(int id, PrefsControls& controls);

    // The line of defaults_pref being cut into words.
    WordCutter cut_;
};
