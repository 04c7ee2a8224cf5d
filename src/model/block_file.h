// The program's line reader. The caller hands it a character buffer once (SetLine) and then calls
// getline repeatedly; each call puts the next line into the buffer as a NUL-terminated byte string
// in the locale's multibyte encoding.
//
// File mode reads a text file where it lies (mapped, not copied; lines are found as they are read;
// the encoding is detected: a byte-order mark
// selects UTF-8, UTF-16 or UTF-32; otherwise a line of valid UTF-8 is taken as UTF-8 and any other
// as ISO-8859-1, each line judged as it is read; lines end at LF, CR LF or a lone CR; Unicode blanks are blanks, see kxAsciiBlanks). It can rewind, splice an include file in behind
// the current line and report the lines before the current one. After the last line of a file it
// delivers one further empty line; only then is it at its end.
//
// Memory mode reads lines already held in an array, one entry per line; a line feed or carriage
// return at the end of an entry is dropped. It delivers no extra empty line, cuts lines that do not
// fit the buffer (the whole line stays the current line, for re_getline with a larger one), turns tabs into blanks and non-ASCII characters that are not one byte in the
// locale's encoding into "?".
//
// In file mode a line that does not fit the buffer (it needs at least as many bytes as the buffer
// has) leaves the buffer empty; getline still returns true and the whole line is kept as the
// current line. No line, however long, and no file content, however binary, is written past the
// buffer's size.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class kxTextBuffer;
struct kxLineRule;

// Every reader takes the blanks of Unicode (the no-break space of text pasted from a web page,
// U+2000 to U+200A, the narrow no-break, medium mathematical, ideographic and Ogham spaces, the
// line and paragraph separators and U+0085) for blanks; the line reader delivers each as one ASCII blank. This is `text` (UTF-8) so: `text`
// itself when it holds none, else the new text in `store`.
std::string_view kxAsciiBlanks(std::string_view text, std::string& store);
// The same for the text of a file that a reader walks itself: copied only when it holds a Unicode
// blank; a text its opening saw to be ASCII (as every file a program writes is) is not looked
// through, so that large files cost nothing more.
void kxAsciiBlanks(kxTextBuffer& text);

class block_file;
// After `file`'s getline into `buffer` (the buffer it was given with SetLine): a line that did not
// fit (a file's line leaves the buffer empty, a line in memory is cut) is taken again, whole, into
// the buffer grown to hold it, which the reader fills from then on. Readers take lines whole, so
// that none is lost for its length.
void kxWholeLine(block_file& file, std::vector<char>& buffer);

class block_file {
public:
    // File mode, closed.
    block_file();
    // Memory mode over a copy of the entries; the caller's array is not changed.
    explicit block_file(wxArrayString lines);
    explicit block_file(const wxArrayString* lines);
    ~block_file();
    block_file(const block_file&) = delete;
    block_file& operator=(const block_file&) = delete;

