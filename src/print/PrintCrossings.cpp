// The crossing tests: pieces whose boxes overlap in all three axes are cut into smaller pieces
// (up to a split limit), so that painting them far to near shows interpenetrating balls, tubes
// and faces correctly; then every piece goes into the page list.
#include "print/korvixPrint.h"

#include "base/kxConstants.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "model/SpatialGrid.h"
#include "model/kvoatom.h"
#include "model/kvogstep.h"
#include "model/kvorecords.h"
#include "model/mol.h"
#include "preferences/PrefsData.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>

namespace {

veca PrintCrossingsLerp(const veca& a, const veca& b, double t)
{
    return veca(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z));
}

veca PrintCrossingsPlus(const veca& a, const veca& b) { return veca(a.x + b.x, a.y + b.y, a.z + b.z); }
veca PrintCrossingsTimes(const veca& a, double f) { return veca(a.x * f, a.y * f, a.z * f); }
veca Minus(const veca& a, const veca& b) { return veca(a.x - b.x, a.y - b.y, a.z - b.z); }

// How far the corners of a split piece may stray from its parent's box by rounding.
constexpr double kSplitSlack = 1e-6;

// The box around every live piece of a list; empty (min above max) when there is none.
struct Box {
    kxBound lo{1e300, 1e300, 1e300}, hi{-1e300, -1e300, -1e300};
    template <class List>
    static Box Of(const List& list)
    {
        Box b;
        for (const _pdata* e : list) {
            if (!e || e->kind == 0) continue;
            b.lo = kxBound(std::min(b.lo.x, e->boxMin.x), std::min(b.lo.y, e->boxMin.y), std::min(b.lo.z, e->boxMin.z));
            b.hi = kxBound(std::max(b.hi.x, e->boxMax.x), std::max(b.hi.y, e->boxMax.y), std::max(b.hi.z, e->boxMax.z));
        }
        return b;
    }
    // Whether a piece inside this box can overlap a piece inside `o` in all three axes; pieces
    // made by splitting stay inside their parent's box, so the answer holds while lists grow.
    // `slack` widens `o` by the rounding error by which a piece's corners may leave it.
    bool Meets(const Box& o, double slack = 0) const
    {
        return lo.x <= o.hi.x + slack && o.lo.x - slack <= hi.x && lo.y <= o.hi.y + slack &&
               o.lo.y - slack <= hi.y && lo.z < o.hi.z + slack && o.lo.z - slack < hi.z;
    }
};

// The pieces of one ball as a tree: the patches it was made of, filed by the cells of an x-y
// grid over their box, and for every piece that was split the pieces it was split into (they
// follow one another in the list, and their corners lie on the parent, so inside its box). A
// piece meets only the pieces under a parent whose box meets its own, so a walk descends only
// where the two balls can cross and visits the live pieces there in list order, those split off
// during the walk included.
//
// The tree learns of the pieces a split appends through Adopt, so every growth of the list must
// come from the entry passed there; a ball's list grows otherwise only while that ball's own
// patches are tested, after which its tree is not used again.
class PieceTree {
public:
    explicit PieceTree(pdataL& list) : list_(list), roots_(list.GetCount()), bounds_(Box::Of(list))
    {
        const Box& bounds = bounds_;
        lo_ = bounds.lo;
        const double w = std::max(bounds.hi.x - bounds.lo.x, bounds.hi.y - bounds.lo.y);
        // About one patch to a cell: a ball's 864 get 29 x 29 cells, a tube's few dozen 7 x 7.
        cells = std::clamp(int(std::sqrt(double(roots_))), 1, kMaxCells);
        edge_ = w > 0 && std::isfinite(w) ? w / cells : 1.0;
        cells_.resize(size_t(cells) * size_t(cells));
        for (size_t i = 0; i < roots_; ++i) {
            const _pdata* e = list_.Item(i);
            if (!e || e->kind == 0) continue;
            int x0, x1, y0, y1;
            Range(e->boxMin, e->boxMax, &x0, &x1, &y0, &y1);
            for (int x = x0; x <= x1; ++x)
                for (int y = y0; y <= y1; ++y) cells_[size_t(x) * size_t(cells) + size_t(y)].push_back(uint32_t(i));
        }
        kids_.resize(roots_);
        seen_.resize(roots_);
    }

    // A box around every piece the list will hold.
    const Box& Bounds() const { return bounds_; }

