// Writing the sorted print list: the EPS or XFig frame and one statement per entry, far first.
#include "print/korvixPrint.h"

#include "base/kxUi.h"
#include "document/kxCore.h"
#include "export/ExportText.h"
#include "model/mol.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"
#include "print/PrintProlog.h"
#include "base/PrivateFileWriter.h"
#include "document/Korvix_molecule.h"
#include "model/Matrix_Ops.h"
#include "model/Quaternion.h"
#include "model/VolumeData.h"

#include <wx/filename.h>

#include <algorithm>
#include <array>
#include <set>
#include <tuple>
#include <climits>
#include <limits>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kPrintWriterVersion = "2.1.0";

// Width of the bounding-box line: "%%BoundingBox:" and four fields wide enough for any value the
// box is clamped to, so that the final line always fits over its placeholder.
constexpr size_t kBoxLine = 14 + 4 * 14;
constexpr double kBoxLimit = 99999999999.0;

// The smallest circle radius, in XFig units, that XFig readers accept.
constexpr int kFigLeastRadius = 5;

// Face corners are written in tenths of a written unit, within these bounds.
constexpr double kTenthsLimit = 1e15;

// A number of tenths as PostScript reads it, as short as it goes: 12.5, -.3, 4, 0.
void AppendTenths(std::string& out, long long tenths)
{
    if (tenths < 0) {
        out += '-';
        tenths = -tenths;
    }
    const long long whole = tenths / 10;
    const int tenth = int(tenths % 10);
    if (whole != 0 || tenth == 0) out += std::to_string(whole);
    if (tenth != 0) {
        out += '.';
        out += char('0' + tenth);
    }
}

// A number with at most `decimals` decimals, without the zeros that say nothing (.68 for 0.68,
// 1 for 1.00).
std::string ShortNumber(double v, int decimals)
{
    std::string s = kxFormatC("%.*f", decimals, v);
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    if (s.rfind("0.", 0) == 0) s.erase(0, 1);
    else if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
    if (s == "-0") s = "0";
    return s;
}

std::string BoxLine(double x0, double y0, double x1, double y1)
{
    auto clamp = [](double v) { return std::isfinite(v) ? std::clamp(v, -kBoxLimit, kBoxLimit) : 0.0; };
    std::string line = kxFormatC("%%%%BoundingBox: %8.0f %8.0f %8.0f %8.0f", clamp(x0), clamp(y0), clamp(x1), clamp(y1));
    if (line.size() < kBoxLine) line.append(kBoxLine - line.size(), ' ');
    return line + "\n";
}

