// ABINIT output: the structure is taken from the echo of the input variables ("acell", "rprim",
// "natom", "ntypat", "typat", "znucl" and "xred", "xangst" or "xcart"), which the program prints
// before and again after the run; the last value of each variable wins, so an optimisation gives its
// final structure. A variable may carry a data-set number ("acell2"); values run on over following
// lines that hold only numbers, and "3*0.0" repeats a value.
#pragma once

#include "model/import_func.h"
#include "import/ReadStructure.h"

class KorvixMolecule;
class kxCore;

bool kxParseAbinitOut(kxLineSource& src, kxStructure& out, wxString* error);

// The ABINIT output importer (mode 0): stores FMT_ABINIT and the data kind itself, 0 and 0 when the
// file holds no structure.
class abinit : public import_func {
public:
    abinit(kxCore* frame, KorvixMolecule* doc, mol* target, int mode);
};
