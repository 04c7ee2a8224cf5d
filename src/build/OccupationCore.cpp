#include "build/OccupationCore.h"

#include "base/Random.h"
#include "document/FCrysSymBase.h"
#include "model/AddHelp.h"
#include "model/MolHelp.h"
#include "model/mol.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace {

// A uniform draw in [0, 1); an atom is taken when its occupation is above the draw, so an atom of
// occupation 1 is always taken and one of 0 never.
double OccupationCoreDraw()
{
    return double(RandomInt()) / 2147483648.0;
}

bool OccupationCoreShown(const kvo_atom* a)
{
    return a->GetBDShow(1, 0);
}

// The shown labelled atoms on a grid of tolerance-sized cells, so that the place test looks at
// the 27 cells around a position instead of the whole list.
class ShownIndex {
public:
    explicit ShownIndex(double tolerance) : tol_(tolerance) {}

    void Add(kvo_atom* a)
    {
        const veca* p = a->GetPosRef(0);
        cells_[Key(a->GetSortNum(), Cell(p->x), Cell(p->y), Cell(p->z))].push_back(a);
    }

    bool Near(const veca& p, int sortNumber) const
    {
        const int64_t cx = Cell(p.x), cy = Cell(p.y), cz = Cell(p.z);
        for (int64_t dx = -1; dx <= 1; ++dx)
            for (int64_t dy = -1; dy <= 1; ++dy)
                for (int64_t dz = -1; dz <= 1; ++dz) {
                    auto it = cells_.find(Key(sortNumber, cx + dx, cy + dy, cz + dz));
                    if (it == cells_.end()) continue;
                    for (kvo_atom* a : it->second) {
                        const veca* q = a->GetPosRef(0);
                        if (std::fabs(q->x - p.x) < tol_ && std::fabs(q->y - p.y) < tol_ && std::fabs(q->z - p.z) < tol_)
                            return true;
                    }
                }
        return false;
    }

private:
    struct KeyHash {
        size_t operator()(const std::array<int64_t, 4>& k) const
        {
            uint64_t h = 1469598103934665603ull;
            for (int64_t v : k) h = (h ^ uint64_t(v)) * 1099511628211ull;
            return size_t(h);
        }
    };
    int64_t Cell(double v) const { return int64_t(std::floor(v / tol_)); }
    static std::array<int64_t, 4> Key(int s, int64_t x, int64_t y, int64_t z) { return {s, x, y, z}; }

    double tol_;
    std::unordered_map<std::array<int64_t, 4>, std::vector<kvo_atom*>, KeyHash> cells_;
};

}  // namespace

double kxOccupationTolerance(const wxString& text)
{
    const double v = matof(text);
    return std::isfinite(v) && v >= 1e-5 ? v : 0.001;
}

bool kxOccupiedNear(const atomL* list, const veca& position, int sortNumber, double tolerance)
{
    if (!list) return false;
    for (kvo_atom* a : *list) {
        if (a->GetSortNum() != sortNumber || !OccupationCoreShown(a)) continue;
        const veca* q = a->GetPosRef(0);
        if (std::fabs(q->x - position.x) < tolerance && std::fabs(q->y - position.y) < tolerance &&
            std::fabs(q->z - position.z) < tolerance)
            return true;
    }
    return false;
}

