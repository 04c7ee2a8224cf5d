#include "FortranIo.h"

#include "Ventil.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorbin {

// ------------------------------------------------------------------ FileLines

namespace {
constexpr std::size_t kBufferSize = 4 * FileLines::kMaxRecord;
// Bytes asked for at a time: few enough that they are still in the cache when they are scanned.
// The buffer takes more only to hold a long line whole.
constexpr std::size_t kReadSize = std::size_t(1) << 18;
}

FileLines::~FileLines() { close(); }

void FileLines::Release::operator()(char* p) const { std::free(p); }

bool FileLines::open(const std::string& path)
{
    close();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    if (!buf_) {
        // Not zeroed, and in huge pages where the system gives them: a thousand page faults on
        // a fresh buffer cost a fair part of reading a large file.
        void* p = std::aligned_alloc(std::size_t(1) << 21, kBufferSize);
        if (!p) {
            ::close(fd);
            fd_ = -1;
            return false;
        }
        ::madvise(p, kBufferSize, MADV_HUGEPAGE);
        buf_.reset(static_cast<char*>(p));
    }
    begin_ = end_ = 0;
    eof_ = error_ = skipLine_ = false;
    line_ = 0;
    return true;
}

void FileLines::close()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool FileLines::fill()
{
    if (begin_ > 0) {
        std::memmove(buf_.get(), buf_.get() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    while (end_ < kBufferSize) {
        const ssize_t n = ::read(fd_, buf_.get() + end_, std::min(kBufferSize - end_, kReadSize));
        if (n < 0) {
            if (errno == EINTR) continue;
            error_ = eof_ = true;
            return false;
        }
        if (n == 0) {
            eof_ = true;
            return end_ > 0;
        }
        end_ += static_cast<std::size_t>(n);
        return true;
    }
    return true;
}

bool FileLines::next(std::string_view& record)
{
    const bool got = fetch(record);
    last_ = got ? record : std::string_view();
    return got;
}

bool FileLines::fetch(std::string_view& record)
{
    if (fd_ < 0 || error_) return false;
    for (;;) {
        char* base = buf_.get();
        const char* nl = begin_ < end_ ? static_cast<const char*>(std::memchr(base + begin_, '\n', end_ - begin_)) : nullptr;
        if (skipLine_) {  // the rest of an overlong line
            if (nl) {
                begin_ = static_cast<std::size_t>(nl - base) + 1;
                skipLine_ = false;
                continue;
            }
            begin_ = end_;
            if (eof_) {
                skipLine_ = false;
                return false;
            }
            fill();
            if (error_) return false;
            continue;
        }
        if (nl) {
            const std::size_t stop = static_cast<std::size_t>(nl - base);
            std::size_t len = stop - begin_;
            if (len > 0 && base[begin_ + len - 1] == '\r') --len;
            record = std::string_view(base + begin_, std::min(len, kMaxRecord));
            begin_ = stop + 1;
            ++line_;
            return true;
        }
        if (end_ - begin_ >= kMaxRecord) {
            // Keep the start of an overlong line; the rest is skipped at the next call, since the
            // view handed out must stay valid until then.
            record = std::string_view(base + begin_, kMaxRecord);
            begin_ += kMaxRecord;
            skipLine_ = true;
            ++line_;
            return true;
        }
        if (eof_) {
            if (begin_ < end_) {
                std::size_t len = end_ - begin_;
                if (base[begin_ + len - 1] == '\r') --len;
                record = std::string_view(base + begin_, len);
                begin_ = end_;
                ++line_;
                return true;
            }
            return false;
        }
        fill();
        if (error_) return false;
    }
}

namespace {

bool isOneOf(char c, const char (&letters)[3]) { return c == letters[0] || c == letters[1] || c == letters[2]; }

// The number of bits set (without relying on an instruction the baseline processor lacks).
int bitCount(std::uint64_t x)
{
    x = x - ((x >> 1) & 0x5555555555555555ull);
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return int((x * 0x0101010101010101ull) >> 56);
}

// First non-blank character of a record, or 0 when it has none.
char firstNonBlank(std::string_view record)
{
    for (char c : record)
        if (c != ' ') return c;
    return 0;
}

}  // namespace

bool FileLines::nextStartingWith(std::string_view& record, const char (&letters)[3])
{
    for (;;) {
        if (fd_ >= 0 && !error_ && !skipLine_) passOver(letters);
        if (!next(record)) return false;
        const char c = firstNonBlank(record);
        if (c != 0 && (isOneOf(c, letters) || isControlByte(c))) return true;
        if (record.find('\0') != std::string_view::npos) return true;
    }
}

void FileLines::passOver(const char (&letters)[3])
{
    const char* const base = buf_.get();
    const char* p = base + begin_;  // always the start of a line
    const char* const end = base + end_;
    long long lines = 0;
#if defined(__SSE2__)
    // Sixty-four bytes at a time, as bit masks of line ends and blanks. The first non-blank
    // character of a line is where adding a line start to the blanks behind it stops carrying:
    // (blanks + starts) & ~blanks; only those characters are looked at.
    const __m128i nl = _mm_set1_epi8('\n'), sp = _mm_set1_epi8(' ');
    const char* block = p;
    std::uint64_t startIn = 1;  // the first byte starts a line
    unsigned char carry = 0;    // a run of blanks after a line start goes on into this block
    const char* lineStart = p;  // the start of the line the scan is in
    while (end - block >= 64) {
        std::uint64_t ends = 0, blanks = 0, zeros = 0;
        for (int k = 0; k < 4; ++k) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * k));
            ends |= std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, nl)))) << (16 * k);
            blanks |= std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, sp)))) << (16 * k);
            zeros |= std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())))) << (16 * k);
        }
        const std::uint64_t starts = (ends << 1) | startIn;
        unsigned long long sum;
        const unsigned char c1 = __builtin_uaddll_overflow(blanks, starts, &sum);
        const unsigned char c2 = __builtin_uaddll_overflow(sum, carry, &sum);
        // A run of zeros (a killed job's, or a disk's) may cover any line, a heading among them:
        // the lines before it are looked at here, the one it begins in one by one below.
        const int zeroAt = zeros ? __builtin_ctzll(zeros) : 64;
        const std::uint64_t beforeZero = zeroAt == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << zeroAt) - 1;
        for (std::uint64_t firsts = sum & ~blanks & beforeZero; firsts; firsts &= firsts - 1) {
            const int at = __builtin_ctzll(firsts);
            if (!isOneOf(block[at], letters) && !isControlByte(block[at])) continue;
            // A line of interest: stop at its start, after the lines before it.
            const std::uint64_t before = at == 0 ? 0 : (ends & (~std::uint64_t(0) >> (64 - at)));
            if (before) {
                lines += bitCount(before);
                lineStart = block + 64 - __builtin_clzll(before);
            }
            begin_ = static_cast<std::size_t>(lineStart - base);
            line_ += lines;
            return;
        }
        if (zeros) {
            const std::uint64_t before = ends & beforeZero;
            if (before) {
                lines += bitCount(before);
                lineStart = block + 64 - __builtin_clzll(before);
            }
            break;
        }
        lines += bitCount(ends);
        if (ends) lineStart = block + 64 - __builtin_clzll(ends);
        carry = c1 | c2;
        startIn = ends >> 63;
        block += 64;
    }
    // The rest line by line, from the start of the line the blocks ended in.
    p = lineStart;
