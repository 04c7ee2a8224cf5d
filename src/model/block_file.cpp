#include "model/block_file.h"
#include "base/kxLineSaid.h"
#include "base/kxCutLine.h"

#include <fcntl.h>
#include <langinfo.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <emmintrin.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <new>

#include "base/kxReadProgress.h"
#include "base/kxTextBuffer.h"
#include "base/kxUi.h"

namespace {

// A file that includes itself, directly or through others, must not make reading endless.
const unsigned kMaxIncludeDepth = 16;
const uint64_t kMaxMergedBytes = uint64_t(1) << 30;
// Lines handed to the last-lines report are shortened to this many bytes.
const size_t kLastLinesCap = 4096;

// Reads a regular file whole. Devices, pipes and folders are refused, so that a read always ends.
bool ReadFileBytes(const wxString& path, std::string& out)
{
    wxCharBuffer name = path.fn_str();
    if (!name.data() || !*name.data()) return false;
    int fd = ::open(name.data(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
        try {
            out.clear();
            out.reserve(static_cast<size_t>(st.st_size));
            kxPreferHugePages(&out[0], out.capacity());
            out.resize(static_cast<size_t>(st.st_size));
            size_t got = 0;
            while (got < out.size()) {
                ssize_t n = ::read(fd, &out[got], out.size() - got);
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) {
                    ok = false;
                    break;
                }
                if (n == 0) break;  // the file shrank meanwhile
                got += static_cast<size_t>(n);
            }
            out.resize(got);
        } catch (const std::bad_alloc&) {
            ok = false;
        }
    }
    ::close(fd);
    if (!ok) out.clear();
    return ok;
}

// Decodes one UTF-8 sequence at s[i]; returns its length, 0 when it is not well-formed.
size_t DecodeUtf8(const unsigned char* s, size_t n, size_t i, uint32_t* cp)
{
    unsigned char c = s[i];
    if (c < 0x80) {
        *cp = c;
        return 1;
    }
    size_t len;
    uint32_t v, min;
    if ((c & 0xE0) == 0xC0) {
        len = 2, v = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3, v = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4, v = c & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (i + len > n) return 0;
    for (size_t k = 1; k < len; ++k) {
        if ((s[i + k] & 0xC0) != 0x80) return 0;
        v = (v << 6) | (s[i + k] & 0x3F);
    }
    if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
    *cp = v;
    return len;
}

bool IsValidUtf8(std::string_view s)
{
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    size_t n = s.size(), i = 0;
    uint32_t cp;
    while (i < n) {
        // Plain ASCII, the usual case, eight bytes at a time.
        while (i + 8 <= n) {
            uint64_t word;
            std::memcpy(&word, p + i, 8);
            if (word & 0x8080808080808080ull) break;
            i += 8;
        }
        if (i >= n) break;
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        size_t len = DecodeUtf8(p, n, i, &cp);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

// The file's bytes as UTF-8, with its byte-order mark removed.
std::string DecodeText(std::string&& raw)
{
    auto starts = [&](const char* bom, size_t len) { return raw.size() >= len && std::memcmp(raw.data(), bom, len) == 0; };
    size_t markLength = 0;
    int unit = 0;
    bool big = false;
    if (kxWideMark(raw.data(), raw.size(), &markLength, &unit, &big)) return kxWideToUtf8(raw, markLength, unit, big);
    if (starts("\xEF\xBB\xBF", 3)) {
        raw.erase(0, 3);
        if (IsValidUtf8(raw)) return std::move(raw);
        // A mark in front of bytes that are not UTF-8: read them as ISO-8859-1 below.
    } else if (IsValidUtf8(raw)) {
        return std::move(raw);
    }
    std::string out;
    out.reserve(raw.size() + raw.size() / 8);
    for (unsigned char c : raw) kxAppendUtf8(out, c);
    return out;
}

bool LocaleIsUtf8()
{
    const char* set = nl_langinfo(CODESET);
    return set && (std::strcmp(set, "UTF-8") == 0 || std::strcmp(set, "utf8") == 0);
}

// Writes UTF-8 text into buf in the locale's multibyte encoding when it takes fewer than size
// bytes; otherwise leaves buf empty. Characters the locale cannot write become "?".
void CopyConvertedUtf8(const char* s, size_t n, char* buf, size_t size)
{
    buf[0] = '\0';
    if (LocaleIsUtf8()) {
        if (n < size) {
            if (n) std::memcpy(buf, s, n);
            buf[n] = '\0';
        }
        return;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(s);
    size_t out = 0, i = 0;
    std::mbstate_t state{};
    char mb[MB_LEN_MAX];
    while (i < n) {
        uint32_t cp = '?';
        size_t len = DecodeUtf8(p, n, i, &cp);
        i += len ? len : 1;
        size_t m;
        if (cp < 0x80) {
            mb[0] = static_cast<char>(cp);
            m = 1;
        } else {
            m = std::wcrtomb(mb, static_cast<wchar_t>(cp), &state);
            if (m == static_cast<size_t>(-1)) {
                state = std::mbstate_t{};
                mb[0] = '?';
                m = 1;
            }
        }
        if (out + m >= size) {
            buf[0] = '\0';
            return;
        }
        std::memcpy(buf + out, mb, m);
        out += m;
    }
    buf[out] = '\0';
}

// Directory of `path` for include files; a bare file name lies in the working directory.
wxString DirectoryOf(const wxString& path)
{
    int slash = path.Find('/', true);
    if (slash == wxNOT_FOUND) return ".";
    return path.Left(static_cast<size_t>(slash));
}

std::string ToUtf8(const wxString& s)
{
    wxScopedCharBuffer b = s.utf8_str();
    return std::string(b.data(), b.length());
}

bool StartsWithMark(std::string_view s)
{
    static const std::string_view marks[] = {std::string_view("\x00\x00\xFE\xFF", 4), std::string_view("\xFF\xFE", 2),
                                              std::string_view("\xFE\xFF", 2), std::string_view("\xEF\xBB\xBF", 3)};
    for (std::string_view m : marks)
        if (s.substr(0, m.size()) == m) return true;
    return false;
}

bool HasHighBytes(const char* p, size_t n)
{
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        if (w & 0x8080808080808080ull) return true;
    }
    for (; i < n; ++i)
        if (p[i] & 0x80) return true;
    return false;
}

// The blanks of Unicode beside the ASCII ones (the no-break space of text pasted from a web page,
// the typographic spaces, the ideographic space): every reader takes them for blanks. So are the
// line and paragraph separators and the next-line character, which a line of its own would end
// (the line feed after them ends it as well, and a line of blanks is no line of data).
bool IsUnicodeBlank(uint32_t cp)
{
    return cp == 0xA0 || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x202F || cp == 0x205F ||
           cp == 0x3000 || cp == 0x85 || cp == 0x2028 || cp == 0x2029;
}

}  // namespace

std::string_view kxAsciiBlanks(std::string_view text, std::string& store)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    std::string out;
    size_t copied = 0;
    for (size_t i = 0; i < n;) {
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        uint32_t cp = 0;
        const size_t len = DecodeUtf8(p, n, i, &cp);
        if (len == 0) {
            ++i;
            continue;
        }
        if (IsUnicodeBlank(cp)) {
            if (out.empty()) out.reserve(n);
            out.append(text.data() + copied, i - copied);
            out += ' ';
            copied = i + len;
        }
        i += len;
    }
    if (copied == 0) return text;
    out.append(text.data() + copied, n - copied);
    store = std::move(out);
    return store;
}

void kxAsciiBlanks(kxTextBuffer& text)
{
    if (text.AsciiOnly()) return;
    const std::string_view v = text.View();
    std::vector<std::pair<size_t, size_t>> ranges;
    if (!text.NonAsciiRanges(&ranges)) {
        // The opening did not see where such bytes stand (text gathered around zeros): the text
        // is in memory already, and is cleaned whole.
        std::string plain;
        // A file cut short while it was looked through keeps its mapping, which says so.
        if (kxAsciiBlanks(v, plain).data() != v.data() && !text.Changed()) text.Respell(std::move(plain));
        return;
    }
    // Only the lines that hold bytes above 0x7F are looked at and cleaned, in place: a blank
    // becomes one space and the rest of its line moves up, with spaces at the line's end for the
    // bytes it gave up, so that every other line keeps its place and the file its size. A file's
    // cost does not depend on one character of its text.
    std::string store;
    size_t done = 0;  // lines before this offset are clean
    for (const auto& r : ranges) {
        size_t from = std::max(r.first, done);
        if (from >= r.second) continue;
        while (from > done && v[from - 1] != '\n' && v[from - 1] != '\r') --from;
        while (from < r.second) {
            size_t end = from;
            while (end < v.size() && v[end] != '\n' && v[end] != '\r') ++end;
            const std::string_view line = v.substr(from, end - from);
            const std::string_view clean = kxAsciiBlanks(line, store);
            if (clean.data() != line.data()) {
                std::string patched(clean);
                patched.resize(line.size(), ' ');
                if (!text.Patch(from, patched)) return;
            }
            from = end < v.size() ? end + 1 : end;
            if (end >= v.size()) break;
        }
        done = std::max(done, from);
    }
}

namespace {

// Counts the lines of a text as the reader delivers them (not the empty one after the last), fed
// a piece at a time: a line feed, a carriage return or the two together end a line.
class LineCounter {
public:
    void Feed(std::string_view t)
    {
        if (t.empty()) return;
        const char* p = t.data();
        const char* end = p + t.size();
        if (!prevReturn_ && !std::memchr(p, '\r', t.size())) {
            // Line feeds counted sixteen bytes at a time; per-byte counts (a match is -1) are
            // added up before any of them can pass 255.
            const __m128i feed = _mm_set1_epi8('\n');
            while (end - p >= 16) {
                __m128i counts = _mm_setzero_si128();
                for (int k = 0; k < 255 && end - p >= 16; ++k, p += 16)
                    counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), feed));
                const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
                ends_ += uint64_t(_mm_cvtsi128_si32(sums)) + uint64_t(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
            }
            for (; p < end; ++p) ends_ += *p == '\n';
        } else {
            for (; p < end; ++p) {
                if (*p == '\n') {
                    ends_ += prevReturn_ ? 0 : 1;
                    prevReturn_ = false;
                } else if (*p == '\r') {
                    ++ends_;
                    prevReturn_ = true;
                } else {
                    prevReturn_ = false;
                }
            }
        }
        last_ = t.back();
        prevReturn_ = last_ == '\r';
        any_ = true;
    }
    uint64_t Lines() const { return ends_ + (any_ && last_ != '\n' && last_ != '\r' ? 1 : 0); }

private:
    uint64_t ends_ = 0;
    bool prevReturn_ = false;
    bool any_ = false;
    char last_ = 0;
};

// Reading lets go of the mapped pages of the file it has passed, each time it crosses a step of
// this many bytes, keeping a margin behind the current line (for the lines GetLast20 shows; a
// page touched again comes back from the file). A long file then never sits in memory whole.
constexpr size_t kForgetStep = size_t(8) << 20;
constexpr size_t kForgetMargin = size_t(1) << 20;

void ForgetBehind(kxTextBuffer* file, size_t before, size_t after)
{
    if (file && before / kForgetStep != after / kForgetStep && after > kForgetMargin) file->Forget(after - kForgetMargin);
}

uint64_t CountLines(std::string_view t)
{
    LineCounter counter;
    counter.Feed(t);
    return counter.Lines();
}


// Whether a word of eight bytes may hold a control byte (less than 0x20, or DEL); no false
// answer when it does.
inline bool MayHoldControl(uint64_t w)
{
    const uint64_t high = 0x8080808080808080ull;
    const uint64_t ones = 0x0101010101010101ull;
    const uint64_t del = w ^ 0x7F7F7F7F7F7F7F7Full;
    return (((w - 0x2020202020202020ull) & ~w) | ((del - ones) & ~del)) & high;
}

}  // namespace

