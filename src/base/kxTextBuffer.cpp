#include "base/kxTextBuffer.h"
#include "base/kxLineSaid.h"

#include "base/kxReadProgress.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <emmintrin.h>

#include <algorithm>
#include <new>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

const char* const kxFileChangedMessage = "the file changed while it was read";

namespace {

// ---------------------------------------------------------------- files that shrink while mapped
//
// The pages of a mapping that its file no longer covers raise SIGBUS when touched. The handler
// looks the address up among the mappings made here; for one of them it puts zero pages over the
// rest of the mapping, counts the read as changed and returns, so that the reader goes on over
// zeros and the opening refuses the result. A fault anywhere else goes on to the handler that was
// there before (or ends the process as it would have).

const int kGuardSlots = 64;
struct GuardSlot {
    std::atomic<uintptr_t> begin{0};
    std::atomic<uintptr_t> end{0};  // page-rounded
    std::atomic<bool> hit{false};
};
GuardSlot g_slots[kGuardSlots];
std::atomic<unsigned> g_changes{0};
uintptr_t g_pageSize = 4096;
struct sigaction g_previous;
std::once_flag g_installOnce;
bool g_installed = false;

void OnBusError(int sig, siginfo_t* info, void* context)
{
    const uintptr_t at = reinterpret_cast<uintptr_t>(info->si_addr);
    for (GuardSlot& slot : g_slots) {
        const uintptr_t begin = slot.begin.load(std::memory_order_acquire);
        const uintptr_t end = slot.end.load(std::memory_order_acquire);
        if (begin == 0 || at < begin || at >= end) continue;
        const uintptr_t page = at & ~(g_pageSize - 1);
        // Writable, as pages of the text cleaned in place are (nothing reaches the file).
        void* zeros = mmap(reinterpret_cast<void*>(page), end - page, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (zeros == MAP_FAILED) break;
        slot.hit.store(true, std::memory_order_release);
        g_changes.fetch_add(1, std::memory_order_relaxed);
        return;  // the access is made again and reads a zero
    }
    if ((g_previous.sa_flags & SA_SIGINFO) && g_previous.sa_sigaction) {
        g_previous.sa_sigaction(sig, info, context);
        return;
    }
    if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN) {
        g_previous.sa_handler(sig);
        return;
    }
    // Nothing took it: the access faults again, now with the default action.
    signal(SIGBUS, SIG_DFL);
}

void InstallGuard()
{
    std::call_once(g_installOnce, [] {
        g_pageSize = uintptr_t(sysconf(_SC_PAGESIZE));
        struct sigaction sa;
        std::memset(&sa, 0, sizeof sa);
        sa.sa_sigaction = &OnBusError;
        sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&sa.sa_mask);
        g_installed = sigaction(SIGBUS, &sa, &g_previous) == 0;
    });
}

// A free slot for the mapping, or -1 (then the file is read instead of mapped).
int Guard(const void* map, size_t size)
{
    InstallGuard();
    if (!g_installed) return -1;
    const uintptr_t begin = reinterpret_cast<uintptr_t>(map);
    const uintptr_t end = begin + (size + g_pageSize - 1) / g_pageSize * g_pageSize;
    for (int i = 0; i < kGuardSlots; ++i) {
        uintptr_t none = 0;
        if (g_slots[i].begin.load(std::memory_order_relaxed) != 0) continue;
        g_slots[i].hit.store(false, std::memory_order_relaxed);
        g_slots[i].end.store(end, std::memory_order_relaxed);
        if (g_slots[i].begin.compare_exchange_strong(none, begin, std::memory_order_acq_rel)) return i;
    }
    return -1;
}

void Unguard(int slot)
{
    if (slot < 0) return;
    g_slots[slot].begin.store(0, std::memory_order_release);
    g_slots[slot].end.store(0, std::memory_order_release);
}

// ---------------------------------------------------------------- blocks of zeros

// A page: the least run of zeros looked for, and the first block that is judged alone.
const size_t kZeroBlock = kxScanHead;
// Runs of zeros inside a text that are passed over, at most; and the text gathered around them.
const size_t kMaxGaps = 64;
const uint64_t kMaxTextAround = uint64_t(1) << 30;

bool AllZero(const char* p, size_t n)
{
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        if (w) return false;
    }
    for (; i < n; ++i)
        if (p[i]) return false;
    return true;
}

size_t ReadAt(int fd, char* dst, size_t n, off_t offset)
{
    size_t done = 0;
    while (done < n) {
        const ssize_t r = ::pread(fd, dst + done, n - done, offset + off_t(done));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        done += size_t(r);
    }
    return done;
}

// Lines end at a line feed, a carriage return and line feed, or a lone carriage return (the line
// ends of old Mac files), as the line reader ends them.
inline bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// The line ends in [b, e) of a text that goes on to `textEnd`: a carriage return and line feed count
// once.
uint64_t CountLineEnds(const char* b, const char* e, const char* textEnd)
{
    uint64_t n = 0;
    for (const char* p = b; p < e; ++p) {
        const void* hit = std::memchr(p, '\n', size_t(e - p));
        const char* nl = hit ? static_cast<const char*>(hit) : e;
        // Lone carriage returns before the line feed (or the end).
        for (const char* q = p; (q = static_cast<const char*>(std::memchr(q, '\r', size_t(nl - q)))) != nullptr; ++q)
            if (q + 1 >= textEnd || q[1] != '\n') ++n;
        if (!hit) break;
        ++n;
        p = nl;
    }
    return n;
}

// The offset of the start of the line that holds byte `at` of the file: just past the last line
// end before it, or 0.
uint64_t LineStartBefore(int fd, uint64_t at)
{
    char piece[4096];
    while (at > 0) {
        const uint64_t from = at > sizeof piece ? at - sizeof piece : 0;
        const size_t n = ReadAt(fd, piece, size_t(at - from), off_t(from));
        if (n != at - from) return 0;
        for (size_t i = n; i > 0; --i)
            if (IsLineEnd(piece[i - 1])) return from + i;
        at = from;
    }
    return 0;
}

// Where the line that holds the byte at `at` ends: after its line end, or `size`.
uint64_t LineEndAfter(int fd, uint64_t at, uint64_t size)
{
    char piece[4096];
    while (at < size) {
        const size_t n = ReadAt(fd, piece, size_t(std::min<uint64_t>(sizeof piece, size - at)), off_t(at));
        if (n == 0) return size;
        for (size_t i = 0; i < n; ++i) {
            if (piece[i] == '\n') return at + i + 1;
            if (piece[i] == '\r') {
                // A carriage return ends the line with the line feed that may follow it.
                char next = 0;
                const uint64_t after = at + i + 1;
                if (after < size && ReadAt(fd, &next, 1, off_t(after)) == 1 && next == '\n') return after + 1;
                return after;
            }
        }
        at += n;
    }
    return size;
}

