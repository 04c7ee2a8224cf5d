/*
 * Keeps a table of numbered units, each bound to an open C stream, and builds line-oriented file
 * routines on it. Units opens, closes, reads, writes and positions those streams; the free
 * functions below get the table passed in and change a unit's state through it. Some reopen or
 * reposition a unit the caller already holds and throw FatalRead on failure. Others pick a free
 * unit or take one by number, and report through an error code that they set.
 */
#include "Diolib.h"

#include "Ventil.h"

#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace vorbin {

namespace {

std::string upperCopy(std::string s)
{
    upper(s);
    return s;
}

// True for a directory as well, since stat succeeds on it; open() therefore tests for directories
// separately.
bool fileExists(const std::string& file)
{
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0;
}

bool isDirectory(const std::string& file)
{
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Throws, so callers need no return after it. With "reopen", 12 and "OUTCAR" the text is "vorbin:
// cannot reopen unit 12 (OUTCAR)".
[[noreturn]] void unitFailure(const char* what, int unit, const std::string& file)
{
    throw FatalRead(std::string("vorbin: cannot ") + what + " unit " + std::to_string(unit) + " (" + file + ")");
}

}  // namespace

// ------------------------------------------------------------------ units

Units::~Units()
{
    for (auto& [unit, c] : open_)
        if (c.fp) std::fclose(c.fp);
}

// The pointer leads into the table's own entry, so closing that unit invalidates it. Copy the Info
// first if it is needed afterwards.
const Units::Info* Units::inquire(int unit) const
{
    const auto it = open_.find(unit);
    return it == open_.end() ? nullptr : &it->second.info;
}

bool Units::open(int unit, const std::string& file, const std::string& status, const std::string& form,
                 const std::string& access, int recl, const std::string& position)
{
    // Units 5 and 6 are refused here, and firstFreeUnit() skips them to match.
    if (unit < 0 || unit == 5 || unit == 6 || file.empty()) return false;
    // A connected unit is released before the new file is checked, so a failure further down
    // leaves the unit unconnected.
    if (open_.count(unit)) close(unit);
    // On Linux fopen can open a directory for reading, so the read-only fallback below would
    // otherwise connect one.
    if (isDirectory(file)) return false;
    const std::string st = upperCopy(status);
    const bool exists = fileExists(file);
    std::FILE* fp = nullptr;
    if (st == "OLD" || (st == "UNKNOWN" && exists)) {
        if (!exists) return false;
        // "r+" keeps the existing contents and starts at the first byte, whereas "w+" below
        // creates or empties the file.
        fp = std::fopen(file.c_str(), "r+");
        if (!fp) fp = std::fopen(file.c_str(), "r");  // a file we may only read
    } else if (st == "NEW" || st == "UNKNOWN" || st == "REPLACE") {
        if (st == "NEW" && exists) return false;
        fp = std::fopen(file.c_str(), "w+");
    }
    // Also reached with a null stream when the status matches none of the words above.
    if (!fp) return false;
    if (upperCopy(position) == "APPEND") std::fseek(fp, 0, SEEK_END);
    Connection c;
    c.fp = fp;
    c.info.name = file;
    c.info.form = upperCopy(form);
    c.info.access = upperCopy(access);
    c.info.recl = recl;
    open_[unit] = std::move(c);
    return true;
}

bool Units::close(int unit, bool remove)
{
    const auto it = open_.find(unit);
    if (it == open_.end()) return false;
    // Copied because erase() destroys the entry before unlink needs the name.
    const std::string name = it->second.info.name;
    // fclose writes out buffered data, so a false result can mean lost output. The entry goes
    // either way, because the stream can't be used again.
    const bool closed = std::fclose(it->second.fp) == 0;
    open_.erase(it);
    if (remove && ::unlink(name.c_str()) != 0) return false;
    return closed;
}

ReadStatus Units::readLine(int unit, std::string& line)
{
    const auto it = open_.find(unit);
    if (it == open_.end()) return ReadStatus::Error;
    std::FILE* fp = it->second.fp;
    line.clear();
    int c;
    // Tells an empty line from the end of the file: a lone newline gives Ok with empty text, and a
    // last line without a newline still counts as Ok.
    bool any = false;
    while ((c = std::fgetc(fp)) != EOF) {
        any = true;
        if (c == '\n') break;
        line += static_cast<char>(c);
    }
    if (std::ferror(fp)) return ReadStatus::Error;
    if (!any) return ReadStatus::End;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return ReadStatus::Ok;
}

bool Units::writeLine(int unit, const std::string& line)
{
    const auto it = open_.find(unit);
    if (it == open_.end()) return false;
    // Reading and writing share one stream: reposition before switching direction.
    std::fseek(it->second.fp, 0, SEEK_CUR);
    return std::fputs(line.c_str(), it->second.fp) >= 0 && std::fputc('\n', it->second.fp) != EOF;
}

bool Units::rewind(int unit)
{
    const auto it = open_.find(unit);
    if (it == open_.end()) return false;
    return std::fseek(it->second.fp, 0, SEEK_SET) == 0;
}

bool Units::toEnd(int unit)
{
    const auto it = open_.find(unit);
    if (it == open_.end()) return false;
    return std::fseek(it->second.fp, 0, SEEK_END) == 0;
}

// ------------------------------------------------------------------ routines

namespace {

enum class Reopen { Append, Start, Empty };

// Close the unit and open the same file again: flushed and at its end, at its start, or emptied.
void closeAndReopen(Units& units, int unit, Reopen how)
{
    if (unit <= 0 || unit == 5 || unit == 6 || !Units::exists(unit)) return;
    const Units::Info* info = units.inquire(unit);
    if (!info || length(info->name) == 0) return;
    // A copy, because close() erases the entry that info points to.
    const Units::Info saved = *info;
    const std::string name = saved.name.substr(0, static_cast<std::size_t>(length(saved.name)));
    // For Empty the file is deleted here, and the UNKNOWN open below then creates it anew.
    if (!units.close(unit, how == Reopen::Empty)) unitFailure("close", unit, name);
    const bool direct = saved.access.compare(0, 6, "DIRECT") == 0;
    bool ok;
    if (direct) ok = units.open(unit, name, "UNKNOWN", "UNFORMATTED", "DIRECT", saved.recl);
    else ok = units.open(unit, name, "UNKNOWN", saved.form, saved.access, 0, how == Reopen::Append ? "APPEND" : "ASIS");
    if (!ok) unitFailure("reopen", unit, name);
}

int firstFreeUnit(const Units& units)
{
    for (int unit = 1; unit <= 99; ++unit) {
        if (unit == 5 || unit == 6) continue;
        if (!units.connected(unit)) return unit;
    }
    return -1;
}

}  // namespace

void wforce(Units& units, int unit) { closeAndReopen(units, unit, Reopen::Append); }

void reopen(Units& units, int unit) { closeAndReopen(units, unit, Reopen::Start); }

void clean(Units& units, int unit) { closeAndReopen(units, unit, Reopen::Empty); }

void append(Units& units, int unit)
{
    // Reading to the end of file and stepping back over the end-of-file mark leaves the unit
    // after its last line. A unit without a file is left alone.
    if (unit <= 0 || unit == 5 || unit == 6 || !Units::exists(unit) || !units.inquire(unit)) return;
    if (!units.toEnd(unit)) unitFailure("position", unit, units.inquire(unit)->name);
}

void erase(Units& units, const std::string& file, int& error)
{
    const int unit = firstFreeUnit(units);
    if (unit < 0) {
        error = kDioNoFreeUnit;
        return;
    }
    error = kDioOk;
    // UNKNOWN creates a missing file, which is then deleted again, so erasing a file that doesn't
    // exist ends with kDioOk.
    if (!units.open(unit, file, "UNKNOWN")) {
        error = kDioOpenFailed;
        return;
    }
    if (!units.close(unit, true)) error = kDioEndOrError;
}

int nxtfru(const Units& units) { return firstFreeUnit(units); }

void rdline(Units& units, const std::string& file, int number, std::string& line, int& error)
{
    assignField(line, {});
    const int unit = firstFreeUnit(units);
    if (unit < 0) {
        error = kDioNoFreeUnit;
        return;
    }
    error = kDioOk;
    // The line was already reset above, so a number of zero or less returns that with kDioOk and
    // opens no file.
    if (number <= 0) return;
    if (!units.open(unit, file, "UNKNOWN")) {
        error = kDioOpenFailed;
        return;
    }
    std::string text;
    // Lines are counted from 1 and each read overwrites text: for number 3, two lines are dropped
    // and the third is kept. A shorter file gives kDioEndOrError.
    for (int i = 1; i <= number; ++i) {
        if (units.readLine(unit, text) != ReadStatus::Ok) {
            error = kDioEndOrError;
            units.close(unit);
            return;
        }
    }
    assignField(line, text);
    if (!units.close(unit)) error = kDioOpenFailed;
}

// On success the unit stays connected, positioned just after the matching line, so the caller
// reads on from there and closes it. On failure it is closed, even if the caller had connected it
// beforehand.
void rdpos(Units& units, const std::string& file, int unit, const std::string& search, int& error)
{
    error = kDioOk;
    // A unit that is already connected is searched as it is, and file is ignored.
    if (!units.connected(unit) && !units.open(unit, file, "UNKNOWN")) {
        error = kDioOpenFailed;
        units.close(unit);
        return;
    }
    units.rewind(unit);
    std::string work = makeField(255, search);
    int n = 0;
    strip(work, n, 'L');
    // Views the buffer of work, which must stay unchanged during the search. With n at 0 the
    // pattern is empty and the first line read matches.
    const std::string_view pattern(work.data(), static_cast<std::size_t>(n));
    std::string text, line(255, ' ');
    for (;;) {
        if (units.readLine(unit, text) != ReadStatus::Ok) {
            error = kDioEndOrError;
            units.close(unit);
            return;
        }
        assignField(line, text);
        if (length(line) < n) continue;
        if (line.find(pattern) != std::string::npos) return;
    }
}

}  // namespace vorbin
