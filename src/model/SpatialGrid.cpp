#include "model/SpatialGrid.h"

#include <algorithm>
#include <cmath>

namespace {

// Cube coordinates are clamped to this range, so that a huge coordinate divided by a tiny cube
// edge cannot overflow; points beyond it share the outermost cubes, which costs time, not results.
constexpr double kMaxCube = 1e15;

int64_t CubeOf(double v, double origin, double edge)
{
    double c = std::floor((v - origin) / edge);
    if (c > kMaxCube) c = kMaxCube;
    if (c < -kMaxCube) c = -kMaxCube;
    return int64_t(c);
}

struct Cube {
    int64_t x, y, z;
    bool operator==(const Cube& o) const { return x == o.x && y == o.y && z == o.z; }
};

struct CubeHash {
    size_t operator()(const Cube& c) const
    {
        uint64_t h = uint64_t(c.x) * 0x9E3779B97F4A7C15ull;
        h ^= uint64_t(c.y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
        h ^= uint64_t(c.z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
        return size_t(h ^ (h >> 29));
    }
};

bool SpatialGridFinite(const kxPairPoint& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(p.radius);
}

// Points binned into cubes: `order` holds point indices sorted by cube, `cubes` the range of each.
struct CubeList {
    double origin[3] = {0, 0, 0};
    double edge = 1.0;
    std::vector<uint32_t> order;
    std::vector<kxPairPoint> sorted;  // the points in the order of `order`, read together
    std::unordered_map<Cube, std::pair<uint32_t, uint32_t>, CubeHash> cubes;

    Cube CubeAt(double x, double y, double z) const
    {
        return Cube{CubeOf(x, origin[0], edge), CubeOf(y, origin[1], edge), CubeOf(z, origin[2], edge)};
    }

    void Build(const std::vector<kxPairPoint>& pts, const std::vector<uint32_t>& use, double cubeEdge)
    {
        edge = cubeEdge;
        for (int k = 0; k < 3; ++k) origin[k] = 0.0;
        if (!use.empty()) {
            origin[0] = pts[use[0]].x;
            origin[1] = pts[use[0]].y;
            origin[2] = pts[use[0]].z;
            for (uint32_t i : use) {
                origin[0] = std::min(origin[0], pts[i].x);
                origin[1] = std::min(origin[1], pts[i].y);
                origin[2] = std::min(origin[2], pts[i].z);
            }
        }
        std::vector<std::pair<Cube, uint32_t>> keyed;
        keyed.reserve(use.size());
        for (uint32_t i : use) keyed.emplace_back(CubeAt(pts[i].x, pts[i].y, pts[i].z), i);
        std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
            if (a.first.x != b.first.x) return a.first.x < b.first.x;
            if (a.first.y != b.first.y) return a.first.y < b.first.y;
            if (a.first.z != b.first.z) return a.first.z < b.first.z;
            return a.second < b.second;
        });
        order.resize(keyed.size());
        sorted.resize(keyed.size());
        cubes.reserve(keyed.size());
        for (size_t k = 0; k < keyed.size();) {
            size_t e = k;
            while (e < keyed.size() && keyed[e].first == keyed[k].first) {
                order[e] = keyed[e].second;
                sorted[e] = pts[keyed[e].second];
                ++e;
            }
            cubes.emplace(keyed[k].first, std::make_pair(uint32_t(k), uint32_t(e)));
            k = e;
        }
    }

    // Visits the points (index and point) of every cube that the box of half-width `reach`
    // around (x, y, z) touches: one or two cubes along each axis.
    template <class F>
    void ForNear(double x, double y, double z, double reach, F&& visit) const
    {
        Cube lo = CubeAt(x - reach, y - reach, z - reach);
        Cube hi = CubeAt(x + reach, y + reach, z + reach);
        for (int64_t a = lo.x; a <= hi.x; ++a)
            for (int64_t b = lo.y; b <= hi.y; ++b)
                for (int64_t d = lo.z; d <= hi.z; ++d) {
                    auto it = cubes.find(Cube{a, b, d});
                    if (it == cubes.end()) continue;
                    for (uint32_t k = it->second.first; k < it->second.second; ++k) visit(order[k], sorted[k]);
                }
    }
};

// Points binned into a dense box of cubes, by a counting sort: no hashing and no sort for a
// query or for the binning. Used where the points fill their bounding box well enough that the
// box holds not many more cubes than points; sparse sets keep the hash table of CubeList.
struct DenseCubes {
    double origin[3] = {0, 0, 0};
    double edge = 1.0;
    int64_t n[3] = {1, 1, 1};
    std::vector<uint32_t> start;      // first entry of each cube in `order`, plus one past the end
    std::vector<uint32_t> order;      // point indices cube by cube, ascending within a cube
    std::vector<kxPairPoint> sorted;  // the points in the order of `order`: a query reads runs

