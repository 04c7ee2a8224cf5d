// The space-group setting lookup of a cell and the symmetry expansion of its independent atoms.
#include "model/MolHelp.h"

#include "base/kxUi.h"
#include "model/AddHelp.h"
#include "model/GeometryTools.h"
#include "model/mol.h"
#include "model/SpatialGrid.h"
#include "symmetry/Symetry.h"
#include "symmetry/crystpref.h"

#include <wx/tokenzr.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// ---------------------------------------------------------------- operators as matrices

// One operator x -> R x + t in cell coordinates.
struct Affine {
    double r[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    double t[3] = {0, 0, 0};
};

// Reads a number at s[i]: digits with an optional decimal point and an optional "/denominator".
bool MolHelpSymmetryReadNumber(const std::string& s, size_t& i, double* value)
{
    size_t start = i;
    while (i < s.size() && (std::isdigit((unsigned char)s[i]) || s[i] == '.' || s[i] == ',')) ++i;
    if (i == start) return false;
    std::string num = s.substr(start, i - start);
    for (char& c : num)
        if (c == ',') c = '.';
    char* end = nullptr;
    double v = std::strtod(num.c_str(), &end);
    // strtod follows the locale; a number it stopped early on is read by hand.
    if (!end || *end) {
        double whole = 0, frac = 0, scale = 1;
        bool after = false;
        for (char c : num) {
            if (c == '.') {
                after = true;
            } else if (after) {
                scale /= 10;
                frac += (c - '0') * scale;
            } else {
                whole = whole * 10 + (c - '0');
            }
        }
        v = whole + frac;
    }
    if (i < s.size() && s[i] == '/') {
        size_t j = i + 1;
        double d;
        if (!MolHelpSymmetryReadNumber(s, j, &d) || d == 0) return false;
        v /= d;
        i = j;
    }
    *value = v;
    return true;
}

// One component such as "-x+y", "x-y+1/3", "1/2-z", "z+0.25" into a row of R and t.
bool MolHelpSymmetryParseComponent(const std::string& text, double row[3], double* t)
{
    row[0] = row[1] = row[2] = 0;
    *t = 0;
    size_t i = 0;
    bool any = false;
    while (i < text.size()) {
        double sign = 1;
        while (i < text.size() && (text[i] == '+' || text[i] == '-' || text[i] == ' ')) {
            if (text[i] == '-') sign = -sign;
            ++i;
        }
        if (i >= text.size()) break;
        double coefficient = 1;
        bool number = false;
        if (std::isdigit((unsigned char)text[i]) || text[i] == '.') {
            if (!MolHelpSymmetryReadNumber(text, i, &coefficient)) return false;
            number = true;
            if (i < text.size() && text[i] == '*') ++i;
        }
        int axis = -1;
        if (i < text.size()) {
            char c = char(std::tolower((unsigned char)text[i]));
            if (c == 'x' || c == 'y' || c == 'z') {
                axis = c - 'x';
                ++i;
            }
        }
        if (axis >= 0)
            row[axis] += sign * coefficient;
        else if (number)
            *t += sign * coefficient;
        else
            return false;
        any = true;
    }
    return any;
}

// An operator string: three components separated by blanks or commas.
bool ParseOperator(const wxString& op, Affine* a)
{
    wxArrayString parts = wxStringTokenize(op, " ,\t", wxTOKEN_STRTOK);
    if (parts.size() != 3) return false;
    for (int k = 0; k < 3; ++k)
        if (!MolHelpSymmetryParseComponent(parts[k].ToStdString(), a->r[k], &a->t[k])) return false;
    return true;
}

// A translation as the setting records write it.
wxString FormatShift(double t)
{
    struct Known {
        double value;
        const char* text;
    };
    static const Known known[] = {{0.5, "0.5"}, {0.25, "0.25"}, {0.75, "0.75"}, {1.0 / 3, "1/3"},
                                  {2.0 / 3, "2/3"}, {1.0 / 6, "1/6"}, {5.0 / 6, "5/6"}};
    for (const Known& k : known)
        if (std::fabs(t - k.value) < 1e-9) return k.text;
    return wxString::FromCDouble(t, 6);
}

wxString FormatComponent(const double row[3], double t)
{
    wxString out;
    static const char* names[3] = {"x", "y", "z"};
    for (int k = 0; k < 3; ++k) {
        double c = row[k];
        if (c == 0) continue;
        if (c < 0)
            out += "-";
        else if (!out.empty())
            out += "+";
        if (std::fabs(std::fabs(c) - 1) > 1e-12) out += wxString::FromCDouble(std::fabs(c), 6);
        out += names[k];
    }
    t -= std::floor(t);
    if (t > 1 - 1e-9) t = 0;
    if (std::fabs(t) > 1e-9) {
        if (!out.empty()) out += "+";
        out += FormatShift(t);
    }
    if (out.empty()) out = "0";
    return out;
}

// The signed permutation of an axis order: new coordinate i = sign[i] * old coordinate src[i].
struct AxisOrder {
    int src[3];
    int sign[3];
};
const AxisOrder kOrders[6] = {
    {{0, 1, 2}, {1, 1, 1}},   // standard
    {{2, 0, 1}, {1, 1, 1}},   // cab
    {{1, 2, 0}, {1, 1, 1}},   // bca
    {{1, 0, 2}, {1, 1, -1}},  // bao: b a -c
    {{2, 1, 0}, {-1, 1, 1}},  // oba: -c b a
    {{0, 2, 1}, {1, -1, 1}},  // aob: a -c b
};

int AxisOrderNumber(const wxString& code)
{
    if (code == "cab") return 1;
    if (code == "bca") return 2;
    if (code == "bao") return 3;
    if (code == "oba") return 4;
    if (code == "aob") return 5;
    return 0;
}

// An operator of the standard axes written for the permuted axes: with x' = P x the operator
// becomes x' -> P R P^-1 x' + P t, P a signed permutation (P^-1 its transpose).
wxString PermuteOperator(const wxString& op, const AxisOrder& o)
{
    Affine a;
    if (!ParseOperator(op, &a)) return op;
    double P[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    for (int i = 0; i < 3; ++i) P[i][o.src[i]] = o.sign[i];
    double rNew[3][3], tNew[3];
    for (int i = 0; i < 3; ++i) {
        tNew[i] = 0;
        for (int k = 0; k < 3; ++k) tNew[i] += P[i][k] * a.t[k];
        for (int j = 0; j < 3; ++j) {
            double v = 0;
            for (int k = 0; k < 3; ++k)
                for (int l = 0; l < 3; ++l) v += P[i][k] * a.r[k][l] * P[j][l];
            rNew[i][j] = v;
        }
    }
    return FormatComponent(rNew[0], tNew[0]) + " " + FormatComponent(rNew[1], tNew[1]) + " " +
           FormatComponent(rNew[2], tNew[2]);
}

// The operator strings of a cell and of its record say the same when they have the same
// components (blanks aside).
bool SameOperators(const wxArrayString& a, const wxArrayString& b)
{
    if (a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); ++k) {
        wxArrayString pa = wxStringTokenize(a[k], " \t", wxTOKEN_STRTOK);
        wxArrayString pb = wxStringTokenize(b[k], " \t", wxTOKEN_STRTOK);
        if (pa != pb) return false;
    }
    return true;
}

// Position values of the component codes: translation and the linear part.
struct CodeValue {
    double shift;
    int axis;    // 0..2, -1 for none
    double sign;
    int axis2;   // second variable of x-y and y-x, -1 for none
};

CodeValue CodeOf(int code)
{
    static const double third = 1.0 / 3, twoThirds = 2.0 / 3, sixth = 1.0 / 6, fiveSixths = 5.0 / 6;
    if (code >= 0 && code < 24) {
        static const double shifts[4] = {0.0, 0.5, 0.25, 0.75};
        int group = code / 6, within = code % 6;
        return CodeValue{shifts[group], within % 3, within < 3 ? 1.0 : -1.0, -1};
    }
    switch (code) {
    case 24: return CodeValue{0, 0, 1, 1};   // x - y
    case 25: return CodeValue{0, 1, 1, 0};   // y - x
    case 26: return CodeValue{third, 2, 1, -1};
    case 27: return CodeValue{twoThirds, 2, 1, -1};
    case 28: return CodeValue{third, 2, -1, -1};
    case 29: return CodeValue{twoThirds, 2, -1, -1};
    case 30: return CodeValue{sixth, 2, 1, -1};
    case 31: return CodeValue{fiveSixths, 2, 1, -1};
    case 32: return CodeValue{sixth, 2, -1, -1};
    case 33: return CodeValue{fiveSixths, 2, -1, -1};
    default: return CodeValue{0, -1, 0, -1};
    }
}

double LinearOfCode(int code, double x, double y, double z)
{
    CodeValue c = CodeOf(code);
    if (c.axis < 0) return 0.0;
    const double p[3] = {x, y, z};
    double v = c.sign * p[c.axis];
    if (c.axis2 >= 0) v -= p[c.axis2];
    return v;
}

double PositionOfCode(int code, double x, double y, double z)
{
    CodeValue c = CodeOf(code);
    if (c.axis < 0) return 0.0;
    return c.shift + LinearOfCode(code, x, y, z);
}

double MolHelpSymmetryFold(double v, double width = 0.002)
{
    if (v > 1 + width) v -= 1.0;
    if (v < -width) v += 1.0;
    return v;
}

double MolHelpSymmetrySnap(double v, double width = 0.0001)
{
    if (v > -width && v < width) return 0.0;
    if (v > 1 - width && v < 1 + width) return 1.0;
    return v;
}

double MolHelpSymmetryFrac(double v)
{
    double r = std::fmod(v, 1.0);
    if (r < 0) r += 1.0;
    return r;
}

// A cell coordinate in [0, 1), snapped onto a face within `width`; one that is not finite stays
// as it is.
double MolHelpSymmetryInCell(double v, double width = 0.0001)
{
    if (!std::isfinite(v)) return v;
    v = MolHelpSymmetrySnap(v - std::floor(v), width);
    return v >= 1.0 ? 0.0 : v;
}

// How near a face (cell coordinates) an image along each axis of a cell is put on it
// (kxFaceSnapWidths).
void FaceSnaps(const cryst* cell, double out[3])
{
    const double lengths[3] = {double(cell->GetXLatt()), double(cell->GetYLatt()), double(cell->GetZLatt())};
    kxFaceSnapWidths(lengths, out);
}

// How the expansion evaluates operator k of a cell: by the codes of its setting record when the
// cell's operators are the record's, else from the cell's own operator strings.
class OperatorSet {
public:
    OperatorSet(const cryst* cell)
    {
        FaceSnaps(cell, snap_);
        size_t n = cell->symOps.size();
        const crystpref* rec = cell->setting;
        bool codes = rec && SameOperators(cell->symOps, rec->symOps) && rec->codeX.size() >= n &&
                     rec->codeY.size() >= n && rec->codeZ.size() >= n;
        ops_.resize(n);
        for (size_t k = 0; k < n; ++k) {
            Op& op = ops_[k];
            if (codes && rec->codeX[k] >= 0 && rec->codeY[k] >= 0 && rec->codeZ[k] >= 0) {
                op.byCode = true;
                op.code[0] = rec->codeX[k];
                op.code[1] = rec->codeY[k];
                op.code[2] = rec->codeZ[k];
            } else {
                op.byCode = false;
                if (!ParseOperator(cell->symOps[k], &op.affine)) op.valid = false;
            }
        }
    }
    size_t size() const { return ops_.size(); }
    bool Valid(size_t k) const { return ops_[k].valid; }
    // The image of a position in the cell: each coordinate taken modulo 1 into [0, 1), one within
    // 0.0001 of a face on that face's near side (0), so that every image of a site is one point
    // whatever operator, inversion or lattice made it. The copies on the far faces are the box's.
    void Apply(size_t k, double x, double y, double z, double out[3]) const
    {
        const Op& op = ops_[k];
        for (int i = 0; i < 3; ++i) {
            double v;
            if (op.byCode) {
                v = PositionOfCode(op.code[i], x, y, z);
            } else {
                const Affine& a = op.affine;
                v = a.r[i][0] * x + a.r[i][1] * y + a.r[i][2] * z + a.t[i];
            }
            out[i] = MolHelpSymmetryInCell(v, snap_[i]);
        }
    }
    // The linear part on a direction.
    void ApplyLinear(size_t k, double x, double y, double z, double out[3]) const
    {
        const Op& op = ops_[k];
        for (int i = 0; i < 3; ++i) {
            if (op.byCode)
                out[i] = LinearOfCode(op.code[i], x, y, z);
            else
                out[i] = op.affine.r[i][0] * x + op.affine.r[i][1] * y + op.affine.r[i][2] * z;
        }
    }

