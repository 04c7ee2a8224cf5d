// The searches of the space-group finder: the element search of one candidate (family flags, every
// element test in a fixed order, the reduced cell, the centring, the decision, the list of elements
// and the group number), the search over the candidates, and the brute-force search over the
// settings of the cell's lattice families.
#include "base/kxUi.h"
#include "model/AddHelp.h"
#include "model/Matrix_Ops.h"
#include "model/MolHelp.h"
#include "model/SpatialGrid.h"
#include "model/kvo_cryst.h"
#include "model/kvogstep.h"
#include "model/mol.h"
#include "symmetry/FCrysSymCore.h"
#include "symmetry/Symetry.h"
#include "symmetry/crystpref.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace {

constexpr double kCentringTol = 0.01;

// Powers of two from `first` to `last`.
template <class F>
void ForCodes(int first, int last, F f)
{
    for (int c = first; c <= last; c *= 2) f(c);
}

// Fresh copies (position 0 into position 0) of the atoms of a list.
void FCrysSymSearchCopyAtoms(const atomL& from, atomL* to)
{
    for (kvo_atom* a : from)
        if (a) to->Append(new kvo_atom(a, 0, 0));
}

// Fresh copies of the atoms of a structure list with the position of the structure's shown step
// `shown` as their position 0, where the finder reads every atom (an independent atom keeps the
// position of its geometry step at that step's index).
void FCrysSymSearchCopyShown(molhelp* helper, const atomL& from, atomL* to, int shown)
{
    for (kvo_atom* a : from) {
        if (!a) continue;
        auto* c = new kvo_atom();
        helper->Copy_Atom_AllPos(a, c, true);
        if (shown > 0 && a->HasPos(shown)) {
            const veca p = *a->GetPosRef(shown);
            c->SetPos(p.x, p.y, p.z, 0);
        }
        to->Append(c);
    }
}

}  // namespace

// Cartesian points taken modulo the lattice of a cell: each is folded into the cell and kept once
// (points within `tol` on every coordinate of one element are one point), and is found again from
// any of its lattice images.
class FCrysSymCore::CellPoints {
public:
    CellPoints(const ::cryst* cell, double tol) : cell_(cell), index_(tol) {}
    // Adds a point unless it is one already.
    void Add(const veca& p, int element)
    {
        double f[3];
        Fold(p, f);
        if (Find(f, element, [](long) { return true; }) >= 0) return;
        const long id = long(count_++);
        // Beside the folded point, its images across the faces it lies near, so that a point a
        // hair on the other side of such a face finds it.
        int lo[3], hi[3];
        for (int k = 0; k < 3; ++k) {
            lo[k] = f[k] > 1 - kFaceWidth ? -1 : 0;
            hi[k] = f[k] < kFaceWidth ? 1 : 0;
        }
        for (int i = lo[0]; i <= hi[0]; ++i)
            for (int j = lo[1]; j <= hi[1]; ++j)
                for (int k = lo[2]; k <= hi[2]; ++k) {
                    const veca c = Cartesian(f[0] + i, f[1] + j, f[2] + k);
                    index_.Add(c.x, c.y, c.z, element);
                    ids_.push_back(id);
                }
    }
    size_t Count() const { return count_; }
    // The point near p (or one of its lattice images) that `accept` takes, or -1.
    long Find(const veca& p, int element, const std::function<bool(long)>& accept) const
    {
        double f[3];
        Fold(p, f);
        return Find(f, element, accept);
    }

private:
    // Wide enough for any tolerance the finder is given against the lattice lengths of a crystal.
    static constexpr double kFaceWidth = 0.05;
    void Fold(const veca& p, double f[3]) const
    {
        veca q;
        Mult_PosRot(&p, cell_->invCellMat, &q);
        f[0] = q.x - std::floor(q.x);
        f[1] = q.y - std::floor(q.y);
        f[2] = q.z - std::floor(q.z);
    }
    veca Cartesian(double x, double y, double z) const
    {
        veca c;
        Mult_PosRot(x, y, z, cell_->cellMat, &c);
        return c;
    }
    long Find(const double f[3], int element, const std::function<bool(long)>& accept) const
    {
        const veca c = Cartesian(f[0], f[1], f[2]);
        const long k = index_.FirstNear(c.x, c.y, c.z, element, -1, [&](long j) { return accept(ids_[size_t(j)]); });
        return k >= 0 ? ids_[size_t(k)] : -1;
    }
    const ::cryst* cell_;
    kxNearIndex index_;
    std::vector<long> ids_;  // the point each entry of the index stands for
    size_t count_ = 0;
};

// ---------------------------------------------------------------- state

void FCrysSymCore::Set_Candidate(fcsym* cand)
{
    for (fcsym* c : candL)
        if (c != cand && c != baseCand.get()) delete c;
    candL.DeleteContents(false);
    candL.Clear();
    if (cand) candL.Append(cand);
}

fcsym* FCrysSymCore::Get_FCSym(int i) const
{
    if (i == -1) return candL.GetLast();
    if (i < 0) return nullptr;
    return candL.Item(size_t(i));
}

