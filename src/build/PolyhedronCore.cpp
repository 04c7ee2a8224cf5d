/*
 * Finds tetrahedra, octahedra, trigonal prisms, cubes and trigonal pyramids among candidate corner
 * atoms and adds their faces to the current document, or takes them off again. A builder tries
 * corner combinations in ascending index order, filters them by cheap distance comparisons and
 * hands the rest to a shape test, which adds the faces. The first four kinds read the parallel
 * corner position and atom lists; the pyramids read their own corner, centre and distance tables,
 * which must be filled beforehand. New faces carry faceCode and a centre number, and removal looks
 * for exactly that pair, so faceCode must be set before either.
 */
#include "build/PolyhedronCore.h"

#include "document/DocumentChanges.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "model/AddHelp.h"
#include "model/MolHelp.h"
#include "model/SpatialGrid.h"
#include "model/kvo_cryst.h"
#include "model/kvocubeplane.h"
#include "model/kvotriang.h"
#include "model/mol.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// Squared, so no root is taken in the inner loops. Limits and tolerances compared with this result
// are therefore in squared length units too.
double PolyhedronCoreSq(const veca& a, const veca& b)
{
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// Unweighted mean of n positions; n must be at least 1, since it is the divisor.
veca Mean(veca* const* p, int n)
{
    veca m(0, 0, 0);
    for (int k = 0; k < n; ++k) {
        m.x += p[k]->x;
        m.y += p[k]->y;
        m.z += p[k]->z;
    }
    m.x /= n;
    m.y /= n;
    m.z /= n;
    return m;
}

// For each candidate i, the later candidates (index above i, ascending) within sqrt(reach2) of it:
// the only ones a shape whose first corner is i can use, in the order the plain loops visit them.
std::vector<std::vector<int>> LaterNeighbours(const std::vector<veca*>& pos, double reach2)
{
    std::vector<std::vector<int>> out(pos.size());
    // Without a usable bound (zero, negative, NaN or infinite) nothing is filtered: each index
    // gets all later ones, so no shape is lost, only time. Four positions then give the lists 1 2
    // 3, 2 3, 3 and an empty one.
    if (!(reach2 > 0) || !std::isfinite(reach2)) {
        for (size_t i = 0; i < pos.size(); ++i)
            for (size_t k = i + 1; k < pos.size(); ++k) out[i].push_back(int(k));
        return out;
    }
    const double reach = std::sqrt(reach2);
    std::vector<std::array<double, 3>> points;
    points.reserve(pos.size());
    for (const veca* p : pos) points.push_back({p->x, p->y, p->z});
    kxBoxGrid grid(points, reach);
    for (size_t i = 0; i < pos.size(); ++i) {
        grid.ForNear(pos[i]->x, pos[i]->y, pos[i]->z, reach, [&](size_t k) {
            // The grid only narrows the search; this exact test decides, with the bound itself
            // included. Requiring k > i puts a pair in the list of its lower index alone, so no
            // corner set is tried twice.
            if (k > i && PolyhedronCoreSq(*pos[i], *pos[k]) <= reach2) out[i].push_back(int(k));
        });
        // The callers form combinations by position in this list and rely on ascending indices, so
        // the order in which the grid reports its points must not show through.
        std::sort(out[i].begin(), out[i].end());
    }
    return out;
}

// The candidates strictly inside the window of squared distances around a centre, ascending.
std::vector<int> PolyhedronCoreWindow(const std::vector<veca*>& pos, const veca& c, double lo2, double hi2)
{
    std::vector<int> out;
    for (size_t k = 0; k < pos.size(); ++k) {
        const double d = PolyhedronCoreSq(*pos[k], c);
        // Both limits are exclusive. With lo2 at zero or above, a candidate lying exactly on the
        // centre is left out.
        if (lo2 < d && d < hi2) out.push_back(int(k));
    }
    return out;
}

// True when two squared distances are equal or one is `factor` times the other, within q. With
// factor 2, the pair 8 and 16 passes through the third comparison (2 * 8 - 16 = 0) and 16 and 8
// through the second, so it does not matter which of the two is the longer.
bool Ratio(double d01, double d, double factor, double q)
{
    return std::fabs(d01 - d) < q || std::fabs(d01 - factor * d) < q || std::fabs(factor * d01 - d) < q;
}

}  // namespace

// Three-way comparison in the manner of qsort: -1, 0 or 1 for ascending order. The std::sort calls
// below use it as "result below 0".
int sort_doub(const double* a, const double* b)
{
    if (*a < *b) return -1;
    if (*a == *b) return 0;
    return 1;
}

// Borrowed pointers to what a drawing step works on. They are looked up again for each operation
// instead of being kept, so a change of the current document or record between calls is picked up.
struct PolyhedronCore::Target {
    KorvixMolecule* doc = nullptr;
    mol* rec = nullptr;
    molhelp* helper = nullptr;
};

// Fills all three pointers and succeeds only if none is null; after a false result some of them
// may still be set, so callers must leave at once.
bool PolyhedronCore::Reach(Target* t) const
{
    kxCore* core = kxGetCore();
    t->doc = core ? core->Get_Actmol() : nullptr;
    t->rec = t->doc ? t->doc->CurMol() : nullptr;
    t->helper = core ? core->helper.get() : nullptr;
    return t->doc && t->rec && t->helper;
}

// Positions count from 1 here, while cornerSlots counts from 0. An out-of-range position leaves
// the order unchanged.
void PolyhedronCore::Change_Atom(int first, int second)
{
    const int n = int(cornerSlots.size());
    if (first < 1 || second < 1 || first > n || second > n) return;
    std::swap(cornerSlots[size_t(first - 1)], cornerSlots[size_t(second - 1)]);
}

// Parsed from the text at each call, so a new text takes effect with the next test.
double PolyhedronCore::Tolerance() const { return matof(toleranceText); }