    // The image of a place under the inversion of a centrosymmetric setting, in the cell.
    void Invert(const double p[3], double out[3]) const
    {
        for (int i = 0; i < 3; ++i) out[i] = MolHelpSymmetryInCell(1 - p[i], snap_[i]);
    }

private:
    double snap_[3];
    struct Op {
        bool byCode = false;
        bool valid = true;
        int code[3] = {0, 0, 0};
        Affine affine;
    };
    std::vector<Op> ops_;
};

double Tolerance(const cryst* cell)
{
    // The merge distance along the longest axis, in cell coordinates: the test of a cell that
    // spans no volume, which gives no distances. By the lengths' size: a length of -0 is a zero
    // length, whose tolerance is no negative infinity (with which no image would be found where
    // another stands, and all would be kept).
    const double a = std::fabs(double(cell->GetXLatt())), b = std::fabs(double(cell->GetYLatt()));
    return kxSiteMergeDistance / gMAX(gMAX(a, b), std::fabs(double(cell->GetZLatt())));
}

// The lattice rows of a cell from its constants (a along x, b in the xy plane): its lengths and
// angles are all a distance between two places needs. Rows of no numbers for a cell without them.
void ConstantRows(const cryst* cell, double rows[3][3])
{
    const double a = double(cell->GetXLatt()), b = double(cell->GetYLatt()), c = double(cell->GetZLatt());
    const double d = std::acos(-1.0) / 180;
    const double ca = std::cos(double(cell->GetAlpha()) * d), cb = std::cos(double(cell->GetBeta()) * d),
                 cg = std::cos(double(cell->GetGamma()) * d), sg = std::sin(double(cell->GetGamma()) * d);
    const double v = 1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg;
    const double none = std::nan("");
    const bool usable = v > 0 && std::fabs(sg) > 1e-12;
    const double r[3][3] = {{a, 0, 0},
                            {b * cg, b * sg, 0},
                            {c * cb, usable ? c * (ca - cb * cg) / sg : none, usable ? c * std::sqrt(v) / sg : none}};
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) rows[k][j] = r[k][j];
}