// Where the first block of zeros of a regular file of `size` bytes at or after `from` starts (a
// hole of a sparse file, or a whole aligned block of NUL bytes), or -1 when there is none, or -2
// when the person stopped the reading. A hole is found without reading; otherwise the file is read
// once, through the descriptor, a piece at a time. With `binary`, the same pass looks for binary
// bytes behind text: -3 when it found them (the byte and its offset in `byte` and `binaryAt`), so
// that a file whose first block is text is refused at once wherever its binary bytes stand; with
// `binaryFirst`, binary bytes before a block of zeros (its first NUL among them) are found first.
int64_t FirstZeroBlock(int fd, uint64_t from, uint64_t size, kxBinaryScan* binary, unsigned* byte, uint64_t* binaryAt,
                       bool binaryFirst)
{
    std::vector<char> piece(size_t(std::min<uint64_t>(kxScanPiece, std::max<uint64_t>(size, kZeroBlock))));
    const off_t hole = lseek(fd, off_t(from), SEEK_HOLE);
    if (hole >= 0 && uint64_t(hole) < size) {
        // The file system says so; the bytes there confirm it.
        const size_t n = ReadAt(fd, piece.data(), size_t(std::min<uint64_t>(kZeroBlock, size - uint64_t(hole))), hole);
        if (n > 0 && AllZero(piece.data(), n)) return int64_t(hole);
    }
    for (uint64_t at = from; at < size;) {
        if (!kxReadGoesOn(at, size)) return -2;
        const size_t n = ReadAt(fd, piece.data(), piece.size(), off_t(at));
        if (n == 0) break;
        // Binary bytes first when asked: the earliest byte that ends the text is wanted.
        if (binary && binaryFirst && binary->Feed(piece.data(), n, at, size, byte, binaryAt)) return -3;
        for (size_t b = 0; b + kZeroBlock <= n; b += kZeroBlock) {
            const char* p = piece.data() + b;
            if (p[0] == 0 && p[kZeroBlock - 1] == 0 && AllZero(p, kZeroBlock)) return int64_t(at + b);
        }
        if (binary && !binaryFirst && binary->Feed(piece.data(), n, at, size, byte, binaryAt)) return -3;
        if (n < piece.size()) break;
        at += n;
    }
    return -1;
}

// Pieces in which runs of zeros are walked: large enough that a run of hundreds of megabytes
// takes a few thousand reads, not one per byte.
const size_t kRunPiece = size_t(1) << 16;

// Where the run of zeros that holds byte `at` begins: the offset after the last byte other than
// zero before it, but not before `floor`. -2 when the person stopped the reading.
int64_t ZeroRunStart(int fd, uint64_t at, uint64_t floor, uint64_t size)
{
    std::vector<char> piece(kRunPiece);
    const uint64_t start = at;
    while (at > floor) {
        if (!kxReadGoesOn(start - at, size)) return -2;
        const uint64_t begin = at - std::min<uint64_t>(kRunPiece, at - floor);
        const size_t n = ReadAt(fd, piece.data(), size_t(at - begin), off_t(begin));
        if (n != at - begin) return int64_t(at);
        for (size_t i = n; i > 0; --i)
            if (piece[i - 1] != 0) return int64_t(begin + i);
        at = begin;
    }
    return int64_t(at);
}

// Where the run of zeros that starts at `at` ends: the offset of the first byte other than zero,
// or `size` when the zeros reach the end. Holes are stepped over without reading. -2 when the
// person stopped the reading.
int64_t ZeroRunEnd(int fd, uint64_t at, uint64_t size)
{
    std::vector<char> piece(kRunPiece);
    while (at < size) {
        if (!kxReadGoesOn(at, size)) return -2;
        const off_t data = lseek(fd, off_t(at), SEEK_DATA);
        if (data < 0) return int64_t(size);  // a hole to the end
        at = std::max<uint64_t>(at, uint64_t(data));
        if (at >= size) break;
        const size_t n = ReadAt(fd, piece.data(), size_t(std::min<uint64_t>(kRunPiece, size - at)), off_t(at));
        if (n == 0) break;
        for (size_t i = 0; i < n; ++i)
            if (piece[i] != 0) return int64_t(at + i);
        at += n;
    }
    return int64_t(std::min(at, size));
}

// Text of any kind holds no NUL and no two control bytes in one line (a control byte is one other
// than tab, line feed, form feed and carriage return); a DOS end-of-file mark may close a file.
// Only the first block is looked at: a binary file shows
// itself there (binary bytes behind text are found when the file is opened for reading). A file that
// begins with a byte-order mark of UTF-16 holds NUL bytes as text and is judged by its characters;
// one of UTF-32 is not judged.
// The offset of the first such byte (the byte in `byte`), or -1.
int64_t FirstControlByte(int fd, uint64_t size, unsigned* byte)
{
    unsigned char head[kZeroBlock];
    const size_t n = ReadAt(fd, reinterpret_cast<char*>(head), size_t(std::min<uint64_t>(kZeroBlock, size)), 0);
    if (n >= 4 && head[0] == 0 && head[1] == 0 && head[2] == 0xFE && head[3] == 0xFF) return -1;
    if (n >= 2 && ((head[0] == 0xFF && head[1] == 0xFE) || (head[0] == 0xFE && head[1] == 0xFF))) {
        // UTF-16 text holds no control character but the four of text, and its surrogates come
        // in pairs: random bytes break either rule within a few hundred characters.
        const bool little = head[0] == 0xFF;
        for (size_t i = 2; i + 1 < n; i += 2) {
            const unsigned u = little ? head[i] | unsigned(head[i + 1]) << 8 : unsigned(head[i]) << 8 | head[i + 1];
            const bool control = u < 0x80 && kxIsControlByte((unsigned char)u);
            bool lone = u >= 0xDC00 && u <= 0xDFFF;
            if (u >= 0xD800 && u <= 0xDBFF) {
                if (i + 3 >= n) break;  // the pair may go on past the block
                const unsigned next =
                    little ? head[i + 2] | unsigned(head[i + 3]) << 8 : unsigned(head[i + 2]) << 8 | head[i + 3];
                lone = next < 0xDC00 || next > 0xDFFF;
                if (!lone) i += 2;
            }
            if (control || lone) {
                *byte = little ? head[i] : head[i + 1];
                return int64_t(i);
            }
        }
        return -1;
    }
    // A NUL, or a second control byte in one line: one stray control byte (an escape pasted into a
    // comment) is a character of its line, which its reader judges.
    kxBinaryScan scan;
    uint64_t at = 0;
    if (scan.Feed(reinterpret_cast<const char*>(head), n, 0, size, byte, &at)) return int64_t(at);
    return -1;
}

