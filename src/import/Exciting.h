// exciting and ELK files.
//
// Input (elk.in, exciting.in): blocks that start with a keyword on a line of its own and hold their
// values on the following lines: "avec" (three lattice vectors in Bohr), "scale" and "scale1" to
// "scale3" (factors of all or of one vector), "atoms" (number of species; per species its file
// name in quotes, its atom count and one line per atom with the position in lattice coordinates
// and optionally a magnetic field), "cartesian" (.true.: positions are Cartesian Bohr). Text after
// ":" or "!" on a value line is a comment.
//
// Output (INFO.OUT): the geometry block "Lattice vectors :" (Bohr), then per species
// "Species : n (Symbol)" with its "atomic positions (lattice)" lines "i : x y z ...".
#pragma once

#include "model/import_func.h"
#include "import/ReadStructure.h"

class KorvixMolecule;
class kxCore;

// Reads an input file from the source's first line.
bool kxParseElkInput(kxLineSource& src, kxStructure& out, wxString* error);
// Reads the first geometry of an INFO.OUT file.
bool kxParseElkInfo(kxLineSource& src, kxStructure& out, wxString* error);

// The exciting/ELK importer: EXCITING_MODE_INPUT reads an input file, EXCITING_MODE_OUTPUT an
// INFO.OUT file; both rewind the reader. It stores FMT_EXCITING and DATA_CRYSTAL itself.
struct kxGridPage;
using vaspGridPage = kxGridPage;

class exciting : public import_func {
public:
    exciting(kxCore* frame, KorvixMolecule* doc, mol* target, int mode);
    // Reads the 3-D grid file of the page (RHO3D.OUT and the like, import/GridFiles.h) into the
    // page's data set, grid and value range; 0, or -1 after a message when it cannot be read.
    int Read_IsoData(vaspGridPage* page);
    // The volumetric read of the document (KorvixMolecule::Read_SurfData).
    int Read_IsoData(mol*, kxGridPage* page) override { return Read_IsoData(page); }
};
