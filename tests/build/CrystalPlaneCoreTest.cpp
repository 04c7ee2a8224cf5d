/*
 * Works the crystal plane tool through its plain members, without a window: a test fills in the
 * index texts, extent, side or selection and then calls Make_Plane with a command id. The outcome
 * is read from the triangles in the record, the cell's display range, the atoms' visibility and
 * the messages recorded. A plane's triangles carry its position in the list of planes as their
 * part number, and entry 0 is "none", so the first plane is part 1. The cut depends on the cell
 * and its display range, which therefore have to be set before a plane is made.
 */
#include "build/CrystalPlaneCore.h"

#include "model/CrystalFixture.h"
#include "model/kvotriang.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

// In a namespace of its own, so that the names taken in here stay out of the files compiled
// after this one in a unity build.
namespace crystalplanecore_test {

using namespace crystaltest;

namespace {

using Corners = std::array<std::array<double, 3>, 3>;

// Rock salt (a = 5.64, a cubic cell, so a corner in cells is its Cartesian position / a).
struct PlaneWorld : CrystalWorld {
    // The base is built first, so core, doc and structure already exist when the tool takes them.
    PlaneWorld() : CrystalWorld("nacl-225.txt"), planes(&core, &doc, structure) {}

    // Gives all three axes the same bounds. It changes only the range and builds no atoms.
    void Range(double lo, double hi) { cell->SetUOM(lo, lo, lo, hi, hi, hi); }
    // Passes the indices as text, as they would be typed. The side and the selection are not set
    // here; making the plane moves the selection to the new entry.
    void Make(const char* h, const char* k, const char* l, int extent = 100)
    {
        planes.hText = h;
        planes.kText = k;
        planes.lText = l;
        planes.extent = extent;
        planes.Make_Plane(ID_CPLANE_MAKE);
    }
    // Collects by part number alone, in list order, so a triangle of another tool with that number
    // would be included.
    std::vector<kvo_triangles*> Part(int part) const
    {
        std::vector<kvo_triangles*> out;
        for (kvo_triangles* t : *structure->spezialTriangles)
            if (t->Get_Part() == part) out.push_back(t);
        return out;
    }
    // The corners of a triangle in cells.
    static Corners InCells(kvo_triangles* t)
    {
        Corners c;
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k) c[i][k] = t->Get_Verts(i, k) / 5.64;
        return c;
    }
    CrystalPlaneCore planes;
};

// Corners are compared in their order, so a swapped pair fails even where the triangle covers the
// same area.
void ExpectCorners(const Corners& got, const Corners& want, const char* what)
{
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[i][k], want[i][k], 1e-6) << what << " corner " << i << " axis " << k;
}

