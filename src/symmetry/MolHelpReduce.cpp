// Reduction of a list of positions to symmetry-independent ones, and the older duplicate tests
// and translation routines that work with squared distances in cell coordinates.
#include "model/MolHelp.h"

#include "model/AddHelp.h"
#include "model/GeometryTools.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace {

double MolHelpReduceWrap(double v)
{
    if (!std::isfinite(v)) return v;
    v -= std::floor(v);
    return v >= 1.0 ? 0.0 : v;
}

double MolHelpReduceFrac(double v)
{
    double r = std::fmod(v, 1.0);
    if (r < 0) r += 1.0;
    return r;
}

double MolHelpReduceDraw()
{
    return RandomInt() / 2147483647.0;
}

// Sites in cell coordinates, compared by Euclidean distance below `radius`, optionally across the
// cell's faces (positions wrapped into [0, 1)). Points are binned into cubes of edge `radius`,
// so a query looks at 27 cubes (per periodic image near a face) rather than at every point.
class MolHelpReduceSiteIndex {
public:
    MolHelpReduceSiteIndex(double radius, bool periodic)
        : r_(radius), r2_(radius * radius), periodic_(periodic), usable_(std::isfinite(radius) && radius > 0)
    {
    }
    void Add(double x, double y, double z, int element)
    {
        if (periodic_) {
            x = MolHelpReduceWrap(x);
            y = MolHelpReduceWrap(y);
            z = MolHelpReduceWrap(z);
        }
        pts_.push_back(Pt{x, y, z, element});
        if (usable_ && std::isfinite(x) && std::isfinite(y) && std::isfinite(z))
            bins_[KeyOf(x, y, z)].push_back(uint32_t(pts_.size() - 1));
    }
    // True when a stored point of an element that `accept` takes lies near (x, y, z).
    template <class Accept>
    bool Near(double x, double y, double z, Accept accept) const
    {
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return false;
        if (!usable_) {
            for (const Pt& p : pts_)
                if (accept(p.element) && MolHelpReduceDist2(p, x, y, z) < r2_) return true;
            return false;
        }
        if (!periodic_) return NearIn(x, y, z, accept);
        double c[3] = {MolHelpReduceWrap(x), MolHelpReduceWrap(y), MolHelpReduceWrap(z)};
        // The images of the point that can reach into the cell from a neighbouring one.
        std::vector<double> shifts[3];
        for (int k = 0; k < 3; ++k) {
            shifts[k].push_back(0.0);
            if (c[k] < r_) shifts[k].push_back(1.0);
            if (c[k] > 1.0 - r_) shifts[k].push_back(-1.0);
        }
        for (double sx : shifts[0])
            for (double sy : shifts[1])
                for (double sz : shifts[2])
                    if (NearIn(c[0] + sx, c[1] + sy, c[2] + sz, accept)) return true;
        return false;
    }

private:
    struct Pt {
        double x, y, z;
        int element;
    };
    struct Key {
        int64_t x, y, z;
        bool operator==(const Key& o) const { return x == o.x && y == o.y && z == o.z; }
    };
    struct Hash {
        size_t operator()(const Key& k) const
        {
            return size_t(k.x * 73856093) ^ size_t(k.y * 19349663) ^ size_t(k.z * 83492791);
        }
    };
    Key KeyOf(double x, double y, double z) const
    {
        return Key{int64_t(std::floor(x / r_)), int64_t(std::floor(y / r_)), int64_t(std::floor(z / r_))};
    }
    static double MolHelpReduceDist2(const Pt& p, double x, double y, double z)
    {
        double dx = p.x - x, dy = p.y - y, dz = p.z - z;
        return dx * dx + dy * dy + dz * dz;
    }
    template <class Accept>
    bool NearIn(double x, double y, double z, Accept accept) const
    {
        Key c = KeyOf(x, y, z);
        for (int64_t a = c.x - 1; a <= c.x + 1; ++a)
            for (int64_t b = c.y - 1; b <= c.y + 1; ++b)
                for (int64_t d = c.z - 1; d <= c.z + 1; ++d) {
                    auto it = bins_.find(Key{a, b, d});
                    if (it == bins_.end()) continue;
                    for (uint32_t k : it->second)
                        if (accept(pts_[k].element) && MolHelpReduceDist2(pts_[k], x, y, z) < r2_) return true;
                }
        return false;
    }

