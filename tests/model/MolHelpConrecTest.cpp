// Triangle contouring of a grid: one cell, its four triangles round the centre, every case of a
// triangle worked out by hand; growth of the record array across calls.
#include "model/MolHelp.h"
#include "model/PrintRecords.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

using Segment = std::array<double, 4>;  // x1 y1 x2 y2

// Contours the unit cell with corner values (0,0), (1,0), (1,1), (0,1) at one level.
std::vector<Segment> Cell(const double corners[4], double level)
{
    double c0[2] = {corners[0], corners[3]}, c1[2] = {corners[1], corners[2]};
    double* d[2] = {c0, c1};  // d[i][j]: i along x, j along y
    const double x[2] = {0, 1}, y[2] = {0, 1};
    unsigned long count = 0, capacity = 16;
    plin* lines = new plin[capacity];
    molhelp h(nullptr);
    lines = h.conrec(d, 0, 1, 0, 1, x, y, 1, &level, lines, &count, &capacity);
    std::vector<Segment> out;
    for (unsigned long k = 0; k < count; ++k) {
        EXPECT_EQ(lines[k].style, 1);
        out.push_back({lines[k].start.x, lines[k].start.y, lines[k].end.x, lines[k].end.y});
    }
    delete[] lines;
    return out;
}

TEST(Conrec, TheCasesOfATriangle)
{
    // Triangles in order: (corner 1, centre, corner 2), (2, centre, 3), (3, centre, 4), (4,
    // centre, 1) with corners (0,0), (1,0), (1,1), (0,1); the centre is the mean of the corners.
    const double third = 1.0 / 3, sixth = 1.0 / 6;
    const struct {
        const char* cases;
        double corners[4];
        double level;
        std::vector<Segment> segments;
    } rows[] = {
        // every vertex on the level: case 0 in all four
        {"0", {0, 0, 0, 0}, 0, {}},
        // centre on the level, corners 1, 2 above and 3, 4 below: case 5 (centre to a side) twice
        {"0 5", {1, 1, -1, -1}, 0, {{0.5, 0.5, 1, 0.5}, {0.5, 0.5, 0, 0.5}}},
        // two vertices on the level: cases 2 (centre–corner) and 1 (corner–centre)
        {"1 2", {1, 0, -1, 0}, 0, {{0.5, 0.5, 1, 0}, {1, 0, 0.5, 0.5}, {0.5, 0.5, 0, 1}, {0, 1, 0.5, 0.5}}},
        // two corners on the level, the centre above: case 3 (last vertex to first)
        {"3", {2, 1, 1, 1}, 1, {{1, 1, 1, 0}, {0, 1, 1, 1}}},
        // corner 1 below, the rest above: cases 9 and 8
        {"8 9", {-1, 1, 1, 1}, 0, {{0.5, 0, third, third}, {third, third, 0, 0.5}}},
        // the centre below two corners above: case 7 twice, then 9 and 8
        {"7 8 9",
         {1, 1, 1, -5},
         0,
         {{third, third, 2 * third, third}, {2 * third, third, 2 * third, 2 * third}, {5 * sixth, 1, 2 * third, 2 * third},
          {third, third, 0, sixth}}},
        // corner 1 on the level between a centre above and corner 4 below: case 6; and case 8
        {"6 8", {0, 2, 1, -1}, 0, {{third, 2 * third, 0.5, 1}, {0, 0, third, 2 * third}}},
        // corner 4 on the level between a centre below and corner 1 above: case 4; and case 9
        {"4 9", {1, -2, -2, 0}, 0, {{third, 0, 2.0 / 7, 2.0 / 7}, {0, 1, 2.0 / 7, 2.0 / 7}}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.cases);
        const std::vector<Segment> got = Cell(r.corners, r.level);
        ASSERT_EQ(got.size(), r.segments.size());
        for (size_t k = 0; k < got.size(); ++k)
            for (int c = 0; c < 4; ++c) EXPECT_NEAR(got[k][size_t(c)], r.segments[k][size_t(c)], 1e-12) << k << " " << c;
    }
}

TEST(Conrec, GridOutsideTheLevelsGivesNothing)
{
    double c0[3] = {5, 6, 7}, c1[3] = {5, 6, 8};
    double* d[2] = {c0, c1};
    const double x[2] = {0, 1}, y[3] = {0, 1, 2}, z[2] = {1, 2};
    unsigned long count = 3, capacity = 4;
    plin* lines = new plin[capacity];
    molhelp h(nullptr);
    EXPECT_EQ(h.conrec(d, 0, 1, 0, 2, x, y, 2, z, lines, &count, &capacity), lines);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(capacity, 4u);
    delete[] lines;
}

TEST(Conrec, ArrayGrowsAcrossCallsAndKeepsItsRecords)
{
    // A 3 × 3 grid of a plane rising along x: every call gives the same segments. The first
    // segment fills the last free record and grows the array by 10000; a second call goes on
    // with the grown capacity (no write past the first allocation).
    double c0[3] = {0, 0, 0}, c1[3] = {1, 1, 1}, c2[3] = {2, 2, 2};
    double* d[3] = {c0, c1, c2};
    const double x[3] = {0, 1, 2}, y[3] = {0, 1, 2}, z[2] = {0.5, 1.5};
    unsigned long capacity = 5, count = 4;
    plin* lines = new plin[capacity];
    lines[0].start.x = 42;
    molhelp h(nullptr);
    lines = h.conrec(d, 0, 2, 0, 2, x, y, 2, z, lines, &count, &capacity);
    EXPECT_EQ(capacity, 10005u);
    const unsigned long first = count - 4;
    ASSERT_GT(first, 0u);
    EXPECT_EQ(lines[0].start.x, 42);
    lines = h.conrec(d, 0, 2, 0, 2, x, y, 2, z, lines, &count, &capacity);
    EXPECT_EQ(count, 4 + 2 * first);
    for (unsigned long k = 4; k < count; ++k) {
        EXPECT_TRUE(std::fabs(lines[k].start.x - 0.5) < 1e-12 || std::fabs(lines[k].start.x - 1.5) < 1e-12) << k;
        EXPECT_DOUBLE_EQ(lines[k].start.x, lines[k].end.x);
    }
    delete[] lines;
}

}  // namespace