// The corners in cells follow from the intercepts 1/h, 1/k, 1/l walked to the display range
// (worked by hand from the cut's rules).
TEST(CrystalPlanes, CornersOfTheCut)
{
    struct Case {
        const char* what;
        const char* h;
        const char* k;
        const char* l;
        int extent;
        double lo, hi;
        std::vector<Corners> triangles;
    };
    // Each corner listed fulfils h x + k y + l z = 1, a quick check for a new case. One step of
    // the 1 1 1 walk adds 1 on one axis and takes 0.5 from the other two: (1, 0, 0) becomes (2,
    // -0.5, -0.5), whose sum is still 1. For 1 1 0 the step is 1 against 1: (1, 0) becomes (2,
    // -1).
    const Case cases[] = {
        {"1 1 1 in one cell: the three intercepts", "1", "1", "1", 100, 0, 1,
         {{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}}},
        {"1 1 1 over -1..2: each corner walked one step", "1", "1", "1", 100, -1, 2,
         {{{{2, -0.5, -0.5}, {-0.5, 2, -0.5}, {-0.5, -0.5, 2}}}}},
        {"1 1 0: a rectangle along c", "1", "1", "0", 100, 0, 1,
         {{{{1, 0, 0}, {1, 0, 1}, {0, 1, 0}}}, {{{0, 1, 0}, {1, 0, 1}, {0, 1, 1}}}}},
        {"1 1 0 at extent 200: c spans -1..2, the ends one step further", "1", "1", "0", 200, 0, 1,
         {{{{2, -1, -1}, {2, -1, 2}, {-1, 2, -1}}}, {{{-1, 2, -1}, {2, -1, 2}, {-1, 2, 2}}}}},
        {"0 1 1: the rectangle along a starts at b's end", "0", "1", "1", 100, 0, 1,
         {{{{0, 0, 1}, {1, 0, 1}, {0, 1, 0}}}, {{{0, 1, 0}, {1, 0, 1}, {1, 1, 0}}}}},
        {"0 0 2: a square at half the cell", "0", "0", "2", 100, 0, 1,
         {{{{0, 0, 0.5}, {1, 0, 0.5}, {0, 1, 0.5}}}, {{{0, 1, 0.5}, {1, 1, 0.5}, {1, 0, 0.5}}}}},
        {"0 0 2 at extent 0: the same square, corners swapped", "0", "0", "2", 0, 0, 1,
         {{{{1, 1, 0.5}, {0, 1, 0.5}, {1, 0, 0.5}}}, {{{1, 0, 0.5}, {0, 0, 0.5}, {0, 1, 0.5}}}}},
        {"-1 0 0: at x = -1", "-1", "0", "0", 100, 0, 1,
         {{{{-1, 0, 0}, {-1, 1, 0}, {-1, 0, 1}}}, {{{-1, 0, 1}, {-1, 1, 1}, {-1, 1, 0}}}}},
        {"text that is no number counts 0: no triangle", "x", "0", "0", 100, 0, 1, {}},
        // Steps that lead away from every bound of the range must not walk for ever.
        {"-1 -1 -1 below 0: no walk", "-1", "-1", "-1", 100, -1, 1,
         {{{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}}}},
        {"-1 -1 0 below 0: no walk", "-1", "-1", "0", 100, -1, 1,
         {{{{-1, 0, -1}, {-1, 0, 1}, {0, -1, -1}}}, {{{0, -1, -1}, {-1, 0, 1}, {0, -1, 1}}}}},
    };
    // A new world for each case keeps the plane at part 1 and the range free of earlier changes.
    for (const Case& c : cases) {
        PlaneWorld w;
        w.Range(c.lo, c.hi);
        w.Make(c.h, c.k, c.l, c.extent);
        std::vector<kvo_triangles*> got = w.Part(1);
        ASSERT_EQ(got.size(), c.triangles.size()) << c.what;
        for (size_t i = 0; i < got.size(); ++i) {
            ExpectCorners(PlaneWorld::InCells(got[i]), c.triangles[i], c.what);
            EXPECT_EQ(got[i]->Get_Type(), TRIANGLE_CRYSTAL_PLANE);
            // Only the first triangle shows the normal, so a rectangle made of two does not show
            // it twice.
            EXPECT_EQ(got[i]->Get_ShowNormal(), i == 0) << c.what;
        }
        // Every plane gets its entry, a plane without triangles too.
        ASSERT_EQ(w.planes.planes.GetCount(), 2u) << c.what;
        // The new entry is selected and active at once, even for the case that yields no triangle.
        EXPECT_EQ(w.planes.selection, 1) << c.what;
        EXPECT_EQ(w.planes.activePlane, 1) << c.what;
        EXPECT_TRUE(w.planes.actionsEnabled) << c.what;
    }
}

TEST(CrystalPlanes, NewPlaneIsRedHalfOpaqueAndNamedByItsIndices)
{
    PlaneWorld w;
    w.Make("-1", "0", "0");
    EXPECT_EQ(w.planes.planes[1], "-1 0 0");
    std::vector<kvo_triangles*> t = w.Part(1);
    // The two halves list their corners in opposite turning senses: the cross product of the edges
    // points to +x for the first and to -x for the second. Their normals can therefore agree only
    // if they do not simply follow each triangle's own corner order.
    ASSERT_EQ(t.size(), 2u);
    for (kvo_triangles* x : t) {
        ASSERT_NE(x->Get_Color(), nullptr);
        EXPECT_EQ(x->Get_Color()->r, 1);
        EXPECT_EQ(x->Get_Color()->g, 0);
        EXPECT_EQ(x->Get_Color()->b, 0);
        EXPECT_DOUBLE_EQ(x->Get_Opac(), 0.5);
        int h, k, l;
        x->Get_HKL(&h, &k, &l);
        // Checks the three indices in one number: -1 * 100 + 0 * 10 + 0 = -100.
        EXPECT_EQ(h * 100 + k * 10 + l, -100);
    }
    // Both faces report the one normal.
    for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(t[1]->Get_CNorm(c), t[0]->Get_CNorm(c));
    // Miller fields are decimal: "010" is ten.
    w.Make("010", "0", "0");
    // The name is made from the parsed numbers, not from the typed text. Read as octal, "010"
    // would give 8.
    EXPECT_EQ(w.planes.planes[2], "10 0 0");
}

