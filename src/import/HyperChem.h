// HyperChem HIN files: the atoms of the first molecule (between its "mol" and "endmol" lines) with
// their elements and Cartesian positions in Angstrom. The file's bond lists and partial charges are
// not taken: the bonds are computed from the covalent radii.
#pragma once

#include "import/QcImporter.h"

class hyperchem : public kxQcImporter {
public:
    hyperchem(mol* record, KorvixMolecule* document, int mode);
};
