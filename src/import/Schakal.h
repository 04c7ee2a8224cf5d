// SCHAKAL keyword files: a "CELL" line with the lattice constants and angles, an "SP " line with
// the space-group symbol and "ATOM" lines with the independent atoms in cell coordinates (origin
// choice 1), expanded over the group into the atoms of the cell. A group with two origin choices
// is kept in origin choice 2, its atoms moved there.
#pragma once

#include "import/QcImporter.h"

class schakal : public kxQcImporter {
public:
    // Reads from the current line of the document's reader on; -1 reads nothing.
    schakal(mol* record, KorvixMolecule* document, int mode);

private:
    // False, with the person told why, when the group cannot be set up.
    bool SetUpGroup(const wxString& symbol);
};
