#include "view/PickHits.h"

#include <algorithm>
#include <cmath>
#include <limits>

double kxHitDepth(uint32_t minDepth) { return double(minDepth) / 2147483647.0; }

std::vector<kxHitRecord> kxReadHits(const uint32_t* buf, size_t length, int hitCount)
{
    std::vector<kxHitRecord> hits;
    if (!buf || hitCount <= 0) return hits;
    size_t at = 0;
    for (int h = 0; h < hitCount; ++h) {
        if (at + 3 > length) break;
        const uint32_t names = buf[at];
        if (names > length - at - 3) break;
        // The passes load one name per object; the last name of the stack is the object.
        hits.push_back({names > 0 ? buf[at + 2 + names] : 0u, buf[at + 1]});
        at += 3 + names;
    }
    return hits;
}

kxPickHit kxNearestAtomHit(const std::vector<kxHitRecord>& hits)
{
    kxPickHit kept;
    uint32_t nearest = std::numeric_limits<uint32_t>::max();
    for (const kxHitRecord& h : hits) {
        if (h.minDepth <= nearest) {
            nearest = h.minDepth;
            kept.name = h.name;
            kept.depth = kxHitDepth(h.minDepth);
            kept.found = true;
        }
    }
    return kept;
}

kxPickHit kxNearestFaceHit(const std::vector<kxHitRecord>& hits, double* depth)
{
    kxPickHit kept;
    for (const kxHitRecord& h : hits) {
        const double d = kxHitDepth(h.minDepth);
        if (kept.name == 0 || d < *depth) {
            kept.name = h.name;
            kept.depth = d;
            kept.found = true;
            *depth = d;
        }
    }
    return kept;
}

size_t kxSelectBufferLength(size_t names)
{
    // A record of one name takes four entries; a name may be loaded with nothing drawn before it
    // is replaced, but each load ends at most one record.
    return std::max<size_t>(1024, 4 * (names + 2));
}

void kxMultiplyMatrices(const double p[16], const double m[16], double out[16])
{
    double r[16];
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            double s = 0.0;
            for (int k = 0; k < 4; ++k) s += p[k * 4 + row] * m[col * 4 + k];
            r[col * 4 + row] = s;
        }
    std::copy(r, r + 16, out);
}

kxFrustum kxFrustumOf(const double c[16])
{
    // Row i of the clip matrix (column-major storage).
    auto row = [&](int i, int k) { return c[k * 4 + i]; };
    kxFrustum f;
    for (int p = 0; p < 6; ++p) {
        const int axis = p / 2;
        const double sign = (p % 2 == 0) ? 1.0 : -1.0;  // w + row, w - row
        double len = 0.0;
        for (int k = 0; k < 4; ++k) f.plane[p][k] = row(3, k) + sign * row(axis, k);
        for (int k = 0; k < 3; ++k) len += f.plane[p][k] * f.plane[p][k];
        len = std::sqrt(len);
        if (len > 0.0)
            for (int k = 0; k < 4; ++k) f.plane[p][k] /= len;
    }
    return f;
}

bool kxSphereMayHit(const kxFrustum& f, double x, double y, double z, double r)
{
    for (const auto& p : f.plane)
        if (p[0] * x + p[1] * y + p[2] * z + p[3] < -r) return false;
    return true;
}