// pymatgen Lattice.cubic(4.05).d_hkl((1, 1, 1)) = 2.33827 (a / sqrt(3)).
TEST(CrystalPlanes, The111PlaneOfAluminiumLiesAtItsSpacing)
{
    PlaneWorld w;
    w.cell->SetLattice(4.05, 4.05, 4.05, 90, 90, 90);
    w.cell->SetBoxshape(BOXSHAPE_CONSTANTS);
    // The matrix has to follow the new constants before the cut, or the corners would still be
    // those of the old lattice.
    w.helper.Generate_RotMat(w.cell.get());
    w.Make("1", "1", "1");
    kvo_triangles* t = w.planes.FirstOfPart(1);
    ASSERT_NE(t, nullptr);
    // This normal is not scaled to unit length. Its length is the inverse of the plane spacing:
    // sqrt(3) / 4.05 = 0.42767, and 1 / 0.42767 = 2.3383.
    const double n = std::sqrt(std::pow(t->Get_CuNorm(0), 2) + std::pow(t->Get_CuNorm(1), 2) +
                               std::pow(t->Get_CuNorm(2), 2));
    EXPECT_NEAR(1 / n, 2.33827, 1e-5);
}

TEST(CrystalPlanes, RemoveDeletesOnePlaneAndRenumbersTheOthers)
{
    PlaneWorld w;
    w.Make("1", "0", "0");
    w.Make("0", "1", "0");
    // Setting the selection alone does not activate a plane; the select command carries it over.
    w.planes.selection = 1;
    w.planes.Make_Plane(ID_CPLANE_SELECT);
    EXPECT_EQ(w.planes.activePlane, 1);
    w.Make("0", "0", "1");
    // A new plane goes to the end of the list and takes over as the active one, although plane 1
    // had just been chosen.
    EXPECT_EQ(w.planes.activePlane, 3);
    EXPECT_EQ(w.Part(3).size(), 2u);
    // A triangle of another tool with the same part number is not a plane.
    auto* other = new kvo_triangles();
    other->Set_Part(1);
    w.structure->spezialTriangles->Append(other);

    // Removal goes by the selection: plane 3 is active here, yet plane 1 goes.
    w.planes.selection = 1;
    w.planes.Make_Plane(ID_CPLANE_REMOVE);
    EXPECT_EQ((std::vector<wxString>(w.planes.planes.begin(), w.planes.planes.end())),
              (std::vector<wxString>{"none", "0 1 0", "0 0 1"}));
    // After a removal no plane is active or selected, so the actions stay off until another is
    // chosen or made.
    EXPECT_EQ(w.planes.activePlane, -1);
    EXPECT_EQ(w.planes.selection, -1);
    EXPECT_FALSE(w.planes.actionsEnabled);
    int h, k, l;
    // The entry and the part number have to move together. The plane 0 1 0 was part 2 and must now
    // be found as part 1, and 0 0 1 as part 2.
    ASSERT_NE(w.planes.FirstOfPart(1), nullptr);
    w.planes.FirstOfPart(1)->Get_HKL(&h, &k, &l);
    EXPECT_EQ(k, 1);
    ASSERT_NE(w.planes.FirstOfPart(2), nullptr);
    w.planes.FirstOfPart(2)->Get_HKL(&h, &k, &l);
    EXPECT_EQ(l, 1);
    EXPECT_EQ(w.planes.FirstOfPart(3), nullptr);
    // Three planes of two triangles each, less the two removed, plus the foreign one: 6 - 2 + 1 =
    // 5.
    EXPECT_EQ(w.structure->spezialTriangles->GetCount(), 5u);
    EXPECT_TRUE(w.structure->spezialTriangles->Contains(other));
}

