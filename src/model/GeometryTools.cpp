#include "model/GeometryTools.h"

#include "base/kxConstants.h"
#include "model/mol.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

veca GeometryToolsAt(const veca& from, const veca& to, double t)
{
    veca v;
    v.x = from.x + (to.x - from.x) * t;
    v.y = from.y + (to.y - from.y) * t;
    v.z = from.z + (to.z - from.z) * t;
    return v;
}

// A leg from atom `from` towards atom `to`, drawn to 0.7 of its length.
kvo_bond* Leg(kvo_atom* from, kvo_atom* to, const veca& pf, const veca& pt, int type)
{
    auto* b = new kvo_bond;
    b->SetAtomi(from);
    b->SetAtomj(to);
    b->SetType(type);
    b->SetDirection(pf, pt);
    b->SetScale(0.7 * b->GetScale());
    return b;
}

// Replaces the lines and points of a marker by new ones.
template <class Marker>
void ResetLines(Marker* marker)
{
    marker->bonds.DeleteContents(true);
    marker->bonds.Clear();
    marker->points.clear();
}

// Radians to degrees, multiplied and divided in extended precision.
double GeometryToolsDegrees(double radians)
{
    return double((long double)radians * kxRadToDegL);
}

}  // namespace

double Calc_Winkel(const veca* a, const veca* b, const veca* c) { return GeometryToolsDegrees(veca_angle(a, b, c)); }

double Calc_Dihed(const veca* a, const veca* b, const veca* c, const veca* d)
{
    double t = GeometryToolsDegrees(veca_dihedral(a, b, c, d));
    return t < -0.01 ? t + 360.0 : t;
}

double kxAngleDegrees(const veca& a, const veca& b, const veca& c)
{
    double u[3] = {a.x - b.x, a.y - b.y, a.z - b.z};
    double v[3] = {c.x - b.x, c.y - b.y, c.z - b.z};
    double lu = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    double lv = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (!(lu > 0) || !(lv > 0)) return 0.0;
    double q = (u[0] * v[0] + u[1] * v[1] + u[2] * v[2]) / (lu * lv);
    return std::acos(do_acos(q)) * kxRadToDeg;
}

