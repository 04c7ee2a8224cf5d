// Periodic duplicates for the writers, atoms standing at a place, bonds between two elements by
// distance, and valence electrons.
#include "model/MolHelp.h"

#include "base/kxUi.h"
#include "model/mol.h"
#include "model/GeometryTools.h"
#include "model/SpatialGrid.h"

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

const char* const kTwoElements = "Found two different Atoms\non the same crystallographic spot!\nThats bad! Please check.";

}  // namespace

bool molhelp::Test_PBCAtom(mol* m, double x, double y, double z, unsigned int num, int type, double tol, cryst* cell)
{
    if (!m || !cell || !frame) return false;
    double ex = double(cell->GetOMX() - cell->GetUMX());
    double ey = double(cell->GetOMY() - cell->GetUMY());
    double ez = double(cell->GetOMZ() - cell->GetUMZ());
    int step = m->curStep - 1;
    const std::vector<_sortdef>& list = frame->Helper_SortList();
    const std::vector<int>& order = frame->Helper_SortIndex();
    for (size_t i = 0; i < list.size(); ++i) {
        size_t index = i < order.size() ? size_t(order[i]) : list.size();
        if (index >= list.size()) continue;
        kvo_atom* a = list[index].atom;
        if (!a || a->GetType() <= 0) continue;
        veca f;
        Mult_PosRot(a->GetPosRef(step), cell->invCellMat, &f);
        f.x /= ex;
        f.y /= ey;
        f.z /= ez;
        if (std::fabs(f.x - x) < tol && std::fabs(f.y - y) < tol && std::fabs(f.z - z) < tol) {
            if (a->GetType() != type) kxGetUi().Message(kTwoElements);
            return true;
        }
    }
    return false;
}

bool molhelp::Test_PBCAtom(kxPtrList<veca>* taken, wxArrayInt types, double x, double y, double z, unsigned int num,
                           int type, double tol)
{
    if (!taken) return false;
    for (size_t i = 0; i < taken->GetCount(); ++i) {
        const veca* p = taken->Item(i);
        if (!p) continue;
        if (std::fabs(p->x - x) < tol && std::fabs(p->y - y) < tol && std::fabs(p->z - z) < tol) {
            if (i < types.size() && types[i] != type) kxGetUi().Message(kTwoElements);
            return true;
        }
    }
    return false;
}

int molhelp::Atom_Is_At_Pos(atomL* atoms, veca* pos, int step, double tol)
{
    if (!atoms || !pos) return -1;
    for (kvo_atom* a : *atoms) {
        if (!a || !a->GetBDShow(1, step)) continue;
        const veca* p = a->GetPosRef(step);
        if (std::fabs(p->x - pos->x) < tol && std::fabs(p->y - pos->y) < tol && std::fabs(p->z - pos->z) < tol &&
            a->GetType() != -1)
            return a->GetType();
    }
    return -1;
}

kvo_atom* molhelp::Atom_Is_At_Pos(veca* pos, atomL* atoms, int step, double tol)
{
    if (!atoms || !pos) return nullptr;
    for (kvo_atom* a : *atoms) {
        if (!a || !a->GetBDShow(1, step)) continue;
        const veca* p = a->GetPosRef(step);
        if (std::fabs(p->x - pos->x) < tol && std::fabs(p->y - pos->y) < tol && std::fabs(p->z - pos->z) < tol) return a;
    }
    return nullptr;
}

