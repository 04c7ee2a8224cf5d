// Files of the Ostrel-MULT format: the layout the PLOC-NDDO files share (import/PLOC.h).
#pragma once

#include "import/PLOC.h"

class ostrel_mult : public kxOstrelLayout {
public:
    ostrel_mult(mol* record, KorvixMolecule* document, int mode) : kxOstrelLayout(record, document, mode) {}
};