// True when the control byte at `control` of the first block starts binary bytes behind text (the
// line reader stops there: a NUL, or two control bytes in a line) and a whole line of text comes
// before it; a stray control byte inside the text is no such start.
bool BinaryAfterText(int fd, uint64_t size, uint64_t control)
{
    char head[kZeroBlock];
    const size_t n = ReadAt(fd, head, size_t(std::min<uint64_t>(kZeroBlock, size)), 0);
    if (control >= n || (!std::memchr(head, '\n', size_t(control)) && !std::memchr(head, '\r', size_t(control)))) return false;
    kxBinaryScan scan;
    unsigned byte = 0;
    uint64_t at = 0;
    return scan.Feed(head, n, 0, size, &byte, &at) && at == control;
}

// The packer whose magic bytes begin the file, or null.
const char* CompressedBy(int fd)
{
    static const struct {
        const char* magic;
        size_t size;
        const char* name;
    } kPackers[] = {{"\x1f\x8b", 2, "gzip"},     {"BZh", 3, "bzip2"},         {"\xfd" "7zXZ\0", 6, "xz"},
                    {"\x28\xb5\x2f\xfd", 4, "zstd"}, {"PK\x03\x04", 4, "zip"}, {"\x1f\x9d", 2, "compress"}};
    char head[8] = {};
    const size_t n = ReadAt(fd, head, sizeof head, 0);
    for (const auto& p : kPackers)
        if (n >= p.size && std::memcmp(head, p.magic, p.size) == 0) {
            // "BZh" is also the start of a word: the block size digit that follows tells bzip2.
            if (p.size == 3 && (n < 4 || head[3] < '1' || head[3] > '9')) continue;
            return p.name;
        }
    return nullptr;
}

}  // namespace

bool kxBinaryScan::Feed(const char* p, size_t n, uint64_t offset, uint64_t textSize, unsigned* byte, uint64_t* at)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    // A control byte other than NUL at `where` of the text: true when it ends the text.
    auto stray = [&](unsigned char c, uint64_t where) {
        if (stray_) {
            *byte = strayByte_;
            *at = strayAt_;
            return true;
        }
        stray_ = true;
        control_ = true;
        strayByte_ = c;
        strayAt_ = where;
        return false;
    };
    // An escape that ended the last piece is a colour code's when this piece, which goes on from
    // it, begins with "[" (the decision is the same wherever the pieces end).
    if (escapeAhead_) {
        escapeAhead_ = false;
        const bool colour = offset == escapeAt_ + 1 && n > 0 && p[0] == '[';
        if (!colour && stray(0x1B, escapeAt_)) return true;
    }
    // One control byte: true when it ends the text.
    auto meet = [&](size_t i) {
        const unsigned char c = u[i];
        if (c == '\n' || c == '\r') {
            stray_ = false;
            return false;
        }
        if (!kxIsControlByte(c) || (c == 0x1A && offset + i + 1 == textSize)) return false;
        if (kxIsColourEscape(p, i, n)) return false;
        if (c == 0x1B && i + 1 == n && offset + n < textSize) {
            escapeAhead_ = true;
            escapeAt_ = offset + i;
            return false;
        }
        if (c == 0) {
            *byte = 0;
            *at = offset + i;
            return true;
        }
        return stray(c, offset + i);
    };
    // Sixteen bytes at a time: most hold no byte below 0x20 and no DEL.
    const __m128i below = _mm_set1_epi8(0x1F), del = _mm_set1_epi8(0x7F);
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u + i));
        // The same pass tells whether, and where, the text needs a look for Unicode blanks.
        if (_mm_movemask_epi8(v)) NoteHigh(offset + i, offset + i + 16);
        through_ = offset + i + 16;
        unsigned mask = unsigned(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(v, below), v), _mm_cmpeq_epi8(v, del))));
        while (mask) {
            const unsigned k = unsigned(__builtin_ctz(mask));
            mask &= mask - 1;
            if (meet(i + k)) return true;
        }
    }
    for (; i < n; ++i) {
        if (u[i] & 0x80) NoteHigh(offset + i, offset + i + 1);
        through_ = offset + i + 1;
        if ((u[i] < 0x20 || u[i] == 0x7F) && meet(i)) return true;
    }
    return false;
}

std::string kxFileKindName(unsigned mode)
{
    switch (mode & S_IFMT) {
    case S_IFREG: return std::string();
    case S_IFDIR: return "a folder";
    case S_IFIFO: return "a named pipe (FIFO)";
    case S_IFSOCK: return "a socket";
    case S_IFCHR: return "a character device";
    case S_IFBLK: return "a block device";
    default: return "no regular file";
    }
}

std::string kxBinaryContentText(unsigned byte, uint64_t offset)
{
    char what[160];
    std::snprintf(what, sizeof what, "the file holds binary content (byte 0x%02X at offset %" PRIu64 "): it is no text file",
                  byte, offset);
    return what;
}

namespace {

// True when the `n` bytes at `head` (a file's first bytes, without a byte-order mark) are UTF-16
// text: at least eight characters, each a letter, digit, sign or blank of ASCII or a line end,
// with their NUL byte on the same side every time (UTF-16 written without a mark, as some Windows
// tools save "Unicode" text). No text of one byte per character holds a NUL byte at every
// second place.
bool LooksLikeUtf16(const unsigned char* head, size_t n)
{
    n &= ~size_t(1);
    if (n < 16) return false;
    for (int low = 0; low < 2; ++low) {
        bool all = true;
        for (size_t i = 0; i < n && all; i += 2) {
            const unsigned char c = head[i + size_t(low == 0 ? 0 : 1)], z = head[i + size_t(low == 0 ? 1 : 0)];
            all = z == 0 && (c == '\n' || c == '\r' || c == '\t' || (c >= 0x20 && c < 0x7F));
        }
        if (all) return true;
    }
    return false;
}

}  // namespace

bool kxWideMark(const char* head, size_t n, size_t* markLength, int* unit, bool* bigEndian)
{
    auto starts = [&](const char* mark, size_t len) { return n >= len && std::memcmp(head, mark, len) == 0; };
    struct Mark {
        const char* bytes;
        size_t length;
        int unit;
        bool big;
    };
    // UTF-32 little-endian begins as UTF-16 little-endian does: the longer mark first.
    static const Mark marks[] = {{"\x00\x00\xFE\xFF", 4, 4, true},
                                 {"\xFF\xFE\x00\x00", 4, 4, false},
                                 {"\xFE\xFF", 2, 2, true},
                                 {"\xFF\xFE", 2, 2, false}};
    for (const Mark& m : marks)
        if (starts(m.bytes, m.length)) {
            *markLength = m.length;
            *unit = m.unit;
            *bigEndian = m.big;
            return true;
        }
    return false;
}

void kxAppendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string kxWideToUtf8(std::string_view raw, size_t skip, int unit, bool bigEndian, uint64_t* sourceOf)
{
    const auto* p = reinterpret_cast<const unsigned char*>(raw.data());
    const size_t n = raw.size();
    uint64_t wanted = sourceOf ? *sourceOf : UINT64_MAX;
    std::string out;
    out.reserve(n / size_t(unit) + 16);
    auto read = [&](size_t i) -> uint32_t {
        uint32_t v = 0;
        for (int k = 0; k < unit; ++k) v = (v << 8) | p[i + size_t(bigEndian ? k : unit - 1 - k)];
        return v;
    };
    for (size_t i = skip; i + size_t(unit) <= n; i += size_t(unit)) {
        const size_t at = i;
        uint32_t v = read(i);
        if (unit == 2 && v >= 0xD800 && v <= 0xDBFF && i + 4 <= n) {
            const uint32_t low = read(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                v = 0x10000 + ((v - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        if ((v >= 0xD800 && v <= 0xDFFF) || v > 0x10FFFF) v = 0xFFFD;
        kxAppendUtf8(out, v);
        if (out.size() > wanted) {
            *sourceOf = at;
            sourceOf = nullptr;
            wanted = UINT64_MAX;
        }
    }
    if (sourceOf) *sourceOf = n;
    return out;
}

std::string kxBinaryContentReason(const std::string& path, bool keepTextBefore)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::string();
    struct stat st {};
    std::string why;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        unsigned byte = 0;
        const char* packer = CompressedBy(fd);
        unsigned char head[512];
        const bool utf16 = !packer && LooksLikeUtf16(head, ReadAt(fd, reinterpret_cast<char*>(head), sizeof head, 0));
        const int64_t control = packer || utf16 ? -1 : FirstControlByte(fd, uint64_t(st.st_size), &byte);
        if (packer) {
            why = std::string("the file is compressed (") + packer + "): unpack it and open the unpacked file";
        } else if (utf16) {
            why = kxUtf16WithoutMarkText;
        } else if (control >= 0 && !(keepTextBefore && BinaryAfterText(fd, uint64_t(st.st_size), uint64_t(control)))) {
            why = kxBinaryContentText(byte, uint64_t(control));
        }
    }
    ::close(fd);
    return why;
}

std::string kxNotRegularReason(const std::string& path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return std::string();
    return "it is " + kxFileKindName(st.st_mode) + ", not a regular file";
}

namespace {

// A number as the files' numbers are written: a sign, digits with a point, an exponent (E or D),
// a standard uncertainty in parentheses.
bool LooksLikeNumber(std::string_view w)
{
    size_t i = 0;
    if (i < w.size() && (w[i] == '+' || w[i] == '-')) ++i;
    size_t digits = 0;
    bool point = false;
    for (; i < w.size(); ++i) {
        if (w[i] >= '0' && w[i] <= '9')
            ++digits;
        else if (w[i] == '.' && !point)
            point = true;
        else
            break;
    }
    if (digits == 0) return false;
    if (i < w.size() && (w[i] == 'e' || w[i] == 'E' || w[i] == 'd' || w[i] == 'D')) {
        ++i;
        if (i < w.size() && (w[i] == '+' || w[i] == '-')) ++i;
        const size_t from = i;
        while (i < w.size() && w[i] >= '0' && w[i] <= '9') ++i;
        if (i == from) return false;
    }
    if (i < w.size() && w[i] == '(') {
        const size_t from = ++i;
        while (i < w.size() && w[i] >= '0' && w[i] <= '9') ++i;
        if (i == from || i >= w.size() || w[i] != ')') return false;
        ++i;
    }
    return i == w.size();
}

}  // namespace

namespace {

// The word of `line` (between blanks, tabs and commas) that holds a control byte and would be a
// number without it, with "?" for that byte; empty when there is none.
std::string ControlInNumber(std::string_view line)
{
    auto separator = [](char c) { return c == ' ' || c == '\t' || c == ','; };
    for (size_t i = 0; i < line.size(); ++i) {
        if (!kxIsControlByte(static_cast<unsigned char>(line[i]))) continue;
        size_t from = i, to = i + 1;
        while (from > 0 && !separator(line[from - 1])) --from;
        while (to < line.size() && !separator(line[to])) ++to;
        std::string plain, shown;
        for (size_t k = from; k < to; ++k) {
            const bool control = kxIsControlByte(static_cast<unsigned char>(line[k]));
            if (!control) plain += line[k];
            shown += control ? '?' : line[k];
        }
        if (LooksLikeNumber(plain)) return shown;
        i = to;
    }
    return std::string();
}

// What kxStrayInNumbers finds, in words (without the line's number); empty when it finds nothing.
std::string StrayInNumbersText(std::string_view line)
{
    if (!kxHasControlByte(line)) return std::string();
    const std::string inside = ControlInNumber(line);
    if (!inside.empty()) return "a control byte stands inside the number \"" + inside + "\", which makes it no number";
    // The line's words, and whether each is a number or made of control bytes alone.
    auto separator = [](char c) { return c == ' ' || c == '\t' || c == ','; };
    struct Word {
        std::string_view text;
        bool number, control;
    };
    std::vector<Word> words;
    size_t numbers = 0;
    for (size_t i = 0; i < line.size();) {
        while (i < line.size() && separator(line[i])) ++i;
        const size_t from = i;
        while (i < line.size() && !separator(line[i])) ++i;
        if (i == from) break;
        const std::string_view w = line.substr(from, i - from);
        bool control = true;
        for (char c : w) control = control && kxIsControlByte(static_cast<unsigned char>(c));
        words.push_back({w, !control && LooksLikeNumber(w), control});
        numbers += words.back().number;
    }
    for (size_t k = 0; k < words.size(); ++k) {
        if (!words[k].control) continue;
        const bool beside = (k > 0 && words[k - 1].number) || (k + 1 < words.size() && words[k + 1].number);
        if (!beside && numbers < 3) continue;
        std::string shown;
        for (size_t j = k > 0 ? k - 1 : 0; j < std::min(words.size(), k + 2); ++j)
            shown += (shown.empty() ? "" : " ") + kxControlShown(words[j].text);
        return "a control byte stands as a word of its own in a row of numbers (\"" + shown +
               "\"), which makes it no such row";
    }
    return std::string();
}

}  // namespace

bool kxStrayInNumbers(std::string_view line) { return !StrayInNumbersText(line).empty(); }

std::string kxControlShown(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (kxIsControlByte(static_cast<unsigned char>(c))) c = '?';
    return out;
}

std::string kxWithoutControlBytes(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (!kxIsControlByte(static_cast<unsigned char>(c))) out += c;
    return out;
}

bool kxHasControlByte(std::string_view text)
{
    for (char c : text)
        if (kxIsControlByte(static_cast<unsigned char>(c))) return true;
    return false;
}

namespace {

// True for a byte that stands in no line of data: a control byte other than a vertical tab or the
// escape of a colour code.
bool StrayAt(std::string_view line, size_t i)
{
    const unsigned char c = static_cast<unsigned char>(line[i]);
    return kxIsControlByte(c) && c != '\v' && !kxIsColourEscape(line.data(), i, line.size());
}

}  // namespace

bool kxStraySpoils(std::string_view line, const kxLineRule* rule)
{
    size_t end = line.size();
    if (rule && !rule->commentMarks.empty()) end = std::min(end, line.find_first_of(rule->commentMarks));
    const std::string_view judged = line.substr(0, end);
    bool stray = false;
    for (size_t i = 0; i < judged.size() && !stray; ++i) stray = StrayAt(judged, i);
    if (!stray) return false;
    if (!rule || !rule->classify) return true;
    return rule->classify(line) != rule->classify(kxWithoutControlBytes(line));
}

std::string kxStrayByteText(std::string_view line)
{
    // The row rule's words where they fit (a number, a row of numbers), else the word that holds it.
    std::string said = StrayInNumbersText(line);
    if (!said.empty()) return said;
    size_t i = 0;
    while (i < line.size() && !StrayAt(line, i)) ++i;
    if (i == line.size()) return "a control byte stands in the line, which makes it none of the file's";
    size_t from = i, to = i + 1;
    while (from > 0 && i - from < 20 && line[from - 1] != ' ' && line[from - 1] != '\t') --from;
    while (to < line.size() && to - i <= 20 && line[to] != ' ' && line[to] != '\t') ++to;
    return "a control byte stands inside the keyword \"" + kxControlShown(line.substr(from, to - from)) +
           "\", which makes it no keyword";
}

std::string kxLineSaid(uint64_t line, std::string_view text, bool capital)
{
    return std::string(capital ? "Line " : "line ") + std::to_string(line) + ": " + std::string(text);
}

wxString kxLineSaid(uint64_t line, const wxString& text, bool capital)
{
    return wxString::FromUTF8(kxLineSaid(line, std::string_view(text.utf8_string()), capital).c_str());
}

namespace {

// True when `said` begins "line 12: " or "Line 12: ".
bool NamesALine(std::string_view said)
{
    if (said.size() < 8 || (said.compare(0, 5, "line ") != 0 && said.compare(0, 5, "Line ") != 0)) return false;
    size_t at = 5;
    while (at < said.size() && said[at] >= '0' && said[at] <= '9') ++at;
    return at > 5 && said.compare(at, 2, ": ") == 0;
}

}  // namespace

std::string kxLineSaidAlone(const std::string& said)
{
    if (!NamesALine(said)) return said;
    std::string out = said;
    out[0] = 'L';
    if (out.back() != '.') out += '.';
    return out;
}

wxString kxLineSaidAlone(const wxString& said)
{
    return wxString::FromUTF8(kxLineSaidAlone(said.utf8_string()).c_str());
}

wxString kxLineSaidWithin(const wxString& said)
{
    std::string out = said.utf8_string();
    if (!NamesALine(out)) return said;
    out[0] = 'l';
    if (out.back() == '.') out.pop_back();
    return wxString::FromUTF8(out.c_str());
}

uint64_t kxFirstStrayLine(std::string_view text, const kxLineRule* rule, const std::function<bool(uint64_t)>& freeLine,
                          size_t* start)
{
    uint64_t line = 1;
    size_t from = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            ++line;
            from = i + 1;
            continue;
        }
        if (!kxIsControlByte(c) || c == '\r') continue;
        size_t end = text.find('\n', i);
        if (end == std::string_view::npos) end = text.size();
        std::string_view whole = text.substr(from, end - from);
        if (!whole.empty() && whole.back() == '\r') whole.remove_suffix(1);
        if ((!freeLine || !freeLine(line)) && kxStraySpoils(whole, rule)) {
            if (start) *start = from;
            return line;
        }
        i = end - 1;
    }
    return 0;
}

