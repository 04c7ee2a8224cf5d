// Record-oriented input and output with the rules of vorbin's file formats: whole-line records,
// free-format ("list-directed") reads and fixed-width numeric output fields.
#pragma once

#include <cstddef>
#include <istream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vorbin {

// An input or file failure the program does not recover from: reported on the error stream, after
// which vorbin ends with a non-zero status (the rows printed before stay on standard output).
class FatalRead : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// True for a byte that no text holds: a control character other than tab, line feed, form feed
// and carriage return (NUL among them), or DEL.
inline bool isControlByte(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    return (u < 0x20 && u != '\t' && u != '\n' && u != '\r' && u != '\f') || u == 0x7F;
}

// A source of input records (lines without their line end).
class RecordSource {
public:
    virtual ~RecordSource() = default;
    // Fetches the next record; the view stays valid until the next call. False at end of file or
    // on a read error (error() then tells which).
    virtual bool next(std::string_view& record) = 0;
    virtual bool error() const { return false; }
    // Number of records fetched so far (the current record's line number).
    virtual long long line() const = 0;
};

// Lines of a file, read in large blocks: one pass, no allocation per line. A trailing carriage
// return is dropped; a line longer than kMaxRecord is cut there (the rest is skipped).
class FileLines : public RecordSource {
public:
    static constexpr std::size_t kMaxRecord = 1 << 20;
    FileLines() = default;
    ~FileLines() override;
    FileLines(const FileLines&) = delete;
    FileLines& operator=(const FileLines&) = delete;

    // Opens an existing regular file for reading; false when that is not possible.
    bool open(const std::string& path);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    bool next(std::string_view& record) override;
    // The next record whose first character that is not a blank (' ') is one of the three
    // `letters` or a control byte (isControlByte: the caller judges whether it spoils a line it
    // looks for), or that holds a NUL byte anywhere (zeros over the text may have covered a line it
    // looks for); the records before it are passed over (and counted in line()), as if fetched
    // with next() and dropped. Most lines of a large file are passed over without being made
    // into records.
    bool nextStartingWith(std::string_view& record, const char (&letters)[3]);
    bool error() const override { return error_; }
    long long line() const override { return line_; }
    // The record fetched last (by next(), or by a read from this source), valid until the next
    // fetch; empty at the end of the file.
    std::string_view lastRecord() const { return last_; }

private:
    bool fetch(std::string_view& record);
    bool fill();
    // Moves begin_ over the whole lines in the buffer whose first non-blank character comes
    // before their line end and is none of `letters`.
    void passOver(const char (&letters)[3]);
    int fd_ = -1;
    struct Release {
        void operator()(char* p) const;
    };
    std::unique_ptr<char[], Release> buf_;
    std::size_t begin_ = 0, end_ = 0;
    bool eof_ = false, error_ = false, skipLine_ = false;
    long long line_ = 0;
    std::string_view last_;
};

// Lines of a standard stream (for answers typed on standard input).
class StreamLines : public RecordSource {
public:
    explicit StreamLines(std::istream& in) : in_(in) {}
    bool next(std::string_view& record) override;
    bool error() const override { return in_.bad(); }
    long long line() const override { return line_; }

private:
    std::istream& in_;
    std::string current_;
    long long line_ = 0;
};

// A single record in memory (an internal file).
class SingleRecord : public RecordSource {
public:
    explicit SingleRecord(std::string_view text) : text_(text) {}
    bool next(std::string_view& record) override;
    long long line() const override { return used_ ? 1 : 0; }

private:
    std::string_view text_;
    bool used_ = false;
};

enum class ReadStatus { Ok, End, Error };

// One free-format read statement: values separated by blanks (a tab counts as a blank here) or
// commas, r*v for r copies of v, r* for r null values, an empty value between two commas leaves
// its item unchanged, a slash ends the statement (the remaining items keep their values). The
// statement continues on the next record when a record holds too few values; the rest of the
// last record used is skipped (a new statement starts with a new record).
class ListRead {
public:
    explicit ListRead(RecordSource& source) : src_(source) {}
    ReadStatus real(double& v);
    ReadStatus integer(int& v);
    ReadStatus logical(bool& v);
    // A text value: quoted with ' or " (a doubled quote stands for one), or unquoted up to the
    // first blank, comma or slash. The field is padded or cut to its capacity.
    ReadStatus text(std::string& field);
    // Reads n reals.
    ReadStatus reals(double* v, int n);

private:
    enum class Kind { Value, Null, Slash };
    ReadStatus item(Kind& kind, std::string_view& token);
    RecordSource& src_;
    std::string_view rec_;
    std::size_t pos_ = 0;
    bool haveRecord_ = false;
    bool slash_ = false;
    long long repeat_ = 0;
    Kind repeatKind_ = Kind::Null;
    std::string_view repeatToken_;
    bool repeatQuoted_ = false;
    bool quotedToken_ = false;
    std::string quoted_;
};

// Skips one record; End at end of file, Error on a read error.
ReadStatus skipRecord(RecordSource& source);

// One free-format read statement of n reals from the next record on: what ListRead(source).reals
// reads. A record of plain blank-separated numbers, as tables of positions and forces are, is
// taken without the general machinery.
ReadStatus readReals(RecordSource& source, double* v, int n);

// Parses a free-format real token (no blanks inside).
bool parseRealToken(std::string_view token, double& value);

// Output fields, right-justified; a value that does not fit prints as `width` asterisks.
void appendInt(std::string& out, long long value, int width);
void appendFixed(std::string& out, double value, int width, int decimals);

}  // namespace vorbin
