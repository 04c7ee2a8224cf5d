/*
 * Checks how molhelp finds, measures, hides and removes bonds, on small structures whose distances
 * can be worked out by hand and on neighbour lists written by ASE. A test sets radii or bond
 * definitions through the preferences of a GeometryWorld, adds atoms, calls the helper, then reads
 * the bond list and the bonds recorded in the atoms. For bonds found in a structure these two
 * records must agree, so several tests look at both. Preferences have to be set before the search,
 * and a cell has to pass through Generate_RotMat before a periodic one. MolHelpBondsWater supplies
 * the molecule that many tests share.
 */
#include "model/BondCases.h"
#include "model/GeometryFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

namespace {

// Reduces bonds to index pairs with the smaller index first, so a bond stored as (3, 1) equals a
// reference pair (1, 3). The set swallows repeated pairs, so a caller that cares about duplicates
// must compare GetCount() as well.
std::set<std::pair<int, int>> BondPairs(const bondL& list, const atomL& atoms)
{
    std::set<std::pair<int, int>> pairs;
    for (const kvo_bond* b : list) {
        int i = atoms.IndexOf(b->GetAtomi()), j = atoms.IndexOf(b->GetAtomj());
        pairs.emplace(std::min(i, j), std::max(i, j));
    }
    return pairs;
}

class AseBonds : public ::testing::TestWithParam<const char*> {};

TEST_P(AseBonds, BondSearchEqualsTheNeighbourListOfAse)
{
    BondCase c = ReadBondCase(GetParam());
    GeometryWorld w;
    for (const auto& r : c.radius) w.prefs().Set_AtomRadius(r.first, 0, r.second);
    for (size_t i = 0; i < c.z.size(); ++i) w.AddAtom(c.z[i], c.pos[i][0], c.pos[i][1], c.pos[i][2]);
    if (c.periodic) {
        w.structure->cell = std::make_shared<cryst>();
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) w.structure->cell->boxVec[i][j] = c.cell[i][j];
        // The vectors in boxVec are input; this shape marks them as not yet built, and
        // Generate_RotMat then derives the matrices from them.
        w.structure->cell->SetBoxshape(BOXSHAPE_VECTORS);
        w.helper.Generate_RotMat(w.structure->cell.get());
    }
    w.helper.Calc_Bonds(w.structure, 1, 0, c.factor, nullptr, true, false, BOND_SINGLE, c.periodic);
    EXPECT_EQ(BondPairs(w.bonds(), *w.structure->atoms), c.pairs);
    // The set comparison cannot see a pair bonded twice; the count can.
    EXPECT_EQ(w.bonds().GetCount(), c.pairs.size());
    // Every bond is known to both of its atoms, and a second search adds nothing.
    for (const kvo_bond* b : w.bonds()) {
        EXPECT_EQ(b->GetAtomi()->Get_Bond(b->GetAtomj(), -1), b);
        EXPECT_EQ(b->GetAtomj()->Get_Bond(b->GetAtomi(), -1), b);
    }
    w.helper.Calc_Bonds(w.structure, 1, 0, c.factor, nullptr, false, false, BOND_SINGLE, c.periodic);
    EXPECT_EQ(w.bonds().GetCount(), c.pairs.size());
}

INSTANTIATE_TEST_SUITE_P(Ase, AseBonds,
                         ::testing::Values("ethanol.txt", "benzene.txt", "acetamide-wide.txt", "silicon-cluster.txt",
                                           "nacl-cluster.txt", "copper-periodic.txt"));

