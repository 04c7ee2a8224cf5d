/*
 * Works out the numbers and texts the view draws with: projection and viewport, scene scale and
 * bounds, picture size, radii of atoms and bonds, dashes, labels, colours and levels of detail.
 * Most of it is plain calculation on the arguments; kxBox grows as things are added, and PlaceAtom
 * writes the drawn position back into the atom. For placing, AxisTurn first prepares the turn of a
 * record, which PlaceAtom then applies to each atom it is given. Decimal numbers in the texts pass
 * through CText, so they look the same in every locale.
 */
#include "view/ViewMath.h"

#include "base/kxConstants.h"
#include "model/kvoatom.h"
#include "model/mol.h"

#include <algorithm>
#include <charconv>
#include <cmath>

const double displayScale = 1.0;
const double depthOfView = 30.0;

kxProjection ViewProjection(bool perspective, double aspect, double viewAngle)
{
    kxProjection p;
    p.perspective = perspective;
    p.aspect = aspect;
    if (perspective) {
        p.fovy = viewAngle;
        p.zNear = 1.0;
        p.zFar = 8.0;
        return p;
    }
    const double s = displayScale;
    // The shorter side spans -1.1 to 1.1 and the longer one is widened by the aspect: 2.0 gives
    // -2.2 to 2.2 across, 0.5 gives -2.2 to 2.2 upwards.
    if (aspect > 1.0) {
        p.left = -1.1 * s * aspect;
        p.right = 1.1 * s * aspect;
        p.bottom = -1.1 * s;
        p.top = 1.1 * s;
    } else {
        p.left = -1.1 * s;
        p.right = 1.1 * s;
        p.bottom = -1.1 * s / aspect;
        p.top = 1.1 * s / aspect;
    }
    p.zNear = -2.0;
    p.zFar = 4.0 * depthOfView;
    return p;
}

kxViewport ViewportFor(int w, int h)
{
    kxViewport v;
    w = std::max(w, 0);
    h = std::max(h, 0);
    // The added 1 keeps the aspect finite for an empty window: 0 x 0 becomes 1 x 1 with aspect 1.
    v.width = w + 1;
    v.height = h + 1;
    v.aspect = (w + 1.0) / (h + 1.0);
    return v;
}

double kxPixelScale(double scale)
{
    // Zero, negative, infinite and NaN scales all count as 1.
    return std::isfinite(scale) && scale > 0.0 ? scale : 1.0;
}

int kxScreenPixels(int logical, double scale)
{
    return int(std::lround(std::max(logical, 0) * kxPixelScale(scale)));
}

int kxScreenPixelAt(int logical, double scale)
{
    // Aims at the middle of the logical pixel: pixel 3 at scale 2 covers 6 and 7 and gives 7; at
    // scale 1 it stays 3.
    const double s = kxPixelScale(scale);
    return int(std::floor(logical * s + s / 2.0));
}

double SceneScale(double viewSize, double zoom)
{
    if (viewSize == 0.0) return 1.0;
    return 2.0 / viewSize * zoom;
}

void CentringVector(const double extent[6], const double size[3], double out[3])
{
    // extent holds the lower bounds at indices 0, 2 and 4. A lower bound of -1 with size 4 has its
    // middle at 1, so the shift is -1.
    for (int i = 0; i < 3; ++i) out[i] = -(extent[2 * i] + size[i] / 2.0);
}

bool SceneCentred(bool showAtomKey, int colScaleCount) { return !(showAtomKey || colScaleCount > 0); }

double PanShiftX(double panX, double scale, bool sceneCentred)
{
    // The offset is taken before the division, so it is the same on screen at every zoom. The
    // scale must not be zero.
    return sceneCentred ? panX / scale : (panX - 0.125) / scale;
}

void kxBox::Add(double x, double y, double z, double r)
{
    const double p[3] = {x, y, z};
    for (int i = 0; i < 3; ++i) {
        double lo = p[i] - r, hi = p[i] + r;
        if (empty || lo < min[i]) min[i] = lo;
        if (empty || hi > max[i]) max[i] = hi;
    }
    // Cleared only after the loop; clearing it earlier would compare the remaining axes with
    // bounds that were never set.
    empty = false;
}

