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

// The leading number words of a line (tabs and carriage returns are blanks).
std::vector<std::string> PropLeadingNumbers(std::string_view line)
{
    std::string text(line);
    for (char& c : text)
        if (c == '\t' || c == '\r') c = ' ';
    std::vector<std::string_view> words;
    kxSplitBlanks(text, words);
    std::vector<std::string> out;
    for (std::string_view w : words) {
        if (!kxPropStartsNumber(w)) break;
        out.emplace_back(w);
    }
    return out;
}

// Whether `last` is written shorter than `model`, the number of the same column a line before: a
// file that writes its numbers in one form (digits after the point, an exponent) lost the end
// of `last` when it has fewer of them.
bool PropNumberShorter(const std::string& last, const std::string& model)
{
    auto form = [](const std::string& w, size_t* decimals, size_t* exponent) {
        const size_t e = w.find_first_of("eEdD");
        const std::string mantissa = w.substr(0, e);
        const size_t point = mantissa.find('.');
        *decimals = point == std::string::npos ? 0 : mantissa.size() - point - 1;
        *exponent = e == std::string::npos ? 0 : w.size() - e;
    };
    size_t d1 = 0, e1 = 0, d2 = 0, e2 = 0;
    form(last, &d1, &e1);
    form(model, &d2, &e2);
    return e1 < e2 || (e1 == e2 && d1 < d2);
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
        // The last two lines of a column file are short; a longer tail is no such file.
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
    const std::vector<std::string> last = PropLeadingNumbers(lastLine);
    // The line before it that holds anything.
    while (start != std::string::npos && start > 0) {
        end = start;
        start = tail.rfind('\n', end - 1);
        const size_t from = start == std::string::npos ? 0 : start + 1;
        const std::string_view line = std::string_view(tail).substr(from, end - from);
        if (line.find_first_not_of(" \t\r") == std::string_view::npos) continue;
        const std::vector<std::string> before = PropLeadingNumbers(line);
        if (last.size() < before.size()) return true;
        return last.size() == before.size() && !last.empty() && PropNumberShorter(last.back(), before.back());
    }
    return false;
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

