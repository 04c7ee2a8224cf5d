/*
 * Turns a pointer drag into a rotation quaternion. kx_drag_quat maps both pixels to trackball
 * coordinates, and kx_trackball lifts them onto the ball or its sheet, takes their cross product
 * as the axis and derives the angle from the distance between them. The vector helpers do the
 * arithmetic and keep no state.
 */
#include "view/Trackball.h"

#include <cmath>

double kx_tb_project_to_sphere(double r, double x, double y)
{
    const double d = std::sqrt(x * x + y * y);
    // Both branches give r/sqrt(2) at the seam, about 0.566 for r = 0.8, so the height does not
    // jump there. For a positive r the centre falls in this branch, which keeps d = 0 out of the
    // division below.
    if (d < r * 0.70710678118654752440) return std::sqrt(r * r - d * d);
    const double t = r / 1.41421356237309504880;
    return t * t / d;
}

void kx_axis_to_quat(double a[3], double phi, float q[4])
{
    // The axis needs unit length before it is scaled by sin(phi/2), or the quaternion would not
    // have unit length. A zero axis is not handled here.
    kx_vnormal(a);
    kx_vcopy(a, q);
    kx_vscale(q, std::sin(phi / 2.0));
    q[3] = float(std::cos(phi / 2.0));
}

void kx_trackball(float q[4], double p1x, double p1y, double p2x, double p2y)
{
    // Identical points have a zero cross product, which could not be normalised as an axis.
    if (p1x == p2x && p1y == p2y) {
        kx_vzero(q);
        q[3] = 1.0f;
        return;
    }
    double p1[3], p2[3], a[3], d[3];
    kx_vset(p1, p1x, p1y, kx_tb_project_to_sphere(kTrackballRadius, p1x, p1y));
    kx_vset(p2, p2x, p2y, kx_tb_project_to_sphere(kTrackballRadius, p2x, p2y));
    // P2 x P1, so that the model follows the pointer.
    kx_vcross(p2, p1, a);
    kx_vsub(p1, p2, d);
    // Two points on the ball at angle phi are 2r sin(phi/2) apart, so t is the sine of half the
    // angle: a distance of 0.8 gives t = 0.5 and a turn of 60 degrees. Points on the sheet can lie
    // further apart than 2r, and the clamp keeps asin within its domain.
    double t = kx_vlength(d) / (2.0 * kTrackballRadius);
    if (t > 1.0) t = 1.0;
    if (t < -1.0) t = -1.0;
    kx_axis_to_quat(a, 2.0 * std::asin(t), q);
}

// In a view 200 pixels high, y = 0 gives 1 and y = 200 gives -1. Both w and h must be non-zero.
void kx_pixel_to_trackball(double x, double y, double w, double h, double out[2])
{
    out[0] = (2.0 * x - w) / w;
    out[1] = (h - 2.0 * y) / h;
}

void kx_drag_quat(float q[4], double x1, double y1, double x2, double y2, double w, double h)
{
    double p1[2], p2[2];
    kx_pixel_to_trackball(x1, y1, w, h, p1);
    kx_pixel_to_trackball(x2, y2, w, h, p2);
    kx_trackball(q, p1[0], p1[1], p2[0], p2[1]);
}

void kx_vzero(float v[3]) { v[0] = v[1] = v[2] = 0.0f; }

void kx_vset(double v[3], double x, double y, double z)
{
    v[0] = x;
    v[1] = y;
    v[2] = z;
}

void kx_vsub(const double a[3], const double b[3], double out[3])
{
    for (int i = 0; i < 3; ++i) out[i] = a[i] - b[i];
}

void kx_vadd(const double a[3], const double b[3], double out[3])
{
    for (int i = 0; i < 3; ++i) out[i] = a[i] + b[i];
}

void kx_vcopy(const double from[3], double to[3])
{
    for (int i = 0; i < 3; ++i) to[i] = from[i];
}
void kx_vcopy(const float from[3], double to[3])
{
    for (int i = 0; i < 3; ++i) to[i] = from[i];
}
void kx_vcopy(const double from[3], float to[3])
{
    for (int i = 0; i < 3; ++i) to[i] = float(from[i]);
}
void kx_vcopy(const float from[3], float to[3])
{
    for (int i = 0; i < 3; ++i) to[i] = from[i];
}

namespace {
template <class In, class Out>
void Cross(const In a[3], const In b[3], Out out[3])
{
    // All three components are finished before `out` is written, which is what lets it be one of
    // the inputs.
    const In t[3] = {In(a[1] * b[2] - a[2] * b[1]), In(a[2] * b[0] - a[0] * b[2]), In(a[0] * b[1] - a[1] * b[0])};
    for (int i = 0; i < 3; ++i) out[i] = Out(t[i]);
}
}  // namespace

void kx_vcross(const double a[3], const double b[3], double out[3]) { Cross(a, b, out); }
void kx_vcross(const float a[3], const float b[3], float out[3]) { Cross(a, b, out); }
void kx_vcross(const float a[3], const float b[3], double out[3]) { Cross(a, b, out); }

double kx_vlength(const double v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

float kx_vlength(const float v[3])
{
    const float s = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    return float(std::sqrt(double(s)));
}

void kx_vscale(double v[3], double s)
{
    for (int i = 0; i < 3; ++i) v[i] *= s;
}

void kx_vscale(float v[3], double s)
{
    for (int i = 0; i < 3; ++i) v[i] = float(double(v[i]) * s);
}

void kx_vnormal(double v[3]) { kx_vscale(v, 1.0 / kx_vlength(v)); }
void kx_vnormal(float v[3]) { kx_vscale(v, 1.0 / kx_vlength(v)); }

float kx_vdot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
