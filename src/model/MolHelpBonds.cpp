// Bond detection and the bond helpers of molhelp: direction of a bond, the automatic bond search of
// every step, the bond-order guess, the re-check while stepping through an animation, the simple
// search of the Brillouin-zone lines, bond lookup and deletion.
#include "model/MolHelp.h"

#include "model/mol.h"
#include "model/GeometryTools.h"
#include "model/SpatialGrid.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

// The bond search that runs without being asked (force 0, or another value than 1) looks at a
// structure of at most this many atoms, for every step of a trajectory at most this many atom
// positions in all: that search costs about 10 ms (bench/geometry), as little as the pairwise
// search of 50 atoms, its old bound, did. Opening a large file thus stays quick; a person who
// asks for bonds (force 1) gets them whatever the size.
constexpr size_t kAutoBondAtoms = 10000;
// No atom gets more bonds than this from the search: real coordination stays well below it, and
// atoms that crowd or coincide (positions outside a cell expanded by the group's operators)
// would otherwise get a bond to every other one, millions of bonds from a few thousand atoms.
constexpr size_t kMostBondsPerAtom = 24;

// The close pairs of the search, in its order, while no atom has more of them than
// kMostBondsPerAtom; past that, the pairs in which each atom is among the kMostBondsPerAtom
// nearest of the other, so that no atom gets more.
std::vector<kxPairHit> BoundedClosePairs(const std::vector<kxPairPoint>& points, double factor, const kxPairCell* cell)
{
    std::vector<kxPairHit> hits;
    std::vector<uint32_t> counts(points.size(), 0);
    bool crowded = false;
    // The nearest hits of each atom, a max-heap on the squared distance.
    std::vector<std::vector<kxPairHit>> nearest(points.size());
    auto farther = [](const kxPairHit& a, const kxPairHit& b) { return a.s < b.s; };
    auto offer = [&](size_t atom, const kxPairHit& h) {
        std::vector<kxPairHit>& heap = nearest[atom];
        if (heap.size() < kMostBondsPerAtom) {
            heap.push_back(h);
            std::push_heap(heap.begin(), heap.end(), farther);
        } else if (h.s < heap.front().s) {
            std::pop_heap(heap.begin(), heap.end(), farther);
            heap.back() = h;
            std::push_heap(heap.begin(), heap.end(), farther);
        }
    };
    kxForClosePairs(points, factor, cell, [&](const kxPairHit& h) {
        if (crowded) return;
        if (++counts[size_t(h.i)] > kMostBondsPerAtom || ++counts[size_t(h.j)] > kMostBondsPerAtom) {
            crowded = true;
            std::vector<kxPairHit>().swap(hits);
            return;
        }
        hits.push_back(h);
    });
    if (!crowded) return hits;
    // A crowded structure only: the search again, keeping each atom's nearest.
    kxForClosePairs(points, factor, cell, [&](const kxPairHit& h) {
        offer(size_t(h.i), h);
        offer(size_t(h.j), h);
    });
    auto holds = [&](size_t atom, int i, int j) {
        for (const kxPairHit& h : nearest[atom])
            if (h.i == i && h.j == j) return true;
        return false;
    };
    for (size_t a = 0; a < nearest.size(); ++a)
        for (const kxPairHit& h : nearest[a])
            if (size_t(h.i) == a && holds(size_t(h.j), h.i, h.j)) hits.push_back(h);
    return hits;
}

bool IsMarker(int type)
{
    return type == BOND_MARK_DISTANCE || type == BOND_MARK_ANGLE || type == BOND_MARK_DIHEDRAL;
}

