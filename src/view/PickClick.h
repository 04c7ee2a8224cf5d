// What a pick click does with the objects found under the pointer: the two face slots of the
// document, the decision whether the atom acts, and the document's four atom picks (newest
// first). The GL picks are made by the view; everything after them is here.
#pragma once

#include "model/kvorecords.h"

class KorvixMolecule;
class kvo_atom;
class kvo_bond;
class kvo_triangles;
class kvo_cubeplanes;

// The objects of one pick click and their depths (dF is shared by the three face picks).
struct kxPickResult {
    kvo_atom* atom = nullptr;
    kvo_bond* bond = nullptr;
    kvo_triangles* triangle = nullptr;         // a user triangle of the document
    kvo_triangles* specialTriangle = nullptr;  // a special triangle of the record
    kvo_cubeplanes* plane = nullptr;           // a cube plane of the document
    double dA = 0.0, dB = 0.0, dF = 0.0;
};

// Whether the atom takes the click. Ties go against the atom; a cube plane without a nearer
// rival takes the click from it.
bool kxAtomActs(const kxPickResult& r);

// A click on a face: selects it as the newest of at most two selected faces, or deselects it when
// it is selected. The two arrays are the document's triangle and plane slots, newest first.
void kxToggleFace(kvo_triangles* tri[2], kvo_cubeplanes* plane[2], kvo_triangles* hit);
void kxToggleFace(kvo_triangles* tri[2], kvo_cubeplanes* plane[2], kvo_cubeplanes* hit);

// A click on an atom in the four picks (newest first): a picked atom leaves the list and the later
// ones move up; an atom that is only selected is deselected; any other atom becomes the newest,
// the oldest dropping out. In selection mode the atom's selected flag follows.
enum kxAtomPickEffect { PICK_EFFECT_REMOVED, PICK_EFFECT_DESELECTED, PICK_EFFECT_ADDED };
kxAtomPickEffect kxPickAtomInList(kvo_atom* picks[4], kvo_atom* atom, bool selectionMode);

// The click on the document after its GL picks: face slots (outside Z-matrix picking), then the
// atom when it acts; otherwise the current record's picked bond and faces are cleared.
struct kxPickOutcome {
    bool atomActed = false;
    kxAtomPickEffect effect = PICK_EFFECT_ADDED;
};
kxPickOutcome kxApplyPickClick(KorvixMolecule* doc, kxPickResult r);

// Clear Selection: the document's four atom picks and the current record's picked faces are
// cleared; in selection mode every atom of the record is deselected as well. Null: nothing.
void kxClearSelection(KorvixMolecule* doc);

// The free text label near view fractions (fx, fy): the first with a text whose anchor lies less
// than `window` away on both axes. 1-based number, 0 for none.
int kxFindLabel(const textL& texts, double fx, double fy, double window);
