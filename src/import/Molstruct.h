// molstruct file: a first line holding "molstruct", then a title line, the number of atoms and one
// line "symbol x y z" per atom (Cartesian Angstrom).
#pragma once

#include "model/import_func.h"
#include "import/ReadStructure.h"

class KorvixMolecule;

bool kxParseMolstruct(kxLineSource& src, kxStructure& out, wxString* error);

// The molstruct importer (mode 0).
class molstruct : public import_func {
public:
    molstruct(mol* target, KorvixMolecule* doc, int mode);
};
