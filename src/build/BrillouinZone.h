// The outline of the Brillouin zone of a cubic crystal, built into the current geometry step of its
// structure record: the corner generators of the setting's zone lines ("B" lines) expanded by the
// group's operators, moved so that the cell's centre lies at the origin, and the nearest corners
// joined by edges. The view draws the step's zone edges.
#pragma once

class molhelp;
class mol;

enum kxZoneResult {
    ZONE_NO_DEFINITION,  // the setting has no zone lines: the person was told, nothing changed
    ZONE_NO_CORNERS,     // zone lines without corner generators: the step's zone lists are empty
    ZONE_BUILT,
};

// Builds the zone of `m`'s cell into `m`'s current step. The operators are loaded into a copy of
// the cell (origin 1, standard axes, one cell), so the record's own cell keeps its origin, setting,
// group and display range. The corners on the cell's upper faces are made too. Corners are joined at their shortest mutual distance (+1 %), which is the zone's edge
// length whatever the lattice constant.
kxZoneResult kxBuild_BrillouinZone(molhelp* helper, mol* m);