    // File mode: reads the regular file at `path` and positions before its first line; false (and
    // nothing changed) when it cannot be read. Memory mode: true, nothing else.
    bool ropen(const wxString& path);
    // Files of a binary format are opened from now on (to be handed to their reader): binary
    // bytes behind their first block are not refused.
    void AllowBinary() { binaryAllowed = true; }
    // Binary bytes behind the first whole line of a file opened from now on end its text there
    // instead of refusing it (BinaryContent says where).
    void KeepTextBeforeBinary(bool keep = true) { keepTextBefore = keep; }
    // As ropen, but keeps neither the path nor the position before the first line.
    bool wopen(const wxString& path);
    // Why the last ropen or wopen failed, when the file itself was refused (it holds binary
    // zeros); empty otherwise.
    wxString OpenError() const { return openError; }
    // True when the file was cut short while it was read (what was read is not the file).
    bool Changed() const;
    // File mode: a reader has taken what it needs: the pages of the mapped file leave the
    // process's memory (a page read again comes back from the file).
    void LetGoOfPages();
    // File mode: why the text ended early, when a line held binary bytes: a NUL byte, or more than
    // one control byte, which no text holds, or a run of zeros (kxTextBuffer::StopReason, or the
    // words of kxBinaryContentText for decoded text). The line reader ends the text before that
    // line, so that no reader walks the binary rest of a file whose first block was text, and
    // the readers see the whole lines before it. Empty otherwise.
    std::string BinaryContent() const { return binaryContent; }
    // File mode: where a run of zeros inside the text was passed over (kxTextBuffer::GapReason),
    // when a file opened to keep its text before binary bytes had text after them again.
    std::string ZerosPassed() const { return zerosPassed; }
    // File mode, when ZerosPassed: for each run, the line read that follows it (see
    // kxTextBuffer::JoinLines). A step whose lines reach across one is none of the file's.
    const std::vector<uint64_t>& JoinLines() const { return joinLines; }
    // A trajectory reader left out a step that a run of zeros passed over cut: its number among
    // the steps read (the one the steps after it take its place).
    void NoteStepCut(size_t step) { stepsCut.push_back(step); }
    const std::vector<size_t>& StepsCut() const { return stepsCut; }
    // File mode, when runs of zeros were passed over: the text loses the steps they cut
    // (kxLeaveOutCutSteps over JoinLines, `startsStep` telling the line each step's text begins
    // at), each is noted as NoteStepCut does, and the reader is back before the first line. The
    // whole text comes back for the next reading (WatchEnd). Only the runs whose join line comes
    // after line `after` count: the lines up to it are left as they are. False, nothing changed,
    // otherwise.
    bool LeaveOutCutSteps(const std::function<bool(std::string_view)>& startsStep, uint64_t after = 0);
    // File mode, after zeros stopped the text (BinaryContent): true when they stopped it inside a
    // line, which is then the last line, without a line end.
    bool EndsInsideLine() const { return stopInsideLine; }
    // File mode, when EndsInsideLine: true when that last line lost numbers by the one rule for a
    // line cut inside its numbers (kxLastLineLacksNumbers): it is not read as whole numbers.
    bool LastLineLacksNumbers() const;
    // File mode, after zeros stopped the text: true when text comes again after them, which is
    // not read (kxTextBuffer::TextAfterStop).
    bool TextAfterZeros() const { return textAfterZeros; }
    // File mode: true once a reader asked for a line after the last one, or took a last line that
    // zeros stopped: the text may have gone on behind what it read.
    bool ReadToEnd() const { return reachedEnd; }
    // From now on ReadToEnd tells of the reading that follows (a reader's, after the detection's).
    void WatchEnd();
    // File mode, when EndsInsideLine: the text ends before that last line from now on (the reader
    // is back before the first line); false, and nothing changed, otherwise.
    bool DropCutLine();
    // Memory mode, for lines taken from a file: the line of that file (from 1) each line stands
    // on, one per line (any other count is not taken). The lines a reader names are then the file's.
    void SetFileLines(std::vector<uint64_t> numbers);
    // The line of the file (from 1) that the line read last stands on: in memory mode as
    // SetFileLines gave it, else its place among the lines; 0 before the first line.
    uint64_t FileLine() const;
    // The first line delivered that holds a control byte which no text holds (a colour
    // code's escape and a vertical tab aside), as "Line 12 holds a control byte (in \"?ATOM\")";
    // empty when none did. A byte that spoils the words a file's kind is told by leaves the file
    // unrecognised: this names where it stands.
    std::string ControlLine() const { return controlLine; }
    // ---- Stray control bytes: every line delivered is judged by the stray-byte rule
    // (kxStraySpoils), under the rule the reader gave.
    // The reader's rule for the lines it reads (comment marks, its classifier); WatchEnd forgets it.
    void SetLineRule(const kxLineRule& rule);
    // The line read last is free text (a title, a comment): a control byte in it is a character.
    void FreeText();
    // The first line delivered since WatchEnd that a stray byte spoils (the file's line, from 1),
    // and why ("line 12: a control byte stands inside the number ..."); 0 and empty when none.
    uint64_t StrayLine() const { return strayLine; }
    std::string StraySaid() const { return straySaid; }
    // A reader that walks the file's text itself found line `line` spoiled so (`said` as above).
    void NoteStray(uint64_t line, std::string said);
    // From now on the text ends before StrayLine(), whose words BinaryContent() gives (the damage
    // is then DamageKind::Stray), and the reader is back before the first line: the reading
    // again keeps what came before the damage. False, nothing changed, when there is no such
    // line or it is none of the file's own text (an include file's line).
    bool EndBeforeStray();
    // What ended the text early (BinaryContent): nothing, binary bytes, a run of zeros (a
    // killed job's), or a line a stray byte spoils.
    enum class Damage { None, Binary, Zeros, Stray };
    Damage DamageKind() const { return binaryContent.empty() ? Damage::None : damage; }