unsigned kxFileChangeCount() { return g_changes.load(std::memory_order_relaxed); }

kxTextBuffer::~kxTextBuffer() { Release(); }

void kxTextBuffer::Release()
{
    Unguard(guard_);
    guard_ = -1;
    cutShort_ = false;
    asciiOnly_ = false;
    rangesKnown_ = false;
    high_.clear();
    patches_.clear();
    found_ = Found();
    if (map_) munmap(map_, mapSize_);
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    map_ = nullptr;
    mapSize_ = 0;
    forgotten_ = 0;
    std::string().swap(copy_);
    data_ = "";
    size_ = 0;
}


bool kxTextBuffer::Open(const std::string& path, std::string& error, bool regularOnly, bool binaryAllowed,
                        bool keepTextBefore)
{
    if (!OpenBytes(path, error, regularOnly, binaryAllowed, keepTextBefore)) return false;
    if (!binaryAllowed) LineFeedsForLoneReturns();
    return true;
}

void kxTextBuffer::LineFeedsForLoneReturns()
{
    const std::string_view v = View();
    // A text with a line feed keeps its carriage returns; finding its first line feed is all
    // that costs.
    if (v.find('\n') != std::string_view::npos) return;
    const size_t cr = v.find('\r');
    if (cr == std::string_view::npos) return;
    std::string text(v);
    for (size_t i = cr; i < text.size(); ++i)
        if (text[i] == '\r') text[i] = '\n';
    // The same bytes at the same places otherwise: what the opening found of them still holds.
    const bool ascii = asciiOnly_, known = rangesKnown_;
    std::vector<std::pair<uint64_t, uint64_t>> high = std::move(high_);
    Respell(std::move(text));
    asciiOnly_ = ascii;
    rangesKnown_ = known;
    high_ = std::move(high);
}

