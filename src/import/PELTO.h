// Outputs of the Pelto molecular-dynamics program: the job title, the simulation box, the time
// step, and one block of atomic coordinates per printed step, each followed by the temperature and
// the kinetic and potential energies of that step; optionally a charge per atom.
#pragma once

#include "import/QcImporter.h"

class solsim : public kxQcImporter {
public:
    // Reads from the current line of the document's reader on; -1 reads nothing.
    solsim(mol* record, KorvixMolecule* document, int mode);

private:
    // Reads the header line last read; false when it is malformed.
    bool HeaderLine(int* flags);
    // Reads a block of coordinates as a step; false at its end, with what stopped the reading
    // in `damage` when the block cannot be read.
    bool Block(int* steps, kxStepDamage* damage);
    void StepValues(_gstep* step);
};
