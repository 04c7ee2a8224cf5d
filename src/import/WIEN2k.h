// WIEN2k structure files (case.struct): a title, the lattice letter with the number of
// inequivalent atoms, the calculation mode, the cell constants in Bohr, then per inequivalent atom
// its positions ("X=... Y=... Z=...", MULT lines in all), its name line with the nuclear charge
// ("Z: 26.0") and its local rotation matrix.
//
// Positions are cell coordinates of the conventional cell for the lattice letters P, H, F, B, CXY,
// CYZ and CXZ (the centred lattices list one atom per lattice point) and of the primitive
// rhombohedral cell for R.
#pragma once

#include "model/import_func.h"
#include "import/ImportKit.h"
#include "import/ReadStructure.h"

class KorvixMolecule;
class kxCore;

// Reads a struct file from the source's current line. The result holds every atom of its cell
// (group 1): centring translations are applied, and an R lattice gets its primitive vectors.
// latticeSymbol receives the lattice letter as the file wrote it (blanks removed).
bool kxParseWien2k(kxLineSource& src, kxStructure& out, wxString* latticeSymbol, wxString* error);

// The WIEN2k struct importer (mode 0): rewinds the document's reader; the cell keeps the lattice
// letter and its Bravais matrix.
class wienXX : public import_func {
public:
    wienXX(kxCore* frame, KorvixMolecule* doc, mol* target, int mode);
};
