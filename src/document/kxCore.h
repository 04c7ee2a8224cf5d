// kxCore: the non-widget half of the main window.
//
// korvixFrame derives from wxFrame and kxCore. Logic that is handed "the main window" takes a
// kxCore*, so it runs in tests on a bare kxCore that holds just the documents a test needs.
// kxCore holds the main window's data members and nothing that needs a widget.
#pragma once

#include "document/DocumentMenuIds.h"
#include "document/ImporterRegistry.h"
#include "document/LoadedScripts.h"
#include "document/kxList.h"
#include "model/ElementData.h"
#include "model/MolHelpContext.h"
#include "preferences/PrefsHost.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <memory>
#include <vector>

class AtomPrefs;
class KorvixMolecule;
class cryst;
class mol;
class kvo_atom;
class molhelp;
class veca;
struct rgbcolor;
class kxFrameOps;
class kxPropertyHost;

// What a view knows of its document: the position of its active document in the document list
// (-1 for none), the document at that position as last looked up, and its background colour.
// The GL view derives from it; a bare kxCore has two plain ones, so the logic that switches and
// closes documents runs without a display.
struct kxViewDoc {
    virtual ~kxViewDoc() = default;
    int actMolIndex = -1;
    KorvixMolecule* actMol = nullptr;
    double bgColor[3] = {0.4, 0.4, 0.4};
    int saveFrames = 0;      // 1: the document timer writes a picture after each redraw
    long frameCounter = 1;   // number of the next movie frame
};

// kxCore answers what the layers below it ask of the main window: the helper object's context, the
// element table of the atom records and the preferences' host.
class kxCore : public kxHelperContext, public kxElementTable, public kxPrefsHost {
public:
    kxCore();
    ~kxCore() override;
    kxCore(const kxCore&) = delete;
    kxCore& operator=(const kxCore&) = delete;

    // Views: the current one (into which drawing goes), the one in the main window and the one in
    // the second window. They point at the two plain views below until the GL views replace them.
    kxViewDoc* canvas = nullptr;
    kxViewDoc* mainCanvas = nullptr;
    kxViewDoc* secondCanvas = nullptr;

    // The geometry helper, made with the main window and living as long as it; it reaches the
    // window back through molhelp::frame.
    std::unique_ptr<molhelp> helper;

    // The background colour of the current view; false while there is no view.
    bool Get_ViewBackColor(rgbcolor* colour) const override;

    // The preference folder ($HOME/.korvix/prefs/, with its trailing slash); every preference
    // file name is appended to it.
    wxString prefsDir;
    wxString pluginDir;                   // "<home>/.korvix/plugin/"
    // The element table and preference sets (atomPrefs->prefsData), made at start-up by
    // Start_Prefs, and the space-group setting records, made when first asked for
    // (atomPrefs->SettingList()).
    std::unique_ptr<AtomPrefs> atomPrefs;

    std::unique_ptr<kxList> docList;      // the open documents, owned
    int nextDocNumber = 0;                // Molecule-menu number of the next new document

    // ---- the "document closing" notification
    // A window that holds a document subscribes and is told, before the document goes, that it
    // closes: it hides and lets go of it. Subscribing returns the number that unsubscribes.
    // Subscribing or unsubscribing from inside a notification is safe; a subscriber added then is
    // not told of the document closing at that moment.
    using DocClosingFn = std::function<void(KorvixMolecule* doc)>;
    int SubscribeDocClosing(DocClosingFn fn);
    void UnsubscribeDocClosing(int subscription);
    // Tells every subscriber that `doc` closes.
    void NotifyDocClosing(KorvixMolecule* doc);
    // Closes a listed document: tells the subscribers, takes it off the list, makes the views
    // that show it show nothing, and hands it to the caller (null, and nothing told, when it is not
    // listed). Positions of the documents after it move down by one; a view showing another
    // document keeps it at its new position.
    std::unique_ptr<KorvixMolecule> Remove_Document(KorvixMolecule* doc);

    bool showSelection = true;            // selected atoms are marked in the view
    bool linkWindows = false;             // the second view follows the rotation of the main view
    bool perspective = true;
    bool spinMomentum = false;
    bool builderPicking = false;
    int handleMode = -1;                  // what a click on an atom does; -1 nothing
    int atomAction = ID_SELSTYLE_HIDE;    // the Selection entry applied to clicked atoms
    int dispStyle = 2;                    // display style of new documents; negative: atoms hidden
    int smallScreen = 0;                  // dialog reduction level 0..3
    int stereo = 0;                       // anaglyph on (1) or off (0)
    int stereoMode = 1;                   // anaglyph colour pair 1..6
    bool hideWindow = false;              // the main window is not shown
    double viewWidth = 800;
    double viewHeight = 600;
    double aspect = 1.0;

    std::vector<std::unique_ptr<_ScriptAr>> scripts;     // loaded scripts
    std::vector<std::unique_ptr<_GomAr>> gomTemplates;   // loaded output templates