    // Calls visit(entry) for the live entries whose boxes can overlap `box` in all three axes, in
    // ascending list order, while it returns true.
    template <class Visit>
    void Walk(const Box& box, Visit visit)
    {
        ++stamp_;
        found_.clear();
        int x0, x1, y0, y1;
        Range(box.lo, box.hi, &x0, &x1, &y0, &y1);
        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y)
                for (uint32_t r : cells_[size_t(x) * size_t(cells) + size_t(y)])
                    if (seen_[r] != stamp_) {
                        seen_[r] = stamp_;
                        Descend(r, box);
                    }
        std::sort(found_.begin(), found_.end());
        for (size_t k = 0; k < found_.size(); ++k) {
            const uint32_t i = found_[k];
            _pdata* q = list_.Item(i);
            if (!q || q->kind == 0) continue;
            const size_t before = list_.GetCount();
            const bool go = visit(q);
            Adopt(i);
            // The pieces just split off come after every entry found so far.
            for (size_t c = before; c < list_.GetCount(); ++c) {
                const _pdata* e = list_.Item(c);
                if (e && e->kind != 0 && Overlaps(*e, box, 0)) found_.push_back(uint32_t(c));
            }
            if (!go) return;
        }
    }

private:
    static constexpr int kMaxCells = 32;
    int cells = 1;  // per axis
    // Slack for the test of a split parent: its pieces' corners are computed from its own and
    // may stray from its box by a rounding error.
    static constexpr double kSlack = kSplitSlack;

    static bool Overlaps(const _pdata& e, const Box& b, double slack)
    {
        return e.boxMin.x - slack <= b.hi.x && b.lo.x <= e.boxMax.x + slack && e.boxMin.y - slack <= b.hi.y &&
               b.lo.y <= e.boxMax.y + slack && e.boxMin.z - slack < b.hi.z && b.lo.z < e.boxMax.z + slack;
    }
    void Descend(uint32_t i, const Box& box)
    {
        const _pdata* e = list_.Item(i);
        if (!e) return;
        if (e->kind != 0) {
            if (Overlaps(*e, box, 0)) found_.push_back(i);
            return;
        }
        const auto [first, last] = kids_[i];
        if (first == last || !Overlaps(*e, box, kSlack)) return;
        for (uint32_t c = first; c < last; ++c) Descend(c, box);
    }
    // The entries appended since the last call are the pieces of entry `parent`.
    void Adopt(uint32_t parent)
    {
        const size_t n = list_.GetCount();
        if (n <= kids_.size()) return;
        kids_[parent] = {uint32_t(kids_.size()), uint32_t(n)};
        kids_.resize(n);
        seen_.resize(n);
    }
    int Cell(double v, double lo) const
    {
        const double c = std::floor((v - lo) / edge_);
        return c < 0 ? 0 : c >= cells ? cells - 1 : std::isfinite(c) ? int(c) : 0;
    }
    void Range(const kxBound& lo, const kxBound& hi, int* x0, int* x1, int* y0, int* y1) const
    {
        *x0 = Cell(lo.x, lo_.x);
        *x1 = Cell(hi.x, lo_.x);
        *y0 = Cell(lo.y, lo_.y);
        *y1 = Cell(hi.y, lo_.y);
    }

    pdataL& list_;
    size_t roots_;
    Box bounds_;
    kxBound lo_;
    double edge_ = 1.0;
    std::vector<std::vector<uint32_t>> cells_;
    std::vector<std::pair<uint32_t, uint32_t>> kids_;  // the pieces of each entry, first and end
    std::vector<uint64_t> seen_;
    uint64_t stamp_ = 0;
    std::vector<uint32_t> found_;
};

}  // namespace

void korvixPrint::LoadBox(int slot, const _pdata* e)
{
    const double lo[3] = {e->boxMin.x, e->boxMin.y, e->boxMin.z}, hi[3] = {e->boxMax.x, e->boxMax.y, e->boxMax.z};
    for (int k = 0; k < 3; ++k) {
        crossBoxes[k][2 * slot] = lo[k];
        crossBoxes[k][2 * slot + 1] = hi[k];
    }
}

