// The phonon job: the job file of a finite-displacement job folder ("PHONON CALC") and the VASP
// OUTCAR files of its runs beside it: O_0 the reference, X_n, Y_n, Z_n atom n moved along the
// three cell axes. The record gets the atoms and cell of the reference run and one geometry step
// per run; each atom's arrow of a run is its force (reference) or force change (displaced run).
// The force changes then give the phonon dispersion along the job's q path, a page of the
// document's property window.
#pragma once

#include "analysis/PhononDispersion.h"
#include "import/ImportKit.h"
#include "model/MolHelp.h"
#include "model/import_func.h"

#include <wx/string.h>

#include <string>
#include <vector>

class KorvixMolecule;
class kxCore;
struct kxPropPage;

class phonon : public import_func {
public:
    phonon(kxCore* frame, KorvixMolecule* doc, mol* record, int mode);
    ~phonon() override;

    // Reads the reference run and the displaced runs into the record and the mass lists.
    // False when a run could not be read (the person is told); the runs before it stay.
    bool Read_VASP_Forces();
    // Reads the runs, then computes and adds the dispersion page (nothing when the job cannot
    // give one; the person is told why).
    void Read_Forces();

    kxPropPage* property = nullptr;  // the page made, in the document's property window
    unsigned atomsCount = 0;
    double displacement = 0;
    mol* record;
    kxCore* frame;
    KorvixMolecule* doc;
    molhelp helper;
    long double lattice[3] = {0, 0, 0};
    std::vector<kxQSegment> segments;
    std::vector<double> speciesMass;
    std::vector<int> speciesElement;  // from the "VRHFIN =El:" lines, 0 where none named one
    std::vector<int> speciesCount;
    std::vector<double> atomMass;
    int totalAtoms = 0;
    // Which of the lines the dispersion needs the job file had.
    bool hasAtomLine = false, hasLatticeLine = false, hasQPath = false;
    PhononDispersion dispersion;

private:
    // One run's OUTCAR: the reference (every force block, species and cell) or a displaced run
    // (its first force block). False when the file cannot be opened.
    bool ReadRun(const wxString& path, bool reference);
    // Reads one force block after its header line; false when it ended early.
    bool ReadBlock(kxLineBuffer& lines, bool reference, bool first);
    void ReadCell(kxLineBuffer& lines);
    int SpeciesElement(size_t species) const;
    int steps_ = 0;
};