wxString FCrysSymCore::Atom_Symbol(int type) const { return wxString::Format("%d", type); }

void FCrysSymCore::Load_Structure(mol* m)
{
    structure = m;
    if (!m) return;
    step = m->curStep - 1;
    shownStep = std::max(0, step);
    auto fill = [&](fcsym* cand) {
        Init_FC(cand);
        cand->label = "normal";
        if (m->atoms) {
            atomL shownAtoms(false);
            for (kvo_atom* a : *m->atoms)
                if (a && a->GetBDShow(1, step)) shownAtoms.Append(a);
            FCrysSymSearchCopyShown(helper, shownAtoms, &cand->atoms, shownStep);
        }
        if (m->curGStep && m->curGStep->atomLagen)
            FCrysSymSearchCopyShown(helper, *m->curGStep->atomLagen, &cand->indepAtoms, shownStep);
    };
    auto* first = new fcsym();
    fill(first);
    Set_Candidate(first);
    baseCand = std::make_unique<fcsym>();
    fill(baseCand.get());
    cellL.clear();
    cellL.push_back(m->cell ? std::make_unique<::cryst>(m->cell.get()) : nullptr);
}

void FCrysSymCore::Reset_Atoms()
{
    groupNr = 0;
    latticeText.clear();
    foundText.clear();
    convertEnabled = false;
    fcsym* first = Get_FCSym(0);
    if (!first || !structure) return;
    helper->Clear_AtomL(&first->atoms, true);
    helper->Clear_AtomL(&first->indepAtoms, true);
    first->atoms.DeleteContents(true);
    first->indepAtoms.DeleteContents(true);
    if (structure->atoms) FCrysSymSearchCopyShown(helper, *structure->atoms, &first->atoms, shownStep);
    if (atomL* lagen = OpenedIndependent())
        FCrysSymSearchCopyShown(helper, *lagen, &first->indepAtoms, shownStep);
}

atomL* FCrysSymCore::OpenedIndependent() const
{
    if (!structure) return nullptr;
    _gstep* g = structure->steps && size_t(shownStep) < structure->steps->GetCount()
                    ? structure->steps->Item(size_t(shownStep))
                    : structure->curGStep;
    return g ? g->atomLagen.get() : nullptr;
}

void FCrysSymCore::Fill_ElemRows(const fcsym* cand)
{
    Clear_ElemRows();
    if (!cand) return;
    const size_t n = std::min(cand->texts.GetCount(), std::min(cand->tags.GetCount(), cand->codes.GetCount()));
    for (size_t i = 0; i < cand->texts.GetCount() && i < 12; ++i) {
        elemRows.Add(cand->texts[i]);
        if (i < n) {
            rowTags.Add(cand->tags[i]);
            rowCodes.Add(cand->codes[i]);
        }
    }
    if (cand->texts.GetCount() > 12) elemRows.Add("And more...");
}

void FCrysSymCore::Clear_ElemRows()
{
    elemRows.Clear();
    rowTags.Clear();
    rowCodes.Clear();
    ++rowsListing;
}

// ---------------------------------------------------------------- centring

