/*
 * Works out the point group of a molecule at one step from its atom positions alone. The centre of
 * the atoms is fixed first, because the mirror, inversion and improper-axis tests read it.
 * Candidate lines through it are then tested by asking whether turned or reflected atoms land on
 * atoms of the same element, a question answered from a cached bin index. Axes that hold go into
 * parallel element lists, which are thinned and sorted so that entry 0 has the highest order. The
 * symbol is read from those lists, with mirror and inversion tests settling what the rotation axes
 * leave open.
 */
#include "symmetry/schoenflies.h"

#include "base/kxConstants.h"
#include "model/AddHelp.h"
#include "model/Matrix_Ops.h"
#include "model/MolHelp.h"
#include "model/kvo_cryst.h"
#include "model/mol.h"
#include "symmetry/PointGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

// Atoms of one element whose distances from the centre differ by less than this form a shell.
constexpr double kShellWidth = 0.1;
// Unit directions closer than this are one line; shorter vectors give no direction.
constexpr double kSameLine = 1e-3;
constexpr double kShortest = 1e-6;
// Axes closer than this (radians) are one axis.
constexpr double kSameAxis = 0.1;

double SchoenfliesSq(double v) { return v * v; }

// The tolerance applies to each component separately, so with 0.1 two points may be up to about
// 0.17 apart along a diagonal and still match. A value that is not a number fails the comparison
// and never matches.
bool Near(const double* a, const double* b, double tol)
{
    return std::fabs(a[0] - b[0]) < tol && std::fabs(a[1] - b[1]) < tol && std::fabs(a[2] - b[2]) < tol;
}

// The position pointer is used unchecked, so `step` must be one for which the atom has a position.
void SchoenfliesPos(kvo_atom* a, int step, double* out)
{
    const veca* p = a->GetPosRef(step);
    out[0] = p->x;
    out[1] = p->y;
    out[2] = p->z;
}

// TextDirection reads the six numbers back by their place between blanks, and Reduce_Axes reads
// the order from the second character. The name must therefore be one word with the order as its
// second character, such as "C3", and the blanks around the equals sign must stay.
wxString AxisText(const char* name, const double* c, const double* h)
{
    return wxString::Format("%s %.3f %.3f %.3f = %.3f %.3f %.3f", name, c[0], c[1], c[2], h[0], h[1], h[2]);
}

}  // namespace

// A null molecule, or one without atoms, is accepted and leaves the copies empty; Find_Schoenflies
// then answers "C1".
schoenflies::schoenflies(molhelp* helper, mol* m) : helper(helper), molecule(m), atomCopies(std::make_unique<atomL>(true))
{
    if (m && m->atoms)
        for (kvo_atom* a : *m->atoms) atomCopies->Append(new kvo_atom(a, 0, 0));
}

// The five lists are parallel: entry i of each describes the same element. Whatever adds, removes
// or swaps an entry must do so in all five, as Reduce_Axes does. Order 0 is used for the entries
// of a linear molecule.
void schoenflies::Add_Entry(const wxString& text, const wxString& kind, int order, const double* first,
                            const double* second)
{
    elemText.Add(text);
    elemKind.Add(kind);
    elemOrder.push_back(order);
    elemFirst.push_back({first[0], first[1], first[2]});
    elemSecond.push_back({second[0], second[1], second[2]});
}

namespace {

// Because a bin is wider than the tolerance, the box around a point touches at most two bins along
// each direction, so a lookup reads eight bins at most.
constexpr double kBin = 0.25;  // edge of the bins of the atom index, above every tolerance

// Packs three signed bin numbers into one key of 21 bits each. Adding 2^20 makes them
// non-negative, so the fields cannot run into each other while every number lies from -2^20 to
// 2^20 - 1. The limit kIndexed of 2^19 keeps atom bins well inside that range and the key clear of
// the sign bit.
long long BinKey(long long x, long long y, long long z)
{
    return ((x + (1LL << 20)) << 42) | ((y + (1LL << 20)) << 21) | (z + (1LL << 20));
}

// Bins within this many of the origin are indexed; a point beyond is searched for by a walk.
constexpr double kIndexed = 1 << 19;

}  // namespace

// Keeps one index, for the list and step asked for last, so the many tests of one search share it.
// The returned reference shows new contents as soon as another list, step or count is asked for.
const schoenflies::Index& schoenflies::IndexOf(atomL* atoms, int step)
{
    // Only the list's address, the step and the atom count are compared. Positions and element
    // types must therefore stay unchanged between queries that agree in these three, or the old
    // values are used.
    if (index_.atoms == atoms && index_.step == step && index_.count == atoms->GetCount()) return index_;
    index_ = Index();
    index_.atoms = atoms;
    index_.step = step;
    index_.count = atoms->GetCount();
    for (size_t i = 0; i < atoms->GetCount(); ++i) {
        kxPoint3 p;
        SchoenfliesPos(atoms->Item(i), step, p.data());
        index_.pos.push_back(p);
        index_.type.push_back(atoms->Item(i)->GetType());
        bool inRange = true;
        // With bins of 0.25 the limit is 131072 length units from the origin. Testing this before
        // the conversion to an integer matters, since converting a value that is not finite or is
        // too large is undefined. Atoms left out of the bins are still in `pos` and `type`, where
        // the walk in Imaged finds them.
        for (double v : p) inRange = inRange && std::isfinite(v) && std::fabs(v / kBin) < kIndexed;
        if (inRange)
            index_.bins[BinKey((long long)std::floor(p[0] / kBin), (long long)std::floor(p[1] / kBin),
                               (long long)std::floor(p[2] / kBin))]
                .push_back(int(i));
    }
    return index_;
}

