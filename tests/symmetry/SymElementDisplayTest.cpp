// The display of one element of the finder's list: what each (tag, code) leaves in the
// structure's symmetry-display lists, in an orthorhombic cell of a = 4, b = 5, c = 6 Å (a along
// x, b along y) unless said otherwise. Expected numbers are worked out by hand in the rows.
#include "model/GeometryFixture.h"
#include "model/kvo_cryst.h"
#include "model/kvobond.h"
#include "model/kvotriang.h"
#include "symmetry/FCrysSymCore.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <locale>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>
#include "base/kxConstants.h"

namespace {

constexpr double kA = 4, kSymElementDisplayB = 5, kC = 6;
const double kAtanBC = std::atan(5.0 / 6.0) * kxRadToDeg;  // 39.8055710922652
const double kAtanAC = std::atan(4.0 / 6.0) * kxRadToDeg;  // 33.690067525979785

struct SymElementDisplayWorld : GeometryWorld {
    explicit SymElementDisplayWorld(double a = kA, double b = kSymElementDisplayB, double c = kC, double gamma = 90)
    {
        auto cell = std::make_shared<cryst>();
        cell->SetLattice(a, b, c, 90, 90, gamma);
        cell->SetBoxshape(BOXSHAPE_CONSTANTS);
        helper.Generate_RotMat(cell.get());
        structure->cell = cell;
    }
    mol& m() { return *structure; }
};

enum SymElementDisplayShape { NOTHING, GLIDE, MIRROR, AXIS, CENTRE };

struct SymElementDisplayRow {
    const char* tag;
    int code;
    SymElementDisplayShape shape;
    int normal = -1;   // plane normal to x, y or z (0, 1, 2) ...
    double at = 0;     // ... at this Cartesian coordinate
    double d[3] = {};  // arrow: DX, DY, DZ
    double beta = 0, alpha = 0, scale = 0;
    double start[3] = {};  // arrow start, or the centre of the marker (Å)
};

const double kLatt[3] = {kA, kSymElementDisplayB, kC};

// Rounded to 1e-6, without a negative zero.
double Round(double v) { return std::round(v * 1e6) / 1e6 + 0.0; }

// Every corner of a square normal to `normal` at `at`: the two free coordinates at -0.25 or 1.25
// of their lattice constant, all four corners used.
void ExpectSquare(mol& m, int normal, double at)
{
    ASSERT_EQ(m.spezialTriangles->GetCount(), 2u);
    std::set<std::pair<int, int>> corners;
    for (kvo_triangles* t : *m.spezialTriangles) {
        EXPECT_DOUBLE_EQ(t->Get_Opac(), 0.5);
        EXPECT_EQ(t->Get_Color(), nullptr);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(t->Get_Verts(i, normal), at, 1e-5);
            int key[2], k = 0;
            for (int c = 0; c < 3; ++c) {
                if (c == normal) continue;
                const double f = t->Get_Verts(i, c) / kLatt[c];
                EXPECT_TRUE(std::fabs(f + 0.25) < 1e-6 || std::fabs(f - 1.25) < 1e-6) << f;
                key[k++] = f > 0.5;
            }
            corners.insert({key[0], key[1]});
        }
    }
    EXPECT_EQ(corners.size(), 4u);
}

