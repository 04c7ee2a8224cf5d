// Marching cubes: the case tables, the mesh against scikit-image's Lorensen marching cubes
// (tests/data/isosurface/make_references.py), a sphere as a closed surface, and the rules of
// welding, side flags and thresholds on hand-made cubes.
#include "model/IsoSurface.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(IsoSurfaceTables, EdgeAndTriangleTables)
{
    EXPECT_EQ(CIsoSurface::m_edgeTable[1], 0x109);
    EXPECT_EQ(CIsoSurface::m_edgeTable[255], 0);
    EXPECT_EQ(CIsoSurface::m_edgeTable[0], 0);
    int triangles = 0;
    for (int c = 0; c < 256; ++c) {
        int n = 0;
        while (n < 16 && CIsoSurface::m_triTable[c][n] != -1) ++n;
        EXPECT_EQ(n % 3, 0) << c;
        triangles += n / 3;
        // A row uses exactly the edges the edge table marks for it.
        int used = 0;
        for (int k = 0; k < n; ++k) used |= 1 << CIsoSurface::m_triTable[c][k];
        EXPECT_EQ(used, CIsoSurface::m_edgeTable[c]) << c;
    }
    EXPECT_EQ(triangles, 820);
    const std::vector<int> row1 = {0, 8, 3}, row3 = {1, 8, 3, 9, 8, 1}, row254 = {0, 3, 8};
    for (auto [c, row] : {std::pair{1, row1}, std::pair{3, row3}, std::pair{254, row254}}) {
        std::vector<int> got(CIsoSurface::m_triTable[c], CIsoSurface::m_triTable[c] + row.size());
        EXPECT_EQ(got, row) << c;
        EXPECT_EQ(CIsoSurface::m_triTable[c][row.size()], -1) << c;
    }
}

struct RefCase {
    std::string name;
    unsigned n[3];
    bool periodic;
    double level;
    std::vector<double> values, signedValues;
    std::vector<std::array<double, 3>> vertices;
    size_t triangles;
};

struct IsoSurfaceReferences {
    std::vector<RefCase> cases;
    unsigned sphereN = 0;
    double centre[3], radius, area;
    size_t sphereVertices, sphereTriangles;
};

IsoSurfaceReferences IsoSurfaceLoadReferences()
{
    IsoSurfaceReferences r;
    std::istringstream in(ReadFile(TestData("isosurface/references.txt")));
    std::string word;
    while (in >> word) {
        if (word == "case") {
            RefCase c;
            int periodic;
            in >> c.name >> c.n[0] >> c.n[1] >> c.n[2] >> periodic >> c.level;
            c.periodic = periodic != 0;
            in >> word;  // values
            c.values.resize(size_t(c.n[0]) * c.n[1] * c.n[2]);
            for (double& v : c.values) in >> v;
            size_t nv;
            in >> word >> nv >> word >> c.triangles;
            c.vertices.resize(nv);
            for (auto& v : c.vertices) in >> v[0] >> v[1] >> v[2];
            r.cases.push_back(c);
        } else if (word == "signed-values") {
            std::vector<double>& s = r.cases.back().signedValues;
            s.resize(r.cases.back().values.size());
            for (double& v : s) in >> v;
        } else if (word == "sphere") {
            in >> r.sphereN >> r.centre[0] >> r.centre[1] >> r.centre[2] >> r.radius >> word >> r.sphereVertices >>
                word >> r.sphereTriangles >> word >> r.area;
        }
    }
    return r;
}

