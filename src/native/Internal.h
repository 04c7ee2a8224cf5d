// interna: reader of the program's own text structure file (first line "KORVIXINTERNAL ...").
// Reads the document's line reader into a structure record: atoms with per-step positions,
// display state, charges, arrows, displacements, colours, radii and labels; the bonds of the step;
// the document's triangles and four-cornered planes; the record's planes, Z-matrix, texts and
// orientation; and, by the kind of data, the cell with its independent atoms, a trajectory in a
// periodic box, or vibration modes.
#pragma once

#include "model/import_func.h"

#include <wx/string.h>

#include <vector>

class KorvixMolecule;
class PrefsData;
class mol;

class interna : public import_func {
public:
    // Mode -1 makes the object only; any other mode reads the whole file.
    interna(mol* record, KorvixMolecule* doc, int mode);
    ~interna() override = default;

    KorvixMolecule* doc;  // not owned
    // The line buffer the file is read through: it grows to hold a line of any length whole.
    std::vector<char> line = std::vector<char>(512, '\0');
    mol* record;          // not owned

    // The version class (1 to 4) of a first line.
    static int VersionClass(const wxString& firstLine);

private:
    void Read();
};