int korvixPrint::Check_Cube_Cube()
{
    int code = 0;
    // x
    {
        const double amin = crossBoxes[0][0], amax = crossBoxes[0][1], bmin = crossBoxes[0][2], bmax = crossBoxes[0][3];
        if (bmin >= amin) {
            if (amax >= bmax)
                code += 10;
            else if (amax >= bmin)
                code += 20;
            else
                return 0;
        } else {
            if (amin >= bmax) return 0;
            code += amax >= bmax ? 40 : 80;
        }
    }
    // y
    {
        const double amin = crossBoxes[1][0], amax = crossBoxes[1][1], bmin = crossBoxes[1][2], bmax = crossBoxes[1][3];
        if (bmin >= amin) {
            if (amax >= bmax)
                code += 1;
            else if (amax >= bmin)
                code += 2;
            else
                return 0;
        } else {
            if (amin >= bmax) return 0;
            code += amax >= bmax ? 4 : 8;
        }
    }
    // z
    const double amin = crossBoxes[2][0], amax = crossBoxes[2][1], bmin = crossBoxes[2][2], bmax = crossBoxes[2][3];
    if (bmin >= amax)
        code += 100;
    else if (amin >= bmax)
        code += 200;
    else
        code += 800;
    return code;
}

bool korvixPrint::Zerhacke_Cube(_pdata* entry, pdataL* list)
{
    pcubeplane* f = entry && entry->shape == 1 ? entry->Plane() : nullptr;
    if (!f || f->splitLevel >= maxSplit) return false;
    const int n = segNum;
    if (n <= 0) return true;
    const rgbcolor* colour = f->color.get();
    const veca s1 = PrintCrossingsTimes(Minus(f->pt1, f->pt0), 1.0 / n), s2 = PrintCrossingsTimes(Minus(f->pt2, f->pt3), 1.0 / n);
    auto D = [&](int i) { return PrintCrossingsPlus(f->pt0, PrintCrossingsTimes(s1, i)); };
    auto F = [&](int i) { return PrintCrossingsTimes(Minus(PrintCrossingsPlus(f->pt3, PrintCrossingsTimes(s2, i)), D(i)), 1.0 / n); };
    for (int i = 0; i < n; ++i) {
        const veca d0 = D(i), d1 = D(i + 1), f0 = F(i), f1 = F(i + 1);
        for (int j = 0; j < n; ++j) {
            auto* piece = new pcubeplane;
            piece->pt0 = PrintCrossingsPlus(d0, PrintCrossingsTimes(f0, j));
            piece->pt1 = PrintCrossingsPlus(d1, PrintCrossingsTimes(f1, j));
            piece->pt2 = PrintCrossingsPlus(d1, PrintCrossingsTimes(f1, j + 1));
            piece->pt3 = PrintCrossingsPlus(d0, PrintCrossingsTimes(f0, j + 1));
            piece->normal = f->normal;
            piece->shade = f->shade;
            piece->splitLevel = f->splitLevel + 1;
            piece->cut = f->cut;
            piece->cutA = uint16_t(std::min(65535, f->cutA * n + i));
            piece->cutB = uint16_t(std::min(65535, f->cutB * n + j));
            Fill_UnSort(piece, entry->number, colour, entry->kind, list, -2);
        }
    }
    return true;
}

bool korvixPrint::Zerhacke_Triang(_pdata* entry, pdataL* list)
{
    ptriang* f = entry && entry->shape == 2 ? entry->Triangle() : nullptr;
    if (!f || f->splitLevel >= maxSplit) return false;
    const int n = segNum;
    if (n <= 0) return true;
    const rgbcolor* colour = f->color.get();
    auto g = [&](int i, int j) {
        const veca S = PrintCrossingsLerp(f->pt0, f->pt2, double(i) / n), T = PrintCrossingsLerp(f->pt1, f->pt2, double(i) / n);
        return i == n ? S : PrintCrossingsLerp(S, T, double(j) / (n - i));
    };
    auto make = [&](const veca& a, const veca& b, const veca& c) {
        auto* piece = new ptriang;
        piece->pt0 = a;
        piece->pt1 = b;
        piece->pt2 = c;
        piece->normal = f->normal;
        piece->shade = f->shade;
        piece->splitLevel = f->splitLevel + 1;
        Fill_UnSort(piece, entry->number, colour, entry->kind, list, -2);
    };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n - i; ++j) {
            make(g(i, j), g(i + 1, j), g(i, j + 1));
            if (j > 0) make(g(i, j), g(i + 1, j), g(i + 1, j - 1));
        }
    return true;
}