// Tells whether an atom of element `type` lies within `tol` of point q. Only atoms with an index
// above `after` count, so a caller can leave out the atoms it has already handled.
bool schoenflies::Imaged(atomL* atoms, int step, int type, const double* q, double tol, long after)
{
    const Index& ix = IndexOf(atoms, step);
    auto hit = [&](size_t j) { return long(j) > after && ix.type[j] == type && Near(ix.pos[j].data(), q, tol); };
    bool indexed = tol < kBin;
    // The margin of two bins ensures that no atom outside the index can be within reach of a point
    // that takes the indexed path.
    for (int k = 0; k < 3; ++k) indexed = indexed && std::isfinite(q[k]) && std::fabs(q[k] / kBin) < kIndexed - 2;
    if (!indexed) {
        // Not a number matches no atom; a point far out, or a tolerance wider than a bin, is
        // looked for among all atoms (positions that are not indexed included).
        for (size_t j = 0; j < ix.pos.size(); ++j)
            if (hit(j)) return true;
        return false;
    }
    // For q = 0.24 and a tolerance of 0.1 the range runs from floor(0.56) = 0 to floor(1.36) = 1,
    // so both bins are read. Rounding down instead of towards zero keeps this right for negative
    // coordinates: -0.05 gives bins -1 and 0.
    long long lo[3], hi[3];
    for (int k = 0; k < 3; ++k) {
        lo[k] = (long long)std::floor((q[k] - tol) / kBin);
        hi[k] = (long long)std::floor((q[k] + tol) / kBin);
    }
    for (long long x = lo[0]; x <= hi[0]; ++x)
        for (long long y = lo[1]; y <= hi[1]; ++y)
            for (long long z = lo[2]; z <= hi[2]; ++z) {
                auto it = ix.bins.find(BinKey(x, y, z));
                if (it == ix.bins.end()) continue;
                for (int j : it->second)
                    if (hit(size_t(j))) return true;
            }
    return false;
}

// The shared core of the symmetry tests. `images` writes `count` points for one atom, three values
// each, and every one must fall on an atom of the same element. The first miss ends the test. An
// atom on the axis or plane may be its own image, and an empty list passes.
template <class Images>
bool schoenflies::AllImaged(atomL* atoms, int step, double tol, int count, Images images)
{
    std::vector<double> q(size_t(3 * count));
    for (kvo_atom* a : *atoms) {
        double p[3];
        SchoenfliesPos(a, step, p);
        images(p, q.data());
        for (int k = 0; k < count; ++k)
            if (!Imaged(atoms, step, a->GetType(), &q[size_t(3 * k)], tol)) return false;
    }
    return true;
}

namespace {

// Turns by the given fractions of a full turn about the line through c and h.
struct Turns {
    gerade line;
    std::vector<double> angles;
    Turns(const double* c, const double* h, std::vector<double> a) : line(c, h), angles(std::move(a)) {}
    void operator()(const double* p, double* out) const
    {
        // Each angle is applied to the original point and not to the previous image, so rounding
        // does not build up from turn to turn.
        for (size_t k = 0; k < angles.size(); ++k) line.NewDistPoint(p, angles[k], out + 3 * k);
    }
};

}  // namespace

// The tolerance is 0.1 for orders 2 and 3 but 0.01 for orders 4, 5 and 6. A slightly distorted
// sixfold ring can therefore fail as C6 and still be accepted as C3.
bool schoenflies::Find_C2Axes(atomL* atoms, const double* c, const double* h, int step)
{
    return AllImaged(atoms, step, 0.1, 1, Turns(c, h, {kxPi}));
}

bool schoenflies::Find_C3Axes(atomL* atoms, const double* c, const double* h, int step)
{
    // Every atom must have both images, as for the other orders: one related triple is no axis.
    return AllImaged(atoms, step, 0.1, 2, Turns(c, h, {2 * kxPi / 3, 4 * kxPi / 3}));
}

// In exact geometry the quarter turn alone would imply the other two. Testing each power holds
// every image to the tolerance itself, so small errors cannot add up along the chain.
bool schoenflies::Find_C4Axes(atomL* atoms, const double* c, const double* h, int step)
{
    return AllImaged(atoms, step, 0.01, 3, Turns(c, h, {kxPi / 2, kxPi, 3 * kxPi / 2}));
}

bool schoenflies::Find_C5Axes(atomL* atoms, const double* c, const double* h, int step)
{
    return AllImaged(atoms, step, 0.01, 4, Turns(c, h, {2 * kxPi / 5, 4 * kxPi / 5, 6 * kxPi / 5, 8 * kxPi / 5}));
}

bool schoenflies::Find_C6Axes(atomL* atoms, const double* c, const double* h, int step)
{
    return AllImaged(atoms, step, 0.01, 5, Turns(c, h, {kxPi / 3, 2 * kxPi / 3, kxPi, 4 * kxPi / 3, 5 * kxPi / 3}));
}

namespace {

// Turns about the line through c and h, each followed by the reflection in the plane through c
// perpendicular to the line where `reflect` says so.
struct RotoTurns {
    gerade line;
    plane mirror;
    std::vector<std::pair<double, bool>> steps;
    RotoTurns(const double* c, const double* h, std::vector<std::pair<double, bool>> s)
        : line(c, h), mirror(std::array<double, 3>{h[0] - c[0], h[1] - c[1], h[2] - c[2]}.data(), c), steps(std::move(s))
    {
    }
    void operator()(const double* p, double* out) const
    {
        // The displacement is taken once from the unturned point. A turn about the plane's normal
        // does not change the height above the plane, so the same vector reflects every turned
        // image.
        const double d = mirror.Dist2Point(p);
        double off[3];
        mirror.GetDistPlane(d, off);
        for (size_t k = 0; k < steps.size(); ++k) {
            double* o = out + 3 * k;
            line.NewDistPoint(p, steps[k].first, o);
            if (steps[k].second)
                for (int i = 0; i < 3; ++i) o[i] -= off[i];
        }
    }
};

}  // namespace

// The powers of a fourfold improper turn alternate: 90 degrees with reflection, 180 without, 270
// with. An S4 axis therefore always contains a C2 axis, which is why Find_SnAxes looks for it on
// axes already found.
bool schoenflies::Find_S4Axes(atomL* atoms, const double* h, int step)
{
    return AllImaged(atoms, step, 0.01, 3, RotoTurns(centre, h, {{kxPi / 2, true}, {kxPi, false}, {3 * kxPi / 2, true}}));
}