// Decides whether the place m may be the centre of a shape. The mode bits are read in a fixed
// order: "any" wins over "empty", and "empty" over the type list; with none of them set, no centre
// is accepted. "Any" answers before the document is looked up and so works without one.
bool PolyhedronCore::CentreHolds(const veca& m, double tol) const
{
    if (centreMode & POLY_CENTRE_ANY) return true;
    Target t;
    if (!Reach(&t)) return false;
    // The lookup takes a pointer to a modifiable position, so it gets a copy of the const
    // argument.
    veca at(m);
    // An answer of -1 means that no atom lies there, which is what the "empty" mode wants and the
    // type list refuses.
    const int element = t.helper->Atom_Is_At_Pos(t.rec->atoms.get(), &at, step, tol);
    if (centreMode & POLY_CENTRE_EMPTY) return element == -1;
    if (centreMode & POLY_CENTRE_TYPES)
        return element != -1 && std::find(centreTypes.begin(), centreTypes.end(), element) != centreTypes.end();
    return false;
}

// Deletes the faces that match both the current faceCode and cAtom, from the triangle list, the
// plane list or both. Faces of another shape, centre mode or centre number stay.
void PolyhedronCore::RemoveFaces(bool triangles, bool planes, int cAtom)
{
    Target t;
    if (!Reach(&t)) return;
    KorvixMolecule& doc = *t.doc;
    auto removed = [this, cAtom](const auto* f) { return f->Get_Code() == faceCode && f->Get_CAtom() == cAtom; };
    // The view lets go of a face before it is destroyed.
    auto forget = [&](auto* f) {
        // The pick arrays hold pointers of two face types and this lambda runs for both, so the
        // addresses are compared as plain pointers. A pointer left in one of these places would
        // dangle once the face is erased.
        for (auto*& p : doc.pickTri)
            if (static_cast<const void*>(p) == static_cast<const void*>(f)) p = nullptr;
        for (auto*& p : doc.pickPlane)
            if (static_cast<const void*>(p) == static_cast<const void*>(f)) p = nullptr;
        // Each record keeps its own picked faces, so all records of the document are searched, not
        // just the current one.
        for (const auto& r : doc.mols) {
            if (!r) continue;
            if (static_cast<const void*>(r->pickTriangle) == static_cast<const void*>(f)) r->pickTriangle = nullptr;
            if (static_cast<const void*>(r->pickCubePlane) == static_cast<const void*>(f)) r->pickCubePlane = nullptr;
        }
    };
    auto sweep = [&](auto& list) {
        // The index moves on only when nothing was erased: Erase brings the next face to position
        // i, and stepping past it would skip that face.
        for (size_t i = 0; i < list.GetCount();) {
            auto* f = list.Item(i);
            if (f && removed(f)) {
                forget(f);
                list.Erase(i);
                kxMarkDocumentEdited(&doc);
            } else {
                ++i;
            }
        }
    };
    if (triangles && doc.triangles) sweep(*doc.triangles);
    if (planes && doc.cubePlanes) sweep(*doc.cubePlanes);
}

// Builds one triangle stamped with the current code, style and colour and appends it to the
// document. The document is looked up before anything is allocated, so a null result leaves
// nothing behind. Make_Plane works out the face's geometry; callers may adjust the normal
// afterwards.
kvo_triangles* PolyhedronCore::NewTriangle(const veca& a, const veca& b, const veca& c, kvo_atom* const atoms[3],
                                           const veca& centre, int cAtom)
{
    Target t;
    if (!Reach(&t)) return nullptr;
    auto* f = new kvo_triangles;
    f->Set_Part(1);
    f->Set_Code(faceCode);
    f->Set_CAtom(cAtom);
    f->Set_Type(styleIndex);
    f->Set_Color(color);
    f->Set_Atoms(atoms[0], atoms[1], atoms[2]);
    t.helper->Make_Plane(a, b, c, centre, f);
    t.doc->triangles->Append(f);
    kxMarkDocumentEdited(t.doc);
    return f;
}

// Adds a face of a shape built from the corner lists, always under centre number 0. i0 to i2 index
// cornerAtoms and must name the same corners as a, b and c, in the same order.
void PolyhedronCore::AddTriangle(const veca& a, const veca& b, const veca& c, int i0, int i1, int i2, const veca& centre)
{
    kvo_atom* const atoms[3] = {cornerAtoms[size_t(i0)], cornerAtoms[size_t(i1)], cornerAtoms[size_t(i2)]};
    kvo_triangles* f = NewTriangle(a, b, c, atoms, centre, 0);
    if (!f) return;
    // Replaces the normal with the vector from the shape's centre to the face's centroid. It
    // points outward whatever the corner order, but is not scaled to length 1.
    f->Set_CNorm(0, (a.x + b.x + c.x) / 3 - centre.x);
    f->Set_CNorm(1, (a.y + b.y + c.y) / 3 - centre.y);
    f->Set_CNorm(2, (a.z + b.z + c.z) / 3 - centre.z);
}

// Four-cornered counterpart of AddTriangle. The corners must run around the rim, each joined to
// the next by an edge; a diagonal order would give a twisted face.
void PolyhedronCore::AddPlane(const veca& a, const veca& b, const veca& c, const veca& d, int i0, int i1, int i2,
                              int i3, const veca& centre)
{
    Target t;
    if (!Reach(&t)) return;
    auto* f = new kvo_cubeplanes;
    f->Set_Part(1);
    f->Set_Code(faceCode);
    f->Set_CAtom(0);
    f->Set_Type(styleIndex);
    f->Set_Color(color);
    f->Set_Atoms(cornerAtoms[size_t(i0)], cornerAtoms[size_t(i1)], cornerAtoms[size_t(i2)], cornerAtoms[size_t(i3)]);
    t.helper->Make_Plane(a, b, c, d, centre, f);
    f->Set_CNorm(0, (a.x + b.x + c.x + d.x) / 4 - centre.x);
    f->Set_CNorm(1, (a.y + b.y + c.y + d.y) / 4 - centre.y);
    f->Set_CNorm(2, (a.z + b.z + c.z + d.z) / 4 - centre.z);
    t.doc->cubePlanes->Append(f);
    kxMarkDocumentEdited(t.doc);
}

