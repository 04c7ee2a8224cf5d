// Random site occupation: one concrete arrangement of whole atoms for a crystal with partially
// occupied sites. Every atom of the expanded unit cell is shown with its occupation as the
// probability; a site takes atoms only while the count shown for it is below its total
// occupation, and atoms with the same label (sort number) are never shown on one place.
//
// The draws come from the program's seeded generator, so a seed gives one arrangement again.
// An atom drawn again in a later attempt of the first pass counts again: the shown count of a site
// then lies below its total.
#pragma once

#include "model/kvoatom.h"

#include <wx/string.h>

#include <functional>
#include <vector>

class mol;
class molhelp;
struct veca;

// The tolerance of the filling from its text: below 1e-5, or not a number, gives 0.001.
double kxOccupationTolerance(const wxString& text);

// True when an atom of the list with this sort number, shown in step 0, lies within the
// tolerance of the position in each of the three coordinates (strictly; step-0 positions).
bool kxOccupiedNear(const atomL* list, const veca& position, int sortNumber, double tolerance);

// Fills record `m` (with cell) from `sites` (independent atoms in cell coordinates with their
// occupations): expands them to the unit cell, draws the arrangement, replaces the record's atoms
// with the shown ones (Cartesian), deletes its current step's bonds and searches bonds again with
// preference set `prefsSet`, and marks the record as a partial-occupation arrangement. False,
// changing nothing, without a record, a cell or sites.
bool kxDo_Occupy(molhelp& helper, mol* m, atomL* sites, double tolerance, int prefsSet);

// The drawing alone, on a list of unit-cell atoms in cell coordinates (step 0): display bit 1 of
// step 0 tells which atoms are shown afterwards.
void kxDrawOccupation(atomL& cellAtoms, double tolerance);

class kxCore;
class KorvixMolecule;

// The quiet space-group search the occupation dialog runs when it is made (on copies of the
// atoms, without a window): true when the search yields a candidate. False without a cell.
bool kxOccupationFinderGate(kxCore* core, KorvixMolecule* doc, mol* m);

// One row of the dialog's list: an independent atom whose occupation is fractional or whose place
// it shares with another independent atom.
struct kxOccupationSite {
    int type = 0;
    veca position;           // cell coordinates
    double occupation = 1.0;
    int label = 0;           // the common label of the atoms sharing its place, 0 when alone
};

// Fills `sites` (emptied first) with a copy of every independent atom of the record's current
// step, in cell coordinates at step 0 with its occupation: the list the filling expands. Atoms that
// share a place (each coordinate within `tolerance`, across the cell faces) get one label per
// place, so that the filling never puts two of them on one place and gives each its share of the
// places. Returns the rows to list: the atoms of fractional occupation or of a shared place, in
// the record's order. Nothing without a record or its independent atoms.
std::vector<kxOccupationSite> kxOccupationSiteList(mol* m, atomL& sites, double tolerance);

// The atoms of the record by element, in order of first appearance: "Fe 2, Ni 2, O 4".
wxString kxOccupationCounts(const mol* m, const std::function<wxString(int)>& symbol);