// Odd powers carry the reflection and even powers do not. The third, a half turn with reflection,
// is the inversion through the centre, and the second and fourth are the turns of a C3 axis, so S6
// can hold only where both are present.
bool schoenflies::Find_S6Axes(atomL* atoms, const double* h, int step)
{
    return AllImaged(atoms, step, 0.01, 5,
                     RotoTurns(centre, h,
                               {{kxPi / 3, true}, {2 * kxPi / 3, false}, {kxPi, true}, {4 * kxPi / 3, false}, {5 * kxPi / 3, true}}));
}

// A half turn followed by a shift of half the cell's z length, which makes sense only for a
// molecule with a cell; without one the answer is false. A result above the cell length is folded
// back once: with the line along z, a height of 0.8 c becomes 1.3 c and then 0.3 c.
bool schoenflies::Find_S2Axes(atomL* atoms, const double* h, int step)
{
    if (!molecule || !molecule->cell) return false;
    const double c = double(molecule->cell->GetZLatt());
    const gerade line(centre, h);
    return AllImaged(atoms, step, 0.01, 1, [&](const double* p, double* out) {
        line.NewDistPoint(p, kxPi, out);
        out[2] += c / 2;
        if (out[2] > c) out[2] -= c;
    });
}

// The plane goes through `centre`, so the centre must be set first. The normal need not have unit
// length, as callers pass plain differences between atom positions.
bool schoenflies::has_mirror(atomL* atoms, const double* normal, int step)
{
    if (atoms->GetCount() < 2) return true;
    const plane m(normal, centre);
    return AllImaged(atoms, step, 0.01, 1, [&](const double* p, double* out) {
        double off[3];
        m.GetDistPlane(m.Dist2Point(p), off);
        for (int k = 0; k < 3; ++k) out[k] = p[k] - off[k];
    });
}