block_file::block_file() : inMemory(false) {}

block_file::block_file(wxArrayString source) : block_file(&source) {}

block_file::block_file(const wxArrayString* source) : inMemory(true)
{
    lines.reserve(source->size());
    for (const wxString& entry : *source) {
        wxString line = entry;
        // Only the last character is looked at: CR LF keeps its CR.
        if (!line.empty() && (line.Last() == '\n' || line.Last() == '\r')) line.RemoveLast();
        lines.push_back(line);
    }
    lineCount = lines.size();
}

block_file::~block_file() = default;

bool block_file::Load(const wxString& fileName)
{
    openError.clear();
    binaryContent.clear();
    zerosPassed.clear();
    joinLines.clear();
    stepsCut.clear();
    textAfterZeros = false;
    wxCharBuffer name = fileName.fn_str();
    if (!name.data() || !*name.data()) return false;
    auto bytes = std::make_unique<kxTextBuffer>();
    std::string error;
    bool raw = true;
    try {
        if (!bytes->Open(name.data(), error, true, binaryAllowed, keepTextBefore)) {
            // A refusal of the file's content is worth telling; "cannot open" is said anyway.
            if (bytes->ContentRefused()) openError = wxString::FromUTF8(error);
            return false;
        }
        // Binary bytes behind the text ended it: the readers see the text before them, and the
        // reason stays for the caller.
        binaryContent = bytes->StopReason();
        damage = bytes->StopAtZeros() ? Damage::Zeros : Damage::Binary;
        strayLine = 0;
        straySaid.clear();
        strayStart = SIZE_MAX;
        zerosPassed = bytes->GapReason();
        joinLines = bytes->JoinLines();
        stopInsideLine = bytes->StopInsideLine();
        textAfterZeros = bytes->TextAfterStop();
        reachedEnd = false;
        controlLine.clear();
        // A file with the byte-order mark of UTF-8 is taken whole without it (one of UTF-16 or
        // UTF-32 comes decoded, unless it was opened as a binary format's); any other is read
        // where it lies and its encoding settled only if a byte beyond ASCII is delivered.
        if (StartsWithMark(bytes->View())) {
            bytes->Assign(DecodeText(std::string(bytes->View())));
            raw = false;
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    file = std::move(bytes);
    fileRaw = raw;
    includeTexts.clear();
    pieces.assign(1, Piece());
    pieces[0].text = file->View();
    stepsLeftOut = false;
    reading.assign(1, 0);
    isOpen = true;
    past = false;
    cursor = 0;
    curDepth = 0;
    fileLines = UINT64_MAX;
    mergedLines = 0;
    mergedBytes = 0;
    recentHead = recentCount = 0;
    current.clear();
    cur = current;
    if (!fresh && Settle()) {
        // Not placed before the first line: the first line counts as read.
        size_t after;
        const LineRef l = LineAt(pieces[0], &after);
        pieces[0].pos = after;
        fresh = true;
        Moved(l, 0);
        current.clear();
        cur = current;
    }
    return true;
}

bool block_file::ropen(const wxString& p)
{
    if (inMemory) return true;
    const bool wasFresh = fresh;
    fresh = true;
    if (!Load(p)) {
        fresh = wasFresh;
        return false;
    }
    path = p;
    return true;
}

bool block_file::wopen(const wxString& p)
{
    if (inMemory) return true;
    return Load(p);
}

void block_file::close()
{
    if (inMemory || !isOpen) return;
    // The line read last outlives the text it came from.
    if (cur.data() != current.data()) current.assign(cur.data(), cur.size());
    cur = current;
    isOpen = false;
    past = false;
    pieces.clear();
    reading.clear();
    includeTexts.clear();
    file.reset();
    recentHead = recentCount = 0;
    cursor = 0;
}

void kxWholeLine(block_file& file, std::vector<char>& buffer)
{
    if (file.GetCurrentSize() + 1 < buffer.size()) return;
    const size_t want = file.GetCurrentSize() * 2 + 16;
    if (want >= 0xFFFFFFF0u) return;
    buffer.assign(want, '\0');
    file.SetLine(unsigned(buffer.size()), buffer.data());
    file.re_getline();
}

void block_file::SetLine(unsigned int size, char* buffer)
{
    lineSize = size;
    lineBuffer = buffer;
}

bool block_file::CopyOut(std::string_view s, bool convertFromUtf8)
{
    if (convertFromUtf8) {
        CopyConvertedUtf8(s.data(), s.size(), lineBuffer, lineSize);
    } else {
        lineBuffer[0] = '\0';
        if (s.size() < lineSize) {
            if (!s.empty()) std::memcpy(lineBuffer, s.data(), s.size());
            lineBuffer[s.size()] = '\0';
        }
    }
    return true;
}

bool block_file::Settle()
{
    while (!reading.empty()) {
        Piece& pc = pieces[reading.back()];
        if (pc.nextSplice < pc.splices.size() && pc.splices[pc.nextSplice].at <= pc.pos) {
            Piece& inner = pieces[pc.splices[pc.nextSplice++].piece];
            inner.pos = 0;
            inner.nextSplice = 0;
            reading.push_back(size_t(&inner - pieces.data()));
            continue;
        }
        if (pc.pos < pc.text.size()) return true;
        if (reading.size() == 1) return false;
        reading.pop_back();
    }
    return false;
}

block_file::LineRef block_file::LineAt(const Piece& pc, size_t* after) const
{
    const size_t n = pc.text.size();
    const char* b = pc.text.data() + pc.pos;
    const size_t rest = n - pc.pos;
    const char* nl = static_cast<const char*>(std::memchr(b, '\n', rest));
    size_t len = nl ? size_t(nl - b) : rest;
    if (const char* cr = static_cast<const char*>(std::memchr(b, '\r', len))) len = size_t(cr - b);
    size_t next = pc.pos + len;
    if (next < n) next += (pc.text[next] == '\r' && next + 1 < n && pc.text[next + 1] == '\n') ? 2 : 1;
    *after = next;
    return LineRef{b, len, fileRaw && &pc == pieces.data()};
}

void block_file::Moved(const LineRef& line, unsigned depth)
{
    cursor = fresh ? 0 : cursor + 1;
    fresh = false;
    curDepth = depth;
    recent[(recentHead + recentCount) % kRecent] = line;
    if (recentCount < kRecent)
        ++recentCount;
    else
        recentHead = (recentHead + 1) % kRecent;
    cur = Utf8Of(line, current);
}

std::string_view block_file::Utf8Of(const LineRef& line, std::string& store) const
{
    if (!HasHighBytes(line.data, line.size)) return {line.data, line.size};
    if (line.raw) {
        // Each line that holds such bytes is judged alone, as the reader comes to it: UTF-8 when
        // it is, else ISO-8859-1. Judging the whole file would touch every page of it.
        if (!IsValidUtf8({line.data, line.size})) {
            store.clear();
            store.reserve(line.size + line.size / 2);
            for (size_t i = 0; i < line.size; ++i) kxAppendUtf8(store, static_cast<unsigned char>(line.data[i]));
            return kxAsciiBlanks(store, store);
        }
    }
    return kxAsciiBlanks({line.data, line.size}, store);
}

bool block_file::getline()
{
    if (!lineBuffer || lineSize == 0) return false;
    if (inMemory) {
        lineBuffer[0] = '\0';
        if (lineIndex >= lineCount) return false;
        const wxString& line = lines[lineIndex];
        // The whole line is kept as the current line, also when the buffer takes only its start:
        // a caller with a larger buffer takes it whole again (re_getline).
        current.clear();
        for (wxString::const_iterator it = line.begin(); it != line.end(); ++it) {
            wxUniChar c = *it;
            if (c.GetValue() == 0) break;
            char b;
            if (c.IsAscii()) {
                b = static_cast<char>(c.GetValue());
            } else if (IsUnicodeBlank(c.GetValue())) {
                b = ' ';
            } else {
                int single = std::wctob(static_cast<wint_t>(c.GetValue()));
                b = single == EOF ? '?' : static_cast<char>(single);
            }
            current += (b == '\t') ? ' ' : b;
        }
        const size_t out = std::min(current.size(), size_t(lineSize - 1));
        if (out > 0) std::memcpy(lineBuffer, current.data(), out);
        lineBuffer[out] = '\0';
        ++lineIndex;
        cur = current;
        // Lines taken from a file (a further data block) keep the file's rules, and its line numbers.
        NoteControlBytes(FileLine(), cur);
        JudgeStray(FileLine(), lineIndex - 1, cur);
        return true;
    }
    if (eof() || !GoesOn()) {
        lineBuffer[0] = '\0';
        return false;
    }
    const bool more = Settle();
    if (more) {
        Piece& pc = pieces[reading.back()];
        size_t after;
        const LineRef l = LineAt(pc, &after);
        kxBinaryScan scan;
        unsigned byte = 0;
        uint64_t at = 0;
        // With its line end: an escape that ends the line is no colour code's.
        if (scan.Feed(l.data, after - pc.pos, uint64_t(l.data - pc.text.data()), pc.text.size(), &byte, &at)) {
            // Binary content (in decoded text; the bytes of a file are judged when it is opened):
            // the text ends here, and the reason stays for the caller.
            binaryContent = kxBinaryContentText(byte, at);
            damage = Damage::Binary;
            pc.pos = pc.text.size();
            past = true;
            Moved(LineRef{}, 0);
            lineBuffer[0] = '\0';
            return false;
        }
        if (reading.size() == 1) ForgetBehind(file.get(), pc.pos, after);
        const size_t start = reading.size() == 1 ? size_t(l.data - pc.text.data()) : SIZE_MAX;
        pc.pos = after;
        Moved(l, pc.depth);
        Delivered(pc, cur);
        JudgeStray(FileLine(), start, cur);
    } else {
        // Past the last line the text gives one empty line before its end.
        past = true;
        reachedEnd = true;
        Moved(LineRef{}, 0);
    }
    return CopyOut(cur, true);
}

bool block_file::GoesOn()
{
    if (kxReadGoesOn(pieces[0].pos, pieces[0].text.size())) return true;
    past = true;
    return false;
}

bool block_file::NextAsciiView(std::string_view& out)
{
    if (inMemory || !isOpen || past || !GoesOn() || !Settle()) return false;
    Piece& pc = pieces[reading.back()];
    size_t after;
    const LineRef l = LineAt(pc, &after);
    const char* p = l.data;
    const size_t n = l.size;
    // Bytes of text below 128 only (no control byte), eight at a time where possible.
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        if (w & 0x8080808080808080ull) return false;
        if (MayHoldControl(w))
            for (size_t k = i; k < i + 8; ++k)
                if (kxIsControlByte(static_cast<unsigned char>(p[k]))) return false;
    }
    for (; i < n; ++i)
        if ((p[i] & 0x80) || kxIsControlByte(static_cast<unsigned char>(p[i]))) return false;
    if (reading.size() == 1) ForgetBehind(file.get(), pc.pos, after);
    pc.pos = after;
    Moved(l, pc.depth);
    if (reading.size() == 1 && stopInsideLine && pc.pos >= pc.text.size()) reachedEnd = true;
    out = cur;
    return true;
}

std::string_view block_file::TextAhead() const
{
    if (inMemory || !isOpen || past || fresh || pieces.size() != 1 || reading.size() != 1) return {};
    const Piece& pc = pieces[0];
    return pc.text.substr(std::min(pc.pos, pc.text.size()));
}

bool block_file::SkipAhead(size_t bytes, uint64_t lines)
{
    const std::string_view ahead = TextAhead();
    if (lines == 0) return bytes == 0;
    if (!ahead.empty() && !GoesOn()) return false;
    if (bytes == 0 || bytes > ahead.size() || ahead[bytes - 1] != '\n') return false;
    // Only the last lines are stepped over one by one, so that the lines before the current one
    // are at hand as usual; the others are just counted.
    const uint64_t stepped = std::min(lines, uint64_t(kRecent));
    size_t first = bytes - 1;  // found backwards: the line feed before the first stepped line
    for (uint64_t k = 0; k < stepped; ++k) {
        const void* nl = first > 0 ? memrchr(ahead.data(), '\n', first) : nullptr;
        if (!nl) {
            if (k + 1 < stepped || lines > stepped) return false;
            first = 0;
            break;
        }
        first = size_t(static_cast<const char*>(nl) - ahead.data()) + (k + 1 == stepped ? 1 : 0);
    }
    Piece& pc = pieces[0];
    pc.pos += first;
    cursor += lines - stepped;
    for (uint64_t k = 0; k < stepped; ++k) {
        size_t after;
        const LineRef l = LineAt(pc, &after);
        pc.pos = after;
        Moved(l, pc.depth);
    }
    if (stopInsideLine && pc.pos >= pc.text.size()) reachedEnd = true;
    return true;
}

namespace {

// "Line 12 holds a control byte (in \"?ATOM\")" for a line that holds a control byte other than a
// colour code's escape ("ESC[") or a vertical tab, which some programs write as a blank; empty
// otherwise.
std::string ControlLineText(uint64_t number, std::string_view line)
{
    for (size_t i = 0; i < line.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (!kxIsControlByte(c) || c == '\v' || kxIsColourEscape(line.data(), i, line.size())) continue;
        // The word that holds it, up to 20 characters on each side of the byte.
        size_t from = i, to = i + 1;
        while (from > 0 && i - from < 20 && line[from - 1] != ' ' && line[from - 1] != '\t') --from;
        while (to < line.size() && to - i <= 20 && line[to] != ' ' && line[to] != '\t') ++to;
        return "Line " + std::to_string(number) + " holds a control byte (in \"" + kxControlShown(line.substr(from, to - from)) +
               "\")";
    }
    return std::string();
}

}  // namespace

void block_file::Delivered(const Piece& pc, std::string_view line)
{
    if (&pc == pieces.data() && stopInsideLine && pc.pos >= pc.text.size()) reachedEnd = true;
    NoteControlBytes(cursor + 1, line);
}

void block_file::NoteControlBytes(uint64_t number, std::string_view line)
{
    if (!controlLine.empty() || !kxHasControlByte(line)) return;
    controlLine = ControlLineText(number, line);
}

void block_file::JudgeStray(uint64_t number, size_t start, std::string_view line)
{
    if (strayLine != 0 || !kxHasControlByte(line) || !kxStraySpoils(line, lineRule.get())) return;
    strayLine = number;
    strayStart = start;
    straySaid = kxLineSaid(number, kxStrayByteText(line));
}

void block_file::SetLineRule(const kxLineRule& rule) { lineRule = std::make_unique<kxLineRule>(rule); }

void block_file::FreeText()
{
    if (strayLine != 0 && strayLine == FileLine()) {
        strayLine = 0;
        straySaid.clear();
        strayStart = SIZE_MAX;
    }
}

void block_file::NoteStray(uint64_t line, std::string said)
{
    if (strayLine != 0 && strayLine <= line) return;
    strayLine = line;
    straySaid = std::move(said);
    strayStart = SIZE_MAX;
    if (!inMemory && isOpen && pieces.size() == 1 && !stepsLeftOut) {
        // Where that line begins in the file's text, for EndBeforeStray.
        const std::string_view t = pieces[0].text;
        size_t at = 0;
        for (uint64_t n = 1; n < line && at != std::string_view::npos; ++n) {
            at = t.find_first_of("\r\n", at);
            if (at != std::string_view::npos) at += (t[at] == '\r' && at + 1 < t.size() && t[at + 1] == '\n') ? 2 : 1;
        }
        if (at != std::string_view::npos && at <= t.size()) strayStart = at;
    }
}

bool block_file::EndBeforeStray()
{
    if (strayLine == 0 || strayStart == SIZE_MAX) return false;
    if (inMemory) {
        if (strayStart > lineCount) return false;
        lineCount = strayStart;
    } else {
        if (!isOpen || pieces.size() != 1 || stepsLeftOut || strayStart > pieces[0].text.size()) return false;
        pieces[0].text = pieces[0].text.substr(0, strayStart);
        fileLines = UINT64_MAX;
        stopInsideLine = false;
        textAfterZeros = false;
    }
    binaryContent = straySaid;
    damage = Damage::Stray;
    strayLine = 0;
    straySaid.clear();
    strayStart = SIZE_MAX;
    reachedEnd = false;
    stepsCut.clear();
    seekg();
    return true;
}

void block_file::SetFileLines(std::vector<uint64_t> numbers)
{
    if (inMemory && numbers.size() == lineCount) fileLineOf = std::move(numbers);
}

uint64_t block_file::FileLine() const
{
    if (!inMemory) {
        if (fresh) return 0;
        if (reading.size() != 1) return cursor + 1;
        static const std::vector<std::pair<uint64_t, uint64_t>> kNone;
        return kxFileLineOf(cursor + 1, joinLines, stepsLeftOut ? lineShift : kNone);
    }
    if (lineIndex == 0) return 0;
    return lineIndex <= fileLineOf.size() ? fileLineOf[lineIndex - 1] : lineIndex;
}

void block_file::WatchEnd()
{
    reachedEnd = false;
    lineRule.reset();
    strayLine = 0;
    straySaid.clear();
    strayStart = SIZE_MAX;
    stepsCut.clear();
    RestoreWholeText();
}

void block_file::RestoreWholeText()
{
    if (!stepsLeftOut) return;
    stepsLeftOut = false;
    lineShift.clear();
    if (isOpen && pieces.size() == 1) {
        pieces[0].text = wholeText;
        fileLines = UINT64_MAX;
        seekg();
    }
    std::string().swap(withoutCut);
}

bool block_file::LeaveOutCutSteps(const std::function<bool(std::string_view)>& startsStep, uint64_t after)
{
    if (inMemory || !isOpen || joinLines.empty() || joinLines.back() <= after || pieces.size() != 1 ||
        damage == Damage::Stray)
        return false;
    RestoreWholeText();
    std::vector<uint64_t> joins;
    for (uint64_t line : joinLines)
        if (line > after) joins.push_back(line);
    std::vector<size_t> cut;
    try {
        lineShift.clear();
        withoutCut = kxLeaveOutCutSteps(pieces[0].text, joins, startsStep, &cut, &lineShift);
    } catch (const std::bad_alloc&) {
        return false;
    }
    wholeText = pieces[0].text;
    stepsLeftOut = true;
    pieces[0].text = withoutCut;
    fileLines = UINT64_MAX;
    for (size_t k : cut) stepsCut.push_back(k);
    seekg();
    return true;
}

bool block_file::LastLineLacksNumbers() const
{
    if (inMemory || !isOpen || !stopInsideLine || pieces.empty()) return false;
    const std::string_view text = stepsLeftOut ? wholeText : pieces[0].text;
    return kxLastLineLacksNumbers(text.substr(text.size() - std::min<size_t>(text.size(), 65536)));
}

bool block_file::DropCutLine()
{
    if (inMemory || !isOpen || !stopInsideLine || pieces.size() != 1) return false;
    // The reading again leaves out the steps cut again.
    RestoreWholeText();
    const std::string_view text = pieces[0].text;
    const size_t nl = text.find_last_of("\r\n");
    pieces[0].text = nl == std::string_view::npos ? std::string_view() : text.substr(0, nl + 1);
    fileLines = UINT64_MAX;
    reachedEnd = false;
    stepsCut.clear();
    strayLine = 0;
    straySaid.clear();
    strayStart = SIZE_MAX;
    seekg();
    return true;
}

bool block_file::re_getline()
{
    if (!lineBuffer || lineSize == 0) return false;
    return CopyOut(cur, !inMemory);
}

bool block_file::eof() const
{
    if (inMemory) return lineIndex >= lineCount;
    return !isOpen || past || (pieces.size() == 1 && pieces[0].text.empty());
}

void block_file::seekg()
{
    if (inMemory) {
        lineIndex = 0;
    } else if (isOpen) {
        fresh = true;
        past = false;
        cursor = 0;
        for (Piece& pc : pieces) pc.pos = pc.nextSplice = 0;
        reading.assign(1, 0);
        recentHead = recentCount = 0;
    }
}

void block_file::merge(const wxString& name) { Merge(name, nullptr); }

void block_file::merge(const wxString& name, const wxString& extra) { Merge(name, &extra); }

bool block_file::Merge(const wxString& name, const wxString* extra)
{
    if (inMemory || name.empty() || !isOpen) return false;
    unsigned depth = fresh || past ? 1u : curDepth + 1u;
    wxString includePath = DirectoryOf(path) + "/" + name;
    if (depth > kMaxIncludeDepth || mergedBytes >= kMaxMergedBytes) {
        kxGetUi().Message(wxString::Format("The include file %s is nested too deeply and was not read.", includePath));
        return false;
    }
    std::string raw;
    if (!ReadFileBytes(includePath, raw)) return false;
    try {
        auto text = std::make_unique<std::string>(DecodeText(std::move(raw)));
        const uint64_t includeBytes = text->size();
        // The include's lines, one empty line, and the extra line when there is one.
        uint64_t added = CountLines(*text) + 1;
        if (!text->empty() && text->back() != '\n') text->push_back('\n');
        text->push_back('\n');
        if (extra && !extra->empty()) {
            *text += ToUtf8(*extra);
            ++added;
        }
        Piece inner;
        inner.text = *text;
        inner.depth = depth;
        pieces.reserve(pieces.size() + 1);
        includeTexts.push_back(std::move(text));
        if (fresh) {
            // Nothing read yet: the include follows the first line of the file.
            Piece& top = pieces[0];
            size_t at = 0;
            if (!top.text.empty()) LineAt(top, &at);
            auto it = std::lower_bound(top.splices.begin(), top.splices.end(), at,
                                       [](const Splice& s, size_t v) { return s.at < v; });
            top.splices.insert(it, Splice{at, pieces.size()});
        } else {
            // Straight behind the current line: before whatever else was spliced in there.
            Settle();
            Piece& top = pieces[reading.back()];
            top.splices.insert(top.splices.begin() + std::ptrdiff_t(top.nextSplice), Splice{top.pos, pieces.size()});
            past = false;
        }
        pieces.push_back(inner);
        mergedLines += added;
        mergedBytes += includeBytes;
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

namespace {

// The line as text a person can read: control characters (and the stand-in for bytes that were no
// text) become "." so that a binary file shows no raw bytes on a terminal or in a dialog.
wxString Printable(const wxString& line)
{
    wxString out;
    out.reserve(line.length());
    for (wxUniChar c : line) {
        const wxUint32 v = c.GetValue();
        if (v == '\t')
            out += ' ';
        else if (v < 0x20 || v == 0x7F || (v >= 0x80 && v < 0xA0) || v == 0xFFFD)
            out += '.';
        else
            out += c;
    }
    return out;
}

}  // namespace

void block_file::GetLast20(wxArrayString* out) const
{
    out->Clear();
    auto shortened = [](const char* s, size_t n) {
        if (n > kLastLinesCap) {
            n = kLastLinesCap;
            while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;  // whole characters
        }
        return std::string(s, n);
    };
    if (inMemory) {
        std::string s = shortened(current.data(), current.size());
        wxString line(s.c_str(), wxConvLibc);
        if (line.empty() && !s.empty()) line = wxString::From8BitData(s.data(), s.size());
        out->Add(Printable(line));
        return;
    }
    if (!isOpen) return;
    std::string store;
    for (size_t k = 0; k + 1 < recentCount; ++k) {
        const std::string_view t = Utf8Of(recent[(recentHead + k) % kRecent], store);
        std::string s = shortened(t.data(), t.size());
        wxString line = wxString::FromUTF8(s.data(), s.size());
        if (line.empty() && !s.empty()) line = wxString::From8BitData(s.data(), s.size());
        out->Add(Printable(line));
    }
}

uint64_t block_file::FileLineCount() const
{
    if (fileLines != UINT64_MAX) return fileLines;
    const std::string_view text = pieces[0].text;
    if (!file || !file->Mapped() || text.data() != file->View().data() || text.size() != file->View().size()) {
        fileLines = CountLines(text);
        return fileLines;
    }
    // A mapped file is counted through its descriptor a piece at a time, so that counting brings
    // none of its pages into the process: a reader that asks for the count early would otherwise
    // hold the whole file in memory before it has read a line.
    LineCounter counter;
    std::vector<char> piece(size_t(1) << 20);
    for (size_t at = 0; at < text.size();) {
        const size_t n = file->Read(at, piece.data(), std::min(piece.size(), text.size() - at));
        if (n == 0) break;
        counter.Feed({piece.data(), n});
        at += n;
    }
    fileLines = counter.Lines();
    return fileLines;
}

uint64_t block_file::GetLineCount() const
{
    if (inMemory) return lineCount;
    return isOpen ? FileLineCount() + mergedLines : 0;
}

bool block_file::Changed() const { return !inMemory && file && file->Changed(); }

void block_file::LetGoOfPages()
{
    if (!inMemory && file) file->Forget(file->View().size());
}

uint64_t block_file::GetCurrentLine() const { return inMemory ? lineIndex : cursor; }

wxString block_file::GetPath() const { return path; }

wxString block_file::CurrentLineText() const
{
    if (inMemory) return lineIndex > 0 && lineIndex <= lineCount ? lines[lineIndex - 1] : wxString();
    return wxString::FromUTF8(cur.data(), cur.size());
}
