// The cell frame and its lines, cell-coordinate copies with their filters and the small cell
// formulas.
#include "model/MolHelp.h"

#include "base/kxConstants.h"
#include "model/SpatialGrid.h"
#include "model/mol.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

namespace {

// Radius scale of the cell-edge lines.
const double kLatticeLineRadius = 1.0;

// Frame bound cut to two decimals, rounded towards the cell's inside.
double CutBound(double bound, double nudge)
{
    // A bound within 0.0001 of zero counts as positive, so it gives a plain 0 and not -0. An upper
    // bound of 0.29 with the nudge 0.0005 becomes 0.2905, then 29.05, is cut to 29 and returned as
    // 0.29: the nudge absorbs a product that rounding leaves just under a whole hundredth.
    double sign = std::fabs(bound) > 0.0001 ? (bound < 0 ? -1.0 : 1.0) : 1.0;
    return sign * std::fabs(std::trunc(100.0 * (bound + nudge))) / 100.0;
}

}  // namespace

// Rebuilds the frame in three stages: Build_Gitter appends the end points in cell coordinates, the
// loop near the end makes them Cartesian, and Calc_GitBonds joins them. UM gives the lower bounds
// of the shown range and OM the upper ones. Without a cell the frame stays empty and showCell
// keeps its value.
void molhelp::Create_Gitter(mol* m)
{
    if (!m || !m->gitterAtoms || !m->gitterBonds) return;
    // The lines refer to the points: they go first.
    m->gitterBonds->DeleteContents(true);
    m->gitterBonds->Clear();
    Clear_AtomL(m->gitterAtoms.get(), true);
    m->nGitter = 0;
    cryst* cell = m->cell.get();
    if (!cell) return;
    Generate_RotMat(cell);

    const double e = 0.0001;
    const double um[3] = {double(cell->GetUMX()), double(cell->GetUMY()), double(cell->GetUMZ())};
    const double om[3] = {double(cell->GetOMX()), double(cell->GetOMY()), double(cell->GetOMZ())};
    switch (m->cellMode) {
    case 3:
        Build_Gitter(m, om[0] + e, om[1] + e, om[2] + e, um[0] - e, um[1] - e, um[2] - e, true);
        break;
    case 2:
        // Whole cells inside the range: -0.3 to 2.4 gives a frame from 0 to 2. The margin keeps an
        // upper bound of 1.99995 at 2, where floor alone would give 1.
        Build_Gitter(m, std::floor(om[0] + e), std::floor(om[1] + e), std::floor(om[2] + e), std::ceil(um[0] - e),
                     std::ceil(um[1] - e), std::ceil(um[2] - e), true);
        break;
    case 1: {
        double lo[3], hi[3];
        for (int k = 0; k < 3; ++k) {
            lo[k] = CutBound(um[k], -0.0005);
            hi[k] = CutBound(om[k], 0.0005);
            // A range that is not a number builds nothing, and a huge one is not walked cell by cell.
            if (!std::isfinite(lo[k]) || !std::isfinite(hi[k]) || hi[k] - lo[k] > 1000) return;
        }
        // Each cell the range touches gets its own box, clipped to the range: 0 to 1.5 gives the
        // boxes 0 to 1 and 1 to 1.5. The first call clears the lists and the later ones append;
        // clearing each time would leave just the last box.
        bool first = true;
        for (double i = std::floor(lo[0]); i < std::ceil(hi[0]); i += 1)
            for (double j = std::floor(lo[1]); j < std::ceil(hi[1]); j += 1)
                for (double k = std::floor(lo[2]); k < std::ceil(hi[2]); k += 1) {
                    Build_Gitter(m, std::min(i + 1, hi[0]), std::min(j + 1, hi[1]), std::min(k + 1, hi[2]),
                                 std::max(i, lo[0]), std::max(j, lo[1]), std::max(k, lo[2]), first);
                    first = false;
                }
        break;
    }
    default:
        // A single cell shifted down by the margin, from -0.0001 to 0.9999 on each axis.
        Build_Gitter(m, 1 - e, 1 - e, 1 - e, -e, -e, -e, true);
        break;
    }
    m->showCell = true;

    const long double dx = cell->GetDisIsoX(), dy = cell->GetDisIsoY(), dz = cell->GetDisIsoZ();
    for (kvo_atom* a : *m->gitterAtoms) {
        if (!a) continue;
        const veca* p = a->GetPosRef(0);
        long double x = p->x, y = p->y, z = p->z;
        long double c[3];
        // Row r of cellMat is cell axis r as a Cartesian vector, so the point multiplies the
        // matrix from the left. The offset is added after the product and is therefore Cartesian
        // too.
        for (int k = 0; k < 3; ++k) c[k] = x * cell->cellMat[0][k] + y * cell->cellMat[1][k] + z * cell->cellMat[2][k];
        a->SetPos(double(c[0] + dx), double(c[1] + dy), double(c[2] + dz), 0);
    }
    // Comes after the conversion, so that the lines are worked out from Cartesian points and not
    // from cell coordinates.
    Calc_GitBonds(m);
}

