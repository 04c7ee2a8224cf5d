// MPQC output: every molecule the program prints,
//     unit = "angstrom"
//     {  n atoms                        geometry                     }={
//        1     O [    0.0000000000     0.0000000000     0.3693729440]
//        ...
//     }
// becomes one geometry step (an optimisation prints one per cycle). Coordinates are in Bohr unless
// the molecule names the unit "angstrom"; the index column may be missing ("{ atoms geometry }").
#pragma once

#include "model/import_func.h"
#include "import/ReadStructure.h"

class KorvixMolecule;

// A later geometry that cannot be read ends the reading with the frames before it, and `note`
// (kxDamagedFrameNote) says so.
bool kxParseMPQC(kxLineSource& src, kxStructure& out, wxString* error, kxNote* note = nullptr);

// The MPQC output importer (mode 0).
class mpqc : public import_func {
public:
    mpqc(mol* target, KorvixMolecule* doc, int mode);
};