void kxBox::Add(const kxBox& other)
{
    if (other.empty) return;
    for (int i = 0; i < 3; ++i) {
        if (empty || other.min[i] < min[i]) min[i] = other.min[i];
        if (empty || other.max[i] > max[i]) max[i] = other.max[i];
    }
    empty = false;
}

double kxBox::LargestEdge() const
{
    return std::max({Size(0), Size(1), Size(2)});
}

kxPicturePlan PlanPicture(int viewWidth, int viewHeight, long maxPixels)
{
    kxPicturePlan plan;
    // Sides are cut down to multiples of 4, then shrunk in proportion to at most 2600. 4000 x 3000
    // becomes 2600 x 1950, with a file of 10400 x 7800. The shrinking can round a very thin side
    // to 0, which `ok` catches.
    long w = std::max(viewWidth, 0) / 4 * 4;
    long h = std::max(viewHeight, 0) / 4 * 4;
    if (w > 2600) {
        h = h * 2600 / w;
        w = 2600;
    }
    if (h > 2600) {
        w = w * 2600 / h;
        h = 2600;
    }
    plan.renderWidth = int(w);
    plan.renderHeight = int(h);
    plan.fileWidth = int(4 * w);
    plan.fileHeight = int(4 * h);
    plan.ok = w > 0 && h > 0 && (4 * w) * (4 * h) <= maxPixels;
    return plan;
}

kxColorMask StereoMask(int stereoMode, int pass)
{
    static const kxColorMask red{true, false, false}, green{false, true, false}, blue{false, false, true},
        cyan{false, true, true};
    // Any pass other than 1 counts as the second. Modes 4 to 6 are modes 1 to 3 with the passes
    // swapped, and an unknown mode gives red for both.
    const bool first = pass == 1;
    switch (stereoMode) {
    case 1: return first ? red : green;
    case 2: return first ? red : blue;
    case 3: return first ? red : cyan;
    case 4: return first ? green : red;
    case 5: return first ? blue : red;
    case 6: return first ? cyan : red;
    default: return red;
    }
}

namespace {
constexpr double kCloudReachAlone = 0.5;  // A: the reach of a cloud around a hidden atom
}

void CloudPoint(const double v[3], double radius, double largest, double out[3])
{
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length <= 0.0 || largest <= 0.0) {
        out[0] = out[1] = out[2] = 0.0;
        return;
    }
    const double surface = radius > 0.0 ? radius : 0.0;
    const double reach = radius > 0.0 ? radius : kCloudReachAlone;
    // Starts at the atom's surface and goes out by at most one more reach. With radius 1, a vector
    // half as long as the largest lands at 1.5; around a hidden atom it lands at 0.25.
    const double distance = surface + reach * std::min(1.0, length / largest);
    for (int i = 0; i < 3; ++i) out[i] = v[i] / length * distance;
}

double CloudBallRadius(double radius) { return 0.15 * (radius > 0.0 ? radius : kCloudReachAlone); }

double AtomSphereRadius(int style, double R, double modR, double ownFactor)
{
    double r;
    switch (style) {
    case -1: r = -1.0; break;
    case 1: r = 0.1 * R; break;
    case 2: r = 0.5 * R; break;
    case 3: r = modR; break;
    default: r = R; break;
    }
    // A factor of -0.9 or less, such as -1, means the atom has none of its own and leaves the
    // radius alone.
    if (ownFactor > -0.9) r *= ownFactor;
    return r;
}

// Differs from AtomSphereRadius in two ways: style 3 takes modR only on request, and the own
// factor applies from just above -1.0 instead of -0.9.
double AtomTextRadius(int style, double R, double modR, double ownFactor, bool useModRadius)
{
    double r = R;
    switch (style) {
    case -1: r = -1.0; break;
    case 1: r = R * 0.1; break;
    case 2: r = R * 0.5; break;
    case 3: r = useModRadius ? modR : R; break;
    default: break;
    }
    if (ownFactor > -1.0) r *= ownFactor;
    return r;
}

