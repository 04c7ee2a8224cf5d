/*
 * Turns the force changes of finite-displacement runs into phonon frequencies along a q path and
 * packs them as plot curves. Problem is the gate: Compute indexes and divides without checks of
 * its own, so it needs input for which Problem returned an empty text. Compute builds the force
 * constants once, then fills and solves one matrix per point from QPath, leaving its results in
 * frequencies and order. MakeBlock reads those two members, so it comes after Compute.
 * LabelPositions uses the same point count as QPath, which keeps labels and curves on one x scale.
 */
#include "analysis/PhononDispersion.h"

#include "base/kxConstants.h"
#include "model/PropData.h"
#include "model/kvorecords.h"

#include <jama/jama_eig.h>
#include <tnt/tnt_array1d.h>
#include <tnt/tnt_array2d.h>

#include <algorithm>
#include <cmath>

namespace {

// eV / (Angstrom^2 amu) in 1 / s^2.
constexpr long double kToPerSecond2 = 9.645e27L;
// 2 pi 10^12: angular frequency in 1 / s to THz.
constexpr double kToTHz = 6283185307179.586;

// A neighbour s of displaced atom i within the cut-off, at the minimum-image vector u.
struct Neighbour {
    // Both index the full position list, but i stays below the number of displaced atoms while s
    // runs over every atom.
    size_t i, s;
    veca u;
};

// Subtracts the nearest whole number of boxes: d = 9 in a box of 10 gives -1. A box length of zero
// or less leaves d as it is.
double MinimumImage(double d, double box) { return box > 0 ? d - box * std::round(d / box) : d; }

}  // namespace

wxString PhononDispersion::Problem(const kxPhononInput& in)
{
    if (in.displaced < 1 || in.positions.empty())
        return "The phonon job has no displaced atom: no phonon dispersion.";
    // The cast to size_t relies on the check above having turned away counts below 1. Each
    // displaced atom needs three runs, one per axis.
    if (size_t(in.displaced) > in.positions.size() || in.change.size() < size_t(3 * in.displaced) ||
        in.masses.size() < in.positions.size())
        return "The phonon job has fewer atoms or runs than it displaces: no phonon dispersion.";
    // Written as a negated comparison, like the checks below; the displacement becomes a divisor
    // in Compute.
    if (!(in.displacement != 0) || !std::isfinite(in.displacement))
        return "The phonon job gives no displacement (ATOMSDISPLACE:): no phonon dispersion.";
    if (in.segments.empty()) return "The phonon job gives no q path (START_Q:): no phonon dispersion.";
    // Starts at 1 for the closing end point that QPath adds after the last segment.
    long total = 1;
    for (const kxQSegment& g : in.segments) {
        if (g.points < 0) return "A q path segment of the phonon job has a negative number of points.";
        total += g.points;
        // Each point is a matrix to solve: a mistyped count must not run for days.
        if (total > kMaxQPoints) return "The q path of the phonon job has more points than can be computed.";
    }
    // The negated comparison also turns away NaN. Compute divides by half of each lattice value.
    for (int k = 0; k < 3; ++k)
        if (!(in.cell[k] > 0) || !(in.lattice[k] != 0)) return "The phonon job has no cell or no LATTICE: line.";
    // Compute divides by these masses and takes roots of their products.
    for (double m : in.masses)
        if (!(m > 0)) return "An atom of the phonon job has no mass (POMASS): no phonon dispersion.";
    return wxString();
}

std::vector<std::array<long double, 3>> PhononDispersion::QPath(const std::vector<kxQSegment>& segments)
{
    std::vector<std::array<long double, 3>> q;
    // The end of a segment is left out so that a joint shared by two segments appears once. From 0
    // to 0.5 in 5 points gives 0, 0.1, 0.2, 0.3, 0.4. A segment with 0 points adds nothing and
    // never reaches the division.
    for (const kxQSegment& g : segments)
        for (int t = 0; t < g.points; ++t) {
            std::array<long double, 3> p;
            for (int k = 0; k < 3; ++k)
                p[size_t(k)] = g.q0[k] + (long double)t * ((long double)g.q1[k] - g.q0[k]) / g.points;
            q.push_back(p);
        }
    if (!segments.empty()) {
        const kxQSegment& last = segments.back();
        q.push_back({last.q1[0], last.q1[1], last.q1[2]});
    }
    return q;
}

// Two segments of 10 points make 21 q points, so the labels stand at 0, 10/21 and 20/21, the last
// one on the final point of the curves.
std::vector<double> PhononDispersion::LabelPositions(const std::vector<kxQSegment>& segments)
{
    long total = 1;
    for (const kxQSegment& g : segments) total += g.points;
    std::vector<double> x{0.0};
    long sofar = 0;
    for (const kxQSegment& g : segments) {
        sofar += g.points;
        x.push_back(double(sofar) / double(total));
    }
    return x;
}

