// The bytes of one file for readers that walk it once: mapped read-only when it is a regular file
// (no copy, pages come from the page cache as they are touched), else read into memory; or a copy
// of given text.
//
// A mapped file can shrink while it is read (another program rewrites it, a copy is still
// running). Touching a page that the file no longer covers would stop the process with SIGBUS;
// here such a page reads as zeros instead, and the read counts as one whose file changed
// (Changed(), kxFileChangeCount()), so that the opening refuses what was read.
#pragma once

#include "base/kxLineSaid.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

// Why a file of UTF-16 text without a byte-order mark is not opened.
inline constexpr const char* kxUtf16WithoutMarkText =
    "the file is UTF-16 text without a byte-order mark: save it as UTF-8 or ASCII text to open it";

// Text saved as UTF-16 or UTF-32 with a byte-order mark: the mark's length, the bytes a unit (2 or
// 4) and the byte order of the `n` bytes at `head` (a file's first bytes); false for any other.
bool kxWideMark(const char* head, size_t n, size_t* markLength, int* unit, bool* bigEndian);
// `raw` (UTF-16 or UTF-32 of `unit` bytes a unit in the given byte order) from byte `skip` on, as
// UTF-8; broken units become U+FFFD. With `sourceOf`, the byte of `raw` at which the character
// that holds byte `*sourceOf` of the result begins is put there.
std::string kxWideToUtf8(std::string_view raw, size_t skip, int unit, bool bigEndian, uint64_t* sourceOf = nullptr);
// Appends the UTF-8 bytes of the code point `cp`.
void kxAppendUtf8(std::string& out, uint32_t cp);

class kxTextBuffer {
public:
    kxTextBuffer() = default;
    ~kxTextBuffer();
    kxTextBuffer(const kxTextBuffer&) = delete;
    kxTextBuffer& operator=(const kxTextBuffer&) = delete;

