#include "analysis/TrajectoryAnalysis.h"

#include "base/kxConstants.h"
#include "base/kxUi.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "export/ExportText.h"
#include "import/ReadStructure.h"
#include "model/AddHelp.h"
#include "model/FileType.h"
#include "model/GeometryTools.h"
#include "model/MolHelp.h"
#include "model/PropData.h"
#include "model/SpatialGrid.h"
#include "model/kvo_cryst.h"
#include "model/kvoatom.h"
#include "model/kvogstep.h"
#include "model/kvorecords.h"
#include "model/mol.h"
#include "plot/PropertyModel.h"
#include "plot/PropertyText.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>

namespace {

// Larger histograms and curves than these would only exhaust the memory.
const int kMaxBins = 10000000;
const int kMaxCurve = 10000000;

const char* const kStepOrder = "Start Step is higher than Stop Step!\n";
const char* const kDistOrder = "Minimal Distance is higher than Maximal Distance!\n";
const char* const kBinsMessage = "The number of bins must lie between 1 and 10000000!\n";
const char* const kDiffMessage = "Diff. Step must be at least 1!\n";
const char* const kStartMessage = "Start Step must name one of the geometry steps!\n";
const char* const kNoCellMessage = "This structure has no cell!\n";
const char* const kNoAtomsMessage = "The structure holds no atoms of a chosen sort!\n";

int FieldInt(const wxString& text)
{
    const int64_t v = matoi(text);
    return int(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

int TrajectoryAnalysisStepCount(const mol* record) { return record && record->steps ? int(record->steps->GetCount()) : 0; }

wxString SelectMessage(char which) { return wxString::Format("Select Atom Sort %c First!\n", which); }

bool RowOk(int row, const std::vector<int>& sorts) { return row >= 0 && size_t(row) < sorts.size(); }

// The checks every step range of the analyses shares, after the checks of each dialog.
wxString StepRangeProblem(int start, int diff, int stepCount)
{
    if (diff < 1) return kDiffMessage;
    if (start < 1 || start > stepCount) return kStartMessage;
    return wxString();
}

std::shared_ptr<_ldospd> TrajectoryAnalysisNewBlock(int sets)
{
    auto block = std::make_shared<_ldospd>();
    block->nSets = sets;
    block->nSub = 1;
    block->nSpin = 1;
    for (int k = 0; k < sets; ++k) block->data.Append(new dataset(k, 1, 1));
    return block;
}

_datapoints* Series(_ldospd& block, int set) { return block.data.Item(size_t(set))->Get_Set(0, 0); }

wxString TrajectoryAnalysisF(double v) { return wxString::FromUTF8(kxFormatC("%f", v)); }

void SetRanges(kxAnalysisPage& page, double xMaxShown)
{
    const _ldospd& b = *page.block;
    page.yMinText = TrajectoryAnalysisF(b.yMinShown);
    page.yMaxText = TrajectoryAnalysisF(b.yMaxShown);
    page.xMinText = TrajectoryAnalysisF(b.xMin);
    page.xMaxText = TrajectoryAnalysisF(xMaxShown);
}

wxString RecordName(const mol* record) { return record && record->name ? *record->name : wxString(); }

// The atoms of one element in the record's list, by index.
std::vector<int> AtomsOf(const mol* record, int type)
{
    std::vector<int> out;
    if (!record || !record->atoms) return out;
    int i = 0;
    for (const kvo_atom* a : *record->atoms) {
        if (a->GetType() == type) out.push_back(i);
        ++i;
    }
    return out;
}

std::vector<const kvo_atom*> AtomList(const mol* record)
{
    std::vector<const kvo_atom*> out;
    if (record && record->atoms)
        for (const kvo_atom* a : *record->atoms) out.push_back(a);
    return out;
}

// An atom at a step: its Cartesian and fractional positions.
struct Placed {
    double p[3];
    double f[3];
    int atom;  // index in the atom list
};

// The atoms of the list at a step (those with a position), their fractional positions in `frame`.
std::vector<Placed> PlaceAll(const std::vector<const kvo_atom*>& atoms, const std::vector<int>& which, int step,
                             const kxStepFrame& frame)
{
    std::vector<Placed> out;
    out.reserve(which.size());
    for (int i : which) {
        const double* p = kxPosAt(atoms[size_t(i)], step);
        if (!p) continue;
        Placed q;
        for (int c = 0; c < 3; ++c) q.p[c] = p[c];
        frame.Frac(q.p, q.f);
        q.atom = i;
        out.push_back(q);
    }
    return out;
}

// Squared length of the folded difference fq - fp, in Cartesian coordinates.
inline double FoldedR2(const kxStepFrame& frame, const double* fp, const double* fq)
{
    double d[3], e[3];
    for (int c = 0; c < 3; ++c) {
        d[c] = fq[c] - fp[c];
        // Most differences need no fold; the test is the fold's own first one.
        if (d[c] < -0.5001 || d[c] > 0.5001) d[c] = kxFoldLoose(d[c]);
    }
    frame.Cart(d, e);
    return e[0] * e[0] + e[1] * e[1] + e[2] * e[2];
}

// The bins along each axis of a grid over the cell whose bins are at least `reach` wide across,
// their number kept near the point count; false when fewer than three fit along an axis, and then
// every point has to meet every other.
bool GridShape(const kxStepFrame& frame, double reach, size_t points, int n[3])
{
    if (!(reach > 0 && std::isfinite(reach) && points > 64)) return false;
    for (int c = 0; c < 3; ++c) {
        // Width of the cell across axis c: 1 / |column c of the Cartesian-to-fractional matrix|.
        const double g = std::sqrt(frame.toFrac[0][c] * frame.toFrac[0][c] + frame.toFrac[1][c] * frame.toFrac[1][c] +
                                   frame.toFrac[2][c] * frame.toFrac[2][c]);
        const double cells = g > 0 ? 1.0 / (g * reach * (1 + 1e-6)) : 0.0;
        n[c] = cells >= 3 ? int(std::min(cells, 1024.0)) : 0;
        if (n[c] < 3) return false;
    }
    // Coarser bins than needed are still complete; keep their number near the point count.
    const double limit = std::max(27.0, 2.0 * double(points));
    while (double(n[0]) * n[1] * n[2] > limit) {
        int* largest = std::max_element(n, n + 3);
        if (*largest <= 3) break;
        *largest = std::max(3, *largest * 4 / 5);
    }
    return true;
}

// The bin along axis c of a fractional position, taken within the cell.
inline int BinOf(const double* f, int c, const int n[3])
{
    double u = f[c] - std::floor(f[c]);
    if (!(u >= 0 && u < 1)) u = 0;
    return std::min(int(u * n[c]), n[c] - 1);
}

// Calls visit(i, j, to[j]) for every (i of `from`, j of `to`) whose folded distance can be below
// `reach`, each such pair once, and possibly others; the caller tests each pair exactly. Large
// cells are binned in fractional coordinates into cells at least `reach` wide across, so a point
// only meets the 27 cells around its own; small ones meet every point. The points of `to` are
// visited from a copy in bin order, so that a bin's points lie side by side in memory.
template <class Visit>
void ForCandidatePairs(const kxStepFrame& frame, double reach, const std::vector<Placed>& from,
                       const std::vector<Placed>& to, Visit visit)
{
    int n[3];
    if (!GridShape(frame, reach, to.size(), n)) {
        for (size_t i = 0; i < from.size(); ++i)
            for (size_t j = 0; j < to.size(); ++j) visit(i, j, to[j]);
        return;
    }
    auto binOf = [&](const double* f, int c) { return BinOf(f, c, n); };
    const size_t cellCount = size_t(n[0]) * size_t(n[1]) * size_t(n[2]);
    std::vector<uint32_t> first(cellCount + 1, 0), order(to.size());
    std::vector<size_t> cellOf(to.size());
    for (size_t j = 0; j < to.size(); ++j) {
        const Placed& q = to[j];
        cellOf[j] = (size_t(binOf(q.f, 0)) * size_t(n[1]) + size_t(binOf(q.f, 1))) * size_t(n[2]) + size_t(binOf(q.f, 2));
        ++first[cellOf[j] + 1];
    }
    for (size_t k = 0; k < cellCount; ++k) first[k + 1] += first[k];
    std::vector<uint32_t> fill(first.begin(), first.end() - 1);
    for (size_t j = 0; j < to.size(); ++j) order[fill[cellOf[j]]++] = uint32_t(j);
    std::vector<Placed> sorted(to.size());
    for (size_t k = 0; k < to.size(); ++k) sorted[k] = to[order[k]];
    for (size_t i = 0; i < from.size(); ++i) {
        const int b0 = binOf(from[i].f, 0), b1 = binOf(from[i].f, 1), b2 = binOf(from[i].f, 2);
        for (int o0 = -1; o0 <= 1; ++o0)
            for (int o1 = -1; o1 <= 1; ++o1)
                for (int o2 = -1; o2 <= 1; ++o2) {
                    const size_t cell = (size_t((b0 + o0 + n[0]) % n[0]) * size_t(n[1]) + size_t((b1 + o1 + n[1]) % n[1])) *
                                            size_t(n[2]) +
                                        size_t((b2 + o2 + n[2]) % n[2]);
                    for (uint32_t k = first[cell]; k < first[cell + 1]; ++k) visit(i, size_t(order[k]), sorted[k]);
                }
    }
}

// The parsed fields of the distribution functions.
struct TrajectoryAnalysisWindow {
    double zmin = -10000.0, zmax = 10000.0;
    double min = 0, max = 0;
    int nbins = 0, start = 0, stop = 0, diff = 0;
};

TrajectoryAnalysisWindow ReadRdfWindow(const kxRdfForm& form)
{
    TrajectoryAnalysisWindow w;
    if (form.useZ) {
        w.zmin = matof(form.minZ);
        w.zmax = matof(form.maxZ);
    }
    w.min = matof(form.minDist);
    w.max = matof(form.maxDist);
    w.nbins = FieldInt(form.bins);
    w.start = FieldInt(form.start);
    w.stop = FieldInt(form.stop);
    w.diff = FieldInt(form.diff);
    return w;
}

wxString BinsProblem(int nbins) { return nbins < 1 || nbins > kMaxBins ? wxString(kBinsMessage) : wxString(); }

// The checks of the radial distribution in their order; the sort lists only for one pair.
wxString RdfProblem(const TrajectoryAnalysisWindow& w, const kxRdfForm& form, const kxTrajSource& src, bool rows)
{
    if (w.stop < w.start) return kStepOrder;
    if (w.min >= w.max) return kDistOrder;
    if (rows && !RowOk(form.rowA, src.sorts)) return SelectMessage('A');
    if (rows && !RowOk(form.rowB, src.sorts)) return SelectMessage('B');
    wxString problem = BinsProblem(w.nbins);
    if (problem.empty()) problem = StepRangeProblem(w.start, w.diff, TrajectoryAnalysisStepCount(src.steps));
    if (problem.empty() && (!src.steps || !src.steps->cell)) problem = kNoCellMessage;
    return problem;
}

bool InZ(const Placed& p, const TrajectoryAnalysisWindow& w, bool useZ) { return !useZ || (p.p[2] > w.zmin && p.p[2] < w.zmax); }

// One pass of the radial histograms over a step: every ordered pair (P of `from`, Q of `to`,
// P != Q) inside the distance window calls add(P, Q, bin).
template <class Add>
void RdfStepPairs(const kxStepFrame& frame, const TrajectoryAnalysisWindow& w, bool useZ, const std::vector<Placed>& from,
                  const std::vector<Placed>& to, Add add)
{
    const double min2 = w.min * w.min, max2 = w.max * w.max;
    const double scale = double(w.nbins) / (w.max - w.min);
    const double reach = std::max(std::fabs(w.max), std::fabs(w.min));
    ForCandidatePairs(frame, reach, from, to, [&](size_t i, size_t, const Placed& q) {
        const Placed& p = from[i];
        if (p.atom == q.atom) return;
        if (!InZ(p, w, useZ) || !InZ(q, w, useZ)) return;
        const double r2 = FoldedR2(frame, p.f, q.f);
        if (!(r2 > min2 && r2 < max2)) return;
        int k = int((std::sqrt(r2) - w.min) * scale);
        k = std::clamp(k, 0, w.nbins - 1);
        add(p.atom, q.atom, k);
    });
}

// ---- every periodic image
//
// Where the distance window reaches half a height of the cell or beyond, a pair can meet at more
// than one image of the cell, and an atom meets its own images. Below half of every height the
// folded difference is the only image that can lie within reach, and the passes above count all.

// The width of the cell across axis c: 1 / |column c of the Cartesian-to-fractional matrix|.
double CellHeight(const kxStepFrame& frame, int c)
{
    const double g = std::sqrt(frame.toFrac[0][c] * frame.toFrac[0][c] + frame.toFrac[1][c] * frame.toFrac[1][c] +
                               frame.toFrac[2][c] * frame.toFrac[2][c]);
    return g > 0 ? 1.0 / g : 0.0;
}

// True when the folded difference of a pair is its only image within `reach`: every image within
// it then differs by less than 0.4999 along each axis, where the fold leaves a difference as it is.
bool OneImageReach(const kxStepFrame& frame, double reach)
{
    for (int c = 0; c < 3; ++c)
        if (!(reach < 0.4999 * CellHeight(frame, c))) return false;
    return true;
}

// More images of the cell than this in one step would only exhaust the memory.
const double kMaxImages = 4e6;
const char* const kImagesMessage = "The maximal distance reaches too many images of this cell!\n";

// The image offsets along each axis that can bring a point of the cell within `reach` of another;
// false when the images kept (those within reach of the cell) would be too many.
bool ImageSpan(const kxStepFrame& frame, double reach, size_t points, int span[3])
{
    double images = double(points);
    for (int c = 0; c < 3; ++c) {
        const double h = CellHeight(frame, c);
        const double k = h > 0 ? std::ceil(reach / h) + 1 : HUGE_VAL;
        if (!(k < 1e6)) return false;
        span[c] = int(k);
        images *= 2 * reach / h + 2;
    }
    return images <= kMaxImages;
}

// One pass of the radial histograms over a step counting every periodic image: every pair of P of
// `from` and an image of Q of `to` (Q's own place excluded for Q = P) inside the distance window
// calls add(P, Q, bin). Both atoms are taken into the cell first; the images of `to` that can lie
// within reach of it go into a grid of cubes as wide as the reach. False when there are too many.
template <class Add>
bool RdfStepImages(const kxStepFrame& frame, const TrajectoryAnalysisWindow& w, bool useZ, const std::vector<Placed>& from,
                   const std::vector<Placed>& to, Add add)
{
    const double reach = std::max(std::fabs(w.max), std::fabs(w.min));
    int span[3];
    if (!ImageSpan(frame, reach, to.size(), span)) return false;
    double lo[3], hi[3];
    for (int c = 0; c < 3; ++c) {
        const double h = CellHeight(frame, c);
        lo[c] = -reach / h - 1e-9;
        hi[c] = 1 + reach / h + 1e-9;
    }
    auto inCell = [](const double f[3], double u[3]) {
        for (int c = 0; c < 3; ++c) {
            u[c] = f[c] - std::floor(f[c]);
            if (!(u[c] >= 0 && u[c] < 1)) u[c] = std::isfinite(f[c]) ? 0.0 : f[c];
        }
    };
    struct Image {
        double u[3];
        size_t j;
        bool own;  // the place of the atom itself
    };
    std::vector<Image> images;
    std::vector<std::array<double, 3>> places;
    for (size_t j = 0; j < to.size(); ++j) {
        if (!InZ(to[j], w, useZ)) continue;
        double u[3];
        inCell(to[j].f, u);
        for (int a = -span[0]; a <= span[0]; ++a)
            for (int b = -span[1]; b <= span[1]; ++b)
                for (int c = -span[2]; c <= span[2]; ++c) {
                    const Image im{{u[0] + a, u[1] + b, u[2] + c}, j, a == 0 && b == 0 && c == 0};
                    bool near = true;
                    for (int k = 0; k < 3; ++k) near = near && im.u[k] >= lo[k] && im.u[k] <= hi[k];
                    if (!near) continue;
                    double e[3];
                    frame.Cart(im.u, e);
                    images.push_back(im);
                    places.push_back({e[0], e[1], e[2]});
                }
    }
    const double min2 = w.min * w.min, max2 = w.max * w.max;
    const double scale = double(w.nbins) / (w.max - w.min);
    const kxBoxGrid grid(places, reach > 0 ? reach : 1.0);
    for (const Placed& p : from) {
        if (!InZ(p, w, useZ)) continue;
        double u[3], e[3];
        inCell(p.f, u);
        frame.Cart(u, e);
        grid.ForNear(e[0], e[1], e[2], reach, [&](size_t k) {
            const Image& im = images[k];
            const Placed& q = to[im.j];
            if (im.own && q.atom == p.atom) return;
            double d[3], r[3];
            for (int c = 0; c < 3; ++c) d[c] = im.u[c] - u[c];
            frame.Cart(d, r);
            const double r2 = r[0] * r[0] + r[1] * r[1] + r[2] * r[2];
            if (!(r2 > min2 && r2 < max2)) return;
            add(p.atom, q.atom, std::clamp(int((std::sqrt(r2) - w.min) * scale), 0, w.nbins - 1));
        });
    }
    return true;
}

// ---- the radial histograms of one step on sorted bins
//
// Where every fractional coordinate of a step lies within a span of less than 1.5 along each axis,
// a difference needs at most one fold, which a compare and an add do without a branch, two or
// four differences at a time. The points then go into columns sorted by grid bin, the third axis
// fastest, so that the bins of a row of neighbours are one contiguous run. The counts are
// those of RdfStepPairs: the same differences, folds, products and bins, only fewer candidates
// offered. Within one list each pair is seen once for both of its orders: the difference of the
// other order is exactly the negative, the fold rule is the same at +0.5001 and at -0.5001, so the
// negative folds to exactly the negative, of the same length.

// The atoms of a list at one step as columns: fractional coordinates and atom indices.
struct TrajectoryAnalysisColumns {
    std::vector<double> x, y, z;
    std::vector<int> atom;
    size_t size() const { return atom.size(); }
};

// Columns sorted by grid bin and where each bin starts. The coordinate columns carry a few zeros
// past the last point, so that the distance loop reads whole blocks.
struct BinColumns : TrajectoryAnalysisColumns {
    int n[3] = {0, 0, 0};
    std::vector<uint32_t> start;  // first point of each bin; one more entry ends the last
    size_t Row(int a, int b) const { return (size_t(a) * size_t(n[1]) + size_t(b)) * size_t(n[2]); }
};
const uint32_t kBlock = 4;

// What one calculation keeps from step to step, so that its large buffers are made once.
struct RdfScratch {
    TrajectoryAnalysisColumns from, to;
    BinColumns binFrom, binTo;
    std::vector<uint32_t> cellOf, fill;
};

// Runs work(part) for part = 0 .. parts - 1, the first on the calling thread and the others on
// threads of their own; a part whose thread cannot be started runs on the calling thread.
template <class Work>
void RunParts(int parts, Work work)
{
    std::vector<std::thread> helpers;
    struct Join {
        std::vector<std::thread>& threads;
        ~Join()
        {
            for (std::thread& t : threads) t.join();
        }
    } join{helpers};
    int started = 1;
    for (; started < parts; ++started) {
        try {
            helpers.emplace_back(work, started);
        } catch (const std::system_error&) {
            break;
        }
    }
    work(0);
    for (int part = started; part < parts; ++part) work(part);
}

// The atoms `which` of the list at the step that have a position there and lie inside the z
// window (a pair counts only with both atoms inside), in the step's fractional coordinates, in
// list order. Looking the positions up is most of the work (an atom and its steps each lie
// somewhere else in memory), so large lists are shared among the threads.
void GatherColumns(const std::vector<const kvo_atom*>& atoms, const std::vector<int>& which, int step,
                   const kxStepFrame& frame, const TrajectoryAnalysisWindow& w, bool useZ, int threads, TrajectoryAnalysisColumns& out)
{
    auto gather = [&](size_t begin, size_t end, TrajectoryAnalysisColumns& into) {
        into.x.clear(), into.y.clear(), into.z.clear(), into.atom.clear();
        for (size_t k = begin; k < end; ++k) {
            const int i = which[k];
            const double* p = kxPosAt(atoms[size_t(i)], step);
            if (!p || (useZ && !(p[2] > w.zmin && p[2] < w.zmax))) continue;
            double f[3];
            frame.Frac(p, f);
            into.x.push_back(f[0]);
            into.y.push_back(f[1]);
            into.z.push_back(f[2]);
            into.atom.push_back(i);
        }
    };
    const int parts = std::clamp(int(which.size() / 16384), 1, std::max(threads, 1));
    if (parts == 1) return gather(0, which.size(), out);
    std::vector<TrajectoryAnalysisColumns> part{size_t(parts)};
    std::atomic<bool> failed{false};
    RunParts(parts, [&](int t) {
        try {
            gather(which.size() * size_t(t) / size_t(parts), which.size() * size_t(t + 1) / size_t(parts),
                   part[size_t(t)]);
        } catch (const std::bad_alloc&) {
            failed = true;  // gathered again below, where running short is told as anywhere else
        }
    });
    if (failed) return gather(0, which.size(), out);
    out.x.clear(), out.y.clear(), out.z.clear(), out.atom.clear();
    for (const TrajectoryAnalysisColumns& c : part) {
        out.x.insert(out.x.end(), c.x.begin(), c.x.end());
        out.y.insert(out.y.end(), c.y.begin(), c.y.end());
        out.z.insert(out.z.end(), c.z.begin(), c.z.end());
        out.atom.insert(out.atom.end(), c.atom.begin(), c.atom.end());
    }
}

void SortIntoBins(const TrajectoryAnalysisColumns& in, const int n[3], BinColumns& out, RdfScratch& s)
{
    std::copy(n, n + 3, out.n);
    const size_t cells = size_t(n[0]) * size_t(n[1]) * size_t(n[2]);
    out.start.assign(cells + 1, 0);
    s.cellOf.resize(in.size());
    for (size_t j = 0; j < in.size(); ++j) {
        const double f[3] = {in.x[j], in.y[j], in.z[j]};
        s.cellOf[j] = uint32_t(out.Row(BinOf(f, 0, n), BinOf(f, 1, n)) + size_t(BinOf(f, 2, n)));
        ++out.start[s.cellOf[j] + 1];
    }
    for (size_t k = 0; k < cells; ++k) out.start[k + 1] += out.start[k];
    s.fill.assign(out.start.begin(), out.start.end() - 1);
    out.x.assign(in.size() + kBlock, 0.0);
    out.y.assign(in.size() + kBlock, 0.0);
    out.z.assign(in.size() + kBlock, 0.0);
    out.atom.resize(in.size());
    for (size_t j = 0; j < in.size(); ++j) {
        const uint32_t k = s.fill[s.cellOf[j]]++;
        out.x[k] = in.x[j];
        out.y[k] = in.y[j];
        out.z[k] = in.z[j];
        out.atom[k] = in.atom[j];
    }
}

// True when the fractional coordinates of both lists are finite and span less than 1.5 along each
// axis, so that no difference between them needs more than one fold.
bool FoldsOnce(const TrajectoryAnalysisColumns& a, const TrajectoryAnalysisColumns& b)
{
    for (int c = 0; c < 3; ++c) {
        double lo = HUGE_VAL, hi = -HUGE_VAL;
        for (const TrajectoryAnalysisColumns* list : {&a, &b}) {
            const std::vector<double>& v = c == 0 ? list->x : c == 1 ? list->y : list->z;
            for (double f : v) {
                if (!std::isfinite(f)) return false;
                lo = std::min(lo, f);
                hi = std::max(hi, f);
            }
        }
        if (hi >= lo && !(hi - lo < 1.5)) return false;
    }
    return true;
}

// What the distance loop needs of the cell and the window.
struct PairGauge {
    double m[3][3];
    double min, min2, max2, scale;
    int nbins;
};

struct TrajectoryAnalysisRun {
    uint32_t first, last;
};

// Bins along the third axis are a quarter as wide as along the others: a point meets the bins
// b2 - 4 .. b2 + 4 of a row, 2.25 widths of the reach rather than the 3 of whole bins, and still as
// one run.
const int kSplit = 4;

// The runs of the bins b2 - kSplit .. b2 + kSplit (along the third axis) of row (r0, r1); two
// where they wrap around the cell.
int RowRuns(const BinColumns& c, int r0, int r1, int b2, TrajectoryAnalysisRun* out)
{
    const int n0 = c.n[0], n1 = c.n[1], n2 = c.n[2];
    // r0 and r1 are at most one row outside the cell.
    r0 = r0 < 0 ? r0 + n0 : r0 >= n0 ? r0 - n0 : r0;
    r1 = r1 < 0 ? r1 + n1 : r1 >= n1 ? r1 - n1 : r1;
    const uint32_t* s = c.start.data() + c.Row(r0, r1);
    const int lo = b2 - kSplit, hi = b2 + kSplit;
    if (lo < 0) {
        out[0] = {s[n2 + lo], s[n2]};
        out[1] = {s[0], s[hi + 1]};
        return 2;
    }
    if (hi >= n2) {
        out[0] = {s[lo], s[n2]};
        out[1] = {s[0], s[hi - n2 + 1]};
        return 2;
    }
    out[0] = {s[lo], s[hi + 1]};
    return 1;
}

// Vectors of doubles through the GCC and Clang vector extensions: two as one SSE2 register, four
// as one AVX register in the code built for processors that have AVX2 (chosen when running).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"  // the vectors never cross a call that is not inlined
typedef double V2 __attribute__((vector_size(16)));
typedef int64_t M2 __attribute__((vector_size(16)));
typedef double V4 __attribute__((vector_size(32)));
typedef int64_t M4 __attribute__((vector_size(32)));

// The tuning the tests and benchmarks may ask for.
kxRdfTuning g_rdfTuning;

// Always inlined, so that they take the instruction set of the function that uses them.
template <class V, int W>
inline __attribute__((always_inline)) V Splat(double v)
{
    V r;
    for (int i = 0; i < W; ++i) r[i] = v;
    return r;
}
template <class V>
inline __attribute__((always_inline)) V LoadV(const double* a)
{
    V r;
    std::memcpy(&r, a, sizeof r);
    return r;
}

// Squared lengths of the folded differences between p and the points [first, first + count) of
// the columns x, y, z, W at a time (the columns are padded for the last block), with the same
// operations in the same order as FoldedR2 with its one fold, where a fold not taken adds or
// subtracts zero. The points inside the window (min2, max2) go to hits and their squared lengths
// to r2, collected without a branch; gives their number.
template <class V, class M, int W>
inline __attribute__((always_inline)) uint32_t WindowLengths(const double* x, const double* y, const double* z,
                                                             uint32_t first, uint32_t count, const double p[3],
                                                             const double m[3][3], double min2, double max2,
                                                             uint32_t* hits, double* r2)
{
    x += first, y += first, z += first;
    const V px = Splat<V, W>(p[0]), py = Splat<V, W>(p[1]), pz = Splat<V, W>(p[2]);
    const V below = Splat<V, W>(-0.5001), above = Splat<V, W>(0.5001), lo = Splat<V, W>(min2), hi = Splat<V, W>(max2);
    const M one = (M)Splat<V, W>(1.0);
    const V m00 = Splat<V, W>(m[0][0]), m01 = Splat<V, W>(m[0][1]), m02 = Splat<V, W>(m[0][2]);
    const V m10 = Splat<V, W>(m[1][0]), m11 = Splat<V, W>(m[1][1]), m12 = Splat<V, W>(m[1][2]);
    const V m20 = Splat<V, W>(m[2][0]), m21 = Splat<V, W>(m[2][1]), m22 = Splat<V, W>(m[2][2]);
    uint32_t found = 0;
    for (uint32_t k = 0; k < count; k += W) {
        V dx = LoadV<V>(x + k) - px, dy = LoadV<V>(y + k) - py, dz = LoadV<V>(z + k) - pz;
        dx += (V)(one & (M)(dx < below));
        dy += (V)(one & (M)(dy < below));
        dz += (V)(one & (M)(dz < below));
        dx -= (V)(one & (M)(dx > above));
        dy -= (V)(one & (M)(dy > above));
        dz -= (V)(one & (M)(dz > above));
        const V ex = dx * m00 + dy * m10 + dz * m20;
        const V ey = dx * m01 + dy * m11 + dz * m21;
        const V ez = dx * m02 + dy * m12 + dz * m22;
        const V s = ex * ex + ey * ey + ez * ez;
        const M in = (M)(s > lo) & (M)(s < hi);
        for (int i = 0; i < W; ++i) {
            hits[found] = first + k + uint32_t(i);
            r2[found] = s[i];
            found += uint32_t(in[i] & 1);
        }
    }
    // The last block may reach past the run.
    while (found && hits[found - 1] >= first + count) --found;
    return found;
}

uint32_t WindowLengths2(const double* x, const double* y, const double* z, uint32_t first, uint32_t count,
                        const double p[3], const double m[3][3], double min2, double max2, uint32_t* hits, double* r2)
{
    return WindowLengths<V2, M2, 2>(x, y, z, first, count, p, m, min2, max2, hits, r2);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
__attribute__((target("avx2"))) uint32_t WindowLengths4(const double* x, const double* y, const double* z,
                                                        uint32_t first, uint32_t count, const double p[3],
                                                        const double m[3][3], double min2, double max2, uint32_t* hits,
                                                        double* r2)
{
    return WindowLengths<V4, M4, 4>(x, y, z, first, count, p, m, min2, max2, hits, r2);
}
bool HasAvx2() { return __builtin_cpu_supports("avx2"); }
#else
uint32_t WindowLengths4(const double* x, const double* y, const double* z, uint32_t first, uint32_t count,
                        const double p[3], const double m[3][3], double min2, double max2, uint32_t* hits, double* r2)
{
    return WindowLengths2(x, y, z, first, count, p, m, min2, max2, hits, r2);
}
bool HasAvx2() { return false; }
#endif
#pragma GCC diagnostic pop

// The distance loop of one counting thread: runs of points offered to a point, those inside the
// window kept with the point they pair with, and binned a few thousand at a time, so that one
// square root need not wait for the one before.
class RunCounter {
public:
    explicit RunCounter(const PairGauge& g) : g_(g)
    {
        static const bool avx2 = HasAvx2();
        wide_ = avx2 && g_rdfTuning.vectorWidth != 2;
    }

    // Offers the points of the runs to point p (number P); calls add(P, j, bin) for each point j
    // within the window, at once or by a later call.
    template <class Add>
    void Count(const BinColumns& c, const TrajectoryAnalysisRun* runs, int nRuns, const double p[3], int P, Add add)
    {
        for (int r = 0; r < nRuns; ++r)
            for (uint32_t first = runs[r].first; first < runs[r].last;) {
                const uint32_t count = std::min<uint32_t>(runs[r].last - first, kChunk);
                if (kept_ + kChunk > kKeep) Flush(add);
                const uint32_t found = (wide_ ? WindowLengths4 : WindowLengths2)(
                    c.x.data(), c.y.data(), c.z.data(), first, count, p, g_.m, g_.min2, g_.max2, j_ + kept_, r2_ + kept_);
                std::fill(P_ + kept_, P_ + kept_ + found, P);
                kept_ += found;
                first += count;
            }
    }

    // Bins the pairs kept and hands them on.
    template <class Add>
    void Flush(Add add)
    {
        for (uint32_t h = 0; h < kept_; ++h)
            bin_[h] = std::clamp(int((std::sqrt(r2_[h]) - g_.min) * g_.scale), 0, g_.nbins - 1);
        for (uint32_t h = 0; h < kept_; ++h) add(P_[h], j_[h], bin_[h]);
        kept_ = 0;
    }

private:
    static constexpr uint32_t kChunk = 256;
    static constexpr uint32_t kKeep = 4096;
    const PairGauge& g_;
    bool wide_ = false;
    uint32_t kept_ = 0;
    // The kept pairs; a chunk writes up to kChunk entries plus the rest of its last block.
    uint32_t j_[kKeep + kBlock];
    int P_[kKeep + kBlock];
    int bin_[kKeep + kBlock];
    double r2_[kKeep + kBlock];
};

// The threads that share the counting of a step of `points` atoms; each counts into histograms of
// its own, added up afterwards, so that the sum of whole counts is the same whatever the split.
int RdfThreads(size_t points)
{
    if (g_rdfTuning.threads > 0) return g_rdfTuning.threads;
    const unsigned cores = std::thread::hardware_concurrency();
    return int(std::clamp<size_t>(std::min<size_t>(cores ? cores : 1, points / 8192), 1, 8));
}

// The ordered pairs (P of `from`, Q of `to`, P != Q) of one step inside the distance window, as
// RdfStepPairs counts them: add(thread, P, Q, bin, both) from thread 0 .. threads - 1, with both
// true where the pair also stands for (Q, P), which then counts the same. `same` tells that the
// two lists are one (then `to` is not read). False, with nothing counted, where the quick way does
// not apply.
template <class Add>
bool RdfStepPairsBinned(const kxStepFrame& frame, const TrajectoryAnalysisWindow& w, const TrajectoryAnalysisColumns& fromCols, const TrajectoryAnalysisColumns& toCols,
                        bool same, int threads, RdfScratch& s, Add add)
{
    const TrajectoryAnalysisColumns& toList = same ? fromCols : toCols;
    const double reach = std::max(std::fabs(w.max), std::fabs(w.min));
    int n[3];
    if (!GridShape(frame, reach, std::max<size_t>(toList.size(), 65), n) || !FoldsOnce(fromCols, toList)) return false;
    n[2] *= kSplit;  // at least 3 kSplit, so that the bins a point meets along the axis differ
    SortIntoBins(toList, n, s.binTo, s);
    if (!same) SortIntoBins(fromCols, n, s.binFrom, s);
    const BinColumns& to = s.binTo;
    const BinColumns& from = same ? s.binTo : s.binFrom;

    PairGauge g;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) g.m[i][j] = frame.toCart[i][j];
    g.min = w.min;
    g.min2 = w.min * w.min;
    g.max2 = w.max * w.max;
    g.scale = double(w.nbins) / (w.max - w.min);
    g.nbins = w.nbins;

    auto slab = [&](int thread, int b0) {
        auto hand = [&](int P, uint32_t j, int bin) { add(thread, P, to.atom[j], bin, same); };
        RunCounter counter(g);
        TrajectoryAnalysisRun runs[18];  // nine rows, each in at most two runs
        for (int b1 = 0; b1 < n[1]; ++b1)
            for (int b2 = 0; b2 < n[2]; ++b2) {
                const uint32_t* rowStart = from.start.data() + from.Row(b0, b1);
                for (uint32_t i = rowStart[b2]; i < rowStart[b2 + 1]; ++i) {
                    const double p[3] = {from.x[i], from.y[i], from.z[i]};
                    const int P = from.atom[i];
                    int nRuns = 0;
                    if (same) {
                        // Half of the neighbourhood: the later points of the own bin and the
                        // next bins along the third axis, the next row along the second axis,
                        // and the three rows of the next plane along the first.
                        if (b2 + kSplit < n[2]) {
                            runs[nRuns++] = {i + 1, rowStart[b2 + kSplit + 1]};
                        } else {
                            runs[nRuns++] = {i + 1, rowStart[n[2]]};
                            runs[nRuns++] = {rowStart[0], rowStart[b2 + kSplit - n[2] + 1]};
                        }
                        nRuns += RowRuns(to, b0, b1 + 1, b2, runs + nRuns);
                        for (int o1 = -1; o1 <= 1; ++o1) nRuns += RowRuns(to, b0 + 1, b1 + o1, b2, runs + nRuns);
                    } else {
                        for (int o0 = -1; o0 <= 1; ++o0)
                            for (int o1 = -1; o1 <= 1; ++o1) nRuns += RowRuns(to, b0 + o0, b1 + o1, b2, runs + nRuns);
                    }
                    counter.Count(to, runs, nRuns, p, P, hand);
                }
            }
        counter.Flush(hand);
    };
    // Each thread takes the next slab of the first axis until none is left.
    std::atomic<int> nextSlab{0};
    RunParts(std::min(threads, n[0]), [&](int thread) {
        for (int b0; (b0 = nextSlab++) < n[0];) slab(thread, b0);
    });
    return true;
}

// Histograms counted by several threads: one copy per thread, added up at the end. The counts are
// whole numbers, so the sum is exact in any order.
class Tallies {
public:
    Tallies(int threads, int sets, int nbins)
        : sets_(sets), nbins_(nbins), h_(size_t(threads) * size_t(sets) * size_t(nbins), 0.0)
    {
    }
    double& At(int thread, int set, int bin) { return h_[(size_t(thread) * sets_ + size_t(set)) * nbins_ + size_t(bin)]; }
    std::vector<double> Sum(int set) const
    {
        std::vector<double> out(nbins_, 0.0);
        for (size_t t = 0; t < h_.size() / (sets_ * nbins_); ++t)
            for (size_t k = 0; k < nbins_; ++k) out[k] += h_[(t * sets_ + size_t(set)) * nbins_ + k];
        return out;
    }

private:
    size_t sets_, nbins_;
    std::vector<double> h_;
};

// g per bin at the bin's centre, where a value of the whole bin belongs; n, the count up to the
// bin's upper edge, at that edge.
struct RdfCurve {
    std::vector<double> x, g, xn, n;
};

// g, the running integral and the coordination number per bin. The histogram counts every pair
// for both of its atoms (2 per pair), so g is half of it over the pairs an ideal gas of nA atoms of
// sort A among nB of sort B would give in the shell: g tends to 1 at large r. With every periodic
// image counted, the B atoms around an A atom have the density nB / V also when the sorts are the
// same (the A atom's own images are among them). The mean number of neighbours within r is the
// integral of g over the shell volume times that density; the value of a bin is the count up to
// its upper edge, and stands there.
RdfCurve Normalise(const std::vector<double>& H, const TrajectoryAnalysisWindow& w, int N, double V, int nA, int nB, int nS)
{
    RdfCurve c;
    const double rho = N / V;
    const double width = (w.max - w.min) / w.nbins;
    double S = 0;
    for (int i = 0; i < w.nbins; ++i) {
        const double rlo = w.min + i * width, rhi = w.min + (i + 1) * width;
        const double g =
            0.5 * H[size_t(i)] * 3.0 * N / ((rhi * rhi * rhi - rlo * rlo * rlo) * (rho * kxFourPi * nA * nB * nS));
        // The shell's own volume over 4 pi: the count within rhi comes out whole, whatever the width.
        S += g * (rhi * rhi * rhi - rlo * rlo * rlo) / 3.0;
        c.x.push_back(rlo + 0.5 * width);
        c.g.push_back(g);
        c.xn.push_back(rhi);
        c.n.push_back(nB * kxFourPi / V * S);
    }
    return c;
}

void FillRdfSet(_ldospd& block, int set, const RdfCurve& c)
{
    _datapoints* s = Series(block, set);
    for (size_t i = 0; i < c.x.size(); ++i) {
        s->x.push_back(c.x[i]);
        s->y.push_back(c.g[i]);
        s->integral.push_back(c.n[i]);
        s->integralX.push_back(c.xn[i]);
        block.yMin = std::min(block.yMin, c.g[i]);
        block.yMax = std::max(block.yMax, c.g[i]);
    }
}

kxAnalysisPage RdfPage(std::shared_ptr<_ldospd> block, const wxString& windowName, double maxDist)
{
    kxAnalysisPage page;
    block->yMinShown = block->yMin;
    block->yMaxShown = block->yMax;
    page.block = std::move(block);
    page.pageName = "RDF";
    page.windowName = windowName;
    page.propKind = FMT_RDF;
    page.dataKind = FMT_ENERGY_CURVE;
    page.title = "RadialDistributionFunction";
    page.xLabel = "Distance (A)";
    page.yLabel = "RDF";
    SetRanges(page, maxDist);
    return page;
}

// The volume the pairs are counted in: the cell's, |det|, or with the z window the slab of the
// window's height over the cell's base, |a x b| along z (a b only for a right angle between them).
double CellVolume(const kxStepFrame& f, const TrajectoryAnalysisWindow& w, bool useZ)
{
    const double(*m)[3] = f.toCart;
    const double base = m[0][0] * m[1][1] - m[0][1] * m[1][0];
    if (useZ) return (w.zmax - w.zmin) * std::fabs(base);
    return std::fabs(m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                     m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]));
}

}  // namespace