    bool Build(const std::vector<kxPairPoint>& pts, const std::vector<uint32_t>& use, double cubeEdge)
    {
        if (use.empty() || !(cubeEdge > 0.0) || !std::isfinite(cubeEdge)) return false;
        edge = cubeEdge;
        double hi[3];
        origin[0] = hi[0] = pts[use[0]].x;
        origin[1] = hi[1] = pts[use[0]].y;
        origin[2] = hi[2] = pts[use[0]].z;
        for (uint32_t i : use) {
            const double c[3] = {pts[i].x, pts[i].y, pts[i].z};
            for (int k = 0; k < 3; ++k) {
                origin[k] = std::min(origin[k], c[k]);
                hi[k] = std::max(hi[k], c[k]);
            }
        }
        double total = 1.0;
        for (int k = 0; k < 3; ++k) {
            const double cubes = std::floor((hi[k] - origin[k]) / edge) + 1.0;
            if (!std::isfinite(cubes)) return false;
            total *= cubes;
            if (total > 4.0 * double(use.size()) + 64.0) return false;
            n[k] = int64_t(cubes);
        }
        start.assign(size_t(total) + 1, 0);
        std::vector<uint32_t> cubeOf(use.size());
        for (size_t u = 0; u < use.size(); ++u) {
            const kxPairPoint& p = pts[use[u]];
            cubeOf[u] = uint32_t(Index(Axis(p.x, 0), Axis(p.y, 1), Axis(p.z, 2)));
            ++start[cubeOf[u] + 1];
        }
        for (size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
        order.resize(use.size());
        sorted.resize(use.size());
        std::vector<uint32_t> fill(start.begin(), start.end() - 1);
        for (size_t u = 0; u < use.size(); ++u) {
            const uint32_t at = fill[cubeOf[u]]++;
            order[at] = use[u];
            sorted[at] = pts[use[u]];
        }
        return true;
    }

    int64_t Axis(double v, int k) const
    {
        const double c = std::floor((v - origin[k]) / edge);
        if (!(c > 0.0)) return 0;
        return c >= double(n[k] - 1) ? n[k] - 1 : int64_t(c);
    }

    int64_t Index(int64_t a, int64_t b, int64_t c) const { return (a * n[1] + b) * n[2] + c; }

    template <class F>
    void ForNear(double x, double y, double z, double reach, F&& visit) const
    {
        const int64_t lo[3] = {Axis(x - reach, 0), Axis(y - reach, 1), Axis(z - reach, 2)};
        const int64_t up[3] = {Axis(x + reach, 0), Axis(y + reach, 1), Axis(z + reach, 2)};
        for (int64_t a = lo[0]; a <= up[0]; ++a)
            for (int64_t b = lo[1]; b <= up[1]; ++b) {
                const int64_t row = Index(a, b, 0);
                // The cubes along z of one (a, b) line are neighbours in `order`.
                const uint32_t from = start[size_t(row + lo[2])], to = start[size_t(row + up[2] + 1)];
                for (uint32_t k = from; k < to; ++k) visit(order[k], sorted[k]);
            }
    }
};

// The once-folded separation of the periodic search (cell coordinates) and the shift applied.
void FoldOnce(double df[3], int shift[3])
{
    for (int k = 0; k < 3; ++k) {
        shift[k] = 0;
        if (df[k] > 0.5) {
            df[k] -= 1.0;
            shift[k] = -1;
        } else if (df[k] < -0.5) {
            df[k] += 1.0;
            shift[k] = 1;
        }
    }
}

}  // namespace

void kxForClosePairs(const std::vector<kxPairPoint>& points, double factor, const kxPairCell* cell,
                     const std::function<void(const kxPairHit&)>& visit)
{
    std::vector<uint32_t> use;
    use.reserve(points.size());
    double rmax = 0.0;
    for (size_t i = 0; i < points.size(); ++i) {
        if (!SpatialGridFinite(points[i])) continue;
        use.push_back(uint32_t(i));
        rmax = std::max(rmax, std::fabs(points[i].radius));
    }
    if (use.size() < 2 || !(factor > 0.0) || !std::isfinite(factor)) return;
    // No pair can be farther apart than this and still count.
    double reach = 2.0 * rmax * std::sqrt(factor);
    if (!(reach > 0.0) || !std::isfinite(reach)) return;
    // Cubes at least as large as the reach; not so small that the clamped range would overflow.
    // Cubes twice the reach hold a few atoms each at the densities of matter, so a point looks
    // into one or two cubes along each axis. The search box is widened a little, so that rounding
    // can never skip a cube.
    double edge = std::max(2.0 * reach, 1e-9);
    double look = reach * (1.0 + 1e-9);

    CubeList grid;

    auto limit = [&](const kxPairPoint& a, const kxPairPoint& b) {
        double r = a.radius + b.radius;
        return r * r * factor;
    };

    // The pairs of one point, sorted by their second point and handed on with the ids.
    std::vector<kxPairHit> row;
    auto flush = [&]() {
        std::sort(row.begin(), row.end(), [](const kxPairHit& a, const kxPairHit& b) { return a.j < b.j; });
        for (kxPairHit& h : row) {
            h.i = points[size_t(h.i)].id;
            h.j = points[size_t(h.j)].id;
            visit(h);
        }
    };
    if (!cell) {
        // The points are taken cube by cube, not in their own order: the cubes around a point
        // are then mostly those around the point before, still in the cache, where points in
        // the order of a file would each fetch their neighbourhood from memory anew. Each point's
        // partners are kept together as found, by their place in the input and sorted by it, and
        // the rows are then handed on in the order of the input. Only the partner's place is
        // kept, so that the rows stay small; its separation is worked out again from the same
        // numbers when the pair is handed on, and comes out the same.
        auto search = [&](const auto& cubes) {
            std::vector<uint32_t> partners;
            partners.reserve(cubes.order.size() * 4);
            std::vector<size_t> rowStart(cubes.order.size() + 1, 0);  // by place in the cube order
            std::vector<uint32_t> placeOf(points.size(), 0);          // by place in the input
            for (size_t q = 0; q < cubes.order.size(); ++q) {
                const uint32_t i = cubes.order[q];
                const kxPairPoint& pi = cubes.sorted[q];
                placeOf[i] = uint32_t(q);
                const size_t from = partners.size();
                rowStart[q] = from;
                cubes.ForNear(pi.x, pi.y, pi.z, look, [&](uint32_t j, const kxPairPoint& pj) {
                    if (j <= i) return;
                    double dx = pj.x - pi.x, dy = pj.y - pi.y, dz = pj.z - pi.z;
                    double s = dx * dx + dy * dy + dz * dz;
                    if (s < limit(pi, pj)) partners.push_back(j);
                });
                if (partners.size() - from > 1) std::sort(partners.begin() + std::ptrdiff_t(from), partners.end());
            }
            rowStart[cubes.order.size()] = partners.size();
            // The rows lie anywhere in memory when taken in the order of the input: each point's
            // row, then its partners' places, then their coordinates are fetched a few points
            // ahead, one step of that chain per distance.
            constexpr size_t kStep = 4;
            auto fetch = [&](size_t u, int stage) {
                if (u >= use.size()) return;
                const uint32_t q = placeOf[use[u]];
                if (stage == 0) {
                    __builtin_prefetch(&rowStart[q]);
                    __builtin_prefetch(&cubes.sorted[q]);
                } else if (stage == 1) {
                    __builtin_prefetch(&partners[rowStart[q]]);
                } else {
                    for (size_t k = rowStart[q]; k < rowStart[q + 1]; ++k) __builtin_prefetch(&points[partners[k]]);
                }
            };
            for (size_t u = 0; u < use.size(); ++u) {
                fetch(u + 3 * kStep, 0);
                fetch(u + 2 * kStep, 1);
                fetch(u + kStep, 2);
                const uint32_t i = use[u];
                const uint32_t q = placeOf[i];
                const kxPairPoint& pi = cubes.sorted[q];
                for (size_t k = rowStart[q]; k < rowStart[q + 1]; ++k) {
                    const kxPairPoint& pj = points[partners[k]];
                    double dx = pj.x - pi.x, dy = pj.y - pi.y, dz = pj.z - pi.z;
                    double s = dx * dx + dy * dy + dz * dz;
                    visit(kxPairHit{pi.id, pj.id, dx, dy, dz, s});
                }
            }
        };
        // Cubes as large as the reach: a query looks at 27 of them at most, about a third of the
        // volume that eight cubes of twice the reach cover, so fewer points are measured.
        DenseCubes dense;
        if (dense.Build(points, use, std::max(reach, 1e-9))) {
            search(dense);
        } else {
            grid.Build(points, use, edge);
            search(grid);
        }
    } else {
        grid.Build(points, use, edge);
        const double(*C)[3] = cell->cell;
        const double(*I)[3] = cell->inverse;
        std::vector<double> frac(points.size() * 3, 0.0);
        for (uint32_t i : use) {
            const kxPairPoint& p = points[i];
            for (int k = 0; k < 3; ++k) frac[i * 3 + k] = p.x * I[0][k] + p.y * I[1][k] + p.z * I[2][k];
        }
        for (uint32_t i : use) {
            const kxPairPoint& pi = points[i];
            row.clear();
            // The folded separation of a pair is pj - pi + n.C with n in {-1, 0, 1}^3; look for j
            // around pi - n.C for every n, and take a candidate only under the shift its own
            // fold gives, so that each pair is measured once.
            for (int n0 = -1; n0 <= 1; ++n0)
                for (int n1 = -1; n1 <= 1; ++n1)
                    for (int n2 = -1; n2 <= 1; ++n2) {
                        double qx = pi.x - (n0 * C[0][0] + n1 * C[1][0] + n2 * C[2][0]);
                        double qy = pi.y - (n0 * C[0][1] + n1 * C[1][1] + n2 * C[2][1]);
                        double qz = pi.z - (n0 * C[0][2] + n1 * C[1][2] + n2 * C[2][2]);
                        grid.ForNear(qx, qy, qz, look, [&](uint32_t j, const kxPairPoint& pj) {
                            if (j <= i) return;
                            double df[3];
                            for (int k = 0; k < 3; ++k) df[k] = frac[j * 3 + k] - frac[i * 3 + k];
                            int shift[3];
                            FoldOnce(df, shift);
                            if (shift[0] != n0 || shift[1] != n1 || shift[2] != n2) return;
                            double d[3];
                            for (int k = 0; k < 3; ++k) d[k] = df[0] * C[0][k] + df[1] * C[1][k] + df[2] * C[2][k];
                            double s = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
                            if (s < limit(pi, pj)) row.push_back(kxPairHit{int(i), int(j), d[0], d[1], d[2], s});
                        });
                    }
            flush();
        }
    }
}

std::vector<kxPairHit> kxFindClosePairs(const std::vector<kxPairPoint>& points, double factor,
                                        const kxPairCell* cell)
{
    std::vector<kxPairHit> hits;
    kxForClosePairs(points, factor, cell, [&hits](const kxPairHit& h) { hits.push_back(h); });
    return hits;
}

// ---------------------------------------------------------------- kxBoxGrid

struct kxBoxGrid::Cubes {
    std::vector<kxPairPoint> points;
    CubeList list;
};

kxBoxGrid::kxBoxGrid(const std::vector<std::array<double, 3>>& points, double edge) : cubes_(new Cubes)
{
    std::vector<uint32_t> use;
    cubes_->points.reserve(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        const kxPairPoint p{points[i][0], points[i][1], points[i][2], 0.0, int(i)};
        cubes_->points.push_back(p);
        if (SpatialGridFinite(p)) use.push_back(uint32_t(i));
    }
    cubes_->list.Build(cubes_->points, use, std::isfinite(edge) && edge > 0 ? edge : 1.0);
}

kxBoxGrid::~kxBoxGrid() = default;

void kxBoxGrid::ForNear(double x, double y, double z, double reach, const std::function<void(size_t)>& visit) const
{
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z) || !std::isfinite(reach)) return;
    cubes_->list.ForNear(x, y, z, reach * (1.0 + 1e-9), [&](uint32_t k, const kxPairPoint&) { visit(size_t(k)); });
}

