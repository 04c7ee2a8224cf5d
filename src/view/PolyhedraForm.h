// The coordination-polyhedra dialog as a plain form: the element rows it lists, the gathering of
// corner and centre atoms for "Draw" and "Remove", the face colour rule, the choice of builder by
// the "Form" entry, and "Make Selected" over the atoms selected in the view. The builders
// themselves are those of PolyhedronCore.
#pragma once

#include <wx/string.h>

#include <cstddef>

#include <vector>

class KorvixMolecule;
class PolyhedronCore;
class kxCore;

enum kxPolyForm {
    POLYFORM_ALL,
    POLYFORM_REGULAR_OCTAHEDRON,
    POLYFORM_TETRAHEDRON,
    POLYFORM_CUBIC,
    POLYFORM_DISTORTED_OCTAHEDRON,
    POLYFORM_PRISMATIC,
    POLYFORM_TRIGONAL_PYRAMID,
};

// The trigonal-pyramid search tries every four corners: beyond this many corner atoms it would run
// for minutes, so it refuses and says so.
constexpr size_t kxMaxPyramidCorners = 150;

// The controls of the dialog.
struct kxPolyhedraForm {
    std::vector<int> centreRows;  // selected rows of the Center list, top to bottom
    std::vector<int> cornerRows;  // selected rows of the Corner list
    wxString minText = "0.1";
    wxString maxText = "4.0";
    wxString toleranceText = "0.8";
    int style = 1;
    int form = POLYFORM_REGULAR_OCTAHEDRON;
    bool useCornerColour = false;
    bool useCentreColour = false;
};

// The rows of the two lists: Center "ALL", "NONE" and the element symbols of the document's shown
// atoms, Corner the symbols alone (its azTypes are refreshed).
struct kxPolyhedraRows {
    std::vector<wxString> centre;
    std::vector<wxString> corner;
};
kxPolyhedraRows kxPolyhedraListRows(kxCore& core, KorvixMolecule* doc);

// "Draw" (draw 1) and "Remove" (draw 0): gathers the atoms and runs the builders of the chosen
// form; then redraws. "Trigonal Pyramid" fills the pyramid tables from the gathered atoms (corner
// distances in Angstrom; the gathered centres, or the corners' mean when the centre row is "ALL" or
// "NONE") and runs the pyramid search. False, with a message, when a list has no selection, when
// the form is "Cubic" on a structure without a cell, when the pyramid search has too many corners,
// or when there is no structure.
bool kxMake_Polys(kxCore& core, PolyhedronCore& poly, const kxPolyhedraForm& form, int draw);
// "Make Selected": one polyhedron over the atoms selected in the view (6 atoms: regular, then
// distorted octahedron, then prism; 4: tetrahedron; 8: cube). True when a builder found one; the
// selection is then cleared and the view redrawn.
bool kxPolys_Single(kxCore& core, PolyhedronCore& poly, const kxPolyhedraForm& form);
