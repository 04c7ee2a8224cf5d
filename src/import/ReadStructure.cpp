/*
 * Turns the words and lines of structure files into numbers, elements, cells and symmetry texts
 * for the readers. A number is tried first with the quick kxScanDecimal, and kxParseReal takes on
 * the spellings it declines. Element labels give three kinds of answer that callers must keep
 * apart: an element number, kxNoAtomSite for a ghost or dummy, and -1 for what is no element.
 * Sites of the second kind stay in the structure until kxLeaveOutNoAtoms removes them from every
 * frame at once. kxLineSource hands out lines with their trailing blanks removed.
 */
#include "import/ReadStructure.h"
#include "base/kxLineSaid.h"
#include "model/ElementData.h"

#include "base/kxConstants.h"
#include "base/kxTextBuffer.h"
#include "base/kxUi.h"
#include "model/block_file.h"
#include "model/import_func.h"
#include "model/mol.h"
#include "model/veca.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>

#include <emmintrin.h>

namespace {

// The index is the atomic number, so "C" stands at 6; entry 0 is the dummy "X".
const char* const kSymbols[110] = {
    "X",  "H",  "He", "Li", "Be", "B",  "C",  "N",  "O",  "F",  "Ne", "Na", "Mg", "Al", "Si", "P",
    "S",  "Cl", "Ar", "K",  "Ca", "Sc", "Ti", "V",  "Cr", "Mn", "Fe", "Co", "Ni", "Cu", "Zn", "Ga",
    "Ge", "As", "Se", "Br", "Kr", "Rb", "Sr", "Y",  "Zr", "Nb", "Mo", "Tc", "Ru", "Rh", "Pd", "Ag",
    "Cd", "In", "Sn", "Sb", "Te", "I",  "Xe", "Cs", "Ba", "La", "Ce", "Pr", "Nd", "Pm", "Sm", "Eu",
    "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu", "Hf", "Ta", "W",  "Re", "Os", "Ir", "Pt", "Au",
    "Hg", "Tl", "Pb", "Bi", "Po", "At", "Rn", "Fr", "Ra", "Ac", "Th", "Pa", "U",  "Np", "Pu", "Am",
    "Cm", "Bk", "Cf", "Es", "Fm", "Md", "No", "Lr", "Rf", "Db", "Sg", "Bh", "Hs", "Mt"};

}  // namespace

// k holds the edges a, b, c and the angles alpha, beta, gamma in degrees. The first vector lies
// along x, the second in the xy plane, and the third takes what the angles leave. With edges 1 and
// angles 90, 90, 120 the second row is -0.5, 0.866, 0 and the third 0, 0, 1.
void kxCellFromConstants(const double k[6], double out[3][3])
{
    const double ca = std::cos(k[3] * kxDegToRad);
    const double cb = std::cos(k[4] * kxDegToRad);
    const double cg = std::cos(k[5] * kxDegToRad);
    const double sg = std::sin(k[5] * kxDegToRad);
    double v = 1.0 - ca * ca - cb * cb - cg * cg + 2.0 * ca * cb * cg;
    // v is the squared volume of a cell with unit edges. Angles that no cell can have make it
    // negative; at 0 the third vector merely lies flat, where the square root would have given
    // NaN.
    if (v < 0) v = 0;
    out[0][0] = k[0]; out[0][1] = 0; out[0][2] = 0;
    out[1][0] = k[1] * cg; out[1][1] = k[1] * sg; out[1][2] = 0;
    out[2][0] = k[2] * cb;
    out[2][1] = sg != 0 ? k[2] * (ca - cb * cg) / sg : 0;
    out[2][2] = sg != 0 ? k[2] * std::sqrt(v) / sg : 0;
}

