#include "export/ExportAtoms.h"

#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "document/kxFrameOps.h"
#include "export/ExportText.h"
#include "import/ReadStructure.h"
#include "model/Matrix_Ops.h"
#include "model/MolHelp.h"
#include "model/mol.h"
#include "preferences/PrefsData.h"
#include "model/Quaternion.h"
#include "model/SpatialGrid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <unordered_set>
#include <utility>

namespace {

// Adds one to the first count whose key matches, or appends a new key with the count 1.
template <class Match, class Append>
void CountInto(std::vector<int>& counts, size_t size, Match matches, Append append)
{
    for (size_t k = 0; k < size; ++k)
        if (matches(k)) {
            ++counts[k];
            return;
        }
    append();
    counts.push_back(1);
}

}  // namespace

void kxGet_FAzTypes(KorvixMolecule* document, atomL* atoms, int step)
{
    if (!document) return;
    std::vector<int>& types = document->fazTypes;
    std::vector<int>& kinds = document->fazCS;
    types.clear();
    kinds.clear();
    document->fazNum.clear();
    if (!atoms) return;
    auto count = [&](const kvo_atom* a) {
        const int t = a->GetType();
        const int cs = a->Get_CSType();
        CountInto(
            document->fazNum, types.size(), [&](size_t k) { return types[k] == t && kinds[k] == cs; },
            [&] {
                types.push_back(t);
                kinds.push_back(cs);
            });
    };
    std::unordered_set<const kvo_atom*> chain;
    for (kvo_atom* atom : *atoms) {
        if (!atom || atom->GetType() <= 0 || !atom->GetBDShow(DSHOW_ATOM, step)) continue;
        count(atom);
        // Partners on the same site count whatever their element and display bits; a chain that
        // loops back is followed once round.
        chain.clear();
        chain.insert(atom);
        for (const kvo_atom* next = atom->siteNext; next && chain.insert(next).second; next = next->siteNext)
            count(next);
    }
}