void korvixPrint::Check_Cube_Crossings(_pdata* p, _pdata* q, pdataL* pList, pdataL* qList)
{
    if (q->boxMin.z > p->boxMax.z || p->boxMin.z > q->boxMax.z) return;
    LoadBox(1, q);
    if (Check_Cube_Cube() <= 800) return;
    // A face that was split or dropped is never drawn: only its box is still read (the pieces of
    // a ball are found through their parents), so its primitive goes at once.
    if (p->shape == 1 && p->Plane() && p->Plane()->splitLevel < maxSplit) {
        Zerhacke_Cube(p, pList);
        p->kind = 0;
        p->prim.reset();
    }
    if (q->shape == 1) {
        if (q->Plane() && q->Plane()->splitLevel < maxSplit) {
            Zerhacke_Cube(q, qList);
            q->kind = 0;
            q->prim.reset();
        }
    } else if (q->kind == PK_BOND_TRIANGLE1 || q->kind == PK_BOND_TRIANGLE2) {
        q->kind = 0;  // an end disc inside a ball is hidden by it
        q->prim.reset();
    } else if (q->shape == 2 && q->Triangle() && q->Triangle()->splitLevel < maxSplit) {
        Zerhacke_Triang(q, qList);
        q->kind = 0;
        q->prim.reset();
    }
}

bool korvixPrint::Are_Atoms_Close(kvo_atom* a, kvo_atom* b)
{
    if (!a || !b) return false;
    const veca* p = a->GetPosRef(step);
    const veca* q = b->GetPosRef(step);
    const double dx = p->x - q->x, dy = p->y - q->y, dz = p->z - q->z;
    return std::sqrt(dx * dx + dy * dy + dz * dz) < a->GetARadius() + b->GetARadius();
}

bool korvixPrint::Are_Atom_Bond_Close(kvo_atom* a, kvo_bond* bond)
{
    if (!a || a->GetARadius() < 0 || !bond || !bond->GetAtomi() || !bond->GetAtomj()) return false;
    const veca* p = a->GetPosRef(step);
    const veca* pi = bond->GetAtomi()->GetPosRef(step);
    const veca* pj = bond->GetAtomj()->GetPosRef(step);
    const veca d = Minus(*pj, *pi), w = Minus(*p, *pi);
    const double cx = d.y * w.z - d.z * w.y, cy = d.z * w.x - d.x * w.z, cz = d.x * w.y - d.y * w.x;
    const double len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // A bond of no length is no line (the distance is not a number).
    return std::sqrt(cx * cx + cy * cy + cz * cz) / len < bond->GetBRadius() + a->GetARadius();
}

// The discs of the balls on the page, filed by the cells of an x-y grid that each disc touches.
struct korvixPrint::BallGrid {
    double x0 = 0, y0 = 0, edge = 1;
    int nx = 1, ny = 1;
    std::vector<std::vector<uint32_t>> cells;
    int Cell(double v, double lo, int n) const
    {
        const double c = std::floor((v - lo) / edge);
        return !(c >= 0) ? 0 : c >= n ? n - 1 : int(c);
    }
};

void korvixPrint::Index_Balls()
{
    ballGrid_.reset();
    if (balls_.empty()) return;
    auto grid = std::make_shared<BallGrid>();
    double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300}, largest = 0;
    for (const Ball& b : balls_) {
        lo[0] = std::min(lo[0], b.x - b.r);
        lo[1] = std::min(lo[1], b.y - b.r);
        hi[0] = std::max(hi[0], b.x + b.r);
        hi[1] = std::max(hi[1], b.y + b.r);
        largest = std::max(largest, b.r);
    }
    // Cells about a ball across, at most 512 a side.
    const double w = std::max(hi[0] - lo[0], hi[1] - lo[1]);
    grid->edge = std::max({2 * largest, w / 512, 1e-9});
    grid->x0 = lo[0];
    grid->y0 = lo[1];
    grid->nx = std::clamp(int((hi[0] - lo[0]) / grid->edge) + 1, 1, 512);
    grid->ny = std::clamp(int((hi[1] - lo[1]) / grid->edge) + 1, 1, 512);
    grid->cells.resize(size_t(grid->nx) * size_t(grid->ny));
    for (size_t i = 0; i < balls_.size(); ++i) {
        const Ball& b = balls_[i];
        const int x0 = grid->Cell(b.x - b.r, grid->x0, grid->nx), x1 = grid->Cell(b.x + b.r, grid->x0, grid->nx);
        const int y0 = grid->Cell(b.y - b.r, grid->y0, grid->ny), y1 = grid->Cell(b.y + b.r, grid->y0, grid->ny);
        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y) grid->cells[size_t(x) * size_t(grid->ny) + size_t(y)].push_back(uint32_t(i));
    }
    ballGrid_ = grid;
}