// ------------------------------------------------------------------ tetrahedra

bool PolyhedronCore::Make_Tetraeder(int draw) { return Tetrahedra(draw, false); }
bool PolyhedronCore::Make_TetraederC(int draw) { return Tetrahedra(draw, true); }

// Common search for both tetrahedron variants. Without centres, every accepted set of four is
// drawn; with centres, the search around a centre ends at its first hit, so each centre gets at
// most one tetrahedron.
bool PolyhedronCore::Tetrahedra(int draw, bool centred)
{
    const double t = Tolerance();
    const size_t n = cornerPos.size();
    if (n < 4) return false;
    // Set ahead of the draw check because removal selects faces by this code.
    faceCode = centreMode | POLY_TETRAHEDRON;
    if (!draw) {
        RemoveFaces(true, false);
        return true;
    }
    bool found = false;
    const std::vector<veca*>& P = cornerPos;
    if (!centred) {
        // Every corner of an accepted tetrahedron lies within sqrt(maxDist2x2 + 2t) of the first.
        const auto near = LaterNeighbours(P, maxDist2x2 + 2 * t);
        for (size_t j = 0; j < n; ++j) {
            const std::vector<int>& L = near[j];
            for (size_t a = 0; a < L.size(); ++a) {
                const int k = L[a];
                const double d = PolyhedronCoreSq(*P[j], *P[size_t(k)]);
                for (size_t b = a + 1; b < L.size(); ++b)
                    for (size_t c = b + 1; c < L.size(); ++c) {
                        const int l = L[b], m = L[c];
                        // The edge j-k and the opposite edge l-m must agree before the full test
                        // runs; in a regular tetrahedron all six edges are equal. This cheap
                        // comparison rejects a set before the mean and the radii are worked out.
                        if (std::fabs(d - PolyhedronCoreSq(*P[size_t(l)], *P[size_t(m)])) < t &&
                            Is_Tetraeder(P[j], P[size_t(k)], P[size_t(l)], P[size_t(m)], int(j), k, l, m) == 0)
                            found = true;
                    }
            }
        }
        return found;
    }
    for (size_t c = 0; c < centrePos.size(); ++c) {
        // minDist2 and maxDist2 limit the distance from centre to corner, while maxDist2x2, used
        // in the shape test, limits the edge between corners.
        const std::vector<int> W = PolyhedronCoreWindow(P, *centrePos[c], minDist2, maxDist2);
        bool done = false;
        for (size_t a = 0; a < W.size() && !done; ++a)
            for (size_t b = a + 1; b < W.size() && !done; ++b) {
                const double d = PolyhedronCoreSq(*P[size_t(W[a])], *P[size_t(W[b])]);
                for (size_t e = b + 1; e < W.size() && !done; ++e)
                    for (size_t g = e + 1; g < W.size() && !done; ++g) {
                        if (std::fabs(d - PolyhedronCoreSq(*P[size_t(W[e])], *P[size_t(W[g])])) >= t) continue;
                        if (Is_Tetraeder(P[size_t(W[a])], P[size_t(W[b])], P[size_t(W[e])], P[size_t(W[g])], W[a], W[b],
                                         W[e], W[g], centrePos[c], int(c)) == 0)
                            found = done = true;
                    }
            }
    }
    return found;
}

namespace {

// The shape part of the tetrahedron test; false when rejected, else the centre in m.
bool TetraShape(veca* p0, veca* p1, veca* p2, veca* p3, double t, double maxEdge2, veca* m)
{
    // The three edges at p0 must agree, then all corners must be equally far from the mean. The
    // squared distance to the mean grows with the sum of squared edges at a corner, so equal radii
    // mean equal sums, and with three equal edges at p0 that makes the other three equal as well.
    // For (1,1,1), (1,-1,-1), (-1,1,-1), (-1,-1,1) the edges are 8 and the radii 3, all squared.
    const double a1 = PolyhedronCoreSq(*p0, *p1), a2 = PolyhedronCoreSq(*p0, *p2), a3 = PolyhedronCoreSq(*p0, *p3);
    if (a1 > maxEdge2) return false;
    if (std::fabs(a1 - a2) > t || std::fabs(a1 - a3) > t) return false;
    veca* p[4] = {p0, p1, p2, p3};
    *m = Mean(p, 4);
    const double r0 = PolyhedronCoreSq(*m, *p0);
    // Written as a negated "less than", so a NaN distance is rejected as well.
    for (int k = 1; k < 4; ++k)
        if (!(std::fabs(r0 - PolyhedronCoreSq(*m, *p[k])) < t)) return false;
    return true;
}

}  // namespace

// Returns 0 when the shape is accepted and its four faces are drawn, -1 otherwise. The mean of the
// corners serves as the centre, and an atom within 0.1 of it counts as sitting there, whatever the
// tolerance text says.
int PolyhedronCore::Is_Tetraeder(veca* p0, veca* p1, veca* p2, veca* p3, int i0, int i1, int i2, int i3)
{
    veca m;
    if (!TetraShape(p0, p1, p2, p3, Tolerance(), maxDist2x2, &m) || !CentreHolds(m, 0.1)) return -1;
    AddTriangle(*p0, *p2, *p1, i0, i2, i1, m);
    AddTriangle(*p0, *p3, *p2, i0, i3, i2, m);
    AddTriangle(*p0, *p3, *p1, i0, i3, i1, m);
    AddTriangle(*p1, *p2, *p3, i1, i2, i3, m);
    return 0;
}