    // The main window's operations that the document layer calls (menus, title, drawing, dialogs,
    // scripts, atom tools); null: none (a bare kxCore in a test). See kxOps.
    kxFrameOps* ops = nullptr;
    // The importers the file-type detection constructs, by name. Start-up (and a test that reads
    // files) registers the built-in ones (kxRegisterBuiltinImporters, src/import).
    kxImporterRegistry importers;
    // Index of the structure to read next from a file that holds several (the GULP reader raises it).
    int fileStructIndex = 0;
    // The lines after the CIF data block just read; the opening code makes further documents of them.
    wxArrayString pendingLines;
    // Where they come from: the file, and the line of it (from 1) that each stands on, so that a
    // document made of them names the file and its lines. Empty when not known.
    wxString pendingPath;
    std::vector<uint64_t> pendingLineNumbers;
    // The property window shown for the active document; owned by the document that made it.
    kxPropertyHost* curProperty = nullptr;

    // What the plot panel and the EPS, FIG and x-y plot devices share during a plot export.
    wxArrayString plotLines;        // output lines; a device empties it when made and appends to it
    int plotTextSize = 0;           // font size of the next text a device writes (the panel sets it)
    wxString plotTextAnchor;        // name of the anchor procedure of the next text
    int plotBBox[4] = {0, 0, 0, 0}; // drawn extents: x max, y max, x min, y min in page units
    int plotLineScale = 1;          // factor of every line width the EPS and FIG devices write

    // The active document of the current view, looked up from its position; null for none.
    KorvixMolecule* Get_Actmol() const;

    // The sorted atom list of the writers and, for each visit position i, the index of the entry
    // to visit; the writers fill both, the periodic duplicate test reads them.
    std::vector<_sortdef> sortList;
    std::vector<int> sortIndex;
    // The positions sortList points to; replaced with the list.
    std::vector<std::unique_ptr<veca>> sortPositions;
    // Raised whenever sortList is rebuilt or emptied, so that lookups made from one list know
    // when they are out of date.
    unsigned long sortGeneration = 0;

    // ---- finishing and rebuilding structures (kxCoreCrystal.cpp)
    // Gives the atoms of the document's current structure their numbers, display bits (showMode 0
    // or 1; 2 leaves them), and the element's charge and electronegativity where the charge is 0,
    // searches bonds when the current step has none (force as in molhelp::Calc_Bonds), and rebuilds
    // the cell-edge lines. A trajectory gets the defaults in every step and no bond search.
    void Do_Input_Defaults(KorvixMolecule* doc, int showMode, int force, int step);
    // Empties and refills the document's azTypes and azNum from all its structure records: every
    // atom of an element (number above 0) shown at its record's current step counts once for its
    // element; elements are listed in the order of first appearance.
    void Get_AzTypes(KorvixMolecule* doc);
    // Rebuilds the atoms of a crystal from its independent atoms for the cell's display range,
    // then the frame, numbers, bonds and element counts, and redraws. Distance, angle and dihedral
    // markers whose atoms are still there (same element, same place) are kept on the new atoms.
    void Add_Box(mol* m, cryst* cell, double margin);
    // Sets the display range back to one cell and rebuilds the box.
    void Clear_Box(mol* m);
    // Rebuilds the atoms of the document's current structure from the independent positions of
    // its current step: by symmetry expansion, or (preference open_molec_crys) as a plain copy;
    // then the cell frame, the defaults and the bonds. The atoms it replaces are released.
    void Make_Crystal(KorvixMolecule* doc);
    // The document's neighbour table: for every pair of atoms of the current structure closer
    // than `cutoff` at its last step (the separation folded by the box lengths when `fold`), both
    // atoms record the other, at most 200 neighbours each.
    void Make_NTable(KorvixMolecule* doc, double cutoff, bool fold, double boxX, double boxY, double boxZ);
    // The Cell entry of the Display menu: shows or hides the cell frame of the active document's
    // current structure, building the frame first, and returns whether it is shown now.
    bool Toggle_Cell();

    // ---- what the layers below ask (kxHelperContext, kxElementTable, kxPrefsHost)
    bool Helper_ActiveDoc(kxActiveDocFields* fields) const override;
    double Helper_Radius(int type, int set) const override;
    double Helper_BondDef(int type) const override;
    int Helper_DispStyle() const override { return dispStyle; }
    const crystprefL* Helper_SettingList() const override;
    const std::vector<_sortdef>& Helper_SortList() const override { return sortList; }
    const std::vector<int>& Helper_SortIndex() const override { return sortIndex; }
    double ElementMass(int type) const override;
    double ElementCharge(int type) const override;
    double ElementEN(int type) const override;
    wxString Prefs_Dir() const override { return prefsDir; }
    void Prefs_SetDispStyle(int style) override { dispStyle = style; }
    int Prefs_ActiveSet() const override;
    mol* Prefs_CurrentRecord() const override;
    void Prefs_SetViewBackColor(const rgbcolor& colour) override;
    void Prefs_Redraw() override;

private:
    kxViewDoc mainView_;
    kxViewDoc secondView_;
    std::vector<std::pair<int, DocClosingFn>> docClosing_;  // cleared entries wait for the end of a notification
    int nextSubscription_ = 1;
    int notifying_ = 0;  // depth of running notifications
    void DropClearedSubscriptions();
};

// The main window of this process. The main window installs itself at start-up; a test installs a
// bare kxCore. Installing a core also installs it as the element table of the atom records
// (kxSetElementTable). Null when none is installed.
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