// ---------------------------------------------------------------- shared rules

void kxSetRdfTuning(const kxRdfTuning& tuning) { g_rdfTuning = tuning; }

std::vector<int> kxWalkSteps(int start, int stop, int diff, int stepCount)
{
    std::vector<int> steps;
    if (diff < 1 || start < 1) return steps;
    const int last = std::min(stop, stepCount);
    for (int64_t i = start; i <= last; i += diff) steps.push_back(int(i));
    return steps;
}

void kxStepFrame::Frac(const double p[3], double out[3]) const
{
    for (int c = 0; c < 3; ++c) out[c] = p[0] * toFrac[0][c] + p[1] * toFrac[1][c] + p[2] * toFrac[2][c];
}

void kxStepFrame::Cart(const double f[3], double out[3]) const
{
    for (int c = 0; c < 3; ++c) out[c] = f[0] * toCart[0][c] + f[1] * toCart[1][c] + f[2] * toCart[2][c];
}

kxStepFrame kxFrameOfCell(cryst* cell, molhelp* helper)
{
    kxStepFrame f;
    if (!cell) return f;
    if (cell->GetBoxshape() > 0 && helper) helper->Generate_RotMat(cell);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            f.toCart[i][j] = double(cell->cellMat[i][j]);
            f.toFrac[i][j] = double(cell->invCellMat[i][j]);
        }
    f.a = double(cell->GetXLatt());
    f.b = double(cell->GetYLatt());
    f.c = double(cell->GetZLatt());
    return f;
}