// The box's margin along each axis, in cell coordinates: the margin the caller gives, but never
// more than the merge distance as a length, so that an atom 2.7 A below the top face of a 3,475 A
// axis (0.00078 of it) is not drawn again below the bottom one.
void BoxMargins(const cryst* cell, double margin, double out[3])
{
    const double lengths[3] = {std::fabs(double(cell->GetXLatt())), std::fabs(double(cell->GetYLatt())),
                               std::fabs(double(cell->GetZLatt()))};
    for (int k = 0; k < 3; ++k)
        out[k] = lengths[k] > 0 && std::isfinite(lengths[k]) ? gMIN(margin, kxSiteMergeDistance / lengths[k]) : margin;
}

}  // namespace

// ---------------------------------------------------------------- the atoms being made

// The atoms an expansion makes, with the index of the places they take. First images go to their
// own run, which ends up before all other atoms; numbers follow the order of creation. Two places
// are one when they stand within kxSiteMergeDistance of each other: a length, whatever the length
// of the cell's axes (a cell that spans no volume compares them in cell coordinates).
class kxExpansion {
public:
    kxExpansion(atomL* out, const cryst* cell, int step)
        : out_(out), index_(Tolerance(cell)), cellIndex_(Tolerance(cell)), places_(kxSiteMergeDistance), step_(step)
    {
        ConstantRows(cell, rows_);
        sites_ = std::make_unique<kxCellSites>(rows_);
        for (kvo_atom* a : *out) Index(a);
        base_ = out->GetCount();
    }
    size_t Count() const { return base_ + firsts_.size() + rest_.size(); }
    // True when an atom stands on the place (cell coordinates, not folded): the copies on the
    // faces of the displayed box.
    bool Taken(double x, double y, double z, int element) const
    {
        if (!sites_->Usable()) return index_.AnyNear(x, y, z, element);
        double p[3];
        Cartesian(x, y, z, p);
        return places_.FirstNear(p[0], p[1], p[2], element, -1, [&](long k) {
            const std::array<double, 3> q = places_.At(size_t(k));
            const double dx = q[0] - p[0], dy = q[1] - p[1], dz = q[2] - p[2];
            return std::sqrt(dx * dx + dy * dy + dz * dz) < kxSiteMergeDistance;
        }) >= 0;
    }
    // True when an atom stands on the same point modulo a lattice translation: an image just below
    // a face (z = -0.0016) and one folded into the cell (z = 0.9984) are one atom. The copies on
    // the faces of the displayed box are made afterwards, with Taken.
    bool TakenInCell(double x, double y, double z, int element) const
    {
        const double f[3] = {MolHelpSymmetryFrac(x), MolHelpSymmetryFrac(y), MolHelpSymmetryFrac(z)};
        if (sites_->Usable()) return sites_->Find(f, element) >= 0;
        for (int i = -1; i <= 1; ++i)
            for (int j = -1; j <= 1; ++j)
                for (int k = -1; k <= 1; ++k)
                    if (cellIndex_.AnyNear(f[0] + i, f[1] + j, f[2] + k, element)) return true;
        return false;
    }
    void AddFirst(kvo_atom* a)
    {
        firsts_.push_back(a);
        Index(a);
    }
    void Add(kvo_atom* a)
    {
        rest_.push_back(a);
        Index(a);
    }
    // Puts the new atoms into the list: first images after the atoms it held, then the rest.
    void Flush()
    {
        for (kvo_atom* a : firsts_) out_->Append(a);
        for (kvo_atom* a : rest_) out_->Append(a);
        base_ = out_->GetCount();
        firsts_.clear();
        rest_.clear();
    }

private:
    void Cartesian(double x, double y, double z, double p[3]) const
    {
        for (int j = 0; j < 3; ++j) p[j] = x * rows_[0][j] + y * rows_[1][j] + z * rows_[2][j];
    }
    void Index(kvo_atom* a)
    {
        if (!a) return;
        const veca* p = a->GetPosRef(step_);
        index_.Add(p->x, p->y, p->z, a->GetType());
        const double f[3] = {MolHelpSymmetryFrac(p->x), MolHelpSymmetryFrac(p->y), MolHelpSymmetryFrac(p->z)};
        cellIndex_.Add(f[0], f[1], f[2], a->GetType());
        sites_->Add(f, a->GetType());
        double c[3];
        Cartesian(p->x, p->y, p->z, c);
        places_.Add(c[0], c[1], c[2], a->GetType());
    }
    atomL* out_;
    kxNearIndex index_;
    kxNearIndex cellIndex_;  // the same places folded into 0..1
    kxNearIndex places_;     // the places in Angstrom
    double rows_[3][3];
    std::unique_ptr<kxCellSites> sites_;  // the places folded into the cell, found modulo it
    int step_;
    size_t base_ = 0;
    std::vector<kvo_atom*> firsts_;
    std::vector<kvo_atom*> rest_;
};

