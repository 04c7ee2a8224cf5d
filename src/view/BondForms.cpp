/*
 * Carries out the actions of the two bond dialogs on the current record of the active document.
 * Actions on existing or new bonds get the record through BondFormsStepRecord, which makes sure of
 * a current step with a bond list; the pair actions check their form before that, so a bad form is
 * reported first. Changes to bonds or to the cell range mark the document edited and redraw, while
 * the scale and colouring settings just redraw.
 */
#include "view/BondForms.h"

#include "base/kxUi.h"
#include "document/DocumentChanges.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "document/kxFrameOps.h"
#include "model/AddHelp.h"
#include "model/MolHelp.h"
#include "model/mol.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"

namespace {

const wxString kNoStep = "The structure has no geometry step: there are no bonds to work on.";
const wxString kBondFormsNoCell = "The structure has no cell: there is no cell range to grow.";

// The current structure record with its current step, or null after telling the person.
mol* BondFormsStepRecord(kxCore& core)
{
    KorvixMolecule* doc = core.Get_Actmol();
    mol* m = doc ? doc->CurMol() : nullptr;
    if (!m) return nullptr;
    // A missing record gives null without a message; one that lacks its step, bond list or atoms
    // is reported. Callers may then use curGStep->bonds unchecked.
    if (!m->curGStep || !m->curGStep->bonds || !m->atoms) {
        kxGetUi().Message(kNoStep);
        return nullptr;
    }
    return m;
}

// Every step's derived data is out of date, except the current step's bonds, which stand as edited.
void MarkEdited(mol* m)
{
    if (!m->steps || m->steps->IsEmpty()) return;
    // The loop zeroes the current step's state too, so bit 2 has to be set after it, or the edited
    // bonds would count as out of date.
    for (_gstep* g : *m->steps) g->state = 0;
    if (m->curGStep) m->curGStep->state |= 2;
}

}  // namespace

int kxAutoBondSliderValue(const kxCore& core, const KorvixMolecule* doc)
{
    const PrefsData* prefs = core.atomPrefs ? core.atomPrefs->prefsData.get() : nullptr;
    // A negative prefsIndex falls back to set 0. Without a set the factor is 1.05, slider 105; a
    // factor of 1.057 also gives 105.
    const preference* set = prefs && doc ? prefs->Return_Prefs(unsigned(doc->prefsIndex < 0 ? 0 : doc->prefsIndex))
                                         : nullptr;
    const double factor = set ? set->bond_scale : 1.05;
    return int(factor * 100.0);
}

bool kxAutoBondDraw(kxCore& core, int slider, bool makeLines, bool dynamic)
{
    mol* m = BondFormsStepRecord(core);
    if (!m || !core.helper) return false;
    KorvixMolecule* doc = core.Get_Actmol();
    m->noBonds = false;
    core.helper->Calc_Bonds(m, 1, doc->prefsIndex, slider / 100.0, m->curGStep->bonds.get(), dynamic, false,
                            makeLines ? BOND_LATTICE_LINE : BOND_SINGLE, false);
    kxMarkDocumentEdited(doc);
    kxOps(&core).DrawFrame();
    return true;
}

bool kxAutoBondRemoveAll(kxCore& core)
{
    mol* m = BondFormsStepRecord(core);
    if (!m || !core.helper) return false;
    bondL* list = m->curGStep->bonds.get();
    // The picked bond is let go while the list can still be searched; after the clearing, pickBond
    // would refer to a bond no longer listed.
    if (m->pickBond && list->Contains(m->pickBond)) m->pickBond = nullptr;
    // A removal that finds no bond changes nothing File > Save writes.
    const bool held = !list->IsEmpty();
    // Each bond leaves its atoms' lists as it goes.
    core.helper->Clear_Bonds(list, true);
    if (held) kxMarkDocumentEdited(core.Get_Actmol());
    kxOps(&core).DrawFrame();
    return true;
}

std::vector<int> kxBondPairElements(kxCore& core, KorvixMolecule* doc)
{
    if (!doc) return {};
    // Brings azTypes up to date first: kxCheckBondPairForm looks the form's rows up in that same
    // list, so rows keep their meaning only while it stays unchanged.
    core.Get_AzTypes(doc);
    return doc->azTypes;
}

wxString kxCheckBondPairForm(const kxBondPairForm& form, const KorvixMolecule* doc, bool applyOptions,
                             kxBondPairRequest* out)
{
    kxBondPairRequest r;
    r.dmin = matof(form.minText);
    // The limits are clamped before they are compared: 60 to 80 becomes 60 to 50 and is refused,
    // and an upper limit of 0.05 fails against the raised lower limit of 0.1. Equal limits pass.
    if (r.dmin < 0.1) r.dmin = 0.1;
    r.dmax = matof(form.maxText);
    if (r.dmax > 50) r.dmax = 50;
    if (r.dmin > r.dmax) return "bmax is smaller than bmin!";
    kvo_atom* picked = doc ? doc->pickAtom[0] : nullptr;
    if (form.useSelected && !picked) return "Select Atom A First!\n";
    r.type = form.makeLines ? BOND_LATTICE_LINE : BOND_SINGLE;
    const std::vector<int> none;
    const std::vector<int>& types = doc ? doc->azTypes : none;
    if (!form.useSelected) {
        if (form.fromRow < 0 || size_t(form.fromRow) >= types.size()) return "Select Atom Sort A First!\n";
        r.elementA = types[size_t(form.fromRow)];
    } else if (applyOptions) {
        // kxBondPairApply compares element numbers itself and needs the real one; for drawing,
        // elementA stays -1 and useSelected tells Do_Bond.
        r.elementA = picked->GetType();
    }
    if (form.toRow < 0 || size_t(form.toRow) >= types.size()) return "Select Atom Sort B First!\n";
    r.elementB = types[size_t(form.toRow)];
    r.thickness = form.thicknessSlider / 100.0;
    if (out) *out = r;
    return wxString();
}