double kxDihedralDegrees(const veca& p1, const veca& p2, const veca& p3, const veca& p4)
{
    double b1[3] = {p2.x - p1.x, p2.y - p1.y, p2.z - p1.z};
    double b2[3] = {p3.x - p2.x, p3.y - p2.y, p3.z - p2.z};
    double b3[3] = {p4.x - p3.x, p4.y - p3.y, p4.z - p3.z};
    auto cross = [](const double* a, const double* b, double* o) {
        o[0] = a[1] * b[2] - a[2] * b[1];
        o[1] = a[2] * b[0] - a[0] * b[2];
        o[2] = a[0] * b[1] - a[1] * b[0];
    };
    auto dot = [](const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    double n1[3], n2[3];
    cross(b1, b2, n1);
    cross(b2, b3, n2);
    double l2 = std::sqrt(dot(b2, b2));
    double s1 = dot(n1, n1), s2 = dot(n2, n2);
    // Three atoms in line (or two on one spot) leave a plane undefined.
    double scale = dot(b1, b1) * dot(b2, b2) + dot(b2, b2) * dot(b3, b3);
    if (!(l2 > 0) || s1 <= 1e-24 * scale || s2 <= 1e-24 * scale) return 0.0;
    double y = l2 * dot(b1, n2);
    double x = dot(n1, n2);
    return std::atan2(y, x) * kxRadToDeg;
}

namespace {

// The mark of a removed entry: a slot that a search passes over and an insertion may take.
const kvo_bond* const kGone = reinterpret_cast<const kvo_bond*>(alignof(kvo_bond));

size_t SlotOf(const kvo_bond* b, size_t mask)
{
    uint64_t h = uint64_t(reinterpret_cast<uintptr_t>(b)) * 0x9E3779B97F4A7C15ull;
    return size_t(h >> 32) & mask;
}

}  // namespace

size_t kxBondSet::Find(const kvo_bond* b) const
{
    if (slots_.empty() || !b || b == kGone) return slots_.size();
    const size_t mask = slots_.size() - 1;
    for (size_t k = SlotOf(b, mask);; k = (k + 1) & mask) {
        if (slots_[k] == b) return k;
        if (!slots_[k]) return slots_.size();
    }
}

void kxBondSet::Grow()
{
    std::vector<const kvo_bond*> old;
    old.swap(slots_);
    // Doubled when more than a quarter of the slots hold entries; otherwise only the removed
    // entries are swept out.
    size_t n = std::max<size_t>(64, old.size());
    if (4 * (live_ + 1) > n) n *= 2;
    slots_.assign(n, nullptr);
    live_ = used_ = 0;
    for (const kvo_bond* b : old)
        if (b && b != kGone) insert(b);
}

void kxBondSet::insert(const kvo_bond* b)
{
    if (!b || b == kGone || Find(b) != slots_.size()) return;
    // At most half of the slots in use, removed ones counted, so that a search ends soon.
    if (2 * (used_ + 1) > slots_.size()) Grow();
    const size_t mask = slots_.size() - 1;
    size_t k = SlotOf(b, mask);
    while (slots_[k] && slots_[k] != kGone) k = (k + 1) & mask;
    if (!slots_[k]) ++used_;
    slots_[k] = b;
    ++live_;
}

void kxBondSet::erase(const kvo_bond* b)
{
    const size_t k = Find(b);
    if (k == slots_.size()) return;
    slots_[k] = kGone;
    --live_;
}

size_t kxBondSet::count(const kvo_bond* b) const
{
    return Find(b) != slots_.size() ? 1 : 0;
}

namespace {

// The pair's bond as the walk of the step's list from its front finds it: the first bond joining
// the two atoms whose type is `type` or positive. Only bonds both atoms know can join them, so the
// candidates come from the atoms' own lists; their addresses are compared before any is followed,
// because an atom may still list a bond that a step dropped without telling it.
//
// The index is looked up only when asked for, as it costs a walk of the whole list: a bond search
// that meets bonds which are already there must not walk the list once for each of them.
kvo_bond* FindPairBond(const bondL* list, const kvo_atom* first, const kvo_atom* second, int type,
                       const kxBondSet* inList, int* index)
{
    // Most atoms have a handful of bonds; the shared ones are kept without a heap allocation.
    kvo_bond* few[8];
    std::vector<kvo_bond*> many;
    size_t sharedCount = 0;
    auto keep = [&](kvo_bond* b) {
        if (sharedCount < 8) {
            few[sharedCount] = b;
        } else {
            if (many.empty()) many.assign(few, few + 8);
            many.push_back(b);
        }
        ++sharedCount;
    };
    if (first->Get_BondCount() > 0 && second->Get_BondCount() > 0)
        for (int k = 0; k < first->Get_BondCount(); ++k) {
            kvo_bond* b = first->Get_Bond(k);
            for (int n = 0; n < second->Get_BondCount(); ++n)
                if (second->Get_Bond(n) == b) {
                    keep(b);
                    break;
                }
        }
    kvo_bond* const* shared = many.empty() ? few : many.data();
    kvo_bond* found = nullptr;
    int best = -1;
    for (size_t s = 0; s < sharedCount; ++s) {
        kvo_bond* b = shared[s];
        int at = -1;
        if (inList) {
            if (!inList->count(b)) continue;
        } else if ((at = list->IndexOf(b)) < 0) {
            continue;
        }
        const bool joins = (b->GetAtomi() == first && b->GetAtomj() == second) ||
                           (b->GetAtomi() == second && b->GetAtomj() == first);
        if (!joins || !(b->GetType() == type || b->GetType() > 0)) continue;
        if (found && at < 0) at = list->IndexOf(b);
        if (found && best < 0) best = list->IndexOf(found);
        if (!found || at < best) {
            found = b;
            best = at;
        }
    }
    if (found && index) *index = best;
    return found;
}

}  // namespace

kvo_bond* kxHandle_Bond(mol* m, kvo_atom* first, kvo_atom* second, int type, int action, bool dynamic,
                        bool useColour, bool useRadius, double radius, const rgbcolor* colour, int form,
                        kxBondSet* inList)
{
    if (!m || !m->curGStep || !m->curGStep->bonds || !first || !second) return nullptr;
    bondL* list = m->curGStep->bonds.get();
    int index = -1;
    if (kvo_bond* b = FindPairBond(list, first, second, type, inList, &index)) {
        if (b->GetType() != type) {
            if (action == 1 || action == 2) b->SetType(type);
            return b;
        }
        if (action != 1 && action != 3) return b;
        if (index < 0) index = list->IndexOf(b);
        if (m->pickBond == b) m->pickBond = nullptr;
        if (inList) inList->erase(b);
        kxDropBond(list, size_t(index));
        return nullptr;
    }
    if (action != 1 && action != 2) return nullptr;
    const int step = m->curStep - 1;
    if (!first->HasPos(step) || !second->HasPos(step)) return nullptr;
    const veca* from = first->GetPosRef(step)->GetFlippos();
    const veca* to = second->GetPosRef(step)->GetFlippos();
    kvo_bond* b = kxMakeBond(first, first->GetNum(), second, second->GetNum(), to->x - from->x, to->y - from->y,
                             to->z - from->z, type, dynamic, useColour, useRadius, radius, colour, form);
    first->Set_Bond(b);
    second->Set_Bond(b);
    list->Append(b);
    if (inList) inList->insert(b);
    return b;
}

kvo_bond* kxMakeBond(kvo_atom* first, int firstNum, kvo_atom* second, int secondNum, double dx, double dy, double dz,
                     int type, bool dynamic, bool useColour, bool useRadius, double radius, const rgbcolor* colour,
                     int form)
{
    auto* b = new kvo_bond;
    b->SetAtoms(first, firstNum, second, secondNum);
    b->SetType(type);
    b->SetForm(form);
    b->SetDynamic(dynamic);
    if (useColour && colour) b->SetColor(colour);
    if (useRadius && radius > 0) b->SetRadScale(radius);
    b->SetGeometry(BondGeometry(dx, dy, dz));
    return b;
}

namespace {

// One end of a closing line: a point of its own, placed at the step the lines are built for.
std::shared_ptr<kvo_atom> EndPoint(const veca& p, int step)
{
    auto a = std::make_shared<kvo_atom>(-1);
    a->SetPos(p.x, p.y, p.z, step);
    a->SetRPos(&p);
    return a;
}

template <class Marker>
kvo_bond* ClosingAt(Marker* marker, const veca& p, const veca& q, int type, int step)
{
    auto first = EndPoint(p, step);
    auto second = EndPoint(q, step);
    auto* b = new kvo_bond;
    b->SetAtomi(first.get());
    b->SetAtomj(second.get());
    b->SetType(type);
    b->SetDirection(p, q);
    marker->points.push_back(first);
    marker->points.push_back(second);
    return b;
}

}  // namespace

void kxCalc_Angle(_angle* marker, int step)
{
    if (!marker || !marker->atom[0] || !marker->atom[1] || !marker->atom[2]) return;
    veca a = *marker->atom[0]->GetPosRef(step);
    veca b = *marker->atom[1]->GetPosRef(step);
    veca c = *marker->atom[2]->GetPosRef(step);
    marker->value = Calc_Winkel(&a, &b, &c);
    ResetLines(marker);
    marker->bonds.Append(Leg(marker->atom[1], marker->atom[0], b, a, BOND_MARK_ANGLE));
    marker->bonds.Append(Leg(marker->atom[1], marker->atom[2], b, c, BOND_MARK_ANGLE));
    kvo_bond* close = ClosingAt(marker, GeometryToolsAt(b, a, 0.7), GeometryToolsAt(b, c, 0.7), BOND_MARK_ANGLE_VALUE, step);
    close->GetAtomi()->SetWinkelM(marker->value);
    marker->bonds.Append(close);
}

void kxCalc_Dihedral(_dihed* marker, int step)
{
    if (!marker) return;
    for (kvo_atom* a : marker->atom)
        if (!a) return;
    veca p[4];
    for (int k = 0; k < 4; ++k) p[k] = *marker->atom[k]->GetPosRef(step);
    marker->value = Calc_Dihed(&p[0], &p[1], &p[2], &p[3]);
    ResetLines(marker);
    marker->bonds.Append(Leg(marker->atom[0], marker->atom[1], p[0], p[1], BOND_MARK_DIHEDRAL));
    marker->bonds.Append(Leg(marker->atom[3], marker->atom[2], p[3], p[2], BOND_MARK_DIHEDRAL));
    kvo_bond* close = ClosingAt(marker, GeometryToolsAt(p[0], p[1], 0.7), GeometryToolsAt(p[3], p[2], 0.7), BOND_MARK_DIHEDRAL_VALUE, step);
    close->GetAtomi()->SetDihedM(marker->value);
    close->GetAtomi()->SetAndDShow(DSHOW_ATOM, step);
    marker->bonds.Append(close);
}
