/*
 * Holds the groundwork of a crystal symmetry search: it checks cell and tolerance, turns positions
 * into fractional ones, resets a candidate and builds its cell atoms. Add_CellImages appends
 * shifted copies behind these atoms and Drop_CellImages cuts them off again, which works as long
 * as the order of the list is kept and the count from before is passed. PartnerIndex finds atoms
 * of one element near a point, on request also across cell borders.
 */
#include "symmetry/FCrysSymCore.h"

#include "model/Matrix_Ops.h"
#include "model/MolHelp.h"
#include "symmetry/SymTestMath.h"

bool symtest::CellUsable(const cryst* cell)
{
    if (!cell) return false;
    // Finiteness is tested first because a NaN would pass the check below: comparing it with 1e-6
    // gives false.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (!std::isfinite(double(cell->cellMat[r][c])) || !std::isfinite(double(cell->invCellMat[r][c])))
                return false;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // Cell matrix times inverse must give the unit matrix within 1e-6. A cell of zeros
            // gives 0 on the diagonal, is off by 1 and is refused.
            long double s = 0;
            for (int k = 0; k < 3; ++k) s += cell->cellMat[r][k] * cell->invCellMat[k][c];
            if (std::fabs(double(s) - (r == c ? 1.0 : 0.0)) > 1e-6) return false;
        }
    return true;
}

bool symtest::BeginCartesian(atomL* list, const cryst* cell, int step, double tol, std::vector<veca>* frac,
                             bool* verdict)
{
    *verdict = true;
    // The result tells whether to go on. With false, the verdict is final: true for a missing or
    // empty list, false for an unusable cell or tolerance. With true, the verdict is false so far
    // and frac holds one position per atom in list order.
    if (!list) return false;
    // Number 0 marks an atom as not yet matched; Scan_Atoms looks for it.
    for (kvo_atom* a : *list) a->SetNum(0);
    if (list->IsEmpty()) return false;
    *verdict = false;
    if (!CellUsable(cell) || !ToleranceUsable(tol)) return false;
    frac->resize(list->GetCount());
    for (size_t i = 0; i < list->GetCount(); ++i)
        Mult_PosRot(list->Item(i)->GetPosRef(step), cell->invCellMat, &(*frac)[i]);
    return true;
}

FCrysSymCore::FCrysSymCore(kxCore* frame, molhelp* helper) : frame(frame), helper(helper) {}

FCrysSymCore::~FCrysSymCore() { Set_Candidate(nullptr); }

void FCrysSymCore::Init_FC(fcsym* cand)
{
    if (!cand) return;
    cand->settingCode = 0;
    // The masks are reset through member pointers, so a mask added to fcsym has to be added here
    // too.
    for (fcmask fcsym::*m : {&fcsym::invMask, &fcsym::glideXMask, &fcsym::glide8Mask, &fcsym::glideYMask,
                             &fcsym::glideZMask, &fcsym::mirrMask, &fcsym::fdMirrMask, &fcsym::c3DiagMask,
                             &fcsym::c2DiagMask, &fcsym::fdGlideMask1, &fcsym::fdGlideMask2, &fcsym::fdGlideMask3,
                             &fcsym::fdGlideMask4, &fcsym::c3barMask})
        cand->*m = 0;
    cand->label.clear();
    if (helper) {
        helper->Clear_AtomL(&cand->atoms, true);
        helper->Clear_AtomL(&cand->indepAtoms, true);
    } else {
        // DeleteContents comes before Clear so that the atoms are freed along with their entries.
        cand->atoms.DeleteContents(true);
        cand->atoms.Clear();
        cand->indepAtoms.DeleteContents(true);
        cand->indepAtoms.Clear();
    }
}

bool FCrysSymCore::Scan_Atoms(atomL* list)
{
    // A missing or empty list counts as fully matched; null entries are passed over.
    if (!list) return true;
    for (kvo_atom* a : *list)
        if (a && a->GetNum() == 0) return false;
    return true;
}

size_t FCrysSymCore::Make_CellAtoms(mol* structure, atomL* working, cryst* cell, fcsym* cand)
{
    if (!cand) return 0;
    // A candidate searched again starts from an empty cell rather than piling a second copy on
    // the first.
    cand->cellAtoms.DeleteContents(true);
    cand->cellAtoms.Clear();
    // The core's own list is renewed before the checks, so a call that returns 0 leaves no atoms
    // of an earlier candidate behind.
    cellAtoms = std::make_unique<atomL>(true);
    if (!helper || !working || !cell) return 0;
    helper->Make_RevUnitCell(structure, working, &cand->cellAtoms, cell, 0.0001, 0, 0, true, false, false, false,
                             false);
    helper->Make_RevUnitCell(structure, working, cellAtoms.get(), cell, 0.0001, 0, 0, true, false, false, false,
                             false);
    return cand->cellAtoms.GetCount();
}

