#include "build/BrillouinZone.h"

#include "model/CrystalFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <locale>
#include <map>
#include <sstream>
#include <string>
#include <set>
#include <utility>
#include <vector>

// In a namespace of its own, so that the names taken in here stay out of the files compiled
// after this one in a unity build.
namespace brillouinzone_test {

using namespace crystaltest;

namespace {

using Point = std::array<double, 3>;

struct Zone {
    std::vector<Point> corners;
    std::vector<std::pair<int, int>> edges;
};

// The zone of fcc copper from pymatgen (make_brillouin_zone.py), scaled to the lattice constant a.
Zone BrillouinZoneReference(double a)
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

int BrillouinZoneIndexOf(const std::vector<Point>& list, const veca* p, double tol)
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

// The zone as the program draws it, restricted to the corners that the reference holds: how many
// of them are drawn, and the edges between them as pairs of reference indices.
struct Drawing {
    size_t corners = 0;
    std::set<std::pair<int, int>> edges;
};
Drawing Drawn(ZoneWorld& w, const Zone& ref, int step)
{
    Drawing z;
    std::set<int> seen;
    for (kvo_atom* a : *w.step().brioAtoms) {
        const int i = BrillouinZoneIndexOf(ref.corners, a->GetPosRef(step), 1e-4);
        if (i >= 0) { EXPECT_TRUE(seen.insert(i).second) << "a corner drawn twice"; }
    }
    z.corners = seen.size();
    for (kvo_bond* b : *w.step().brioBonds) {
        EXPECT_EQ(b->GetType(), BOND_ZONE_EDGE);
        const int i = BrillouinZoneIndexOf(ref.corners, b->GetAtomi()->GetPosRef(step), 1e-4);
        const int j = BrillouinZoneIndexOf(ref.corners, b->GetAtomj()->GetPosRef(step), 1e-4);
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
        const Zone ref = BrillouinZoneReference(a);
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
        EXPECT_EQ(w.step().brioAtoms->GetCount(), 24u) << "no corner beyond the zone's";
        EXPECT_EQ(w.step().brioBonds->GetCount(), 36u);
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
    EXPECT_EQ(Drawn(w, BrillouinZoneReference(3.61), 1).corners, 24u);
    EXPECT_TRUE(w.structure->steps->Item(0)->brioAtoms->IsEmpty());
}

// The zones of scipy's Voronoi cells (make_zone_voronoi.py), in fractions of the cube.
struct VoronoiZone {
    size_t corners = 0, edges = 0;
    int faces = 0;
    std::vector<Point> points;
};
std::map<std::string, VoronoiZone> VoronoiZones()
{
    std::istringstream in(ReadFile(TestData("build/zone-voronoi.txt")));
    in.imbue(std::locale::classic());
    std::map<std::string, VoronoiZone> zones;
    std::string word;
    while (in >> word) {
        if (word[0] == '#') {
            std::getline(in, word);
            continue;
        }
        std::string name;
        VoronoiZone z;
        in >> name >> z.corners >> z.edges >> z.faces;
        for (size_t i = 0; i < z.corners; ++i) {
            Point p;
            in >> p[0] >> p[1] >> p[2];
            z.points.push_back(p);
        }
        zones[name] = z;
    }
    return zones;
}

// Every face-centred cubic setting draws the zone of fcc and every body-centred one that of bcc:
// exactly the corners of the Voronoi cell, each once, the edges between corners that share two
// faces (all of one length, the shortest distance between corners) and the faces.
TEST(BrillouinZone, EveryCentredCubicSettingDrawsExactlyItsLatticesZone)
{
    const auto zones = VoronoiZones();
    ASSERT_EQ(zones.size(), 2u);
    struct Case {
        int group;
        const char* fixture;
        const char* lattice;
    };
    std::vector<Case> cases = {{225, "nacl-225.txt", "fcc"}, {227, "diamond-227-origin2.txt", "fcc"},
                               {227, "diamond-227-origin1.txt", "fcc"}};
    for (int g : {196, 202, 203, 209, 210, 216, 219, 226, 228}) cases.push_back({g, "nacl-225.txt", "fcc"});
    for (int g : {197, 199, 204, 206, 211, 214, 217, 220, 229, 230}) cases.push_back({g, "nacl-225.txt", "bcc"});
    const double a = 5.43;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.group) + " " + c.fixture);
        ZoneWorld w(a, c.fixture);
        w.cell->SetSpaceGroup(c.group);
        const VoronoiZone& ref = zones.at(c.lattice);
        kxZoneShape shape;
        ASSERT_EQ(kxBuild_BrillouinZone(&w.helper, w.structure, &shape), ZONE_BUILT);
        EXPECT_TRUE(w.rec.ui.Messages().empty());
        EXPECT_EQ(shape.faces, ref.faces);
        EXPECT_EQ(shape.edges.size(), ref.edges);
        ASSERT_EQ(w.step().brioAtoms->GetCount(), ref.corners);
        ASSERT_EQ(w.step().brioBonds->GetCount(), ref.edges);
        std::vector<Point> scaled;
        for (const Point& p : ref.points) scaled.push_back({p[0] * a, p[1] * a, p[2] * a});
        std::set<int> seen;
        for (kvo_atom* corner : *w.step().brioAtoms) {
            const int i = BrillouinZoneIndexOf(scaled, corner->GetPosRef(0), 1e-6);
            EXPECT_GE(i, 0) << corner->GetPosRef(0)->x << " " << corner->GetPosRef(0)->y << " " << corner->GetPosRef(0)->z;
            seen.insert(i);
        }
        EXPECT_EQ(seen.size(), ref.corners);
        double shortest = 1e9;
        for (size_t i = 0; i < scaled.size(); ++i)
            for (size_t j = i + 1; j < scaled.size(); ++j)
                shortest = std::min(shortest, std::hypot(scaled[i][0] - scaled[j][0], scaled[i][1] - scaled[j][1],
                                                         scaled[i][2] - scaled[j][2]));
        for (kvo_bond* b : *w.step().brioBonds) {
            const veca* p = b->GetAtomi()->GetPosRef(0);
            const veca* q = b->GetAtomj()->GetPosRef(0);
            EXPECT_NEAR(std::hypot(p->x - q->x, p->y - q->y, p->z - q->z), shortest, 1e-9);
            EXPECT_EQ(b->GetType(), BOND_ZONE_EDGE);
        }
    }
}

