// Printed outputs of the TURBOMOLE programs: every block of atomic coordinates (Bohr) is a geometry
// step of the same atoms, and the first table of normal modes is a vibration set, frequencies in
// cm-1 (an imaginary one negative) with the displacement of every atom in every mode.
#pragma once

#include "import/QcImporter.h"

class turbomol : public kxQcImporter {
public:
    // Reads from the current line of the document's reader on; -1 reads nothing.
    turbomol(mol* record, KorvixMolecule* document, int mode);

    // Three modes per atom (1 for a structure without atoms).
    void Eval_TurboVibNum(mol* record);
    // Reads the normal-mode table; the line read last is the fourth after its header line.
    void Get_TurboVibration(mol* record);

private:
    // Reads the coordinate block whose title line was read last as step `block` (from 0); false,
    // with no step made, when it cannot be read (then `damage` says why, when it is worth telling).
    bool CoordinateBlock(int block, kxStepDamage* damage);
    // Reads `count` frequencies from token 2 on of the line read last, as modes numbered `first`.
    void Frequencies(_freq_set* set, int first, int count);
};