// Variant for a given centre: the mean of the corners must match it within the tolerance in each
// coordinate, which is a plain length here, not a squared one. The centre mode is not asked again.
int PolyhedronCore::Is_Tetraeder(veca* p0, veca* p1, veca* p2, veca* p3, int i0, int i1, int i2, int i3, veca* centre,
                                 int)
{
    const double t = Tolerance();
    veca m;
    if (!TetraShape(p0, p1, p2, p3, t, maxDist2x2, &m)) return -1;
    if (!(std::fabs(m.x - centre->x) < t && std::fabs(m.y - centre->y) < t && std::fabs(m.z - centre->z) < t))
        return -1;
    AddTriangle(*p0, *p2, *p1, i0, i2, i1, m);
    AddTriangle(*p0, *p3, *p2, i0, i3, i2, m);
    AddTriangle(*p0, *p3, *p1, i0, i3, i1, m);
    AddTriangle(*p1, *p2, *p3, i1, i2, i3, m);
    return 0;
}

// ------------------------------------------------------------------ octahedra and prisms

bool PolyhedronCore::Make_RegularOctaeder(int draw) { return Octahedra(draw, false, false); }
bool PolyhedronCore::Make_RegularOctaederC(int draw) { return Octahedra(draw, false, true); }
bool PolyhedronCore::Make_DistortedOctaeder(int draw) { return Octahedra(draw, true, false); }
bool PolyhedronCore::Make_DistortedOctaederC(int draw) { return Octahedra(draw, true, true); }
bool PolyhedronCore::Make_Prisma(int draw) { return Prisms(draw); }

namespace {

// The sextets of the octahedron and prism builders: pairs (i0, i1), (i2, i3), (i4, i5) each in
// the open window (lo2, hi2), the second and third standing to the first as 1, `factor` or
// 1/factor within q. `from` lists, for each first corner, the later candidates to try (ascending);
// `test` gets each passing sextet and answers whether to stop.
template <class Test>
bool Sextets(const std::vector<veca*>& P, const std::vector<int>& firsts, const std::vector<std::vector<int>>& from,
             double lo2, double hi2, double factor, double q, Test test)
{
    auto inWindow = [&](int a, int b, double* d) {
        *d = PolyhedronCoreSq(*P[size_t(a)], *P[size_t(b)]);
        return lo2 < *d && *d < hi2;
    };
    for (size_t f = 0; f < firsts.size(); ++f) {
        const int i0 = firsts[f];
        const std::vector<int>& L = from[f];
        for (size_t a = 0; a < L.size(); ++a) {
            double d01;
            if (!inWindow(i0, L[a], &d01)) continue;
            for (size_t b = a + 1; b < L.size(); ++b)
                for (size_t c = b + 1; c < L.size(); ++c) {
                    double d23;
                    if (!inWindow(L[b], L[c], &d23) || !Ratio(d01, d23, factor, q)) continue;
                    for (size_t e = c + 1; e < L.size(); ++e)
                        for (size_t g = e + 1; g < L.size(); ++g) {
                            double d45;
                            if (!inWindow(L[e], L[g], &d45) || !Ratio(d01, d45, factor, q)) continue;
                            const int index[6] = {i0, L[a], L[b], L[c], L[e], L[g]};
                            if (test(index)) return true;
                        }
                }
        }
    }
    return false;
}

}  // namespace

// Common search for the four octahedron variants. The distorted form widens the tolerance by 5 and
// lets paired squared distances differ by a factor of 3 instead of 2. With a tolerance of 0.5, T
// is 5.5 and the pair comparison allows q = 30.25; for the regular form they are 0.5 and 0.25.
bool PolyhedronCore::Octahedra(int draw, bool distorted, bool centred)
{
    const double t = Tolerance();
    const double T = distorted ? t + 5 : t;
    const double q = T * T;
    const double factor = distorted ? 3 : 2;
    const std::vector<veca*>& P = cornerPos;
    const size_t n = P.size();
    if (n < 6) return false;
    faceCode = centreMode | (distorted ? POLY_DISTORTED_OCTAHEDRON : POLY_OCTAHEDRON);
    if (!draw) {
        RemoveFaces(true, false);
        return true;
    }
    bool found = false;
    auto positions = [&](const int index[6], veca* p[6]) {
        for (int k = 0; k < 6; ++k) p[k] = P[size_t(index[k])];
    };
    if (!centred) {
        // An accepted octahedron has its corners within sqrt(2 maxDist2x2 + 2T) of the first (the
        // farthest at twice the squared edge); the distorted one within its test's own bound.
        const auto near = LaterNeighbours(P, distorted ? 2 * maxDist2x2 + 6 * T : 2 * maxDist2x2 + 2 * T);
        std::vector<int> firsts(n);
        for (size_t i = 0; i < n; ++i) firsts[i] = int(i);
        // The callback always answers false, so the search runs to its end and draws each
        // octahedron it accepts.
        Sextets(P, firsts, near, minDist2, maxDist2x2, factor, q, [&](const int index[6]) {
            veca* p[6];
            positions(index, p);
            if (OctaTest(p, index, distorted, nullptr) == 0) found = true;
            return false;
        });
        return found;
    }
    for (size_t c = 0; c < centrePos.size(); ++c) {
        const std::vector<int> W = PolyhedronCoreWindow(P, *centrePos[c], minDist2, maxDist2);
        std::vector<int> firsts;
        std::vector<std::vector<int>> from;
        for (size_t k = 0; k < W.size(); ++k) {
            firsts.push_back(W[k]);
            // The window is already ascending, so the candidates after position k are exactly the
            // later ones that Sextets expects.
            from.emplace_back(W.begin() + long(k) + 1, W.end());
        }
        // Here the callback stops at the first accepted sextet, which limits a centre to one
        // octahedron.
        if (Sextets(P, firsts, from, minDist2, maxDist2x2, factor, q, [&](const int index[6]) {
                veca* p[6];
                positions(index, p);
                return OctaTest(p, index, distorted, centrePos[c]) == 0;
            }))
            found = true;
    }
    return found;
}