    double r_, r2_;
    bool periodic_, usable_;
    std::vector<Pt> pts_;
    std::unordered_map<Key, std::vector<uint32_t>, Hash> bins_;
};

double LargestLattice(const cryst* cell)
{
    return std::max({double(cell->GetXLatt()), double(cell->GetYLatt()), double(cell->GetZLatt())});
}

// The two passes over coinciding positions (squared distance below 0.0001, no wrap): first atoms
// of the same element, then of different elements. `remove` takes the atom at an index out of
// the list. Returns true when two elements shared a site.
template <class Remove>
bool RemoveDuplicates(atomL* list, Remove remove)
{
    for (int pass = 0; pass < 2; ++pass) {
        bool sameElement = pass == 0;
        MolHelpReduceSiteIndex kept(0.01, false);
        bool mixed = false;
        for (size_t k = 0; k < list->GetCount();) {
            kvo_atom* a = list->Item(k);
            const veca* p = a->GetPosRef(0);
            int type = a->GetType();
            bool dup = kept.Near(p->x, p->y, p->z, [&](int e) { return sameElement ? e == type : e != type; });
            if (dup) {
                remove(k);
                mixed = mixed || !sameElement;
            } else {
                kept.Add(p->x, p->y, p->z, type);
                ++k;
            }
        }
        if (mixed) return true;
    }
    return false;
}

// Orders a list by element, then by squared distance from the cell origin, so that every element
// forms one run that starts with the atom nearest to the origin.
void SortForReduction(atomL* list)
{
    std::vector<kvo_atom*> atoms;
    for (kvo_atom* a : *list) atoms.push_back(a);
    std::stable_sort(atoms.begin(), atoms.end(), [](kvo_atom* a, kvo_atom* b) {
        if (a->GetType() != b->GetType()) return a->GetType() < b->GetType();
        return molhelp::sort_lagen(&a, &b) < 0;
    });
    for (size_t k = list->GetCount(); k-- > 0;) list->Detach(k);
    for (kvo_atom* a : atoms) list->Append(a);
}

// The images of a position under the cell's operators (with the inversion images when the cell
// has an inversion centre) and its lattice translations, wrapped into the cell.
std::vector<veca> Images(molhelp* helper, cryst* cell, kvo_atom* atom, bool snapUpper)
{
    std::vector<veca> out;
    std::vector<veca> base;
    for (const wxString& op : cell->symOps) {
        double x = 0, y = 0, z = 0;
        helper->Create_CartTempKoord(op, atom, &x, &y, &z, 0, 0);
        if (snapUpper) {
            if (x > 0.99999) x -= 1;
            if (y > 0.99999) y -= 1;
            if (z > 0.99999) z -= 1;
        }
        base.push_back(veca(x, y, z));
        if (cell->GetInvert()) base.push_back(veca(1 - x, 1 - y, 1 - z));
    }
    int rows = std::min(cell->nTrans, 15);
    for (const veca& p : base) {
        out.push_back(veca(MolHelpReduceWrap(p.x), MolHelpReduceWrap(p.y), MolHelpReduceWrap(p.z)));
        for (int i = 0; i < rows; ++i) {
            const double* t = cell->transTable[i];
            out.push_back(veca(MolHelpReduceWrap(p.x + t[0]), MolHelpReduceWrap(p.y + t[1]), MolHelpReduceWrap(p.z + t[2])));
        }
    }
    return out;
}

}  // namespace

int molhelp::sort_lagen(const void* a, const void* b)
{
    kvo_atom* p = *static_cast<kvo_atom* const*>(a);
    kvo_atom* q = *static_cast<kvo_atom* const*>(b);
    const veca* u = p->GetPosRef(0);
    const veca* v = q->GetPosRef(0);
    double du = u->x * u->x + u->y * u->y + u->z * u->z;
    double dv = v->x * v->x + v->y * v->y + v->z * v->z;
    if (du == dv) return 0;
    return du < dv ? -1 : 1;
}

