/*
 * Turns text into numbers and holds a few geometric and naming helpers. A real number goes through
 * matof, which reduces the text to ASCII, adapts the decimal separator to the locale and lets
 * Parse split it at its operators until Convert can hand single numbers to strtod. The separator
 * flags are process-wide state set by ProbeDecimalSeparator, which therefore has to run after each
 * change of the C locale and before matof is relied on. Text that cannot be read gives 0 and not
 * an error, so callers cannot tell it from a real zero.
 */
#include "model/AddHelp.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Texts with more nested operators than this are not numbers; cutting the recursion keeps a
// hostile line from exhausting the stack.
const int kMaxOperatorDepth = 200;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool AddHelpIsDigit(char c) { return c >= '0' && c <= '9'; }

// The result is a view into the caller's characters, so it must not outlive them.
std::string_view AddHelpTrim(std::string_view s)
{
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Numbers are ASCII; any other character only has to stop the conversion.
std::string ToAscii(const wxString& text)
{
    std::string out;
    out.reserve(text.length());
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it) {
        wxUniChar c = *it;
        out.push_back(c.IsAscii() ? static_cast<char>(c.GetValue()) : '?');
    }
    return out;
}

// Also true for an empty text or a lone sign; Convert then finds no digits and returns 0.
bool IsPlainInteger(std::string_view s)
{
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    for (; i < s.size(); ++i)
        if (!AddHelpIsDigit(s[i])) return false;
    return true;
}

// A Fortran mantissa: optional sign, digits with at most one decimal separator, at least one digit.
bool IsDecimalMantissa(std::string_view s)
{
    size_t i = 0, digits = 0, seps = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    for (; i < s.size(); ++i) {
        if (AddHelpIsDigit(s[i]))
            ++digits;
        else if ((s[i] == '.' || s[i] == ',') && seps == 0)
            ++seps;
        else
            return false;
    }
    return digits > 0;
}

// True when s[pos] is the D or d of a Fortran exponent: a mantissa before it, an optionally signed
// digit run after it.
bool IsFortranExponent(std::string_view s, size_t pos)
{
    if (pos >= s.size() || (s[pos] != 'D' && s[pos] != 'd')) return false;
    if (!IsDecimalMantissa(s.substr(0, pos))) return false;
    size_t i = pos + 1;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    return i < s.size() && AddHelpIsDigit(s[i]);
}

double StrToD(const std::string& text)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(begin, &end);
    if (end == begin || errno == ERANGE) return 0.0;
    return v;
}

// The C library's locale-aware conversion of the longest leading number; 0 when there is none or
// it is out of range. A Fortran "D" exponent is read as "E".
double Convert(std::string_view s)
{
    // strtod needs a terminated string, and a view cut out at an operator has no terminator of its
    // own.
    std::string text(s);
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(begin, &end);
    size_t used = static_cast<size_t>(end - begin);
    // For "1.0D+02" strtod stops after "1.0", so used is 3; the D there becomes e and the second
    // conversion gives 100.
    if (end != begin && IsFortranExponent(s, used)) {
        text[used] = 'e';
        return StrToD(text);
    }
    // errno was cleared above because strtod sets it but does not reset it; "1e999" ends here as 0
    // instead of infinity.
    if (end == begin || errno == ERANGE) return 0.0;
    return v;
}

// Looks at the character before pos, so pos must be at least 1; Parse checks p > 0 first.
bool IsExponentSign(std::string_view s, size_t pos)
{
    char before = s[pos - 1];
    return before == 'E' || before == 'e' || IsFortranExponent(s, pos - 1);
}

double Parse(std::string_view text, int depth)
{
    if (depth > kMaxOperatorDepth) return 0.0;
    std::string_view s = AddHelpTrim(text);
    if (IsPlainInteger(s)) return Convert(s);

    // Splitting at the first slash before looking for signs makes it bind loosest and leaves later
    // slashes to the right part: "8/4/2" is 8 / (4/2) = 4.
    size_t p = s.find('/');
    if (p != std::string_view::npos) {
        std::string_view right = s.substr(p + 1);
        if (right.empty()) return 0.0;
        double r = Parse(right, depth + 1);
        // A zero or unreadable divisor makes the whole quotient 0, so no infinity or NaN arises
        // from it.
        if (r == 0.0) return 0.0;
        return Parse(s.substr(0, p), depth + 1) / r;
    }
    p = s.find('+');
    // A plus at position 0 is a sign, not an operator. Plus is tried before minus, so "1-2+3"
    // splits into "1-2" and "3" and gives 2.
    if (p != std::string_view::npos && p > 0) {
        if (IsExponentSign(s, p)) return Convert(s);
        std::string_view right = s.substr(p + 1);
        if (right.empty()) return 0.0;
        return Parse(s.substr(0, p), depth + 1) + Parse(right, depth + 1);
    }
    p = s.find('-');
    if (p != std::string_view::npos && p > 0) {
        if (IsExponentSign(s, p)) return Convert(s);
        std::string_view right = s.substr(p + 1);
        if (right.empty()) return 0.0;
        return Parse(s.substr(0, p), depth + 1) - Parse(right, depth + 1);
    }
    return Convert(s);
}

}  // namespace

