// What a document keeps of a GULP calculation: the keyword line, library, "output" lines and
// species lines of a GULP input it was read from, the job type and library chosen, the charge,
// occupancy and species texts of every atom the input names, and the interaction potentials the
// person accepted. The GULP readers fill it; the GULP input writer turns it, with the structure,
// into the text of a GULP input; the GULP dialog shows and edits it.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <memory>
#include <vector>

// One accepted interaction potential, as typed: the texts are parsed only when the input is
// written. `values` holds, in this order and each only when the potential's page has the
// control: the inner and outer cut-off, the form entry ("%d CH"), the variant entry ("%d CB"),
// then every parameter text of the kind. `options` is a flat list of (code, value) pairs.
struct _gulp_pot {
    int bodies = 0;      // 1 to 4: the number of atoms the potential couples
    int potIndex = 0;    // kind within its group (GULP_POT_*)
    int valueCount = 0;  // parameter fields plus cut-off fields
    std::vector<wxString> values;
    std::vector<int> options;
    std::vector<wxString> atomTypes;  // species of atom types 1 to `bodies`
};
using gulp_potL = std::vector<std::unique_ptr<_gulp_pot>>;

// Kinds: (bodies, potIndex).
enum {
    GULP_POT_SPRING = 0, GULP_POT_BOSELFENERGY = 1, GULP_POT_BSM = 2, GULP_POT_COSH_SPRING = 3, GULP_POT_UFF1 = 4,
};
enum {
    GULP_POT_LENNARD = 0, GULP_POT_COULOMB = 1, GULP_POT_BUCKINGHAM = 2, GULP_POT_GENERAL = 3, GULP_POT_MORSE = 4,
    GULP_POT_HARMONIC = 5, GULP_POT_SW2 = 6,
};
enum { GULP_POT_THREE = 0, GULP_POT_EXP_THREE = 1, GULP_POT_SW3 = 2, GULP_POT_HYDROGEN_BOND = 3, GULP_POT_UFF3 = 4 };
enum { GULP_POT_TORSION = 0, GULP_POT_UFF4 = 1 };

// Option codes of _gulp_pot::options.
enum {
    GULP_POTOPT_SCOPE = 1,           // 1 intermolecular only, 2 intramolecular only
    GULP_POTOPT_BONDING = 2,         // 1 bonded, 2 non-bonded, 3 one bond apart or non-bonded, 4 x13, 5 o14
    GULP_POTOPT_ENERGY_UNIT = 3,     // 0 eV, 1 kcal, 2 kJ/mol
    GULP_POTOPT_CUT_CORRECTION = 4,  // 0 none, 1 energy, 2 gradient
};

// One line of the species block of a GULP input: "Si core 4.0".
struct _gulpSpeciesOrder {
    wxString species;
    wxString charge;
    wxString kind;
};
using gulpSpeciesOrderL = std::vector<_gulpSpeciesOrder>;

// A GULP potential library: its file and the lines of its species block.
struct _GulpLib {
    wxString file;
    wxArrayString speciesLines;
};
using GulpLibAr = std::vector<_GulpLib>;

// The texts the input gives one atom (a row of the dialog's element grid). Rows follow the atoms
// the coordinate block walks: the independent atoms of a crystal, else all atoms.
struct GulpAtomRow {
    wxString label;      // element symbol
    int element = 0;     // element number
    wxString charge;     // "Charge"
    wxString occupancy;  // "Occup."
    wxString species;    // "Species": charge "/" kind, e.g. "4.0/core"; empty for none
};

enum { GULP_JOB_SINGLE = 0, GULP_JOB_OPTIMISE = 1, GULP_JOB_MD = 2 };

struct GulpJob {
    wxString keywordLine;  // first line of a read GULP input that does not begin with "#"
    wxString libraryName;  // library a read GULP input names
    wxString outputLines;  // the "output" lines of a read GULP input, each ending in a newline
    gulpSpeciesOrderL speciesOrder;

    int jobType = GULP_JOB_SINGLE;
    GulpLibAr libraries;     // the libraries offered
    int librarySel = 0;      // 0: "None selected"; k: libraries[k - 1]
    bool potentialsEnabled = true;  // the potentials are written, else the library line
    gulp_potL potList;

    std::vector<GulpAtomRow> rows;
    wxArrayString atomTypes;  // element/kind entries offered as potential atom types ("Si/core")

    // The library name of choice `k` (file name without folder and extension).
    wxString LibraryTitle(size_t k) const;
    // The species text of an atom label from the species lines: the charge, "/", the kind of the
    // first line of that species (a line of kind `kind` is preferred when one is given); empty
    // when no line names it.
    wxString Get_AtomSpecies(const wxString& label, const wxString& kind = wxString()) const;
};