// An unordered pair of atoms, as a key.
struct AtomPair {
    const kvo_atom* a;
    const kvo_atom* b;
    AtomPair(const kvo_atom* x, const kvo_atom* y) : a(x < y ? x : y), b(x < y ? y : x) {}
    bool operator==(const AtomPair& o) const { return a == o.a && b == o.b; }
};
struct AtomPairHash {
    size_t operator()(const AtomPair& p) const
    {
        return std::hash<const void*>()(p.a) * 31u ^ std::hash<const void*>()(p.b);
    }
};
using AtomPairSet = std::unordered_set<AtomPair, AtomPairHash>;

AtomPairSet PairsOf(const bondL* list)
{
    AtomPairSet pairs;
    if (list)
        for (const kvo_bond* b : *list)
            if (b) pairs.emplace(b->GetAtomi(), b->GetAtomj());
    return pairs;
}

// Element radii of one preference set, looked up once per element type.
class RadiusCache {
public:
    RadiusCache(const molhelp* helper, int set) : helper_(helper), set_(set) {}
    double operator()(int type)
    {
        auto it = cache_.find(type);
        if (it != cache_.end()) return it->second;
        double r = helper_->Get_Radius(type, set_);
        cache_.emplace(type, r);
        return r;
    }

private:
    const molhelp* helper_;
    int set_;
    std::unordered_map<int, double> cache_;
};

}  // namespace

// Forgets a bond at its atoms and deletes it, so that no atom keeps a reference to a deleted bond.
static void DeleteBond(kvo_bond* b)
{
    if (!b) return;
    if (kvo_atom* a = b->GetAtomi()) a->Remove_Bond(b);
    if (kvo_atom* a = b->GetAtomj()) a->Remove_Bond(b);
    delete b;
}

// Removes the entry at `index` from the list and deletes the bond; the list becomes owning.
void kxDropBond(bondL* list, size_t index)
{
    kvo_bond* b = list->Detach(index);
    list->DeleteContents(true);
    DeleteBond(b);
}

// Keeps the bonds of the list for which `keep` is true, in order, and deletes the others, in one
// pass (removing entries one by one from the middle of a long list would cost its square).
// The list becomes owning.
template <class Keep>
static void FilterBonds(bondL* list, Keep keep)
{
    std::vector<kvo_bond*> kept, dropped;
    std::unordered_set<kvo_bond*> seen;
    kept.reserve(list->GetCount());
    for (kvo_bond* b : *list) {
        if (b && keep(b))
            kept.push_back(b);
        else if (b && seen.insert(b).second)
            dropped.push_back(b);
    }
    list->DeleteContents(false);
    list->Clear();
    for (kvo_bond* b : kept) list->Append(b);
    list->DeleteContents(true);
    for (kvo_bond* b : dropped) DeleteBond(b);
}

wxString molhelp::Float2String(double value, int decimals)
{
    if (decimals == 11) decimals = 10;
    if (decimals < 0 || decimals > 10) decimals = 3;
    return wxString::Format("%.*f", decimals, value);
}

void molhelp::Calc_BondWinkel(kvo_bond* bond, double dx, double dy, double dz, double q)
{
    if (bond) bond->SetGeometry(BondGeometry(dx, dy, dz, q));
}

void molhelp::Calc_BondWinkel(kvo_bond* bond, int step, bool flipped)
{
    if (!bond || !bond->GetAtomi() || !bond->GetAtomj()) return;
    const veca *pi, *pj;
    if (flipped) {
        pi = bond->GetAtomi()->GetPosRef(step)->GetFlippos();
        pj = bond->GetAtomj()->GetPosRef(step)->GetFlippos();
    } else {
        pi = bond->GetAtomi()->GetRPosRef();
        pj = bond->GetAtomj()->GetRPosRef();
    }
    bond->SetDirection(*pi, *pj);
}

void molhelp::Calc_AllBonds(mol* m, int force, int set)
{
    if (!m || !m->steps) return;
    if (force != 1 && m->atoms && m->atoms->GetCount() * m->steps->GetCount() > kAutoBondAtoms) return;
    int remembered = m->curStep;
    m->curStep = 1;
    for (_gstep* step : *m->steps) {
        Calc_Bonds(m, force, set, 1.01, step->bonds.get(), true, false, -1, false);
        ++m->curStep;
    }
    m->curStep = remembered;
}

