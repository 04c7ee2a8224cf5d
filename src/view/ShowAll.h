// The Goodies entries that change every atom of the current structure record at once (show all
// atoms, hide or show one kind of label everywhere, drop every track or colour-scale mark, reset
// every displacement), and the key of atom types: which element types the key shows.
#pragma once

#include <wx/string.h>

#include <vector>

class KorvixMolecule;
class kxCore;

// Applies a Goodies entry (ID_SHOW_ALL_ATOMS .. ID_RESET_ATOM_POSITIONS of ViewMenuIds.h) to every
// atom of the active document's current structure record and redraws. False, and nothing
// changed, without an active document or for another identifier. No undo record.
bool kxShowAllAtoms(kxCore& core, int id);

// One check box of the atom-key dialog: the element symbol and whether the key shows it.
struct kxAtomKeyRow {
    int element = 0;
    wxString symbol;
    bool ticked = true;
};
// The rows for the element types of the document's shown atoms, in order of first appearance
// (its azTypes are refreshed); an entry beyond the document's key flags counts as ticked.
std::vector<kxAtomKeyRow> kxAtomKeyRows(kxCore& core, KorvixMolecule* doc);
// Vertical scroll units of the key dialog's list for n rows.
inline int kxAtomKeyScrollUnits(int n) { return n / 4; }
// The symbols, in the document's preference set, of the element types of its shown atoms in order
// of first appearance (its azTypes are refreshed): the rows of the tool dialogs' element lists.
std::vector<wxString> kxShownElementSymbols(kxCore& core, KorvixMolecule* doc);
// "Apply": the key flags become the ticks, one per row, and the view is redrawn.
void kxApplyAtomKey(kxCore& core, KorvixMolecule* doc, const std::vector<bool>& ticked);