bool kxTextBuffer::OpenBytes(const std::string& path, std::string& error, bool regularOnly, bool binaryAllowed,
                             bool keepTextBefore)
{
    Release();
    contentRefused_ = false;
    uint64_t textEnd = UINT64_MAX;
    // Without O_NONBLOCK opening a named pipe waits for a writer, perhaps for ever.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = "Could not open " + path;
        return false;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        ::close(fd);
        error = "Could not read " + path;
        return false;
    }
    if (S_ISDIR(st.st_mode) || (regularOnly && !S_ISREG(st.st_mode))) {
        ::close(fd);
        error = "it is " + kxFileKindName(st.st_mode) + ", not a regular file";
        contentRefused_ = true;
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (S_ISREG(st.st_mode) && st.st_size > 0) {
        // Files with a byte-order mark of UTF-16 or UTF-32 hold NUL bytes as text: they are read
        // as the characters they hold.
        char mark[4] = {};
        size_t markLength = 0;
        int unit = 0;
        bool big = false;
        const bool wide = kxWideMark(mark, ReadAt(fd, mark, sizeof mark, 0), &markLength, &unit, &big);
        if (wide && !binaryAllowed) {
            const bool read = OpenWide(fd, uint64_t(st.st_size), error, keepTextBefore);
            ::close(fd);
            if (!read && error.empty()) error = "Could not read " + path;
            return read;
        }
        if (!wide && !binaryAllowed) {
            // UTF-16 without a byte-order mark would be refused for its NUL bytes as binary: the
            // person is told what the file is and what to do.
            unsigned char head[512];
            if (LooksLikeUtf16(head, ReadAt(fd, reinterpret_cast<char*>(head), sizeof head, 0))) {
                ::close(fd);
                error = kxUtf16WithoutMarkText;
                contentRefused_ = true;
                return false;
            }
        }
        const uint64_t size = uint64_t(st.st_size);
        kxBinaryScan scan;
        unsigned byte = 0;
        uint64_t binaryAt = 0;
        // A run of zeros followed by text again (the zeros a crash left inside a file that was
        // written on afterwards) is passed over when the text is kept: the text on both sides of it
        // is read as one.
        const bool gapsPassed = keepTextBefore && !binaryAllowed && !wide;
        // Whether every byte of the text was looked at, and none was above 0x7F.
        bool ascii = !wide && !binaryAllowed;
        for (uint64_t from = 0;;) {
            int64_t zeros = FirstZeroBlock(fd, from, size, wide || binaryAllowed ? nullptr : &scan, &byte, &binaryAt,
                                           keepTextBefore);
            const int64_t block = zeros;
            uint64_t at = zeros == -3 ? binaryAt : uint64_t(std::max<int64_t>(zeros, 0));
            if (zeros >= 0) {
                zeros = ZeroRunStart(fd, at, from, size);
                at = uint64_t(std::max<int64_t>(zeros, 0));
                byte = 0;
            }
            if (zeros == -2) {
                ::close(fd);
                error = "reading was stopped";
                return false;
            }
            if (zeros == -1) break;
            // Zeros when a run of them (to the end, or 64 bytes long) starts there.
            char run[64];
            const size_t got = ReadAt(fd, run, sizeof run, off_t(at));
            found_.stopZeros = got > 0 && AllZero(run, got);
            // (Only after a whole line: zeros on the first line refuse the file as other binary
            // bytes there do.)
            if (gapsPassed && found_.stopZeros && at > 0 && LineStartBefore(fd, at) > 0) {
                const int64_t end = ZeroRunEnd(fd, at, size);
                if (end == -2) {
                    ::close(fd);
                    error = "reading was stopped";
                    return false;
                }
                if (uint64_t(end) < size && uint64_t(end) - at >= kZeroBlock && found_.gaps.size() < kMaxGaps) {
                    found_.gaps.push_back({at, uint64_t(end)});
                    from = uint64_t(end);
                    ascii = ascii && !scan.SawNonAscii() && scan.Through() >= at;
                    scan = kxBinaryScan();
                    continue;
                }
                // Text after a run too short to be passed over, or after one run too many: not
                // read, but the reading knows that the file went on.
                found_.textAfterStop = uint64_t(end) < size;
            }
            // Where the text stops: at the binary byte, or where the run of zeros begins. The text
            // before it is kept up to the end of its last whole line (what a killed job or a full
            // disk leaves behind sound data); a file with no whole line of text before it is
            // refused.
            found_.stopOffset = at;
            textEnd = binaryAllowed || !keepTextBefore ? 0 : LineStartBefore(fd, at);
            if (textEnd == 0) {
                ::close(fd);
                if (zeros == -3) {
                    error = kxBinaryContentText(byte, binaryAt);
                } else {
                    char where[160];
                    std::snprintf(where, sizeof where,
                                  "the file holds binary zeros from byte %" PRId64 " on: it is no text file", block);
                    error = where;
                }
                contentRefused_ = true;
                return false;
            }
            // Zeros: the text before them is kept to their first byte. A last line without a line
            // feed is a line (whether it was cut there only its reader can tell).
            if (found_.stopZeros && at > textEnd) {
                textEnd = at;
                found_.stopInsideLine = true;
            }
            break;
        }
        // The text around runs of zeros is gathered into memory: past a gigabyte the text before
        // the first run is read alone, as text before any other binary bytes is.
        const uint64_t end = std::min<uint64_t>(textEnd, size);
        asciiOnly_ = ascii && !scan.SawNonAscii() && scan.Through() >= end;
        found_.controlFree = !wide && !binaryAllowed && found_.gaps.empty() && !scan.SawControl() && scan.Through() >= end;
        // With no run of zeros passed over, the offsets the scan saw are the text's own.
        if (ascii && found_.gaps.empty() && scan.Through() >= end) {
            rangesKnown_ = true;
            high_ = scan.NonAsciiRanges();
        }
        uint64_t around = end;
        for (const auto& g : found_.gaps)
            if (g.second <= end) around -= g.second - g.first;
        if (!found_.gaps.empty() && around > kMaxTextAround) {
            found_.stopOffset = found_.gaps.front().first;
            found_.stopZeros = true;
            textEnd = LineStartBefore(fd, found_.stopOffset);
            found_.stopInsideLine = false;
            found_.textAfterStop = true;
            found_.gaps.clear();
        }
        if (!found_.gaps.empty()) {
            rangesKnown_ = false;
            high_.clear();
            const bool read = ReadAround(fd, std::min<uint64_t>(textEnd, size));
            ::close(fd);
            if (!read) {
                error = "Could not read " + path;
                return false;
            }
            return true;
        }
    }
    if (S_ISREG(st.st_mode) && st.st_size > 0) {
        void* m = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        const int slot = m != MAP_FAILED ? Guard(m, size_t(st.st_size)) : -1;
        if (m != MAP_FAILED && slot < 0) munmap(m, size_t(st.st_size));
        if (m != MAP_FAILED && slot >= 0) {
            guard_ = slot;
            fd_ = fd;
            madvise(m, size_t(st.st_size), MADV_SEQUENTIAL);
            map_ = m;
            mapSize_ = size_t(st.st_size);
            data_ = static_cast<const char*>(m);
            size_ = mapSize_;
            StopTextAt(textEnd);
            return true;
        }
    }
    // Not mappable (empty, a pipe, ...): read it.
    char buf[1 << 16];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            copy_.clear();
            error = "Could not read " + path;
            return false;
        }
        if (n == 0) break;
        copy_.append(buf, size_t(n));
    }
    ::close(fd);
    data_ = copy_.data();
    size_ = copy_.size();
    StopTextAt(textEnd);
    return true;
}