    // File mode: drops the lines; the reader is at its end until the next ropen.
    void close();

    // The buffer of `size` bytes that getline fills; not owned. Reading needs it (a size of 0
    // counts as no buffer).
    void SetLine(unsigned int size, char* buffer);
    // The next line into the buffer; true when a line was delivered (it may be empty), false at
    // the end or without a buffer.
    bool getline();
    // The line read last into the buffer again; false only without a buffer.
    bool re_getline();
    // File mode: moves to the next line as getline does and gives it as a view into the file's
    // text (valid while the file stays open), when the line is plain ASCII without NUL or other
    // control bytes, which getline would deliver unchanged. Otherwise nothing moves and the answer
    // is false: the caller takes the line through getline.
    bool NextAsciiView(std::string_view& out);
    bool eof() const;
    // File mode, one file without include files, after a line was read and before the end: the
    // text after the line read last, for a caller that finds whole lines there itself. Otherwise
    // empty.
    std::string_view TextAhead() const;
    // Moves on over the first `lines` lines of TextAhead(), which take `bytes` bytes and each end
    // at a line feed (the caller counted them; a line end of another kind would count as one more
    // line). The last of them becomes the line read last, as if getline had read them one by one;
    // false (nothing moved) when TextAhead() is shorter or does not end a line there.
    bool SkipAhead(size_t bytes, uint64_t lines);
    // Back to before the first line.
    void seekg();

    // Inserts the lines of the include file `name` (taken relative to the directory of the file
    // being read), then one empty line, behind the current line; the next getline gives the first
    // included line. A file that cannot be read inserts nothing. The second form inserts `extra`
    // as one more line after the block when the file was read.
    void merge(const wxString& name);
    void merge(const wxString& name, const wxString& extra);

    // Up to 20 lines before the line read last (file mode), or the line read last (memory mode).
    // Very long lines are shortened to their first 4096 bytes.
    void GetLast20(wxArrayString* out) const;
    uint64_t GetLineCount() const;
    // True for a reader over lines in memory (a document made from lines has no file to map).
    bool InMemory() const { return inMemory; }
    // Bytes of the line read last, whole (also when it did not fit the buffer).
    size_t GetCurrentSize() const { return cur.size(); }
    // The whole line read last, however long (the buffer may hold only part of it or nothing).
    wxString CurrentLineText() const;
    // File mode: index of the line read last; memory mode: number of lines delivered.
    uint64_t GetCurrentLine() const;
    wxString GetPath() const;

private:
    // File mode: the text is the file and the include files merged into it, each a piece read in
    // place, line by line. An include is spliced into the piece that held the current line, at
    // the byte where that line ended; rewinding reads the splices again in the same order.
    struct Splice {
        size_t at;     // byte offset in the holding piece
        size_t piece;  // index into pieces
    };
    struct Piece {
        std::string_view text;
        unsigned depth = 0;             // include nesting that brought the piece in
        size_t pos = 0;                 // where its next line starts
        std::vector<Splice> splices;    // in reading order
        size_t nextSplice = 0;
    };
    // A line as it stands in its piece; `raw` lines are the file's bytes in an encoding that is
    // only looked at when a byte beyond ASCII needs it.
    struct LineRef {
        const char* data = "";
        size_t size = 0;
        bool raw = false;
    };

