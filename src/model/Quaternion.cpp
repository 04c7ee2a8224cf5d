/*
 * Composes rotations stored as quaternions with the scalar last, and expands one into a 4x4
 * matrix. Composition counts its calls in one counter shared by the whole process, so which
 * product gets rescaled depends on every caller together.
 */
#include "model/Quaternion.h"

namespace {
int renormCount = 0;
}

void kx_set_quat_counter(int value) { renormCount = value; }

void kx_normalize_quat(float q[4])
{
    float s = q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3];
    // An all-zero quaternion stays as it is, which avoids dividing by zero.
    if (s == 0.0f) return;
    for (int i = 0; i < 4; ++i) q[i] /= s;
}

void kx_add_quats(const float q1[4], const float q2[4], float dest[4])
{
    double t1[3], t2[3], t3[3];
    for (int i = 0; i < 3; ++i) {
        t1[i] = double(q1[i]) * q2[3];
        t2[i] = double(q2[i]) * q1[3];
    }
    // This is q2 x q1; swapping the operands would reverse the order of the rotations.
    t3[0] = float(q2[1] * q1[2] - q2[2] * q1[1]);
    t3[1] = float(q2[2] * q1[0] - q2[0] * q1[2]);
    t3[2] = float(q2[0] * q1[1] - q2[1] * q1[0]);
    // Computed before dest is written, since dest may alias an input.
    float w = q1[3] * q2[3] - (q1[0] * q2[0] + q1[1] * q2[1] + q1[2] * q2[2]);
    for (int i = 0; i < 3; ++i) dest[i] = float(t3[i] + (t1[i] + t2[i]));
    dest[3] = w;
    // From 0, 97 calls leave 97; the next makes 98 and resets it.
    if (++renormCount > 97) {
        renormCount = 0;
        kx_normalize_quat(dest);
    }
}

void kx_build_rotmatrix(float m[4][4], const float q[4])
{
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    // Laid out for column vectors: z = w = sqrt(0.5) gives m[1][0] = 1, turning x onto y.
    m[0][0] = 1.0f - 2.0f * (y * y + z * z);
    m[0][1] = 2.0f * (x * y - z * w);
    m[0][2] = 2.0f * (z * x + y * w);
    m[0][3] = 0.0f;
    m[1][0] = 2.0f * (x * y + z * w);
    m[1][1] = 1.0f - 2.0f * (z * z + x * x);
    m[1][2] = 2.0f * (y * z - x * w);
    m[1][3] = 0.0f;
    m[2][0] = 2.0f * (z * x - y * w);
    m[2][1] = 2.0f * (y * z + x * w);
    m[2][2] = 1.0f - 2.0f * (y * y + x * x);
    m[2][3] = 0.0f;
    m[3][0] = m[3][1] = m[3][2] = 0.0f;
    m[3][3] = 1.0f;
}
