/*
 * Converts the atoms on display in two ways: into a new crystal document whose P1 cell is the
 * whole display box, or into a Z-matrix kept in the same record. The P1 conversion first collects
 * the atoms of the box in fractions of that box, and only then copies the document, makes the copy
 * active and replaces its cell, steps and atoms, so an empty box leaves no document behind. The
 * Z-matrix conversion describes each atom by distance, angle and dihedral to earlier shown atoms.
 */
#include "build/CrystalConvert.h"

#include "base/kxUi.h"
#include "document/DocumentCopy.h"
#include "document/DocumentMenuIds.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "document/kxFrameOps.h"
#include "model/GeometryTools.h"
#include "model/MolHelp.h"
#include "model/kvo_cryst.h"
#include "model/kvogstep.h"
#include "model/kvorecords.h"
#include "model/mol.h"
#include "symmetry/Symetry.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

// An atom of the box in cell coordinates of the new cell.
struct BoxAtom {
    // Borrowed from the source record, which must keep its atoms until the new ones have been made
    // from them.
    kvo_atom* source;
    veca f;
};

}  // namespace

// Returns the new document, or null when an input is missing, no atom is shown or the copy has no
// current record. `useDisplaced` takes displaced atoms where they are drawn instead of at their
// stored positions.
KorvixMolecule* kxConvert_2_P1(kxCore* frame, KorvixMolecule* doc, mol* m, bool redraw, bool useDisplaced)
{
    if (!frame || !frame->helper || !doc || !m || !m->cell || !m->atoms) return nullptr;
    molhelp& h = *frame->helper;
    const cryst& source = *m->cell;
    const double lo[3] = {double(source.GetUMX()), double(source.GetUMY()), double(source.GetUMZ())};
    const double d[3] = {double(source.GetOMX()) - lo[0], double(source.GetOMY()) - lo[1],
                         double(source.GetOMZ()) - lo[2]};
    // `curStep` counts from 1 and positions from 0: step 3 reads index 2, while 0 and 1 both read
    // index 0.
    const int s = m->curStep > 1 ? m->curStep - 1 : 0;

    // The atoms shown in the box, once each, in cell coordinates of the box, folded into it: the
    // images on its far faces, and those shown a little beyond a face, fall onto the atoms they
    // repeat and go; those between its cells are atoms of the new cell.
    std::vector<BoxAtom> box;
    const double tol = 0.0001;
    for (kvo_atom* a : *m->atoms) {
        if (!a || !a->GetBDShow(1, s)) continue;
        veca p = *a->GetPosRef(s);
        // The displacement is added before the inverse cell matrix is applied, so it is in the
        // same Cartesian frame as the position.
        if (useDisplaced && a->HasDisPos()) {
            const veca* dp = a->GetDisPos();
            p = veca(p.x + dp->x, p.y + dp->y, p.z + dp->z);
        }
        veca c;
        Mult_PosRot(&p, source.invCellMat, &c);
        double g[3] = {c.x, c.y, c.z};
        for (int k = 0; k < 3; ++k) {
            // For a range of -1 to 1 the extent is 2, so coordinate 0.5 becomes (0.5 + 1) / 2 =
            // 0.75. Coordinate 1 becomes 1 and folds to 0, where the atom at -1 already lies. A
            // zero extent is not divided by.
            g[k] = d[k] != 0 ? (g[k] - lo[k]) / d[k] : g[k];
            g[k] -= std::floor(g[k]);
            // Rounding can leave a face atom just below 1: -0.00003 folds to 0.99997, which is set
            // to 0 to meet its image there.
            if (std::fabs(g[k] - 1) < tol) g[k] = 0;
        }
        // The first atom met at a place is kept. The tolerance is a fraction of the box edge, so
        // on an edge of 20 it amounts to 0.002.
        bool twice = false;
        for (const BoxAtom& b : box)
            twice = twice || (std::fabs(std::remainder(b.f.x - g[0], 1.0)) < tol &&
                              std::fabs(std::remainder(b.f.y - g[1], 1.0)) < tol &&
                              std::fabs(std::remainder(b.f.z - g[2], 1.0)) < tol);
        if (!twice) box.push_back(BoxAtom{a, veca(g[0], g[1], g[2])});
    }
    if (box.empty()) {
        kxGetUi().Message("Sorry, deleted all Atoms. So nothing left!");
        return nullptr;
    }

    // The new cell: the box, in P1.
    auto cell = std::make_shared<cryst>(&source);
    cell->SetSpaceGroup(1);
    // An edge of 5 shown over two cells becomes 10. The display range below is then set to a
    // single cell, because the repeats are now part of the cell itself.
    cell->SetXLatt(source.GetXLatt() * d[0]);
    cell->SetYLatt(source.GetYLatt() * d[1]);
    cell->SetZLatt(source.GetZLatt() * d[2]);
    cell->SetOrigin(1);
    cell->SetNaxis(0);
    cell->SetOSpaceGroup(1);
    cell->SetUOM(0, 0, 0, 1, 1, 1);
    cell->SetBoxshape(BOXSHAPE_CONSTANTS);

    const wxString name = (m->name ? *m->name : wxString()) + ".cryst";
    KorvixMolecule* copy = kxCopy_Molecule(frame, doc, name, false, true);
    mol* r = copy ? copy->CurMol() : nullptr;
    if (!r) return nullptr;
    kxFrameOps& ops = kxOps(frame);
    if (frame->canvas) {
        // The old document's menu mark has to be cleared before `actMol` is replaced, as it is
        // found through that pointer. The new index relies on the copy being the last document in
        // the list.
        if (KorvixMolecule* old = frame->canvas->actMol)
            if (mol* o = old->CurMol()) ops.CheckMenu(kxMoleculeMenuId(o->menuNumber), false);
        ops.DialogClose();
        frame->canvas->actMolIndex = frame->docList->CountItems() - 1;
        frame->canvas->actMol = frame->docList->ItemAt(frame->canvas->actMolIndex);
        ops.CheckMenu(kxMoleculeMenuId(r->menuNumber), true);
        ops.Set_Title();
    }
    r->cell = cell;
    h.Get_NSymOpsStr(cell.get(), 1, nullptr, nullptr, 1, 0, false);

    // One new step holds the independent atoms; the copy's own steps described the source's atoms.
    r->atoms = std::make_shared<atomL>(true);
    r->steps->Clear();
    auto* gs = new _gstep;
    h.Init_GStep(gs, nullptr);
    r->steps->Append(gs);
    // The cleared steps must not stay current, so the record is pointed at the new one; step
    // number 1 goes with position index 0 used below.
    r->curGStep = gs;
    r->curStep = 1;
    gs->atomLagen->DeleteContents(true);
    for (const BoxAtom& b : box) {
        // Only type, number, occupation, label and position are carried over. The position is in
        // fractions of the new cell, as the atom builder below expects of independent atoms.
        auto* a = new kvo_atom(b.source->GetType());
        a->SetNum(b.source->GetNum());
        a->SetOccupation(b.source->GetOccupation());
        if (b.source->GetLabel() && !b.source->GetLabel()->empty()) a->SetLabel(*b.source->GetLabel());
        a->SetPos(b.f.x, b.f.y, b.f.z, 0);
        gs->atomLagen->Append(a);
    }
    r->hasTrajectory = false;
    r->dataKind = DATA_CRYSTAL;
    h.Create_AtomPos(r->atoms.get(), gs->atomLagen.get(), cell.get(), 0.001, 0, true, false, true, false);
    h.Create_Gitter(r);
    h.Calc_Bonds(r, 0, copy->prefsIndex, 1.01, nullptr, true, false, -1, false);
    // Counted after the atoms have been built from the new cell, so this is the size of the built
    // list and not of `box`.
    r->info += wxString::Format("%d Atoms\nSpcgrp ", int(r->atoms->GetCount())) + symdb[1].symbol + "\n";
    frame->Add_Box(r, cell.get(), 0.001);
    ops.calculateMoleculeExtents(copy);
    if (redraw) {
        ops.Adjust_Menus();
        ops.DrawFrame();
    }
    return copy;
}

