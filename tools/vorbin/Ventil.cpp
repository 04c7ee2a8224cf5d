/*
 * The code handles text held in fixed-size, blank-padded strings: it cuts out words, strips and
 * replaces text, reads numbers, and decides which kind of value a text holds. Results are written
 * through assignField or changed in place, so a field keeps its size and longer text is cut;
 * length gives the used part. The type checks build on each other: dattyp tries chktyp with
 * several types, chktyp passes numbers to chkint and chkflt, chkint falls back on chkflt, and
 * chkflt on chkedq. Each check starts by setting its code to 'N' and blanking the format, then
 * fills both on a match. nitems combines the word routines with these checks to count list items
 * and to write out repeats such as 3*1.5.
 */
#include "Ventil.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace vorbin {

namespace {

// This one character both pads fields and separates words; a tab counts as ordinary text.
constexpr char kBlank = ' ';

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isUpperLetter(char c) { return c >= 'A' && c <= 'Z'; }
bool isLowerLetter(char c) { return c >= 'a' && c <= 'z'; }

// Field capacity as an int (fields are small; guard anyway).
int cap(std::string_view s) { return static_cast<int>(s.size()); }

// Trimmed view: the first length() characters.
std::string_view trimmed(std::string_view s) { return s.substr(0, static_cast<std::size_t>(length(s))); }

// Writes `text` into `form` when the field holds at least `minCapacity` characters.
void putForm(std::string& form, int minCapacity, const std::string& text)
{
    // A field that is too small is left as it was. The checks blank their format first, so their
    // caller then sees a matching code with a blank format.
    if (cap(form) >= minCapacity) assignField(form, text);
}

std::string num(long long v) { return std::to_string(v); }

// Copies `string` into `work` and removes every blank; returns the remaining length.
int makeWork(std::string_view string, std::string& work)
{
    // The text is cut to the size of `work` before the blanks go, so blanks in `string` use up
    // room too. The result is left-justified: "1 2" gives "12" and 2.
    assignField(work, string);
    int n = 0;
    strip(work, n, 'A');
    return n;
}

// Position (1-based) of the first occurrence of `pattern` in `text`, 0 if none; empty -> 1.
int findFrom(std::string_view text, std::string_view pattern, std::size_t from)
{
    if (pattern.empty()) return static_cast<int>(from) + 1;
    std::size_t p = text.find(pattern, from);
    return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

// Pattern of `sub` as selected by a mode: full capacity for mode >= 0, else the trimmed text but at
// least its first character.
std::string_view patternOf(std::string_view sub, int mode)
{
    // With mode >= 0 trailing blanks of `sub` belong to the pattern and must match. With a
    // negative mode an all-blank `sub` still gives a pattern of one blank.
    if (mode >= 0 || sub.empty()) return sub;
    int n = length(sub);
    return sub.substr(0, static_cast<std::size_t>(n < 1 ? 1 : n));
}

void printSubwrdWarning(std::ostream& out, int needed, int capacity)
{
    char a[16], b[16];
    std::snprintf(a, sizeof a, "%5d", needed);
    std::snprintf(b, sizeof b, "%5d", capacity);
    out << " \n"
        << "Warning VENTIL routine 'SUBWRD': Output string will be truncated! The output is\n"
        << "a string of length " << a << " characters but 'WORDS' can only hold " << b
        << " characters.\n"
        << "Continuing execution ...\n"
        << " \n";
}

void printReplacWarning(std::ostream& out, int nchar, int capacity)
{
    char a[16], b[16];
    std::snprintf(a, sizeof a, "%6d", nchar);
    std::snprintf(b, sizeof b, "%5d", capacity);
    out << " \n"
        << "Warning VENTIL routine 'REPLAC': Output string will be truncated! New string is\n"
        << "longer than old string and the length of variable 'STRING' is too short! Length\n"
        << "of new string is " << a << " characters but 'STRING' can only hold " << b
        << " characters.\n"
        << "Continuing execution ...\n"
        << " \n";
}

}  // namespace

// ------------------------------------------------------------------ fields

std::string makeField(std::size_t capacity, std::string_view value)
{
    std::string f(capacity, kBlank);
    assignField(f, value);
    return f;
}

// Copies as much of `value` as fits and pads the rest with blanks. The size of `field` is its
// capacity and must not change here, because callers compare against it to detect cut text.
void assignField(std::string& field, std::string_view value)
{
    const std::size_t n = std::min(field.size(), value.size());
    // The value may alias the field (for example a part of it): copy through a temporary.
    std::string tmp(value.substr(0, n));
    field.replace(0, n, tmp);
    // Without this padding the end of a longer earlier content would stay behind the new text.
    for (std::size_t i = n; i < field.size(); ++i) field[i] = kBlank;
}

// ------------------------------------------------------------------ words and substrings

int length(std::string_view string)
{
    // Scans from the end, so the result is the 1-based position of the last non-blank, with
    // leading and inner blanks counted: " a b  " gives 4. Blank and empty text give 0.
    for (std::size_t i = string.size(); i > 0; --i)
        if (string[i - 1] != kBlank) return static_cast<int>(i);
    return 0;
}

// Counts the steps from blank to non-blank, so runs of blanks and leading blanks add nothing: "
// ab  c" gives 2.
int nwords(std::string_view string)
{
    const int l = length(string);
    int count = 0;
    bool between = true;
    for (int i = 0; i < l; ++i) {
        if (string[i] == kBlank) {
            between = true;
        } else if (between) {
            ++count;
            between = false;
        }
    }
    return count;
}

// Copies words first to first+count-1 as one stretch, keeping the blanks between them as they
// stand. In "ab cd ef" with first 2 and count 1, start becomes 4 and end 5, which gives "cd". If
// `first` is below 1 or beyond the last word, or count is not positive, `words` becomes blank.
void subwrd(std::string_view string, std::string& words, int first, int count, std::ostream& out)
{
    const int l = length(string);
    if (l == 0) {
        assignField(words, {});
        return;
    }
    int start = 0;
    int end = l;
    int word = 0;
    bool between = true;
    // Computed in 64 bits, as first + count may exceed the int range when a caller asks for all
    // remaining words with a huge count.
    const long long lastWord = static_cast<long long>(first) + count - 1;
    for (int i = 1; i <= l; ++i) {
        const char c = string[i - 1];
        if (c == kBlank) {
            // The blank after the last wanted word fixes the end. If the text ends before that
            // word does, or has fewer words than asked for, end stays at l and the rest of the
            // text is taken.
            if (!between && word == lastWord && end == l) end = i - 1;
            between = true;
        } else if (between) {
            ++word;
            between = false;
            if (word == first) start = i;
        }
    }
    if (start > 0 && count > 0) {
        const int n = end - start + 1;
        std::string piece(string.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(n)));
        assignField(words, piece);
        // The text has already been stored, cut to fit; the warning only reports the loss.
        if (n > cap(words)) printSubwrdWarning(out, n, cap(words));
    } else {
        assignField(words, {});
    }
}