double BondRadius(int type, int form, int styleI, int styleJ, int recordStyle, double radScale, double bondScale,
                  bool ellipsoids, bool documentBond)
{
    double r = 0.03;
    if (type >= 1) {
        // The record's style counts only when both atoms have style 0; otherwise the larger wins.
        // Styles 0 and 2 give 2, hence 0.1 from the plain table or 0.11 from the document one.
        const int style = (styleI == 0 && styleJ == 0) ? recordStyle : std::max(styleI, styleJ);
        static const double plain[] = {0.03, 0.1, 0.03, 0.1, 0.1, 0.2};
        static const double doc[] = {0.031, 0.1, 0.031, 0.11, 0.11, 0.21};
        const double* table = documentBond ? doc : plain;
        // The tables begin at style -1, hence the + 1.
        r = (style >= -1 && style <= 4) ? table[style + 1] : 0.1;
        if (form & BONDFORM_LINE) r *= 0.15;
    }
    // A radScale of 0.001 or less is treated as not set, whereas bondScale is applied in every
    // case.
    if (radScale > 0.001) r *= radScale;
    r *= bondScale;
    if (ellipsoids) r /= 2.0;
    return r;
}

kxDashes DashPattern(double length, double along)
{
    kxDashes dashes;
    // Written as negated comparisons so that NaN is turned away too, leaving the default pattern.
    if (!(length > 0.0) || !(along > 0.0)) return dashes;
    int n = int(std::ceil(length / 0.4));
    if (n % 2) ++n;
    dashes.n = n;
    // n dashes and their gaps share the length in 2n equal parts. Length and along both 1.0 give n
    // = 3, made even to 4, d = 0.125 and starts at 0.0625, 0.3125, 0.5625 and 0.8125, which leaves
    // half a part free at either end.
    dashes.d = along / (2.0 * n);
    for (int k = 0;; ++k) {
        double p = dashes.d / 2.0 + 2.0 * dashes.d * k;
        if (p >= along || k >= n) break;
        dashes.starts.push_back(p);
    }
    return dashes;
}

std::vector<double> BondOffsets(int type)
{
    switch (type) {
    case BOND_TRIPLE: return {3.0, 0.0, -3.0};
    case BOND_DOUBLE: return {1.5, -1.5};
    default: return {0.0};
    }
}

namespace {

// Fixed-point text independent of the locale, so that the view always shows a decimal point.
wxString CText(double value, int decimals)
{
    // Room enough for the largest double, which has 309 digits before the point, plus sign, point
    // and the at most 11 decimals that callers ask for.
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    if (res.ec != std::errc()) return wxString();
    return wxString(buf, res.ptr);
}

}  // namespace

wxString EnergyText(const wxString& name, double energy, bool none, int decimals)
{
    if (none) return name + ": none at this step";
    return name + " = " + FixedText(energy, decimals);
}

wxString FixedText(double value, int decimals)
{
    // A count out of range becomes 3, not the nearest limit: 12 decimals give 3.
    if (decimals < 0 || decimals > 11) decimals = 3;
    return CText(value, decimals);
}

wxString MarkerText(int type, double length, double angle, double dihedral, bool units, bool withTens)
{
    // Types -11, -13 and -15 give the same texts as -1, -3 and -5, but only when withTens is set.
    // Any other type has an empty text.
    const bool tens = withTens && (type == -11 || type == -13 || type == -15);
    if (type == -1 || (tens && type == -11)) return FixedText(length, 3) + (units ? "A" : "");
    if (type == -3 || (tens && type == -13)) return FixedText(angle, 3) + (units ? "'" : "");
    if (type == -5 || (tens && type == -15)) return FixedText(dihedral, 3) + (units ? "'" : "");
    return wxString();
}

wxString AtomLabelText(const kxLabelInput& in)
{
    wxString s, n;
    const wxString num = wxString::Format("%d", in.number);
    if (in.userLabel.empty()) {
        if (in.hydrogen) {
            if (in.showSymbols && in.showHSymbol) s = in.symbol;
            if (in.showNumbers && in.showHNumber) n = num;
        } else {
            if (in.showSymbols) s = in.symbol;
            if (in.showNumbers) n = num;
        }
    } else {
        // A user label on a hydrogen is shown even when hydrogen symbols are off, though its
        // number still needs showHNumber.
        if (in.showSymbols) s = in.userLabel;
        if (in.showNumbers && (!in.hydrogen || in.showHNumber)) n = num;
    }
    // Joined to the symbol before the number is placed, so symbol C, label C1 and number 5 read
    // "C(C1)5", or "5C(C1)" with order1A.
    if (in.showCrystSymbols && in.hasCrystLabel) s += "(" + in.crystLabel + ")";
    return in.order1A ? n + s : s + n;
}

