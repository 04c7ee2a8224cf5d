// Text helpers of the property readers and writers: numbers read and written with a decimal
// point whatever the locale, lines split at blanks, and output files that replace their target
// only when they were written whole.
#pragma once

#include "base/PrivateFileWriter.h"
#include "base/kxCutLine.h"  // kxWordIsNumber, kxWordStartsNumber

#include <wx/string.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// The number at the start of `s` (leading blanks skipped), 0 when there is none; a decimal point
// in every locale.
double kxPropAtof(std::string_view s);
// The integer at the start of `s` as matoi reads it (automatic base).
int kxPropAtoi(std::string_view s);

// A count at the start of `s` (leading blanks skipped): decimal also with leading zeros, 0 when
// there is no number, limited to the int range.
int kxPropCount(std::string_view s);

// Whether `word` is a decimal integer (an optional sign and digits), and nothing else.
bool kxPropIsInteger(std::string_view word);
// Whether the first `count` words are numbers (false when there are fewer).
bool kxPropLeadingNumbers(const std::vector<std::string_view>& words, size_t count);

// The message of a property file that is not what its door reads, or is cut short or damaged:
// "Corrupt File?\nAborting!", the file and what is wrong with it.
wxString kxPropCorruptText(const wxString& path, const wxString& why);

// Whether the file at `path` ends inside a line: it is not empty and its last byte is no line
// feed. The programs whose files the property doors read end every line, so such a file was cut.
bool kxPropFileEndsInsideLine(const wxString& path);

// Whether the file at `path` ends inside a line that holds fewer leading numbers than the line
// before it, or whose last number is written shorter than its column is above it, where the
// column keeps one form (its digits after the point, its exponent): a column file cut inside its
// last line. A row named by a word ("tot") is matched by the numbers after its first word. A last
// line without its line feed whose numbers are all there is a whole line; so is one whose column
// is written freely (in several forms above it).
bool kxPropLastLineLacksNumbers(const wxString& path);

// Whether `line` holds `what`.
inline bool kxHas(std::string_view line, const char* what) { return line.find(what) != std::string_view::npos; }

// `count` characters of a fixed-column line from `start` (from 0); what the line does not hold
// is empty.
inline std::string_view kxColumns(std::string_view line, size_t start, size_t count)
{
    return start >= line.size() ? std::string_view() : line.substr(start, count);
}

// The size of a grid of counts read from a file, for checking it against the file: a count of 0
// stands for 1, so that an empty dimension does not let the others grow without bound (they are
// still looped over and allocated); negative when a count is.
inline double kxPropCells(std::initializer_list<double> counts)
{
    double cells = 1;
    for (double c : counts) cells *= c < 0 ? -1 : c < 1 ? 1 : c;
    return cells < 0 ? -1 : cells;
}

// Splits at blanks (only the blank character separates); empty words are dropped.
void kxSplitBlanks(std::string_view line, std::vector<std::string_view>& words);

// printf into `out` with the C locale's number formatting.
void kxAppendC(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
