// What the main window does to a whole document: the input defaults after it was read or rebuilt,
// its element counts, the atoms of a crystal from its independent positions, the display box of a
// crystal, the cell switch and the neighbour table.
#include "document/kxCore.h"

#include "document/Korvix_molecule.h"
#include "document/kxFrameOps.h"
#include "model/mol.h"
#include "model/MolHelp.h"
#include "model/MarkerKeeper.h"
#include "model/NeighbourTable.h"
#include "model/SpatialGrid.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

PrefsData* KxCoreCrystalPrefsOf(kxCore* core)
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

// Takes every atom out of a list; they are released when the returned holder goes.
std::vector<std::unique_ptr<kvo_atom>> KxCoreCrystalTakeAtoms(atomL* list)
{
    std::vector<std::unique_ptr<kvo_atom>> out;
    if (!list) return out;
    for (size_t k = list->GetCount(); k-- > 0;) out.emplace_back(list->Detach(k));
    return out;
}

// A neighbour table keeps at most this many neighbours of an atom.
const size_t kMaxNeighbours = 200;

}  // namespace

void kxCore::Do_Input_Defaults(KorvixMolecule* doc, int showMode, int force, int step)
{
    mol* m = doc ? doc->CurMol() : nullptr;
    if (!m || !m->atoms) return;
    PrefsData* prefs = KxCoreCrystalPrefsOf(this);
    if (m->hasTrajectory) {
        // Every step of every atom, as a step at a time would; the steps of a trajectory read as
        // frames share one word and one charge instead of getting a word and a charge each.
        const int steps = m->steps ? int(m->steps->GetCount()) : 0;
        int n = 1;
        for (kvo_atom* a : *m->atoms) {
            if (!a) continue;
            if (steps > 0) a->SetNum(n++);
            const int type = a->GetType();
            a->SetStepDefaults(steps, showMode <= 1 ? DSHOW_DEFAULTS : 0, prefs != nullptr,
                               prefs ? prefs->Get_AtomCharge(type, 0) : 0.0, prefs ? prefs->Get_AtomEN(type, 0) : 0.0);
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
    }
    // The step on show gets its bonds, also the one a trajectory opens with: the search of one
    // step is bounded (MolHelpBonds.cpp), the other steps get theirs as they are shown.
    if (m->curGStep && m->curGStep->bonds && m->curGStep->bonds->IsEmpty() && helper)
        helper->Calc_Bonds(m, force, doc->prefsIndex, 1.01, nullptr, true, false, -1, false);
    if (helper) helper->Calc_GitBonds(m);
}

void kxCore::Get_AzTypes(KorvixMolecule* doc)
{
    if (!doc) return;
    doc->azTypes.clear();
    doc->azNum.clear();
    for (const auto& record : doc->mols) {
        if (!record || !record->atoms) continue;
        const int step = record->curStep - 1;
        for (kvo_atom* atom : *record->atoms) {
            if (!atom || atom->GetType() <= 0 || !atom->GetBDShow(DSHOW_ATOM, step)) continue;
            std::vector<int>& types = doc->azTypes;
            const auto at = std::find(types.begin(), types.end(), atom->GetType());
            if (at == types.end()) {
                types.push_back(atom->GetType());
                doc->azNum.push_back(1);
            } else {
                ++doc->azNum[size_t(at - types.begin())];
            }
        }
    }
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
    std::vector<std::unique_ptr<kvo_atom>> old = KxCoreCrystalTakeAtoms(m->atoms.get());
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

void kxCore::Make_Crystal(KorvixMolecule* doc)
{
    mol* m = doc ? doc->CurMol() : nullptr;
    if (!m || !m->cell || !m->atoms || !helper) return;
    molhelp& h = *helper;
    cryst* cell = m->cell.get();
    const int s = m->curStep - 1;
    PrefsData* prefs = KxCoreCrystalPrefsOf(this);
    preference* set = prefs ? prefs->Return_Prefs(unsigned(doc->prefsIndex < 0 ? 0 : doc->prefsIndex)) : nullptr;
    const bool plainCopy = set && set->open_molec_crys;

    if (!plainCopy) {
        if (!m->curGStep) return;
        kxMarkerKeeper markers(m, s);
        h.Clear_Bonds(m->curGStep->bonds.get(), true);
        auto old = KxCoreCrystalTakeAtoms(m->atoms.get());
        if (cell->symOps.IsEmpty())
            h.Get_NSymOpsStr(cell, cell->GetSpaceGroup(), nullptr, nullptr, cell->GetOrigin(), cell->GetNaxis(), false);
        h.Create_AtomPos(m->atoms.get(), m->curGStep->atomLagen.get(), cell, 0.001, s, true, false, true, false);
        markers.Restore(m->atoms.get());
        for (kvo_atom*& p : doc->pickAtom) p = nullptr;
        doc->Drop_AtomUndo();
        h.Create_Gitter(m);
        kxOps(this).calculateMoleculeExtents(doc);
        Do_Input_Defaults(doc, 2, 0, 0);
        Get_AzTypes(doc);
        return;
    }

    if (!m->curGStep) {
        auto* step = new _gstep;
        h.Init_GStep(step, nullptr);
        m->steps->Append(step);
        m->curGStep = m->steps->GetLast();
    }
    kxMarkerKeeper markers(m, s);
    h.Clear_Bonds(m->curGStep->bonds.get(), true);
    auto old = KxCoreCrystalTakeAtoms(m->atoms.get());
    int n = 1;
    for (kvo_atom* source : *m->curGStep->atomLagen) {
        if (!source) continue;
        auto* a = new kvo_atom;
        a->Copy_Atom(source, 0, 0);
        a->SetNum(n++);
        const veca* p = source->GetPosRef(s);
        a->SetPos(p->x, p->y, p->z, s);
        a->SetType(source->GetType());
        if (source->GetCLabel()) a->SetCLabel(source->GetCLabel());
        if (source->GetLabel() && !source->GetLabel()->empty()) a->SetLabel(source->GetLabel());
        m->atoms->Append(a);
    }
    for (kvo_atom*& p : doc->pickAtom) p = nullptr;
    doc->Drop_AtomUndo();
    h.Create_Gitter(m);
    h.Make_UnitCell(m->atoms.get(), cell, s);
    markers.Restore(m->atoms.get());
    KorvixMolecule* active = Get_Actmol();
    h.Calc_Bonds(m, 1, active ? active->prefsIndex : 0, 1.01, m->curGStep->bonds.get(), true, false, -1, false);
}

void kxCore::Clear_Box(mol* m)
{
    if (!m || !m->cell) return;
    KorvixMolecule* doc = Get_Actmol();
    const size_t records = doc ? doc->undoList.GetCount() : 0;
    if (doc) doc->Reg_Undo(UNDO_CELL, m->cell.get());
    m->cell->SetUOM(0, 0, 0, 1, 1, 1);
    Add_Box(m, m->cell.get(), 0.001);
    if (doc && doc->undoList.GetCount() > records) doc->Seal_Undo();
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

void kxCore::Make_NTable(KorvixMolecule* doc, double cutoff, bool fold, double boxX, double boxY, double boxZ)
{
    mol* m = doc ? doc->CurMol() : nullptr;
    if (!m || !m->atoms) return;
    auto table = std::make_unique<kxNeighbourTable>();
    int last = m->steps && !m->steps->IsEmpty() ? int(m->steps->GetCount()) - 1 : 0;
    std::vector<kxPairPoint> points;
    for (kvo_atom* a : *m->atoms) {
        if (!a) continue;
        const veca* p = a->GetPosRef(last);
        points.push_back(kxPairPoint{p->x, p->y, p->z, cutoff / 2.0, int(table->size())});
        kxNeighbourEntry e;
        e.atom = a;
        table->push_back(std::move(e));
    }
    kxPairCell box;
    bool periodic = fold && boxX > 0 && boxY > 0 && boxZ > 0;
    if (periodic) {
        const double len[3] = {boxX, boxY, boxZ};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                box.cell[i][j] = i == j ? len[i] : 0.0;
                box.inverse[i][j] = i == j ? 1.0 / len[i] : 0.0;
            }
    }
    // Pairs closer than the cut-off, found with cell lists rather than by comparing every pair.
    for (const kxPairHit& hit : kxFindClosePairs(points, 1.0, periodic ? &box : nullptr)) {
        kxNeighbourEntry& ei = (*table)[size_t(hit.i)];
        kxNeighbourEntry& ej = (*table)[size_t(hit.j)];
        double d = std::sqrt(hit.s);
        if (ei.neighbours.size() < kMaxNeighbours)
            ei.neighbours.push_back(kxNeighbour{hit.s, hit.dx, hit.dy, hit.dz, d, ej.atom->GetType(), ej.atom});
        if (ej.neighbours.size() < kMaxNeighbours)
            ej.neighbours.push_back(kxNeighbour{hit.s, -hit.dx, -hit.dy, -hit.dz, d, ei.atom->GetType(), ei.atom});
    }
    doc->nTable = std::move(table);
}
