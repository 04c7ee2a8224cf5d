// The trackball: heights on the ball and the sheet, and the rotation of known drags.
#include "view/Trackball.h"

#include <gtest/gtest.h>

#include <cmath>
#include "base/kxConstants.h"

TEST(Trackball, HeightOnBallAndSheet)
{
    struct Row {
        double x, y, z;
    };
    const double edge = 0.8 / std::sqrt(2.0);
    const Row rows[] = {
        {0.0, 0.0, 0.8},            // top of the ball
        {0.3, 0.4, 0.6244998},      // on the ball: sqrt(0.64 - 0.25)
        {0.6, 0.0, 0.32 / 0.6},     // on the sheet
        {edge, 0.0, edge},          // where the two meet, without a step
        {-3.0, 4.0, 0.32 / 5.0},    // far off: the sheet stays positive
    };
    for (const Row& r : rows) EXPECT_NEAR(kx_tb_project_to_sphere(0.8, r.x, r.y), r.z, 1e-6) << r.x << "," << r.y;
    // Just inside and just outside the seam agree.
    EXPECT_NEAR(kx_tb_project_to_sphere(0.8, edge - 1e-9, 0), kx_tb_project_to_sphere(0.8, edge + 1e-9, 0), 1e-6);
}

TEST(Trackball, KnownDrags)
{
    struct Row {
        double p1x, p1y, p2x, p2y;
        float q[4];
        double degrees;
    };
    const Row rows[] = {
        {0.3, -0.2, 0.3, -0.2, {0, 0, 0, 1}, 0.0},                          // no movement
        {0.0, 0.0, -1.02, 0.0, {0, 0.70624f, 0, 0.70797f}, 89.86},           // not quite a quarter turn
        {1.0, 0.0, -1.02, 0.0, {0, 1, 0, 0}, 180.0},                         // clamped to a half turn
        {0.0, 0.0, 0.1, 0.0, {0, -0.06262f, 0, 0.99804f}, 7.18},             // to the right: about -y
        {0.0, 0.0, 0.0, 0.5, {0.33119f, 0, 0, 0.94356f}, 38.68},             // upwards: about +x
    };
    for (const Row& r : rows) {
        float q[4];
        kx_trackball(q, r.p1x, r.p1y, r.p2x, r.p2y);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(q[i], r.q[i], 2e-5) << "component " << i << " of drag to " << r.p2x;
        EXPECT_NEAR(2.0 * std::acos(std::min(1.0f, q[3])) * kxRadToDeg, r.degrees, 0.01);
        // A drag gives a unit quaternion.
        EXPECT_NEAR(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1.0, 1e-6);
    }
}

TEST(Trackball, PixelsMapOntoTheView)
{
    struct Row {
        double x, y, tx, ty;
    };
    const Row rows[] = {
        {400, 300, 0, 0},      // centre
        {0, 0, -1, 1},         // top left
        {800, 600, 1, -1},     // bottom right
        {1200, 300, 2, 0},     // beyond the view: off the ball, on the sheet
    };
    for (const Row& r : rows) {
        double t[2];
        kx_pixel_to_trackball(r.x, r.y, 800, 600, t);
        EXPECT_DOUBLE_EQ(t[0], r.tx);
        EXPECT_DOUBLE_EQ(t[1], r.ty);
    }
    // A drag of 40 pixels to the right from the centre of an 800-pixel view is the 0.1 drag above.
    float q[4];
    kx_drag_quat(q, 400, 300, 440, 300, 800, 600);
    EXPECT_NEAR(q[1], -0.06262f, 2e-5);
    EXPECT_NEAR(q[3], 0.99804f, 2e-5);
}

TEST(Trackball, CrossProductMayOverwriteAnInput)
{
    double a[3] = {1, 0, 0};
    const double b[3] = {0, 1, 0};
    kx_vcross(a, b, a);
    EXPECT_DOUBLE_EQ(a[0], 0);
    EXPECT_DOUBLE_EQ(a[2], 1);
    float f[3] = {0, 0, 2};
    const float g[3] = {3, 0, 0};
    kx_vcross(f, g, f);
    EXPECT_FLOAT_EQ(f[1], 6);
    double v[3] = {3, 0, 4};
    kx_vnormal(v);
    EXPECT_DOUBLE_EQ(kx_vlength(v), 1.0);
    EXPECT_DOUBLE_EQ(v[2], 0.8);
}