// The vertices of a generated piece in grid-index units, sorted like the references.
std::vector<std::array<double, 3>> IndexVertices(const CIsoSurface& s, bool periodic)
{
    std::vector<std::array<double, 3>> out;
    for (unsigned i = 0; i < s.m_vertexCount; ++i) {
        std::array<double, 3> v;
        for (int k = 0; k < 3; ++k) {
            const double intervals = periodic ? s.m_gridSize[k] : s.m_gridSize[k] - 1.0;
            v[k] = s.m_vertex[i * 4 + k] * intervals;
        }
        out.push_back(v);
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(IsoSurface, VerticesEqualTheReferenceMarchingCubes)
{
    const IsoSurfaceReferences refs = IsoSurfaceLoadReferences();
    ASSERT_EQ(refs.cases.size(), 3u);
    for (const RefCase& c : refs.cases) {
        SCOPED_TRACE(c.name);
        // The signed case runs in symmetric mode on the signed field; the reference saw |v|.
        const bool symmetric = !c.signedValues.empty();
        const std::vector<double>& field = symmetric ? c.signedValues : c.values;
        CIsoSurface s(nullptr, nullptr);
        s.GenerateIsoSurface(field.data(), c.level, c.n[0], c.n[1], c.n[2], 1, 1, 1, 0, 0, 0, symmetric ? 1 : 0, 0.0,
                             1.0, 0, 0, 0, nullptr,
                             c.periodic ? kxGridSpan::Periodic : kxGridSpan::BothFaces);
        ASSERT_TRUE(s.IsSurfaceValid());
        // Both sides sorted on coordinates rounded well above single precision, so that a
        // vertex on a grid line sorts the same on both.
        auto got = IndexVertices(s, c.periodic);
        auto want = c.vertices;
        auto rounded = [](const std::array<double, 3>& v) {
            return std::array<long long, 3>{std::llround(v[0] * 1e4), std::llround(v[1] * 1e4), std::llround(v[2] * 1e4)};
        };
        auto byRounded = [&](const std::array<double, 3>& a, const std::array<double, 3>& b) { return rounded(a) < rounded(b); };
        std::sort(got.begin(), got.end(), byRounded);
        std::sort(want.begin(), want.end(), byRounded);
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i)
            for (int k = 0; k < 3; ++k) ASSERT_NEAR(got[i][k], want[i][k], 1e-5) << i;  // single precision
        // The triangles of ambiguous cubes differ between tables; the sphere below has none.
        EXPECT_GT(s.m_triangleCount, 0u);
        if (symmetric) {
            // Both signs are present, and a triangle is negative exactly when its cube has a
            // negative corner inside.
            std::set<int> sides(s.m_triangleSide.begin(), s.m_triangleSide.end());
            EXPECT_EQ(sides, (std::set<int>{0, 1}));
        }
    }
}

double IsoSurfaceDistance(double x, double y, double z, const double* c)
{
    return std::sqrt((x - c[0]) * (x - c[0]) + (y - c[1]) * (y - c[1]) + (z - c[2]) * (z - c[2]));
}

TEST(IsoSurface, SphereIsClosedWithTheReferenceArea)
{
    const IsoSurfaceReferences refs = IsoSurfaceLoadReferences();
    const unsigned n = refs.sphereN;
    ASSERT_GT(n, 0u);
    std::vector<double> field(size_t(n) * n * n);
    for (unsigned z = 0; z < n; ++z)
        for (unsigned y = 0; y < n; ++y)
            for (unsigned x = 0; x < n; ++x) field[(size_t(z) * n + y) * n + x] = IsoSurfaceDistance(x, y, z, refs.centre);
    // Threshold = radius with the range 0..1: the fraction is the radius itself.
    CIsoSurface s(nullptr, nullptr);
    s.GenerateIsoSurface(field.data(), refs.radius, n, n, n, 1, 1, 1, 0, 0, 0, 0, 0.0, 1.0, 0, 0, 0, nullptr);
    ASSERT_TRUE(s.IsSurfaceValid());
    EXPECT_EQ(s.m_vertexCount, refs.sphereVertices);
    EXPECT_EQ(s.m_triangleCount, refs.sphereTriangles);

    // Every edge lies in two triangles that run along it in opposite directions.
    std::map<std::pair<unsigned, unsigned>, int> directed;
    double area = 0;
    const double scale = n - 1.0;
    auto P = [&](unsigned v, int k) { return s.m_vertex[v * 4 + k] * scale; };
    for (unsigned t = 0; t < s.m_triangleCount; ++t) {
        const unsigned* v = &s.m_triangleIndex[t * 3];
        for (int k = 0; k < 3; ++k) ++directed[{v[k], v[(k + 1) % 3]}];
        const double u[3] = {P(v[1], 0) - P(v[0], 0), P(v[1], 1) - P(v[0], 1), P(v[1], 2) - P(v[0], 2)};
        const double w[3] = {P(v[2], 0) - P(v[0], 0), P(v[2], 1) - P(v[0], 1), P(v[2], 2) - P(v[0], 2)};
        const double c[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
        area += 0.5 * std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    }
    for (const auto& [edge, count] : directed) {
        EXPECT_EQ(count, 1);
        EXPECT_EQ(directed.count({edge.second, edge.first}), 1u);
    }
    const long long edges = (long long)(directed.size() / 2);
    EXPECT_EQ((long long)s.m_vertexCount - edges + (long long)s.m_triangleCount, 2);  // a sphere
    EXPECT_NEAR(area, refs.area, 1e-4 * refs.area);
    // Near 4 pi r^2 too.
    EXPECT_NEAR(area, 4 * M_PI * refs.radius * refs.radius, 0.01 * area);
    // The normals point to the smaller values: towards the centre.
    for (unsigned i = 0; i < s.m_vertexCount; ++i) {
        double dot = 0;
        for (int k = 0; k < 3; ++k) dot += s.m_normal[i * 3 + k] * (refs.centre[k] - P(i, k));
        EXPECT_GT(dot, 0) << i;
    }
}

// A 2 x 2 x 2 grid is one cube: its corners in the numbering c0..c7.
std::vector<double> OneCube(int inside, double in = 0.0, double out = 1.0)
{
    static const int corner[8][3] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0},
                                     {0, 0, 1}, {0, 1, 1}, {1, 1, 1}, {1, 0, 1}};
    std::vector<double> f(8, out);
    for (int k = 0; k < 8; ++k)
        if (inside & (1 << k)) f[size_t(corner[k][2] * 4 + corner[k][1] * 2 + corner[k][0])] = in;
    return f;
}