char FCrysSymCore::Find_Centring(atomL* working, const ::cryst* cell, const fcsym* cand)
{
    if (!working || !cell || !cand) return 'P';
    kvo_atom* origin = nullptr;
    for (kvo_atom* a : *working) {
        veca f;
        Mult_PosRot(a->GetPosRef(step), const_cast<::cryst*>(cell)->invCellMat, &f);
        if (std::fabs(f.x) < kCentringTol && std::fabs(f.y) < kCentringTol && std::fabs(f.z) < kCentringTol) {
            origin = a;
            break;
        }
    }
    for (kvo_atom* a : *working) a->SetSortNum(0);
    if (!origin) return 'P';

    const double ha = double(cell->GetXLatt()) / 2, hb = double(cell->GetYLatt()) / 2,
                 hc = double(cell->GetZLatt()) / 2;
    const size_t n = working->GetCount();
    // Atoms by Cartesian place, so that the partners at a given offset are looked up rather than
    // searched for among all atoms.
    kxNearIndex index(kCentringTol);
    std::vector<veca> pos(n);
    for (size_t i = 0; i < n; ++i) {
        kvo_atom* a = working->Item(i);
        pos[i] = *a->GetPosRef(step);
        index.Add(pos[i].x, pos[i].y, pos[i].z, a->GetType() >= 0 ? a->GetType() : -2);
    }
    // Every atom of A's element (other than A) whose absolute coordinate differences from A lie
    // within the tolerance of (dx, dy, dz).
    auto partners = [&](size_t i, double dx, double dy, double dz) {
        std::vector<size_t> out;
        const int type = working->Item(i)->GetType();
        for (int sx : {1, -1})
            for (int sy : {1, -1})
                for (int sz : {1, -1}) {
                    if ((sx < 0 && dx == 0) || (sy < 0 && dy == 0) || (sz < 0 && dz == 0)) continue;
                    const double x = pos[i].x + sx * dx, y = pos[i].y + sy * dy, z = pos[i].z + sz * dz;
                    long k = -1;
                    while ((k = index.FirstNear(x, y, z, -1, k, [&](long j) {
                                return size_t(j) != i && working->Item(size_t(j))->GetType() == type;
                            })) >= 0)
                        if (std::find(out.begin(), out.end(), size_t(k)) == out.end()) out.push_back(size_t(k));
                }
        return out;
    };
    auto allMatched = [&]() {
        for (kvo_atom* a : *working)
            if (a->GetSortNum() == 0) return false;
        return true;
    };
    auto body = [&]() {
        for (size_t i = 0; i < n; ++i) {
            if (working->Item(i)->GetSortNum() != 0) continue;
            for (size_t j : partners(i, ha, hb, hc)) {
                working->Item(i)->SetSortNum(1);
                working->Item(j)->SetSortNum(1);
            }
        }
        return allMatched();
    };
    auto face = [&]() {
        for (size_t i = 0; i < n; ++i) {
            if (working->Item(i)->GetSortNum() != 0) continue;
            const std::vector<size_t> bs = partners(i, ha, hb, 0), cs = partners(i, ha, 0, hc),
                                      ds = partners(i, 0, hb, hc);
            for (size_t b : bs)
                for (size_t c : cs)
                    for (size_t d : ds) {
                        if (b == c || b == d || c == d) continue;
                        for (size_t k : {i, b, c, d}) working->Item(k)->SetSortNum(1);
                    }
        }
        return allMatched();
    };

    if (cand->cubic || cand->orthorhombic) {
        if (body()) return 'I';
        for (kvo_atom* a : *working) a->SetSortNum(0);
        return face() ? 'F' : 'P';
    }
    if (cand->tetragonal || cand->trigonal) return body() ? 'I' : 'P';
    if (!cand->hexagonal && cand->monoclinic) {
        // The C test reads the structure's own cell, whatever cell the candidate has.
        const ::cryst* own = structure && structure->cell ? structure->cell.get() : nullptr;
        if (!own) return 'P';
        const double points[3][3] = {{0.5, 0.5, 0}, {0.5, 0, 0.5}, {0, 0.5, 0.5}};
        for (kvo_atom* a : *working) {
            if (a->GetType() != origin->GetType()) continue;
            veca f;
            Mult_PosRot(a->GetPosRef(step), const_cast<::cryst*>(own)->invCellMat, &f);
            for (int p = 0; p < 3; ++p)
                if (std::fabs(f.x - points[p][0]) < kCentringTol && std::fabs(f.y - points[p][1]) < kCentringTol &&
                    std::fabs(f.z - points[p][2]) < kCentringTol)
                    return p == 0 ? 'C' : 'P';
        }
    }
    return 'P';
}

// ---------------------------------------------------------------- element search of one candidate

