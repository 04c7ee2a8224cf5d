// Which menu entries can be chosen, which carry a check mark and what some of them are called, as a
// function of a small state record. The GUI gathers the record from the main window and the active
// document, computes the settings and applies them to its menus in order; entries that no setting
// names keep what they had.
#pragma once

#include <wx/string.h>

#include <vector>

// Where an entry is looked up: the menus of the menu bar (including their submenus), the view's
// popup menu (including its Handle submenu), the anaglyph menu, or the detached spectra menu.
enum kxMenuScope { SCOPE_BAR, SCOPE_VIEW, SCOPE_STEREO, SCOPE_SPECTRA };

struct kxMenuSetting {
    enum What { ENABLE, CHECK, LABEL };
    kxMenuScope scope;
    int id;
    What what;
    bool on = false;   // ENABLE, CHECK
    wxString label;    // LABEL
};

// What the menus show of the current structure record of the active document.
struct kxStructureFacts {
    int dataKind = 0;  // bits: 1 molecule, 2 crystal, 4 box
    int atomCount = 0;
    int spectrumKind = 0;
    bool hasCell = false;
    bool hasRecCell = false;
    int reciprocalSpaceGroup = 0;
    bool hasTrajectory = false, hasVibrations = false, hasVibAtoms = false, hasOrbitals = false;
    bool hasCharge1 = false, hasCharge2 = false, hasMagMom1 = false, hasMagMom2 = false;
    bool hasEnergy1 = false, hasEnergy2 = false, hasTemperature = false;
    wxString charge1Name, charge2Name, energy1Name, energy2Name;
    double dipoleAbs = -1.0;
    bool showSymbols = false, showCrystSymbols = false, showNumbers = false;
    bool showDistances = false, showAngles = false, showDiheds = false;
    bool showCharge1 = false, showCharge2 = false, showMagMom1 = false, showMagMom2 = false;
    bool showDipole = false, showQuadrupole = false, showTemperature = false, showCell = false;
    bool showEnergy1 = false, showEnergy2 = false;
    bool ignoreH = false, showHSymbol = false, showHNumber = false, noBonds = false, coloredBonds = false;
    bool showAtomKey = false, trackAtoms = false, showXCube = false, showXAtom = false;
    bool showCoordSys = false, coordSysAtZero = false;
    bool labelUnits = false, staticLabelSize = false, relocateLabels = false, keepLabels = false;
    bool labelLines = false, labelOrder1A = false;
};

struct kxTemplateKinds {
    bool crystal = true, molecule = true, box = true;
};

struct kxMenuInput {
    int documentCount = 0;
    // The current view has an active document with a current structure record; `facts` and the
    // document fields below are meaningful only then. Documents open without one are shown as
    // when no document is open.
    bool hasStructure = false;
    kxStructureFacts facts;
    bool undoAvailable = false;  // the document's undo list is not empty
    bool moveMode = false;
    bool merged = false;
    // The main window.
    bool secondWindowShown = false;
    bool propertyWindow = false;  // a property window to show again (Modules > PROPERTY)
    bool linkWindows = false;
    bool showSelection = true;
    int atomAction = 0;  // ID_SELSTYLE_* of the Selection submenu
    int dispStyle = 2;
    int handleMode = -1;
    std::vector<kxTemplateKinds> templates;  // loaded output templates, in loading order
};

std::vector<kxMenuSetting> kxComputeMenuState(const kxMenuInput& in);

// The Handle entry that carries the check mark for a handle mode, 0 for none.
int kxHandleModeEntry(int handleMode);