void kxConvert_2_ZMat(mol* m)
{
    if (!m || !m->atoms) return;
    // An index outside the list gets a new Z-matrix appended; a valid one has its lines replaced.
    if (m->nZMat < 0 || size_t(m->nZMat) >= m->zmatList.GetCount()) {
        m->zmatList.Append(new zmatL);
        m->nZMat = int(m->zmatList.GetCount()) - 1;
    }
    zmatL* lines = m->zmatList.Item(size_t(m->nZMat));
    lines->Clear();
    const int s = m->curStep > 1 ? m->curStep - 1 : 0;
    std::vector<kvo_atom*> shown;
    int j = 0;
    for (kvo_atom* a : *m->atoms) {
        // Hidden atoms are counted too, so `num` is the place in the full atom list: with atom 2
        // hidden, the second line carries number 3.
        ++j;
        if (!a || !a->GetBDShow(DSHOW_ATOM, s)) continue;
        auto* z = new _zmat;
        z->marked = 0;
        z->num = j;
        z->type = a->GetType();
        const size_t k = shown.size();
        const veca p = *a->GetPosRef(s);
        auto at = [&](size_t i) { return shown[i]->GetPosRef(s); };
        if (k >= 1) {
            // The second atom refers to the first and the third to the second. From the fourth on,
            // every atom uses the same frame: distance to the third shown atom, angle through the
            // second, dihedral through the first.
            z->refAtom1 = shown[k == 1 ? 0 : k == 2 ? 1 : 2];
            const veca* a1 = z->refAtom1->GetPosRef(s);
            z->dist = std::sqrt((p.x - a1->x) * (p.x - a1->x) + (p.y - a1->y) * (p.y - a1->y) +
                                (p.z - a1->z) * (p.z - a1->z));
        }
        if (k >= 2) {
            z->refAtom2 = shown[k == 2 ? 0 : 1];
            z->angle = Calc_Winkel(&p, z->refAtom1->GetPosRef(s), z->refAtom2->GetPosRef(s));
        }
        if (k >= 3) {
            z->refAtom3 = shown[0];
            z->dihed = Calc_Dihed(&p, at(2), at(1), at(0));
        }
        lines->Append(z);
        // Added only after its own line is complete, so an atom never refers to itself.
        shown.push_back(a);
    }
    m->hasZMatrix = true;
}