int PolyhedronCore::Is_RegOktaeder(veca* const p[6], const int index[6]) { return OctaTest(p, index, false, nullptr); }
int PolyhedronCore::Is_RegOktaeder(veca* const p[6], const int index[6], veca* centre, int)
{
    return OctaTest(p, index, false, centre);
}
int PolyhedronCore::Is_DisOktaeder(veca* const p[6], const int index[6]) { return OctaTest(p, index, true, nullptr); }
int PolyhedronCore::Is_DisOktaeder(veca* const p[6], const int index[6], veca* centre, int)
{
    return OctaTest(p, index, true, centre);
}

// Checks the six corners, sorts them into a fixed arrangement and draws eight triangles; 0 when
// accepted, -1 otherwise. Seen from any corner, a regular octahedron has four neighbours at the
// squared edge and one opposite corner at twice that. From (1,0,0) among the unit axis points the
// sorted distances are 2, 2, 2, 2, 4.
int PolyhedronCore::OctaTest(veca* const pin[6], const int index[6], bool distorted, const veca* centre)
{
    const double t = Tolerance();
    const double T = distorted ? t + 5 : t;
    // Local copies, because the corners are rearranged below. Each swap of p is repeated on I, so
    // that a position and its atom index stay together.
    veca* p[6];
    int I[6];
    for (int k = 0; k < 6; ++k) {
        p[k] = pin[k];
        I[k] = index[k];
    }
    double d[6] = {0, 0, 0, 0, 0, 0};
    for (int k = 1; k < 6; ++k) d[k] = PolyhedronCoreSq(*p[0], *p[k]);
    double a[5] = {d[1], d[2], d[3], d[4], d[5]};
    std::sort(a, a + 5, [](double x, double y) { return sort_doub(&x, &y) < 0; });
    if (a[0] > maxDist2x2) return -1;
    if (!(std::fabs(a[0] - a[1]) <= T && std::fabs(a[0] - a[2]) <= T && std::fabs(a[3] - a[0]) <= T)) return -1;
    // For the regular form the farthest corner must stand clearly apart from the four near ones,
    // by at least the tolerance.
    if (!distorted && !(std::fabs(a[0] - a[4]) >= T)) return -1;
    const veca m = Mean(p, 6);
    const double r0 = PolyhedronCoreSq(m, *p[0]);
    for (int k = 1; k < 6; ++k)
        if (!(std::fabs(r0 - PolyhedronCoreSq(m, *p[k])) < T)) return -1;
    // The opposite corner has to lie at twice the squared edge: 2 * 2 - 4 = 0 in the example of
    // the axis points.
    if (!(std::fabs(2 * a[0] - a[4]) < T)) return -1;
    if (centre) {
        if (!(std::fabs(m.x - centre->x) < T && std::fabs(m.y - centre->y) < T && std::fabs(m.z - centre->z) < T))
            return -1;
    } else if (!CentreHolds(m, t)) {
        return -1;
    }
    // p5 opposite p0, then p1 .. p4 around the equator.
    for (int k = 1; k <= 4; ++k)
        if (std::fabs(d[k] - a[4]) < t) {
            std::swap(p[k], p[5]);
            std::swap(I[k], I[5]);
            break;
        }
    // p3 has to be opposite p1, so that 1, 2, 3, 4 runs around the equator. If the corner at the
    // diagonal distance from p1 is p2 or p4, it changes places with p3.
    if (std::fabs(PolyhedronCoreSq(*p[2], *p[1]) - a[4]) < t) {
        std::swap(p[2], p[3]);
        std::swap(I[2], I[3]);
    } else if (std::fabs(PolyhedronCoreSq(*p[4], *p[1]) - a[4]) < t) {
        std::swap(p[4], p[3]);
        std::swap(I[4], I[3]);
    }
    // p0 and p5 are each joined to the four equator edges 1-2, 2-3, 3-4 and 4-1. These faces are
    // right only after the swaps above.
    const int faces[8][3] = {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 1}, {5, 2, 1}, {5, 3, 2}, {5, 4, 3}, {5, 1, 4}};
    for (const auto& f : faces) AddTriangle(*p[f[0]], *p[f[1]], *p[f[2]], I[f[0]], I[f[1]], I[f[2]], m);
    return 0;
}

// Search for trigonal prisms whose edges are all equal. Their paired corners stand at the squared
// edge or, across a square side face, at twice that, hence the factor 2 in the sextet search.
bool PolyhedronCore::Prisms(int draw)
{
    const double t = Tolerance();
    const double q = t * t;
    const std::vector<veca*>& P = cornerPos;
    const size_t n = P.size();
    if (n < 6) return false;
    faceCode = centreMode | POLY_OCTAHEDRON;
    if (!draw) {
        // A prism is made of two triangles and three planes, so both lists are swept, under the
        // code the regular octahedra use too.
        RemoveFaces(true, true);
        return true;
    }
    bool found = false;
    // Every corner lies within sqrt(D + t) of the first, D at most 2 (maxDist2x2 + t) + t.
    const auto near = LaterNeighbours(P, 2 * maxDist2x2 + 4 * t);
    std::vector<int> firsts(n);
    for (size_t i = 0; i < n; ++i) firsts[i] = int(i);
    Sextets(P, firsts, near, minDist2, maxDist2x2, 2, q, [&](const int index[6]) {
        veca* p[6];
        for (int k = 0; k < 6; ++k) p[k] = P[size_t(index[k])];
        if (Is_Prisma(p, index) == 0) found = true;
        return false;
    });
    return found;
}

