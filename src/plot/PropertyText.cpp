/*
 * Turns pieces of property file lines into numbers and words, looks at the end of a file to tell
 * whether it was cut, and formats numbers for output. The parsers work on string views, which need
 * no terminating null, and answer 0 or false for text they cannot use. kxSplitBlanks produces the
 * word views that kxPropLeadingNumbers then tests. The file checks read only the end of the file
 * and close their descriptor before answering.
 */
#include "plot/PropertyText.h"
#include "base/kxCutLine.h"

#include "model/AddHelp.h"
#include "preferences/PrefFiles.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

double kxPropAtof(std::string_view s)
{
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
    // from_chars accepts a minus sign but no plus, so "+1.5" needs its plus skipped here.
    if (i < s.size() && s[i] == '+') ++i;
    double v = 0.0;
    const char* b = s.data() + i;
    const auto r = std::from_chars(b, s.data() + s.size(), v, std::chars_format::general);
    // "1e999" gives 0, not infinity.
    if (r.ec == std::errc::result_out_of_range) return 0.0;
    // Text after the number is ignored: "1.5abc" gives 1.5, while "abc" consumes nothing and gives
    // 0.
    return r.ptr == b ? 0.0 : v;
}

int kxPropAtoi(std::string_view s)
{
    const int64_t v = matoi(wxString::FromUTF8(s.data(), s.size()));
    // Out of range means 0 here, whereas kxPropCount clamps.
    if (v > INT32_MAX || v < INT32_MIN) return 0;
    return int(v);
}

int kxPropCount(std::string_view s)
{
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    int64_t v = 0;
    // Clamping after each digit keeps the next v * 10 + 9 far inside 64 bits, however many digits
    // follow: "99999999999" ends as 2147483647.
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) v = std::min<int64_t>(v * 10 + (s[i] - '0'), INT32_MAX);
    return int(negative ? -v : v);
}

// kxSplitBlanks separates only at spaces, so a word can still carry tabs or the carriage return of
// a CRLF line; these are trimmed first.
bool kxPropIsInteger(std::string_view w)
{
    while (!w.empty() && (w.back() == '\r' || w.back() == '\t')) w.remove_suffix(1);
    while (!w.empty() && w.front() == '\t') w.remove_prefix(1);
    size_t i = 0;
    if (i < w.size() && (w[i] == '+' || w[i] == '-')) ++i;
    if (i == w.size()) return false;
    for (; i < w.size(); ++i)
        if (w[i] < '0' || w[i] > '9') return false;
    return true;
}

bool kxPropLeadingNumbers(const std::vector<std::string_view>& words, size_t count)
{
    if (words.size() < count) return false;
    for (size_t i = 0; i < count; ++i)
        if (!kxWordIsNumber(words[i])) return false;
    return true;
}

bool kxPropFileEndsInsideLine(const wxString& path)
{
    if (path.empty()) return false;
    const int fd = ::open(path.fn_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    char last = '\n';
    // A failed read resets the byte to a line feed, so an unreadable file is not reported as cut.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) != 1)
        last = '\n';
    ::close(fd);
    return last != '\n';
}

bool kxPropLastLineLacksNumbers(const wxString& path)
{
    if (path.empty()) return false;
    const int fd = ::open(path.fn_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    std::string tail;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        // The last lines of a column file are short; a longer tail is no such file.
        const off_t size = std::min<off_t>(st.st_size, 65536);
        tail.resize(size_t(size));
        // A partly read tail would itself look cut, so it is dropped whole. For 70000 bytes the
        // read starts at 4464.
        if (::pread(fd, tail.data(), tail.size(), st.st_size - size) != ssize_t(size)) tail.clear();
    }
    ::close(fd);
    return kxLastLineLacksNumbers(tail);
}

wxString kxPropCorruptText(const wxString& path, const wxString& why)
{
    return "Corrupt File?\nAborting!\n" + (path.empty() ? wxString() : path + ": ") + why;
}

// The words are views into `line`, whose characters must outlive them.
void kxSplitBlanks(std::string_view line, std::vector<std::string_view>& words)
{
    words.clear();
    size_t i = 0;
    const size_t n = line.size();
    while (i < n) {
        while (i < n && line[i] == ' ') ++i;
        if (i >= n) break;
        const size_t start = i;
        while (i < n && line[i] != ' ') ++i;
        words.push_back(line.substr(start, i - start));
    }
}

void kxAppendC(std::string& out, const char* format, ...)
{
    // Created once and kept; uselocale switches the calling thread only, and the previous locale
    // is restored before returning.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const locale_t previous = c ? uselocale(c) : locale_t(nullptr);
    char small[512];
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf uses up `args`, so a second pass needs its own copy.
    va_copy(again, args);
    const int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (n >= 0 && size_t(n) < sizeof small) {
        out.append(small, size_t(n));
    } else if (n >= 0) {
        // n excludes the terminating null: 511 characters still fit the small buffer, 512 come
        // here.
        std::string big(size_t(n) + 1, '\0');
        std::vsnprintf(big.data(), big.size(), format, again);
        out.append(big.data(), size_t(n));
    }
    va_end(again);
    if (c) uselocale(previous);
}



