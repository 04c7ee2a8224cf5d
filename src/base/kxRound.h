// The program's own rounding and the safe narrowing of computed values to int.
#pragma once

#include <climits>
#include <cmath>

// Rounds to the nearest whole number; an exact half goes to the even neighbour, judged by the
// ceiling narrowed to a 32-bit integer. Where that ceiling does not fit 32 bits it narrows to the
// most negative 32-bit value, which counts as even, so such a half gives the ceiling. -0.5 gives
// -0; a NaN comes back unchanged.
double kx_round(double x);

// Truncation toward zero into the int range: values beyond it give INT_MIN or INT_MAX, a NaN gives
// 0. Plot coordinates of far-off points go through it so that they never wrap around.
inline int kx_trunc_int(long double v)
{
    if (std::isnan(v)) return 0;
    if (v >= static_cast<long double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<long double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}