    bool Load(const wxString& fileName);
    bool Merge(const wxString& name, const wxString* extra);
    bool CopyOut(std::string_view text, bool convertFromUtf8);
    // Enters and leaves pieces until the innermost one being read has a line at its position;
    // false when the text has no further line. Moves no line.
    bool Settle();
    // The line at the position of the innermost piece being read, and where the next one starts.
    LineRef LineAt(const Piece& piece, size_t* after) const;
    void Moved(const LineRef& line, unsigned depth);
    // File mode: tells how far reading has come; false (and the text ended) once the person has
    // stopped the read.
    bool GoesOn();
    // A line's text as UTF-8: itself, or its ISO-8859-1 bytes converted into `store`.
    std::string_view Utf8Of(const LineRef& line, std::string& store) const;
    uint64_t FileLineCount() const;

    char* lineBuffer = nullptr;
    unsigned int lineSize = 0;
    const bool inMemory;
    wxString path;
    wxString openError;
    std::string binaryContent;
    std::string zerosPassed;
    std::vector<uint64_t> joinLines;
    std::vector<size_t> stepsCut;
    // After LeaveOutCutSteps: where lines of the file went (kxLeaveOutCutSteps' lineShift), so that
    // a line is named as the file's.
    std::vector<std::pair<uint64_t, uint64_t>> lineShift;
    // LeaveOutCutSteps: the text without the steps cut, and the whole text it stands for.
    std::string withoutCut;
    std::string_view wholeText;
    bool stepsLeftOut = false;
    void RestoreWholeText();
    bool binaryAllowed = false;
    bool keepTextBefore = false;
    bool stopInsideLine = false;
    bool textAfterZeros = false;
    bool reachedEnd = false;
    std::string controlLine;
    Damage damage = Damage::None;
    std::unique_ptr<kxLineRule> lineRule;
    uint64_t strayLine = 0;
    std::string straySaid;
    size_t strayStart = SIZE_MAX;  // where that line begins in the file's text (memory mode: its index)
    // Judges line `number` (which begins at `start`) by the stray-byte rule.
    void JudgeStray(uint64_t number, size_t start, std::string_view line);
    // After a line of the file itself was delivered: notes whether it was the last one that zeros
    // stopped.
    void Delivered(const Piece& pc, std::string_view line);
    // Notes a control byte of line `number` as ControlLine tells it.
    void NoteControlBytes(uint64_t number, std::string_view line);
    std::vector<uint64_t> fileLineOf;  // memory mode: see SetFileLines
    std::string current;       // memory mode: the line as delivered; file mode: a converted line
    std::string_view cur;      // the line read last (file mode: UTF-8)

    // Memory mode.
    wxArrayString lines;
    size_t lineIndex = 0;
    size_t lineCount = 0;

    // File mode.
    bool isOpen = false;
    std::unique_ptr<kxTextBuffer> file;  // mapped, or the decoded text of a file with a byte-order mark
    bool fileRaw = false;                // the file's own bytes: each line UTF-8 if valid, else ISO-8859-1
    std::vector<std::unique_ptr<std::string>> includeTexts;
    std::vector<Piece> pieces;           // [0] is the file
    std::vector<size_t> reading;         // pieces being read, the innermost last
    bool fresh = false;                  // before the first line (after opening or rewinding)
    bool past = false;                   // the empty line after the last has been delivered
    uint64_t cursor = 0;
    unsigned curDepth = 0;
    mutable uint64_t fileLines = UINT64_MAX;    // lines of the file itself, counted when first asked for
    uint64_t mergedLines = 0;
    uint64_t mergedBytes = 0;
    // The lines read last, oldest first from recentHead (for GetLast20).
    static const size_t kRecent = 21;
    LineRef recent[kRecent];
    size_t recentHead = 0, recentCount = 0;
};