cryst* kxCellOfStep(mol* record, int step)
{
    if (!record) return nullptr;
    if (record->steps && step >= 1 && size_t(step) <= record->steps->GetCount()) {
        _gstep* s = record->steps->Item(size_t(step - 1));
        if (s && s->cell) return s->cell.get();
    }
    return record->cell.get();
}

double kxFoldLoose(double d)
{
    if (!std::isfinite(d)) return d;
    // The whole cells first, so that a far image costs no long loop; the last one step by step
    // as the rule says.
    if (d < -0.5001) {
        d += std::floor(-0.5001 - d);
        while (d < -0.5001) d += 1.0;
    }
    if (d > 0.5001) {
        d -= std::floor(d - 0.5001);
        while (d > 0.5001) d -= 1.0;
    }
    return d;
}

double kxShiftToward(double f, double g)
{
    const double d = g - f;
    if (d > 0.5) return f + 1.0;
    if (d < -0.5) return f - 1.0;
    return f;
}

double kxFoldBox(double d, double length)
{
    const double half = length / 2;
    if (d > half) d -= length;
    if (d < -half) d += length;
    return d;
}

const double* kxPosAt(const kvo_atom* atom, int step)
{
    // GetPosRef would make a zero vector for a step without a position; asked only for a step
    // that has one, it changes nothing.
    if (!atom || step < 1 || !atom->HasPos(step - 1)) return nullptr;
    return &const_cast<kvo_atom*>(atom)->GetPosRef(step - 1)->x;
}

