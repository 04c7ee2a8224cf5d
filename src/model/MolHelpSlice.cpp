// Clipping of a slice polygon at a plane, and its corners in Cartesian coordinates.
#include "model/MolHelp.h"

#include "model/mol.h"
#include "model/SliceVertex.h"

namespace {

// Enough for a quadrilateral cut at the six faces of a box (at most 10 corners).
constexpr int kMaxCorners = 16;

// The plane's normal need not have unit length, since the caller uses just the sign of this value.
double MolHelpSliceSide(const SliceVertex& v, const double* p)
{
    return p[0] * v.x + p[1] * v.y + p[2] * v.z + p[3];
}

}  // namespace

// Keeps the part of the polygon where the plane value is zero or positive and writes it back over
// `verts`. A cut can add a corner to a convex polygon, so the array needs room beyond n; the
// returned count is the n for the next plane.
int molhelp::ViewSliceClipPlane(SliceVertex* verts, int n, double* plane)
{
    if (!verts || !plane || n <= 0) return 0;
    SliceVertex out[kMaxCorners];
    int count = 0;
    auto push = [&](const SliceVertex& v) {
        if (count < kMaxCorners) out[count++] = v;
    };
    double fi = MolHelpSliceSide(verts[0], plane);
    for (int i = 0; i < n; ++i) {
        int j = i + 1 < n ? i + 1 : 0;
        double fj = MolHelpSliceSide(verts[j], plane);
        const SliceVertex& a = verts[i];
        const SliceVertex& b = verts[j];
        if (fi >= 0) push(a);
        // Strict signs keep a corner lying on the plane from being added twice. With values 3 and
        // -1 at the two ends, t is 3/4.
        if ((fi > 0 && fj < 0) || (fi < 0 && fj > 0)) {
            double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
            double t = (-plane[3] - (plane[0] * a.x + plane[1] * a.y + plane[2] * a.z)) /
                       (plane[0] * dx + plane[1] * dy + plane[2] * dz);
            push(SliceVertex{a.x + t * dx, a.y + t * dy, a.z + t * dz, a.s + t * (b.s - a.s), a.t + t * (b.t - a.t)});
        }
        fi = fj;
    }
    for (int k = 0; k < count; ++k) verts[k] = out[k];
    return count;
}

// Converts the corners without cutting them; `out` must have room for n rows.
void molhelp::Clip_Slice(mol* m, float (*out)[3], SliceVertex* verts, int n)
{
    if (!m || !m->cell || !out || !verts) return;
    const long double(*M)[4] = m->cell->cellMat;
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) {
            long double v = (long double)verts[i].x * M[0][k] + (long double)verts[i].y * M[1][k] +
                            (long double)verts[i].z * M[2][k];
            out[i][k] = float(v);
        }
}
