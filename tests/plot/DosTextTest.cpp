// The bulk reading of DOSCAR data lines gives what reading them line by line with kxSplitBlanks
// and kxPropAtof gives, bit for bit.
#include "plot/DosText.h"
#include "plot/PropertyText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

bool DosTextSameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string Printed(const char* format, double v)
{
    char text[64];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

}  // namespace

TEST(DosText, NumbersAreThoseOfTheGeneralParser)
{
    const char* const awkward[] = {
        // The forms of DOSCARs and their neighbours.
        "1.2458E+00", "-20.000", "0.0000E+00", "-0.0000E+00", "-0.000", "0", "-0", "12", "0.00123", "9.9999E-01",
        "1.0000E+02", "3.1415926535897932", "2.50000000", "1.e5", "1.", ".5", "-.5", "5.E-3",
        // Exactly at and beyond the exact fast range: 2^53 and more digits, 1e22 and 1e23.
        "9007199254740992", "9007199254740993", "9007199254740992.5", "1234567890123456789", "12345678901234567890",
        "0.1234567890123456789", "1e22", "1e23", "1E-22", "1E-23", "4.7E+22", "4.7E-23", "0.1e-21",
        // Hard cases of correct rounding, the ends of the range and what lies beyond.
        "0.30000000000000004", "8.589973e9", "2.2250738585072014E-308", "4.9406564584124654E-324",
        "1.7976931348623157E+308", "1.8E+308", "1.0E+400", "1.0E-400", "0.0E+999", "1E+00000", "1E+0001",
        // Not plain decimals: signs, letters, other separators.
        "+1.5", "+-1", "--1", "-", "+", "E5", "1E", "1E+", "1E-", "1e5x", "1.5.5", "1,5", "0x1A", "nan", "-nan",
        "inf", "-inf", "Infinity", "1d5", "1.0\t2.0", "\t3.5", "\n", "1-2", "٣", "",
    };
    for (const char* word : awkward)
        EXPECT_TRUE(DosTextSameBits(kxDosNumber(word), kxPropAtof(word)))
            << '"' << word << "\" gives " << kxDosNumber(word) << ", not " << kxPropAtof(word);

    // Printed numbers of every size, in the formats that programs write.
    std::mt19937_64 rng(47);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-30, 30);
    const char* const formats[] = {"%.4E", "%.8f", "%10.3f", "%.17g", "%.15e", "%.6e", "%g", "%.0f", "%.20f"};
    for (int i = 0; i < 20000; ++i) {
        const double v = mantissa(rng) * std::pow(10.0, exponent(rng));
        for (const char* format : formats) {
            std::string word = Printed(format, v);
            word.erase(0, word.find_first_not_of(' '));
            ASSERT_TRUE(DosTextSameBits(kxDosNumber(word), kxPropAtof(word))) << word;
        }
    }
}

