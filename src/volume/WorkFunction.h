// Plane-averaged profiles of a page's grid along the three cell axes, shown in the property
// window: across a slab, the profile of a local potential shows the vacuum level from which a
// work function is read.
#pragma once

#include <memory>

#include <wx/string.h>

class KorvixMolecule;
struct _ldospd;
struct kxGridPage;

// The three profiles of a grid of nx·ny·nz values (x index fastest) in a cell of edges a, b, c:
// set 0 along c ("Workfunction z"), set 1 along b, set 2 along a. Each point is the mean over the
// grid plane at that position, at its distance from the origin; the integral column holds
// mean × step. Null for a grid without points.
std::shared_ptr<_ldospd> kxWorkFunctionBlock(const double* data, const int gridSize[3], double a, double b, double c);

// "Workfunction" of a page: the profiles of its grid in a new page of the property window (a new
// window when there is none). A page without grid, or a record without cell, gets a message and
// no page. Returns whether a page was made.
bool kxCalcWorkFunc(KorvixMolecule* doc, kxGridPage& page);

// What a profile page shows, by the grid's file: the title and the axis texts. The position runs
// along the cell axis; the value is the plane average of what the file holds (the potential of a
// LOCPOT, the density times the cell volume of a CHGCAR or CHG, the ELF of an ELFCAR).
struct kxProfileAxes {
    wxString title, xLabel, yLabel;
};
kxProfileAxes kxWorkFunctionAxes(const wxString& dataFile);
