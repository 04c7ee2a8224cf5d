// The small structure layout of the PLOC-NDDO and Ostrel-MULT programs: a header line, a line of
// element names, a comment line, a line with the periodicity p, the atom count and a third number,
// p lattice values in up to two lines, and one line per atom with its atomic number and
// coordinates. A non-periodic file is a molecule; a periodic one a crystal of space group 1 built
// from its independent atoms.
#pragma once

#include "import/QcImporter.h"

#include <wx/arrstr.h>

class kxOstrelLayout : public kxQcImporter {
public:
    const wxArrayString& ElementNames() const { return elementNames_; }
    const wxString& Comment() const { return comment_; }
    int Periodicity() const { return periodicity_; }
    int ThirdNumber() const { return third_; }

protected:
    kxOstrelLayout(mol* record, KorvixMolecule* document, int mode);

private:
    void ReadCell(cryst* cell);

    wxArrayString elementNames_;
    wxString comment_;
    int periodicity_ = 0;
    int atomCount_ = 0;
    int third_ = 0;
};

// Files of the PLOC-NDDO program.
class ostrel_ploc : public kxOstrelLayout {
public:
    ostrel_ploc(mol* record, KorvixMolecule* document, int mode) : kxOstrelLayout(record, document, mode) {}
};