namespace {

// A drawn ball is a polyhedron inside its sphere: a piece counts as under it only when it lies
// under the sphere shrunk by more than the polyhedron's faces stand inside the sphere.
constexpr double kBallInside = 0.99;
// A tube likewise: its side patches are chords of its circle.
constexpr double kTubeInside = 0.95;

// The centre of a piece's corners and the radius of the sphere about it that holds them.
void Around(const veca* const* c, int n, veca* g, double* rho)
{
    double x = 0, y = 0, z = 0;
    for (int i = 0; i < n; ++i) x += c[i]->x, y += c[i]->y, z += c[i]->z;
    *g = veca(x / n, y / n, z / n);
    double r2 = 0;
    for (int i = 0; i < n; ++i) {
        const double dx = c[i]->x - g->x, dy = c[i]->y - g->y, dz = c[i]->z - g->z;
        r2 = std::max(r2, dx * dx + dy * dy + dz * dz);
    }
    *rho = std::sqrt(r2);
}

}  // namespace

// A ball hides what lies under the front half of its sphere (seen along z, the viewer above):
// inside the ball, or behind it within its disc. That region is convex, so a flat piece whose
// corners all lie in it lies in it whole.
korvixPrint::Crossing korvixPrint::Against_Ball(const veca* const* c, int n, const Ball& ball)
{
    const double R = kBallInside * ball.r, R2 = R * R;
    int in = 0;
    for (int i = 0; i < n; ++i) {
        const double dx = c[i]->x - ball.x, dy = c[i]->y - ball.y, d2 = dx * dx + dy * dy;
        if (d2 < R2 && c[i]->z - ball.z < std::sqrt(R2 - d2)) ++in;
    }
    if (in == n) return INSIDE;
    if (in > 0) return MEETS;
    // No corner under it: the piece may still meet the sphere or the outline between its corners.
    veca g;
    double rho;
    Around(c, n, &g, &rho);
    const double dx = g.x - ball.x, dy = g.y - ball.y, dz = g.z - ball.z;
    const double flat = std::sqrt(dx * dx + dy * dy);
    const bool missSphere = std::sqrt(flat * flat + dz * dz) - rho >= R;
    const bool missBehind = dz - rho >= 0 || flat - rho >= R;
    return missSphere && missBehind ? APART : MEETS;
}

korvixPrint::Crossing korvixPrint::Against_Tube(const veca* const* c, int n, const Tube& tube)
{
    const veca d(tube.b.x - tube.a.x, tube.b.y - tube.a.y, tube.b.z - tube.a.z);
    const double len2 = d.x * d.x + d.y * d.y + d.z * d.z;
    if (!(len2 > 0) || !(tube.r > 0)) return APART;
    // Distance of a point from the axis, and where along it (0 to 1) its foot lies.
    auto axis = [&](const veca& p, double* t) {
        const veca w(p.x - tube.a.x, p.y - tube.a.y, p.z - tube.a.z);
        *t = (w.x * d.x + w.y * d.y + w.z * d.z) / len2;
        const double u = std::clamp(*t, 0.0, 1.0);
        const double ex = w.x - u * d.x, ey = w.y - u * d.y, ez = w.z - u * d.z;
        return std::sqrt(ex * ex + ey * ey + ez * ez);
    };
    const double R = kTubeInside * tube.r;
    int in = 0;
    for (int i = 0; i < n; ++i) {
        double t;
        if (axis(*c[i], &t) < R && t > 0 && t < 1) ++in;
    }
    if (in == n) return INSIDE;
    if (in > 0) return MEETS;
    veca g;
    double rho;
    Around(c, n, &g, &rho);
    double t;
    return axis(g, &t) - rho < tube.r ? MEETS : APART;
}