int molhelp::Set_BondType(int ti, int tj, double distance)
{
    auto length = [&](int t) {
        double b = Get_BondDef(t);
        if (b < 0.1) b = Get_Radius(t, 0);
        return b;
    };
    double mean = (length(ti) + length(tj)) / 2.0;
    if (mean <= 0.4) return BOND_SINGLE;
    double x = distance / mean;
    if (x > 1.5) return BOND_NONE;
    if (x > 0.95) return BOND_SINGLE;
    if (x > 0.9) return BOND_CONJUGATED;
    if (x > 0.8) return BOND_DOUBLE;
    if (x > 0.7) return BOND_TRIPLE;
    return BOND_QUADRUPLE;
}

namespace {

// What the two forms of the bond search share.
struct SearchSetup {
    bool vibMode = false;
    int step = 0;
    int type = -1;
};

}  // namespace

// The re-evaluation pass of both forms: every bond of the list (or only those at `only`) is
// measured again, shown or hidden, retyped; a bond that ends with type BOND_NONE is deleted.
// A second bond between the same two atoms is a duplicate and is deleted; the first one stays.
// Only bonds of this list are ever deleted.
static void ReEvaluate(molhelp* h, bondL* list, int step, bool vibMode, int typeArg, bool keepTypeBelow,
                       bool dynamicArg, double factor, RadiusCache& radius, const kvo_atom* only)
{
    AtomPairSet seen;
    FilterBonds(list, [&](kvo_bond* b) {
        kvo_atom* ai = b->GetAtomi();
        kvo_atom* aj = b->GetAtomj();
        if (only && ai != only && aj != only) return true;
        if (ai && aj && ai->GetType() > 0 && aj->GetType() > 0) {
            const veca *pi, *pj;
            if (vibMode) {
                pi = ai->GetVPosRef(step);
                pj = aj->GetVPosRef(step);
            } else {
                pi = ai->GetPosRef(step);
                ai->CalcRPos(pi);
                pj = aj->GetPosRef(step);
                aj->CalcRPos(pj);
            }
            if (pi && pj) {
                if (b->GetType() > 0 && !seen.emplace(ai, aj).second) return false;
                const veca* fi = pi->GetFlippos();
                const veca* fj = pj->GetFlippos();
                double dx = fj->x - fi->x, dy = fj->y - fi->y, dz = fj->z - fi->z;
                double s = dx * dx + dy * dy + dz * dz;
                auto newType = [&]() {
                    if (typeArg >= 0) return typeArg;
                    if (keepTypeBelow && typeArg < -1) return b->GetType();
                    return h->Set_BondType(ai->GetType(), aj->GetType(), std::sqrt(s));
                };
                if (b->GetDynamic() || dynamicArg) {
                    double r = radius(ai->GetType()) + radius(aj->GetType());
                    if (s < r * r * factor) {
                        h->Calc_BondWinkel(b, dx, dy, dz, s);
                        b->SetType(newType());
                        b->SetShow(true);
                    } else {
                        b->SetType(newType());
                        b->SetShow(false);
                    }
                } else {
                    h->Calc_BondWinkel(b, dx, dy, dz, s);
                    b->SetType(newType());
                    b->SetShow(true);
                }
            }
        }
        return b->GetType() != BOND_NONE;
    });
}