// ---------------------------------------------------------------- kxNearIndex

size_t kxNearIndex::KeyHash::operator()(const Key& k) const
{
    return CubeHash()(Cube{k.x, k.y, k.z});
}

kxNearIndex::kxNearIndex(double tol) : tol_(tol), binned_(std::isfinite(tol) && tol > 0.0) {}

kxNearIndex::Key kxNearIndex::KeyOf(double x, double y, double z) const
{
    double edge = 4.0 * tol_;
    return Key{CubeOf(x, 0.0, edge), CubeOf(y, 0.0, edge), CubeOf(z, 0.0, edge)};
}

bool kxNearIndex::Near(const Point& p, double x, double y, double z, double tol, int element)
{
    if (element >= 0 && p.element != element) return false;
    return std::fabs(p.x - x) < tol && std::fabs(p.y - y) < tol && std::fabs(p.z - z) < tol;
}

void kxNearIndex::Add(double x, double y, double z, int element)
{
    uint32_t index = uint32_t(points_.size());
    points_.push_back(Point{x, y, z, element});
    // A point that is not finite is never near anything; it needs no cube.
    if (binned_ && std::isfinite(x) && std::isfinite(y) && std::isfinite(z)) bins_[KeyOf(x, y, z)].push_back(index);
}

template <class Visit>
void kxNearIndex::VisitBox(double x, double y, double z, Visit visit) const
{
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return;
    double reach = tol_ * (1.0 + 1e-9);
    Key lo = KeyOf(x - reach, y - reach, z - reach);
    Key hi = KeyOf(x + reach, y + reach, z + reach);
    for (int64_t a = lo.x; a <= hi.x; ++a)
        for (int64_t b = lo.y; b <= hi.y; ++b)
            for (int64_t d = lo.z; d <= hi.z; ++d) {
                auto it = bins_.find(Key{a, b, d});
                if (it == bins_.end()) continue;
                for (uint32_t k : it->second) visit(k);
            }
}