// Splits at the first separator, which goes to neither part: "3*1.5" with "*" gives "3" and "1.5".
// The separator is used with its trailing blanks when mode >= 0, else trimmed.
void parse(std::string_view string, std::string& head, std::string& tail, std::string_view sep,
           int mode)
{
    std::string copy(string);  // head or tail may alias the string
    std::string_view s(copy);
    // Set before the search, so that the early return for a missing or empty separator leaves the
    // whole text in `head` and a blank `tail`.
    assignField(head, s);
    assignField(tail, {});
    const std::string_view pattern = patternOf(sep, mode);
    // Searching the trimmed text keeps a blank separator from matching in the padding.
    const std::string_view t = trimmed(s);
    const std::size_t p = t.find(pattern);
    if (pattern.empty() || p == std::string_view::npos) return;
    assignField(head, t.substr(0, p));
    const std::size_t after = p + pattern.size();
    if (after < t.size()) assignField(tail, t.substr(after));
}

// Works in place and returns the new length in `nchar`. For "  a  b": 'L' gives "a  b", 'I' "
// ab", 'A' "ab", 'S' "  a b" and 'B' "a b". Any other mode blanks the string and returns 0.
void strip(std::string& string, int& nchar, char mode)
{
    const int l = length(string);
    if (mode != 'L' && mode != 'I' && mode != 'A' && mode != 'S' && mode != 'B') {
        assignField(string, {});
        nchar = 0;
        return;
    }
    if (l == 0) {
        nchar = 0;
        return;
    }
    // The search for the first non-blank has no bound of its own; it ends because l > 0 guarantees
    // that there is one.
    int f = 0;
    while (string[static_cast<std::size_t>(f)] == kBlank) ++f;  // 0-based first non-blank
    // These modes drop the leading blanks by moving the text to the front. f then becomes 0, so
    // the later steps have no leading part to keep, and lt must be measured anew.
    if (mode == 'L' || mode == 'A' || mode == 'B') {
        std::string moved = string.substr(static_cast<std::size_t>(f), static_cast<std::size_t>(l - f));
        assignField(string, moved);
        f = 0;
        if (mode == 'L') {
            nchar = length(string);
            return;
        }
    }
    const int lt = length(string);
    std::string out = string.substr(0, static_cast<std::size_t>(f));  // leading blanks kept
    if (mode == 'I' || mode == 'A') {
        for (int i = f; i < lt; ++i)
            if (string[static_cast<std::size_t>(i)] != kBlank) out += string[static_cast<std::size_t>(i)];
    } else {  // S or B: squeeze runs of blanks
        for (int i = f; i < lt; ++i) {
            const char c = string[static_cast<std::size_t>(i)];
            // A blank is dropped only when the last one kept is a blank too. The size test keeps
            // the preserved leading blanks from counting as part of a run.
            if (c == kBlank && !out.empty() && out.back() == kBlank && static_cast<int>(out.size()) > f) continue;
            out += c;
        }
    }
    assignField(string, out);
    nchar = length(string);
}

// Changes just the letters a to z, whatever the locale; other characters, accented letters
// included, stay as they are.
void upper(std::string& string)
{
    const int l = length(string);
    for (int i = 0; i < l; ++i)
        if (isLowerLetter(string[i])) string[i] = static_cast<char>(string[i] - 'a' + 'A');
}

