// kxPhononSetup: the non-widget half of the phonon displacement set-up phononExport. For the
// current structure of a document it names the space group, builds the phonon job file and
// writes the job folder "pcalc" beside the structure file: the undisplaced run O_0 and, for every
// atom written in its POSCAR, the runs X_n, Y_n and Z_n with that atom moved by 0.01 along the
// first, second and third cell axis. Every run folder gets its POSCAR, the INCAR read from beside
// the structure file, and byte copies of the POTCAR and KPOINTS found there. The document is not
// changed.
#pragma once

#include "document/VaspIncar.h"

#include <wx/string.h>

#include <memory>
#include <string>
#include <vector>

class KorvixMolecule;
class kxCore;

// The file beside `structureFile` named `name`, with the structure file's extension: INCAR for
// POSCAR, INCAR.xml for vasprun.xml.
wxString kxPhononCompanion(const wxString& structureFile, const wxString& name);

// The space-group label "RG %d (Sym: X_y)" of a group number: the point-group class is the first
// character of the group's Schoenflies symbol, "_" and what follows its first "_".
wxString kxPhononGroupLabel(int group);

class kxPhononSetup {
public:
    // Reads the INCAR beside the structure file (without one: the message, and the set-up stays
    // locked) and runs the space-group finder on the structure.
    kxPhononSetup(kxCore* frame, KorvixMolecule* doc);
    ~kxPhononSetup();
    kxPhononSetup(const kxPhononSetup&) = delete;
    kxPhononSetup& operator=(const kxPhononSetup&) = delete;

    kxCore* frame;
    KorvixMolecule* molecule;
    int locked = 1;  // 1: no INCAR was found, nothing is built or written
    std::unique_ptr<vasp_incar> incar;
    wxString symLabel;
    wxString jobText;

    // The document closed: the set-up lets go of it.
    void ForgetDocument(KorvixMolecule* closing);

    // Takes the atoms to write from the current structure (census, export order, duplicates on
    // the far cell faces left out), the job text and the POTCAR and KPOINTS bytes.
    void Init_Phon();
    // Number of atoms written in each POSCAR: the job's ATOMSCOUNT.
    size_t AtomCount() const { return written_.size(); }
    // The POSCAR text with the atom at place `displacedAtom` of writing order (-1 none) moved by
    // 0.01 along fractional coordinate `direction` (1, 2, 3; 0 none).
    std::string PoscarText(int displacedAtom, int direction) const;
    // Writes "POSCAR" into the folder; false when it could not be written.
    bool Save_O_POSCAR(const wxString& folder, int displacedAtom, int direction) const;
    // Writes the job folder and the job file. A structure without a cell, or with cell axes not
    // along x, y and z, gets a message and nothing is written; the first write failure is
    // reported and ends the writing.
    bool Save();

private:
    struct Written {
        int element;
        double f[3];
    };
    std::vector<Written> written_;  // in writing order
    std::vector<int> counts_;       // atoms per species of the counts line
    double rows_[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    bool hasCell_ = false;
    std::string potcar_, kpoints_;
    int closing_ = 0;
    wxString Source() const;
};