bool kxBondPairDraw(kxCore& core, const kxBondPairForm& form, int action)
{
    KorvixMolecule* doc = core.Get_Actmol();
    if (!doc || !doc->CurMol()) return false;
    kxBusy busy;
    kxBondPairRequest r;
    const wxString problem = kxCheckBondPairForm(form, doc, false, &r);
    if (!problem.empty()) {
        kxGetUi().Message(problem);
        return false;
    }
    mol* m = BondFormsStepRecord(core);
    if (!m || !core.helper) return false;
    rgbcolor colour = form.colour ? *form.colour : rgbcolor{};
    const size_t bondsBefore = m->curGStep->bonds->GetCount();
    core.helper->Do_Bond(r.elementA, r.elementB, form.setThickness, form.setColour && form.colour.has_value(),
                         form.setDynamic, form.useSelected, action, r.thickness, r.dmin, r.dmax, r.type,
                         form.colour ? &colour : nullptr, 0);
    // A removal (action 3) that found no bond of the pair changes nothing File > Save writes.
    if (action != 3 || m->curGStep->bonds->GetCount() != bondsBefore) kxMarkDocumentEdited(doc);
    kxOps(&core).DrawFrame();
    return true;
}

bool kxBondPairApply(kxCore& core, const kxBondPairForm& form)
{
    KorvixMolecule* doc = core.Get_Actmol();
    if (!doc || !doc->CurMol()) return false;
    kxBusy busy;
    kxBondPairRequest r;
    const wxString problem = kxCheckBondPairForm(form, doc, true, &r);
    if (!problem.empty()) {
        kxGetUi().Message(problem);
        return false;
    }
    mol* m = BondFormsStepRecord(core);
    if (!m) return false;
    for (kvo_bond* b : *m->curGStep->bonds) {
        if (!b || b->GetType() != r.type || !b->GetAtomi() || !b->GetAtomj()) continue;
        const int ti = b->GetAtomi()->GetType(), tj = b->GetAtomj()->GetType();
        if (!((ti == r.elementA && tj == r.elementB) || (ti == r.elementB && tj == r.elementA))) continue;
        // Both bounds are exclusive: with 0.5 to 3.0, a bond at exactly 3.0 is left alone.
        if (!(b->GetScale() > r.dmin && b->GetScale() < r.dmax)) continue;
        // The dynamic flag is written on every match, even to switch it off; colour and thickness
        // change only when their options are set.
        b->SetDynamic(form.setDynamic);
        if (form.setColour && form.colour) b->SetColor(*form.colour);
        if (form.setThickness) b->SetRadScale(r.thickness);
    }
    MarkEdited(m);
    kxMarkDocumentEdited(doc);
    kxOps(&core).DrawFrame();
    return true;
}

bool kxBondPairDangling(kxCore& core)
{
    KorvixMolecule* doc = core.Get_Actmol();
    mol* m = doc ? doc->CurMol() : nullptr;
    if (!m) return false;
    if (!m->cell) {
        kxGetUi().Message(kBondFormsNoCell);
        return false;
    }
    if (!m->curGStep) {
        kxGetUi().Message(kNoStep);
        return false;
    }
    cryst* c = m->cell.get();
    // A range of 0 to 1 becomes -1 to 2 on each axis, and a further call widens it again.
    c->SetUMX(c->GetUMX() - 1);
    c->SetUMY(c->GetUMY() - 1);
    c->SetUMZ(c->GetUMZ() - 1);
    c->SetOMX(c->GetOMX() + 1);
    c->SetOMY(c->GetOMY() + 1);
    c->SetOMZ(c->GetOMZ() + 1);
    core.Add_Box(m, c, 0.001);
    const int step = m->curStep - 1;
    // A parent number of 0 or more marks a derived atom. The mask has every low bit set but
    // DSHOW_ATOM, so the atom's other display bits stay.
    for (kvo_atom* a : *m->atoms)
        if (a && a->GetParentNum() >= 0) a->SetAndDShow(0xffff & ~int(DSHOW_ATOM), step);
    kxMarkDocumentEdited(doc);
    kxOps(&core).DrawFrame();
    return true;
}

void kxBondPairScale(kxCore& core, int slider)
{
    KorvixMolecule* doc = core.Get_Actmol();
    mol* m = doc ? doc->CurMol() : nullptr;
    if (!m) return;
    // Slider 150 gives 1.5; the bonds themselves are not recalculated.
    m->bondScale = slider / 100.0;
    kxOps(&core).DrawFrame();
}

void kxBondPairColoured(kxCore& core, bool on)
{
    KorvixMolecule* doc = core.Get_Actmol();
    mol* m = doc ? doc->CurMol() : nullptr;
    if (!m) return;
    m->coloredBonds = on;
    kxOps(&core).Adjust_Menus();
    kxOps(&core).DrawFrame();
}
