// The user coordinate system of the Action menu: starting the pick sequence that gives a structure
// a new cell from an origin atom and three axis atoms, and a copy of a document whose coordinates
// are those seen in the present view orientation (the view rotation merged into them).
#pragma once

class KorvixMolecule;
class kxCore;

// "Define New Unitcell": clears the picks, says what to pick, and starts the new-cell click
// action at the origin atom.
void kxMake_OwnCoord(kxCore& core);
// "Take New Unitcell": only a message.
void kxTake_OwnCoord(kxCore& core);
// "Merge Coord.Sys.": lists "MergedMolecule", a copy of the active document holding its atoms
// shown at step 0, in one geometry step, at their drawn positions (step position, displacement and
// move offset) turned back by their record's view rotation, numbered from 1 in the order of the
// records; makes it the active document and returns it (null without an active document). Each
// copied atom takes the position of the atom it was copied from.
KorvixMolecule* kxMerge_Coord(kxCore& core);
