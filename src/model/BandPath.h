// A band structure along a k-path split into segments, as the band pages show it: a segment
// runs from its first k-point to the first later point that carries a label, and its path
// coordinate starts at 0.
#pragma once

#include "model/kvorecords.h"

#include <wx/string.h>

#include <functional>
#include <vector>

struct kxBandPoint {
    double x = 0, y = 0, z = 0;
    // False when the point's line lacked a coordinate: it then moves along no step and is not
    // looked up for a label.
    bool whole = true;
};

// The label of a point within a tolerance per coordinate; empty for none.
using kxLabelOf = std::function<wxString(double x, double y, double z, double tolerance)>;

// The letter of the built-in table of special points for (|x|, |y|, |z|), or empty.
wxString kxBuiltinSpecialPoint(double x, double y, double z, double tolerance);

// Fills `block` with the segments of the path: energies[k * stride + band * nSpin + spin] is
// the energy of that band and spin channel at k-point k (NaN where the file had none). A segment
// takes at most `perSegment` points. `prepared` data sets are made first (at least as many as
// segments are filled); every segment is named by its start label and a blank ("1 " without
// one), then its end label and a blank when a later point of it had one, else the label of its
// last point alone ("2 " without one; always "2 " with `lastLabel` false). Sets nSets, nSub,
// nSpin, setNames and data.
void kxBandSegments(const std::vector<kxBandPoint>& points, const std::vector<double>& energies, int nBands,
                    int nSpin, size_t perSegment, size_t prepared, const kxLabelOf& label, _ldospd* block,
                    bool lastLabel = true);
