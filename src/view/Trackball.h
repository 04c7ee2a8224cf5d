// The virtual trackball: a drag between two points of the view becomes a rotation quaternion
// (float[4], x, y, z, w). The view spans -1..1 in trackball coordinates; the ball has radius 0.8
// and turns into a hyperbolic sheet outside r/sqrt(2), so points far off the ball still turn the
// model smoothly. Composition and the rotation matrix of a quaternion live in Quaternion.h.
//
// The 3-vector helpers below are the ones the trackball rests on; other parts (the point-group
// finder) use them too. An output array may be one of the inputs.
#pragma once

constexpr double kTrackballRadius = 0.8;

// Height of (x, y) on the trackball of radius r: the sphere inside r/sqrt(2), the sheet t^2/d
// (t = r/sqrt(2)) outside.
double kx_tb_project_to_sphere(double r, double x, double y);

// q = the rotation of the drag from (p1x, p1y) to (p2x, p2y), trackball coordinates. Identical
// points give (0, 0, 0, 1).
void kx_trackball(float q[4], double p1x, double p1y, double p2x, double p2y);

// q = the rotation by phi (radians) about a; a is normalised in place.
void kx_axis_to_quat(double a[3], double phi, float q[4]);

// The trackball point of a window pixel (origin top left, y downwards) in a view of w x h
// pixels: the centre maps to (0, 0), the left and right edges to -1 and +1, the top edge to +1.
void kx_pixel_to_trackball(double x, double y, double w, double h, double out[2]);

// q = the rotation of a drag from pixel (x1, y1) to pixel (x2, y2) in a view of w x h pixels.
void kx_drag_quat(float q[4], double x1, double y1, double x2, double y2, double w, double h);

void kx_vzero(float v[3]);
void kx_vset(double v[3], double x, double y, double z);
void kx_vsub(const double a[3], const double b[3], double out[3]);
void kx_vadd(const double a[3], const double b[3], double out[3]);
void kx_vcopy(const double from[3], double to[3]);
void kx_vcopy(const float from[3], double to[3]);
void kx_vcopy(const double from[3], float to[3]);
void kx_vcopy(const float from[3], float to[3]);
// out = a x b, computed in the precision of the inputs; out may alias a or b.
void kx_vcross(const double a[3], const double b[3], double out[3]);
void kx_vcross(const float a[3], const float b[3], float out[3]);
void kx_vcross(const float a[3], const float b[3], double out[3]);
double kx_vlength(const double v[3]);
// Sums in float, takes the root in double.
float kx_vlength(const float v[3]);
void kx_vscale(double v[3], double s);
void kx_vscale(float v[3], double s);
// v / |v| in place; a zero vector gives non-finite components.
void kx_vnormal(double v[3]);
void kx_vnormal(float v[3]);
float kx_vdot(const float a[3], const float b[3]);
