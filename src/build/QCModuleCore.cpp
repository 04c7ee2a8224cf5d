#include "build/QCModuleCore.h"

#include "base/kxUi.h"
#include "document/kxCore.h"
#include "model/GeometryTools.h"
#include "model/MolHelp.h"
#include "model/mol.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

// The bonds of one step as neighbour lists by atom index, sorted, so that "the first earlier atom
// bonded to this one" is a walk along a short list instead of a search through every bond.
class BondIndex {
public:
    BondIndex(const std::vector<kvo_atom*>& atoms, const bondL* bonds)
    {
        std::unordered_map<const kvo_atom*, int> index;
        index.reserve(atoms.size());
        for (size_t i = 0; i < atoms.size(); ++i) index.emplace(atoms[i], int(i));
        neighbours_.resize(atoms.size());
        if (bonds)
            for (const kvo_bond* b : *bonds) {
                if (!b) continue;
                auto i = index.find(b->GetAtomi()), j = index.find(b->GetAtomj());
                if (i == index.end() || j == index.end() || i->second == j->second) continue;
                neighbours_[size_t(i->second)].push_back(j->second);
                neighbours_[size_t(j->second)].push_back(i->second);
            }
        for (auto& n : neighbours_) {
            std::sort(n.begin(), n.end());
            n.erase(std::unique(n.begin(), n.end()), n.end());
        }
    }
    // The first atom with an index below `end` that has a line (`lined`), bonded to `atom` and
    // neither of the two excluded; -1 when there is none.
    int FirstBefore(int end, int atom, int excluded1, int excluded2, const std::vector<char>& lined) const
    {
        if (atom < 0) return -1;
        for (int k : neighbours_[size_t(atom)]) {
            if (k >= end) break;
            if (k != excluded1 && k != excluded2 && lined[size_t(k)]) return k;
        }
        return -1;
    }

private:
    std::vector<std::vector<int>> neighbours_;
};

bool ClearAngle(double degrees) { return kxClearAngle(degrees); }

// The reference atoms of a line from the fourth on: the distance reference b, the angle reference
// c and the torsion reference d. The choice made along the bonds (or of the first three lines) is
// kept when the angles x-b-c and b-c-d both lie clearly between 0 and 180 degrees; otherwise each
// of the three is replaced, in that order of preference, by the nearest earlier atoms with a line
// that make both angles clear. When the atoms so far lie on one line no choice can do that; the
// atom is then placed by its distance and angle alone and the first choice stays.
class ReferenceChooser {
public:
    ReferenceChooser(const std::vector<kvo_atom*>& atoms, int step) : atoms_(atoms), step_(step) {}

    // Atom j gets a line: it may be a reference of the later lines.
    void Lined(int j)
    {
        const veca& p = Pos(j);
        if (lined_.size() >= 2 && !offLine_) {
            const veca& a = Pos(lined_[0]);
            const veca& b = Pos(lined_[1]);
            offLine_ = ClearAngle(Calc_Winkel(&p, &a, &b)) || ClearAngle(Calc_Winkel(&a, &b, &p));
        }
        lined_.push_back(j);
    }

    bool Clear(int x, int b, int c, int d) const
    {
        return ClearAngle(Angle(x, b, c)) && ClearAngle(Angle(b, c, d));
    }

    // Replaces b, c and d of line atom x when they do not make both angles clear.
    void Choose(int x, int& b, int& c, int& d) const
    {
        if (!offLine_ || Clear(x, b, c, d)) return;
        // A bound on the work (angles measured and atoms sorted) keeps a pathological structure
        // from taking long; the first choice then stays.
        long budget = 200000 + 4 * long(lined_.size());
        auto sorted = [&](int from, int first) {
            budget -= long(lined_.size());
            return Nearest(from, first);
        };
        const std::vector<int> bs = sorted(x, b);
        for (int nb : bs) {
            if (budget < 0) return;
            const std::vector<int> cs = sorted(nb, c);
            for (int nc : cs) {
                if (nc == nb) continue;
                if (--budget < 0) return;
                if (!ClearAngle(Angle(x, nb, nc))) continue;
                const std::vector<int> ds = sorted(nc, d);
                for (int nd : ds) {
                    if (nd == nb || nd == nc) continue;
                    if (--budget < 0) return;
                    if (ClearAngle(Angle(nb, nc, nd))) {
                        b = nb, c = nc, d = nd;
                        return;
                    }
                }
            }
        }
    }

private:
    const veca& Pos(int j) const { return *atoms_[size_t(j)]->GetPosRef(step_); }
    double Angle(int a, int b, int c) const { return Calc_Winkel(&Pos(a), &Pos(b), &Pos(c)); }
    // The first choice, then every atom with a line by its distance from `from`.
    std::vector<int> Nearest(int from, int first) const
    {
        std::vector<int> order;
        order.reserve(lined_.size() + 1);
        if (first >= 0) order.push_back(first);
        std::vector<std::pair<double, int>> byDistance;
        byDistance.reserve(lined_.size());
        for (int k : lined_)
            if (k != first && k != from) byDistance.push_back({veca_distance(&Pos(from), &Pos(k)), k});
        std::sort(byDistance.begin(), byDistance.end());
        for (const auto& e : byDistance) order.push_back(e.second);
        return order;
    }

