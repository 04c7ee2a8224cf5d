// The outline of the Brillouin zone of a centred cubic crystal, built into the current geometry
// step of its structure record. The zone depends on the lattice alone: the corner generators of the
// setting's zone lines ("B" lines) are turned by the 48 operations of the cube, and of those points
// only the corners of the zone are kept, the points that no bisecting plane of a reciprocal lattice
// vector cuts off. Two corners are joined when they share two faces. The view draws the step's
// zone edges.
//
// The zone is drawn in the direct cell's scale: a reciprocal vector k is drawn at k a^2 / (4 pi),
// so the corner generators are fractions of the cell (for fcc, W = 2 pi / a (1, 1/2, 0) is drawn at
// (1/2, 1/4, 0) a), centred at the origin.
#pragma once

#include <array>
#include <utility>
#include <vector>

class molhelp;
class mol;

enum kxZoneResult {
    ZONE_NO_DEFINITION,  // the setting has no zone lines: the person was told, nothing changed
    ZONE_NO_CORNERS,     // zone lines without corner generators: the person was told, nothing changed
    ZONE_BUILT,
};

// The zone in fractions of the cell: its corners, its edges (pairs of corner indices, the lower
// first) and the number of its faces.
struct kxZoneShape {
    std::vector<std::array<double, 3>> corners;
    std::vector<std::pair<int, int>> edges;
    int faces = 0;
};

// The zone of the lattice whose centring translations (fractions of the cell; whole cells may be
// among them) are given, from the corner generators (fractions of the cell).
kxZoneShape kxZoneOfLattice(const std::vector<std::array<double, 3>>& generators,
                            const std::vector<std::array<double, 3>>& translations);

// Builds the zone of `m`'s cell into `m`'s current step. The operators are loaded into a copy of
// the cell (origin 1, standard axes, one cell), so the record's own cell keeps its origin, setting,
// group and display range. `shape`, when given, receives the zone in fractions of the cell.
kxZoneResult kxBuild_BrillouinZone(molhelp* helper, mol* m, kxZoneShape* shape = nullptr);

// Said when the crystal's setting has zone lines but no corner generator.
extern const char* const kxZoneOnlyCentredCubic;