namespace {

void MolHelpAtomsMarkStepsChanged(mol* m)
{
    if (m->steps && !m->steps->IsEmpty()) {
        for (_gstep* s : *m->steps) s->state = 0;
        if (m->curGStep) m->curGStep->state = 2;
    }
}

// A new bond for each pair (indices into `atoms`, sorted by first, then second atom) that has
// both places at the step, appended to the step's list in the order of the pairs. Each atom's
// list gets its bonds in the order that handing them over one pair after another would give:
// those to atoms before it, then those to atoms after it, each by the other atom's place. The
// bonds are made from the atoms' places and numbers read beforehand and then handed over atom
// by atom, first to the second atoms of the pairs, then to the first ones, so that no pair sends
// the search to an atom anywhere in memory.
void MolHelpAtomsMakeFreshBonds(mol* m, const std::vector<kvo_atom*>& atoms,
                                const std::vector<std::pair<uint32_t, uint32_t>>& pairs, int step, int type,
                                bool dynamic, bool useColour, bool useRadius, double radius, const rgbcolor* colour,
                                int form)
{
    struct Place {
        double x, y, z;
        int num;
        bool has;
    };
    std::vector<Place> place(atoms.size());
    std::vector<uint32_t> count(atoms.size(), 0);         // the bonds each atom is about to get
    std::vector<uint32_t> secondAt(atoms.size() + 1, 0);  // where each atom's pairs as second atom begin
    for (const auto& p : pairs) {
        ++count[p.first];
        ++count[p.second];
        ++secondAt[p.second + 1];
    }
    for (size_t a = 0; a < atoms.size(); ++a) {
        Place& p = place[a];
        p.has = atoms[a]->HasPos(step);
        p.num = atoms[a]->GetNum();
        if (p.has) {
            const veca* f = atoms[a]->GetPosRef(step)->GetFlippos();
            p.x = f->x;
            p.y = f->y;
            p.z = f->z;
        }
        // An atom's list takes its memory once for the bonds to come.
        if (count[a]) atoms[a]->Reserve_Bonds(count[a]);
        secondAt[a + 1] += secondAt[a];
    }
    bondL* list = m->curGStep->bonds.get();
    list->Reserve(list->GetCount() + pairs.size());
    std::vector<kvo_bond*> made(pairs.size(), nullptr);
    for (size_t k = 0; k < pairs.size(); ++k) {
        // The second atom's place is anywhere in the table: it is fetched a few pairs ahead.
        if (k + 16 < pairs.size()) __builtin_prefetch(&place[pairs[k + 16].second]);
        const Place& p = place[pairs[k].first];
        const Place& q = place[pairs[k].second];
        if (!p.has || !q.has) continue;
        made[k] = kxMakeBond(atoms[pairs[k].first], p.num, atoms[pairs[k].second], q.num, q.x - p.x, q.y - p.y,
                             q.z - p.z, type, dynamic, useColour, useRadius, radius, colour, form);
        list->Append(made[k]);
    }
    // The pairs by their second atom, each atom's in the order of the pairs.
    std::vector<uint32_t> bySecond(pairs.size());
    {
        std::vector<uint32_t> fill(secondAt.begin(), secondAt.end() - 1);
        for (size_t k = 0; k < pairs.size(); ++k) bySecond[fill[pairs[k].second]++] = uint32_t(k);
    }
    for (size_t a = 0; a < atoms.size(); ++a)
        for (uint32_t n = secondAt[a]; n < secondAt[a + 1]; ++n)
            if (kvo_bond* b = made[bySecond[n]]) atoms[a]->Set_Bond(b);
    for (size_t k = 0; k < pairs.size(); ++k)
        if (made[k]) atoms[pairs[k].first]->Set_Bond(made[k]);
}

}  // namespace