// ---------------------------------------------------------------- sources and output

wxString kxTrajSource::Symbol(int type) const
{
    if (core && core->atomPrefs && core->atomPrefs->prefsData)
        return core->atomPrefs->prefsData->Get_AtomSymbol(type, doc ? unsigned(doc->prefsIndex) : 0u);
    return wxString::FromUTF8(kxElementSymbol(type));
}

kxTrajSource kxTrajSourceOf(kxCore* core, KorvixMolecule* doc, mol* record)
{
    kxTrajSource src;
    src.core = core;
    src.doc = doc;
    src.atoms = record;
    src.helper = core ? core->helper.get() : nullptr;
    KorvixMolecule* active = core && core->canvas && core->canvas->actMol ? core->canvas->actMol : doc;
    if (active) {
        src.steps = active->mols.GetCount() ? active->CurMol() : nullptr;
        src.sorts = active->azTypes;
    }
    return src;
}

void kxShowPageSets(kxPropPage* page, int sets)
{
    if (!page) return;
    PageState& ui = page->ui;
    const int n = std::min({sets, page->curveCount, int(ui.curveShown.size()), int(ui.slots.size())});
    for (int k = 0; k < n; ++k) {
        kxPropSlot& slot = ui.slots[size_t(k)];
        // A page of one set draws it with the slot's own default choice.
        if (sets > 1 && slot.classList.selected.empty() && size_t(k) < slot.classList.entries.size())
            slot.classList.Select(k);
        ui.curveShown[size_t(k)] = 1;
        slot.showButton.text = "Hide";
    }
}