wxString ExpandFreeText(const wxString& text, int step, double temperature, double energy)
{
    wxString out = text;
    out.Replace("%s", wxString::Format("%d", step));
    out.Replace("%T", CText(temperature, 2));
    out.Replace("%e", CText(energy, 6));
    return out;
}

void FreeTextRaster(double fx, double fy, double out[2])
{
    // Fractions from the top left become -1..1 with y upwards: (0.25, 0.25) gives (-0.5, 0.5).
    out[0] = 2.0 * fx - 1.0;
    out[1] = 1.0 - 2.0 * fy;
}

void DimmedColour(const double in[3], double out[3])
{
    for (int i = 0; i < 3; ++i) {
        double c = 0.4 * in[i];
        // Components below 0.25 are lifted instead of dimmed, so that black does not stay black: 0
        // gives 0.6, 0.2 gives 0.52, and 1 gives 0.4.
        out[i] = c < 0.1 ? 0.6 - c : c;
    }
}

int ColourScaleIndex(double value, double lo, double hi)
{
    // An empty or reversed range, or a NaN limit, gives 0, and so does a NaN value two lines on.
    // In a range of 0 to 10, the value 5 gives 127.5, cut to 127.
    if (!(hi > lo)) return 0;
    double t = (value - lo) / (hi - lo) * 255.0;
    if (!(t > 0.0)) return 0;
    if (t >= 255.0) return 255;
    return int(t);
}

kxSphereDetail SphereDetail(int level)
{
    static const kxSphereDetail table[kLodLevels] = {{10, 6}, {8, 5}, {6, 4}};
    return table[std::clamp(level, 0, kLodLevels - 1)];
}

int CylinderSides(int level)
{
    static const int table[kLodLevels] = {6, 5, 4};
    return table[std::clamp(level, 0, kLodLevels - 1)];
}

// Level 0 is the finest. A radius of exactly 8 or 4 pixels still gets the finer of the two levels
// it separates.
int DetailLevel(double pixelRadius)
{
    if (pixelRadius >= 8.0) return 0;
    if (pixelRadius >= 4.0) return 1;
    return 2;
}

void CentredMessageOffset(int w, int h, int out[2])
{
    out[0] = w / 2 - 75;
    out[1] = h / 2;
}

kxAxisTurn AxisTurn(const double molRot[3])
{
    kxAxisTurn turn;
    for (int i = 0; i < 3; ++i)
        if (molRot[i] != 0.0) {
            // Only the first non-zero angle, in degrees, takes effect; later ones are ignored
            // because of the break.
            turn.axis = i;
            turn.c = std::cos(molRot[i] * kxDegToRad);
            turn.s = std::sin(molRot[i] * kxDegToRad);
            break;
        }
    return turn;
}

void kxAxisTurn::Apply(double& x, double& y, double& z) const
{
    // The two coordinates across the axis turn; the one along it stays.
    double* u = axis == 0 ? &y : &x;
    double* v = axis == 2 ? &y : &z;
    if (axis < 0 || axis > 2) return;
    // Both results are worked out before either coordinate is overwritten. At 90 degrees the pair
    // (1, 0) becomes (0, -1).
    const double u2 = *u * c + *v * s, v2 = -*u * s + *v * c;
    *u = u2;
    *v = v2;
}

// The shift is added before the turn, so the turn goes about the shifted origin. The returned
// reference is to the atom's own drawn position, which the next placing of the same atom
// overwrites.
const veca& PlaceAtom(kvo_atom* a, veca* p, const mol& m, const kxAxisTurn& turn)
{
    if (m.useFlipPos) p = p->GetFlippos();
    a->CalcRPos(p);
    const veca* r = a->GetRPosRef();
    double x = r->x + m.molShift[0], y = r->y + m.molShift[1], z = r->z + m.molShift[2];
    turn.Apply(x, y, z);
    a->SetRPos(x, y, z);
    return *a->GetRPosRef();
}