// A water molecule with radii 0.7 (O) and 0.3 (H): O-H 0.96 A bonds, H-H 1.5 A does not.
struct MolHelpBondsWater {
    // The radii add up to 1.0 for O-H and 0.6 for H-H. O-H2 is sqrt(0.24² + 0.93²) = 0.960 and
    // H1-H2 is sqrt(1.2² + 0.93²) = 1.518, so a search finds two bonds. The order of adding fixes
    // the list indices that the pair sets rely on: O 0, H1 1, H2 2.
    MolHelpBondsWater()
    {
        w.prefs().Set_AtomRadius(8, 0, 0.7);
        w.prefs().Set_AtomRadius(1, 0, 0.3);
        o = w.AddAtom(8, 0, 0, 0);
        h1 = w.AddAtom(1, 0.96, 0, 0);
        h2 = w.AddAtom(1, -0.24, 0.93, 0);
    }
    GeometryWorld w;
    kvo_atom *o, *h1, *h2;
};

TEST(Bonds, AutomaticSearchOfEveryStep)
{
    MolHelpBondsWater m;
    m.w.NewStep();
    // SetPos counts steps from 0, so index 1 is the second step. There O-H1 is 3 A and H1-H2 about
    // 3.4 A, which leaves O-H2 as the one bond.
    m.o->SetPos(0, 0, 0, 1);
    m.h1->SetPos(3, 0, 0, 1);  // pulled away in the second step
    m.h2->SetPos(-0.24, 0.93, 0, 1);
    m.w.structure->curStep = 2;
    // Searches each step with that step's own positions and fills that step's own bond list, then
    // leaves curStep at the value it had before the call.
    m.w.helper.Calc_AllBonds(m.w.structure, 0, 0);
    EXPECT_EQ(m.w.structure->curStep, 2);
    EXPECT_EQ(m.w.structure->steps->Item(0)->bonds->GetCount(), 2u);
    EXPECT_EQ(m.w.structure->steps->Item(1)->bonds->GetCount(), 1u);
    kvo_bond* b = m.w.structure->steps->Item(0)->bonds->Item(0);
    EXPECT_TRUE(b->GetDynamic());
    EXPECT_NEAR(b->GetScale(), 0.96, 1e-12);
}

// The search that runs unasked covers structures of up to 10000 atoms (a 62-atom molecule gets
// its bonds); above that it needs force 1, an explicit request.
TEST(Bonds, LargeStructuresNeedForce)
{
    {
        GeometryWorld w;
        w.prefs().Set_AtomRadius(6, 0, 0.8);
        // A straight chain: next neighbours are 1.5 A apart, below the radius sum of 1.6, and
        // second neighbours 3 A, so 62 atoms give 61 bonds.
        for (int i = 0; i < 62; ++i) w.AddAtom(6, 1.5 * i, 0, 0);
        w.helper.Calc_Bonds(w.structure, 0, 0, 1.01, nullptr, true, false, BOND_SINGLE, false);
        EXPECT_EQ(w.bonds().GetCount(), 61u);
    }
    // 22 x 22 x 21 = 10164 atoms 1.5 A apart: a bond to each neighbour along the axes.
    const int nx = 22, ny = 22, nz = 21;
    // One term per axis: 21*22*21 + 22*21*21 + 22*22*20 = 9702 + 9702 + 9680 = 29084. Diagonal
    // neighbours are 1.5 * sqrt(2) = 2.12 A apart, beyond the radius sum of 1.6, and do not count.
    const size_t neighbours = size_t((nx - 1) * ny * nz + nx * (ny - 1) * nz + nx * ny * (nz - 1));
    GeometryWorld w;
    w.prefs().Set_AtomRadius(6, 0, 0.8);
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            for (int k = 0; k < nz; ++k) w.AddAtom(6, 1.5 * i, 1.5 * j, 1.5 * k);
    // Joins opposite corners of the block, sqrt(31.5² + 31.5² + 30²) = 53.7 A apart, so no search
    // by distance would create or show it. That makes it a probe for whether a call touched the
    // existing bonds at all.
    auto* kept = new kvo_bond;
    kept->SetAtomi(w.structure->atoms->Item(0));
    kept->SetAtomj(w.structure->atoms->Item(size_t(nx * ny * nz - 1)));
    kept->SetDynamic(true);
    kept->SetType(BOND_DOUBLE);
    w.bonds().Append(kept);
    // Above the bound without force nothing changes, not even the far dynamic bond.
    w.helper.Calc_Bonds(w.structure, 0, 0, 1.01, nullptr, true, false, BOND_SINGLE, false);
    ASSERT_EQ(w.bonds().GetCount(), 1u);
    // Force 2: the bond list is re-evaluated (the dynamic bond goes), but no pair is searched.
    kept->SetDynamic(false);
    // The bond was made fixed just before this call. Re-evaluation hides a fixed bond that is too
    // long instead of removing it, so the pointer stays in the list.
    w.helper.Calc_Bonds(w.structure, 2, 0, 1.01, nullptr, true, false, BOND_SINGLE, false);
    ASSERT_EQ(w.bonds().GetCount(), 1u);
    EXPECT_TRUE(w.bonds().Item(0)->GetShow() == false);  // 54 A: hidden, kept
    // Force 1 searches: a bond between every two neighbours besides the kept one.
    w.helper.Calc_Bonds(w.structure, 1, 0, 1.01, nullptr, false, false, BOND_SINGLE, false);
    EXPECT_EQ(w.bonds().GetCount(), neighbours + 1);
}

