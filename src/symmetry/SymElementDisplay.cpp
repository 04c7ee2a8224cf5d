// The display of one element of the finder's list in the structure's symmetry-display lists.
//
// The tag of a list row picks a family by prefix, the position code picks a row of that family.
// Every row is data: a plane (a glide or mirror square normal to a cell axis, or a diagonal plane
// given by its corners), an arrow (direction values, two angles, a length rule and a fractional
// start) or an inversion marker. Points are fractional coordinates of the structure's own cell,
// turned Cartesian through its cell matrix.
#include "symmetry/FCrysSymCore.h"

#include "base/kxConstants.h"
#include "model/Matrix_Ops.h"
#include "model/kvo_cryst.h"
#include "model/kvobond.h"
#include "model/kvotriang.h"
#include "model/mol.h"

#include <cmath>
#include <utility>

namespace {

enum { A = 0, B = 1, SymElementDisplayC = 2 };  // lattice constants, and the cell axes they belong to

// Degrees: a fixed number, the arc tangent of the ratio of two lattice constants, or half the
// cell angle gamma plus a fixed number.
struct SymElementDisplayAngle {
    enum Kind { FIXED, ATAN, HALF_GAMMA } kind;
    double deg;
    int p, q;
};
constexpr SymElementDisplayAngle Deg(double d) { return {SymElementDisplayAngle::FIXED, d, 0, 0}; }
constexpr SymElementDisplayAngle Atan(int p, int q) { return {SymElementDisplayAngle::ATAN, 0, p, q}; }
constexpr SymElementDisplayAngle HalfGamma(double plus) { return {SymElementDisplayAngle::HALF_GAMMA, plus, 0, 0}; }

// Length of an arrow: the default (1.5 c), k times one lattice constant, or k times the diagonal
// of the face spanned by two of them.
struct SymElementDisplayLength {
    enum Kind { KEEP, LATT, DIAG } kind;
    double k;
    int p, q;
};
constexpr SymElementDisplayLength Keep() { return {SymElementDisplayLength::KEEP, 0, 0, 0}; }
constexpr SymElementDisplayLength Latt(double k, int p) { return {SymElementDisplayLength::LATT, k, p, 0}; }
constexpr SymElementDisplayLength Diag(double k, int p, int q) { return {SymElementDisplayLength::DIAG, k, p, q}; }

// Direction values, Beta, Alpha and length of an arrow. Only the signs of the direction values
// and the angles turn the arrow as drawn; the length is Scale alone.
struct SymElementDisplayArrow {
    double d[3];
    SymElementDisplayAngle beta, alpha;
    SymElementDisplayLength scale;
};

// ---- glide planes normal to a cell axis at a quarter position: code 2^(4p + g), the plane at
// p/4, g the glide kind. Each kind has its arrow, starting on the cell edge of the plane's normal
// at the plane's height, shifted by `shift`.
struct GlideKind {
    SymElementDisplayArrow arrow;
    double shift[3];
};
struct GlideFamily {
    const char* tag;
    int normal;
    GlideKind kinds[4];
};
const GlideFamily kGlides[] = {
    {"glidemirr1",
     A,
     {{{{0, 0.2, 0}, Deg(0), Deg(90), Latt(0.4, B)}, {0, 0, 0}},       // b
      {{{0, 0, 1}, Deg(90), Deg(0), Latt(0.4, SymElementDisplayC)}, {0, 0, 0}},         // c
      {{{0, 1, 1}, Deg(90), Atan(B, SymElementDisplayC), Diag(0.4, SymElementDisplayC, B)}, {0, 0, 0}},  // n
      {{{0, 1, 1}, Deg(90), Atan(B, SymElementDisplayC), Diag(0.25, SymElementDisplayC, B)}, {0, 0, 0}}}},  // d
    {"glidemirr2",
     B,
     {{{{1, 0, 0}, Deg(0), Deg(90), Latt(0.4, A)}, {0, 0, 0}},        // a
      {{{0, 0, 1}, Deg(90), Deg(0), Latt(0.4, SymElementDisplayC)}, {0, 0, 0}},        // c
      {{{1, 0, 1}, Deg(90), Atan(A, SymElementDisplayC), Diag(0.4, A, SymElementDisplayC)}, {0, 0, 0}},  // n
      {{{1, 0, 1}, Deg(90), Atan(A, SymElementDisplayC), Diag(0.25, A, SymElementDisplayC)}, {0, 0, 0}}}},  // d
    {"glidemirr3",
     SymElementDisplayC,
     {{{{1, 0, 0}, Deg(0), Deg(90), Latt(0.4, A)}, {0, 0, 0}},            // a
      {{{0, 1, 0}, Deg(90), Deg(90), Latt(0.4, B)}, {0, 0, 0}},           // b
      {{{1, 1, 0}, Deg(45), Deg(90), Diag(0.4, A, B)}, {0, 0, 0}},        // n
      {{{1, 1, 0}, Deg(45), Deg(90), Diag(0.25, A, B)}, {0.25, 0, 0}}}},  // d
};

// Glide planes normal to a of the eighth-position family that are drawn.
struct GlideRow {
    int code;
    double x0;
    SymElementDisplayArrow arrow;
};
const GlideRow kGlidesEighth[] = {
    {1, 0, {{0, 1, 1}, Deg(45), Atan(B, SymElementDisplayC), Latt(4, B)}},
    {2, 0, {{0, 0.2, 0}, Deg(0), Deg(90), Latt(0.4, B)}},
    {4, 0, {{0, 0.2, 0}, Deg(0), Deg(90), Latt(0.4, B)}},
    {8, 0.125, {{0, 0.15, 0.15}, Deg(90), Atan(B, SymElementDisplayC), Diag(0.25, B, SymElementDisplayC)}},
};

// ---- mirror planes normal to a cell axis
struct MirrorRow {
    int code;
    int normal;
    double at;
};
const MirrorRow kMirrors[] = {
    {1, SymElementDisplayC, 0.5}, {2, B, 0.5}, {4, A, 0.5}, {8, SymElementDisplayC, 0.25}, {16, B, 0.25}, {32, A, 0.25},
};

// ---- mirror planes through the cell centre along a face diagonal: the corners of two triangles
struct DiagonalRow {
    int code;
    double corner[6][3];
};
const DiagonalRow kDiagonals[] = {
    {8,
     {{-0.25, 1.25, -0.25}, {-0.25, 1.25, 1.25}, {1.25, -0.25, -0.25},
      {1.25, -0.25, -0.25}, {1.25, -0.25, 1.25}, {-0.25, 1.25, 1.25}}},
    {16,
     {{-0.25, -0.25, -0.25}, {-0.25, -0.25, 1.25}, {1.25, 1.25, -0.25},
      {1.25, 1.25, -0.25}, {1.25, 1.25, 1.25}, {-0.25, -0.25, 1.25}}},
    {32,
     {{1.25, -0.25, 1.25}, {-0.25, -0.25, 1.25}, {-0.25, 1.25, -0.25},
      {-0.25, 1.25, -0.25}, {1.25, 1.25, -0.25}, {1.25, -0.25, 1.25}}},
    {64,
     {{1.25, -0.25, -0.25}, {-0.25, -0.25, -0.25}, {-0.25, 1.25, 1.25},
      {-0.25, 1.25, 1.25}, {1.25, 1.25, 1.25}, {1.25, -0.25, -0.25}}},
    {128,
     {{1.25, -0.25, -0.25}, {1.25, 1.25, -0.25}, {-0.25, -0.25, 1.25},
      {-0.25, -0.25, 1.25}, {-0.25, 1.25, 1.25}, {1.25, 1.25, -0.25}}},
    {256,
     {{-0.25, -0.25, -0.25}, {-0.25, 1.25, -0.25}, {1.25, -0.25, 1.25},
      {1.25, -0.25, 1.25}, {1.25, 1.25, 1.25}, {-0.25, 1.25, -0.25}}},
};

// ---- inversion centres
struct PointRow {
    int code;
    double at[3];
};
const PointRow kCentres[] = {
    {1, {0.5, 0.5, 0.5}},  {2, {0.375, 0.375, 0.375}}, {4, {0.25, 0.25, 0.25}},
    {8, {0.25, 0, 0}},     {16, {0, 0.25, 0}},         {32, {0.5, 0, 0}},
    {64, {0, 0.5, 0}},     {128, {0.25, 0.5, 0}},      {256, {0.25, 0.25, 0.5}},
};

// ---- axes along a cell axis: the arrow starts half a cell before the origin on its own axis,
// at the in-plane offsets (o1, o2) of the code in the two other coordinates (x, y, z order).
struct OffsetRow {
    int code;
    double o1, o2;
    int axes;  // bits 1 << A, 1 << B, 1 << C: the axes that have this row
};
constexpr int kAll = 7, kXY = 3, kZ = 4;
const OffsetRow kSymElementDisplayTwofold[] = {
    {1, 0, 0, kAll},          {2, 0.5, 0.5, kAll},      {4, 0.25, 0.25, kAll},   {8, 0.5, 0, kAll},
    {16, 0, 0.5, kAll},       {32, 0.25, 0, kAll},      {64, 1.0 / 3, 0, kAll},  {128, 0.25, 0.5, kAll},
    {256, 0.5, 0.25, kAll},   {512, 0.375, 0.25, kAll}, {1024, 0.25, 0.375, kAll},
};
const OffsetRow kSymElementDisplayTwofoldScrew[] = {
    {1, 0, 0, kAll},           {2, 0.5, 0.5, kAll},      {4, 0.25, 0.25, kAll},    {8, 0.5, 0, kAll},
    {16, 0, 0.5, kAll},        {32, 0.75, 0.25, kAll},   {64, 0.25, 0, kAll},      {128, 0, 0.25, kAll},
    {256, 0.25, 0.5, kAll},    {512, 0.5, 0.25, kAll},   {1024, 0.125, 0.5, kAll}, {2048, 0.5, 0.125, kAll},
    {4096, 0.375, 0.5, kAll},  {8192, 0.5, 0.375, kAll}, {16384, 0.5, 0, kXY},     {32768, 0, 0.5, kXY},
};
const OffsetRow kSymElementDisplayFourfold[] = {
    {1, 0, 0, kAll}, {2, 0.5, 0.5, kAll}, {4, 0.25, 0.25, kAll}, {8, 0.5, 0, kZ}, {16, 0, 0.5, kZ},
};
struct CellAxisFamily {
    const char* tag;
    int axis;
    const OffsetRow* rows;
    size_t count;
};
#define KX_ROWS(t) t, sizeof(t) / sizeof(t[0])
const CellAxisFamily kCellAxes[] = {
    {"c21z", SymElementDisplayC, KX_ROWS(kSymElementDisplayTwofoldScrew)}, {"c21y", B, KX_ROWS(kSymElementDisplayTwofoldScrew)}, {"c21x", A, KX_ROWS(kSymElementDisplayTwofoldScrew)},
    {"c2x", A, KX_ROWS(kSymElementDisplayTwofold)},       {"c2y", B, KX_ROWS(kSymElementDisplayTwofold)},       {"c2z", SymElementDisplayC, KX_ROWS(kSymElementDisplayTwofold)},
    {"c4x", A, KX_ROWS(kSymElementDisplayFourfold)},      {"c4y", B, KX_ROWS(kSymElementDisplayFourfold)},      {"c4z", SymElementDisplayC, KX_ROWS(kSymElementDisplayFourfold)},
};
const SymElementDisplayArrow kAlongAxis[3] = {
    {{1, 0, 0}, Deg(90), Deg(90), Keep()},
    {{0, 1, 0}, Deg(90), Deg(90), Keep()},
    {{0, 0, 1}, Deg(0), Deg(90), Keep()},
};

// ---- axes along c at the positions of hexagonal and trigonal cells, a quarter cell below the
// origin. A direction-first family draws a code without a row from the Cartesian origin; a code
// of 0 in a row stands for every code.
const PointRow kSixfoldBar[] = {
    {1, {0, 0, -0.25}},           {16, {0, 0, -0.25}},          {2, {1.0 / 3, 2.0 / 3, -0.25}},
    {32, {1.0 / 3, 2.0 / 3, -0.25}}, {4, {2.0 / 3, 1.0 / 3, -0.25}}, {64, {2.0 / 3, 1.0 / 3, -0.25}},
    {8, {0.5, 0.5, -0.25}},       {128, {0.5, 0.5, -0.25}},
};
const PointRow kSixfoldScrew[] = {{0, {0, 0, -0.25}}};
const PointRow kSymElementDisplayOrigin[] = {{1, {0, 0, -0.25}}};
const PointRow kSymElementDisplayThreefoldScrew[] = {
    {1, {0, 0, -0.25}},           {2, {1.0 / 3, 2.0 / 3, -0.25}}, {4, {2.0 / 3, 1.0 / 3, -0.25}},
    {8, {1.0 / 3, 1.0 / 3, -0.25}}, {16, {2.0 / 3, 2.0 / 3, -0.25}}, {32, {1.0 / 3, 0, -0.25}},
    {64, {2.0 / 3, 0, -0.25}},
};
struct HexAxisFamily {
    const char* tag;
    bool directionFirst;
    const PointRow* rows;
    size_t count;
};
const SymElementDisplayArrow kAlongC = {{0, 0, 1}, Deg(90), Deg(0), Keep()};

// ---- axes along face and body diagonals: each row its own arrow
struct DiagonalAxisRow {
    int code;
    SymElementDisplayArrow arrow;
    double start[3];
};
const DiagonalAxisRow kSymElementDisplayFaceAxes[] = {
    {8, {{1, 1, 0}, HalfGamma(0), Deg(90), Latt(2, SymElementDisplayC)}, {-0.25, -0.25, 0.5}},
    {16, {{1, -1, 0}, HalfGamma(270), Deg(90), Latt(2, SymElementDisplayC)}, {-0.25, 1.25, 0.5}},
    {32, {{0, 1, 1}, Deg(0), Atan(B, SymElementDisplayC), Latt(2, SymElementDisplayC)}, {0.5, -0.25, -0.25}},
    {64, {{0, 1, -1}, Deg(0), Deg(135), Latt(2, SymElementDisplayC)}, {0.5, -0.25, 1.25}},
    // The list names this axis (x, 0, z), so it is drawn in the plane y = 0.
    {128, {{1, 0, 1}, Deg(0), Atan(A, SymElementDisplayC), Latt(2, SymElementDisplayC)}, {-0.25, 0, -0.25}},
    {256, {{1, 0, -1}, Deg(0), Deg(135), Latt(2, SymElementDisplayC)}, {-0.25, 0.5, 1.25}},
};
const DiagonalAxisRow kBodyAxes[] = {
    {8, {{1, 1, 1}, Deg(45), Deg(55), Latt(2.5, SymElementDisplayC)}, {-0.25, -0.25, -0.25}},
    {16, {{1, 1, -1}, Deg(45), Deg(125), Latt(2.5, SymElementDisplayC)}, {-0.25, -0.25, 1.25}},
    {32, {{1, -1, 1}, Deg(135), Deg(305), Latt(2.5, SymElementDisplayC)}, {-0.25, 1.25, -0.25}},
    {64, {{1, -1, -1}, Deg(315), Deg(125), Latt(2.5, SymElementDisplayC)}, {-0.25, 1.25, 1.25}},
};

// What one activation builds.
class Display {
public:
    Display(mol* m, const cryst& cell) : m_(m), cell_(cell)
    {
        arrow_ = new kvo_bond();
        arrow_->SetDX(-1000);  // nothing handled yet
        arrow_->SetDY(0);
        arrow_->SetDZ(2);
        arrow_->SetScale(double(1.5L * cell.GetZLatt()));
    }
    ~Display() { delete arrow_; }
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    void Run(const wxString& tag, int code);
    // Hands the arrow to the structure when shown; true when the element was handled.
    bool Close();

private:
    long double Latt(int i) const
    {
        return i == A ? cell_.GetXLatt() : i == B ? cell_.GetYLatt() : cell_.GetZLatt();
    }
    veca Cart(const double f[3]) const
    {
        veca v;
        Mult_PosRot(static_cast<long double>(f[0]), static_cast<long double>(f[1]), static_cast<long double>(f[2]),
                    cell_.cellMat, &v);
        return v;
    }
    double Degrees(const SymElementDisplayAngle& a) const;
    void SetArrow(const SymElementDisplayArrow& a);
    void SetStart(const double f[3]) { start_ = Cart(f); }
    void Triangle(const double (*corner)[3]);
    // The square over -0.25..1.25 of the two free axes (u, w in a, b, c order) at `at` along
    // `normal`, in the glide or the mirror triangulation.
    void Square(int normal, double at, bool glide);

