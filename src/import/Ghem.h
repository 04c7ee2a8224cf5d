// Ghemical project files (.gpr): atoms by atomic number, bonds with their kinds, coordinates in
// nanometres and partial charges. The bonds are the file's and stay as they are; since opening
// does not number or bond a Ghemical structure, the reader numbers its atoms itself.
#pragma once

#include "import/QcImporter.h"

class ghem : public kxQcImporter {
public:
    ghem(mol* record, KorvixMolecule* document, int mode);
};
