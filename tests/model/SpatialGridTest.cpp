#include "model/SpatialGrid.h"

#include "model/BondCases.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <locale>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <utility>

namespace {

std::set<std::pair<int, int>> PairSet(const std::vector<kxPairHit>& hits)
{
    std::set<std::pair<int, int>> s;
    for (const kxPairHit& h : hits) s.emplace(h.i, h.j);
    return s;
}

class BondFixture : public ::testing::TestWithParam<const char*> {};

TEST_P(BondFixture, PairsEqualTheNeighbourListOfAse)
{
    BondCase c = ReadBondCase(GetParam());
    ASSERT_FALSE(c.z.empty());
    std::vector<kxPairPoint> pts;
    for (size_t i = 0; i < c.z.size(); ++i)
        pts.push_back(kxPairPoint{c.pos[i][0], c.pos[i][1], c.pos[i][2], c.radius.at(c.z[i]), int(i)});
    kxPairCell cell;
    if (c.periodic) {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) cell.cell[i][j] = c.cell[i][j];
        Invert3(cell.cell, cell.inverse);
    }
    std::vector<kxPairHit> hits = kxFindClosePairs(pts, c.factor, c.periodic ? &cell : nullptr);
    EXPECT_EQ(PairSet(hits), c.pairs);
    EXPECT_EQ(hits.size(), c.pairs.size()) << "a pair was reported twice";
}

INSTANTIATE_TEST_SUITE_P(Ase, BondFixture,
                         ::testing::Values("ethanol.txt", "benzene.txt", "acetamide-wide.txt", "silicon-cluster.txt",
                                           "nacl-cluster.txt", "copper-periodic.txt"));

// The rule written out pair by pair, to hold the cell lists against.
std::vector<kxPairHit> AllPairs(const std::vector<kxPairPoint>& p, double factor, const kxPairCell* cell)
{
    std::vector<kxPairHit> out;
    for (size_t i = 0; i < p.size(); ++i)
        for (size_t j = i + 1; j < p.size(); ++j) {
            double d[3] = {p[j].x - p[i].x, p[j].y - p[i].y, p[j].z - p[i].z};
            if (cell) {
                // Each position in cell coordinates, then the difference.
                double f[3];
                for (int k = 0; k < 3; ++k) {
                    auto frac = [&](const kxPairPoint& q) {
                        return q.x * cell->inverse[0][k] + q.y * cell->inverse[1][k] + q.z * cell->inverse[2][k];
                    };
                    f[k] = frac(p[j]) - frac(p[i]);
                    if (f[k] > 0.5) f[k] -= 1;
                    else if (f[k] < -0.5) f[k] += 1;
                }
                for (int k = 0; k < 3; ++k) d[k] = f[0] * cell->cell[0][k] + f[1] * cell->cell[1][k] + f[2] * cell->cell[2][k];
            }
            double s = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
            double r = p[i].radius + p[j].radius;
            if (s < r * r * factor) out.push_back(kxPairHit{p[i].id, p[j].id, d[0], d[1], d[2], s});
        }
    return out;
}

TEST(SpatialGrid, RandomPointsGiveThePairsAndOrderOfTheFullComparison)
{
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    kxPairCell cell = {{{9, 0, 0}, {2.5, 8, 0}, {-1, 1.5, 10}}, {}};
    Invert3(cell.cell, cell.inverse);
    for (bool periodic : {false, true}) {
        std::vector<kxPairPoint> pts;
        for (int i = 0; i < 400; ++i) {
            // Cell coordinates from -0.3 to 1.6: atoms outside the cell fold only once.
            double f[3] = {u(gen) * 1.9 - 0.3, u(gen) * 1.9 - 0.3, u(gen) * 1.9 - 0.3};
            double x = f[0] * cell.cell[0][0] + f[1] * cell.cell[1][0] + f[2] * cell.cell[2][0];
            double y = f[0] * cell.cell[0][1] + f[1] * cell.cell[1][1] + f[2] * cell.cell[2][1];
            double z = f[0] * cell.cell[0][2] + f[1] * cell.cell[1][2] + f[2] * cell.cell[2][2];
            pts.push_back(kxPairPoint{x, y, z, 0.3 + u(gen), i * 3 + 1});
        }
        std::vector<kxPairHit> want = AllPairs(pts, 1.01, periodic ? &cell : nullptr);
        std::vector<kxPairHit> got = kxFindClosePairs(pts, 1.01, periodic ? &cell : nullptr);
        ASSERT_EQ(got.size(), want.size()) << "periodic " << periodic;
        ASSERT_GT(want.size(), 100u);
        for (size_t k = 0; k < want.size(); ++k) {
            EXPECT_EQ(got[k].i, want[k].i);
            EXPECT_EQ(got[k].j, want[k].j);
            EXPECT_DOUBLE_EQ(got[k].s, want[k].s);
            EXPECT_DOUBLE_EQ(got[k].dx, want[k].dx);
        }
    }
}

