// Keeps the user's measurement markers (distances, angles, dihedrals) across a rebuild of a
// structure's atoms, such as a new display box.
#pragma once

#include "model/kvoatom.h"
#include "model/kvobond.h"

#include <map>
#include <vector>

class mol;

// Made before the rebuild, it notes where each old atom stands at the step and takes the marker
// lines out of the step's bond list (so that clearing bonds does not delete them). Restore, after
// the rebuild, points every marker at the new atom of the same element at the same place (within
// 0.001 in each Cartesian coordinate) and drops the markers one of whose atoms is gone, deleting
// each dropped object once. The old atoms must still exist until Restore has run.
class kxMarkerKeeper {
public:
    kxMarkerKeeper(mol* m, int step);
    ~kxMarkerKeeper();
    kxMarkerKeeper(const kxMarkerKeeper&) = delete;
    kxMarkerKeeper& operator=(const kxMarkerKeeper&) = delete;

    void Restore(atomL* atoms);

private:
    struct Place {
        double x, y, z;
        int type;
    };
    bool RemapAtom(kvo_atom** atom);
    bool RemapLine(kvo_bond* b);

    mol* m_;
    int step_;
    std::map<kvo_atom*, Place> old_;
    std::map<kvo_atom*, kvo_atom*> map_;
    std::vector<kvo_bond*> lines_;
};
