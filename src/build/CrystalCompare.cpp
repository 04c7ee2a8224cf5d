/*
 * Scores every two documents by the mean distance between their atoms, turns the scores into
 * ordered text rows, and merges the pair behind a chosen row. The comparison folds cell
 * coordinates together across the cell boundary, then measures them through each crystal's own
 * matrix and through that of a common cell. It works on copies and leaves the records unchanged,
 * whereas the merge rewrites their cells, atoms and bonds. The document pointers kept in a pair
 * link the two stages: the merge goes ahead only if they still match the list.
 */
#include "build/CrystalCompare.h"

#include "document/DocumentMerge.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "model/MolHelp.h"
#include "model/mol.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

mol* FirstRecord(const KorvixMolecule* doc)
{
    return doc && !doc->mols.IsEmpty() ? doc->mols.Item(0) : nullptr;
}

// The independent atoms come from the current step alone. A null record, step or list all give
// null, so callers need a single test.
atomL* CrystalCompareIndependent(const mol* m)
{
    return m && m->curGStep && m->curGStep->atomLagen ? m->curGStep->atomLagen.get() : nullptr;
}

// The coordinates are a row vector multiplied from the left, so row 0 of M is the image of the
// first cell axis: f = (1, 0, 0) gives exactly that row. The fourth row and column are not read.
veca CrystalCompareToCartesian(const veca& f, const long double M[4][4])
{
    veca c;
    c.x = double(f.x * M[0][0] + f.y * M[1][0] + f.z * M[2][0]);
    c.y = double(f.x * M[0][1] + f.y * M[1][1] + f.z * M[2][1]);
    c.z = double(f.x * M[0][2] + f.y * M[1][2] + f.z * M[2][2]);
    return c;
}

double CrystalCompareDistance(const veca& p, const veca& q)
{
    const double dx = p.x - q.x, dy = p.y - q.y, dz = p.z - q.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Brings two cell coordinates together across the cell boundary: the first is lowered when it lies
// more than half a cell above, then the second when it lies more than half a cell above the first.
void CrystalCompareFold(double& a, double& b)
{
    // With a = 0.95 and b = 0.05 the difference 0.9 lowers a to -0.05, leaving the atoms 0.1 apart
    // instead of 0.9. A difference of exactly 0.5 stays, and each value moves by one cell at most.
    if (a - b > 0.5) a -= 1.0;
    if (b - a > 0.5) b -= 1.0;
}

wxString CrystalCompareRow(int i, int j, double mean)
{
    return wxString::Format("%d - %d : %.4f", i + 1, j + 1, mean);
}

// Writes the common cell vectors (the reference cell's, or the mean of the two) into `out`.
void CommonVectors(const cryst& a, const cryst& b, const cryst* reference, long double out[4][4])
{
    // Only the upper 3 x 3 part is written; the rest of `out` keeps what the caller put there.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out[r][c] = reference ? reference->boxVec[r][c] : (a.boxVec[r][c] + b.boxVec[r][c]) / 2.0L;
}

}  // namespace

kxCrystalComparison kxCompareCrystals(molhelp& helper, const std::vector<KorvixMolecule*>& docs, bool useFirstCell)
{
    kxCrystalComparison out;
    const int n = int(docs.size());
    mol* first = n > 0 ? FirstRecord(docs[0]) : nullptr;
    // With `useFirstCell` and no cell in the first document this stays null, and every pair is
    // then counted as unusable, even pairs that do not include that document.
    const cryst* reference = useFirstCell && first ? first->cell.get() : nullptr;
    for (int i = 0; i + 1 < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            mol* A = FirstRecord(docs[i]);
            mol* B = FirstRecord(docs[j]);
            atomL* la = CrystalCompareIndependent(A);
            atomL* lb = CrystalCompareIndependent(B);
            // Without cells, a reference cell or atoms there is no distance to average.
            if (!A || !B || !A->cell || !B->cell || (useFirstCell && !reference) || !la || !lb || la->IsEmpty() ||
                lb->IsEmpty()) {
                ++out.unusable;
                continue;
            }
            // The common vectors go into a copy, so neither record's cell changes. The matrix must
            // be generated after the vectors are set and before `common.cellMat` is read below.
            cryst common(*A->cell);
            CommonVectors(*A->cell, *B->cell, reference, common.boxVec);
            common.SetBoxshape(BOXSHAPE_VECTORS);
            helper.Generate_RotMat(&common);

            double ownSum = 0.0, commonSum = 0.0;
            // Atoms are matched by list position, and the surplus of the longer list is ignored: 4
            // and 6 atoms give 4 distances. Both lists are known to be non-empty here, so the
            // divisions by `count` below never divide by zero.
            const size_t count = std::min(la->GetCount(), lb->GetCount());
            for (size_t k = 0; k < count; ++k) {
                // Folding changes the coordinates, so it needs copies; the atoms keep their
                // positions.
                veca a = *la->Item(k)->GetPosRef(0);
                veca b = *lb->Item(k)->GetPosRef(0);
                CrystalCompareFold(a.x, b.x);
                CrystalCompareFold(a.y, b.y);
                CrystalCompareFold(a.z, b.z);
                // The own-cell distance also contains the difference between the cells. For an
                // atom at (0.5, 0, 0) in cubic cells of edge 10 and 12 it is |5 - 6| = 1, while in
                // the mean cell of edge 11 the two coincide and the distance is 0.
                ownSum += CrystalCompareDistance(CrystalCompareToCartesian(a, A->cell->cellMat), CrystalCompareToCartesian(b, B->cell->cellMat));
                commonSum += CrystalCompareDistance(CrystalCompareToCartesian(a, common.cellMat), CrystalCompareToCartesian(b, common.cellMat));
            }
            kxCrystalPair p;
            p.first = i;
            p.second = j;
            p.firstDoc = docs[i];
            p.secondDoc = docs[j];
            p.ownMean = ownSum / double(count);
            p.commonMean = commonSum / double(count);
            p.ownRow = CrystalCompareRow(i, j, p.ownMean);
            p.commonRow = CrystalCompareRow(i, j, p.commonMean);
            out.pairs.push_back(p);
        }
    }
    return out;
}