int PolyhedronCore::Is_Prisma(veca* const p[6], const int index[6])
{
    const double t = Tolerance();
    const veca m = Mean(p, 6);
    double d[6] = {0, 0, 0, 0, 0, 0};
    for (int k = 1; k < 6; ++k) d[k] = PolyhedronCoreSq(*p[0], *p[k]);
    double a[5] = {d[1], d[2], d[3], d[4], d[5]};
    std::sort(a, a + 5, [](double x, double y) { return sort_doub(&x, &y) < 0; });
    // Expected squared diagonal of a side face, as the sum of two squared edges. In a prism with
    // squared edge 4, the distances from a corner are 4, 4, 4, 8, 8 and D = sqrt(4 * 4) + 4 = 8,
    // which a[3] and a[4] must match.
    const double D = std::sqrt(a[0] * a[1]) + a[2];
    if (a[0] > maxDist2x2) return -1;
    if (!(std::fabs(a[0] - a[1]) <= t && std::fabs(a[0] - a[2]) <= t && std::fabs(a[3] - D) <= t &&
          std::fabs(D - a[4]) <= t))
        return -1;
    // Slots by rank of the distance from the first corner; equal distances fill successive slots.
    int slot[6] = {0, -1, -1, -1, -1, -1};
    bool taken[4] = {false, false, false, false};
    // Exact equality is right here, because `a` holds copies of the values in `d`. With d = 4, 8,
    // 4, 4, 8 for corners 1 to 5, the slots 1 to 5 receive corners 1, 3, 4, 2, 5: the second 8
    // finds no free rank and falls to slot 5.
    for (int k = 1; k < 6; ++k) {
        int s = 5;
        for (int r = 0; r < 4; ++r)
            if (!taken[r] && a[r] == d[k]) {
                taken[r] = true;
                s = r + 1;
                break;
            }
        slot[s] = k;
    }
    for (int s : slot)
        if (s < 0) return -1;  // two corners fell on the last slot
    // s4 is the far corner joined to s1 by a side edge: the nearer of the two to s1.
    if (PolyhedronCoreSq(*p[slot[5]], *p[slot[1]]) < PolyhedronCoreSq(*p[slot[4]], *p[slot[1]])) std::swap(slot[4], slot[5]);
    auto P = [&](int s) -> const veca& { return *p[slot[s]]; };
    auto I = [&](int s) { return index[slot[s]]; };
    AddTriangle(P(0), P(1), P(2), I(0), I(1), I(2), m);
    AddTriangle(P(3), P(4), P(5), I(3), I(4), I(5), m);
    // Each side face around its rim, so that it is drawn untwisted.
    AddPlane(P(0), P(1), P(4), P(3), I(0), I(1), I(4), I(3), m);
    AddPlane(P(0), P(2), P(5), P(3), I(0), I(2), I(5), I(3), m);
    AddPlane(P(1), P(2), P(5), P(4), I(1), I(2), I(5), I(4), m);
    return 0;
}

// ------------------------------------------------------------------ cubes

bool PolyhedronCore::Make_Cube(int draw)
{
    const std::vector<veca*>& P = cornerPos;
    const size_t n = P.size();
    if (n <= 7) return false;
    faceCode = centreMode | POLY_CUBE;
    if (!draw) {
        RemoveFaces(false, true);
        return true;
    }
    // The search bound comes from the lattice constants; a record without a cell has none.
    Target target;
    // Only drawing needs the cell; removal has already returned by now and works without one.
    if (!Reach(&target) || !target.rec->cell) return false;
    const cryst& cell = *target.rec->cell;
    const double L = double(std::max({cell.GetXLatt(), cell.GetYLatt(), cell.GetZLatt()}));
    // Squared body diagonal of a cube on the longest lattice constant, with the length stretched
    // by a tenth. For L = 4 this is 1.21 * 48 = 58.08.
    const double bound = std::pow(1.1 * std::sqrt(3 * L * L), 2);
    const auto near = LaterNeighbours(P, bound);
    bool found = false;
    for (size_t i0 = 0; i0 < n; ++i0) {
        const std::vector<int>& L0 = near[i0];
        // The later corners below the bound, with their squared distance from the first.
        std::vector<std::pair<int, double>> cand;
        for (int k : L0) {
            const double g = PolyhedronCoreSq(*P[i0], *P[size_t(k)]);
            if (g < bound) cand.emplace_back(k, g);
        }
        for (size_t a = 0; a < cand.size(); ++a) {
            const double g = cand[a].second;
            // Squared distances between cube corners stand as 1 : 2 : 3 (edge, face diagonal, body
            // diagonal), and g may be any of the three. For g = 8 as the face diagonal, the list
            // holds the edge 4 and the body diagonal 12 next to 8 itself. It also holds values
            // from the other two readings, which Is_Cube has to sort out.
            double mult[7] = {g, 2 * g, 3 * g, g / 2, 3 * g / 2, g / 3, 2 * g / 3};
            for (double& v : mult)
                if (v > bound) v = 0;
            auto fits = [&](double G) {
                for (double v : mult)
                    if (std::fabs(G - v) < 0.001) return true;
                return false;
            };
            std::vector<int> rest;
            for (size_t b = a + 1; b < cand.size(); ++b)
                if (fits(cand[b].second)) rest.push_back(cand[b].first);
            // With the first corner and `a`, a cube needs six more.
            if (rest.size() < 6) continue;
            // Six more corners from `rest`, ascending.
            int pick[6];
            // Recursive choice of six indices from `rest`; `level` is the number already picked.
            // It is a std::function so that it can call itself. The loop stops as soon as too few
            // entries remain to fill the open places, and the search goes on after a hit, so each
            // accepted cube is drawn.
            std::function<void(size_t, int)> choose = [&](size_t from, int level) {
                if (level == 6) {
                    veca* p[8] = {P[i0], P[size_t(cand[a].first)]};
                    int idx[8] = {int(i0), cand[a].first};
                    for (int k = 0; k < 6; ++k) {
                        p[k + 2] = P[size_t(pick[k])];
                        idx[k + 2] = pick[k];
                    }
                    if (Is_Cube(p, idx)) found = true;
                    return;
                }
                for (size_t r = from; r + size_t(6 - level) <= rest.size(); ++r) {
                    pick[level] = rest[r];
                    choose(r + 1, level + 1);
                }
            };
            choose(0, 0);
        }
    }
    return found;
}

