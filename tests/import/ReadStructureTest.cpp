/*
 * Checks the number parser and the line splitter of the structure readers against simple
 * references. kxParseReal is compared with hand-picked cases and with std::from_chars on generated
 * numbers, and kxSplitViews with a plain byte-by-byte splitter. Parsed numbers are compared by
 * their bits, so an error in the last place or a lost sign of zero fails the test.
 */
#include <gtest/gtest.h>

#include "import/ReadStructure.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// What a correctly rounding conversion gives for a word in the C form (point, 'e').
bool ReadStructureReference(const std::string& word, double* v)
{
    // from_chars skips no blanks and takes no leading plus, so the caller has to strip padding
    // first. Requiring ptr at the end of the word rejects a number followed by other characters.
    const auto r = std::from_chars(word.data(), word.data() + word.size(), *v, std::chars_format::general);
    return r.ec == std::errc() && r.ptr == word.data() + word.size();
}

// Comparing bit patterns tells -0.0 from 0.0, which compare equal as doubles.
uint64_t Bits(double v)
{
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// The words of a line split at blanks, one byte at a time.
std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> out;
    std::string word;
    for (char c : line) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (!word.empty()) out.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    // The last word has no blank after it when the line ends there, so the loop has not stored it
    // yet.
    if (!word.empty()) out.push_back(word);
    return out;
}

}  // namespace

TEST(ReadStructure, ParseRealOfWrittenNumbers)
{
    // The value column counts only where ok is true. The exponent letter may be D, as in 7D+02 =
    // 700, a comma stands for the point, and a bracketed suffix is dropped, so 1.5(3) reads as
    // 1.5.
    const struct {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"-12.345678901234", true, -12.345678901234},
        {"0.000012345", true, 0.000012345},
        {"1.5e-3", true, 1.5e-3},
        {"7D+02", true, 700},
        {"7d2", true, 700},
        {"+3.25", true, 3.25},
        {"1.", true, 1},
        {".5", true, 0.5},
        {"-.5", true, -0.5},
        {"1,5", true, 1.5},
        {"1.5(3)", true, 1.5},
        {"  2.5\t", true, 2.5},
        {"9007199254740992", true, 9007199254740992.0},
        {"9007199254740993", true, 9007199254740992.0},  // rounds to even
        {"1e22", true, 1e22},
        {"1e23", true, 1e23},
        {"1e-22", true, 1e-22},
        {"4.9e-324", true, 4.9e-324},
        {"1.7976931348623157e308", true, 1.7976931348623157e308},
        {"123456789012345678901234567890", true, 123456789012345678901234567890.0},
        {"", false, 0},
        {"-", false, 0},
        {".", false, 0},
        {"e5", false, 0},
        {"1e", false, 0},
        {"1e+", false, 0},
        {"1.2.3", false, 0},
        {"--1", false, 0},
        {"1x", false, 0},
        {"nan", false, 0},
        {"inf", false, 0},
        {"1e999", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // None of the expected values is -99, so a parser that reports success without storing a
        // number is caught.
        double v = -99;
        EXPECT_EQ(kxParseReal(std::string(c.text), &v), c.ok);
        if (c.ok) {
            EXPECT_EQ(Bits(v), Bits(c.value));
        }
    }
    double negativeZero = 1;
    ASSERT_TRUE(kxParseReal(std::string("-0.000"), &negativeZero));
    // Either zero equals 0, so only signbit shows that the minus sign survived.
    EXPECT_TRUE(negativeZero == 0 && std::signbit(negativeZero));
}

// Numbers as programs print them, in fixed and exponent form with many precisions: each reads as
// the correctly rounded value, bit for bit.
TEST(ReadStructure, ParseRealIsCorrectlyRounded)
{
    std::mt19937_64 rng(17);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::uniform_int_distribution<int> scale(-30, 30);
    const char* formats[] = {"%.8f", "%.12f", "%21.12f", "%.15g", "%.17g", "%.10E", "%.16e", "%.3f"};
    // The longest text comes from %.12f near 1e30: a sign, 31 digits, the point and 12 decimals
    // make 45 characters, which fits with the terminator.
    char text[64];
    for (int i = 0; i < 40000; ++i) {
        const double x = unit(rng) * std::pow(10.0, scale(rng));
        std::snprintf(text, sizeof text, formats[i % 8], x);
        // Programs write a point; the C library writes the locale's separator (a comma under the
        // decimal-comma run of the suite).
        for (char* c = text; *c; ++c)
            if (*c == ',') *c = '.';
        double expected = 0, got = 0;
        std::string word(text);
        // %21.12f pads short numbers on the left. The blanks are removed for the reference only;
        // kxParseReal gets the padded text and must skip them itself.
        word.erase(0, word.find_first_not_of(' '));
        ASSERT_TRUE(ReadStructureReference(word, &expected)) << word;
        ASSERT_TRUE(kxParseReal(std::string(text), &got)) << text;
        ASSERT_EQ(Bits(got), Bits(expected)) << text;
    }
}

TEST(ReadStructure, SplitViewsAtBlanks)
{
    std::vector<std::string> lines = {
        "",
        "   ",
        "a",
        " a b  c ",
        "C        12.345678901234       -0.000000000001      129.999999999999",
        "0123456789abcdef0123456789abcdef",  // one word over two steps
        "0123456789abcde f0123456789abcde f",
        "\tword\r\n",
        "x                               y",
    };
    std::mt19937 rng(3);
    const char alphabet[] = "ab \t\r\nxy.-";
    for (int i = 0; i < 3000; ++i) {
        // Lengths run from 0 to 89, and four of the ten characters are blanks, so runs of blanks
        // and blanks at either end turn up often. The modulus leaves out the terminating NUL of
        // the alphabet.
        std::string line(size_t(rng() % 90), ' ');
        for (char& c : line) c = alphabet[rng() % (sizeof alphabet - 1)];
        lines.push_back(line);
    }
    // One vector serves all the calls, so words left over from an earlier line would show up as a
    // mismatch. The views own no text, hence the copy into strings before comparing.
    std::vector<std::string_view> words;
    for (const std::string& line : lines) {
        kxSplitViews(line, words);
        const std::vector<std::string> got(words.begin(), words.end());
        ASSERT_EQ(got, Words(line)) << '"' << line << '"';
    }
    // Other separators are blanks too.
    kxSplitViews("a,b;;c d", words, ",;");
    // The two semicolons in a row give no empty word, and the space still separates c from d
    // although only the comma and semicolon are passed.
    EXPECT_EQ(std::vector<std::string>(words.begin(), words.end()), (std::vector<std::string>{"a", "b", "c", "d"}));
}
