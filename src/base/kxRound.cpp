#include "base/kxRound.h"

#include <cstdint>

namespace {

// The narrowing of a double to a 32-bit integer as the processor does it: out of range and NaN
// give the most negative value.
std::int32_t NarrowToInt32(double v)
{
    if (!(v > -2147483649.0 && v < 2147483648.0)) return INT32_MIN;
    return static_cast<std::int32_t>(v);
}

}  // namespace

double kx_round(double x)
{
    const double a = x + 0.5;
    const double up = std::ceil(a);
    const double down = std::floor(a);
    if (up != down || std::isnan(up) || std::isnan(down)) return std::floor(x + 0.5);
    // x + 0.5 is whole: x lies half-way between two integers (or was rounded onto it).
    const double c = std::ceil(x);
    return (NarrowToInt32(c) % 2 == 0) ? c : std::floor(x);
}
