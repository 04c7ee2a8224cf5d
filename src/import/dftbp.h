// DFTB+ gen geometries (GEOM.OUT.GEN): the atom count and kind (C cluster, S periodic with
// Cartesian positions, F periodic with fractional positions), the species line, one line per atom
// with its species and position, and for a periodic geometry the origin and the three lattice
// vectors. A cluster is a molecule; a periodic geometry a crystal of space group 1.
#pragma once

#include "import/QcImporter.h"

#include <vector>

class dftbpp : public kxQcImporter {
public:
    dftbpp(mol* record, KorvixMolecule* document, int mode);

private:
    // False, with the person told, for an atom line naming a species the species line lacks.
    bool ReadAtoms(long count, const std::vector<int>& species, std::vector<kvo_atom*>* atoms);
};