    // False (with a message in `error`) when the file cannot be opened or read, or when it holds
    // binary bytes (a NUL, two control bytes in a line) or a block of binary zeros (a sparse
    // hole, or a whole page of NUL bytes): no text file has one, and reading gigabytes of them
    // would only cost time and memory. With `keepTextBefore`, only binary bytes before the first
    // whole line refuse the file; further on they end the text at the last whole line before
    // them (StopReason says where), as what a killed job or a full disk left. A folder is refused; with
    // `regularOnly`, anything but a regular file (a device, a pipe) is refused, so that reading
    // it always ends. Opening never waits for the writer of a named pipe.
    // With `binaryAllowed`, binary bytes behind the first block are not looked for (a file of a
    // binary format, opened only to be handed on); blocks of zeros still are.
    bool Open(const std::string& path, std::string& error, bool regularOnly = false, bool binaryAllowed = false,
              bool keepTextBefore = false);
    // After a failed Open: true when the file could be opened but was refused for what it holds
    // or what kind of file it is; `error` then says why.
    bool ContentRefused() const { return contentRefused_; }
    // After Open: empty when the file is text to its end. Otherwise its text was stopped at binary
    // bytes (or a run of zeros) behind it, at the end of the last whole line before them, and this
    // says where: "line 9: the file holds binary zeros from byte 4711 on".
    std::string StopReason() const;
    // After Open: true when a run of zeros stopped the text inside a line. That line is kept as
    // it stands before them, without a line end: a whole last line without a line feed, or a line
    // cut by the zeros.
    bool StopInsideLine() const { return found_.stopInsideLine; }
    // After Open: true when what stopped the text was a run of zeros (a killed job's), false for
    // other binary bytes or when nothing stopped it.
    bool StopAtZeros() const { return found_.stopLine != 0 && found_.stopZeros; }
    // The text ends at `offset` from now on (a reader found damage there and reads what comes
    // before it); false when the text is shorter.
    bool EndAt(size_t offset)
    {
        if (offset > size_) return false;
        size_ = offset;
        return true;
    }
    // After Open with `keepTextBefore`: true when a run of zeros stopped the text and text comes
    // again after it (a run too short, or too far on, to be passed over): the file went on behind
    // what is read.
    bool TextAfterStop() const { return found_.textAfterStop; }
    // After Open with `keepTextBefore`: a run of zeros (a block or more) with text after it again
    // is passed over, and the text on both sides is read as one (gathered into memory). Empty when
    // there was none; else where the first run stands: "line 1006: the file holds binary zeros
    // from byte 54096 to byte 2596705".
    std::string GapReason() const;
    // After such an Open: for each run of zeros passed over, the line (from 1) of the text read
    // that follows it. The lines before it and that line were apart in the file, with the line
    // each side of the run left out between them: a record whose lines reach across is none of
    // the file's.
    const std::vector<uint64_t>& JoinLines() const { return found_.joinLines; }
    // After Open: true when the opening looked at every byte of the text and none was above 0x7F
    // (so the text holds no Unicode blank); false when it did not look (a file of a binary format,
    // UTF-16, anything but a regular file) or saw one.
    bool AsciiOnly() const { return asciiOnly_; }
    // After Open: true when the opening looked at every byte of the text and no line held a
    // control byte (kxIsControlByte); false when it did not look or saw one.
    bool ControlFree() const { return found_.controlFree; }
    void Assign(std::string text);
    // The same text spelled otherwise (its Unicode blanks made ASCII): what the opening found
    // (StopReason, GapReason) still holds.
    void Respell(std::string text);
    // After such an Open: the text loses the steps its runs of zeros cut, as kxLeaveOutCutSteps
    // leaves them out (`startsStep` tells the line each step's text begins at), counting only the
    // runs whose join line comes after line `after`; `cut` gets the number of each step left out.
    // FileLine names the lines of the text that remains as the file's. False, nothing changed,
    // when no such run was passed over.
    bool LeaveOutCutSteps(const std::function<bool(std::string_view)>& startsStep, std::vector<size_t>* cut,
                          uint64_t after = 0);
    // The line of the file (from 1) that line `line` of the text read stands on (kxFileLineOf):
    // the lines the runs of zeros passed over and the steps left out count as the file counts them.
    uint64_t FileLine(uint64_t line) const;
    // Where the bytes above 0x7F of the text stand (see kxBinaryScan::NonAsciiRanges), when the
    // opening looked at every byte of a text it did not gather; false when it does not know.
    bool NonAsciiRanges(std::vector<std::pair<size_t, size_t>>* ranges) const;
    // Puts `bytes` in place of as many bytes of the text at `at` (lines come out in other
    // spelling, never longer): a mapped file's pages become private copies as they are written
    // (the file is never written); Read, and pages let go by Forget, give the new bytes too.
    // False when the text cannot be changed (it was cut short meanwhile).
    bool Patch(size_t at, std::string_view bytes);
    void Clear() { Release(); }
    std::string_view View() const { return {data_, size_}; }
    bool Mapped() const { return map_ != nullptr; }
    // A reader that has passed `offset` will not look back: the mapped pages wholly before it
    // leave the process's memory (they are read again from the file, should anything touch them).
    // Nothing happens to a copy.
    void Forget(size_t offset);
    // Copies up to `n` bytes of the text from `offset` on into `dst`; returns how many (fewer only
    // at the end of the text, or when the file can no longer be read). A mapped file is read
    // through its descriptor: for a reader that walks a large file once this costs a fraction of
    // touching the mapping page by page, and no page of the mapping stays in memory.
    size_t Read(size_t offset, char* dst, size_t n) const;
    // True when the mapped file was cut short while it was read: a page it no longer covered was
    // touched (and read as zeros), or Read found it shorter than when it was opened.
    bool Changed() const;

private:
    bool OpenBytes(const std::string& path, std::string& error, bool regularOnly, bool binaryAllowed,
                   bool keepTextBefore);
    // A regular file of `size` bytes saved as UTF-16 or UTF-32 with a byte-order mark: read whole
    // and held as UTF-8, so that every reader, also one that walks the text itself, reads its
    // characters; its binary bytes are then judged as a file's own are (a NUL, two control bytes
    // in a line), where they stand in the file.
    bool OpenWide(int fd, uint64_t size, std::string& error, bool keepTextBefore);
    // Lines of an old Mac file end at a carriage return alone: in a text without any line feed
    // each carriage return becomes one (in a copy; every byte keeps its place), so that every
    // reader, also one that walks the text itself, reads its lines. A lone carriage return in a
    // text whose lines end at line feeds stays.
    void LineFeedsForLoneReturns();
    void Release();
    const char* data_ = "";
    size_t size_ = 0;
    void* map_ = nullptr;
    size_t mapSize_ = 0;
    size_t forgotten_ = 0;
    int fd_ = -1;  // kept open beside the mapping, for Read
    int guard_ = -1;  // slot of the mapping in the table the SIGBUS handler looks at
    mutable bool cutShort_ = false;
    bool contentRefused_ = false;
    bool asciiOnly_ = false;
    bool rangesKnown_ = false;
    std::vector<std::pair<uint64_t, uint64_t>> high_;
    std::vector<std::pair<size_t, std::string>> patches_;  // in order of their offsets
    void StopTextAt(uint64_t end);
    // Gathers the text of the file up to `end` without the runs of zeros in found_.gaps.
    bool ReadAround(int fd, uint64_t end);
    std::string copy_;
    // What the opening found in the file's bytes, kept whole when the text is spelled otherwise
    // (Respell) and forgotten whole when it is let go.
    struct Found {
        bool controlFree = false;
        // Where binary bytes behind the text stopped it (line 0: nowhere).
        bool stopZeros = false;
        bool stopInsideLine = false;
        bool textAfterStop = false;
        uint64_t stopOffset = 0;
        uint64_t stopLine = 0;
        std::vector<std::pair<uint64_t, uint64_t>> gaps;  // runs of zeros passed over: [first, end)
        uint64_t gapLine = 0;                             // the line the first run stands in (0: none)
        std::vector<uint64_t> joinLines;                  // see JoinLines
        // LeaveOutCutSteps: where lines went (kxLeaveOutCutSteps' lineShift).
        std::vector<std::pair<uint64_t, uint64_t>> lineShift;
        std::pair<uint64_t, uint64_t> gapBytes;
    } found_;
};

