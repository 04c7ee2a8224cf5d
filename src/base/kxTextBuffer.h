// The bytes of one file for readers that walk it once: mapped read-only when it is a regular file
// (no copy, pages come from the page cache as they are touched), else read into memory; or a copy
// of given text.
//
// A mapped file can shrink while it is read (another program rewrites it, a copy is still
// running). Touching a page that the file no longer covers would stop the process with SIGBUS;
// here such a page reads as zeros instead, and the read counts as one whose file changed
// (Changed(), kxFileChangeCount()), so that the opening refuses what was read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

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
    bool StopInsideLine() const { return stopInsideLine_; }
    // After Open with `keepTextBefore`: true when a run of zeros stopped the text and text comes
    // again after it (a run too short, or too far on, to be passed over): the file went on behind
    // what is read.
    bool TextAfterStop() const { return textAfterStop_; }
    // After Open with `keepTextBefore`: a run of zeros (a block or more) with text after it again
    // is passed over, and the text on both sides is read as one (gathered into memory). Empty when
    // there was none; else where the first run stands: "line 1006: the file holds binary zeros
    // from byte 54096 to byte 2596705".
    std::string GapReason() const;
    // After such an Open: for each run of zeros passed over, the line (from 1) of the text read
    // that follows it. The lines before it and that line were apart in the file, with the line
    // each side of the run left out between them: a record whose lines reach across is none of
    // the file's.
    const std::vector<uint64_t>& JoinLines() const { return joinLines_; }
    // After Open: true when the opening looked at every byte of the text and none was above 0x7F
    // (so the text holds no Unicode blank); false when it did not look (a file of a binary format,
    // UTF-16, anything but a regular file) or saw one.
    bool AsciiOnly() const { return asciiOnly_; }
    // After Open: true when the opening looked at every byte of the text and no line held a
    // control byte (kxIsControlByte); false when it did not look or saw one.
    bool ControlFree() const { return controlFree_; }
    void Assign(std::string text);
    // The same text spelled otherwise (its Unicode blanks made ASCII): what the opening found
    // (StopReason, GapReason) still holds.
    void Respell(std::string text);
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
    bool controlFree_ = false;
    bool rangesKnown_ = false;
    std::vector<std::pair<uint64_t, uint64_t>> high_;
    std::vector<std::pair<size_t, std::string>> patches_;  // in order of their offsets
    // Where binary bytes behind the text stopped it (line 0: nowhere).
    bool stopZeros_ = false;
    bool stopInsideLine_ = false;
    bool textAfterStop_ = false;
    uint64_t stopOffset_ = 0;
    uint64_t stopLine_ = 0;
    void StopTextAt(uint64_t end);
    // Gathers the text of the file up to `end` without the runs of zeros in gaps_.
    bool ReadAround(int fd, uint64_t end);
    std::vector<std::pair<uint64_t, uint64_t>> gaps_;  // runs of zeros passed over: [first, end)
    uint64_t gapLine_ = 0;                             // the line the first run stands in (0: none)
    std::vector<uint64_t> joinLines_;                  // see JoinLines
    std::pair<uint64_t, uint64_t> gapBytes_;
    std::string copy_;
};

// A trajectory's text whose runs of zeros were passed over (kxTextBuffer::JoinLines gives the line
// that follows each join) without the steps they cut: for each join, the lines from the last step
// start before it to the first step start after it go (a join before the first step start takes
// the lines from the join on to the next). `startsStep` is asked of every line, in order, whether
// a step's text begins there (the line without its line end); lines end as the line reader ends
// them. `cut` gets the number of each step left out among the steps the result holds (the steps
// after it take its place), in order. The text itself when no join is given.
std::string kxLeaveOutCutSteps(std::string_view text, const std::vector<uint64_t>& joinLines,
                               const std::function<bool(std::string_view)>& startsStep, std::vector<size_t>* cut);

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

// A word of `line` (between blanks, tabs and commas) that holds a control byte (kxIsControlByte)
// and would be a number without it ("1?.5", "4?4"), with "?" for that byte; empty when there is
// none. Such a word is no number: a stray byte inside it may have replaced a digit or a blank.
// In other words (a title's "ESC[31m") a control byte is a character.
std::string kxControlInNumber(std::string_view line);
// What refuses a file for such a word: "line 12: a control byte stands inside the number \"1?.5\",
// which makes it no number".
std::string kxControlInNumberText(uint64_t line, const std::string& word);
// Why a stray control byte makes `line` (line `number` of its file) no line of numbers, with the
// line's number; empty when it does not. Either it stands inside a word that would be a number
// without it (kxControlInNumber, kxControlInNumberText), or it stands as a word of its own in a
// row of numbers: beside a number, or in a line of three numbers or more ("   ?   1  6  0 -0.64"),
// where the readers that count a row's words by blanks would take every word after it from the
// next column: "line 12: a control byte stands as a word of its own in a row of numbers
// (\"? 1 6\"), which makes it no such row". A lone control byte among other words (a title's)
// is a character.
std::string kxControlInRowText(uint64_t number, std::string_view line);
// The same for another part of a line that a stray byte spoils: "line 12: a control byte stands
// inside the keyword \"?ATOM\", which makes it no keyword" (`what` is "keyword", "record", ...).
std::string kxControlInWordText(uint64_t line, const char* what, const std::string& word);
// `text` with "?" for each control byte (kxIsControlByte): how a message shows it.
std::string kxControlShown(std::string_view text);
// `text` without its control bytes: what a keyword with a stray byte in it would be without it.
std::string kxWithoutControlBytes(std::string_view text);
// True when `text` holds a control byte.
bool kxHasControlByte(std::string_view text);
// A word of `line` (between blanks and tabs) that holds a control byte and, without it, begins
// with one of `keys` (in any case: "ALPHA=", "CRYSTAL"), with "?" for that byte; empty when there
// is none. A reader that goes by its keywords would pass over such a word in silence.
std::string kxControlInKeyword(std::string_view line, std::initializer_list<std::string_view> keys);
// True when `text` holds `word` in any case.
bool kxHoldsAnyCase(std::string_view text, std::string_view word);
// The part of `text` that spells `word` (in any case, with `anyCase`) only once its control bytes
// are taken out ("Geo?metry Cycle"), with "?" for each such byte; empty when the text holds the
// word as it stands, or not at all. A reader that looks for the word would pass over that line.
std::string kxControlSpoiledWord(std::string_view text, std::string_view word, bool anyCase = false);
// kxControlInRowText for the first line of `text` that a control byte spoils so; empty when none does. (For a
// reader that parses a whole text itself: only lines with a control byte are split into words.) A
// reader with headings of its own gives `heading`, asked too of each line that holds a control byte
// (its number and the line): why that byte spoils a heading there, or empty.
std::string kxFirstControlInNumber(std::string_view text,
                                   const std::function<std::string(uint64_t, std::string_view)>& heading = nullptr);

// Finds where a text stops being text, fed a piece at a time: at a NUL byte, or at the first of
// two or more control bytes (kxIsControlByte) within one line. One stray control byte in a line
// is left to the reader of the line, as any other wrong character is; binary bytes hold a NUL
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