// A mirror that moves an atom swaps it with one of the same element, and the line between the two
// is the plane's normal. Trying the differences of like pairs therefore covers every mirror that
// moves at least one atom.
bool schoenflies::has_vertical_mirror(atomL* atoms, int step)
{
    for (size_t i = 0; i < atoms->GetCount(); ++i)
        for (size_t j = i + 1; j < atoms->GetCount(); ++j) {
            if (atoms->Item(i)->GetType() != atoms->Item(j)->GetType()) continue;
            double a[3], b[3];
            SchoenfliesPos(atoms->Item(i), step, a);
            SchoenfliesPos(atoms->Item(j), step, b);
            const double n[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            if (has_mirror(atoms, n, step)) return true;
        }
    return false;
}

bool schoenflies::has_diag_mirror(atomL* atoms, int step)
{
    for (size_t i = 0; i < atoms->GetCount(); ++i)
        for (size_t j = 0; j < atoms->GetCount(); ++j) {
            double a[3], b[3];
            SchoenfliesPos(atoms->Item(i), step, a);
            SchoenfliesPos(atoms->Item(j), step, b);
            const double n[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            if (has_mirror(atoms, n, step)) return true;
        }
    return false;
}

bool schoenflies::has_inversion(atomL* atoms, int step)
{
    return AllImaged(atoms, step, 0.01, 1, [&](const double* p, double* out) {
        for (int k = 0; k < 3; ++k) out[k] = 2 * centre[k] - p[k];
    });
}

bool schoenflies::Molecule_Is_Linear(atomL* atoms, int step)
{
    if (atoms->GetCount() <= 2) return true;
    double p0[3], p1[3];
    SchoenfliesPos(atoms->Item(0), step, p0);
    SchoenfliesPos(atoms->Item(1), step, p1);
    const float d[3] = {float(p1[0] - p0[0]), float(p1[1] - p0[1]), float(p1[2] - p0[2])};
    for (size_t k = 2; k < atoms->GetCount(); ++k) {
        double pk[3];
        SchoenfliesPos(atoms->Item(k), step, pk);
        const float e[3] = {float(pk[0] - p0[0]), float(pk[1] - p0[1]), float(pk[2] - p0[2])};
        float r[3];
        for (int i = 0; i < 3; ++i) {
            // A component in which the first two atoms agree exactly gives no ratio, so later
            // atoms must agree in it within 0.001. For atoms along z, offsets (0,0,1.2) and
            // (0,0,2.4) give the ratios 0, 0 and 2, and the next test accepts them.
            if (d[i] == 0) {
                if (std::fabs(e[i]) > 0.001f) return false;
                r[i] = 0;
            } else {
                r[i] = e[i] / d[i];
            }
        }
        auto small = [](float v) { return std::fabs(v) < 0.01f; };
        if ((small(r[0]) && small(r[1])) || (small(r[0]) && small(r[2])) || (small(r[2]) && small(r[1]))) continue;
        if (std::fabs(r[0] - r[1]) > 0.01f || std::fabs(r[0] - r[2]) > 0.01f) return false;
    }
    return true;
}

// Looks for a stored entry of order n parallel to the line through c and h, and lets the first
// such entry decide.
bool schoenflies::Check_Axes(const double* c, const double* h, int n)
{
    const double dir[3] = {c[0] - h[0], c[1] - h[1], c[2] - h[2]};
    for (size_t i = 0; i < elemOrder.size(); ++i) {
        if (elemOrder[i] != n) continue;
        const kxPoint3& f = elemFirst[i];
        const kxPoint3& s = elemSecond[i];
        const double e[3] = {f[0] - s[0], f[1] - s[1], f[2] - s[2]};
        const double angle = Winkel(dir[0], dir[1], dir[2], e[0], e[1], e[2]) * kxRadToDeg;
        if (!(angle < 0.001 || std::fabs(angle - 180) < 0.001)) continue;
        // The point 2c - h lies on the given line. Each component is solved for the parameter t
        // that would put this point on the stored axis, and on a common line the values agree.
        // With c at the origin, h = (1,1,0) and a stored axis from (0,0,0) to (2,2,0), both
        // components give t = 0.5.
        std::vector<double> t;
        for (int k = 0; k < 3; ++k)
            if (e[k] != 0) t.push_back((2 * c[k] - h[k] - f[k]) / e[k]);
        if (t.size() < 2) return true;
        bool agree = true;
        for (size_t k = 1; k < t.size(); ++k) agree = agree && std::fabs(t[0] - t[k]) < 1e-4;
        return agree;
    }
    return false;
}

// Undoes AxisText: word 0 is the name, words 1 to 3 the first point, word 4 the equals sign and
// words 5 to 7 the second point. The direction is second minus first, and a missing word counts as
// 0. It is as coarse as the three decimals of the text.
bool schoenflies::TextDirection(const wxString& text, double* d)
{
    wxArrayString piece;
    for (const wxString& w : wxSplit(text, ' '))
        if (!w.empty()) piece.Add(w);
    auto value = [&](size_t i) { return i < piece.GetCount() ? matof(piece[i]) : 0.0; };
    for (int k = 0; k < 3; ++k) d[k] = value(size_t(5 + k)) - value(size_t(1 + k));
    return true;
}

// Test_C6C writes its marks into the atoms' numbers. Giving it fresh copies, with number and sort
// number 0, keeps the molecule's own numbering intact and lets the second run start without the
// marks of the first.
void schoenflies::RefreshCopies()
{
    atomCopies = std::make_unique<atomL>(true);
    if (!molecule || !molecule->atoms) return;
    for (kvo_atom* a : *molecule->atoms) {
        auto* c = new kvo_atom(a, 0, 0);
        c->SetNum(0);
        c->SetSortNum(0);
        atomCopies->Append(c);
    }
}

// Tests for a sixfold axis along the cell's c direction, through the cell origin for mode 1 and
// through the fractional point (0.5, 0.5, 0) for any other mode. An atom's number serves as its
// mark: 0 is not yet explained, anything else belongs to a complete ring or lies on the axis.
bool schoenflies::Test_C6C(atomL* atoms, cryst* cell, int mode)
{
    if (!atoms || !cell || atoms->GetCount() <= 2 || !helper) return false;
    // The axis frame from the cell's own matrices, so the record's cell is left as it is.
    ::cryst own(cell);
    if (own.GetBoxshape() > 0) helper->Generate_RotMat(&own);
    const double o = mode == 1 ? 0.0 : 0.5;
    veca axisPoint;
    Mult_PosRot(static_cast<long double>(o), static_cast<long double>(o), 0.0L, own.cellMat, &axisPoint);
    double zc[3] = {double(own.cellMat[2][0]), double(own.cellMat[2][1]), double(own.cellMat[2][2])};
    vektor_alg z(zc);
    z.normal();
    z.get(zc);
    double xa[3] = {double(own.cellMat[0][0]), double(own.cellMat[0][1]), double(own.cellMat[0][2])};
    const double dot = xa[0] * zc[0] + xa[1] * zc[1] + xa[2] * zc[2];
    // Removing the part of the a vector that runs along c makes x perpendicular to z even in a
    // skewed cell. In the resulting frame the turn changes only the first two coordinates and
    // leaves the height alone.
    for (int k = 0; k < 3; ++k) xa[k] -= dot * zc[k];
    vektor_alg x(xa);
    x.normal();
    x.get(xa);
    double ya[3];
    z.vcross(xa, ya);

    const int step = molecule ? molecule->curStep - 1 : 0;
    const size_t n = atoms->GetCount();
    std::vector<std::array<double, 3>> frame(n);
    for (size_t i = 0; i < n; ++i) {
        double p[3];
        SchoenfliesPos(atoms->Item(i), step, p);
        const double r[3] = {p[0] - axisPoint.x, p[1] - axisPoint.y, p[2] - axisPoint.z};
        frame[i] = {r[0] * xa[0] + r[1] * xa[1] + r[2] * xa[2], r[0] * ya[0] + r[1] * ya[1] + r[2] * ya[2],
                    r[0] * zc[0] + r[1] * zc[1] + r[2] * zc[2]};
    }
    for (kvo_atom* a : *atoms)
        if (a->GetSortNum() == 0) a->SetNum(0);
    int counter = 1;
    bool failed = false;
    for (size_t i = 0; i < n && !failed; ++i, ++counter) {
        kvo_atom* a = atoms->Item(i);
        // An atom marked as a member of an earlier ring needs no test of its own, so each ring is
        // searched once.
        if (a->GetNum() != 0 || a->GetSortNum() != 0) continue;
        const double X = frame[i][0], Y = frame[i][1], Z = frame[i][2];
        // An atom on the axis is its own image under every turn and forms no ring, so it is marked
        // directly.
        if (std::fabs(X) < 0.01 && std::fabs(Y) < 0.01) {
            a->SetNum(counter);
            continue;
        }
        const double r = std::sqrt(X * X + Y * Y);
        double phi;
        // The arctangent covers only half a circle, so the sign of X selects the half, and X = 0
        // is kept away from the division. For X = 1, Y = -1 this gives -pi/4 + 2 pi = 7 pi/4.
        if (X < 0)
            phi = std::atan(Y / X) + kxPi;
        else if (X > 0)
            phi = std::atan(Y / X) + 2 * kxPi;
        else
            phi = Y < 0 ? 3 * kxPi / 2 : kxPi / 2;
        std::vector<size_t> found;
        // The five further corners of the hexagon must all be occupied by the same element at the
        // same height. An atom at radius 1.39 and angle 0 needs its first partner at (0.695,
        // 1.204).
        for (int k = 1; k <= 5 && !failed; ++k) {
            const double tx = r * std::cos(phi + k * kxPi / 3), ty = r * std::sin(phi + k * kxPi / 3);
            size_t hit = n;
            for (size_t j = 0; j < n && hit == n; ++j)
                if (atoms->Item(j)->GetType() == a->GetType() && std::fabs(frame[j][2] - Z) < 0.01 &&
                    std::fabs(frame[j][0] - tx) < 0.01 && std::fabs(frame[j][1] - ty) < 0.01)
                    hit = j;
            if (hit == n)
                failed = true;
            else
                found.push_back(hit);
        }
        // Leaving before the atom is marked is what reports the failure: its number stays 0, and
        // the last loop then returns false.
        if (failed) break;
        a->SetNum(counter);
        for (size_t j : found) {
            // A sort number above 0 is a one-based reference to another atom of the list, and that
            // atom receives the mark instead. Copies from RefreshCopies have sort number 0 and are
            // marked themselves.
            const int s = atoms->Item(j)->GetSortNum();
            kvo_atom* target = s > 0 ? atoms->Item(size_t(s - 1)) : atoms->Item(j);
            if (target) target->SetNum(counter);
        }
    }
    for (kvo_atom* a : *atoms)
        if (a->GetSortNum() > 0) a->SetNum(1);
    for (kvo_atom* a : *atoms)
        if (a->GetNum() == 0) return false;
    return true;
}

// Enters the rotation axes of order 2 to 6. The lines come from atoms, pairs and triples, so the
// work grows quickly with the size of the shells; `progress` can end it early by returning false.
// Reads `centre`, which must be set before the call.
void schoenflies::Find_HighAxes(atomL* atoms, int step)
{
    // Sixfold axes found from the cell are not noted in `found`, so the line search below may
    // enter the same axis again. Reduce_Axes then drops the later entry when order and direction
    // agree.
    if (molecule && molecule->cell) {
        ::cryst* cell = molecule->cell.get();
        RefreshCopies();
        if (Test_C6C(atomCopies.get(), cell, 1)) {
            const double h[3] = {centre[0], centre[1], 0};
            Add_Entry(AxisText("C6", centre, h), "C", 6, centre, h);
        }
        RefreshCopies();
        if (Test_C6C(atomCopies.get(), cell, 2)) {
            const double a = double(cell->GetXLatt());
            const double h[3] = {0.5000000000000001 * a / 2, 0.8660254037844387 * a / 2, 0};
            Add_Entry(AxisText("C6", centre, h), "C", 6, centre, h);
        }
    }
    const size_t n = atoms->GetCount();
    std::vector<kxPoint3> p(n);
    std::vector<int> type(n);
    std::vector<double> radius(n);
    for (size_t i = 0; i < n; ++i) {
        SchoenfliesPos(atoms->Item(i), step, p[i].data());
        type[i] = atoms->Item(i)->GetType();
        radius[i] = std::sqrt(SchoenfliesSq(p[i][0] - centre[0]) + SchoenfliesSq(p[i][1] - centre[1]) + SchoenfliesSq(p[i][2] - centre[2]));
    }

    // The shells: atoms of one element whose distances from the centre lie within kShellWidth of
    // the nearest of them. Every symmetry operation maps a shell onto itself.
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t x, size_t y) {
        return type[x] != type[y] ? type[x] < type[y] : radius[x] < radius[y];
    });
    std::vector<std::vector<size_t>> shells;
    for (size_t k = 0; k < n; ++k) {
        const size_t i = order[k];
        // The distance is measured from the first atom of the shell and not from the previous one,
        // so a row of close radii cannot chain into one wide shell. Radii of 1.00, 1.08 and 1.16
        // give two shells, the first with two atoms.
        if (shells.empty() || type[shells.back().front()] != type[i] ||
            radius[i] - radius[shells.back().front()] > kShellWidth)
            shells.push_back({});
        shells.back().push_back(i);
    }

    // The candidate directions, each line once (d and -d are one line), with the point that
    // names it: an atom, a pair's midpoint, or the centre plus the unit direction times the
    // shell's radius (at least 1 A, so that the three decimals of the entry's text hold the line).
    struct Candidate {
        kxPoint3 unit, point;
        double sharpness;  // how well the line is fixed: the sine of the angle it was made from
    };
    std::vector<Candidate> candidates;
    std::unordered_map<long long, std::vector<int>> seen;
    auto key = [](const kxPoint3& u, int dx, int dy, int dz) {
        return BinKey((long long)std::floor(u[0] / kSameLine) + dx, (long long)std::floor(u[1] / kSameLine) + dy,
                      (long long)std::floor(u[2] / kSameLine) + dz);
    };
    auto addLine = [&](const double* d, const double* point, double length, double scale) {
        const double norm = std::sqrt(SchoenfliesSq(d[0]) + SchoenfliesSq(d[1]) + SchoenfliesSq(d[2]));
        // Drops an atom at the centre and the zero cross product of parallel vectors, neither of
        // which gives a direction. Written as a negation, the test also drops a length that is not
        // a number.
        if (!(norm > kShortest) || !std::isfinite(norm)) return;
        const kxPoint3 u = {d[0] / norm, d[1] / norm, d[2] / norm};
        // Both senses of the direction are looked up, since d and -d are one line. The bins are as
        // wide as kSameLine, so a direction that close can only be in the same bin or a neighbour,
        // and 27 bins are enough. The line entered first keeps its point and sharpness.
        for (int sign : {1, -1}) {
            const kxPoint3 v = {sign * u[0], sign * u[1], sign * u[2]};
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dz = -1; dz <= 1; ++dz) {
                        auto it = seen.find(key(v, dx, dy, dz));
                        if (it == seen.end()) continue;
                        for (int c : it->second) {
                            const kxPoint3& w = candidates[size_t(c)].unit;
                            if (SchoenfliesSq(w[0] - v[0]) + SchoenfliesSq(w[1] - v[1]) + SchoenfliesSq(w[2] - v[2]) < SchoenfliesSq(kSameLine)) return;
                        }
                    }
        }
        Candidate c;
        c.unit = u;
        // For a cross product this is the sine of the angle between its two vectors. For a
        // midpoint it is the midpoint's distance relative to the radius: two atoms at radius 1
        // that lie 160 degrees apart give only 0.17, so small position errors tilt that line
        // strongly.
        c.sharpness = scale > 0 ? norm / scale : 0;
        if (point) {
            c.point = {point[0], point[1], point[2]};
        } else {
            const double l = std::max(length, 1.0);
            c.point = {centre[0] + l * u[0], centre[1] + l * u[1], centre[2] + l * u[2]};
        }
        seen[key(u, 0, 0, 0)].push_back(int(candidates.size()));
        candidates.push_back(c);
    };
    auto rel = [&](size_t i) {
        return kxPoint3{p[i][0] - centre[0], p[i][1] - centre[1], p[i][2] - centre[2]};
    };
    auto cross = [](const kxPoint3& a, const kxPoint3& b) {
        return kxPoint3{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    };
    // Through the atoms; a planar molecule's normal from the first atom off the centre with each
    // other atom (the twofold axis normal to a plane whose atoms pair off through the centre).
    size_t first = n;
    for (size_t i = 0; i < n; ++i) {
        if (Near(p[i].data(), centre, 0.01)) continue;
        const kxPoint3 r = rel(i);
        addLine(r.data(), p[i].data(), radius[i], radius[i]);
        if (first == n) {
            first = i;
            continue;
        }
        addLine(cross(rel(first), r).data(), nullptr, radius[i], radius[first] * radius[i]);
    }
    // Pairs of one shell: a twofold axis passes through the midpoint of an atom and its image, or,
    // when they lie opposite through the centre, is normal to the plane of two such pairs.
    for (const auto& shell : shells)
        for (size_t x = 0; x < shell.size(); ++x)
            for (size_t y = x + 1; y < shell.size(); ++y) {
                const size_t i = shell[x], j = shell[y];
                const double mid[3] = {(p[i][0] + p[j][0]) / 2, (p[i][1] + p[j][1]) / 2, (p[i][2] + p[j][2]) / 2};
                const double d[3] = {mid[0] - centre[0], mid[1] - centre[1], mid[2] - centre[2]};
                if (!Near(mid, centre, 0.01)) addLine(d, mid, radius[i], radius[i]);
                addLine(cross(rel(i), rel(j)).data(), nullptr, radius[i], radius[i] * radius[j]);
            }
    // Triples of the smallest shell of three atoms or more: a turn of order three or more moves
    // each of its atoms off the axis round a circle of at least three of them, in a plane normal
    // to the axis.
    const std::vector<size_t>* smallest = nullptr;
    // The smallest suitable shell keeps the number of triples down: 12 atoms give 220, while 60
    // would give 34220. One shell is enough, because every symmetry axis must map it onto itself.
    for (const auto& shell : shells)
        if (shell.size() >= 3 && (!smallest || shell.size() < smallest->size())) smallest = &shell;
    if (smallest) {
        const std::vector<size_t>& sh = *smallest;
        for (size_t x = 0; x < sh.size(); ++x)
            for (size_t y = x + 1; y < sh.size(); ++y)
                for (size_t z = y + 1; z < sh.size(); ++z) {
                    const kxPoint3 u = {p[sh[y]][0] - p[sh[x]][0], p[sh[y]][1] - p[sh[x]][1], p[sh[y]][2] - p[sh[x]][2]};
                    const kxPoint3 v = {p[sh[z]][0] - p[sh[x]][0], p[sh[z]][1] - p[sh[x]][1], p[sh[z]][2] - p[sh[x]][2]};
                    const double su = std::sqrt(SchoenfliesSq(u[0]) + SchoenfliesSq(u[1]) + SchoenfliesSq(u[2]));
                    const double sv = std::sqrt(SchoenfliesSq(v[0]) + SchoenfliesSq(v[1]) + SchoenfliesSq(v[2]));
                    addLine(cross(u, v).data(), nullptr, radius[sh[x]], su * sv);
                }
    }

    // Each line is tested for the highest order that holds on it, the sharpest lines first: a line
    // made from a short midpoint or a narrow angle may lie a little off an axis and still pass the
    // tolerances, and is then dropped as the axis found already (distinct axes of a point group lie
    // at least 30 degrees apart).
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& x, const Candidate& y) { return x.sharpness > y.sharpness; });
    std::vector<kxPoint3> found;
    // The absolute value treats opposite directions as one axis. The limit of 0.1 radian is about
    // 5.7 degrees, far below the smallest angle between two distinct axes.
    auto knownAxis = [&](const kxPoint3& u) {
        for (const kxPoint3& v : found)
            if (std::fabs(u[0] * v[0] + u[1] * v[1] + u[2] * v[2]) > std::cos(kSameAxis)) return true;
        return false;
    };
    static const char* const names[7] = {"", "", "C2", "C3", "C4", "C5", "C6"};
    for (size_t k = 0; k < candidates.size(); ++k) {
        // The callback is asked at every 512th candidate. When it returns false the search ends
        // with a partly filled list, and `stopped` tells Find_Schoenflies not to derive a symbol
        // from it.
        if (progress && k % 512 == 0 && !progress(double(k) / double(candidates.size()))) {
            stopped = true;
            return;
        }
        if (knownAxis(candidates[k].unit)) continue;
        const double* h = candidates[k].point.data();
        // Orders are tried from high to low and the first that holds ends the loop, so an axis is
        // entered once, under its highest order. A C6 axis does not also appear as C3 and C2,
        // which the axis counts in Find_Schoenflies rely on.
        for (int o : {6, 5, 4, 3, 2}) {
            bool holds = false;
            switch (o) {
            case 2: holds = Find_C2Axes(atoms, centre, h, step); break;
            case 3: holds = Find_C3Axes(atoms, centre, h, step); break;
            case 4: holds = Find_C4Axes(atoms, centre, h, step); break;
            case 5: holds = Find_C5Axes(atoms, centre, h, step); break;
            default: holds = Find_C6Axes(atoms, centre, h, step); break;
            }
            if (!holds) continue;
            Add_Entry(AxisText(names[o], centre, h), "C", o, centre, h);
            found.push_back(candidates[k].unit);
            break;
        }
    }
    if (progress && !progress(1.0)) stopped = true;
}

