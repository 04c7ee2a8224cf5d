// Output of the extended-Hückel program bind. The geometry is the block that follows the header
// line "Positions of atoms (in Angstroms)" (or the input's "Geometry"): an optional atom count, then
// one line "number symbol x y z" per atom, Cartesian Angstrom; "&" is a dummy atom. Reading starts at
// the reader's current line, right after the line that named the file.
#pragma once

#include "model/import_func.h"
#include "import/ReadStructure.h"

class KorvixMolecule;

bool kxParseBind(kxLineSource& src, kxStructure& out, wxString* error);

// The bind output importer (mode 0): stores FMT_BIND and the data kind itself, 0 and 0 when it
// finds no geometry.
class bynd : public import_func {
public:
    bynd(mol* target, KorvixMolecule* doc, int mode);
};