void molhelp::Do_Bond(int typeA, int typeB, bool useRadius, bool useColour, bool dynamic, bool fromPick, int action,
                      double radius, double minDist, double maxDist, int bondType, rgbcolor* colour, int form)
{
    const kxActiveDocFields doc = Get_ActiveDoc();
    mol* m = doc.structure;
    if (!m || !m->atoms) return;
    int step = m->curStep - 1;
    double min2 = minDist * minDist, max2 = maxDist * maxDist;
    // With the list empty at the start and each pair met once, no pair can find a bond: every
    // pair then gets a new one without a lookup.
    const bool fresh = (action == 1 || action == 2) && m->curGStep && m->curGStep->bonds && m->curGStep->bonds->IsEmpty();
    // Otherwise every pair looks up its bond; the step's bonds are gathered once for all of them.
    kxBondSet inList;
    if (!fresh && m->curGStep && m->curGStep->bonds)
        inList.insert(m->curGStep->bonds->begin(), m->curGStep->bonds->end());
    auto bond = [&](kvo_atom* x, kvo_atom* y) {
        kxHandle_Bond(m, x, y, bondType, action, dynamic, useColour, useRadius, radius, colour, form, &inList);
    };
    if (fromPick) {
        kvo_atom* p = doc.firstPick;
        if (!p) return;
        const veca pp = *p->GetPosRef(step);
        for (kvo_atom* x : *m->atoms) {
            if (!x || x == p || x->GetType() != typeB) continue;
            const veca* px = x->GetPosRef(step);
            double dx = px->x - pp.x, dy = px->y - pp.y, dz = px->z - pp.z;
            double s = dx * dx + dy * dy + dz * dz;
            if (min2 < s && s < max2) bond(x, p);
        }
    } else {
        // The atoms of the two elements with their positions plus displacement; pairs come from
        // the cell lists, in the order of the atom list. A pair of one element when the two
        // differ is passed over without touching its atoms.
        std::vector<kvo_atom*> atoms;
        std::vector<kxPairPoint> points;
        std::vector<char> isA;
        atoms.reserve(m->atoms->GetCount());
        points.reserve(m->atoms->GetCount());
        isA.reserve(m->atoms->GetCount());
        for (kvo_atom* a : *m->atoms) {
            if (!a || (a->GetType() != typeA && a->GetType() != typeB)) continue;
            a->CalcRPos(a->GetPosRef(step));
            const veca* r = a->GetRPosRef();
            points.push_back(kxPairPoint{r->x, r->y, r->z, maxDist / 2.0, int(atoms.size())});
            atoms.push_back(a);
            isA.push_back(a->GetType() == typeA);
        }
        // The pairs are gathered first and the bonds made afterwards, so that the search keeps
        // its cells in the cache while the bonds fill memory.
        std::vector<std::pair<uint32_t, uint32_t>> pairs;
        kxForClosePairs(points, 1.0, nullptr, [&](const kxPairHit& h) {
            if (typeA != typeB && isA[size_t(h.i)] == isA[size_t(h.j)]) return;
            if (min2 < h.s && h.s < max2) pairs.emplace_back(uint32_t(h.i), uint32_t(h.j));
        });
        if (fresh) {
            MolHelpAtomsMakeFreshBonds(m, atoms, pairs, step, bondType, dynamic, useColour, useRadius, radius, colour,
                                       form);
        } else {
            // The second atom of a pair lies anywhere in memory: it is fetched a few pairs ahead.
            constexpr size_t kAhead = 8;
            for (size_t k = 0; k < pairs.size(); ++k) {
                if (k + kAhead < pairs.size()) {
                    const char* next = reinterpret_cast<const char*>(atoms[pairs[k + kAhead].second]);
                    for (size_t at = 0; at < sizeof(kvo_atom); at += 64) __builtin_prefetch(next + at);
                }
                bond(atoms[pairs[k].first], atoms[pairs[k].second]);
            }
        }
    }
    MolHelpAtomsMarkStepsChanged(m);
}

int molhelp::Determine_ValenzElectrons(int z, bool inner)
{
    struct Row {
        int last, plain, withInner;
    };
    static const Row rows[] = {{2, 0, 0},    {10, 2, 2},    {18, 10, 10},  {30, 18, 18},  {36, 28, 18},
                               {48, 36, 36}, {54, 46, 36},  {71, 54, 54},  {80, 68, 54},  {86, 78, 54},
                               {103, 86, 86}, {112, 100, 86}, {118, 110, 86}};
    if (z < 0) return 0;
    for (const Row& r : rows)
        if (z <= r.last) return z - (inner ? r.withInner : r.plain);
    return 0;
}

int molhelp::Calc_Valenz(kvo_atom* atom, mol* m)
{
    if (!atom || !m || !m->curGStep) return 0;
    int sum = 0;
    for (const kvo_bond* b : *m->curGStep->bonds) {
        if (!b || (b->GetAtomi() != atom && b->GetAtomj() != atom)) continue;
        if (b->GetType() == BOND_SINGLE) sum += 1;
        if (b->GetType() == BOND_DOUBLE) sum += 2;
        if (b->GetType() == BOND_TRIPLE) sum += 3;
    }
    return sum;
}