const wxString& kxCompareRow(const kxCrystalPair& pair, bool assimilated)
{
    return assimilated ? pair.commonRow : pair.ownRow;
}

std::vector<int> kxCompareOrder(const std::vector<kxCrystalPair>& pairs, bool assimilated, bool sorted)
{
    std::vector<int> order(pairs.size());
    for (size_t k = 0; k < pairs.size(); ++k) order[k] = int(k);
    if (!sorted) return order;
    // Rows are ordered by the mean as printed, as the person reads them; the stable sort keeps rows
    // of equal printed means in the order made.
    std::vector<double> key(pairs.size());
    // Means of 0.12341 and 0.12344 both print as 0.1234, so they get equal keys and keep their
    // order. The keys are indexed by pair, not by place in the result.
    for (size_t k = 0; k < pairs.size(); ++k) {
        const wxString printed = wxString::Format("%.4f", assimilated ? pairs[k].commonMean : pairs[k].ownMean);
        key[k] = std::strtod(printed.c_str().AsChar(), nullptr);
    }
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key[a] < key[b]; });
    return order;
}

kxAssimilateResult kxAssimilateCrystal(kxCore& core, const kxCrystalPair& pair, bool useFirstCell)
{
    kxList* list = core.docList.get();
    const int n = list ? list->CountItems() : 0;
    KorvixMolecule* into = pair.first < n ? list->ItemAt(pair.first) : nullptr;
    KorvixMolecule* from = pair.second < n ? list->ItemAt(pair.second) : nullptr;
    // The position and the identity of both documents must match. The pointers from the row are
    // only compared, never followed, as their documents may be gone.
    if (!into || !from || into != pair.firstDoc || from != pair.secondDoc) return ASSIMILATE_STALE;
    if (!kxShareFirstRecord(into, from)) return ASSIMILATE_STALE;

    mol* A = into->mols.Item(0);
    mol* B = into->mols.Item(1);
    // The record has already been taken over at this point, so a missing cell still counts as
    // done; only the common cell and the rebuild are left out.
    if (!A->cell || !B->cell) return ASSIMILATE_DONE;
    // The vectors are computed in full before the loop overwrites either cell; otherwise the
    // second record would get a mean taken with an already changed first cell.
    long double common[4][4] = {};
    CommonVectors(*A->cell, *B->cell, useFirstCell ? A->cell.get() : nullptr, common);
    molhelp& helper = *core.helper;
    for (mol* m : {A, B}) {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) m->cell->boxVec[r][c] = common[r][c];
        m->cell->SetBoxshape(BOXSHAPE_VECTORS);
        helper.Generate_RotMat(m->cell.get());
    }
    helper.Create_Gitter(A);
    helper.Create_Gitter(B);
    for (mol* m : {A, B}) {
        // A record without a current step has no independent atoms to build from and is passed
        // over. For the others the atoms come first, since the bonds are calculated from them.
        if (!m->curGStep) continue;
        helper.Create_AtomPos(m->atoms.get(), m->curGStep->atomLagen.get(), m->cell.get(), 0.001, 0, false, false,
                              false, false);
        helper.Calc_Bonds(m, 1, 0, 1.01, m->curGStep->bonds.get(), true, false, -1, false);
    }
    return ASSIMILATE_DONE;
}