TEST(SymElementDisplay, EachRowLeavesItsPlaneArrowOrMarker)
{
    const double n04 = 0.4 * std::sqrt(61.0), n025 = 0.25 * std::sqrt(61.0);  // b-c diagonal
    const double m04 = 0.4 * std::sqrt(52.0), m025 = 0.25 * std::sqrt(52.0);  // a-c diagonal
    const double l04 = 0.4 * std::sqrt(41.0), l025 = 0.25 * std::sqrt(41.0);  // a-b diagonal
    const SymElementDisplayRow rows[] = {
        // Glide planes normal to a: b, n and d glides at x = 0, c and d at x = 3/4.
        {"glidemirr1", 1, GLIDE, 0, 0, {0, 0.2, 0}, 0, 90, 2.0, {0, 0, 0}},
        {"glidemirr1", 4, GLIDE, 0, 0, {0, 1, 1}, 90, kAtanBC, n04, {0, 0, 0}},
        {"glidemirr1", 8, GLIDE, 0, 0, {0, 1, 1}, 90, kAtanBC, n025, {0, 0, 0}},
        {"glidemirr1", 8192, GLIDE, 0, 3, {0, 0, 1}, 90, 0, 2.4, {3, 0, 0}},
        {"glidemirr1", 32768, GLIDE, 0, 3, {0, 1, 1}, 90, kAtanBC, n025, {3, 0, 0}},
        // The eighth-position family: four times b on code 1, the plane x = 1/8 on code 8.
        {"glidemirr4", 1, GLIDE, 0, 0, {0, 1, 1}, 45, kAtanBC, 20.0, {0, 0, 0}},
        {"glidemirr4", 4, GLIDE, 0, 0, {0, 0.2, 0}, 0, 90, 2.0, {0, 0, 0}},
        {"glidemirr4", 8, GLIDE, 0, 0.5, {0, 0.15, 0.15}, 90, kAtanBC, n025, {0.5, 0, 0}},
        {"glidemirr4", 16, NOTHING},
        // Normal to b.
        {"glidemirr2", 1, GLIDE, 1, 0, {1, 0, 0}, 0, 90, 1.6, {0, 0, 0}},
        {"glidemirr2", 4, GLIDE, 1, 0, {1, 0, 1}, 90, kAtanAC, m04, {0, 0, 0}},
        {"glidemirr2", 128, GLIDE, 1, 1.25, {1, 0, 1}, 90, kAtanAC, m025, {0, 1.25, 0}},
        {"glidemirr2", 256, GLIDE, 1, 2.5, {1, 0, 0}, 0, 90, 1.6, {0, 2.5, 0}},
        {"glidemirr2", 512, GLIDE, 1, 2.5, {0, 0, 1}, 90, 0, 2.4, {0, 2.5, 0}},
        {"glidemirr2", 3, NOTHING},
        {"glidemirr2", 65536, NOTHING},
        // Normal to c: the d arrow starts a quarter of a further along.
        {"glidemirr3", 1, GLIDE, 2, 0, {1, 0, 0}, 0, 90, 1.6, {0, 0, 0}},
        {"glidemirr3", 32, GLIDE, 2, 1.5, {0, 1, 0}, 90, 90, 2.0, {0, 0, 1.5}},
        {"glidemirr3", 64, GLIDE, 2, 1.5, {1, 1, 0}, 45, 90, l04, {0, 0, 1.5}},
        {"glidemirr3", 32768, GLIDE, 2, 4.5, {1, 1, 0}, 45, 90, l025, {1, 0, 4.5}},
        {"glidemirr3", 0, NOTHING},
        // Mirror planes normal to a cell axis, inversion centres.
        {"mirr", 4, MIRROR, 0, 2},
        {"mirr", 16, MIRROR, 1, 1.25},
        {"mirr", 1, MIRROR, 2, 3},
        {"mirr", 64, NOTHING},
        {"inv", 2, CENTRE, -1, 0, {}, 0, 0, 0, {1.5, 1.875, 2.25}},
        {"inv", 128, CENTRE, -1, 0, {}, 0, 0, 0, {1, 2.5, 0}},
        {"inv", 512, CENTRE, -1, 0, {}, 0, 0, 0, {0, 0, 0}},  // no row: at the origin
        // Axes along a cell axis, half a cell before the origin; Scale 1.5 c for all of them.
        {"c2z", 8, AXIS, -1, 0, {0, 0, 1}, 0, 90, 9, {2, 0, -3}},
        {"c2x", 64, AXIS, -1, 0, {1, 0, 0}, 90, 90, 9, {-2, 5.0 / 3, 0}},
        {"c2y", 128, AXIS, -1, 0, {0, 1, 0}, 90, 90, 9, {1, -2.5, 3}},
        {"c2y", 256, AXIS, -1, 0, {0, 1, 0}, 90, 90, 9, {2, -2.5, 1.5}},
        {"c21z", 64, AXIS, -1, 0, {0, 0, 1}, 0, 90, 9, {1, 0, -3}},
        {"c21z", 32, AXIS, -1, 0, {0, 0, 1}, 0, 90, 9, {3, 1.25, -3}},
        {"c21x", 16384, AXIS, -1, 0, {1, 0, 0}, 90, 90, 9, {-2, 2.5, 0}},
        {"c21x", 8, AXIS, -1, 0, {1, 0, 0}, 90, 90, 9, {-2, 2.5, 0}},
        {"c21z", 16384, AXIS, -1, 0, {0, 0, 1}, 0, 90, 9, {0, 0, 0}},  // x and y only
        {"c4z", 8, AXIS, -1, 0, {0, 0, 1}, 0, 90, 9, {2, 0, -3}},
        {"c4z", 16, AXIS, -1, 0, {0, 0, 1}, 0, 90, 9, {0, 2.5, -3}},
        {"c4x", 8, AXIS, -1, 0, {1, 0, 0}, 90, 90, 9, {0, 0, 0}},  // no row: from the origin
        // Face diagonals (2 c long) and body diagonals (2.5 c long).
        {"c2f", 32, AXIS, -1, 0, {0, 1, 1}, 0, kAtanBC, 12, {2, -1.25, -1.5}},
        {"c2f", 64, AXIS, -1, 0, {0, 1, -1}, 0, 135, 12, {2, -1.25, 7.5}},
        {"c2f", 128, AXIS, -1, 0, {1, 0, 1}, 0, kAtanAC, 12, {-1, 0, -1.5}},
        {"c2f", 1, NOTHING},
        {"c2f", 512, NOTHING},
        {"c3r", 32, AXIS, -1, 0, {1, -1, 1}, 135, 305, 15, {-1, 6.25, -1.5}},
        {"c3r", 2, NOTHING},
        // Along c at hexagonal positions, a quarter cell below the origin.
        {"c6r", 5, AXIS, -1, 0, {0, 0, 1}, 90, 0, 9, {0, 0, -1.5}},
        {"c6i", 32, AXIS, -1, 0, {0, 0, 1}, 90, 0, 9, {4.0 / 3, 10.0 / 3, -1.5}},
        {"c6i", 256, AXIS, -1, 0, {0, 0, 1}, 90, 0, 9, {0, 0, 0}},
        {"c6", 1, AXIS, -1, 0, {0, 0, 1}, 90, 0, 9, {0, 0, -1.5}},
        {"c6", 2, NOTHING},
        {"c32", 8, AXIS, -1, 0, {0, 0, 1}, 90, 0, 9, {4.0 / 3, 5.0 / 3, -1.5}},
        {"c3", 1, AXIS, -1, 0, {0, 0, 1}, 90, 0, 9, {0, 0, -1.5}},
        {"c3", 2, NOTHING},
        // Tags without rows: unknown axes, the diagonal glides, the row of an empty search.
        {"c4k", 1, NOTHING},
        {"c4ki", 1, NOTHING},
        {"c2k", 4, NOTHING},
        {"cxx7", 1, NOTHING},
        {"fdglide1", 1, NOTHING},
        {"NO", 0, NOTHING},
    };
    SymElementDisplayWorld w;
    for (const SymElementDisplayRow& r : rows) {
        SCOPED_TRACE(std::string(r.tag) + " " + std::to_string(r.code));
        const bool shown = FCrysSymCore::Show_Element(w.structure, r.tag, r.code);
        mol& m = w.m();
        EXPECT_EQ(shown, r.shape != NOTHING);
        const bool plane = r.shape == GLIDE || r.shape == MIRROR;
        const bool arrow = r.shape == GLIDE || r.shape == AXIS;
        if (plane)
            ExpectSquare(m, r.normal, r.at);
        else
            EXPECT_TRUE(m.spezialTriangles->IsEmpty());
        ASSERT_EQ(m.spezialBonds->GetCount(), arrow ? 1u : 0u);
        ASSERT_EQ(m.spezialAtoms->GetCount(), r.shape == CENTRE ? 1u : 0u);
        if (arrow) {
            kvo_bond* b = m.spezialBonds->Item(0);
            EXPECT_DOUBLE_EQ(b->GetDX(), r.d[0]);
            EXPECT_DOUBLE_EQ(b->GetDY(), r.d[1]);
            EXPECT_DOUBLE_EQ(b->GetDZ(), r.d[2]);
            EXPECT_NEAR(b->GetBeta(), r.beta, 1e-9);
            EXPECT_NEAR(b->GetAlpha(), r.alpha, 1e-9);
            EXPECT_NEAR(b->GetScale(), r.scale, 1e-12);
            ASSERT_NE(b->GetAtomi(), nullptr);
            const veca* p = b->GetAtomi()->GetPosRef(0);
            EXPECT_NEAR(p->x, r.start[0], 1e-12);
            EXPECT_NEAR(p->y, r.start[1], 1e-12);
            EXPECT_NEAR(p->z, r.start[2], 1e-12);
        }
        if (r.shape == CENTRE) {
            kvo_atom* a = m.spezialAtoms->Item(0);
            EXPECT_EQ(a->GetNum(), 1);
            EXPECT_DOUBLE_EQ(a->GetRadius(), 1.0);
            ASSERT_NE(a->GetColor(), nullptr);
            EXPECT_DOUBLE_EQ(a->GetColor()->r, 0.9);
            EXPECT_DOUBLE_EQ(a->GetColor()->b, 0.9);
            const veca* p = a->GetRPosRef();
            EXPECT_NEAR(p->x, r.start[0], 1e-12);
            EXPECT_NEAR(p->y, r.start[1], 1e-12);
            EXPECT_NEAR(p->z, r.start[2], 1e-12);
        }
    }
}

