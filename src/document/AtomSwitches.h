// The switches of the atom tools on one structure record: bonds, distance, angle and dihedral
// markers between atoms, and the label bits of an atom. The undo list takes an edit back by
// switching once more; the main window's tool operations run these and redraw.
#pragma once

class kvo_atom;
class kvo_bond;
class mol;
struct _angle;
struct _dihed;

// The label bits that the label switches flip (AtomShowBit).
enum kxLabelSwitch {
    SWITCH_SYMBOL = 2,
    SWITCH_CHARGE1 = 4,
    SWITCH_CHARGE2 = 8,
    SWITCH_MAGMOM1 = 16,
    SWITCH_MAGMOM2 = 32,
    SWITCH_MAGMOM_ARROW = 64,
};

// Switches one display bit of the atom over the whole trajectory of its record: when the bit is
// set at the record's current step it is cleared in every step, otherwise set in every step (the
// record's steps, or the atom's positions when it has more; at least the first).
void kxSwitchLabel(mol* record, kvo_atom* atom, kxLabelSwitch bit);

// The markers follow the bond tool's modes: 1 toggles (removes a marker of that type over the
// same chain of atoms, read either way, or makes one), 2 only makes, 3 only removes. Every call
// marks the markers of its kind out of date in all steps; a new marker is measured at the
// record's current step. Each returns the marker over the atoms afterwards, or null.
kvo_bond* kxSwitchDistance(mol* record, kvo_atom* i, kvo_atom* j, int type, int mode);
_angle* kxSwitchAngle(mol* record, kvo_atom* i, kvo_atom* j, kvo_atom* k, int type, int mode);
_dihed* kxSwitchDihedral(mol* record, kvo_atom* i, kvo_atom* j, kvo_atom* k, kvo_atom* l, int type, int mode);