TEST(Bonds, BondOrderFromTheDistance)
{
    GeometryWorld w;
    // With both definitions at 1.0 the distance itself is the ratio that picks the bond order. The
    // rows sit on both sides of two limits: 1.5 is still single and 1.51 is none, 0.95 is
    // conjugated and 0.96 already single.
    w.prefs().Set_AtomBondDef(6, 0, 1.0);
    w.prefs().Set_AtomBondDef(7, 0, 1.0);
    struct Row {
        double d;
        int type;
    } rows[] = {{1.5, BOND_SINGLE},     {1.51, BOND_NONE},   {0.95, BOND_CONJUGATED}, {0.9, BOND_DOUBLE},
                {0.8, BOND_TRIPLE},     {0.7, BOND_QUADRUPLE}, {0.96, BOND_SINGLE}};
    for (const Row& r : rows) EXPECT_EQ(w.helper.Set_BondType(6, 7, r.d), r.type) << r.d;
    // Definitions this small switch the length test off: 9.0 is far beyond any bonding ratio, yet
    // the answer is a single bond and not BOND_NONE.
    w.prefs().Set_AtomBondDef(6, 0, 0.4);
    w.prefs().Set_AtomBondDef(7, 0, 0.4);
    EXPECT_EQ(w.helper.Set_BondType(6, 7, 9.0), BOND_SINGLE);
}

TEST(Bonds, CrystalsGetSingleBondsOnly)
{
    // The data kind is compared as a whole value, not as a flag: DATA_CRYSTAL alone forces single
    // bonds, while the same bit combined with DATA_PROPERTY leaves the order to the distance.
    for (int kind : {int(DATA_CRYSTAL), DATA_CRYSTAL | DATA_PROPERTY}) {
        MolHelpBondsWater m;
        m.w.prefs().Set_AtomBondDef(8, 0, 1.2);
        m.w.prefs().Set_AtomBondDef(1, 0, 1.2);  // 0.96 / 1.2 = 0.8: a triple bond by length
        m.w.structure->dataKind = kind;
        // Type -1 asks for the order to be derived from the length; a fixed type such as
        // BOND_SINGLE would hide the difference between the two kinds.
        m.w.helper.Calc_Bonds(m.w.structure, 0, 0, 1.01, nullptr, true, false, -1, false);
        ASSERT_EQ(m.w.bonds().GetCount(), 2u);
        EXPECT_EQ(m.w.bonds().Item(0)->GetType(), kind == DATA_CRYSTAL ? BOND_SINGLE : BOND_TRIPLE);
    }
}