bool FCrysSymCore::Find_SymElement(::cryst* cell, fcsym* cand)
{
    if (!cand) return false;
    cand->texts.Clear();
    cand->tags.Clear();
    cand->codes.Clear();

    atomL working(true);
    FCrysSymSearchCopyAtoms(cand->atoms, &working);
    if (!lowerChecked) groupNr = 0;
    Init_FC(cand);
    cand->cubic = cand->hexagonal = cand->tetragonal = cand->orthorhombic = cand->monoclinic = cand->trigonal = false;
    cand->accuracy = matof(accuracyText);
    accuracy = cand->accuracy;

    if (cell && cell->GetBoxshape() > 0 && helper) helper->Generate_RotMat(cell);
    if (cell) {
        const double t = cand->accuracy;
        const double a = double(cell->GetXLatt()), b = double(cell->GetYLatt()), c = double(cell->GetZLatt());
        const double al = double(cell->GetAlpha()), be = double(cell->GetBeta()), ga = double(cell->GetGamma());
        // A difference equal to the tolerance is neither equal nor different.
        auto eq = [t](double u, double v) { return std::fabs(u - v) < t; };
        auto ne = [t](double u, double v) { return std::fabs(u - v) > t; };
        const bool right = eq(al, 90) && eq(be, 90) && eq(ga, 90);
        if (eq(a, b) && eq(a, c) && eq(c, b) && right)
            cand->cubic = cand->monoclinic = cand->orthorhombic = cand->tetragonal = true;
        if (eq(a, b) && ne(a, c) && ne(c, b) && eq(al, 90) && eq(be, 90) && eq(ga, 120))
            cand->hexagonal = cand->trigonal = cand->monoclinic = true;
        if (eq(a, b) && ne(a, c) && ne(c, b) && right) cand->tetragonal = cand->orthorhombic = cand->monoclinic = true;
        if (right) cand->orthorhombic = cand->monoclinic = true;
        if (ne(a, b) && ne(a, c) && ne(c, b) && eq(al, 90)) cand->monoclinic = true;
    }

    cand->texts.Clear();
    cand->tags.Clear();
    cand->codes.Clear();
    Init_FC(cand);  // the thirteen low masks and c3barMask; the atom lists are empty already
    cand->label.clear();
    Clear_ElemRows();

    atomL* w = &working;
    ForCodes(1, 256, [&](int c) { cand->invMask |= fcmask(Test_Invers(w, cell, c)); });
    cand->Clear_AxisMasks();

    auto set = [](fcmask& mask, bool held, fcmask bit) {
        if (held) mask |= bit;
    };
    // 1-8: axes along c
    ForCodes(1, 16, [&](int c) { set(cand->c4zMask, Test_C4_Achse(w, cell, c, 'z'), c); });
    ForCodes(1, 512, [&](int c) { set(cand->c41zMask, Test_C41_Achse(w, cell, c, 'z', 0.5), c); });
    ForCodes(1, 32, [&](int c) { set(cand->c42zMask, Test_C42_Achse(w, cell, c, 'z', 0.5), c); });
    ForCodes(1, 512, [&](int c) { set(cand->c43zMask, Test_C43_Achse(w, cell, c, 'z', 0.5), c); });
    ForCodes(1, 128, [&](int c) { set(cand->c4barZMask, Test_C4bar_Achse(w, cell, c, 'z', 0.5), c); });
    const std::pair<int, double> shifted[6] = {{8, 0.25}, {16, 0.25}, {64, 0.375}, {128, 0.375}, {64, 0.125}, {128, 0.125}};
    for (int k = 0; k < 6; ++k)
        set(cand->c4barZ2Mask, Test_C4bar_Achse(w, cell, shifted[k].first, 'z', shifted[k].second), fcmask(1) << k);
    ForCodes(1, 1024, [&](int c) { set(cand->c2zMask, Test_C2_Achse(w, cell, c, 'z'), c); });
    ForCodes(1, 8192, [&](int c) { set(cand->c21zMask, Test_C21_Achse(w, cell, c, 'z', 1), c); });
    // 9-13: twofold axes along b and a, the face-diagonal 2_1, the 2_1 at thirds, diagonal glides
    ForCodes(1, 1024, [&](int c) {
        set(cand->c2yMask, Test_C2_Achse(w, cell, c, 'y'), c);
        set(cand->c2xMask, Test_C2_Achse(w, cell, c, 'x'), c);
    });
    set(cand->c21zMask, Test_FD_C21_Achse(w, cell, 1), 1024);
    set(cand->c21xMask, Test_C21_Achse(w, cell, 8, 'x', 1.0 / 3), 16384);
    set(cand->c21xMask, Test_C21_Achse(w, cell, 16, 'x', 2.0 / 3), 32768);
    set(cand->c21yMask, Test_C21_Achse(w, cell, 8, 'y', 1.0 / 3), 16384);
    set(cand->c21yMask, Test_C21_Achse(w, cell, 16, 'y', 2.0 / 3), 32768);
    const char fdLetters[8] = {'n', 'd', 'e', 'f', 'g', 'h', 'i', 'j'};
    fcmask* fdMasks[4] = {&cand->fdGlideMask1, &cand->fdGlideMask2, &cand->fdGlideMask3, &cand->fdGlideMask4};
    for (int l = 0; l < 8; ++l)
        ForCodes(8, 256, [&](int c) {
            const fcmask bit = fcmask(c / 8) * (l % 2 ? 64 : 1);
            set(*fdMasks[l / 2], Test_FD_GleitSpiegelebene(w, cell, c, fdLetters[l]), bit);
        });
    ForCodes(1, 8192, [&](int c) { set(cand->c21yMask, Test_C21_Achse(w, cell, c, 'y', 1), c); });
    // 14-19: fourfold axes along b and a, 2_1 along a
    ForCodes(1, 16, [&](int c) {
        set(cand->c4yMask, Test_C4_Achse(w, cell, c, 'y'), c);
        set(cand->c4xMask, Test_C4_Achse(w, cell, c, 'x'), c);
    });
    ForCodes(1, 512, [&](int c) {
        set(cand->c41yMask, Test_C41_Achse(w, cell, c, 'y', 0.5), c);
        set(cand->c41xMask, Test_C41_Achse(w, cell, c, 'x', 0.5), c);
    });
    ForCodes(1, 32, [&](int c) {
        set(cand->c42yMask, Test_C42_Achse(w, cell, c, 'y', 0.5), c);
        set(cand->c42xMask, Test_C42_Achse(w, cell, c, 'x', 0.5), c);
    });
    ForCodes(1, 512, [&](int c) {
        set(cand->c43yMask, Test_C43_Achse(w, cell, c, 'y', 0.5), c);
        set(cand->c43xMask, Test_C43_Achse(w, cell, c, 'x', 0.5), c);
    });
    ForCodes(1, 128, [&](int c) { set(cand->c4barYMask, Test_C4bar_Achse(w, cell, c, 'y', 0.5), c); });
    ForCodes(1, 128, [&](int c) { set(cand->c4barXMask, Test_C4bar_Achse(w, cell, c, 'x', 0.5), c); });
    for (int c : {1, 2, 8, 4, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192})
        set(cand->c21xMask, Test_C21_Achse(w, cell, c, 'x', 1), c);
    // 20-22: mirrors, face-diagonal mirrors, body-diagonal threefold axes
    ForCodes(1, 32, [&](int c) { set(cand->mirrMask, Test_Spiegelebene(w, cell, c), c); });
    ForCodes(8, 256, [&](int c) { set(cand->fdMirrMask, Test_FD_Spiegelebene(w, cell, c), c); });
    ForCodes(8, 64, [&](int c) { set(cand->c3DiagMask, Test_RD_C3(w, cell, c), c); });

    // 23: the reduced cell with fifteen in-plane images of every atom
    const size_t cellCount = Make_CellAtoms(structure, w, cell, cand);
    Add_CellImages(cand);

    // 24-27: glide planes normal to a, b and c
    const char* letters[3] = {"bcnd", "acnd", "abnd"};
    fcmask* glides[3] = {&cand->glideXMask, &cand->glideYMask, &cand->glideZMask};
    for (int p = 0; p < 3; ++p)
        for (int k = 0; k < 4; ++k)
            for (int g = 0; g < 4; ++g)
                set(*glides[p], Test_GleitSpiegelebene(w, cell, 1 << k, letters[p][g], 1 << p), fcmask(1) << (4 * k + g));
    const char* eighth[3] = {"bcnd", "abnd", "abnd"};
    for (int p = 0; p < 3; ++p)
        for (int g = 0; g < 4; ++g)
            set(cand->glide8Mask, Test_GleitSpiegelebene(w, cell, 16, eighth[p][g], 1 << p), fcmask(1) << (4 * p + g));

    // 28-32: axes along c on the extended cell list
    atomL* ext = &cand->cellAtoms;
    ForCodes(1, 4, [&](int c) { set(cand->c3Mask, Test_C3(ext, cell, c), c); });
    for (int c : {1, 2}) {
        set(cand->c31Mask, Test_C31(ext, cell, c), c);
        set(cand->c32Mask, Test_C32(ext, cell, c), c);
    }
    ForCodes(4, 64, [&](int c) { set(cand->c31Mask, Test_C31(ext, cell, c), c); });
    ForCodes(4, 64, [&](int c) { set(cand->c32Mask, Test_C32(ext, cell, c), c); });
    set(cand->c6Mask, Test_C6(ext, cell, 1), 1);
    set(cand->c61Mask, Test_C61(ext, cell, 1), 1);
    set(cand->c62Mask, Test_C62(ext, cell, 1), 1);
    set(cand->c63Mask, Test_C63(ext, cell, 1), 1);
    set(cand->c64Mask, Test_C64(ext, cell, 1), 1);
    set(cand->c65Mask, Test_C65(ext, cell, 1), 1);
    for (int h = 0; h < 2; ++h)
        for (int k = 0; k < 4; ++k) set(cand->c6barMask, Test_C6i(ext, cell, 1 << k, h ? 0.5 : 1.0), fcmask(1) << (4 * h + k));
    for (int h = 0; h < 2; ++h)
        for (int k = 0; k < 4; ++k) set(cand->c3barMask, Test_C3i(ext, cell, 1 << k, h ? 0.5 : 1.0), fcmask(1) << (4 * h + k));
    // 33: twofold axes along face diagonals
    ForCodes(1, 2048, [&](int c) { set(cand->c2DiagMask, Test_FD_C2(w, cell, c), c); });
    Drop_CellImages(cand, cellCount);

    cand->centring = Find_Centring(w, cell, cand);
    Determine_SpaceGroup(groupNr, cand);
    lowerEnabled = true;
    cand->symbol = wxString(cand->centring) + cand->symbolBody;
    cand->Make_ElementList();

    int origin = 0, axis = 0, named = 0, namedAxis = 0;
    char code[8] = {};
    groupNr = GetSpcGrpNr(cand->symbol, &origin, &axis, code, &named, &namedAxis);
    if (groupNr < 1) {
        cand->symbol = "P" + cand->symbolBody;
        groupNr = GetSpcGrpNr(cand->symbol, &origin, &axis, code, &named, &namedAxis);
        if (groupNr < 1) groupNr = 0;
    }
    return false;
}

