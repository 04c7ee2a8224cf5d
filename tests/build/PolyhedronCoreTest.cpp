// The coordination-polyhedra builders: octahedra, tetrahedra, prisms and cubes found among the
// gathered atoms, their faces (closed, pointing outwards, planar), the centre conditions and the
// removal by face code.
#include "build/PolyhedronCore.h"

#include "base/Random.h"
#include "model/CrystalFixture.h"
#include "model/kvo_cryst.h"
#include "model/kvocubeplane.h"
#include "model/kvotriang.h"

#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <map>
#include <locale>
#include <set>
#include <sstream>

// In a namespace of its own, so that the names taken in here stay out of the files compiled
// after this one in a unity build.
namespace polyhedroncore_test {

using namespace crystaltest;

namespace {

struct PolyWorld : StartedWorld {
    PolyWorld() { core.helper = std::make_unique<molhelp>(&core); }
    // Gathers every shown atom of `element` as a corner (and of `centre` as a centre).
    void Gather(PolyhedronCore& p, int element, int centreMode, int centre = -1)
    {
        p.centreMode = centreMode;
        p.minDist = 0.1;
        p.maxDist = 4.0;
        p.minDist2 = 0.01;
        p.maxDist2 = 16;
        p.maxDist2x2 = 32;
        p.cornerAtoms.clear();
        p.cornerPos.clear();
        p.centreAtoms.clear();
        p.centrePos.clear();
        p.centreTypes.clear();
        if (centre >= 0) p.centreTypes.push_back(centre);
        for (kvo_atom* a : *structure->atoms) {
            if (!a->GetBDShow(DSHOW_ATOM, 0)) continue;
            if (a->GetType() == element) {
                p.cornerAtoms.push_back(a);
                p.cornerPos.push_back(a->GetPosRef(0));
            }
            if (a->GetType() == centre) {
                p.centreAtoms.push_back(a);
                p.centrePos.push_back(a->GetPosRef(0));
            }
        }
    }
    size_t Triangles(int code = -1)
    {
        size_t n = 0;
        for (kvo_triangles* t : *doc.triangles) n += code < 0 || t->Get_Code() == code;
        return n;
    }
    size_t Planes(int code = -1)
    {
        size_t n = 0;
        for (kvo_cubeplanes* t : *doc.cubePlanes) n += code < 0 || t->Get_Code() == code;
        return n;
    }
};

veca Corner(const float* v) { return veca(v[0], v[1], v[2]); }

// The faces of one polyhedron close it: every edge lies in exactly two of them; every face normal
// points away from the centre; every four-cornered face is planar.
void ExpectClosedOutwards(PolyWorld& w, const veca& centre)
{
    std::map<std::pair<const kvo_atom*, const kvo_atom*>, int> edges;
    auto edge = [&](const kvo_atom* a, const kvo_atom* b) { ++edges[a < b ? std::make_pair(a, b) : std::make_pair(b, a)]; };
    auto outwards = [&](const veca* corners, int n, const float* normal) {
        veca mid(0, 0, 0);
        for (int k = 0; k < n; ++k) {
            mid.x += corners[k].x / n;
            mid.y += corners[k].y / n;
            mid.z += corners[k].z / n;
        }
        const double dot = (mid.x - centre.x) * normal[0] + (mid.y - centre.y) * normal[1] + (mid.z - centre.z) * normal[2];
        EXPECT_GT(dot, 0);
    };
    for (kvo_triangles* t : *w.doc.triangles) {
        veca c[3];
        for (int k = 0; k < 3; ++k) c[k] = Corner(t->Get_Verts(k));
        outwards(c, 3, t->Get_CNorm());
        for (int k = 0; k < 3; ++k) edge(t->Get_Atom(k), t->Get_Atom((k + 1) % 3));
    }
    for (kvo_cubeplanes* q : *w.doc.cubePlanes) {
        veca c[4];
        for (int k = 0; k < 4; ++k) c[k] = Corner(q->Get_Verts(k));
        outwards(c, 4, q->Get_CNorm());
        // The fourth corner in the plane of the first three.
        const double u[3] = {c[1].x - c[0].x, c[1].y - c[0].y, c[1].z - c[0].z};
        const double v[3] = {c[2].x - c[0].x, c[2].y - c[0].y, c[2].z - c[0].z};
        const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        const double off = ((c[3].x - c[0].x) * n[0] + (c[3].y - c[0].y) * n[1] + (c[3].z - c[0].z) * n[2]) / len;
        EXPECT_NEAR(off, 0.0, 1e-6);
        for (int k = 0; k < 4; ++k) edge(q->Get_Atom(k), q->Get_Atom((k + 1) % 4));
    }
    for (const auto& e : edges) EXPECT_EQ(e.second, 2);
}

}  // namespace

TEST(PolyhedronCore, RegularAndDistortedOctahedra)
{
    // Six atoms at +-2 A on the axes around the point (1, 1, 1).
    struct Row {
        const char* what;
        double moved;      // x of the +x corner, less the centre
        bool centreAtom;   // an atom at the centre
        int mode;
        bool regular, distorted;
    };
    const Row rows[] = {
        {"empty centre, ALL", 2.0, false, POLY_CENTRE_ANY, true, true},
        {"occupied centre, ALL", 2.0, true, POLY_CENTRE_ANY, true, true},
        {"occupied centre, NONE", 2.0, true, POLY_CENTRE_EMPTY, false, false},
        {"one corner out to 2.3", 2.3, false, POLY_CENTRE_ANY, false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        for (int distorted = 0; distorted < 2; ++distorted) {
            PolyWorld w;
            const double c[3] = {1, 1, 1};
            w.AddAtom(8, c[0] + r.moved, c[1], c[2]);
            w.AddAtom(8, c[0] - 2, c[1], c[2]);
            w.AddAtom(8, c[0], c[1] + 2, c[2]);
            w.AddAtom(8, c[0], c[1] - 2, c[2]);
            w.AddAtom(8, c[0], c[1], c[2] + 2);
            w.AddAtom(8, c[0], c[1], c[2] - 2);
            if (r.centreAtom) w.AddAtom(22, c[0], c[1], c[2]);
            PolyhedronCore p;
            w.Gather(p, 8, r.mode);
            const bool made = distorted ? p.Make_DistortedOctaeder(1) : p.Make_RegularOctaeder(1);
            const bool expected = distorted ? r.distorted : r.regular;
            EXPECT_EQ(made, expected) << distorted;
            const int code = r.mode | (distorted ? POLY_DISTORTED_OCTAHEDRON : POLY_OCTAHEDRON);
            EXPECT_EQ(w.Triangles(code), expected ? 8u : 0u);
            if (expected) {
                veca* corners[6];
                for (int k = 0; k < 6; ++k) corners[k] = p.cornerPos[size_t(k)];
                veca m(0, 0, 0);
                for (veca* q : corners) {
                    m.x += q->x / 6;
                    m.y += q->y / 6;
                    m.z += q->z / 6;
                }
                ExpectClosedOutwards(w, m);
            }
        }
    }
}

TEST(PolyhedronCore, TetrahedraOfMethane)
{
    // CH4 as ASE's molecule('CH4') places it.
    const double h = 0.629118;
    struct Row {
        int mode;
        bool centred;
        size_t triangles;
    };
    for (const Row& r : {Row{POLY_CENTRE_ANY, false, 4}, Row{POLY_CENTRE_TYPES, false, 4}, Row{POLY_CENTRE_TYPES, true, 4},
                         Row{POLY_CENTRE_EMPTY, false, 0}}) {
        PolyWorld w;
        w.AddAtom(6, 0, 0, 0);
        w.AddAtom(1, h, h, h);
        w.AddAtom(1, -h, -h, h);
        w.AddAtom(1, h, -h, -h);
        w.AddAtom(1, -h, h, -h);
        PolyhedronCore p;
        w.Gather(p, 1, r.mode, 6);
        const bool made = r.centred ? p.Make_TetraederC(1) : p.Make_Tetraeder(1);
        EXPECT_EQ(made, r.triangles > 0) << r.mode << r.centred;
        EXPECT_EQ(w.Triangles(r.mode | POLY_TETRAHEDRON), r.triangles) << r.mode << r.centred;
        if (r.triangles) ExpectClosedOutwards(w, veca(0, 0, 0));
    }
}

TEST(PolyhedronCore, OctahedraAroundSodiumInARockSaltBlock)
{
    // bulk('NaCl', cubic=True).repeat(2) without periodicity: Na and Cl alternate on a grid of
    // a/2; the four Na whose six Cl neighbours all lie in the block get an octahedron each.
    PolyWorld w;
    const double a = 5.64;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k) w.AddAtom((i + j + k) % 2 ? 17 : 11, i * a / 2, j * a / 2, k * a / 2);
    PolyhedronCore p;
    w.Gather(p, 17, POLY_CENTRE_TYPES, 11);
    ASSERT_EQ(p.centreAtoms.size(), 32u);
    EXPECT_TRUE(p.Make_RegularOctaederC(1));
    EXPECT_EQ(w.Triangles(0x14), 32u);
    EXPECT_EQ(w.Triangles(), 32u);
}

TEST(PolyhedronCore, TrigonalPrism)
{
    // Equilateral triangles of edge 2 A, 2.1 A apart, top then bottom in the same order.
    auto build = [](PolyWorld& w, double height) {
        const double r = 2 / std::sqrt(3.0);
        for (double z : {0.0, height})
            for (int k = 0; k < 3; ++k)
                w.AddAtom(16, r * std::cos(2 * M_PI * k / 3), r * std::sin(2 * M_PI * k / 3), z);
    };
    PolyWorld w;
    build(w, 2.1);
    PolyhedronCore p;
    w.Gather(p, 16, POLY_CENTRE_ANY);
    EXPECT_TRUE(p.Make_Prisma(1));
    EXPECT_EQ(w.Triangles(0x11), 2u);
    EXPECT_EQ(w.Planes(0x11), 3u);
    ExpectClosedOutwards(w, veca(0, 0, 1.05));

    // The six S around Mo in 2H-MoS2 (squared distances 9.99, 9.99, 10.07, 20.06, 20.06 from the
    // first), as "Make Selected" tries them: neither octahedron, then the prism.
    PolyWorld mos2;
    const double edge = std::sqrt(9.99), r = edge / std::sqrt(3.0);
    for (double z : {0.0, std::sqrt(10.07)})
        for (int k = 0; k < 3; ++k) mos2.AddAtom(16, r * std::cos(2 * M_PI * k / 3), r * std::sin(2 * M_PI * k / 3), z);
    mos2.Gather(p, 16, POLY_CENTRE_ANY);
    EXPECT_FALSE(p.Make_RegularOctaeder(1));
    EXPECT_FALSE(p.Make_DistortedOctaeder(1));
    EXPECT_TRUE(p.Make_Prisma(1));
    EXPECT_EQ(mos2.Triangles(0x11), 2u);
    EXPECT_EQ(mos2.Planes(0x11), 3u);

    // Too tall a prism is refused; so is a regular octahedron.
    PolyWorld tall;
    build(tall, 3.0);
    tall.Gather(p, 16, POLY_CENTRE_ANY);
    EXPECT_FALSE(p.Make_Prisma(1));
    PolyWorld octa;
    for (int s : {-1, 1}) {
        octa.AddAtom(16, 2 * s, 0, 0);
        octa.AddAtom(16, 0, 2 * s, 0);
        octa.AddAtom(16, 0, 0, 2 * s);
    }
    octa.Gather(p, 16, POLY_CENTRE_ANY);
    EXPECT_FALSE(p.Make_Prisma(1));
    EXPECT_EQ(octa.Triangles(), 0u);
}

TEST(PolyhedronCore, CubesNeedACellToSearch)
{
    // A cube of edge 2 around (0, 0, 0), its corners listed in no cube order; CsCl-like centre atom.
    struct Row {
        int mode;
        bool cell;
        bool made;
    };
    for (const Row& r : {Row{POLY_CENTRE_ANY, true, true}, Row{POLY_CENTRE_EMPTY, true, false},
                         Row{POLY_CENTRE_TYPES, true, true}, Row{POLY_CENTRE_ANY, false, false}}) {
        PolyWorld w;
        const int order[8] = {5, 2, 7, 0, 3, 6, 1, 4};
        for (int o : order) w.AddAtom(17, o & 1 ? 1 : -1, o & 2 ? 1 : -1, o & 4 ? 1 : -1);
        w.AddAtom(55, 0, 0, 0);
        if (r.cell) {
            auto cell = std::make_shared<cryst>();
            cell->SetLattice(2, 2, 2, 90, 90, 90);
            w.structure->cell = cell;
        }
        PolyhedronCore p;
        w.Gather(p, 17, r.mode, 55);
        EXPECT_EQ(p.Make_Cube(1), r.made) << r.mode << r.cell;
        EXPECT_EQ(w.Planes(r.mode | POLY_CUBE), r.made ? 6u : 0u);
        if (r.made) ExpectClosedOutwards(w, veca(0, 0, 0));
    }
}

TEST(PolyhedronCore, RemovalByCode)
{
    // Faces of several codes; removal takes those of the builder's code without a central atom,
    // and a removed face is no longer held as picked.
    struct Row {
        const char* what;
        int mode;
        bool (PolyhedronCore::*builder)(int);
        int corners;
        size_t trianglesLeft, planesLeft;
    };
    const Row rows[] = {
        {"regular octahedron ALL takes prism triangles too", POLY_CENTRE_ANY, &PolyhedronCore::Make_RegularOctaeder, 6, 4, 2},
        {"prism ALL takes 0x11 triangles and planes", POLY_CENTRE_ANY, &PolyhedronCore::Make_Prisma, 6, 4, 1},
        {"tetrahedron NONE", POLY_CENTRE_EMPTY, &PolyhedronCore::Make_Tetraeder, 6, 4, 2},
        {"cube ALL needs no cell", POLY_CENTRE_ANY, &PolyhedronCore::Make_Cube, 8, 5, 1},
        {"too few corners remove nothing", POLY_CENTRE_ANY, &PolyhedronCore::Make_RegularOctaeder, 5, 5, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        PolyWorld w;
        for (int k = 0; k < r.corners; ++k) w.AddAtom(8, k, 0, 0);
        struct Face {
            int code, cAtom;
            bool plane;
        };
        const Face faces[] = {{0x11, 0, false}, {0x11, 0, true}, {0x12, 0, false}, {0x42, 0, false}, {0x11, 3, false},
                              {0, 0, false},    {0x81, 0, true}};
        for (const Face& f : faces) {
            if (f.plane) {
                auto* q = new kvo_cubeplanes;
                q->Set_Code(f.code);
                q->Set_CAtom(f.cAtom);
                w.doc.cubePlanes->Append(q);
            } else {
                auto* t = new kvo_triangles;
                t->Set_Code(f.code);
                t->Set_CAtom(f.cAtom);
                w.doc.triangles->Append(t);
            }
        }
        w.doc.pickTri[0] = w.doc.triangles->Item(0);
        w.structure->pickTriangle = w.doc.triangles->Item(0);
        PolyhedronCore p;
        w.Gather(p, 8, r.mode);
        EXPECT_EQ((p.*r.builder)(0), r.corners >= (r.builder == &PolyhedronCore::Make_Cube ? 8 : 6) ||
                                          r.builder == &PolyhedronCore::Make_Tetraeder);
        EXPECT_EQ(w.Triangles(), r.trianglesLeft);
        EXPECT_EQ(w.Planes(), r.planesLeft);
        if (w.Triangles(0x11) == 1u) {  // the picked 0x11 triangle went
            EXPECT_EQ(w.doc.pickTri[0], nullptr);
            EXPECT_EQ(w.structure->pickTriangle, nullptr);
        }
    }
}

TEST(PolyhedronCore, SmallOperations)
{
    const double one = 1, two = 2, nan = std::nan("");
    EXPECT_EQ(sort_doub(&one, &two), -1);
    EXPECT_EQ(sort_doub(&two, &one), 1);
    EXPECT_EQ(sort_doub(&one, &one), 0);
    EXPECT_EQ(sort_doub(&nan, &one), 1);
    EXPECT_EQ(sort_doub(&one, &nan), 1);
    PolyhedronCore p;
    p.Change_Atom(1, 3);
    EXPECT_EQ(p.cornerSlots[0], 2);
    EXPECT_EQ(p.cornerSlots[2], 0);
    p.Change_Atom(0, 9);  // outside the table: nothing
    EXPECT_EQ(p.cornerSlots[0], 2);
}

TEST(PolyhedronCore, SameFacesAsThePlainLoops)
{
    // A rattled block of a face-centred packing (octahedral and tetrahedral holes), searched by
    // the builders and by the plain nested loops over every candidate set: the same faces, in
    // the same order.
    PolyWorld w;
    SeedRandom(57);
    auto jitter = [] { return 0.1 * (RandomInt() / 2147483647.0 - 0.5); };
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k)
                for (const auto& b : {std::array<double, 3>{0, 0, 0}, {0, 1.5, 1.5}, {1.5, 0, 1.5}, {1.5, 1.5, 0}})
                    w.AddAtom(8, 3 * i + b[0] + jitter(), 3 * j + b[1] + jitter(),
                              3 * k + b[2] + jitter());
    auto faces = [&]() {
        std::vector<const kvo_atom*> seq;
        for (kvo_triangles* t : *w.doc.triangles)
            for (int k = 0; k < 3; ++k) seq.push_back(t->Get_Atom(k));
        for (kvo_cubeplanes* q : *w.doc.cubePlanes)
            for (int k = 0; k < 4; ++k) seq.push_back(q->Get_Atom(k));
        w.doc.triangles->Clear();
        w.doc.cubePlanes->Clear();
        return seq;
    };
    PolyhedronCore p;
    w.Gather(p, 8, POLY_CENTRE_ANY);
    p.maxDist = 2.5;
    p.maxDist2 = 6.25;
    p.maxDist2x2 = 12.5;
    const std::vector<veca*>& P = p.cornerPos;
    const int n = int(P.size());
    auto sq = [&](int a, int b) {
        const double dx = P[size_t(a)]->x - P[size_t(b)]->x, dy = P[size_t(a)]->y - P[size_t(b)]->y,
                     dz = P[size_t(a)]->z - P[size_t(b)]->z;
        return dx * dx + dy * dy + dz * dz;
    };
    const double t = 0.8;

    // Tetrahedra: opposite edges j-k and l-m within t.
    p.faceCode = POLY_CENTRE_ANY | POLY_TETRAHEDRON;
    for (int j = 0; j < n; ++j)
        for (int k = j + 1; k < n; ++k)
            for (int l = k + 1; l < n; ++l)
                for (int m = l + 1; m < n; ++m)
                    if (std::fabs(sq(j, k) - sq(l, m)) < t) p.Is_Tetraeder(P[size_t(j)], P[size_t(k)], P[size_t(l)], P[size_t(m)], j, k, l, m);
    const auto loopsT = faces();
    EXPECT_TRUE(p.Make_Tetraeder(1));
    EXPECT_EQ(faces(), loopsT);
    EXPECT_FALSE(loopsT.empty());

    // Regular octahedra: the three pairs in the window, standing as 1, 2 or 1/2.
    const double lo = p.minDist2, hi = p.maxDist2x2, q = t * t;
    auto window = [&](double d) { return lo < d && d < hi; };
    auto ratio = [&](double a, double d) {
        return std::fabs(a - d) < q || std::fabs(a - 2 * d) < q || std::fabs(2 * a - d) < q;
    };
    p.faceCode = POLY_CENTRE_ANY | POLY_OCTAHEDRON;
    for (int i0 = 0; i0 < n; ++i0)
        for (int i1 = i0 + 1; i1 < n; ++i1) {
            const double d01 = sq(i0, i1);
            if (!window(d01)) continue;
            for (int i2 = i1 + 1; i2 < n; ++i2)
                for (int i3 = i2 + 1; i3 < n; ++i3) {
                    if (!window(sq(i2, i3)) || !ratio(d01, sq(i2, i3))) continue;
                    for (int i4 = i3 + 1; i4 < n; ++i4)
                        for (int i5 = i4 + 1; i5 < n; ++i5) {
                            if (!window(sq(i4, i5)) || !ratio(d01, sq(i4, i5))) continue;
                            veca* six[6] = {P[size_t(i0)], P[size_t(i1)], P[size_t(i2)], P[size_t(i3)], P[size_t(i4)], P[size_t(i5)]};
                            const int idx[6] = {i0, i1, i2, i3, i4, i5};
                            p.Is_RegOktaeder(six, idx);
                        }
                }
        }
    const auto loopsO = faces();
    EXPECT_TRUE(p.Make_RegularOctaeder(1));
    EXPECT_EQ(faces(), loopsO);
    EXPECT_FALSE(loopsO.empty());
}

TEST(PolyhedronCore, ShapesChemenvNamesAroundTheSameSites)
{
    // tests/data/polyhedra/chemenv.txt: pymatgen's chemenv names NaCl O:6, ZnS T:4, CsCl C:8 and
    // 2H-MoS2 T:6 for the cation; the builder of that shape, centre mode 4 with the cation,
    // closes exactly one polyhedron of faces around an interior cation of each block.
    std::istringstream in(ReadFile(TestData("polyhedra/chemenv.txt")));
    in.imbue(std::locale::classic());
    std::string word;
    int crystals = 0;
    while (in >> word) {
        ASSERT_EQ(word, "crystal");
        std::string name, symbol;
        int centre, corner;
        double abc[3], site[3];
        size_t n;
        in >> name >> symbol >> centre >> corner >> word >> abc[0] >> abc[1] >> abc[2] >> word >> site[0] >> site[1] >>
            site[2] >> word >> n;
        SCOPED_TRACE(name + " " + symbol);
        PolyWorld w;
        for (size_t i = 0; i < n; ++i) {
            int z;
            double x, y, zz;
            in >> z >> x >> y >> zz;
            w.AddAtom(z, x, y, zz);
        }
        auto cell = std::make_shared<cryst>();
        cell->SetLattice(abc[0], abc[1], abc[2], 90, 90, 90);
        w.structure->cell = cell;
        PolyhedronCore p;
        w.Gather(p, corner, POLY_CENTRE_TYPES, centre);
        size_t triangles = 0, planes = 0;
        if (symbol == "O:6") {
            EXPECT_TRUE(p.Make_RegularOctaederC(1));
            triangles = 8;
        } else if (symbol == "T:4") {
            EXPECT_TRUE(p.Make_TetraederC(1));
            triangles = 4;
        } else if (symbol == "C:8") {
            EXPECT_TRUE(p.Make_Cube(1));
            planes = 6;
        } else if (symbol == "T:6") {
            EXPECT_TRUE(p.Make_Prisma(1));
            triangles = 2;
            planes = 3;
        } else {
            ADD_FAILURE() << "no builder for " << symbol;
        }
        // The faces whose corners all lie at the nearest corner distance from the site, each set
        // of corner atoms once (a face shared with a neighbouring polyhedron is drawn for both).
        double nearest = 1e9;
        for (veca* q : p.cornerPos)
            nearest = std::min(nearest, std::sqrt(std::pow(q->x - site[0], 2) + std::pow(q->y - site[1], 2) +
                                                  std::pow(q->z - site[2], 2)));
        std::set<std::set<const kvo_atom*>> trianglesAround, planesAround;
        auto around = [&](auto* face, int corners, auto& found) {
            std::set<const kvo_atom*> atoms;
            for (int k = 0; k < corners; ++k) {
                const float* v = face->Get_Verts(k);
                const double d = std::sqrt(std::pow(v[0] - site[0], 2) + std::pow(v[1] - site[1], 2) + std::pow(v[2] - site[2], 2));
                if (d > 1.05 * nearest) return;
                atoms.insert(face->Get_Atom(k));
            }
            found.insert(atoms);
        };
        for (kvo_triangles* f : *w.doc.triangles) around(f, 3, trianglesAround);
        for (kvo_cubeplanes* f : *w.doc.cubePlanes) around(f, 4, planesAround);
        const size_t t = trianglesAround.size(), q = planesAround.size();
        if (symbol != "T:6") {
            EXPECT_EQ(t, triangles);
            EXPECT_EQ(q, planes);
        } else {
            // The prism test measures from its first corner only, so sextets of the neighbouring
            // prisms draw further faces over these atoms; the prism's own two triangles, the three
            // S above and the three below the Mo, are among them.
            EXPECT_GE(t, triangles);
            EXPECT_GE(q, planes);
            std::set<const kvo_atom*> above, below;
            for (size_t k = 0; k < p.cornerAtoms.size(); ++k) {
                const veca* v = p.cornerPos[k];
                const double d = std::sqrt(std::pow(v->x - site[0], 2) + std::pow(v->y - site[1], 2) + std::pow(v->z - site[2], 2));
                if (d <= 1.05 * nearest) (v->z > site[2] ? above : below).insert(p.cornerAtoms[k]);
            }
            EXPECT_EQ(above.size(), 3u);
            EXPECT_TRUE(trianglesAround.count(above));
            EXPECT_TRUE(trianglesAround.count(below));
        }
        ++crystals;
    }
    EXPECT_EQ(crystals, 4);
}

namespace {

// A trigonal pyramid: a base triangle of circumradius 1 (squared edges 3) in z = 0 and an apex at
// height 2 (squared lateral edges 1 + 4 = 5). Its tables take squared distances as pairwise values.
struct PyramidWorld : PolyWorld {
    std::vector<kvo_atom*> corners;
    PyramidWorld()
    {
        const double s = std::sqrt(3.0) / 2;
        corners = {AddAtom(8, 1, 0, 0), AddAtom(8, -0.5, s, 0), AddAtom(8, -0.5, -s, 0), AddAtom(8, 0, 0, 2)};
    }
    void Tables(PolyhedronCore& p, const std::vector<kvo_atom*>& c, const std::vector<kvo_atom*>& centres)
    {
        p.pyramidCorners = c;
        p.pyramidCornerCount = long(c.size());
        p.pyramidDist.assign(c.size() * c.size(), 0);
        for (size_t a = 0; a < c.size(); ++a)
            for (size_t b = 0; b < c.size(); ++b) {
                const veca* u = c[a]->GetPosRef(0);
                const veca* v = c[b]->GetPosRef(0);
                p.pyramidDist[a * c.size() + b] =
                    (u->x - v->x) * (u->x - v->x) + (u->y - v->y) * (u->y - v->y) + (u->z - v->z) * (u->z - v->z);
            }
        p.pyramidCentres = centres;
        p.pyramidCentreCount = long(centres.size());
    }
};

}  // namespace

TEST(PolyhedronCore, TrigonalPyramidTest)
{
    // The centre test counts equal squared centre distances: on the axis at z = 0.75 the point is
    // 1.5625 A^2 from all four corners (six equal pairs), at z = 0 it is 1 from the base and 4 from
    // the apex (three pairs).
    struct Row {
        const char* what;
        std::vector<std::array<double, 3>> corners;
        bool withCentre;
        std::array<double, 3> centre;
        bool pyramid;
    };
    const double s = std::sqrt(3.0) / 2, h = 0.629118;
    const std::vector<std::array<double, 3>> pyramid = {{1, 0, 0}, {-0.5, s, 0}, {-0.5, -s, 0}, {0, 0, 2}};
    const Row rows[] = {
        {"pyramid alone", pyramid, false, {}, true},
        {"apex listed first", {{0, 0, 2}, {1, 0, 0}, {-0.5, s, 0}, {-0.5, -s, 0}}, false, {}, true},
        {"regular tetrahedron", {{h, h, h}, {-h, -h, h}, {h, -h, -h}, {-h, h, -h}}, false, {}, false},
        {"square, edge first", {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, false, {}, false},
        {"square, diagonal first", {{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}}, false, {}, false},
        {"centre in the base plane", pyramid, true, {0, 0, 0}, true},
        {"centre equally far from all four", pyramid, true, {0, 0, 0.75}, false},
        {"centre off the axis", pyramid, true, {0.4, 0.3, 0.2}, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        PyramidWorld w;
        std::vector<kvo_atom*> c;
        for (const auto& q : r.corners) c.push_back(w.AddAtom(8, q[0], q[1], q[2]));
        kvo_atom* centre = w.AddAtom(26, r.centre[0], r.centre[1], r.centre[2]);
        PolyhedronCore p;
        w.Tables(p, c, {});
        EXPECT_EQ(p.Is_TrigPyramid(r.withCentre ? centre : nullptr, 0, 1, 2, 3, 0.8), r.pyramid);
        EXPECT_EQ(w.Triangles(), 0u);
    }
}

TEST(PolyhedronCore, TrigonalPyramidSearch)
{
    // Modes: -2 tests only, -1 centres each pyramid at its mean (z = 0.5: 1.25 A^2 from the base,
    // 2.25 from the apex), others try the candidate centres (on the axis at z = 0.3: 1.09 A^2 from
    // the base, 2.89 from the apex), numbering the pyramids from 1.
    struct Row {
        const char* what;
        int mode;
        int centres;  // candidate centres
        bool found;
        std::vector<int> numbers;  // central-atom index of each group of four faces
    };
    const Row rows[] = {
        {"test only", -2, 1, false, {}},
        {"centred at the mean", -1, 0, true, {0}},
        {"one candidate centre", 1, 1, true, {1}},
        {"two candidate centres", 1, 2, true, {1, 2}},
        {"no candidate centre", 1, 0, false, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        PyramidWorld w;
        std::vector<kvo_atom*> centres;
        for (int k = 0; k < r.centres; ++k) centres.push_back(w.AddAtom(26, 0, 0, 0.3));
        w.AddAtom(8, 9, 9, 9);  // a fifth corner far away: no pyramid with it
        PolyhedronCore p;
        p.faceCode = 0x42;
        std::vector<kvo_atom*> corners = w.corners;
        corners.push_back(w.structure->atoms->Item(w.structure->atoms->GetCount() - 1));
        w.Tables(p, corners, centres);
        EXPECT_EQ(p.Make_TrigPyramid(r.mode, 0, 1), r.found);
        ASSERT_EQ(w.Triangles(0x42), 4 * r.numbers.size());
        for (size_t k = 0; k < w.doc.triangles->GetCount(); ++k) {
            kvo_triangles* f = w.doc.triangles->Item(k);
            EXPECT_EQ(f->Get_CAtom(), r.numbers[k / 4]);
            EXPECT_EQ(f->Get_Part(), 1);
            for (int c = 0; c < 3; ++c)
                EXPECT_NE(std::find(w.corners.begin(), w.corners.end(), f->Get_Atom(c)), w.corners.end());
        }
        if (r.numbers.size() == 1) ExpectClosedOutwards(w, veca(0, 0, r.mode == -1 ? 0.5 : 0.3));
        // The same search with build 0 takes out exactly the faces it numbered, nothing else.
        auto* other = new kvo_triangles;
        other->Set_Code(0x42);
        other->Set_CAtom(7);
        w.doc.triangles->Append(other);
        w.doc.pickTri[0] = w.doc.triangles->Item(0);
        p.Make_TrigPyramid(r.mode, 0, 0);
        EXPECT_EQ(w.Triangles(), 1u);
        if (!r.numbers.empty()) {
            EXPECT_EQ(w.doc.pickTri[0], nullptr);
        }
    }
}

TEST(PolyhedronCore, TrigonalPyramidToleranceAndTables)
{
    struct Row {
        const char* text;
        const char* shown;  // the tolerance written back
        bool found;
    };
    // A negative tolerance becomes 0.0001, which the pyramid's exact values still pass; a text
    // that is no number gives 0, which no strict comparison passes.
    for (const Row& r : {Row{"0.8", "0.800000", true}, Row{"-1", "0.000100", true}, Row{"abc", "0.000000", false}}) {
        SCOPED_TRACE(r.text);
        PyramidWorld w;
        PolyhedronCore p;
        w.Tables(p, w.corners, {});
        p.toleranceText = r.text;
        EXPECT_EQ(p.Make_TrigPyramid(-1, 0, 1), r.found);
        EXPECT_EQ(p.toleranceText, r.shown);
    }
    // Counts that promise more than the tables hold find nothing and read nothing past them.
    PyramidWorld w;
    PolyhedronCore p;
    w.Tables(p, w.corners, {});
    p.pyramidCornerCount = 5;
    EXPECT_FALSE(p.Make_TrigPyramid(-1, 0, 1));
    EXPECT_FALSE(p.Is_TrigPyramid(nullptr, 0, 1, 2, 4, 0.8));
    w.Tables(p, w.corners, {});
    p.pyramidDist.resize(10);
    EXPECT_FALSE(p.Make_TrigPyramid(-1, 0, 1));
    w.Tables(p, w.corners, {});
    p.pyramidCentreCount = 3;
    EXPECT_FALSE(p.Make_TrigPyramid(1, 0, 1));
    EXPECT_EQ(w.Triangles(), 0u);
    // The face maker checks its indices.
    w.Tables(p, w.corners, {});
    p.Gen_Tetraeder(0, 1, 2, 9, w.corners[0], 0.8, 1, 1);
    EXPECT_EQ(w.Triangles(), 0u);
}

}  // namespace polyhedroncore_test
