// The symmetry module without its window: it runs the point-group finder on a structure, keeps
// the rows of every search (the newest on top), and draws the rotation axis of a row of the last
// search into the structure's symmetry display.
#pragma once

#include "symmetry/schoenflies.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <functional>
#include <memory>
#include <vector>

class mol;
class molhelp;

class kxSymmetryForm {
public:
    explicit kxSymmetryForm(molhelp* helper) : helper(helper) {}

    // Finds the point group of the structure at its current step and puts the rows of the
    // elements on top of the list. False when there is no structure or the search was stopped
    // through `progress`; the last search's results then stay as they were.
    bool Do_MolSym(mol* m);
    // Draws the axis of a row as the structure's one display arrow, from the entry's first point
    // back along and beyond its second: a turn axis or the axis of a linear molecule of the last
    // search. Any other row (a plane, a centre, a rotation-reflection axis, a row of an earlier
    // search) says "Element not yet supported!\nSorry." and changes nothing. True when drawn.
    bool Draw_Element(mol* m, long row);
    // Empties the structure's display arrows (with the atoms only they referred to) and planes.
    static void Clear_Display(mol* m);

    molhelp* helper;
    // Given to the finder: told the share of the search done, answers false to stop it.
    std::function<bool(double)> progress;
    std::unique_ptr<schoenflies> finder;  // of the last search
    int search = 0;                       // number of the last search
    wxArrayString rows;                   // list rows, the last search's first
    std::vector<int> rowSearch;           // the search each row comes from
    wxString groupText;                   // Schoenflies symbol of the last search
    wxString classText;                   // Hermann-Mauguin symbol of the last search
};
