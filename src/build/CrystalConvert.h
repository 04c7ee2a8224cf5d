// The two conversions of the crystal dialog: the displayed box of a crystal as a new P1 crystal
// document, and a Z-matrix of the shown atoms of a structure.
#pragma once

class KorvixMolecule;
class kxCore;
class mol;

// A new document holding the displayed box of record `m` of `doc` (every cell from the lower to the
// upper display bound) as the unit cell of a crystal in group P1, each atom shown in the box an
// independent atom; atoms on the far faces of the box are images and stay out, atoms on the faces
// between its cells stay in. With `useDisplaced` the atoms' displacements become part of their
// positions. The copy has one step and becomes the active document; it is listed as the name of
// the record followed by ".cryst". With `redraw` the menus are updated and the view drawn. Null,
// after the message "Sorry, deleted all Atoms. So nothing left!", when the box holds no atom; then
// no document is made.
KorvixMolecule* kxConvert_2_P1(kxCore* frame, KorvixMolecule* doc, mol* m, bool redraw, bool useDisplaced);

// Replaces the lines of the record's current Z-matrix (made, and made current, when the record has
// none) by one line per atom shown at its current step: the first atom alone, the second measured
// from the first, the third from the second and first, every later one from the third, second and
// first. A line's number is the atom's position in the whole atom list, from 1.
void kxConvert_2_ZMat(mol* m);