    const std::vector<kvo_atom*>& atoms_;
    int step_;
    std::vector<int> lined_;  // atoms with a line so far, in order
    bool offLine_ = false;    // whether they leave one straight line
};

// A torsion about a straight angle has no value; the position does not depend on it then.
double FiniteTorsion(double t) { return std::isfinite(t) ? t : 0.0; }

}  // namespace

bool kxClearAngle(double degrees)
{
    // Reference angles closer than this to 0 or 180 degrees leave the torsion undefined (or so
    // badly conditioned that Gaussian refuses the Z-matrix).
    constexpr double kClearAngle = 5.0;
    return degrees > kClearAngle && degrees < 180.0 - kClearAngle;
}

bool kxHasZMatLines(const mol* r)
{
    return r && r->nZMat >= 0 && size_t(r->nZMat) < r->zmatList.GetCount() &&
           !r->zmatList.Item(size_t(r->nZMat))->IsEmpty();
}

namespace {

// The lines of the atoms `order` (indices into the atom list, each shown at step s) in that order,
// with their references and measured values; null, after a message, when a line from the fourth
// on finds no three distinct earlier atoms to refer to.
std::unique_ptr<zmatL> MeasureZMat(mol* r, int s, const std::vector<int>& order)
{
    const std::vector<kvo_atom*> atoms(r->atoms->begin(), r->atoms->end());
    const int count = int(atoms.size());
    const bondL* bonds = r->curGStep ? r->curGStep->bonds.get() : nullptr;
    const bool bonded = bonds && !bonds->IsEmpty();
    std::unique_ptr<BondIndex> index;
    if (bonded) index = std::make_unique<BondIndex>(atoms, bonds);
    auto pos = [s](kvo_atom* a) { return a->GetPosRef(s); };

    // Only atoms with a line already may be references (hidden atoms get none).
    std::vector<char> lined(atoms.size(), 0);
    std::vector<int> linedOrder;
    ReferenceChooser chooser(atoms, s);
    // The latest atom with a line, other than the two excluded; -1 when none.
    auto linedBefore = [&](int excluded1, int excluded2) {
        for (size_t k = linedOrder.size(); k-- > 0;)
            if (linedOrder[k] != excluded1 && linedOrder[k] != excluded2) return linedOrder[k];
        return -1;
    };

    auto made = std::make_unique<zmatL>();
    int p1 = -1, p2 = -1, p3 = -1;
    int i = 0;
    for (int j : order) {
        kvo_atom* x = atoms[size_t(j)];
        ++i;
        auto line = std::make_unique<_zmat>();
        line->num = j + 1;
        line->marked = 0;
        line->type = x->GetType();
        if (i == 2) {
            line->refAtom1 = atoms[size_t(p1)];
            line->dist = veca_distance(pos(x), pos(line->refAtom1));
        } else if (i == 3) {
            line->refAtom1 = atoms[size_t(p1)];
            line->refAtom2 = atoms[size_t(p2)];
            line->dist = veca_distance(pos(x), pos(line->refAtom1));
            line->angle = Calc_Winkel(pos(x), pos(line->refAtom1), pos(line->refAtom2));
        } else if (i >= 4) {
            int b = p1, c = p2, d = p3;
            if (bonded) {
                // Only atoms with a line may be references: the atom is bonded to its own
                // distance reference, and must not become its angle or dihedral reference.
                b = index->FirstBefore(count, j, -1, -1, lined);
                if (b < 0) b = linedBefore(-1, -1);
                c = index->FirstBefore(count, b, -1, -1, lined);
                if (c < 0) {
                    // The second atom back, or the first when the second is the distance reference.
                    const int back1 = linedBefore(-1, -1);
                    const int back2 = back1 < 0 ? -1 : linedBefore(back1, -1);
                    c = back2 == b ? back1 : back2;
                }
                d = index->FirstBefore(count, c, b, -1, lined);
                if (d < 0) d = linedBefore(c, b);
                p1 = b;
                p2 = c;
                p3 = d;
            }
            if (b < 0 || c < 0 || d < 0 || !lined[size_t(b)] || !lined[size_t(c)] || !lined[size_t(d)] || b == c ||
                b == d || c == d) {
                kxGetUi().Message(wxString::Format("No Z-matrix made: line %d finds no three distinct atoms before "
                                                   "its own to refer to.",
                                                   i),
                                  "Message");
                return nullptr;
            }
            chooser.Choose(j, b, c, d);
            line->refAtom1 = atoms[size_t(b)];
            line->refAtom2 = atoms[size_t(c)];
            line->refAtom3 = atoms[size_t(d)];
            line->dist = veca_distance(pos(x), pos(line->refAtom1));
            line->angle = Calc_Winkel(pos(x), pos(line->refAtom1), pos(line->refAtom2));
            line->dihed =
                FiniteTorsion(Calc_Dihed(pos(x), pos(line->refAtom1), pos(line->refAtom2), pos(line->refAtom3)));
        }
        made->Append(line.release());
        lined[size_t(j)] = 1;
        linedOrder.push_back(j);
        chooser.Lined(j);
        if (i == 1) {
            p1 = j;
        } else if (i == 2) {
            p2 = p1;
            p1 = j;
        } else if (i == 3) {
            p3 = p2;
            p2 = p1;
            p1 = j;
        }
    }
    return made;
}

// Whether three places lie on one straight line (their angle at the middle one is not clear).
bool Straight(const veca* a, const veca* b, const veca* c) { return !ClearAngle(Calc_Winkel(a, b, c)); }

}  // namespace

