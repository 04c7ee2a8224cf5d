// The element tests on small hand-made lists: empty lists, atoms on the element, the first atom
// without an image, marks handed from image entries to the atoms they stand for, the wrap of
// screw heights, and lists or cells that hold no usable numbers.
#include "symmetry/ElementTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

// In a namespace of its own, so that the names taken in here stay out of the files compiled
// after this one in a unity build.
namespace symelementedge_test {

using namespace elemtest;

namespace {

struct SymElementEdgeWorld {
    molhelp helper{nullptr};
    FCrysSymCore core{nullptr, &helper};
};

const double kHex[6] = {5, 5, 8, 90, 90, 120};
const double kCube[6] = {4, 4, 4, 90, 90, 90};

// The reduced cell of a candidate with its images, from atoms given in cell coordinates.
void Extend(SymElementEdgeWorld& w, fcsym& cand, std::initializer_list<Site> sites)
{
    for (const Site& s : sites) AddFractional(cand.cellAtoms, s.z, s.f[0], s.f[1], s.f[2]);
    w.core.Add_CellImages(&cand);
}

std::vector<int> SymElementEdgeNumbers(atomL& list, size_t n)
{
    std::vector<int> out;
    for (size_t i = 0; i < n; ++i) out.push_back(list.Item(i)->GetNum());
    return out;
}

}  // namespace

TEST(SymmetryElementEdge, EmptyListsHold)
{
    SymElementEdgeWorld w;
    auto cube = MakeCell(w.helper, kCube);
    auto hex = MakeCell(w.helper, kHex);
    atomL empty(true);
    FCrysSymCore& c = w.core;
    const std::pair<const char*, std::function<bool()>> tests[] = {
        {"mirror", [&] { return c.Test_Spiegelebene(&empty, cube.get(), 1); }},
        {"glide along its normal", [&] { return c.Test_GleitSpiegelebene(&empty, cube.get(), 1, 'a', 1); }},
        {"diagonal mirror", [&] { return c.Test_FD_Spiegelebene(&empty, cube.get(), 16); }},
        {"diagonal glide", [&] { return c.Test_FD_GleitSpiegelebene(&empty, cube.get(), 16, 'n'); }},
        {"inversion", [&] { return c.Test_Invers(&empty, cube.get(), 4) == 4; }},
        {"3", [&] { return c.Test_C3(&empty, hex.get(), 1); }},
        {"3_1", [&] { return c.Test_C31(&empty, hex.get(), 2); }},
        {"-3", [&] { return c.Test_C3i(&empty, hex.get(), 1, 1.0); }},
        {"6", [&] { return c.Test_C6(&empty, hex.get(), 1); }},
        {"6_5", [&] { return c.Test_C65(&empty, hex.get(), 1); }},
        {"-6", [&] { return c.Test_C6i(&empty, hex.get(), 8, 0.5); }},
        {"4", [&] { return c.Test_C4(&empty, cube.get(), 1); }},
        {"2 along a", [&] { return c.Test_C2_Achse(&empty, cube.get(), 1, 'x'); }},
        {"2_1 along b", [&] { return c.Test_C21_Achse(&empty, cube.get(), 2, 'y', 1.0); }},
        {"4 along c", [&] { return c.Test_C4_Achse(&empty, cube.get(), 1, 'z'); }},
        {"4_1", [&] { return c.Test_C41_Achse(&empty, cube.get(), 1, 'z', 0.5); }},
        {"4_2", [&] { return c.Test_C42_Achse(&empty, cube.get(), 1, 'z', 0.5); }},
        {"4_3", [&] { return c.Test_C43_Achse(&empty, cube.get(), 1, 'z', 0.5); }},
        {"-4", [&] { return c.Test_C4bar_Achse(&empty, cube.get(), 1, 'z', 0.5); }},
        {"3 along a body diagonal", [&] { return c.Test_RD_C3(&empty, cube.get(), 8); }},
        {"2 along a face diagonal", [&] { return c.Test_FD_C2(&empty, cube.get(), 1); }},
        {"2_1 along a face diagonal", [&] { return c.Test_FD_C21_Achse(&empty, cube.get(), 1); }},
        {"4 screw", [&] { return c.Test_C4i(&empty, cube.get(), 2, true); }},
    };
    for (const auto& t : tests) EXPECT_TRUE(t.second()) << t.first;

    // A list of image entries only has no atom of the cell left unmatched.
    atomL images(true);
    AddFractional(images, 14, 0.2, 0.3, 0.4)->SetSortNum(1);
    EXPECT_TRUE(c.Test_C31(&images, hex.get(), 1));
}

TEST(SymmetryElementEdge, MirrorAtomsOnTheFacesNeedTheirDuplicates)
{
    SymElementEdgeWorld w;
    auto cell = MakeCell(w.helper, kCube);
    struct Case {
        const char* name;
        std::vector<Site> sites;
        bool holds;
    };
    const Case cases[] = {
        {"on the plane at 1/2", {{14, {0.3, 0.2, 0.5}}}, true},
        {"on the plane at 0", {{14, {0.3, 0.2, 0.0}}}, false},
        {"at 0 with its duplicate at 1", {{14, {0.3, 0.2, 0.0}}, {14, {0.3, 0.2, 1.0}}}, true},
        {"a pair across the plane", {{14, {0.3, 0.2, 0.2}}, {14, {0.3, 0.2, 0.8}}}, true},
        {"a pair of two elements", {{14, {0.3, 0.2, 0.2}}, {8, {0.3, 0.2, 0.8}}}, false},
    };
    const Case quarter[] = {
        {"on the plane at 1/4", {{14, {0.3, 0.2, 0.25}}}, true},
        {"on the plane at 3/4", {{14, {0.3, 0.2, 0.75}}}, true},
        {"a pair across the plane at 1/4", {{14, {0.3, 0.2, 0.2}}, {14, {0.3, 0.2, 0.3}}}, true},
        {"next to the plane at 3/4", {{14, {0.3, 0.2, 0.76}}}, false},
    };
    for (const Case& c : quarter) {
        atomL list(true);
        for (const Site& s : c.sites) AddCartesian(list, *cell, s.z, s.f[0], s.f[1], s.f[2]);
        EXPECT_EQ(w.core.Test_Spiegelebene(&list, cell.get(), 8), c.holds) << c.name;
    }
    for (const Case& c : cases) {
        atomL list(true);
        for (const Site& s : c.sites) AddCartesian(list, *cell, s.z, s.f[0], s.f[1], s.f[2]);
        EXPECT_EQ(w.core.Test_Spiegelebene(&list, cell.get(), 1), c.holds) << c.name;
    }
}

TEST(SymmetryElementEdge, PlaneAndCentreRules)
{
    SymElementEdgeWorld w;
    auto cell = MakeCell(w.helper, kCube);
    atomL one(true);
    kvo_atom* a = AddCartesian(one, *cell, 14, 0.3, 0.2, 0.1);
    a->SetNum(7);
    // A glide along its own normal is no glide.
    EXPECT_FALSE(w.core.Test_GleitSpiegelebene(&one, cell.get(), 1, 'c', 4));
    EXPECT_EQ(a->GetNum(), 0);  // the numbers are the test's marks afterwards
    EXPECT_EQ(w.core.Test_Invers(&one, cell.get(), 1), 0);

    // An atom whose inverted image falls within 0.01 of the origin counts as matched alone.
    atomL corner(true);
    AddCartesian(corner, *cell, 14, 0.995, 0.0, 0.0);
    EXPECT_EQ(w.core.Test_Invers(&corner, cell.get(), 32), 32);

    // Diagonal mirror x = y: an atom on the plane is its own image; a partner on the same line
    // across the plane but at another distance is not.
    atomL diagonal(true);
    AddCartesian(diagonal, *cell, 14, 0.3, 0.3, 0.1);
    EXPECT_TRUE(w.core.Test_FD_Spiegelebene(&diagonal, cell.get(), 16));
    AddCartesian(diagonal, *cell, 14, 0.2, 0.4, 0.1);
    AddCartesian(diagonal, *cell, 14, 0.45, 0.15, 0.1);
    EXPECT_FALSE(w.core.Test_FD_Spiegelebene(&diagonal, cell.get(), 16));
    AddCartesian(diagonal, *cell, 14, 0.4, 0.2, 0.1);
    AddCartesian(diagonal, *cell, 14, 0.15, 0.45, 0.1);
    EXPECT_TRUE(w.core.Test_FD_Spiegelebene(&diagonal, cell.get(), 16));
}

TEST(SymmetryElementEdge, SixfoldAtomOnTheAxisAndTheFirstFailure)
{
    SymElementEdgeWorld w;
    auto hex = MakeCell(w.helper, kHex);
    {
        // 0.0001 of a = 0.0005 Angstrom from the axis: within the tolerance, matched alone.
        fcsym cand;
        Extend(w, cand, {{14, {0.0001, 0.0, 0.3}}});
        EXPECT_TRUE(w.core.Test_C6(&cand.cellAtoms, hex.get(), 1));
        // A screw needs its five partners even for an atom on the axis.
        EXPECT_FALSE(w.core.Test_C61(&cand.cellAtoms, hex.get(), 1));
    }
    {
        // Six atoms on the axis a sixth of c apart form a 6_1 orbit among themselves.
        fcsym cand;
        Extend(w, cand, {{14, {0, 0, 0}}, {14, {0, 0, 1.0 / 6}}, {14, {0, 0, 2.0 / 6}}, {14, {0, 0, 3.0 / 6}},
                         {14, {0, 0, 4.0 / 6}}, {14, {0, 0, 5.0 / 6}}});
        EXPECT_TRUE(w.core.Test_C61(&cand.cellAtoms, hex.get(), 1));
    }
    {
        // The first atom without its images ends the walk: the atom on the axis after it is not
        // examined and keeps 0.
        fcsym cand;
        Extend(w, cand, {{14, {0.3, 0.1, 0.5}}, {8, {0, 0, 0.5}}});
        EXPECT_FALSE(w.core.Test_C6(&cand.cellAtoms, hex.get(), 1));
        EXPECT_EQ(SymElementEdgeNumbers(cand.cellAtoms, 2), (std::vector<int>{0, 0}));
        // Every image entry ends with 1.
        for (size_t i = 2; i < cand.cellAtoms.GetCount(); ++i) EXPECT_EQ(cand.cellAtoms.Item(i)->GetNum(), 1);
    }
}

TEST(SymmetryElementEdge, ScrewImageHeightsAreBroughtDownIntoTheCell)
{
    SymElementEdgeWorld w;
    auto hex = MakeCell(w.helper, kHex);
    // The 6_1 orbit of (0.3, 0.1, 0.9), by hand: (x, y, z) -> (x - y, x, z + 1/6) in hexagonal
    // axes, folded into the cell. The first image, at 0.9 + 1/6, stands at 0.0667.
    const double z = 0.9, s = 1.0 / 6;
    fcsym cand;
    Extend(w, cand, {{14, {0.3, 0.1, z}},
                     {14, {0.2, 0.3, z + s - 1}},
                     {14, {0.9, 0.2, z + 2 * s - 1}},
                     {14, {0.7, 0.9, z + 3 * s - 1}},
                     {14, {0.8, 0.7, z + 4 * s - 1}},
                     {14, {0.1, 0.8, z + 5 * s - 1}}});
    EXPECT_NEAR(z + s - 1, 0.0667, 1e-4);
    EXPECT_TRUE(w.core.Test_C61(&cand.cellAtoms, hex.get(), 1));
    EXPECT_EQ(SymElementEdgeNumbers(cand.cellAtoms, 6), std::vector<int>(6, 1));
    EXPECT_FALSE(w.core.Test_C65(&cand.cellAtoms, hex.get(), 1));
    EXPECT_FALSE(w.core.Test_C6(&cand.cellAtoms, hex.get(), 1));
}

TEST(SymmetryElementEdge, ImagesOutsideTheCellPassTheirMarksOn)
{
    SymElementEdgeWorld w;
    auto hex = MakeCell(w.helper, kHex);
    // An atom on the axis first (mark 1), then the orbit of (0.1, 0.2) under the threefold axis
    // through the origin: (-0.2, -0.1) and (0.1, -0.1) lie outside the cell and are met as images
    // of (0.8, 0.9) and (0.1, 0.9), whose marks become 2.
    fcsym cand;
    Extend(w, cand, {{8, {0, 0, 0.5}}, {14, {0.1, 0.2, 0.3}}, {14, {0.8, 0.9, 0.3}}, {14, {0.1, 0.9, 0.3}}});
    EXPECT_TRUE(w.core.Test_C3(&cand.cellAtoms, hex.get(), 1));
    EXPECT_EQ(SymElementEdgeNumbers(cand.cellAtoms, 4), (std::vector<int>{1, 2, 2, 2}));
    for (size_t i = 4; i < cand.cellAtoms.GetCount(); ++i) EXPECT_EQ(cand.cellAtoms.Item(i)->GetNum(), 1);
    EXPECT_FALSE(w.core.Test_C6(&cand.cellAtoms, hex.get(), 1));
}

TEST(SymmetryElementEdge, ADifferenceEqualToTheToleranceDoesNotMatch)
{
    SymElementEdgeWorld w;
    const double unit[6] = {1, 1, 1, 90, 90, 90};
    auto cell = MakeCell(w.helper, unit);
    w.core.accuracy = 0.25;
    for (double x : {0.25, 0.2499}) {
        fcsym cand;
        Extend(w, cand, {{14, {x, 0.0, 0.5}}});
        EXPECT_EQ(w.core.Test_C6(&cand.cellAtoms, cell.get(), 1), x < 0.25) << x;
    }
}

TEST(SymmetryElementEdge, UnusableNumbersFailWithoutHanging)
{
    SymElementEdgeWorld w;
    auto hex = MakeCell(w.helper, kHex);
    auto cube = MakeCell(w.helper, kCube);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    {
        // A position that is not a number finds no partner and is never compared.
        atomL list(true);
        AddCartesian(list, *cube, 14, 0.5, 0.5, 0.5)->GetPosRef(0)->x = nan;
        EXPECT_FALSE(w.core.Test_Spiegelebene(&list, cube.get(), 1));
        EXPECT_FALSE(w.core.Test_GleitSpiegelebene(&list, cube.get(), 4, 'b', 1));
        EXPECT_EQ(w.core.Test_Invers(&list, cube.get(), 1), 0);
        EXPECT_FALSE(w.core.Test_FD_Spiegelebene(&list, cube.get(), 16));
        EXPECT_FALSE(w.core.Test_C4(&list, cube.get(), 1));
        fcsym cand;
        Extend(w, cand, {{14, {0, 0, 0}}});
        cand.cellAtoms.Item(0)->GetPosRef(0)->z = nan;
        EXPECT_FALSE(w.core.Test_C6(&cand.cellAtoms, hex.get(), 1));
        EXPECT_FALSE(w.core.Test_C6i(&cand.cellAtoms, hex.get(), 1, 1.0));
    }
    {
        // Coordinates far outside the cell are folded at once.
        fcsym cand;
        Extend(w, cand, {{14, {0.2, 0.1, 0.3}}});
        cand.cellAtoms.Item(0)->GetPosRef(0)->z = 1e20;
        EXPECT_FALSE(w.core.Test_C31(&cand.cellAtoms, hex.get(), 1));
        EXPECT_FALSE(w.core.Test_C3i(&cand.cellAtoms, hex.get(), 1, 0.5));
        atomL list(true);
        AddCartesian(list, *cube, 14, 0.2, 0.1, 0.3)->GetPosRef(0)->y = 1e20;
        EXPECT_EQ(w.core.Test_Invers(&list, cube.get(), 1), 0);
        EXPECT_FALSE(w.core.Test_FD_GleitSpiegelebene(&list, cube.get(), 16, 'n'));
        EXPECT_FALSE(w.core.Test_C4i(&list, cube.get(), 1, true));
    }
    {
        // A cell whose matrices are no inverse pair gives no cell coordinates: every test fails.
        cryst flat;
        flat.SetBoxshape(-BOXSHAPE_VECTORS);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) flat.cellMat[r][c] = flat.invCellMat[r][c] = 0;
        atomL list(true);
        AddFractional(list, 14, 0, 0, 0);
        EXPECT_FALSE(w.core.Test_Spiegelebene(&list, &flat, 1));
        EXPECT_EQ(w.core.Test_Invers(&list, &flat, 1), 0);
        EXPECT_FALSE(w.core.Test_C4(&list, &flat, 8));
        fcsym cand;
        Extend(w, cand, {{14, {0, 0, 0}}});
        EXPECT_FALSE(w.core.Test_C6(&cand.cellAtoms, &flat, 1));
        EXPECT_FALSE(w.core.Test_C3i(&cand.cellAtoms, &flat, 1, 1.0));
    }
}