TEST(CrystalPlanes, OpacityFollowsTheSliderAndTheSpin)
{
    PlaneWorld w;
    w.Make("1", "1", "0");
    w.Make("0", "0", "1");
    // Plane 2 was made last, so the selection has to go back to plane 1 for the opacity to reach
    // it.
    w.planes.selection = 1;
    w.planes.Shift_Slider(29);
    // Slider and spin hold the same percentage: moving one updates the other, and the triangles
    // get it divided by 100.
    EXPECT_EQ(w.planes.opacitySpin, 29);
    for (kvo_triangles* t : w.Part(1)) EXPECT_DOUBLE_EQ(t->Get_Opac(), 0.29);
    for (kvo_triangles* t : w.Part(2)) EXPECT_DOUBLE_EQ(t->Get_Opac(), 0.5);
    w.planes.Shift_SliderC(70);
    EXPECT_EQ(w.planes.opacity, 70);
    for (kvo_triangles* t : w.Part(1)) EXPECT_DOUBLE_EQ(t->Get_Opac(), 0.7);
    // "none" selected: no plane changes.
    w.planes.selection = 0;
    w.planes.Shift_Slider(10);
    for (kvo_triangles* t : w.Part(1)) EXPECT_DOUBLE_EQ(t->Get_Opac(), 0.7);
}

TEST(CrystalPlanes, ColourAppliesToThePlaneOnlyWhenChosen)
{
    PlaneWorld w;
    w.Make("1", "1", "0");
    // Answers are queued ahead, since the dialog is asked during the call. Channels run to 255 in
    // the dialog and to 1 in the triangle, so 51 becomes 0.2.
    w.rec.ui.colourAnswers.push_back(kxRgb{0, 255, 51});
    w.planes.Make_Plane(ID_CPLANE_COLOR);
    ASSERT_EQ(w.rec.ui.entries.size(), 1u);
    // The dialog opens with the plane's present colour, the red of a new plane.
    EXPECT_EQ(w.rec.ui.entries[0].colour, (kxRgb{255, 0, 0}));
    ASSERT_EQ(w.rec.ui.entries[0].custom.size(), 1u);
    for (kvo_triangles* t : w.Part(1)) {
        EXPECT_DOUBLE_EQ(t->Get_Color()->g, 1.0);
        EXPECT_DOUBLE_EQ(t->Get_Color()->b, 0.2);
    }
    w.rec.ui.colourAnswers.push_back(std::nullopt);  // cancelled
    w.planes.Make_Plane(ID_CPLANE_COLOR);
    // A cancelled dialog leaves the colour chosen before.
    EXPECT_DOUBLE_EQ(w.Part(1)[0]->Get_Color()->g, 1.0);

    // With "none" selected the command ends in a message, and no answer is queued for a dialog.
    w.planes.selection = 0;
    w.planes.Make_Plane(ID_CPLANE_COLOR);
    EXPECT_EQ(w.rec.ui.Messages(), std::vector<wxString>{"No aktive plane selected!"});
}

// Plane 1 0 0 lies at x = a with its normal towards -x, the side of the origin.
TEST(CrystalPlanes, SurfaceHidesTheAtomsOnTheChosenSide)
{
    for (int side : {0, 1}) {
        PlaneWorld w;
        // Two cells along a put atoms on both sides of the plane at x = 5.64. They must be built
        // before the surface command, which changes the visibility of existing atoms.
        w.cell->SetUOM(0, 0, 0, 2, 1, 1);
        w.core.Add_Box(w.structure, w.cell.get(), 0.001);
        w.Make("1", "0", "0");
        w.planes.side = side;
        w.planes.Make_Plane(ID_CPLANE_SURFACE);
        int hidden = 0;
        for (kvo_atom* a : *w.structure->atoms) {
            const double x = a->GetPosRef(0)->x;
            // Side 0 hides the atoms the normal points to, side 1 those beyond the plane. Atoms
            // within 0.001 of the plane stay shown for either side.
            const bool away = side == 0 ? x < 5.64 - 0.001 : x > 5.64 + 0.001;
            EXPECT_EQ(a->GetGlobalShow(), !away) << side << " " << x;
            hidden += away;
        }
        // Without a hidden atom the loop would prove nothing about the command.
        EXPECT_GT(hidden, 0);
        EXPECT_EQ(w.planes.activePlane, 1);
    }
}