void molhelp::Calc_Bonds(mol* m, int force, int set, double factor, bondL* bonds, bool dynamic, bool vibration,
                         int type, bool images)
{
    if (!m || !m->atoms) return;
    if (m->atoms->GetCount() > kAutoBondAtoms && force == 0) return;
    cryst* cell = images && m->cell ? m->cell.get() : nullptr;
    if (!bonds && !m->curGStep) return;
    if (m->dataKind == DATA_CRYSTAL || m->dataKind == DATA_BOX) type = BOND_SINGLE;

    int step = m->curStep - 1;
    bool vibMode = vibration;
    if (!vibMode) vibMode = Get_ActiveDoc().vibShown;
    if (vibMode) step = m->vibFrame;

    bondL* list = bonds ? bonds : m->curGStep->bonds.get();
    if (!vibration) Clear_Bonds(list, false);
    if (m->atoms->IsEmpty()) return;

    RadiusCache radius(this, set);
    ReEvaluate(this, list, step, vibMode, type, false, dynamic, factor, radius, nullptr);

    if (m->fileBonds) return;
    if (!(m->atoms->GetCount() <= kAutoBondAtoms || force == 1)) return;
    // While atoms are hidden the radius sum counts as 0: no pair can be closer than that.
    if (Get_DispStyle() < 0) return;

    // The participants, with their relative positions refreshed from the step.
    std::vector<kvo_atom*> atoms;
    std::vector<kxPairPoint> points;
    atoms.reserve(m->atoms->GetCount());
    points.reserve(m->atoms->GetCount());
    for (kvo_atom* a : *m->atoms) {
        if (!a || a->GetType() <= 0 || !a->GetBDShow(1, step)) continue;
        const veca* p = vibMode ? a->GetVPosRef(step) : a->GetPosRef(step);
        if (!p) continue;
        a->CalcRPos(p);
        const veca* r = a->GetRPosRef();
        points.push_back(kxPairPoint{r->x, r->y, r->z, radius(a->GetType()), int(atoms.size())});
        atoms.push_back(a);
    }
    kxPairCell pc;
    if (cell) {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                pc.cell[i][j] = double(cell->cellMat[i][j]);
                pc.inverse[i][j] = double(cell->invCellMat[i][j]);
            }
    }
    std::vector<kxPairHit> hits = BoundedClosePairs(points, factor, cell ? &pc : nullptr);
    AtomPairSet existing = PairsOf(list);
    for (const kxPairHit& hit : hits) {
        kvo_atom* ai = atoms[size_t(hit.i)];
        kvo_atom* aj = atoms[size_t(hit.j)];
        if (existing.count(AtomPair(ai, aj))) continue;
        auto* b = new kvo_bond;
        b->SetAtomi(ai);
        b->SetAtomj(aj);
        b->SetDynamic(dynamic);
        if (cell)
            Calc_BondWinkel(b, hit.dx, hit.dy, hit.dz, hit.s);
        else
            Calc_BondWinkel(b, step, true);
        b->SetType(type >= 0 ? type : Set_BondType(ai->GetType(), aj->GetType(), std::sqrt(hit.s)));
        if (b->GetType() == BOND_NONE) {
            delete b;
            continue;
        }
        ai->Set_Bond(b);
        aj->Set_Bond(b);
        list->Append(b);
    }
}

