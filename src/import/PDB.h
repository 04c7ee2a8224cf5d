// PDB files (Protein Data Bank): the cell and space group of CRYST1, the atoms of ATOM and HETATM
// records in their fixed columns (Cartesian Angstrom), and MODEL ... ENDMDL blocks as geometry steps.
#pragma once

#include "import/ReadStructure.h"

// Reads from the source's current line to END or the end of the file. Models after the first must
// hold as many atoms as the first; reading stops before one that does not. False, with a message,
// when no atom could be read or a record is broken.
bool kxParsePDB(kxLineSource& src, kxStructure& out, wxString* error);
