// Writing the sorted print list: the EPS or XFig frame and one statement per entry, far first.
#include "print/korvixPrint.h"

#include "base/kxUi.h"
#include "document/kxCore.h"
#include "export/ExportText.h"
#include "model/mol.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"
#include "print/PrintProlog.h"
#include "document/Korvix_molecule.h"
#include "model/Matrix_Ops.h"
#include "model/Quaternion.h"
#include "model/VolumeData.h"

#include <wx/filename.h>

#include <algorithm>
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

}  // namespace

// Named, not anonymous: korvixPrint::Writer holds one, and a member's type should not have a
// narrower linkage than the type holding it.
namespace printwriter {

// The output: a temporary file beside the target, renamed over it when everything was written.
class PrintFile {
public:
    explicit PrintFile(const wxString& path) : target_(path.utf8_str())
    {
        std::string pattern = target_ + ".XXXXXX";
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0) return;
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
        file_ = ::fdopen(fd, "w");
        if (!file_) {
            ::close(fd);
            ::unlink(pattern.c_str());
            return;
        }
        temp_ = pattern;
    }
    ~PrintFile()
    {
        if (file_) std::fclose(file_);
        if (!temp_.empty()) ::unlink(temp_.c_str());
    }
    bool IsOpened() const { return file_ != nullptr; }
    void Write(const std::string& text)
    {
        if (file_ && std::fwrite(text.data(), 1, text.size(), file_) != text.size()) failed_ = true;
        written_ += text.size();
    }
    long Written() const { return long(written_); }
    void WriteAt(long offset, const std::string& text)
    {
        if (!file_) return;
        if (std::fflush(file_) != 0 || std::fseek(file_, offset, SEEK_SET) != 0 ||
            std::fwrite(text.data(), 1, text.size(), file_) != text.size())
            failed_ = true;
    }
    bool Commit()
    {
        if (!file_) return false;
        if (std::fflush(file_) != 0 || ::fsync(::fileno(file_)) != 0) failed_ = true;
        if (std::fclose(file_) != 0) failed_ = true;
        file_ = nullptr;
        if (!failed_ && ::rename(temp_.c_str(), target_.c_str()) != 0) failed_ = true;
        if (!failed_) temp_.clear();
        return !failed_;
    }

private:
    std::string target_, temp_;
    FILE* file_ = nullptr;
    size_t written_ = 0;
    bool failed_ = false;
};

}  // namespace printwriter