void molhelp::Calc_Bonds(kvo_atom* atom, mol* m, int force, int set, double factor, bondL* bonds, bool dynamic,
                         bool vibration, int type, bool images)
{
    if (!atom || !m || !m->atoms) return;
    if (m->atoms->GetCount() > 50 && force == 0) return;
    if (!bonds && !m->curGStep) return;
    if (m->dataKind == DATA_CRYSTAL || m->dataKind == DATA_BOX) type = BOND_SINGLE;

    int step = m->curStep - 1;
    bool vibMode = vibration;
    if (!vibMode) vibMode = Get_ActiveDoc().vibShown;
    if (vibMode) step = m->vibFrame;
    bondL* list = bonds ? bonds : m->curGStep->bonds.get();
    if (m->atoms->IsEmpty()) return;

    RadiusCache radius(this, set);
    ReEvaluate(this, list, step, vibMode, type, true, dynamic, factor, radius, atom);

    if (m->fileBonds) return;
    if (!(m->atoms->GetCount() <= 99 || force == 1)) return;
    if (Get_DispStyle() < 0) return;
    if (atom->GetType() <= 0 || !atom->GetBDShow(1, step)) return;
    const veca* pa = vibMode ? atom->GetVPosRef(step) : atom->GetPosRef(step);
    if (!pa) return;
    atom->CalcRPos(pa);
    veca ra = *atom->GetRPosRef();

    // The partners the atom already has in the step's list.
    std::unordered_set<const kvo_atom*> partners;
    if (m->curGStep)
        for (const kvo_bond* b : *m->curGStep->bonds) {
            if (b->GetAtomi() == atom) partners.insert(b->GetAtomj());
            if (b->GetAtomj() == atom) partners.insert(b->GetAtomi());
        }
    double ri = radius(atom->GetType());
    for (kvo_atom* other : *m->atoms) {
        if (other == atom) break;  // only the atoms before it
        if (!other || partners.count(other)) continue;
        if (other->GetType() <= 0 || !other->GetBDShow(1, step)) continue;
        const veca* po = vibMode ? other->GetVPosRef(step) : other->GetPosRef(step);
        if (!po) continue;
        other->CalcRPos(po);
        const veca* ro = other->GetRPosRef();
        double dx = ro->x - ra.x, dy = ro->y - ra.y, dz = ro->z - ra.z;
        double s = dx * dx + dy * dy + dz * dz;
        double r = ri + radius(other->GetType());
        if (!(s < r * r * factor)) continue;
        int t = type >= 0 ? type : type == -1 ? Set_BondType(atom->GetType(), other->GetType(), std::sqrt(s)) : BOND_NONE;
        if (t == BOND_NONE) continue;
        auto* b = new kvo_bond;
        b->SetAtomi(atom);
        b->SetAtomj(other);
        b->SetDynamic(dynamic);
        Calc_BondWinkel(b, step, true);
        b->SetType(t);
        atom->Set_Bond(b);
        other->Set_Bond(b);
        list->Append(b);
    }
}

void molhelp::ReCalc_Bonds(mol* m, int stepNumber, int set, double factor)
{
    if (!m) return;
    int step = stepNumber - 1;
    const bool vibMode = Get_ActiveDoc().vibShown;
    if (vibMode) step = m->vibFrame;
    RadiusCache radius(this, set);

    auto recheck = [&](kvo_bond* b, bool useVib, double f) {
        kvo_atom* ai = b->GetAtomi();
        kvo_atom* aj = b->GetAtomj();
        if (!ai || !aj) return;
        const veca *pi, *pj;
        if (useVib) {
            pi = ai->GetVPosRef(step);
            pj = aj->GetVPosRef(step);
        } else {
            pi = ai->HasPos(step) ? ai->GetPosRef(step) : nullptr;
            pj = aj->HasPos(step) ? aj->GetPosRef(step) : nullptr;
        }
        if (!pi || !pj) return;
        double dx = pj->x - pi->x, dy = pj->y - pi->y, dz = pj->z - pi->z;
        double s = dx * dx + dy * dy + dz * dz;
        bool show = true;
        if (b->GetDynamic()) {
            double r = radius(ai->GetType()) + radius(aj->GetType());
            show = s < r * r * f;
        }
        b->SetShow(show);
        if (show) {
            Calc_BondWinkel(b, step, true);
            b->SetScale(std::sqrt(s));
        }
    };
    if (m->curGStep)
        for (kvo_bond* b : *m->curGStep->bonds)
            if (b) recheck(b, vibMode, factor);
    if (m->distances)
        for (kvo_bond* b : *m->distances)
            if (b) recheck(b, false, 1.005);
    if (m->angles)
        for (_angle* a : *m->angles) kxCalc_Angle(a, step);
    if (m->diheds)
        for (_dihed* d : *m->diheds) kxCalc_Dihedral(d, step);
}