    bool Glide(const wxString& tag, int code);
    bool GlideEighth(int code);
    bool Mirror(int code);
    bool DiagonalMirror(int code);
    void Centre(int code);
    bool DiagonalAxis(const DiagonalAxisRow* rows, size_t count, int code);
    void CellAxis(const CellAxisFamily& f, int code);
    bool HexAxis(const HexAxisFamily& f, int code);

    mol* m_;
    const cryst& cell_;
    kvo_bond* arrow_;
    veca start_;
    bool showArrow_ = true;
};

double Display::Degrees(const SymElementDisplayAngle& a) const
{
    switch (a.kind) {
    case SymElementDisplayAngle::ATAN: {
        const double ratio = double(Latt(a.p) / Latt(a.q));
        return double(std::atan(ratio) * kxRadToDegL);
    }
    case SymElementDisplayAngle::HALF_GAMMA:
        return double(cell_.GetGamma() / 2 + a.deg);
    case SymElementDisplayAngle::FIXED:
        break;
    }
    return a.deg;
}

void Display::SetArrow(const SymElementDisplayArrow& a)
{
    arrow_->SetDX(a.d[0]);
    arrow_->SetDY(a.d[1]);
    arrow_->SetDZ(a.d[2]);
    arrow_->SetBeta(Degrees(a.beta));
    arrow_->SetAlpha(Degrees(a.alpha));
    const long double k = a.scale.k;
    switch (a.scale.kind) {
    case SymElementDisplayLength::LATT:
        arrow_->SetScale(double(k * Latt(a.scale.p)));
        break;
    case SymElementDisplayLength::DIAG: {
        const long double p = Latt(a.scale.p), q = Latt(a.scale.q);
        arrow_->SetScale(std::sqrt(double(p * (p * k * k) + q * (q * k * k))));
        break;
    }
    case SymElementDisplayLength::KEEP:
        break;
    }
}

void Display::Triangle(const double (*corner)[3])
{
    auto* t = new kvo_triangles();
    t->Set_Opac(0.5);
    for (int i = 0; i < 3; ++i) t->Set_Verts(Cart(corner[i]), i);
    m_->spezialTriangles->Append(t);
}

void Display::Square(int normal, double at, bool glide)
{
    // (u, w) corners of the two triangles.
    static const double kGlideUW[6][2] = {{-0.25, -0.25}, {1.25, -0.25}, {1.25, 1.25},
                                          {-0.25, -0.25}, {-0.25, 1.25}, {1.25, 1.25}};
    static const double kMirrorUW[6][2] = {{-0.25, -0.25}, {-0.25, 1.25}, {1.25, -0.25},
                                           {-0.25, 1.25}, {1.25, -0.25}, {1.25, 1.25}};
    const double(*uw)[2] = glide ? kGlideUW : kMirrorUW;
    int u = normal == A ? B : A, w = normal == SymElementDisplayC ? B : SymElementDisplayC;
    if (!glide && normal == A) std::swap(u, w);  // the mirror normal to a runs along c first
    double corner[6][3];
    for (int i = 0; i < 6; ++i) {
        corner[i][normal] = at;
        corner[i][u] = uw[i][0];
        corner[i][w] = uw[i][1];
    }
    Triangle(corner);
    Triangle(corner + 3);
}

bool Display::Glide(const wxString& tag, int code)
{
    for (const GlideFamily& f : kGlides) {
        if (tag != f.tag) continue;
        for (int bit = 0; bit < 16; ++bit) {
            if (code != 1 << bit) continue;
            const double at = (bit / 4) * 0.25;
            const GlideKind& kind = f.kinds[bit % 4];
            showArrow_ = true;
            arrow_->SetDX(0);
            Square(f.normal, at, true);
            SetArrow(kind.arrow);
            double s[3] = {kind.shift[0], kind.shift[1], kind.shift[2]};
            s[f.normal] += at;
            SetStart(s);
            return true;
        }
    }
    return false;
}

bool Display::GlideEighth(int code)
{
    for (const GlideRow& r : kGlidesEighth) {
        if (r.code != code) continue;
        showArrow_ = true;
        arrow_->SetDX(0);
        Square(A, r.x0, true);
        SetArrow(r.arrow);
        const double s[3] = {r.x0, 0, 0};
        SetStart(s);
        return true;
    }
    return false;
}

bool Display::Mirror(int code)
{
    for (const MirrorRow& r : kMirrors) {
        if (r.code != code) continue;
        showArrow_ = false;
        arrow_->SetDX(0);
        Square(r.normal, r.at, false);
        return true;
    }
    return false;
}

bool Display::DiagonalMirror(int code)
{
    for (const DiagonalRow& r : kDiagonals) {
        if (r.code != code) continue;
        showArrow_ = false;
        arrow_->SetDX(0);
        Triangle(r.corner);
        Triangle(r.corner + 3);
        return true;
    }
    return false;
}

void Display::Centre(int code)
{
    showArrow_ = false;
    auto* marker = new kvo_atom();
    marker->SetNum(1);
    marker->SetRadius(1.0, -1);
    marker->SetColor(0.9, 0.9, 0.9);
    veca at;  // a code without a row puts the marker at the origin
    for (const PointRow& r : kCentres)
        if (r.code == code) at = Cart(r.at);
    marker->SetPosU(at, 0);
    // The structure owns its markers: they go when the display lists are next emptied.
    m_->spezialAtoms->Append(marker);
    arrow_->SetDX(0);
}

bool Display::DiagonalAxis(const DiagonalAxisRow* rows, size_t count, int code)
{
    for (size_t i = 0; i < count; ++i) {
        if (rows[i].code != code) continue;
        SetArrow(rows[i].arrow);
        SetStart(rows[i].start);
        return true;
    }
    return false;
}

void Display::CellAxis(const CellAxisFamily& f, int code)
{
    SetArrow(kAlongAxis[f.axis]);
    for (size_t i = 0; i < f.count; ++i) {
        const OffsetRow& r = f.rows[i];
        if (r.code != code || !(r.axes & (1 << f.axis))) continue;
        const int first = f.axis == A ? B : A, second = f.axis == SymElementDisplayC ? B : SymElementDisplayC;
        double s[3];
        s[f.axis] = -0.5;
        s[first] = r.o1;
        s[second] = r.o2;
        SetStart(s);
        return;
    }
}

bool Display::HexAxis(const HexAxisFamily& f, int code)
{
    if (f.directionFirst) SetArrow(kAlongC);
    for (size_t i = 0; i < f.count; ++i) {
        if (f.rows[i].code != 0 && f.rows[i].code != code) continue;
        SetArrow(kAlongC);
        SetStart(f.rows[i].at);
        return true;
    }
    return f.directionFirst;
}

void Display::Run(const wxString& tag, int code)
{
    auto starts = [&](const char* literal) { return tag.Find(literal) == 0; };

    // Glide planes normal to a: the eighth positions, then the quarter positions.
    if (starts("glidemirr4"))
        GlideEighth(code);
    else if (starts("glidemirr1"))
        Glide("glidemirr1", code);

    if (starts("glidemirr2")) Glide("glidemirr2", code);

    // Planes normal to c and diagonal mirrors, mirrors normal to a cell axis, centres.
    if (starts("glidemirr3"))
        Glide("glidemirr3", code);
    else if (starts("fmirr"))
        DiagonalMirror(code);
    else if (starts("mirr"))
        Mirror(code);
    else if (starts("inv"))
        Centre(code);

    // Axes; the tags of axes no test reports have no rows and stay unhandled.
    if (!starts("cxx") && !starts("c4ki") && !starts("c4k") && !starts("c2k")) {
        static const HexAxisFamily kHex[] = {
            {"c6i", true, KX_ROWS(kSixfoldBar)},
            {"c6r", true, KX_ROWS(kSixfoldScrew)},
            {"c6", false, KX_ROWS(kSymElementDisplayOrigin)},
        };
        bool chosen = false;
        if (starts("c2f")) {
            DiagonalAxis(KX_ROWS(kSymElementDisplayFaceAxes), code);
            chosen = true;
        }
        for (const HexAxisFamily& f : kHex) {
            if (chosen || !starts(f.tag)) continue;
            HexAxis(f, code);
            chosen = true;
        }
        for (const CellAxisFamily& f : kCellAxes) {
            if (chosen || !starts(f.tag)) continue;
            CellAxis(f, code);
            chosen = true;
        }
    }

    // Threefold axes: body diagonals, then the screw axes, then the plain axis along c.
    static const HexAxisFamily kScrew3 = {"c31", true, KX_ROWS(kSymElementDisplayThreefoldScrew)};
    static const HexAxisFamily kPlain3 = {"c3", false, KX_ROWS(kSymElementDisplayOrigin)};
    if (starts("c3r"))
        DiagonalAxis(KX_ROWS(kBodyAxes), code);
    else if (starts("c31") || starts("c32"))
        HexAxis(kScrew3, code);
    else if (starts("c3"))
        HexAxis(kPlain3, code);
}

bool Display::Close()
{
    if (arrow_->GetDX() <= -999) return false;
    if (showArrow_) {
        // The start atom is the structure's too, freed with the arrow when the lists are emptied.
        auto* from = new kvo_atom();
        from->SetPosU(start_, 0);
        arrow_->SetAtomi(from, false);
        m_->spezialBonds->Clear();
        m_->spezialBonds->Append(arrow_);
        m_->spezialOwned->Append(from);
        arrow_ = nullptr;
    }
    return true;
}

}  // namespace

