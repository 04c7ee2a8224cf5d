#include "build/QCModuleCore.h"

#include "base/kxUi.h"
#include "document/kxCore.h"
#include "model/GeometryTools.h"
#include "model/MolHelp.h"
#include "model/mol.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

// The bonds of one step as neighbour lists by atom index, sorted, so that "the first earlier atom
// bonded to this one" is a walk along a short list instead of a search through every bond.
class BondIndex {
public:
    BondIndex(const std::vector<kvo_atom*>& atoms, const bondL* bonds)
    {
        std::unordered_map<const kvo_atom*, int> index;
        index.reserve(atoms.size());
        for (size_t i = 0; i < atoms.size(); ++i) index.emplace(atoms[i], int(i));
        neighbours_.resize(atoms.size());
        if (bonds)
            for (const kvo_bond* b : *bonds) {
                if (!b) continue;
                auto i = index.find(b->GetAtomi()), j = index.find(b->GetAtomj());
                if (i == index.end() || j == index.end() || i->second == j->second) continue;
                neighbours_[size_t(i->second)].push_back(j->second);
                neighbours_[size_t(j->second)].push_back(i->second);
            }
        for (auto& n : neighbours_) {
            std::sort(n.begin(), n.end());
            n.erase(std::unique(n.begin(), n.end()), n.end());
        }
    }
    // The first atom with an index below `end`, bonded to `atom` and neither of the two excluded;
    // -1 when there is none.
    int FirstBefore(int end, int atom, int excluded1, int excluded2) const
    {
        if (atom < 0) return -1;
        for (int k : neighbours_[size_t(atom)]) {
            if (k >= end) break;
            if (k != excluded1 && k != excluded2) return k;
        }
        return -1;
    }

private:
    std::vector<std::vector<int>> neighbours_;
};

}  // namespace

bool kxHasZMatLines(const mol* r)
{
    return r && r->nZMat >= 0 && size_t(r->nZMat) < r->zmatList.GetCount() &&
           !r->zmatList.Item(size_t(r->nZMat))->IsEmpty();
}

bool kxConvert_2_ZMat(mol* r, int s)
{
    if (!r || !r->atoms) return false;
    if (s < 0) s = 0;
    const std::vector<kvo_atom*> atoms(r->atoms->begin(), r->atoms->end());
    const int count = int(atoms.size());
    const bondL* bonds = r->curGStep ? r->curGStep->bonds.get() : nullptr;
    const bool bonded = bonds && !bonds->IsEmpty();
    std::unique_ptr<BondIndex> index;
    if (bonded) index = std::make_unique<BondIndex>(atoms, bonds);
    auto pos = [s](kvo_atom* a) { return a->GetPosRef(s); };

    auto made = std::make_unique<zmatL>();
    int p1 = -1, p2 = -1, p3 = -1;
    int i = 0;
    for (int j = 0; j < count; ++j) {
        kvo_atom* x = atoms[size_t(j)];
        if (!x->GetBDShow(1, s)) continue;
        ++i;
        auto line = std::make_unique<_zmat>();
        line->num = j + 1;
        line->marked = 0;
        line->type = x->GetType();
        if (i == 2) {
            line->refAtom1 = atoms[size_t(p1)];
            line->dist = veca_distance(pos(x), pos(line->refAtom1));
        } else if (i == 3) {
            line->refAtom1 = atoms[size_t(p1)];
            line->refAtom2 = atoms[size_t(p2)];
            line->dist = veca_distance(pos(x), pos(line->refAtom1));
            line->angle = Calc_Winkel(pos(x), pos(line->refAtom1), pos(line->refAtom2));
        } else if (i >= 4) {
            int b = p1, c = p2, d = p3;
            if (bonded) {
                // Only atoms before this one may be references: the atom is bonded to its own
                // distance reference, and must not become its angle or dihedral reference.
                b = index->FirstBefore(j, j, -1, -1);
                if (b < 0) b = j - 1;
                c = index->FirstBefore(j, b, -1, -1);
                if (c < 0) c = (j - 2 == b) ? j - 1 : j - 2;
                d = index->FirstBefore(j, c, b, -1);
                if (d < 0)
                    for (int k = j - 1; k >= 0 && d < 0; --k)
                        if (k != c && k != b) d = k;
                p1 = b;
                p2 = c;
                p3 = d;
            }
            if (b < 0 || c < 0 || d < 0 || b >= j || c >= j || d >= j || b == c || b == d || c == d) {
                kxGetUi().Message(wxString::Format("No Z-matrix made: line %d finds no three distinct atoms before "
                                                   "its own to refer to.",
                                                   i),
                                  "Message");
                return false;
            }
            line->refAtom1 = atoms[size_t(b)];
            line->refAtom2 = atoms[size_t(c)];
            line->refAtom3 = atoms[size_t(d)];
            line->dist = veca_distance(pos(x), pos(line->refAtom1));
            line->angle = Calc_Winkel(pos(x), pos(line->refAtom1), pos(line->refAtom2));
            line->dihed = Calc_Dihed(pos(x), pos(line->refAtom1), pos(line->refAtom2), pos(line->refAtom3));
        }
        made->Append(line.release());
        if (i == 1) {
            p1 = j;
        } else if (i == 2) {
            p2 = p1;
            p1 = j;
        } else if (i == 3) {
            p3 = p2;
            p2 = p1;
            p1 = j;
        }
    }

    if (r->nZMat >= 0 && size_t(r->nZMat) < r->zmatList.GetCount()) r->zmatList.Item(size_t(r->nZMat))->Clear();
    r->nZMat = int(r->zmatList.GetCount());
    r->zmatList.Append(made.release());
    r->hasZMatrix = true;
    return true;
}

void kxQCPrepareZMatrix(kxCore* core, mol* r)
{
    if (!r) return;
    const int s = r->curStep > 0 ? r->curStep - 1 : 0;
    if (r->nZMat < 0 && !kxConvert_2_ZMat(r, s)) return;
    const int atoms = r->atoms ? int(r->atoms->GetCount()) : 0;
    if (!kxHasZMatLines(r) && atoms <= QC_MAX_MEASURED_ATOMS && core && core->helper)
        core->helper->Construct_ZMatrix(r, core, s);
}