bool korvixPrint::Covered(const veca* const* c, int n, const kvo_atom* self) const
{
    if (!ballGrid_ || n <= 0) return false;
    const BallGrid& g = *ballGrid_;
    double lo[2] = {c[0]->x, c[0]->y}, hi[2] = {c[0]->x, c[0]->y};
    for (int i = 1; i < n; ++i) {
        lo[0] = std::min(lo[0], c[i]->x), hi[0] = std::max(hi[0], c[i]->x);
        lo[1] = std::min(lo[1], c[i]->y), hi[1] = std::max(hi[1], c[i]->y);
    }
    if (!std::isfinite(lo[0] + lo[1] + hi[0] + hi[1])) return false;
    // The piece's own ball: a ball wholly in front of it with the same outline on the page (a
    // crystal seen along a lattice row puts its atoms right behind each other) is made of the
    // same patches, which are written after the piece and cover it edge to edge.
    const auto own = self ? ballOf_.find(self) : ballOf_.end();
    const Ball* mine = own == ballOf_.end() ? nullptr : &balls_[own->second];
    auto sameOutline = [mine](const Ball& b) {
        const double tolerance = 1e-9 * std::max(1.0, mine->r);
        return std::fabs(b.x - mine->x) <= tolerance && std::fabs(b.y - mine->y) <= tolerance &&
               std::fabs(b.r - mine->r) <= tolerance && b.z - b.r > mine->z + mine->r;
    };
    // A ball that covers the piece holds all of it, so the cell of any corner finds it.
    const int x = g.Cell(c[0]->x, g.x0, g.nx), y = g.Cell(c[0]->y, g.y0, g.ny);
    for (uint32_t i : g.cells[size_t(x) * size_t(g.ny) + size_t(y)]) {
        const Ball& b = balls_[i];
        if (b.atom == self) continue;
        if (hideCovered && mine && sameOutline(b)) return true;
        if (lo[0] < b.x - b.r || hi[0] > b.x + b.r || lo[1] < b.y - b.r || hi[1] > b.y + b.r) continue;
        if (Against_Ball(c, n, b) == INSIDE) return true;
    }
    return false;
}

void korvixPrint::Drop_CoveredLabels()
{
    // A label is written on the front of its ball; a nearer ball over that point hides the ball
    // there, and its label with it.
    for (const auto& [entry, atom] : atomLabels_) {
        const auto own = ballOf_.find(atom);
        if (!entry || own == ballOf_.end() || !ballGrid_) continue;
        const Ball& a = balls_[own->second];
        const BallGrid& g = *ballGrid_;
        const int x = g.Cell(a.x, g.x0, g.nx), y = g.Cell(a.y, g.y0, g.ny);
        for (uint32_t i : g.cells[size_t(x) * size_t(g.ny) + size_t(y)]) {
            const Ball& b = balls_[i];
            if (b.atom == atom) continue;
            const double dx = a.x - b.x, dy = a.y - b.y, d2 = dx * dx + dy * dy;
            if (d2 < b.r * b.r && b.z + std::sqrt(b.r * b.r - d2) > a.z + a.r) {
                entry->kind = 0;
                entry->prim.reset();
                break;
            }
        }
    }
    atomLabels_.clear();
}

double korvixPrint::PageScale() const
{
    return std::min(double(pageWidth) / (maxX - minX + 100), double(pageHeight) / (pageMaxY - pageMinY)) / 30;
}

int korvixPrint::SegmentsOnPage(double radius, int perHalfTurn) const
{
    const int most = std::max(1, segNum);
    const double onPage = radius * 100 * PageScale();
    if (!(outlinePoints > 0) || !(onPage > 0) || !std::isfinite(onPage) || perHalfTurn <= 0) return most;
    // A piece of angle a leaves the chord r (1 - cos(a / 2)) inside the circle, and its edge is
    // about r a long.
    double angle = outlinePoints >= onPage ? kxPi : 2 * std::acos(1 - outlinePoints / onPage);
    if (patchPoints > 0) angle = std::min(angle, patchPoints / onPage);
    const double n = std::ceil(kxPi / (perHalfTurn * angle));
    return std::isfinite(n) ? int(std::clamp(n, 1.0, double(most))) : most;
}

namespace {

// The corners of a face entry.
int Corners(const _pdata* e, const veca** c)
{
    if (e->shape == 1 && e->prim) {
        const pcubeplane* f = e->Plane();
        c[0] = &f->pt0, c[1] = &f->pt1, c[2] = &f->pt2, c[3] = &f->pt3;
        return 4;
    }
    if (e->shape == 2 && e->prim) {
        const ptriang* f = e->Triangle();
        c[0] = &f->pt0, c[1] = &f->pt1, c[2] = &f->pt2;
        return 3;
    }
    return 0;
}

}  // namespace

