#include "model/block_file.h"

#include <fcntl.h>
#include <langinfo.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <new>

#include "base/kxUi.h"

namespace {

// A file that includes itself, directly or through others, must not make reading endless.
const unsigned kMaxIncludeDepth = 16;
const uint64_t kMaxMergedBytes = uint64_t(1) << 30;
// Lines handed to the last-lines report are shortened to this many bytes.
const size_t kLastLinesCap = 4096;

// Reads a regular file whole. Devices, pipes and folders are refused, so that a read always ends.
void PreferHugePages(void* data, size_t bytes)
{
    const uintptr_t huge = uintptr_t(1) << 21;
    if (bytes < 4 * huge) return;
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + huge - 1) & ~(huge - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(huge - 1);
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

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
            // Large buffers ask for huge pages before they are first touched: filling 100 MB in
            // 4 kB pages costs more in page faults than reading the file does.
            out.clear();
            out.reserve(static_cast<size_t>(st.st_size));
            PreferHugePages(&out[0], out.capacity());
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

void AppendUtf8(std::string& out, uint32_t cp)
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

bool IsValidUtf8(const std::string& s)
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

// UTF-16 or UTF-32 with the given byte order into UTF-8; broken units become U+FFFD.
std::string FromWide(const std::string& raw, size_t skip, int unit, bool bigEndian)
{
    const auto* p = reinterpret_cast<const unsigned char*>(raw.data());
    size_t n = raw.size();
    std::string out;
    out.reserve(n);
    auto read = [&](size_t i) -> uint32_t {
        uint32_t v = 0;
        for (int k = 0; k < unit; ++k) {
            uint32_t b = p[i + (bigEndian ? k : unit - 1 - k)];
            v = (v << 8) | b;
        }
        return v;
    };
    for (size_t i = skip; i + unit <= n; i += unit) {
        uint32_t v = read(i);
        if (unit == 2 && v >= 0xD800 && v <= 0xDBFF && i + 2 * unit <= n) {
            uint32_t low = read(i + unit);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((v - 0xD800) << 10) + (low - 0xDC00));
                i += unit;
                continue;
            }
        }
        if ((v >= 0xD800 && v <= 0xDFFF) || v > 0x10FFFF) v = 0xFFFD;
        AppendUtf8(out, v);
    }
    return out;
}

// The file's bytes as UTF-8, with its byte-order mark removed.
std::string DecodeText(std::string&& raw)
{
    auto starts = [&](const char* bom, size_t len) { return raw.size() >= len && std::memcmp(raw.data(), bom, len) == 0; };
    if (starts("\x00\x00\xFE\xFF", 4)) return FromWide(raw, 4, 4, true);
    if (starts("\xFF\xFE\x00\x00", 4)) return FromWide(raw, 4, 4, false);
    if (starts("\xFE\xFF", 2)) return FromWide(raw, 2, 2, true);
    if (starts("\xFF\xFE", 2)) return FromWide(raw, 2, 2, false);
    if (starts("\xEF\xBB\xBF", 3)) {
        raw.erase(0, 3);
        if (IsValidUtf8(raw)) return std::move(raw);
        // A mark in front of bytes that are not UTF-8: read them as ISO-8859-1 below.
    } else if (IsValidUtf8(raw)) {
        return std::move(raw);
    }
    std::string out;
    out.reserve(raw.size() + raw.size() / 8);
    for (unsigned char c : raw) AppendUtf8(out, c);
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
            std::memcpy(buf, s, n);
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
    std::string raw;
    if (!ReadFileBytes(fileName, raw)) return false;
    try {
        std::string decoded = DecodeText(std::move(raw));
        std::vector<Line> found;
        const char* d = decoded.data();
        const size_t n = decoded.size();
        // Line ends are found with memchr; a lone carriage return also ends a line.
        const bool hasCR = std::memchr(d, '\r', n) != nullptr;
        found.reserve(n / 48 + 16);
        size_t start = 0;
        while (start < n) {
            const char* nl = static_cast<const char*>(std::memchr(d + start, '\n', n - start));
            size_t end = nl ? size_t(nl - d) : n;
            if (hasCR) {
                const char* cr = static_cast<const char*>(std::memchr(d + start, '\r', end - start));
                if (cr) end = size_t(cr - d);
            }
            found.push_back(Line{start, end - start, 0});
            if (end >= n) {
                start = n;
                break;
            }
            start = end + 1;
            if (d[end] == '\r' && start < n && d[start] == '\n') ++start;
        }
        text.swap(decoded);
        fileLines.swap(found);
    } catch (const std::bad_alloc&) {
        return false;
    }
    isOpen = true;
    cursor = 0;
    mergedBytes = 0;
    current.clear();
    return true;
}

bool block_file::ropen(const wxString& p)
{
    if (inMemory) return true;
    if (!Load(p)) return false;
    path = p;
    firstLine = 1;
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
    isOpen = false;
    std::string().swap(text);
    std::vector<Line>().swap(fileLines);
    cursor = 0;
}

void block_file::SetLine(unsigned int size, char* buffer)
{
    lineSize = size;
    lineBuffer = buffer;
}

bool block_file::CopyOut(const std::string& s, bool convertFromUtf8)
{
    if (convertFromUtf8) {
        CopyConvertedUtf8(s.data(), s.size(), lineBuffer, lineSize);
    } else {
        lineBuffer[0] = '\0';
        if (s.size() < lineSize) {
            std::memcpy(lineBuffer, s.data(), s.size());
            lineBuffer[s.size()] = '\0';
        }
    }
    return true;
}