// Relies on the order Build_Gitter leaves: points 0 and 1 are the ends of the first line, 2 and 3
// of the second, and so on. A point inserted or removed singly would pair the ends of different
// lines from there on.
void molhelp::Calc_GitBonds(mol* m)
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
        Calc_BondWinkel(line, 0, true);
        m->gitterBonds->Append(line);
    }
}


// Appends one box in cell coordinates; note that the upper corner comes before the lower one in
// the arguments. A box adds 24 points for its 12 edges, or 28 with the two hexagonal diagonals.
void molhelp::Build_Gitter(mol* m, double ux, double uy, double uz, double lx, double ly, double lz, bool clear)
{
    if (!m || !m->gitterAtoms) return;
    if (clear) {
        if (m->gitterBonds) {
            m->gitterBonds->DeleteContents(true);
            m->gitterBonds->Clear();
        }
        Clear_AtomL(m->gitterAtoms.get(), true);
        m->nGitter = 0;
    }
    struct Corner {
        double x, y, z;
    };
    auto line = [&](Corner a, Corner b) {
        // Each line gets two points of its own, even where edges share a corner, because
        // Calc_GitBonds takes the points in pairs.
        m->gitterAtoms->Append(new kvo_atom(-1, a.x, a.y, a.z));
        m->gitterAtoms->Append(new kvo_atom(-1, b.x, b.y, b.z));
        m->nGitter += 2;
    };
    // The letters give the lower or upper bound along x, y and z in turn: ull is upper in x and
    // lower in y and z.
    const Corner lll{lx, ly, lz}, ull{ux, ly, lz}, lul{lx, uy, lz}, llu{lx, ly, uz};
    const Corner uul{ux, uy, lz}, ulu{ux, ly, uz}, luu{lx, uy, uz}, uuu{ux, uy, uz};
    line(lll, ull);
    line(lll, lul);
    line(lll, llu);
    line(ull, uul);
    line(ull, ulu);
    line(lul, uul);
    line(lul, luu);
    line(llu, ulu);
    line(llu, luu);
    line(uul, uuu);
    line(ulu, uuu);
    line(luu, uuu);
    const cryst* cell = m->cell.get();
    if (!cell) return;
    const long double al = cell->GetAlpha(), be = cell->GetBeta(), ga = cell->GetGamma();
    if (al == 90 && be == 90 && ga == 90) return;
    // The diagonal runs along a + b on the bottom and top faces. With a = b and 120 degrees
    // between them its square is a² + a² - a² = a², so it splits the face of a full cell into two
    // equilateral triangles.
    if (al == 90 && be == 90 && ga == 120) {
        line(lll, uul);
        line(llu, uuu);
    }
}

void molhelp::Resort_ParentNum(atomL* list, int oldParent, int newParent)
{
    if (!list) return;
    for (kvo_atom* a : *list)
        if (a && a->GetParentNum() == oldParent) a->SetParentNum(newParent);
}