// Removes repeated axes and then brings the highest order to the front. It must run before the
// symbol is derived, since Find_Schoenflies takes entry 0 as the principal axis.
void schoenflies::Reduce_Axes()
{
    auto erase = [&](size_t i) {
        elemText.RemoveAt(i);
        elemKind.RemoveAt(i);
        elemOrder.erase(elemOrder.begin() + long(i));
        elemFirst.erase(elemFirst.begin() + long(i));
        elemSecond.erase(elemSecond.begin() + long(i));
    };
    for (size_t i = 0; i < elemText.GetCount(); ++i) {
        double a[3];
        TextDirection(elemText[i], a);
        // The index moves on only when nothing was erased, because erasing slides the next entry
        // into place l. The angle is in radians, so 0.01 is about 0.6 degrees.
        for (size_t l = i + 1; l < elemText.GetCount();) {
            double b[3];
            TextDirection(elemText[l], b);
            if (elemOrder[l] == elemOrder[i] && Winkel(a[0], a[1], a[2], b[0], b[1], b[2]) < 0.01)
                erase(l);
            else
                ++l;
        }
    }
    auto digit = [&](size_t i) { return elemText[i].length() > 1 ? int(matoi(elemText[i].Mid(1, 1))) : 0; };
    // An exchange sort, descending by the digit in the text. `g` must follow each swap, or a lower
    // order could displace a higher one already in place. Orders 2, 2, 3 become 3, 2, 2.
    for (size_t j = 0; j < elemText.GetCount(); ++j) {
        int g = digit(j);
        for (size_t k = j + 1; k < elemText.GetCount(); ++k) {
            const int h = digit(k);
            if (h <= g) continue;
            std::swap(elemText[j], elemText[k]);
            std::swap(elemKind[j], elemKind[k]);
            std::swap(elemOrder[j], elemOrder[k]);
            std::swap(elemFirst[j], elemFirst[k]);
            std::swap(elemSecond[j], elemSecond[k]);
            g = h;
        }
    }
}

