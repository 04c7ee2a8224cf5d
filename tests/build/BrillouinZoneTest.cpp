#include "build/BrillouinZone.h"

#include "model/CrystalFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

using namespace crystaltest;

namespace {

using Point = std::array<double, 3>;

struct Zone {
    std::vector<Point> corners;
    std::vector<std::pair<int, int>> edges;
};

// The zone of fcc copper from pymatgen (make_brillouin_zone.py), scaled to the lattice constant a.
Zone Reference(double a)
{
    std::istringstream in(ReadFile(TestData("build/brillouin-fcc.txt")));
    in.imbue(std::locale::classic());
    Zone z;
    std::string word;
    while (in >> word) {
        if (word[0] == '#') {
            std::getline(in, word);
        } else if (word == "corners") {
            size_t n;
            in >> n;
            for (size_t i = 0; i < n; ++i) {
                Point p;
                in >> p[0] >> p[1] >> p[2];
                for (double& c : p) c *= a / 3.61;
                z.corners.push_back(p);
            }
        } else if (word == "edges") {
            size_t n;
            in >> n;
            for (size_t i = 0; i < n; ++i) {
                std::pair<int, int> e;
                in >> e.first >> e.second;
                z.edges.push_back(e);
            }
        }
    }
    return z;
}

int IndexOf(const std::vector<Point>& list, const veca* p, double tol)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (std::fabs(list[i][0] - p->x) < tol && std::fabs(list[i][1] - p->y) < tol && std::fabs(list[i][2] - p->z) < tol)
            return int(i);
    return -1;
}

// A cubic crystal of group 225 with lattice constant a.
struct ZoneWorld : CrystalWorld {
    explicit ZoneWorld(double a, const std::string& fixture = "nacl-225.txt") : CrystalWorld(fixture)
    {
        cell->SetLattice(a, a, a, 90, 90, 90);
        cell->SetBoxshape(BOXSHAPE_CONSTANTS);
        helper.Generate_RotMat(cell.get());
    }
    _gstep& step() { return *structure->curGStep; }
};

// The zone as the program draws it, restricted to the corners that the reference holds (the
// expansion fills the whole cell, so further corners lie outside the zone's own polyhedron): how
// many of them are drawn, and the edges between them as pairs of reference indices.
struct Drawing {
    size_t corners = 0;
    std::set<std::pair<int, int>> edges;
};
Drawing Drawn(ZoneWorld& w, const Zone& ref, int step)
{
    Drawing z;
    std::set<int> seen;
    for (kvo_atom* a : *w.step().brioAtoms) {
        const int i = IndexOf(ref.corners, a->GetPosRef(step), 1e-4);
        if (i >= 0) EXPECT_TRUE(seen.insert(i).second) << "a corner drawn twice";
    }
    z.corners = seen.size();
    for (kvo_bond* b : *w.step().brioBonds) {
        EXPECT_EQ(b->GetType(), BOND_ZONE_EDGE);
        const int i = IndexOf(ref.corners, b->GetAtomi()->GetPosRef(step), 1e-4);
        const int j = IndexOf(ref.corners, b->GetAtomj()->GetPosRef(step), 1e-4);
        if (i >= 0 && j >= 0) z.edges.insert({std::min(i, j), std::max(i, j)});
    }
    return z;
}

// Copper (a = 3.61) and rock salt (a = 5.64): the truncated octahedron of pymatgen, 24 corners
// round the origin and 36 edges; rock salt's edges are longer than any fixed joining length
// would take.
TEST(BrillouinZone, FaceCentredCubicGivesTheTruncatedOctahedron)
{
    for (double a : {3.61, 5.64}) {
        ZoneWorld w(a);
        const Zone ref = Reference(a);
        ASSERT_EQ(ref.corners.size(), 24u);
        ASSERT_EQ(ref.edges.size(), 36u);
        EXPECT_EQ(kxBuild_BrillouinZone(&w.helper, w.structure), ZONE_BUILT);
        ASSERT_EQ(w.step().brioAtoms2->GetCount(), 1u);
        kvo_atom* g = w.step().brioAtoms2->Item(0);
        EXPECT_EQ(g->GetType(), -1);
        EXPECT_EQ(g->GetNum(), 4);  // the fifth zone line, "B 1/4 1/2 0"
        EXPECT_DOUBLE_EQ(g->GetPosRef(0)->x, 0.25);
        EXPECT_DOUBLE_EQ(g->GetPosRef(0)->y, 0.5);
        const Drawing got = Drawn(w, ref, 0);
        EXPECT_EQ(got.corners, 24u) << a;
        std::set<std::pair<int, int>> want;
        for (auto e : ref.edges) want.insert({std::min(e.first, e.second), std::max(e.first, e.second)});
        EXPECT_EQ(got.edges, want) << a;
        EXPECT_TRUE(w.rec.ui.Messages().empty());
    }
}

