#include "model/GeometryFixture.h"
#include "model/GeometryTools.h"
#include "model/SliceVertex.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(PeriodicDuplicates, SortedListOfTheWriters)
{
    GeometryWorld w;
    auto cell = std::make_shared<cryst>();
    cell->SetLattice(4, 4, 4, 90, 90, 90);
    cell->SetBoxshape(BOXSHAPE_CONSTANTS);
    w.helper.Generate_RotMat(cell.get());
    kvo_atom* origin = w.AddAtom(8, 0, 0, 0);
    kvo_atom* dummy = w.AddAtom(0, 2, 2, 2);
    w.core.sortList = {{nullptr, dummy}, {nullptr, origin}};
    w.core.sortIndex = {0, 1};
    EXPECT_TRUE(w.helper.Test_PBCAtom(w.structure, 1.0 - 1, 0, 0, 1, 8, 0.02, cell.get()));
    EXPECT_FALSE(w.helper.Test_PBCAtom(w.structure, 0.03, 0, 0, 1, 8, 0.02, cell.get()));
    EXPECT_FALSE(w.helper.Test_PBCAtom(w.structure, 0.5, 0.5, 0.5, 1, 8, 0.02, cell.get()));  // the dummy
    EXPECT_TRUE(w.rec.ui.Messages().empty());
    // Another element on the spot: told once, and the spot still counts as taken.
    EXPECT_TRUE(w.helper.Test_PBCAtom(w.structure, 0, 0, 0, 1, 1, 0.02, cell.get()));
    ASSERT_EQ(w.rec.ui.Messages().size(), 1u);
    EXPECT_EQ(w.rec.ui.Messages()[0],
              "Found two different Atoms\non the same crystallographic spot!\nThats bad! Please check.");
    // A display range of two cells along a halves that coordinate.
    cell->SetOMX(2);
    origin->SetPos(4, 0, 0, 0);
    EXPECT_TRUE(w.helper.Test_PBCAtom(w.structure, 0.5, 0, 0, 1, 8, 0.02, cell.get()));

    kxPtrList<veca> taken(true);
    taken.Append(new veca(0.5, 0.5, 0.5));
    wxArrayInt types;
    types.Add(26);
    EXPECT_TRUE(w.helper.Test_PBCAtom(&taken, types, 0.51, 0.5, 0.5, 0, 26, 0.02));
    EXPECT_FALSE(w.helper.Test_PBCAtom(&taken, types, 0.53, 0.5, 0.5, 0, 26, 0.02));
}

TEST(AtomAtPlace, HiddenAtomsAndTheToleranceBoundary)
{
    GeometryWorld w;
    kvo_atom* hidden = w.AddAtom(6, 1, 1, 1);
    hidden->SetAndDShow(0xfffe, 0);
    kvo_atom* shown = w.AddAtom(8, 1, 1, 1.1);
    veca at(1, 1, 1);
    EXPECT_EQ(w.helper.Atom_Is_At_Pos(w.structure->atoms.get(), &at, 0, 0.2), 8);
    EXPECT_EQ(w.helper.Atom_Is_At_Pos(&at, w.structure->atoms.get(), 0, 0.2), shown);
    // 0.1 away along z with a tolerance of 0.1 (both stored as the nearest doubles): not found.
    veca edge(1, 1, 1.0);
    shown->SetPos(1, 1, 1.5, 0);
    EXPECT_EQ(w.helper.Atom_Is_At_Pos(&edge, w.structure->atoms.get(), 0, 0.5), nullptr);
    EXPECT_EQ(w.helper.Atom_Is_At_Pos(w.structure->atoms.get(), &edge, 0, 0.5), -1);
}

TEST(ValenceElectrons, ByPeriod)
{
    struct Row {
        int z;
        bool inner;
        int n;
    } rows[] = {{31, false, 3}, {31, true, 13}, {26, false, 8}, {26, true, 8}, {82, false, 4},
                {82, true, 28}, {0, false, 0},  {1, true, 1},   {119, true, 0}, {-3, false, 0}};
    for (const Row& r : rows) EXPECT_EQ(molhelp::Determine_ValenzElectrons(r.z, r.inner), r.n) << r.z;
}