namespace {

// Within a tolerance that is no positive number nothing is near, and a place that is not finite
// is near nothing (its distances are no numbers). Answered at once: a walk over the points cannot
// find one, and walking them for every query would cost the square of their number.

bool NeverNear(double tol, double x, double y, double z)
{
    return !(tol > 0.0) || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z);
}

}  // namespace

bool kxNearIndex::AnyNear(double x, double y, double z, int element) const
{
    if (NeverNear(tol_, x, y, z)) return false;
    if (!binned_) {
        for (const Point& p : points_)
            if (Near(p, x, y, z, tol_, element)) return true;
        return false;
    }
    bool any = false;
    VisitBox(x, y, z, [&](uint32_t k) { any = any || Near(points_[k], x, y, z, tol_, element); });
    return any;
}

long kxNearIndex::FirstNear(double x, double y, double z, int element) const
{
    return FirstNear(x, y, z, element, -1, [](long) { return true; });
}

long kxNearIndex::FirstNear(double x, double y, double z, int element, long after,
                            const std::function<bool(long)>& accept) const
{
    if (NeverNear(tol_, x, y, z)) return -1;
    if (!binned_) {
        for (size_t k = size_t(after < 0 ? 0 : after + 1); k < points_.size(); ++k)
            if (Near(points_[k], x, y, z, tol_, element) && accept(long(k))) return long(k);
        return -1;
    }
    std::vector<uint32_t> near;
    VisitBox(x, y, z, [&](uint32_t k) {
        if (long(k) > after && Near(points_[k], x, y, z, tol_, element)) near.push_back(k);
    });
    std::sort(near.begin(), near.end());
    for (uint32_t k : near)
        if (accept(long(k))) return long(k);
    return -1;
}