// The two triangulations, corner by corner, for one glide and one mirror plane.
TEST(SymElementDisplay, GlideAndMirrorSquaresSplitAlongDifferentDiagonals)
{
    SymElementDisplayWorld w;
    auto corners = [&](int tri) {
        kvo_triangles* t = w.m().spezialTriangles->Item(size_t(tri));
        std::ostringstream text;
        text.imbue(std::locale::classic());
        for (int i = 0; i < 3; ++i)
            text << "(" << Round(t->Get_Verts(i, 0)) << " " << Round(t->Get_Verts(i, 1)) << " "
                 << Round(t->Get_Verts(i, 2)) << ")";
        return text.str();
    };
    ASSERT_TRUE(FCrysSymCore::Show_Element(w.structure, "glidemirr1", 1));
    EXPECT_EQ(corners(0), "(0 -1.25 -1.5)(0 6.25 -1.5)(0 6.25 7.5)");
    EXPECT_EQ(corners(1), "(0 -1.25 -1.5)(0 -1.25 7.5)(0 6.25 7.5)");
    ASSERT_TRUE(FCrysSymCore::Show_Element(w.structure, "mirr", 4));
    EXPECT_EQ(corners(0), "(2 -1.25 -1.5)(2 6.25 -1.5)(2 -1.25 7.5)");  // along y first
    EXPECT_EQ(corners(1), "(2 6.25 -1.5)(2 -1.25 7.5)(2 6.25 7.5)");
}