TEST(IsoSurface, CubeCasesAndThresholdRules)
{
    struct Row {
        const char* what;
        std::vector<double> field;
        double level;
        int mode;
        unsigned triangles;
    } rows[] = {
        {"nothing inside", OneCube(0), 0.5, 0, 0},
        {"everything inside", OneCube(255), 0.5, 0, 0},
        {"corner 0 inside", OneCube(1), 0.5, 0, 1},
        {"a value at the level is outside", OneCube(1, 0.5), 0.5, 0, 0},
        {"symmetric: |v| at the level is outside", OneCube(1, -0.5), 0.5, 1, 0},
        {"symmetric: a negative corner inside", OneCube(1, -0.2), 0.5, 1, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        CIsoSurface s(nullptr, nullptr);
        s.GenerateIsoSurface(r.field.data(), r.level, 2, 2, 2, 1, 1, 1, 0, 0, 0, r.mode, 0, 1, 0, 0, 0, nullptr);
        ASSERT_TRUE(s.IsSurfaceValid());
        EXPECT_EQ(s.m_triangleCount, r.triangles);
    }

    // Corner 0 alone: the triangle of edges 0, 8, 3, crossing at the middle of each edge, and
    // the nx = 2 cube also owns its far edges (nothing else is crossed here).
    const std::vector<double> f = OneCube(1);
    CIsoSurface s(nullptr, nullptr);
    s.GenerateIsoSurface(f.data(), 0.5, 2, 2, 2, 1, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, nullptr);
    ASSERT_EQ(s.m_vertexCount, 3u);
    // Numbers follow ascending edge identifiers: e3 (x axis, id 0), e0 (y axis, id 1), e8 (z, id 2).
    const double expected[3][3] = {{0.5, 0, 0}, {0, 0.5, 0}, {0, 0, 0.5}};
    for (int v = 0; v < 3; ++v)
        for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(s.m_vertex[v * 4 + k], expected[v][k]);
    // Edges 0, 8, 3 in that order are vertices 1, 2, 0.
    EXPECT_EQ(s.m_triangleIndex, (std::vector<unsigned>{1, 2, 0}));
    EXPECT_EQ(s.m_triangleSide, (std::vector<int>{0}));

    // Corner 6 alone lies on the far edges only: they are computed too.
    const std::vector<double> far = OneCube(1 << 6);
    s.GenerateIsoSurface(far.data(), 0.5, 2, 2, 2, 1, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, nullptr);
    EXPECT_EQ(s.m_vertexCount, 3u);
    EXPECT_EQ(s.m_triangleCount, 1u);
}

TEST(IsoSurface, NeighbouringCubesShareTheirCrossings)
{
    // 3 x 2 x 2 is two cubes along x. With the face y = 0 low, the crossings are the y edges at
    // x = 0, 1, 2 (z = 0, 1); the two at x = 1 belong to both cubes and are welded once.
    std::vector<double> f(12, 1.0);
    for (unsigned z = 0; z < 2; ++z)
        for (unsigned x = 0; x < 3; ++x) f[z * 6 + x] = 0.0;  // y = 0 inside
    CIsoSurface s(nullptr, nullptr);
    s.GenerateIsoSurface(f.data(), 0.5, 3, 2, 2, 1, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, nullptr);
    // The crossings are the six y edges (x = 0, 1, 2; z = 0, 1), the middle two shared.
    EXPECT_EQ(s.m_vertexCount, 6u);
    EXPECT_EQ(s.m_triangleCount, 4u);
}

TEST(IsoSurface, DegenerateGridsAndCellLengths)
{
    const std::vector<double> f = OneCube(1);
    CIsoSurface s(nullptr, nullptr);
    s.GenerateIsoSurface(f.data(), 0.5, 0, 2, 2, 1, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, nullptr);
    EXPECT_FALSE(s.IsSurfaceValid());
    // A dimension of 1 has no cubes: a valid, empty mesh.
    s.GenerateIsoSurface(f.data(), 0.5, 1, 2, 4, 1, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, nullptr);
    EXPECT_TRUE(s.IsSurfaceValid());
    EXPECT_EQ(s.m_vertexCount, 0u);
    EXPECT_EQ(s.m_triangleCount, 0u);
    // A zero cell length leaves the fractions as they are, all finite.
    s.GenerateIsoSurface(f.data(), 0.5, 2, 2, 2, 0, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, nullptr);
    ASSERT_EQ(s.m_vertexCount, 3u);
    for (double v : s.m_vertex) EXPECT_TRUE(std::isfinite(v));
    for (double v : s.m_normal) EXPECT_TRUE(std::isfinite(v));
    EXPECT_DOUBLE_EQ(s.m_vertex[0], 0.5);
    // A negative mode keeps the mode of the last generation.
    s.GenerateIsoSurface(f.data(), 0.5, 2, 2, 2, 1, 1, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0, nullptr);
    s.GenerateIsoSurface(f.data(), 0.5, 2, 2, 2, 1, 1, 1, 0, 0, 0, -1, 0, 1, 0, 0, 0, nullptr);
    EXPECT_EQ(s.m_mode, 1);
}

// Where a grid's points sit in the cell decides where its surface lies. A slab of low values
// across x = 0: a periodic grid closes on itself and gives two walls, the second crossing the
// wrapped cube at fraction 1 - 0.5/n; a grid with points on both faces has n - 1 intervals; an
// open one (a cube file's box of n steps) has n intervals and no wrapped cube.
TEST(IsoSurface, GridSpanPlacesTheWalls)
{
    const unsigned n = 4;
    std::vector<double> f(n * 2 * 2, 1.0);
    for (unsigned z = 0; z < 2; ++z)
        for (unsigned y = 0; y < 2; ++y) f[(z * 2 + y) * n] = 0.0;
    const struct {
        kxGridSpan span;
        std::set<double> walls;
    } rows[] = {
        {kxGridSpan::Periodic, {0.5 / n, 1 - 0.5 / n}},
        {kxGridSpan::BothFaces, {0.5 / (n - 1)}},
        {kxGridSpan::Open, {0.5 / n}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(int(r.span));
        CIsoSurface s(nullptr, nullptr);
        s.GenerateIsoSurface(f.data(), 0.5, n, 2, 2, 1, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, nullptr, r.span);
        std::set<double> xs;
        for (unsigned i = 0; i < s.m_vertexCount; ++i) xs.insert(s.m_vertex[i * 4]);
        EXPECT_EQ(xs, r.walls);
    }
}

}  // namespace
