// PDB files (Protein Data Bank): the cell and space group of CRYST1, the atoms of ATOM and HETATM
// records in their fixed columns (Cartesian Angstrom), and MODEL ... ENDMDL blocks as geometry steps.
#pragma once

#include "model/import_func.h"
#include "import/ReadStructure.h"

class KorvixMolecule;
class kxCore;

// Reads from the source's current line to END or the end of the file. Models after the first must
// hold as many atoms as the first; reading stops before one that does not. False, with a message,
// when no atom could be read or a record is broken.
bool kxParsePDB(kxLineSource& src, kxStructure& out, wxString* error);
// The same; a later model that cannot be read (a record that is no atom, another count of atoms,
// the file cut inside it) ends the reading, the models before it kept, and `note` says so.
bool kxParsePDB(kxLineSource& src, kxStructure& out, wxString* error, kxNote* note);

// The PDB importer (mode 1): reads from the reader's current line on.
class pdb : public import_func {
public:
    pdb(kxCore* frame, KorvixMolecule* doc, mol* target, int mode);
};