namespace {

// One translated copy (Calc_AtomGitter): true when it was added.
bool TranslatedCopy(kxExpansion& ex, kvo_atom* atom, double x, double y, double z, int sx, int sy, int sz,
                    const double* t, int step, bool sameElement)
{
    double r[3] = {MolHelpSymmetryFrac(sx * t[0] + x), MolHelpSymmetryFrac(sy * t[1] + y), MolHelpSymmetryFrac(sz * t[2] + z)};
    if (ex.TakenInCell(r[0], r[1], r[2], sameElement ? atom->GetType() : -1)) return false;
    auto* c = new kvo_atom;
    c->Copy_Atom(atom, step, step);
    c->SetPos(r[0], r[1], r[2], step);
    c->SetNum(int(ex.Count()) + 1);
    c->SetCharge1(atom->GetCharge1(0), step);
    c->SetType(atom->GetType());
    c->SetShow(atom->GetShow());
    c->SetOrDShow(atom->GetDShow(step), step);
    c->SetParentNum(atom->GetNum());
    c->SetCLabel(atom->GetCLabel());
    c->SetLabel(atom->GetLabel());
    ex.Add(c);
    return true;
}

void TranslatedCopies(kxExpansion& ex, kvo_atom* atom, const cryst* cell, int step, bool sameElement)
{
    const veca* p = atom->GetPosRef(step);
    double x = p->x, y = p->y, z = p->z;
    static const int patterns[7][3] = {{-1, 1, 1}, {1, -1, 1}, {1, 1, -1}, {-1, -1, 1},
                                       {-1, 1, -1}, {1, -1, -1}, {-1, -1, -1}};
    int rows = cell->nTrans < 15 ? cell->nTrans : 15;
    for (int i = 0; i < rows; ++i) {
        const double* t = cell->transTable[i];
        TranslatedCopy(ex, atom, x, y, z, 1, 1, 1, t, step, sameElement);
        if (t[0] * t[1] * t[2] <= 0.0001 && t[0] + t[1] + t[2] == 1.0)
            for (const auto& s : patterns) TranslatedCopy(ex, atom, x, y, z, s[0], s[1], s[2], t, step, sameElement);
    }
}

void BoxImages(kxExpansion& ex, atomL* out, size_t first, const cryst* cell, double margin, int step,
               bool sameElement)
{
    size_t end = out->GetCount();
    if (end == 0) return;
    double m[3];
    BoxMargins(cell, margin, m);
    double lo[3] = {double(cell->GetUMX()) - m[0], double(cell->GetUMY()) - m[1], double(cell->GetUMZ()) - m[2]};
    double hi[3] = {double(cell->GetOMX()) + m[0], double(cell->GetOMY()) + m[1], double(cell->GetOMZ()) + m[2]};
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(lo[k]) || !std::isfinite(hi[k])) return;
    for (size_t n = first; n < end; ++n) {
        kvo_atom* a = out->Item(n);
        if (!a) continue;
        const veca* p = a->GetPosRef(step);
        double x = p->x, y = p->y, z = p->z;
        int parent = a->GetParentNum();
        int element = a->GetType();
        for (double tx = std::floor(lo[0]); tx < hi[0]; tx += 1)
            for (double ty = std::floor(lo[1]); ty < hi[1]; ty += 1)
                for (double tz = std::floor(lo[2]); tz < hi[2]; tz += 1) {
                    double q[3] = {x + tx, y + ty, z + tz};
                    bool inside = true;
                    for (int k = 0; k < 3; ++k)
                        if (!(q[k] >= lo[k] && q[k] <= hi[k])) inside = false;
                    if (inside) {
                        if (ex.Taken(q[0], q[1], q[2], sameElement ? element : -1)) continue;
                        auto* c = new kvo_atom;
                        c->Copy_Atom(a, step, step);
                        c->SetSortNum(a->GetSortNum());
                        c->SetNum(int(ex.Count()) + 1);
                        c->SetCharge1(a->GetCharge1(0), step);
                        c->SetPos(q[0], q[1], q[2], step);
                        c->SetType(element);
                        c->SetParentNum(parent >= 0 ? parent : a->GetNum());
                        c->SetLabel(a->GetLabel());
                        ex.Add(c);
                    } else if (tx == 0 && ty == 0 && tz == 0) {
                        a->SetAndDShow(0xfffe, step);
                    }
                }
    }
}

}  // namespace

