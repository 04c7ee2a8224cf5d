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

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorbin {

// ------------------------------------------------------------------ FileLines

namespace {
constexpr std::size_t kBufferSize = 4 * FileLines::kMaxRecord;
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
        const ssize_t n = ::read(fd_, buf_.get() + end_, kBufferSize - end_);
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

// The first n values of a record whose first n words are plain decimals, each one whole for
// from_chars (no leading '+') and only blanks between: there a free-format read gives what
// from_chars gives. The rest of the record is skipped, as the statement skips it.
bool plainReals(std::string_view record, double* out, int n)
{
    const char* p = record.data();
    const char* const end = p + record.size();
    for (int k = 0; k < n; ++k) {
        while (p < end && *p == ' ') ++p;
        if (p >= end || *p == '+') return false;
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