// The state of one writing: the quality, the page scale and the bounds of what was written.
struct korvixPrint::Writer {
    printwriter::PrintFile& out;
    int quality;
    bool fig;
    bool bw;
    bool fillIso;
    double s;
    double lo[2] = {10000, 10000}, hi[2] = {-10000, -10000};
    rgbcolor text;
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
        std::string line = kxFormatC("2 3 0 1 %d %d 50 0 20 0.000 0 0 -1 0 0 %d\n", colour, colour, n + 1);
        for (int i = 0; i <= n; ++i) {
            const double* c = corners[i % n];
            line += FigPoint(c[0], c[1]) + (i % 2 == 1 || i == n ? "\n" : " ");
        }
        out.Write(line);
    }

    // An XFig point: four times the written coordinate, shifted; y turned over, since FIG's y
    // axis points down the page.
    std::string FigPoint(double x, double y) const
    {
        return kxFormatC("%d %d", int(std::trunc(400 * x)) + 1000, 2000 - int(std::trunc(400 * y)));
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

    // A face by its kind and number, its corners on the page in the order they are written, its
    // light angle and colour; the ink's box is that of the corners.
    void Face(int kind, int number, const double (*c)[2], int n, double angle, const rgbcolor* colour)
    {
        if (fig) {
            FigFace(c, n, FigRgb(colour, angle));
            return;
        }
        std::string line;
        double lo[2] = {c[0][0], c[0][1]}, hi[2] = {c[0][0], c[0][1]};
        for (int i = 0; i < n; ++i) {
            line += kxFormatC("%.2f %.2f ", 100 * c[i][0], 100 * c[i][1]);
            for (int k = 0; k < 2; ++k) lo[k] = std::min(lo[k], c[i][k]), hi[k] = std::max(hi[k], c[i][k]);
        }
        Extend(100 * hi[0], 100 * hi[1]);
        Extend(100 * lo[0], 100 * lo[1]);
        const double v = Shade(angle);
        if (n == 3) {
            if (bw) {
                const bool filled = kind == PK_BOND_TRIANGLE1 || kind == PK_BOND_TRIANGLE2 || fillIso;
                line += kxFormatC(filled ? "%.3f PT1BF\n" : "%.3f PT1B\n", v);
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
                line += kxFormatC("%.2f ", v) + kxFormatC(name, number) + " PA1F\n";
            }
        } else if (bw) {
            if (kind == PK_PLANE)
                line += kxFormatC(fillIso ? "%.3f  PT2BF\n" : "%.3f PT2B\n", v);
            else
                line += kxFormatC("%.3f PT2BF\n", v);
        } else {
            const char* name = kind == PK_PLANE          ? "C%dc"
                               : kind == PK_BALL_PATCH   ? "A%dc"
                               : kind == PK_BOND_QUAD1   ? "B%dc1"
                                                         : "B%dc2";
            line += kxFormatC("%.2f ", v) + kxFormatC(name, number) + (fillIso ? " PA2F\n" : " PA2\n");
        }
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
        Face(e.kind, e.number, c, 4, q->shade, q->color.get());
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
        Face(o.kind, o.number, c, o.corners, double(p.shade), o.colour.get());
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
    std::string letters;
    for (int k = 0; k < 3; ++k) {
        if (k > 0) text += move;
        const veca axis(k == 0 ? 100 : 0, k == 1 ? 100 : 0, k == 2 ? 100 : 0);
        veca v;
        Matrix_Ops::Mat_VecMult(axis, back, &v);
        text += kxFormatC("%.2f %.2f rlineto\n", v.x, v.y);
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
        w.Extend(lx, ly);
        w.Extend(lx + letterW, ly + letterH);
    }
    w.out.Write(text + "ST\n" + letters + "% End of axis\n");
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
        } else {
            std::string line = bwMode ? "0. 0. 0. " : kxFormatC("%.3f %.3f %.3f ", c.r, c.g, c.b);
            line += kxFormatC("%.3f %.3f %.3f", x0, y0, 100 * r);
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
        kxGetUi().Message("The file\n" + path + "\ncannot be written.", "Message");
        return false;
    }
    const bool fig = quality == PRINT_FIG;
    const double s = std::min(double(pageWidth) / (maxX - minX + 100), double(pageHeight) / (pageMaxY - pageMinY)) / 30;
    const double tx = -1.5 * pageMinX + 100.1, ty = -1.5 * pageMinY;
    const PrefsData* table = frame && frame->atomPrefs ? frame->atomPrefs->prefsData.get() : nullptr;
    const std::string title(path.utf8_str());

    korvixPrint::Writer w{file, quality, fig, bwMode, fillIso, s, {10000, 10000}, {-10000, -10000}, rgbcolor{}, {},
                          rgbcolor{1, 0, 0}};
    w.text = table ? table->Get_TextColor(unsigned(prefsIndex)) : rgbcolor{};
    const rgbcolor positive = table ? table->Get_PosSurfaceColor(unsigned(prefsIndex)) : rgbcolor{1, 0, 0};
    const rgbcolor negative = table ? table->Get_NegSurfaceColor(unsigned(prefsIndex)) : rgbcolor{0, 1, 0};
    w.faceFallback = positive;

    // The faces no one can see: their depth order is the writing order, so a face that the
    // faces written after it cover wholly is left out.
    const size_t positions = order.size();
    std::vector<char> shown(positions, 1);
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
        double lo[2] = {HUGE_VAL, HUGE_VAL}, hi[2] = {-HUGE_VAL, -HUGE_VAL};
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
        file.Write("%!PS-Adobe-2.0 EPSF-1.2\n%%Title: " + title + "\n");
        file.Write(std::string("%%Creator: Korvix ") + kPrintWriterVersion + "\n%%DocumentFonts: (atend)\n");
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

    if (!fig) file.Write("ST\n");
    if (structure && structure->showCoordSys && !fig) Write_Axes(w, structure);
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
        kxGetUi().Message("The file\n" + path + "\ncannot be written.", "Message");
        return false;
    }
    return true;
}