void lower(std::string& string)
{
    const int l = length(string);
    for (int i = 0; i < l; ++i)
        if (isUpperLetter(string[i])) string[i] = static_cast<char>(string[i] - 'A' + 'a');
}

// Counts matches that don't overlap: "aa" occurs twice in "aaaa". As the text is trimmed, a
// pattern ending in a blank cannot match at the very end of it.
int noccur(std::string_view string, std::string_view sub, int mode)
{
    const std::string_view pattern = patternOf(sub, mode);
    const std::string_view t = trimmed(string);
    if (pattern.empty()) return 0;
    int count = 0;
    std::size_t from = 0;
    for (;;) {
        const std::size_t p = t.find(pattern, from);
        if (p == std::string_view::npos) break;
        ++count;
        from = p + pattern.size();
    }
    return count;
}

// Returns the 1-based position of the nth match. A positive nth uses `sub` with its trailing
// blanks, a negative one uses it trimmed and counts to -nth. The result is 0 for nth = 0 or too
// few matches, and 1 for an empty pattern.
int indexn(std::string_view string, std::string_view sub, int nth)
{
    if (nth == 0) return 0;
    const std::string_view pattern = nth > 0 ? sub : sub.substr(0, static_cast<std::size_t>(length(sub)));
    if (pattern.empty()) return 1;
    const std::string_view t = trimmed(string);
    // Widened before the sign change, because the negative of the smallest int does not fit in an
    // int.
    const long long wanted = nth > 0 ? nth : -static_cast<long long>(nth);
    std::size_t from = 0;
    for (long long k = 1;; ++k) {
        const int p = findFrom(t, pattern, from);
        if (p == 0) return 0;
        if (k == wanted) return p;
        // Continues behind the whole match, the same counting as in noccur; replac relies on the
        // two agreeing when it compares nth with the number found.
        from = static_cast<std::size_t>(p - 1) + pattern.size();
    }
}

// nth > 0 replaces just that occurrence, 0 as many as are found at the start, and a negative nth
// at most -nth of them. The text keeps the size of `string`; what no longer fits is cut, with a
// warning when the new text is longer than the old.
void replac(std::string& string, std::string_view oldText, std::string_view newText, int& nchar,
            int nth, std::ostream& out)
{
    // `nchar` carries two things. On entry its sign selects the trimming: positive keeps trailing
    // blanks of both texts, zero only those of the old text, negative neither. From the length
    // call below on it holds the length of the result.
    const int mode = nchar;
    const std::string_view oldUsed = mode >= 0 ? oldText : oldText.substr(0, static_cast<std::size_t>(length(oldText)));
    const std::string_view newUsed = mode > 0 ? newText : newText.substr(0, static_cast<std::size_t>(length(newText)));
    if (oldUsed.empty()) return;
    nchar = length(string);
    if (nchar == 0) return;
    const int found = noccur(string, oldUsed, 0);
    if (found == 0) return;
    int times = 0;
    if (nth > 0) {
        if (nth > found) {
            nchar = std::min(nchar, cap(string));
            return;
        }
        times = 1;
    } else if (nth == 0) {
        times = found;
    } else {
        times = static_cast<int>(std::min(-static_cast<long long>(nth), static_cast<long long>(found)));
    }
    const std::string oldPattern(oldUsed);
    for (int k = 0; k < times; ++k) {
        const int p = indexn(string, oldPattern, nth > 0 ? nth : 1);
        if (p == 0) break;
        std::string assembled = string.substr(0, static_cast<std::size_t>(p - 1));
        assembled += newUsed;
        const std::size_t rest = static_cast<std::size_t>(p - 1) + oldPattern.size();
        if (rest < string.size()) assembled += string.substr(rest);
        assignField(string, assembled);
        // The length is tracked by arithmetic instead of being measured, since the stored text is
        // already cut and would hide the overflow. The value may pass the capacity here and is
        // limited at the end.
        nchar += static_cast<int>(newUsed.size()) - static_cast<int>(oldUsed.size());
        if (newUsed.size() > oldUsed.size() && nchar > cap(string)) printReplacWarning(out, nchar, cap(string));
    }
    nchar = std::min(nchar, cap(string));
}

// ------------------------------------------------------------------ number fields

