// Arithmetic shared by the element tests of the space-group finder.
#pragma once

#include "base/kxConstants.h"
#include "model/SpatialGrid.h"
#include "model/kvoatom.h"
#include "model/kvo_cryst.h"
#include "model/veca.h"

#include <cmath>
#include <functional>
#include <vector>

namespace symtest {

// The value that "subtract 1 while v > hi" ends with, computed at once: v - n in (hi - 1, hi].
// A value that is not finite comes back unchanged.
template <class T>
T LowerTo(T v, T hi)
{
    if (!(v > hi) || !std::isfinite(v)) return v;
    T r = v - std::ceil(v - hi);
    if (r > hi) r -= 1;
    if (r <= hi - 1) r += 1;
    return r;
}

// The value that "add 1 while v < lo" ends with: v + n in [lo, lo + 1).
template <class T>
T RaiseTo(T v, T lo)
{
    if (!(v < lo) || !std::isfinite(v)) return v;
    T r = v + std::ceil(lo - v);
    if (r < lo) r += 1;
    if (r >= lo + 1) r -= 1;
    return r;
}

// A cell coordinate folded into the window [-tol, 1 - tol] that the rotoinversion and fourfold
// tests compare in: raised, then lowered.
template <class T>
T Window(T v, T tol)
{
    return LowerTo(RaiseTo(v, -tol), 1 - tol);
}

// Angle of (a, b) from the a axis towards the b axis, in (pi/2, 5pi/2]; on the axis itself
// (a = b = 0) it is 90 degrees, which with a radius of 0 puts every image on the axis.
inline double PolarAngle(double a, double b)
{
    if (a != 0) {
        const double phi = std::atan(b / a);
        return a < 0 ? phi + kxPi : phi + 2 * kxPi;
    }
    return b < 0 ? 1.5 * kxPi : 0.5 * kxPi;
}

// A vector with exactly these components (the constructors of veca clamp to +-1000).
inline veca Raw(double x, double y, double z)
{
    veca v;
    v.x = x;
    v.y = y;
    v.z = z;
    return v;
}

inline bool Finite(const veca& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// True when the cell's two matrices are finite and inverse to each other: a cell without an
// inverse gives no cell coordinates to compare.
bool CellUsable(const cryst* cell);

// True when `tol` can serve as a tolerance: a positive finite number.
inline bool ToleranceUsable(double tol)
{
    return std::isfinite(tol) && tol > 0;
}

// The start of a test on a list of Cartesian positions: every atom gets the number 0 and `frac`
// the cell coordinates of all of them. False when there is nothing to walk; `verdict` is then the
// test's answer: true for an empty list (or none), false when the cell or the tolerance gives
// nothing to compare.
bool BeginCartesian(atomL* list, const cryst* cell, int step, double tol, std::vector<veca>* frac, bool* verdict);

// The partners of a test: one key per list entry (the values the test compares, in the order of
// the list) with the entry's element. A key matches a target when every component differs from
// the target's by less than the tolerance (strictly); only entries of the same element count.
// Entries whose key is not finite never match.
class PartnerIndex {
public:
    explicit PartnerIndex(double tol) : index_(tol), tol_(tol) {}

    void Add(const veca& key, int element);
    size_t size() const { return types_.size(); }

    // The first entry after `after` (in list order) matching (x, y, z) that `accept` (when given)
    // takes; -1 when there is none.
    long First(double x, double y, double z, int element, long after = -1,
               const std::function<bool(long)>& accept = nullptr) const;
    // The same where the components flagged in `wrap` may also match one cell up or down: the
    // first entry over the target and its shifts by -1 and +1 along those components.
    long FirstShifted(const double target[3], const bool wrap[3], int element, long after,
                      const std::function<bool(long)>& accept) const;

private:
    kxNearIndex index_;
    double tol_;
    std::vector<int> types_;
    bool any_ = false;
    double lo_[3] = {0, 0, 0};
    double hi_[3] = {0, 0, 0};
};

}  // namespace symtest
