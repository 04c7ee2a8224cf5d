#include "model/kvorecords.h"

#include "model/kvogstep.h"

void kxReleaseMarkerLines(angleL* angles, dihedL* diheds)
{
    if (angles)
        for (_angle* a : *angles) {
            a->bonds.DeleteContents(true);
            a->bonds.Clear();
        }
    if (diheds)
        for (_dihed* d : *diheds) {
            d->bonds.DeleteContents(true);
            d->bonds.Clear();
        }
}

_freqinfo::_freqinfo() = default;
_freqinfo::~_freqinfo() = default;
