// ASW control file: categories start in the first column, their tokens ("NAME=value ...") run on
// over indented lines:
//     STRUC   ALAT=10.26 PLAT= 0 .5 .5  .5 0 .5  .5 .5 0
//     CLASS   ATOM=Si Z=14
//     SITE    ATOM=Si POS= 0 0 0
//             ATOM=Si POS= .25 .25 .25
// ALAT is in Bohr, PLAT and POS (Cartesian) in units of ALAT; X= gives a site in cell coordinates
// instead. The element of a site is the Z of its class, else its name.
#pragma once

#include "model/import_func.h"
#include "import/ReadStructure.h"

class KorvixMolecule;

bool kxParseASW(kxLineSource& src, kxStructure& out, wxString* error);

// The ASW CTRL importer (mode 1).
class asw : public import_func {
public:
    asw(mol* target, KorvixMolecule* doc, int mode);
};