void molhelp::Calc_SimpleBonds(atomL* atoms, bondL* bonds, int step, double limit, int type)
{
    if (!atoms || !bonds) return;
    Clear_Bonds(bonds, false);
    AtomPairSet existing;
    if (mol* active = Get_ActiveMol())
        if (active->curGStep) existing = PairsOf(active->curGStep->bonds.get());
    std::vector<kvo_atom*> list;
    std::vector<kxPairPoint> points;
    for (kvo_atom* a : *atoms) {
        if (!a) continue;
        const veca* p = a->GetPosRef(step);
        points.push_back(kxPairPoint{p->x, p->y, p->z, limit / 2.0, int(list.size())});
        list.push_back(a);
    }
    // The squared distance is compared with the square of the limit.
    for (const kxPairHit& hit : kxFindClosePairs(points, 1.0)) {
        kvo_atom* ai = list[size_t(hit.i)];
        kvo_atom* aj = list[size_t(hit.j)];
        if (existing.count(AtomPair(ai, aj))) continue;
        auto* b = new kvo_bond;
        b->SetAtomi(ai);
        b->SetAtomj(aj);
        b->SetDynamic(false);
        Calc_BondWinkel(b, step, true);
        b->SetType(type);
        bonds->Append(b);
    }
}

kvo_bond* molhelp::Find_Bond(mol* m, kvo_atom* a, kvo_atom* b, bondL* list)
{
    if (!list) {
        if (!m || !m->curGStep) return nullptr;
        list = m->curGStep->bonds.get();
    }
    for (kvo_bond* bond : *list) {
        if (!bond) continue;
        kvo_atom* i = bond->GetAtomi();
        kvo_atom* j = bond->GetAtomj();
        if (!b) {
            if (i == a || j == a) return bond;
        } else if ((i == a && j == b) || (i == b && j == a)) {
            return bond;
        }
    }
    return nullptr;
}

void molhelp::Clear_Bonds(bondL* list, bool all, kvo_atom* atom)
{
    if (!list) return;
    FilterBonds(list, [&](kvo_bond* b) {
        if (all) return false;
        if (atom) return IsMarker(b->GetType()) || (b->GetAtomi() != atom && b->GetAtomj() != atom);
        return !b->GetDynamic() || IsMarker(b->GetType());
    });
}

void molhelp::Clear_Bonds(int n, bondL* list)
{
    if (!list) return;
    list->DeleteContents(true);
    if (n < 1) return;
    FilterBonds(list, [&](kvo_bond* b) {
        bool touches = (b->GetAtomi() && b->GetAtomi()->GetNum() == n) || (b->GetAtomj() && b->GetAtomj()->GetNum() == n);
        return IsMarker(b->GetType()) || !touches;
    });
}

void molhelp::Clear_Bond(kvo_bond* bond)
{
    mol* m = Get_ActiveMol();
    if (!bond || !m || !m->curGStep) return;
    bondL* list = m->curGStep->bonds.get();
    int index = list->IndexOf(bond);
    if (index < 0) return;  // not a bond of the active structure: it is not ours to delete
    if (m->pickBond == bond) m->pickBond = nullptr;
    // Every further entry holding the same bond goes without deleting it a second time.
    for (int k = int(list->GetCount()) - 1; k > index; --k)
        if (list->Item(size_t(k)) == bond) list->Detach(size_t(k));
    kxDropBond(list, size_t(index));
}

void molhelp::Clear_AtomL(atomL* atoms, bool del)
{
    if (!atoms) return;
    // The active structure's bonds go first, while their atoms still exist.
    mol* active = Get_ActiveMol();
    if (active && active->atoms.get() == atoms && active->curGStep) Clear_Bonds(active->curGStep->bonds.get(), true);
    for (kvo_atom* a : *atoms)
        if (a) a->ClearPos(del);
    if (del) atoms->DeleteContents(true);
    atoms->Clear();
}