void kxSort_Atoms(kxCore* core, KorvixMolecule* document, bool rotate, bool sort, bool shownOnly, bool noCell,
                  bool shift)
{
    if (!core) return;
    KorvixMolecule* doc = document ? document : core->Get_Actmol();
    if (!doc) return;
    core->sortList.clear();
    core->sortIndex.clear();
    core->sortPositions.clear();
    ++core->sortGeneration;
    int n = 0;
    auto append = [&](double x, double y, double z, kvo_atom* atom) {
        auto pos = std::make_unique<veca>(x, y, z);
        core->sortList.push_back(_sortdef{pos.get(), atom});
        core->sortPositions.push_back(std::move(pos));
        core->sortIndex.push_back(n++);
    };
    for (const auto& record : doc->mols) {
        if (!record || !record->atoms) continue;
        float view[4][4];
        kx_build_rotmatrix(view, record->rotQuat);
        float back[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
        Matrix_Ops::invers_GLmatrix(back, view);
        const int step = record->curStep - 1;
        double offset[3] = {record->moveOffset[0], record->moveOffset[1], record->moveOffset[2]};
        if (shift)
            for (int k = 0; k < 3; ++k)
                offset[k] += double(doc->shift[k]) - (record->extMin[k] + record->extMax[k]) / 2;
        auto place = [&](const veca* p, const veca* d, kvo_atom* atom, double lower) {
            veca pos(p->x + d->x + offset[0], p->y + d->y + offset[1], p->z + d->z + offset[2]);
            if (rotate) {
                const veca in(pos);
                Matrix_Ops::Mat_VecMult(in, back, &pos);
                pos.z -= lower;
            }
            append(pos.x, pos.y, pos.z, atom);
        };
        const veca zero;
        for (kvo_atom* atom : *record->atoms) {
            if (!atom || (shownOnly && !atom->GetBDShow(DSHOW_ATOM, step))) continue;
            // An atom without a position in the shown vibration frame is written where it stands.
            const veca* p = doc->vibShown ? atom->GetVPosRef(record->vibFrame) : nullptr;
            if (!p) p = atom->GetPosRef(step);
            atom->SetSortNum(n);
            place(p, atom->GetDisPos(), atom, 0.0);
        }
        if (!noCell && record->nGitter != 0 && record->showCell && record->gitterAtoms)
            for (kvo_atom* corner : *record->gitterAtoms)
                if (corner) place(corner->GetPosRef(0), &zero, corner, 0.001);
    }
    if (sort && n >= 1) kxSort_VecPos(core, 0, n - 1);
}

void kxSort_VecPos(kxCore* core, int first, int last)
{
    if (!core || first < 0 || last >= int(core->sortIndex.size())) return;
    std::vector<double> z(core->sortList.size());
    for (size_t e = 0; e < z.size(); ++e) z[e] = core->sortList[e].pos ? core->sortList[e].pos->z : 0.0;
    kxHoleQuicksort(core->sortIndex, first, last, z);
}

namespace {

// The literal quicksort: pivot I[first], a hole moved in from either end. Used for short ranges,
// where it is faster than the tree below.
void LiteralSort(std::vector<int>& I, int first, int last, const std::vector<double>& z)
{
    std::vector<std::pair<int, int>> todo{{first, last}};
    while (!todo.empty()) {
        auto [f, l] = todo.back();
        todo.pop_back();
        if (f >= l) continue;
        const int p = I[size_t(f)];
        const double zp = z[size_t(p)];
        int i = f, j = l;
        while (i < j) {
            while (z[size_t(I[size_t(j)])] >= zp && i < j) --j;
            if (i != j) I[size_t(i++)] = I[size_t(j)];
            while (z[size_t(I[size_t(i)])] <= zp && i < j) ++i;
            if (i != j) I[size_t(j--)] = I[size_t(i)];
        }
        I[size_t(i)] = p;
        todo.push_back({f, i - 1});
        todo.push_back({i + 1, l});
    }
}

// Minimum and maximum z over ranges of positions, so that the scans of a partition jump straight
// to the next element that moves instead of walking past every element that stays.
class ZTree {
public:
    ZTree(const std::vector<int>& I, int first, int last, const std::vector<double>& z) : base_(first)
    {
        n_ = 1;
        while (n_ < last - first + 1) n_ *= 2;
        lo_.assign(size_t(2 * n_), 0.0);
        hi_.assign(size_t(2 * n_), 0.0);
        for (int k = 0; k < n_; ++k) {
            const double v = k <= last - first ? z[size_t(I[size_t(first + k)])] : 0.0;
            lo_[size_t(n_ + k)] = hi_[size_t(n_ + k)] = v;
        }
        for (int k = n_ - 1; k >= 1; --k) Pull(k);
    }
    void Set(int pos, double v)
    {
        int k = pos - base_ + n_;
        lo_[size_t(k)] = hi_[size_t(k)] = v;
        for (k /= 2; k >= 1; k /= 2) Pull(k);
    }
    // Rightmost position in [a, b] whose z is below v; -1 when none.
    int RightmostBelow(int a, int b, double v) const { return Right(1, 0, n_ - 1, a - base_, b - base_, v); }
    // Leftmost position in [a, b] whose z is above v; -1 when none.
    int LeftmostAbove(int a, int b, double v) const { return Left(1, 0, n_ - 1, a - base_, b - base_, v); }

private:
    void Pull(int k)
    {
        lo_[size_t(k)] = std::min(lo_[size_t(2 * k)], lo_[size_t(2 * k + 1)]);
        hi_[size_t(k)] = std::max(hi_[size_t(2 * k)], hi_[size_t(2 * k + 1)]);
    }
    int Right(int k, int l, int r, int a, int b, double v) const
    {
        if (r < a || l > b || !(lo_[size_t(k)] < v)) return -1;
        if (l == r) return l + base_;
        const int m = (l + r) / 2;
        const int found = Right(2 * k + 1, m + 1, r, a, b, v);
        return found >= 0 ? found : Right(2 * k, l, m, a, b, v);
    }
    int Left(int k, int l, int r, int a, int b, double v) const
    {
        if (r < a || l > b || !(hi_[size_t(k)] > v)) return -1;
        if (l == r) return l + base_;
        const int m = (l + r) / 2;
        const int found = Left(2 * k, l, m, a, b, v);
        return found >= 0 ? found : Left(2 * k + 1, m + 1, r, a, b, v);
    }

    int base_;
    int n_;
    std::vector<double> lo_, hi_;
};

constexpr int kLiteralBelow = 32;

}  // namespace

// Elements that a partition passes over (z on the right side of the pivot, or equal to it) never
// move, so only the elements that do move decide the result. The tree finds each of them in
// O(log n); a partition costs O((moves + 1) log n), and the moves of all partitions add up to
// O(n log n) because each is bounded by the smaller side. Ranges are taken from an explicit stack,
// so presorted or equal input no longer recurses n deep; ranges are disjoint, so the order in which
// they are done does not change the result.
void kxHoleQuicksort(std::vector<int>& I, int first, int last, const std::vector<double>& z)
{
    if (first < 0 || last >= int(I.size()) || first >= last) return;
    if (last - first < kLiteralBelow) {
        LiteralSort(I, first, last, z);
        return;
    }
    ZTree tree(I, first, last, z);
    std::vector<std::pair<int, int>> todo{{first, last}};
    while (!todo.empty()) {
        auto [f, l] = todo.back();
        todo.pop_back();
        if (f >= l) continue;
        if (l - f < kLiteralBelow) {
            LiteralSort(I, f, l, z);
            continue;
        }
        const int p = I[size_t(f)];
        const double zp = z[size_t(p)];
        int i = f, j = l;
        while (i < j) {
            const int r = tree.RightmostBelow(i + 1, j, zp);
            j = r < 0 ? i : r;
            if (i != j) {
                I[size_t(i)] = I[size_t(j)];
                tree.Set(i, z[size_t(I[size_t(i)])]);
                ++i;
            }
            if (i < j) {
                const int q = tree.LeftmostAbove(i, j - 1, zp);
                i = q < 0 ? j : q;
            }
            if (i != j) {
                I[size_t(j)] = I[size_t(i)];
                tree.Set(j, z[size_t(I[size_t(j)])]);
                --j;
            }
        }
        I[size_t(i)] = p;
        tree.Set(i, zp);
        // The smaller part goes on the stack last, so it is done first and the stack stays short.
        std::pair<int, int> left{f, i - 1}, right{i + 1, l};
        if (left.second - left.first < right.second - right.first) std::swap(left, right);
        todo.push_back(left);
        todo.push_back(right);
    }
}

void kxFill_DPos(mol* record, int step, const cryst* cell)
{
    if (!record || !record->atoms) return;
    const double lower[3] = {cell ? double(cell->GetUMX()) : 0.0, cell ? double(cell->GetUMY()) : 0.0,
                             cell ? double(cell->GetUMZ()) : 0.0};
    for (kvo_atom* atom : *record->atoms) {
        if (!atom) continue;
        if (!cell) {
            atom->SetDPos(0.0, 0.0, 0.0);
            continue;
        }
        // Counted from the lower corner of the displayed block along the cell's own axes, which
        // for a cell that is not rectangular is not the same as subtracting lattice lengths
        // along x, y and z.
        veca f;
        Mult_PosRot(atom->GetPosRef(step), cell->invCellMat, &f);
        atom->SetDPos(f.x - lower[0], f.y - lower[1], f.z - lower[2]);
    }
}

wxString kxWrittenSymbol(const PrefsData* prefs, int type, unsigned set)
{
    if (type >= 104 && type <= 109) return kxElementSymbol(type);
    return prefs ? prefs->Get_AtomSymbol(type, set) : wxString();
}

bool kxLeftHanded(const cryst& cell)
{
    const auto& m = cell.cellMat;
    const long double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                            m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                            m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    return det < 0;
}

cryst* kxStepCell(mol* record, int step)
{
    if (!record) return nullptr;
    if (record->steps && step >= 0 && size_t(step) < record->steps->GetCount())
        if (_gstep* g = record->steps->Item(size_t(step)); g && g->cell) return g->cell.get();
    return record->cell.get();
}

void kxFill_DPos(kxCore* core, KorvixMolecule* document)
{
    if (!document) return;
    if (core) kxOps(core).calculateMoleculeExtents(document);
    mol* record = document->CurMol();
    if (record) kxFill_DPos(record, record->curStep - 1, kxStepCell(record, record->curStep - 1));
}

bool kxBuiltCell(const cryst& cell, molhelp* helper, cryst& out)
{
    out = cryst(cell);
    if (out.GetBoxshape() > 0) return helper && helper->Generate_RotMat(&out);
    return true;
}

bool kxBuiltStepCell(mol* record, int step, molhelp* helper, cryst& out)
{
    const cryst* block = record ? record->cell.get() : nullptr;
    const cryst* shown = kxStepCell(record, step);
    if (!block || !shown || !kxBuiltCell(*shown, helper, out)) return false;
    out.SetUOM(block->GetUMX(), block->GetUMY(), block->GetUMZ(), block->GetOMX(), block->GetOMY(), block->GetOMZ());
    return true;
}

int kxCellDecimals(int decimals, const double lengths[3], double precision)
{
    for (int i = 0; i < 3; ++i)
        if (lengths[i] > 0 && std::isfinite(lengths[i]))
            while (decimals < 9 && 0.5 * std::pow(10.0, -decimals) * lengths[i] > precision + 1e-12) ++decimals;
    return decimals;
}

std::vector<char> kxCellSitesOnce(const std::vector<veca>& places, const std::vector<int>& types,
                                  const bool periodic[3], const double rows[3][3])
{
    const size_t n = places.size();
    std::vector<char> keep(n, 1);
    if (!(periodic[0] || periodic[1] || periodic[2])) return keep;
    // The one rule of a site: places of an element within the merge distance of each other modulo
    // the cell, across every face a place is near (a length, whatever the axes).
    kxCellSites sites(rows, periodic);
    if (!sites.Usable()) return keep;
    auto inside = [&](size_t i) {
        const double p[3] = {places[i].x, places[i].y, places[i].z};
        for (int k = 0; k < 3; ++k)
            if (periodic[k] && !(p[k] > -1e-9 && p[k] < 1 - 1e-9)) return false;
        return true;
    };
    // One entry per site: the atom chosen for it, the one inside the cell preferred.
    std::vector<size_t> chosen;
    for (size_t i = 0; i < n; ++i) {
        const double f[3] = {places[i].x, places[i].y, places[i].z};
        const long found = sites.Find(f, types[i]);
        if (found < 0) {
            sites.Add(f, types[i]);
            chosen.push_back(i);
            continue;
        }
        size_t& first = chosen[size_t(found)];
        if (!inside(first) && inside(i)) {
            keep[first] = 0;
            first = i;
        } else {
            keep[i] = 0;
        }
    }
    return keep;
}

veca kxPlaceInFrame(const cryst& own, const cryst& standard, const veca& place)
{
    veca f, out;
    Mult_PosRot(&place, own.invCellMat, &f);
    // A cell of the other hand is -a, -b, -c of one of this hand: the atom stands at -f on it.
    if (kxLeftHanded(own) != kxLeftHanded(standard)) f = veca(-f.x, -f.y, -f.z);
    Mult_PosRot(&f, standard.cellMat, &out);
    return out;
}

void kxCellRows(const cryst& cell, double rows[3][3])
{
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) rows[k][j] = double(cell.cellMat[k][j]);
}

