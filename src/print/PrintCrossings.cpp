// The crossing tests: pieces whose boxes overlap in all three axes are cut into smaller pieces
// (up to a split limit), so that painting them far to near shows interpenetrating balls, tubes
// and faces correctly; then every piece goes into the page list.
#include "print/korvixPrint.h"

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

veca Lerp(const veca& a, const veca& b, double t)
{
    return veca(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z));
}

veca Plus(const veca& a, const veca& b) { return veca(a.x + b.x, a.y + b.y, a.z + b.z); }
veca Times(const veca& a, double f) { return veca(a.x * f, a.y * f, a.z * f); }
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
    const veca s1 = Times(Minus(f->pt1, f->pt0), 1.0 / n), s2 = Times(Minus(f->pt2, f->pt3), 1.0 / n);
    auto D = [&](int i) { return Plus(f->pt0, Times(s1, i)); };
    auto F = [&](int i) { return Times(Minus(Plus(f->pt3, Times(s2, i)), D(i)), 1.0 / n); };
    for (int i = 0; i < n; ++i) {
        const veca d0 = D(i), d1 = D(i + 1), f0 = F(i), f1 = F(i + 1);
        for (int j = 0; j < n; ++j) {
            auto* piece = new pcubeplane;
            piece->pt0 = Plus(d0, Times(f0, j));
            piece->pt1 = Plus(d1, Times(f1, j));
            piece->pt2 = Plus(d1, Times(f1, j + 1));
            piece->pt3 = Plus(d0, Times(f0, j + 1));
            piece->normal = f->normal;
            piece->shade = f->shade;
            piece->splitLevel = f->splitLevel + 1;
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
        const veca S = Lerp(f->pt0, f->pt2, double(i) / n), T = Lerp(f->pt1, f->pt2, double(i) / n);
        return i == n ? S : Lerp(S, T, double(j) / (n - i));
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

void korvixPrint::Check_Crossings(mol* structure)
{
    if (!structure || !structure->atoms) return;
    std::vector<kvo_atom*> atoms;
    std::vector<char> shown;
    for (kvo_atom* a : *structure->atoms) {
        atoms.push_back(a);
        shown.push_back(a && a->GetBDShow(DSHOW_ATOM, step));
    }
    const int iter = prefs ? prefs->print_iter : 4;
    // The crossing tests are the long part of a large print: the "Processing" gauge follows them.
    if (progress) progress->SetRange(kxPrintProgress::PROCESSING, long(atoms.size()));

    // Atom pairs: each shown atom with the later shown atoms close to it, in list order.
    std::vector<std::vector<size_t>> later(atoms.size());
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
                    if (k > i && shown[k] && Are_Atoms_Close(atoms[i], atoms[k])) later[i].push_back(k);
                });
                std::sort(later[i].begin(), later[i].end());
            }
        }
    } else {
        for (size_t i = 0; i < atoms.size(); ++i)
            if (shown[i])
                for (size_t k = i + 1; k < atoms.size(); ++k)
                    if (shown[k] && Are_Atoms_Close(atoms[i], atoms[k])) later[i].push_back(k);
    }

    // The bonds and then the cell lines, each with the tree of its pieces once a patch meets it.
    std::vector<kvo_bond*> lines;
    for (bondL* list : {structure->curGStep ? structure->curGStep->bonds.get() : nullptr, structure->gitterBonds.get()})
        if (list)
            for (kvo_bond* b : *list) lines.push_back(b);
    std::vector<std::unique_ptr<PieceTree>> lineTrees(lines.size());
    // Pieces split from a face stay inside it, so the boxes of the face lists taken now hold
    // every piece the tests below can meet. The face lists, like the tubes, grow only where
    // their pieces are split under a walk of their trees.
    const Box triangles = Box::Of(triangList), planes = Box::Of(planeList);
    std::unique_ptr<PieceTree> faceTrees[2];
    // The piece trees of the balls met so far as later partners.
    std::vector<std::unique_ptr<PieceTree>> trees(atoms.size());
    std::vector<size_t> near;
    std::vector<Box> nearBoxes;
    for (size_t i = 0; i < atoms.size(); ++i) {
        if (progress && i % 10 == 0) progress->SetValue(kxPrintProgress::PROCESSING, long(i));
        if (!shown[i]) continue;
        kvo_atom* a = atoms[i];
        pdataL& pl = a->printL.Made();
        const Box ball = Box::Of(pl);

        maxSplit = iter;
        trees[i].reset();  // this ball's pieces meet no earlier ball again
        for (size_t k : later[i]) {
            pdataL& ql = atoms[k]->printL.Made();
            if (preFilters) {
                if (!trees[k]) trees[k] = std::make_unique<PieceTree>(ql);
                if (!ball.Meets(trees[k]->Bounds(), kSplitSlack)) continue;
            }
            for (size_t x = 0; x < pl.GetCount(); ++x) {
                _pdata* p = pl.Item(x);
                if (!p || p->kind == 0) continue;
                LoadBox(0, p);
                // A patch that was split is replaced by its pieces, which this walk reaches.
                if (preFilters) {
                    Box box;
                    box.lo = p->boxMin;
                    box.hi = p->boxMax;
                    trees[k]->Walk(box, [&](_pdata* q) {
                        Check_Cube_Crossings(p, q, &pl, &ql);
                        return p->kind != 0;
                    });
                    continue;
                }
                for (size_t y = 0; y < ql.GetCount() && p->kind != 0; ++y) {
                    _pdata* q = ql.Item(y);
                    if (q && q->kind != 0) Check_Cube_Crossings(p, q, &pl, &ql);
                }
            }
        }

        maxSplit = iter / 2;
        near.clear();
        nearBoxes.clear();
        for (size_t k = 0; k < lines.size(); ++k) {
            if (!Are_Atom_Bond_Close(a, lines[k])) continue;
            const Box box = preFilters ? Box::Of(lines[k]->printL) : Box();
            if (preFilters && !ball.Meets(box, kSplitSlack)) continue;
            near.push_back(k);
            nearBoxes.push_back(box);
        }
        const bool faces = !preFilters || ball.Meets(triangles, kSplitSlack) || ball.Meets(planes, kSplitSlack);
        if (near.empty() && !faces) continue;
        // Tests p against the live entries of a list in order, while p is whole; with the
        // pre-filters only against those whose boxes can overlap its own.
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
            // Most patches of a ball lie away from a given tube: the box around all of the tube's
            // pieces (which stay inside it as they are split) turns them away at once.
            Box piece;
            piece.lo = p->boxMin;
            piece.hi = p->boxMax;
            for (size_t k = 0; k < near.size() && p->kind != 0; ++k) {
                if (preFilters && !piece.Meets(nearBoxes[k], kSplitSlack)) continue;
                against(p, piece, lines[near[k]]->printL, lineTrees[near[k]]);
            }
            if (!faces) continue;
            for (int f = 0; f < 2 && p->kind != 0; ++f) {
                if (preFilters && !piece.Meets(f == 0 ? triangles : planes, kSplitSlack)) continue;
                against(p, piece, f == 0 ? triangList : planeList, faceTrees[f]);
            }
        }
    }
    if (progress) progress->SetValue(kxPrintProgress::PROCESSING, long(atoms.size()));
}