#endif
    for (;;) {
        const char* q = p;
        while (q < end && *q == ' ') ++q;
        if (q >= end || isOneOf(*q, letters) || isControlByte(*q)) break;
        const char* nl = static_cast<const char*>(std::memchr(q, '\n', static_cast<std::size_t>(end - q)));
        if (!nl || std::memchr(q, 0, static_cast<std::size_t>(nl - q))) break;
        p = nl + 1;
        ++lines;
    }
    begin_ = static_cast<std::size_t>(p - base);
    line_ += lines;
}

// ------------------------------------------------------------------ other sources

bool StreamLines::next(std::string_view& record)
{
    if (!std::getline(in_, current_)) return false;
    if (!current_.empty() && current_.back() == '\r') current_.pop_back();
    record = current_;
    ++line_;
    return true;
}

bool SingleRecord::next(std::string_view& record)
{
    if (used_) return false;
    used_ = true;
    record = text_;
    return true;
}

ReadStatus skipRecord(RecordSource& source)
{
    std::string_view r;
    if (source.next(r)) return ReadStatus::Ok;
    return source.error() ? ReadStatus::Error : ReadStatus::End;
}

// ------------------------------------------------------------------ free-format reads

namespace {

// A source that gives one record already fetched, then the records of another source.
class FirstAgain : public RecordSource {
public:
    FirstAgain(RecordSource& source, std::string_view first) : src_(source), first_(first) {}
    bool next(std::string_view& record) override
    {
        if (used_) return src_.next(record);
        used_ = true;
        record = first_;
        return true;
    }
    bool error() const override { return src_.error(); }
    long long line() const override { return src_.line(); }

private:
    RecordSource& src_;
    std::string_view first_;
    bool used_ = false;
};

// A plain decimal ("-12.345678", "0.5E-3") whose digits and power of ten are exact doubles: one
// correctly rounded operation gives the nearest double, as from_chars would. False for anything
// else, which from_chars then reads.
bool exactDecimal(const char* p, const char* end, double& value)
{
    static const double kTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const bool negative = p < end && *p == '-';
    p += negative;
    std::uint64_t digits = 0;
    int count = 0, scale = 0;
    bool point = false;
    for (; p < end; ++p) {
        if (*p >= '0' && *p <= '9') {
            digits = digits * 10 + std::uint64_t(*p - '0');
            scale -= point;
            if (++count > 19) return false;
        } else if (*p == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (p != end || count == 0 || digits > (std::uint64_t(1) << 53) || scale < -22) return false;
    const double v = double(digits) / kTens[-scale];
    value = negative ? -v : v;
    return true;
}

// Eight bytes loaded at once have the first in their lowest bits.
constexpr bool kLittleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

// The number of ASCII digits that the eight bytes `w` (in memory order) begin with, and their
// value. A carry out of a byte that is not a digit can only spoil the bytes after it.
int leadingDigits(std::uint64_t w, std::uint64_t& value)
{
    const std::uint64_t notDigit =
        ((w & 0xF0F0F0F0F0F0F0F0ull) | (((w + 0x0606060606060606ull) & 0xF0F0F0F0F0F0F0F0ull) >> 4)) ^
        0x3333333333333333ull;
    const int n = notDigit ? __builtin_ctzll(notDigit) / 8 : 8;
    if (n == 0) {
        value = 0;
        return 0;
    }
    // The n digits moved to the end, behind zeros that read as leading zeros.
    std::uint64_t v = (w - 0x3030303030303030ull) << (8 * (8 - n));
    v = v * 10 + (v >> 8);
    v = (((v & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
         (((v >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >>
        32;
    value = v;
    return n;
}

// The word at p when it is a plain decimal that exactDecimal takes ("-12.345678", "0.5", "17")
// and ends at a blank or the end of the record: its value, worked out as exactDecimal does, and
// its end. Else nullptr. One pass, the digits after the point eight at a time: tables of
// positions and forces are made of these.
const char* plainDecimal(const char* p, const char* end, double& value)
{
    static const double kTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    static const std::uint64_t kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
    const bool negative = *p == '-';
    const char* q = p + negative;
    std::uint64_t digits = 0;
    int count = 0;
    while (q < end && static_cast<unsigned>(*q - '0') < 10u && count < 20) {
        digits = digits * 10 + std::uint64_t(*q - '0');
        ++q;
        ++count;
    }
    int frac = 0;
    if (q < end && *q == '.') {
        ++q;
        bool more = true;  // digits may follow
        while (kLittleEndian && end - q >= 8 && count + frac <= 11) {
            std::uint64_t w, eight;
            std::memcpy(&w, q, 8);
            const int n = leadingDigits(w, eight);
            digits = digits * kPowers[n] + eight;
            q += n;
            frac += n;
            if (n < 8) {
                more = false;
                break;
            }
        }
        while (more && q < end && static_cast<unsigned>(*q - '0') < 10u && count + frac < 20) {
            digits = digits * 10 + std::uint64_t(*q - '0');
            ++q;
            ++frac;
        }
    }
    count += frac;
    if (count == 0 || count > 19 || frac > 22 || digits > (std::uint64_t(1) << 53)) return nullptr;
    if (q < end && *q != ' ') return nullptr;
    const double v = double(digits) / kTens[frac];
    value = negative ? -v : v;
    return q;
}

// The first character at or after p that is not a blank (' '), or end; eight at a time.
const char* skipBlanks(const char* p, const char* end)
{
    for (; kLittleEndian && end - p >= 8; p += 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        w ^= 0x2020202020202020ull;
        if (w) return p + __builtin_ctzll(w) / 8;
    }
    while (p < end && *p == ' ') ++p;
    return p;
}

// The first n values of a record whose first n words are plain decimals, each one whole for
// from_chars (no leading '+') and only blanks between: there a free-format read gives what
// from_chars gives. The rest of the record is skipped, as the statement skips it.
bool plainReals(std::string_view record, double* out, int n)
{
    const char* p = record.data();
    const char* const end = p + record.size();
    for (int k = 0; k < n; ++k) {
        p = skipBlanks(p, end);
        if (p >= end || *p == '+') return false;
        if (const char* q = plainDecimal(p, end, out[k])) {
            p = q;
            continue;
        }
        const char* q = p;
        for (; q < end && *q != ' '; ++q)
            if (!((*q >= '0' && *q <= '9') || *q == '.' || *q == '-' || *q == '+' || *q == 'e' || *q == 'E'))
                return false;
        if (!exactDecimal(p, q, out[k])) {
            const auto res = std::from_chars(p, q, out[k]);
            if (res.ec != std::errc() || res.ptr != q) return false;
        }
        p = q;
    }
    return true;
}

}  // namespace

ReadStatus readReals(RecordSource& source, double* v, int n)
{
    std::string_view record;
    if (!source.next(record)) return source.error() ? ReadStatus::Error : ReadStatus::End;
    double quick[16];
    if (n <= 16 && plainReals(record, quick, n)) {
        std::copy(quick, quick + n, v);
        return ReadStatus::Ok;
    }
    FirstAgain again(source, record);
    ListRead read(again);
    return read.reals(v, n);
}

namespace {

bool isBlankChar(char c) { return c == ' ' || c == '\t'; }
bool endsValue(char c) { return c == ' ' || c == '\t' || c == ',' || c == '/'; }

}  // namespace

bool parseRealToken(std::string_view token, double& value)
{
    if (token.empty()) return false;
    for (char c : token)
        if (c == ' ') return false;
    return readRealField(token, 0, value);
}

ReadStatus ListRead::item(Kind& kind, std::string_view& token)
{
    if (slash_) {
        kind = Kind::Slash;
        return ReadStatus::Ok;
    }
    if (repeat_ > 0) {
        --repeat_;
        kind = repeatKind_;
        token = repeatToken_;
        quotedToken_ = repeatQuoted_;
        return ReadStatus::Ok;
    }
    for (;;) {
        if (!haveRecord_) {
            if (!src_.next(rec_)) return src_.error() ? ReadStatus::Error : ReadStatus::End;
            haveRecord_ = true;
            pos_ = 0;
        }
        while (pos_ < rec_.size() && isBlankChar(rec_[pos_])) ++pos_;
        if (pos_ < rec_.size()) break;
        haveRecord_ = false;  // the end of a record acts as a blank
    }
    const char c = rec_[pos_];
    if (c == ',') {
        ++pos_;
        kind = Kind::Null;
        return ReadStatus::Ok;
    }
    if (c == '/') {
        slash_ = true;
        kind = Kind::Slash;
        return ReadStatus::Ok;
    }
    // An optional repeat count r*.
    long long r = 0;
    bool repeated = false;
    {
        std::size_t q = pos_;
        while (q < rec_.size() && rec_[q] >= '0' && rec_[q] <= '9') {
            if (r < 1000000000LL) r = r * 10 + (rec_[q] - '0');
            ++q;
        }
        if (q > pos_ && q < rec_.size() && rec_[q] == '*') {
            repeated = true;
            pos_ = q + 1;
            if (r == 0) return ReadStatus::Error;
        }
    }
    auto consumeSeparator = [this] {
        while (pos_ < rec_.size() && isBlankChar(rec_[pos_])) ++pos_;
        if (pos_ < rec_.size() && rec_[pos_] == ',') ++pos_;
    };
    if (repeated && (pos_ >= rec_.size() || endsValue(rec_[pos_]))) {
        // r null values.
        consumeSeparator();
        kind = Kind::Null;
        repeat_ = r - 1;
        repeatKind_ = Kind::Null;
        return ReadStatus::Ok;
    }
    quotedToken_ = false;
    const char q0 = rec_[pos_];
    if (q0 == '\'' || q0 == '"') {
        quoted_.clear();
        ++pos_;
        while (pos_ < rec_.size()) {
            if (rec_[pos_] == q0) {
                if (pos_ + 1 < rec_.size() && rec_[pos_ + 1] == q0) {
                    quoted_ += q0;
                    pos_ += 2;
                    continue;
                }
                ++pos_;
                break;
            }
            quoted_ += rec_[pos_++];
        }
        token = quoted_;
        quotedToken_ = true;
    } else {
        const std::size_t start = pos_;
        while (pos_ < rec_.size() && !endsValue(rec_[pos_])) ++pos_;
        token = rec_.substr(start, pos_ - start);
    }
    consumeSeparator();
    kind = Kind::Value;
    if (repeated) {
        repeat_ = r - 1;
        repeatKind_ = Kind::Value;
        repeatToken_ = token;
        repeatQuoted_ = quotedToken_;
    }
    return ReadStatus::Ok;
}

ReadStatus ListRead::real(double& v)
{
    Kind kind;
    std::string_view token;
    const ReadStatus st = item(kind, token);
    if (st != ReadStatus::Ok || kind != Kind::Value) return st;
    if (quotedToken_) return ReadStatus::Error;
    double x = 0.0;
    if (!parseRealToken(token, x)) return ReadStatus::Error;
    v = x;
    return ReadStatus::Ok;
}

ReadStatus ListRead::reals(double* v, int n)
{
    for (int i = 0; i < n; ++i) {
        const ReadStatus st = real(v[i]);
        if (st != ReadStatus::Ok) return st;
    }
    return ReadStatus::Ok;
}

ReadStatus ListRead::integer(int& v)
{
    Kind kind;
    std::string_view token;
    const ReadStatus st = item(kind, token);
    if (st != ReadStatus::Ok || kind != Kind::Value) return st;
    if (quotedToken_ || token.empty()) return ReadStatus::Error;
    std::size_t i = 0;
    bool negative = false;
    if (token[0] == '+' || token[0] == '-') negative = token[i++] == '-';
    if (i == token.size()) return ReadStatus::Error;
    long long x = 0;
    for (; i < token.size(); ++i) {
        if (token[i] < '0' || token[i] > '9') return ReadStatus::Error;
        x = x * 10 + (token[i] - '0');
        if (x > 2147483648LL) return ReadStatus::Error;
    }
    if (negative) x = -x;
    if (x > 2147483647LL || x < -2147483648LL) return ReadStatus::Error;
    v = static_cast<int>(x);
    return ReadStatus::Ok;
}

ReadStatus ListRead::logical(bool& v)
{
    Kind kind;
    std::string_view token;
    const ReadStatus st = item(kind, token);
    if (st != ReadStatus::Ok || kind != Kind::Value) return st;
    if (quotedToken_) return ReadStatus::Error;
    std::size_t i = (!token.empty() && token[0] == '.') ? 1 : 0;
    if (i >= token.size()) return ReadStatus::Error;
    const char c = token[i];
    if (c == 'T' || c == 't') v = true;
    else if (c == 'F' || c == 'f') v = false;
    else return ReadStatus::Error;
    return ReadStatus::Ok;
}

ReadStatus ListRead::text(std::string& field)
{
    Kind kind;
    std::string_view token;
    const ReadStatus st = item(kind, token);
    if (st != ReadStatus::Ok || kind != Kind::Value) return st;
    assignField(field, token);
    return ReadStatus::Ok;
}

// ------------------------------------------------------------------ output fields

void appendInt(std::string& out, long long value, int width)
{
    char buf[32];
    const int n = std::snprintf(buf, sizeof buf, "%lld", value);
    if (n > width) {
        out.append(static_cast<std::size_t>(width), '*');
        return;
    }
    out.append(static_cast<std::size_t>(width - n), ' ');
    out.append(buf, static_cast<std::size_t>(n));
}

void appendFixed(std::string& out, double value, int width, int decimals)
{
    std::string text;
    if (std::isnan(value)) {
        text = "NaN";
    } else if (std::isinf(value)) {
        text = value < 0 ? "-Infinity" : "Infinity";
        if (static_cast<int>(text.size()) > width) text = value < 0 ? "-Inf" : "Inf";
    } else {
        // Locale-free: the decimal separator is always a point.
        char buf[512];
        const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
        text.assign(buf, res.ec == std::errc() ? static_cast<std::size_t>(res.ptr - buf) : 0);
        // A leading zero before the point is optional when the field is too narrow for it.
        if (static_cast<int>(text.size()) > width) {
            if (text.compare(0, 2, "0.") == 0) text.erase(0, 1);
            else if (text.compare(0, 3, "-0.") == 0) text.erase(1, 1);
        }
    }
    if (static_cast<int>(text.size()) > width) {
        out.append(static_cast<std::size_t>(width), '*');
        return;
    }
    out.append(static_cast<std::size_t>(width) - text.size(), ' ');
    out += text;
}

}  // namespace vorbin
