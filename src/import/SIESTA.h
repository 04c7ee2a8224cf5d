// SIESTA input files (fdf): "Label value [unit]" lines and "%block Name ... %endblock Name"
// blocks; labels are compared without case and without "-", "_" and "."; "#" starts a comment.
// The structure comes from LatticeConstant (with its unit), the blocks LatticeVectors or
// LatticeParameters (in units of the lattice constant), AtomicCoordinatesFormat, and the blocks
// ChemicalSpeciesLabel (index, atomic number, label) and AtomicCoordinatesAndAtomicSpecies
// (x y z species). Coordinates are Cartesian Bohr unless the format says otherwise.
#pragma once

#include "model/import_func.h"
#include "import/ReadStructure.h"

class KorvixMolecule;
class kxCore;

// Reads fdf lines from the source's current line to the end.
bool kxParseSiesta(kxLineSource& src, kxStructure& out, wxString* error);

// The SIESTA input importer (mode 1): reads from the reader's current line on; stores FMT_SIESTA
// and the data kind itself, and 0 and 0 when it found nothing.
class siesta : public import_func {
public:
    siesta(kxCore* frame, KorvixMolecule* doc, mol* target, int mode);
};