// ---------------------------------------------------------------- setting lookup

void molhelp::Check_Rhombohedral(cryst* cell)
{
    if (!cell) return;
    int group = cell->GetSpaceGroup();
    if (group < 144 || group > 194) return;
    if (std::abs(symdb[group].axisCount) < 1) {
        cell->SetNaxis(0);
        return;
    }
    double a = double(cell->GetXLatt()), b = double(cell->GetYLatt()), c = double(cell->GetZLatt());
    double al = double(cell->GetAlpha()), be = double(cell->GetBeta()), ga = double(cell->GetGamma());
    // A cell whose constants are not given yet (all 0) is no rhombohedral cell.
    if (a > 0.001 && std::fabs(a - b) < 0.001 && std::fabs(a - c) < 0.001 && std::fabs(al - be) < 0.01 &&
        std::fabs(al - ga) < 0.01)
        cell->SetNaxis(1);
}

int molhelp::Change_Origin(mol* m, bool moveAtoms, bool ask)
{
    if (!m || !m->cell) return 0;
    cryst* cell = m->cell.get();
    if (ask) moveAtoms = kxGetUi().AskYesNo("Transform Atompositions also?", "Question");
    int group = std::abs(cell->GetSpaceGroup());
    int origin = cell->GetOrigin() + 1;
    double direction = 1;
    int choices = group < SYMDB_ROWS ? symdb[group].originCount : 1;
    if (origin > choices) {
        origin = 1;
        direction = -1;
    }
    cell->SetOrigin(origin);
    if (moveAtoms && m->curGStep && m->curGStep->atomLagen && group < SYMDB_ROWS) {
        const double* shift = symdb[group].originShift;
        // The positions the expansion reads: those of the current step.
        const int step = m->curStep > 1 ? m->curStep - 1 : 0;
        for (kvo_atom* a : *m->curGStep->atomLagen) {
            if (!a) continue;
            veca* p = a->GetPosRef(step);
            a->SetPos(p->x + direction * shift[0], p->y + direction * shift[1], p->z + direction * shift[2], step);
        }
    }
    return origin;
}

