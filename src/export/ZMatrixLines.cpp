#include "export/ZMatrixLines.h"

#include "build/QCModuleCore.h"
#include "model/GeometryTools.h"
#include "model/kvoatom.h"
#include "model/kvobond.h"
#include "model/kvogstep.h"
#include "model/mol.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// An angle between references of different molecules is kept this far from 0 and 180 degrees:
// the molecules' places then hang on well-conditioned angles and torsions, so that a cluster of
// many small (often straight) molecules builds back as it stands.
constexpr double kFarAngle = 25.0;

bool FarAngle(double degrees) { return degrees > kFarAngle && degrees < 180.0 - kFarAngle; }

// The lines of a Z-matrix a program accepts, made from the record's Z-matrix: every angle lies
// strictly between 0 and 180 degrees and every dihedral turns about three atoms off one line. A
// line that meets this keeps its references and values; another gets the nearest earlier lines
// that do, and where none can (three atoms in a row on one line, as in CO2 or along a chain of
// triple bonds) a dummy atom is placed 1 A from its bond partner at right angles to that line,
// as Gaussian's manual does for linear molecules. The dummies' own values are constants.
// Each line belongs to a molecule (its fragment): once a molecule has lines, its next atom takes
// its references there first, and angles through atoms of other molecules stay far from straight.
class ZMatrixBuilder {
public:
    explicit ZMatrixBuilder(int firstDummy) : nextDummy_(firstDummy) {}

    // False when a line's atom cannot be placed so (the lines are then written as they are).
    // `lineOf` gives the line of each atom written so far, `fragment` the atom's molecule.
    bool Add(const _zmat* z, const veca& place, int fragment, const std::unordered_map<const kvo_atom*, int>& lineOf)
    {
        auto lineOfAtom = [&](const kvo_atom* a) {
            const auto it = lineOf.find(a);
            return it == lineOf.end() ? -1 : it->second;
        };
        frag_ = fragment;
        kxZMatrixLine line;
        line.type = z->type;
        line.number = z->num;
        line.place = place;
        const int own[3] = {lineOfAtom(z->refAtom1), lineOfAtom(z->refAtom2), lineOfAtom(z->refAtom3)};
        int ref[3] = {own[0], own[1], own[2]};
        int need = std::min(int(lines_.size()), 3);
        // A molecule's first atoms, which need lines of other molecules, are placed anew (from the
        // first lines written) rather than from whatever atoms the record's lines name.
        if (OwnLines() < need || !Fits(place, ref, need)) {
            // New references start from the atom's nearest neighbour b (its bond partner). When the
            // atom continues the line from b's own nearest neighbour c, it is placed as Gaussian's
            // manual places atoms along a line: at 90 degrees to a dummy atom on b and turned
            // about b-X from c; b gets that dummy unless it has one.
            const int partner = Nearest(place);
            const int before = NearestBut(At(partner), partner);
            bool placed = false;
            if (need >= 2 && before >= 0 && !kxClearAngle(Angle(place, partner, before))) {
                const auto has = dummyOf_.find(partner);
                const int dummy = has != dummyOf_.end() ? has->second : AddDummy(place, partner) ? Count() - 1 : -1;
                need = std::min(int(lines_.size()), 3);
                const int line3[3] = {partner, dummy, before};
                if (dummy >= 0 && Fits(place, line3, need)) {
                    std::copy(line3, line3 + 3, ref);
                    placed = true;
                }
            }
            if (!placed && !Search(place, need, partner, false, ref)) {
                if (need < 2 || !AddDummy(place, partner)) return false;
                need = std::min(int(lines_.size()), 3);
                if (!Search(place, need, partner, false, ref)) return false;
            }
        }
        // The line's flags say which of its values are constants: the bond length's first, the
        // angle's third, the dihedral's second.
        line.fixed[0] = z->vary[0], line.fixed[1] = z->vary[2], line.fixed[2] = z->vary[1];
        const bool ownReferences = std::equal(ref, ref + need, own);
        const double given[3] = {z->dist, z->angle, z->dihed};
        Measure(line, ref, need);
        // Unchanged references keep the values as the Z-matrix gives them.
        if (ownReferences)
            for (int k = 0; k < need; ++k) line.value[k] = given[k];
        lines_.push_back(line);
        fragOf_.push_back(frag_);
        ++linesIn_[frag_];
        return true;
    }