TEST(Bonds, CellImagesFoldTheSeparationOnce)
{
    GeometryWorld w;
    w.prefs().Set_AtomRadius(6, 0, 0.5);
    w.structure->cell = std::make_shared<cryst>();
    cryst* cell = w.structure->cell.get();
    cell->SetLattice(10, 10, 10, 90, 90, 90);
    cell->SetBoxshape(BOXSHAPE_CONSTANTS);
    // Until this call the cell's matrices do not describe the 10 A box, and the periodic search
    // needs them to convert between Cartesian and cell coordinates.
    w.helper.Generate_RotMat(cell);
    w.AddAtom(6, 0.2, 0, 0);
    w.AddAtom(6, 9.8, 0, 0);
    w.helper.Calc_Bonds(w.structure, 1, 0, 1.01, nullptr, true, false, BOND_SINGLE, false);
    EXPECT_EQ(w.bonds().GetCount(), 0u);  // 9.6 A apart
    // The last argument turns on cell images. The separation 9.6 A is 0.96 of the cell, folds to
    // -0.04 and becomes -0.4 A, below the radius sum of 1.0. The sign is kept in GetDX, the length
    // in GetScale.
    w.helper.Calc_Bonds(w.structure, 1, 0, 1.01, nullptr, true, false, BOND_SINGLE, true);
    ASSERT_EQ(w.bonds().GetCount(), 1u);
    EXPECT_NEAR(w.bonds().Item(0)->GetDX(), -0.4, 1e-12);
    EXPECT_NEAR(w.bonds().Item(0)->GetScale(), 0.4, 1e-12);
    // A fractional separation of 1.6 folds once, to 0.6 (6 A), and bonds nothing.
    GeometryWorld far;
    far.prefs().Set_AtomRadius(6, 0, 0.5);
    // Both structures share one cell object whose matrices are already built, so Generate_RotMat
    // is not called again.
    far.structure->cell = w.structure->cell;
    far.AddAtom(6, 0, 0, 0);
    far.AddAtom(6, 16, 0, 0);
    far.helper.Calc_Bonds(far.structure, 1, 0, 1.01, nullptr, true, false, BOND_SINGLE, true);
    EXPECT_EQ(far.bonds().GetCount(), 0u);
}

TEST(Bonds, DummiesAndLatticePointsAreNeverBonded)
{
    GeometryWorld w;
    w.prefs().Set_AtomRadius(0, 0, 1.0);
    w.prefs().Set_AtomRadius(6, 0, 1.0);
    // The three atoms lie 0.5 to 1 A apart, well within the radius sum of 2.0 for the ghost and
    // the carbon, so distance alone would bond them. It is the atomic numbers 0 and -1 that
    // exclude the first two.
    kvo_atom* ghost = w.AddAtom(0, 0, 0, 0);
    kvo_atom* point = w.AddAtom(-1, 0.5, 0, 0);
    kvo_atom* c = w.AddAtom(6, 1, 0, 0);
    auto* old = new kvo_bond;
    old->SetAtomi(ghost);
    old->SetAtomj(c);
    old->SetType(BOND_DOUBLE);
    // A marker value: measuring the bond would overwrite it with the true distance of 1.
    old->SetScale(42);
    w.bonds().Append(old);
    w.helper.Calc_Bonds(w.structure, 1, 0, 1.01, nullptr, true, false, BOND_SINGLE, false);
    ASSERT_EQ(w.bonds().GetCount(), 1u);
    EXPECT_EQ(w.bonds().Item(0), old);
    EXPECT_EQ(old->GetScale(), 42);  // not re-measured
    (void)point;
}