bool molhelp::Get_NSymOpsStr(cryst* cell, int group, int* freeLengths, int* freeAngles, int origin, int axis,
                             bool alternative)
{
    if (!cell) return false;
    Check_Rhombohedral(cell);
    int order = AxisOrderNumber(cell->settingCode);
    // Wide enough for any group number a file gives: no setting has a key beyond an int's range.
    int64_t key = group;
    if (origin == 2) key = std::llabs(key) + 1000;
    if (origin == 3) key = std::llabs(key) + 2000;
    if (axis == 1) key = std::llabs(key) + 10000;

    const crystprefL* list = Get_SettingList();
    const crystpref* rec = nullptr;
    if (list)
        for (size_t k = 0; k < list->GetCount() && !rec; ++k)
            if (list->Item(k)->key == key) rec = list->Item(k);
    wxArrayString& ops = alternative ? cell->altSymOps : cell->symOps;
    if (!rec) {
        // The document stays as read: its independent atoms are shown without expansion.
        kxGetUi().Message(wxString::Format(
            "Couldn't find specified spacegroup symmetries!\nPlease report the following number: %lld",
            static_cast<long long>(key)));
        ops.Clear();
        return false;
    }
    if (freeLengths) *freeLengths = rec->freeLengths;
    if (freeAngles) *freeAngles = rec->freeAngles;
    ops.Clear();
    cell->bzPoints.Clear();
    int rows = rec->symMultCount < 15 ? rec->symMultCount : 15;
    cell->nTrans = rows;
    cell->SetInvert(rec->inversion);

    const AxisOrder& o = kOrders[order];
    for (int i = 0; i < rows; ++i)
        for (int k = 0; k < 3; ++k) cell->transTable[i][k] = o.sign[k] * rec->symMult[i][o.src[k]];
    for (const wxString& op : rec->symOps) ops.Add(order == 0 ? op : PermuteOperator(op, o));
    for (const wxString& p : rec->kPoints) cell->bzPoints.Add(p);

    if (!alternative) {
        if (order == 0) {
            cell->ownSetting.reset();
            cell->setting = rec;
        } else {
            // The cell keeps its own record for its axes; the shared one stays standard.
            auto own = std::make_shared<crystpref>(*rec);
            own->symOps = ops;
            for (int i = 0; i < rows; ++i)
                for (int k = 0; k < 3; ++k) own->symMult[i][k] = cell->transTable[i][k];
            own->codeX.Clear();
            own->codeY.Clear();
            own->codeZ.Clear();
            Code_SymGroups(own.get());
            cell->ownSetting = own;
            cell->setting = own.get();
        }
    }
    cell->SetOSpaceGroup(group);
    return true;
}

// ---------------------------------------------------------------- single operators

void molhelp::analyse_cubsym(int code, kvo_atom* atom, int negate, double* out, int step)
{
    if (!atom || !out || !atom->HasPos(step)) return;
    const veca* p = atom->GetPosRef(step);
    double v = PositionOfCode(code, p->x, p->y, p->z);
    if (negate == 1) v = -v;
    *out = MolHelpSymmetryFold(v);
}

void molhelp::analyse_cubsym(int code, double x, double y, double z, int negate, double* out)
{
    if (!out) return;
    double v = LinearOfCode(code, x, y, z);
    if (negate == 1) v = -v;
    *out = v;
}

namespace {

// One term of an operator string evaluated on (x, y, z); see analyse_cubsym.
double EvaluateTerm(const wxString& term, double x, double y, double z, int negate, bool position)
{
    std::string s = term.ToStdString();
    double v = 0, sign = 1;
    size_t i = 0;
    if (!s.empty() && s[0] == '-') {
        sign = -1;
        i = 1;
    }
    if (i >= s.size()) return 0.0;
    auto pick = [&](char c) { return c == 'x' ? x : c == 'y' ? y : c == 'z' ? z : 0.0; };
    v = pick(s[i]);
    if (negate == 1) sign = -sign;
    if (sign < 0) v = position ? 1 - v : -v;
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-') && i + 1 < s.size()) {
        double second = s[i] == '+' ? 1.0 : -1.0;
        unsigned char next = (unsigned char)s[i + 1];
        if (next < 'a') {
            if (position) v += matof(wxString(s.substr(i)));
        } else {
            v += second * pick(char(next));
        }
    }
    return position ? MolHelpSymmetryFold(v) : v;
}

// The independent atoms in the order they are expanded in: their own, except that the species
// of one mixed site (atoms listed at one place) come together, the largest occupancy first. The
// expansion keeps the first atom it places at a point, so the site is drawn as its main species;
// the independent atoms themselves, which the powder pattern and the occupation dialog read, keep
// every species. With `asListed` (every atom kept, or one atom per element) the order is theirs.
std::vector<kvo_atom*> MainSpeciesFirst(atomL* in, int step, const cryst* cell, bool asListed)
{
    std::vector<kvo_atom*> listed;
    listed.reserve(in->GetCount());
    for (kvo_atom* a : *in)
        if (a) listed.push_back(a);
    if (asListed || listed.size() < 2) return listed;
    // Atoms listed within the merge distance of each other (modulo the cell) share a site.
    kxNearIndex places(Tolerance(cell));
    double rows[3][3];
    ConstantRows(cell, rows);
    kxCellSites cellSites(rows);
    std::vector<std::vector<kvo_atom*>> sites;
    for (kvo_atom* a : listed) {
        const veca* p = a->GetPosRef(step);
        if (!(std::isfinite(p->x) && std::isfinite(p->y) && std::isfinite(p->z))) return listed;
        const double f[3] = {p->x, p->y, p->z};
        const long at = cellSites.Usable() ? cellSites.Find(f) : places.FirstNear(p->x, p->y, p->z);
        if (at >= 0) {
            sites[size_t(at)].push_back(a);
        } else {
            places.Add(p->x, p->y, p->z, -1);
            cellSites.Add(f, -1);
            sites.push_back({a});
        }
    }
    if (sites.size() == listed.size()) return listed;
    std::vector<kvo_atom*> order;
    order.reserve(listed.size());
    for (auto& site : sites) {
        std::stable_sort(site.begin(), site.end(),
                         [](const kvo_atom* a, const kvo_atom* b) { return a->GetOccupation() > b->GetOccupation(); });
        order.insert(order.end(), site.begin(), site.end());
    }
    return order;
}

}  // namespace