double matof(const wxString& text)
{
    if (text.empty()) return 0.0;
    std::string s = ToAscii(text);
    // Both separators are brought to the one strtod reads in this locale before any splitting, so
    // the helpers below need not consult the flags.
    if (need_coma_replace) {
        for (char& c : s)
            if (c == '.') c = ',';
    } else if (need_point_replace) {
        for (char& c : s)
            if (c == ',') c = '.';
    }
    return Parse(s, 0);
}

int64_t matoi(const wxString& text)
{
    // The string made by ToAscii lives only to the end of this statement, so the trimmed view is
    // copied into s at once.
    std::string s(AddHelpTrim(ToAscii(text)));
    const char* begin = s.c_str();
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(begin, &end, 0);
    // On overflow strtoll returns the nearest limit of its type; the range check turns that into
    // 0.
    if (end == begin || errno == ERANGE) return 0;
    return static_cast<int64_t>(v);
}

void ProbeDecimalSeparator()
{
    // matof itself obeys these flags, so they are cleared first; otherwise a repeated probe would
    // test altered text.
    need_coma_replace = false;
    need_point_replace = false;
    double a = matof("1,5");
    double b = matof("1.5");
    // With a point locale "1,5" stops at 1 and "1.5" reads fully, so commas must be replaced; a
    // comma locale gives the reverse. Equal results leave both flags off.
    if (!(a == b)) {
        if (b != 1.5)
            need_coma_replace = true;
        else if (a != 1.5)
            need_point_replace = true;
    }
    char formatted[32];
    std::snprintf(formatted, sizeof formatted, "%.2f", 1.75);
    need_output_coma_replace = std::strchr(formatted + 1, ',') != nullptr;
}

// A prefix shorter than four characters is made up with more drawn ones; an empty one gives 13
// drawn characters.
wxString GetRandomName(const wxString& prefix)
{
    static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz123456789";  // 35 characters, no "0"
    wxString name = prefix.Left(4);
    while (name.length() < 13) name += kAlphabet[RandomInt() % 35];
    return name;
}

double Make_Zero(double x)
{
    const double tol = 1e-7;
    if (x < 0) return std::fabs(x) < tol ? 0.0 : x;
    static const struct {
        double near, result;
    } kSnaps[] = {
        {1, 1},         {0.5, 0.5},     {0.25, 0.25},   {0.75, 0.75},   {0.125, 0.125},
        {0.375, 0.375}, {0.625, 0.625}, {0.875, 0.875}, {0.33333, 0.3333333333}, {0.66666, 0.6666666666},
    };
    // The tolerance applies to the listed decimal: 0.33333 snaps, but 0.3333333 is about 3.3e-6
    // away from it and passes unchanged.
    for (const auto& s : kSnaps)
        if (std::fabs(x - s.near) < tol) return s.result;
    return x;
}

// Taking the absolute dot product makes opposite directions count as parallel, and capping it at n
// keeps rounding from pushing the cosine above 1. Neither vector may have zero length, since n
// divides.
double Winkel(double a1, double a2, double a3, double b1, double b2, double b3)
{
    double d = std::fabs(a1 * b1 + a2 * b2 + a3 * b3);
    double n = std::sqrt(a1 * a1 + a2 * a2 + a3 * a3) * std::sqrt(b1 * b1 + b2 * b2 + b3 * b3);
    if (d > n) d = n;
    return std::acos(do_acos(d / n));
}

double distance_point_planepn_3d(const veca* p, const veca* q, const veca* n, veca* foot)
{
    double d = n->x * (p->x - q->x) + n->y * (p->y - q->y) + n->z * (p->z - q->z);
    // The foot is worked out in full before it is stored, so foot may point to the same veca as p.
    // For p = (0, 0, 3), q = (0, 0, 1) and n = (0, 0, 1), d is 2 and the foot is (0, 0, 1).
    double fx = p->x - d * n->x, fy = p->y - d * n->y, fz = p->z - d * n->z;
    foot->x = fx;
    foot->y = fy;
    foot->z = fz;
    return d;
}
