// ICSD text records. A record gives the cell, the space group and the independent atoms:
//     *data for ICSD #  9863
//     Coll Code       9863
//     ...
//     Unit Cell       5.6402(1) 5.6402(1) 5.6402(1) 90. 90. 90.
//     Space Group     F m -3 m
//     SG Number       225
//     ...
//     Atom  #  OX  SITE      x           y           z           SOF      H
//     Na    1  +1  4 a       0           0           0           1.       0
//     Cl    1  -1  4 b       0.5         0.5         0.5         1.       0
//     *end for ICSD #9863
// The atom table ends at an empty line, at the end marker or at the next keyword line. A space
// group symbol may end in the ICSD setting letter: "H" or "R" (hexagonal or rhombohedral axes of
// a rhombohedral group), "S" or "Z" (first or second origin choice).
//
// ICSD_MODE_PLAIN reads the one record of the file from its top; ICSD_MODE_COLLECTION reads a
// collection export, several records each opened by "*data for ICSD", and takes the first.
#pragma once

#include "model/import_func.h"
#include "import/ReadStructure.h"

class KorvixMolecule;

bool kxParseICSD(kxLineSource& src, kxStructure& out, bool collection, wxString* error);

// The ICSD importer: ICSD_MODE_COLLECTION or ICSD_MODE_PLAIN; it rewinds the reader.
class icsd : public import_func {
public:
    icsd(mol* target, KorvixMolecule* doc, int mode);
};
