// FPLO output: the structure information the program prints,
//     lattice vectors
//     a1 :    0.000000   5.130000   5.130000
//     a2 :   ...
//     a3 :   ...
//     ...
//     Number of sites :    2
//     No.  Element WPS CPA-Block    X      Y      Z
//       1    Si     001    1       0.0    0.0    0.0
// with vectors and site positions in Cartesian Bohr. The last structure block of the file is read.
#pragma once

#include "model/import_func.h"
#include "import/ReadStructure.h"

class KorvixMolecule;

bool kxParseFPLO(kxLineSource& src, kxStructure& out, wxString* error);

struct kxGridPage;
using vaspGridPage = kxGridPage;

// The FPLO output importer (mode 0).
class fplo : public import_func {
public:
    fplo(mol* target, KorvixMolecule* doc, int mode);
    // Reads the FPLO grid file of the page (an XSF 3-D data grid, import/GridFiles.h) into the
    // page's data sets, grid and value range; 0, or -1 after a message when it cannot be read.
    int Read_IsoData(vaspGridPage* page);
    // The volumetric read of the document (KorvixMolecule::Read_SurfData).
    int Read_IsoData(mol*, kxGridPage* page) override { return Read_IsoData(page); }
};