void FCrysSymCore::Clear_ElementDisplay(mol* m)
{
    if (!m) return;
    if (m->spezialAtoms) {
        // The markers belong to the structure, though the list itself keeps what it is given.
        const bool owns = m->spezialAtoms->GetDeleteContents();
        m->spezialAtoms->DeleteContents(true);
        m->spezialAtoms->Clear();
        m->spezialAtoms->DeleteContents(owns);
    }
    if (m->spezialBonds) m->spezialBonds->Clear();
    if (m->spezialOwned) m->spezialOwned->Clear();
    if (m->spezialTriangles) m->spezialTriangles->Clear();
}

bool FCrysSymCore::Show_Element(mol* m, const wxString& tag, int code)
{
    if (!m || !m->cell) return false;
    if (!m->spezialAtoms) m->spezialAtoms = std::make_unique<atomL>();
    if (!m->spezialBonds) m->spezialBonds = std::make_unique<bondL>(true);
    if (!m->spezialTriangles) m->spezialTriangles = std::make_unique<trianglesL>();
    if (!m->spezialOwned) m->spezialOwned = std::make_unique<atomL>(true);
    Clear_ElementDisplay(m);
    Display display(m, *m->cell);
    display.Run(tag, code);
    return display.Close();
}

#undef KX_ROWS