bool block_file::getline()
{
    if (!lineBuffer || lineSize == 0) return false;
    if (inMemory) {
        lineBuffer[0] = '\0';
        if (lineIndex >= lineCount) return false;
        const wxString& line = lines[lineIndex];
        size_t out = 0;
        for (wxString::const_iterator it = line.begin(); it != line.end() && out + 1 < lineSize; ++it) {
            wxUniChar c = *it;
            if (c.GetValue() == 0) break;
            char b;
            if (c.IsAscii()) {
                b = static_cast<char>(c.GetValue());
            } else {
                int single = std::wctob(static_cast<wint_t>(c.GetValue()));
                b = single == EOF ? '?' : static_cast<char>(single);
            }
            lineBuffer[out++] = (b == '\t') ? ' ' : b;
        }
        lineBuffer[out] = '\0';
        ++lineIndex;
        current.assign(lineBuffer, out);
        return true;
    }
    if (eof()) {
        lineBuffer[0] = '\0';
        return false;
    }
    // The first line after opening or rewinding, otherwise the next; past the last line the text
    // gives one empty line before its end.
    if (firstLine == 1) {
        firstLine = 0;
        cursor = 0;
    } else {
        ++cursor;
    }
    if (cursor < fileLines.size())
        current.assign(text, fileLines[cursor].start, fileLines[cursor].len);
    else
        current.clear();
    return CopyOut(current, true);
}

bool block_file::NextAsciiView(std::string_view& out)
{
    if (inMemory || !isOpen) return false;
    const size_t next = firstLine == 1 ? 0 : cursor + 1;
    if (next >= fileLines.size()) return false;
    const Line& l = fileLines[next];
    const char* p = text.data() + l.start;
    const size_t n = size_t(l.len);
    // Bytes 1..127 only, eight at a time where possible.
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        if ((w & 0x8080808080808080ull) || ((w - 0x0101010101010101ull) & ~w & 0x8080808080808080ull)) return false;
    }
    for (; i < n; ++i)
        if (p[i] == 0 || (p[i] & 0x80)) return false;
    firstLine = 0;
    cursor = next;
    current.assign(p, n);  // what messages and re_getline refer to
    out = std::string_view(p, n);
    return true;
}

bool block_file::re_getline()
{
    if (!lineBuffer || lineSize == 0) return false;
    return CopyOut(current, !inMemory);
}

bool block_file::eof() const
{
    if (inMemory) return lineIndex >= lineCount;
    return cursor >= fileLines.size();
}

void block_file::seekg()
{
    if (inMemory) {
        lineIndex = 0;
    } else if (isOpen) {
        firstLine = 1;
        cursor = 0;
    }
}

void block_file::merge(const wxString& name) { Merge(name, nullptr); }

void block_file::merge(const wxString& name, const wxString& extra) { Merge(name, &extra); }

bool block_file::Merge(const wxString& name, const wxString* extra)
{
    if (inMemory || name.empty() || !isOpen) return false;
    size_t c = cursor;
    unsigned depth = c < fileLines.size() ? fileLines[c].depth + 1u : 1u;
    wxString includePath = DirectoryOf(path) + "/" + name;
    if (depth > kMaxIncludeDepth || mergedBytes >= kMaxMergedBytes) {
        kxGetUi().Message(wxString::Format("The include file %s is nested too deeply and was not read.", includePath));
        return false;
    }
    block_file include;
    if (!include.Load(includePath)) return false;
    try {
        uint64_t base = text.size();
        text += include.text;
        std::vector<Line> block;
        block.reserve(include.fileLines.size() + 2);
        for (const Line& l : include.fileLines) block.push_back(Line{base + l.start, l.len, depth});
        block.push_back(Line{text.size(), 0, depth});  // the empty line past the include's end
        if (extra && !extra->empty()) {
            std::string e = ToUtf8(*extra);
            block.push_back(Line{text.size(), e.size(), depth});
            text += e;
        }
        size_t at = std::min(c + 1, fileLines.size());
        fileLines.insert(fileLines.begin() + static_cast<std::ptrdiff_t>(at), block.begin(), block.end());
        mergedBytes += include.text.size();
    } catch (const std::bad_alloc&) {
        return false;
    }
    cursor = c;
    return true;
}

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
        if (line.empty() && !s.empty()) line = wxString::From8BitData(s.c_str());
        out->Add(line);
        return;
    }
    size_t c = std::min(cursor, fileLines.size());
    for (size_t i = c > 20 ? c - 20 : 0; i < c; ++i) {
        std::string s = shortened(text.data() + fileLines[i].start, fileLines[i].len);
        out->Add(wxString::FromUTF8(s.data(), s.size()));
    }
}

uint64_t block_file::GetLineCount() const { return inMemory ? lineCount : fileLines.size(); }

uint64_t block_file::GetCurrentLine() const { return inMemory ? lineIndex : cursor; }

wxString block_file::GetPath() const { return path; }

wxString block_file::CurrentLineText() const
{
    if (inMemory) return lineIndex > 0 && lineIndex <= lineCount ? lines[lineIndex - 1] : wxString();
    return wxString::FromUTF8(current.data(), current.size());
}
