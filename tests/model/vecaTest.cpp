/*
 * Checks the vector type, the 3 by 3 matrix and the geometry functions against values worked out
 * by hand. Coordinates are clamped when they pass through a constructor or a setter, while the
 * flipped position is an optional second vector with its own lifetime. Degenerate input is part of
 * the contract: zero vectors, coinciding or collinear points, NaN, infinity and indices out of
 * range each have a fixed expected result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/veca.h"

namespace {

// The bound every stored coordinate is clamped to.
constexpr double kVecaBound = 1e6;
const double kVecaPi = 3.141592653589793;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// EXPECT_DOUBLE_EQ allows a few units in the last place and fails for NaN, so NaN components are
// checked separately with isnan.
void VecaExpectVec(const veca& v, double x, double y, double z)
{
    EXPECT_DOUBLE_EQ(v.x, x);
    EXPECT_DOUBLE_EQ(v.y, y);
    EXPECT_DOUBLE_EQ(v.z, z);
}
}  // namespace

TEST(veca, ConstructorsAndSetPosClampEachComponent)
{
    const double bound = kVecaBound;
    VecaExpectVec(veca(2 * bound, -5 * bound, 3), bound, -bound, 3);
    // A coordinate of a few thousand Angstrom (a long cell axis) is kept.
    VecaExpectVec(veca(3475.84, -2000, 3), 3475.84, -2000, 3);
    veca v;
    VecaExpectVec(v, 0, 0, 0);
    v.SetPos(bound, -bound, 0);
    VecaExpectVec(v, bound, -bound, 0);
    // NaN passes through the clamp, 1e300 drops to the bound, and a tiny value is neither rounded
    // nor set to zero.
    v.SetPos(kNaN, 1e300, -1e-9);
    EXPECT_TRUE(std::isnan(v.x));
    EXPECT_EQ(v.y, bound);
    EXPECT_EQ(v.z, -1e-9);
    // Direct stores are not clamped; the pointer constructor clamps what it takes.
    v.x = 5 * bound;
    EXPECT_EQ(veca(&v).x, bound);
}

TEST(veca, FlippedCopyIsOwnedAndNotTakenByThePointerConstructor)
{
    veca v(1, 1, 1);
    // Without a flipped position the getter returns the object itself, so comparing addresses
    // shows whether one is set.
    EXPECT_EQ(v.GetFlippos(), &v);
    v.SetFlippos(1, 2, 3);
    ASSERT_NE(v.GetFlippos(), &v);
    VecaExpectVec(*v.GetFlippos(), 1, 2, 3);
    v.SetFlippos(2 * kVecaBound, 0, 0);  // replaces, clamped
    VecaExpectVec(*v.GetFlippos(), kVecaBound, 0, 0);

    veca fromPointer(&v);
    EXPECT_EQ(fromPointer.GetFlippos(), &fromPointer);

    // A copy by value keeps the flipped position, and outlives a clear on the original.
    veca copy = v;
    v.ClearFlippos();
    EXPECT_EQ(v.GetFlippos(), &v);
    ASSERT_NE(copy.GetFlippos(), &copy);
    VecaExpectVec(*copy.GetFlippos(), kVecaBound, 0, 0);
}

TEST(mata, IndicesOutsideTheMatrixReadAsMinus1000AndWriteNothing)
{
    mata m(1, 2, 3, 4, 5, 6, 7, 8, 9, 0.5);
    // The first nine arguments fill the matrix row by row, so row 1, column 2 holds 3*1 + 2 + 1 =
    // 6. The tenth is the additional value.
    EXPECT_EQ(m.GetMata(1, 2), 6);
    EXPECT_EQ(m.GetAddData(), 0.5);
    EXPECT_EQ(m.GetMata(3, 0), -1000.0);
    EXPECT_EQ(m.GetMata(0, -1), -1000.0);
    mata copy(&m);
    // In a row by row layout, column 3 of row 0 would fall on row 1, column 0. The loop below
    // reads all nine entries, so such a stray write would show.
    copy.SetMata(0, 3, 5);
    copy.SetMata(-1, 0, 5);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(copy.GetMata(r, c), 3 * r + c + 1);
    EXPECT_EQ(copy.GetAddData(), 0.5);
    EXPECT_EQ(mata().GetMata(2, 2), 0);
}

struct AcosCase {
    double in;
    double out;
};

// In spite of their names, these functions return a folded argument and not an angle. An overshoot
// is mirrored at the bound: 1.25 lies 0.25 above 1 and becomes 0.75, and 2 becomes 0. The sign of
// the input is kept.
TEST(do_acos, FoldsOvershootBackAtTheBound)
{
    const AcosCase cases[] = {
        {1.25, 0.75}, {-1.25, -0.75}, {2, 0}, {-2, 0}, {0.5, 0.5}, {-1, -1}, {1, 1},
        {1 + 1e-12, 1 - 1e-12}, {3.5, 0.5}, {-3.5, -0.5}, {1e300, 0}, {-1e300, 0}, {9007199254740993.0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(do_acos(c.in), c.out, 1e-15) << c.in;
        EXPECT_NEAR(static_cast<double>(do_lacos(c.in)), c.out, 1e-15) << c.in;
    }
    // Both numbers are exact in binary, so strict equality holds here.
    EXPECT_EQ(do_acos(1.25), 0.75);
    EXPECT_TRUE(std::isnan(do_acos(kNaN)));
    // Infinite arguments return (NaN) instead of looping for ever.
    EXPECT_TRUE(std::isnan(do_acos(kInf)));
    EXPECT_TRUE(std::isnan(do_acos(-kInf)));
    EXPECT_TRUE(std::isnan(do_lacos(std::numeric_limits<long double>::infinity())));
    // The literal lies beyond the range of double, so it exercises the long double version on its
    // own ground.
    EXPECT_EQ(do_lacos(1e4000L), 0.0L);
}

TEST(veca, NormalizeAndLength)
{
    veca zero;
    // A zero vector has no direction and must come back unchanged, not as NaN from a division by
    // its length.
    veca_normalize(&zero);
    VecaExpectVec(zero, 0, 0, 0);
    veca v(3, 0, 4);
    EXPECT_EQ(veca_length(&v), 5);
    EXPECT_EQ(veca_squaredlength(&v), 25);
    VecaExpectVec(*veca_normalize(&v), 0.6, 0, 0.8);
    veca w(1, 2, 2);
    // The second argument is the wanted length, not a factor: (1, 2, 2) has length 3, so reaching
    // 6 doubles each component.
    VecaExpectVec(*veca_scale(&w, 6), 2, 4, 4);
    veca a(1, 0, 0), b(0, 1, 0), out;
    VecaExpectVec(*veca_cross(&a, &b, &out), 0, 0, 1);
    EXPECT_DOUBLE_EQ(veca_distance(&a, &b), std::sqrt(2.0));
}

TEST(veca, AngleAtTheMiddlePoint)
{
    veca a(1, 0, 0), o(0, 0, 0), c(0, 1, 0), d(-2, 0, 0);
    EXPECT_DOUBLE_EQ(veca_angle(&a, &o, &c), kVecaPi / 2);
    EXPECT_DOUBLE_EQ(veca_angle(&a, &o, &d), kVecaPi);
    // The first point coincides with the vertex, which leaves one arm without a direction, so the
    // result is NaN.
    EXPECT_TRUE(std::isnan(veca_angle(&o, &o, &c)));
}

struct DihedralCase {
    const char* what;
    veca p4;
    double expected;
};

TEST(veca, DihedralSignFollowsTheTurnAboutTheMiddleBond)
{
    // p1-p2-p3 fixed; p4 turned about the p2-p3 axis (the x axis).
    veca p1(0, 1, 0), p2(0, 0, 0), p3(1, 0, 0);
    // With p1 on the +y side of the axis, the angle runs from +y towards +z. Equal y and z parts
    // of sqrt(0.5) therefore give 45 degrees, and a negative z gives the negative angle. The trans
    // case expects plus pi, not minus pi.
    const double s = std::sqrt(0.5);
    const DihedralCase cases[] = {
        {"cis", veca(1, 1, 0), 0},
        {"trans", veca(1, -1, 0), kVecaPi},
        {"+90", veca(1, 0, 1), kVecaPi / 2},
        {"-90", veca(1, 0, -1), -kVecaPi / 2},
        {"+45", veca(1, s, s), kVecaPi / 4},
        {"-45", veca(1, s, -s), -kVecaPi / 4},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(veca_dihedral(&p1, &p2, &p3, &c.p4), c.expected, 1e-12) << c.what;
    veca q(2, 0, 0), r(3, 0, 0);
    EXPECT_DOUBLE_EQ(veca_dihedral(&p2, &p3, &q, &r), kVecaPi / 2);  // collinear: zero normals
}