TEST(CrystalPlanes, SupercellDoublesTheRangeOnTheChosenSide)
{
    struct Case {
        const char* h;
        const char* k;
        const char* l;
        int side;
        std::vector<std::array<double, 6>> ranges;  // UMX UMY UMZ OMX OMY OMZ after each click
    };
    // Each click doubles the bound, not the width of the range. An upper bound goes 1, 2, 4; a
    // lower bound of 0 cannot be doubled and first becomes -1, then -2 and -4. With two indices
    // set, both axes grow, and 1 1 1 leaves the range as it was.
    const Case cases[] = {
        // The normal of 1 0 0 points to -x: "positiv" grows the lower bound.
        {"1", "0", "0", 0, {{-1, 0, 0, 1, 1, 1}, {-2, 0, 0, 1, 1, 1}, {-4, 0, 0, 1, 1, 1}}},
        {"1", "0", "0", 1, {{0, 0, 0, 2, 1, 1}, {0, 0, 0, 4, 1, 1}}},
        {"0", "0", "-1", 0, {{0, 0, 0, 1, 1, 2}}},
        {"1", "1", "0", 1, {{0, 0, 0, 2, 2, 1}}},
        {"1", "1", "1", 0, {{0, 0, 0, 1, 1, 1}}},
    };
    for (const Case& c : cases) {
        PlaneWorld w;
        w.Make(c.h, c.k, c.l);
        w.planes.side = c.side;
        // The clicks act on the same world, so each expected range builds on the one before.
        for (const auto& want : c.ranges) {
            w.planes.Make_Plane(ID_CPLANE_SUPERCELL);
            const long double got[6] = {w.cell->GetUMX(), w.cell->GetUMY(), w.cell->GetUMZ(),
                                        w.cell->GetOMX(), w.cell->GetOMY(), w.cell->GetOMZ()};
            for (int i = 0; i < 6; ++i) EXPECT_EQ(double(got[i]), want[i]) << c.h << c.k << c.l << " " << c.side;
        }
        // The atoms are rebuilt for the range.
        EXPECT_FALSE(w.structure->atoms->IsEmpty());
    }
    PlaneWorld w;
    w.Make("1", "1", "1");
    w.planes.Make_Plane(ID_CPLANE_SUPERCELL);
    EXPECT_EQ(w.rec.ui.Messages(), std::vector<wxString>{"Supercell /1 1 1/ not yet supported. Sorry!"});
}

TEST(CrystalPlanes, WithoutACellOrADocumentNothingIsMade)
{
    PlaneWorld w;
    w.structure->cell.reset();
    EXPECT_FALSE(w.planes.HasCell());
    w.Make("1", "1", "1");
    // Only "none" is left in the list: without a cell a plane gets no entry at all, unlike one
    // that has a cell but yields no triangles.
    EXPECT_EQ(w.planes.planes.GetCount(), 1u);
    EXPECT_TRUE(w.structure->spezialTriangles->IsEmpty());
    EXPECT_FALSE(w.planes.actionsEnabled);

    PlaneWorld closed;
    // The notice of closing makes the tool drop its record. The commands after it must then return
    // without touching the record and add no entry.
    closed.core.NotifyDocClosing(&closed.doc);
    EXPECT_EQ(closed.planes.record, nullptr);
    closed.Make("1", "1", "1");
    closed.planes.Make_Plane(ID_CPLANE_SURFACE);
    closed.planes.Make_Plane(ID_CPLANE_SUPERCELL);
    EXPECT_EQ(closed.planes.planes.GetCount(), 1u);
}

}  // namespace

}  // namespace crystalplanecore_test