namespace {

// A cube of edge 1 given by its vectors: cell and Cartesian coordinates are the same numbers.
std::unique_ptr<cryst> UnitCube(molhelp& helper)
{
    auto cell = std::make_unique<cryst>();
    cell->SetLattice(1, 1, 1, 90, 90, 90);
    cell->SetBoxshape(BOXSHAPE_VECTORS);
    helper.Generate_RotMat(cell.get());
    return cell;
}

}  // namespace

TEST(SymmetryElementEdge, AxesAlongCellAxesAndDiagonals)
{
    SymElementEdgeWorld w;
    auto cube = MakeCell(w.helper, kCube);
    FCrysSymCore& c = w.core;
    struct Case {
        const char* name;
        std::vector<Site> sites;
        std::function<bool(atomL*)> test;
        bool holds;
    };
    const Case cases[] = {
        // An atom on a rotation axis needs no partner; on a screw or -4 axis it does.
        {"on a twofold axis", {{14, {0, 0, 0.3}}}, [&](atomL* l) { return c.Test_C2_Achse(l, cube.get(), 1, 'z'); },
         true},
        {"on a fourfold axis along b", {{14, {0.5, 0.3, 0.5}}},
         [&](atomL* l) { return c.Test_C4_Achse(l, cube.get(), 2, 'y'); }, true},
        {"on a 2_1 axis", {{14, {0, 0, 0.3}}}, [&](atomL* l) { return c.Test_C21_Achse(l, cube.get(), 1, 'z', 1); },
         false},
        {"on a 2_1 axis with its partner", {{14, {0, 0, 0.3}}, {14, {0, 0, 0.8}}},
         [&](atomL* l) { return c.Test_C21_Achse(l, cube.get(), 1, 'z', 1); }, true},
        {"on a -4 axis", {{14, {0, 0, 0.3}}}, [&](atomL* l) { return c.Test_C4bar_Achse(l, cube.get(), 1, 'z', 0.5); },
         false},
        {"on a -4 axis with its partner at 2s - h", {{14, {0, 0, 0.3}}, {14, {0, 0, 0.7}}},
         [&](atomL* l) { return c.Test_C4bar_Achse(l, cube.get(), 1, 'z', 0.5); }, true},
        // A letter that names no axis reads every atom at (0, 0, 0): on the twofold axis, without
        // the half cell of a 2_1 image.
        {"no axis letter, twofold", {{14, {0.3, 0.2, 0.1}}},
         [&](atomL* l) { return c.Test_C2_Achse(l, cube.get(), 1, 'q'); }, true},
        {"no axis letter, 2_1", {{14, {0.3, 0.2, 0.1}}},
         [&](atomL* l) { return c.Test_C21_Achse(l, cube.get(), 1, 'q', 1); }, false},
        // The centre of the cell lies on all four body diagonals; an atom on [111] on that one.
        {"centre on [11-1]", {{14, {0.5, 0.5, 0.5}}}, [&](atomL* l) { return c.Test_RD_C3(l, cube.get(), 16); }, true},
        {"centre on [1-1-1]", {{14, {0.5, 0.5, 0.5}}}, [&](atomL* l) { return c.Test_RD_C3(l, cube.get(), 64); },
         true},
        {"on [111]", {{14, {0.2, 0.2, 0.2}}}, [&](atomL* l) { return c.Test_RD_C3(l, cube.get(), 8); }, true},
        {"off [11-1]", {{14, {0.2, 0.2, 0.2}}}, [&](atomL* l) { return c.Test_RD_C3(l, cube.get(), 16); }, false},
        // An orbit about [111] in any order of the list.
        {"orbit about [111]", {{14, {0.1, 0.2, 0.3}}, {14, {0.2, 0.3, 0.1}}, {14, {0.3, 0.1, 0.2}}},
         [&](atomL* l) { return c.Test_RD_C3(l, cube.get(), 8); }, true},
        {"the same orbit reordered", {{14, {0.3, 0.1, 0.2}}, {14, {0.1, 0.2, 0.3}}, {14, {0.2, 0.3, 0.1}}},
         [&](atomL* l) { return c.Test_RD_C3(l, cube.get(), 8); }, true},
        // On the face-diagonal axis at height 1/4 (Y = 0, Z = h in the turned frame); on the line
        // x = y at another height an atom needs its partner at 2h - z.
        {"on the axis along [110] at 1/4", {{14, {0.3, 0.3, 0.75}}},
         [&](atomL* l) { return c.Test_FD_C2(l, cube.get(), 2); }, true},
        {"above the axis along [110]", {{14, {0.3, 0.3, 0.6}}},
         [&](atomL* l) { return c.Test_FD_C2(l, cube.get(), 2); }, false},
        {"above the axis with its partner", {{14, {0.3, 0.3, 0.6}}, {14, {0.3, 0.3, 0.9}}},
         [&](atomL* l) { return c.Test_FD_C2(l, cube.get(), 2); }, true},
        // Heights 1/2 put the axes at 0 and 1/2.
        {"axis at 1/2 along [110]", {{14, {0.2, 0.4, 0.3}}, {14, {0.4, 0.2, 0.7}}},
         [&](atomL* l) { return c.Test_FD_C2(l, cube.get(), 1024); }, true},
        {"axis at 1/2 along [-110]", {{14, {0.2, 0.4, 0.3}}, {14, {0.6, 0.8, 0.7}}},
         [&](atomL* l) { return c.Test_FD_C2(l, cube.get(), 2048); }, true},
    };
    for (const Case& k : cases) {
        atomL list(true);
        for (const Site& s : k.sites) AddCartesian(list, *cube, s.z, s.f[0], s.f[1], s.f[2]);
        EXPECT_EQ(k.test(&list), k.holds) << k.name;
    }
}

