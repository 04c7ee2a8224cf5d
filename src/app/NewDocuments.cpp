/*
 * Picks the document a builder works on: the active one when it suits the command and the person
 * agrees, otherwise a fresh one, listed and made current. Reuse is settled before anything
 * changes, so a reused document keeps its menu mark and running state. The record's menu number
 * ties a new document to its menu entry.
 */
#include "app/NewDocuments.h"

#include "app/EventId.h"
#include "base/kxUi.h"
#include "document/DocumentMenuIds.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "document/kxFrameOps.h"
#include "document/kxList.h"
#include "model/FileType.h"
#include "model/mol.h"

#include <memory>

namespace {

// Goes by the view's index, not its actMol pointer; null means there is nothing to reuse or stop.
KorvixMolecule* Active(kxCore& core)
{
    kxViewDoc* view = core.canvas;
    if (!view || view->actMolIndex < 0 || !core.docList) return nullptr;
    return core.docList->ItemAt(view->actMolIndex);
}

// Whether the molecule builders work on the present document.
bool Reuse(KorvixMolecule* doc, int id)
{
    mol* r = doc ? doc->CurMol() : nullptr;
    if (!r) return false;
    bool reuse = false;
    if (id == ID_NEW_ZMATRIX) {
        // The index is checked before Item reads the list. A crystal whose current Z-matrix has
        // lines can thus be reused too.
        const bool zmatLines = r->nZMat >= 0 && size_t(r->nZMat) < r->zmatList.GetCount() &&
                               r->zmatList.Item(size_t(r->nZMat))->GetCount() > 0;
        reuse = r->nZMat >= 0 && (r->dataKind == DATA_MOLECULE || zmatLines);
    } else {
        reuse = r->dataKind == DATA_MOLECULE;
    }
    if (!reuse) return false;
    if (!r->hasZMatrix && !doc->newMol) return false;  // nothing to ask about
    return kxGetUi().AskYesNo("Use existing actual molecule?", "Your Choice");
}

}  // namespace

KorvixMolecule* kxNewDocument(kxCore& core, int id)
{
    if (id != ID_NEW_ZMATRIX && id != ID_NEW_MOLECULE && id != ID_NEW_CRYSTAL) return nullptr;
    kxFrameOps& ops = kxOps(&core);
    KorvixMolecule* active = Active(core);
    if (id != ID_NEW_CRYSTAL && Reuse(active, id)) return active;

    if (active) {
        if (mol* r = active->CurMol()) ops.CheckMenu(kxMoleculeMenuId(r->menuNumber), false);
        active->running = false;
        active->StartStop();
    }
    bool valid = false;
    auto doc = std::make_unique<KorvixMolecule>(&core, "NEWMOL", 0, &valid, 0, 0);
    mol* r = doc->CurMol();
    if (!r) return nullptr;
    // Taken before the move into the list empties doc.
    KorvixMolecule* made = doc.get();
    made->Set_DisplayStyle(core.dispStyle);
    // Independent of list position: at 4, this document gets 4 and the next 5.
    r->menuNumber = core.nextDocNumber++;
    core.docList->Append(std::move(doc));
    if (core.canvas) {
        core.canvas->actMol = made;
        core.canvas->actMolIndex = core.docList->CountItems() - 1;
    }
    const int menuId = kxMoleculeMenuId(r->menuNumber);
    ops.AppendMenu(id == ID_NEW_CRYSTAL ? "New Crystal" : "New Molecule", menuId);
    ops.CheckMenu(menuId, true);
    // Set before the redraw and menu update, so both see the final kind.
    if (id == ID_NEW_CRYSTAL) {
        r->dataKind = DATA_CRYSTAL;
    } else {
        r->dataKind = DATA_MOLECULE;
        r->fileType = FMT_NEW;
        r->zoom = 1.0;
    }
    ops.DrawFrame();
    ops.Adjust_Menus();
    return made;
}
