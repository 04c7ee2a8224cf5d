#include "plot/DosText.h"

#include "plot/PropertyText.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Every power of ten that a double holds exactly.
const double kExactPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                              1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

inline bool DosTextIsDigit(char c) { return unsigned(c - '0') < 10u; }

// Eight bytes from p, the first in the lowest byte.
inline uint64_t Load8(const char* p)
{
    uint64_t v;
    std::memcpy(&v, p, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    v = __builtin_bswap64(v);
#endif
    return v;
}

// The digits at p as a number, and how many there are, eight at a time where `readable` (how
// far bytes may be read) allows; a run of more than 19 digits gives a count above 19 and a value
// that is of no use.
inline const char* Digits(const char* p, const char* end, const char* readable, uint64_t& m)
{
    while (readable - p >= 8) {
        // Byte by byte minus '0'; a byte that is no digit gets its top bit set in `odd`.
        const uint64_t v = Load8(p) - 0x3030303030303030ull;
        const uint64_t odd = (v | (v + 0x7676767676767676ull)) & 0x8080808080808080ull;
        size_t k = odd ? size_t(__builtin_ctzll(odd)) / 8 : 8;
        k = std::min(k, size_t(end - p));
        if (k == 0) return p;
        // The k digits moved to the top, zeros (leading digits of value 0) below them.
        uint64_t d = k == 8 ? v : v << (8 * (8 - k));
        d = d * 10 + (d >> 8);
        d = (((d & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
             (((d >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >> 32;
        static const uint64_t kScale[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
        m = m * kScale[k] + d;
        p += k;
        if (k < 8) return p;
    }
    while (p < end && DosTextIsDigit(*p)) m = m * 10 + uint64_t(*p++ - '0');
    return p;
}

// An integer of up to 2^53 times or divided by an exact power of ten is one correctly rounded
// operation on exact values, so it is the correctly rounded value of the decimal, which is what
// from_chars (and so kxPropAtof) gives. Bytes up to `readable` may be read (not used) past `end`.
inline double DosTextNumber(const char* p, const char* end, const char* readable)
{
    const char* const word = p;
    auto general = [&]() { return kxPropAtof(std::string_view(word, size_t(end - word))); };
    const bool negative = p < end && *p == '-';
    if (negative) ++p;
    uint64_t m = 0;
    const char* digits = p;
    p = Digits(p, end, readable, m);
    const long whole = p - digits;
    long fraction = 0;
    if (whole == 0) return general();
    if (p < end && *p == '.') {
        const char* f = ++p;
        p = Digits(p, end, readable, m);
        fraction = p - f;
        if (fraction == 0) return general();
    }
    if (whole + fraction > 19) return general();  // m may have wrapped
    int exponent = 0;
    if (p < end && (*p == 'E' || *p == 'e')) {
        ++p;
        const bool down = p < end && *p == '-';
        if (p < end && (*p == '+' || *p == '-')) ++p;
        const char* e = p;
        while (p < end && DosTextIsDigit(*p) && p - e < 4) exponent = exponent * 10 + (*p++ - '0');
        if (p == e) return general();
        if (down) exponent = -exponent;
    }
    if (p != end) return general();
    exponent -= int(fraction);
    if (m > (uint64_t(1) << 53) || exponent < -22 || exponent > 22) return general();
    double v = double(m);
    v = exponent < 0 ? v / kExactPow10[-exponent] : v * kExactPow10[exponent];
    return negative ? -v : v;
}

// Set bits of x (without a call into the compiler's library where the CPU's own count is not
// assumed).
inline size_t Bits(uint64_t x)
{
    x = x - ((x >> 1) & 0x5555555555555555ull);
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return size_t((x * 0x0101010101010101ull) >> 56);
}

// Per byte of 64 (bit i for byte i): blank, line feed, and a byte that no checked line may hold.
struct Classes {
    uint64_t blank = 0, feed = 0, bad = 0;
};

// The classes of `len` bytes (up to 64) at `p`; bytes past `len` count as blanks.
Classes Classify(const char* p, size_t len)
{
    char tail[64];
    if (len < 64) {
        std::memset(tail, ' ', sizeof tail);
        std::memcpy(tail, p, len);
        p = tail;
    }
    Classes c;
#if defined(__SSE2__)
    for (int k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        const uint64_t blank = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(' '))));
        const uint64_t feed = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))));
        // Bytes below the blank (carriage returns, NUL and the control bytes, which the line-by-line
        // reading judges), bytes above 127 (signed, below the blank too) and DEL; a line feed ends a
        // line, and a tab is part of a word, as the line-by-line split takes it.
        const __m128i low = _mm_cmplt_epi8(v, _mm_set1_epi8(' '));
        const uint64_t tab = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\t'))));
        const uint64_t bad =
            unsigned(_mm_movemask_epi8(_mm_or_si128(low, _mm_cmpeq_epi8(v, _mm_set1_epi8(0x7F))))) & ~feed & ~tab &
            0xFFFFu;
        c.blank |= blank << (16 * k);
        c.feed |= feed << (16 * k);
        c.bad |= bad << (16 * k);
    }
#else
    for (int i = 0; i < 64; ++i) {
        const unsigned char b = static_cast<unsigned char>(p[i]);
        const uint64_t bit = uint64_t(1) << i;
        if (b == ' ') c.blank |= bit;
        if (b == '\n') c.feed |= bit;
        if ((b < ' ' && b != '\n' && b != '\t') || b >= 0x7F) c.bad |= bit;
    }
#endif
    return c;
}

}  // namespace