void kxDrawOccupation(atomL& L, double tolerance)
{
    const size_t n = L.GetCount();
    // Number index: the list index of each atom with a negative parent number, at its atom number
    // (the last one when numbers repeat). The expansion numbers the images it makes with centring
    // translations after the image they were translated from, not after the site's own atom, so a
    // generated atom finds its site by following its parents until it reaches an atom with a
    // negative parent number; one whose chain ends elsewhere is a site of its own.
    std::unordered_map<int, size_t> numberIndex;
    std::unordered_map<int, size_t> anyIndex;   // every atom by number, for the parent chains
    std::unordered_map<int, size_t> labelIndex;  // first atom carrying each positive sort number
    std::unordered_map<int, std::vector<size_t>> members;  // by positive sort number
    for (size_t k = 0; k < n; ++k) {
        kvo_atom* a = L.Item(k);
        if (a->GetParentNum() < 0) numberIndex[a->GetNum()] = k;
        anyIndex[a->GetNum()] = k;
        if (a->GetSortNum() > 0) {
            labelIndex.emplace(a->GetSortNum(), k);
            members[a->GetSortNum()].push_back(k);
        }
    }
    std::vector<size_t> site(n);
    for (size_t k = 0; k < n; ++k) {
        site[k] = k;
        int parent = L.Item(k)->GetParentNum();
        // A chain is never longer than the list; a loop in it leaves the atom a site of its own.
        for (size_t step = 0; parent > 0 && step < n; ++step) {
            auto root = numberIndex.find(parent);
            if (root != numberIndex.end()) {
                site[k] = root->second;
                break;
            }
            auto next = anyIndex.find(parent);
            if (next == anyIndex.end()) break;
            parent = L.Item(next->second)->GetParentNum();
        }
    }
    auto siteOf = [&](size_t k) { return site[k]; };
    // The generated atoms of every site, in list order.
    std::unordered_map<size_t, std::vector<size_t>> children;
    for (size_t k = 0; k < n; ++k)
        if (site[k] != k) children[site[k]].push_back(k);

    std::vector<double> siteTotal(n, 0.0), labelledSiteTotal(n, 0.0), labelTotal(n, 0.0);
    std::vector<int> siteFilled(n, 0), labelledSiteFilled(n, 0), labelFilled(n, 0);
    for (size_t k = 0; k < n; ++k) {
        kvo_atom* a = L.Item(k);
        a->SetAndDShow(0xfffe, 0);
        if (a->GetSortNum() <= 0) {
            siteTotal[siteOf(k)] += a->GetOccupation();
        } else {
            labelTotal[labelIndex[a->GetSortNum()]] += a->GetOccupation();
            labelledSiteTotal[siteOf(k)] += a->GetOccupation();
        }
    }

    // First pass: whole atoms, then the unlabelled sites from their own atom.
    for (size_t k = 0; k < n; ++k) {
        kvo_atom* a = L.Item(k);
        if (a->GetOccupation() == 1.0) {
            a->SetOrDShow(1, 0);
            continue;
        }
        if (a->GetSortNum() > 0 || siteOf(k) != k) continue;
        const std::vector<size_t>* copies = nullptr;
        auto it = children.find(k);
        if (it != children.end()) copies = &it->second;
        for (int attempt = 0; attempt < 20 && siteTotal[k] > siteFilled[k]; ++attempt) {
            if (a->GetOccupation() > OccupationCoreDraw() && siteTotal[k] > siteFilled[k]) {
                a->SetOrDShow(1, 0);
                ++siteFilled[k];
            }
            if (!copies) continue;
            for (size_t j : *copies) {
                if (j <= k) continue;
                if (!(siteTotal[k] > siteFilled[k])) break;
                kvo_atom* b = L.Item(j);
                if (b->GetOccupation() > OccupationCoreDraw() && siteTotal[k] > siteFilled[k]) {
                    b->SetOrDShow(1, 0);
                    ++siteFilled[k];
                }
            }
        }
    }

    // Second pass: labelled atoms, never two of one label on one place.
    ShownIndex shown(tolerance);
    for (auto& m : members)
        for (size_t k : m.second)
            if (OccupationCoreShown(L.Item(k))) shown.Add(L.Item(k));
    for (size_t k = 0; k < n; ++k) {
        kvo_atom* a = L.Item(k);
        if (a->GetSortNum() <= 0) continue;
        const size_t s = labelIndex[a->GetSortNum()];
        auto tryShow = [&](size_t j) {
            kvo_atom* b = L.Item(j);
            const size_t site = siteOf(j);
            if (b->GetOccupation() > OccupationCoreDraw() && labelledSiteTotal[site] > labelledSiteFilled[site] &&
                labelTotal[s] > labelFilled[s] && !shown.Near(*b->GetPosRef(0), b->GetSortNum())) {
                b->SetOrDShow(1, 0);
                shown.Add(b);
                ++labelFilled[s];
                ++labelledSiteFilled[site];
            }
        };
        const std::vector<size_t>& same = members[a->GetSortNum()];
        for (int attempt = 0; attempt < 20 && labelTotal[s] > labelFilled[s]; ++attempt) {
            tryShow(k);
            for (size_t j : same) {
                // Once the label is full nothing more can be shown for it.
                if (!(labelTotal[s] > labelFilled[s])) break;
                tryShow(j);
            }
        }
    }
}

