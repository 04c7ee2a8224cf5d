/*
 * Turns points about a line, does small vector sums, and measures a point against a plane.
 * SetPlane brings the normal to unit length through vektor_alg and derives the Hesse coefficients
 * from it. To mirror a point, pass its Dist2Point result to GetDistPlane and subtract the offset
 * that comes back from the point.
 */
#include "symmetry/PointGeometry.h"

#include "model/veca.h"

#include <cmath>

gerade::gerade(const double* a, const double* b)
{
    double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (int k = 0; k < 3; ++k) {
        origin[k] = a[k];
        direction[k] = d[k] / len;
    }
}

void gerade::Init()
{
    for (int k = 0; k < 3; ++k) origin[k] = direction[k] = 0;
}

void gerade::NewDistPoint(const veca* p, double theta, double* out) const
{
    const double q[3] = {p->x, p->y, p->z};
    NewDistPoint(q, theta, out);
}

void gerade::NewDistPoint(const double* p, double theta, double* out) const
{
    const double ux = direction[0], uy = direction[1], uz = direction[2];
    const double c = std::cos(theta), s = std::sin(theta), k = 1 - c;
    // With direction (0, 0, 1), origin 0 and theta pi/2 the rows are (0, 1, 0), (-1, 0, 0) and (0,
    // 0, 1), so (1, 0, 0) goes to (0, -1, 0).
    const double m[3][3] = {{k * ux * ux + c, k * ux * uy + uz * s, k * ux * uz - uy * s},
                            {k * ux * uy - uz * s, k * uy * uy + c, k * uy * uz + ux * s},
                            {k * ux * uz + uy * s, k * uy * uz - ux * s, k * uz * uz + c}};
    // The offset is taken before out is written, so out may be the same array as p.
    const double d[3] = {p[0] - origin[0], p[1] - origin[1], p[2] - origin[2]};
    for (int r = 0; r < 3; ++r) out[r] = origin[r] + m[r][0] * d[0] + m[r][1] * d[1] + m[r][2] * d[2];
}

void vektor_alg::set(double a, double b, double c)
{
    x = a;
    y = b;
    z = c;
}

double vektor_alg::vlength() const { return std::sqrt(x * x + y * y + z * z); }

void vektor_alg::normal() { vscale(1 / vlength()); }

void vektor_alg::vscale(double f)
{
    x *= f;
    y *= f;
    z *= f;
}

void vektor_alg::vcross(const double* s, double* out) const
{
    // s is still read after out[0] is written, so the two must not overlap.
    out[0] = y * s[2] - z * s[1];
    out[1] = z * s[0] - x * s[2];
    out[2] = x * s[1] - y * s[0];
}

void vektor_alg::get(double* out) const
{
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

void vektor_alg::vsub(const double* s)
{
    x -= s[0];
    y -= s[1];
    z -= s[2];
}

plane::plane(const double* n, const double* p)
{
    // SetPlane does not fill p1, p2 and p3; without this they would stay uninitialised.
    Init();
    SetPlane(n, p);
}

void plane::Init()
{
    for (int k = 0; k < 3; ++k) normal[k] = point[k] = p1[k] = p2[k] = p3[k] = normalCopy[k] = 0;
    for (double& h : hesse) h = 0;
}

void plane::SetPlane(const double* n, const double* p)
{
    vektor_alg v(n);
    v.normal();
    v.get(normal);
    for (int k = 0; k < 3; ++k) {
        point[k] = p[k];
        hesse[k] = normal[k];
        normalCopy[k] = normal[k];
    }
    // For n (0, 0, 2) and p (0, 0, 3) this is -3, and the point (0, 0, 5) has distance 2.
    hesse[3] = -(normal[0] * p[0] + normal[1] * p[1] + normal[2] * p[2]);
}

double plane::Dist2Point(const double* x) const
{
    return (hesse[0] * x[0] + hesse[1] * x[1] + hesse[2] * x[2] + hesse[3]) /
           std::sqrt(hesse[0] * hesse[0] + hesse[1] * hesse[1] + hesse[2] * hesse[2]);
}

void plane::GetDistPlane(double t, double* out) const
{
    for (int k = 0; k < 3; ++k) out[k] = 2 * t * normal[k];
}