bool molhelp::Reduce_Lagen(atomL* list, cryst* cell)
{
    if (!list || !cell) return false;
    for (size_t k = list->GetCount(); k-- > 0;)
        if (!list->Item(k)) list->Detach(k);
    // The list's holder owns its atoms (a step's independent positions): removed atoms are released.
    auto release = [&](size_t k) { delete list->Detach(k); };
    SortForReduction(list);
    if (RemoveDuplicates(list, release)) return false;

    // Images count as one place when their squared distance (cell coordinates) is below tol.
    const double tol = 0.001 / LargestLattice(cell);
    MolHelpReduceSiteIndex kept(std::sqrt(tol), true);
    for (size_t k = 0; k < list->GetCount();) {
        kvo_atom* a = list->Item(k);
        const int type = a->GetType();
        const double occupation = a->GetOccupation();
        bool drop = false;
        std::vector<veca> taken;
        for (const veca& p : Images(this, cell, a, false)) {
            if (kept.Near(p.x, p.y, p.z, [&](int e) { return e == type; })) {
                drop = true;
                break;
            }
            // A partly occupied site keeps each of its images with the probability of its occupation.
            if (occupation > 0.9999 || occupation > MolHelpReduceDraw()) taken.push_back(p);
        }
        if (drop) {
            release(k);
            continue;
        }
        for (const veca& p : taken) kept.Add(p.x, p.y, p.z, type);
        ++k;
    }
    return true;
}

bool molhelp::Reduce_Lagen2(atomL* list, cryst* cell)
{
    if (!list || !cell) return false;
    list->DeleteContents(true);
    for (size_t k = list->GetCount(); k-- > 0;)
        if (!list->Item(k)) list->Detach(k);
    auto erase = [&](size_t k) {
        kvo_atom* a = list->Item(k);
        if (a) a->ClearPos(true);
        list->Erase(k);
    };
    SortForReduction(list);
    for (size_t k = 0; k < list->GetCount();) {
        const veca* p = list->Item(k)->GetPosRef(0);
        bool outside = p->x > 0.9999 || p->y > 0.9999 || p->z > 0.9999 || p->x < -0.00001 || p->y < -0.00001 ||
                       p->z < -0.00001;
        if (outside)
            erase(k);
        else
            ++k;
    }
    if (RemoveDuplicates(list, erase)) return false;

    const double tol = 0.001 / LargestLattice(cell);
    MolHelpReduceSiteIndex kept(std::sqrt(tol), true);
    if (!list->IsEmpty()) {
        const veca* p = list->Item(0)->GetPosRef(0);
        kept.Add(p->x, p->y, p->z, list->Item(0)->GetType());
    }
    for (size_t k = 1; k < list->GetCount();) {
        kvo_atom* a = list->Item(k);
        const int type = a->GetType();
        bool drop = false;
        for (const veca& p : Images(this, cell, a, true))
            if (kept.Near(p.x, p.y, p.z, [&](int e) { return e == type; })) {
                drop = true;
                break;
            }
        if (drop) {
            erase(k);
            continue;
        }
        const veca* q = a->GetPosRef(0);
        kept.Add(q->x, q->y, q->z, type);
        ++k;
    }
    return true;
}

// ---------------------------------------------------------------- the older routines

namespace {

// The step the older tests read: one the first atom has, else its last.
int ClampStep(kvo_atom* first, int step)
{
    int n = first->GetPosSize();
    if (step < 0 || step >= n) return n > 0 ? n - 1 : 0;
    return step;
}

double MolHelpReduceDist2(const veca* p, double x, double y, double z)
{
    double dx = p->x - x, dy = p->y - y, dz = p->z - z;
    return dx * dx + dy * dy + dz * dz;
}

// A translated copy made by the older routines.
kvo_atom* OldCopy(kvo_atom* atom, double x, double y, double z, int number, int step)
{
    auto* c = new kvo_atom(atom->GetType());
    c->SetPos(x, y, z, step);
    c->SetNum(number);
    c->SetCharge1(atom->GetCharge1(0), step);
    c->SetShow(atom->GetShow());
    c->SetDShow(atom->GetDShow(step), step, false);
    if (atom->GetLabel()) c->SetLabel(atom->GetLabel());
    return c;
}

// The translations of the older routines: every row, and the seven sign patterns of the cell
// edges and face centrings, stopping at the first copy whose place `taken` reports.
template <class Taken, class Add>
bool TranslateOld(cryst* cell, double x, double y, double z, Taken taken, Add add)
{
    static const int patterns[8][3] = {{1, 1, 1},   {-1, 1, 1},  {1, -1, 1},  {1, 1, -1},
                                       {-1, -1, 1}, {-1, 1, -1}, {1, -1, -1}, {-1, -1, -1}};
    int rows = std::min(cell->nTrans, 15);
    for (int i = 0; i < rows; ++i) {
        const double* t = cell->transTable[i];
        bool signs = t[0] * t[1] * t[2] <= 0.0001 && t[0] + t[1] + t[2] == 1.0;
        for (int s = 0; s < (signs ? 8 : 1); ++s) {
            double r[3] = {MolHelpReduceFrac(patterns[s][0] * t[0] + x), MolHelpReduceFrac(patterns[s][1] * t[1] + y),
                           MolHelpReduceFrac(patterns[s][2] * t[2] + z)};
            if (taken(r)) return false;
            add(r);
        }
    }
    return true;
}

}  // namespace