TEST(SliceClipping, CutsAtAPlane)
{
    GeometryWorld w;
    SliceVertex square[16] = {{0, 0, 0.5, 0, 0}, {1, 0, 0.5, 1, 0}, {1, 1, 0.5, 1, 1}, {0, 1, 0.5, 0, 1}};
    double plane[4] = {1, 0, 0, -0.5};
    ASSERT_EQ(w.helper.ViewSliceClipPlane(square, 4, plane), 4);
    EXPECT_DOUBLE_EQ(square[0].x, 0.5);
    EXPECT_DOUBLE_EQ(square[0].s, 0.5);
    EXPECT_DOUBLE_EQ(square[1].x, 1.0);
    EXPECT_DOUBLE_EQ(square[3].x, 0.5);
    EXPECT_DOUBLE_EQ(square[3].t, 1.0);
    // Wholly kept, wholly cut away, and a corner on the plane kept once.
    SliceVertex tri[16] = {{0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}};
    double keep[4] = {0, 0, 1, 1};
    EXPECT_EQ(w.helper.ViewSliceClipPlane(tri, 3, keep), 3);
    double touch[4] = {-1, 0, 0, 0};  // keeps x <= 0: the corners at x = 0 stay
    EXPECT_EQ(w.helper.ViewSliceClipPlane(tri, 3, touch), 2);
    double away[4] = {0, 0, 1, -5};
    EXPECT_EQ(w.helper.ViewSliceClipPlane(tri, 2, away), 0);

    w.structure->cell = std::make_shared<cryst>();
    w.structure->cell->SetLattice(4, 4, 4, 90, 90, 90);
    w.structure->cell->SetBoxshape(BOXSHAPE_CONSTANTS);
    w.helper.Generate_RotMat(w.structure->cell.get());
    SliceVertex corner = {0.5, 0.25, 1, 0, 0};
    float out[1][3];
    w.helper.Clip_Slice(w.structure, out, &corner, 1);
    EXPECT_FLOAT_EQ(out[0][0], 2);
    EXPECT_FLOAT_EQ(out[0][1], 1);
    EXPECT_FLOAT_EQ(out[0][2], 4);
}

TEST(Lookups, AtomsByNumberPlaceAndBond)
{
    GeometryWorld w;
    kvo_atom* c = w.AddAtom(6, 0, 0, 0);
    kvo_atom* o = w.AddAtom(8, 1.2, 0, 0);
    c->SetNum(5);
    o->SetNum(5);
    EXPECT_EQ(w.helper.Find_Atom(w.structure, -1, 5), c);
    EXPECT_EQ(w.helper.Find_Atom(w.structure, 8, 5), o);
    EXPECT_EQ(w.helper.Find_Atom(w.structure, 7, 5), nullptr);

    veca point(0.00009, 0.00009, 0.00009);
    EXPECT_EQ(w.helper.Find_Atom(w.structure, &point), nullptr);  // no cell
    w.structure->cell = std::make_shared<cryst>();
    w.structure->cell->SetLattice(1, 1, 1, 90, 90, 90);
    w.structure->cell->SetBoxshape(BOXSHAPE_CONSTANTS);
    w.helper.Generate_RotMat(w.structure->cell.get());
    EXPECT_EQ(w.helper.Find_Atom(w.structure, &point), c);
    veca off(0.00011, 0, 0);
    EXPECT_EQ(w.helper.Find_Atom(w.structure, &off), nullptr);

    w.prefs().Set_AtomRadius(6, 0, 0.8);
    w.prefs().Set_AtomRadius(8, 0, 0.7);
    kvo_atom* h = w.AddAtom(1, -1, 0, 0);
    w.helper.Calc_Bonds(w.structure, 0, 0, 1.01, nullptr, true, false, BOND_SINGLE, false);
    EXPECT_EQ(w.helper.Find_BackBond(w.structure, 0, 0, c, nullptr), nullptr);
    EXPECT_EQ(w.helper.Find_BackBond(w.structure, 0, 3, c, nullptr), o);
    EXPECT_EQ(w.helper.Find_BackBond(w.structure, 0, 2, c, o), nullptr);  // the excluded partner
    (void)h;
}

