/*
 * Parses 3-D grids from two text formats, XSF data grids and Elk point lists, and hands them to a
 * data page. kxReadGridPage opens the page's file, runs the parser passed to it over the whole
 * text, and gives the page its sets only when opening and parsing both succeeded. The parsers walk
 * the text line by line, turn lines into doubles with LineNumbers, and let GridSizes check the
 * sizes before memory is reserved. Failures travel back as an error string, which kxReadGridPage
 * shows with the format and file name.
 */
#include "import/GridFiles.h"
#include "base/kxLineSaid.h"

#include "base/kxUi.h"

#include <wx/filename.h>

#include <cctype>
#include <cmath>
#include <memory>

using vaspfile::LineCursor;
using vaspfile::ScanDouble;
using vaspfile::TextBuffer;

namespace {

// Counting the carriage return as blank lets lines with Windows endings parse like others.
bool GridFilesBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// The result is a view into the same text, so it is valid only as long as that text is.
std::string_view GridFilesTrim(std::string_view s)
{
    while (!s.empty() && GridFilesBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && GridFilesBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Only `s` is raised to capitals, so `prefix` must be given in capitals or it can never match.
bool StartsNoCase(std::string_view s, std::string_view prefix)
{
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::toupper((unsigned char)s[i]) != prefix[i]) return false;
    return true;
}

// All numbers of a line; false (with the word that is not one) when the line holds anything else.
bool LineNumbers(std::string_view line, std::vector<double>& out, std::string& bad)
{
    out.clear();
    const char* p = line.data();
    const char* end = p + line.size();
    for (;;) {
        while (p < end && GridFilesBlank(*p)) ++p;
        if (p >= end) return true;
        double v;
        const char* start = p;
        // A number must run up to a blank or the end of the line: "1.5abc" is refused as a whole
        // word, and so are infinities and NaN.
        if (!ScanDouble(p, end, v) || (p < end && !GridFilesBlank(*p)) || !std::isfinite(v)) {
            const char* q = start;
            while (q < end && !GridFilesBlank(*q)) ++q;
            // The word is cut to 30 characters to keep the error message short.
            bad.assign(start, size_t(std::min<ptrdiff_t>(q - start, 30)));
            return false;
        }
        out.push_back(v);
    }
}


// The grid sizes of a header; each at least `least`, their product no more than the text can
// hold at `bytesPerValue` bytes a value.
bool GridSizes(const double n[3], long least, size_t bytesLeft, size_t bytesPerValue, int out[3], int64_t* count,
               std::string& error)
{
    // Held as a double because three sizes of up to 1e9 multiply to 1e27, which would overflow a
    // 64-bit integer before the check below could refuse it.
    double product = 1;
    for (int k = 0; k < 3; ++k) {
        if (n[k] != std::floor(n[k]) || n[k] < double(least) || n[k] > 1e9) {
            error = "the grid size " + wxString::FromCDouble(n[k]).utf8_string() +
                    " is not a whole number of at least " + std::to_string(least) + ".";
            return false;
        }
        out[k] = int(n[k]);
        product *= n[k];
    }
    // One value of slack is allowed because the last number needs no separator after it. With 2
    // bytes a value, 10 x 10 x 10 points need at least 1998 bytes of remaining text. This also
    // bounds the later reserve by the size of the file, whatever the header claims.
    if (product * double(bytesPerValue) > double(bytesLeft) + double(bytesPerValue)) {
        error = "the grid of " + std::to_string(out[0]) + " x " + std::to_string(out[1]) + " x " +
                std::to_string(out[2]) + " points is larger than the file can hold.";
        return false;
    }
    *count = int64_t(product);
    return true;
}

// An empty set gets the range 0 to 0.
void GridFilesRange(vaspGridSet& s)
{
    s.minValue = s.values.empty() ? 0 : s.values[0];
    s.maxValue = s.minValue;
    for (double v : s.values) {
        if (v < s.minValue) s.minValue = v;
        if (v > s.maxValue) s.maxValue = v;
    }
}

}  // namespace

// Collects every 3-D grid of the text in file order. On failure `out` may still hold the grids
// finished before the bad one, so callers must go by the return value.
bool kxParseXsfGrids(std::string_view text, std::vector<vaspGridSet>& out, std::string& error)
{
    out.clear();
    LineCursor cur(text);
    std::string_view line;
    std::vector<double> nums;
    std::string bad;
    while (cur.Next(line)) {
        std::string_view t = GridFilesTrim(line);
        std::string_view name;
        if (StartsNoCase(t, "BEGIN_DATAGRID_3D"))
            name = t.substr(17);
        else if (StartsNoCase(t, "DATAGRID_3D_"))
            name = t.substr(12);
        else
            continue;
        while (!name.empty() && name.front() == '_') name.remove_prefix(1);

        // Header: three sizes, the origin and three spanning vectors, then the values.
        std::vector<double> head;
        vaspGridSet set;
        int n[3] = {0, 0, 0};
        // `general` is the number of values the header announces, `taken` the number read so far,
        // including those dropped as repeats.
        int64_t general = 0, taken = 0;
        bool ended = false;
        while (cur.Next(line)) {
            t = GridFilesTrim(line);
            if (StartsNoCase(t, "END_DATAGRID_3D")) {
                ended = true;
                break;
            }
            if (!LineNumbers(t, nums, bad)) {
                error = kxLineSaid(cur.LineNumber(), "\"" + bad + "\" is not a number.");
                return false;
            }
            for (double v : nums) {
                // The first 15 numbers are the header (3 sizes, 3 for the origin, 9 for the
                // vectors), however they are spread over lines. Origin and vectors are counted but
                // not stored in the set.
                if (head.size() < 15) {
                    head.push_back(v);
                    if (head.size() == 3) {
                        // At least 2 points per axis, since dropping the repeated one must leave
                        // something.
                        if (!GridSizes(head.data(), 2, text.size() - cur.Offset(), 2, n, &general, error)) {
                            error = kxLineSaid(cur.LineNumber(), error);
                            return false;
                        }
                        set.nx = n[0] - 1;
                        set.ny = n[1] - 1;
                        set.nz = n[2] - 1;
                        // A 3 x 3 x 3 grid lists 27 values, of which 2 x 2 x 2 = 8 are kept.
                        set.count = int64_t(set.nx) * set.ny * set.nz;
                        set.values.reserve(size_t(set.count));
                    }
                    continue;
                }
                if (taken >= general) {
                    error = kxLineSaid(cur.LineNumber(), "the grid holds more than its " + std::to_string(general) + " values.");
                    return false;
                }
                // The far faces repeat the near ones: keep the periodic part.
                int64_t i = taken % n[0], j = (taken / n[0]) % n[1], k = taken / (int64_t(n[0]) * n[1]);
                // The first index runs fastest. In a 3 x 3 x 3 grid value 4 is (1, 1, 0) and is
                // kept; value 5 is (2, 1, 0), on the far face, and is dropped.
                if (i < n[0] - 1 && j < n[1] - 1 && k < n[2] - 1) set.values.push_back(v);
                ++taken;
            }
        }
        // Tested before the value count, because with fewer than three header numbers `general` is
        // still 0 and the next test would pass.
        if (head.size() < 15) {
            error = "the grid header (sizes, origin and spanning vectors) is incomplete.";
            return false;
        }
        if (taken < general) {
            error = "the grid ends after " + std::to_string(taken) + " of " + std::to_string(general) + " values.";
            return false;
        }
        if (!ended) {
            error = "the grid is not closed by END_DATAGRID_3D: the file is cut short.";
            return false;
        }
        // An unnamed grid is numbered by its place among all grids, so a second one becomes "grid
        // 2".
        set.name = name.empty() ? wxString::Format("grid %zu", out.size() + 1)
                                : wxString::FromUTF8(name.data(), name.size());
        GridFilesRange(set);
        out.push_back(std::move(set));
    }
    if (out.empty()) {
        error = "the file holds no 3-D data grid (BEGIN_DATAGRID_3D).";
        return false;
    }
    return true;
}

// Reads a size line followed by one "x y z value" line per point. `out` is left untouched when the
// header is refused.
bool kxParseElkGrid3D(std::string_view text, vaspGridSet& out, std::string& error)
{
    LineCursor cur(text);
    std::string_view line;
    std::vector<double> nums;
    std::string bad;
    while (cur.Next(line) && GridFilesTrim(line).empty()) {
    }
    std::string_view head = GridFilesTrim(line);
    // "n1 n2 n3 : grid size"
    size_t colon = head.find(':');
    // Without a colon, substr takes the whole line, so a bare "n1 n2 n3" is accepted too.
    if (head.empty() || !LineNumbers(head.substr(0, colon), nums, bad) || nums.size() != 3) {
        error = "the first line does not give the grid size \"n1 n2 n3\".";
        return false;
    }
    int n[3];
    int64_t count = 0;
    // A point line holds four numbers: at least eight bytes.
    if (!GridSizes(nums.data(), 1, text.size() - cur.Offset(), 8, n, &count, error)) {
        error = "line 1: " + error;
        return false;
    }
    out = vaspGridSet();
    out.nx = n[0];
    out.ny = n[1];
    out.nz = n[2];
    out.count = count;
    out.values.reserve(size_t(count));
    // Reading stops at the announced count; whatever follows the last point is not looked at.
    while (int64_t(out.values.size()) < count && cur.Next(line)) {
        std::string_view t = GridFilesTrim(line);
        if (t.empty()) continue;
        if (!LineNumbers(t, nums, bad)) {
            error = kxLineSaid(cur.LineNumber(), "\"" + bad + "\" is not a number.");
            return false;
        }
        if (nums.size() != 4) {
            error = kxLineSaid(cur.LineNumber(), "a point \"x y z value\" was expected.");
            return false;
        }
        // The coordinates must be valid numbers but are not kept; a point's place follows from its
        // order in the file.
        out.values.push_back(nums[3]);
    }
    if (int64_t(out.values.size()) < count) {
        error = "the file ends after " + std::to_string(out.values.size()) + " of " + std::to_string(count) + " points.";
        return false;
    }
    GridFilesRange(out);
    return true;
}

// Wraps the single-grid parser in the form kxReadGridPage expects, leaving `out` empty on failure.
bool kxParseElkGrid3DSets(std::string_view text, std::vector<vaspGridSet>& out, std::string& error)
{
    out.assign(1, vaspGridSet());
    if (kxParseElkGrid3D(text, out[0], error)) return true;
    out.clear();
    return false;
}

// Returns 0 when the page was filled, and -1 otherwise, with the page's sets not replaced. Except
// for a null page, each failure is shown to the user.
int kxReadGridPage(vaspGridPage* page, const wxString& format, kxGridParser parse)
{
    if (!page) return -1;
    const wxString file = page->dataFile;
    if (file.empty()) {
        kxGetUi().Message(format + ": no grid file is named for this data.");
        return -1;
    }
    if (!wxFileName::FileExists(file)) {
        kxGetUi().Message(format + ": the grid file " + file + " was not found.");
        return -1;
    }
    TextBuffer buf;
    std::string error;
    std::vector<vaspGridSet> sets;
    bool read = buf.Open(std::string(file.fn_str()), error) && parse(buf.View(), sets, error);
    // Asked after parsing, so a file altered in the meantime is refused even if it parsed, and
    // this message replaces the parser's own.
    if (buf.Changed()) {
        error = kxFileChangedMessage;
        read = false;
    }
    if (!read) {
        kxGetUi().Message(format + ": " + file + ": " + wxString::FromUTF8(error));
        return -1;
    }
    std::vector<std::shared_ptr<vaspGridSet>> taken;
    for (vaspGridSet& g : sets) {
        auto s = std::make_shared<vaspGridSet>(std::move(g));
        // The Elk parser sets no name, so its grid is shown under the file's name.
        if (s->name.empty()) s->name = wxFileName(file).GetFullName();
        taken.push_back(std::move(s));
    }
    page->TakeSets(std::move(taken));
    // These files keep n points per cell; the point after the last is the first again.
    page->span = kxGridSpan::Periodic;
    return 0;
}
