// The program's line reader. The caller hands it a character buffer once (SetLine) and then calls
// getline repeatedly; each call puts the next line into the buffer as a NUL-terminated byte string
// in the locale's multibyte encoding.
//
// File mode reads a whole text file into memory (the encoding is detected: a byte-order mark
// selects UTF-8, UTF-16 or UTF-32; otherwise valid UTF-8 is taken as UTF-8 and anything else as
// ISO-8859-1; lines end at LF, CR LF or a lone CR). It can rewind, splice an include file in behind
// the current line and report the lines before the current one. After the last line of a file it
// delivers one further empty line; only then is it at its end.
//
// Memory mode reads lines already held in an array, one entry per line; a line feed or carriage
// return at the end of an entry is dropped. It delivers no extra empty line, cuts lines that do not
// fit the buffer, turns tabs into blanks and non-ASCII characters that are not one byte in the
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
#include <string>
#include <string_view>
#include <vector>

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
    // As ropen, but keeps neither the path nor the position before the first line.
    bool wopen(const wxString& path);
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
    // text (valid while the file stays open and nothing is merged in), when the line is plain
    // ASCII without NUL bytes, which getline would deliver unchanged. Otherwise nothing moves and
    // the answer is false: the caller takes the line through getline.
    bool NextAsciiView(std::string_view& out);
    bool eof() const;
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
    size_t GetCurrentSize() const { return current.size(); }
    // The whole line read last, however long (the buffer may hold only part of it or nothing).
    wxString CurrentLineText() const;
    // File mode: index of the line read last; memory mode: number of lines delivered.
    uint64_t GetCurrentLine() const;
    wxString GetPath() const;

private:
    struct Line {
        uint64_t start;      // offset into text
        uint64_t len : 58;   // bytes, without the line end
        uint64_t depth : 6;  // include nesting that brought the line in
    };

    bool Load(const wxString& fileName);
    bool Merge(const wxString& name, const wxString* extra);
    bool CopyOut(const std::string& text, bool convertFromUtf8);

    char* lineBuffer = nullptr;
    unsigned int lineSize = 0;
    const bool inMemory;
    wxString path;
    std::string current;  // file mode: UTF-8; memory mode: the bytes as delivered

    // Memory mode.
    wxArrayString lines;
    size_t lineIndex = 0;
    size_t lineCount = 0;

    // File mode: the decoded file (UTF-8) and its lines, with the cursor on the line read last.
    bool isOpen = false;
    std::string text;
    std::vector<Line> fileLines;
    size_t cursor = 0;
    int firstLine = 0;
    uint64_t mergedBytes = 0;
};