// Accepts eight corners equally far from their mean if the centre mode agrees; what follows only
// puts them into a fixed arrangement for the faces. In a unit cube the goal is 0 (0,0,0), 1
// (1,0,0), 2 (1,1,0), 3 (0,1,0), 4 (1,0,1), 5 (0,0,1), 6 (0,1,1), 7 (1,1,1).
bool PolyhedronCore::Is_Cube(veca* const pin[8], const int index[8])
{
    veca* p[8];
    int I[8];
    for (int k = 0; k < 8; ++k) {
        p[k] = pin[k];
        I[k] = index[k];
    }
    const veca m = Mean(p, 8);
    const double r0 = PolyhedronCoreSq(m, *p[0]);
    for (int k = 1; k < 8; ++k)
        if (!(std::fabs(r0 - PolyhedronCoreSq(m, *p[k])) < 0.001)) return false;
    if (!CentreHolds(m, 0.1)) return false;

    auto near = [](double a, double b) { return std::fabs(a - b) < 0.001; };
    auto swap = [&](int x, int y) {
        std::swap(p[x], p[y]);
        std::swap(I[x], I[y]);
    };
    auto d0 = [&](int k) { return PolyhedronCoreSq(*p[0], *p[k]); };
    // Seen from p0, the smallest squared distance is the edge, the largest the body diagonal, and
    // one strictly between them the face diagonal: 4, 12 and 8 for an edge of 2.
    double lo = d0(1), hi = d0(1);
    int nearest = 1, farthest = 1;
    for (int k = 2; k < 8; ++k) {
        if (d0(k) < lo) {
            lo = d0(k);
            nearest = k;
        }
        if (d0(k) > hi) {
            hi = d0(k);
            farthest = k;
        }
    }
    double mid = d0(1);
    for (int k = 1; k < 8; ++k)
        if (d0(k) > lo + 0.001 && d0(k) < hi - 0.001) {
            mid = d0(k);
            break;
        }
    if (farthest != 7) {
        // The swap moves the corner at 7 to the place of the farthest one, so a nearest corner
        // standing at 7 has to be followed there.
        if (nearest == 7) nearest = farthest;
        swap(farthest, 7);
    }
    if (nearest != 1) swap(nearest, 1);
    // Place 3 takes a second edge neighbour of p0, from place 2 if that is one, else from 4 to 6
    // when 3 does not already hold one.
    if (near(d0(2), lo)) {
        swap(2, 3);
    } else if (!near(d0(3), lo)) {
        for (int k = 4; k <= 6; ++k)
            if (near(d0(k), lo)) {
                swap(3, k);
                break;
            }
    }
    auto edge = [&](int x, int y) { return near(PolyhedronCoreSq(*p[x], *p[y]), lo); };
    // Place 2 closes the face 0-1-2-3 and so must share an edge with both 1 and 3.
    if (!(edge(1, 2) && edge(3, 2))) {
        for (int k = 4; k <= 6; ++k)
            if (edge(1, k) && edge(3, k)) {
                swap(2, k);
                break;
            }
    }
    // Place 5 takes the third edge neighbour of p0; it can only be at 4, 5 or 6 now.
    if (!near(d0(5), lo)) {
        if (near(d0(4), lo))
            swap(5, 4);
        else if (near(d0(6), lo))
            swap(5, 6);
    }
    // The two corners left are both a face diagonal away from p0. The one joined to 1 belongs at
    // 4, the other at 6.
    if (!(near(d0(4), mid) && edge(1, 4))) swap(4, 6);

    const int faces[6][4] = {{0, 1, 2, 3}, {0, 1, 4, 5}, {0, 3, 6, 5}, {1, 2, 7, 4}, {4, 5, 6, 7}, {2, 3, 6, 7}};
    for (const auto& f : faces)
        AddPlane(*p[f[0]], *p[f[1]], *p[f[2]], *p[f[3]], I[f[0]], I[f[1]], I[f[2]], I[f[3]], m);
    return true;
}

// ------------------------------------------------------------------ trigonal pyramids

bool PolyhedronCore::PyramidTables() const
{
    const long n = pyramidCornerCount;
    if (n < 0 || size_t(n) > pyramidCorners.size() || pyramidDist.size() < size_t(n) * size_t(n)) return false;
    if (pyramidCentreCount < 0 || size_t(pyramidCentreCount) > pyramidCentres.size()) return false;
    for (long i = 0; i < n; ++i)
        if (!pyramidCorners[size_t(i)]) return false;
    return true;
}

// Tells whether four corners form a trigonal pyramid: three equal edges around the base and three
// equal ones of another length up to the apex. A null centre leaves out the centre part.
bool PolyhedronCore::PyramidTest(const veca* centre, int i0, int i1, int i2, int i3, double t) const
{
    const int idx[4] = {i0, i1, i2, i3};
    if (centre) {
        double e[4];
        for (int k = 0; k < 4; ++k) e[k] = PolyhedronCoreSq(*centre, *pyramidCorners[size_t(idx[k])]->GetPosRef(step));
        // Three equidistant corners and one odd one give exactly three equal pairs, as with 4, 4,
        // 4, 9. Four equal distances would give six, so the centre of a regular tetrahedron is
        // refused.
        int equal = 0;
        for (int a = 0; a < 4; ++a)
            for (int b = a + 1; b < 4; ++b) equal += std::fabs(e[a] - e[b]) < t;
        if (equal != 3) return false;
    }
    const size_t n = size_t(pyramidCornerCount);
    auto D = [&](int a, int b) { return pyramidDist[size_t(a) * n + size_t(b)]; };
    const double v[6] = {D(i0, i1), D(i0, i2), D(i0, i3), D(i1, i2), D(i1, i3), D(i2, i3)};
    // The first group collects the edges equal to v[0], the second those equal to the first edge
    // that differs. With base edges 3 and the apex at i3 at distance 5, v is 3, 3, 5, 3, 5, 5 and
    // both groups reach 3. Six equal edges put all into the first group and fail.
    int group1 = 1, group2 = 0;
    double ref2 = 0;
    for (int k = 1; k < 6; ++k) {
        if (std::fabs(v[k] - v[0]) < t) {
            ++group1;
        } else if (group2 == 0) {
            ref2 = v[k];
            group2 = 1;
        } else if (std::fabs(v[k] - ref2) < t) {
            ++group2;
        }
    }
    return group1 == 3 && group2 == 3;
}

