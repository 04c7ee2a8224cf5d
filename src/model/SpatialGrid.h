// Cell lists for the two searches that would otherwise compare every atom with every other one:
// the bond search (pairs closer than the sum of two radii) and the duplicate test of the symmetry
// expansion (is a place already taken, within a tolerance in each cell coordinate).
//
// Both bin points into cubes at least as large as the largest distance that counts, so a query
// only looks at the 27 cubes around a point. Cubes are kept in a hash table, so atoms far apart
// cost nothing and no box has to be allocated for them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

// One participant of the pair search: a position and a radius. `id` is handed back in the pairs.
struct kxPairPoint {
    double x, y, z;
    double radius;
    int id;
};

// One pair found: ids i < j in the order of the input, the separation d = pj - pi (folded, when
// the search is periodic) and its squared length.
struct kxPairHit {
    int i, j;
    double dx, dy, dz;
    double s;
};

// A cell for the periodic form: rows of `cell` are the lattice vectors a, b, c; `inverse` maps a
// Cartesian row vector to cell coordinates.
struct kxPairCell {
    double cell[3][3];
    double inverse[3][3];
};

// Every pair (i before j in the input) whose squared separation is below (ri + rj)^2 * factor,
// compared strictly, sorted by i, then j. Points with a coordinate that is not finite never pair.
//
// Without a cell the separation is pj - pi. With a cell it is taken in cell coordinates, and each
// component above 0.5 is lowered by 1 and each below -0.5 raised by 1, once (the nearest image
// for atoms inside the cell), before it is turned back into Cartesian coordinates.
std::vector<kxPairHit> kxFindClosePairs(const std::vector<kxPairPoint>& points, double factor,
                                        const kxPairCell* cell = nullptr);
// The same pairs, in the same order, handed to `visit` one by one as they are found, for a
// caller that keeps few of them: nothing is gathered.
void kxForClosePairs(const std::vector<kxPairPoint>& points, double factor, const kxPairCell* cell,
                     const std::function<void(const kxPairHit&)>& visit);

// Points binned into cubes of a fixed edge, for searches of everything within a box around a
// place: ForNear visits (by index, in no set order) at least every point whose coordinates each
// differ from the place's by at most `reach`, and the caller tests the visited ones exactly. With
// an edge about the reach, a query looks at a few cubes only. Points that are not finite are never
// visited.
class kxBoxGrid {
public:
    kxBoxGrid(const std::vector<std::array<double, 3>>& points, double edge);
    ~kxBoxGrid();
    void ForNear(double x, double y, double z, double reach, const std::function<void(size_t)>& visit) const;

private:
    struct Cubes;
    std::unique_ptr<Cubes> cubes_;
};

// An index of taken places for the duplicate test: a place (x, y, z) is taken when a stored point
// differs from it by less than `tol` in each coordinate (strictly, no periodic wrap). A point can
// carry an element type, so that a query can ask for one element only.
class kxNearIndex {
public:
    explicit kxNearIndex(double tol);

    void Add(double x, double y, double z, int element);
    // True when a stored point is near (x, y, z); with element >= 0 only points of that element
    // count.
    bool AnyNear(double x, double y, double z, int element = -1) const;
    // The lowest index (order of Add) of a stored point near (x, y, z), or -1; with element >= 0
    // only points of that element count.
    long FirstNear(double x, double y, double z, int element = -1) const;
    // The lowest index above `after` of a stored point near (x, y, z) (element-filtered as above)
    // that `accept` takes, or -1. The points near the place are offered to `accept` in index
    // order, so the answer is the one a walk over the points in that order would give.
    long FirstNear(double x, double y, double z, int element, long after,
                   const std::function<bool(long)>& accept) const;
    size_t size() const { return points_.size(); }
    // The stored point of an index (order of Add).
    std::array<double, 3> At(size_t i) const { return {points_[i].x, points_[i].y, points_[i].z}; }
    void Clear();

private:
    struct Point {
        double x, y, z;
        int element;
    };
    struct Key {
        int64_t x, y, z;
        bool operator==(const Key& o) const { return x == o.x && y == o.y && z == o.z; }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    Key KeyOf(double x, double y, double z) const;
    // Calls visit(index) for every binned point in the cubes that the box of half-width tol
    // around (x, y, z) touches (a finite place only).
    template <class Visit>
    void VisitBox(double x, double y, double z, Visit visit) const;
    static bool Near(const Point& p, double x, double y, double z, double tol, int element);

