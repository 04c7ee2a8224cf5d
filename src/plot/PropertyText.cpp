#include "plot/PropertyText.h"

#include "model/AddHelp.h"
#include "preferences/PrefFiles.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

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