TEST(BrillouinZone, ASecondZoneReplacesTheFirstAtTheCurrentStep)
{
    ZoneWorld w(3.61);
    w.NewStep();  // step 2 is current
    ASSERT_EQ(kxBuild_BrillouinZone(&w.helper, w.structure), ZONE_BUILT);
    const size_t corners = w.step().brioAtoms->GetCount(), edges = w.step().brioBonds->GetCount();
    ASSERT_EQ(kxBuild_BrillouinZone(&w.helper, w.structure), ZONE_BUILT);
    EXPECT_EQ(w.step().brioAtoms->GetCount(), corners);
    EXPECT_EQ(w.step().brioBonds->GetCount(), edges);
    EXPECT_EQ(Drawn(w, Reference(3.61), 1).corners, 24u);
    EXPECT_TRUE(w.structure->steps->Item(0)->brioAtoms->IsEmpty());
}

TEST(BrillouinZone, GroupsWithoutCornersOrWithoutZoneLines)
{
    // Diamond (227, second origin): zone lines but no corner generator; the window opens empty.
    ZoneWorld si(5.43, "diamond-227-origin2.txt");
    EXPECT_EQ(kxBuild_BrillouinZone(&si.helper, si.structure), ZONE_NO_CORNERS);
    EXPECT_TRUE(si.step().brioAtoms->IsEmpty());
    EXPECT_TRUE(si.step().brioBonds->IsEmpty());
    EXPECT_TRUE(si.rec.ui.Messages().empty());

    // A hexagonal group has no zone lines at all.
    ZoneWorld hex(3.2);
    hex.cell->SetSpaceGroup(194);
    hex.cell->SetLattice(3.2, 3.2, 5.2, 90, 90, 120);
    hex.cell->SetBoxshape(BOXSHAPE_CONSTANTS);
    hex.helper.Generate_RotMat(hex.cell.get());
    EXPECT_EQ(kxBuild_BrillouinZone(&hex.helper, hex.structure), ZONE_NO_DEFINITION);
    EXPECT_EQ(hex.rec.ui.Messages(),
              std::vector<wxString>{"Couldn't find definition of the Brillouinzone.\nSorry. Quitting now!"});
    EXPECT_TRUE(hex.step().brioAtoms2->IsEmpty());
}

// The operators of origin 1 are loaded into a copy: the crystal keeps its second origin, its
// operators and its group as read.
TEST(BrillouinZone, TheCrystalsOwnCellStaysAsItWas)
{
    for (const char* fixture : {"nacl-225.txt", "diamond-227-origin2.txt"}) {
        ZoneWorld w(fixture[0] == 'n' ? 5.64 : 5.43, fixture);
        w.cell->SetOSpaceGroup(-1);
        const cryst before(*w.cell);
        kxBuild_BrillouinZone(&w.helper, w.structure);
        EXPECT_EQ(w.cell->GetOrigin(), before.GetOrigin()) << fixture;
        EXPECT_EQ(w.cell->GetOSpaceGroup(), -1) << fixture;
        EXPECT_EQ(w.cell->symOps, before.symOps) << fixture;
        EXPECT_EQ(w.cell->bzPoints, before.bzPoints) << fixture;
        EXPECT_EQ(w.cell->setting, before.setting) << fixture;
        EXPECT_EQ(w.cell->GetBoxshape(), before.GetBoxshape()) << fixture;
    }
}

}  // namespace