void kxNearIndex::Clear()
{
    points_.clear();
    bins_.clear();
}

kxCellSites::kxCellSites(const double rows[3][3], const bool periodic[3], double reach)
    : reach_(reach), index_(reach)
{
    for (int k = 0; k < 3; ++k) {
        periodic_[k] = periodic ? periodic[k] : true;
        for (int j = 0; j < 3; ++j) rows_[k][j] = rows[k][j];
    }
    // The bands across the faces within which a copy one cell on may stand within the reach.
    const double(&m)[3][3] = rows_;
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    usable_ = std::isfinite(det) && std::fabs(det) > 1e-12 && reach > 0;
    kxFaceBands(rows_, usable_ ? reach : 0, band_, 0);
}

void kxAxisLengths(const double rows[3][3], double out[3])
{
    for (int k = 0; k < 3; ++k)
        out[k] = std::sqrt(rows[k][0] * rows[k][0] + rows[k][1] * rows[k][1] + rows[k][2] * rows[k][2]);
}

void kxFaceSnapWidths(const double lengths[3], double out[3])
{
    for (int k = 0; k < 3; ++k) {
        const double length = std::fabs(lengths[k]);
        out[k] = std::isfinite(length) && length * 0.0001 > kxFaceSnapDistance ? kxFaceSnapDistance / length : 0.0001;
    }
}