void molhelp::analyse_cubsym(wxString term, kvo_atom* atom, int negate, double* out, int step)
{
    if (!atom || !out || !atom->HasPos(step)) return;
    const veca* p = atom->GetPosRef(step);
    *out = EvaluateTerm(term, p->x, p->y, p->z, negate, true);
}

void molhelp::analyse_cubsym(wxString term, double x, double y, double z, int negate, double* out)
{
    if (!out) return;
    *out = EvaluateTerm(term, x, y, z, negate, false);
}

void molhelp::Create_TempKoord(cryst* cell, int op, kvo_atom* atom, double* x, double* y, double* z, int negate,
                               int step)
{
    if (!cell || !cell->setting || !atom) return;
    const crystpref* rec = cell->setting;
    if (op < 0 || size_t(op) >= rec->codeX.size() || size_t(op) >= rec->codeY.size() || size_t(op) >= rec->codeZ.size())
        return;
    analyse_cubsym(rec->codeX[op], atom, negate, x, step);
    analyse_cubsym(rec->codeY[op], atom, negate, y, step);
    analyse_cubsym(rec->codeZ[op], atom, negate, z, step);
    *x = MolHelpSymmetrySnap(*x);
    *y = MolHelpSymmetrySnap(*y);
    *z = MolHelpSymmetrySnap(*z);
}

void molhelp::Create_TempKoord(cryst* cell, int op, kvo_bond* arrow, double* x, double* y, double* z, int negate)
{
    if (!cell || !cell->setting || !arrow) return;
    const crystpref* rec = cell->setting;
    if (op < 0 || size_t(op) >= rec->codeX.size() || size_t(op) >= rec->codeY.size() || size_t(op) >= rec->codeZ.size())
        return;
    double dx = arrow->GetDX(), dy = arrow->GetDY(), dz = arrow->GetDZ();
    analyse_cubsym(rec->codeX[op], dx, dy, dz, negate, x);
    analyse_cubsym(rec->codeY[op], dx, dy, dz, negate, y);
    analyse_cubsym(rec->codeZ[op], dx, dy, dz, negate, z);
}

namespace {

void SplitTerms(const wxString& op, wxString terms[3])
{
    wxArrayString parts = wxStringTokenize(op, " ", wxTOKEN_STRTOK);
    for (size_t k = 0; k < 3; ++k) terms[k] = k < parts.size() ? parts[k] : wxString();
}

}  // namespace

void molhelp::Create_CartTempKoord(wxString op, kvo_atom* atom, double* x, double* y, double* z, int negate, int step)
{
    wxString t[3];
    SplitTerms(op, t);
    analyse_cubsym(t[0], atom, negate, x, step);
    analyse_cubsym(t[1], atom, negate, y, step);
    analyse_cubsym(t[2], atom, negate, z, step);
}

void molhelp::Create_TempKoord(wxString op, kvo_atom* atom, double* x, double* y, double* z, int negate, int step)
{
    Create_CartTempKoord(op, atom, x, y, z, negate, step);
    *x = MolHelpSymmetrySnap(*x);
    *y = MolHelpSymmetrySnap(*y);
    *z = MolHelpSymmetrySnap(*z);
}

void molhelp::Create_TempKoord(wxString op, kvo_bond* arrow, double* x, double* y, double* z, int negate)
{
    if (!arrow) return;
    wxString t[3];
    SplitTerms(op, t);
    double dx = arrow->GetDX(), dy = arrow->GetDY(), dz = arrow->GetDZ();
    analyse_cubsym(t[0], dx, dy, dz, negate, x);
    analyse_cubsym(t[1], dx, dy, dz, negate, y);
    analyse_cubsym(t[2], dx, dy, dz, negate, z);
}

int molhelp::Test_DoubleAtom(atomL* list, double x, double y, double z, double tol, int step, kvo_atom* self,
                             bool sameElement, int element)
{
    if (!list) return -1;
    int filter = -1;
    if (sameElement) filter = self ? self->GetType() : element;
    for (kvo_atom* a : *list) {
        if (!a) continue;
        if (self && a == self) break;
        if (filter != -1 && a->GetType() != filter) continue;
        const veca* p = a->GetPosRef(step);
        if (std::fabs(p->x - x) < tol && std::fabs(p->y - y) < tol && std::fabs(p->z - z) < tol) return a->GetNum();
    }
    return -1;
}

// ---------------------------------------------------------------- the expansion

bool molhelp::Calc_AtomGitter(atomL* out, kvo_atom* atom, double x, double y, double z, int sx, int sy, int sz,
                              int row, cryst* cell, int step, bool sameElement)
{
    if (!out || !atom || !cell || row < 0 || row >= 15) return false;
    kxExpansion ex(out, cell, step);
    bool added = TranslatedCopy(ex, atom, x, y, z, sx, sy, sz, cell->transTable[row], step, sameElement);
    ex.Flush();
    return added;
}

