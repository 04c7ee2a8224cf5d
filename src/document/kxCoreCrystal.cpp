// What the main window does to finish a structure after it was read or rebuilt: input defaults,
// cell-edge lines, element counts, the display box of a crystal and the cell switch.
#include "document/kxCore.h"

#include "document/Korvix_molecule.h"
#include "document/kxFrameOps.h"
#include "model/mol.h"
#include "export/ExportAtoms.h"
#include "model/MolHelp.h"
#include "model/MarkerKeeper.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

const double kLatticeLineRadius = 1.0;

PrefsData* PrefsOf(kxCore* core)
{
    return core->atomPrefs ? core->atomPrefs->prefsData.get() : nullptr;
}

// An atom without a charge of its own takes the element's charge and electronegativity (always
// from preference set 0).
void DefaultCharge(PrefsData* prefs, kvo_atom* a, int step)
{
    if (!prefs || a->GetCharge1(step) != 0.0) return;
    a->SetCharge1(prefs->Get_AtomCharge(a->GetType(), 0), step);
    a->SetEN(prefs->Get_AtomEN(a->GetType(), 0));
}

}  // namespace

void kxCore::Do_Input_Defaults(KorvixMolecule* doc, int showMode, int force, int step)
{
    mol* m = doc ? doc->CurMol() : nullptr;
    if (!m || !m->atoms) return;
    PrefsData* prefs = PrefsOf(this);
    if (m->hasTrajectory) {
        int steps = m->steps ? int(m->steps->GetCount()) : 0;
        for (int i = 0; i < steps; ++i) {
            int n = 1;
            for (kvo_atom* a : *m->atoms) {
                if (!a) continue;
                if (showMode <= 1) a->SetOrDShow(DSHOW_DEFAULTS, i);
                a->SetNum(n++);
                DefaultCharge(prefs, a, i);
            }
        }
    } else {
        if (m->fileType != FMT_NATIVE) {
            int n = 1;
            for (kvo_atom* a : *m->atoms) {
                if (!a) continue;
                if (showMode <= 1) a->SetOrDShow(DSHOW_DEFAULTS, step);
                DefaultCharge(prefs, a, 0);
                a->SetNum(n++);
            }
        }
        if (m->curGStep && m->curGStep->bonds && m->curGStep->bonds->IsEmpty() && helper)
            helper->Calc_Bonds(m, force, doc->prefsIndex, 1.01, nullptr, true, false, -1, false);
    }
    Calc_GitBonds(m);
}

void kxCore::Calc_GitBonds(mol* m)
{
    if (!m || !m->gitterBonds) return;
    m->gitterBonds->DeleteContents(true);
    m->gitterBonds->Clear();
    if (!m->gitterAtoms) return;
    size_t n = m->gitterAtoms->GetCount();
    for (size_t i = 0; i + 1 < n; i += 2) {
        kvo_atom* a = m->gitterAtoms->Item(i);
        kvo_atom* b = m->gitterAtoms->Item(i + 1);
        if (!a || !b || a->GetType() != -1) continue;
        auto* line = new kvo_bond;
        line->SetAtomi(a, false);
        line->SetAtomj(b, false);
        line->SetType(BOND_LATTICE_LINE);
        line->SetRadScale(kLatticeLineRadius);
        if (helper) helper->Calc_BondWinkel(line, 0, true);
        m->gitterBonds->Append(line);
    }
}

void kxCore::Get_AzTypes(KorvixMolecule* doc)
{
    kxGet_AzTypes(doc);
}

void kxCore::Add_Box(mol* m, cryst* cell, double margin)
{
    if (!m || !cell || !m->curGStep || !m->atoms || !helper) return;
    KorvixMolecule* doc = Get_Actmol();
    kxFrameOps& ops = kxOps(this);
    const int step = m->curStep - 1;
    bondL* bonds = m->curGStep->bonds.get();

    kxMarkerKeeper markers(m, step);
    helper->Clear_Bonds(bonds, false);
    // The old atoms leave the list here and are released once nothing refers to them any more.
    std::vector<std::unique_ptr<kvo_atom>> old;
    for (size_t k = m->atoms->GetCount(); k-- > 0;) old.emplace_back(m->atoms->Detach(k));
    for (int k = 0; k < (docList ? docList->CountItems() : 0); ++k) {
        KorvixMolecule* holder = docList->ItemAt(k);
        if (!holder) continue;
        bool holds = false;
        for (const auto& r : holder->mols) holds = holds || r.get() == m;
        if (!holds) continue;
        holder->Drop_AtomUndo();
        for (kvo_atom*& p : holder->pickAtom) p = nullptr;
    }
    sortList.clear();
    sortIndex.clear();
    ++sortGeneration;

    helper->Clear_SGRPos(m);
    int freeLengths = 0, freeAngles = 0;
    helper->Get_NSymOpsStr(cell, cell->GetSpaceGroup(), &freeLengths, &freeAngles, cell->GetOrigin(),
                           cell->GetNaxis(), false);
    helper->Create_AtomPos(m->atoms.get(), m->curGStep->atomLagen.get(), cell, margin, step, true, false, true, false);
    helper->Create_Gitter(m);
    ops.calculateMoleculeExtents(doc);
    Do_Input_Defaults(doc, 2, 0, step);
    helper->Clear_Bonds(bonds, true);
    helper->Calc_Bonds(m, 0, doc ? doc->prefsIndex : 0, 1.01, nullptr, true, false, -1, false);
    markers.Restore(m->atoms.get());
    old.clear();
    Get_AzTypes(doc);
    ops.DrawFrame();
}

void kxCore::Clear_Box(mol* m)
{
    if (!m || !m->cell) return;
    m->cell->SetUOM(0, 0, 0, 1, 1, 1);
    Add_Box(m, m->cell.get(), 0.001);
}

bool kxCore::Toggle_Cell()
{
    KorvixMolecule* doc = Get_Actmol();
    mol* m = doc ? doc->CurMol() : nullptr;
    if (!m) return false;
    bool wanted = !m->showCell;
    m->cellMode = 0;
    if (m->cell && helper) helper->Create_Gitter(m);
    // Shown only when there is a frame to show.
    m->showCell = wanted && m->cell && m->nGitter > 0;
    kxOps(this).DrawFrame();
    return m->showCell;
}