// A trajectory's text whose runs of zeros were passed over (kxTextBuffer::JoinLines gives the line
// that follows each join) without the steps they cut: for each join, the lines from the last step
// start before it to the first step start after it go (a join before the first step start takes
// the lines from the join on to the next). `startsStep` is asked of every line, in order, whether
// a step's text begins there (the line without its line end); lines end as the line reader ends
// them. `cut` gets the number of each step left out among the steps the result holds (the steps
// after it take its place), in order. With `lineShift`, for each place lines went: the line of the
// result (from 1) after it and how many lines of `text` went before that line in all, in order,
// so that a line of the result is named as the line of `text` it is. The text itself when no
// join is given.
std::string kxLeaveOutCutSteps(std::string_view text, const std::vector<uint64_t>& joinLines,
                               const std::function<bool(std::string_view)>& startsStep, std::vector<size_t>* cut,
                               std::vector<std::pair<uint64_t, uint64_t>>* lineShift = nullptr);

// The line of the file (from 1) that line `line` (from 1) of a text read stands on, when runs of
// zeros were passed over (`joinLines`, kxTextBuffer::JoinLines) and the steps they cut were left
// out of it (`lineShift`, as kxLeaveOutCutSteps gives it; empty when none was): the lines that
// went with the steps left out before it count, and so does the line of the file that holds each
// run passed over before it (the text on either side of a run is no line of the text read). The
// one rule by which every reader of such a text names a line.
uint64_t kxFileLineOf(uint64_t line, const std::vector<uint64_t>& joinLines,
                      const std::vector<std::pair<uint64_t, uint64_t>>& lineShift = {});

