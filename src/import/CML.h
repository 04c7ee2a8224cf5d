// CML files (Chemical Markup Language): the first <molecule> with its <atomArray>, atoms written
// either as <atom elementType=".." x3=".." y3=".." z3=".."/> elements (or xFract, yFract, zFract in
// a crystal, or x2, y2 for a flat drawing) or as the array form, whose attributes hold one value per
// atom. A <crystal> gives the cell as scalars a, b, c, alpha, beta, gamma and the symmetry as
// <transform3> matrices (4 x 4, row by row), which expand the atoms into the cell.
#pragma once

#include "model/import_func.h"
#include "import/ReadStructure.h"

class KorvixMolecule;

// Reads the file from the source's first line.
bool kxParseCML(kxLineSource& src, kxStructure& out, wxString* error);

// The CML importer (mode 0): rewinds the reader; stores FMT_CML and the data kind itself.
class cml : public import_func {
public:
    cml(mol* target, KorvixMolecule* doc, int mode);
};
