// Composition of view rotations and their matrices.
#include "model/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Quaternion, IdentityGivesTheIdentityMatrix)
{
    const float q[4] = {0, 0, 0, 1};
    float m[4][4];
    kx_build_rotmatrix(m, q);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_FLOAT_EQ(m[i][j], i == j ? 1.0f : 0.0f);
}

TEST(Quaternion, QuarterTurnsComposeToAHalfTurn)
{
    // The counter persists between calls, so resetting it keeps earlier compositions from bringing
    // a renormalisation into this test.
    kx_set_quat_counter(0);
    const float s = float(std::sqrt(0.5));
    float q[4] = {0, 0, s, s};  // 90 degrees about z
    // The result overwrites both operands. With s * s = 0.5, z becomes 0.5 + 0.5 = 1 and w becomes
    // 0.5 - 0.5 = 0.
    kx_add_quats(q, q, q);
    EXPECT_NEAR(q[2], 1.0f, 1e-6);
    EXPECT_NEAR(q[3], 0.0f, 1e-6);
    float m[4][4];
    kx_build_rotmatrix(m, q);
    EXPECT_NEAR(m[0][0], -1.0f, 1e-6);
    EXPECT_NEAR(m[1][1], -1.0f, 1e-6);
    EXPECT_NEAR(m[2][2], 1.0f, 1e-6);
}

TEST(Quaternion, The98thCompositionRenormalises)
{
    kx_set_quat_counter(0);
    const float id[4] = {0, 0, 0, 1};
    float q[4] = {0, 0, 0, 1.1f};
    // Each call starts from the same q, so the length stays 1.1 and only the count advances.
    for (int i = 0; i < 97; ++i) {
        float r[4];
        kx_add_quats(id, q, r);
        EXPECT_FLOAT_EQ(r[3], 1.1f);
    }
    float r[4];
    kx_add_quats(id, q, r);
    // The 98th call divides by the squared length: 1.1 / 1.21 is about 0.909.
    EXPECT_NEAR(r[3], 1.1f / (1.1f * 1.1f), 1e-6);
}