std::vector<size_t> kxSitesOf(const std::vector<veca>& places, const std::vector<int>& types, const double rows[3][3],
                              const cryst* orbitCell, std::vector<std::vector<veca>>* orbits, std::vector<veca>* at)
{
    std::vector<size_t> site(places.size());
    if (orbits) orbits->clear();
    if (at) at->assign(places.begin(), places.end());
    kxCellSites index(rows);
    std::vector<size_t> siteOfPoint;  // the site of each place stored in `index`
    std::vector<veca> points;         // and the place itself
    size_t sites = 0;
    for (size_t i = 0; i < places.size(); ++i) {
        const veca& p = places[i];
        const double f[3] = {p.x, p.y, p.z};
        const int element = types.empty() ? -1 : types[i];
        const long found = index.Find(f, element);
        if (found >= 0) {
            site[i] = siteOfPoint[size_t(found)];
            if (at) {
                // The orbit's place, moved by the whole cells that take it next to this one.
                const veca& q = points[size_t(found)];
                (*at)[i] = veca(q.x + std::round(p.x - q.x), q.y + std::round(p.y - q.y), q.z + std::round(p.z - q.z));
            }
            continue;
        }
        site[i] = sites++;
        // Independent atoms stand for every place the operators make of them: an atom listed on
        // one of those places shares the site, wherever in the cell the file put it.
        std::vector<veca> made = orbitCell ? kxSettingFullOrbit(*orbitCell, p) : std::vector<veca>{p};
        if (made.empty()) made.push_back(p);
        for (const veca& q : made) {
            const double g[3] = {q.x, q.y, q.z};
            index.Add(g, element < 0 ? 0 : element);
            siteOfPoint.push_back(site[i]);
            points.push_back(q);
        }
        if (orbits) orbits->push_back(std::move(made));
    }
    return site;
}