TEST(Bonds, ReEvaluationKeepsTheBondItUpdatesAndDropsDuplicatesAndNone)
{
    MolHelpBondsWater m;
    // Registers the bond with both atoms and with the list, as a search does, so that removal has
    // to undo all three entries.
    auto bond = [&](kvo_atom* a, kvo_atom* b, int type, bool dynamic) {
        auto* x = new kvo_bond;
        x->SetAtomi(a);
        x->SetAtomj(b);
        x->SetType(type);
        x->SetDynamic(dynamic);
        a->Set_Bond(x);
        b->Set_Bond(x);
        m.w.bonds().Append(x);
        return x;
    };
    kvo_bond* fixed = bond(m.o, m.h1, BOND_DOUBLE, false);
    bond(m.h1, m.o, BOND_SINGLE, false);   // the same pair again
    bond(m.o, m.h2, BOND_NONE, false);     // nothing: removed
    // The first bond of a pair in list order wins, even when the later one names its atoms the
    // other way round. The survivor keeps its address and is measured again: pointers to it stay
    // valid, and its length becomes 0.96.
    m.w.helper.Calc_Bonds(m.w.structure, 0, 0, 1.01, nullptr, false, false, -1, false);
    // The pair search adds O-H2 again as a new bond.
    ASSERT_EQ(m.w.bonds().GetCount(), 2u);
    EXPECT_EQ(m.w.bonds().Item(0), fixed);
    EXPECT_NEAR(fixed->GetScale(), 0.96, 1e-12);
    EXPECT_TRUE(fixed->GetShow());
    EXPECT_EQ(m.h1->Get_BondCount(), 1);  // the duplicate is forgotten by its atoms
}

TEST(Bonds, OneAtomFormLooksOnlyBackwards)
{
    // This form pairs the given atom with the atoms before it in the list, so calling it for each
    // atom in turn visits every pair once. H2 looks at O and at H1, and H1 is too far away.
    MolHelpBondsWater m;
    // The first atom has nobody before it.
    m.w.helper.Calc_Bonds(m.o, m.w.structure, 0, 0, 1.01, nullptr, true, false, -1, false);
    EXPECT_EQ(m.w.bonds().GetCount(), 0u);
    m.w.helper.Calc_Bonds(m.h1, m.w.structure, 0, 0, 1.01, nullptr, true, false, BOND_SINGLE, false);
    m.w.helper.Calc_Bonds(m.h2, m.w.structure, 0, 0, 1.01, nullptr, true, false, BOND_SINGLE, false);
    EXPECT_EQ(BondPairs(m.w.bonds(), *m.w.structure->atoms), (std::set<std::pair<int, int>>{{0, 1}, {0, 2}}));
    // Type -10: a new bond stays BOND_NONE and is dropped; existing ones keep their type.
    m.w.bonds().Item(0)->SetType(BOND_DOUBLE);
    m.w.helper.Calc_Bonds(m.h1, m.w.structure, 0, 0, 1.01, nullptr, true, false, -10, false);
    EXPECT_EQ(m.w.bonds().Item(0)->GetType(), BOND_DOUBLE);
}

TEST(Bonds, HiddenAtomsMakeNoBonds)
{
    MolHelpBondsWater m;
    m.w.core.dispStyle = -1;
    // The same call on the same molecule finds two bonds when the display style is left alone, so
    // the empty result comes from the style.
    m.w.helper.Calc_Bonds(m.w.structure, 0, 0, 1.01, nullptr, true, false, -1, false);
    EXPECT_EQ(m.w.bonds().GetCount(), 0u);
}

TEST(Bonds, DirectionOfABond)
{
    GeometryWorld w;
    // Alpha is the angle from the z axis and beta the angle in the xy plane from x, both in
    // degrees. For (0, -1, 0) that gives 90 and -90. Along z beta is 0, and a zero vector gives 0
    // for everything instead of dividing by its length.
    struct Row {
        double dx, dy, dz, scale, alpha, beta;
    } rows[] = {{0, 0, 2, 2, 0, 0},        {0, 0, -2, 2, 180, 0},     {0, -1, 0, 1, 90, -90},
                {-1, 0, 0, 1, 90, 180},    {1, 1, 0, std::sqrt(2.0), 90, 45},
                {0, 0, 0, 0, 0, 0}};
    for (const Row& r : rows) {
        kvo_bond b;
        w.helper.Calc_BondWinkel(&b, r.dx, r.dy, r.dz, -1);
        EXPECT_NEAR(b.GetScale(), r.scale, 1e-12);
        EXPECT_NEAR(b.GetAlpha(), r.alpha, 1e-12);
        EXPECT_NEAR(b.GetBeta(), r.beta, 1e-12);
        EXPECT_EQ(b.GetDZ(), r.dz);
    }
    w.helper.Calc_BondWinkel(nullptr, 1, 2, 3, -1);  // nothing
}