void molhelp::Make_TransAtom(atomL* out, kvo_atom* atom, cryst* cell, int step, bool sameElement)
{
    if (!out || !atom || !cell) return;
    kxExpansion ex(out, cell, step);
    TranslatedCopies(ex, atom, cell, step, sameElement);
    ex.Flush();
}

void molhelp::Make_DoubleCellAtom(atomL* out, int first, cryst* cell, double margin, int step, bool sameElement)
{
    if (!out || !cell || out->IsEmpty()) return;
    kxExpansion ex(out, cell, step);
    BoxImages(ex, out, size_t(first < 0 ? 0 : first), cell, margin, step, sameElement);
    ex.Flush();
}

void molhelp::Create_AtomPos(atomL* out, atomL* in, cryst* cell, double margin, int step, bool addTranslations,
                             bool keepDuplicates, bool fillBox, bool sameElement)
{
    if (!out || !in || !cell) return;
    Clear_AtomL(out, false);
    // A cell whose lengths are not numbers, or are negative, places nothing (the record is refused
    // for them when it is opened); its tolerance would be no distance, no image would be found
    // where another one stands, and every one would be kept and compared with every other one.
    for (long double v : {cell->GetXLatt(), cell->GetYLatt(), cell->GetZLatt()})
        if (!std::isfinite(double(v)) || v < 0) return;
    bool expand = true;
    if (cell->symOps.IsEmpty())
        expand = Get_NSymOpsStr(cell, cell->GetSpaceGroup(), nullptr, nullptr, cell->GetOrigin(), cell->GetNaxis(),
                                false);

    kxExpansion ex(out, cell, step);
    OperatorSet ops(cell);
    size_t images = 0;
    auto makeImage = [&](kvo_atom* v, const double p[3], bool first, int parent,
                         const std::vector<kvo_bond>* arrows) {
        auto* t = new kvo_atom;
        t->Copy_Atom(v, step, step);
        t->SetPos(p[0], p[1], p[2], step);
        t->SetCharge1(v->GetCharge1(0), step);
        t->SetType(v->GetType());
        if (v->GetLabel()) t->SetLabel(v->GetLabel());
        if (v->GetCLabel()) t->SetCLabel(v->GetCLabel());
        t->SetNum(int(ex.Count()) + 1);
        if (arrows)
            for (const kvo_bond& b : *arrows) t->SetArrow(b, -1);
        if (first) {
            t->SetParentNum(-1);
            ex.AddFirst(t);
        } else {
            t->SetParentNum(parent);
            ex.Add(t);
        }
        ++images;
        if (addTranslations) TranslatedCopies(ex, t, cell, step, sameElement);
        return t;
    };

    for (kvo_atom* v : MainSpeciesFirst(in, step, cell, keepDuplicates || sameElement)) {
        int firstNumber = int(ex.Count()) + 1;
        int made = 0;
        if (!expand) {
            // No setting: the independent atom as it is.
            auto* t = new kvo_atom;
            t->Copy_Atom(v, step, step);
            t->SetType(v->GetType());
            t->SetNum(firstNumber);
            t->SetParentNum(-1);
            ex.AddFirst(t);
            continue;
        }
        const veca* vp = v->GetPosRef(step);
        double vx = vp->x, vy = vp->y, vz = vp->z;
        int filter = sameElement ? v->GetType() : -1;
        for (size_t k = 0; k < ops.size(); ++k) {
            if (!ops.Valid(k)) continue;
            double p[3];
            ops.Apply(k, vx, vy, vz, p);
            std::vector<kvo_bond> arrows;
            bool haveArrows = false;
            if (v->GetEFGSize() > 0) {
                kvo_bond* src[4] = {v->GetEFG_V(step), v->GetEFG_Vx(step), v->GetEFG_Vy(step), v->GetEFG_Vz(step)};
                kvo_bond turned[4];
                for (int n = 0; n < 4; ++n) {
                    if (!src[n]) continue;
                    double d[3];
                    ops.ApplyLinear(k, src[n]->GetDX(), src[n]->GetDY(), src[n]->GetDZ(), d);
                    double len = src[n]->GetScale();
                    Calc_BondWinkel(&turned[n], d[0], d[1], d[2], len * len);
                    turned[n].SetType(src[n]->GetType());
                }
                // In the order Vx, Vy, Vz, V.
                arrows = {turned[1], turned[2], turned[3], turned[0]};
                haveArrows = true;
            }
            if (images > 0 && !keepDuplicates && ex.TakenInCell(p[0], p[1], p[2], filter)) continue;
            makeImage(v, p, made == 0, firstNumber, haveArrows ? &arrows : nullptr);
            ++made;
            if (cell->GetInvert()) {
                double q[3];
                ops.Invert(p, q);
                if (keepDuplicates || !ex.TakenInCell(q[0], q[1], q[2], filter)) {
                    makeImage(v, q, false, firstNumber, nullptr);
                    ++made;
                }
            }
        }
    }
    ex.Flush();
    if (fillBox && expand) {
        kxExpansion box(out, cell, step);
        BoxImages(box, out, 0, cell, margin, step, sameElement);
        box.Flush();
    }
    if (cell->GetBoxshape() > 0) Generate_RotMat(cell);
    Make_UnitCell(out, cell, step);
}