void kxApplyAnalysisPage(kxPropertyModel& window, kxPropPage* page, const kxAnalysisPage& result)
{
    if (!page) return;
    page->propKind = result.propKind;
    page->dataSubKind = result.dataKind;
    window.xDimText = "780";
    window.yDimText = "500";
    window.plotSizeX = 780;
    window.plotSizeY = 500;
    if (page->plot) page->plot->ReSize(780, 500);
    window.Set_Propdial(0, page);
    page->ui.titleText.text = result.title;
    page->ui.xLabelText.text = result.xLabel;
    page->ui.yLabelText.text = result.yLabel;
    page->ui.yMinText.text = result.yMinText;
    page->ui.yMaxText.text = result.yMaxText;
    page->ui.xMinText.text = result.xMinText;
    page->ui.xMaxText.text = result.xMaxText;
    // The curves are drawn at once, in the ranges just set, as pressing "Show" draws them.
    if (!result.block) return;
    kxShowPageSets(page, result.block->nSets);
    if (page->plot) {
        page->plot->SetXRange(matof(page->ui.xMinText.text), matof(page->ui.xMaxText.text));
        page->plot->SetYRange(matof(page->ui.yMinText.text), matof(page->ui.yMaxText.text));
        page->plot->SetActive(true);
    }
    window.Prop_Thing(ID_PROP_REDRAW);
}