TEST(SpatialGrid, LimitIsStrictAndBadPointsNeverPair)
{
    // Two radii of 0.5 and factor 1: exactly 1 apart is not a pair, a little less is.
    std::vector<kxPairPoint> pts = {{0, 0, 0, 0.5, 0}, {1, 0, 0, 0.5, 1}, {0, 0.999, 0, 0.5, 2},
                                    {NAN, 0, 0, 0.5, 3}, {0, 0, 0, INFINITY, 4}};
    std::set<std::pair<int, int>> want = {{0, 2}};
    EXPECT_EQ(PairSet(kxFindClosePairs(pts, 1.0)), want);
    EXPECT_TRUE(kxFindClosePairs(pts, 0.0).empty());
    EXPECT_TRUE(kxFindClosePairs(pts, NAN).empty());
    EXPECT_TRUE(kxFindClosePairs({}, 1.0).empty());
}

TEST(NearIndex, TakesPlacesWithinTheToleranceInEachCoordinate)
{
    kxNearIndex index(0.01);
    index.Add(0.5, 0.5, 0.505, 8);
    index.Add(0.0, 0.0, 0.0, 1);
    EXPECT_TRUE(index.AnyNear(0.5, 0.5, 0.5));
    EXPECT_TRUE(index.AnyNear(0.5, 0.5, 0.5, 8));
    EXPECT_FALSE(index.AnyNear(0.5, 0.5, 0.5, 1));   // another element
    EXPECT_FALSE(index.AnyNear(0.5, 0.5, 0.515));    // 0.01 away: strict
    EXPECT_FALSE(index.AnyNear(1.0, 0.0, 0.0));      // no periodic wrap: 0 and 1 differ
    EXPECT_TRUE(index.AnyNear(-0.009, 0.009, 0.0));  // across the cube boundary at 0
    EXPECT_FALSE(index.AnyNear(NAN, 0.0, 0.0));
}

TEST(NearIndex, ToleranceThatIsNotAPositiveNumber)
{
    kxNearIndex wide(INFINITY);  // a cell of zero constants: every place is taken
    EXPECT_FALSE(wide.AnyNear(0.3, 0.3, 0.3));
    wide.Add(0.1, 0.2, 0.3, 5);
    EXPECT_TRUE(wide.AnyNear(0.9, -4.0, 12.0));
    kxNearIndex none(NAN);
    none.Add(0.1, 0.2, 0.3, 5);
    EXPECT_FALSE(none.AnyNear(0.1, 0.2, 0.3));
}

TEST(NearIndex, FirstNearAfterAPlaceInListOrder)
{
    // Points near (1, 1, 1) at indices 1, 3 and 4, far ones between.
    kxNearIndex index(0.01);
    index.Add(5, 5, 5, 6);
    index.Add(1.005, 1, 1, 6);
    index.Add(5, 5, 5, 6);
    index.Add(0.995, 1, 1, 6);
    index.Add(1, 1.009, 1, 8);
    const auto all = [](long) { return true; };
    EXPECT_EQ(index.FirstNear(1, 1, 1, -1, -1, all), 1);
    EXPECT_EQ(index.FirstNear(1, 1, 1, -1, 1, all), 3);
    EXPECT_EQ(index.FirstNear(1, 1, 1, -1, 3, all), 4);
    EXPECT_EQ(index.FirstNear(1, 1, 1, -1, 4, all), -1);
    EXPECT_EQ(index.FirstNear(1, 1, 1, 8, -1, all), 4);
    EXPECT_EQ(index.FirstNear(1, 1, 1, -1, -1, [](long k) { return k != 1; }), 3);
    EXPECT_EQ(index.FirstNear(NAN, 1, 1, -1, -1, all), -1);
    kxNearIndex none(0.0);  // no usable tolerance: the strict test takes nothing
    none.Add(1, 1, 1, 6);
    EXPECT_EQ(none.FirstNear(1, 1, 1, -1, -1, all), -1);
}

}  // namespace

