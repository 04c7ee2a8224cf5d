/*
 * Stores the corners and corner normals of a triangle and derives its mean point and plane normal.
 * Calc_Normal reads only the corners and overwrites cNorm and cuNorm; the setters do not call it,
 * so it has to run again after a corner changes.
 */
#include "model/kvotriang.h"

#include <cmath>

void kvo_triangles::Set_Verts(const veca& a, const veca& b, const veca& c)
{
    Set_Verts(a, 0);
    Set_Verts(b, 1);
    Set_Verts(c, 2);
}

void kvo_triangles::Set_Verts(const float* p0, const float* p1, const float* p2)
{
    if (!p0 || !p1 || !p2) return;
    const float* p[3] = {p0, p1, p2};
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < 3; ++c) verts[i][c] = p[i][c];
}

void kvo_triangles::Set_Norm(const veca& a, const veca& b, const veca& c)
{
    const veca* v[3] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i) {
        norms[i][0] = float(v[i]->x);
        norms[i][1] = float(v[i]->y);
        norms[i][2] = float(v[i]->z);
    }
}

void kvo_triangles::Set_Norm(const float* n0, const float* n1, const float* n2)
{
    if (!n0 || !n1 || !n2) return;
    const float* n[3] = {n0, n1, n2};
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < 3; ++c) norms[i][c] = n[i][c];
}

double kvo_triangles::Get_MediumVerts(veca* out) const
{
    if (!out) return 0.0;
    // The cast on the first term makes the whole sum double, not float.
    out->x = (double(verts[0][0]) + verts[1][0] + verts[2][0]) / 3.0;
    out->y = (double(verts[0][1]) + verts[1][1] + verts[2][1]) / 3.0;
    out->z = (double(verts[0][2]) + verts[1][2] + verts[2][2]) / 3.0;
    return out->z;
}

void kvo_triangles::Calc_Normal()
{
    long double m[3][3];
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < 3; ++c) m[i][c] = verts[i][c];
    // Cramer's rule for n . x = -1 at the three corners: d[0] is the determinant of the corner
    // matrix, d[1] to d[3] those with one column replaced by ones. Corners (1,0,2), (0,1,2),
    // (0,0,2) give d = 2, 0, 0, 1 and so n = (0, 0, -0.5).
    long double d[4];
    d[0] = Determinate3(m);
    for (int col = 0; col < 3; ++col) {
        long double r[3][3];
        for (int i = 0; i < 3; ++i)
            for (int c = 0; c < 3; ++c) r[i][c] = (c == col) ? 1.0L : m[i][c];
        d[col + 1] = Determinate3(r);
    }
    long double n[3];
    bool finite = d[0] != 0.0L;
    if (finite) {
        // Swapping two corners negates all four determinants, so n does not depend on the corner
        // order; it points from the plane towards the origin.
        long double s = -1.0L / d[0];
        for (int c = 0; c < 3; ++c) n[c] = s * d[c + 1];
        finite = std::isfinite(double(n[0])) && std::isfinite(double(n[1])) && std::isfinite(double(n[2]));
    }
    if (!finite) {
        // The plane passes through the origin (or the corners are collinear): keep the direction
        // (D1, D2, D3) = (B - A) x (C - A) and store its unit vector in both normals.
        double len = std::sqrt(double(d[1] * d[1] + d[2] * d[2] + d[3] * d[3]));
        // Collinear corners give length zero; dividing by 1 then yields a zero normal instead of
        // NaN.
        if (len == 0.0 || !std::isfinite(len)) len = 1.0;
        for (int c = 0; c < 3; ++c) {
            cuNorm[c] = float(double(d[c + 1]) / len);
            cNorm[c] = cuNorm[c];
        }
        // Components that are still not finite end as a zero normal in both fields.
        if (!std::isfinite(cNorm[0]) || !std::isfinite(cNorm[1]) || !std::isfinite(cNorm[2]))
            for (int c = 0; c < 3; ++c) cuNorm[c] = cNorm[c] = 0.0f;
        return;
    }
    double len = std::sqrt(double(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]));
    for (int c = 0; c < 3; ++c) {
        cuNorm[c] = float(n[c]);
        cNorm[c] = float(double(n[c]) / len);
    }
}