    double tol_;
    bool binned_;  // false for a tolerance that is not a usable positive number: every query scans
    std::vector<Point> points_;
    std::unordered_map<Key, std::vector<uint32_t>, KeyHash> bins_;
};

// A place f in cell coordinates and its copies one cell on across the faces it is near (across[k]:
// +1 or -1 across axis k, 0 near neither face of it), f itself first, then in the order of the bits
// of a mask over the axes: `visit` gets each until it returns true. The one walk over the images
// of a place across the faces, edges and corners of a cell.
template <class Visit>
void kxForCopiesAcross(const double f[3], const int across[3], Visit visit)
{
    for (int mask = 0; mask < 8; ++mask) {
        double v[3] = {f[0], f[1], f[2]};
        bool shifted = true;
        for (int k = 0; k < 3; ++k)
            if (mask & (1 << k)) {
                if (across[k] == 0) shifted = false;
                v[k] += across[k];
            }
        if (shifted && visit(v)) return;
    }
}

// How far apart (Angstrom) two places of a crystal may stand, modulo the cell, and still be one
// site: the places the operators make of one atom, an atom and its copy on a face, the atoms of
// several elements that share a place. No two atoms of a real structure come so close, whatever
// the length of the cell's axes; the distance is a length, never a fraction of an axis, so that a
// place 2 A below the top face of a 3,000 A axis is no copy of one at its bottom.
inline constexpr double kxSiteMergeDistance = 0.1;

// How near a face an image of a place is put on it, so that a coordinate a file rounds or an
// operator's sum leaves a hair from the face (0.99999) stands on the face and the image and its
// copies across the faces are one point: 1e-4 of an axis, the rounding of a file's fourth decimal
// of a cell coordinate, but never more than kxFaceSnapDistance, so that an atom 0.17 A below the
// top face of a 3,476 A axis stays where its file puts it. On a short axis the width is far below
// the cap (0.0003 A on a 3 A axis): a coordinate 0.999 of it, 0.003 A from the face, is a place
// the file states, not a rounding, and stays where the file puts it; it is still one atom with a
// copy at the other face, since places within kxSiteMergeDistance of each other modulo the cell
// are one site. (Snapping within 0.01 A on every axis moves the stated atoms of real crystals,
// zeolites among them, by up to 0.01 A and draws face copies their files do not give.) `out` gets
// the width along each axis of the given lengths (Angstrom), in cell coordinates. The one rule of
// the expansion, the acceptance of a P1 cell, the writers and the phonon set-up.
inline constexpr double kxFaceSnapDistance = 0.01;
void kxFaceSnapWidths(const double lengths[3], double out[3]);
// The lengths of the rows of a cell (lattice vectors in Angstrom, a row each).
void kxAxisLengths(const double rows[3][3], double out[3]);

// The cell coordinates that a length spans across the faces of each axis of a cell (lattice rows
// in Angstrom): the length over the distance between the two faces of the axis. `fallback` along
// every axis of a cell that spans no volume or whose vectors are no numbers.
void kxFaceBands(const double rows[3][3], double length, double out[3], double fallback);

// Places in cell coordinates, each folded into the cell along its periodic axes, and the search
// for a stored place within a length of a new one modulo the cell (across a face, an edge or a
// corner too). The one rule by which a place is folded into the cell and the atoms that share it
// are found. A place with a coordinate that is no number is folded nowhere and near nothing.
class kxCellSites {
public:
    // `rows`: the lattice vectors in Angstrom (a row each); `periodic`: the axes along which places
    // are folded and compared modulo the cell (all three when null).
    explicit kxCellSites(const double rows[3][3], const bool periodic[3] = nullptr,
                         double reach = kxSiteMergeDistance);
    // The place folded into [0, 1) along the periodic axes.
    std::array<double, 3> Folded(const double f[3]) const;
    // The first stored place (order of Add) within the reach of `f` modulo the cell, of `element`
    // when it is 0 or more; -1 when none is.
    long Find(const double f[3], int element = -1) const;
    // Whether a place, folded into the cell, lies within the reach of a face of a periodic axis:
    // where its copies one cell on may stand within the reach of it.
    bool NearFace(const double f[3]) const;
    // Stores a place; returns its index.
    size_t Add(const double f[3], int element = 0);
    size_t size() const { return index_.size(); }
    // Whether the cell gives distances at all (its vectors are numbers and span a volume).
    bool Usable() const { return usable_; }

private:
    double rows_[3][3];
    bool periodic_[3];
    double reach_;
    double band_[3];  // the reach in cell coordinates across the faces of each axis
    bool usable_ = false;
    kxNearIndex index_;  // Cartesian places of the folded coordinates
};