// Checked entry to PyramidTest: table sizes, index range and null corners are verified here, so it
// can be called with indices from elsewhere.
bool PolyhedronCore::Is_TrigPyramid(kvo_atom* centre, int i0, int i1, int i2, int i3, double t)
{
    const long n = pyramidCornerCount;
    if (n < 0 || size_t(n) > pyramidCorners.size() || pyramidDist.size() < size_t(n) * size_t(n)) return false;
    for (int i : {i0, i1, i2, i3})
        if (i < 0 || i >= n || !pyramidCorners[size_t(i)]) return false;
    return PyramidTest(centre ? centre->GetPosRef(step) : nullptr, i0, i1, i2, i3, t);
}

// Draws the four faces of one pyramid and stores `number` as their centre number, which lets
// RemoveFaces take off a single pyramid.
void PolyhedronCore::PyramidFaces(int i0, int i1, int i2, int i3, const veca& centre, int number)
{
    const int idx[4] = {i0, i1, i2, i3};
    const int faces[4][3] = {{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}};
    for (const auto& f : faces) {
        kvo_atom* const atoms[3] = {pyramidCorners[size_t(idx[f[0]])], pyramidCorners[size_t(idx[f[1]])],
                                    pyramidCorners[size_t(idx[f[2]])]};
        const veca a = *atoms[0]->GetPosRef(step), b = *atoms[1]->GetPosRef(step), c = *atoms[2]->GetPosRef(step);
        kvo_triangles* face = NewTriangle(a, b, c, atoms, centre, number);
        if (!face) return;
        // The plane's unit normal has whatever sign the corner order gives it; the view lights the
        // face by it, so it is turned to point away from the centre.
        const double out[3] = {(a.x + b.x + c.x) / 3 - centre.x, (a.y + b.y + c.y) / 3 - centre.y,
                               (a.z + b.z + c.z) / 3 - centre.z};
        double dot = 0;
        for (int k = 0; k < 3; ++k) dot += face->Get_CNorm(k) * out[k];
        if (dot < 0)
            for (int k = 0; k < 3; ++k) face->Set_CNorm(k, -face->Get_CNorm(k));
    }
}

// With `build` zero it removes the faces of this number, and neither the centre nor the indices
// matter. When building, a null centre, an index out of range or a null corner leaves the document
// unchanged.
void PolyhedronCore::Gen_Tetraeder(int i0, int i1, int i2, int i3, kvo_atom* centre, double, int build, int number)
{
    if (!build) {
        RemoveFaces(true, false, number);
        return;
    }
    if (!centre) return;
    const long n = pyramidCornerCount;
    if (n < 0 || size_t(n) > pyramidCorners.size()) return;
    for (int i : {i0, i1, i2, i3})
        if (i < 0 || i >= n || !pyramidCorners[size_t(i)]) return;
    PyramidFaces(i0, i1, i2, i3, *centre->GetPosRef(step), number);
}

// Tries every set of four corners. Mode -1 takes the mean of the corners as centre, -2 draws and
// counts nothing, and other modes try each listed centre. Removal repeats the same search to
// arrive at the same numbers, so it must run on the tables and tolerance used for building.
bool PolyhedronCore::Make_TrigPyramid(int mode, int, int build)
{
    int number = 0;
    double t = Tolerance();
    if (t < 0) t = 0.0001;
    // Shown with a point in every locale, as the other numbers of the program are.
    char shown[64];
    // The text is rewritten from the value in use, so 0.0001 becomes 0.000100. The formatting
    // follows the C locale, and a decimal comma is turned into a point afterwards.
    std::snprintf(shown, sizeof shown, "%f", t);
    toleranceText = wxString::FromAscii(shown);
    toleranceText.Replace(",", ".");
    if (!PyramidTables()) return false;
    const int n = int(std::min<long>(pyramidCornerCount, INT_MAX));
    for (int i0 = 0; i0 < n - 3; ++i0)
        for (int i1 = i0 + 1; i1 < n - 2; ++i1)
            for (int i2 = i1 + 1; i2 < n - 1; ++i2)
                for (int i3 = i2 + 1; i3 < n; ++i3) {
                    if (!PyramidTest(nullptr, i0, i1, i2, i3, t)) continue;
                    if (mode == -2) continue;
                    if (mode == -1) {
                        veca* q[4] = {pyramidCorners[size_t(i0)]->GetPosRef(step),
                                      pyramidCorners[size_t(i1)]->GetPosRef(step),
                                      pyramidCorners[size_t(i2)]->GetPosRef(step),
                                      pyramidCorners[size_t(i3)]->GetPosRef(step)};
                        const veca m = Mean(q, 4);
                        // Numbers start at 0 in this mode, since the count goes up after use; in
                        // the centre loop below it goes up first, so they start at 1.
                        if (PyramidTest(&m, i0, i1, i2, i3, t)) {
                            if (build)
                                PyramidFaces(i0, i1, i2, i3, m, number);
                            else
                                RemoveFaces(true, false, number);
                            ++number;
                        }
                        continue;
                    }
                    for (long c = 0; c < pyramidCentreCount; ++c) {
                        kvo_atom* centre = pyramidCentres[size_t(c)];
                        if (!centre || !PyramidTest(centre->GetPosRef(step), i0, i1, i2, i3, t)) continue;
                        // One set of corners can match several centres; each match gets a number
                        // of its own and its own four faces.
                        ++number;
                        Gen_Tetraeder(i0, i1, i2, i3, centre, t, build, number);
                    }
                }
    // True when at least one pyramid matched, for removal just as for building.
    return number != 0;
}