std::vector<veca> kxSitePlaces(const std::vector<veca>& places, const cryst& cell)
{
    double rows[3][3];
    kxCellRows(cell, rows);
    std::vector<veca> at;
    kxSitesOf(places, {}, rows, &cell, nullptr, &at);
    return at;
}

namespace {

// The atoms a record lists at a step for its sites: its independent atoms (cell coordinates of
// the record's cell) where it has them, else its shown atoms in cell coordinates of the step's
// cell. `independent` tells which.
void ListedSites(mol* record, int step, std::vector<kvo_atom*>& atoms, std::vector<veca>& places, bool& independent)
{
    atoms.clear();
    places.clear();
    independent = false;
    const cryst* cell = kxStepCell(record, step);
    if (!record || !cell || !record->atoms) return;
    const _gstep* g = record->steps && step >= 0 && size_t(step) < record->steps->GetCount()
                          ? record->steps->Item(size_t(step))
                          : record->curGStep;
    if (g && g->atomLagen && !g->atomLagen->IsEmpty()) {
        independent = true;
        for (kvo_atom* atom : *g->atomLagen) {
            if (!atom || atom->GetType() < 1) continue;
            atoms.push_back(atom);
            places.push_back(*kxPositionAt(atom, step));
        }
        return;
    }
    for (kvo_atom* atom : *record->atoms) {
        if (!atom || atom->GetType() < 1 || !atom->GetBDShow(DSHOW_ATOM, step)) continue;
        veca f;
        Mult_PosRot(kxPositionAt(atom, step), cell->invCellMat, &f);
        atoms.push_back(atom);
        places.push_back(f);
    }
}

}  // namespace

