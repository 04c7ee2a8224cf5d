/*
 * Carries out the bulk display entries for atoms and supplies the element lists of the key and
 * tool dialogs. A table turns a menu identifier into one effect and one display bit; a single loop
 * then applies that effect to the atoms of the current record, noting whether anything that gets
 * saved has changed. The key functions share the document's azTypes and keyElems, which are
 * matched by position: the flag at index i belongs to the type at index i. Both list builders
 * refresh azTypes before reading it, and applying the key replaces the flags and redraws.
 */
#include "view/ShowAll.h"

#include "document/DocumentChanges.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "document/kxFrameOps.h"
#include "model/kvoatom.h"
#include "model/mol.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"
#include "view/ViewMenuIds.h"

namespace {

// SET_AT_STEP touches the current step alone, the other two bit effects run over all steps of the
// record. The last three ignore the row's bit, which is why the table gives it as 0.
enum Effect { SET_AT_STEP, SET_ALL_STEPS, CLEAR_ALL_STEPS, UNTRACK, UNSCALE, RESET_DISPLACEMENT };

struct ShowAllRow {
    int id;
    Effect effect;
    int bit;
};

const ShowAllRow kShowAllRows[] = {
    {ID_SHOW_ALL_ATOMS, SET_AT_STEP, DSHOW_ATOM},
    {ID_HIDE_ALL_LABELS, CLEAR_ALL_STEPS, DSHOW_LABEL},
    {ID_HIDE_ALL_CHARGE1, CLEAR_ALL_STEPS, DSHOW_CHARGE1},
    {ID_HIDE_ALL_CHARGE2, CLEAR_ALL_STEPS, DSHOW_CHARGE2},
    {ID_HIDE_ALL_MAGMOM1, CLEAR_ALL_STEPS, DSHOW_MAGMOM1},
    {ID_HIDE_ALL_MAGMOM2, CLEAR_ALL_STEPS, DSHOW_MAGMOM2},
    {ID_REMOVE_TRACKED, UNTRACK, 0},
    {ID_REMOVE_COLORSCALED, UNSCALE, 0},
    {ID_SHOW_ALL_LABELS, SET_ALL_STEPS, DSHOW_LABEL},
    {ID_SHOW_ALL_CHARGE1, SET_ALL_STEPS, DSHOW_CHARGE1},
    {ID_SHOW_ALL_CHARGE2, SET_ALL_STEPS, DSHOW_CHARGE2},
    {ID_SHOW_ALL_MAGMOM1, SET_ALL_STEPS, DSHOW_MAGMOM1},
    {ID_SHOW_ALL_MAGMOM2, SET_ALL_STEPS, DSHOW_MAGMOM2},
    {ID_RESET_ATOM_POSITIONS, RESET_DISPLACEMENT, 0},
};

}  // namespace

bool kxShowAllAtoms(kxCore& core, int id)
{
    const ShowAllRow* row = nullptr;
    for (const ShowAllRow& r : kShowAllRows)
        if (r.id == id) row = &r;
    // All the checks come before the first change, so a false return leaves the atoms as they
    // were.
    if (!row || !core.canvas || core.canvas->actMolIndex < 0 || !core.docList) return false;
    core.canvas->actMol = core.docList->ItemAt(core.canvas->actMolIndex);
    KorvixMolecule* doc = core.canvas->actMol;
    mol* r = doc ? doc->CurMol() : nullptr;
    if (!r || !r->atoms) return false;
    // curStep counts from 1 while the display flags are indexed from 0. A curStep of 0 gives -1
    // here, which SET_AT_STEP has to skip.
    const int step = r->curStep - 1;
    const int steps = r->steps ? int(r->steps->GetCount()) : 0;
    // Shown parts and displacements are written by File > Save; tracking and colour scaling are not.
    bool edited = false;
    // Compares the flags before and after, so setting a bit that is already set does not count as
    // an edit.
    auto dshow = [&edited](kvo_atom* a, int s, bool set, int bit) {
        const int was = a->GetDShow(s);
        if (set)
            a->SetOrDShow(bit, s);
        else
            a->SetAndDShow(0xFFFF & ~bit, s);
        edited = edited || a->GetDShow(s) != was;
    };
    for (kvo_atom* a : *r->atoms) {
        if (!a) continue;
        switch (row->effect) {
        case SET_AT_STEP:
            if (step >= 0) dshow(a, step, true, row->bit);
            break;
        case SET_ALL_STEPS:
            for (int s = 0; s < steps; ++s) dshow(a, s, true, row->bit);
            break;
        case CLEAR_ALL_STEPS:
            for (int s = 0; s < steps; ++s) dshow(a, s, false, row->bit);
            break;
        case UNTRACK:
            a->SetTrack(false);
            break;
        case UNSCALE:
            // The document's count drops only for an atom that carried the mark; without the test,
            // repeating the entry would drive it below the number of marked atoms.
            if (a->GetColScale()) {
                a->SetColScale(false);
                --doc->colScaleCount;
            }
            break;
        case RESET_DISPLACEMENT: {
            // Must be read before ClearDisPos, since afterwards there is no telling whether the
            // atom had been moved. A null or all-zero displacement is no edit.
            const veca* d = a->GetDisPos();
            edited = edited || (d && (d->x != 0.0 || d->y != 0.0 || d->z != 0.0));
            a->ClearDisPos();
            break;
        }
        }
    }
    if (edited) kxMarkDocumentEdited(doc);
    kxOps(&core).DrawFrame();
    return true;
}

std::vector<kxAtomKeyRow> kxAtomKeyRows(kxCore& core, KorvixMolecule* doc)
{
    std::vector<kxAtomKeyRow> rows;
    if (!doc) return rows;
    core.Get_AzTypes(doc);
    const PrefsData* prefs = core.atomPrefs ? core.atomPrefs->prefsData.get() : nullptr;
    for (size_t i = 0; i < doc->azTypes.size(); ++i) {
        kxAtomKeyRow row;
        row.element = doc->azTypes[i];
        // The key dialog names the elements from the first preference set, whatever the document's.
        row.symbol = prefs ? prefs->Get_AtomSymbol(row.element, 0) : wxString::Format("%d", row.element);
        // With three types and only one stored flag, the rows at index 1 and 2 come out ticked.
        row.ticked = i >= doc->keyElems.GetCount() || doc->keyElems[i] != 0;
        rows.push_back(row);
    }
    return rows;
}

void kxApplyAtomKey(kxCore& core, KorvixMolecule* doc, const std::vector<bool>& ticked)
{
    if (!doc) return;
    // The ticks must be in the row order of kxAtomKeyRows, because no element number is stored
    // with them. An empty list leaves no flags, which that function reads as everything ticked.
    doc->keyElems.Clear();
    for (bool t : ticked) doc->keyElems.Add(t ? 1 : 0);
    kxOps(&core).DrawFrame();
}

std::vector<wxString> kxShownElementSymbols(kxCore& core, KorvixMolecule* doc)
{
    std::vector<wxString> symbols;
    if (!doc) return symbols;
    core.Get_AzTypes(doc);
    const PrefsData* prefs = core.atomPrefs ? core.atomPrefs->prefsData.get() : nullptr;
    // A negative preference index falls back to set 0.
    const unsigned set = unsigned(doc->prefsIndex < 0 ? 0 : doc->prefsIndex);
    for (int type : doc->azTypes)
        symbols.push_back(prefs ? prefs->Get_AtomSymbol(type, set) : wxString::Format("%d", type));
    return symbols;
}