int molhelp::Test_DoubleAtom_Old(atomL* list, kvo_atom* self, double x, double y, double z, double tol2, int step)
{
    if (!list || list->IsEmpty() || !list->Item(0) || list->Item(0)->GetPosSize() == 0) return -1;
    step = ClampStep(list->Item(0), step);
    for (kvo_atom* a : *list) {
        if (!a) continue;
        if (self && a == self) break;
        if (MolHelpReduceDist2(a->GetPosRef(step), x, y, z) < tol2) return a->GetNum();
    }
    return -1;
}

int molhelp::Test_DoubleAtom_Old2(atomL* list, int n, double x, double y, double z, double tol2, int step)
{
    if (!list || list->IsEmpty() || n <= 0 || !list->Item(0)) return -1;
    step = ClampStep(list->Item(0), step);
    size_t end = std::min(size_t(n), list->GetCount());
    for (size_t k = 0; k < end; ++k) {
        kvo_atom* a = list->Item(k);
        if (a && MolHelpReduceDist2(a->GetPosRef(step), x, y, z) < tol2) return int(k);
    }
    return -1;
}

bool molhelp::Make_TransAtom_Old(atomL* out, kvo_atom* atom, double occupancy, cryst* cell, kvo_atom* exclude,
                                 int step)
{
    if (!out || !atom || !cell) return true;
    const double tol = 0.001 / LargestLattice(cell);
    int from = out->IndexOf(atom);
    std::vector<kvo_atom*> sources;
    if (from < 0)
        sources.push_back(atom);
    else
        for (size_t k = size_t(from); k < out->GetCount() && k <= 19999; ++k) sources.push_back(out->Item(k));
    int parent = atom->GetParentNum() >= 0 ? atom->GetParentNum() : atom->GetNum();
    for (kvo_atom* source : sources) {
        const veca* p = source->GetPosRef(step);
        bool free = TranslateOld(
            cell, p->x, p->y, p->z,
            [&](const double* r) { return Test_DoubleAtom_Old(out, exclude, r[0], r[1], r[2], tol, step) >= 0; },
            [&](const double* r) {
                kvo_atom* c = OldCopy(atom, r[0], r[1], r[2], int(out->GetCount()) + 1, step);
                c->SetParentNum(parent);
                out->Append(c);
            });
        if (!free) return false;
    }
    return true;
}

bool molhelp::Make_TransAtom_Old2(atomL* out, kvo_atom* atom, double occupancy, cryst* cell, atomL* testList,
                                  int n, int step)
{
    if (!out || !atom || !cell) return true;
    const double tol = 0.001 / LargestLattice(cell);
    int from = out->IndexOf(atom);
    std::vector<kvo_atom*> sources;
    if (from < 0)
        sources.push_back(atom);
    else
        for (size_t k = size_t(from); k < out->GetCount() && k <= 19999; ++k) sources.push_back(out->Item(k));
    for (kvo_atom* source : sources) {
        const veca* p = source->GetPosRef(step);
        bool free = TranslateOld(
            cell, p->x, p->y, p->z,
            [&](const double* r) { return Test_DoubleAtom_Old2(testList, n, r[0], r[1], r[2], tol, step) >= 0; },
            [&](const double* r) {
                kvo_atom* c = OldCopy(atom, r[0], r[1], r[2], int(out->GetCount()) + 1, step);
                c->SetParentNum(atom->GetParentNum());
                if (occupancy < 1 && MolHelpReduceDraw() >= occupancy) c->SetParentNum(-1000);
                out->Append(c);
            });
        if (!free) return false;
    }
    return true;
}
