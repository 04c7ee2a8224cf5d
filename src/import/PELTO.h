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
    // Reads the coordinate block whose header line was read last; false when reading stops.
    bool Block(int* steps);
    void StepValues(_gstep* step);
};
