// A band structure along a k-path split into segments, as the band pages show it: a segment
// runs from its first k-point to the first later point that carries a label, and its path
// coordinate starts at 0; the pages put the segments end to end.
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

// The cell that turns the Cartesian k-points of a KPOINTS file (in units of 2 pi / scale) into the
// run's own coordinates (fractions of the reciprocal axes): the lattice vectors as rows, in
// Angstrom, and the scale factor of the POSCAR.
struct kxKpointsCell {
    std::array<std::array<double, 3>, 3> lattice{};
    double scale = 1;
};

// The labelled points of the KPOINTS file at `path`: every line after the first two that starts
// with a coordinate word and names a point after its three coordinates, the weight of an explicit
// list and the mark "!" (each optional): "0.5 0 0 ! X", "0 0 0 0 \Gamma", "0 0 0 1 !G". A file
// that writes its points in Cartesian coordinates gives them in reciprocal ones by `cell`, and
// none without it (compared with the run's points as written they would name other points).
// Empty when the file cannot be read or names none.
std::vector<kxKpointLabel> kxReadKpointLabels(const wxString& path, const kxKpointsCell* cell = nullptr);

// The number of k-points per line of a line-mode KPOINTS file at `path` (its second line, when its
// third starts with "L" or "l"); 0 for any other file, or one that cannot be read.
size_t kxKpointsLineLength(const wxString& path);

// Whether the points lie in lines of `length` points each, as a line-mode list generates them:
// their count is a multiple of it, the points of each line are evenly spaced from its first to its
// last (to the digits the files write), a point written twice in a row stands only where one
// line ends and the next begins, and no line runs on straight into the next with the same step.
bool kxBandLinesFit(const std::vector<kxBandPoint>& points, size_t length);

// The points per line that the k-points themselves show: the longest length of at least 3 points
// that fits them (kxBandLinesFit); 0 when none does, as for a list of points written one by one.
size_t kxBandRunLineLength(const std::vector<kxBandPoint>& points);

// The lines of a band path: the run's own points per line (`runLength`, 0 when the run states
// none) where they fit its points, else the KPOINTS beside it (`kpointsLength`) where that fits,
// else what the points show. `told` gets what a person is told when the KPOINTS states other lines
// than those of the run (`what` names the run's file), and stays empty otherwise.
size_t kxBandPathLineLength(const std::vector<kxBandPoint>& points, size_t runLength, size_t kpointsLength,
                            const wxString& what, wxString* told);

// What a person is told when the corners of the line-mode KPOINTS at `path` (of `lineLength` points
// per line) are not the run's k-points where its lines begin and end: the KPOINTS is of another
// run, and its labels would name other points. Cartesian corners are compared in reciprocal
// coordinates by `cell`. Empty when they are the run's, or when the file states other lines or
// Cartesian corners without a cell (nothing to compare).
wxString kxKpointsCornersTold(const std::vector<kxBandPoint>& points, size_t lineLength, const wxString& path,
                              const wxString& what, const kxKpointsCell* cell = nullptr);

// The number of k-points of the band path a KPOINTS file at `path` lists: of a line-mode file its
// points per line times its lines, of an explicit list its points of weight 0 (the path a
// self-consistent grid is followed by) or, without such, all of them; 0 for a mesh, a file that
// cannot be read or one that ends before the points it states.
size_t kxKpointsPathCount(const wxString& path);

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

// The Bravais lattice of a cell as far as the special points of its Brillouin zone are named:
// the simple, body- and face-centred cubic lattices and the hexagonal one, with the axes the
// points are matched along (cube edges; for the hexagonal lattice the first reciprocal axis, the
// one perpendicular to it in the plane, and c).
struct kxLatticeTable {
    enum Kind { NONE, SIMPLE_CUBIC, BODY_CENTRED_CUBIC, FACE_CENTRED_CUBIC, HEXAGONAL } kind = NONE;
    double a = 0, c = 0;
    std::array<std::array<double, 3>, 3> axes{};
    kxReciprocalCell reciprocal{};
};

// Finds the lattice of the cell whose rows are a, b and c (Angstrom), in whatever setting the
// cell is given; false (kind NONE) for any other lattice.
bool kxLatticeOf(const std::array<std::array<double, 3>, 3>& lattice, kxLatticeTable* out);

// The label of the point with fractions (x, y, z) of the cell's reciprocal axes in the table of
// the cell's own lattice (any point of the star of a special point), within the tolerance in
// units of 2 pi / a; empty for any other point and for a lattice without a table.
wxString kxLatticeSpecialPoint(const kxLatticeTable& lattice, double x, double y, double z, double tolerance);

// The k-points, by position, that make a band structure out of a run's `count` points: when some
// have weight 0 (the path a hybrid-functional band run adds after the weighted grid of its
// self-consistent cycle) those alone, else every point. Weights missing at the end (a list
// shorter than `count`) leave the choice to every point.
std::vector<size_t> kxBandPathPoints(const std::vector<double>& weights, size_t count);

// True when a band block's path is one k-point: every band of it a single energy, no line to draw.
bool kxBandPathIsOnePoint(const _ldospd& block);
// What a band page of such a path says.
inline const char* const kxOnePointPathText = "The band path is a single k-point: there is no band to draw along it.";

// Fills `block` with the segments of the path: energies[k * stride + band * nSpin + spin] is
// the energy of that band and spin channel at k-point k (NaN where the file had none). A segment
// takes at most `perSegment` points. `prepared` data sets are made first (at least as many as
// segments are filled); every segment is named by its start label and a blank ("1 " without
// one), then its end label and a blank when a later point of it had one, else the label of its
// last point alone ("2 " without one; always "2 " with `lastLabel` false). A labelled point that
// is not followed by another labelled one (its repetition or the other end of a jump) starts the
// next segment as well. Sets nSets, nSub, nSpin, setNames and data. The x values run along the
// path from 0 in each segment: the steps between the points as written, or their lengths in
// reciprocal space when `reciprocal` is given.
// With `lineLength` > 0 (the points of a line-mode KPOINTS, which generates every line of the
// path with that many points) and a point count it divides, the segments are those lines
// whatever the labels: each named by the labels of its two ends ("1 " and "2 " where there is
// none), a repeated corner or a jump between two lines (K|U) being no step of the path.
void kxBandSegments(const std::vector<kxBandPoint>& points, const std::vector<double>& energies, int nBands,
                    int nSpin, size_t perSegment, size_t prepared, const kxLabelOf& label, _ldospd* block,
                    bool lastLabel = true, const kxReciprocalCell* reciprocal = nullptr, size_t lineLength = 0);
