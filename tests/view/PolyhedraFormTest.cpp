// The coordination-polyhedra dialog's form: the element rows, the gathering of corner and centre
// atoms, the colour rule, the builder each "Form" entry calls, and "Make Selected".
#include "view/PolyhedraForm.h"

#include "build/PolyhedronCore.h"
#include "model/CrystalFixture.h"
#include "model/kvo_cryst.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

// In a namespace of its own, so that the names taken in here stay out of the files compiled
// after this one in a unity build.
namespace polyhedraform_test {

using namespace crystaltest;

namespace {

// The builders record their calls and answer `found` for the first one named in it.
struct PolyhedraFormRecorder : PolyhedronCore {
    std::vector<std::string> calls;
    std::string finds;  // the builder that answers true
    bool Call(const std::string& name, int draw)
    {
        calls.push_back(name + (draw ? "+" : "-"));
        return name == finds;
    }
    bool Make_Tetraeder(int d) override { return Call("T", d); }
    bool Make_TetraederC(int d) override { return Call("TC", d); }
    bool Make_RegularOctaeder(int d) override { return Call("O", d); }
    bool Make_RegularOctaederC(int d) override { return Call("OC", d); }
    bool Make_DistortedOctaeder(int d) override { return Call("D", d); }
    bool Make_DistortedOctaederC(int d) override { return Call("DC", d); }
    bool Make_Prisma(int d) override { return Call("P", d); }
    bool Make_Cube(int d) override { return Call("C", d); }
    int pyramidMode = 99;
    bool Make_TrigPyramid(int mode, int, int d) override
    {
        pyramidMode = mode;
        return Call("Y", d);
    }
};

// Rutile-like TiO2 atoms: O first, then Ti, so that the rows are O, Ti.
struct TiO2 : StartedWorld {
    TiO2()
    {
        o1 = AddAtom(8, 1, 0, 0);
        ti = AddAtom(22, 0, 0, 0);
        o2 = AddAtom(8, -1, 0, 0);
        hidden = AddAtom(8, 0, 1, 0);
        hidden->SetAndDShow(~DSHOW_ATOM, 0);
        auto cell = std::make_shared<cryst>();
        cell->SetLattice(4.6, 4.6, 2.96, 90, 90, 90);
        structure->cell = cell;
    }
    kvo_atom *o1, *ti, *o2, *hidden;
};

kxPolyhedraForm Form(std::vector<int> centre, std::vector<int> corner, int form)
{
    kxPolyhedraForm f;
    f.centreRows = std::move(centre);
    f.cornerRows = std::move(corner);
    f.form = form;
    return f;
}

}  // namespace

TEST(PolyhedraForm, RowsAndGathering)
{
    TiO2 w;
    const kxPolyhedraRows rows = kxPolyhedraListRows(w.core, &w.doc);
    EXPECT_EQ(rows.centre, (std::vector<wxString>{"ALL", "NONE", "O", "Ti"}));
    EXPECT_EQ(rows.corner, (std::vector<wxString>{"O", "Ti"}));

    // "NONE" around O: no centres gathered; the hidden O is never gathered.
    PolyhedraFormRecorder p;
    ASSERT_TRUE(kxMake_Polys(w.core, p, Form({1}, {0}, POLYFORM_REGULAR_OCTAHEDRON), 1));
    EXPECT_EQ(p.centreMode, POLY_CENTRE_EMPTY);
    EXPECT_TRUE(p.centreAtoms.empty());
    EXPECT_EQ(p.cornerAtoms, (std::vector<kvo_atom*>{w.o1, w.o2}));
    EXPECT_EQ(p.cornerPos[1], w.o2->GetPosRef(0));
    EXPECT_EQ(p.calls, std::vector<std::string>{"O+"});
    EXPECT_DOUBLE_EQ(p.minDist2, 0.01);
    EXPECT_DOUBLE_EQ(p.maxDist2, 16.0);
    EXPECT_DOUBLE_EQ(p.maxDist2x2, 32.0);

    // Ti at the centre, O and Ti at the corners: an atom can be in both lists.
    ASSERT_TRUE(kxMake_Polys(w.core, p, Form({3}, {0, 1}, POLYFORM_TETRAHEDRON), 0));
    EXPECT_EQ(p.centreMode, POLY_CENTRE_TYPES);
    EXPECT_EQ(p.centreTypes, std::vector<int>{22});
    EXPECT_EQ(p.cornerTypes, (std::vector<int>{8, 22}));
    EXPECT_EQ(p.centreAtoms, std::vector<kvo_atom*>{w.ti});
    EXPECT_EQ(p.cornerAtoms, (std::vector<kvo_atom*>{w.o1, w.ti, w.o2}));
    EXPECT_EQ(p.calls.back(), "TC-");

    // "ALL" first: later rows are ignored.
    ASSERT_TRUE(kxMake_Polys(w.core, p, Form({0, 3}, {0}, POLYFORM_TETRAHEDRON), 1));
    EXPECT_EQ(p.centreMode, POLY_CENTRE_ANY);
    EXPECT_TRUE(p.centreTypes.empty());
}

TEST(PolyhedraForm, EachFormCallsItsBuilders)
{
    struct Row {
        int form;
        bool centred;
        const char* finds;
        std::vector<std::string> calls;
    };
    const Row rows[] = {
        {POLYFORM_ALL, true, "OC", {"OC+"}},
        {POLYFORM_ALL, true, "", {"OC+", "TC+"}},
        {POLYFORM_ALL, false, "O", {"O+"}},
        {POLYFORM_ALL, false, "", {"O+", "T+"}},
        {POLYFORM_REGULAR_OCTAHEDRON, true, "", {"OC+"}},
        {POLYFORM_TETRAHEDRON, false, "", {"T+"}},
        {POLYFORM_CUBIC, true, "", {"C+"}},
        {POLYFORM_DISTORTED_OCTAHEDRON, true, "", {"DC+"}},
        {POLYFORM_DISTORTED_OCTAHEDRON, false, "", {"D+"}},
        {POLYFORM_PRISMATIC, true, "", {"P+"}},
        {POLYFORM_TRIGONAL_PYRAMID, true, "", {"Y+"}},
        {POLYFORM_TRIGONAL_PYRAMID, false, "", {"Y+"}},
    };
    for (const Row& r : rows) {
        TiO2 w;
        PolyhedraFormRecorder p;
        p.finds = r.finds;
        ASSERT_TRUE(kxMake_Polys(w.core, p, Form({r.centred ? 3 : 0}, {0}, r.form), 1));
        EXPECT_EQ(p.calls, r.calls) << r.form << " " << r.centred << " " << r.finds;
        if (r.form != POLYFORM_TRIGONAL_PYRAMID) continue;
        // The pyramid tables hold the gathered atoms: the corners with their distances, the centres
        // when a centre element is chosen (mode 0), none otherwise (mode -1: the corners' mean).
        EXPECT_EQ(p.pyramidMode, r.centred ? 0 : -1);
        EXPECT_EQ(p.pyramidCorners, (std::vector<kvo_atom*>{w.o1, w.o2}));
        EXPECT_EQ(p.pyramidCornerCount, 2);
        ASSERT_EQ(p.pyramidDist.size(), 4u);
        EXPECT_DOUBLE_EQ(p.pyramidDist[1], 2.0);  // O at x = 1 and x = -1
        EXPECT_DOUBLE_EQ(p.pyramidDist[2], 2.0);
        EXPECT_EQ(p.pyramidCentres, r.centred ? std::vector<kvo_atom*>{w.ti} : std::vector<kvo_atom*>{});
        EXPECT_EQ(p.pyramidCentreCount, r.centred ? 1 : 0);
    }
}

// The real search through the form: an NH3-like pyramid of four atoms, drawn as its four faces
// around the corners' mean, and refused with a message when too many corners are chosen.
TEST(PolyhedraForm, TrigonalPyramidDrawsItsFaces)
{
    StartedWorld w;
    // Base: an equilateral triangle of side sqrt(3) in z = 0; apex 1 above its centre (lateral
    // edges sqrt(2)).
    w.AddAtom(1, 1, 0, 0);
    w.AddAtom(1, -0.5, std::sqrt(3.0) / 2, 0);
    w.AddAtom(1, -0.5, -std::sqrt(3.0) / 2, 0);
    w.AddAtom(1, 0, 0, 1);
    PolyhedronCore p;
    kxPolyhedraForm f = Form({1}, {0}, POLYFORM_TRIGONAL_PYRAMID);
    f.toleranceText = "0.01";
    ASSERT_TRUE(kxMake_Polys(w.core, p, f, 1));
    ASSERT_TRUE(w.doc.triangles);
    EXPECT_EQ(w.doc.triangles->GetCount(), 4u);
    ASSERT_TRUE(kxMake_Polys(w.core, p, f, 0));
    EXPECT_EQ(w.doc.triangles->GetCount(), 0u);

    for (size_t i = 4; i <= kxMaxPyramidCorners; ++i) w.AddAtom(1, 10.0 + double(i), 0, 0);
    EXPECT_FALSE(kxMake_Polys(w.core, p, f, 1));
    ASSERT_EQ(w.rec.ui.Messages().size(), 1u);
    EXPECT_TRUE(w.rec.ui.Messages()[0].StartsWith("The pyramid search takes at most 150 corner atoms"));
}

TEST(PolyhedraForm, MessagesAndColours)
{
    TiO2 w;
    PolyhedraFormRecorder p;
    EXPECT_FALSE(kxMake_Polys(w.core, p, Form({}, {0}, POLYFORM_ALL), 1));
    EXPECT_FALSE(kxMake_Polys(w.core, p, Form({0}, {}, POLYFORM_ALL), 1));
    w.structure->cell.reset();
    EXPECT_FALSE(kxMake_Polys(w.core, p, Form({0}, {0}, POLYFORM_CUBIC), 1));
    EXPECT_EQ(w.rec.ui.Messages(),
              (std::vector<wxString>{"Please select the central atom type or NONE!", "Please select the corner atom type!",
                                     "Cubic polyhedra need a unit cell, and this structure has none."}));
    EXPECT_TRUE(p.calls.empty());

    // The colour rule: corner element, centre element, else the preference set's surface colour;
    // "Draw" replaces a chosen colour, "Make Selected" keeps it.
    const rgbcolor oxygen = w.prefs().Get_AtomColor(8, 0);
    const rgbcolor titanium = w.prefs().Get_AtomColor(22, 0);
    const rgbcolor surface = w.prefs().Return_Prefs(0)->surfacecolor;
    struct Row {
        bool corner, centre;
        std::vector<int> centreRows;
        rgbcolor colour;
    };
    for (const Row& r : {Row{true, true, {3}, oxygen}, Row{false, true, {3}, titanium}, Row{false, true, {0}, surface},
                         Row{false, false, {3}, surface}}) {
        p.color = rgbcolor{0.1, 0.2, 0.3};
        kxPolyhedraForm f = Form(r.centreRows, {0}, POLYFORM_TETRAHEDRON);
        f.useCornerColour = r.corner;
        f.useCentreColour = r.centre;
        ASSERT_TRUE(kxMake_Polys(w.core, p, f, 1));
        EXPECT_EQ(p.color.r, r.colour.r);
        EXPECT_EQ(p.color.g, r.colour.g);
        EXPECT_EQ(p.color.b, r.colour.b);
    }
    p.color = rgbcolor{0.1, 0.2, 0.3};
    w.doc.selectionMode = true;
    for (kvo_atom* a : {w.o1, w.ti, w.o2, w.hidden}) a->SetSelected(true);
    p.finds = "T";
    EXPECT_TRUE(kxPolys_Single(w.core, p, Form({}, {}, POLYFORM_ALL)));
    EXPECT_EQ(p.color.g, 0.2);
}

TEST(PolyhedraForm, MakeSelectedByTheNumberOfAtoms)
{
    struct Row {
        int selected;
        const char* finds;
        std::vector<std::string> calls;
        bool made;
    };
    const Row rows[] = {
        {6, "D", {"O+", "D+"}, true}, {6, "", {"O+", "D+", "P+"}, false}, {4, "T", {"T+"}, true},
        {8, "", {"C+"}, false},       {5, "T", {}, false},
    };
    for (const Row& r : rows) {
        StartedWorld w;
        w.doc.selectionMode = true;
        for (int k = 0; k < 9; ++k) w.AddAtom(8, k, 0, 0)->SetSelected(k < r.selected);
        PolyhedraFormRecorder p;
        p.finds = r.finds;
        p.centreAtoms.push_back(w.structure->atoms->Item(0));  // kept by Make Selected
        EXPECT_EQ(kxPolys_Single(w.core, p, Form({}, {}, POLYFORM_ALL)), r.made) << r.selected;
        EXPECT_EQ(p.calls, r.calls) << r.selected;
        EXPECT_EQ(p.centreMode, POLY_CENTRE_ANY);
        EXPECT_EQ(p.centreAtoms.size(), 1u);
        // A polyhedron made clears the selection; otherwise it stays.
        EXPECT_EQ(w.structure->atoms->Item(0)->IsSelected(), !r.made) << r.selected;
    }
}

}  // namespace polyhedraform_test
