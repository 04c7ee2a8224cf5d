// Picking without GL: reading the hit records of a selection pass, the nearest-hit rules, the size
// of the selection buffer, and the test that leaves out of a pass every object that cannot cover
// the pixel under the pointer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The selection pass a document's drawing runs instead of drawing (KorvixMolecule::pickPass).
enum kxPickPass {
    PICK_NONE = 0,
    PICK_ATOMS = 6728,
    PICK_TRIANGLES = 6729,
    PICK_SPECIAL_TRIANGLES = 6730,
    PICK_BONDS = 6731,
    PICK_CUBEPLANES = 6732,
};

// A hit's depth: its minimum depth over 2^31 - 1, so 0 at the near plane and about 2 at the far
// plane. Smaller is nearer.
double kxHitDepth(uint32_t minDepth);

// The kept hit of a pass: its name (0: none, or something drawn outside the named objects) and
// its scaled depth.
struct kxPickHit {
    uint32_t name = 0;
    double depth = 0.0;
    bool found = false;  // a record was taken
};

// The hit records in buf as a selection pass left them (count, minimum depth, maximum depth, names);
// hitCount is what leaving selection mode returned. A negative count (overflow) gives nothing; a
// record that would reach past `length` ends the walk. Each record's last name stands for it.
struct kxHitRecord {
    uint32_t name;
    uint32_t minDepth;
};
std::vector<kxHitRecord> kxReadHits(const uint32_t* buf, size_t length, int hitCount);

// Atoms: the nearest record, of equally near ones the later.
kxPickHit kxNearestAtomHit(const std::vector<kxHitRecord>& hits);

// Bonds and faces: a record is taken while the kept name is still 0 or when its depth is strictly
// below `depth`, the caller's variable, which each taken record overwrites; of equally near objects
// the earlier wins.
kxPickHit kxNearestFaceHit(const std::vector<kxHitRecord>& hits, double* depth);

// Length of the selection buffer for a pass that loads `names` names: room for one record per name
// and for the unnamed drawing before the first, so the buffer can never overflow. At least 1024.
size_t kxSelectBufferLength(size_t names);

// The six planes of a clip matrix (projection x model-view, column-major as GL keeps it), in the
// model's own coordinates, each normalised so that plane . (x, y, z, 1) is a distance.
struct kxFrustum {
    double plane[6][4];
};
kxFrustum kxFrustumOf(const double clip[16]);

// False when a sphere of radius r at (x, y, z) lies wholly outside the frustum; true may also be
// returned for a sphere near a corner that misses it (the pass then decides).
bool kxSphereMayHit(const kxFrustum& f, double x, double y, double z, double r);

// clip = projection x modelview, both column-major.
void kxMultiplyMatrices(const double projection[16], const double modelview[16], double clip[16]);
