// The text of a Gaussian job: Link 0 lines, the route line, title, charge and multiplicity, and
// the geometry of one structure record, as a Z-matrix with named variables when the Z-Matrix box
// is ticked and the record has one (with dummy atoms where Gaussian needs them), else as
// Cartesian coordinates of the atoms shown at its current step. The Gaussian dialog is a view of
// these settings; the job is built here without any window.
#pragma once

#include "model/veca.h"

#include <wx/string.h>

#include <utility>
#include <vector>

class KorvixMolecule;
class PrefsData;
class kvo_atom;
class kxCore;
class mol;

// The entries of the dialog's choices and radio boxes, in order; the settings hold indices into
// them.
extern const std::vector<const char*> kGaussMethods;      // "HF", "MP2", ... "B3P86"
extern const std::vector<const char*> kGaussBases;        // "STO-3G", ... "ChkBas"
extern const std::vector<const char*> kGaussRunTypes;     // "SCF", "Opt", ... "Stable"
extern const std::vector<const char*> kGaussPopulations;  // "Default", "Regular", ... "NBO"
extern const std::vector<const char*> kGaussGeometries;   // "None", "Geom=Chk", "Restart"
extern const std::vector<const char*> kGaussGuesses;      // "None", "Guess=Read", ...
extern const std::vector<const char*> kGaussForceConstants;  // "None", "ReadFC", "CalcFC"

// What the dialog's controls say, with the defaults of a new dialog.
struct kxGaussSettings {
    int method = 0, basis = 0, runType = 0, population = 0;
    int geometry = 0, guess = 0, forceConstants = 0;
    bool unrestricted = false, print = false;
    bool heavyPol = false, heavyDif = false, hydrPol = false, hydrDif = false;
    bool ts = false, noVarAcc = false, zMatrix = false, scfTight = false, fineGrid = false, test = false;
    wxString chk = "a.chk", mem = "2MW", nproc = "1", multi = "1", charge = "0", title = "Nothing important";
    // Whether the four polarisation and diffuse boxes can be ticked: only the split-valence
    // bases ("...G") take them.
    bool functionsEnabled = true;
};

struct kxGaussJob {
    wxString text;
    // The settings as the job leaves the controls: the polarisation and diffuse boxes enabled by
    // the basis, and a ticked hydrogen box ticks its heavy-atom box too.
    kxGaussSettings controls;
    // Said once beside the written text: partly occupied sites of a crystal written as whole atoms
    // (kxWholeAtomsNote). Empty otherwise.
    wxString note;
};

// The job for the record (null: no geometry), element symbols from preference set `prefSet`.
// Numbers carry a decimal point whatever the locale; the text ends with the empty line that
// closes the molecule section.
// Cartesian coordinates are written of `cartesian` when given (the atoms of a crystal's cell),
// else of the record's atoms shown at its current step.
kxGaussJob kxComposeGaussJob(const kxGaussSettings& settings, mol* record, const PrefsData* prefs,
                             unsigned prefSet,
                             const std::vector<std::pair<const kvo_atom*, veca>>* cartesian = nullptr);

// The job of the document's current structure as the Gaussian dialog makes it: element symbols of
// the document's preference set, and for a crystal or a periodic box the atoms of its cell once,
// in Cartesian coordinates (a Z-matrix of the drawn block would hold the copies on its faces).
kxGaussJob kxComposeDocumentGaussJob(const kxGaussSettings& settings, kxCore* core, KorvixMolecule* document);

// The variable suffix of Z-matrix line j (from 0): two letters counting from "AA" and the line
// number, so line 1 is "BA2" and line 26 "AB27". The GAMESS-US input names its variables alike.
wxString kxZMatVariableTag(int j);