bool kxSaveAnalysisFile(const kxAnalysisResult& result)
{
    kxUi& ui = kxGetUi();
    const wxString path = ui.ChooseSaveFile(result.saveTitle, wxString(), wxString(), "*", true);
    if (path.empty()) return false;
    wxString failure;
    if (!kxWriteTextFile(path, result.fileText, &failure)) {
        ui.WriteFailed(failure);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- radial distribution function

kxAnalysisResult kxMakeRDF(const kxRdfForm& form, const kxTrajSource& src)
{
    kxAnalysisResult r;
    const TrajectoryAnalysisWindow w = ReadRdfWindow(form);
    r.message = RdfProblem(w, form, src, true);
    if (r.Refused()) return r;

    const int sortA = src.sorts[size_t(form.rowA)], sortB = src.sorts[size_t(form.rowB)];
    const std::vector<const kvo_atom*> atoms = AtomList(src.atoms);
    const std::vector<int> listA = AtomsOf(src.atoms, sortA), listB = AtomsOf(src.atoms, sortB);
    r.nA = int(listA.size());
    r.nB = int(listB.size());
    if (r.nA <= 0 || r.nB <= 0) return r.message = kNoAtomsMessage, r;

    const bool same = sortA == sortB;
    const int threads = RdfThreads(listA.size() + (same ? 0 : listB.size()));
    Tallies tally(threads, 1, w.nbins);
    RdfScratch scratch;
    const double reach = std::max(std::fabs(w.max), std::fabs(w.min));
    kxStepFrame frame = kxFrameOfCell(src.steps->cell.get(), src.helper);
    for (int step : kxWalkSteps(w.start, w.stop, w.diff, TrajectoryAnalysisStepCount(src.steps))) {
        ++r.nS;
        frame = kxFrameOfCell(kxCellOfStep(src.steps, step), src.helper);
        if (!OneImageReach(frame, reach)) {
            const std::vector<Placed> from = PlaceAll(atoms, listA, step, frame);
            const std::vector<Placed> to = PlaceAll(atoms, listB, step, frame);
            if (!RdfStepImages(frame, w, form.useZ, from, to, [&](int, int, int k) { tally.At(0, 0, k) += 2.0; }))
                return r.message = kImagesMessage, r;
            continue;
        }
        GatherColumns(atoms, listA, step, frame, w, form.useZ, threads, scratch.from);
        if (!same) GatherColumns(atoms, listB, step, frame, w, form.useZ, threads, scratch.to);
        if (RdfStepPairsBinned(frame, w, scratch.from, scratch.to, same, threads, scratch,
                               [&](int t, int, int, int k, bool both) { tally.At(t, 0, k) += both ? 4.0 : 2.0; }))
            continue;
        const std::vector<Placed> from = PlaceAll(atoms, listA, step, frame);
        const std::vector<Placed> to = PlaceAll(atoms, listB, step, frame);
        RdfStepPairs(frame, w, form.useZ, from, to, [&](int, int, int k) { tally.At(0, 0, k) += 2.0; });
    }
    const std::vector<double> H = tally.Sum(0);
    r.N = int(TrajectoryAnalysisStepCount(src.steps) ? src.steps->atoms->GetCount() : 0);
    r.volume = CellVolume(frame, w, form.useZ);
    r.rho = r.N / r.volume;
    const RdfCurve c = Normalise(H, w, r.N, r.volume, r.nA, r.nB, r.nS);
    r.histogram = H;

    if (form.save) {
        r.toFile = true;
        r.saveTitle = "Save RDF";
        // A line per bin: g at the bin's centre, the count n up to the bin's upper edge rhi (both
        // edges are columns of their own), then the histogram and the normalisation.
        const double width = (w.max - w.min) / w.nbins;
        for (int i = 0; i < w.nbins; ++i) {
            const double rlo = w.min + i * width, rhi = w.min + (i + 1) * width;
            r.fileText += kxFormatC("%f %f %f %f %d %d %d %f %f %f %f %d\n", c.x[size_t(i)], c.g[size_t(i)],
                                    c.n[size_t(i)], H[size_t(i)], r.nA, r.nB, r.N, rlo, rhi, r.rho, r.volume, r.nS);
        }
        return r;
    }
    auto block = TrajectoryAnalysisNewBlock(1);
    block->setNames.Add("RDF " + src.Symbol(sortA) + " " + src.Symbol(sortB));
    block->xMin = 0.0;
    block->xMax = w.nbins;
    FillRdfSet(*block, 0, c);
    r.page = RdfPage(block, RecordName(src.atoms) + "-RDF", w.max);
    return r;
}

kxAnalysisResult kxMakeAllRDF(const kxRdfForm& form, const kxTrajSource& src)
{
    kxAnalysisResult r;
    const TrajectoryAnalysisWindow w = ReadRdfWindow(form);
    r.message = RdfProblem(w, form, src, false);
    if (r.Refused()) return r;

    const int T0 = int(src.sorts.size());
    const std::vector<const kvo_atom*> atoms = AtomList(src.atoms);
    std::vector<int> sortIndex(atoms.size(), -1), count(size_t(T0), 0);
    for (size_t i = 0; i < atoms.size(); ++i) {
        for (int t = 0; t < T0; ++t)
            if (atoms[i]->GetType() == src.sorts[size_t(t)]) {
                sortIndex[i] = t;
                ++count[size_t(t)];
                break;
            }
    }
    if (atoms.empty() || std::count(count.begin(), count.end(), 0) > 0) return r.message = kNoAtomsMessage, r;

    // One histogram per sort pair j <= m (in the order of the sets), and the one of all atoms.
    auto pairSet = [T0](int j, int m) { return j * T0 - j * (j - 1) / 2 + (m - j); };
    const int pairs = T0 * (T0 + 1) / 2;
    std::vector<int> everyone(atoms.size());
    for (size_t i = 0; i < atoms.size(); ++i) everyone[i] = int(i);
    const int threads = RdfThreads(atoms.size());
    Tallies tally(threads, pairs + 1, w.nbins);
    RdfScratch scratch;

    const kxStepFrame recordFrame = kxFrameOfCell(src.steps->cell.get(), src.helper);
    for (int step : kxWalkSteps(w.start, w.stop, w.diff, TrajectoryAnalysisStepCount(src.steps))) {
        ++r.nS;
        const kxStepFrame frame = kxFrameOfCell(kxCellOfStep(src.steps, step), src.helper);
        auto plain = [&](int p, int q, int k) {
            tally.At(0, pairs, k) += 2.0;
            const int j = sortIndex[size_t(p)], m = sortIndex[size_t(q)];
            if (j >= 0 && m >= 0 && j <= m) tally.At(0, pairSet(j, m), k) += 2.0;
        };
        if (!OneImageReach(frame, std::max(std::fabs(w.max), std::fabs(w.min)))) {
            const std::vector<Placed> placed = PlaceAll(atoms, everyone, step, frame);
            if (!RdfStepImages(frame, w, form.useZ, placed, placed, plain)) return r.message = kImagesMessage, r;
            continue;
        }
        GatherColumns(atoms, everyone, step, frame, w, form.useZ, threads, scratch.from);
        // A pair seen for both of its orders counts 2 for each; in the histogram of its two sorts
        // only the order whose first sort comes first (both when the sorts are the same).
        const bool binned = RdfStepPairsBinned(frame, w, scratch.from, scratch.to, true, threads, scratch,
                                               [&](int t, int p, int q, int k, bool) {
                                                   tally.At(t, pairs, k) += 4.0;
                                                   const int j = sortIndex[size_t(p)], m = sortIndex[size_t(q)];
                                                   if (j >= 0 && m >= 0)
                                                       tally.At(t, pairSet(std::min(j, m), std::max(j, m)), k) +=
                                                           j == m ? 4.0 : 2.0;
                                               });
        if (binned) continue;
        const std::vector<Placed> placed = PlaceAll(atoms, everyone, step, frame);
        RdfStepPairs(frame, w, form.useZ, placed, placed, plain);
    }
    std::vector<std::vector<double>> H;
    for (int set = 0; set <= pairs; ++set) H.push_back(tally.Sum(set));
    r.N = int(src.steps->atoms ? src.steps->atoms->GetCount() : 0);
    r.volume = CellVolume(recordFrame, w, form.useZ);
    r.rho = r.N / r.volume;

    auto block = TrajectoryAnalysisNewBlock(pairs + 1);
    block->xMin = 0.0;
    block->xMax = w.nbins;
    for (int j = 0; j < T0; ++j)
        for (int m = j; m < T0; ++m) {
            const int nA = count[size_t(j)], nB = count[size_t(m)];
            const RdfCurve c = Normalise(H[size_t(pairSet(j, m))], w, r.N, r.volume, nA, nB, r.nS);
            block->setNames.Add("RDF " + src.Symbol(src.sorts[size_t(j)]) + " " + src.Symbol(src.sorts[size_t(m)]));
            FillRdfSet(*block, pairSet(j, m), c);
        }
    block->setNames.Add("RDF All to All");
    const int all = int(atoms.size());
    const RdfCurve c = Normalise(H[size_t(pairs)], w, r.N, r.volume, all, all, r.nS);
    FillRdfSet(*block, pairs, c);
    r.nA = r.nB = all;
    r.histogram = H[size_t(pairs)];
    r.setHistograms = H;
    r.page = RdfPage(block, RecordName(src.atoms), w.max);
    return r;
}

// ---------------------------------------------------------------- angular distributions

namespace {

struct AngleInput {
    TrajectoryAnalysisWindow w;
    double min2 = 0, max2 = 0;
    int type[4] = {0, 0, 0, 0};
};

// The checks shared by the angular and the dihedral distribution; `lists` is 3 or 4.
wxString ReadAngleForm(const kxAngleForm& form, const kxTrajSource& src, int lists, AngleInput& in)
{
    in.w.min = matof(form.minDist);
    in.w.max = matof(form.maxDist);
    in.min2 = in.w.min * in.w.min;
    in.max2 = in.w.max * in.w.max;
    in.w.nbins = FieldInt(form.bins);
    in.w.start = FieldInt(form.start);
    in.w.stop = FieldInt(form.stop);
    in.w.diff = FieldInt(form.diff);
    if (in.w.stop < in.w.start) return kStepOrder;
    if (in.min2 >= in.max2) return kDistOrder;
    const int rows[4] = {form.rowA, form.rowB, form.rowC, form.rowD};
    for (int k = 0; k < lists; ++k) {
        if (!RowOk(rows[k], src.sorts)) return SelectMessage(char('A' + k));
        in.type[k] = src.sorts[size_t(rows[k])];
    }
    wxString problem = BinsProblem(in.w.nbins);
    if (problem.empty()) problem = StepRangeProblem(in.w.start, in.w.diff, TrajectoryAnalysisStepCount(src.steps));
    if (!problem.empty()) return problem;
    if (!src.steps || !src.steps->cell) return kNoCellMessage;
    for (int k = 0; k < lists; ++k)
        if (AtomsOf(src.atoms, in.type[k]).empty()) return kNoAtomsMessage;
    return wxString();
}

void AddAngle(std::vector<double>& count, int n, double angle)
{
    if (!(angle > 0 && angle < 180)) return;
    const int bin = std::min(int(n * angle / (180 - 0)), n - 1);
    count[size_t(bin)] += 1;
}

void TrajectoryAnalysisShift(double* f, const double* g)
{
    for (int c = 0; c < 3; ++c) f[c] = kxShiftToward(f[c], g[c]);
}

double TrajectoryAnalysisDist2(const double* a, const double* b)
{
    const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
}

// Per step: the atoms in list order with their positions (null without), and their fractional
// positions.
struct StepAtoms {
    std::vector<const double*> pos;
    std::vector<std::array<double, 3>> frac;
    std::vector<int> type;
};

StepAtoms AtStep(const std::vector<const kvo_atom*>& atoms, int step, const kxStepFrame& frame)
{
    StepAtoms s;
    s.pos.resize(atoms.size());
    s.frac.resize(atoms.size());
    s.type.resize(atoms.size());
    for (size_t i = 0; i < atoms.size(); ++i) {
        s.pos[i] = kxPosAt(atoms[i], step);
        s.type[i] = atoms[i]->GetType();
        if (s.pos[i]) frame.Frac(s.pos[i], s.frac[i].data());
    }
    return s;
}

veca V(const double* p) { return veca(p[0], p[1], p[2]); }

// Counts the angles (lists 3) or dihedrals (lists 4) of one step into `count`.
void CountStep(const StepAtoms& s, const kxStepFrame& frame, const AngleInput& in, int lists, std::vector<double>& count)
{
    const size_t N = s.pos.size();
    const int n = in.w.nbins;
    for (size_t a = 0; a < N; ++a) {
        if (s.type[a] != in.type[0] || !s.pos[a]) continue;
        double fA[3] = {s.frac[a][0], s.frac[a][1], s.frac[a][2]};
        for (size_t b = 0; b < N; ++b) {
            if (b == a || s.type[b] != in.type[1] || !s.pos[b]) continue;
            const double* fB = s.frac[b].data();
            TrajectoryAnalysisShift(fA, fB);
            double A[3];
            frame.Cart(fA, A);
            const double* pB = s.pos[b];
            const double rAB = TrajectoryAnalysisDist2(pB, A);
            if (!(rAB > in.min2 && rAB < in.max2)) continue;
            const veca vA = V(A), vB = V(pB);
            for (size_t c = in.type[0] == in.type[2] ? a + 1 : 0; c < N; ++c) {
                if (c == a || c == b || s.type[c] != in.type[2] || !s.pos[c]) continue;
                double fC[3] = {s.frac[c][0], s.frac[c][1], s.frac[c][2]};
                TrajectoryAnalysisShift(fC, fB);
                double C[3];
                frame.Cart(fC, C);
                if (lists == 3) {
                    const double rBC = TrajectoryAnalysisDist2(pB, C);
                    if (!(rBC > in.min2 && rBC < in.max2)) continue;
                    const veca vC = V(C);
                    AddAngle(count, n, Calc_Winkel(&vA, &vB, &vC));
                    continue;
                }
                const veca vC = V(C);
                for (size_t d = 0; d < N; ++d) {
                    if (d == a || d == b || d == c || s.type[d] != in.type[3] || !s.pos[d]) continue;
                    double fD[3] = {s.frac[d][0], s.frac[d][1], s.frac[d][2]};
                    TrajectoryAnalysisShift(fD, fC);
                    double D[3];
                    frame.Cart(fD, D);
                    const double rCD = TrajectoryAnalysisDist2(C, D);
                    if (!(rCD > in.min2 && rCD < in.max2)) continue;
                    const veca vD = V(D);
                    AddAngle(count, n, Calc_Dihed(&vA, &vB, &vC, &vD));
                }
            }
        }
    }
}

// Per step, for every atom, the atoms that have some image within `reach` of it (possibly more),
// in list order; false when the cell is too small for the bins, and the caller walks every atom.
bool NeighbourLists(const StepAtoms& s, const kxStepFrame& frame, double reach, std::vector<std::vector<int>>& near)
{
    std::vector<Placed> placed;
    for (size_t i = 0; i < s.pos.size(); ++i) {
        if (!s.pos[i]) continue;
        Placed q;
        for (int c = 0; c < 3; ++c) {
            q.p[c] = s.pos[i][c];
            q.f[c] = s.frac[i][c];
        }
        q.atom = int(i);
        placed.push_back(q);
    }
    bool binned = true;
    near.assign(s.pos.size(), {});
    size_t visits = 0;
    ForCandidatePairs(frame, reach, placed, placed, [&](size_t i, size_t j, const Placed&) {
        ++visits;
        if (i != j) near[size_t(placed[i].atom)].push_back(placed[j].atom);
    });
    // Without bins every pair was offered: nothing is gained over the plain walk.
    if (placed.size() > 1 && visits == placed.size() * placed.size()) binned = false;
    for (auto& list : near) std::sort(list.begin(), list.end());
    return binned;
}

// The counting of CountStep with the B, C (angles) and D candidates taken from neighbour lists.
// It gives CountStep's histogram when the fractional coordinates of the step lie within one cell
// along each axis: the one-cell shifts then always reach the image nearest the reference, whatever
// earlier B atoms left in the image of A, so the atoms the lists leave out could never pass the
// distance window. False, with the histogram untouched, where that does not hold (coordinates that
// were not wrapped, a component exactly half a cell apart, cells too small for the bins).
bool CountStepNear(const StepAtoms& s, const kxStepFrame& frame, const AngleInput& in, int lists,
                   std::vector<double>& count)
{
    const size_t N = s.pos.size();
    double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (size_t i = 0; i < N; ++i) {
        if (!s.pos[i]) continue;
        for (int c = 0; c < 3; ++c) {
            lo[c] = std::min(lo[c], s.frac[i][c]);
            hi[c] = std::max(hi[c], s.frac[i][c]);
        }
    }
    for (int c = 0; c < 3; ++c)
        if (!(hi[c] - lo[c] < 1.0)) return false;
    std::vector<std::vector<int>> near;
    if (!NeighbourLists(s, frame, std::sqrt(in.max2), near)) return false;

    std::vector<double> local(count.size(), 0.0);
    const int n = in.w.nbins;
    for (size_t a = 0; a < N; ++a) {
        if (s.type[a] != in.type[0] || !s.pos[a]) continue;
        const double* o = s.frac[a].data();
        double fA[3] = {o[0], o[1], o[2]};
        for (int bi : near[a]) {
            const size_t b = size_t(bi);
            if (s.type[b] != in.type[1]) continue;
            const double* fB = s.frac[b].data();
            for (int c = 0; c < 3; ++c)
                if (std::fabs(fB[c] - o[c]) == 0.5) return false;
            TrajectoryAnalysisShift(fA, fB);
            double A[3];
            frame.Cart(fA, A);
            const double* pB = s.pos[b];
            const double rAB = TrajectoryAnalysisDist2(pB, A);
            if (!(rAB > in.min2 && rAB < in.max2)) continue;
            const veca vA = V(A), vB = V(pB);
            const bool after = in.type[0] == in.type[2];
            auto angleWith = [&](size_t c) {
                double fC[3] = {s.frac[c][0], s.frac[c][1], s.frac[c][2]};
                TrajectoryAnalysisShift(fC, fB);
                double C[3];
                frame.Cart(fC, C);
                const double rBC = TrajectoryAnalysisDist2(pB, C);
                if (!(rBC > in.min2 && rBC < in.max2)) return;
                const veca vC = V(C);
                AddAngle(local, n, Calc_Winkel(&vA, &vB, &vC));
            };
            auto dihedralsWith = [&](size_t c) {
                double fC[3] = {s.frac[c][0], s.frac[c][1], s.frac[c][2]};
                TrajectoryAnalysisShift(fC, fB);
                double C[3];
                frame.Cart(fC, C);
                const veca vC = V(C);
                for (int di : near[c]) {
                    const size_t d = size_t(di);
                    if (d == a || d == b || s.type[d] != in.type[3]) continue;
                    double fD[3] = {s.frac[d][0], s.frac[d][1], s.frac[d][2]};
                    TrajectoryAnalysisShift(fD, fC);
                    double D[3];
                    frame.Cart(fD, D);
                    const double rCD = TrajectoryAnalysisDist2(C, D);
                    if (!(rCD > in.min2 && rCD < in.max2)) continue;
                    const veca vD = V(D);
                    AddAngle(local, n, Calc_Dihed(&vA, &vB, &vC, &vD));
                }
            };
            if (lists == 3) {
                for (int ci : near[b]) {
                    const size_t c = size_t(ci);
                    if ((after && c <= a) || c == a || s.type[c] != in.type[2]) continue;
                    angleWith(c);
                }
            } else {
                for (size_t c = after ? a + 1 : 0; c < N; ++c) {
                    if (c == a || c == b || s.type[c] != in.type[2] || !s.pos[c]) continue;
                    dihedralsWith(c);
                }
            }
        }
    }
    for (size_t i = 0; i < count.size(); ++i) count[i] += local[i];
    return true;
}

kxAnalysisResult MakeAngular(const kxAngleForm& form, const kxTrajSource& src, int lists)
{
    kxAnalysisResult r;
    AngleInput in;
    r.message = ReadAngleForm(form, src, lists, in);
    if (r.Refused()) return r;
    const int n = in.w.nbins;
    std::vector<double> count(size_t(n), 0.0);
    const std::vector<const kvo_atom*> atoms = AtomList(src.atoms);
    if (src.steps->cell->GetBoxshape() > 0 && src.helper) src.helper->Generate_RotMat(src.steps->cell.get());
    for (int step : kxWalkSteps(in.w.start, in.w.stop, in.w.diff, TrajectoryAnalysisStepCount(src.steps))) {
        ++r.nS;
        const kxStepFrame frame = kxFrameOfCell(kxCellOfStep(src.steps, step), src.helper);
        const StepAtoms atStep = AtStep(atoms, step, frame);
        if (!CountStepNear(atStep, frame, in, lists, count)) CountStep(atStep, frame, in, lists, count);
    }
    r.histogram = count;
    const double width = (180.0 - 0.0) / n;
    if (form.save) {
        r.toFile = true;
        r.saveTitle = "Save ADF";
        for (int i = 0; i < n; ++i) r.fileText += kxFormatC("%f %f\n", i * width, count[size_t(i)]);
        return r;
    }
    auto block = TrajectoryAnalysisNewBlock(1);
    block->setNames.Add("ADF");
    block->xMin = 0;
    block->xMax = n;
    _datapoints* s = Series(*block, 0);
    for (int i = 0; i < n; ++i) {
        s->x.push_back(i * width);
        s->y.push_back(count[size_t(i)]);
        block->yMin = std::min(block->yMin, count[size_t(i)]);
        block->yMax = std::max(block->yMax, count[size_t(i)]);
    }
    block->yMinShown = block->yMin;
    block->yMaxShown = block->yMax;
    r.page.block = block;
    r.page.pageName = "ADF";
    r.page.windowName = RecordName(src.atoms) + "-ADF";
    r.page.propKind = FMT_RDF;
    r.page.dataKind = FMT_ENERGY_CURVE;
    r.page.title = "AngularDistributionFunction";
    r.page.xLabel = "Angle (Deg)";
    r.page.yLabel = "ADF";
    SetRanges(r.page, 180.0);
    return r;
}

}  // namespace

kxAnalysisResult kxMakeADF(const kxAngleForm& form, const kxTrajSource& src) { return MakeAngular(form, src, 3); }

kxAnalysisResult kxMakeDDF(const kxAngleForm& form, const kxTrajSource& src) { return MakeAngular(form, src, 4); }

// ---------------------------------------------------------------- distance plots

kxAnalysisResult kxMakeDistPlots(const kxDistForm& form, const kxTrajSource& src)
{
    kxAnalysisResult r;
    const kvo_atom* const* pick = form.picks;
    if (!pick[1]) return r.message = "Need at least 2 atoms selected!", r;
    if (pick[3] && !pick[2]) return r.message = "Pick a third atom before the fourth!", r;
    const int k = 1 + (pick[2] ? 1 : 0) + (pick[3] ? 1 : 0);
    const int sets = k == 1 ? 1 : (k == 2 ? 4 : 11);
    const int start = FieldInt(form.start), stop = FieldInt(form.stop), diff = FieldInt(form.diff);
    if (stop < start) return r.message = kStepOrder, r;
    r.message = StepRangeProblem(start, diff, TrajectoryAnalysisStepCount(src.steps));
    if (r.Refused()) return r;
    cryst* cell = src.atoms ? src.atoms->cell.get() : nullptr;
    if (form.pbc && !cell) return r.message = kNoCellMessage, r;
    const double box[3] = {cell ? double(cell->GetXLatt()) : 0, cell ? double(cell->GetYLatt()) : 0,
                           cell ? double(cell->GetZLatt()) : 0};

    static const char* const names[11] = {"DistancePlot A-B", "DistancePlot B-C", "DistancePlot A-C", "Angle A-B-C",
                                          "DistancePlot C-D", "DistancePlot A-D", "DistancePlot B-D", "Angle B-C-D",
                                          "Angle A-B-D",      "Angle A-C-D",      "Dihed A-B-C-D"};
    auto block = TrajectoryAnalysisNewBlock(sets);
    for (int s = 0; s < sets; ++s) block->setNames.Add(names[s]);
    block->xMin = start;
    block->xMax = stop;
    auto dist = [&](const double* p, const double* q) {
        double d[3];
        for (int c = 0; c < 3; ++c) d[c] = form.pbc ? kxFoldBox(q[c] - p[c], box[c]) : q[c] - p[c];
        return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    };
    for (int step : kxWalkSteps(start, stop, diff, TrajectoryAnalysisStepCount(src.steps))) {
        const double* p[4] = {nullptr, nullptr, nullptr, nullptr};
        bool complete = true;
        for (int i = 0; i <= k; ++i) complete = complete && (p[i] = kxPosAt(pick[i], step)) != nullptr;
        if (!complete) continue;
        const veca A = V(p[0]), B = V(p[1]);
        double value[11];
        value[0] = dist(p[0], p[1]);
        if (k >= 2) {
            const veca C = V(p[2]);
            value[1] = dist(p[1], p[2]);
            value[2] = dist(p[0], p[2]);
            value[3] = Calc_Winkel(&A, &B, &C);
            if (k == 3) {
                const veca D = V(p[3]);
                value[4] = dist(p[2], p[3]);
                value[5] = dist(p[0], p[3]);
                value[6] = dist(p[1], p[3]);
                value[7] = Calc_Winkel(&B, &C, &D);
                value[8] = Calc_Winkel(&A, &B, &D);
                value[9] = Calc_Winkel(&A, &C, &D);
                value[10] = Calc_Dihed(&A, &B, &C, &D);
            }
        }
        for (int s = 0; s < sets; ++s) {
            _datapoints* series = Series(*block, s);
            series->x.push_back(step);
            series->y.push_back(value[s]);
        }
        block->yMin = std::min(block->yMin, value[0]);
        block->yMax = std::max(block->yMax, value[0]);
        if (form.save) {
            r.fileText += kxFormatC("%d", step);
            for (int s = 0; s < sets; ++s) r.fileText += kxFormatC(" %f", value[s]);
            r.fileText += "\n";
        }
        ++r.nS;
    }
    if (form.save) {
        r.toFile = true;
        r.saveTitle = "Save Dist.+And.";
        return r;
    }
    r.fileText.clear();
    block->yMinShown = block->yMin;
    block->yMaxShown = block->yMax;
    r.page.block = block;
    r.page.pageName = "RDF";
    r.page.windowName = RecordName(src.atoms);
    r.page.propKind = FMT_RDF;
    r.page.dataKind = FMT_ENERGY_CURVE;
    r.page.title = "DistanceAngleDihedFunction";
    r.page.xLabel = "Stepnumber";
    r.page.yLabel = "Distance (A) / Degree";
    SetRanges(r.page, stop);
    return r;
}

// ---------------------------------------------------------------- mean-square displacement

std::vector<double> kxMsdCurve(const kxTrajSource& src, int element, int start, int stop, int diff, bool sqrtLengths,
                               int* atomsUsed)
{
    const int P = start - 1;
    std::vector<double> curve(size_t(std::max(stop - P, 0)), 0.0);
    const std::vector<const kvo_atom*> atoms = AtomList(src.atoms);
    const std::vector<int> which = AtomsOf(src.atoms, element);
    if (src.steps && src.steps->cell && src.steps->cell->GetBoxshape() > 0 && src.helper)
        src.helper->Generate_RotMat(src.steps->cell.get());
    int used = 0;
    for (int step : kxWalkSteps(start + diff, stop, diff, TrajectoryAnalysisStepCount(src.steps))) {
        const size_t k = size_t(step - start);
        const kxStepFrame frame = kxFrameOfCell(kxCellOfStep(src.steps, step), src.helper);
        used = 0;
        double sum = 0;
        for (int i : which) {
            const double* p0 = kxPosAt(atoms[size_t(i)], start);
            const double* p1 = kxPosAt(atoms[size_t(i)], step);
            if (!p0 || !p1) continue;
            ++used;
            double f0[3], f1[3], d[3], e[3];
            frame.Frac(p0, f0);
            frame.Frac(p1, f1);
            for (int c = 0; c < 3; ++c) d[c] = kxFoldLoose(f1[c] - f0[c]);
            frame.Cart(d, e);
            const double r2 = e[0] * e[0] + e[1] * e[1] + e[2] * e[2];
            sum += sqrtLengths ? std::sqrt(r2) : r2;
        }
        if (used > 0) curve[k] = sum / used;
    }
    if (atomsUsed) *atomsUsed = used;
    return curve;
}

namespace {

struct MsdInput {
    int start = 0, stop = 0, diff = 0;
};

wxString ReadMsdForm(const kxMsdForm& form, const kxTrajSource& src, MsdInput& in)
{
    in.start = FieldInt(form.start);
    in.stop = FieldInt(form.stop);
    in.diff = FieldInt(form.diff);
    if (in.stop < in.start) return "Start Step +1  is higher than Stop Step!\n";
    return wxString();
}

wxString MsdRangeProblem(const MsdInput& in, const kxTrajSource& src)
{
    wxString problem = StepRangeProblem(in.start, in.diff, TrajectoryAnalysisStepCount(src.steps));
    if (!problem.empty()) return problem;
    if (int64_t(in.stop) - in.start + 1 > kMaxCurve) return "Stop Step lies too far beyond the last step!\n";
    if (!src.steps || !src.steps->cell) return kNoCellMessage;
    return wxString();
}

void FillMsdSet(_ldospd& block, int set, const std::vector<double>& curve)
{
    _datapoints* s = Series(block, set);
    for (size_t k = 0; k < curve.size(); ++k) {
        s->x.push_back(double(k + 1));
        s->y.push_back(curve[k]);
        block.yMin = std::min(block.yMin, curve[k]);
        block.yMax = std::max(block.yMax, curve[k]);
    }
}

kxAnalysisPage MsdPage(std::shared_ptr<_ldospd> block, const kxTrajSource& src)
{
    kxAnalysisPage page;
    block->yMinShown = block->yMin;
    block->yMaxShown = block->yMax;
    page.block = std::move(block);
    page.pageName = "MSD";
    page.windowName = RecordName(src.atoms);
    page.propKind = FMT_MSD;
    page.dataKind = FMT_ENERGY_CURVE;
    page.title = "MeanSquareDisplacements";
    page.xLabel = "Step t";
    page.yLabel = "MSD(t)";
    SetRanges(page, page.block->xMax);
    return page;
}

std::shared_ptr<_ldospd> MsdBlock(int sets, const MsdInput& in)
{
    auto block = TrajectoryAnalysisNewBlock(sets);
    block->xMin = 0;
    block->xMax = in.stop - (in.start - 1);
    block->yMin = 0;
    block->yMax = 500;
    return block;
}

}  // namespace

kxAnalysisResult kxMakeMSD(const kxMsdForm& form, const kxTrajSource& src)
{
    kxAnalysisResult r;
    MsdInput in;
    r.message = ReadMsdForm(form, src, in);
    if (r.Refused()) return r;
    if (!RowOk(form.row, src.sorts)) return r.message = SelectMessage('A'), r;
    r.message = MsdRangeProblem(in, src);
    if (r.Refused()) return r;
    const int element = src.sorts[size_t(form.row)];
    if (AtomsOf(src.atoms, element).empty()) return r.message = kNoAtomsMessage, r;
    const std::vector<double> curve = kxMsdCurve(src, element, in.start, in.stop, in.diff, form.sqrtLengths, &r.nA);
    r.histogram = curve;
    if (form.save) {
        r.toFile = true;
        r.saveTitle = "Save MSD";
        for (size_t k = 0; k < curve.size(); ++k) r.fileText += kxFormatC("%f %f\n", double(k + 1), curve[k]);
        return r;
    }
    auto block = MsdBlock(1, in);
    block->setNames.Add("MSD");
    FillMsdSet(*block, 0, curve);
    r.page = MsdPage(block, src);
    r.markProperty = true;
    return r;
}

kxAnalysisResult kxMakeAllMSD(const kxMsdForm& form, const kxTrajSource& src)
{
    kxAnalysisResult r;
    MsdInput in;
    r.message = ReadMsdForm(form, src, in);
    if (r.message.empty()) r.message = MsdRangeProblem(in, src);
    if (r.Refused()) return r;
    for (int element : src.sorts)
        if (AtomsOf(src.atoms, element).empty()) return r.message = kNoAtomsMessage, r;
    auto block = MsdBlock(int(src.sorts.size()), in);
    for (size_t t = 0; t < src.sorts.size(); ++t) {
        block->setNames.Add("MSD " + src.Symbol(src.sorts[t]));
        FillMsdSet(*block, int(t), kxMsdCurve(src, src.sorts[t], in.start, in.stop, in.diff, form.sqrtLengths));
    }
    r.page = MsdPage(block, src);
    r.markProperty = true;
    return r;
}