// A face-diagonal mirror is the rectangle that its plane cuts out of the box -0.25..1.25; its two
// triangles share a diagonal through the cell centre.
TEST(SymElementDisplay, DiagonalMirrorsLieInTheirPlanes)
{
    struct Plane {
        int code;
        double n[3], d;  // n . f = d in fractional coordinates
    } planes[] = {
        {8, {1, 1, 0}, 1},  {16, {1, -1, 0}, 0},  {32, {0, 1, 1}, 1},
        {64, {0, 1, -1}, 0}, {128, {1, 0, 1}, 1}, {256, {1, 0, -1}, 0},
    };
    SymElementDisplayWorld w;
    for (const Plane& p : planes) {
        SCOPED_TRACE(p.code);
        ASSERT_TRUE(FCrysSymCore::Show_Element(w.structure, "fmirr", p.code));
        EXPECT_TRUE(w.m().spezialBonds->IsEmpty());
        ASSERT_EQ(w.m().spezialTriangles->GetCount(), 2u);
        // Corners in quarters of the cell, so that equal corners compare equal.
        std::set<std::array<long, 3>> first, second;
        for (int tri = 0; tri < 2; ++tri)
            for (int i = 0; i < 3; ++i) {
                double f[3];
                for (int c = 0; c < 3; ++c) {
                    f[c] = w.m().spezialTriangles->Item(size_t(tri))->Get_Verts(i, c) / kLatt[c];
                    EXPECT_TRUE(std::fabs(f[c] + 0.25) < 1e-6 || std::fabs(f[c] - 1.25) < 1e-6) << f[c];
                }
                EXPECT_NEAR(p.n[0] * f[0] + p.n[1] * f[1] + p.n[2] * f[2], p.d, 1e-6);
                (tri ? second : first).insert({std::lround(4 * f[0]), std::lround(4 * f[1]), std::lround(4 * f[2])});
            }
        std::vector<std::array<long, 3>> shared;
        for (const auto& q : first)
            if (second.count(q)) shared.push_back(q);
        ASSERT_EQ(shared.size(), 2u);
        double mid[3] = {};
        for (const auto& q : shared)
            for (int c = 0; c < 3; ++c) mid[c] += q[c] / 8.0;
        for (double c : mid) EXPECT_NEAR(c, 0.5, 1e-6);
    }
}