TEST(SymmetryElementEdge, TheWalkEndsAtTheFirstFailureExceptAlongBodyDiagonals)
{
    SymElementEdgeWorld w;
    auto cube = MakeCell(w.helper, kCube);
    atomL list(true);
    AddCartesian(list, *cube, 14, 0.3, 0.1, 0.2);  // no partner anywhere
    AddCartesian(list, *cube, 14, 0.5, 0.5, 0.5);  // on every axis through the centre
    EXPECT_FALSE(w.core.Test_C2_Achse(&list, cube.get(), 2, 'z'));
    EXPECT_EQ(SymElementEdgeNumbers(list, 2), (std::vector<int>{0, 0}));
    EXPECT_FALSE(w.core.Test_C4_Achse(&list, cube.get(), 2, 'x'));
    EXPECT_EQ(SymElementEdgeNumbers(list, 2), (std::vector<int>{0, 0}));
    EXPECT_FALSE(w.core.Test_FD_C2(&list, cube.get(), 1024));
    EXPECT_EQ(SymElementEdgeNumbers(list, 2), (std::vector<int>{0, 0}));
    EXPECT_FALSE(w.core.Test_RD_C3(&list, cube.get(), 8));
    EXPECT_EQ(SymElementEdgeNumbers(list, 2), (std::vector<int>{0, 2}));
}