bool kxTextBuffer::OpenWide(int fd, uint64_t size, std::string& error, bool keepTextBefore)
{
    std::string text;
    size_t markLength = 0;
    int unit = 0;
    bool big = false;
    std::string raw;
    try {
        raw.resize(size_t(size));
        // A piece at a time, so that the person can stop the reading of a large file.
        for (uint64_t at = 0; at < size;) {
            if (!kxReadGoesOn(at, size)) {
                error = "reading was stopped";
                return false;
            }
            const size_t n = ReadAt(fd, &raw[size_t(at)], size_t(std::min<uint64_t>(kxScanPiece, size - at)), off_t(at));
            if (n == 0) return false;
            at += n;
        }
        if (!kxWideMark(raw.data(), raw.size(), &markLength, &unit, &big)) return false;
        text = kxWideToUtf8(raw, markLength, unit, big);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Binary bytes among the characters (a NUL, two control characters in a line, a killed job's
    // zeros) end the text, or refuse the file, as they do in a file of one byte a character; the
    // offset said is the file's.
    kxBinaryScan scan;
    unsigned byte = 0;
    uint64_t at = 0;
    uint64_t textEnd = UINT64_MAX;
    if (scan.Feed(text.data(), text.size(), 0, text.size(), &byte, &at)) {
        uint64_t source = at;
        kxWideToUtf8(raw, markLength, unit, big, &source);
        // A NUL followed by more of them (to the end, or 64 of them): a run of zeros.
        const size_t run = std::min<size_t>(64, text.size() - size_t(at));
        found_.stopZeros = byte == 0 && text.find_first_not_of('\0', size_t(at)) >= size_t(at) + run;
        found_.stopOffset = source;
        const size_t lineEnd = text.find_last_of("\r\n", size_t(at));
        textEnd = keepTextBefore && at > 0 && lineEnd != std::string::npos ? lineEnd + 1 : 0;
        if (textEnd == 0) {
            if (found_.stopZeros) {
                char where[160];
                std::snprintf(where, sizeof where, "the file holds binary zeros from byte %" PRIu64 " on: it is no text file",
                              source);
                error = where;
            } else {
                error = kxBinaryContentText(byte, source);
            }
            contentRefused_ = true;
            found_ = Found();
            return false;
        }
        if (found_.stopZeros && at > textEnd) {
            textEnd = at;
            found_.stopInsideLine = true;
        }
    }
    const uint64_t end = std::min<uint64_t>(textEnd, text.size());
    asciiOnly_ = !scan.SawNonAscii() && scan.Through() >= end;
    found_.controlFree = !scan.SawControl() && scan.Through() >= end;
    if (scan.Through() >= end) {
        rangesKnown_ = true;
        high_ = scan.NonAsciiRanges();
    }
    copy_ = std::move(text);
    data_ = copy_.data();
    size_ = copy_.size();
    StopTextAt(textEnd);
    return true;
}

bool kxTextBuffer::ReadAround(int fd, uint64_t end)
{
    while (!found_.gaps.empty() && found_.gaps.back().first >= end) found_.gaps.pop_back();
    try {
        uint64_t from = 0;
        std::vector<uint64_t> joinedAt;  // where each gap stands in the text gathered
        auto take = [&](uint64_t to) {
            const size_t before = copy_.size();
            copy_.resize(before + size_t(to - from));
            return ReadAt(fd, &copy_[before], size_t(to - from), off_t(from)) == to - from;
        };
        // Whole lines only are joined: the line a run of zeros begins in, and the one it ends in,
        // are left out (a number half before and half after the run would read as another).
        for (const auto& g : found_.gaps) {
            if (!take(std::max(from, LineStartBefore(fd, g.first)))) return false;
            joinedAt.push_back(copy_.size());
            from = std::min(LineEndAfter(fd, g.second, end), end);
        }
        if (end > from && !take(end)) return false;
        data_ = copy_.data();
        size_ = copy_.size();
        if (!found_.gaps.empty()) {
            // Each join counted from the one before, so that the text is walked once.
            uint64_t line = 1;
            size_t counted = 0;
            for (size_t at : joinedAt) {
                line += CountLineEnds(data_ + counted, data_ + at, data_ + size_);
                counted = at;
                found_.joinLines.push_back(line);
            }
            found_.gapLine = found_.joinLines.front();
            found_.gapBytes = found_.gaps.front();
        }
        if (found_.stopOffset > 0 && end <= found_.stopOffset) found_.stopLine = CountLineEnds(data_, data_ + size_, data_ + size_) + 1;
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

std::string kxTextBuffer::GapReason() const
{
    if (!found_.gapLine) return std::string();
    char what[240];
    std::snprintf(what, sizeof what, "line %" PRIu64 ": the file holds binary zeros from byte %" PRIu64 " to byte %" PRIu64,
                  found_.gapLine, found_.gapBytes.first, found_.gapBytes.second - 1);
    std::string why = what;
    if (found_.gaps.size() > 1) why += " and " + std::to_string(found_.gaps.size() - 1) + " more run(s) of zeros further on";
    return why;
}

void kxTextBuffer::StopTextAt(uint64_t end)
{
    if (end == UINT64_MAX || end >= size_) return;
    size_ = size_t(end);
    found_.stopLine = CountLineEnds(data_, data_ + size_, data_ + size_) + 1;
}

std::string kxTextBuffer::StopReason() const
{
    if (!found_.stopLine) return std::string();
    char what[200];
    std::snprintf(what, sizeof what, "line %" PRIu64 ": the file holds binary %s from byte %" PRIu64 " on", found_.stopLine,
                  found_.stopZeros ? "zeros" : "bytes", found_.stopOffset);
    return what;
}

void kxTextBuffer::Assign(std::string text)
{
    Release();
    copy_ = std::move(text);
    data_ = copy_.data();
    size_ = copy_.size();
}

void kxTextBuffer::Respell(std::string text)
{
    Found found = std::move(found_);
    Assign(std::move(text));
    found_ = std::move(found);
}

bool kxTextBuffer::LeaveOutCutSteps(const std::function<bool(std::string_view)>& startsStep, std::vector<size_t>* cut,
                                    uint64_t after)
{
    const std::vector<uint64_t>& all = found_.joinLines;
    if (all.empty() || all.back() <= after) return false;
    std::vector<uint64_t> joins;
    for (uint64_t line : all)
        if (line > after) joins.push_back(line);
    std::vector<std::pair<uint64_t, uint64_t>> shift;
    std::string text;
    std::vector<size_t> left;
    try {
        text = kxLeaveOutCutSteps(View(), joins, startsStep, &left, &shift);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (cut) cut->insert(cut->end(), left.begin(), left.end());
    Respell(std::move(text));
    found_.lineShift = std::move(shift);
    return true;
}

uint64_t kxTextBuffer::FileLine(uint64_t line) const { return kxFileLineOf(line, found_.joinLines, found_.lineShift); }

uint64_t kxFileLineOf(uint64_t line, const std::vector<uint64_t>& joinLines,
                      const std::vector<std::pair<uint64_t, uint64_t>>& lineShift)
{
    if (line == 0 || joinLines.empty()) return line;
    uint64_t joined = line;
    for (const auto& s : lineShift)
        if (s.first <= line) joined = line + s.second;
    uint64_t out = joined;
    for (uint64_t join : joinLines)
        if (join <= joined) ++out;
    return out;
}

bool kxTextBuffer::NonAsciiRanges(std::vector<std::pair<size_t, size_t>>* ranges) const
{
    if (!rangesKnown_) return false;
    ranges->clear();
    for (const auto& r : high_) {
        if (r.first >= size_) break;
        ranges->push_back({size_t(r.first), size_t(std::min<uint64_t>(r.second, size_))});
    }
    return true;
}

bool kxTextBuffer::Patch(size_t at, std::string_view bytes)
{
    if (bytes.empty()) return true;
    if (at > size_ || bytes.size() > size_ - at) return false;
    if (!patches_.empty() && patches_.back().first + patches_.back().second.size() > at) return false;
    char* to = nullptr;
    if (!map_) {
        if (copy_.empty() || data_ != copy_.data()) return false;
        to = &copy_[at];
    } else {
        if (Changed()) return false;
        // A private mapping: written pages become the process's own copies.
        const uintptr_t base = reinterpret_cast<uintptr_t>(map_);
        const uintptr_t first = (base + at) & ~(g_pageSize - 1);
        const uintptr_t last = (base + at + bytes.size() + g_pageSize - 1) & ~(g_pageSize - 1);
        if (mprotect(reinterpret_cast<void*>(first), last - first, PROT_READ | PROT_WRITE) != 0) return false;
        to = static_cast<char*>(map_) + at;
    }
    std::memcpy(to, bytes.data(), bytes.size());
    if (map_) patches_.push_back({at, std::string(bytes)});
    return true;
}

void kxTextBuffer::Forget(size_t offset)
{
    if (!map_) return;
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    const size_t upTo = (offset < mapSize_ ? offset : mapSize_) / page * page;
    if (upTo <= forgotten_) return;
    // A private mapping: dropped pages come back as the file holds them, so the patches that
    // stood in them are put back (only their own pages return to memory).
    madvise(static_cast<char*>(map_) + forgotten_, upTo - forgotten_, MADV_DONTNEED);
    for (const auto& p : patches_)
        if (p.first < upTo && p.first + p.second.size() > forgotten_)
            std::memcpy(static_cast<char*>(map_) + p.first, p.second.data(), p.second.size());
    forgotten_ = upTo;
}

size_t kxTextBuffer::Read(size_t offset, char* dst, size_t n) const
{
    if (offset >= size_) return 0;
    n = std::min(n, size_ - offset);
    if (fd_ < 0) {
        std::memcpy(dst, data_ + offset, n);
        return n;
    }
    size_t done = 0;
    while (done < n) {
        const ssize_t r = ::pread(fd_, dst + done, n - done, off_t(offset + done));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
            // Cut short since it was opened, or unreadable: the caller sees an end.
            cutShort_ = true;
            g_changes.fetch_add(1, std::memory_order_relaxed);
            break;
        }
        done += size_t(r);
    }
    // The file's bytes with the text's patches over them.
    auto p = std::upper_bound(patches_.begin(), patches_.end(), offset,
                              [](size_t at, const std::pair<size_t, std::string>& q) { return at < q.first; });
    if (p != patches_.begin()) --p;
    for (; p != patches_.end() && p->first < offset + done; ++p) {
        const size_t from = std::max(p->first, offset), to = std::min(p->first + p->second.size(), offset + done);
        if (from < to) std::memcpy(dst + (from - offset), p->second.data() + (from - p->first), to - from);
    }
    return done;
}

bool kxTextBuffer::Changed() const
{
    return cutShort_ || (guard_ >= 0 && g_slots[guard_].hit.load(std::memory_order_acquire));
}

void kxPreferHugePages(void* data, size_t bytes)
{
    const uintptr_t huge = uintptr_t(1) << 21;
    if (bytes < 4 * huge) return;
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + huge - 1) & ~(huge - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(huge - 1);
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

std::string kxLeaveOutCutSteps(std::string_view text, const std::vector<uint64_t>& joinLines,
                               const std::function<bool(std::string_view)>& startsStep, std::vector<size_t>* cut,
                               std::vector<std::pair<uint64_t, uint64_t>>* lineShift)
{
    if (joinLines.empty()) return std::string(text);
    // Where each line starts (its number from 1), and which lines start a step.
    struct Mark {
        uint64_t line;
        size_t at;
    };
    std::vector<Mark> starts;
    std::vector<size_t> joinAt(joinLines.size(), text.size());
    size_t nextJoin = 0;
    uint64_t line = 1;
    for (size_t at = 0; at < text.size(); ++line) {
        while (nextJoin < joinLines.size() && joinLines[nextJoin] <= line) joinAt[nextJoin++] = at;
        size_t end = at;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
        if (startsStep(text.substr(at, end - at))) starts.push_back({line, at});
        at = end;
        if (at < text.size()) at += text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
    }
    // The byte ranges that go, in order; ranges that meet are one (two joins in one step cut it once).
    std::vector<std::pair<size_t, size_t>> gone;
    std::vector<size_t> goneStep;  // the step each range held (its index among the starts), or none
    const size_t kNone = SIZE_MAX;
    for (size_t j = 0; j < joinLines.size(); ++j) {
        const uint64_t join = joinLines[j];
        // The last step start on a line before the join, and the first on or after it.
        auto after = std::lower_bound(starts.begin(), starts.end(), join, [](const Mark& m, uint64_t l) { return m.line < l; });
        const size_t from = after == starts.begin() ? joinAt[j] : std::prev(after)->at;
        const size_t to = after == starts.end() ? text.size() : after->at;
        const size_t step = after == starts.begin() ? kNone : size_t(std::prev(after) - starts.begin());
        if (from >= to) continue;
        if (!gone.empty() && from <= gone.back().second) {
            gone.back().second = std::max(gone.back().second, to);
            if (goneStep.back() == kNone) goneStep.back() = step;
            continue;
        }
        gone.push_back({from, to});
        goneStep.push_back(step);
    }
    std::string out;
    out.reserve(text.size());
    size_t from = 0, left = 0;
    uint64_t linesBefore = 1, linesGone = 0;  // the line of `text` at `from`, the lines gone so far
    // Line ends as the line reader ends lines: a line feed, a carriage return and line feed, or
    // a lone carriage return (a file of an old Mac).
    auto lineEnds = [&](size_t a, size_t b) {
        uint64_t n = 0;
        for (size_t i = a; i < b; ++i)
            if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) ++n;
        return n;
    };
    for (size_t g = 0; g < gone.size(); ++g) {
        out.append(text.substr(from, gone[g].first - from));
        if (lineShift) {
            linesBefore += lineEnds(from, gone[g].first);
            const uint64_t went = lineEnds(gone[g].first, gone[g].second);
            linesGone += went;
            linesBefore += went;
            lineShift->push_back({linesBefore - linesGone, linesGone});
        }
        from = gone[g].second;
        if (goneStep[g] == kNone) continue;
        // Its number among the steps kept: the starts before it, less those gone with earlier ranges.
        if (cut) cut->push_back(goneStep[g] - left + 1);
        left += size_t(std::count_if(starts.begin(), starts.end(),
                                     [&](const Mark& m) { return m.at >= gone[g].first && m.at < gone[g].second; }));
    }
    out.append(text.substr(from));
    return out;
}
