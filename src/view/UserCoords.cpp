#include "view/UserCoords.h"

#include "base/kxUi.h"
#include "document/DocumentCopy.h"
#include "document/DocumentMenuIds.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "document/kxFrameOps.h"
#include "export/ExportAtoms.h"
#include "model/MolHelp.h"
#include "model/kvoatom.h"
#include "model/kvogstep.h"
#include "model/mol.h"
#include "view/AtomTools.h"
#include "view/PickClick.h"

#include <unordered_map>

void kxMake_OwnCoord(kxCore& core)
{
    KorvixMolecule* doc = core.Get_Actmol();
    if (!doc) return;
    kxClearSelection(doc);
    kxGetUi().Message("Define your own Coordinatesytem!\nNow select the atom to be the new origin\n");
    core.handleMode = HANDLE_UCS_ORIGIN;
    // With the picks empty this changes nothing; each later pick advances the sequence.
    kxDo_HandleAtom(core);
}

void kxTake_OwnCoord(kxCore&) { kxGetUi().Message("Will take! Sooner or later..."); }

KorvixMolecule* kxMerge_Coord(kxCore& core)
{
    KorvixMolecule* doc = core.Get_Actmol();
    if (!doc || !doc->CurMol()) return nullptr;
    kxFrameOps& ops = kxOps(&core);
    // Every atom's entry, also of atoms hidden at the current step: the copy holds the atoms shown
    // at step 0, and each takes the entry of the atom it was copied from.
    kxSort_Atoms(&core, doc, true, false, false, true, false);
    ops.Adjust_Menus();

    // The copy takes the atoms shown at step 0 of every record, in order.
    std::vector<kvo_atom*> sources;
    for (const auto& rec : doc->mols)
        if (rec && rec->atoms)
            for (kvo_atom* a : *rec->atoms)
                if (a->GetBDShow(DSHOW_ATOM, 0)) sources.push_back(a);
    KorvixMolecule* copy = kxCopy_Molecule(&core, doc, "MergedMolecule", true, false);
    mol* r = copy ? copy->CurMol() : nullptr;
    if (!r) return nullptr;
    // The document is known by the name of its menu entry.
    r->name = std::make_unique<wxString>("MergedMolecule");
    std::unordered_map<const kvo_atom*, kvo_atom*> copied;
    for (size_t k = 0; k < sources.size() && k < r->atoms->GetCount(); ++k)
        copied.emplace(sources[k], r->atoms->Item(k));

    r->steps->Clear();
    auto* step = new _gstep;
    if (core.helper) core.helper->Init_GStep(step, nullptr);
    r->steps->Append(step);
    r->curGStep = step;
    r->curStep = 1;

    int number = 0;
    for (const _sortdef& e : core.sortList) {
        auto it = copied.find(e.atom);
        if (it == copied.end() || !e.pos) continue;
        kvo_atom* a = it->second;
        a->ClearPos(true);
        a->SetPosDel(new veca(*e.pos), 0, true);
        a->SetNum(++number);
    }

    // The copy becomes the active document of the current view.
    if (core.canvas) {
        if (mol* o = doc->CurMol()) ops.CheckMenu(kxMoleculeMenuId(o->menuNumber), false);
        ops.DialogClose();
        core.canvas->actMolIndex = core.docList->CountItems() - 1;
        core.canvas->actMol = core.docList->ItemAt(core.canvas->actMolIndex);
        ops.CheckMenu(kxMoleculeMenuId(r->menuNumber), true);
        ops.Set_Title();
    }
    return copy;
}
