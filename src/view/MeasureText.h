// The texts of the measurement window: for the four picked atoms of a document (A the newest) their
// coordinates, number and element, their cell fractions (crystal) or shifted coordinates (shifted
// view), and the distances AB, BC, CD, the angles ABC, BCD and the dihedral ABCD. Slots that are
// empty give the "n.a." lines.
#pragma once

#include <wx/string.h>

class KorvixMolecule;
class kxCore;

struct kxMeasureLines {
    wxString header;
    wxString atom[4];    // "ATOM A:" .. "ATOM D:"
    wxString second[4];  // "(frac):" or "(offset):" line of each atom
    wxString ab, bc, cd;
};

// The lines for the current structure record of `doc` (positions of the shown vibration frame
// while a vibration is shown, else the drawn positions). A crystal's cell matrices are rebuilt
// first.
kxMeasureLines kxMeasureText(kxCore& core, KorvixMolecule* doc);