    int Count() const { return int(lines_.size()); }
    std::vector<kxZMatrixLine> Take() { return std::move(lines_); }

private:
    const veca& At(int line) const { return lines_[size_t(line)].place; }
    double Angle(const veca& a, int b, int c) const { return Calc_Winkel(&a, &At(b), &At(c)); }
    bool Own(int line) const { return fragOf_[size_t(line)] == frag_; }
    int OwnLines() const
    {
        const auto it = linesIn_.find(frag_);
        return it == linesIn_.end() ? 0 : it->second;
    }
    // An angle at b between a and c: clear of 0 and 180, far from them when it runs through another
    // molecule (`across`).
    static bool Clear(double degrees, bool across) { return across ? FarAngle(degrees) : kxClearAngle(degrees); }

    // Whether references r[0..need) are distinct earlier lines that make the angles clear, the
    // molecule's own lines first (as many as it has).
    bool Fits(const veca& p, const int r[3], int need) const
    {
        const int n = int(lines_.size());
        for (int k = 0; k < need; ++k) {
            if (r[k] < 0 || r[k] >= n) return false;
            for (int i = 0; i < k; ++i)
                if (r[i] == r[k]) return false;
        }
        const int own = std::min(OwnLines(), need);
        for (int k = 0; k < own; ++k)
            if (!Own(r[k])) return false;
        if (need >= 2 && !Clear(Angle(p, r[0], r[1]), !Own(r[0]) || !Own(r[1]))) return false;
        if (need >= 3 && !Clear(Angle(At(r[0]), r[1], r[2]), !Own(r[0]) || !Own(r[1]) || !Own(r[2]))) return false;
        return true;
    }

    // Every earlier line, the molecule's own first by their distance from p, then the others
    // from the first line on, `first` (when a line) at the front. Another molecule is placed
    // from the first lines written, not from the one placed just before it: an error of a
    // molecule's few short bonds, swung over the distance to the next one, would grow from
    // molecule to molecule.
    std::vector<int> ByDistance(const veca& p, int first) const
    {
        std::vector<std::tuple<bool, double, int>> d;
        for (int k = 0; k < int(lines_.size()); ++k)
            if (k != first) d.emplace_back(!Own(k), Own(k) ? veca_distance(&p, &At(k)) : double(k), k);
        std::sort(d.begin(), d.end());
        std::vector<int> out;
        if (first >= 0 && first < int(lines_.size())) out.push_back(first);
        for (const auto& e : d) out.push_back(std::get<2>(e));
        return out;
    }
    int Nearest(const veca& p) const { return ByDistance(p, -1).front(); }
    // The line nearest to p other than `but`; -1 when there is none.
    int NearestBut(const veca& p, int but) const
    {
        for (int k : ByDistance(p, -1))
            if (k != but) return k;
        return -1;
    }

    // References that fit, the bond partner `b` first (only `b` when `onlyB`), the others nearest
    // first. The work is bounded, so that no structure takes long.
    bool Search(const veca& p, int need, int b, bool onlyB, int r[3]) const
    {
        if (lines_.empty() || need == 0) return need == 0;
        long budget = 400000;
        const long n = long(lines_.size());
        std::vector<int> bs = ByDistance(p, b);
        if (onlyB) bs.resize(1);
        for (int nb : bs) {
            r[0] = nb;
            if (need == 1) return Fits(p, r, 1);
            if ((budget -= n) < 0) return false;
            for (int nc : ByDistance(At(nb), -1)) {
                if (nc == nb) continue;
                r[1] = nc;
                if (!Fits(p, r, 2)) continue;
                if (need == 2) return true;
                if ((budget -= n) < 0) return false;
                for (int nd : ByDistance(At(nc), -1)) {
                    if (nd == nb || nd == nc) continue;
                    r[2] = nd;
                    if (Fits(p, r, 3)) return true;
                }
            }
        }
        return false;
    }

