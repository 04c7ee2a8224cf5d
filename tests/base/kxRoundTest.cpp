#include <gtest/gtest.h>

#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "base/kxRound.h"
#include "support/TestSupport.h"

namespace {

double FromBits(std::uint64_t bits)
{
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

}  // namespace

// The generated table holds numpy's rint (half to even) of halves, their neighbours,
// 0.49999999999999994 and numbers of every size; the program's rounding gives the same values
// there (the sign of a zero result is a departure of its own, below).
TEST(kxRound, AgreesWithNumpyRintOverTheGeneratedTable)
{
    std::ifstream in(TestData("plot/round-rint.txt"));
    ASSERT_TRUE(in.good());
    std::string line;
    int rows = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::uint64_t xb = 0, rb = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%" SCNx64 " %" SCNx64, &xb, &rb), 2) << line;
        const double got = kx_round(FromBits(xb));
        const double want = FromBits(rb);
        EXPECT_EQ(got, want) << line;
        ++rows;
    }
    EXPECT_GT(rows, 300);
}

// Where the program's rule differs from half-to-even, or needs a closer look.
TEST(kxRound, DeparturesAndSpecialValues)
{
    struct Case {
        double x, want;   // the sign of a zero matters
    };
    const Case cases[] = {
        // An exact half whose ceiling does not fit 32 bits narrows to the most negative 32-bit
        // value, which counts as even: the ceiling comes back (half-to-even gives 4294967296 and
        // -2147483650).
        {4294967296.5, 4294967297.0},
        {-2147483649.5, -2147483649.0},
        {2147483647.5, 2147483648.0},
        // The number just above 0.5: x + 0.5 rounds onto 1.0, a whole number, so x counts as a
        // half; ceil(x) = 1 is odd and floor(x) = 0 comes back (half-to-even gives 1).
        {0.5000000000000001, 0.0},
        // -0.5 rounds to a negative zero (the half-way rule returns ceil(-0.5)); other small
        // negative numbers to a positive zero (floor(x + 0.5)), where half-to-even gives -0.
        {-0.5, -0.0},
        {-0.3, 0.0},
        {0.5, 0.0},
        {1.5, 2.0},
        {2.4, 2.0},
        {-1.5, -2.0},
        {2.5, 2.0},
        {3.5, 4.0},
        {-2.5, -2.0},
        {-3.5, -4.0},
        {0.49999999999999994, 0.0},
    };
    for (const Case& c : cases) {
        const double got = kx_round(c.x);
        EXPECT_EQ(got, c.want) << c.x;
        EXPECT_EQ(std::signbit(got), std::signbit(c.want)) << c.x;
    }
    EXPECT_TRUE(std::isnan(kx_round(std::nan(""))));
    EXPECT_EQ(kx_round(INFINITY), INFINITY);
}

TEST(kxRound, TruncationToIntClampsAndMapsNanToZero)
{
    EXPECT_EQ(kx_trunc_int(2.9L), 2);
    EXPECT_EQ(kx_trunc_int(-2.9L), -2);
    EXPECT_EQ(kx_trunc_int(1e12L), INT_MAX);
    EXPECT_EQ(kx_trunc_int(-1e12L), INT_MIN);
    EXPECT_EQ(kx_trunc_int(std::nanl("")), 0);
}