TEST(Bonds, FloatToString)
{
    // Formatted in the current locale (a decimal comma under de_DE); the digits are what counts.
    auto text = [](double v, int decimals) {
        wxString s = molhelp::Float2String(v, decimals);
        s.Replace(",", ".");
        return s;
    };
    // Decimals of 0 and 2 are taken as given and 11 yields ten digits, while -1 and 12 lie outside
    // the accepted range and fall back to three. The last row is a tie: 2.5 is exact in binary and
    // rounds to the even digit, 2.
    EXPECT_EQ(text(1.23456, 2), "1.23");
    EXPECT_EQ(text(1.23456, 11), "1.2345600000");
    EXPECT_EQ(text(1.23456, -1), "1.235");
    EXPECT_EQ(text(1.23456, 12), "1.235");
    EXPECT_EQ(text(2.5, 0), "2");
}

TEST(Bonds, ClearingKeepsMarkersAndFixedBonds)
{
    MolHelpBondsWater m;
    int types[] = {BOND_MARK_DISTANCE, BOND_MARK_ANGLE, BOND_MARK_DIHEDRAL, BOND_SINGLE, BOND_SINGLE};
    // Three dynamic markers, one dynamic single bond (k = 3) and one fixed single bond (k = 4).
    // The first clearing takes k = 3, the second k = 4, and the last, called with true, takes the
    // markers too.
    for (int k = 0; k < 5; ++k) {
        auto* b = new kvo_bond;
        b->SetAtomi(m.o);
        b->SetAtomj(m.h1);
        b->SetType(types[k]);
        b->SetDynamic(k != 4);
        m.w.bonds().Append(b);
    }
    m.w.helper.Clear_Bonds(&m.w.bonds(), false);
    EXPECT_EQ(m.w.bonds().GetCount(), 4u);
    EXPECT_TRUE(m.w.bonds().GetDeleteContents());
    // Atom numbers count from 1 here, so number 2 is H1 at list index 1, an end of every bond in
    // the list.
    m.w.helper.Clear_Bonds(2, &m.w.bonds());  // the bonds at atom number 2 other than markers
    EXPECT_EQ(m.w.bonds().GetCount(), 3u);
    m.w.helper.Clear_Bonds(&m.w.bonds(), true);
    EXPECT_EQ(m.w.bonds().GetCount(), 0u);
}

TEST(Bonds, SimpleBondsCompareTheSquareOfTheLimit)
{
    GeometryWorld w;
    atomL points;
    points.DeleteContents(true);
    double xs[] = {0.0, 1.4, 3.0, 4.6};  // gaps 1.4, 1.6, 1.6
    for (double x : xs) {
        auto* a = new kvo_atom(-1);
        a->SetPos(x, 0, 0, 0);
        points.Append(a);
    }
    // Declared after the points, so it is destroyed first and its lines go before the atoms they
    // refer to.
    bondL lines;
    lines.DeleteContents(true);
    // The limit is a plain distance and not a radius factor; the first gap passes with 1.4² = 1.96
    // against 2.25. Atoms of number -1, which Calc_Bonds skips, are joined here.
    w.helper.Calc_SimpleBonds(&points, &lines, 0, 1.5, BOND_ZONE_EDGE);
    ASSERT_EQ(lines.GetCount(), 1u);  // 1.6^2 = 2.56 is above 1.5^2 = 2.25
    EXPECT_EQ(lines.Item(0)->GetType(), BOND_ZONE_EDGE);
    EXPECT_FALSE(lines.Item(0)->GetDynamic());
    EXPECT_EQ(points.Item(0)->Get_BondCount(), 0);  // the atoms do not record these lines
}

