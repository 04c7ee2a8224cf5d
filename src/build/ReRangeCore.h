// The re-range module of a crystal without its widgets: its element lists, the state of its Make
// button, and Strip Cell, which hides the atoms on the cell's upper faces (fractional coordinate 1
// along a, b or c) that have an equivalent atom on the opposite face and turns the first bond of
// each into a periodic bond to that atom.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

class KorvixMolecule;
class kxCore;
class mol;
class molhelp;

enum {
    ID_RERANGE_CENTER_LIST = 6386,
    ID_RERANGE_CORNER_LIST = 6387,
    ID_RERANGE_CLOSE = 6905,
    ID_RERANGE_MAKE = 6906,
    ID_RERANGE_STEPS = 6907,
    ID_RERANGE_STRIP_CELL = 6908,
};

// The element symbols of the document's shown atoms, one per element in order of first appearance
// (the element census of the document is refreshed first).
wxArrayString kxReRangeItems(kxCore* frame, KorvixMolecule* doc);

// Make is open when an element is chosen in both lists and the steps begin with a positive number.
bool kxReRangeMakeReady(bool centreChosen, bool cornerChosen, const wxString& steps);

// Builds the cell matrices where they are still to be built and refreshes the inverse; nothing
// without a cell.
void kxReRangeMatrices(molhelp* helper, mol* m);

// Strip Cell on the record's current step; returns the number of atoms hidden. Nothing without a
// cell. Partners are found through an index of the fractional positions, so the cost grows with the
// number of atoms, not with its square.
int kxStripCell(molhelp* helper, mol* m);