TEST(BrillouinZone, GroupsWithoutCornersOrWithoutZoneLines)
{
    // A primitive cubic group (221) has zone lines but no corner generator: the person is told
    // that the zone is drawn for centred cubic crystals only, and the step keeps what it had.
    ZoneWorld p(4.0);
    ASSERT_EQ(kxBuild_BrillouinZone(&p.helper, p.structure), ZONE_BUILT);
    const size_t corners = p.step().brioAtoms->GetCount();
    p.cell->SetSpaceGroup(221);
    EXPECT_EQ(kxBuild_BrillouinZone(&p.helper, p.structure), ZONE_NO_CORNERS);
    EXPECT_EQ(p.rec.ui.Messages(), std::vector<wxString>{kxZoneOnlyCentredCubic});
    EXPECT_EQ(p.step().brioAtoms->GetCount(), corners);

    // Hexagonal Mg and tetragonal rutile have no zone lines at all: they are told what primitive
    // cubic crystals are told.
    struct NonCubic {
        int group;
        double a, c, gamma;
    };
    for (const NonCubic& n : {NonCubic{194, 3.21, 5.21, 120}, NonCubic{136, 4.59, 2.96, 90}}) {
        ZoneWorld w(n.a);
        w.cell->SetSpaceGroup(n.group);
        w.cell->SetLattice(n.a, n.a, n.c, 90, 90, n.gamma);
        w.cell->SetBoxshape(BOXSHAPE_CONSTANTS);
        w.helper.Generate_RotMat(w.cell.get());
        EXPECT_EQ(kxBuild_BrillouinZone(&w.helper, w.structure), ZONE_NO_DEFINITION) << n.group;
        EXPECT_EQ(w.rec.ui.Messages(), std::vector<wxString>{kxZoneOnlyCentredCubic}) << n.group;
        EXPECT_TRUE(w.step().brioAtoms2->IsEmpty());
    }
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

}  // namespace brillouinzone_test
