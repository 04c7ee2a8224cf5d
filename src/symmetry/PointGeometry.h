// Geometry of the point-group finder: a line that turns points about itself, a free vector, and a
// plane in Hesse normal form that gives signed distances and mirror offsets. Cartesian doubles in
// Angstrom, angles in radians. A line from two equal points or a plane with a zero normal has
// not-a-number components, and so has everything computed from it: no tolerance test passes.
#pragma once

class veca;

class gerade {
public:
    // The line through a with direction (b - a) / |b - a|.
    gerade(const double* a, const double* b);
    // out = p turned by theta about the line, in the left-handed sense about the direction (the
    // transpose of the right-handed axis-angle matrix); points on the line stay.
    void NewDistPoint(const veca* p, double theta, double* out) const;
    void NewDistPoint(const double* p, double theta, double* out) const;
    void Init();

    double origin[3] = {0, 0, 0};
    double direction[3] = {0, 0, 0};
};

class vektor_alg {
public:
    vektor_alg() = default;
    explicit vektor_alg(const double* v) { set(v); }
    vektor_alg(double x, double y, double z) { set(x, y, z); }
    void set(double x, double y, double z);
    void set(const double* v) { set(v[0], v[1], v[2]); }
    void Init() { set(0, 0, 0); }
    // Scales the vector to unit length in place.
    void normal();
    double vlength() const;
    void vscale(double f);
    // out = this x s; this stays.
    void vcross(const double* s, double* out) const;
    void get(double* out) const;
    void vsub(const double* s);

    double x = 0, y = 0, z = 0;
};

class plane {
public:
    // The plane with unit normal n / |n| through p.
    plane(const double* n, const double* p);
    void Init();
    void SetPlane(const double* n, const double* p);
    // Signed distance of x, positive on the side the normal points to.
    double Dist2Point(const double* x) const;
    // out = 2 t normal: x minus this, for t the distance of x, is the mirror image of x.
    void GetDistPlane(double t, double* out) const;

    double normal[3];
    double point[3];
    double p1[3], p2[3], p3[3];
    double hesse[4];
    double normalCopy[3];
};
