/*
 * Fills in the corners and normals of a four-cornered face and derives a centre point and a flat
 * normal from them. Both derivations read only corners 0 to 2, so the corners must be set first
 * and the fourth has no influence. Nothing is recalculated when a corner changes.
 */
#include "model/kvocubeplane.h"

#include <cmath>

void kvo_cubeplanes::Set_Verts(const veca& a, const veca& b, const veca& c, const veca& d)
{
    Set_Verts(a, 0);
    Set_Verts(b, 1);
    Set_Verts(c, 2);
    Set_Verts(d, 3);
}

void kvo_cubeplanes::Set_Verts(const float* p0, const float* p1, const float* p2, const float* p3)
{
    // One null pointer rejects the whole call, so the old corners stay and are never half
    // replaced.
    if (!p0 || !p1 || !p2 || !p3) return;
    const float* p[4] = {p0, p1, p2, p3};
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 3; ++c) verts[i][c] = p[i][c];
}

void kvo_cubeplanes::Set_Norm(const veca& a, const veca& b, const veca& c, const veca& d)
{
    const veca* v[4] = {&a, &b, &c, &d};
    for (int i = 0; i < 4; ++i) {
        norms[i][0] = float(v[i]->x);
        norms[i][1] = float(v[i]->y);
        norms[i][2] = float(v[i]->z);
    }
}

void kvo_cubeplanes::Set_Norm(const float* n0, const float* n1, const float* n2, const float* n3)
{
    if (!n0 || !n1 || !n2 || !n3) return;
    const float* n[4] = {n0, n1, n2, n3};
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 3; ++c) norms[i][c] = n[i][c];
}

double kvo_cubeplanes::Get_MediumVerts(veca* out) const
{
    if (!out) return 0.0;
    out->x = (double(verts[0][0]) + verts[1][0] + verts[2][0]) / 3.0;
    out->y = (double(verts[0][1]) + verts[1][1] + verts[2][1]) / 3.0;
    out->z = (double(verts[0][2]) + verts[1][2] + verts[2][2]) / 3.0;
    return out->z;
}

void kvo_cubeplanes::Calc_Normal()
{
    float u[3], w[3];
    for (int c = 0; c < 3; ++c) {
        // Both edges run towards corner 0; the two reversed signs cancel in the cross product.
        // Corners (0,0,0), (1,0,0), (0,1,0) give (0,0,1).
        u[c] = verts[0][c] - verts[1][c];
        w[c] = verts[0][c] - verts[2][c];
    }
    long double n[3] = {(long double)u[1] * w[2] - (long double)u[2] * w[1],
                        (long double)u[2] * w[0] - (long double)u[0] * w[2],
                        (long double)u[0] * w[1] - (long double)u[1] * w[0]};
    double len = std::sqrt(double(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]));
    // Coinciding or collinear corners give length 0; dividing by 1 keeps a zero normal instead of
    // NaN.
    if (len == 0.0) len = 1.0;
    for (int c = 0; c < 3; ++c) {
        cuNorm[c] = float(double(n[c]) / len);
        cNorm[c] = cuNorm[c];
    }
}