// Appends the shown source atoms to the target in cell coordinates, then filters the whole target,
// including atoms it held before the call. The order matters: range, upper faces, snapping to the
// bottom faces, duplicates.
void molhelp::Make_RevUnitCell(mol* m, atomL* source, atomL* target, cryst* cell, double tol, int sourceStep,
                               int targetStep, bool noDuplicates, bool insideOnly, bool dropUpperFaces,
                               bool sameElementOnly, bool useRelative)
{
    if (!source || !target || !cell) return;
    // curStep counts from 1 and position steps from 0; a step argument of -1 stands for the
    // current one.
    const int current = m ? m->curStep - 1 : 0;
    if (sourceStep == -1) sourceStep = current;
    if (targetStep == -1) targetStep = current;

    const size_t before = target->GetCount();
    for (kvo_atom* a : *source) {
        if (!a || !a->GetBDShow(1, sourceStep)) continue;
        veca p = useRelative ? *a->GetRPosRef() : *a->GetPosRef(sourceStep);
        auto* c = new kvo_atom(a, sourceStep, targetStep);
        c->ClearDisPos();
        c->SetNum(a->GetNum());
        c->SetVibNum(a->GetVibNum());
        c->CopyVPos(a, 0, 0, 0);
        c->SetType(a->GetType());
        c->SetOccupation(a->GetOccupation());
        c->SetShow(0);
        veca f;
        Mult_PosRot(&p, cell->invCellMat, &f);
        c->SetPos(f.x, f.y, f.z, targetStep);
        target->Append(c);
    }

    // A copy made here and filtered out again is deleted; an atom the list held before goes as
    // the list's own switch says.
    std::set<kvo_atom*> made(target->begin() + std::ptrdiff_t(before), target->end());
    auto remove = [&](size_t k) {
        kvo_atom* a = target->Item(k);
        // Must run while the atom still exists, since its numbers are read here. If atom 7 with
        // parent 3 goes, atoms with parent 7 get parent 3 and do not refer to a number that has
        // left the list.
        Resort_ParentNum(target, a->GetNum(), a->GetParentNum());
        if (made.erase(a))
            delete target->Detach(k);
        else
            target->Erase(k);
    };
    auto filter = [&](auto drop) {
        // The index stays put after a removal because the next atom moves into the freed place.
        for (size_t k = 0; k < target->GetCount();) {
            kvo_atom* a = target->Item(k);
            const veca* p = a ? a->GetPosRef(targetStep) : nullptr;
            if (p && drop(p))
                remove(k);
            else
                ++k;
        }
    };
    // The caller's tolerance along each axis, but never more than the merge distance as a length:
    // atoms 2.7 A apart on a 3,475 A axis (0.00078 of it) are two atoms whatever the tolerance.
    double rows[3][3];
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) rows[k][j] = double(cell->cellMat[k][j]);
    double t[3];
    kxFaceBands(rows, kxSiteMergeDistance, t, tol);
    // A band that is not positive falls back to the caller's tolerance; a positive one can narrow
    // it but not widen it.
    for (double& v : t) v = v > 0 ? std::min(v, tol) : tol;
    if (insideOnly) {
        // Both faces are kept: with a band of 0.001, -0.0005 and 1.0005 stay while -0.002 and
        // 1.002 go.
        filter([&](const veca* p) { return p->x < -t[0] || p->y < -t[1] || p->z < -t[2]; });
        filter([&](const veca* p) { return p->x > 1 + t[0] || p->y > 1 + t[1] || p->z > 1 + t[2]; });
    }
    if (dropUpperFaces)
        filter([&](const veca* p) {
            // Runs before the snapping below, which would otherwise carry an atom from the upper
            // face to the lower one and out of reach of this test.
            return std::fabs(1 - p->x) < t[0] || std::fabs(1 - p->y) < t[1] || std::fabs(1 - p->z) < t[2];
        });
    // A place a hair below a top face stands on the bottom one (kxFaceSnapWidths).
    double snap[3], lengths[3];
    kxAxisLengths(rows, lengths);
    kxFaceSnapWidths(lengths, snap);
    for (kvo_atom* a : *target) {
        if (!a) continue;
        veca* p = a->GetPosRef(targetStep);
        double x = p->x, y = p->y, z = p->z;
        // Has to precede the duplicate test: an atom at z = 1 becomes z = 0 and can then be
        // recognised as the twin of one already there.
        if (std::fabs(1 - z) < snap[2]) z -= 1;
        if (std::fabs(1 - y) < snap[1]) y -= 1;
        if (std::fabs(1 - x) < snap[0]) x -= 1;
        if (x != p->x || y != p->y || z != p->z) a->SetPos(x, y, z, targetStep);
    }
    if (noDuplicates) {
        // An atom goes when an earlier atom still in the list stands within the tolerance of its
        // axis in each coordinate (each coordinate counted in tolerances of its axis); the atoms
        // kept so far are indexed, so the test does not compare all pairs.
        const bool scaled = t[0] > 0 && t[1] > 0 && t[2] > 0 && (t[0] != tol || t[1] != tol || t[2] != tol);
        kxNearIndex kept(scaled ? 1.0 : tol);
        const double unit[3] = {scaled ? t[0] : 1.0, scaled ? t[1] : 1.0, scaled ? t[2] : 1.0};
        for (size_t k = 0; k < target->GetCount();) {
            kvo_atom* a = target->Item(k);
            if (!a) {
                ++k;
                continue;
            }
            const veca* p = a->GetPosRef(targetStep);
            const double x = p->x / unit[0], y = p->y / unit[1], z = p->z / unit[2];
            // The earlier atom wins, so atoms the target held before the call take precedence over
            // the copies appended to it. Type -1 lets different elements count as duplicates.
            if (kept.AnyNear(x, y, z, sameElementOnly ? a->GetType() : -1)) {
                remove(k);
            } else {
                kept.Add(x, y, z, a->GetType());
                ++k;
            }
        }
    }
}