bool schoenflies::Find_SnAxes(atomL* atoms, int step)
{
    // The count is taken before the loop because Add_Entry lengthens the lists; the new S entries
    // are not examined themselves. The number written into their text is the index of the C entry
    // they belong to.
    const size_t count = elemText.GetCount();
    size_t added = 0;
    for (size_t j = 0; j < count; ++j) {
        if (elemKind[j] != "C") continue;
        const kxPoint3 first = elemFirst[j], second = elemSecond[j];
        if (elemOrder[j] == 3 && Find_S6Axes(atoms, second.data(), step)) {
            Add_Entry(wxString::Format("S6 %d", int(j)), "S", 6, first.data(), second.data());
            ++added;
        } else if ((elemOrder[j] == 2 || elemOrder[j] == 4) && Find_S4Axes(atoms, second.data(), step)) {
            Add_Entry(wxString::Format("S4 %d", int(j)), "S", 4, first.data(), second.data());
            ++added;
        }
    }
    // True only when every entry present at the start gained an improper axis. An "S2" entry is
    // counted but never gains one, so its presence makes the result false.
    return added > 0 && added == count;
}

// An axis of order n with n twofold axes perpendicular to it marks a D group. For three mutually
// perpendicular C2 axes, the first finds the other two, the count reaches 2 and the answer is
// true. Perpendicular means within 0.01 radian.
bool schoenflies::Test_DnAxes()
{
    for (size_t i = 0; i < elemOrder.size(); ++i) {
        const int a = elemOrder[i];
        const double di[3] = {elemFirst[i][0] - elemSecond[i][0], elemFirst[i][1] - elemSecond[i][1],
                              elemFirst[i][2] - elemSecond[i][2]};
        int count = 0;
        for (size_t j = 0; j < elemOrder.size(); ++j) {
            if (elemOrder[j] != 2) continue;
            const double dj[3] = {elemFirst[j][0] - elemSecond[j][0], elemFirst[j][1] - elemSecond[j][1],
                                  elemFirst[j][2] - elemSecond[j][2]};
            if (std::fabs(Winkel(di[0], di[1], di[2], dj[0], dj[1], dj[2]) - kxPi / 2) < 0.01) ++count;
            if (count == a) return true;
        }
    }
    return false;
}