// What kind of file a stat mode names, in words ("a named pipe (FIFO)", "a folder", ...); empty
// for a regular file.
std::string kxFileKindName(unsigned mode);
// True for a byte that no text holds: a control character other than tab, line feed, form feed
// and carriage return (NUL among them), or DEL.
inline bool kxIsControlByte(unsigned char c)
{
    return (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') || c == 0x7F;
}
// True when byte `i` of the `n` bytes at `s` is the escape that starts a terminal's colour code
// ("ESC[31m", in a title a program printed in colour): a character of text, however many a line
// holds, never a stray byte.
inline bool kxIsColourEscape(const char* s, size_t i, size_t n)
{
    return static_cast<unsigned char>(s[i]) == 0x1B && i + 1 < n && s[i + 1] == '[';
}

// ---- What a stray control byte does to a line: the one rule every reader's lines are judged by.
//
// No line of data holds a control byte: one that does is damage at that line, whatever the byte
// stands beside (a number, a keyword, a blank), and the reading ends before it. Two kinds of line
// are no data: free text (a title, a comment, where the byte is a character), and a line the
// reader takes the same with and without the byte, which its classifier tells. The escape of a
// colour code ("ESC[") and a vertical tab are characters wherever they stand.
struct kxLineRule {
    // A line that holds one of these characters is free text from there on ("#" of a comment):
    // only the part before it is judged.
    std::string commentMarks;
    // What the reader takes from a line (its kind and values, spelt out). A line that gives the
    // same with and without its control bytes is read as the reader reads it; without a
    // classifier every stray byte spoils its line.
    std::function<std::string(std::string_view)> classify;
};
// True when a stray control byte spoils `line` under `rule` (none: no comments, no classifier).
bool kxStraySpoils(std::string_view line, const kxLineRule* rule = nullptr);
// What a stray byte in `line` makes of it, for the person: "a control byte stands inside the
// number \"1?.5\", which makes it no number", "... as a word of its own in a row of numbers ...",
// or "... inside the keyword \"?ATOM\", which makes it no keyword" (any other word: a keyword
// of the line, or a word that stands where one may).
std::string kxStrayByteText(std::string_view line);
// The first line of `text` (from 1) that a stray byte spoils under `rule`, and where it begins
// (`start`); lines for which `freeLine` says true are free text. 0 when none is.
uint64_t kxFirstStrayLine(std::string_view text, const kxLineRule* rule, const std::function<bool(uint64_t)>& freeLine,
                          size_t* start);

// True when a control byte of `line` stands inside a word that would be a number without it
// ("1?.5", "4?4"), or as a word of its own in a row of numbers (beside a number, or in a line of
// three numbers or more, where a reader that counts words by blanks would take every later
// word from the next column): the part of the stray-byte rule that judges numbers alone, for
// text between the tags of a markup and for a count line that must be numbers.
bool kxStrayInNumbers(std::string_view line);
// `text` with "?" for each control byte (kxIsControlByte): how a message shows it.
std::string kxControlShown(std::string_view text);
// `text` without its control bytes.
std::string kxWithoutControlBytes(std::string_view text);
// True when `text` holds a control byte.
bool kxHasControlByte(std::string_view text);

// Finds where a text stops being text, fed a piece at a time: at a NUL byte, or at the first of
// two or more control bytes (kxIsControlByte) within one line. One stray control byte in a line
// is left to the stray-byte rule the line is read by (kxStraySpoils); binary bytes hold a NUL
// or a control byte every few dozen bytes. A DOS end-of-file mark as the last byte of the text
// is no control byte, nor is the escape of a colour code ("ESC["), wherever the pieces end. Line
// feeds and carriage returns end lines.
//
// Opening a file, its first kxScanHead bytes are judged alone, then the whole of it is fed in
// pieces of kxScanPiece bytes, from its start and from the end of each run of zeros passed over.
inline constexpr size_t kxScanHead = 4096;
inline constexpr size_t kxScanPiece = size_t(1) << 20;
class kxBinaryScan {
public:
    // Looks at the `n` bytes at `p`, which stand at `offset` in a text of `textSize` bytes.
    // True when the text stopped being text: the byte and its offset are then in `byte` and `at`.
    bool Feed(const char* p, size_t n, uint64_t offset, uint64_t textSize, unsigned* byte, uint64_t* at);
    // True when a byte above 0x7F was met; Through() is where the bytes looked at end.
    bool SawNonAscii() const { return nonAscii_; }
    // True when a line held a stray control byte (one that did not end the text), or may have:
    // an escape that ends the bytes fed so far is told by the byte after it.
    bool SawControl() const { return control_ || escapeAhead_; }
    uint64_t Through() const { return through_; }
    // Where the bytes above 0x7F stand: [first, end) ranges that hold every such byte met, in
    // order (ranges within a page of each other are one), so that cleaning them up later touches
    // only the lines that hold them.
    const std::vector<std::pair<uint64_t, uint64_t>>& NonAsciiRanges() const { return high_; }

private:
    void NoteHigh(uint64_t from, uint64_t to)
    {
        nonAscii_ = true;
        if (!high_.empty() && from <= high_.back().second + 4096)
            high_.back().second = to;
        else
            high_.push_back({from, to});
    }
    std::vector<std::pair<uint64_t, uint64_t>> high_;
    bool nonAscii_ = false;
    uint64_t through_ = 0;
    bool stray_ = false;  // the current line holds one control byte
    bool control_ = false;
    unsigned strayByte_ = 0;
    uint64_t strayAt_ = 0;
    // The last byte fed was an escape, at escapeAt_, with text after it: a colour code's ("ESC[")
    // or a stray byte, as the next piece begins.
    bool escapeAhead_ = false;
    uint64_t escapeAt_ = 0;
};

// Why a regular file is no text file, when its first block (4 kB) holds control bytes other than
// tab, line feed, form feed and carriage return (a DOS end-of-file mark may end the file; a file
// that begins with a UTF-16 byte-order mark is judged by its characters, which must be of text
// and hold no lone surrogate; one with a UTF-32 mark is not judged): "the file holds binary
// content (byte 0x.. at offset n): it is no text file"; or, for a file packed by gzip, bzip2, xz,
// zstd, zip or compress, "the file is compressed (gzip): unpack it and open the unpacked file".
// Empty otherwise. Only that block is read. With `keepTextBefore`, binary bytes that follow a
// whole line of text there are left to the reading (kxTextBuffer::Open keeps the text before
// them).
std::string kxBinaryContentReason(const std::string& path, bool keepTextBefore = false);
// The words of that refusal for the byte `byte` met at `offset`.
std::string kxBinaryContentText(unsigned byte, uint64_t offset);
// Why the file at `path` is not opened for reading, when it is there but no regular file (after
// links): "it is a named pipe (FIFO), not a regular file". Empty for a regular file and for a
// path that names nothing (the opening says why). Looking never blocks.
std::string kxNotRegularReason(const std::string& path);

// How many reads of a mapped file found it cut short so far, in this process. A caller that
// compares the count before and after a reader ran knows whether any file the reader mapped
// changed meanwhile, also a file the reader opened itself.
unsigned kxFileChangeCount();
// The message of a read whose file changed.
extern const char* const kxFileChangedMessage;

// Asks for huge pages for a large buffer before it is first touched: filling a hundred megabytes
// in 4 kB pages costs more in page faults than reading a file does.
void kxPreferHugePages(void* data, size_t bytes);
