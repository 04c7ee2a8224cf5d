#include "import/VaspFiles.h"
#include "base/kxLineSaid.h"

#include "document/RecordAcceptance.h"
#include "model/ElementData.h"
#include "model/block_file.h"
#include "model/veca.h"

#include "base/kxReadProgress.h"
#include "base/kxTextBuffer.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <locale.h>  // newlocale, strtod_l: numbers read in the C locale whatever the user's

namespace vaspfile {

// ================================================================== numbers and lines

namespace {

inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

inline std::string_view Trim(std::string_view s)
{
    size_t a = 0, b = s.size();
    while (a < b && IsBlank(s[a])) ++a;
    while (b > a && IsBlank(s[b - 1])) --b;
    return s.substr(a, b - a);
}

inline bool StartsWith(std::string_view s, std::string_view prefix)
{
    return s.size() >= prefix.size() && std::memcmp(s.data(), prefix.data(), prefix.size()) == 0;
}

inline bool Contains(std::string_view s, std::string_view word) { return s.find(word) != std::string_view::npos; }

std::vector<std::string_view> Words(std::string_view s)
{
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && IsBlank(s[i])) ++i;
        size_t j = i;
        while (j < s.size() && !IsBlank(s[j])) ++j;
        if (j > i) out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

// Fortran writes exponents without 'E' when they need three digits ("0.1234-104") and may
// write 'D' instead of 'E'. Called after a mantissa was parsed, with p on the character after it.
inline bool FortranExponent(const char*& p, const char* end, double& value, bool bareSign)
{
    const char* q = p;
    if (q < end && (*q == 'D' || *q == 'd')) {
        ++q;
    } else if (!bareSign) {
        return false;
    }
    if (q >= end || !(*q == '+' || *q == '-' || IsDigit(*q))) return false;
    bool neg = false;
    if (*q == '+' || *q == '-') {
        neg = *q == '-';
        ++q;
    }
    if (q >= end || !IsDigit(*q)) return false;
    int e = 0;
    while (q < end && IsDigit(*q) && e < 100000) e = e * 10 + (*q++ - '0');
    value *= std::pow(10.0, neg ? -e : e);
    p = q;
    return true;
}

// Eight ASCII digits at p as their value, when they are eight digits (eight at once: grids are
// mostly long runs of digits).
inline bool EightDigits(const char* p, uint64_t& value)
{
    uint64_t v;
    std::memcpy(&v, p, 8);
    if ((((v & 0xF0F0F0F0F0F0F0F0ull) | (((v + 0x0606060606060606ull) & 0xF0F0F0F0F0F0F0F0ull) >> 4))) !=
        0x3333333333333333ull)
        return false;
    v -= 0x3030303030303030ull;
    v = v * 10 + (v >> 8);
    v = (((v & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
         (((v >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >>
        32;
    value = v;
    return true;
}

// Decimals as programs print them ("-0.12345678901E+01", "3.25", "17"), converted directly when
// the digits and the power of ten are both exact doubles: one correctly rounded multiplication or
// division then gives the nearest double, the same as from_chars. The end of the number, or
// nullptr when the number needs from_chars.
inline const char* QuickDecimal(const char* s, const char* end, double& value)
{
    static const double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char* q = s;
    const bool neg = q < end && *q == '-';
    if (neg) ++q;
    uint64_t m = 0;
    int digits = 0, frac = 0;
    while (q < end && IsDigit(*q)) m = m * 10 + uint64_t(*q++ - '0'), ++digits;
    if (q < end && *q == '.') {
        ++q;
        uint64_t eight;
        if (end - q >= 8 && digits <= 11 && EightDigits(q, eight)) {
            m = m * 100000000 + eight;
            q += 8;
            digits += 8;
            frac += 8;
        }
        while (q < end && IsDigit(*q)) m = m * 10 + uint64_t(*q++ - '0'), ++digits, ++frac;
    }
    if (digits == 0 || digits > 19 || m > (uint64_t(1) << 53)) return nullptr;
    int power = -frac;
    if (q < end && (*q == 'e' || *q == 'E')) {
        const char* r = q + 1;
        const bool eneg = r < end && *r == '-';
        if (r < end && (*r == '+' || *r == '-')) ++r;
        if (r < end && IsDigit(*r)) {
            int e = 0, n = 0;
            while (r < end && IsDigit(*r)) {
                if (++n > 4) return nullptr;
                e = e * 10 + (*r++ - '0');
            }
            power += eneg ? -e : e;
            q = r;
        }
        // An 'e' without digits ends the number before it, as from_chars has it.
    }
    if (power < -22 || power > 22) return nullptr;
    const double v = power < 0 ? double(m) / kPow10[-power] : double(m) * kPow10[power];
    value = neg ? -v : v;
    return q;
}

// A number at p after blanks; `bareSignExponent` accepts "0.1234-104" (grid data, where numbers
// are always separated by blanks).
inline bool ScanNumber(const char*& p, const char* end, double& value, bool bareSignExponent)
{
    while (p < end && IsBlank(*p)) ++p;
    if (p >= end) return false;
    const char* s = p;
    if (*s == '+') ++s;
    if (const char* q = QuickDecimal(s, end, value)) {
        p = q;
    } else {
        auto r = std::from_chars(s, end, value, std::chars_format::general);
        if (r.ec == std::errc::result_out_of_range) {
            // Too small or too large for a double: the sign and magnitude still say enough.
            const char* q = s;
            bool neg = *q == '-';
            // Find where the number ends.
            while (q < end && !IsBlank(*q)) ++q;
            std::string t(s, q);
            // The C library's conversion in the C locale: under a decimal comma the user's locale
            // would stop it at the point.
            static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
            double v = cLocale ? strtod_l(t.c_str(), nullptr, cLocale) : std::strtod(t.c_str(), nullptr);
            value = std::isfinite(v) ? v : (neg ? -1e308 : 1e308);
            p = q;
            return true;
        }
        if (r.ec != std::errc()) return false;
        p = r.ptr;
    }
    if (p < end && (*p == 'D' || *p == 'd' || (bareSignExponent && (*p == '-' || *p == '+'))))
        FortranExponent(p, end, value, bareSignExponent);
    return true;
}

// The number of ASCII digits that the eight bytes `w` (in memory order) begin with, and their
// value. A carry out of a byte that is not a digit can only spoil the bytes after it.
inline int LeadingDigits(uint64_t w, uint64_t& value)
{
    const uint64_t notDigit =
        ((w & 0xF0F0F0F0F0F0F0F0ull) | (((w + 0x0606060606060606ull) & 0xF0F0F0F0F0F0F0F0ull) >> 4)) ^
        0x3333333333333333ull;
    const int n = notDigit ? __builtin_ctzll(notDigit) / 8 : 8;
    if (n == 0) {
        value = 0;
        return 0;
    }
    // The n digits moved to the end, behind zeros that read as leading zeros.
    uint64_t v = (w - 0x3030303030303030ull) << (8 * (8 - n));
    v = v * 10 + (v >> 8);
    v = (((v & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
         (((v >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >>
        32;
    value = v;
    return n;
}

// A grid value in the form Fortran's E format writes it: "0.12345678901E+01", "-.87818370924E+00"
// (a sign, "0." or ".", up to fifteen digits, an exponent letter, a signed exponent, a blank). It
// is worked out as QuickDecimal does, to the same double; anything else, or a number whose digits
// or power of ten are not exact, gives nullptr and is read by ScanNumber. At least 40 bytes must
// follow `p`.
inline const char* GridDecimal(const char* p, double& value)
{
    if (__BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__) return nullptr;  // the digits are read eight at a time
    static const double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char* q = p;
    const bool neg = *q == '-';
    q += neg;
    if (q[0] == '0' && q[1] == '.')
        q += 2;
    else if (q[0] == '.')
        q += 1;
    else
        return nullptr;
    uint64_t w, m, low;
    std::memcpy(&w, q, 8);
    int frac = LeadingDigits(w, m);
    if (frac == 8) {
        std::memcpy(&w, q + 8, 8);
        const int more = LeadingDigits(w, low);
        if (more == 8) return nullptr;  // sixteen digits or more: not always exact
        static const uint64_t kTens[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
        m = m * kTens[more] + low;
        frac += more;
    }
    if (frac == 0) return nullptr;
    q += frac;
    if (*q != 'E' && *q != 'e') return nullptr;
    ++q;
    const bool eneg = *q == '-';
    if (*q == '+' || *q == '-') ++q;
    if (!IsDigit(q[0])) return nullptr;
    int e = q[0] - '0';
    ++q;
    if (IsDigit(*q)) e = e * 10 + (*q++ - '0');
    if (!IsBlank(*q)) return nullptr;
    const int power = (eneg ? -e : e) - frac;
    if (power < -22 || power > 22) return nullptr;
    const double v = power < 0 ? double(m) / kPow10[-power] : double(m) * kPow10[power];
    value = neg ? -v : v;
    return q;
}

}  // namespace

bool ScanDouble(const char*& p, const char* end, double& value) { return ScanNumber(p, end, value, false); }

bool ScanInt(const char*& p, const char* end, long& value)
{
    while (p < end && IsBlank(*p)) ++p;
    if (p >= end) return false;
    const char* s = p;
    if (*s == '+') ++s;
    auto r = std::from_chars(s, end, value);
    if (r.ec != std::errc()) return false;
    p = r.ptr;
    return true;
}

namespace {

// Whether a number just scanned ends where `p` stands. Numbers of a table stand apart or, in full
// columns, run into the minus sign of the next; anything else after one ("0.0.0", "1.5x") makes
// it no number of the table.
inline bool TableNumberEnds(const char* p, const char* e) { return p >= e || IsBlank(*p) || *p == '-'; }

// Numbers of a line into `out` (at most n); returns how many were read.
inline int LineNumbers(std::string_view line, double* out, int n)
{
    const char* p = line.data();
    const char* e = p + line.size();
    int k = 0;
    while (k < n && ScanDouble(p, e, out[k])) ++k;
    return k;
}

inline bool ParseIntWord(std::string_view w, long& v)
{
    const char* p = w.data();
    const char* e = p + w.size();
    if (!ScanInt(p, e, v)) return false;
    return p == e;
}

inline bool ParseDoubleWord(std::string_view w, double& v)
{
    const char* p = w.data();
    const char* e = p + w.size();
    if (!ScanDouble(p, e, v)) return false;
    return p == e;
}

}  // namespace

bool LineCursor::Next(std::string_view& line)
{
    if (p_ >= end_) return false;
    if (!kxReadGoesOn(uint64_t(p_ - begin_), uint64_t(end_ - begin_))) {
        p_ = end_;  // the person stopped the read
        return false;
    }
    const char* nl = static_cast<const char*>(std::memchr(p_, '\n', size_t(end_ - p_)));
    const char* e = nl ? nl : end_;
    const char* le = e;
    if (le > p_ && le[-1] == '\r') --le;
    line = std::string_view(p_, size_t(le - p_));
    p_ = nl ? nl + 1 : end_;
    ++line_;
    return true;
}

// ================================================================== elements

namespace {
const char* const kSymbols[] = {
    "X",  "H",  "He", "Li", "Be", "B",  "C",  "N",  "O",  "F",  "Ne", "Na", "Mg", "Al", "Si", "P",  "S",
    "Cl", "Ar", "K",  "Ca", "Sc", "Ti", "V",  "Cr", "Mn", "Fe", "Co", "Ni", "Cu", "Zn", "Ga", "Ge", "As",
    "Se", "Br", "Kr", "Rb", "Sr", "Y",  "Zr", "Nb", "Mo", "Tc", "Ru", "Rh", "Pd", "Ag", "Cd", "In", "Sn",
    "Sb", "Te", "I",  "Xe", "Cs", "Ba", "La", "Ce", "Pr", "Nd", "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho",
    "Er", "Tm", "Yb", "Lu", "Hf", "Ta", "W",  "Re", "Os", "Ir", "Pt", "Au", "Hg", "Tl", "Pb", "Bi", "Po",
    "At", "Rn", "Fr", "Ra", "Ac", "Th", "Pa", "U",  "Np", "Pu", "Am", "Cm", "Bk", "Cf", "Es", "Fm", "Md",
    "No", "Lr", "Rf", "Db", "Sg", "Bh", "Hs", "Mt", "Ds", "Rg", "Cn", "Nh", "Fl", "Mc", "Lv", "Ts", "Og"};
constexpr int kNumSymbols = int(sizeof kSymbols / sizeof kSymbols[0]);
}  // namespace

int ElementNumber(std::string_view symbol)
{
    for (int i = 1; i < kNumSymbols; ++i)
        if (symbol == kSymbols[i]) return i;
    return -1;
}

const char* ElementSymbol(int number) { return number > 0 && number < kNumSymbols ? kSymbols[number] : "X"; }

std::string CleanSpecies(std::string_view name)
{
    name = Trim(name);
    size_t slash = name.find('/');
    if (slash != std::string_view::npos) name = name.substr(0, slash);
    size_t us = name.find('_');
    if (us != std::string_view::npos) name = name.substr(0, us);
    std::string s;
    for (char c : name)
        if (std::isalpha(static_cast<unsigned char>(c))) s += c;
    if (s.empty() || s.size() > 3) return std::string();
    s[0] = char(std::toupper(static_cast<unsigned char>(s[0])));
    for (size_t i = 1; i < s.size(); ++i) s[i] = char(std::tolower(static_cast<unsigned char>(s[i])));
    // "H1.25" leaves "H"; a symbol followed by other letters (e.g. "Fepv") is not a symbol.
    // Deuterium and tritium stay "D" and "T": hydrogen that keeps its name.
    if (ElementNumber(s) > 0 || kxHydrogenIsotope(s.data(), s.size()) > 0) return s;
    return std::string();
}

// ================================================================== helpers

double Determinant(const Mat3& m)
{
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

bool ToFractional(const Mat3& m, const Vec3& c, Vec3& f)
{
    double d = Determinant(m);
    if (std::fabs(d) < 1e-12) return false;
    // Solve f * M = c  (rows of M are the lattice vectors): f = c * M^-1.
    Mat3 inv;
    inv[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) / d;
    inv[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / d;
    inv[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / d;
    inv[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) / d;
    inv[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / d;
    inv[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / d;
    inv[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) / d;
    inv[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / d;
    inv[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / d;
    for (int j = 0; j < 3; ++j) f[j] = c[0] * inv[0][j] + c[1] * inv[1][j] + c[2] * inv[2][j];
    return true;
}

// ================================================================== POSCAR

int Poscar::AtomCount() const
{
    long n = 0;
    for (int c : counts) n += c;
    return int(n);
}

std::vector<std::string> Poscar::AtomSymbols() const
{
    std::vector<std::string> out;
    for (size_t t = 0; t < counts.size(); ++t)
        for (int i = 0; i < counts[t]; ++i) out.push_back(t < species.size() ? species[t] : std::string("X"));
    return out;
}

namespace {

// Element symbols named by the comment line of a VASP 4 file: words like "FeO" or "Fe O"; a
// word that is not made of element symbols is a comment and skipped. A stray control byte in the
// line is a character of the title, not of a symbol ("Ti<BEL> O" names Ti and O).
std::vector<std::string> SpeciesFromComment(std::string_view line)
{
    std::vector<std::string> out;
    for (std::string_view w : Words(line)) {
        std::string s;
        for (char c : w)
            if (!(c == '-' || c == '_' || c == ',' || c == '.' || c == '=' || IsDigit(c) ||
                  kxIsControlByte(static_cast<unsigned char>(c))))
                s += c;
        if (s.empty()) continue;
        std::vector<std::string> syms;
        bool ok = true;
        for (size_t i = 0; i < s.size() && ok;) {
            if (!std::isupper(static_cast<unsigned char>(s[i]))) {
                ok = false;
                break;
            }
            std::string sym(1, s[i]);
            size_t j = i + 1;
            if (j < s.size() && std::islower(static_cast<unsigned char>(s[j])) &&
                ElementNumber(sym + s[j]) > 0) {
                sym += s[j];
                ++j;
            }
            if (ElementNumber(sym) <= 0) ok = false;
            else syms.push_back(sym);
            i = j;
        }
        if (ok)
            for (auto& x : syms)
                if (out.empty() || out.back() != x || true) out.push_back(x);
    }
    return out;
}

}  // namespace

std::vector<std::string> PotcarSpecies(std::string_view text)
{
    std::vector<std::string> titel, first;
    LineCursor lc(text);
    std::string_view line;
    bool expectFirst = true;
    while (lc.Next(line)) {
        std::string_view t = Trim(line);
        if (StartsWith(t, "TITEL")) {
            auto w = Words(t);  // TITEL = PAW_PBE Fe 06Sep2000
            if (w.size() >= 4) titel.push_back(CleanSpecies(w[3]));
        } else if (expectFirst && !t.empty()) {
            // First line of a potential: "PAW_PBE Fe 06Sep2000" (or "US Fe").
            auto w = Words(t);
            if (w.size() >= 2) first.push_back(CleanSpecies(w[1]));
            expectFirst = false;
        } else if (StartsWith(t, "End of Dataset")) {
            expectFirst = true;
        }
    }
    std::vector<std::string>& use = titel.empty() ? first : titel;
    for (auto& s : use)
        if (s.empty()) return {};
    return use;
}

bool ParsePoscar(std::string_view text, Poscar& out, std::string& error)
{
    out = Poscar();
    LineCursor lc(text);
    std::string_view line;
    auto need = [&](const char* what) {
        if (lc.Next(line)) return true;
        error = std::string("The file ends before ") + what + ".";
        return false;
    };
    // Numbers that make no cell (a scale that is zero or not finite, vectors in one plane) end
    // the reading only after the whole file has been read: the caller may open such a file far
    // enough to refuse it for its numbers rather than take it for another format.
    std::string numbersError;
    bool modeNamed = false;  // the coordinate mode's line names one (Direct, Cartesian)
    auto badNumbers = [&](const std::string& what) {
        if (numbersError.empty()) numbersError = what;
    };
    if (!need("the scaling factor")) return false;
    out.comment = std::string(Trim(line));
    if (!need("the scaling factor")) return false;
    {
        double s[3];
        int n = LineNumbers(line, s, 3);
        if (n < 1) {
            error = kxLineSaid(2, "it holds no scaling factor.", true);
            return false;
        }
        if (n == 3) out.scale.assign(s, s + 3);
        else out.scale.assign(1, s[0]);
        for (double v : out.scale) {
            if (n == 3 && v < 0) {
                error = kxLineSaid(2, "it holds an invalid scaling factor.", true);
                return false;
            }
            if (v == 0 || !std::isfinite(v)) badNumbers(kxLineSaid(2, "it holds an invalid scaling factor.", true));
        }
    }
    Mat3 lat{};
    for (int i = 0; i < 3; ++i) {
        if (!need("the lattice vectors")) return false;
        if (LineNumbers(line, lat[i].data(), 3) != 3) {
            error = kxLineSaid(lc.LineNumber(), "it is not a lattice vector.", true);
            return false;
        }
    }
    // Species line (VASP 5 and later) or the counts (VASP 4).
    if (!need("the numbers of atoms")) return false;
    size_t speciesLine = 0;
    {
        auto w = Words(line);
        long v;
        if (w.empty()) {
            error = kxLineSaid(lc.LineNumber(), "it is empty; it must hold the species or the numbers of atoms.", true);
            return false;
        }
        if (!ParseIntWord(w[0], v)) {
            out.layout = 5;
            speciesLine = size_t(lc.LineNumber());
            for (auto x : w) {
                if (x[0] == '!' || x[0] == '#') break;
                out.speciesText.emplace_back(x);
                if (x.find('/') != std::string_view::npos) out.layout = 6;
            }
            if (!need("the numbers of atoms")) return false;
        } else {
            out.layout = 4;
        }
    }
    for (auto x : Words(line)) {
        long v;
        if (!ParseIntWord(x, v)) break;
        if (v < 0 || v > 100000000) {
            error = kxLineSaid(lc.LineNumber(), "it holds an invalid number of atoms.", true);
            return false;
        }
        out.counts.push_back(int(v));
    }
    if (out.counts.empty()) {
        error = kxLineSaid(lc.LineNumber(), "it holds no numbers of atoms.", true);
        return false;
    }
    long natoms = 0;
    for (int c : out.counts) natoms += c;
    if (natoms == 0 || natoms > 10000000) {
        error = "The file gives no atoms.";
        return false;
    }
    if (out.layout >= 5) {
        if (out.speciesText.size() < out.counts.size()) {
            error = "The species line names fewer species than the numbers of atoms line.";
            return false;
        }
        out.speciesText.resize(out.counts.size());
        // A species that names no element refuses the file: its atoms cannot be left out.
        for (auto& s : out.speciesText) {
            out.species.push_back(CleanSpecies(s));
            if (out.species.back().empty()) {
                error = kxLineSaid(speciesLine, "the species \"" + s + "\" is no element symbol.", true);
                out.unknownSpecies = true;
                return false;
            }
        }
    } else {
        auto syms = SpeciesFromComment(out.comment);
        if (syms.size() >= out.counts.size()) {
            syms.resize(out.counts.size());
            out.species = syms;
        }
    }
    if (!need("the coordinate mode")) return false;
    {
        // The mode is told by the first letter of its word: a stray byte before or inside that
        // word may hide the word that decides (a "Cartesian" read as direct moves every atom).
        auto spoiledMode = [&](std::string_view t) {
            const std::string_view word = t.substr(0, t.find_first_of(" \t"));
            if (!kxHasControlByte(word)) return false;
            error = kxLineSaid(lc.LineNumber(), kxStrayByteText(word), true) + ".";
            out.strayByte = true;
            return true;
        };
        std::string_view t = Trim(line);
        if (spoiledMode(t)) return false;
        if (!t.empty() && (t[0] == 'S' || t[0] == 's')) {
            out.selective = true;
            if (!need("the coordinate mode")) return false;
            t = Trim(line);
            if (spoiledMode(t)) return false;
        }
        out.cartesian = !t.empty() && (t[0] == 'C' || t[0] == 'c' || t[0] == 'K' || t[0] == 'k');
        modeNamed = !t.empty() && std::strchr("DdCcKk", t[0]) != nullptr;
    }
    // Scaling: one factor (negative: the cell volume) or one per Cartesian direction.
    Vec3 sc{1, 1, 1};
    if (out.scale.size() == 3) {
        sc = {out.scale[0], out.scale[1], out.scale[2]};
    } else if (out.scale[0] < 0) {
        double det = std::fabs(Determinant(lat));
        if (det < 1e-12) badNumbers("The lattice vectors span no volume.");
        double f = det < 1e-12 ? 0.0 : std::cbrt(-out.scale[0] / det);
        sc = {f, f, f};
    } else {
        sc = {out.scale[0], out.scale[0], out.scale[0]};
    }
    // A scale that makes no cell leaves none: the cell is not a number, not one of zero size,
    // which would look like a cell never given.
    if (!numbersError.empty()) sc = {std::nan(""), std::nan(""), std::nan("")};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out.lattice[i][j] = lat[i][j] * sc[j];
    if (!(std::fabs(Determinant(out.lattice)) >= 1e-12)) badNumbers("The lattice vectors span no volume.");
    // Every position line takes at least six characters: more atoms than that cannot follow.
    if (size_t(natoms) > (text.size() - lc.Offset()) / 6 + 1) {
        error = "The file ends before the " + std::to_string(natoms) + " atom positions it announces.";
        return false;
    }
    out.positions.reserve(size_t(natoms));
    out.fractional.reserve(size_t(natoms));
    size_t lastLine = lc.LineNumber();
    for (long a = 0; a < natoms; ++a) {
        // Positions after a whole header are a POSCAR's: one short of a number or missing is
        // told as such, not left to other readers.
        out.positionsDamaged = modeNamed;
        if (!lc.Next(line)) {
            // Named by the line the next position would stand on.
            error = kxLineSaid(lastLine + 1, "the file ends after " + std::to_string(a) + " of " +
                                                   std::to_string(natoms) + " atom positions.", true);
            return false;
        }
        lastLine = lc.LineNumber();
        const char* p = line.data();
        const char* e = p + line.size();
        Vec3 v;
        if (!ScanDouble(p, e, v[0]) || !ScanDouble(p, e, v[1]) || !ScanDouble(p, e, v[2])) {
            error = kxLineSaid(lc.LineNumber(), "it is not an atom position.", true);
            return false;
        }
        if (out.selective) {
            std::array<bool, 3> m{true, true, true};
            auto w = Words(std::string_view(p, size_t(e - p)));
            for (size_t k = 0; k < 3 && k < w.size(); ++k) m[k] = !(w[k][0] == 'F' || w[k][0] == 'f');
            out.movable.push_back(m);
        }
        if (out.cartesian) {
            Vec3 c{v[0] * sc[0], v[1] * sc[1], v[2] * sc[2]};
            Vec3 f{};
            ToFractional(out.lattice, c, f);
            out.positions.push_back(c);
            out.fractional.push_back(f);
        } else {
            out.fractional.push_back(v);
            out.positions.push_back(ToCartesian(out.lattice, v));
        }
    }
    out.positionsDamaged = false;
    out.endOffset = lc.Offset();
    if (!numbersError.empty()) {
        out.numbersUnusable = true;
        error = numbersError;
        return false;
    }
    return true;
}

bool ResolveSpecies(Poscar& poscar, const std::string& directory)
{
    if (!poscar.species.empty()) return true;
    std::string path = (directory.empty() ? std::string(".") : directory) + "/POTCAR";
    TextBuffer buf;
    std::string err;
    if (!buf.Open(path, err)) return false;
    auto sp = PotcarSpecies(buf.View());
    if (sp.size() < poscar.counts.size()) return false;
    sp.resize(poscar.counts.size());
    poscar.species = sp;
    return true;
}

// ================================================================== volumetric files

namespace {

// "NGX NGY NGZ" as three positive integers, nothing else.
bool GridLine(std::string_view line, int& nx, int& ny, int& nz)
{
    const char* p = line.data();
    const char* e = p + line.size();
    long v[3];
    for (long& x : v)
        if (!ScanInt(p, e, x) || x <= 0 || x > 100000) return false;
    while (p < e && IsBlank(*p)) ++p;
    if (p != e) return false;
    nx = int(v[0]);
    ny = int(v[1]);
    nz = int(v[2]);
    return true;
}

// Names by what the sets of one ionic step are: the density alone, with the magnetisation
// (collinear) or with its three components (non-collinear); "Step k" in front when the file holds
// several ionic steps.
void NameSets(std::vector<GridSet>& sets)
{
    static const char* const two[] = {"Total", "Magnetization"};
    static const char* const four[] = {"Total", "Magnetization x", "Magnetization y", "Magnetization z"};
    const int steps = sets.empty() ? 0 : sets.back().step + 1;
    for (size_t i = 0; i < sets.size();) {
        size_t j = i;
        while (j < sets.size() && sets[j].step == sets[i].step) ++j;
        const size_t m = j - i;
        for (size_t k = 0; k < m; ++k) {
            std::string name = m == 1 ? "Total" : m == 2 ? two[k] : m == 4 ? four[k] : "Set " + std::to_string(k + 1);
            if (steps > 1) name = "Step " + std::to_string(sets[i].step + 1) + (m == 1 ? "" : " " + name);
            sets[i + k].name = name;
        }
        i = j;
    }
}

// A text between two grids that holds a structure of `natoms` atoms starts a new ionic step.
bool HoldsStructure(std::string_view text, int natoms)
{
    size_t k = 0;
    while (k < text.size() && IsBlank(text[k])) ++k;
    Poscar p;
    std::string err;
    return ParsePoscar(text.substr(k), p, err) && p.AtomCount() == natoms;
}

}  // namespace

bool ParseVolumetricStructure(std::string_view text, Poscar& out, std::string& error)
{
    if (!ParsePoscar(text, out, error)) return false;
    LineCursor lc(text);
    lc.Seek(out.endOffset);
    std::string_view line;
    while (lc.Next(line)) {
        if (Trim(line).empty()) continue;
        int nx, ny, nz;
        if (GridLine(line, nx, ny, nz)) return true;
        break;
    }
    error = "No grid follows the structure.";
    return false;
}

namespace {

// The text of a volumetric file in pieces for the grid values: straight from the text, or copied
// from its file through a small buffer (reading a file costs far less than faulting in its
// mapping page by page, and the buffer stays in the cache while its numbers are read).
class GridPieces {
public:
    GridPieces(std::string_view text, const TextBuffer* file, size_t pieceSize,
               const std::function<void(size_t)>& passed)
        : text_(text), file_(file), pieceSize_(std::max<size_t>(pieceSize, 1)), passed_(passed)
    {
        if (file_) buffer_.reset(new char[pieceSize_]);
    }

    // Reads values from `offset` on until `values` holds `count`; `offset` then stands after the
    // last one. False when the text ends first or a word is not a number. The values, and where
    // they end, are those that ScanNumber gives over the whole text: a piece ends after a blank
    // (or with the text), so no number is split between two pieces.
    bool ReadValues(size_t& offset, size_t count, std::vector<double>& values, double& mn, double& mx)
    {
        const size_t size = text_.size();
        while (values.size() < count) {
            if (offset >= size) return false;
            size_t want = std::min(pieceSize_, size - offset);
            const char* base = text_.data() + offset;
            if (file_) {
                want = file_->Read(offset, buffer_.get(), want);
                if (want == 0) return false;  // the file was cut short after it was opened
                base = buffer_.get();
            }
            const char* end = base + want;
            if (offset + want < size) {
                const char* cut = end;
                while (cut > base && !IsBlank(cut[-1])) --cut;
                if (cut == base) {
                    // One word longer than a piece: it is read from the text itself.
                    const char* p = text_.data() + offset;
                    double x;
                    if (!ScanNumber(p, text_.data() + size, x, true)) return false;
                    if (!Take(x, values, mn, mx)) return false;
                    offset = size_t(p - text_.data());
                    continue;
                }
                end = cut;
            }
            const char* p = base;
            while (values.size() < count) {
                while (p < end && IsBlank(*p)) ++p;
                if (p == end) break;
                double x;
                const char* q = end - p >= 40 ? GridDecimal(p, x) : nullptr;
                if (q)
                    p = q;
                else if (!ScanNumber(p, end, x, true))
                    return false;
                if (!Take(x, values, mn, mx)) return false;
            }
            offset += size_t(p - base);
            if (passed_) passed_(offset);
            if (!kxReadGoesOn(offset, size)) return false;
        }
        return true;
    }

    // A value was read that is no usable number ("nan", "inf", 1e308): the grid is refused, not
    // cut short.
    bool Unusable() const { return unusable_; }

private:
    bool Take(double x, std::vector<double>& values, double& mn, double& mx)
    {
        if (!kxUsableNumber(x)) {
            kxNoteUnusableNumber();
            unusable_ = true;
            return false;
        }
        values.push_back(x);
        if (x < mn) mn = x;
        if (x > mx) mx = x;
        return true;
    }

    std::string_view text_;
    const TextBuffer* file_;
    size_t pieceSize_;
    const std::function<void(size_t)>& passed_;
    std::unique_ptr<char[]> buffer_;
    bool unusable_ = false;
};

bool ReadVolumetric(std::string_view text, GridPieces& pieces, Volumetric& out, std::string& error)
{
    out = Volumetric();
    if (!ParsePoscar(text, out.structure, error)) return false;
    LineCursor lc(text);
    lc.Seek(out.structure.endOffset);
    std::string_view line;
    int nx = 0, ny = 0, nz = 0;
    bool found = false;
    size_t lineStart = lc.Offset();
    while (lc.Next(line)) {
        if (GridLine(line, nx, ny, nz)) {
            found = true;
            break;
        }
        // Blank lines and, in some files, velocities may stand between structure and grid; a
        // line of three positive integers starts the grid.
        lineStart = lc.Offset();
    }
    if (!found) {
        error = "No grid follows the structure.";
        return false;
    }
    out.header = std::string(text.substr(0, lineStart));
    // The values are a pass of their own over the file, most of its bytes: its progress is shown
    // from the start, and the person can stop it.
    if (!kxReadGoesOn(0, text.size())) {
        error = "reading was stopped";
        return false;
    }
    std::string_view gridLine = line;
    const char* end = text.data() + text.size();
    int nextStep = 0;
    for (;;) {
        GridSet set;
        set.step = nextStep;
        set.nx = nx;
        set.ny = ny;
        set.nz = nz;
        set.gridLine = std::string(gridLine);
        const size_t count = set.Count();
        size_t offset = lc.Offset();
        // Every value takes at least two characters: a grid larger than that cannot be complete.
        if (count > (text.size() - offset) / 2 + 1) {
            out.truncated = true;
            break;
        }
        // The values go straight into their record, which is neither zeroed first nor grown.
        set.values.reserve(count);
        kxPreferHugePages(set.values.data(), count * sizeof(double));
        double mn = INFINITY, mx = -INFINITY;
        if (!pieces.ReadValues(offset, count, set.values, mn, mx)) {
            if (pieces.Unusable()) {
                out.unusable = true;
                error = "A grid value is not a finite number.";
                return false;
            }
            // Either the file ends here, or a value is not a number: both leave the set incomplete.
            out.truncated = true;
            break;
        }
        set.minValue = mn;
        set.maxValue = mx;
        // Rest of the line of the last value, then the lines up to the next grid line.
        const char* p = text.data() + offset;
        while (p < end && *p != '\n') ++p;
        if (p < end) ++p;
        lc.Seek(size_t(p - text.data()));
        size_t trailerStart = lc.Offset();
        size_t trailerEnd = trailerStart;
        bool next = false;
        while (lc.Next(line)) {
            int a, b, c;
            if (GridLine(line, a, b, c) && a == nx && b == ny && c == nz) {
                next = true;
                gridLine = line;
                break;
            }
            trailerEnd = lc.Offset();
        }
        set.trailer = std::string(text.substr(trailerStart, trailerEnd - trailerStart));
        const int step = set.step;
        const bool newStep = next && HoldsStructure(set.trailer, out.structure.AtomCount());
        out.sets.push_back(std::move(set));
        if (!next) break;
        nextStep = newStep ? step + 1 : step;
    }
    if (out.sets.empty()) {
        error = "The file ends inside its grid data.";
        return false;
    }
    NameSets(out.sets);
    return true;
}

}  // namespace

bool ParseVolumetric(std::string_view text, Volumetric& out, std::string& error, const std::function<void(size_t)>& passed)
{
    GridPieces pieces(text, nullptr, kGridPiece, passed);
    return ReadVolumetric(text, pieces, out, error);
}

bool ParseVolumetric(const TextBuffer& file, Volumetric& out, std::string& error, size_t pieceSize)
{
    const std::function<void(size_t)> none;
    GridPieces pieces(file.View(), &file, pieceSize, none);
    return ReadVolumetric(file.View(), pieces, out, error);
}

// ================================================================== OUTCAR

int Outcar::AtomCount() const
{
    int n = 0;
    for (int c : ionsPerType) n += c;
    return n;
}

std::vector<std::string> Outcar::AtomSymbols() const
{
    std::vector<std::string> out;
    for (size_t t = 0; t < ionsPerType.size(); ++t)
        for (int i = 0; i < ionsPerType[t]; ++i) out.push_back(t < species.size() ? species[t] : std::string("X"));
    return out;
}

namespace {

// Reads n lines of numbers; `take` receives each line's numbers. False when the text ends first
// or a line holds fewer than `minCount` numbers.
template <class F>
bool ReadRows(LineCursor& lc, int n, int minCount, F take)
{
    std::string_view line;
    double v[8];
    for (int i = 0; i < n; ++i) {
        if (!lc.Next(line)) return false;
        const char* p = line.data();
        const char* e = p + line.size();
        int k = 0;
        while (k < 8 && ScanDouble(p, e, v[k])) {
            if (!TableNumberEnds(p, e)) return false;
            ++k;
        }
        if (k < minCount) return false;
        take(i, v, k);
    }
    return true;
}

}  // namespace

namespace {

// The lines of an OUTCAR the reader acts on, told by how they begin (after blanks).
enum class OutcarLine {
    Other, Step, Cell, InitialPositions, MagnetizationTable, Magnetization, Energy, FreeEnergy,
    EnergyWithoutEntropy, Temperature, Kinetic, Version, Iteration, Dashes, Potcar, Potim, Titel,
    Ibrion, IonsPerType, Nions, NumberOfDos
};

// What line `t` (its blanks in front taken off) is to the reader.
OutcarLine OutcarLineKind(std::string_view t)
{
    if (t.empty()) return OutcarLine::Other;
    switch (t[0]) {
    case 'P':
        if (StartsWith(t, "POSITION") && Contains(t, "TOTAL-FORCE")) return OutcarLine::Step;
        if (StartsWith(t, "POTCAR:")) return OutcarLine::Potcar;
        if (StartsWith(t, "POTIM")) return OutcarLine::Potim;
        break;
    case 'd':
        if (StartsWith(t, "direct lattice vectors")) return OutcarLine::Cell;
        break;
    case 'p':
        if (StartsWith(t, "position of ions in cartesian")) return OutcarLine::InitialPositions;
        break;
    case 'm':
        // Only the per-ion table ("# of ion" follows); the one-line totals have numbers.
        if (StartsWith(t, "magnetization (")) {
            const bool table = t.size() > 15 && (t[15] == 'x' || t[15] == 'y' || t[15] == 'z') && Trim(t.substr(16)) == ")";
            return table ? OutcarLine::MagnetizationTable : OutcarLine::Magnetization;
        }
        break;
    case 'F':
        if (StartsWith(t, "FREE ENERGIE OF THE ION-ELECTRON SYSTEM")) return OutcarLine::Energy;
        break;
    case 'f':
        if (StartsWith(t, "free  energy   TOTEN") || StartsWith(t, "free energy    TOTEN")) return OutcarLine::FreeEnergy;
        break;
    case 'e':
        if (StartsWith(t, "energy  without entropy") || StartsWith(t, "energy without entropy"))
            return OutcarLine::EnergyWithoutEntropy;
        break;
    case 'k':
        if (StartsWith(t, "kinetic energy EKIN"))
            return Contains(t, "(temperature") ? OutcarLine::Temperature : OutcarLine::Kinetic;
        break;
    case 'v':
        if (StartsWith(t, "vasp.")) return OutcarLine::Version;
        break;
    case '-':
        return Contains(t, "Iteration") ? OutcarLine::Iteration : OutcarLine::Dashes;
    case 'T':
        if (StartsWith(t, "TITEL")) return OutcarLine::Titel;
        break;
    case 'I':
        if (StartsWith(t, "IBRION")) return OutcarLine::Ibrion;
        break;
    case 'i':
        if (StartsWith(t, "ions per type")) return OutcarLine::IonsPerType;
        break;
    case 'n':
        if (StartsWith(t, "number of dos")) return Contains(t, "NIONS =") ? OutcarLine::Nions : OutcarLine::NumberOfDos;
        break;
    default:
        break;
    }
    return OutcarLine::Other;
}

std::string_view WithoutLeadingBlanks(std::string_view s)
{
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    return s.substr(i);
}

// The values the reader takes from the lines that carry one, each read in one place: for the
// reader, and for the check that a control byte in the line leaves the value as it is.

// Where the value after the first "=" of `t` begins: blanks, and control bytes among them (a
// stray byte that leaves the number whole), passed over; null without an "=".
const char* OutcarValueAfterEquals(std::string_view t)
{
    const size_t eq = t.find('=');
    if (eq == std::string_view::npos) return nullptr;
    const char* p = t.data() + eq + 1;
    const char* const end = t.data() + t.size();
    while (p < end && (IsBlank(*p) || kxIsControlByte(static_cast<unsigned char>(*p)))) ++p;
    return p;
}

// The number after the first "=" of `t`.
bool OutcarRealAfterEquals(std::string_view t, double& v)
{
    const char* p = OutcarValueAfterEquals(t);
    return p && ScanDouble(p, t.data() + t.size(), v);
}

bool OutcarIntAfterEquals(std::string_view t, long& v)
{
    const char* p = OutcarValueAfterEquals(t);
    return p && ScanInt(p, t.data() + t.size(), v);
}

// "ions per type =  2  2": the counts up to the first word that is none.
std::vector<int> OutcarIonsPerType(std::string_view t)
{
    std::vector<int> out;
    const size_t eq = t.find('=');
    if (eq == std::string_view::npos) return out;
    for (auto w : Words(t.substr(eq + 1))) {
        long v;
        if (!ParseIntWord(w, v) || v < 0 || v > 10000000) break;
        out.push_back(int(v));
    }
    return out;
}

// "number of dos  NEDOS = 301  number of ions  NIONS = 4": 0 when it gives no count.
int OutcarNions(std::string_view t)
{
    const size_t k = t.find("NIONS =");
    if (k == std::string_view::npos) return 0;
    const char* p = t.data() + k + 7;
    long v;
    return ScanInt(p, t.data() + t.size(), v) && v > 0 && v <= 10000000 ? int(v) : 0;
}

// The word of a TITEL ("TITEL  = PAW_PBE Fe 06Sep2000") or POTCAR line that names the species.
std::string_view OutcarSpeciesWord(OutcarLine kind, std::string_view t)
{
    const auto w = Words(t);
    if (kind == OutcarLine::Titel) return w.size() >= 4 ? w[3] : std::string_view();
    if (w.size() < 3) return std::string_view();
    return Contains(t, "1/r potential") ? w[1] : w[2];
}

// "kinetic energy EKIN = 0.0512 (temperature  98.90 K)".
bool OutcarTemperature(std::string_view t, double& v)
{
    const size_t k = t.find("(temperature");
    if (k == std::string_view::npos) return false;
    const char* p = t.data() + k + 12;
    return ScanDouble(p, t.data() + t.size(), v);
}

// "energy  without entropy=  -21.6506  energy(sigma->0) =  -21.6505": the first, and the second
// where there is one.
bool OutcarEnergyWithoutEntropy(std::string_view t, double& without, double& sigma0, bool& haveSigma0)
{
    haveSigma0 = false;
    const size_t eq = t.find('=');
    if (eq == std::string_view::npos) return false;
    const char* p = t.data() + eq + 1;
    const char* e = t.data() + t.size();
    const bool got = ScanDouble(p, e, without);
    const size_t eq2 = t.find('=', eq + 1);
    if (eq2 != std::string_view::npos) {
        const char* q = t.data() + eq2 + 1;
        haveSigma0 = ScanDouble(q, e, sigma0);
    }
    return got;
}

// What the reader takes from line `t` (its blanks in front taken off) of kind `kind`, spelt out;
// "" for a line that carries no value. (The version is a title: its characters are shown as
// they stand.)
std::string OutcarLineValue(OutcarLine kind, std::string_view t)
{
    auto real = [](bool got, double v) {
        char b[40];
        std::snprintf(b, sizeof b, "%.17g", v);
        return got ? std::string(b) : std::string("none");
    };
    double v = 0;
    long n = 0;
    switch (kind) {
    case OutcarLine::FreeEnergy:
    case OutcarLine::Potim:
        return real(OutcarRealAfterEquals(t, v), v);
    case OutcarLine::Ibrion:
        return OutcarIntAfterEquals(t, n) ? std::to_string(n) : std::string("none");
    case OutcarLine::Temperature:
        return real(OutcarTemperature(t, v), v);
    case OutcarLine::EnergyWithoutEntropy: {
        double s0 = 0;
        bool haveS0 = false;
        const bool got = OutcarEnergyWithoutEntropy(t, v, s0, haveS0);
        return real(got, v) + " " + real(haveS0, s0);
    }
    case OutcarLine::IonsPerType: {
        std::string out = "counts";
        for (int c : OutcarIonsPerType(t)) out += " " + std::to_string(c);
        return out;
    }
    case OutcarLine::Nions:
        return std::to_string(OutcarNions(t));
    case OutcarLine::Titel:
    case OutcarLine::Potcar: {
        const std::string_view w = OutcarSpeciesWord(kind, t);
        return "species " + std::string(w.empty() ? "none" : CleanSpecies(w));
    }
    default:
        return std::string();
    }
}

}  // namespace

std::function<bool(std::string_view)> OutcarStepStart()
{
    // A step's text begins with its first electronic iteration: the first iteration line after
    // the table of the step before (or the first of all), however its numbers are printed.
    return [tableBefore = true](std::string_view line) mutable {
        switch (OutcarLineKind(WithoutLeadingBlanks(line))) {
        case OutcarLine::Step:
            tableBefore = true;
            return false;
        case OutcarLine::Iteration: {
            const bool starts = tableBefore;
            tableBefore = false;
            return starts;
        }
        default:
            return false;
        }
    };
}

bool OutcarLeaveOutCutSteps(kxTextBuffer& text, std::vector<size_t>* cut)
{
    if (text.JoinLines().empty()) return false;
    // Runs of zeros in the header, before the first step's text begins, leave the steps whole.
    LineCursor lc(text.View());
    std::string_view line;
    uint64_t header = 0;
    auto starts = OutcarStepStart();
    while (lc.Next(line))
        if (starts(line)) {
            header = uint64_t(lc.LineNumber());
            break;
        }
    if (header == 0) return false;
    return text.LeaveOutCutSteps(OutcarStepStart(), cut, header);
}

kxLineRule OutcarLineRule()
{
    kxLineRule rule;
    rule.classify = [](std::string_view text) {
        const std::string_view t = WithoutLeadingBlanks(text);
        const OutcarLine kind = OutcarLineKind(t);
        // A line of no kind the reader acts on is read for its numbers alone (a row of
        // positions, a cell row): a byte inside a number or standing among them spoils it.
        const bool numbers = kind == OutcarLine::Other && kxStrayInNumbers(t);
        return std::to_string(int(kind)) + "|" + OutcarLineValue(kind, t) + (numbers ? "|" + std::string(t) : "");
    };
    return rule;
}

namespace {

// One pass over an OUTCAR. The header (before the first iteration) gives the version, species,
// counts, IBRION and POTIM; then each "POSITION ... TOTAL-FORCE" table closes an ionic step, which
// takes the cell of the latest "direct lattice vectors" and the magnetisation tables printed
// before it; energies and temperatures that follow belong to the latest step.
class OutcarScan {
public:
    OutcarScan(std::string_view text, Outcar& out, const std::function<uint64_t(uint64_t)>& fileLine)
        : lc_(text), out_(out), fileLine_(fileLine)
    {
    }

    // Reads to the end of the text, or to a step the text breaks off in (out.truncated).
    void ReadLines();
    // Species, atom count and their checks; false with a message when the header is missing.
    bool Finish(std::string& error);

private:
    int Ions() const;
    bool EnoughTextFor(int rows, size_t bytesPerRow) const
    {
        return size_t(rows) <= size_t(lc_.End() - lc_.Pos()) / bytesPerRow + 1;
    }
    void ReadHeaderLine(std::string_view t);
    // False when the text ends inside the table.
    bool ReadStep();
    void ReadCell();
    void ReadInitialPositions();
    void ReadMagnetization(std::string_view t);
    bool ReadMagnetizationTable(std::vector<double>& dst);
    void ReadEnergy();
    void ReadTemperature(std::string_view t);
    // The file's own line for line `line` of the text read (the steps a run of zeros cut were
    // left out of it before).
    uint64_t FileLine(uint64_t line) const { return fileLine_ ? fileLine_(line) : line; }

    LineCursor lc_;
    Outcar& out_;
    const std::function<uint64_t(uint64_t)>& fileLine_;
    std::vector<std::string> potcarLines_, titelLines_;
    // The first TITEL whose pseudopotential names no element, and its line.
    std::string unknownTitel_;
    size_t unknownTitelLine_ = 0;
    bool headerDone_ = false;
    bool haveCell_ = false;
    Mat3 cell_{};
    std::vector<double> pendX_, pendY_, pendZ_;
    int nions_ = 0;
};

int OutcarScan::Ions() const
{
    if (nions_ > 0) return nions_;
    int n = 0;
    for (int c : out_.ionsPerType) n += c;
    return n;
}

void OutcarScan::ReadLines()
{
    std::string_view line;
    // An iteration after the last whole step's energy: the next ionic step has begun.
    bool stepBegun = false;
    while (lc_.Next(line)) {
        const std::string_view t = WithoutLeadingBlanks(line);
        if (t.empty()) continue;
        const OutcarLine kind = OutcarLineKind(t);
        // "Iteration   3(   1)" begins ionic step 3 after the two read; the iterations of a
        // linear-response calculation after the steps (an NMR run) count from step 1 again or
        // give no step ("Iteration (   4)"), and begin none.
        if (kind == OutcarLine::Iteration && !out_.steps.empty() && out_.steps.back().hasEnergy) {
            const size_t word = t.find("Iteration");
            size_t at = word == std::string_view::npos ? word : t.find_first_not_of(' ', word + 9);
            size_t number = 0;
            for (; at < t.size() && t[at] >= '0' && t[at] <= '9' && number < 100000000; ++at) number = number * 10 + size_t(t[at] - '0');
            if (number > out_.steps.size()) stepBegun = true;
        }
        // A job that printed its timing ended where it meant to.
        if (StartsWith(t, "General timing")) stepBegun = false;
        if (kind == OutcarLine::Step) stepBegun = false;
        switch (kind) {
        case OutcarLine::Step:
            if (!ReadStep()) return;
            break;
        case OutcarLine::Cell:
            ReadCell();
            break;
        case OutcarLine::InitialPositions:
            if (!headerDone_ && out_.initialPositions.empty()) ReadInitialPositions();
            break;
        case OutcarLine::MagnetizationTable:
            ReadMagnetization(t);
            break;
        case OutcarLine::Energy:
            ReadEnergy();
            break;
        case OutcarLine::Temperature:
            ReadTemperature(t);
            break;
        case OutcarLine::Version:
            if (out_.version.empty()) out_.version = std::string(Words(t)[0]);
            break;
        case OutcarLine::Iteration:
            headerDone_ = true;
            break;
        case OutcarLine::Kinetic:
            // (No temperature to read, but the zeros before it are looked at as before.)
            ReadTemperature(t);
            break;
        case OutcarLine::Magnetization:
        case OutcarLine::Dashes:
            break;
        default:
            if (!headerDone_) ReadHeaderLine(t);
            break;
        }
    }
    // The text ends here. A step whose table came without the energy that follows it, after
    // steps that have theirs, or the iterations of a step begun after the last whole one: the
    // job was stopped inside that step.
    if (out_.truncated || out_.steps.empty()) return;
    const size_t n = out_.steps.size();
    out_.lastStepCut = n > 1 && !out_.steps[n - 1].hasEnergy && out_.steps[n - 2].hasEnergy;
    out_.endsInsideStep = out_.lastStepCut || stepBegun;
}

void OutcarScan::ReadHeaderLine(std::string_view t)
{
    if (StartsWith(t, "POTCAR:")) {
        const std::string_view w = OutcarSpeciesWord(OutcarLine::Potcar, t);
        if (!w.empty()) potcarLines_.push_back(CleanSpecies(w));
    } else if (StartsWith(t, "POTIM")) {
        // A line without '=' has no value; no pointer is made past the line for it.
        OutcarRealAfterEquals(t, out_.potim);
    } else if (StartsWith(t, "TITEL")) {
        const std::string_view w = OutcarSpeciesWord(OutcarLine::Titel, t);
        if (!w.empty()) {
            titelLines_.push_back(CleanSpecies(w));
            if (titelLines_.back().empty() && unknownTitel_.empty()) {
                unknownTitel_ = std::string(w);
                unknownTitelLine_ = size_t(FileLine(lc_.LineNumber()));
            }
        }
    } else if (StartsWith(t, "IBRION")) {
        long v;
        if (OutcarIntAfterEquals(t, v)) out_.ibrion = int(v);
    } else if (StartsWith(t, "ions per type")) {
        if (t.find('=') == std::string_view::npos) return;
        out_.ionsPerType = OutcarIonsPerType(t);
    } else if (StartsWith(t, "number of dos")) {
        if (const int n = OutcarNions(t); n > 0) nions_ = n;
    }
}

bool OutcarScan::ReadStep()
{
    const int n = Ions();
    if (n <= 0) return true;
    if (!EnoughTextFor(n, 12)) {
        out_.truncated = true;
        out_.damage = kxStepDamage::FileCut();
        return false;
    }
    OutcarStep step;
    step.hasCell = haveCell_;
    step.cell = cell_;
    step.positions.resize(size_t(n));
    step.forces.resize(size_t(n));
    std::string_view dash;
    const bool ok = lc_.Next(dash) && ReadRows(lc_, n, 6, [&](int a, const double* v, int) {
                        step.positions[size_t(a)] = {v[0], v[1], v[2]};
                        step.forces[size_t(a)] = {v[3], v[4], v[5]};
                    });
    if (!ok) {
        out_.truncated = true;
        out_.damage = lc_.AtEnd() ? kxStepDamage::FileCut()
                                  : kxStepDamage::At(FileLine(lc_.LineNumber()), "an atom row needs six numbers");
        return false;
    }
    // The table closes with a rule after its last atom: a row more is a row of another step.
    std::string_view rule;
    const bool more = lc_.Next(rule) && Trim(rule).substr(0, 3) != "---";
    if (more) {
        out_.truncated = true;
        out_.damage = kxStepDamage::At(FileLine(lc_.LineNumber()), "a row more than the " + std::to_string(n) + " atoms of the run");
        return false;
    }
    step.magX.swap(pendX_);
    step.magY.swap(pendY_);
    step.magZ.swap(pendZ_);
    pendX_.clear();
    pendY_.clear();
    pendZ_.clear();
    out_.steps.push_back(std::move(step));
    return true;
}

void OutcarScan::ReadCell()
{
    Mat3 c{}, r{};
    const bool ok = ReadRows(lc_, 3, 6, [&](int a, const double* v, int) {
        c[size_t(a)] = {v[0], v[1], v[2]};
        r[size_t(a)] = {v[3], v[4], v[5]};
    });
    if (!ok) {
        if (lc_.AtEnd()) out_.truncated = headerDone_;
        if (out_.truncated) out_.damage = kxStepDamage::FileCut();
        return;
    }
    cell_ = c;
    haveCell_ = true;
    if (!out_.hasInitialCell) {
        out_.hasInitialCell = true;
        out_.initialCell = c;
        out_.reciprocalCell = r;
    }
}

void OutcarScan::ReadInitialPositions()
{
    const int n = Ions();
    if (n <= 0 || !EnoughTextFor(n, 6)) return;
    std::vector<Vec3> pos(static_cast<size_t>(n));
    if (ReadRows(lc_, n, 3, [&](int a, const double* v, int) { pos[size_t(a)] = {v[0], v[1], v[2]}; }))
        out_.initialPositions.swap(pos);
}

void OutcarScan::ReadMagnetization(std::string_view t)
{
    std::vector<double>* dst = t[15] == 'x' ? &pendX_ : t[15] == 'y' ? &pendY_ : &pendZ_;
    if (!ReadMagnetizationTable(*dst)) dst->clear();
}

bool OutcarScan::ReadMagnetizationTable(std::vector<double>& dst)
{
    // blank, "# of ion  s  p  d  tot", dashes, then one line per ion ending in the total.
    std::string_view l;
    int skipped = 0;
    while (skipped < 4 && lc_.Next(l)) {
        ++skipped;
        if (StartsWith(Trim(l), "---")) break;
    }
    const int n = Ions();
    if (!EnoughTextFor(n, 12)) return false;
    dst.assign(size_t(n), 0.0);
    for (int i = 0; i < n; ++i) {
        if (!lc_.Next(l)) return false;
        double v[8];
        int k = LineNumbers(l, v, 8);
        if (k < 2) return false;
        dst[size_t(i)] = v[k - 1];
    }
    return true;
}

void OutcarScan::ReadEnergy()
{
    if (out_.steps.empty() || out_.steps.back().hasEnergy) return;
    OutcarStep& s = out_.steps.back();
    bool gotFree = false, gotWo = false;
    std::string_view l;
    for (int k = 0; k < 6 && !(gotFree && gotWo) && lc_.Next(l); ++k) {
        std::string_view u = Trim(l);
        if (StartsWith(u, "free  energy   TOTEN") || StartsWith(u, "free energy    TOTEN")) {
            gotFree = OutcarRealAfterEquals(u, s.freeEnergy);
        } else if (StartsWith(u, "energy  without entropy") || StartsWith(u, "energy without entropy")) {
            bool haveSigma0 = false;
            gotWo = OutcarEnergyWithoutEntropy(u, s.energyWithoutEntropy, s.energySigma0, haveSigma0);
        }
    }
    s.hasEnergy = gotFree;
    if (!gotWo) s.energyWithoutEntropy = s.freeEnergy;
    if (!gotWo) s.energySigma0 = s.freeEnergy;
}

void OutcarScan::ReadTemperature(std::string_view t)
{
    if (out_.steps.empty()) return;
    if (t.find("(temperature") == std::string_view::npos) return;
    OutcarStep& s = out_.steps.back();
    s.hasTemperature = OutcarTemperature(t, s.temperature);
}

bool OutcarScan::Finish(std::string& error)
{
    // Species: the TITEL lines, else the first half of the POTCAR lines (each is printed twice).
    // A TITEL that names no element leaves the POTCAR lines to name them.
    auto complete = [&](const std::vector<std::string>& names) {
        if (names.size() != out_.ionsPerType.size()) return false;
        for (const auto& s : names)
            if (s.empty()) return false;
        return true;
    };
    std::vector<std::string> sp = titelLines_;
    if (!complete(sp)) {
        std::vector<std::string> listed = potcarLines_;
        if (listed.size() == 2 * out_.ionsPerType.size()) listed.resize(out_.ionsPerType.size());
        if (complete(listed) || sp.size() != out_.ionsPerType.size()) sp = listed;
    }
    bool ok = complete(sp);
    if (ok) out_.species = sp;
    // A pseudopotential that names no element would leave its atoms without one.
    if (!ok && titelLines_.size() == out_.ionsPerType.size() && !unknownTitel_.empty()) {
        error = kxLineSaid(unknownTitelLine_, "the pseudopotential \"" + unknownTitel_ + "\" names no element.", true);
        out_.unknownElement = true;
        return false;
    }

    out_.nions = nions_ > 0 ? nions_ : out_.AtomCount();
    if (out_.ionsPerType.empty() || out_.AtomCount() <= 0) {
        error = "The file holds no \"ions per type\" line.";
        return false;
    }
    if (out_.AtomCount() != out_.nions) {
        error = "\"ions per type\" does not add up to NIONS.";
        return false;
    }
    return true;
}

}  // namespace

bool ParseOutcar(std::string_view text, Outcar& out, std::string& error,
                 const std::function<uint64_t(uint64_t)>& fileLine)
{
    out = Outcar();
    OutcarScan scan(text, out, fileLine);
    scan.ReadLines();
    return scan.Finish(error);
}

// ================================================================== vasprun.xml

namespace {

struct XmlAttrs {
    std::string_view raw;
    std::string_view Get(std::string_view key) const
    {
        size_t i = 0;
        while (i < raw.size()) {
            while (i < raw.size() && IsBlank(raw[i])) ++i;
            size_t k0 = i;
            while (i < raw.size() && raw[i] != '=' && !IsBlank(raw[i])) ++i;
            std::string_view k = raw.substr(k0, i - k0);
            while (i < raw.size() && IsBlank(raw[i])) ++i;
            if (i >= raw.size() || raw[i] != '=') return {};
            ++i;
            while (i < raw.size() && IsBlank(raw[i])) ++i;
            if (i >= raw.size()) return {};
            char q = raw[i];
            if (q != '"' && q != '\'') return {};
            size_t v0 = ++i;
            while (i < raw.size() && raw[i] != q) ++i;
            std::string_view v = raw.substr(v0, i - v0);
            if (i < raw.size()) ++i;
            if (k == key) return v;
        }
        return {};
    }
};

struct XmlToken {
    enum Kind { START, END, TEXT, DONE, BROKEN } kind = DONE;
    std::string_view name;
    XmlAttrs attrs;
    bool selfClosing = false;
    std::string_view text;
};

class XmlReader {
public:
    explicit XmlReader(std::string_view s) : begin_(s.data()), p_(s.data()), end_(s.data() + s.size()) {}

    XmlToken Next()
    {
        XmlToken t;
        if (p_ < end_ && !kxReadGoesOn(uint64_t(p_ - begin_), uint64_t(end_ - begin_))) p_ = end_;  // stopped
        if (p_ >= end_) {
            t.kind = XmlToken::DONE;
            return t;
        }
        if (*p_ != '<') {
            const char* lt = static_cast<const char*>(std::memchr(p_, '<', size_t(end_ - p_)));
            const char* e = lt ? lt : end_;
            t.kind = XmlToken::TEXT;
            t.text = std::string_view(p_, size_t(e - p_));
            p_ = e;
            return t;
        }
        // Markup.
        if (Starts("<?")) return Skip("?>");
        if (Starts("<!--")) return Skip("-->");
        if (Starts("<![CDATA[")) {
            const char* s = p_ + 9;
            const char* e = Find(s, "]]>");
            if (!e) return Broken();
            t.kind = XmlToken::TEXT;
            t.text = std::string_view(s, size_t(e - s));
            p_ = e + 3;
            return t;
        }
        if (Starts("<!")) return Skip(">");
        const char* q = p_ + 1;
        bool closing = false;
        if (q < end_ && *q == '/') {
            closing = true;
            ++q;
        }
        const char* n0 = q;
        while (q < end_ && !IsBlank(*q) && *q != '>' && *q != '/') ++q;
        if (q >= end_ || q == n0) return Broken();
        t.name = std::string_view(n0, size_t(q - n0));
        const char* a0 = q;
        char quote = 0;
        while (q < end_) {
            if (quote) {
                if (*q == quote) quote = 0;
            } else if (*q == '"' || *q == '\'') {
                quote = *q;
            } else if (*q == '>') {
                break;
            }
            ++q;
        }
        if (q >= end_) return Broken();
        const char* a1 = q;
        if (a1 > a0 && a1[-1] == '/') {
            t.selfClosing = true;
            --a1;
        }
        t.attrs.raw = std::string_view(a0, size_t(a1 - a0));
        t.kind = closing ? XmlToken::END : XmlToken::START;
        p_ = q + 1;
        return t;
    }

private:
    bool Starts(const char* s) const
    {
        size_t n = std::strlen(s);
        return size_t(end_ - p_) >= n && std::memcmp(p_, s, n) == 0;
    }
    const char* Find(const char* from, const char* s) const
    {
        size_t n = std::strlen(s);
        std::string_view hay(from, size_t(end_ - from));
        size_t k = hay.find(std::string_view(s, n));
        return k == std::string_view::npos ? nullptr : from + k;
    }
    XmlToken Skip(const char* terminator)
    {
        const char* e = Find(p_ + 1, terminator);
        if (!e) return Broken();
        p_ = e + std::strlen(terminator);
        return Next();
    }
    XmlToken Broken()
    {
        XmlToken t;
        t.kind = XmlToken::BROKEN;
        p_ = end_;
        return t;
    }

    const char* begin_;
    const char* p_;
    const char* end_;
};

struct Frame {
    std::string_view tag, name, comment;
};

// The numbers of an element's text into `out` (at most n); returns how many places were filled.
// `clean` becomes false when a word was no number: "*****" (an overflow), "0.0.0" or other
// garbage, whose value is unknown and read as 0.
inline int TextNumbers(std::string_view text, double* out, int n, bool* clean = nullptr)
{
    const char* p = text.data();
    const char* e = p + text.size();
    int k = 0;
    while (k < n) {
        if (!ScanDouble(p, e, out[k]) || !TableNumberEnds(p, e)) {
            while (p < e && IsBlank(*p)) ++p;
            if (p >= e) break;
            while (p < e && !IsBlank(*p)) ++p;
            out[k] = 0;
            if (clean) *clean = false;
        }
        ++k;
    }
    return k;
}

// Positions and cell rows are coordinates: a number no coordinate can be ("inf", 1e308) is noted
// as it is read, so that the file is refused, even in a structure the reader does not show.
inline void NoteUnusableCoordinates(const double* v, int n)
{
    for (int i = 0; i < n; ++i)
        if (!kxUsableNumber(v[i])) kxNoteUnusableNumber();
}

}  // namespace

namespace {

// One pass over a vasprun.xml, token by token: the element stack, the structure being filled and
// the eigenvalues and density of states of the calculation being read. A calculation that closes
// with a complete structure becomes a step.
class VasprunScan {
public:
    VasprunScan(std::string_view text, Vasprun& out, const std::function<uint64_t(uint64_t)>& fileLine)
        : text_(text), textSize_(text.size()), out_(out), fileLine_(fileLine)
    {
        st_.reserve(32);
    }

    // An opening tag; false with a message when the nesting is too deep to be a real file.
    bool Start(const XmlToken& t, std::string& error);
    // At an end tag; `name` is the tag's name as it stands in the text.
    void End(std::string_view name);
    void Text(const XmlToken& t);
    // The initial structure and the checks of what was read.
    bool Finish(std::string& error);
    // A structure of a calculation could not be read: the reading ends before it.
    bool Stopped() const { return !out_.damage.empty(); }

private:
    const Frame* Parent(size_t up) const { return st_.size() > up ? &st_[st_.size() - 1 - up] : nullptr; }
    bool Is(size_t up, std::string_view tag) const
    {
        const Frame* f = Parent(up);
        return f && f->tag == tag;
    }
    void StartCalculation();
    void StartStructure(const Frame& f, size_t d);
    void StartSet(size_t d);
    void EndCalculation();
    void EndStructure(std::string_view name);
    void TextV(const Frame& f, size_t d, std::string_view text);
    void TextI(const Frame& f, size_t d, std::string_view text);
    void TextR(size_t d, std::string_view text);
    void TextC(size_t d, std::string_view text);

    // The elements of the atom table as written, each with the place of its text, its type
    // (1-based, 0 when not given) and the element and pseudopotential title of each type.
    struct Named {
        std::string symbol;
        size_t offset = 0;
        int type = 0;
    };
    bool ResolveElements(std::string& error);
    // The file's own line of the byte at `offset` of the text read.
    size_t LineOf(size_t offset) const;
    const std::function<uint64_t(uint64_t)>& fileLine_;
    size_t OffsetOf(std::string_view text) const
    {
        return text.data() >= text_.data() && text.data() <= text_.data() + text_.size()
                   ? size_t(text.data() - text_.data())
                   : 0;
    }
    // A row of a structure that is not three numbers: a later calculation ends the reading there,
    // the first one (or the initial structure) leaves the file unread.
    void StopAt(std::string_view text);

    std::string_view text_;
    size_t textSize_;
    Vasprun& out_;
    std::vector<Frame> st_;
    std::vector<Named> atomNames_;
    std::vector<Named> typeNames_;
    std::vector<std::string> typeTitles_;

    // State of the calculation being read.
    bool inCalc_ = false;
    VasprunStep cur_;
    bool curHasStructure_ = false;
    Eigenvalues eig_;
    bool eigSeen_ = false;
    Dos dos_;
    bool dosSeen_ = false;
    std::vector<std::string> partialFields_;
    int atomCount_ = -1;
    int cIndex_ = 0;
    int basisRow_ = 0;
    VasprunStep* target_ = nullptr;  // structure being filled
    VasprunStep initial_;
    bool initialComplete_ = false;
    int eigBands_ = 0, eigCurBands_ = 0;
    // The parts of the calculation being read whose elements have closed.
    bool eigClosed_ = false, dosTotalClosed_ = false, dosPartialOpen_ = false;
    // The eigenvalues of the calculation being read, when they are whole.
    bool TakeEigenvalues();
};

bool VasprunScan::Start(const XmlToken& t, std::string& error)
{
    if (st_.size() > 200) {
        error = "The XML is nested too deeply.";
        return false;
    }
    Frame f{t.name, t.attrs.Get("name"), t.attrs.Get("comment")};
    if (t.selfClosing) return true;
    st_.push_back(f);
    const size_t d = st_.size();
    std::string_view tag = t.name;
    if (tag == "calculation" && d == 2) {
        StartCalculation();
    } else if (tag == "structure") {
        StartStructure(f, d);
    } else if (tag == "varray" && target_ && Is(1, "crystal") && f.name == "basis") {
        basisRow_ = 0;
    } else if (tag == "rc" && Is(1, "set") && Is(2, "array") && Is(3, "atominfo")) {
        cIndex_ = 0;
    } else if (tag == "eigenvalues" && inCalc_ && d == 3) {
        eigSeen_ = true;
    } else if (tag == "dos" && inCalc_ && d == 3) {
        dosSeen_ = true;
        dos_.present = true;
    } else if (tag == "partial" && dosSeen_ && d == 4 && st_[2].tag == "dos") {
        dosPartialOpen_ = true;
    } else if (tag == "set") {
        StartSet(d);
    }
    return true;
}

void VasprunScan::StartCalculation()
{
    inCalc_ = true;
    cur_ = VasprunStep();
    if (atomCount_ > 0) cur_.forces.reserve(size_t(atomCount_));
    curHasStructure_ = false;
    eig_ = Eigenvalues();
    eigSeen_ = false;
    dos_ = Dos();
    dosSeen_ = false;
    eigClosed_ = dosTotalClosed_ = dosPartialOpen_ = false;
    partialFields_.clear();
    eigBands_ = 0;
}

void VasprunScan::StartStructure(const Frame& f, size_t d)
{
    target_ = nullptr;
    if (inCalc_ && d == 3) target_ = &cur_;
    else if (d == 2 && f.name == "initialpos") target_ = &initial_;
    // A run whose calculations hold no structure (one that computed only dielectric functions)
    // and that wrote no initial one: its structure is the one it ends with.
    else if (d == 2 && f.name == "finalpos" && !initialComplete_ && out_.steps.empty()) target_ = &initial_;
    if (target_) {
        target_->fractional.clear();
        if (atomCount_ > 0) target_->fractional.reserve(size_t(atomCount_));
        basisRow_ = 0;
    }
}

void VasprunScan::StartSet(size_t d)
{
    if (eigSeen_ && d >= 6 && d <= 7 && st_[2].tag == "eigenvalues") {
        // depth 6: a spin set, depth 7: a k-point set of that spin
        if (d == 6) ++eig_.nspin;
        if (d == 7 && eig_.nspin == 1) ++eig_.nkpoints;
        if (d == 7) eigCurBands_ = 0;
    } else if (dosSeen_ && d >= 7 && st_[2].tag == "dos") {
        std::string_view kind = st_[3].tag;
        if (kind == "total" && d == 7) {
            ++dos_.total.nspin;
        } else if (kind == "partial" && d == 7) {
            dos_.partial.emplace_back();  // one set per ion
            dos_.partial.back().fields = partialFields_;
        } else if (kind == "partial" && d == 8 && !dos_.partial.empty()) {
            ++dos_.partial.back().nspin;
        }
    }
}

void VasprunScan::End(std::string_view name)
{
    if (st_.empty()) return;
    std::string_view tag = st_.back().tag;
    const size_t d = st_.size();
    if (tag == "calculation" && d == 2 && inCalc_) {
        EndCalculation();
    } else if (tag == "varray" && target_ == &cur_ && st_.back().name == "positions" && atomCount_ > 0 &&
               int(cur_.fractional.size()) != atomCount_) {
        // A calculation's positions with a row lost or one too many: the calculations before it
        // are kept, and it is told with the line that closes its positions.
        out_.damage = kxStepDamage::At(LineOf(OffsetOf(name)), std::to_string(cur_.fractional.size()) + " positions, not the " +
                                                                   std::to_string(atomCount_) + " atoms of the file");
        target_ = nullptr;
    } else if (tag == "structure" && target_) {
        EndStructure(name);
    } else if (tag == "set" && eigSeen_ && d == 7 && st_[2].tag == "eigenvalues") {
        if (eigBands_ == 0) eigBands_ = eigCurBands_;
        else if (eigCurBands_ != eigBands_) eigBands_ = -1;
    } else if (tag == "eigenvalues" && eigSeen_ && d == 3) {
        eigClosed_ = true;
    } else if (tag == "total" && dosSeen_ && d == 4 && st_[2].tag == "dos") {
        dosTotalClosed_ = true;
    }
    if (tag == "partial" && dosSeen_ && d == 4 && st_[2].tag == "dos") dosPartialOpen_ = false;
    st_.pop_back();
}

bool VasprunScan::TakeEigenvalues()
{
    if (!(eigSeen_ && eig_.nspin > 0 && eig_.nkpoints > 0 && eigBands_ > 0 &&
          eig_.energies.size() == size_t(eig_.nspin) * size_t(eig_.nkpoints) * size_t(eigBands_)))
        return false;
    eig_.nbands = eigBands_;
    out_.eigenvalues = std::move(eig_);
    return true;
}

void VasprunScan::EndCalculation()
{
    inCalc_ = false;
    if (curHasStructure_) out_.steps.push_back(std::move(cur_));
    TakeEigenvalues();
    if (dosSeen_) out_.dos = std::move(dos_);
    target_ = nullptr;
}

void VasprunScan::EndStructure(std::string_view name)
{
    int n = int(target_->fractional.size());
    bool ok = n > 0 && (atomCount_ < 0 || n == atomCount_) && std::fabs(Determinant(target_->cell)) > 1e-12;
    if (!ok && target_ == &cur_ && atomCount_ > 0 && n != atomCount_) {
        // A calculation's structure with a position row lost or one too many (or none): the
        // calculations before it are kept, and it is told with the line that closes it.
        out_.damage = kxStepDamage::At(LineOf(OffsetOf(name)),
                                       std::to_string(n) + " positions, not the " + std::to_string(atomCount_) + " atoms of the file");
        target_ = nullptr;
        return;
    }
    if (ok) {
        target_->positions.resize(size_t(n));
        for (int a = 0; a < n; ++a)
            target_->positions[size_t(a)] = ToCartesian(target_->cell, target_->fractional[size_t(a)]);
        if (target_ == &cur_) curHasStructure_ = true;
        else initialComplete_ = true;
    }
    target_ = nullptr;
}

void VasprunScan::Text(const XmlToken& t)
{
    if (st_.empty()) return;
    const Frame& f = st_.back();
    const size_t d = st_.size();
    std::string_view tag = f.tag;
    if (tag == "v") {
        TextV(f, d, t.text);
    } else if (tag == "i") {
        TextI(f, d, t.text);
    } else if (tag == "r") {
        TextR(d, t.text);
    } else if (tag == "field") {
        if (dosSeen_ && d == 6 && st_[2].tag == "dos") {
            std::string name(Trim(t.text));
            if (st_[3].tag == "total") dos_.total.fields.push_back(name);
            else if (st_[3].tag == "partial") partialFields_.push_back(name);
        }
    } else if (tag == "c") {
        TextC(d, t.text);
    } else if (tag == "atoms" && Is(1, "atominfo")) {
        long n = 0;
        // Each atom needs a line of the atom table: a count beyond the file's size is wrong.
        if (ParseIntWord(Trim(t.text), n) && n >= 0 && size_t(n) <= textSize_ / 10) atomCount_ = int(n);
    }
}

void VasprunScan::TextV(const Frame& f, size_t d, std::string_view text)
{
    const Frame* p1 = Parent(1);
    if (!p1) return;
    if (p1->tag == "varray") {
        if (target_ && p1->name == "positions" && Is(2, "structure")) {
            Vec3 v{};
            bool clean = true;
            if (TextNumbers(text, v.data(), 3, &clean) < 3 || !clean) return StopAt(text);
            NoteUnusableCoordinates(v.data(), 3);
            target_->fractional.push_back(v);
        } else if (target_ && p1->name == "basis" && Is(2, "crystal")) {
            if (basisRow_ < 3) {
                double* row = target_->cell[size_t(basisRow_++)].data();
                bool clean = true;
                if (TextNumbers(text, row, 3, &clean) < 3 || !clean) return StopAt(text);
                NoteUnusableCoordinates(row, 3);
            }
        } else if (inCalc_ && d == 4 && p1->name == "forces") {
            Vec3 v{};
            TextNumbers(text, v.data(), 3);
            cur_.forces.push_back(v);
        } else if (Is(2, "kpoints") && p1->name == "kpointlist") {
            Vec3 v{};
            TextNumbers(text, v.data(), 3);
            out_.kpoints.push_back(v);
        } else if (Is(2, "kpoints") && p1->name == "weights") {
            double w = 0;
            TextNumbers(text, &w, 1);
            out_.kpointWeights.push_back(w);
        }
    } else if (p1->tag == "incar" || (p1->tag == "separator" && Is(2, "incar"))) {
        out_.incar[std::string(f.name)] = std::string(Trim(text));
    }
}

void VasprunScan::TextI(const Frame& f, size_t d, std::string_view text)
{
    const Frame* p1 = Parent(1);
    if (!p1) return;
    if (p1->tag == "generation" && Is(2, "kpoints") && f.name == "divisions") {
        // A line-mode list states its points per line as one integer (a mesh as three, in a <v>).
        double v = 0;
        if (TextNumbers(text, &v, 1) == 1 && v >= 1 && v <= 1e9) out_.kpointDivisions = int(v);
    } else if (p1->tag == "generator") {
        if (f.name == "program") out_.program = std::string(Trim(text));
        else if (f.name == "version") out_.version = std::string(Trim(text));
    } else if (p1->tag == "energy" && inCalc_ && d == 4) {
        double v = 0;
        if (TextNumbers(text, &v, 1) != 1) return;
        if (f.name == "e_fr_energy") {
            cur_.freeEnergy = v;
            cur_.hasEnergy = true;
        } else if (f.name == "e_wo_entrp") {
            cur_.energyWithoutEntropy = v;
        } else if (f.name == "e_0_energy") {
            cur_.energySigma0 = v;
        }
    } else if (p1->tag == "dos" && inCalc_ && f.name == "efermi") {
        dos_.efermiRead = TextNumbers(text, &dos_.efermi, 1) == 1;
    } else if (p1->tag == "incar") {
        out_.incar[std::string(f.name)] = std::string(Trim(text));
    }
}

void VasprunScan::TextR(size_t d, std::string_view text)
{
    if (eigSeen_ && d == 8 && st_[2].tag == "eigenvalues") {
        double v[2] = {0, 0};
        TextNumbers(text, v, 2);
        eig_.energies.push_back(v[0]);
        eig_.occupations.push_back(v[1]);
        ++eigCurBands_;
    } else if (dosSeen_ && st_[2].tag == "dos") {
        DosBlock* b = nullptr;
        if (st_[3].tag == "total" && d == 8) b = &dos_.total;
        else if (st_[3].tag == "partial" && d == 9 && !dos_.partial.empty()) b = &dos_.partial.back();
        if (!b || b->fields.empty()) return;
        size_t nf = b->fields.size();
        size_t base = b->values.size();
        b->values.resize(base + nf);
        TextNumbers(text, b->values.data() + base, int(nf));
        if (b->nspin == 1) ++b->npoints;
    }
}

void VasprunScan::TextC(size_t d, std::string_view text)
{
    if (!(d >= 5 && st_[d - 2].tag == "rc" && st_[d - 3].tag == "set" && st_[d - 4].tag == "array" &&
          st_[d - 5].tag == "atominfo"))
        return;
    std::string_view an = st_[d - 4].name;
    std::string val(Trim(text));
    const size_t offset = OffsetOf(text);
    if (an == "atoms" && cIndex_ == 0) {
        atomNames_.push_back({val, offset, 0});
    } else if (an == "atoms" && cIndex_ == 1 && !atomNames_.empty()) {
        long n = 0;
        if (ParseIntWord(Trim(text), n) && n >= 1 && n <= 100000) atomNames_.back().type = int(n);
    } else if (an == "atomtypes") {
        if (cIndex_ == 0) {
            long n = 0;
            ParseIntWord(Trim(text), n);
            out_.ionsPerType.push_back(int(n));
        } else if (cIndex_ == 1) {
            typeNames_.push_back({val, offset, 0});
            typeTitles_.resize(typeNames_.size());
        } else if (cIndex_ == 4 && !typeNames_.empty()) {
            typeTitles_.back() = val;
        }
    }
    ++cIndex_;
}

void VasprunScan::StopAt(std::string_view text)
{
    const std::string_view row = Trim(text);
    const size_t at = OffsetOf(text) + size_t(std::max<std::ptrdiff_t>(0, row.data() - text.data()));
    out_.damage = kxStepDamage::At(LineOf(at), "\"" + std::string(row.substr(0, 60)) + "\" is not three numbers");
}

size_t VasprunScan::LineOf(size_t offset) const
{
    const size_t line = 1 + size_t(std::count(text_.begin(), text_.begin() + std::min(offset, text_.size()), '\n'));
    return fileLine_ ? size_t(fileLine_(line)) : line;
}

// The element of every atom: its own symbol, or where that is none (VASP writes "r" for Zr, "X"
// for Xe) the element its type's pseudopotential title names ("PAW_PBE Zr_sv 04Jan2005"). An
// atom left without one refuses the file: dropping it would open another crystal.
bool VasprunScan::ResolveElements(std::string& error)
{
    std::vector<std::string> types;
    for (size_t t = 0; t < typeNames_.size(); ++t) {
        std::string s = CleanSpecies(typeNames_[t].symbol);
        if (s.empty() && !typeTitles_[t].empty()) {
            const std::vector<std::string_view> w = Words(typeTitles_[t]);
            if (!w.empty()) s = CleanSpecies(w.size() >= 2 ? w[1] : w[0]);
        }
        types.push_back(s);
    }
    for (const Named& a : atomNames_) {
        std::string s = CleanSpecies(a.symbol);
        if (s.empty() && a.type >= 1 && size_t(a.type) <= types.size()) s = types[size_t(a.type) - 1];
        if (s.empty()) {
            error = kxLineSaid(LineOf(a.offset),
                               "the element \"" + a.symbol +
                                   "\" is no element symbol, and no pseudopotential of the file names its element.",
                               true);
            out_.unknownElement = true;
            return false;
        }
        out_.atomSymbols.push_back(s);
    }
    for (size_t t = 0; t < typeNames_.size(); ++t)
        out_.typeSymbols.push_back(types[t].empty() ? std::string("X") : types[t]);
    return true;
}

bool VasprunScan::Finish(std::string& error)
{
    if (!st_.empty()) out_.truncated = true;
    // A file cut inside a calculation keeps the eigenvalues and the densities of states of it
    // that are whole, and names the part it ends in.
    if (out_.truncated && inCalc_ && out_.damage.empty()) {
        if (eigSeen_ && !(eigClosed_ && TakeEigenvalues())) {
            out_.cutInside = "the eigenvalues";
        } else if (dosSeen_ && !dosTotalClosed_) {
            out_.cutInside = "the density of states";
            // Its Fermi energy, which comes first, still serves the bands.
            if (!out_.dos.present && dos_.efermiRead) {
                out_.dos.efermi = dos_.efermi;
                out_.dos.efermiRead = true;
            }
        } else if (dosSeen_) {
            if (dosPartialOpen_) {
                dos_.partial.clear();
                out_.cutInside = "the projected density of states";
            }
            out_.dos = std::move(dos_);
        }
    }
    if (out_.truncated && inCalc_ && !out_.steps.empty() && out_.damage.empty())
        out_.damage = kxStepDamage::FileCut();
    // A damaged first structure leaves no structure before it to show: the file is refused.
    if (Stopped() && out_.steps.empty()) {
        error = kxLineSaidAlone(out_.damage.words.utf8_string());
        return false;
    }
    if (initialComplete_) {
        out_.hasInitial = true;
        out_.initial = std::move(initial_);
    }
    if (!ResolveElements(error)) return false;
    if (out_.atomSymbols.empty()) {
        error = out_.truncated ? "The file ends before the atom information." : "The file holds no atom information.";
        return false;
    }
    if (atomCount_ >= 0 && atomCount_ != int(out_.atomSymbols.size())) {
        error = "The atom information is incomplete.";
        return false;
    }
    if (out_.steps.empty() && !out_.hasInitial) {
        error = "The file holds no complete structure.";
        return false;
    }
    return true;
}

}  // namespace

namespace {

// What a control byte of a vasprun.xml line spoils: "tag ..." inside markup, "numbers" among the
// numbers of an element; empty elsewhere between tags (a title's character) or without one.
std::string VasprunSpoiled(std::string_view text)
{
    size_t at = 0;
    while (at < text.size() && !kxIsControlByte(static_cast<unsigned char>(text[at]))) ++at;
    if (at >= text.size()) return std::string();
    // Inside markup when the nearest angle bracket before the byte opens a tag, or, with none
    // before it on the line, the nearest after it closes one.
    const size_t open = text.find_last_of("<>", at);
    const size_t close = text.find_first_of("<>", at);
    const bool inside = open != std::string_view::npos ? text[open] == '<'
                                                       : close != std::string_view::npos && text[close] == '>';
    if (!inside) {
        // The text of an element, as a row of numbers is judged.
        const size_t from = open == std::string_view::npos ? 0 : open + 1;
        const size_t to = close == std::string_view::npos ? text.size() : close;
        return kxStrayInNumbers(text.substr(from, to - from)) ? std::string("numbers") : std::string();
    }
    const size_t from = open == std::string_view::npos ? 0 : open;
    size_t to = close != std::string_view::npos && text[close] == '>' ? close + 1 : text.size();
    if (to - from > 60) to = from + 60;
    std::string_view tag = text.substr(from, to - from);
    while (!tag.empty() && (tag.back() == '\r' || tag.back() == ' ')) tag.remove_suffix(1);
    return "tag " + kxControlShown(tag);
}

}  // namespace

kxLineRule VasprunLineRule()
{
    kxLineRule rule;
    // The line's damage as the markup tells it, for a line with control bytes; the same line
    // without them says nothing.
    rule.classify = VasprunSpoiled;
    return rule;
}

bool ParseVasprun(std::string_view text, Vasprun& out, std::string& error, const std::function<uint64_t(uint64_t)>& fileLine)
{
    out = Vasprun();
    VasprunScan scan(text, out, fileLine);
    XmlReader xr(text);
    for (;;) {
        const XmlToken t = xr.Next();
        if (t.kind == XmlToken::DONE) break;
        if (t.kind == XmlToken::BROKEN) {
            out.truncated = true;
            break;
        }
        if (t.kind == XmlToken::START) {
            if (!scan.Start(t, error)) return false;
        } else if (t.kind == XmlToken::END) {
            scan.End(t.name);
            if (scan.Stopped()) break;
        } else {
            scan.Text(t);
            if (scan.Stopped()) break;
        }
    }
    return scan.Finish(error);
}

// ================================================================== INCAR

std::string Incar::Get(const std::string& tag) const
{
    auto it = tags.find(tag);
    return it == tags.end() ? std::string() : it->second;
}

void ParseIncar(std::string_view text, Incar& out)
{
    out = Incar();
    LineCursor lc(text);
    std::string_view line;
    while (lc.Next(line)) {
        size_t c = line.find_first_of("#!");
        if (c != std::string_view::npos) line = line.substr(0, c);
        while (!line.empty()) {
            size_t semi = line.find(';');
            std::string_view stmt = line.substr(0, semi);
            line = semi == std::string_view::npos ? std::string_view() : line.substr(semi + 1);
            size_t eq = stmt.find('=');
            if (eq == std::string_view::npos) continue;
            std::string key(Trim(stmt.substr(0, eq)));
            std::string_view value = Trim(stmt.substr(eq + 1));
            if (key.empty()) continue;
            for (char& ch : key) ch = char(std::toupper(static_cast<unsigned char>(ch)));
            out.tags[key] = std::string(value);
        }
    }
}

bool ExpandNumbers(std::string_view text, std::vector<double>& values)
{
    values.clear();
    for (auto w : Words(text)) {
        size_t star = w.find('*');
        if (star == std::string_view::npos) {
            double v;
            if (!ParseDoubleWord(w, v)) return false;
            values.push_back(v);
            continue;
        }
        long n;
        double v;
        if (!ParseIntWord(w.substr(0, star), n) || n < 0 || n > 1000000) return false;
        if (!ParseDoubleWord(w.substr(star + 1), v)) return false;
        values.insert(values.end(), size_t(n), v);
    }
    return true;
}

bool IncarBool(const std::string& value)
{
    std::string_view v = Trim(value);
    while (!v.empty() && v[0] == '.') v.remove_prefix(1);
    return !v.empty() && (v[0] == 'T' || v[0] == 't');
}

bool IncarMagmom(const Incar& incar, int natoms, MagneticMoments& out)
{
    out = MagneticMoments();
    if (!incar.Has("MAGMOM") || natoms <= 0) return false;
    std::vector<double> v;
    if (!ExpandNumbers(incar.Get("MAGMOM"), v)) return false;
    bool nc = IncarBool(incar.Get("LNONCOLLINEAR")) || IncarBool(incar.Get("LSORBIT")) ||
              (v.size() == size_t(3 * natoms) && natoms > 0);
    if (nc) {
        if (v.size() < size_t(3 * natoms)) return false;
        out.noncollinear = true;
        for (int a = 0; a < natoms; ++a) {
            Vec3 m{v[size_t(3 * a)], v[size_t(3 * a + 1)], v[size_t(3 * a + 2)]};
            out.moments.push_back(m);
            out.values.push_back(std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]));
        }
    } else {
        if (v.size() < size_t(natoms)) return false;
        for (int a = 0; a < natoms; ++a) {
            out.moments.push_back({0, 0, v[size_t(a)]});
            out.values.push_back(v[size_t(a)]);
        }
    }
    return true;
}

bool ReadImages(const std::string& directory, const Incar& incar, std::vector<Poscar>& images,
                std::vector<std::string>& files, std::string& error)
{
    namespace fs = std::filesystem;
    images.clear();
    files.clear();
    long last = -1;
    if (incar.Has("IMAGES")) {
        long n;
        std::string v = incar.Get("IMAGES");
        const char* p = v.c_str();
        if (ScanInt(p, p + v.size(), n) && n >= 0 && n < 99) last = n + 1;
    }
    std::string dir = directory.empty() ? std::string(".") : directory;
    std::error_code ec;
    for (int i = 0; i < 100; ++i) {
        if (last >= 0 && i > last) break;
        char name[12];  // room for any int, though i stays below 100
        std::snprintf(name, sizeof name, "%02d", i);
        fs::path folder = fs::path(dir) / name;
        if (!fs::is_directory(folder, ec)) break;
        Poscar pc;
        std::string used;
        for (const char* fname : {"CONTCAR", "POSCAR"}) {
            fs::path f = folder / fname;
            if (!fs::is_regular_file(f, ec)) continue;
            TextBuffer buf;
            std::string err;
            if (!buf.Open(f.string(), err)) continue;
            kxAsciiBlanks(buf);
            if (!ParsePoscar(buf.View(), pc, err)) continue;
            if (!ResolveSpecies(pc, folder.string())) ResolveSpecies(pc, dir);
            used = f.string();
            break;
        }
        if (used.empty()) {
            if (images.empty()) continue;  // an empty first folder: keep looking
            break;
        }
        if (!images.empty() && pc.AtomCount() != images.front().AtomCount()) {
            error = "The image in " + folder.string() + " has another number of atoms.";
            break;
        }
        images.push_back(std::move(pc));
        files.push_back(used);
    }
    if (images.empty()) {
        if (error.empty()) error = "No image folders (00, 01, ...) with a POSCAR or CONTCAR beside the INCAR.";
        return false;
    }
    return true;
}

}  // namespace vaspfile