// For three right angles the root is 1 and the volume abc; with gamma at 120 it is the root of
// 0.75, about 0.866. The angles must be able to close a cell, or the radicand turns negative and
// the result is not a number.
double molhelp::CalcVol(const cryst* cell)
{
    if (!cell) return 0.0;
    const double d = kxDegToRad;
    double ca = std::cos(double(cell->GetAlpha()) * d), cb = std::cos(double(cell->GetBeta()) * d),
           cg = std::cos(double(cell->GetGamma()) * d);
    return double(cell->GetXLatt()) * double(cell->GetYLatt()) * double(cell->GetZLatt()) *
           std::sqrt(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg);
}

// The volume is that of the hexagonal cell, three times the rhombohedral one: length 1 and 90
// degrees give a = 1.414, c = 1.732 and volume 3. The angle must stay below 120 degrees, where c
// reaches 0.
void molhelp::r2hconv(double aR, double alphaR, double* aH, double* cH, double* volume)
{
    double c = std::cos(alphaR * kxDegToRad);
    double a = aR * std::sqrt(2 * (1 - c));
    double h = aR * std::sqrt(3 * (1 + 2 * c));
    if (aH) *aH = a;
    if (cH) *cH = h;
    if (volume) *volume = 0.5 * a * a * h * std::sqrt(3.0);
}

// Inverse of r2hconv, except that the volume is now that of the rhombohedral cell: a = 1.414 and c
// = 1.732 give length 1, 90 degrees and volume 1.
void molhelp::h2rconv(double aH, double cH, double* aR, double* alphaR, double* volume)
{
    if (volume) *volume = 0.5 * aH * aH * cH * std::sqrt(3.0) / 3.0;
    if (aR) *aR = std::sqrt(aH * aH / 3.0 + cH * cH / 9.0);
    if (alphaR) *alphaR = std::acos(do_acos((2 * cH * cH - 3 * aH * aH) / (2 * cH * cH + 6 * aH * aH))) * kxRadToDeg;
}

// Folding takes whole cells off each difference, so it suits cell coordinates: 0.98 becomes -0.02.
// `largest` gathers the maximum over several calls, so the caller sets its start value; a null
// position leaves it alone.
bool molhelp::PosIsNear(const veca* p, const veca* q, double limit, bool fold, double* largest)
{
    if (!p || !q) return false;
    double d[3] = {p->x - q->x, p->y - q->y, p->z - q->z};
    if (fold)
        for (double& v : d) {
            // Folding an infinite difference would give a NaN; left as it is, it yields an
            // infinite distance.
            if (!std::isfinite(v)) continue;
            v -= std::floor(v + 0.5);
        }
    double r = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (largest && r > *largest) *largest = r;
    return r < limit;
}

void molhelp::Clear_SGRPos(mol* m)
{
    if (m && m->cell) m->cell->symOps.Clear();
}

// Counts the atoms at step 0 that lie off all three coordinate planes: (0, 0.3, 0.2) is not
// counted, (0.1, 0.3, 0.2) is.
int molhelp::Eval_MinimalAtomset(atomL* list)
{
    int n = 0;
    if (!list) return 0;
    for (kvo_atom* a : *list) {
        if (!a) continue;
        const veca* p = a->GetPosRef(0);
        if (std::fabs(p->x) >= 0.001 && std::fabs(p->y) >= 0.001 && std::fabs(p->z) >= 0.001) ++n;
    }
    return n;
}