bool FCrysSymCore::Find_SymElement()
{
    int best = 0;
    bool result = false;
    for (size_t i = 0; i < candL.GetCount(); ++i) {
        ::cryst* cell = i < cellL.size() ? cellL[i].get() : nullptr;
        const bool r = Find_SymElement(cell, candL.Item(i));
        const int g = cell ? cell->GetSpaceGroup() : 0;
        if (g > best) {
            best = g;
            chosen = int(i);
            result = r;
        }
    }
    Fill_ElemRows(Get_FCSym(chosen));
    groupNr = size_t(chosen) < cellL.size() && cellL[size_t(chosen)] ? cellL[size_t(chosen)]->GetSpaceGroup() : 0;
    if (groupNr > 1)
        suggestText = groupNr < SYMDB_ROWS
                           ? wxString::Format("Suggested Spacegroup: Found! %d ( %s )", groupNr, symdb[groupNr].symbol)
                           : wxString("Suggested Spacegroup: Found!");
    return result;
}

// ---------------------------------------------------------------- brute force

bool FCrysSymCore::Test_Zelle(int group, ::cryst* cell, atomL* cellAtomsIn, double tol)
{
    fcsym* refCand = Get_FCSym(0);
    if (!cell || !cellAtomsIn || !refCand || !helper) return false;
    if (cell->GetBoxshape() > 0) helper->Generate_RotMat(cell);
    // A setting the tables do not have fails quietly instead of asking the person to report it.
    const crystprefL* settings = helper->Get_SettingList();
    const int origin = cell->GetOrigin(), axis = cell->GetNaxis();
    if (!settings || !Get_CrystPref(*settings, group, origin >= 2 ? origin - 1 : 0, axis == 1 ? 1 : 0, 0))
        return false;
    if (!helper->Get_NSymOpsStr(cell, group, nullptr, nullptr, origin, axis, false)) return false;

    // Both sides are compared as the content of one cell, each point once modulo the lattice: an
    // atom a hair inside a face and its copy a hair outside the opposite face are one atom,
    // whichever of them a list holds and whether or not the copies on the faces were made.
    std::unique_ptr<CellPoints> own;
    const CellPoints* ref = refPoints.get();
    if (!ref) {
        own = std::make_unique<CellPoints>(cell, tol);
        for (kvo_atom* r : refCand->atoms) own->Add(*r->GetPosRef(0), r->GetType());
        ref = own.get();
    }
    std::vector<char> used(ref->Count(), 0);
    auto match = [&](kvo_atom* e, bool take) {
        const long k = ref->Find(*e->GetPosRef(0), e->GetType(), [&](long j) { return !take || !used[size_t(j)]; });
        if (k >= 0 && take) used[size_t(k)] = 1;
        return k >= 0;
    };
    // The images of the first atom alone come first in the whole expansion, so when one of them
    // has no reference atom the setting fails without expanding every atom.
    if (!cellAtomsIn->IsEmpty()) {
        atomL one(false), images(true);
        one.Append(cellAtomsIn->Item(0));
        helper->Create_AtomPos(&images, &one, cell, tol, 0, true, false, false, true);
        images.DeleteContents(true);
        for (kvo_atom* e : images)
            if (e->GetType() != 0 && !match(e, false)) return false;
    }
    atomL expanded(true);
    helper->Create_AtomPos(&expanded, cellAtomsIn, cell, tol, 0, true, false, false, true);
    expanded.DeleteContents(true);
    if (expanded.GetCount() != ref->Count()) return false;
    for (kvo_atom* e : expanded)
        if (e->GetType() != 0 && !match(e, true)) return false;
    return true;
}