// One place of a crystal a writer asks about against the places stored before it: the stored
// place it shares (modulo the cell, across faces, edges and corners) is found by distance in
// Angstrom, so that an axis's length never widens it. Hand values on a 5.43 x 5.43 x 3476 A cell.
TEST(CellSites, PlacesWithinTheMergeDistanceModuloTheCellAreOne)
{
    const double rows[3][3] = {{5.43, 0, 0}, {0, 5.43, 0}, {0, 0, 3476}};
    const double nan = std::nan("");
    struct Row {
        double stored[3];
        double asked[3];
        int element;  // of the question; the stored place is element 14
        long found;
    };
    const Row rows_[] = {
        {{0.25, 0.25, 0}, {0.25, 0.25, 0}, -1, 0},
        // 1.36 A across the top face of the long axis: two atoms (0.00039 in cell coordinates).
        {{0.25, 0.25, 0}, {0.25, 0.25, 1 - 1.36 / 3476}, -1, -1},
        // 0.03 A across it, and at an edge and a corner: one place.
        {{0.25, 0.25, 0}, {0.25, 0.25, 1 - 0.03 / 3476}, -1, 0},
        {{0, 0.5, 0}, {0.9999, 0.5, 0.99999}, -1, 0},
        {{0.0001, 0.9999, 0.00001}, {0.9999, 0.0001, 0.99999}, -1, 0},
        // Whole cells away, and beyond the faces.
        {{0.1, 0.2, 0.3}, {2.1, -0.8, 5.3}, -1, 0},
        // 0.2 A apart along a: two places.
        {{0.1, 0.2, 0.3}, {0.1 + 0.2 / 5.43, 0.2, 0.3}, -1, -1},
        // Of the element asked for only.
        {{0.1, 0.2, 0.3}, {0.1, 0.2, 0.3}, 14, 0},
        {{0.1, 0.2, 0.3}, {0.1, 0.2, 0.3}, 8, -1},
        // A coordinate that is no number is near nothing, stored or asked.
        {{0.1, 0.2, 0.3}, {nan, 0.2, 0.3}, -1, -1},
        {{nan, 0.2, 0.3}, {0.1, 0.2, 0.3}, -1, -1},
    };
    for (const Row& r : rows_) {
        SCOPED_TRACE(std::to_string(r.asked[0]) + " " + std::to_string(r.asked[1]) + " " + std::to_string(r.asked[2]));
        kxCellSites sites(rows);
        sites.Add(r.stored, 14);
        EXPECT_EQ(sites.Find(r.asked, r.element), r.found);
    }
    // Along an axis that is not periodic nothing is folded: a place a cell on is another.
    const bool slab[3] = {true, true, false};
    kxCellSites sites(rows, slab);
    const double p[3] = {0.1, 0.2, 0.3}, q[3] = {0.1, 0.2, 1.3}, s[3] = {1.1, 0.2, 0.3};
    sites.Add(p, 14);
    EXPECT_EQ(sites.Find(q), -1);
    EXPECT_EQ(sites.Find(s), 0);
    // A flat cell gives no distances.
    const double flat[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 0}};
    kxCellSites none(flat);
    none.Add(p);
    EXPECT_FALSE(none.Usable());
    EXPECT_EQ(none.Find(p), -1);
}

// A coordinate stands on a face within 1e-4 of the axis (a file's rounding), never farther than
// 0.01 A from it: 0.999 of a 3 A axis (0.003 A) is a stated place, off the face; 0.99999 of a
// 20 A axis (0.0002 A) is on it; 0.99995 of a 3,476 A axis (0.17 A) is off it, 1 - 1e-6 (0.0035 A)
// on it. An axis that is no length is held to 1e-4 of it.
TEST(FaceSnap, ARoundingOfTheAxisNeverMoreThanAHundredthOfAnAngstrom)
{
    const struct {
        double length, at;
        bool onFace;
    } rows[] = {{3, 0.999, false},      {3, 0.99995, true},       {5, 0.9995, false},      {5, 0.99995, true},
                {20, 0.999, false},     {20, 0.99999, true},      {100, 0.9998, false},    {100, 0.99991, true},
                {3476, 1 - 1e-6, true}, {3476, 0.99995, false},   {0, 0.99995, true},      {0, 0.9998, false},
                {std::nan(""), 0.99995, true}, {std::nan(""), 0.9998, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.length) + " " + std::to_string(row.at));
        const double lengths[3] = {row.length, row.length, row.length};
        double widths[3];
        kxFaceSnapWidths(lengths, widths);
        for (double w : widths) EXPECT_EQ(1 - row.at < w, row.onFace);
    }
}
