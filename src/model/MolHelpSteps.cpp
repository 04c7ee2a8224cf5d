// Marker refresh of the active structure, face records, and atom lookups along
// numbers, places and bonds.
#include "model/MolHelp.h"

#include "model/mol.h"
#include "model/GeometryTools.h"

#include <cmath>

// Refreshes the distance markers of the active structure for one step. A marker with an end that
// has no position at this step keeps its old values.
void molhelp::Make_Distance(int step)
{
    mol* m = Get_ActiveMol();
    if (!m || !m->distances) return;
    for (kvo_bond* b : *m->distances) {
        if (!b || !b->GetAtomi() || !b->GetAtomj()) continue;
        if (!b->GetAtomi()->HasPos(step) || !b->GetAtomj()->HasPos(step)) continue;
        Calc_BondWinkel(b, step, true);
        const veca* pi = b->GetAtomi()->GetPosRef(step);
        const veca* pj = b->GetAtomj()->GetPosRef(step);
        double dx = pj->x - pi->x, dy = pj->y - pi->y, dz = pj->z - pi->z;
        // The marker's scale holds its length, set after Calc_BondWinkel so that this value is the
        // one that stays.
        b->SetScale(std::sqrt(dx * dx + dy * dy + dz * dz));
    }
}

void molhelp::Make_Angle(int step)
{
    mol* m = Get_ActiveMol();
    if (!m || !m->angles) return;
    for (_angle* a : *m->angles) kxCalc_Angle(a, step);
}

void molhelp::Make_Dihed(int step)
{
    mol* m = Get_ActiveMol();
    if (!m || !m->diheds) return;
    for (_dihed* d : *m->diheds) kxCalc_Dihedral(d, step);
}

// Type -1 accepts any element. If several atoms carry the number, the first in the list is
// returned.
kvo_atom* molhelp::Find_Atom(mol* m, int type, int number)
{
    if (!m || !m->atoms) return nullptr;
    for (kvo_atom* a : *m->atoms)
        if (a && a->GetNum() == number && (type == -1 || a->GetType() == type)) return a;
    return nullptr;
}

// `point` is in cell coordinates and is compared with the atoms at the current step. The tolerance
// is a fraction of each axis, 0.001 on an axis of length 10, and nothing is folded: a point at 0
// does not find an atom at 0.99999.
kvo_atom* molhelp::Find_Atom(mol* m, veca* point)
{
    if (!m || !m->atoms || m->atoms->IsEmpty() || !m->cell || !point) return nullptr;
    int step = m->curStep - 1;
    for (kvo_atom* a : *m->atoms) {
        if (!a) continue;
        veca f;
        Mult_PosRot(a->GetPosRef(step), m->cell->invCellMat, &f);
        if (std::fabs(f.x - point->x) < 0.0001 && std::fabs(f.y - point->y) < 0.0001 && std::fabs(f.z - point->z) < 0.0001)
            return a;
    }
    return nullptr;
}

// Searches list positions from `first` up to but not including `end`, and returns the lowest one
// bonded to `atom`.
kvo_atom* molhelp::Find_BackBond(mol* m, int first, int end, kvo_atom* atom, kvo_atom* excluded)
{
    if (!m || !m->curGStep || m->curGStep->bonds->IsEmpty() || !m->atoms) return nullptr;
    for (int k = first < 0 ? 0 : first; k < end; ++k) {
        kvo_atom* other = m->atoms->Item(size_t(k));
        if (!other || other == excluded) continue;
        if (Find_Bond(m, atom, other, nullptr)) return other;
    }
    return nullptr;
}

// The lists run in parallel: entry i of both together is one recorded pair, matched in either
// direction. GetAllBondedAtoms uses them as its record of bonds already walked.
bool molhelp::FindAtomCombination(kvo_atom* a, kvo_atom* b, atomL* list1, atomL* list2)
{
    if (!list1 || !list2) return false;
    size_t n = std::min(list1->GetCount(), list2->GetCount());
    for (size_t i = 0; i < n; ++i) {
        kvo_atom* x = list1->Item(i);
        kvo_atom* y = list2->Item(i);
        if ((x == a && y == b) || (x == b && y == a)) return true;
    }
    return false;
}