void FCrysSymCore::Brute_ForceFind()
{
    if (!helper || !structure || !structure->cell || cellL.empty() || !cellL[0] || !baseCand) return;
    // A site shared by several elements, or one partly empty, is no atom an operator can map onto
    // another: every group would fail. The finder says so instead of searching.
    bool partial = false;
    auto look = [&](const atomL* list) {
        if (list)
            for (kvo_atom* a : *list)
                if (a && a->GetOccupation() < 1 - 1e-6) partial = true;
    };
    look(OpenedIndependent());
    look(structure->atoms.get());
    if (partial) {
        const wxString why = "The crystal has sites with an occupancy below 1 (shared by several elements or partly "
                             "empty): the search compares whole atoms and cannot search it.";
        latticeText = why;
        suggestText = "Suggested Spacegroup: none, the sites are not fully occupied.";
        if (!quiet) kxGetUi().Message(why, "Message");
        return;
    }
    ::cryst* cell0 = cellL[0].get();
    const int limit = lowerChecked && searchCell ? searchCell->GetSpaceGroup() : 231;

    auto* n = new fcsym();
    Init_FC(n);
    n->label = "normal";
    for (kvo_atom* a : baseCand->atoms) {
        if (!a->GetBDShow(1, step)) continue;
        auto* c = new kvo_atom();
        helper->Copy_Atom_AllPos(a, c, true);
        n->atoms.Append(c);
    }
    // The independent atoms of the step the finder was opened on (its start values), not those of
    // whichever step is shown by now.
    atomL* lagen = OpenedIndependent();
    if (lagen && !lagen->IsEmpty()) {
        FCrysSymSearchCopyShown(helper, *lagen, &n->indepAtoms, shownStep);
    } else {
        helper->Make_RevUnitCell(structure, &n->atoms, &n->indepAtoms, cell0, accuracy, 0, 0, true, true, true, false,
                                 false);
    }
    const double t = matof(accuracyText);

    // The content of the cell, Cartesian, from the structure's own operators (on a copy, so that
    // the structure's cell stays as it is).
    ::cryst own(cell0);
    if (own.GetBoxshape() > 0) helper->Generate_RotMat(&own);
    if (cell0->GetBoxshape() > 0) helper->Generate_RotMat(cell0);
    atomL content(false);
    helper->Create_AtomPos(&content, &n->indepAtoms, &own, t, 0, true, false, true, true);
    helper->Clear_AtomL(&baseCand->atoms, true);
    baseCand->atoms.DeleteContents(true);
    for (kvo_atom* a : content) baseCand->atoms.Append(a);
    helper->Clear_AtomL(&n->atoms, true);
    n->atoms.DeleteContents(true);
    FCrysSymSearchCopyAtoms(baseCand->atoms, &n->atoms);

    // Search ranges from the cell constants.
    const double a = double(cell0->GetXLatt()), b = double(cell0->GetYLatt()), c = double(cell0->GetZLatt());
    const double al = double(cell0->GetAlpha()), be = double(cell0->GetBeta()), ga = double(cell0->GetGamma());
    auto eq = [t](double u, double v) { return std::fabs(u - v) < t; };
    auto ne = [t](double u, double v) { return std::fabs(u - v) > t; };
    std::vector<std::pair<int, int>> ranges;  // {lowest, highest}
    const bool right = eq(al, 90) && eq(be, 90) && eq(ga, 90);
    if (eq(a, b) && eq(a, c) && eq(c, b) && right && limit > 194) ranges.push_back({195, std::min(230, limit - 1)});
    if (eq(a, b) && ne(a, c) && ne(c, b) && eq(al, 90) && eq(be, 90) && eq(ga, 120) && limit > 142)
        ranges.push_back({143, std::min(194, limit - 1)});
    if (right && eq(a, b) && limit > 15) ranges.push_back({16, std::min(142, limit - 1)});
    if (right && limit > 15) ranges.push_back({16, std::min(142, limit - 1)});
    if (eq(al, 90) && (eq(ga, 90) || eq(be, 90)) && limit > 2) ranges.push_back({3, std::min(15, limit - 1)});
    ranges.push_back({1, 2});

    foundAtoms.reset();
    Set_Candidate(baseCand.get());

    // The cell atoms do not change from group to group: one reduction serves every trial.
    atomL copies(true);
    FCrysSymSearchCopyAtoms(baseCand->atoms, &copies);
    auto cellAtomsOf = [&]() {
        auto list = std::make_unique<atomL>(true);
        helper->Make_RevUnitCell(structure, &copies, list.get(), cell0, t, 0, 0, true, true, true, false, false);
        return list;
    };
    std::unique_ptr<atomL> trial = cellAtomsOf();

    // Besides its own axes, an orthorhombic group is tried in the five other axis orders that the
    // setting lookup derives, a tetragonal group with its four-fold axis along a or b where the two
    // lengths across that axis are equal, and a monoclinic group with the two axes across its
    // unique axis exchanged (I1c1 beside I1a1): a crystal need not come in the group's own axes.
    const bool bcEqual = eq(b, c), acEqual = eq(a, c);
    auto axisOrders = [&](int m) {
        std::vector<const char*> orders{""};
        if (m >= 3 && m <= 15) orders.insert(orders.end(), {"oba", "bao"});
        if (!right) return orders;
        if (m >= 16 && m <= 74) orders.insert(orders.end(), {"cab", "bca", "bao", "oba", "aob"});
        if (m >= 75 && m <= 142) {
            if (bcEqual) orders.insert(orders.end(), {"cab", "oba"});
            if (acEqual) orders.insert(orders.end(), {"bca", "aob"});
        }
        return orders;
    };
    // The exchange across the unique axis: a and c for unique axis b (axis setting 0), a and b for
    // unique axis c (setting 1).
    auto keepsUniqueAxis = [](int m, const wxString& order, int axisSetting) {
        if (m < 3 || m > 15 || order.empty()) return true;
        return order == (axisSetting == 1 ? "bao" : "oba");
    };

    // Among the groups that map the crystal onto itself, the one with the most operations in its
    // conventional cell is the crystal's group: the others are its subgroups (P2_1/c lies inside
    // C2/m). A group is therefore tried, once, only while it could still beat the one found.
    const crystprefL* settingList = helper->Get_SettingList();
    // The order counts in the setting that matched: a rhombohedral group on rhombohedral axes
    // has a third of the operations it has in its hexagonal cell.
    auto orderOf = [&](int m, int axis) {
        const crystpref* r = settingList ? Get_CrystPref(*settingList, m, 0, axis, 0) : nullptr;
        if (!r) return 0;
        const int centrings = 1 + std::max(0, r->symMultCount - 8);
        return int(r->symOps.GetCount()) * (r->inversion ? 2 : 1) * centrings;
    };
    std::vector<char> tried(SYMDB_ROWS, 0);
    int found = 0, foundOrigin = 0, foundAxis = 0, foundOrder = 0;
    wxString foundOrderCode;
    for (const auto& range : ranges) {
        for (int m = range.second; m >= range.first; --m) {
            if (m < 1 || m >= SYMDB_ROWS || tried[size_t(m)]) continue;
            tried[size_t(m)] = 1;
            const int groupOrder = std::max(orderOf(m, 0), orderOf(m, 1));
            if (found && groupOrder <= foundOrder) continue;
            searchCell = std::make_unique<::cryst>(cell0);
            searchCell->SetSpaceGroup(m);
            const int axes = symdb[m].axisCount, origins = symdb[m].originCount;
            bool matched = false;
            int matchedOrigin = 0, matchedAxis = 0;
            wxString matchedCode;
            for (const char* order : axisOrders(m)) {
                searchCell->settingCode = order;
                for (int ax = 0; ax < std::max(axes, 1) && !matched; ++ax) {
                    if (!keepsUniqueAxis(m, searchCell->settingCode, ax)) continue;
                    searchCell->SetNaxis(ax);
                    for (int o = 0; o < origins && !matched; ++o) {
                        searchCell->SetOrigin(o + 1);
                        searchCell->SetSpaceGroup(o * 1000 + ax * 10000 + m);
                        searchCell->symOps.Clear();
                        if (Test_Zelle(m, searchCell.get(), trial.get(), t)) {
                            matched = true;
                            matchedOrigin = o;
                            matchedAxis = ax;
                            matchedCode = searchCell->settingCode;
                        }
                    }
                }
                if (matched) break;
            }
            if (matched && (!found || orderOf(m, matchedAxis) > foundOrder)) {
                found = m;
                foundOrder = orderOf(m, matchedAxis);
                foundOrigin = matchedOrigin;
                foundAxis = matchedAxis;
                foundOrderCode = matchedCode;
            }
        }
    }
    // The setting found, as the trial that matched left it.
    if (found) {
        searchCell = std::make_unique<::cryst>(cell0);
        searchCell->settingCode = foundOrderCode;
        searchCell->SetNaxis(foundAxis);
        searchCell->SetOrigin(foundOrigin + 1);
        searchCell->SetSpaceGroup(foundOrigin * 1000 + foundAxis * 10000 + found);
        searchCell->symOps.Clear();
        if (searchCell->GetBoxshape() > 0) helper->Generate_RotMat(searchCell.get());
    }
    refPoints.reset();

    if (!found) {
        delete n;
        if (!quiet) kxGetUi().Message("No new Setting found!", "Message");
        return;
    }

    foundAtoms = cellAtomsOf();
    searchCell->SetSpaceGroup(1);
    // The cell names the origin (or cell) choice whose operators it carries, the third one too.
    searchCell->SetOrigin(foundOrigin + 1);
    wxString report = "Spacegroup: FOUND!\nBut reseted to P1...\n";
    // The group found, named, so that the person can set it: number and symbol, the origin choice
    // (origin 1 too) and, for a group with axis settings, the unique axis.
    const wxString named = wxString::Format("%d ( %s )", found, symdb[found].symbol);
    const wxString axisName = foundAxis == 1 ? "c" : foundAxis == 2 ? "a" : "b";
    wxString choice = wxString::Format("Origin: %d", foundOrigin + 1);
    if (symdb[found].axisCount > 0) choice += ", Axis Choice: " + axisName;
    // Axes in another order than the group's own: the order, and the symbol of the setting where
    // the tables have one.
    wxString axisOrder;
    if (!searchCell->settingCode.empty()) {
        axisOrder = searchCell->settingCode;
        for (const _spacegroup& row : spacedb)
            if (row.number == found && searchCell->settingCode == row.settingCode) {
                axisOrder += wxString(" ( ") + row.symbol + " )";
                break;
            }
        choice += ", Axis Order: " + axisOrder;
    }
    report += "Found: " + named + "\n";
    report += wxString::Format("Origin: %d\n", foundOrigin + 1);
    searchCell->SetNaxis(0);
    if (symdb[found].axisCount > 0) {
        report += "Axis Choice: " + axisName + "\n";
        if (foundAxis == 1 || foundAxis == 2) searchCell->SetNaxis(foundAxis);
    }
    if (!axisOrder.empty()) report += "Axis Order: " + axisOrder + "\n";
    suggestText = "Suggested Spacegroup: Found! " + named + ", " + choice;
    report += "Lattice datta:\n";
    report += wxString::Format("a/b/c:\n%.3Lf %.3Lf %.3Lf\nangles:\n%.2Lf %.2Lf %.2Lf\n", searchCell->GetXLatt(),
                               searchCell->GetYLatt(), searchCell->GetZLatt(), searchCell->GetAlpha(),
                               searchCell->GetBeta(), searchCell->GetGamma());
    latticeText = report;
    searchCell->symOps.Clear();
    helper->Get_NSymOpsStr(searchCell.get(), found, nullptr, nullptr, foundOrigin + 1, foundAxis, false);
    helper->Reduce_Lagen2(foundAtoms.get(), searchCell.get());
    foundText.clear();
    for (kvo_atom* at : *foundAtoms) {
        if (!at || !at->HasPos(0)) continue;
        const veca* p = at->GetPosRef(0);
        foundText += Atom_Symbol(at->GetType()) +
                     wxString::Format(" Pos: %.3f %.3f %.3f\n", Make_Zero(p->x), Make_Zero(p->y), Make_Zero(p->z));
    }
    convertEnabled = true;
    Find_SymElement(searchCell.get(), n);
    Set_Candidate(n);
    chosen = 0;
    Fill_ElemRows(n);
}
