// What the atom-tool and view-scale dialogs act on: the active document of the current view, its
// current structure record and that record's current step, looked up afresh for every action.
// Dialogs that outlive the last document (the arrow dialogs stay open) answer with a message.
#pragma once

class KorvixMolecule;
class kxCore;
class mol;

struct kxToolTarget {
    KorvixMolecule* doc = nullptr;
    mol* rec = nullptr;
    int step = 0;  // current step index, from 0
};

// The message given when there is nothing to act on.
extern const char* const kxNoStructureMessage;

// Fills `out` and returns true when there is an active document whose current record has a
// current geometry step; otherwise tells the person kxNoStructureMessage and returns false.
bool kxToolTargetOf(kxCore& core, kxToolTarget* out);