// Returns false when there are fewer than two atoms or the search was stopped, and true once a
// symbol has been set. A stopped search leaves both texts as the caller passed them.
bool schoenflies::Find_Schoenflies(wxString* sText, wxString* hmText, int step)
{
    atomL* atoms = molecule ? molecule->atoms.get() : nullptr;
    if (!atoms || atoms->GetCount() <= 1) {
        *sText = "C1";
        return false;
    }
    // The plain mean of the positions, without masses, is enough: a symmetry operation only
    // exchanges atoms of the set and so leaves its mean where it is. Every axis, plane and
    // inversion point of the group therefore passes through it.
    for (int k = 0; k < 3; ++k) centre[k] = 0;
    for (kvo_atom* a : *atoms) {
        double p[3];
        SchoenfliesPos(a, step, p);
        for (int k = 0; k < 3; ++k) centre[k] += p[k];
    }
    for (int k = 0; k < 3; ++k) centre[k] /= double(atoms->GetCount());
    const double* c = centre;

    if (Molecule_Is_Linear(atoms, step)) {
        double p[3];
        SchoenfliesPos(atoms->Item(0), step, p);
        // The axis needs two distinct points. When the first atom sits on the centre, as the
        // middle atom of a symmetric triple may, the second atom is used instead.
        if (Near(p, c, 0.01)) SchoenfliesPos(atoms->Item(1), step, p);
        Add_Entry(wxString::Format("Cu %.3f %.3f %.3f = %.3f %.3f %.3f", p[0], p[1], p[2], c[0], c[1], c[2]), "C", 0,
                  p, c);
        const double n[3] = {p[0] - c[0], p[1] - c[1], p[2] - c[2]};
        // The mirror perpendicular to the axis separates the two linear groups. In N2 each atom
        // lands on its like and the symbol is "Duh"; in CO each lands on the other element and it
        // is "Cu".
        if (has_mirror(atoms, n, step)) {
            *sText = "Duh";
            hmText->clear();
            Add_Entry(wxString::Format("m_v %.3f %.3f %.3f (%.3f %.3f %.3f = %.3f %.3f %.3f)", c[0], c[1], c[2], p[0],
                                       p[1], p[2], c[0], c[1], c[2]),
                      "m_v", 0, p, c);
        } else {
            Add_Entry(wxString::Format("m_h %.3f %.3f %.3f = %.3f %.3f %.3f", p[0], p[1], p[2], c[0], c[1], c[2]),
                      "m_h", 0, p, c);
            hmText->clear();
            *sText = "Cu";
        }
        return true;
    }

    stopped = false;
    Find_HighAxes(atoms, step);
    if (stopped) return false;
    Reduce_Axes();
    // Only C entries of order 2 to 6 are counted. Each axis is counted under its highest order, so
    // the three fourfold axes of an octahedron do not add to the twofold count.
    int n[7] = {0, 0, 0, 0, 0, 0, 0};
    for (size_t i = 0; i < elemOrder.size(); ++i)
        if (elemKind[i] == "C" && elemOrder[i] >= 2 && elemOrder[i] <= 6) ++n[elemOrder[i]];
    if (elemText.GetCount() >= 2) {
        // The high-symmetry groups are recognised by their number of rotation axes and must be
        // handled before the principal-axis scheme below, which assumes one distinguished axis. An
        // octahedron has 3 fourfold, 4 threefold and 6 twofold axes; the count 9 also covers lists
        // with the three half turns of the fourfold axes entered separately.
        if (n[5] == 6 && n[3] == 10 && n[2] == 15) {
            *sText = "Ih";
            hmText->clear();
            return true;
        }
        if (n[4] == 3 && n[3] == 4 && (n[2] == 6 || n[2] == 9)) {
            *sText = "Oh";
            *hmText = "m-3m";
            return true;
        }
        if (n[3] == 4 && n[2] == 3) {
            *sText = "Td";
            *hmText = "-43m";
            return true;
        }
    }
    // These entries are added after Reduce_Axes has sorted the list, so they come behind all
    // rotation axes. One of them is entry 0 only when no rotation axis was found.
    if (molecule->cell) {
        const double a = double(molecule->cell->GetXLatt()), b = double(molecule->cell->GetYLatt());
        const double points[3][3] = {{0, 0, 0}, {a / 2, b / 2, 0}, {a / 4, b / 4, 0}};
        const double firsts[3][3] = {{0, 0, 0}, {0.5, 0.5, 0}, {0.25, 0.25, 0}};
        for (int k = 0; k < 3; ++k)
            if (Find_S2Axes(atoms, points[k], step)) Add_Entry("S2 -1", "S", 2, firsts[k], c);
    }
    if (!elemText.IsEmpty()) {
        const int order = elemOrder[0];
        if (Find_SnAxes(atoms, step)) {
            *sText = wxString::Format("S%d", order);
            if (order == 4) *hmText = "-4 or 4mm or 422";
            if (order == 6) *hmText = "-3";
            return true;
        }
        const kxPoint3 first = elemFirst[0];
        // C entries hold the centre as their first point and the S2 entries hold it as their
        // second, so whichever point is not the centre gives the direction. Using the centre
        // itself would make a zero vector.
        const kxPoint3 principal = Near(first.data(), c, 0.01) ? elemSecond[0] : first;
        const double v[3] = {principal[0] - c[0], principal[1] - c[1], principal[2] - c[2]};
        // Inserts the order into the symbol and looks up its Hermann-Mauguin counterpart. A symbol
        // without a pair in the list, such as "D5h", leaves `hmText` as it was.
        auto name = [&](const char* format, std::initializer_list<std::pair<const char*, const char*>> hm) {
            *sText = wxString::Format(format, order);
            for (const auto& e : hm)
                if (*sText == e.first) *hmText = e.second;
        };
        if (Test_DnAxes()) {
            // The mirror across the principal axis is tested first because groups with it have
            // other mirrors too: D3h would pass the second test as well and be named as a "d"
            // group.
            if (has_mirror(atoms, v, step))
                name("D%dh", {{"D2h", "mmm"}, {"D4h", "4/mmm"}, {"D6h", "6/mmm"}});
            else if (has_diag_mirror(atoms, step))
                name("D%dd", {{"D3d", "-3m1"}});
            else
                name("D%d", {{"D2", "222"}, {"D3", "321"}, {"D6", "622"}});
            return true;
        }
        if (has_mirror(atoms, v, step)) {
            name("C%dh", {{"C2h", "2/m"}, {"C4h", "4/m"}, {"C3h", "-6"}});
        } else if (has_vertical_mirror(atoms, step)) {
            // True when a single S2 entry is the only element, so the twofold axis includes the
            // shift along z. The symbol then becomes "mc2_1" instead of "mm2".
            const bool one = elemText.GetCount() == 1 && elemKind[0] == "S" && elemOrder[0] == 2;
            name("C%dv", {{"C2v", one ? "mc2_1" : "mm2"}, {"C3v", "3m1"}, {"C6v", "6mm"}});
        } else {
            *sText = wxString::Format("C%d", order);
            *hmText = wxString::Format("%d", order);
        }
        return true;
    }
    // Reached only when no axis was found, which leaves a single mirror, an inversion or nothing.
    // The normals tried are the lines between atoms of one element, as in has_vertical_mirror.
    for (size_t i = 0; i < atoms->GetCount(); ++i)
        for (size_t j = i + 1; j < atoms->GetCount(); ++j) {
            if (atoms->Item(i)->GetType() != atoms->Item(j)->GetType()) continue;
            double a[3], b[3];
            SchoenfliesPos(atoms->Item(i), step, a);
            SchoenfliesPos(atoms->Item(j), step, b);
            const double nrm[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            if (has_mirror(atoms, nrm, step)) {
                *sText = "Cs";
                *hmText = "m";
                return true;
            }
        }
    if (has_inversion(atoms, step)) {
        *sText = "Ci";
        *hmText = "-1";
    } else {
        *sText = "C1";
        *hmText = "1";
    }
    return true;
}
