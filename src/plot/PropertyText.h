// Text helpers of the property readers and writers: numbers read and written with a decimal
// point whatever the locale, lines split at blanks, and output files that replace their target
// only when they were written whole.
#pragma once

#include <wx/string.h>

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

// Whether `line` holds `what`.
inline bool kxHas(std::string_view line, const char* what) { return line.find(what) != std::string_view::npos; }

// `count` characters of a fixed-column line from `start` (from 0); what the line does not hold
// is empty.
inline std::string_view kxColumns(std::string_view line, size_t start, size_t count)
{
    return start >= line.size() ? std::string_view() : line.substr(start, count);
}

// Splits at blanks (only the blank character separates); empty words are dropped.
void kxSplitBlanks(std::string_view line, std::vector<std::string_view>& words);

// printf into `out` with the C locale's number formatting.
void kxAppendC(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Writes `text` to `path` through a temporary file beside it and a rename; false (target
// untouched) when anything fails.
bool kxWriteTextFile(const wxString& path, const std::string& text);