void kxConstantsFromCell(const double m[3][3], double out[6])
{
    double len[3];
    for (int i = 0; i < 3; ++i) len[i] = std::sqrt(m[i][0] * m[i][0] + m[i][1] * m[i][1] + m[i][2] * m[i][2]);
    auto angle = [&](int i, int j) {
        if (len[i] == 0 || len[j] == 0) return 90.0;
        double c = (m[i][0] * m[j][0] + m[i][1] * m[j][1] + m[i][2] * m[j][2]) / (len[i] * len[j]);
        if (c > 1) c = 1;
        if (c < -1) c = -1;
        return std::acos(c) * kxRadToDeg;
    };
    out[0] = len[0]; out[1] = len[1]; out[2] = len[2];
    out[3] = angle(1, 2); out[4] = angle(0, 2); out[5] = angle(0, 1);
}

bool kxInvert3(const double m[3][3], double r[3][3])
{
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    // The limit is absolute, in the cube of the cell's unit. On false r is untouched, so a caller
    // has to look at the result before using it.
    if (!std::isfinite(det) || std::fabs(det) < 1e-12) return false;
    // r must not be the same array as m, since entries of m are still read after the first ones of
    // r are written.
    r[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) / det;
    r[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det;
    r[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det;
    r[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) / det;
    r[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det;
    r[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det;
    r[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) / det;
    r[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det;
    r[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det;
    return true;
}

void kxFracToCart(const double cell[3][3], const double f[3], double out[3])
{
    // The cell's rows are its vectors: the result is the sum of each fraction times its row. out
    // must not be f, which is read again for every component.
    for (int j = 0; j < 3; ++j) out[j] = f[0] * cell[0][j] + f[1] * cell[1][j] + f[2] * cell[2][j];
}

void kxCartToFrac(const double inv[3][3], const double c[3], double out[3])
{
    for (int j = 0; j < 3; ++j) out[j] = c[0] * inv[0][j] + c[1] * inv[1][j] + c[2] * inv[2][j];
}

// Reads a number from *text and moves *text behind it, leaving the rest for the caller. On false
// neither *text nor *value has changed.
bool kxScanDecimal(const char** text, const char* end, double* value)
{
    static const double kPow10[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char* p = *text;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
    // Leading zeros carry nothing; at most 19 digits after them fit the mantissa.
    const char* digitsFrom = p;
    while (p < end && *p == '0') ++p;
    // With 20 digits or more the mantissa may wrap around. The wrapped value is not used, as more
    // than 19 significant digits send the text to from_chars below.
    uint64_t mantissa = 0;
    int significant = 0, scale = 0;
    for (; p < end && unsigned(*p - '0') < 10; ++p, ++significant) mantissa = mantissa * 10 + unsigned(*p - '0');
    bool digits = p > digitsFrom;
    if (p < end && *p == '.') {
        const char* fraction = ++p;
        // Zeros right after the point are not significant but still count in the scale. "0.0012"
        // gives mantissa 12 with 2 significant digits and scale -4, hence 12 / 10^4.
        if (significant == 0)
            while (p < end && *p == '0') ++p;
        const char* from = p;
        for (; p < end && unsigned(*p - '0') < 10; ++p) mantissa = mantissa * 10 + unsigned(*p - '0');
        significant += int(p - from);
        scale = -int(p - fraction);
        digits = digits || p > fraction;
    }
    if (!digits) return false;
    bool fortran = false;
    if (p < end && (*p == 'e' || *p == 'E' || *p == 'd' || *p == 'D')) {
        fortran = *p == 'd' || *p == 'D';
        ++p;
        bool down = false;
        if (p < end && (*p == '-' || *p == '+')) down = *p++ == '-';
        if (p == end || unsigned(*p - '0') >= 10) return false;
        // The limit of 1000 keeps e from overflowing on a long run of digits.
        int e = 0;
        for (; p < end && unsigned(*p - '0') < 10; ++p)
            if ((e = e * 10 + (*p - '0')) > 1000) return false;
        scale += down ? -e : e;
    }
    double v;
    // An integer up to 2^53 and a power of ten up to 10^22 are both exact as doubles, so the
    // single multiplication or division rounds once and correctly. "1.5e3" becomes 15 with scale
    // 2, which is 1500.
    if (significant <= 19 && mantissa <= (uint64_t(1) << 53) && scale >= -22 && scale <= 22) {
        v = double(mantissa);
        v = scale < 0 ? v / kPow10[-scale] : v * kPow10[scale];
    } else {
        // More digits than one exact rounding takes (a position written with 17 digits): the
        // library's correctly rounded reading of the same text, so that each number is read once.
        if (fortran) return false;
        // from_chars knows no D exponent, so such a word has already been refused, and kxParseReal
        // rewrites it. The text starts behind the sign, which is applied afterwards.
        const auto res = std::from_chars(digitsFrom, p, v, std::chars_format::general);
        if (res.ec != std::errc() || res.ptr != p || !std::isfinite(v)) return false;
    }
    *value = negative ? -v : v;
    *text = p;
    return true;
}

bool kxParseReal(const char* text, size_t n, double* value)
{
    // Trim blanks, drop a trailing "(uncertainty)".
    while (n > 0 && (*text == ' ' || *text == '\t')) { ++text; --n; }
    while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\t' || text[n - 1] == '\r')) --n;
    // "1.234(5)" is read as 1.234. Parentheses that hold anything but digits refuse the word.
    if (n > 0 && text[n - 1] == ')') {
        size_t open = n - 1;
        while (open > 0 && text[open] != '(') --open;
        if (text[open] != '(') return false;
        for (size_t i = open + 1; i + 1 < n; ++i)
            if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
        n = open;
    }
    if (n == 0 || n > 64) return false;
    const char* scanned = text;
    double exact;
    // The number has to fill the whole word, so "1.5abc" is not taken as 1.5.
    if (kxScanDecimal(&scanned, text + n, &exact) && scanned == text + n) {
        *value = exact;
        return true;
    }
    // The second try covers a decimal comma and D exponents by copying the word in the spelling
    // from_chars reads: "-1,5D+02" becomes "-1.5e+02", which is -150. A leading plus is dropped
    // because from_chars does not accept one.
    char buf[72];
    size_t start = 0;
    if (text[0] == '+') start = 1;
    size_t k = 0;
    bool digits = false;
    for (size_t i = start; i < n; ++i) {
        char c = text[i];
        if (c == ',') c = '.';
        else if (c == 'D' || c == 'd') c = 'e';
        if (std::isdigit(static_cast<unsigned char>(c))) digits = true;
        buf[k++] = c;
    }
    if (!digits) {
        // "nan", "inf" and "Infinity" are numbers no file may give: noted, so that the file is
        // refused as a whole rather than read with a 0 in their place.
        std::string word(buf + (k > 0 && buf[0] == '-' ? 1 : 0), buf + k);
        for (char& ch : word) ch = char(std::tolower(static_cast<unsigned char>(ch)));
        if (word == "nan" || word == "inf" || word == "infinity") kxNoteUnusableNumber();
        return false;
    }
    double v = 0;
    auto res = std::from_chars(buf, buf + k, v, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range && res.ptr == buf + k) {
        // Beyond a double's range (an exponent too large; too small is merely 0).
        const char* e = std::find_if(buf, buf + k, [](char ch) { return ch == 'e' || ch == 'E'; });
        if (e == buf + k || (e + 1 < buf + k && e[1] != '-')) kxNoteUnusableNumber();
    }
    if (res.ec != std::errc() || res.ptr != buf + k || !std::isfinite(v)) return false;
    if (!kxUsableNumber(v)) kxNoteUnusableNumber();
    *value = v;
    return true;
}

bool kxParseReal(const wxString& text, double* value)
{
    const wxScopedCharBuffer b = text.utf8_str();
    return kxParseReal(b.data(), b.length(), value);
}

bool kxParseInt(const std::string& t, long* value)
{
    const std::string s = kxTrim(t);
    if (s.empty()) return false;
    const char* b = s.data();
    const char* e = b + s.size();
    if (*b == '+') ++b;
    long v = 0;
    auto res = std::from_chars(b, e, v);
    // Text left over after the digits refuses the word. The range is held to 32 bits because long
    // is wider on some platforms.
    if (res.ec != std::errc() || res.ptr != e || v > 2147483647L || v < -2147483647L) return false;
    *value = v;
    return true;
}

std::vector<std::string> kxSplit(const std::string& line, const char* separators)
{
    std::vector<std::string> out;
    std::string word;
    for (char c : line) {
        // Blanks separate whatever separators holds, and neighbouring ones make no empty word:
        // "a,,b" split at commas gives a and b. The c != 0 test is needed because strchr also
        // finds the terminating zero.
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || (c != 0 && std::strchr(separators, c))) {
            if (!word.empty()) out.push_back(word), word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) out.push_back(word);
    return out;
}

// The words point into line, so its text has to outlive them.
void kxSplitViews(std::string_view line, std::vector<std::string_view>& words, const char* separators)
{
    words.clear();
    const char* const text = line.data();
    const size_t n = line.size();
    size_t i = 0, start = 0;
    bool inWord = false;
    if (!*separators) {
        // Blanks only: sixteen bytes at a time, the places where a word starts or ends are the
        // changes of a mask of blanks; the rest of the line byte by byte below.
        const __m128i space = _mm_set1_epi8(' '), tab = _mm_set1_epi8('\t'), back = _mm_set1_epi8('\r'),
                      feed = _mm_set1_epi8('\n');
        for (; i + 16 <= n; i += 16) {
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
            const __m128i blank = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(c, space), _mm_cmpeq_epi8(c, tab)),
                                               _mm_or_si128(_mm_cmpeq_epi8(c, back), _mm_cmpeq_epi8(c, feed)));
            const uint32_t inside = ~uint32_t(_mm_movemask_epi8(blank)) & 0xFFFFu;
            // Each byte is compared with the one before it; for bit 0 that is inWord, carried over
            // from the last block. "ab cd" followed by blanks has the bits 0, 1, 3 and 4 inside
            // words, and the changes fall on 0, 2, 3 and 5: start, end, start, end. Clearing the
            // lowest set bit leads to the next change.
            for (uint32_t changes = (inside ^ ((inside << 1) | uint32_t(inWord))) & 0xFFFFu; changes;
                 changes &= changes - 1) {
                const size_t at = i + size_t(__builtin_ctz(changes));
                if (inWord)
                    words.emplace_back(text + start, at - start);
                else
                    start = at;
                inWord = !inWord;
            }
        }
    }
    // Takes the tail of fewer than sixteen bytes, or the whole line when separators are given. A
    // word begun in the blocks goes on here through start and inWord.
    for (; i < n; ++i) {
        const char c = text[i];
        const bool gap = c == ' ' || c == '\t' || c == '\r' || c == '\n' || (c != 0 && *separators && std::strchr(separators, c));
        if (gap) {
            if (inWord) words.emplace_back(text + start, i - start);
            inWord = false;
        } else if (!inWord) {
            start = i;
            inWord = true;
        }
    }
    if (inWord) words.emplace_back(text + start, n - start);
}

std::string kxTrim(const std::string& t)
{
    size_t a = 0, b = t.size();
    while (a < b && std::isspace(static_cast<unsigned char>(t[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(t[b - 1]))) --b;
    return t.substr(a, b - a);
}

std::string kxLower(std::string t)
{
    // The cast matters: tolower is undefined for the negative values a plain char can hold.
    for (char& c : t) c = char(std::tolower(static_cast<unsigned char>(c)));
    return t;
}

std::string kxUpper(std::string t)
{
    for (char& c : t) c = char(std::toupper(static_cast<unsigned char>(c)));
    return t;
}

bool kxStartsWithNoCase(const std::string& text, const char* prefix)
{
    size_t n = std::strlen(prefix);
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

int kxElementBySymbol(const std::string& s)
{
    // The match is by exact case, so a caller with "CL" has to bring it to "Cl" first. A word of
    // one or two characters outside the table is left to kxHydrogenIsotope.
    if (s.empty() || s.size() > 2) return -1;
    for (int i = 0; i < 110; ++i)
        if (s == kSymbols[i]) return i;
    return kxHydrogenIsotope(s.data(), s.size());
}

namespace {

// The leading letters of a label name a ghost, a vacancy or a dummy.
bool NoAtomLetters(const std::string& letters)
{
    // The whole run of letters must match: "Va" is a vacancy, while "V1" has the letters "V" and
    // stays vanadium.
    const std::string l = kxLower(letters);
    return l == "bq" || l == "va" || l == "vac" || l == "x" || l == "xx";
}

// The ghost marks of an element that quantum-chemistry inputs write: "H-Bq" (the element's basis
// without its nucleus) and "H:".
bool GhostMark(const std::string& label)
{
    const size_t dash = label.rfind('-');
    if (dash != std::string::npos && kxLower(label.substr(dash + 1)) == "bq") return true;
    // The colon counts only right behind a letter: "H:" is a ghost, "H1:" is not.
    return label.size() >= 2 && label.back() == ':' && std::isalpha(static_cast<unsigned char>(label[label.size() - 2]));
}

}  // namespace

int kxElementOfLabel(const std::string& label)
{
    std::string t = kxTrim(label);
    // A stray byte inside a symbol ("N?a") would leave its first letter as another element.
    if (t.empty() || !std::isalpha(static_cast<unsigned char>(t[0])) || kxHasControlByte(t)) return -1;
    size_t letters = 0;
    while (letters < t.size() && std::isalpha(static_cast<unsigned char>(t[letters]))) ++letters;
    // Tested before the elements, or "H-Bq" would be read as hydrogen.
    if (NoAtomLetters(t.substr(0, letters)) || GhostMark(t)) return kxNoAtomSite;
    std::string one(1, char(std::toupper(static_cast<unsigned char>(t[0]))));
    if (letters >= 2) {
        // The two-letter reading goes first and ignores the case of the label, so "CL1" is
        // chlorine and "CA" is calcium, not carbon.
        std::string two = one + char(std::tolower(static_cast<unsigned char>(t[1])));
        int z = kxElementBySymbol(two);
        if (z >= 0) return z;
        // "Cq" names no element; "OW", "HW1" (a capital after the symbol) name O and H.
        if (std::islower(static_cast<unsigned char>(t[1]))) return -1;
    }
    return kxElementBySymbol(one);
}

int kxElementOfSiteLabel(const std::string& label, bool* water)
{
    if (water) *water = false;
    const std::string t = kxTrim(label);
    if (t.empty() || !std::isalpha(static_cast<unsigned char>(t[0])) || kxHasControlByte(t)) return -1;
    size_t letters = 0;
    while (letters < t.size() && std::isalpha(static_cast<unsigned char>(t[letters]))) ++letters;
    if (NoAtomLetters(t.substr(0, letters))) return kxNoAtomSite;
    // Tested before the symbols, since "WAT" would otherwise fall through to W, tungsten. The
    // answer is the water's oxygen.
    if (kxStartsWithNoCase(t, "wat")) {
        if (water) *water = true;
        return 8;
    }
    const std::string one(1, char(std::toupper(static_cast<unsigned char>(t[0]))));
    if (letters >= 2) {
        const int z = kxElementBySymbol(one + char(std::tolower(static_cast<unsigned char>(t[1]))));
        // Unlike in kxElementOfLabel, a lower-case second letter that fits no element does not
        // refuse the label: "Cq" goes on to carbon.
        if (z >= 0) return z;
    }
    const int z = kxElementBySymbol(one);
    return z == 0 ? kxNoAtomSite : z;  // "X1", "Xa": a dummy
}

bool kxSiteElement(kxSite& site, std::string_view name)
{
    site.type = kxElementOfLabel(std::string(name));
    // The name is kept only for a site without an atom, where kxLeaveOutNoAtoms quotes it.
    if (site.type == kxNoAtomSite) site.label = wxString::FromUTF8(std::string(name.substr(0, 20)));
    return site.type != -1;
}

bool kxLeaveOutNoAtoms(kxStructure& s)
{
    if (s.frames.empty()) return false;
    const size_t n = s.AtomCount();
    // One mask serves all frames, so that atom k remains the same atom in each of them.
    std::vector<char> drop(n, 0);
    size_t dropped = 0;
    wxString name;
    for (size_t k = 0; k < n; ++k)
        if (s.Site(k).type == kxNoAtomSite) {
            drop[k] = 1;
            ++dropped;
            if (name.empty()) name = s.Site(k).label;
        }
    if (dropped == 0) return n > 0;
    for (kxFrame& f : s.frames) {
        if (!f.sites.empty()) {
            size_t to = 0;
            for (size_t k = 0; k < f.sites.size(); ++k)
                if (k >= n || !drop[k]) f.sites[to++] = f.sites[k];
            f.sites.resize(to);
        }
        if (!f.positions.empty()) {
            // Three numbers per atom, packed in place. When atom 1 of the atoms 0 to 2 goes, the
            // numbers 6 to 8 move to 3 to 5 and nine become six.
            size_t to = 0;
            for (size_t k = 0; 3 * k + 2 < f.positions.size(); ++k)
                if (k >= n || !drop[k])
                    for (int i = 0; i < 3; ++i) f.positions[to++] = f.positions[3 * k + size_t(i)];
            f.positions.resize(to);
        }
    }
    if (!s.kindOf.empty()) {
        size_t to = 0;
        for (size_t k = 0; k < s.kindOf.size(); ++k)
            if (!drop[k]) s.kindOf[to++] = s.kindOf[k];
        s.kindOf.resize(to);
    }
    if (dropped == 1)
        kxGetUi().Message(wxString::Format("\"%s\" holds no atom (a ghost, a vacancy, a dummy or a site of occupancy 0): the site is left out.", name));
    else
        kxGetUi().Message(wxString::Format(
            "\"%s\" and the like hold no atom (ghosts, vacancies, dummies or sites of occupancy 0): %zu sites are left out.", name, dropped));
    return s.AtomCount() > 0;
}

wxString kxNoElementMessage(size_t line, std::string_view name)
{
    if (kxHasControlByte(name)) {
        std::string text = kxLineSaid(line, "a control byte stands inside the element symbol \"" + kxControlShown(name.substr(0, 20)) +
                                                "\", which makes it no element symbol") + ".";
        text[0] = 'L';
        return wxString::FromUTF8(text);
    }
    return kxLineSaid(line, wxString::Format("\"%s\" is no element.", wxString::FromUTF8(std::string(name.substr(0, 20)))), true);
}

bool kxKnownElement(import_func& reader, int type, size_t line, std::string_view name)
{
    if (type >= 0 && type < kNumElements) return true;
    // Only the first unknown name is told; refused stays set and silences the later ones of the
    // same reader.
    if (!reader.refused) kxGetUi().Message(kxNoElementMessage(line, name));
    reader.refused = true;
    return false;
}

const char* kxElementSymbol(int type)
{
    return type >= 0 && type < 110 ? kSymbols[type] : "";
}

kxLineSource::kxLineSource(block_file* file) : file_(file), buffer_(512)
{
    if (file_) file_->SetLine(unsigned(buffer_.size()), buffer_.data());
}

void kxLineSource::FreeText()
{
    if (file_) file_->FreeText();
}

bool kxLineSource::SkipAhead(size_t bytes, size_t lines)
{
    if (!file_ || !file_->SkipAhead(bytes, lines)) return false;
    read_ += lines;
    return true;
}

bool kxLineSource::Next(std::string_view& line)
{
    if (file_ && file_->NextAsciiView(line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
        ++read_;
        return true;
    }
    // Where the quick path gives no line, the buffered one is asked, and the view then points into
    // slow_. The next line read this way overwrites it, so a caller that keeps text must copy it.
    if (!Next(slow_)) return false;
    line = slow_;
    return true;
}

bool kxLineSource::Next(std::string& line)
{
    std::string_view view;
    if (file_ && file_->NextAsciiView(view)) {
        while (!view.empty() && (view.back() == '\r' || view.back() == ' ' || view.back() == '\t')) view.remove_suffix(1);
        line.assign(view);
        ++read_;
        return true;
    }
    line.clear();
    if (!file_ || file_->eof()) return false;
    if (!file_->getline()) return false;
    kxWholeLine(*file_, buffer_);
    line.assign(buffer_.data());
    // The reader gives one empty line after the last line of a file: that is the end.
    if (line.empty() && file_->eof()) return false;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    ++read_;
    return true;
}

size_t kxLineSource::LineNumber() const { return file_ ? size_t(file_->FileLine()) : read_; }

bool kxLineSource::AtEnd() const { return !file_ || file_->eof(); }

size_t kxLineSource::TotalLines() const { return file_ ? size_t(file_->GetLineCount()) : 0; }

namespace {

// A number as a fraction of twelfths ("1/3", "-2", "5/12") when it is one, else a decimal.
wxString FractionText(double v)
{
    if (!std::isfinite(v) || std::fabs(v) >= 1e9) {
        // No operator has such a number; it is written whole rather than cast into a long.
        char buf[64];
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        return wxString(std::string(buf, r.ptr));
    }
    // The divisors rise, so the first that fits gives the lowest terms: 0.5 is met at 2 as 1/2,
    // and 0.3333333 at 3, where 0.9999999 lies within 1e-6 of 1.
    for (int d : {1, 2, 3, 4, 6, 8, 12}) {
        double n = std::round(v * d);
        if (std::fabs(v * d - n) < 1e-6) {
            long whole = long(n);
            if (d == 1) return wxString::Format("%ld", whole);
            return wxString::Format("%ld/%d", whole, d);
        }
    }
    // Written without the locale: the decimal point is always a point.
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 10);
    std::string text(buf, r.ptr);
    while (!text.empty() && text.back() == '0') text.pop_back();
    return wxString(text);
}

}  // namespace

bool kxOperatorPlausible(const double rot[3][3], const double trans[3])
{
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(trans[i]) || std::fabs(trans[i]) > 12) return false;
        for (int k = 0; k < 3; ++k) {
            // The entries must be whole numbers, as they are in crystal axes, so 0.5 fails here,
            // and NaN fails the finite test.
            const double r = rot[i][k];
            if (!std::isfinite(r) || std::fabs(r) > 6 || std::fabs(r - std::round(r)) > 1e-6) return false;
        }
    }
    return true;
}

wxString kxSymOpText(const double rot[3][3], const double trans[3])
{
    static const char* names[3] = {"x", "y", "z"};
    wxString out;
    for (int i = 0; i < 3; ++i) {
        wxString c;
        for (int k = 0; k < 3; ++k) {
            double r = rot[i][k];
            if (std::fabs(r) < 1e-9) continue;
            // A plus is written only between terms: the row 1, -1, 0 with the shift 1/3 gives
            // "x-y+1/3".
            c += r < 0 ? "-" : (c.empty() ? "" : "+");
            if (std::fabs(std::fabs(r) - 1) > 1e-9) c += FractionText(std::fabs(r));
            c += names[k];
        }
        // The shift is brought into the cell: -0.25 becomes 0.75. A tiny negative shift such as
        // -1e-12 would land just below 1, so it is set to 0 next.
        double t = trans[i] - std::floor(trans[i]);
        if (t > 1 - 1e-9) t = 0;
        if (t > 1e-9) {
            if (!c.empty()) c += "+";
            c += FractionText(t);
        }
        if (c.empty()) c = "0";
        if (i > 0) out += " ";
        out += c;
    }
    return out;
}