bool kxConvert_2_ZMat(mol* r, int s)
{
    if (!r || !r->atoms) return false;
    if (s < 0) s = 0;
    std::vector<int> order;
    int j = 0;
    for (kvo_atom* a : *r->atoms) {
        if (a->GetBDShow(1, s)) order.push_back(j);
        ++j;
    }
    std::unique_ptr<zmatL> made = MeasureZMat(r, s, order);
    if (!made) return false;
    if (r->nZMat >= 0 && size_t(r->nZMat) < r->zmatList.GetCount()) r->zmatList.Item(size_t(r->nZMat))->Clear();
    r->nZMat = int(r->zmatList.GetCount());
    r->zmatList.Append(made.release());
    r->hasZMatrix = true;
    return true;
}

const zmatL* kxBuildableZMat(mol* r, std::unique_ptr<zmatL>& holder)
{
    holder.reset();
    if (!kxHasZMatLines(r) || !r->atoms) return nullptr;
    const zmatL& lines = *r->zmatList.Item(size_t(r->nZMat));
    const int s = r->curStep > 0 ? r->curStep - 1 : 0;
    // Each line's atom (line n is atom n of the list, as the builder and the measuring make them).
    std::vector<int> order;
    for (const _zmat* z : lines) {
        const int j = z->num - 1;
        if (j < 0 || size_t(j) >= r->atoms->GetCount() || r->atoms->Item(size_t(j))->GetType() != z->type) return &lines;
        order.push_back(j);
    }
    if (order.size() < 4) return &lines;
    auto P = [&](int j) { return r->atoms->Item(size_t(j))->GetPosRef(s); };
    if (!Straight(P(order[2]), P(order[0]), P(order[1])) || !Straight(P(order[0]), P(order[1]), P(order[2])))
        return &lines;
    // The first three lie on a line: no torsion of the fourth can be defined on them. The atoms off
    // that line come next, in their order, and those on it last, so that each of these has atoms
    // off the line to turn about; the lines are measured anew.
    const auto offLine = [&](int j) { return !Straight(P(j), P(order[0]), P(order[1])) && !Straight(P(order[0]), P(order[1]), P(j)); };
    if (std::none_of(order.begin() + 2, order.end(), offLine)) return &lines;  // a straight molecule
    std::stable_partition(order.begin() + 2, order.end(), offLine);
    holder = MeasureZMat(r, s, order);
    if (!holder) return &lines;
    // Which values are varied stays with each atom's line.
    for (_zmat* made : *holder)
        for (const _zmat* z : lines)
            if (z->num == made->num) {
                for (size_t k = 0; k < sizeof made->vary / sizeof made->vary[0]; ++k) made->vary[k] = z->vary[k];
                break;
            }
    return holder.get();
}

void kxQCPrepareZMatrix(kxCore* core, mol* r)
{
    if (!r) return;
    const int s = r->curStep > 0 ? r->curStep - 1 : 0;
    if (r->nZMat < 0 && !kxConvert_2_ZMat(r, s)) return;
    const int atoms = r->atoms ? int(r->atoms->GetCount()) : 0;
    if (!kxHasZMatLines(r) && atoms <= QC_MAX_MEASURED_ATOMS && core && core->helper)
        core->helper->Construct_ZMatrix(r, core, s);
}