double kxDosNumber(std::string_view word)
{
    return DosTextNumber(word.data(), word.data() + word.size(), word.data() + word.size());
}

size_t kxDosCheckLines(std::string_view text, uint64_t lines, size_t words, size_t limit)
{
    if (lines == 0) return 0;
    const size_t n = text.size();
    uint64_t done = 0;
    size_t lineStart = 0;
    size_t count = 0;      // words of the current line so far
    uint64_t carry = 0;    // whether the byte before the chunk was inside a word
    for (size_t at = 0; at < n; at += 64) {
        const Classes c = Classify(text.data() + at, std::min<size_t>(64, n - at));
        const uint64_t inWord = ~(c.blank | c.feed);
        const uint64_t starts = inWord & ~((inWord << 1) | carry);
        carry = inWord >> 63;
        uint64_t current = ~uint64_t(0);  // the bytes of the chunk that belong to the current line
        for (uint64_t feeds = c.feed; feeds; feeds &= feeds - 1) {
            const unsigned bit = unsigned(__builtin_ctzll(feeds));
            const uint64_t upTo = bit == 63 ? ~uint64_t(0) : (uint64_t(2) << bit) - 1;
            const uint64_t line = current & upTo;
            count += Bits(starts & line);
            if ((c.bad & line) || count < words || at + bit - lineStart >= limit) return 0;
            if (++done == lines) return at + bit + 1;
            count = 0;
            lineStart = at + bit + 1;
            current = bit == 63 ? 0 : ~uint64_t(0) << (bit + 1);
        }
        if (c.bad & current) return 0;
        count += Bits(starts & current);
        if (at + 64 - lineStart > limit) return 0;  // already too long, wherever it ends
    }
    return 0;
}

void kxDosRange::Add(double v)
{
    if (!any) {
        any = true;
        first = v;
    }
    if (v != v) return;  // not a number: std::min and std::max keep what they have
    if (!numbers) {
        numbers = true;
        min = max = v;
    } else {
        min = std::min(min, v);
        max = std::max(max, v);
    }
}

void kxDosRange::WidenInto(bool& seeded, double& lo, double& hi) const
{
    if (!any) return;
    if (!seeded) {
        // Seeded with the first value, also when that is not a number (then it stays).
        seeded = true;
        lo = hi = first;
    }
    if (numbers) {
        lo = std::min(lo, min);
        hi = std::max(hi, max);
    }
}

void kxDosParseLines(std::string_view text, size_t lines, size_t values, double offset, double* energies,
                     double* columns, size_t stride, const bool* isX, kxDosRange& range)
{
    const char* p = text.data();
    const char* const end = p + text.size();
    for (size_t i = 0; i < lines; ++i) {
        const char* feed = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        if (!feed) feed = end;
        auto next = [&]() {
            while (p < feed && *p == ' ') ++p;
            const char* w = p;
            while (p < feed && *p != ' ') ++p;
            return DosTextNumber(w, p, end);
        };
        energies[i] = next() + offset;
        for (size_t k = 0; k < values; ++k) {
            const double v = next();
            columns[k * stride + i] = v;
            if (isX[k]) range.Add(v);
        }
        p = feed < end ? feed + 1 : end;
    }
}
