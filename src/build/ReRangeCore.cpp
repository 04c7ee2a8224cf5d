/*
 * Lists a document's atom types as text for a choice list, checks that its inputs are complete,
 * and hides atoms on the far faces of a cell that repeat an atom on the near faces. For the
 * hiding, the cell matrices are brought up to date first, the inverse turns positions into
 * fractions, and a hashed grid of these finds each partner. One bond of a hidden atom is moved to
 * its partner and flagged periodic.
 */
#include "build/ReRangeCore.h"

#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "model/AddHelp.h"
#include "model/Matrix_Ops.h"
#include "model/MolHelp.h"
#include "model/kvo_cryst.h"
#include "model/kvogstep.h"
#include "model/mol.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace {

constexpr double kReRangeCoreFace = 0.0001;

// Fractional positions in cells of kFace: a partner within kFace lies in the same or a
// neighbouring cell of the index.
struct FractionIndex {
    std::unordered_map<std::uint64_t, std::vector<size_t>> cells;

    // Floor keeps cells equally wide on both sides of zero: -0.00003 falls in cell -1 and 0.00003
    // in cell 0, so the neighbour search still pairs them.
    static std::int64_t Cell(double v) { return std::int64_t(std::floor(v / kReRangeCoreFace)); }
    static std::uint64_t Key(std::int64_t x, std::int64_t y, std::int64_t z)
    {
        // Different cells may share a key. This does no harm, because First compares the real
        // coordinates of every candidate.
        return (std::uint64_t(x) * 73856093u) ^ (std::uint64_t(y) * 19349663u) ^ (std::uint64_t(z) * 83492791u);
    }
    void Add(const veca& f, size_t i)
    {
        if (!std::isfinite(f.x) || !std::isfinite(f.y) || !std::isfinite(f.z)) return;
        // The limit keeps the conversion to an integer in range: 1e9 / 0.0001 is 1e13, which fits
        // 64 bits.
        if (std::fabs(f.x) > 1e9 || std::fabs(f.y) > 1e9 || std::fabs(f.z) > 1e9) return;
        cells[Key(Cell(f.x), Cell(f.y), Cell(f.z))].push_back(i);
    }
    // The first atom (lowest index) within kFace of f in every coordinate; -1 for none.
    long First(const veca& f, const std::vector<veca>& frac) const
    {
        if (!std::isfinite(f.x) || !std::isfinite(f.y) || !std::isfinite(f.z)) return -1;
        if (std::fabs(f.x) > 1e9 || std::fabs(f.y) > 1e9 || std::fabs(f.z) > 1e9) return -1;
        long best = -1;
        const std::int64_t cx = Cell(f.x), cy = Cell(f.y), cz = Cell(f.z);
        for (std::int64_t dx = -1; dx <= 1; ++dx)
            for (std::int64_t dy = -1; dy <= 1; ++dy)
                for (std::int64_t dz = -1; dz <= 1; ++dz) {
                    auto it = cells.find(Key(cx + dx, cy + dy, cz + dz));
                    if (it == cells.end()) continue;
                    for (size_t i : it->second) {
                        // Plain differences, with no wrap across the cell: 0.99999 does not match
                        // 0, so the caller must first map far-face coordinates to 0.
                        const veca& g = frac[i];
                        if (std::fabs(g.x - f.x) < kReRangeCoreFace && std::fabs(g.y - f.y) < kReRangeCoreFace && std::fabs(g.z - f.z) < kReRangeCoreFace &&
                            (best < 0 || long(i) < best))
                            best = long(i);
                    }
                }
        return best;
    }
};

}  // namespace

wxArrayString kxReRangeItems(kxCore* frame, KorvixMolecule* doc)
{
    wxArrayString items;
    if (!frame || !doc) return items;
    frame->Get_AzTypes(doc);
    const PrefsData* prefs = frame->atomPrefs ? frame->atomPrefs->prefsData.get() : nullptr;
    // Without preferences the type number itself serves as the item text.
    for (int type : doc->azTypes)
        items.Add(prefs ? prefs->Get_AtomSymbol(type, unsigned(doc->prefsIndex)) : wxString::Format("%d", type));
    return items;
}

bool kxReRangeMakeReady(bool centreChosen, bool cornerChosen, const wxString& steps)
{
    return centreChosen && cornerChosen && matoi(steps) > 0;
}

void kxReRangeMatrices(molhelp* helper, mol* m)
{
    if (!helper || !m || !m->cell) return;
    cryst* cell = m->cell.get();
    if (cell->GetBoxshape() > 0) helper->Generate_RotMat(cell);
    // Inverted after the step above, from cellMat as it then stands; kxStripCell relies on this
    // inverse.
    helper->invers_matrix(cell->invCellMat, cell->cellMat);
}

int kxStripCell(molhelp* helper, mol* m)
{
    if (!m || !m->cell || !m->atoms || !m->curGStep) return 0;
    kxReRangeMatrices(helper, m);
    const cryst* cell = m->cell.get();
    // curStep counts from 1 and positions from 0; a curStep of 0 also gives the first step.
    const int step = m->curStep - 1 < 0 ? 0 : m->curStep - 1;
    const size_t n = m->atoms->GetCount();
    std::vector<veca> frac(n);
    FractionIndex index;
    for (size_t i = 0; i < n; ++i) {
        Mult_PosRot(m->atoms->Item(i)->GetPosRef(step), cell->invCellMat, &frac[i]);
        index.Add(frac[i], i);
    }
    // The first bond of the step at each atom, either end.
    std::unordered_map<const kvo_atom*, kvo_bond*> firstBond;
    if (m->curGStep->bonds)
        for (kvo_bond* b : *m->curGStep->bonds) {
            if (!b) continue;
            // emplace keeps an existing entry, so the earliest bond in the list wins for each
            // atom.
            firstBond.emplace(b->GetAtomi(), b);
            firstBond.emplace(b->GetAtomj(), b);
        }

    int hidden = 0;
    for (size_t i = 0; i < n; ++i) {
        kvo_atom* atom = m->atoms->Item(i);
        // A copy, so the indexed fractions stay unwrapped. An atom at (1, 1, 0.5) looks directly
        // for one at (0, 0, 0.5).
        veca f = frac[i];
        bool onFace = false;
        for (double* c : {&f.x, &f.y, &f.z})
            if (std::fabs(*c - 1) < kReRangeCoreFace) {
                *c = 0;
                onFace = true;
            }
        if (!onFace) continue;
        const long e = index.First(f, frac);
        // Without a partner on the near side the atom stays shown.
        if (e < 0) continue;
        kvo_atom* partner = m->atoms->Item(size_t(e));
        if (partner != atom) {
            auto it = firstBond.find(atom);
            if (it != firstBond.end()) {
                kvo_bond* b = it->second;
                if (b->GetAtomi() == atom)
                    b->SetAtomi(partner, true);
                else
                    b->SetAtomj(partner, true);
                b->SetForm(b->GetForm() | BONDFORM_PERIODIC);
            }
        }
        // The atom is masked but stays in the list, so the indices in frac and the grid remain
        // valid throughout the loop.
        atom->SetAndDShow(0xfffe, step);
        ++hidden;
    }
    return hidden;
}
