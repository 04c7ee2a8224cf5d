// CIF files (Crystallographic Information File): the first data block of the file gives the cell,
// the space group (by Hermann-Mauguin symbol or by number), the symmetry operators when it lists
// them, and the atom sites with their occupancies. Reading stops on the line that starts the next
// data block, so that the rest of the file can be opened as further structures.
#pragma once

#include "model/import_func.h"
#include "import/ReadStructure.h"

class KorvixMolecule;
class kxCore;

#include <wx/arrstr.h>

// One symmetry operator x' = R x + t in cell coordinates.
struct kxSymOp {
    double rot[3][3];
    double trans[3];
};

// Parses an operator written as three comma- or blank-separated components ("-x+1/2, y, z",
// "x-y,x,z+1/6", "1/2+x y -z"); false for anything else, and for coefficients that no operator
// has (kxOperatorPlausible).
bool kxParseSymOp(const std::string& text, kxSymOp* op);

// Reads the first data block from the source's current line: the sites as the file lists them
// (the asymmetric unit), the group named by symbol or number, and the file's operators when it
// lists them (in symOps; they then expand the sites instead of the group's setting). False, with
// a message, when the block has no cell, no atom sites, unreadable coordinates or operators.
bool kxParseCIF(kxLineSource& src, kxStructure& out, wxString* error);

// The CIF importer (mode 0): rewinds the document's reader and reads the first data block; the
// reader is left on the line that starts the next block.
class cif : public import_func {
public:
    cif(mol* target, KorvixMolecule* doc, int mode);
};