TEST(DosText, LineChecksAgreeWithTheLineByLineSplit)
{
    // Hand-picked: bytes taken, or 0 when a line does not pass.
    const struct {
        const char* what;
        std::string text;
        uint64_t lines;
        size_t words;
        size_t expect;
    } cases[] = {
        {"two lines of three words", " 1 2 3\n4  5 6 \n7\n", 2, 3, 15},
        {"a line short of words", " 1 2 3\n4 5\n", 2, 3, 0},
        {"more lines than the text", " 1 2 3\n", 2, 3, 0},
        {"no line feed at the end", " 1 2 3\n 1 2 3", 2, 3, 0},
        {"carriage return", " 1 2 3\r\n 1 2 3\n", 2, 3, 0},
        {"byte beyond ASCII", " 1 2 3\n 1 \xC3\xA9 3\n", 2, 3, 0},
        {"NUL byte", std::string(" 1 2 3\n 1 \0 3\n", 14), 2, 3, 0},
        {"bad byte after the last line checked", " 1 2 3\n\r\xff", 1, 3, 7},
        {"tabs are part of words", "1\t2 3\n", 1, 2, 6},
        {"tabs do not separate", "1\t2\t3\n", 1, 2, 0},
        {"an empty line", "\n", 1, 1, 0},
        {"no words wanted, empty line", "\n", 1, 0, 1},
        {"no lines", " 1\n", 0, 1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kxDosCheckLines(c.text, c.lines, c.words, 1000), c.expect) << c.what;

    // Random lines of words and blanks that cross the checker's 64-byte steps, against
    // kxSplitBlanks line by line.
    std::mt19937 rng(11);
    std::vector<std::string_view> words;
    for (int round = 0; round < 400; ++round) {
        std::string text;
        std::vector<std::string> lines;
        const int count = 1 + int(rng() % 12);
        for (int l = 0; l < count; ++l) {
            std::string line;
            const int length = int(rng() % 150);
            for (int k = 0; k < length; ++k) line += " x1.-"[rng() % 5];
            lines.push_back(line);
            text += line + "\n";
        }
        if (rng() % 4 == 0) text.pop_back();  // the last line not ended
        const size_t want = 1 + rng() % 30;
        const size_t limit = 40 + rng() % 120;
        for (uint64_t take = 1; take <= uint64_t(count); ++take) {
            size_t expect = 0, bytes = 0;
            for (uint64_t l = 0; l < take; ++l) {
                kxSplitBlanks(lines[l], words);
                bytes += lines[l].size() + 1;
                if (words.size() < want || lines[l].size() >= limit || bytes > text.size()) {
                    bytes = 0;
                    break;
                }
            }
            expect = bytes;
            ASSERT_EQ(kxDosCheckLines(text, take, want, limit), expect) << "round " << round << " lines " << take;
        }
    }
}

TEST(DosText, RangesJoinAsTheValuesOneByOne)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Signed zeros compare equal, so which one stays depends on the order; a first value that is
    // not a number stays for good.
    const std::vector<std::vector<double>> sequences = {
        {1, 2, 3, 0.5, 7},   {0.0, -0.0, 0.0, -0.0}, {-0.0, 0.0, 1, -0.0}, {nan, 1, -1, 2},
        {1, nan, -1, nan},   {-inf, 3, inf, nan},    {2},                   {nan},
        {nan, nan, -0.0, 0.0}, {5, 4, 3, 2, 1, 0, -0.0},
    };
    for (size_t q = 0; q < sequences.size(); ++q) {
        const std::vector<double>& values = sequences[q];
        // The old way: seeded with the first value, then std::min and std::max in turn.
        bool seeded = false;
        double lo = -10000, hi = -10000;
        for (double v : values) {
            if (!seeded) {
                lo = hi = v;
                seeded = true;
            } else {
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        }
        // Every split into ranges joined in order, after a page that had or had no value yet.
        for (size_t cut = 0; cut <= values.size(); ++cut)
            for (const bool before : {false, true}) {
                kxDosRange a, b;
                for (size_t i = 0; i < values.size(); ++i) (i < cut ? a : b).Add(values[i]);
                bool s = before;
                double l = before ? values[0] : -10000, h = l;
                a.WidenInto(s, l, h);
                b.WidenInto(s, l, h);
                EXPECT_TRUE(s);
                EXPECT_TRUE(DosTextSameBits(l, lo) && DosTextSameBits(h, hi)) << "sequence " << q << " cut " << cut;
            }
    }
}

TEST(DosText, LinesParseIntoColumns)
{
    // A line with more words than wanted, blanks of every width, and words the general parser
    // takes; the columns are 2 apart (room for two lines).
    const std::string text = "  -1.5  0.1E+01 -0.0 +2  7 8\n2.25 nan 1e400   3.5E-01 x\n";
    const bool isX[] = {true, false, true, false};
    double energies[2], columns[8];
    kxDosRange range;
    kxDosParseLines(text, 2, 4, 0.5, energies, columns, 2, isX, range);
    EXPECT_EQ(energies[0], -1.0);
    EXPECT_EQ(energies[1], 2.75);
    EXPECT_EQ(columns[0], 1.0);
    EXPECT_TRUE(std::isnan(columns[1]));
    EXPECT_TRUE(DosTextSameBits(columns[2], -0.0));
    EXPECT_EQ(columns[3], 0.0);  // out of range
    EXPECT_EQ(columns[4], 2.0);
    EXPECT_EQ(columns[5], 0.35);
    EXPECT_EQ(columns[6], 7.0);
    EXPECT_EQ(columns[7], 0.0);  // not a number at all
    // The values of the first and third columns in reading order: 1, 2, nan, 0.35.
    EXPECT_EQ(range.first, 1.0);
    EXPECT_EQ(range.min, 0.35);
    EXPECT_EQ(range.max, 2.0);
}