void FCrysSymCore::Add_CellImages(fcsym* cand)
{
    if (!cand) return;
    // The count is taken before the loop because images go into the same list; otherwise they
    // would get images themselves.
    const size_t n = cand->cellAtoms.GetCount();
    for (size_t j = 0; j < n; ++j) {
        kvo_atom* a = cand->cellAtoms.Item(j);
        a->SetSortNum(0);
        const veca p = *a->GetPosRef(step);
        // Shifts run from -2 to 1 in x and y, with z kept: 4 x 4 less the atom itself makes 15
        // images, so 10 atoms grow to 160 entries.
        for (int m = -2; m <= 1; ++m)
            for (int k = -2; k <= 1; ++k) {
                if (m == 0 && k == 0) continue;
                auto* image = new kvo_atom();
                image->SetType(a->GetType());
                image->SetPos(p.x + m, p.y + k, p.z, 0);
                // Images carry their source's position plus 1, so the first atom gives 1 and a
                // sort number of 0 is left to the originals.
                image->SetNum(int(j) + 1);
                image->SetSortNum(int(j) + 1);
                cand->cellAtoms.Append(image);
            }
    }
}

void FCrysSymCore::Drop_CellImages(fcsym* cand, size_t n)
{
    if (!cand) return;
    cand->cellAtoms.DeleteContents(true);
    while (cand->cellAtoms.GetCount() > n) cand->cellAtoms.Erase(cand->cellAtoms.GetCount() - 1);
}

// ---------------------------------------------------------------- partner index

void symtest::PartnerIndex::Add(const veca& key, int element)
{
    // The element is stored even for a key that is not finite, because types_ is read by the
    // index's numbers and both must stay in step.
    types_.push_back(element);
    index_.Add(key.x, key.y, key.z, element);
    if (!Finite(key)) return;
    const double v[3] = {key.x, key.y, key.z};
    for (int c = 0; c < 3; ++c) {
        // The first finite key sets both bounds, as any_ is still false; later ones widen them.
        if (!any_ || v[c] < lo_[c]) lo_[c] = v[c];
        if (!any_ || v[c] > hi_[c]) hi_[c] = v[c];
    }
    any_ = true;
}

long symtest::PartnerIndex::First(double x, double y, double z, int element, long after,
                                  const std::function<bool(long)>& accept) const
{
    if (!ToleranceUsable(tol_) || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return -1;
    // The index filters by element only for real elements; an atom of no element (-1) pairs only
    // with atoms of no element.
    return index_.FirstNear(x, y, z, element, after, [&](long k) {
        return types_[size_t(k)] == element && (!accept || accept(k));
    });
}

long symtest::PartnerIndex::FirstShifted(const double target[3], const bool wrap[3], int element, long after,
                                         const std::function<bool(long)>& accept) const
{
    // Without a finite key the bounds hold nothing to compare with.
    if (!any_) return -1;
    long best = -1;
    for (int sx = -1; sx <= 1; ++sx)
        for (int sy = -1; sy <= 1; ++sy)
            for (int sz = -1; sz <= 1; ++sz) {
                const int s[3] = {sx, sy, sz};
                double c[3];
                bool reachable = true;
                for (int k = 0; k < 3 && reachable; ++k) {
                    if (s[k] != 0 && !wrap[k]) reachable = false;
                    // With tolerance 0.1, keys from 0 to 0.9 and target 0.95 on a wrapped axis,
                    // shift -1 gives -0.05 and is looked up, while shift 1 gives 1.95 and is
                    // skipped.
                    c[k] = target[k] + s[k];
                    // A shifted box that no stored key reaches needs no look-up.
                    if (c[k] + tol_ <= lo_[k] || c[k] - tol_ >= hi_[k]) reachable = false;
                }
                if (!reachable) continue;
                long k = First(c[0], c[1], c[2], element, after, accept);
                // The lowest number found wins, so the result does not depend on the order in
                // which the shifts are tried.
                if (k >= 0 && (best < 0 || k < best)) best = k;
            }
    return best;
}