TEST(SymmetryElementEdge, AxisTestsAtTheTolerance)
{
    SymElementEdgeWorld w;
    auto cube = UnitCube(w.helper);
    w.core.accuracy = 0.25;
    struct Case {
        const char* name;
        std::vector<Site> sites;
        bool holds;
    };
    // Twofold axis along c through the origin: (0.375, 0.375) turns to (-0.375, -0.375), raised
    // into the cell to (0.625, 0.625).
    const Case cases[] = {
        {"on the axis at the tolerance", {{14, {0.25, 0, 0.5}}}, false},
        {"on the axis within it", {{14, {0.2499, 0, 0.5}}}, true},
        {"partner at its image", {{14, {0.375, 0.375, 0.5}}, {14, {0.625, 0.625, 0.5}}}, true},
        {"partner the tolerance away", {{14, {0.375, 0.375, 0.5}}, {14, {0.625, 0.875, 0.5}}}, false},
    };
    for (const Case& c : cases) {
        atomL list(true);
        for (const Site& s : c.sites) AddCartesian(list, *cube, s.z, s.f[0], s.f[1], s.f[2]);
        EXPECT_EQ(w.core.Test_C2_Achse(&list, cube.get(), 1, 'z'), c.holds) << c.name;
    }
}

TEST(SymmetryElementEdge, AxisTestsFoldFarCoordinatesAtOnce)
{
    SymElementEdgeWorld w;
    auto cube = MakeCell(w.helper, kCube);
    for (double far : {1e20, -1e20, std::numeric_limits<double>::quiet_NaN()}) {
        atomL list(true);
        AddCartesian(list, *cube, 14, 0.3, 0.1, 0.2)->GetPosRef(0)->z = far;
        EXPECT_FALSE(w.core.Test_C21_Achse(&list, cube.get(), 1, 'z', 1)) << far;
        EXPECT_FALSE(w.core.Test_C43_Achse(&list, cube.get(), 2, 'x', 0.5)) << far;
        EXPECT_FALSE(w.core.Test_C4bar_Achse(&list, cube.get(), 4, 'y', 0.25)) << far;
        EXPECT_FALSE(w.core.Test_FD_C2(&list, cube.get(), 8)) << far;
        EXPECT_FALSE(w.core.Test_FD_C21_Achse(&list, cube.get(), 8)) << far;
        EXPECT_FALSE(w.core.Test_RD_C3(&list, cube.get(), 32)) << far;
    }
}

}  // namespace symelementedge_test