bool readRealField(std::string_view field, int decimals, double& value)
{
    char small[128];
    std::string large;
    std::size_t n = 0;
    for (char c : field)
        if (c != kBlank) ++n;
    char* buf = small;
    // Short fields stay on the stack; the heap buffer is needed only for more than 96 non-blank
    // characters.
    if (n + 32 > sizeof small) {
        large.resize(n + 32);
        buf = large.data();
    }
    std::size_t k = 0;
    for (char c : field)
        if (c != kBlank) buf[k++] = c;
    // A blank field is a valid zero, not an error. The return also protects the reads of t[0]
    // below.
    if (k == 0) {
        value = 0.0;
        return true;
    }
    std::string_view t(buf, k);

    // The usual case: a number the converter takes as it stands (no '+' in front, which it
    // refuses; a point, or no implied decimals). Anything else goes the long way below.
    const std::size_t lead = t[0] == '-' ? 1 : 0;
    if (t[0] != '+' && k > lead && (isDigit(t[lead]) || t[lead] == '.') &&
        (decimals == 0 || t.find('.') != std::string_view::npos)) {
        double v = 0.0;
        const auto res = std::from_chars(t.data(), t.data() + t.size(), v);
        // The converter stops quietly at the first character it can't use, so the whole text must
        // have been consumed. "1.5D3" stops at the D and goes the long way.
        if (res.ec == std::errc() && res.ptr == t.data() + t.size()) {
            value = v;
            return true;
        }
    }

    // Infinity and not-a-number, as the input layer accepts them.
    {
        std::size_t s = (t[0] == '+' || t[0] == '-') ? 1 : 0;
        std::string word;
        // Copies at most nine characters, enough to tell "infinity" from anything longer without
        // copying a long number.
        for (std::size_t i = s; i < t.size() && i < s + 9; ++i)
            word += static_cast<char>(t[i] >= 'A' && t[i] <= 'Z' ? t[i] - 'A' + 'a' : t[i]);
        if (t.size() - s <= 8 && (word == "inf" || word == "infinity")) {
            value = t[0] == '-' ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
            return true;
        }
        if (t.size() - s == 3 && word == "nan") {
            value = std::numeric_limits<double>::quiet_NaN();
            return true;
        }
    }

    std::size_t i = 0;
    bool negative = false;
    if (t[i] == '+' || t[i] == '-') negative = t[i++] == '-';
    const std::size_t intStart = i;
    while (i < t.size() && isDigit(t[i])) ++i;
    const std::size_t intEnd = i;
    bool point = false;
    std::size_t fracStart = i, fracEnd = i;
    if (i < t.size() && t[i] == '.') {
        point = true;
        fracStart = ++i;
        while (i < t.size() && isDigit(t[i])) ++i;
        fracEnd = i;
    }
    // A single digit on either side of the point is enough: "5." and ".5" pass, "." and "+" do
    // not.
    if (intEnd == intStart && fracEnd == fracStart) return false;  // no digit at all
    long long exponent = 0;
    if (i < t.size()) {
        const char c = t[i];
        bool expNegative = false;
        if (c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == 'Q' || c == 'q') {
            ++i;
            if (i < t.size() && (t[i] == '+' || t[i] == '-')) expNegative = t[i++] == '-';
        } else if (c == '+' || c == '-') {
            // A sign directly after the mantissa starts an exponent without a letter: "1.5+3" is
            // 1500.
            expNegative = c == '-';
            ++i;
        } else {
            return false;
        }
        const std::size_t expStart = i;
        while (i < t.size() && isDigit(t[i])) {
            // Digits past this bound are skipped, which keeps the exponent below 10^9 and free of
            // overflow while lying far outside the range of a double.
            if (exponent < 100000000) exponent = exponent * 10 + (t[i] - '0');
            ++i;
        }
        // An exponent letter or sign needs at least one digit after it, and nothing may follow the
        // digits.
        if (i == expStart || i != t.size()) return false;
        if (expNegative) exponent = -exponent;
    }
    // The implied decimals apply even with an exponent: "12E3" with decimals 2 becomes 12e1, that
    // is 120. A point in the field switches them off.
    if (!point) exponent -= decimals;

    // Rebuild as digits, point, digits and a decimal exponent for the locale-free converter.
    std::string text;
    text.reserve(k + 24);
    if (negative) text += '-';
    // An empty integer part is written as 0, so ".5" reaches the converter as "0.5e0".
    if (intEnd > intStart) text.append(t.substr(intStart, intEnd - intStart));
    else text += '0';
    if (fracEnd > fracStart) {
        text += '.';
        text.append(t.substr(fracStart, fracEnd - fracStart));
    }
    text += 'e';
    text += std::to_string(exponent);
    double v = 0.0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    if (res.ec == std::errc::result_out_of_range) {
        // Overflow gives an infinity, underflow a zero, with the sign of the number.
        v = exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        if (negative) v = -v;
    } else if (res.ec != std::errc() || res.ptr != text.data() + text.size()) {
        return false;
    }
    value = v;
    return true;
}

// Reads an integer, ignoring blanks at any place and holding the result within the 32-bit range
// instead of failing. A blank field gives 0 and true; a lone sign or any other character gives
// false and leaves `value` unchanged.
bool readIntField(std::string_view field, long long& value)
{
    long long v = 0;
    bool negative = false, digits = false, signSeen = false;
    for (char c : field) {
        if (c == kBlank) continue;
        if ((c == '+' || c == '-') && !signSeen && !digits) {
            signSeen = true;
            negative = c == '-';
            continue;
        }
        if (!isDigit(c)) return false;
        digits = true;
        // Once v is above 2^31 further digits are dropped. It is then already past both limits, so
        // the clamping below still gives the right end of the range, and the 64-bit value cannot
        // overflow.
        if (v <= 2147483648LL) v = v * 10 + (c - '0');
    }
    if (signSeen && !digits) return false;
    if (negative) v = -v;
    if (v > 2147483647LL) v = 2147483647LL;
    if (v < -2147483648LL) v = -2147483648LL;
    value = v;
    return true;
}

// ------------------------------------------------------------------ token checks

