// kxFrameTurn: a rotation built step by step while two points are turned with it.
#pragma once

#include "model/veca.h"

// The Z-matrix placements turn their reference points into a standard frame this way and place
// the atom with the transpose.
struct kxFrameTurn {
    double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // this = s * this; q2 and q3 are turned by s.
    void Turn(const double s[3][3], double* q2, double* q3)
    {
        double r[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) r[i][j] = s[i][0] * m[0][j] + s[i][1] * m[1][j] + s[i][2] * m[2][j];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) m[i][j] = r[i][j];
        for (double* q : {q2, q3}) {
            const double t[3] = {q[0], q[1], q[2]};
            for (int i = 0; i < 3; ++i) q[i] = s[i][0] * t[0] + s[i][1] * t[1] + s[i][2] * t[2];
        }
    }
    // The point p1 + transpose(m) * local.
    veca Back(const veca& p1, const double local[3]) const
    {
        double out[3];
        for (int i = 0; i < 3; ++i) out[i] = m[0][i] * local[0] + m[1][i] * local[1] + m[2][i] * local[2];
        return veca(p1.x + out[0], p1.y + out[1], p1.z + out[2]);
    }
};