// Each activation replaces the last one, whatever it showed or whoever filled the lists.
TEST(SymElementDisplay, ActivationReplacesThePreviousPicture)
{
    SymElementDisplayWorld w;
    mol& m = w.m();
    m.spezialTriangles->Append(new kvo_triangles());  // a crystal plane of another tool
    ASSERT_TRUE(FCrysSymCore::Show_Element(w.structure, "glidemirr2", 4));
    ASSERT_TRUE(FCrysSymCore::Show_Element(w.structure, "glidemirr2", 4));
    EXPECT_EQ(m.spezialTriangles->GetCount(), 2u);
    EXPECT_EQ(m.spezialBonds->GetCount(), 1u);
    EXPECT_EQ(m.spezialOwned->GetCount(), 1u);  // the one arrow's start atom

    ASSERT_TRUE(FCrysSymCore::Show_Element(w.structure, "mirr", 2));
    EXPECT_EQ(m.spezialTriangles->GetCount(), 2u);
    EXPECT_TRUE(m.spezialBonds->IsEmpty());
    EXPECT_TRUE(m.spezialOwned->IsEmpty());

    ASSERT_TRUE(FCrysSymCore::Show_Element(w.structure, "inv", 1));
    ASSERT_TRUE(FCrysSymCore::Show_Element(w.structure, "inv", 4));
    EXPECT_TRUE(m.spezialTriangles->IsEmpty());
    ASSERT_EQ(m.spezialAtoms->GetCount(), 1u);
    EXPECT_NEAR(m.spezialAtoms->Item(0)->GetRPosRef()->x, 1.0, 1e-12);

    // An element without a row leaves the lists empty.
    EXPECT_FALSE(FCrysSymCore::Show_Element(w.structure, "glidemirr4", 16));
    EXPECT_TRUE(m.spezialAtoms->IsEmpty());
    EXPECT_TRUE(m.spezialBonds->IsEmpty());
    EXPECT_TRUE(m.spezialTriangles->IsEmpty());
}

// In a cell with gamma 120 the planes and markers follow the cell vectors while the face-diagonal
// arrows turn by half of gamma.
TEST(SymElementDisplay, ObliqueCellFollowsTheCellVectors)
{
    SymElementDisplayWorld w(3, 3, 5, 120);
    mol& m = w.m();
    const double bx = 3 * std::cos(120 * kxDegToRad), by = 3 * std::sin(120 * kxDegToRad);
    ASSERT_TRUE(FCrysSymCore::Show_Element(w.structure, "inv", 128));
    const veca* p = m.spezialAtoms->Item(0)->GetRPosRef();
    EXPECT_NEAR(p->x, 0.25 * 3 + 0.5 * bx, 1e-9);
    EXPECT_NEAR(p->y, 0.5 * by, 1e-9);
    EXPECT_NEAR(p->z, 0, 1e-9);

    struct SymElementDisplayRow {
        int code;
        double beta;
    } rows[] = {{8, 60}, {16, 330}};
    for (const SymElementDisplayRow& r : rows) {
        ASSERT_TRUE(FCrysSymCore::Show_Element(w.structure, "c2f", r.code));
        kvo_bond* b = m.spezialBonds->Item(0);
        EXPECT_NEAR(b->GetBeta(), r.beta, 1e-12);
        EXPECT_DOUBLE_EQ(b->GetAlpha(), 90);
        EXPECT_DOUBLE_EQ(b->GetScale(), 10);
    }

    // The plane z = 1/2 is a parallelogram along a and b.
    ASSERT_TRUE(FCrysSymCore::Show_Element(w.structure, "mirr", 1));
    kvo_triangles* t = m.spezialTriangles->Item(0);
    const double f[3][2] = {{-0.25, -0.25}, {-0.25, 1.25}, {1.25, -0.25}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(t->Get_Verts(i, 0), f[i][0] * 3 + f[i][1] * bx, 1e-5);
        EXPECT_NEAR(t->Get_Verts(i, 1), f[i][1] * by, 1e-5);
        EXPECT_NEAR(t->Get_Verts(i, 2), 2.5, 1e-5);
    }
}

TEST(SymElementDisplay, StructureWithoutCellIsLeftAlone)
{
    SymElementDisplayWorld w;
    mol& m = w.m();
    ASSERT_TRUE(FCrysSymCore::Show_Element(w.structure, "mirr", 4));
    m.cell.reset();
    EXPECT_FALSE(FCrysSymCore::Show_Element(w.structure, "mirr", 2));
    EXPECT_EQ(m.spezialTriangles->GetCount(), 2u);
    EXPECT_FALSE(FCrysSymCore::Show_Element(nullptr, "mirr", 2));
}

}  // namespace
