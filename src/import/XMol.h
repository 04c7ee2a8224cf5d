// XMol XYZ files: frames of an atom count, a comment line and one line per atom ("symbol x y z",
// Angstrom); several frames become geometry steps. The extended form carries the cell in the
// comment line (Lattice="ax ay az bx by bz cx cy cz") and names its columns (Properties=...).
#pragma once

#include "model/import_func.h"
#include "import/ReadStructure.h"

class KorvixMolecule;
class kxCore;

// Reads frames from the source's current line to the end. Frames after the first must have the
// first frame's atom count; reading stops before a frame that does not. False, with a message,
// when not even one whole frame could be read. A later frame that cannot be read (damaged,
// of another size, cut short) ends the steps; the frames before it are kept, and `note` (when
// given) tells which frame and line stopped the reading.
bool kxParseXYZ(kxLineSource& src, kxStructure& out, wxString* error, kxNote* note);
bool kxParseXYZ(kxLineSource& src, kxStructure& out, wxString* error);

// The XMol XYZ importer: rewinds the document's reader and reads every frame (mode 0).
class xmol : public import_func {
public:
    xmol(mol* target, KorvixMolecule* doc, int mode);
};
