#include "plot/PropertyText.h"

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
    if (i < s.size() && s[i] == '+') ++i;
    double v = 0.0;
    const char* b = s.data() + i;
    const auto r = std::from_chars(b, s.data() + s.size(), v, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) return 0.0;
    return r.ptr == b ? 0.0 : v;
}

int kxPropAtoi(std::string_view s)
{
    const int64_t v = matoi(wxString::FromUTF8(s.data(), s.size()));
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
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) v = std::min<int64_t>(v * 10 + (s[i] - '0'), INT32_MAX);
    return int(negative ? -v : v);
}

bool kxPropIsNumber(std::string_view w)
{
    while (!w.empty() && (w.back() == '\r' || w.back() == '\t')) w.remove_suffix(1);
    while (!w.empty() && w.front() == '\t') w.remove_prefix(1);
    size_t i = 0;
    if (i < w.size() && (w[i] == '+' || w[i] == '-')) ++i;
    size_t digits = 0;
    while (i < w.size() && w[i] >= '0' && w[i] <= '9') ++i, ++digits;
    if (i < w.size() && w[i] == '.') {
        ++i;
        while (i < w.size() && w[i] >= '0' && w[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < w.size() && (w[i] == 'e' || w[i] == 'E')) {
        ++i;
        if (i < w.size() && (w[i] == '+' || w[i] == '-')) ++i;
        size_t exponent = 0;
        while (i < w.size() && w[i] >= '0' && w[i] <= '9') ++i, ++exponent;
        if (exponent == 0) return false;
    }
    return i == w.size();
}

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
        if (!kxPropIsNumber(words[i])) return false;
    return true;
}

bool kxPropFileEndsInsideLine(const wxString& path)
{
    if (path.empty()) return false;
    const int fd = ::open(path.fn_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    char last = '\n';
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) != 1)
        last = '\n';
    ::close(fd);
    return last != '\n';
}

namespace {

// The leading number words of a line (tabs and carriage returns are blanks), after its first
// word when `afterLabel`.
std::vector<std::string> PropLeadingNumbers(std::string_view line, bool afterLabel = false)
{
    std::string text(line);
    for (char& c : text)
        if (c == '\t' || c == '\r') c = ' ';
    std::vector<std::string_view> words;
    kxSplitBlanks(text, words);
    std::vector<std::string> out;
    for (size_t i = afterLabel ? 1 : 0; i < words.size(); ++i) {
        if (!kxPropStartsNumber(words[i])) break;
        out.emplace_back(words[i]);
    }
    return out;
}

// How a number is written: the digits after its point and the length of its exponent.
std::pair<size_t, size_t> PropNumberForm(const std::string& w)
{
    const size_t e = w.find_first_of("eEdD");
    const std::string mantissa = w.substr(0, e);
    const size_t point = mantissa.find('.');
    return {point == std::string::npos ? 0 : mantissa.size() - point - 1, e == std::string::npos ? 0 : w.size() - e};
}

// Whether `last` is written shorter than `form`, the one form its column has in the lines above
// (fewer digits after the point, or a shorter exponent): a file that writes its numbers in one
// form lost the end of `last`.
bool PropNumberShorter(const std::string& last, std::pair<size_t, size_t> form)
{
    const auto [d1, e1] = PropNumberForm(last);
    return e1 < form.second || (e1 == form.second && d1 < form.first);
}

}  // namespace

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
        if (::pread(fd, tail.data(), tail.size(), st.st_size - size) != ssize_t(size)) tail.clear();
    }
    ::close(fd);
    if (tail.empty() || tail.back() == '\n') return false;
    size_t end = tail.size();
    size_t start = tail.rfind('\n');
    const std::string_view lastLine = std::string_view(tail).substr(start == std::string::npos ? 0 : start + 1);
    // Blanks alone lost nothing of a line: the line before them ended the data.
    if (lastLine.find_first_not_of(" \t\r") == std::string_view::npos) return false;
    // A row named by a word ("tot" below a PROCAR's ions) holds the numbers after it; they are
    // matched with those after the first word of the rows above.
    std::vector<std::string> last = PropLeadingNumbers(lastLine);
    const bool label = last.empty() && !PropLeadingNumbers(lastLine, true).empty();
    if (label) last = PropLeadingNumbers(lastLine, true);
    // A line of words (the labels that end a band file) holds no number to lose; a sign or a
    // point alone is what is left of one.
    if (last.empty() && lastLine.find_first_not_of(" \t\r+-.") != std::string_view::npos) return false;
    // The line before it that holds anything: a row of more numbers lost some at the end. The rows
    // above of as many numbers as the last (passing over the lines of other kinds between them,
    // such as a k-point's header) tell how the file writes its numbers: rows written in one form
    // (the digits after the point and the exponent of every column) show a fixed format, in which
    // a shorter last number lost its end. Rows in several forms are written freely (a program's
    // shortest form of each number): a short last number is as whole as they are.
    std::vector<std::pair<size_t, size_t>> form;
    int rows = 0, looked = 0;
    while (start != std::string::npos && start > 0 && looked < 64) {
        end = start;
        start = tail.rfind('\n', end - 1);
        const size_t from = start == std::string::npos ? 0 : start + 1;
        const std::string_view line = std::string_view(tail).substr(from, end - from);
        if (line.find_first_not_of(" \t\r") == std::string_view::npos) continue;
        const std::vector<std::string> numbers = PropLeadingNumbers(line, label);
        if (looked++ == 0 && last.size() < numbers.size()) return true;
        if (last.empty()) return false;
        if (numbers.size() != last.size()) continue;
        std::vector<std::pair<size_t, size_t>> f;
        for (const std::string& n : numbers) f.push_back(PropNumberForm(n));
        // Rows of another form above the nearest ones are another kind of row (a block's
        // header) or a file written freely: the rows of the nearest form decide.
        if (rows > 0 && f != form) break;
        form = f;
        if (++rows == 8) break;
    }
    // One row alone tells no format.
    if (rows >= 2 && PropNumberShorter(last.back(), form.back())) return true;
    // Within the last line: where every other number carries an exponent of one length, a last
    // number with a shorter one, or none, lost its end ("3.00000E-0" among "1.00000E-01").
    if (last.size() < 2) return false;
    const size_t exponent = PropNumberForm(last[0]).second;
    for (size_t i = 0; i + 1 < last.size(); ++i)
        if (!kxPropIsNumber(last[i]) || PropNumberForm(last[i]).second != exponent) return false;
    return exponent > 0 && PropNumberForm(last.back()).second < exponent;
}

wxString kxPropCorruptText(const wxString& path, const wxString& why)
{
    return "Corrupt File?\nAborting!\n" + (path.empty() ? wxString() : path + ": ") + why;
}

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
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const locale_t previous = c ? uselocale(c) : locale_t(nullptr);
    char small[512];
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (n >= 0 && size_t(n) < sizeof small) {
        out.append(small, size_t(n));
    } else if (n >= 0) {
        std::string big(size_t(n) + 1, '\0');
        std::vsnprintf(big.data(), big.size(), format, again);
        out.append(big.data(), size_t(n));
    }
    va_end(again);
    if (c) uselocale(previous);
}



bool kxPropStartsNumber(std::string_view word)
{
    size_t i = !word.empty() && (word[0] == '-' || word[0] == '+') ? 1 : 0;
    auto digit = [&](size_t k) { return k < word.size() && word[k] >= '0' && word[k] <= '9'; };
    return digit(i) || (i < word.size() && word[i] == '.' && digit(i + 1));
}