namespace {

// Reads the token as a 32-bit real with a format of the form "Fw.d" or "Ew.d" (the field is the
// first w characters of `string`). Returns false when the format or the field cannot be read.
bool readWithFormat(std::string_view string, std::string_view format, float& v)
{
    // The format is taken apart into width and decimals: "F5.2" gives w = 5 and d = 2. Fewer than
    // four characters cannot hold a letter, two numbers and a point.
    std::string f;
    for (char c : format)
        if (c != kBlank) f += c;
    if (f.size() < 4 || (f[0] != 'F' && f[0] != 'E')) return false;
    const std::size_t dot = f.find('.');
    if (dot == std::string::npos) return false;
    long long w = 0, d = 0;
    if (!readIntField(std::string_view(f).substr(1, dot - 1), w) || !readIntField(std::string_view(f).substr(dot + 1), d))
        return false;
    if (w < 0) return false;
    // A width beyond the end of the text just takes all of it.
    std::string field(string.substr(0, static_cast<std::size_t>(std::min<long long>(w, static_cast<long long>(string.size())))));
    double value = 0.0;
    if (!readRealField(field, static_cast<int>(d), value)) return false;
    // A 32-bit real: values beyond its range become infinities.
    constexpr double kMaxFloat = std::numeric_limits<float>::max();
    if (value > kMaxFloat) v = std::numeric_limits<float>::infinity();
    else if (value < -kMaxFloat) v = -std::numeric_limits<float>::infinity();
    else v = static_cast<float>(value);
    return true;
}

bool endsWith(std::string_view s, std::string_view tail)
{
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

}  // namespace

// Tests for a number with an exponent introduced by `letter` ('Y') or by a bare sign ('S').
// "1.25E+3" with 'E' gives 'Y' and the format E7.2. The format begins with E for D and Q as well,
// which is a letter readWithFormat accepts. `work` is left holding the text without blanks, in
// upper case.
void chkedq(std::string_view string, std::string& work, char letter, char& check, std::string& form)
{
    check = 'N';
    assignField(form, {});
    if (letter != 'E' && letter != 'D' && letter != 'Q') return;
    const int lw = makeWork(string, work);
    // Makes a lower-case exponent letter count as well, since `letter` is a capital.
    upper(work);
    const std::string_view w(work.data(), static_cast<std::size_t>(lw));
    const char letterText[1] = {letter};
    const int letters = noccur(w, std::string_view(letterText, 1), 0);
    if (letters >= 2) return;
    std::string mantissa, exponent;
    bool signOnly = false;
    if (letters == 1) {
        const std::size_t p = w.find(letter);
        mantissa = std::string(w.substr(0, p));
        exponent = std::string(w.substr(p + 1));
    } else {
        // Without the letter, a sign has to mark the exponent. There may be one more, belonging to
        // the mantissa: "-1.5-3" has two.
        const int signs = noccur(w, "-", 0) + noccur(w, "+", 0);
        if (signs != 1 && signs != 2) return;
        // The last sign is the one of the exponent. At position 0 it would be the number's own
        // sign, and at the end no exponent would follow.
        const std::size_t p = w.find_last_of("+-");  // 0-based
        if (p == 0 || static_cast<int>(p) == lw - 1) return;
        mantissa = std::string(w.substr(0, p));
        exponent = std::string(w.substr(p));
        signOnly = true;
    }
    // Mantissa: sign, point or digit first; then digits and at most one point.
    if (mantissa.empty()) return;
    const char m0 = mantissa[0];
    if (!(m0 == '+' || m0 == '-' || m0 == '.' || isDigit(m0))) return;
    if (mantissa.size() == 1 && (m0 == '+' || m0 == '-' || m0 == '.')) return;
    bool point = m0 == '.';
    std::size_t pointPos = point ? 0 : std::string::npos;
    for (std::size_t i = 1; i < mantissa.size(); ++i) {
        const char c = mantissa[i];
        if (isDigit(c)) continue;
        if (c == '.' && !point) {
            point = true;
            pointPos = i;
            continue;
        }
        // This also turns away a foreign exponent letter: testing "1.5D+3" for 'E' splits it at
        // the sign and fails on the D.
        return;
    }
    // Exponent: sign or digit first, then digits.
    if (exponent.empty()) return;
    const char e0 = exponent[0];
    if (!(e0 == '+' || e0 == '-' || isDigit(e0))) return;
    if (exponent.size() == 1 && (e0 == '+' || e0 == '-')) return;
    for (std::size_t i = 1; i < exponent.size(); ++i)
        if (!isDigit(exponent[i])) return;
    check = signOnly ? 'S' : 'Y';
    // The decimals are the characters behind the point of the mantissa: "1.25" has size 4 and its
    // point at 1, so 4 - 1 - 1 = 2.
    const long long d = point ? static_cast<long long>(mantissa.size() - pointPos - 1) : 0;
    putForm(form, 12, "E" + num(lw) + "." + num(d));
}

// Classifies a number: 'Y' with a point, 'I' without one, 'E', 'D' or 'Q' for the exponent letter,
// 'S' for an exponent marked by a sign alone, else 'N'. The plain form is tried first, the
// exponent forms after it.
void chkflt(std::string_view string, std::string& work, char& check, std::string& form)
{
    check = 'N';
    assignField(form, {});
    const int lw = makeWork(string, work);
    bool accepted = false;
    bool point = false;
    if (lw >= 1) {
        const char c = work[0];
        if (c == '+' || c == '-') {
            accepted = lw >= 2;
        } else if (isDigit(c)) {
            accepted = true;
        } else if (c == '.') {
            accepted = lw >= 2;
            if (accepted) {
                point = true;
                putForm(form, 12, "F" + num(lw) + "." + num(lw - 1));
            }
        }
    }
    if (accepted) {
        for (int i = 2; i <= lw; ++i) {
            const char c = work[static_cast<std::size_t>(i - 1)];
            if (isDigit(c)) continue;
            if (c == '.' && !point) {
                point = true;
                // i counts from 1, so lw - i characters follow the point: "12.5" has it at 3 of 4
                // and gives F4.1.
                putForm(form, 12, "F" + num(lw) + "." + num(lw - i));
                continue;
            }
            accepted = false;
            break;
        }
    }
    if (accepted) {
        if (point) {
            check = 'Y';
        } else {
            check = 'I';
            putForm(form, 12, "F" + num(lw) + ".0");
        }
        return;
    }
    // A format may already have been written for text that failed later: "1.5E3" leaves F5.3
    // behind. Each chkedq call blanks `form` first, so no such remainder survives.
    char code = 'N';
    chkedq(string, work, 'E', code, form);
    if (code == 'Y') {
        check = 'E';
        return;
    }
    if (code == 'S') {
        check = 'S';
        return;
    }
    chkedq(string, work, 'D', code, form);
    if (code == 'Y') {
        check = 'D';
        return;
    }
    if (code != 'N') return;
    chkedq(string, work, 'Q', code, form);
    if (code == 'Y') check = 'Q';
}

// Tells how a text stands for an integer: 'Y' for sign and digits only, 'F' for a bare trailing
// point ("12."), 'E' for such a number with a zero exponent ("12.E0"), 'U' for other whole values
// written with an exponent ("1.5E1"), else 'N'. In the first three cases `form` reads the digits
// as an integer and skips the rest.
void chkint(std::string_view string, std::string& work, char& check, std::string& form)
{
    constexpr double kLimit = 2147483648.0;  // 2^31
    check = 'N';
    assignField(form, {});
    const int lw = makeWork(string, work);
    std::string ftest(16, kBlank);

    // A plain integer: optional sign and digits only.
    bool plain = lw >= 1 && (isDigit(work[0]) || ((work[0] == '+' || work[0] == '-') && lw >= 2));
    for (int i = 1; plain && i < lw; ++i)
        if (!isDigit(work[static_cast<std::size_t>(i)])) plain = false;
    if (plain) {
        assignField(ftest, "F" + num(lw) + ".0");
        float v = 0.0f;
        // A digit string whose value is beyond 2^31 falls through, is classed 'I' by chkflt and
        // ends as 'N'.
        if (readWithFormat(std::string_view(work.data(), work.size()), ftest, v) && std::fabs(static_cast<double>(v)) <= kLimit) {
            check = 'Y';
            putForm(form, 6, "I" + num(lw));
            return;
        }
    }

    char code = 'N';
    chkflt(string, work, code, ftest);
    if (code == 'N') return;
    float fv = 0.0f;
    if (!readWithFormat(string, ftest, fv)) return;
    const double v = std::fabs(static_cast<double>(fv));
    const std::string_view ft(ftest.data(), static_cast<std::size_t>(length(ftest)));

    if (code == 'Y') {
        // The format ends in ".0" only if no digit follows the point. "12." gives F3.0 and so
        // "I2,1X", two digits and one skipped column; "12.0" gives F4.1 and stays 'N'.
        if (!ft.empty() && ft[0] == 'F' && endsWith(ft, ".0") && v < kLimit) {
            check = 'F';
            putForm(form, 9, "I" + num(lw - 1) + ",1X");
        }
        return;
    }
    // A whole number written as a real.
    if (!(v > 0.0) || !(v < kLimit)) return;
    const double nearest = std::round(v);
    if (!(std::fabs(v - nearest) / v < 1.0e-10)) return;

    // chkedq left `work` in upper case. Filling it again brings back the original letters, which
    // is why both cases of the exponent letter are searched below.
    const int lw2 = makeWork(string, work);
    const std::string_view w(work.data(), static_cast<std::size_t>(lw2));
    std::string part1(255, kBlank), part2(255, kBlank);
    if (code == 'S') {
        const std::size_t p = w.find_last_of("+-");
        if (p == std::string_view::npos) return;
        assignField(part1, w.substr(0, p));
        assignField(part2, w.substr(p));
    } else {
        const char up = code;
        const char low = static_cast<char>(code - 'A' + 'a');
        const std::size_t p = w.find_first_of(std::string{up, low});
        if (p == std::string_view::npos) return;
        assignField(part1, w.substr(0, p));
        assignField(part2, w.substr(p + 1));
    }
    int lp1 = 0, lp2 = 0;
    strip(part1, lp1, 'A');
    strip(part2, lp2, 'A');
    long long exponent = 0;
    if (!readIntField(std::string_view(part2).substr(0, 6), exponent)) return;
    if (exponent == 0 && endsWith(ft, ".0")) {
        check = 'E';
        const int k = noccur(std::string_view(part1.data(), static_cast<std::size_t>(lp1)), ".", 0);
        // The skipped columns are the point, the exponent letter and the exponent. For "12.E0"
        // that is 1 + 1 + 1, giving "I2,3X". With code 'S' there is no letter, and the sign is
        // already counted in lp2.
        const int skip = code == 'S' ? lp2 + k : lp2 + k + 1;
        putForm(form, 13, "I" + num(lp1 - k) + "," + num(skip) + "X");
        return;
    }
    check = 'U';
}

// Checks the text against one type and returns a code and a format. For 'I' and 'F' the codes are
// those of chkint and chkflt, so a result other than 'N' is not always 'Y'. An unknown type gives
// 'N'.
void chktyp(std::string_view string, std::string& work, char type, char& check, std::string& form)
{
    check = 'N';
    assignField(form, {});
    const int lw = makeWork(string, work);
    switch (type) {
    case 'I':
        chkint(string, work, check, form);
        return;
    case 'F':
        chkflt(string, work, check, form);
        return;
    case 'C': {
        const std::string_view w(work.data(), static_cast<std::size_t>(lw));
        // "(1,2)" is the shortest complex number, hence the five characters.
        if (noccur(w, ",", 0) != 1 || lw < 5 || w.front() != '(' || w.back() != ')') return;
        std::string part1(255, kBlank), part2(255, kBlank);
        // Both parts must be copied out before the calls below, because chkflt refills `work`, the
        // storage that w looks into.
        parse(w.substr(1, static_cast<std::size_t>(lw - 2)), part1, part2, ",", 0);
        std::string form1(15, kBlank), form2(15, kBlank);
        char c1 = 'N', c2 = 'N';
        chkflt(part1, work, c1, form1);
        if (c1 == 'N') return;
        chkflt(part2, work, c2, form2);
        if (c2 == 'N') return;
        check = 'Y';
        int l1 = 0, l2 = 0;
        strip(form1, l1, 'A');
        strip(form2, l2, 'A');
        // The fixed pieces "1X,", ",1X," and ",1X" take ten characters: "(1.5,2)" gives
        // "1X,F3.1,1X,F1.0,1X", which is 4 + 4 + 10 = 18 long.
        if (l1 > 0 && l2 > 0)
            putForm(form, l1 + l2 + 10,
                    "1X," + form1.substr(0, static_cast<std::size_t>(l1)) + ",1X," +
                        form2.substr(0, static_cast<std::size_t>(l2)) + ",1X");
        return;
    }
    case 'L': {
        // Only the capital T or F at the front, or right after a leading point, decides. What
        // follows is not looked at, so "TRUE", ".F." and "T12" all match.
        const bool ok = (lw >= 1 && (work[0] == 'T' || work[0] == 'F')) ||
                        (lw >= 2 && work[0] == '.' && (work[1] == 'T' || work[1] == 'F'));
        if (ok) {
            check = 'Y';
            putForm(form, 6, "L" + num(lw));
        }
        return;
    }
    case 'A':
    case 'U':
    case 'l':
    case 'H':
    case 'O':
    case 'B': {
        // 'A' and 'H' accept lower-case letters through this conversion, while 'U' wants capitals
        // as given. The text in `work` stays converted.
        if (type == 'A' || type == 'H') upper(work);
        if (lw == 0) return;
        bool digit = false, all = true;
        for (int i = 0; i < lw && all; ++i) {
            const char c = work[static_cast<std::size_t>(i)];
            bool ok = false;
            switch (type) {
            case 'A':
            case 'U': ok = isDigit(c) || isUpperLetter(c); break;
            case 'l': ok = isDigit(c) || isLowerLetter(c); break;
            case 'H': ok = isDigit(c) || (c >= 'A' && c <= 'F'); break;
            case 'O': ok = c >= '0' && c <= '7'; break;
            case 'B': ok = c == '0' || c == '1'; break;
            }
            if (!ok) all = false;
            if (isDigit(c)) digit = true;
        }
        if (!all) return;
        // For the letter types 'Y' means that at least one digit occurs and 'P' that there are
        // letters only.
        if (type == 'A' || type == 'U' || type == 'l') check = digit ? 'Y' : 'P';
        else check = 'Y';
        putForm(form, 6, "A" + num(lw));
        return;
    }
    case 'N':
        if (length(string) == 0) check = 'Y';
        return;
    default:
        return;
    }
}

// Finds the type by trying the checks in a fixed order, and the order decides: "12" would also
// pass as 'F' or 'A' but is caught as 'I', and a word beginning with T or F is taken as 'L' before
// 'A' is tried. chktyp blanks `form` on every trial, so it belongs to the type returned.
void dattyp(std::string_view string, std::string& work, char& type, std::string& form)
{
    static const char kTrials[] = {'N', 'L', 'I', 'C', 'F', 'A'};
    for (char trial : kTrials) {
        char match = 'N';
        chktyp(string, work, trial, match, form);
        // For integers only a plain one counts. "12." makes chkint answer 'F', so the search goes
        // on and the trial of 'F' accepts it.
        const bool stop = trial == 'I' ? match == 'Y' : match != 'N';
        if (stop) {
            type = trial;
            return;
        }
    }
    type = 'G';
    // The width here is the length with inner blanks, unlike the checks, which count without
    // blanks: "a - b" gives A5.
    putForm(form, 6, "A" + num(length(string)));
}

// ------------------------------------------------------------------ item counter

namespace {

void printExpansionError(std::ostream& out)
{
    out << " \n"
        << "Error VENTIL routine 'NITEMS': expansion fails, insufficient CHARACTER length.\n";
}

}  // namespace

// Counts the items of a blank-separated list, a repeat n*value counting n times: "3*1.5 7" gives
// 4. For type L, I, F or C every value must pass chktyp; other types go unchecked. The first item
// that fails ends the count, and the number reached so far is returned. With `expand` the repeats
// are written out in `string`, and `work` must be large enough for the whole list.
int nitems(std::string& string, std::string& work, bool expand, char type, std::ostream& out)
{
    const bool typed = type == 'L' || type == 'I' || type == 'F' || type == 'C';
    std::string buffer(255, kBlank), number(255, kBlank), dummy(255, kBlank), form(255, kBlank);
    int nchar = 0;
    // This changes `string` even if it holds no repeat item.
    if (expand) strip(string, nchar, 'B');

    for (;;) {  // one pass per expanded repeat item
        const int nw = nwords(string);
        if (nw == 0) return 0;
        int count = 0;
        bool restart = false;
        for (int k = 1; k <= nw && !restart; ++k) {
            subwrd(string, work, k, 1, out);
            const int stars = noccur(work, "*", 0);
            if (stars >= 2) return count;
            // Starting from 'Y' lets items of an unchecked type pass the test below.
            char check = 'Y';
            if (stars == 0) {
                if (typed) chktyp(work, dummy, type, check, form);
                // For integers 'U' is refused, a whole value that chkint gives no integer format
                // for; 'F' and 'E' pass.
                if (check == 'N' || (check == 'U' && type == 'I')) return count;
                ++count;
                continue;
            }
            // A repeat item n*value.
            parse(work, buffer, number, "*", 0);
            check = 'Y';
            if (typed) chktyp(number, dummy, type, check, form);
            if (check == 'N' || (check == 'U' && type == 'I')) return count;
            int lnum = 0;
            if (expand) strip(number, lnum, 'A');
            int lbuf = 0;
            strip(buffer, lbuf, 'A');
            if (lbuf == 0) return count;
            chkint(buffer, dummy, check, form);
            // The repeat count must be a plain integer; "2." is refused. This also guarantees that
            // a format in `form` is "I" and a width.
            if (check != 'Y') return count;
            // Read the repeat count with the width the check gave ("Iw").
            long long width = 0;
            const std::string_view f(form.data(), static_cast<std::size_t>(length(form)));
            if (f.size() < 2 || f[0] != 'I' || !readIntField(f.substr(1), width) || width < 0) return count;
            long long n = 0;
            if (!readIntField(std::string_view(buffer).substr(0, static_cast<std::size_t>(std::min<long long>(width, 255))), n))
                return count;
            if (n < 1) return count;
            if (!expand) {
                // The sum is held at the largest int, so huge repeat counts cannot overflow.
                count = static_cast<int>(std::min<long long>(static_cast<long long>(count) + n, 2147483647LL));
                continue;
            }
            // Expansion: words before the item, n copies of the value, the words after it.
            if (lnum < 1) return count;
            if (k == 1) assignField(work, {});
            else subwrd(string, work, 1, k - 1, out);
            int lw = length(work);
            // The list is built in `work` and copied back to `string`, so it has to fit in both.
            const int capacity = std::min(cap(work), cap(string));
            const std::string_view value(number.data(), static_cast<std::size_t>(lnum));
            auto appendText = [&](std::string_view text, bool blank) {
                std::string joined = work.substr(0, static_cast<std::size_t>(lw));
                if (blank) joined += kBlank;
                joined += text;
                assignField(work, joined);
                // lw grows by the full length even where assignField has cut the text, which is
                // how the overflow shows. After false the caller must stop, as lw may then lie
                // beyond the end of `work`.
                lw += static_cast<int>(text.size()) + (blank ? 1 : 0);
                return lw <= capacity;
            };
            for (long long copy = 0; copy < n; ++copy) {
                // No blank goes before the first word, when `work` is still empty. On failure the
                // return comes before `string` is assigned, so the list keeps its unexpanded
                // repeat.
                if (!appendText(value, lw > 0)) {
                    printExpansionError(out);
                    return count;
                }
            }
            for (int i = k + 1; i <= nw; ++i) {
                // `buffer` can be reused, since the repeat count is already in n. `number` must
                // stay untouched while `value` looks into it.
                subwrd(string, buffer, i, 1, out);
                int lword = 0;
                strip(buffer, lword, 'A');
                if (lword == 0) return count;
                if (!appendText(std::string_view(buffer.data(), static_cast<std::size_t>(lword)), true)) {
                    printExpansionError(out);
                    return count;
                }
            }
            assignField(string, work);
            // The word numbers no longer hold, so the count starts afresh on the new list. Each
            // pass replaces one repeat by values without a star, so the passes come to an end:
            // "2*5 7" becomes "5 5 7", and the second pass returns 3.
            restart = true;
        }
        if (!restart) return count;
    }
}

}  // namespace vorbin