wxString kxMixedSites(mol* record, int step, const std::function<wxString(int)>& symbol)
{
    if (!record || !record->cell || !record->atoms) return wxString();
    std::vector<kvo_atom*> atoms;
    std::vector<veca> places;
    bool independent = false;
    ListedSites(record, step, atoms, places, independent);
    if (atoms.empty()) return wxString();
    const cryst* cell = independent ? record->cell.get() : kxStepCell(record, step);
    double rows[3][3];
    kxCellRows(*cell, rows);
    const std::vector<size_t> site = kxSitesOf(places, {}, rows, independent ? cell : nullptr);
    std::vector<std::vector<size_t>> groups;
    for (size_t i = 0; i < site.size(); ++i) {
        if (site[i] >= groups.size()) groups.resize(site[i] + 1);
        groups[site[i]].push_back(i);
    }
    wxString out;
    int named = 0;
    for (const std::vector<size_t>& group : groups) {
        std::vector<int> elements;
        for (size_t i : group)
            if (std::find(elements.begin(), elements.end(), atoms[i]->GetType()) == elements.end())
                elements.push_back(atoms[i]->GetType());
        if (elements.size() < 2) continue;
        if (++named > 3) {
            out += ", ...";
            break;
        }
        wxString names;
        for (size_t k = 0; k < elements.size(); ++k)
            names += (k == 0 ? "" : k + 1 == elements.size() ? " and " : ", ") + symbol(elements[k]);
        const veca& p = places[group.front()];
        out += (out.empty() ? "" : "; ") + names + wxString(kxFormatC(" at %.4f %.4f %.4f", p.x, p.y, p.z));
    }
    return out;
}