    // A dummy atom 1 A from line b, at right angles to the line from b to p, towards the earlier
    // line that lies farthest off that line (any side when all lie on it). It belongs to b's molecule.
    bool AddDummy(const veca& p, int b)
    {
        const veca& at = At(b);
        double axis[3] = {p.x - at.x, p.y - at.y, p.z - at.z};
        double len = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
        if (len < 1e-9) return false;
        for (double& v : axis) v /= len;
        auto across = [&](const veca& q, double out[3]) {
            double d[3] = {q.x - at.x, q.y - at.y, q.z - at.z};
            const double along = d[0] * axis[0] + d[1] * axis[1] + d[2] * axis[2];
            for (int k = 0; k < 3; ++k) out[k] = d[k] - along * axis[k];
            return std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
        };
        double u[3] = {0, 0, 0}, best = 0;
        for (const kxZMatrixLine& line : lines_) {
            double c[3];
            const double off = across(line.place, c);
            if (off > best) best = off, u[0] = c[0], u[1] = c[1], u[2] = c[2];
        }
        if (best < 0.1) {
            // The axis least along the line, made square to it.
            const int k = std::fabs(axis[0]) < 0.6 ? 0 : std::fabs(axis[1]) < 0.6 ? 1 : 2;
            double e[3] = {0, 0, 0};
            e[k] = 1;
            const veca q(at.x + e[0], at.y + e[1], at.z + e[2]);
            best = across(q, u);
        }
        kxZMatrixLine dummy;
        dummy.number = nextDummy_;
        dummy.place = veca(at.x + u[0] / best, at.y + u[1] / best, at.z + u[2] / best);
        const int need = std::min(int(lines_.size()), 3);
        int ref[3];
        const int atomFragment = frag_;
        frag_ = fragOf_[size_t(b)];
        const bool found = Search(dummy.place, need, b, true, ref);
        if (found) {
            Measure(dummy, ref, need);
            for (bool& f : dummy.fixed) f = true;
            dummyOf_[b] = int(lines_.size());
            lines_.push_back(dummy);
            fragOf_.push_back(frag_);
            ++linesIn_[frag_];
            ++nextDummy_;
        }
        frag_ = atomFragment;
        return found;
    }

    void Measure(kxZMatrixLine& line, const int ref[3], int need) const
    {
        for (int k = 0; k < 3; ++k) line.ref[k] = k < need ? ref[k] : -1;
        if (need >= 1) line.value[0] = veca_distance(&line.place, &At(ref[0]));
        if (need >= 2) line.value[1] = Angle(line.place, ref[0], ref[1]);
        if (need >= 3) line.value[2] = Calc_Dihed(&line.place, &At(ref[0]), &At(ref[1]), &At(ref[2]));
    }

    int nextDummy_;
    int frag_ = 0;
    std::vector<kxZMatrixLine> lines_;
    std::vector<int> fragOf_;
    std::unordered_map<int, int> linesIn_;   // fragment -> its lines so far
    std::unordered_map<int, int> dummyOf_;   // line -> the dummy atom placed on it
};

// The molecule of each atom of the record: the atoms joined by the bonds of its current step. A
// record without bonds is one molecule.
std::vector<int> Fragments(const std::vector<kvo_atom*>& atoms, const mol* record)
{
    std::vector<int> parent(atoms.size());
    std::iota(parent.begin(), parent.end(), 0);
    const bondL* bonds = record->curGStep ? record->curGStep->bonds.get() : nullptr;
    if (!bonds || bonds->IsEmpty()) return std::vector<int>(atoms.size(), 0);
    std::unordered_map<const kvo_atom*, int> index;
    for (size_t k = 0; k < atoms.size(); ++k) index[atoms[k]] = int(k);
    auto root = [&](int i) {
        while (parent[size_t(i)] != i) i = parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
        return i;
    };
    for (const kvo_bond* b : *bonds) {
        const auto i = index.find(b->GetAtomi()), j = index.find(b->GetAtomj());
        if (i == index.end() || j == index.end()) continue;
        parent[size_t(root(i->second))] = root(j->second);
    }
    std::vector<int> out(atoms.size());
    for (size_t k = 0; k < atoms.size(); ++k) out[k] = root(int(k));
    return out;
}

}  // namespace

bool kxPlaceZMatrix(const zmatL& lines, mol* record, std::vector<kxZMatrixLine>& out)
{
    out.clear();
    if (!record || !record->atoms) return false;
    const int step = record->curStep > 0 ? record->curStep - 1 : 0;
    const std::vector<kvo_atom*> atoms(record->atoms->begin(), record->atoms->end());
    const std::vector<int> fragment = Fragments(atoms, record);
    int firstDummy = 1;
    for (const kvo_atom* a : atoms) firstDummy = std::max(firstDummy, a->GetNum() + 1);
    ZMatrixBuilder made(firstDummy);
    std::unordered_map<const kvo_atom*, int> lineOf;
    for (const _zmat* z : lines) {
        const int j = z->num - 1;
        if (j < 0 || size_t(j) >= atoms.size() || atoms[size_t(j)]->GetType() != z->type ||
            !made.Add(z, *atoms[size_t(j)]->GetPosRef(step), fragment[size_t(j)], lineOf))
            return false;
        // A dummy the atom needed comes before its own line.
        lineOf[atoms[size_t(j)]] = made.Count() - 1;
    }
    out = made.Take();
    return true;
}
