// The text of a GAMESS-US input ($CONTRL, $SCF, $MP2, $STATPT, $DFT, $BASIS, $GUESS, $DATA) for
// one structure record, and the settings a new GAMESS-US dialog starts from: those of a GAMESS-US
// input the record was read from, and the point group found for the structure. The dialog is a
// view of these settings; the text is built here without any window.
#pragma once

#include "model/veca.h"

#include <wx/string.h>

#include <utility>
#include <vector>

class GamessUS;
class KorvixMolecule;
class kvo_atom;
class kxCore;
class PrefsData;
class mol;
class molhelp;

// The entries of the dialog's choices and of its guess box, in order.
extern const std::vector<const char*> kGamessMethods;          // "HF", "MP2", "CCD", "CCSD", "CCSD(T)"
extern const std::vector<const char*> kGamessBases;            // "STO-3G", ... "CCQ"
extern const std::vector<const char*> kGamessRunTypes;         // "Energy", "Optimize"
extern const std::vector<const char*> kGamessDftExchange;      // "None", "S - Slater", ...
extern const std::vector<const char*> kGamessDftCorrelation;   // "None", "VWN - Vosko et al.", ...
extern const std::vector<const char*> kGamessGuesses;          // "None", "GUESS=HUCKEL", "GUESS=HCORE"

// What the dialog's controls say and which of them can be used, with the defaults of a new
// dialog.
struct kxGamessSettings {
    int method = 0, basis = 0, runType = 0, dftExchange = 0, dftCorrelation = 0, guess = 0;
    bool unrestricted = false, zMatrix = false;
    bool heavyPol = false, heavyDif = false, hydrPol = false, hydrDif = false;
    wxString coreElectrons, title = "Nothing important", mult = "1", charge = "0", symmetry = "C1";
    bool zMatrixEnabled = true, dftExchangeEnabled = true, dftCorrelationEnabled = false, coreEnabled = false;
};

struct kxGamessInput {
    wxString text;
    // The settings as the composition leaves the controls: the method decides which of the DFT
    // choices and the core-electron field can be used ("MP2" also sets the DFT choices back to
    // "None"), and the exchange choice whether the correlation choice can.
    kxGamessSettings controls;
    // Said once beside the written text: partly occupied sites of a crystal written as whole atoms
    // (kxWholeAtomsNote). Empty otherwise.
    wxString note;
};

// The input for the record (null: no atoms), element symbols from preference set `prefSet`.
// The $DATA group is always written in C1 with every atom listed; the point group of the
// settings goes into the title line. Numbers carry a decimal point whatever the locale.
// With the Z-Matrix box ticked the Z-matrix is written as the Gaussian job writes it (kxPlaceZMatrix:
// clear angles, dummy atoms X, each molecule's references within it). Cartesian coordinates are
// written of `cartesian` when given (the atoms of a crystal's cell).
kxGamessInput kxComposeGamessInput(const kxGamessSettings& settings, mol* record, const PrefsData* prefs,
                                   unsigned prefSet,
                                   const std::vector<std::pair<const kvo_atom*, veca>>* cartesian = nullptr);

// The input of the document's current structure as the GAMESS-US dialog makes it: element symbols
// of the document's preference set, and for a crystal or a periodic box the atoms of its cell once,
// in Cartesian coordinates, as the Gaussian job writes them.
kxGamessInput kxComposeDocumentGamessInput(const kxGamessSettings& settings, kxCore* core, KorvixMolecule* document);

// The settings of a GAMESS-US input deck as read, over `settings` (method, run type, basis,
// functions, DFT, Z-matrix, title, point group, multiplicity, charge). A Z-matrix request counts
// only while the Z-matrix box can be ticked.
void kxGamessTakeOver(const GamessUS& deck, kxGamessSettings& settings);

// The point-group search tries axes through up to six atoms at a time, so its cost grows with
// about the seventh power of the atom count (a quarter of a second for 20 atoms, hours for 100).
// A new dialog looks for the point group of structures up to this size only; the group goes into
// the title line alone, so a larger structure loses nothing of its calculation.
constexpr size_t GAMESS_POINT_GROUP_ATOMS = 24;

// The settings a new dialog starts from for the record: the defaults, the Z-matrix box usable
// only for a record with a Z-matrix, the settings of the GAMESS-US input it was read from, and
// the point group found for the structure at its current step (`helper` may be null, or the
// structure larger than GAMESS_POINT_GROUP_ATOMS: none is looked for).
kxGamessSettings kxGamessStartSettings(mol* record, molhelp* helper);