kxSiteOccupants::kxSiteOccupants(mol* record, int step)
{
    if (!record || !record->cell) return;
    std::vector<kvo_atom*> atoms;
    std::vector<veca> places;
    bool independent = false;
    ListedSites(record, step, atoms, places, independent);
    // The cell shows each site of the independent atoms by one atom: the others of a mixed site
    // stand only among the independent atoms.
    if (!independent || atoms.empty()) return;
    double rows[3][3];
    kxCellRows(*record->cell, rows);
    std::vector<std::vector<veca>> orbits;
    const std::vector<size_t> site = kxSitesOf(places, {}, rows, record->cell.get(), &orbits);
    std::vector<Group> sites(orbits.size());
    for (size_t i = 0; i < atoms.size(); ++i) sites[site[i]].atoms.push_back(atoms[i]);
    const cryst* shown = kxStepCell(record, step);
    cell_ = std::make_unique<cryst>();
    if (!shown || !kxBuiltCell(*shown, nullptr, *cell_)) return;
    double shownRows[3][3];
    kxCellRows(*cell_, shownRows);
    index_ = std::make_unique<kxCellSites>(shownRows);
    for (size_t k = 0; k < sites.size(); ++k) {
        Group& group = sites[k];
        const int first = group.atoms.front()->GetType();
        if (std::all_of(group.atoms.begin(), group.atoms.end(), [first](const kvo_atom* a) { return a->GetType() == first; }))
            continue;
        // Every place of the cell the site stands on.
        for (const veca& q : orbits[k]) {
            const double g[3] = {q.x, q.y, q.z};
            index_->Add(g);
            groupOf_.push_back(groups_.size());
        }
        groups_.push_back(std::move(group));
    }
}

kxSiteOccupants::~kxSiteOccupants() = default;

std::vector<kvo_atom*> kxSiteOccupants::Others(const veca& place, int type) const
{
    std::vector<kvo_atom*> out;
    if (groups_.empty() || !index_) return out;
    veca g;
    Mult_PosRot(&place, cell_->invCellMat, &g);
    const double f[3] = {g.x, g.y, g.z};
    const long found = index_->Find(f);
    if (found < 0) return out;
    const Group& site = groups_[groupOf_[size_t(found)]];
    if (std::none_of(site.atoms.begin(), site.atoms.end(), [type](const kvo_atom* a) { return a->GetType() == type; }))
        return out;
    for (kvo_atom* a : site.atoms)
        if (a->GetType() != type) out.push_back(a);
    return out;
}

bool kxPartlyOccupied(const mol* record, int step)
{
    if (!record) return false;
    const _gstep* g = record->curGStep;
    const atomL* list = g && g->atomLagen && !g->atomLagen->IsEmpty() ? g->atomLagen.get() : record->atoms.get();
    if (!list) return false;
    for (const kvo_atom* atom : *list)
        if (atom && atom->GetType() >= 1 && atom->GetBDShow(DSHOW_ATOM, step) && atom->GetOccupation() > 0 &&
            atom->GetOccupation() < 1 - 1e-6)
            return true;
    return false;
}

std::vector<double> kxSiteOccupancies(const std::vector<double>& held, const std::vector<veca>& places,
                                      const double rows[3][3], const cryst* orbitCell, bool* scaled)
{
    if (scaled) *scaled = false;
    const size_t n = std::min(held.size(), places.size());
    std::vector<double> out(held.size());
    bool partial = false;
    for (size_t i = 0; i < held.size(); ++i) {
        out[i] = held[i];
        if (!(out[i] > 0 && out[i] <= 1)) out[i] = 1;
        partial = partial || out[i] < 1;
    }
    const std::vector<size_t> site = kxSitesOf(std::vector<veca>(places.begin(), places.begin() + long(n)), {}, rows,
                                               orbitCell);
    std::vector<std::vector<size_t>> groups;
    for (size_t i = 0; i < n; ++i) {
        if (site[i] >= groups.size()) groups.resize(site[i] + 1);
        groups[site[i]].push_back(i);
    }
    for (const std::vector<size_t>& group : groups) {
        if (group.size() < 2) continue;
        partial = true;
        double sum = 0;
        bool given = false;
        for (size_t i : group) sum += out[i], given = given || out[i] < 1;
        if (!(sum > 1 + 1e-3)) continue;
        if (!given) {
            for (size_t i : group) out[i] = 1.0 / double(group.size());
        } else {
            for (size_t i : group) out[i] /= sum;
            if (scaled) *scaled = true;
        }
    }
    if (!partial) out.clear();
    return out;
}

wxString kxMixedSitesRefusal(const wxString& format, const wxString& sites)
{
    return "The " + format + " format holds one atom on a place; this crystal has mixed sites (" + sites +
           "): nothing is written.";
}