// Gives the vector from a to b from their Cartesian positions. With a cell, each cell coordinate
// of the difference is shifted by at most one cell: 0.9 becomes -0.1, while exactly 0.5 stays.
// Null atoms leave the outputs untouched.
void molhelp::Calc_MinAtomDist(kvo_atom* a, kvo_atom* b, double* dx, double* dy, double* dz, double* dist, cryst* cell)
{
    if (!a || !b) return;
    const veca* pa = a->GetRPosRef();
    const veca* pb = b->GetRPosRef();
    double d[3] = {pb->x - pa->x, pb->y - pa->y, pb->z - pa->z};
    if (cell) {
        veca fa, fb;
        Mult_PosRot(pa, cell->invCellMat, &fa);
        Mult_PosRot(pb, cell->invCellMat, &fb);
        double f[3] = {fb.x - fa.x, fb.y - fa.y, fb.z - fa.z};
        for (double& v : f) {
            if (v > 0.5)
                v -= 1;
            else if (v < -0.5)
                v += 1;
        }
        veca c;
        Mult_PosRot(f[0], f[1], f[2], cell->cellMat, &c);
        d[0] = c.x;
        d[1] = c.y;
        d[2] = c.z;
    }
    if (dx) *dx = d[0];
    if (dy) *dy = d[1];
    if (dz) *dz = d[2];
    if (dist) *dist = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

// Takes one step outwards from `atom` and does not call itself; GetFullMolecule drives the walk.
// Each bond not yet recorded adds a pair to the lists and a new bond to `out`, pointing from
// `atom` to its neighbour. An atom that closes a ring can therefore stand in list2 more than once.
void molhelp::GetAllBondedAtoms(kvo_atom* atom, atomL* list1, atomL* list2, int depth, bondL* out, bondL* in,
                                cryst* cell)
{
    if (depth > 100 || !atom || !list1 || !list2 || !out || !in) return;
    for (kvo_bond* b : *in) {
        if (!b) continue;
        kvo_atom* other = b->GetAtomi() == atom ? b->GetAtomj() : b->GetAtomj() == atom ? b->GetAtomi() : nullptr;
        if (!other || FindAtomCombination(atom, other, list1, list2)) continue;
        list1->Append(atom);
        list2->Append(other);
        auto* nb = new kvo_bond;
        nb->SetAtomi(atom);
        nb->SetAtomj(other);
        nb->SetType(b->GetType());
        nb->SetAlpha(b->GetAlpha());
        nb->SetBeta(b->GetBeta());
        double dx = 0, dy = 0, dz = 0, dist = 0;
        Calc_MinAtomDist(atom, other, &dx, &dy, &dz, &dist, cell);
        nb->SetDX(dx);
        nb->SetDY(dy);
        nb->SetDZ(dz);
        nb->SetScale(dist);
        out->Append(nb);
    }
}

// Collects the atoms reachable from `atom` through bonds, the start atom first and the others in
// the order they are reached.
void molhelp::GetFullMolecule(kvo_atom* atom, atomL* out)
{
    mol* m = Get_ActiveMol();
    if (!m || !atom || !out) return;
    bondL scratch(true);
    Calc_Bonds(m, 1, Get_ActiveDoc().prefsIndex, 1.01, &scratch, true, false, BOND_SINGLE, true);
    // The scratch bonds were recorded with their atoms; they go again below.
    atomL list1, list2;
    bondL walked(true);
    cryst* cell = m->cell.get();
    GetAllBondedAtoms(atom, &list1, &list2, 0, &walked, &scratch, cell);
    // list2 is both queue and result: it grows during the loop, so its count is read again on each
    // pass. The walk ends because a recorded pair is not added again.
    for (size_t k = 0; k < list2.GetCount(); ++k)
        GetAllBondedAtoms(list2.Item(k), &list1, &list2, 0, &walked, &scratch, cell);
    // Emptied without releasing: the atoms belong to the structure.
    while (!out->IsEmpty()) out->Detach(out->GetCount() - 1);
    out->Append(atom);
    for (kvo_atom* a : list2) out->Append(a);
    // Comes last because the walk reads these bonds.
    Clear_Bonds(&scratch, true);
}
