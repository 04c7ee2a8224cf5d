// Input files of the plane-wave program SPHInX: a nested language of named blocks in braces and
// statements "name = value;". The reader gathers the statements of a file and its include files
// and keeps the table of assignments, each value with the names assigned before it replaced by
// their values. It builds no structure: the record handed to it stays as it was.
#pragma once

#include "import/ImportKit.h"
#include "model/import_func.h"

#include <wx/arrstr.h>

class KorvixMolecule;

class sphinx : public import_func {
public:
    // Prepares the reader; reads nothing.
    sphinx(mol* record, KorvixMolecule* document, int mode);

    // Reads the whole file of the document's line reader, include files merged where they are
    // named, into the statement list and the assignment table.
    void Read_Input();
    // Enters the assignments of one statement into the table.
    void Read_Line(wxString statement);
    // True exactly when both values are greater than 0.
    bool Read_ZMatrix(double a, double b) const { return a > 0 && b > 0; }

    const wxArrayString& Statements() const { return statements_; }
    const wxArrayString& Names() const { return names_; }
    const wxArrayString& Values() const { return values_; }
    int Depth() const { return depth_; }
    // The section of the last statement looked at: 1 PSEUDOPOT, 2 STRUCTURE, 3 BASIS,
    // 4 PWHAMILTONIAN, 5 INITIALGUESS, 6 MAIN, 0 none.
    int Section() const { return section_; }

private:
    KorvixMolecule* doc;
    int depth_ = 0;
    int section_ = 0;
    wxArrayString statements_;
    wxArrayString names_;
    wxArrayString values_;
};
