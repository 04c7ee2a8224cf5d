// A band structure along a k-path split into segments, as the band pages show it: a segment
// runs from its first k-point to the first later point that carries a label, and its path
// coordinate starts at 0.
#pragma once

#include "model/kvorecords.h"

#include <wx/string.h>

#include <array>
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

// The special k-points named in a KPOINTS file: coordinates as written, labels whole.
struct kxKpointLabel {
    double x = 0, y = 0, z = 0;
    wxString label;
};

// The labelled points of the KPOINTS file at `path`: every line after the first two that holds
// "!", starts with a coordinate word and has a fifth word (three numbers, the mark, the label).
// Empty when the file cannot be read or names none.
std::vector<kxKpointLabel> kxReadKpointLabels(const wxString& path);

// The label of the first point of `table` that (|x|, |y|, |z|) matches within the tolerance per
// coordinate, or empty.
wxString kxTableSpecialPoint(const std::vector<kxKpointLabel>& table, double x, double y, double z, double tolerance);

// The text a tick shows for a label: a leading backslash goes, and Gamma in any spelling is "G".
wxString kxBandTickText(const wxString& label);

// Rows are the reciprocal lattice vectors (with 2 pi, 1/Angstrom): a k-point given in their
// fractions lies at f1 b1 + f2 b2 + f3 b3.
using kxReciprocalCell = std::array<std::array<double, 3>, 3>;

// The reciprocal cell of the lattice whose rows are a, b and c (Angstrom); false for a flat cell.
bool kxReciprocalOf(const std::array<std::array<double, 3>, 3>& lattice, kxReciprocalCell* out);

// The letter of the built-in table of special points for (|x|, |y|, |z|), or empty.
wxString kxBuiltinSpecialPoint(double x, double y, double z, double tolerance);

// Fills `block` with the segments of the path: energies[k * stride + band * nSpin + spin] is
// the energy of that band and spin channel at k-point k (NaN where the file had none). A segment
// takes at most `perSegment` points. `prepared` data sets are made first (at least as many as
// segments are filled); every segment is named by its start label and a blank ("1 " without
// one), then its end label and a blank when a later point of it had one, else the label of its
// last point alone ("2 " without one; always "2 " with `lastLabel` false). Sets nSets, nSub,
// nSpin, setNames and data. The x values run along the path from 0 in each segment: the steps
// between the points as written, or their lengths in reciprocal space when `reciprocal` is given.
void kxBandSegments(const std::vector<kxBandPoint>& points, const std::vector<double>& energies, int nBands,
                    int nSpin, size_t perSegment, size_t prepared, const kxLabelOf& label, _ldospd* block,
                    bool lastLabel = true, const kxReciprocalCell* reciprocal = nullptr);