void kxFaceBands(const double rows[3][3], double length, double out[3], double fallback)
{
    const double (*m)[3] = rows;
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    const bool usable = std::isfinite(det) && std::fabs(det) > 1e-12;
    for (int k = 0; k < 3; ++k) {
        const int a = (k + 1) % 3, b = (k + 2) % 3;
        // |b x c| / det is the length of the reciprocal vector of a: one over the faces' distance.
        const double cx = m[a][1] * m[b][2] - m[a][2] * m[b][1], cy = m[a][2] * m[b][0] - m[a][0] * m[b][2],
                     cz = m[a][0] * m[b][1] - m[a][1] * m[b][0];
        const double band = length * std::sqrt(cx * cx + cy * cy + cz * cz) / std::fabs(det);
        out[k] = usable && std::isfinite(band) ? band : fallback;
    }
}

std::array<double, 3> kxCellSites::Folded(const double f[3]) const
{
    std::array<double, 3> g = {f[0], f[1], f[2]};
    for (int k = 0; k < 3; ++k)
        if (periodic_[k] && std::isfinite(g[size_t(k)])) {
            g[size_t(k)] -= std::floor(g[size_t(k)]);
            if (g[size_t(k)] >= 1) g[size_t(k)] = 0;
        }
    return g;
}

long kxCellSites::Find(const double f[3], int element) const
{
    if (!usable_ || index_.size() == 0) return -1;
    const std::array<double, 3> g = Folded(f);
    int across[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k) {
        if (!std::isfinite(g[size_t(k)])) return -1;
        if (periodic_[k]) across[k] = g[size_t(k)] < band_[k] ? 1 : g[size_t(k)] > 1 - band_[k] ? -1 : 0;
    }
    long best = -1;
    const double at[3] = {g[0], g[1], g[2]};
    kxForCopiesAcross(at, across, [&](const double v[3]) {
        double p[3] = {0, 0, 0};
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 3; ++j) p[j] += v[k] * rows_[k][j];
        const long found = index_.FirstNear(p[0], p[1], p[2], element, -1, [&](long i) {
            const std::array<double, 3> q = index_.At(size_t(i));
            const double dx = q[0] - p[0], dy = q[1] - p[1], dz = q[2] - p[2];
            return std::sqrt(dx * dx + dy * dy + dz * dz) < reach_;
        });
        if (found >= 0 && (best < 0 || found < best)) best = found;
        return false;
    });
    return best;
}

bool kxCellSites::NearFace(const double f[3]) const
{
    const std::array<double, 3> g = Folded(f);
    for (int k = 0; k < 3; ++k)
        if (periodic_[k] && (g[size_t(k)] < band_[k] || g[size_t(k)] > 1 - band_[k])) return true;
    return false;
}

size_t kxCellSites::Add(const double f[3], int element)
{
    const std::array<double, 3> g = Folded(f);
    double p[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) p[j] += g[size_t(k)] * rows_[k][j];
    index_.Add(p[0], p[1], p[2], element);
    return index_.size() - 1;
}
