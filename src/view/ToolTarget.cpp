/*
 * Looks up the active document from the view's index and hands out its record and step; on failure
 * it shows a message and leaves `out` untouched.
 */
#include "view/ToolTarget.h"

#include "base/kxUi.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "model/mol.h"

const char* const kxNoStructureMessage = "There is no structure to work on.";

bool kxToolTargetOf(kxCore& core, kxToolTarget* out)
{
    KorvixMolecule* doc = nullptr;
    if (core.canvas && core.docList && core.canvas->actMolIndex >= 0) {
        core.canvas->actMol = core.docList->ItemAt(core.canvas->actMolIndex);
        doc = core.canvas->actMol;
    }
    mol* rec = doc ? doc->CurMol() : nullptr;
    // curStep counts from 1, so the index stored below is never negative.
    if (!rec || !rec->atoms || !rec->curGStep || rec->curStep < 1) {
        kxGetUi().Message(kxNoStructureMessage);
        return false;
    }
    *out = kxToolTarget{doc, rec, rec->curStep - 1};
    return true;
}
