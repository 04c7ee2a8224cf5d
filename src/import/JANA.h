// JANA2000 structure: the file read holds the cell and the space group ("cell a b c alpha beta
// gamma", "spgroup symbol number", "symmetry" lines with the operators in x1, x2, x3, "atom Symbol
// ..." for each atom type, in order); the atoms are in
// the companion file of the same name with the extension m40: a first line whose first number is the
// atom count, then per atom a line "label type adp-kind occupancy x y z" (cell coordinates), followed
// by lines of numbers only (displacement parameters), which are skipped.
#pragma once

#include "model/import_func.h"
#include "import/ReadStructure.h"

class KorvixMolecule;
class kxCore;

// The cell, group and atom types of the structure file; `types` receives the element of each atom
// type in order.
bool kxParseJanaM50(kxLineSource& src, kxStructure& out, std::vector<int>* types, wxString* error);
// The atoms of the m40 file.
bool kxParseJanaM40(kxLineSource& src, const std::vector<int>& types, kxStructure& out, wxString* error);
// The name of the atom file beside a structure file.
wxString kxJanaAtomFile(const wxString& structureFile);

struct kxGridPage;
using vaspGridPage = kxGridPage;

// The JANA2000 importer (mode 0).
class jana : public import_func {
public:
    jana(kxCore* frame, KorvixMolecule* doc, mol* target, int mode);
    // Reads the density map of the page, written as an XSF 3-D data grid (import/GridFiles.h),
    // into the page's data sets, grid and value range; 0, or -1 after a message when it cannot be
    // read.
    int Read_IsoData(vaspGridPage* page);
    // The volumetric read of the document (KorvixMolecule::Read_SurfData).
    int Read_IsoData(mol*, kxGridPage* page) override { return Read_IsoData(page); }
};
