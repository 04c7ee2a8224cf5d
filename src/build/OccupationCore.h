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
