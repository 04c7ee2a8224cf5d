#include "model/CrystalFixture.h"
#include "model/GeometryFixture.h"
#include "symmetry/crystpref.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <locale>
#include <sstream>

// In a namespace of its own, so that the names taken in here stay out of the files compiled
// after this one in a unity build.
namespace molhelpsymmetry_test {

namespace {

using crystaltest::Site;

std::shared_ptr<cryst> MakeCell(molhelp& helper, const double p[6], int group, int origin, int axis,
                                const wxString& setting)
{
    auto cell = std::make_shared<cryst>();
    cell->SetLattice(p[0], p[1], p[2], p[3], p[4], p[5]);
    cell->SetBoxshape(BOXSHAPE_CONSTANTS);
    cell->SetSpaceGroup(group);
    cell->SetOrigin(origin);
    cell->SetNaxis(axis);
    cell->settingCode = setting;
    helper.Generate_RotMat(cell.get());
    return cell;
}

// Cell coordinates of the atoms of a list after the expansion (which leaves them Cartesian).
std::vector<Site> CellSites(atomL& atoms, const cryst& cell)
{
    std::vector<Site> out;
    for (kvo_atom* a : atoms) {
        veca f;
        Mult_PosRot(a->GetPosRef(0), cell.invCellMat, &f);
        out.push_back(Site{a->GetType(), {f.x, f.y, f.z}});
    }
    return out;
}

double MolHelpSymmetryWrap(double v)
{
    v -= std::floor(v);
    return v > 1 - 1e-6 ? 0.0 : v;
}

bool MolHelpSymmetrySamePlace(const Site& a, const Site& b, double tol = 1e-5)
{
    if (a.z != b.z) return false;
    for (int k = 0; k < 3; ++k) {
        double d = std::fabs(MolHelpSymmetryWrap(a.f[k]) - MolHelpSymmetryWrap(b.f[k]));
        if (std::min(d, 1 - d) > tol) return false;
    }
    return true;
}

class AseExpansion : public ::testing::TestWithParam<const char*> {};

TEST_P(AseExpansion, AtomsOfTheCellEqualThoseOfAse)
{
    const crystaltest::Fixture c = crystaltest::ReadFixture(GetParam());
    GeometryWorld w;
    auto cell = MakeCell(w.helper, c.cell, c.group, c.origin, c.axis, c.setting);
    w.structure->cell = cell;
    atomL* in = w.structure->curGStep->atomLagen.get();
    for (const Site& s : c.independent) in->Append(new kvo_atom(s.z, s.f[0], s.f[1], s.f[2]));
    w.helper.Create_AtomPos(w.structure->atoms.get(), in, cell.get(), 0.001, 0, true, false, true, false);
    EXPECT_TRUE(w.rec.ui.Messages().empty());

    std::vector<Site> got = CellSites(*w.structure->atoms, *cell);
    // Wrapped into one cell, the atoms are ASE's, each once.
    std::vector<Site> distinct;
    for (const Site& s : got) {
        bool known = false;
        for (const Site& d : distinct) known = known || MolHelpSymmetrySamePlace(s, d);
        if (!known) distinct.push_back(s);
    }
    EXPECT_EQ(distinct.size(), c.full.size());
    for (const Site& e : c.full) {
        bool found = false;
        for (const Site& d : distinct) found = found || MolHelpSymmetrySamePlace(e, d);
        EXPECT_TRUE(found) << "missing " << e.z << " at " << e.f[0] << " " << e.f[1] << " " << e.f[2];
    }
    // The display box 0..1 holds every atom once and its images on the far faces: an atom with k
    // coordinates at 0 stands there 2^k times.
    size_t inBox = 0;
    for (const Site& e : c.full) {
        size_t n = 1;
        for (double f : e.f) n *= (f < 1e-6 || f > 1 - 1e-6) ? 2 : 1;
        inBox += n;
    }
    EXPECT_EQ(got.size(), inBox);
    for (size_t i = 0; i < got.size(); ++i)
        for (int k = 0; k < 3; ++k) {
            EXPECT_GT(got[i].f[k], -0.0011);
            EXPECT_LT(got[i].f[k], 1.0011);
        }
    // Numbers 1..n in the order of creation; the first images of the independent atoms lead the
    // list without a parent, every other atom names an atom made before it.
    const atomL& atoms = *w.structure->atoms;
    std::vector<bool> used(atoms.GetCount() + 1, false);
    for (size_t i = 0; i < atoms.GetCount(); ++i) {
        int n = atoms.Item(i)->GetNum();
        ASSERT_TRUE(n >= 1 && n <= int(atoms.GetCount()) && !used[size_t(n)]);
        used[size_t(n)] = true;
        if (i < c.independent.size()) {
            EXPECT_EQ(atoms.Item(i)->GetParentNum(), -1);
            EXPECT_EQ(atoms.Item(i)->GetType(), c.independent[i].z);
        } else {
            int parent = atoms.Item(i)->GetParentNum();
            EXPECT_TRUE(parent >= 1 && parent < n) << "atom " << n << " parent " << parent;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Ase, AseExpansion,
                         ::testing::Values("nacl-225.txt", "diamond-227-origin1.txt", "diamond-227-origin2.txt",
                                           "rutile-136.txt", "corundum-167-hexagonal.txt", "pnma-62.txt",
                                           "pnma-62-cab.txt", "pnma-62-bao.txt", "p21c-14.txt"));

}  // namespace

namespace {

// A cell of 10 x 10 x 10 A with a setting made by hand: the operators, the translations after the
// eight corners and the inversion flag.
struct HandCell {
    HandCell(std::vector<wxString> ops, std::vector<std::array<double, 3>> centring = {}, bool inversion = false)
    {
        Init_CP(&rec, 1);
        for (size_t k = 1; k < ops.size(); ++k) rec.symOps.Add(ops[k]);
        Default_SymMult(&rec);
        for (const auto& t : centring) Insert_SymMult(&rec, float(t[0]), float(t[1]), float(t[2]));
        rec.inversion = inversion;
        Code_SymGroups(&rec);
        double p[6] = {10, 10, 10, 90, 90, 90};
        cell = MakeCell(w.helper, p, 1, 1, 0, "");
        cell->setting = &rec;
        cell->symOps = rec.symOps;
        cell->nTrans = rec.symMultCount;
        for (int i = 0; i < rec.symMultCount; ++i)
            for (int k = 0; k < 3; ++k) cell->transTable[i][k] = rec.symMult[i][k];
        cell->SetInvert(inversion);
        w.structure->cell = cell;
    }
    // Expands the independent atoms (element, cell coordinates) and returns the atoms in cell
    // coordinates.
    std::vector<Site> Expand(std::vector<Site> independent, bool addTranslations = true, bool keepDuplicates = false,
                             bool fillBox = true, bool sameElement = false)
    {
        atomL* in = w.structure->curGStep->atomLagen.get();
        in->DeleteContents(true);
        in->Clear();
        for (const Site& s : independent) in->Append(new kvo_atom(s.z, s.f[0], s.f[1], s.f[2]));
        // The expansion detaches the atoms of an earlier run without deleting them (their owner
        // may still refer to them); here nobody does.
        atomL* out = w.structure->atoms.get();
        out->DeleteContents(true);
        out->Clear();
        out->DeleteContents(false);
        w.helper.Create_AtomPos(w.structure->atoms.get(), in, cell.get(), 0.001, 0, addTranslations, keepDuplicates,
                                fillBox, sameElement);
        return CellSites(*w.structure->atoms, *cell);
    }
    kvo_atom* Atom(size_t i) { return w.structure->atoms->Item(i); }

    GeometryWorld w;
    crystpref rec;
    std::shared_ptr<cryst> cell;
};

bool MolHelpSymmetryHas(const std::vector<Site>& sites, double x, double y, double z)
{
    for (const Site& s : sites)
        if (std::fabs(s.f[0] - x) < 1e-9 && std::fabs(s.f[1] - y) < 1e-9 && std::fabs(s.f[2] - z) < 1e-9) return true;
    return false;
}

TEST(Expansion, IdentityWithTheCellCorners)
{
    HandCell h({"x y z"});
    std::vector<Site> one = h.Expand({{6, {0.25, 0.25, 0.25}}});
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(h.Atom(0)->GetNum(), 1);
    EXPECT_EQ(h.Atom(0)->GetParentNum(), -1);
    EXPECT_NEAR(h.Atom(0)->GetPosRef(0)->x, 2.5, 1e-12);  // Cartesian: 0.25 (a + b + c)
    EXPECT_NEAR(h.Atom(0)->GetPosRef(0)->z, 2.5, 1e-12);

    std::vector<Site> corners = h.Expand({{6, {0, 0, 0}}});
    ASSERT_EQ(corners.size(), 8u);
    for (double x : {0.0, 1.0})
        for (double y : {0.0, 1.0})
            for (double z : {0.0, 1.0}) EXPECT_TRUE(MolHelpSymmetryHas(corners, x, y, z));
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(h.Atom(i)->GetNum(), int(i) + 1);
        EXPECT_EQ(h.Atom(i)->GetParentNum(), i == 0 ? -1 : 1);
    }
    // Nothing in, nothing out.
    EXPECT_TRUE(h.Expand({}).empty());
}

TEST(Expansion, InversionCentre)
{
    HandCell h({"x y z"}, {}, true);
    std::vector<Site> pair = h.Expand({{6, {0.1, 0.2, 0.3}}});
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_TRUE(MolHelpSymmetryHas(pair, 0.9, 0.8, 0.7));
    EXPECT_EQ(h.Atom(1)->GetParentNum(), 1);
    EXPECT_EQ(h.Expand({{6, {0.5, 0.5, 0.5}}}).size(), 1u);
    EXPECT_EQ(h.Expand({{6, {0.5, 0.5, 0.5}}}, true, true).size(), 2u);
    // The inversion image of 0 is 1, the same atom one cell on: without the box it is not made
    // again; the copies on the faces belong to the box, which makes all eight corners.
    std::vector<Site> ends = h.Expand({{6, {0, 0, 0}}}, true, false, false);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_TRUE(MolHelpSymmetryHas(ends, 0, 0, 0));
    EXPECT_EQ(h.Expand({{6, {0, 0, 0}}}).size(), 8u);
}

TEST(Expansion, FaceCentringWithoutTheBox)
{
    HandCell h({"x y z"}, {{0, 0.5, 0.5}, {0.5, 0, 0.5}, {0.5, 0.5, 0}});
    std::vector<Site> f = h.Expand({{6, {0, 0, 0}}}, true, false, false);
    ASSERT_EQ(f.size(), 4u);
    EXPECT_TRUE(MolHelpSymmetryHas(f, 0, 0.5, 0.5));
    EXPECT_TRUE(MolHelpSymmetryHas(f, 0.5, 0, 0.5));
    EXPECT_TRUE(MolHelpSymmetryHas(f, 0.5, 0.5, 0));
    for (size_t i = 1; i < 4; ++i) EXPECT_EQ(h.Atom(i)->GetParentNum(), 1);
}

TEST(Expansion, TakenPlacesAndElements)
{
    HandCell h({"x y z", "-x -y z"});
    // Two independent atoms on one place: the second gets no image at all.
    std::vector<Site> two = h.Expand({{6, {0.2, 0.3, 0.4}}, {6, {0.2, 0.3, 0.4}}}, false, false, false);
    EXPECT_EQ(two.size(), 2u);  // the two operator images of the first
    // With sameElement an atom of another element does not block the place.
    EXPECT_EQ(h.Expand({{6, {0.2, 0.3, 0.4}}, {8, {0.2, 0.3, 0.4}}}, false, false, false, true).size(), 4u);
    EXPECT_EQ(h.Expand({{6, {0.2, 0.3, 0.4}}, {8, {0.2, 0.3, 0.4}}}, false, false, false, false).size(), 2u);
}

TEST(Expansion, DisplayBoxOverSeveralCells)
{
    HandCell h({"x y z"});
    h.cell->SetUOM(-1, 0, 0, 1, 1, 1);
    std::vector<Site> s = h.Expand({{6, {0.25, 0.5, 0.5}}});
    ASSERT_EQ(s.size(), 2u);
    EXPECT_TRUE(MolHelpSymmetryHas(s, -0.75, 0.5, 0.5));
    // An atom outside the box stays in the list but is not drawn in the step.
    h.cell->SetUOM(0, 0, 0, 1, 1, 1);
    atomL list;
    list.DeleteContents(true);
    auto* outside = new kvo_atom(6, 1.5, 0.5, 0.5);
    outside->SetNum(1);
    list.Append(outside);
    h.w.helper.Make_DoubleCellAtom(&list, 0, h.cell.get(), 0.001, 0, false);
    EXPECT_EQ(list.GetCount(), 2u);  // its image at 0.5
    EXPECT_FALSE(outside->GetBDShow(DSHOW_ATOM, 0));
    EXPECT_TRUE(list.Item(1)->GetBDShow(DSHOW_ATOM, 0));
}

TEST(Expansion, ZeroCellConstantsMakeEveryPlaceTaken)
{
    HandCell h({"x y z", "-x -y z"});
    h.cell->SetLattice(0, 0, 0, 90, 90, 90);
    EXPECT_EQ(h.Expand({{6, {0.1, 0.2, 0.3}}, {8, {0.6, 0.7, 0.8}}}).size(), 1u);
}

TEST(Expansion, TranslatedCopyFoldsOneToZero)
{
    HandCell h({"x y z"});
    atomL out;
    out.DeleteContents(true);
    kvo_atom atom(6, 1.0, 0.3, 0.3);
    atom.SetNum(7);
    EXPECT_TRUE(h.w.helper.Calc_AtomGitter(&out, &atom, 1.0, 0.3, 0.3, 1, 1, 1, 0, h.cell.get(), 0, false));
    ASSERT_EQ(out.GetCount(), 1u);
    EXPECT_EQ(out.Item(0)->GetPosRef(0)->x, 0.0);
    EXPECT_EQ(out.Item(0)->GetParentNum(), 7);
    EXPECT_FALSE(h.w.helper.Calc_AtomGitter(&out, &atom, 1.0, 0.3, 0.3, 1, 1, 1, 0, h.cell.get(), 0, false));
}

TEST(Expansion, OperatorsOfAFileThatAreNotTheRecordsAreReadFromTheirText)
{
    HandCell h({"x y z"});
    h.cell->symOps.Clear();
    h.cell->symOps.Add("x,y,z");
    h.cell->symOps.Add("-x+1/2, y+1/2, -z");
    std::vector<Site> s = h.Expand({{6, {0.1, 0.2, 0.3}}}, false, false, false);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_TRUE(MolHelpSymmetryHas(s, 0.4, 0.7, 0.7));
}

TEST(Operators, ComponentCodesAndTerms)
{
    GeometryWorld w;
    kvo_atom a(6, 0.3, 0.2, 0.9);
    double v = -1;
    w.helper.analyse_cubsym(3, &a, 0, &v, 0);
    EXPECT_NEAR(v, 0.7, 1e-12);
    kvo_atom zero(6, 0.0, 0.0, 0.0);
    w.helper.analyse_cubsym(3, &zero, 0, &v, 0);
    EXPECT_EQ(v, 0.0);
    w.helper.analyse_cubsym(wxString("-x"), &zero, 0, &v, 0);
    EXPECT_EQ(v, 1.0);
    struct Row {
        const char* term;
        double x, y, z, want;
    } rows[] = {{"x+1/2", 0.75, 0, 0, 0.25}, {"z+1/3", 0, 0, 0.9, 0.9 + 1.0 / 3 - 1}, {"-x+y", 0.7, 0.2, 0, 0.5},
                {"", 0.4, 0.4, 0.4, 0.0},   {"y-1/4", 0, 0.5, 0, 0.25}};
    for (const Row& r : rows) {
        kvo_atom p(6, r.x, r.y, r.z);
        v = -1;
        w.helper.analyse_cubsym(wxString(r.term), &p, 0, &v, 0);
        EXPECT_NEAR(v, r.want, 1e-12) << r.term;
    }
    // On a direction: the linear part only, no fold.
    w.helper.analyse_cubsym(24, 1.0, 3.0, 0.0, 0, &v);
    EXPECT_EQ(v, -2.0);
    w.helper.analyse_cubsym(wxString("-x+0.5"), 0.3, 0, 0, 0, &v);
    EXPECT_EQ(v, -0.3);
    // A whole operator by code snaps: -0.00005 becomes 0.
    HandCell h({"x y z", "-x -y -z"});
    kvo_atom tiny(6, 0.00005, 0.5, 0.99995);
    double x, y, z;
    h.w.helper.Create_TempKoord(h.cell.get(), 1, &tiny, &x, &y, &z, 0, 0);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 0.5);
    EXPECT_EQ(z, 0.0);  // -0.99995 folds to 0.00005, which snaps
}

TEST(Operators, DuplicateTest)
{
    GeometryWorld w;
    atomL list;
    list.DeleteContents(true);
    auto add = [&](int type, double x, double y, double z, int num) {
        auto* a = new kvo_atom(type, x, y, z);
        a->SetNum(num);
        list.Append(a);
        return a;
    };
    add(6, 0.5, 0.5, 0.51, 1);
    kvo_atom* self = add(6, 0.9, 0.9, 0.9, 2);
    add(8, 0.5, 0.5, 0.505, 3);
    EXPECT_EQ(w.helper.Test_DoubleAtom(&list, 0.5, 0.5, 0.5, 0.01, 0, nullptr, false, -1), 3);
    EXPECT_EQ(w.helper.Test_DoubleAtom(&list, 0.5, 0.5, 0.5, 0.01, 0, self, false, -1), -1);
    EXPECT_EQ(w.helper.Test_DoubleAtom(&list, 0.5, 0.5, 0.5, 0.01, 0, nullptr, true, 6), -1);
    EXPECT_EQ(w.helper.Test_DoubleAtom(&list, 0.5, 0.5, 0.5, 0.02, 0, nullptr, true, 6), 1);
}

TEST(SettingLookup, MissingSettingIsToldAndLeavesTheAtomsAsRead)
{
    GeometryWorld w;
    double p[6] = {5, 5, 5, 90, 90, 90};
    auto cell = MakeCell(w.helper, p, 1, 2, 0, "");  // P1 has no origin choice 2
    w.structure->cell = cell;
    atomL* in = w.structure->curGStep->atomLagen.get();
    in->Append(new kvo_atom(6, 0.1, 0.2, 0.3));
    w.helper.Create_AtomPos(w.structure->atoms.get(), in, cell.get(), 0.001, 0, true, false, true, false);
    ASSERT_EQ(w.rec.ui.Messages().size(), 1u);
    EXPECT_EQ(w.rec.ui.Messages()[0],
              "Couldn't find specified spacegroup symmetries!\nPlease report the following number: 1001");
    ASSERT_EQ(w.structure->atoms->GetCount(), 1u);
    EXPECT_NEAR(w.structure->atoms->Item(0)->GetPosRef(0)->y, 1.0, 1e-12);
}

TEST(SettingLookup, PermutedAxesGetTheirOwnCopyOfTheSetting)
{
    GeometryWorld w;
    double p[6] = {5, 6, 7, 90, 90, 90};
    auto cab = MakeCell(w.helper, p, 36, 1, 0, "cab");
    const crystprefL& list = w.core.atomPrefs->SettingList();
    const crystpref* shared = Get_CrystPref(list, 36, 0, 0, 0);
    ASSERT_NE(shared, nullptr);
    wxArrayString opsBefore = shared->symOps;
    wxArrayInt codesBefore = shared->codeX;
    ASSERT_TRUE(w.helper.Get_NSymOpsStr(cab.get(), 36, nullptr, nullptr, 1, 0, false));
    EXPECT_EQ(shared->symOps, opsBefore);
    EXPECT_EQ(shared->codeX, codesBefore);
    EXPECT_NE(cab->setting, shared);
    ASSERT_EQ(cab->symOps.size(), shared->symOps.size());
    // The centring (1/2, 1/2, 0) in the order c a b.
    bool centring = false;
    for (int i = 0; i < cab->nTrans; ++i)
        centring = centring || (cab->transTable[i][0] == 0 && cab->transTable[i][1] == 0.5 && cab->transTable[i][2] == 0.5);
    EXPECT_TRUE(centring);
    for (size_t k = 0; k < cab->symOps.size(); ++k) EXPECT_GE(cab->setting->codeX[k], 0) << cab->symOps[k];
    // A standard cell of the same group still reads the standard record.
    auto standard = MakeCell(w.helper, p, 36, 1, 0, "anc");
    ASSERT_TRUE(w.helper.Get_NSymOpsStr(standard.get(), 36, nullptr, nullptr, 1, 0, false));
    EXPECT_EQ(standard->setting, shared);
    EXPECT_EQ(standard->symOps, shared->symOps);
    // A second lookup replaces the operators; the alternative list leaves symOps alone.
    ASSERT_TRUE(w.helper.Get_NSymOpsStr(standard.get(), 1, nullptr, nullptr, 1, 0, false));
    EXPECT_EQ(standard->symOps.size(), 1u);
    int lengths = -1, angles = -1;
    ASSERT_TRUE(w.helper.Get_NSymOpsStr(standard.get(), 36, &lengths, &angles, 1, 0, true));
    EXPECT_EQ(standard->symOps.size(), 1u);
    EXPECT_EQ(standard->altSymOps.size(), shared->symOps.size());
    EXPECT_EQ(lengths, shared->freeLengths);
    EXPECT_EQ(standard->GetOSpaceGroup(), 36);
}

TEST(SettingLookup, ReversedAxisIsARealTransform)
{
    // "x+1/2 -y+1/2 -z" (an operator of Pnma) on the axes b a -c: x' = y, y' = x, z' = -z.
    GeometryWorld w;
    double p[6] = {5, 6, 7, 90, 90, 90};
    auto bao = MakeCell(w.helper, p, 62, 1, 0, "bao");
    ASSERT_TRUE(w.helper.Get_NSymOpsStr(bao.get(), 62, nullptr, nullptr, 1, 0, false));
    const crystpref* shared = Get_CrystPref(w.core.atomPrefs->SettingList(), 62, 0, 0, 0);
    for (size_t k = 0; k < shared->symOps.size(); ++k) {
        if (shared->symOps[k] != "x+0.5 -y+0.5 -z+0.5") continue;
        EXPECT_EQ(bao->symOps[k], "-x+0.5 y+0.5 -z+0.5");
    }
}

TEST(SettingLookup, RhombohedralAxes)
{
    GeometryWorld w;
    struct Row {
        int group;
        double a, b, c, al, be, ga;
        int before, after;
    } rows[] = {{166, 5, 5, 5, 80, 80, 80, 0, 1},      {166, 5, 5, 12, 90, 90, 120, 0, 0},
                {160, 5.0005, 5, 5, 70, 70, 70, 0, 1}, {150, 5, 5, 5, 80, 80, 80, 1, 0},
                {143, 5, 5, 5, 80, 80, 80, 1, 1},      {195, 5, 5, 5, 80, 80, 80, 1, 1}};
    for (const Row& r : rows) {
        cryst cell;
        cell.SetSpaceGroup(r.group);
        cell.SetLattice(r.a, r.b, r.c, r.al, r.be, r.ga);
        cell.SetNaxis(r.before);
        w.helper.Check_Rhombohedral(&cell);
        EXPECT_EQ(cell.GetNaxis(), r.after) << r.group;
    }
}

}  // namespace

}  // namespace molhelpsymmetry_test