void PhononDispersion::Compute(const kxPhononInput& in)
{
    frequencies.clear();
    const size_t N = size_t(in.displaced), M = in.positions.size();
    order = 3 * N;
    // The displacement is a fraction of the box, so its length differs per axis: 0.01 in a box of
    // 10 Angstrom is 0.1 Angstrom.
    const double d[3] = {in.displacement * in.cell[0], in.displacement * in.cell[1], in.displacement * in.cell[2]};
    // Staying below half the shortest box edge means that at most one image of an atom can fall
    // inside the cut-off. Edges 10, 12 and 15 give 4.
    const double R = std::min(std::min(in.cell[0], in.cell[1]), in.cell[2]) / 2 - 1;

    // Force constants F[i][s][alpha][beta] of every displaced atom i and its neighbours s; the
    // difference vector takes the nearest image, so an atom near a box face keeps the neighbours
    // across that face.
    std::vector<Neighbour> neighbours;
    // Grows in step with neighbours: entry k of both describes the same pair.
    std::vector<std::array<long double, 9>> F;
    for (size_t i = 0; i < N; ++i)
        for (size_t s = 0; s < M; ++s) {
            // The displaced atom's own force change is not used; its diagonal block is built from
            // its neighbours below.
            if (s == i) continue;
            veca u(MinimumImage(in.positions[s].x - in.positions[i].x, in.cell[0]),
                   MinimumImage(in.positions[s].y - in.positions[i].y, in.cell[1]),
                   MinimumImage(in.positions[s].z - in.positions[i].z, in.cell[2]));
            if (!(u.x * u.x + u.y * u.y + u.z * u.z < R * R)) continue;
            std::array<long double, 9> f;
            // A force constant is minus the force change per length moved, with a the axis of the
            // move and the column the axis of the force. A change of -0.5 over 0.1 Angstrom gives
            // 5.
            for (int a = 0; a < 3; ++a) {
                const veca& c = in.change[3 * i + size_t(a)][s];
                f[size_t(3 * a + 0)] = -c.x / d[a];
                f[size_t(3 * a + 1)] = -c.y / d[a];
                f[size_t(3 * a + 2)] = -c.z / d[a];
            }
            neighbours.push_back({i, s, u});
            F.push_back(f);
        }

    const auto qs = QPath(in.segments);
    const int n = int(order);
    TNT::Array2D<long double> D(n, n);
    TNT::Array1D<long double> lambda(n);
    for (const auto& q : qs) {
        // The blocks below are summed with +=, so the matrix must start from zero at every q
        // point.
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c) D[r][c] = 0;
        for (size_t k = 0; k < neighbours.size(); ++k) {
            const Neighbour& nb = neighbours[k];
            const veca& u = nb.u;
            // Half the phase between the pair, pi q u / lattice summed over the axes. With q = 0.5
            // and u one lattice length along x, A is pi / 2 and S is 1.
            const double A = double((q[0] * u.x / (in.lattice[0] / 2) + q[1] * u.y / (in.lattice[1] / 2) +
                                     q[2] * u.z / (in.lattice[2] / 2)) *
                                    0.5L * kxPiL);
            const double S = std::sin(A);
            for (size_t j = 0; j < N; ++j) {
                const size_t i = nb.i;
                if (j == i) {
                    // -2 S^2 equals cos(2A) - 1, so the diagonal blocks vanish at q = 0.
                    const double factor = (1.0 / in.masses[i]) * (-2 * S * S);
                    for (int a = 0; a < 3; ++a)
                        for (int b = 0; b < 3; ++b) D[int(3 * j) + a][int(3 * i) + b] += F[k][size_t(3 * a + b)] * factor;
                } else {
                    const veca w(in.positions[j].x - in.positions[i].x, in.positions[j].y - in.positions[i].y,
                                 in.positions[j].z - in.positions[i].z);
                    const double B = double((q[0] * w.x + q[1] * w.y + q[2] * w.z) * 0.5L * kxPiL);
                    const double mass = std::cos(B) / std::sqrt(in.masses[i] * in.masses[j]);
                    const double bracket = 1 - 2 * S * S - std::sin(B) * S;
                    for (int a = 0; a < 3; ++a)
                        for (int b = 0; b < 3; ++b)
                            D[int(3 * j) + a][int(3 * i) + b] += F[k][size_t(3 * a + b)] * (mass * bracket);
                }
            }
        }
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c) D[r][c] *= kToPerSecond2;
        // After the scaling the eigenvalues are squared angular frequencies. Only their real parts
        // are read, and curve k is the k-th value in the solver's order, with no matching of modes
        // between neighbouring q points.
        JAMA::Eigenvalue<long double> solver(D);
        solver.getRealEigenvalues(lambda);
        std::vector<double> row(order);
        for (int k = 0; k < n; ++k) {
            // An unstable mode shows below zero instead of as a gap in the curve.
            const long double root = std::sqrt(std::fabs(lambda[k]));
            // The sign is put back after the root: an eigenvalue of about -3.95e25 gives -1 THz.
            row[size_t(k)] = double(lambda[k] < 0 ? -root : root) / kToTHz;
        }
        frequencies.push_back(std::move(row));
    }
}

std::shared_ptr<_ldospd> PhononDispersion::MakeBlock() const
{
    auto block = std::make_shared<_ldospd>();
    const size_t n = order;
    block->nSets = int(n + 1);
    block->nSub = 1;
    block->nSpin = 1;
    block->setNames.Clear();
    block->setNames.Add("R");
    for (size_t k = 0; k < n; ++k) block->setNames.Add(wxString::Format("X%d", int(k)));
    block->data.Clear();
    for (size_t k = 0; k <= n; ++k) block->data.Append(new dataset(int(k), 1, 1));
    const size_t K = frequencies.size();
    block->xMin = 0;
    // The x of the last point, since point p is drawn at p / K; it matches the last value of
    // LabelPositions.
    block->xMax = K > 0 ? double(K - 1) / double(K) : 0;
    block->yMin = 0;
    block->yMax = 500;
    block->yMinShown = block->yMin;
    block->yMaxShown = block->yMax;
    for (size_t p = 0; p < K; ++p)
        for (size_t k = 0; k < n; ++k) {
            _datapoints* pts = block->data.Item(k)->Get_Set(0, 0);
            pts->x.push_back(double(p) / double(K));
            pts->y.push_back(frequencies[p][k]);
        }
    return block;
}
