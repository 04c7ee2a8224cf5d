// Phonon frequencies along a q path from the forces of finite-displacement runs: force constants
// from the force changes, one dynamical matrix per q point (built and solved one at a time, in
// extended precision with JAMA's eigenvalue solver) and the frequencies in THz as the curves of a
// property page.
#pragma once

#include "model/veca.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <array>
#include <memory>
#include <vector>

struct _ldospd;

// One segment of the q path: from q0 to q1 in `points` steps (q1 itself is the next segment's
// start, or the last point of the path).
struct kxQSegment {
    double q0[3] = {0, 0, 0};
    double q1[3] = {0, 0, 0};
    wxString startLabel, endLabel;
    int points = 0;
};

struct kxPhononInput {
    int displaced = 0;            // N: the first N atoms were displaced
    std::vector<veca> positions;  // every atom (M), Cartesian, Angstrom
    std::vector<double> masses;   // amu, per atom
    // change[3 i + d][s]: the force change of atom s when atom i moved along axis d (eV/Angstrom).
    std::vector<std::vector<veca>> change;
    double cell[3] = {0, 0, 0};   // the box lengths along x, y and z
    double displacement = 0;      // fraction of the box length
    long double lattice[3] = {0, 0, 0};  // the length unit of the q coordinates per axis
    std::vector<kxQSegment> segments;
};

class PhononDispersion {
public:
    static constexpr long kMaxQPoints = 100000;
    // What stands in the way of a dispersion, as the message the person reads; empty when none.
    static wxString Problem(const kxPhononInput& in);
    // The q points: every segment's points from its start, then the last segment's end.
    static std::vector<std::array<long double, 3>> QPath(const std::vector<kxQSegment>& segments);
    // The x positions of the path labels: 0, then each segment's end at (points so far) / K.
    static std::vector<double> LabelPositions(const std::vector<kxQSegment>& segments);

    // Computes frequencies[p][k] (THz) for every q point p and eigenvalue k in the solver's order.
    // A negative eigenvalue gives minus the root of its magnitude.
    void Compute(const kxPhononInput& in);
    // The page's block: sets "R", "X0" ... "X(n-1)"; curve k holds (p / K, frequency k at p).
    std::shared_ptr<_ldospd> MakeBlock() const;

    std::vector<std::vector<double>> frequencies;
    size_t order = 0;  // 3N
};