// Angles and dihedrals where the geometry degenerates.
TEST(Markers, AngleEdgeCases)
{
    struct Row {
        veca a, b, c;
        double deg;
    } rows[] = {{{1, 0, 0}, {0, 0, 0}, {0, 1, 0}, 90},     {{1, 0, 0}, {0, 0, 0}, {-2, 0, 0}, 180},
                {{1, 0, 0}, {0, 0, 0}, {3, 0, 0}, 0},      {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, 0},
                {{1, 1e-9, 0}, {0, 0, 0}, {-1, 0, 0}, 180}};
    for (const Row& r : rows) EXPECT_NEAR(kxAngleDegrees(r.a, r.b, r.c), r.deg, 1e-6);
}

TEST(Markers, DihedralEdgeCases)
{
    struct Row {
        veca p1, p2, p3, p4;
        double deg;
    } rows[] = {
        {{1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {1, 0, 1}, 0},     // cis
        {{1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {-1, 0, 1}, 180},  // trans
        {{1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 1}, 90},
        {{1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, -1, 1}, -90},
        {{0, 0, -1}, {0, 0, 0}, {0, 0, 1}, {1, 0, 1}, 0},    // first three in line: no plane
        {{1, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 1, 1}, 0},     // middle atoms on one spot
    };
    for (const Row& r : rows) EXPECT_NEAR(kxDihedralDegrees(r.p1, r.p2, r.p3, r.p4), r.deg, 1e-9);
}

TEST(Handles, BondStateOfAPair)
{
    GeometryWorld w;
    kvo_atom* a = w.AddAtom(6, 0, 0, 0);
    kvo_atom* b = w.AddAtom(6, 1.5, 0, 0);
    EXPECT_NE(kxHandle_Bond(w.structure, a, b, BOND_SINGLE, 2, false, false, false, 0, nullptr, 0), nullptr);
    EXPECT_EQ(w.bonds().GetCount(), 1u);
    EXPECT_NEAR(w.bonds().Item(0)->GetScale(), 1.5, 1e-12);
    kxHandle_Bond(w.structure, b, a, BOND_DOUBLE, 2, false, false, false, 0, nullptr, 0);  // retyped
    ASSERT_EQ(w.bonds().GetCount(), 1u);
    EXPECT_EQ(w.bonds().Item(0)->GetType(), BOND_DOUBLE);
    kxHandle_Bond(w.structure, a, b, BOND_DOUBLE, 1, false, false, false, 0, nullptr, 0);  // toggled off
    EXPECT_EQ(w.bonds().GetCount(), 0u);
    EXPECT_EQ(a->Get_BondCount(), 0);
    EXPECT_EQ(gMAX(1, 2), 2);
    EXPECT_EQ(gMAX(2, 2), 2);
    EXPECT_TRUE(std::isnan(gMAX(3, NAN)));
}

TEST(BondsByDistance, BetweenElementsAndFromThePick)
{
    GeometryWorld w;
    kvo_atom* o = w.AddAtom(8, 0, 0, 0);
    w.AddAtom(1, 0.96, 0, 0);
    kvo_atom* h2 = w.AddAtom(1, -0.24, 0.93, 0);
    w.NewStep();  // two steps; the second is current
    for (kvo_atom* a : *w.structure->atoms) a->SetPos(a->GetPosRef(0)->x, a->GetPosRef(0)->y, 0, 1);
    w.helper.Do_Bond(8, 1, false, false, true, false, 2, 1.0, 0.8, 1.2, 1, nullptr, 0);
    EXPECT_EQ(w.bonds().GetCount(), 2u);
    EXPECT_EQ(w.structure->steps->Item(0)->state, 0);
    EXPECT_EQ(w.structure->curGStep->state, 2);
    // The upper limit is strict: an O-H of exactly 1.5 is not bonded with maximum 1.5.
    h2->SetPos(1.5, 0, 0, 1);
    w.helper.Do_Bond(8, 1, false, false, true, false, 3, 1.0, 0.8, 1.6, 1, nullptr, 0);  // remove
    EXPECT_EQ(w.bonds().GetCount(), 0u);
    w.helper.Do_Bond(8, 1, false, false, true, false, 2, 1.0, 0.8, 1.5, 1, nullptr, 0);
    EXPECT_EQ(w.bonds().GetCount(), 1u);
    // From the picked atom to every hydrogen in range.
    w.doc.pickAtom[0] = o;
    w.helper.Do_Bond(0, 1, false, false, false, true, 2, 1.0, 0.5, 1.6, 1, nullptr, 0);
    EXPECT_EQ(w.bonds().GetCount(), 2u);
}

TEST(BondsByDistance, ThreeAtomsOfOneElement)
{
    GeometryWorld w;
    w.AddAtom(6, 0, 0, 0);
    w.AddAtom(6, 1.4, 0, 0);
    w.AddAtom(6, 0.7, 1.2, 0);
    w.helper.Do_Bond(6, 6, false, false, false, false, 2, 1.0, 1.0, 1.5, 1, nullptr, 0);
    EXPECT_EQ(w.bonds().GetCount(), 3u);
}

// The bond search over cell lists against the rule written out: every pair of atoms of the two
// elements, in the order of the atom list, bonded when its distance lies strictly between the
// limits. Bonds must come out the same and in the same order.
struct BondSearchCase {
    const char* name;
    double cell[3][3];  // rows a, b, c; the atoms sit at the lattice points n.C plus the basis
    int reps[3];        // lattice points along each axis (inclusive of both faces when `faces`)
    bool faces;         // the copies on the far faces, as a displayed supercell shows them
    std::vector<std::array<double, 4>> basis;  // element and fractional position
    double far;         // a second copy this far away along x (0: none), so the grid is sparse
};

class BondSearch : public ::testing::TestWithParam<BondSearchCase> {};

TEST_P(BondSearch, GivesTheBondsOfThePlainLoopsInTheirOrder)
{
    const BondSearchCase& c = GetParam();
    GeometryWorld w;
    std::mt19937 gen(3);
    std::uniform_real_distribution<double> jitter(-0.05, 0.05);
    for (double shift : {0.0, c.far}) {
        for (int i = 0; i < c.reps[0] + (c.faces ? 1 : 0); ++i)
            for (int j = 0; j < c.reps[1] + (c.faces ? 1 : 0); ++j)
                for (int k = 0; k < c.reps[2] + (c.faces ? 1 : 0); ++k)
                    for (const auto& b : c.basis) {
                        const double f[3] = {i + b[1], j + b[2], k + b[3]};
                        double p[3];
                        for (int m = 0; m < 3; ++m)
                            p[m] = f[0] * c.cell[0][m] + f[1] * c.cell[1][m] + f[2] * c.cell[2][m] + jitter(gen);
                        w.AddAtom(int(b[0]), p[0] + shift, p[1], p[2]);
                    }
        if (c.far == 0.0) break;
    }
    const int typeA = int(c.basis.front()[0]), typeB = int(c.basis.back()[0]);
    const double lo = 0.5, hi = 3.0;
    w.helper.Do_Bond(typeA, typeB, false, false, false, false, 2, 1.0, lo, hi, BOND_SINGLE, nullptr, 0);

    std::vector<std::pair<const kvo_atom*, const kvo_atom*>> want, got;
    std::vector<kvo_atom*> atoms(w.structure->atoms->begin(), w.structure->atoms->end());
    for (size_t i = 0; i < atoms.size(); ++i)
        for (size_t j = i + 1; j < atoms.size(); ++j) {
            const int ti = atoms[i]->GetType(), tj = atoms[j]->GetType();
            if (!((ti == typeA && tj == typeB) || (ti == typeB && tj == typeA))) continue;
            const veca* p = atoms[i]->GetPosRef(0);
            const veca* q = atoms[j]->GetPosRef(0);
            const double dx = q->x - p->x, dy = q->y - p->y, dz = q->z - p->z;
            const double s = dx * dx + dy * dy + dz * dz;
            if (lo * lo < s && s < hi * hi) want.emplace_back(atoms[i], atoms[j]);
        }
    for (const kvo_bond* b : w.bonds()) got.emplace_back(b->GetAtomi(), b->GetAtomj());
    ASSERT_GT(want.size(), 20u);
    EXPECT_EQ(got, want);
    // Each atom holds its bonds in the order in which the pairs were met: the atom's own list,
    // as its pairs in the order of the step's list.
    auto expectAtomLists = [&](const std::vector<std::pair<const kvo_atom*, const kvo_atom*>>& order) {
        for (const kvo_atom* a : atoms) {
            std::vector<std::pair<const kvo_atom*, const kvo_atom*>> mine, held;
            for (const auto& pr : order)
                if (pr.first == a || pr.second == a) mine.push_back(pr);
            for (int k = 0; k < a->Get_BondCount(); ++k)
                held.emplace_back(a->Get_Bond(k)->GetAtomi(), a->Get_Bond(k)->GetAtomj());
            ASSERT_EQ(held, mine) << "atom " << a->GetNum();
        }
    };
    expectAtomLists(want);
    for (const kvo_bond* b : w.bonds()) {
        EXPECT_EQ(b->GetAtomiNr(), b->GetAtomi()->GetNum());
        EXPECT_EQ(b->GetAtomjNr(), b->GetAtomj()->GetNum());
    }
    // A second search finds every bond already there and adds none.
    w.helper.Do_Bond(typeA, typeB, false, false, false, false, 2, 1.0, lo, hi, BOND_SINGLE, nullptr, 0);
    EXPECT_EQ(w.bonds().GetCount(), want.size());
    // Removing takes them all away and leaves no atom holding one; toggling then makes them anew,
    // in the same order.
    w.helper.Do_Bond(typeA, typeB, false, false, false, false, 3, 1.0, lo, hi, BOND_SINGLE, nullptr, 0);
    EXPECT_EQ(w.bonds().GetCount(), 0u);
    for (const kvo_atom* a : atoms) EXPECT_EQ(a->Get_BondCount(), 0);
    w.helper.Do_Bond(typeA, typeB, false, false, false, false, 1, 1.0, lo, hi, BOND_SINGLE, nullptr, 0);
    got.clear();
    for (const kvo_bond* b : w.bonds()) got.emplace_back(b->GetAtomi(), b->GetAtomj());
    EXPECT_EQ(got, want);
    // With one bond there beforehand (the last pair's), the search keeps it first and adds the
    // others after it, in their order.
    w.helper.Do_Bond(typeA, typeB, false, false, false, false, 3, 1.0, lo, hi, BOND_SINGLE, nullptr, 0);
    kxHandle_Bond(w.structure, const_cast<kvo_atom*>(want.back().first), const_cast<kvo_atom*>(want.back().second),
                  BOND_SINGLE, 2, false, false, false, 0, nullptr, 0);
    w.helper.Do_Bond(typeA, typeB, false, false, false, false, 2, 1.0, lo, hi, BOND_SINGLE, nullptr, 0);
    got.clear();
    for (const kvo_bond* b : w.bonds()) got.emplace_back(b->GetAtomi(), b->GetAtomj());
    std::vector<std::pair<const kvo_atom*, const kvo_atom*>> rotated{want.back()};
    rotated.insert(rotated.end(), want.begin(), want.end() - 1);
    EXPECT_EQ(got, rotated);
    expectAtomLists(rotated);
}

INSTANTIATE_TEST_SUITE_P(
    Structures, BondSearch,
    ::testing::Values(
        BondSearchCase{"orthogonal", {{4.2, 0, 0}, {0, 4.2, 0}, {0, 0, 4.2}}, {3, 3, 3}, false,
                       {{11, 0, 0, 0}, {17, 0.5, 0.5, 0.5}, {11, 0.5, 0.5, 0}, {17, 0, 0, 0.5}}, 0.0},
        BondSearchCase{"triclinic", {{5.1, 0, 0}, {1.3, 4.7, 0}, {-0.9, 1.1, 5.3}}, {3, 2, 3}, false,
                       {{14, 0.1, 0.2, 0.3}, {8, 0.35, 0.25, 0.4}, {8, 0.6, 0.7, 0.1}}, 0.0},
        BondSearchCase{"molecule", {{1.4, 0, 0}, {0, 1.5, 0}, {0, 0, 1.3}}, {4, 3, 3}, false,
                       {{6, 0, 0, 0}, {1, 0.4, 0.5, 0.6}}, 0.0},
        BondSearchCase{"supercell-with-face-copies", {{3.9, 0, 0}, {0, 3.9, 0}, {0, 0, 3.9}}, {2, 2, 2}, true,
                       {{38, 0, 0, 0}, {22, 0.5, 0.5, 0.5}, {8, 0.5, 0.5, 0}}, 0.0},
        BondSearchCase{"two-molecules-far-apart", {{1.4, 0, 0}, {0, 1.5, 0}, {0, 0, 1.3}}, {3, 3, 2}, false,
                       {{6, 0, 0, 0}, {1, 0.4, 0.5, 0.6}}, 900.0}),
    [](const ::testing::TestParamInfo<BondSearchCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == '-') ch = '_';
        return name;
    });

TEST(Markers, LinesAreRebuiltNotPiledUp)
{
    GeometryWorld w;
    kvo_atom* a = w.AddAtom(6, 1, 0, 0);
    kvo_atom* b = w.AddAtom(6, 0, 0, 0);
    kvo_atom* c = w.AddAtom(6, 0, 2, 0);
    kvo_atom* d = w.AddAtom(6, 0, 2, 1);
    auto* angle = new _angle;
    angle->atom[0] = a;
    angle->atom[1] = b;
    angle->atom[2] = c;
    w.structure->angles->Append(angle);
    auto* dihed = new _dihed;
    dihed->atom[0] = a;
    dihed->atom[1] = b;
    dihed->atom[2] = c;
    dihed->atom[3] = d;
    w.structure->diheds->Append(dihed);
    for (int pass = 0; pass < 2; ++pass) {
        w.helper.Make_Angle(0);
        w.helper.Make_Dihed(0);
    }
    EXPECT_NEAR(angle->value, 90, 1e-9);
    ASSERT_EQ(angle->bonds.GetCount(), 3u);
    EXPECT_EQ(angle->bonds.Item(0)->GetType(), BOND_MARK_ANGLE);
    EXPECT_NEAR(angle->bonds.Item(1)->GetScale(), 1.4, 1e-12);  // 0.7 of the 2 A leg
    EXPECT_EQ(angle->bonds.Item(2)->GetType(), BOND_MARK_ANGLE_VALUE);
    EXPECT_NEAR(angle->bonds.Item(2)->GetAtomi()->GetWinkelM(), 90, 1e-9);
    // -90 degrees in the sense of the sign rule, which the dihedral of a marker gives as 360 - 90.
    EXPECT_NEAR(dihed->value, 270, 1e-9);
    ASSERT_EQ(dihed->bonds.GetCount(), 3u);
    EXPECT_EQ(dihed->bonds.Item(2)->GetType(), BOND_MARK_DIHEDRAL_VALUE);
    EXPECT_NEAR(dihed->bonds.Item(2)->GetAtomi()->GetDihedM(), 270, 1e-9);
    // A step copied from this one keeps lines whose points outlive the original marker.
    _gstep copy;
    w.structure->curGStep->angles->Append(new _angle);
    w.structure->curGStep->angles->Item(0)->atom[0] = a;
    w.helper.Init_GStep(&copy, w.structure->curGStep);
    kxReleaseMarkerLines(w.structure->angles.get(), w.structure->diheds.get());
}

TEST(Markers, DistancesFollowTheStep)
{
    GeometryWorld w;
    kvo_atom* a = w.AddAtom(6, 0, 0, 0);
    kvo_atom* b = w.AddAtom(6, 0, 0, 1);
    b->SetPos(0, 3, 4, 1);
    auto* marker = new kvo_bond;
    marker->SetAtomi(a);
    marker->SetAtomj(b);
    marker->SetType(BOND_MARK_DISTANCE);
    w.structure->distances->Append(marker);
    w.helper.Make_Distance(0);
    EXPECT_DOUBLE_EQ(marker->GetScale(), 1);
    w.helper.Make_Distance(1);  // a has no position in step 1: skipped
    EXPECT_DOUBLE_EQ(marker->GetScale(), 1);
    a->SetPos(0, 0, 0, 1);
    w.helper.Make_Distance(1);
    EXPECT_DOUBLE_EQ(marker->GetScale(), 5);
}

}  // namespace