// A text inside a PostScript string: its parentheses and backslashes escaped.
std::string PsText(const wxString& text)
{
    std::string out;
    for (char c : std::string(text.utf8_str())) {
        if (c == '(' || c == ')' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// A text of an XFig text object: backslashes doubled (the object ends with "\001").
std::string FigText(const wxString& text)
{
    std::string out;
    for (char c : std::string(text.utf8_str())) {
        if (c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// An XFig text object in black Helvetica, its baseline starting at `point` (an XFig point), of
// `size` written units: four XFig units a written unit, 1200 to the inch.
std::string FigLabel(const std::string& text, const std::string& point, double size)
{
    const double units = 4 * size;
    const int points = std::max(1, int(std::lround(units * 72 / 1200)));
    return kxFormatC("4 0 0 0 0 16 %d 0.000 4 %d %d ", points, int(std::lround(0.7 * units)),
                     int(std::lround(0.6 * units * double(text.size())))) +
           point + " " + FigText(wxString::FromUTF8(text)) + "\\001\n";
}

// Which faces of a painter-sorted page can be seen. Going from the nearest face to the farthest,
// a face is left out when every sample of a coverage mask over its box, widened by its outline
// and one sample more, is already inside a nearer filled face: whatever it would paint, nearer
// faces paint over. Samples are the cell centres of a grid of about a quarter of a page point,
// so faces that share an edge leave no seam between them.
class CoverMask {
public:
    // `cell` is the grid step and `margin` the widening of a face's box, both in page units;
    // [x0, x1] x [y0, y1] the box of every face.
    CoverMask(double x0, double y0, double x1, double y1, double cell, double margin)
        : x0_(x0), y0_(y0), margin_(margin)
    {
        constexpr double kMaxSide = 4096;
        cell_ = std::max({cell, (x1 - x0) / kMaxSide, (y1 - y0) / kMaxSide});
        if (!(cell_ > 0) || !std::isfinite(cell_)) return;
        w_ = int(std::ceil((x1 - x0) / cell_)) + 3;
        h_ = int(std::ceil((y1 - y0) / cell_)) + 3;
        covered_.assign(size_t(w_) * size_t(h_), 0);
    }
    bool Usable() const { return !covered_.empty(); }

    // Whether a face with these corners is wholly under the nearer filled faces marked so far.
    bool Hidden(const double (*c)[2], int n) const
    {
        int i0, i1, j0, j1;
        if (!Range(c, n, margin_ + cell_, i0, i1, j0, j1)) return false;
        for (int j = j0; j <= j1; ++j)
            for (int i = i0; i <= i1; ++i)
                if (!covered_[size_t(j) * size_t(w_) + size_t(i)]) return false;
        return true;
    }
    // Marks the samples inside a filled face (crossing-number test).
    void Cover(const double (*c)[2], int n)
    {
        int i0, i1, j0, j1;
        if (!Range(c, n, 0, i0, i1, j0, j1)) return;
        for (int j = j0; j <= j1; ++j) {
            const double y = y0_ + (j + 0.5) * cell_;
            for (int i = i0; i <= i1; ++i) {
                const double x = x0_ + (i + 0.5) * cell_;
                bool inside = false;
                for (int a = 0, b = n - 1; a < n; b = a++)
                    if ((c[a][1] > y) != (c[b][1] > y) &&
                        x < c[b][0] + (y - c[b][1]) * (c[a][0] - c[b][0]) / (c[a][1] - c[b][1]))
                        inside = !inside;
                if (inside) covered_[size_t(j) * size_t(w_) + size_t(i)] = 1;
            }
        }
    }

private:
    // The sample columns and rows of a face's box widened by `widen`; false when it is not
    // finite or reaches past the grid (such a face is neither hidden nor hides).
    bool Range(const double (*c)[2], int n, double widen, int& i0, int& i1, int& j0, int& j1) const
    {
        double lo[2] = {c[0][0], c[0][1]}, hi[2] = {c[0][0], c[0][1]};
        for (int k = 1; k < n; ++k)
            for (int d = 0; d < 2; ++d) lo[d] = std::min(lo[d], c[k][d]), hi[d] = std::max(hi[d], c[k][d]);
        const double fi0 = std::floor((lo[0] - widen - x0_) / cell_ - 0.5), fi1 = std::ceil((hi[0] + widen - x0_) / cell_ - 0.5);
        const double fj0 = std::floor((lo[1] - widen - y0_) / cell_ - 0.5), fj1 = std::ceil((hi[1] + widen - y0_) / cell_ - 0.5);
        if (!(fi0 >= 0 && fj0 >= 0 && fi1 < w_ && fj1 < h_)) return false;
        i0 = int(fi0), i1 = int(fi1), j0 = int(fj0), j1 = int(fj1);
        return true;
    }
    double x0_, y0_, margin_, cell_ = 0;
    int w_ = 0, h_ = 0;
    std::vector<unsigned char> covered_;
};

// `bytes` as a PostScript ASCII85 string: five characters for every four bytes, "z" for four
// zero bytes, fewer for the last ones; the lines of a long string are kept short.
std::string Ascii85(const std::string& bytes)
{
    std::string out = "<~";
    out.reserve(bytes.size() * 5 / 4 + 8 + bytes.size() / 300);
    size_t column = 2;
    for (size_t at = 0; at < bytes.size(); at += 4) {
        const size_t n = std::min<size_t>(4, bytes.size() - at);
        uint32_t word = 0;
        for (size_t k = 0; k < 4; ++k) word = word << 8 | (k < n ? static_cast<unsigned char>(bytes[at + k]) : 0u);
        if (n == 4 && word == 0) {
            out += 'z';
            ++column;
        } else {
            char digits[5];
            for (int k = 4; k >= 0; --k) {
                digits[k] = char('!' + word % 85);
                word /= 85;
            }
            out.append(digits, n + 1);
            column += n + 1;
        }
        if (column >= 250 && at + 4 < bytes.size()) {
            out += '\n';
            column = 0;
        }
    }
    return out + "~>";
}

}  // namespace

// Named, not anonymous: korvixPrint::Writer holds one, and a member's type should not have a
// narrower linkage than the type holding it.
namespace printwriter {

// The output: the program's one file writer, with the offset of what was written so far and a
// change of an earlier part (the bounding box, known at the end).
class PrintFile {
public:
    explicit PrintFile(const wxString& path) : out_(kxFileAccess::User) { out_.Open(path); }
    bool IsOpened() const { return out_.IsOpened(); }
    void Write(const std::string& text) { out_.WriteRaw(text.data(), text.size()); }
    long Written() const { return long(out_.Size()); }
    void WriteAt(long offset, const std::string& text) { out_.Overwrite(size_t(offset), text); }
    bool Commit() { return out_.Commit(); }
    wxString FailureMessage() const { return out_.FailureMessage(); }

private:
    PrivateFileWriter out_;
};

// Where a ball patch or tube piece was cut (pcubeplane::cut) and its first corner on the grid
// of its split level.
struct Cut {
    uint32_t cut = pcubeplane::kNoCut;
    uint32_t a = 0, b = 0;
    int level = 0;
};

}  // namespace printwriter

// The state of one writing: the quality, the page scale and the bounds of what was written.
struct korvixPrint::Writer {
    Writer(printwriter::PrintFile& file, int quality_, bool fig_, bool bw_, bool fillIso_, double scale)
        : out(file), quality(quality_), fig(fig_), bw(bw_), fillIso(fillIso_), s(scale)
    {
    }
    printwriter::PrintFile& out;
    int quality;
    bool fig;
    bool bw;
    bool fillIso;
    double s;
    double lo[2] = {10000, 10000}, hi[2] = {-10000, -10000};
    rgbcolor text{};
    // XFig: the user colour of each shaded face colour (red, green, blue bytes), defined in the
    // header, and the fallback colour of a face without its own.
    std::unordered_map<uint32_t, int> figColours;
    rgbcolor faceFallback{1, 0, 0};

    // The colour a face shows: its own (or the fallback) darkened by its light angle, as the
    // EPS procedures scale it, in 21 steps of shade.
    uint32_t FigRgb(const rgbcolor* own, double angle) const
    {
        const rgbcolor c = own ? *own : faceFallback;
        const double v = std::min(1.0, std::round(Shade(angle) * 20) / 20);
        auto byte = [&](double x) { return uint32_t(std::clamp(int(std::lround(255 * x * v)), 0, 255)); };
        return byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
    }
    // A closed polygon filled with the face's colour, outlined in the same colour.
    void FigFace(const double (*corners)[2], int n, uint32_t rgb)
    {
        const auto found = figColours.find(rgb);
        const int colour = found == figColours.end() ? 0 : found->second;
        // The corners as written, a corner that falls on the one before it once: a polygon needs
        // three corners apart (and its first again at the end), a thinner piece is its line.
        std::vector<std::pair<int, int>> at;
        for (int i = 0; i < n; ++i) {
            const std::pair<int, int> p = FigCorner(corners[i][0], corners[i][1]);
            if (at.empty() || p != at.back()) at.push_back(p);
        }
        while (at.size() > 1 && at.back() == at.front()) at.pop_back();
        if (at.size() < 2) return;
        const bool polygon = at.size() >= 3;
        if (polygon) at.push_back(at.front());
        std::string line = kxFormatC("2 %d 0 1 %d %d 50 0 %d 0.000 0 0 -1 0 0 %d\n", polygon ? 3 : 1, colour, colour,
                                     polygon ? 20 : -1, int(at.size()));
        for (size_t i = 0; i < at.size(); ++i)
            line += kxFormatC("%d %d", at[i].first, at[i].second) + (i % 2 == 1 || i + 1 == at.size() ? "\n" : " ");
        out.Write(line);
    }

    // An XFig point: four times the written coordinate, shifted; y turned over, since FIG's y
    // axis points down the page.
    std::string FigPoint(double x, double y) const
    {
        const std::pair<int, int> p = FigCorner(x, y);
        return kxFormatC("%d %d", p.first, p.second);
    }
    static std::pair<int, int> FigCorner(double x, double y)
    {
        return {int(std::trunc(400 * x)) + 1000, 2000 - int(std::trunc(400 * y))};
    }
    void Extend(double X, double Y)
    {
        lo[0] = std::min(lo[0], X * s);
        lo[1] = std::min(lo[1], Y * s);
        hi[0] = std::max(hi[0], X * s);
        hi[1] = std::max(hi[1], Y * s);
    }
    static double Shade(double angle) { return std::max(0.0, 1.0 - angle / 160.0); }

    void Label(const _pdata& e)
    {
        const plab* l = e.Label();
        if (!(l->size > 0)) return;  // a font of no size is an error in PostScript
        const double X = 100 * l->pos.x, Y = 100 * l->pos.y;
        if (fig) {
            out.Write("4 1 0 50 0 0 18 0.000 4 135 240 " + FigPoint(l->pos.x, l->pos.y) + " " + FigText(l->text) +
                      "\\001\n");
        } else if (quality == PRINT_HIGH_EPS) {
            const rgbcolor c = l->color ? *l->color : text;
            // In the colour the view shows text in (one minus it is white on white paper).
            out.Write("(" + PsText(l->text) + kxFormatC(") %.2f %.2f %.3f %.3f %.3f %.3f LH\n", X, Y, c.r, c.g, c.b, l->size));
        } else {
            out.Write("(" + PsText(l->text) + kxFormatC(") %.3f %.3f %.3f LHB\n", X, Y, l->size));
        }
    }

    // The filled faces of one object (a ball's patches, a tube's side, one end disc of a tube,
    // or the pieces of faces of one paint) never overlap each other on the page, so they may be
    // written in any order among themselves. They wait in a group until a face of another object
    // comes that may overlap them: the group is written first, so everything stays over and
    // under what it was. Groups that wait never overlap what was written after their first face,
    // so the order in which they are written among themselves changes nothing on the page either.
    // In a group, faces of one paint that share an edge become one outline, and a ball's patches
    // as they were cut (not split further) are written as one statement that cuts them again.
    struct Outline {
        std::string paint;                         // EPS: shade and colour name, or grey; FIG: user colour
        std::vector<std::array<long long, 2>> t;   // corners in tenths of a written unit
        std::vector<std::array<double, 2>> c;      // the same corners in print units
        double lo[2] = {0, 0}, hi[2] = {0, 0};     // box of its corners, print units
    };
    struct BallCut {
        double x = 0, y = 0, r = 0;  // centre and radius, print units
        int n = 0;                   // segment factor of its patches
    };
    // A ball patch or tube piece as it was cut: the patch it belongs to (a ball's patch number, or
    // a tube's rim piece and length piece), its shade in hundredths, and its split level with its
    // first corner on that level's grid.
    struct Bit {
        uint16_t key;
        uint8_t shade, level;
        uint32_t a, b;
    };
    struct Group {
        std::string object;
        bool grey = false;  // EPS: grey procedures
        std::vector<Outline> outlines;
        const BallCut* ball = nullptr;
        std::string ballColour;
        std::vector<unsigned char> ballShades;  // per patch: shade in hundredths, 255 not here
        std::vector<uint32_t> ballOrder;        // the patches in the order they came
        std::vector<Bit> ballBits;              // patches and pieces of patches, in the order they came
        size_t ballSplit = 0;                   // pieces of patches among them
        const korvixPrint::TubeCut* tube = nullptr;
        int tubeNumber = 0;
        std::vector<Bit> tubeBits;              // pieces of the side (key: rim piece, length piece)
        std::vector<std::array<double, 4>> boxes;  // box of each face, print units
        bool open = false;
    };
    static constexpr size_t kMostCorners = 64;
    std::vector<Group> groups;
    std::vector<size_t> openGroups;  // in the order they were opened
    std::unordered_map<std::string, size_t> groupOf;  // open group of each object
    // A grid over the page of the groups that wait, by their boxes.
    bool merging = false;
    double gx0 = 0, gy0 = 0, gcell = 1, gap = 0;
    int gw = 0, gh = 0;
    // Each cell: the groups with a face whose box reaches into it, and that face's box.
    std::vector<std::vector<std::pair<uint32_t, uint32_t>>> grid;
    std::vector<uint32_t> seen;  // the face that last looked at each group
    uint32_t faceStamp = 0;
    // The balls by atom number, as their patches were cut (numbers that repeat are left out).
    std::unordered_map<int, BallCut> balls;
    // A split cuts a piece into segNum x segNum; the corners of every piece of a patch lie on a
    // grid of this many steps across it (0: pieces are written as outlines).
    int pieceSteps = 0;
    int segments = 3;  // the split factor
    // The tubes by bond number, as their sides were cut.
    const std::unordered_map<int, korvixPrint::TubeCut>* tubes = nullptr;

    // Faces within [lo, hi] (print units) are grouped; `gapUnits` is how near two boxes may come
    // and still count as apart (a device pixel may take ink from both).
    void StartMerging(const double lo[2], const double hi[2], double gapUnits)
    {
        if (!(lo[0] <= hi[0] && lo[1] <= hi[1]) || !std::isfinite(hi[0] - lo[0]) || !std::isfinite(hi[1] - lo[1])) return;
        constexpr int kSide = 256;
        gap = gapUnits;
        gx0 = lo[0] - gap;
        gy0 = lo[1] - gap;
        // A face enters the cells its box reaches, widened by the gap on each side: cells smaller
        // than the gap would give a small face of a small drawing hundreds of them.
        gcell = std::max({(hi[0] - lo[0] + 2 * gap) / kSide, (hi[1] - lo[1] + 2 * gap) / kSide, 2 * gap, 1e-9});
        gw = gh = kSide + 1;
        grid.assign(size_t(gw) * size_t(gh), {});
        merging = true;
    }
    int CellX(double x) const { return std::clamp(int(std::floor((x - gx0) / gcell)), 0, gw - 1); }
    int CellY(double y) const { return std::clamp(int(std::floor((y - gy0) / gcell)), 0, gh - 1); }
    // Enters the last face of a group in the grid.
    void Enter(size_t id)
    {
        const Group& g = groups[id];
        const auto& b = g.boxes.back();
        const int x0 = CellX(b[0] - gap), x1 = CellX(b[2] + gap), y0 = CellY(b[1] - gap), y1 = CellY(b[3] + gap);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                grid[size_t(y) * size_t(gw) + size_t(x)].emplace_back(uint32_t(id), uint32_t(g.boxes.size() - 1));
    }
    // Writes, before a face with this box, every waiting group of another object (not `mine`)
    // with a face the box may overlap.
    void WriteMeeting(const double lo[2], const double hi[2], size_t mine)
    {
        ++faceStamp;
        const int x0 = CellX(lo[0] - gap), x1 = CellX(hi[0] + gap), y0 = CellY(lo[1] - gap), y1 = CellY(hi[1] + gap);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                auto& cell = grid[size_t(y) * size_t(gw) + size_t(x)];
                size_t kept = 0;
                for (size_t e = 0; e < cell.size(); ++e) {
                    const auto [id, member] = cell[e];
                    Group& g = groups[id];
                    if (!g.open) continue;  // written: its entries go
                    cell[kept++] = cell[e];
                    if (id == mine || seen[id] == faceStamp) continue;
                    const auto& b = g.boxes[member];
                    const double blo[2] = {b[0], b[1]}, bhi[2] = {b[2], b[3]};
                    if (!Meet(blo, bhi, lo, hi, gap)) continue;
                    seen[id] = faceStamp;
                    WriteGroup(g);
                }
                cell.resize(kept);
            }
    }
    static bool Meet(const double alo[2], const double ahi[2], const double blo[2], const double bhi[2], double gap)
    {
        return alo[0] <= bhi[0] + gap && blo[0] <= ahi[0] + gap && alo[1] <= bhi[1] + gap && blo[1] <= ahi[1] + gap;
    }

    // One filled outline: its first corner, the steps to the others from the last to the second,
    // and, past four corners, the number of steps.
    void WriteOutline(const Outline& o, bool grey)
    {
        const size_t n = o.t.size();
        if (fig) {
            double corners[kMostCorners + 4][2];
            for (size_t i = 0; i < n && i < kMostCorners + 4; ++i) corners[i][0] = o.c[i][0], corners[i][1] = o.c[i][1];
            FigFace(corners, int(std::min(n, kMostCorners + 4)), uint32_t(std::stoul(o.paint)));
            return;
        }
        std::string line;
        line.reserve(48 + 8 * n);
        AppendTenths(line, o.t[0][0]);
        line += ' ';
        AppendTenths(line, o.t[0][1]);
        for (size_t i = n - 1; i >= 1; --i) {
            line += ' ';
            AppendTenths(line, o.t[i][0] - o.t[i - 1][0]);
            line += ' ';
            AppendTenths(line, o.t[i][1] - o.t[i - 1][1]);
        }
        if (n > 4) line += ' ' + std::to_string(n - 1);
        line += ' ' + o.paint;
        line += n == 3 ? (grey ? " PR1BF\n" : " PR1F\n") : n == 4 ? (grey ? " PR2BF\n" : " PR2F\n") : (grey ? " PRNBF\n" : " PRNF\n");
        out.Write(line);
    }

    // The names of the balls' and tubes' cuts defined so far.
    std::set<std::string> named;
    // The name of a ball's cut (centre, radius, segment factor) and colour, defined where it is
    // first used.
    std::string BallName(const Group& g)
    {
        const std::string name = "SB" + g.object.substr(1);
        if (named.insert(name).second)
            out.Write("/" + name + " {" + ShortNumber(100 * g.ball->x, 2) + ' ' + ShortNumber(100 * g.ball->y, 2) + ' ' +
                      ShortNumber(100 * g.ball->r, 3) + ' ' + std::to_string(g.ball->n) + ' ' + g.ballColour + "} def\n");
        return name;
    }
    // The patches of a statement, each once, in the order they first came: its key (two bytes)
    // and shade, whose high bit tells that pieces of it follow instead of the whole patch. The
    // pieces are the leaves of a tree of splits: for each split square, two bits for each of its
    // segments x segments parts in split order (0 none, 1 drawn whole, 2 split further), packed
    // from the high bits, and then the same for each part split further, depth first. The
    // patches come in strings of at most kMostStringBytes, one statement each.
    bool splitFactorWritten = false;
    // A PostScript string holds at most 65535 bytes.
    static constexpr size_t kMostStringBytes = 32768;
    std::vector<std::string> Tree(const std::vector<Bit>& bits)
    {
        std::vector<uint16_t> keys;
        std::unordered_map<uint16_t, std::vector<const Bit*>> of;
        for (const Bit& b : bits) {
            auto& list = of[b.key];
            if (list.empty()) keys.push_back(b.key);
            list.push_back(&b);
        }
        const uint32_t n = uint32_t(std::max(1, segments));
        std::vector<std::string> strings;
        std::string bytes;
        bytes.reserve(std::min(kMostStringBytes, 3 * keys.size() + bits.size()));
        std::set<std::tuple<int, uint32_t, uint32_t>> leaves, inner;
        std::string codes;
        // A record that makes the string too long begins the next one.
        size_t begun = 0;
        auto close = [&] {
            if (bytes.size() > kMostStringBytes && begun > 0) {
                strings.push_back(bytes.substr(0, begun));
                bytes.erase(0, begun);
            }
        };
        for (uint16_t key : keys) {
            close();
            begun = bytes.size();
            const auto& list = of[key];
            const unsigned shade = std::min(127u, unsigned(list.front()->shade));
            const bool whole = std::any_of(list.begin(), list.end(), [](const Bit* b) { return b->level == 0; });
            bytes += char(key >> 8);
            bytes += char(key & 255);
            bytes += char(whole ? shade : shade | 128);
            if (whole) continue;
            if (!splitFactorWritten) {
                out.Write("PBD /sf " + std::to_string(n) + " put\n");
                splitFactorWritten = true;
            }
            leaves.clear();
            inner.clear();
            for (const Bit* b : list) {
                leaves.emplace(b->level, b->a, b->b);
                uint32_t a = b->a, c = b->b;
                for (int level = b->level - 1; level >= 0; --level) {
                    a /= n, c /= n;
                    if (!inner.emplace(level, a, c).second) break;  // its ancestors are in too
                }
            }
            // Depth first from the whole patch; each square's codes come before its parts'.
            auto emit = [&](auto&& self, int level, uint32_t a, uint32_t c) -> void {
                const uint32_t parts = n * n;
                codes.assign((parts + 3) / 4, '\0');
                std::vector<uint32_t> split;
                for (uint32_t k = 0; k < parts; ++k) {
                    const auto part = std::make_tuple(level + 1, a * n + k / n, c * n + k % n);
                    const unsigned code = leaves.count(part) ? 1u : inner.count(part) ? 2u : 0u;
                    codes[k / 4] = char(codes[k / 4] | char(code << (6 - 2 * (k % 4))));
                    if (code == 2) split.push_back(k);
                }
                bytes += codes;
                for (uint32_t k : split) self(self, level + 1, a * n + k / n, c * n + k % n);
            };
            emit(emit, 0, 0, 0);
        }
        close();
        if (!bytes.empty()) strings.push_back(std::move(bytes));
        return strings;
    }
    // Writes a group and lets it go.
    void WriteGroup(Group& g)
    {
        if (!g.open) return;
        g.open = false;
        groupOf.erase(g.object);
        if (g.ball && !g.ballOrder.empty() && g.ballSplit == 0) {
            // The patches, then the ball's centre, radius, segment factor and colour: either the
            // shade of every patch (255: not drawn here), or, for fewer than a third of them, each
            // patch's number (two bytes) and shade in the order they came.
            const std::string name = BallName(g);
            const bool listed = 3 * g.ballOrder.size() < g.ballShades.size() || g.ballShades.size() > kMostStringBytes;
            if (listed) {
                std::vector<Bit> bits;
                for (uint32_t k : g.ballOrder) bits.push_back({uint16_t(k), g.ballShades[k], 0, 0, 0});
                for (const std::string& bytes : Tree(bits)) out.Write(Ascii85(bytes) + ' ' + name + " PBALLI\n");
            } else {
                out.Write(Ascii85(std::string(g.ballShades.begin(), g.ballShades.end())) + ' ' + name + " PBALL\n");
            }
        }
        if (g.tube && !g.tubeBits.empty()) {
            // The tube's cut is named where it is first used.
            const korvixPrint::TubeCut& t = *g.tube;
            const std::string name = kxFormatC("TB%d", g.tubeNumber);
            if (named.insert(name).second) {
                std::string def = "/" + name + " {";
                for (double v : {t.A[0], t.A[1], t.s[0], t.s[1], t.T[0], t.T[1], t.U[0], t.U[1], t.V[0], t.V[1]})
                    def += ShortNumber(100 * v, 3) + ' ';
                out.Write(def + std::to_string(t.m) + ' ' + std::to_string(t.n) +
                          kxFormatC(" B%dc1 B%dc2 PTUBE} def\n", g.tubeNumber, g.tubeNumber));
            }
            // A tube is cut again by the procedure of its name.
            for (const std::string& bytes : Tree(g.tubeBits)) out.Write(Ascii85(bytes) + ' ' + name + '\n');
        }
        // With pieces of patches, each patch with its pieces in the order the patches came:
        // patches share edges, and the order decides what the pixels on an edge show.
        if (g.ball && g.ballSplit > 0) {
            const std::string name = BallName(g);
            for (const std::string& bytes : Tree(g.ballBits)) out.Write(Ascii85(bytes) + ' ' + name + " PBALLI\n");
        }
        for (const Outline& o : g.outlines) WriteOutline(o, g.grey);
        g.outlines = {};
        g.ballShades = {};
        g.ballOrder = {};
        g.ballBits = {};
        g.ballSplit = 0;
        g.tubeBits = {};
        g.boxes = {};
    }
    // Writes every group that waits: before a statement that is not a face, and at the end.
    void WriteGroups()
    {
        for (size_t id : openGroups) WriteGroup(groups[id]);
        openGroups.clear();
        if (merging && !groups.empty())
            for (auto& cell : grid) cell.clear();
        groups.clear();
        seen.clear();
        groupOf.clear();
    }

    // Writes the waiting groups a label may overlap: its letters reach about a font size up and
    // three tenths of it down, and no further right than a font size a letter.
    void BeforeLabel(const _pdata& e)
    {
        const plab* l = e.Label();
        if (!merging || fig || !l || !(l->size > 0) || !std::isfinite(l->pos.x) || !std::isfinite(l->pos.y)) {
            WriteGroups();
            return;
        }
        const double f = 24 * l->size / 100;
        const double lo[2] = {l->pos.x - 0.1 * f, l->pos.y - 0.3 * f};
        const double hi[2] = {l->pos.x + f * double(std::max<size_t>(1, l->text.length())), l->pos.y + 1.1 * f};
        WriteMeeting(lo, hi, SIZE_MAX);
    }

    // Adds face q (k corners) to outline o when they share an edge; the shared edge goes.
    static bool Merge(Outline& o, const long long (*q)[2], const double (*qc)[2], int k)
    {
        const size_t m = o.t.size();
        if (m + size_t(k) > kMostCorners) return false;
        auto same = [](const std::array<long long, 2>& a, const long long* b) { return a[0] == b[0] && a[1] == b[1]; };
        for (size_t i = 0; i < m; ++i) {
            const auto& a = o.t[i];
            const auto& b = o.t[(i + 1) % m];
            for (int j = 0; j < k; ++j) {
                const long long* u = q[j];
                const long long* v = q[(j + 1) % k];
                int step = 0, from = 0;
                if (same(a, v) && same(b, u)) step = 1, from = j + 2;        // opposite turn: q's way round
                else if (same(a, u) && same(b, v)) step = -1, from = j - 1;  // q turns the other way
                if (step == 0) continue;
                std::vector<std::array<long long, 2>> t(o.t.begin(), o.t.begin() + long(i) + 1);
                std::vector<std::array<double, 2>> c(o.c.begin(), o.c.begin() + long(i) + 1);
                for (int x = 0; x < k - 2; ++x) {
                    const int at = ((from + step * x) % k + k) % k;
                    t.push_back({q[at][0], q[at][1]});
                    c.push_back({qc[at][0], qc[at][1]});
                }
                t.insert(t.end(), o.t.begin() + long(i) + 1, o.t.end());
                c.insert(c.end(), o.c.begin() + long(i) + 1, o.c.end());
                Simplify(t, c);
                if (t.size() < 3) return false;
                o.t = std::move(t);
                o.c = std::move(c);
                return true;
            }
        }
        return false;
    }
    // Leaves out corners that add nothing to the outline: repeated ones, and those on a straight
    // line between their neighbours (exactly, in tenths).
    static void Simplify(std::vector<std::array<long long, 2>>& t, std::vector<std::array<double, 2>>& c)
    {
        for (bool changed = true; changed && t.size() > 3;) {
            changed = false;
            for (size_t i = 0; i < t.size() && t.size() > 3; ++i) {
                const auto& a = t[(i + t.size() - 1) % t.size()];
                const auto& b = t[i];
                const auto& d = t[(i + 1) % t.size()];
                const long double cross =
                    (long double)(b[0] - a[0]) * (long double)(d[1] - b[1]) - (long double)(b[1] - a[1]) * (long double)(d[0] - b[0]);
                if (cross == 0) {
                    t.erase(t.begin() + long(i));
                    c.erase(c.begin() + long(i));
                    changed = true;
                    --i;
                }
            }
        }
    }
    // A face by its kind and number, its corners on the page in the order they are written, its
    // light angle and colour; the ink's box is that of the corners.
    // The first corner and side of a piece of its level on the grid of pieceSteps steps; false
    // when the grid does not hold it.
    bool OnGrid(const printwriter::Cut& cut, unsigned* a0, unsigned* b0, unsigned* side) const
    {
        long per = 1;
        for (int k = 0; k < cut.level && per <= pieceSteps; ++k) per *= std::max(1, segments);
        if (pieceSteps <= 0 || per > pieceSteps || pieceSteps % per != 0) return false;
        *side = unsigned(pieceSteps / per);
        *a0 = cut.a * *side;
        *b0 = cut.b * *side;
        return *a0 + *side <= unsigned(pieceSteps) && *b0 + *side <= unsigned(pieceSteps);
    }
    void Face(int kind, int number, const double (*c)[2], int n, double angle, const rgbcolor* colour, const printwriter::Cut& cut = printwriter::Cut())
    {
        // A face is written as its first corner and the steps to the others, in tenths of a
        // written unit (far below a printer's dot at any page scale), for the short procedures of
        // the prolog. The steps are taken between the rounded corners, so that faces sharing an
        // edge share it on the page too.
        long long T[4][2];
        double lo[2] = {c[0][0], c[0][1]}, hi[2] = {c[0][0], c[0][1]};
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < 2; ++k) {
                if (!std::isfinite(c[i][k])) return;  // no place on the page
                T[i][k] = std::llround(std::clamp(1000 * c[i][k], -kTenthsLimit, kTenthsLimit));
                lo[k] = std::min(lo[k], c[i][k]), hi[k] = std::max(hi[k], c[i][k]);
            }
        if (!fig) {
            Extend(100 * hi[0], 100 * hi[1]);
            Extend(100 * lo[0], 100 * lo[1]);
        }
        const double v = Shade(angle);
        std::string paint;
        bool filled = true, grey = false;
        if (fig) {
            paint = std::to_string(FigRgb(colour, angle));
        } else if (n == 3) {
            if (bw) {
                filled = kind == PK_BOND_TRIANGLE1 || kind == PK_BOND_TRIANGLE2 || fillIso;
                grey = true;
                paint = ShortNumber(v, 3);
            } else {
                const char* name = "C%dc";
                switch (kind) {
                case PK_BOND_TRIANGLE1: name = "B%dc1"; break;
                case PK_BOND_TRIANGLE2: name = "B%dc2"; break;
                case PK_SPECIAL_TRIANGLE: name = "I%dc"; break;
                case PK_ISO: name = "F%dc1"; break;
                case -PK_ISO: name = "F%dc2"; break;
                default: break;
                }
                paint = ShortNumber(v, 2) + " " + kxFormatC(name, number);
            }
        } else if (bw) {
            filled = kind != PK_PLANE || fillIso;
            grey = true;
            paint = ShortNumber(v, 3);
        } else {
            const char* name = kind == PK_PLANE          ? "C%dc"
                               : kind == PK_BALL_PATCH   ? "A%dc"
                               : kind == PK_BOND_QUAD1   ? "B%dc1"
                                                         : "B%dc2";
            filled = fillIso;
            paint = ShortNumber(v, 2) + " " + kxFormatC(name, number);
        }

        if (merging && filled) {
            // The object whose faces never overlap each other.
            const std::string object = kind == PK_BALL_PATCH                               ? "A" + std::to_string(number)
                                       : kind == PK_BOND_QUAD1 || kind == PK_BOND_QUAD2 ? "Q" + std::to_string(number)
                                       : kind == PK_BOND_TRIANGLE1 || kind == PK_BOND_TRIANGLE2
                                           ? "D" + std::to_string(number) + "/" + std::to_string(kind)
                                           : "P" + paint;
            ++faceStamp;
            const auto own = groupOf.find(object);
            const size_t mine = own == groupOf.end() ? SIZE_MAX : own->second;
            // Groups of other objects that the face may overlap are written before it.
            WriteMeeting(lo, hi, mine);
            size_t id = mine;
            if (id == SIZE_MAX) {
                id = groups.size();
                groups.emplace_back();
                seen.push_back(faceStamp);
                Group& g = groups.back();
                g.object = object;
                g.grey = grey;
                g.open = true;
                if (kind == PK_BALL_PATCH) {
                    const auto b = balls.find(number);
                    if (b != balls.end()) {
                        g.ball = &b->second;
                        g.ballColour = grey ? "1 1 1" : kxFormatC("A%dc", number);
                    }
                }
                openGroups.push_back(id);
                groupOf[object] = id;
            }
            Group& g = groups[id];
            g.boxes.push_back({lo[0], lo[1], hi[0], hi[1]});
            Enter(id);
            const unsigned shade = unsigned(std::clamp(std::lround(v * 100), 0L, 254L));
            unsigned a0 = 0, b0 = 0, side = 0;
            if (!fig && n == 4 && cut.cut != pcubeplane::kNoCut && (kind == PK_BOND_QUAD1 || kind == PK_BOND_QUAD2) && tubes) {
                // A piece of a tube's side, drawn from the tube's cut.
                const auto t = tubes->find(number);
                const unsigned k = cut.cut >> 8, along = cut.cut & 255;
                if (t != tubes->end() && k < unsigned(2 * t->second.m) && k <= 255 && along < unsigned(t->second.n) &&
                    OnGrid(cut, &a0, &b0, &side)) {
                    g.tube = &t->second;
                    g.tubeNumber = number;
                    g.tubeBits.push_back({uint16_t(k << 8 | along), uint8_t(shade), uint8_t(cut.level), cut.a, cut.b});
                    return;
                }
            }
            // A ball's patches are numbered in two bytes: a ball of more is written face by face.
            if (g.ball && !fig && n == 4 && cut.cut != pcubeplane::kNoCut && cut.cut < unsigned(96 * g.ball->n * g.ball->n) &&
                96 * g.ball->n * g.ball->n <= 65536) {
                // A ball's patch, or a piece of one, drawn from the ball's cut.
                const bool onGrid = OnGrid(cut, &a0, &b0, &side);
                if (cut.level == 0) {
                    if (g.ballShades.empty()) g.ballShades.assign(size_t(96 * g.ball->n * g.ball->n), 255);
                    if (g.ballShades[cut.cut] == 255) g.ballOrder.push_back(cut.cut);
                    g.ballShades[cut.cut] = (unsigned char)shade;
                } else if (onGrid) {
                    ++g.ballSplit;
                }
                if (onGrid)
                    g.ballBits.push_back({uint16_t(cut.cut), uint8_t(shade), uint8_t(cut.level), cut.a, cut.b});
                if (cut.level == 0 || onGrid) return;
            }
            // The outlines are written in the order they were begun. A face joins one of its own
            // paint only where no later outline of another paint may overlap it: it would be
            // drawn under that one, where it came after it.
            size_t from = 0;
            for (size_t x = g.outlines.size(); x-- > 0;)
                if (g.outlines[x].paint != paint && Meet(g.outlines[x].lo, g.outlines[x].hi, lo, hi, gap)) {
                    from = x + 1;
                    break;
                }
            for (size_t x = from; x < g.outlines.size(); ++x) {
                Outline& o = g.outlines[x];
                if (o.paint == paint && Merge(o, T, c, n)) {
                    for (int k = 0; k < 2; ++k) o.lo[k] = std::min(o.lo[k], lo[k]), o.hi[k] = std::max(o.hi[k], hi[k]);
                    return;
                }
            }
            Outline o;
            o.paint = paint;
            o.lo[0] = lo[0], o.lo[1] = lo[1], o.hi[0] = hi[0], o.hi[1] = hi[1];
            for (int i = 0; i < n; ++i) {
                o.t.push_back({T[i][0], T[i][1]});
                o.c.push_back({c[i][0], c[i][1]});
            }
            g.outlines.push_back(std::move(o));
            return;
        }
        // An outline that is not filled is written now, after whatever it may overlap.
        if (merging) WriteMeeting(lo, hi, SIZE_MAX);
        if (fig) {
            FigFace(c, n, uint32_t(std::stoul(paint)));
            return;
        }
        std::string line;
        line.reserve(64);
        AppendTenths(line, T[0][0]);
        line += ' ';
        AppendTenths(line, T[0][1]);
        for (int i = n - 1; i >= 1; --i) {
            line += ' ';
            AppendTenths(line, T[i][0] - T[i - 1][0]);
            line += ' ';
            AppendTenths(line, T[i][1] - T[i - 1][1]);
        }
        line += ' ' + paint;
        line += n == 3 ? (grey ? (filled ? " PR1BF\n" : " PR1B\n") : " PR1F\n")
                       : (grey ? (filled ? " PR2BF\n" : " PR2B\n") : (filled ? " PR2F\n" : " PR2\n"));
        out.Write(line);
    }

    void Triangle(_pdata& e)
    {
        const ptriang* t = e.Triangle();
        const double c[3][2] = {{t->pt0.x, t->pt0.y}, {t->pt2.x, t->pt2.y}, {t->pt1.x, t->pt1.y}};
        Face(e.kind, e.number, c, 3, t->shade, t->color.get());
        e.prim.reset();
    }

    void Plane(_pdata& e)
    {
        const pcubeplane* q = e.Plane();
        const double c[4][2] = {{q->pt0.x, q->pt0.y}, {q->pt1.x, q->pt1.y}, {q->pt2.x, q->pt2.y}, {q->pt3.x, q->pt3.y}};
        Face(e.kind, e.number, c, 4, q->shade, q->color.get(), printwriter::Cut{q->cut, q->cutA, q->cutB, q->splitLevel});
        e.prim.reset();
    }

    // A settled piece: a triangle's corners are written as a triangle entry's are.
    void Piece(const korvixPrint::Piece& p, const korvixPrint::Owner& o)
    {
        static const int kTriangle[3] = {0, 2, 1};
        double c[4][2];
        for (int i = 0; i < o.corners; ++i) {
            const int k = o.corners == 3 ? kTriangle[i] : i;
            c[i][0] = double(p.x[k]);
            c[i][1] = double(p.y[k]);
        }
        printwriter::Cut cut;
        if (o.corners == 4) cut = printwriter::Cut{p.cut, p.cutA, p.cutB, p.level};
        Face(o.kind, o.number, c, o.corners, double(p.shade), o.colour.get(), cut);
    }

    // A straight line in its colour and width (the strokes of a colour bar).
    void Line(const _pdata& e)
    {
        const plin* l = static_cast<const plin*>(e.prim.get());
        const rgbcolor c = l->color ? *l->color : text;
        const double X0 = 100 * l->start.x, Y0 = 100 * l->start.y, X1 = 100 * l->end.x, Y1 = 100 * l->end.y;
        const double width = 100 * l->width;
        if (fig) {
            auto byte = [](double v) { return std::clamp(int(std::lround(255 * v)), 0, 255); };
            const auto found = figColours.find(uint32_t(byte(c.r)) << 16 | uint32_t(byte(c.g)) << 8 | uint32_t(byte(c.b)));
            const int colour = found == figColours.end() ? 0 : found->second;
            // XFig line widths are in 1/80 inch, the page's points are 1/72.
            const int thick = std::max(1, int(std::lround(width * s * 80 / 72)));
            out.Write(kxFormatC("2 1 0 %d %d 7 49 0 -1 0.000 0 0 -1 0 0 2\n", thick, colour) + FigPoint(l->start.x, l->start.y) +
                      " " + FigPoint(l->end.x, l->end.y) + "\n");
            return;
        }
        Extend(X0, Y0);
        Extend(X1, Y1);
        out.Write(kxFormatC("gsave %.3f setlinewidth 0 setlinecap %.3f %.3f %.3f SC newpath %.2f %.2f MT %.2f %.2f LT stroke grestore\n",
                            width, c.r, c.g, c.b, X0, Y0, X1, Y1));
    }

    void Slice(const _pdata& e)
    {
        const pcir* c = e.Circle();
        const double X = 100 * c->centre.x, Y = 100 * c->centre.y;
        Extend(X, Y);
        if (quality == PRINT_HIGH_EPS)
            out.Write(kxFormatC("%.2f %.2f %.2f %.2f %.2f PSLICE\n", c->startAngle, c->endAngle, c->radius, X, Y));
    }

    void Orbital(const _pdata& e, const rgbcolor& fallback)
    {
        const pcir* c = e.Circle();
        const double X = 100 * c->centre.x, Y = 100 * c->centre.y, R = 100 * c->radius;
        Extend(X + R, Y + R);
        Extend(X - R, Y - R);
        const bool second = e.kind == PK_ORBITAL2 || e.kind == PK_ORBITAL4;
        if (quality == PRINT_BW_EPS) {
            out.Write("0. 0. 0. " + kxFormatC("%.3f %.3f %.3f", X, Y, R) + (second ? " CIRC1\n" : " CIRC0\n"));
        } else if (fig) {
            // A circle object in black. A lobe too small to see is left out: XFig readers refuse a
            // circle of less than the least radius.
            const int r = int(std::trunc(4 * R));
            if (r < kFigLeastRadius) return;
            const std::string centre = FigPoint(c->centre.x, c->centre.y);
            out.Write(kxFormatC("1 3 0 1 0 7 50 0 -1 0.000 1 0.0000 ") + centre + kxFormatC(" %d %d ", r, r) + centre +
                      " " + FigPoint(c->centre.x + c->radius, c->centre.y) + "\n");
        } else {
            const rgbcolor k = c->color ? *c->color : fallback;
            out.Write(kxFormatC("%.3f %.3f %.3f %.3f %.3f %.3f ", k.r, k.g, k.b, X, Y, R) +
                      (quality == PRINT_HIGH_EPS ? "Gcirc\n" : "LCIRC\n"));
        }
    }
};

void korvixPrint::Write_Axes(Writer& w, mol* structure)
{
    float view[4][4];
    kx_build_rotmatrix(view, structure->rotQuat);
    const double det = double(view[0][0]) * (double(view[1][1]) * view[2][2] - double(view[1][2]) * view[2][1]) -
                       double(view[0][1]) * (double(view[1][0]) * view[2][2] - double(view[1][2]) * view[2][0]) +
                       double(view[0][2]) * (double(view[1][0]) * view[2][1] - double(view[1][1]) * view[2][0]);
    if (!(std::fabs(det) > 1e-12)) return;  // no direction to draw the axes in
    float back[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    Matrix_Ops::invers_GLmatrix(back, view);
    const double x0 = 120 * maxX + 120, y0 = 100 * minY;
    const double size = 4 * persp / radDiv;
    std::string text = "% The axis\nnewpath\n" + kxFormatC("0. 0. 0. %.2f FH\n", size);
    const std::string move = kxFormatC("%.2f %.2f MT\n", x0, y0);
    text += move;
    w.Extend(x0, y0);
    static const char* const kNames[3] = {"x", "y", "z"};
    // The letters go beyond the ends of their axes, each where no other letter stands: an axis
    // seen end-on puts its letter at the origin, where another may already be.
    const double font = 24 * size, letterW = 0.7 * font, letterH = 0.75 * font;
    std::vector<std::pair<double, double>> placed;
    std::string letters, figText;
    for (int k = 0; k < 3; ++k) {
        if (k > 0) text += move;
        const veca axis(k == 0 ? 100 : 0, k == 1 ? 100 : 0, k == 2 ? 100 : 0);
        veca v;
        Matrix_Ops::Mat_VecMult(axis, back, &v);
        text += kxFormatC("%.2f %.2f rlineto\n", v.x, v.y);
        // XFig: the axis as a line of its own (an axis seen end-on draws nothing).
        if (w.fig && (std::fabs(v.x) >= 0.25 || std::fabs(v.y) >= 0.25))
            figText += "2 1 0 1 0 7 0 0 -1 0.000 0 0 -1 0 0 2\n" + w.FigPoint(x0 / 100, y0 / 100) + " " +
                       w.FigPoint((x0 + v.x) / 100, (y0 + v.y) / 100) + "\n";
        w.Extend(x0 + v.x, y0 + v.y);
        // The letter's lower left corner: past the end, away from the origin.
        const double len = std::hypot(v.x, v.y);
        const double ux = len > 1e-6 ? v.x / len : 0, uy = len > 1e-6 ? v.y / len : -1;
        double lx = x0 + v.x + ux * 0.3 * font - (ux < 0 ? letterW : ux > 0.5 ? 0 : letterW / 2);
        double ly = y0 + v.y + uy * 0.3 * font - (uy < 0 ? letterH : uy > 0.5 ? 0 : letterH / 2);
        for (bool moved = true; moved;) {
            moved = false;
            for (const auto& [px, py] : placed)
                if (std::fabs(lx - px) < letterW * 1.1 && std::fabs(ly - py) < letterH * 1.1) {
                    lx = px + letterW * 1.2;
                    moved = true;
                }
        }
        placed.emplace_back(lx, ly);
        letters += kxFormatC("%.2f %.2f MT ", lx, ly) + "(" + kNames[k] + ") show\n";
        if (w.fig) figText += FigLabel(kNames[k], w.FigPoint(lx / 100, ly / 100), font);
        w.Extend(lx, ly);
        w.Extend(lx + letterW, ly + letterH);
        axisRight_ = std::max({axisRight_, x0 + v.x, lx + letterW});
    }
    w.out.Write(w.fig ? figText : text + "ST\n" + letters + "% End of axis\n");
}

void korvixPrint::Write_Legends(Writer& w, mol* structure)
{
    for (const auto& page : structure->surfData->pages) {
        // A page whose bar is in the picture already gets no second one.
        if (!page || !page->anySlice || barsListed_.count(page.get())) continue;
        const double x0 = 120 * maxX + 120, y0 = 100 * minY + 200;
        const double width = 0.05 / radDiv * persp * 110;
        std::string text = "% The colour legend for slices\nnewpath\n";
        for (int n = 0; n < 256; ++n) {
            const unsigned char* c = page->colorTable[n * 255 / 256];
            text += kxFormatC(" %.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f HB\n", x0, y0 + n, x0 + 20, y0 + n, c[0] / 256.0,
                              c[1] / 256.0, c[2] / 256.0, width);
        }
        text += kxFormatC("%f %f moveto\n", x0 + 25, y0) + "(" + PsText(page->scaleMinText) + ") show\n";
        text += kxFormatC("%f %f moveto\n", x0 + 25, y0 + 256) + "(" + PsText(page->scaleMaxText) + ") show\n";
        w.out.Write(text + "ST\n% End of legend\n");
        // The bar, its strokes' width and the two labels in the current font.
        w.Extend(x0 - width, y0 - width);
        w.Extend(x0 + 20 + width, y0 + 256 + width);
        const double label = 24 * 4 * persp / radDiv;
        const size_t longest = std::max(page->scaleMinText.length(), page->scaleMaxText.length());
        w.Extend(x0 + 25 + label * double(longest), y0 + 256 + label);
    }
}

void korvixPrint::Write_Key(Writer& w, mol* structure)
{
    const KorvixMolecule* doc = document_;
    if (!doc) return;
    if (!w.fig) w.out.Write("% The Atomkey\ngsave\n0.5 0.5 scale\n");
    double x0 = 240 * maxX + 660, y0 = 200 * minY + 200;
    const int style = frame ? frame->dispStyle : 2;
    const double d = style == -1 ? 20 : style == 1 ? 15 : style == 2 || style == 3 ? 2 : 1;
    // The key stands clear of the axis cross and its letters: its widest ball begins a gap
    // beyond them.
    double widest = 0;
    for (size_t i = 0; i < doc->azTypes.size(); ++i)
        if (const int t = doc->azTypes[i]; t >= 0 && t < kNumElements) widest = std::max(widest, structure->atomRadius[t] / d);
    if (std::isfinite(axisRight_)) x0 = std::max(x0, 2 * (axisRight_ + 20) + 100 * widest);
    w.Extend(x0 / 2 + 244 / d, y0 / 2 - 122 / d);
    w.Extend(x0 / 2, y0 / 2);
    for (size_t i = 0; i < doc->azTypes.size(); ++i) {
        // Entries the key flags do not reach are shown.
        if (i < doc->keyElems.GetCount() && !doc->keyElems[i]) continue;
        const int t = doc->azTypes[i];
        if (t < 0 || t >= kNumElements) continue;
        const double r = structure->atomRadius[t] / d;
        const rgbcolor c{structure->atomColor[t][0], structure->atomColor[t][1], structure->atomColor[t][2]};
        const std::string label = "(" + PsText(structure->atomSymbol[t]) + ")";
        const double lx = x0 + 244 * r / d, ly = y0 - 122 * r / d, f = 10 / d;
        // The ball and the label, in the key's half-size units.
        w.Extend((x0 - 100 * r) / 2, (y0 - 100 * r) / 2);
        w.Extend((x0 + 100 * r) / 2, (y0 + 100 * r) / 2);
        w.Extend((lx + 24 * f * double(label.size())) / 2, (ly + 24 * f) / 2);
        if (w.fig) {
            auto X = [](double v) { return int(std::trunc(4 * v)) + 1000; };
            auto Y = [](double v) { return 2000 - int(std::trunc(4 * v)); };
            const int rr = std::max(kFigLeastRadius, int(std::trunc(400 * r)));  // XFig readers refuse less
            // Outlined in black, so that a white element shows on white paper.
            w.out.Write(kxFormatC("1 3 0 1 %d %d %d 0 20 0.000 0 0.000 %d %d %d %d %d %d %d %d\n", 0, t + 32, 0,
                                  X(x0), Y(y0), rr, rr, X(x0), Y(y0), X(x0), Y(y0 + 10 * r)));
            // The element's name beside its ball, as the EPS key writes it.
            if (kxFormatC("%.0f", f) != "0")
                w.out.Write(FigLabel(std::string(structure->atomSymbol[t].utf8_str()), kxFormatC("%d %d", X(lx), Y(ly)), 24 * f));
        } else {
            std::string line = bwMode ? "0. 0. 0. " : kxFormatC("%.3f %.3f %.3f ", c.r, c.g, c.b);
            // A path of its own: the current point that a label's "show" leaves is no start of it.
            line = "newpath " + line + kxFormatC("%.3f %.3f %.3f", x0, y0, 100 * r);
            if (quality == PRINT_BW_EPS)
                line += shadedBalls ? kxFormatC(" CIRC%d\n", int(std::min<size_t>(i, 20))) : " CIRC0\n";
            else
                line += quality == PRINT_LOW_EPS ? " LCIRC\n" : " Gcirc\n";
            // The ball outlined in black and the label in the text colour: a white element must
            // not vanish on white paper.
            if (!bwMode)
                line += kxFormatC("gsave %.3f setlinewidth 0 0 0 SC newpath %.3f %.3f %.3f 0 360 arc closepath stroke "
                                  "grestore\n",
                                  std::max(1.0, 4 * r), x0, y0, 100 * r);
            // A label of no size is no font for PostScript.
            if (kxFormatC("%.0f", f) != "0") {
                if (quality == PRINT_BW_EPS)
                    line += label + kxFormatC(" %.3f %.3f 0. 0. 0. %.0f LH\n", lx, ly, f);
                else
                    line += label + kxFormatC(" %.3f %.3f %.3f %.3f %.3f %.0f LH\n", lx, ly, w.text.r, w.text.g,
                                              w.text.b, f);
            }
            w.out.Write(line + "0 0 0 SSC\n");
        }
        y0 += 200 * r + 100;
    }
    if (!w.fig) w.out.Write("grestore\nST\n% End of Atomkey\n");
}


size_t korvixPrint::Span(size_t position) const
{
    return size_t(std::upper_bound(spanStart_.begin(), spanStart_.end(), position) - spanStart_.begin()) - 1;
}

bool korvixPrint::Print_LineBalls(const wxString& path, int quality, mol* structure)
{
    Check_Crossings(structure);
    Copy_BackTo(structure);
    Sort_UnSortL();
    if (progress) progress->SetRange(kxPrintProgress::SORTING, count);

    printwriter::PrintFile file(path);
    if (!file.IsOpened()) {
        kxGetUi().WriteFailed(file.FailureMessage());
        return false;
    }
    const bool fig = quality == PRINT_FIG;
    const double s = std::min(double(pageWidth) / (maxX - minX + 100), double(pageHeight) / (pageMaxY - pageMinY)) / 30;
    const double tx = -1.5 * pageMinX + 100.1, ty = -1.5 * pageMinY;
    const PrefsData* table = frame && frame->atomPrefs ? frame->atomPrefs->prefsData.get() : nullptr;
    const std::string title(path.utf8_str());

    korvixPrint::Writer w(file, quality, fig, bwMode, fillIso, s);
    w.text = table ? table->Get_TextColor(unsigned(prefsIndex)) : rgbcolor{};
    const rgbcolor positive = table ? table->Get_PosSurfaceColor(unsigned(prefsIndex)) : rgbcolor{1, 0, 0};
    const rgbcolor negative = table ? table->Get_NegSurfaceColor(unsigned(prefsIndex)) : rgbcolor{0, 1, 0};
    w.faceFallback = positive;

    // The faces no one can see: their depth order is the writing order, so a face that the
    // faces written after it cover wholly is left out.
    const size_t positions = order.size();
    std::vector<char> shown(positions, 1);
    double lo[2] = {HUGE_VAL, HUGE_VAL}, hi[2] = {-HUGE_VAL, -HUGE_VAL};
    {
        auto faceAt = [&](size_t k, double (*c)[2], int& n, int& kind) {
            static const int kTriangle[3] = {0, 2, 1};
            const size_t at = size_t(order[k]);
            const size_t span = Span(at);
            const _pdata* e = spanEntry_[span];
            if (e && e->kind == kRunKind) {
                const Piece& p = runs_[size_t(e->number)].pieces[at - spanStart_[span]];
                const Owner& o = owners_[p.owner];
                n = o.corners;
                kind = o.kind;
                for (int i = 0; i < n; ++i) {
                    const int j = n == 3 ? kTriangle[i] : i;
                    c[i][0] = double(p.x[j]);
                    c[i][1] = double(p.y[j]);
                }
                return n == 3 || n == 4;
            }
            if (!e || !e->prim) return false;
            kind = e->kind;
            switch (e->kind) {
            case -PK_ISO:
            case PK_ISO:
            case PK_TRIANGLE:
            case PK_SPECIAL_TRIANGLE:
            case PK_BOND_TRIANGLE1:
            case PK_BOND_TRIANGLE2: {
                const ptriang* t = e->Triangle();
                const double v[3][2] = {{t->pt0.x, t->pt0.y}, {t->pt2.x, t->pt2.y}, {t->pt1.x, t->pt1.y}};
                std::copy(&v[0][0], &v[0][0] + 6, &c[0][0]);
                n = 3;
                return true;
            }
            case PK_PLANE:
            case PK_BALL_PATCH:
            case PK_BOND_QUAD1:
            case PK_BOND_QUAD2: {
                const pcubeplane* q = e->Plane();
                const double v[4][2] = {{q->pt0.x, q->pt0.y}, {q->pt1.x, q->pt1.y}, {q->pt2.x, q->pt2.y}, {q->pt3.x, q->pt3.y}};
                std::copy(&v[0][0], &v[0][0] + 8, &c[0][0]);
                n = 4;
                return true;
            }
            default:
                return false;
            }
        };
        // Whether a face is written filled (the others are open outlines, which hide nothing).
        auto filled = [&](int kind, int n) {
            if (fig) return true;
            if (n == 3) return !bwMode || fillIso || kind == PK_BOND_TRIANGLE1 || kind == PK_BOND_TRIANGLE2;
            return bwMode ? kind != PK_PLANE || fillIso : fillIso;
        };
        double c[4][2];
        int n = 0, kind = 0;
        for (size_t k = 0; k < positions; ++k) {
            if (!faceAt(k, c, n, kind)) continue;
            for (int i = 0; i < n; ++i)
                for (int d = 0; d < 2; ++d)
                    if (std::isfinite(c[i][d])) lo[d] = std::min(lo[d], c[i][d]), hi[d] = std::max(hi[d], c[i][d]);
        }
        // A quarter of a page point per sample; the outline of a written face reaches half its
        // width past the corners (one written unit in EPS, 1/80 inch in XFig: 15 of its 400 per unit).
        const double cell = 0.25 / (100 * s), margin = fig ? 7.5 / 400 : 0.5 / 100;
        if (hideCovered && lo[0] <= hi[0] && lo[1] <= hi[1] && s > 0) {
            CoverMask mask(lo[0], lo[1], hi[0], hi[1], cell, margin);
            // The mask cannot see that a face lies under a nearer one of the very same corners
            // (balls and bonds right behind each other, as in a crystal seen along a lattice
            // row): the nearer face's outline is the face's own. Such faces are known by their
            // corners at the written precision.
            std::unordered_set<uint64_t> filledCorners;
            auto key = [](const double (*c)[2], int n) {
                uint64_t h = uint64_t(n);
                for (int i = 0; i < n; ++i)
                    for (int d = 0; d < 2; ++d) {
                        h ^= uint64_t(std::llround(c[i][d] * 1e4)) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
                        h *= 0xff51afd7ed558ccdULL;
                    }
                return h;
            };
            for (size_t k = positions; mask.Usable() && k-- > 0;) {
                if (!faceAt(k, c, n, kind)) continue;
                bool finite = true;
                for (int i = 0; i < n; ++i) finite = finite && std::isfinite(c[i][0]) && std::isfinite(c[i][1]);
                const uint64_t corners = finite ? key(c, n) : 0;
                if (mask.Hidden(c, n) || (finite && filledCorners.count(corners))) {
                    shown[k] = 0;
                } else if (filled(kind, n)) {
                    mask.Cover(c, n);
                    if (finite) filledCorners.insert(corners);
                }
            }
        }
    }

    long boxAt = 0;
    if (fig) {
        // The user colours of the filled faces and lines, after the 110 element colours; XFig takes
        // colours up to 543, and a colour past that is shown in the nearest one defined.
        constexpr int kFirst = 32 + 110, kLast = 543;
        std::vector<uint32_t> defined;
        auto define = [&](uint32_t rgb) {
            if (w.figColours.count(rgb)) return;
            if (kFirst + int(defined.size()) <= kLast) {
                w.figColours.emplace(rgb, kFirst + int(defined.size()));
                defined.push_back(rgb);
                return;
            }
            auto channel = [](uint32_t v, int k) { return int(v >> (8 * k) & 255); };
            long best = -1;
            int at = 0;
            for (size_t i = 0; i < defined.size(); ++i) {
                long d = 0;
                for (int k = 0; k < 3; ++k) d += long(channel(rgb, k) - channel(defined[i], k)) * (channel(rgb, k) - channel(defined[i], k));
                if (best < 0 || d < best) best = d, at = kFirst + int(i);
            }
            w.figColours.emplace(rgb, at);
        };
        // In the order the faces are written, as the colours are numbered.
        for (size_t k = 0; k < positions; ++k) {
            if (!shown[k]) continue;
            const int at = order[k];
            const size_t span = Span(size_t(at));
            const _pdata* e = spanEntry_[span];
            if (e && e->kind == kRunKind) {
                const Piece& p = runs_[size_t(e->number)].pieces[size_t(at) - spanStart_[span]];
                define(w.FigRgb(owners_[p.owner].colour.get(), double(p.shade)));
                continue;
            }
            if (!e || !e->prim) continue;
            if (e->kind == PK_LINE) {
                const plin* l = static_cast<const plin*>(e->prim.get());
                const rgbcolor c = l->color ? *l->color : w.text;
                auto byte = [](double v) { return uint32_t(std::clamp(int(std::lround(255 * v)), 0, 255)); };
                define(byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b));
            } else if (e->shape == 1 && e->kind != 0 && e->kind != PK_LABEL && e->kind != 44) {
                define(w.FigRgb(e->Plane()->color.get(), e->Plane()->shade));
            } else if (e->shape == 2 && e->kind != 0 && e->kind != PK_LABEL && e->kind != 44) {
                define(w.FigRgb(e->Triangle()->color.get(), e->Triangle()->shade));
            }
        }
        std::string head = "#FIG 3.2\n#Title: " + title + "\n#Generated by Korvix " + kPrintWriterVersion + "\n";
        head += "Portrait\nCenter\nMetric\nA4\n100.00\nSingle\n-2\n1200 2\n#The Atom colors\n";
        for (int i = 0; i < 110; ++i) {
            const rgbcolor c = table ? table->Get_AtomColor(i, unsigned(prefsIndex)) : rgbcolor{};
            auto byte = [](double v) { return std::clamp(int(std::trunc(255 * v)), 0, 255); };
            head += kxFormatC("0 %d #%.2x%.2x%.2x  # Atom ", 32 + i, byte(c.r), byte(c.g), byte(c.b));
            head += std::string((table ? table->Get_AtomSymbol(i, unsigned(prefsIndex)) : wxString()).utf8_str());
            head += "\n";
        }
        for (const uint32_t rgb : defined)
            head += kxFormatC("0 %d #%.6x\n", w.figColours.at(rgb), unsigned(rgb));
        head += "# here starts the picture...\n";
        file.Write(head);
    } else {
        // The balls' and tubes' patches are ASCII85 strings, which a PostScript interpreter reads
        // from Level 2 on: the header says so, in the comment conventions that know the level.
        file.Write("%!PS-Adobe-3.0 EPSF-3.0\n%%Title: " + title + "\n");
        file.Write(std::string("%%Creator: Korvix ") + kPrintWriterVersion +
                   "\n%%LanguageLevel: 2\n%%DocumentFonts: (atend)\n");
        boxAt = file.Written();
        file.Write(BoxLine(0, 0, 0, 0));
        std::string prolog = "%%Orientation: Portrait\n%%Pages: (atend)\n%%EndComments\n";
        prolog += kxPrintBallProcedures(quality, sliceCell);
        prolog += kxPrintCommonProcedures();
        prolog += "\n%%START OF COLOURDEFS\n";
        for (const wxString& d : colorDefs) prolog += std::string(d.utf8_str());
        prolog += "%%END OF COLOURDEFS\n\n";
        prolog += "1 setlinecap\n%%EndProlog\n%%Page: All 1\n%%Begin of Picture\n\n";
        prolog += kxFormatC("%.3f %.3f translate\n1 setlinewidth\n%.3f %.3f scale\n", tx, ty, s, s);
        prolog += "%% here starts the drawing...\n";
        file.Write(prolog);
    }

    // The faces of one object wait together where nothing of another comes between them; boxes
    // count as apart only three quarters of a point apart, when no pixel of a picture of 100
    // dots an inch or finer takes ink from both.
    if (mergeFaces && s > 0 && std::isfinite(s)) {
        w.StartMerging(lo, hi, 0.75 / (100 * s));
        std::set<int> repeated;
        for (const Ball& b : balls_) {
            const int number = b.atom ? b.atom->GetNum() : 0;
            if (!w.balls.emplace(number, Writer::BallCut{b.x, b.y, b.r, SegmentsOnPage(b.r, 12)}).second) repeated.insert(number);
        }
        for (int number : repeated) w.balls.erase(number);
        // The finest grid a split piece's corners lie on: segNum steps for each split level.
        double steps = 1;
        const int levels = std::max(0, prefs ? prefs->print_iter : 4);
        for (int k = 0; k < levels && steps <= 255; ++k) steps *= std::max(1, segNum);
        w.pieceSteps = segNum >= 2 && steps <= 255 ? int(steps) : 0;
        w.segments = segNum;
        w.tubes = &tubeCuts_;
    }
    for (size_t k = 0; k < positions; ++k) {
        if (progress && k % 1000 == 0) progress->SetValue(kxPrintProgress::WRITING, long(k * 1000 / positions));
        if (!shown[k]) continue;
        const size_t at = size_t(order[k]);
        const size_t span = Span(at);
        _pdata* e = spanEntry_[span];
        if (e && e->kind == kRunKind) {
            const Piece& p = runs_[size_t(e->number)].pieces[at - spanStart_[span]];
            w.Piece(p, owners_[p.owner]);
            continue;
        }
        if (!e || !e->prim) continue;
        switch (e->kind) {
        case PK_LABEL:
            w.BeforeLabel(*e);
            break;
        case PK_LINE:
        case 44:
        case PK_ORBITAL1:
        case PK_ORBITAL2:
        case PK_ORBITAL3:
        case PK_ORBITAL4:
            w.WriteGroups();  // what is not a face is not merged: it comes after what came before
            break;
        default:
            break;
        }
        switch (e->kind) {
        case PK_LABEL:
            w.Label(*e);
            break;
        case -PK_ISO:
        case PK_ISO:
        case PK_TRIANGLE:
        case PK_SPECIAL_TRIANGLE:
        case PK_BOND_TRIANGLE1:
        case PK_BOND_TRIANGLE2:
            w.Triangle(*e);
            break;
        case PK_PLANE:
        case PK_BALL_PATCH:
        case PK_BOND_QUAD1:
        case PK_BOND_QUAD2:
            w.Plane(*e);
            break;
        case PK_LINE:
            w.Line(*e);
            break;
        case 44:
            w.Slice(*e);
            break;
        case PK_ORBITAL1:
        case PK_ORBITAL3:
            w.Orbital(*e, positive);
            break;
        case PK_ORBITAL2:
        case PK_ORBITAL4:
            w.Orbital(*e, negative);
            break;
        default:
            break;
        }
    }

    w.WriteGroups();
    if (!fig) file.Write("ST\n");
    axisRight_ = -std::numeric_limits<double>::infinity();
    if (structure && structure->showCoordSys) Write_Axes(w, structure);
    if (structure && structure->surfData && !fig) Write_Legends(w, structure);
    if (structure && structure->showAtomKey) Write_Key(w, structure);
    if (fig) {
        file.Write(std::string("# END OF FILE from Korvix V") + kPrintWriterVersion + "\n");
    } else {
        const double m = 50 * s;
        const std::string box = BoxLine(w.lo[0] + tx - m, w.lo[1] + ty - m, w.hi[0] + tx + m, w.hi[1] + ty + m);
        file.Write("showpage\n%%Trailer\n%%DocumentFonts: \n%%Pages: 1\n");
        file.WriteAt(boxAt, box);
    }
    if (!file.Commit()) {
        kxGetUi().WriteFailed(file.FailureMessage());
        return false;
    }
    return true;
}