TEST(Bonds, ReCalcShowsAndHidesForAStep)
{
    MolHelpBondsWater m;
    m.w.helper.Calc_Bonds(m.w.structure, 0, 0, 1.01, nullptr, true, false, -1, false);
    ASSERT_EQ(m.w.bonds().GetCount(), 2u);
    m.o->SetPos(0, 0, 0, 1);
    m.h1->SetPos(2, 0, 0, 1);
    m.h2->SetPos(-0.24, 0.93, 0, 1);
    m.w.bonds().Item(1)->SetDynamic(false);
    // The step argument counts from 1 while SetPos counts from 0, so 2 reads the positions set
    // above: O-H1 is now 2 A and gets hidden, O-H2 is still 0.96 A. Unlike a search, this changes
    // visibility and leaves the list's length alone.
    m.w.helper.ReCalc_Bonds(m.w.structure, 2, 0, 1.01);
    EXPECT_FALSE(m.w.bonds().Item(0)->GetShow());
    EXPECT_TRUE(m.w.bonds().Item(1)->GetShow());
    EXPECT_EQ(m.w.bonds().GetCount(), 2u);
}

TEST(Bonds, FindBondAndClearBondStayInTheirList)
{
    MolHelpBondsWater m;
    m.w.helper.Calc_Bonds(m.w.structure, 0, 0, 1.01, nullptr, true, false, -1, false);
    bondL empty;
    // A list that is passed in is the only one searched; with nullptr the structure's own bonds
    // are used. The order of the two atoms does not matter, and a null second atom matches any
    // partner.
    EXPECT_EQ(m.w.helper.Find_Bond(m.w.structure, m.o, m.h1, &empty), nullptr);
    kvo_bond* oh = m.w.helper.Find_Bond(m.w.structure, m.h1, m.o, nullptr);
    ASSERT_NE(oh, nullptr);
    EXPECT_EQ(m.w.helper.Find_Bond(m.w.structure, m.h2, nullptr, nullptr)->GetAtomj(), m.h2);
    // A bond of another document is not the active structure's to delete.
    MolHelpBondsWater other;
    other.w.helper.Calc_Bonds(other.w.structure, 0, 0, 1.01, nullptr, true, false, -1, false);
    kvo_bond* foreign = other.w.bonds().Item(0);
    m.w.helper.Clear_Bond(foreign);
    EXPECT_EQ(other.w.bonds().GetCount(), 2u);
    // Reading through the pointer also shows that the bond object itself was left alone, not just
    // its list entry.
    EXPECT_EQ(foreign->GetScale(), other.w.bonds().Item(0)->GetScale());
    m.w.helper.Clear_Bond(oh);
    EXPECT_EQ(m.w.bonds().GetCount(), 1u);
    EXPECT_EQ(m.h1->Get_BondCount(), 0);
}

TEST(Bonds, ClearAtomListDropsTheActiveStructuresBondsFirst)
{
    MolHelpBondsWater m;
    m.w.helper.Calc_Bonds(m.w.structure, 0, 0, 1.01, nullptr, true, false, -1, false);
    // The list is empty after the call, so the pointers are copied first. The second argument
    // false leaves the atoms alive without positions or bonds, and deleting them falls to the
    // caller.
    std::vector<kvo_atom*> kept(m.w.structure->atoms->begin(), m.w.structure->atoms->end());
    m.w.helper.Clear_AtomL(m.w.structure->atoms.get(), false);
    EXPECT_TRUE(m.w.structure->atoms->IsEmpty());
    EXPECT_TRUE(m.w.bonds().IsEmpty());
    for (kvo_atom* a : kept) {
        EXPECT_EQ(a->GetPosSize(), 0);
        EXPECT_EQ(a->Get_BondCount(), 0);
        delete a;
    }
}

}  // namespace