bool kxDo_Occupy(molhelp& helper, mol* m, atomL* sites, double tolerance, int prefsSet)
{
    if (!m || !m->cell || !sites || sites->IsEmpty() || !m->atoms) return false;
    cryst* C = m->cell.get();
    atomL T(true), L(true);
    helper.Create_AtomPos(&T, sites, C, 0.001, 0, true, false, true, true);
    // The expanded positions live in step 0 only, whatever step the record shows.
    helper.Make_RevUnitCell(m, &T, &L, C, 1e-4, 0, 0, false, true, true, true, false);
    if (m->curGStep && m->curGStep->bonds) helper.Clear_Bonds(m->curGStep->bonds.get(), true);

    kxDrawOccupation(L, tolerance);

    // The conversion to Cartesian marks every atom shown, so the drawn ones are taken first.
    atomL drawn(true);
    for (kvo_atom* a : L)
        if (a->GetBDShow(1, 0)) drawn.Append(new kvo_atom(a, 0, 0));
    helper.Make_UnitCell(&drawn, C, 0);
    helper.Clear_AtomL(m->atoms.get(), true);
    for (kvo_atom* a : drawn) m->atoms->Append(new kvo_atom(a, 0, 0));
    m->partialOcc = 1;
    helper.Calc_Bonds(m, 0, prefsSet, 1.01, nullptr, true, false, -1, false);
    return true;
}

bool kxOccupationFinderGate(kxCore* core, KorvixMolecule* doc, mol* m)
{
    if (!m || !m->cell) return false;
    FCrysSymBase finder(core, doc, m, m->name ? *m->name : wxString(), true);
    finder.Brute_ForceFind();
    return finder.Get_FCSym(-1) != nullptr;
}

std::vector<kxOccupationSite> kxOccupationSiteList(mol* m, atomL& sites, double tolerance)
{
    sites.DeleteContents(true);
    sites.Clear();
    std::vector<kxOccupationSite> rows;
    if (!m || !m->curGStep || !m->curGStep->atomLagen) return rows;
    const int step = m->curStep > 0 ? m->curStep - 1 : 0;
    std::vector<kvo_atom*> copies;
    for (kvo_atom* a : *m->curGStep->atomLagen) {
        if (!a || a->GetType() < 1) continue;
        const veca* p = a->HasPos(step) ? a->GetPosRef(step) : a->GetPosRef(0);
        auto* c = new kvo_atom(a->GetType(), p->x, p->y, p->z);
        c->SetOccupation(a->GetOccupation());
        c->SetLabel(a->GetLabel());
        c->SetSortNum(0);
        sites.Append(c);
        copies.push_back(c);
    }
    // One label per place that two or more independent atoms share.
    auto samePlace = [tolerance](const veca* p, const veca* q) {
        for (double d : {p->x - q->x, p->y - q->y, p->z - q->z})
            if (std::fabs(d - std::round(d)) >= tolerance) return false;
        return true;
    };
    int labels = 0;
    for (size_t i = 0; i < copies.size(); ++i) {
        if (copies[i]->GetSortNum() > 0) continue;
        for (size_t j = i + 1; j < copies.size(); ++j) {
            if (copies[j]->GetSortNum() > 0 || !samePlace(copies[i]->GetPosRef(0), copies[j]->GetPosRef(0)))
                continue;
            if (copies[i]->GetSortNum() == 0) copies[i]->SetSortNum(++labels);
            copies[j]->SetSortNum(copies[i]->GetSortNum());
        }
    }
    for (kvo_atom* c : copies) {
        if (c->GetOccupation() >= 1.0 && c->GetSortNum() == 0) continue;
        kxOccupationSite row;
        row.type = c->GetType();
        row.position = *c->GetPosRef(0);
        row.occupation = c->GetOccupation();
        row.label = c->GetSortNum();
        rows.push_back(row);
    }
    return rows;
}

wxString kxOccupationCounts(const mol* m, const std::function<wxString(int)>& symbol)
{
    std::vector<std::pair<int, int>> counts;
    if (m && m->atoms)
        for (const kvo_atom* a : *m->atoms) {
            if (!a) continue;
            auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == a->GetType(); });
            if (it == counts.end())
                counts.push_back({a->GetType(), 1});
            else
                ++it->second;
        }
    wxString out;
    for (const auto& [type, n] : counts) {
        if (!out.empty()) out += ", ";
        out += wxString::Format("%s %d", symbol ? symbol(type) : wxString::Format("%d", type), n);
    }
    return out;
}