void korvixPrint::Make_PendingPatches(kvo_atom* atom)
{
    const auto found = pendingBalls_.find(atom);
    if (found == pendingBalls_.end()) return;
    const auto [circle, number] = found->second;
    pendingBalls_.erase(found);
    curAtom_ = atom;
    Make_BallPatches(circle, number, &atom->printL.Made());
    curAtom_ = nullptr;
}

void korvixPrint::Check_Crossings(mol* structure)
{
    if (!structure || !structure->atoms) return;
    std::vector<kvo_atom*> atoms;
    std::vector<char> shown;
    for (kvo_atom* a : *structure->atoms) {
        atoms.push_back(a);
        shown.push_back(a && a->GetBDShow(DSHOW_ATOM, step) && ballOf_.count(a));
    }
    const int iter = prefs ? prefs->print_iter : 4;
    // The crossing tests are the long part of a large print: the "Processing" gauge follows them.
    if (progress) progress->SetRange(kxPrintProgress::PROCESSING, long(atoms.size()));
    // Pieces smaller than the finest one on the page are not split.
    const double scale = 100 * PageScale();
    const double finest = scale > 0 && std::isfinite(scale) ? finestPiece / scale : 0;

    // The balls that cross each ball, both ways.
    std::vector<std::vector<size_t>> close(atoms.size());
    if (preFilters) {
        double reach = 0;
        std::vector<std::array<double, 3>> points;
        for (size_t i = 0; i < atoms.size(); ++i) {
            const veca* p = atoms[i] ? atoms[i]->GetPosRef(step) : nullptr;
            points.push_back(p ? std::array<double, 3>{p->x, p->y, p->z} : std::array<double, 3>{0, 0, 0});
            if (shown[i] && std::isfinite(atoms[i]->GetARadius())) reach = std::max(reach, atoms[i]->GetARadius());
        }
        reach *= 2;  // two radii at most apart
        if (reach > 0) {
            kxBoxGrid grid(points, reach);
            for (size_t i = 0; i < atoms.size(); ++i) {
                if (!shown[i] || !std::isfinite(points[i][0] + points[i][1] + points[i][2])) continue;
                grid.ForNear(points[i][0], points[i][1], points[i][2], reach, [&](size_t k) {
                    if (k != i && shown[k] && Are_Atoms_Close(atoms[i], atoms[k])) close[i].push_back(k);
                });
                std::sort(close[i].begin(), close[i].end());
            }
        }
    } else {
        for (size_t i = 0; i < atoms.size(); ++i)
            if (shown[i])
                for (size_t k = 0; k < atoms.size(); ++k)
                    if (k != i && shown[k] && Are_Atoms_Close(atoms[i], atoms[k])) close[i].push_back(k);
    }

    std::vector<kvo_bond*> lines;
    for (bondL* list : {structure->curGStep ? structure->curGStep->bonds.get() : nullptr, structure->gitterBonds.get()})
        if (list)
            for (kvo_bond* b : *list) lines.push_back(b);
    // The balls each tube passes through, and the tubes through each ball.
    std::vector<std::vector<size_t>> tubeBalls(lines.size()), ballTubes(atoms.size());
    for (size_t i = 0; i < atoms.size(); ++i) {
        if (!shown[i]) continue;
        for (size_t k = 0; k < lines.size(); ++k) {
            if (!Are_Atom_Bond_Close(atoms[i], lines[k])) continue;
            tubeBalls[k].push_back(ballOf_.at(atoms[i]));
            ballTubes[i].push_back(k);
        }
    }

    // Settles the live pieces of a list from `from` on against solids: a piece under one of them
    // goes, a piece that one's outline crosses is split (up to that solid's split limit and down
    // to the finest piece), and its pieces are settled in turn as the walk reaches them.
    struct Solid {
        const Ball* ball;
        const Tube* tube;
        int limit;
    };
    auto settle = [&](pdataL& list, const std::vector<Solid>& solids, bool dropDiscs) {
        const veca* c[4];
        for (size_t x = 0; x < list.GetCount(); ++x) {
            _pdata* p = list.Item(x);
            if (!p || p->kind == 0) continue;
            const int n = Corners(p, c);
            if (n == 0) continue;
            int limit = -1;
            bool hidden = false;
            for (const Solid& s : solids) {
                const Crossing k = s.ball ? Against_Ball(c, n, *s.ball) : Against_Tube(c, n, *s.tube);
                if (k == INSIDE) {
                    hidden = true;
                    break;
                }
                if (k == MEETS) limit = std::max(limit, s.limit);
            }
            // A bond's end disc in a ball is hidden by it, and is never split.
            if (!hidden && dropDiscs && limit >= 0 && (p->kind == PK_BOND_TRIANGLE1 || p->kind == PK_BOND_TRIANGLE2))
                hidden = true;
            if (hidden) {
                p->kind = 0;
                p->prim.reset();
                continue;
            }
            if (limit < 0) continue;
            const int level = n == 4 ? p->Plane()->splitLevel : p->Triangle()->splitLevel;
            const double size = std::max(p->boxMax.x - p->boxMin.x, p->boxMax.y - p->boxMin.y);
            if (level >= limit || size <= finest) continue;
            maxSplit = limit;
            if (n == 4 ? Zerhacke_Cube(p, &list) : Zerhacke_Triang(p, &list)) {
                p->kind = 0;
                p->prim.reset();
            }
        }
    };

    // The tubes against the balls they pass through: the part inside a ball goes, the part where
    // they enter it is split. Tubes and balls are settled against each other's solids, never
    // against each other's pieces, so the tubes can go first and their pieces be kept compact.
    std::vector<Solid> solids;
    for (size_t k = 0; k < lines.size(); ++k) {
        Make_PendingPieces(lines[k]);
        if (!tubeBalls[k].empty()) {
            solids.clear();
            for (size_t b : tubeBalls[k]) solids.push_back({&balls_[b], nullptr, iter / 2});
            settle(lines[k]->printL, solids, true);
        }
        Settle_List(lines[k], lines[k]->printL);
    }

    // Pieces split from a face stay inside it, so the boxes of the face lists taken now hold
    // every piece the tests below can meet.
    const Box triangles = Box::Of(triangList), planes = Box::Of(planeList);
    std::unique_ptr<PieceTree> faceTrees[2];
    for (size_t i = 0; i < atoms.size(); ++i) {
        if (progress && i % 10 == 0) progress->SetValue(kxPrintProgress::PROCESSING, long(i));
        if (!shown[i]) continue;
        kvo_atom* a = atoms[i];
        pdataL& pl = a->printL.Made();
        Make_PendingPatches(a);

        solids.clear();
        for (size_t k : close[i]) solids.push_back({&balls_[ballOf_.at(atoms[k])], nullptr, iter});
        for (size_t k : ballTubes[i]) {
            const auto t = tubes_.find(lines[k]);
            if (t != tubes_.end()) solids.push_back({nullptr, &t->second, iter / 2});
        }
        settle(pl, solids, false);

        const Box ball = Box::Of(pl);
        const bool faces = !preFilters || ball.Meets(triangles, kSplitSlack) || ball.Meets(planes, kSplitSlack);
        if (!faces) {
            Settle_List(a, pl);
            a->printL.Clear();
            continue;
        }
        // Faces cut through balls: both are split where their boxes overlap.
        maxSplit = iter / 2;
        auto against = [&](_pdata* p, const Box& piece, pdataL& list, std::unique_ptr<PieceTree>& tree) {
            if (preFilters) {
                if (!tree) tree = std::make_unique<PieceTree>(list);
                tree->Walk(piece, [&](_pdata* q) {
                    Check_Cube_Crossings(p, q, &pl, &list);
                    return p->kind != 0;
                });
                return;
            }
            for (size_t y = 0; y < list.GetCount() && p->kind != 0; ++y) {
                _pdata* q = list.Item(y);
                if (q && q->kind != 0) Check_Cube_Crossings(p, q, &pl, &list);
            }
        };
        for (size_t x = 0; x < pl.GetCount(); ++x) {
            _pdata* p = pl.Item(x);
            if (!p || p->kind == 0) continue;
            LoadBox(0, p);
            Box piece;
            piece.lo = p->boxMin;
            piece.hi = p->boxMax;
            for (int f = 0; f < 2 && p->kind != 0; ++f) {
                if (preFilters && !piece.Meets(f == 0 ? triangles : planes, kSplitSlack)) continue;
                against(p, piece, f == 0 ? triangList : planeList, faceTrees[f]);
            }
        }
        Settle_List(a, pl);
        a->printL.Clear();
    }
    if (progress) progress->SetValue(kxPrintProgress::PROCESSING, long(atoms.size()));
}
