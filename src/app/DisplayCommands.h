// The entries of the Display menu and the Selection styles as data changes on the main window and
// its active document: label and marker switches, the display style, the cell, the X-atom forms,
// the translucent key, move mode, ellipsoid styles, the clean display, the style applied to
// clicked atoms and the reset of the user coordinate system. The window redraws and sets its
// menus afterwards.
#pragma once

class kxCore;

// Carries out the entry `id` on the active document of the current view (looked up anew from its
// position). False, changing nothing, when there is no active document with a structure record.
bool kxChangeDisplay(kxCore& core, int id);

class KorvixMolecule;

// The initial orientation of the document's current record: its stored one, or the document's
// default view (a drag to the left edge, to the top edge, or none).
void kxDefaultRot(KorvixMolecule* document);
// Restore Orig.Pos.: the initial orientation, no pan and no move offset.
void kxRestoreOrientation(KorvixMolecule* document);
