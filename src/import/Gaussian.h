// Gaussian files: output (log) files with every orientation block as a geometry step, charges,
// SCF and MP2 energies, the dipole, the point group, harmonic vibrations, molecular orbitals,
// excited states and the periodic cell of a PBC run, with the cube files found beside them as
// volumetric data; input files with Cartesian atoms or a Z-matrix with variables; and cube files
// opened on their own, which become a molecule in the cell spanned by the grid.
#pragma once

#include "import/ImportKit.h"
#include "model/MolHelp.h"
#include "model/SpecInfo.h"
#include "model/import_func.h"

#include <wx/arrstr.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class KorvixMolecule;
class PrefsData;
struct kxGridPage;

// The quantum-chemistry module dialog as the reader reaches it.
class kxQCModuleHost {
public:
    virtual ~kxQCModuleHost() = default;
    virtual void HideModule() = 0;
};

// Identifiers of the module controls the reader answers.
enum {
    ID_GAUSS_DENSITY = 6576,
    ID_GAUSS_POTENTIAL = 6577,
    ID_GAUSS_ORBITAL = 6578,
    ID_GAUSS_HOMO = 6579,
    ID_GAUSS_LUMO = 6580,
    ID_GAUSS_ORBITAL_DOWN = 6581,
    ID_GAUSS_ORBITAL_UP = 6582,
    ID_GAUSS_SPECTRA = 6583,
    ID_GAUSS_CELL = 6584,
    ID_GAUSS_ORBITAL_CHOICE = 6585,
    ID_GAUSS_CLOSE = 6587,
};

// The controls the reader puts into the module dialog: "Density" with a hidden choice of the data
// pages beside it, "Spectra" when there are excited states, "Cell-Things" when there is a cell,
// and "Close".
struct kxQCControls {
    bool densityEnabled = false;
    wxArrayString pageEntries;
    bool pageChoiceEnabled = false;
    int pageSelection = -1;
    bool spectra = false;
    bool cellThings = false;
};

// Label codes of atomic orbitals: 10 shell + 0 for s, 1 to 3 for px, py, pz, 5 to 9 for the d
// functions z2, x2y2, xy, xz, yz (3 to 6 only); 0 for a label that is none of them.
int Get_OrbZahl(const wxString& label);

class gaussian : public import_func {
public:
    // Modes GAUSSIAN_MODE_OUT92, _OUT98 and _OUT03 read an output from the document's current
    // line, GAUSSIAN_MODE_INPUT an input file, GAUSSIAN_MODE_CUBE a cube file; -1 reads nothing.
    gaussian(mol* record, KorvixMolecule* document, int mode);

    // Reads the cube file of a "Gaussian Cube" page into it, and further orbitals of the file into
    // further pages; 1 when read. A page of the formatted checkpoint file has no data: -1. A file
    // that cannot be read is told and gives -1 with the page left empty.
    int Read_IsoData(mol* record, kxGridPage* page) override;

    // mol::nVib: three per atom less six, at least 1.
    void Eval_VibNum();
    // The harmonic-frequency block that starts at the current line.
    void Get_GaussVibration();
    // The orbital printout that starts at the current line, replacing the record's orbitals.
    void Read_GaussOrbits();
    // The molecule specification after the charge and multiplicity line: Cartesian lines, or a
    // Z-matrix with its variables.
    void Read_GausZMat(PrefsData* prefs);
    // Read_GausZMat from the line the reader holds instead of the next one.
    void ReadZMatFromCurrent();
    // A cube file opened on its own.
    void Read_OnlyCube();
    // The formatted checkpoint file: nothing is read from it.
    void Read_FCHKData(const wxString& path) {}

    // The module dialog of the record: fills in the controls the dialog shows and keeps the
    // dialog; every building of a module dialog adds the "-Module" lines of the data pages to the
    // record's info again. Returns true.
    bool OpenModule(kxQCModuleHost* dialog, kxQCControls* controls);
    // The action of a module control on a data page (which may be null). 6575 and 6587 hide the
    // dialog, 6576 reads and shows the data pages, 6584 turns the atoms into a crystal in the
    // record's cell; the orbital identifiers only move the current orbital, the spectrum shows
    // nothing.
    void Dialog_Action(int id, kxGridPage* page);
    void Make_Gauss_Dens();
    void Make_Gauss_Pot(kxGridPage* page) {}
    void Make_Gauss_MO(kxGridPage* page) {}
    void Make_Gauss_Spectra() {}

    int orbitalCount = -1;  // orbitals per printout; -1 until a basis count was read
    int curOrbital = 0, homoIndex = -1, lumoIndex = -1;
    // The dialog filled by OpenModule (not owned; the dialog clears it when it goes).
    kxQCModuleHost* qcDialog = nullptr;
    // The entry chosen in the module's orbital control.
    int orbitalSelection = 0;

private:
    enum class Orientation { Open, Standard, Input, ZMatrix };
    void ReadOutput(int mode);
    void ReadExcitedStates();
    // Forgets the atoms, steps and results of the job before, when a log holds several jobs.
    void StartJob();
    // The summary, the data files beside the output, and the cell of a periodic run.
    void Finish(int steps, int atomCount);
    void ReadInput();
    int Element(std::string_view symbol) const;
    // The element of an atom of an input's molecule section: a symbol ("C", "C1", "C(Iso=13)",
    // "C-CA-0.25", the ghost "Bq") or an atomic number. An unknown one refuses the input: the
    // person is told its name and line once, and -1 is returned.
    // kxNoAtomSite for a ghost ("Bq", "H-Bq").
    int InputElement(std::string_view word);
    // True when the Cartesian row split in `t` holds its three coordinates from token `first` on;
    // else the input is refused, naming the row's line.
    bool RowWhole(const kxTokens& t, size_t first);
    bool inputRefused_ = false;
    // Notes a ghost atom of the input, left out; TellGhosts says once, when the molecule section
    // has been read, which ones (each by its line and name).
    void TellGhost(std::string_view word);
    void TellGhosts();
    std::vector<std::pair<size_t, std::string>> ghosts_;
    _gstep* NewStep();
    kvo_atom* NewAtom(int type, const veca& position, int number, int step);

    KorvixMolecule* doc;
    molhelp helper;
    PrefsData* prefs = nullptr;
    mol* record;
    kxLineBuffer lineBuf;
    int cellRows_ = 0;  // translation vectors stored so far
    double cellVec_[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    int roots_ = 0;     // excited states announced by the last root count
};
