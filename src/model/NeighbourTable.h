// The neighbour table of a document: for each atom of its current structure, the atoms within a
// cut-off distance.
#pragma once

#include <vector>

class kvo_atom;

struct kxNeighbour {
    double dist2 = 0;              // squared distance
    double dx = 0, dy = 0, dz = 0;  // separation from the atom to the neighbour
    double dist = 0;
    int type = 0;                  // the neighbour's element
    kvo_atom* atom = nullptr;      // the neighbour; not owned
};

struct kxNeighbourEntry {
    kvo_atom* atom = nullptr;  // not owned
    std::vector<kxNeighbour> neighbours;
};

using kxNeighbourTable = std::vector<kxNeighbourEntry>;
