// The data lines of a DOSCAR read in bulk: whole blocks of lines are checked at once and their
// numbers parsed straight into columns, with the values the line-by-line reading gives
// (kxSplitBlanks and kxPropAtof), bit for bit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The value kxPropAtof gives for `word`, a word without blanks. The plain decimal forms of these
// files ("-1.2345E+01", "0.00123", "12") are converted directly where that is exact (at most
// 2^53 as digits and a power of ten up to 22); anything else goes through kxPropAtof.
double kxDosNumber(std::string_view word);

// Checks the first `lines` lines of `text`: each ends at a line feed, is shorter than `limit`
// bytes, holds only the blank, the tab and printable ASCII (a line with a control byte is read
// line by line, where the stray-byte rule judges it), and has at least `words` words (separated
// by blanks). The bytes these lines take, or 0 when one of them does not pass.
size_t kxDosCheckLines(std::string_view text, uint64_t lines, size_t words, size_t limit);

// The range of the horizontal values of a block as the reader keeps it: the first value, and
// the smallest and largest of the values that are numbers (found in reading order, so that of
// equal values such as 0 and -0 the first stays).
struct kxDosRange {
    bool any = false;       // a value was seen
    double first = 0;
    bool numbers = false;   // one of them was a number
    double min = 0, max = 0;

    void Add(double v);
    // Widens `min` and `max` (`seeded` telling whether they hold a value yet) by this range,
    // exactly as adding its values one by one with std::min and std::max would.
    void WidenInto(bool& seeded, double& min, double& max) const;
};

// Parses lines that kxDosCheckLines passed with at least `values` + 1 words: the first word of
// line i goes to energies[i] (plus `offset`), the next `values` words to columns[k * stride + i]
// for k = 0 .. values - 1. isX[k] tells which columns count for `range`, in reading order. Words
// that a line lacks read as 0.
void kxDosParseLines(std::string_view text, size_t lines, size_t values, double offset, double* energies,
                     double* columns, size_t stride, const bool* isX, kxDosRange& range);
