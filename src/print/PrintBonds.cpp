// Bonds, cell lines and marker lines as small shaded tubes (two end discs and a ring of side
// patches), and the labels of markers and atoms.
#include "print/korvixPrint.h"

#include "base/kxConstants.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "export/ExportText.h"
#include "model/Matrix_Ops.h"
#include "model/MolHelpContext.h"
#include "model/Quaternion.h"
#include "model/kvoatom.h"
#include "model/kvogstep.h"
#include "model/kvorecords.h"
#include "model/mol.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"
#include "view/ViewMath.h"

#include <cmath>

namespace {

// The light vector need not have unit length, because PrintBondsAngle divides by both lengths. The
// view looks along -z, so a larger z is nearer the viewer.
const veca kPrintBondsLight(-0.5, -0.5, -0.8);
const veca kPrintBondsView(0, 0, -1);

// Clamping the cosine keeps rounding from pushing it past 1, where acos has no result. With a
// zero-length vector the quotient is not a number, std::min then returns its first argument 1.0,
// and the angle comes out as 0.
double PrintBondsAngle(const veca& a, const veca& b)
{
    const double la = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    const double lb = std::sqrt(b.x * b.x + b.y * b.y + b.z * b.z);
    const double c = (a.x * b.x + a.y * b.y + a.z * b.z) / (la * lb);
    return std::acos(std::max(-1.0, std::min(1.0, c))) * kxRadToDeg;
}

// The unit normal (c0 - c1) x (c0 - c2) of a piece; zero when the corners do not span a plane.
veca PrintBondsNormal(const veca& c0, const veca& c1, const veca& c2)
{
    const long double ax = c0.x - c1.x, ay = c0.y - c1.y, az = c0.z - c1.z;
    const long double bx = c0.x - c2.x, by = c0.y - c2.y, bz = c0.z - c2.z;
    const long double nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
    long double len = std::sqrt(nx * nx + ny * ny + nz * nz);
    // Dividing by 1 leaves the zero vector as it is, and Make_TubePieces tests for exactly that.
    if (len == 0) len = 1;
    return veca(double(nx / len), double(ny / len), double(nz / len));
}

veca PrintBondsPlus(const veca& a, const veca& b) { return veca(a.x + b.x, a.y + b.y, a.z + b.z); }
veca PrintBondsTimes(const veca& a, double f) { return veca(a.x * f, a.y * f, a.z * f); }


}  // namespace

// Maps each atom to its place in sortIndex, not in sortList. It has to run again after every sort,
// since GetINum and SortedPos answer from this state. The bond lists are emptied too, and the next
// Calc_PrintBonds rebuilds them.
void korvixPrint::Index_SortPositions()
{
    sortPos_.clear();
    if (!frame) return;
    for (size_t i = 0; i < frame->sortIndex.size(); ++i) {
        const size_t e = size_t(frame->sortIndex[i]);
        if (e < frame->sortList.size() && frame->sortList[e].atom)
            sortPos_.emplace(frame->sortList[e].atom, int(i));  // the first position wins
    }
    bondsFrom_[0].clear();
    bondsFrom_[1].clear();
    bondsFrom_[2].clear();
    bondsIndexed_ = false;
}

// Gives -1 for an atom outside the current sort; callers take that as "do not draw".
int korvixPrint::GetINum(kvo_atom* atom)
{
    const auto it = sortPos_.find(atom);
    return it == sortPos_.end() ? -1 : it->second;
}

// Goes from position to sortIndex to sortList. It accepts the -1 of GetINum and answers null, so
// the two calls can be nested. Make_AtomsCirc has already scaled these points for perspective.
const veca* korvixPrint::SortedPos(int position) const
{
    if (!frame || position < 0 || size_t(position) >= frame->sortIndex.size()) return nullptr;
    const size_t e = size_t(frame->sortIndex[size_t(position)]);
    return e < frame->sortList.size() ? frame->sortList[e].pos : nullptr;
}

// Turns a bond into a TubeShape: ends, radius, two rotations, two colours and a number. The pieces
// follow at once or wait in pendingTubes_, as deferTubes_ says. When an end atom is missing from
// the sort, only the bond's print list is cleared and no number is used up.
void korvixPrint::Calc_DirectBondNew(kvo_bond* bond)
{
    if (!bond) return;
    bond->printL.Clear();
    kvo_atom* ai = bond->GetAtomi();
    kvo_atom* aj = bond->GetAtomj();
    if (!ai || !aj) return;
    const veca* pi = SortedPos(GetINum(ai));
    const veca* pj = SortedPos(GetINum(aj));
    if (!pi || !pj) return;

    const int type = bond->GetType();
    double r;
    if (reducedRadii) {
        r = (type <= 0 ? 0.15 : bond->GetRadScale()) * 0.07;
    } else if (type <= 0) {
        // Types of 0 and below, among them the marker lines -1, -3 and -5, get a hairline: 0.15 *
        // 0.01 = 0.0015, or 0.15 * 0.07 = 0.0105 with reduced radii.
        r = 0.15 * 0.01;
    } else {
        // The tube the view draws for the bond, in its display style and with its scales.
        r = BondRadius(type, bond->GetForm(), ai->GetShow(), aj->GetShow(), printed_ ? printed_->displayStyle : 2,
                       bond->GetRadScale(), printed_ ? printed_->bondScale : 1.0, document_ && document_->matrixMode > 0,
                       false);
    }
    bond->SetBRadius(r);

    // The first end is the one farther from the viewer.
    veca A = *pi, B = *pj;
    kvo_atom* first = ai;
    kvo_atom* second = aj;
    // The smaller z is farther away, so A must end up with it. The atoms are swapped along with
    // the points to keep each end's colour on its own side. persp changes here as well, and
    // Calc_DistLabel sizes its text by it.
    if (A.z > B.z) {
        std::swap(A, B);
        std::swap(first, second);
        persp = Factor(pj->z);
    }
    tubes_[bond] = Tube{A, B, r};
    const veca d(B.x - A.x, B.y - A.y, B.z - A.z);
    const double len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const double rho = std::sqrt(d.x * d.x + d.y * d.y);
    double theta = 0;
    if (d.z != 0) theta = (d.z < 0 ? -1 : 1) * std::atan(rho / len);
    // The direction of d in the page, negated, give or take whole turns: d = (1, 1) gives 2 pi -
    // pi/4 = 7 pi/4. A zero d.x is handled apart because d.y / d.x would divide by zero.
    double phi;
    if (d.x != 0)
        phi = 2 * kxPi - std::atan(d.y / d.x) + (d.x < 0 ? kxPi : 0);
    else
        phi = d.y < 0 ? kxPi / 2 : 3 * kxPi / 2;
    TubeShape t;
    t.A = A;
    t.B = B;
    t.r = r;
    t.number = bondNum;
    const double K[4][4] = {{std::cos(phi), -std::sin(phi), 0, 0}, {std::sin(phi), std::cos(phi), 0, 0}, {0, 0, 1, 0},
                            {0, 0, 0, 1}};
    const double J[4][4] = {{std::cos(theta), 0, std::sin(theta), 0}, {0, 1, 0, 0},
                            {-std::sin(theta), 0, std::cos(theta), 0}, {0, 0, 0, 0}};
    std::copy(&K[0][0], &K[0][0] + 16, &t.K[0][0]);
    std::copy(&J[0][0], &J[0][0] + 16, &t.J[0][0]);

    // Colours of the two ends.
    rgbcolor c1{}, c2{};
    const PrefsData* table = frame && frame->atomPrefs ? frame->atomPrefs->prefsData.get() : nullptr;
    // Element colours need the structure's switch, one of these bond types and a preference table.
    // Failing that, the bond's own colour counts, then the table's general bond colour, and last
    // the default rgbcolor.
    const bool elementColours = printed_ && printed_->coloredBonds &&
                                (type == 1 || type == 4 || type == 5 || type == 6 || type == 7);
    if (elementColours && table) {
        c1 = table->Get_AtomColor(first->GetType(), unsigned(prefsIndex));
        c2 = table->Get_AtomColor(second->GetType(), unsigned(prefsIndex));
    } else if (const rgbcolor* own = bond->GetColor()) {
        c1 = c2 = *own;
    } else if (table && table->Return_Prefs(0)) {
        c1 = c2 = table->Return_Prefs(0)->bondcolor;
    }
    // The names carry the number stored in the shape, so bond 12 defines B12c1 and B12c2. The
    // counter may only advance after both lines, or pieces and colours would no longer match.
    colorDefs.Add(wxString::FromUTF8(kxFormatC("/B%dc1 {%.2f %.2f %.2f} def\n", bondNum, c1.r, c1.g, c1.b)));
    colorDefs.Add(wxString::FromUTF8(kxFormatC("/B%dc2 {%.2f %.2f %.2f} def\n", bondNum, c2.r, c2.g, c2.b)));
    t.c1 = c1;
    t.c2 = c2;
    ++bondNum;
    // The pieces of a bond or cell line are made when the crossing tests reach it; a marker's now.
    pendingTubes_.erase(bond);
    // The entry had to be erased first: emplace keeps an existing one, so a bond computed twice
    // would hold on to its old shape.
    if (deferTubes_)
        pendingTubes_.emplace(bond, t);
    else
        Make_TubePieces(t, &bond->printL);
}

void korvixPrint::Make_PendingPieces(kvo_bond* bond)
{
    const auto found = pendingTubes_.find(bond);
    if (found == pendingTubes_.end()) return;
    // The shape is copied because erasing the entry destroys the original. With the entry gone, a
    // second call for the same bond makes nothing.
    const TubeShape t = found->second;
    pendingTubes_.erase(found);
    Make_TubePieces(t, &bond->printL);
}

// Builds the far disc, the side and the near disc, in that order. The side is cut into 2m strips
// around and n along. With a segNum of 0 or less both counts are 0 and no piece is made, though
// the bond keeps its number and colours.
void korvixPrint::Make_TubePieces(const TubeShape& t, pdataL* list)
{
    const double r = t.r;
    const veca& A = t.A;
    const veca& B = t.B;
    const veca d(B.x - A.x, B.y - A.y, B.z - A.z);
    const rgbcolor& c1 = t.c1;
    const rgbcolor& c2 = t.c2;
    const int bondNum = t.number;
    // An offset from the axis, not a point: a circle of radius r in the plane x = 0, turned by K
    // and then by J. The same offsets serve both ends, so the tube does not taper.
    auto rim = [&](double a) {
        veca k, out;
        Mult_PosRot(0.0, r * std::cos(a), r * std::sin(a), t.K, &k);
        Mult_PosRot(&k, t.J, &out);
        return out;
    };

    const int n = std::max(0, segNum);
    // Around the rim as fine as the tube's width on the page needs; along it by the segment
    // factor, so that its pieces sort among the balls and faces beside it.
    const int m = n > 0 ? 3 * SegmentsOnPage(r, 3) : 0;
    // 2m steps of pi/m make a full turn from either start angle. Unlike the side pieces, the
    // triangles are not tested for facing the viewer.
    auto disc = [&](const veca& centre, double start, int kind, const rgbcolor& colour) {
        for (int k = 0; k < 2 * m; ++k) {
            const double a = start + k * kxPi / m, b = a + kxPi / m;
            auto* t = new ptriang;
            t->pt0 = centre;
            t->pt1 = PrintBondsPlus(centre, rim(a));
            t->pt2 = PrintBondsPlus(centre, rim(b));
            t->normal = PrintBondsNormal(t->pt0, t->pt1, t->pt2);
            t->shade = PrintBondsAngle(kPrintBondsLight, t->normal);
            Fill_UnSort(t, bondNum, &colour, kind, list, -2);
        }
    };
    disc(A, -kxPi, PK_BOND_TRIANGLE1, c1);
    if (n > 0 && m > 0) {
        // The side's cut, for the writer to draw its pieces from.
        const veca r0 = rim(0), r1 = rim(kxPi), r2 = rim(kxPi / 2);
        // Three rim points fix the whole projected ellipse: the offset at angle a is T + U cos a +
        // V sin a. Piece k, g therefore has its first corner at A + g s + that offset with a = -pi
        // + k pi/m; for k = 0, g = 0 this is A + T - U.
        TubeCut cut;
        cut.A[0] = A.x, cut.A[1] = A.y;
        cut.s[0] = d.x / n, cut.s[1] = d.y / n;
        cut.T[0] = (r0.x + r1.x) / 2, cut.T[1] = (r0.y + r1.y) / 2;
        cut.U[0] = (r0.x - r1.x) / 2, cut.U[1] = (r0.y - r1.y) / 2;
        cut.V[0] = r2.x - cut.T[0], cut.V[1] = r2.y - cut.T[1];
        cut.m = m;
        cut.n = n;
        tubeCuts_[bondNum] = cut;
    }
    if (n > 0) {
        const veca s = PrintBondsTimes(d, 1.0 / n);
        for (int k = 0; k < 2 * m; ++k) {
            const double a = -kxPi + k * kxPi / m, b = a + kxPi / m;
            const veca ra = rim(a), rb = rim(b);
            for (int g = 0; g < n; ++g) {
                const veca near = PrintBondsPlus(A, PrintBondsTimes(s, g)), far = PrintBondsPlus(A, PrintBondsTimes(s, g + 1));
                auto* q = new pcubeplane;
                q->pt0 = PrintBondsPlus(near, ra);
                q->pt1 = PrintBondsPlus(near, rb);
                q->pt2 = PrintBondsPlus(far, rb);
                q->pt3 = PrintBondsPlus(far, ra);
                // Strip and segment share one number: k = 5, g = 3 gives 5 * 256 + 3 = 1283. The
                // two stay separable only while g is below 256, so segNum may not exceed 256.
                q->cut = uint32_t(k) << 8 | uint32_t(g);
                // An angle above 90.01 to the view direction means the normal points towards the
                // viewer: (0, 0, 1) gives 180 and stays, (1, 0, 0) gives 90 and goes. The corner
                // order decides the normal's sign, so it must not be changed alone.
                q->normal = PrintBondsNormal(q->pt0, q->pt1, q->pt2);
                // Only the side facing the viewer is drawn; a zero normal faces nowhere.
                if (!(PrintBondsAngle(kPrintBondsView, q->normal) > 90.01) || (q->normal.x == 0 && q->normal.y == 0 && q->normal.z == 0)) {
                    // The piece has not been handed to Fill_UnSort yet, so it must be freed here.
                    delete q;
                    continue;
                }
                // Kept normals point at the viewer here, while those of the ball patches point
                // away. Taking the angle from 180 puts both on one shading scale: a normal of (0,
                // 0, 1) lies about 138.5 degrees from the light and gets 41.5.
                q->shade = 180 - PrintBondsAngle(kPrintBondsLight, q->normal);
                // Integer division gives the odd segment to the nearer end: with n = 5, segments 0
                // and 1 take c1 and 2 to 4 take c2. With n = 1 the whole side takes c2.
                const bool firstHalf = g < n / 2;
                Fill_UnSort(q, bondNum, firstHalf ? &c1 : &c2, firstHalf ? PK_BOND_QUAD1 : PK_BOND_QUAD2, list, -2);
            }
        }
    }
    disc(B, 0, PK_BOND_TRIANGLE2, c2);
}

// Kind 0 is the current step's bonds, 1 the cell lines, 2 the distance markers. Filing a bond
// under its atom i alone means it is drawn once, not from both ends. Bonds added later are not
// seen until Index_SortPositions resets the index.
void korvixPrint::Index_Bonds(mol* structure)
{
    // For each kind of list, the bonds of each atom i in list order: every atom asks for its own.
    bondsIndexed_ = true;
    bondL* lists[3] = {structure->curGStep ? structure->curGStep->bonds.get() : nullptr,
                       structure->gitterBonds.get(), structure->distances.get()};
    for (int k = 0; k < 3; ++k) {
        bondsFrom_[k].clear();
        if (!lists[k]) continue;
        for (kvo_bond* b : *lists[k])
            if (b && b->GetAtomi()) bondsFrom_[k][b->GetAtomi()].push_back(b);
    }
}

void korvixPrint::Calc_PrintBonds(mol* structure, kvo_atom* atom, int kind)
{
    if (!structure || kind < 0 || kind > 2) return;
    const int self = GetINum(atom);
    if (self == -1) return;
    if (!bondsIndexed_) Index_Bonds(structure);
    const auto it = bondsFrom_[kind].find(atom);
    if (it == bondsFrom_[kind].end()) return;
    const int st = structure->curStep - 1;
    for (kvo_bond* b : it->second) {
        kvo_atom* aj = b->GetAtomj();
        if (!aj || b->GetAtomi() != atom) continue;
        // Cell lines are drawn even between hidden atoms; bonds and distance markers need both
        // atoms shown at this step.
        if (kind != 1 && !(atom->GetBDShow(DSHOW_ATOM, st) && aj->GetBDShow(DSHOW_ATOM, st))) continue;
        const int other = GetINum(aj);
        if (other == -1 || other == self) continue;
        // Bonds and cell lines wait for Make_PendingPieces, distance markers do not. The flag must
        // be false again afterwards, because Calc_PrintMisc calls Calc_DirectBondNew without
        // setting it.
        deferTubes_ = kind != 2;
        Calc_DirectBondNew(b);
        deferTubes_ = false;
        if (kind == 2) Calc_DistLabel(b);
    }
}

// Kind 3 draws the angle markers, kind 4 the dihedral ones. Each line goes first and its label
// second, since the line may change the persp that the label uses. Calc_DistLabel picks by type
// which lines get a text.
void korvixPrint::Calc_PrintMisc(mol* structure, int kind)
{
    if (!structure) return;
    if (kind == 3 && structure->angles) {
        for (_angle* a : *structure->angles)
            if (a)
                for (kvo_bond* b : a->bonds) {
                    Calc_DirectBondNew(b);
                    Calc_DistLabel(b);
                }
    } else if (kind == 4 && structure->diheds) {
        for (_dihed* a : *structure->diheds)
            if (a)
                for (kvo_bond* b : a->bonds) {
                    Calc_DirectBondNew(b);
                    Calc_DistLabel(b);
                }
    }
}

void korvixPrint::Calc_DistLabel(kvo_bond* line)
{
    if (!line || !printed_) return;
    kvo_atom* ai = line->GetAtomi();
    kvo_atom* aj = line->GetAtomj();
    const bool units = printed_->labelUnits;
    std::string text;
    // Type -1 prints the line's own value, -3 and -5 a value kept in its atom i. With units on, a
    // 1.5 of type -1 reads "1.500A". Other types get no label.
    switch (line->GetType()) {
    case -1: text = kxFormatC(units ? "%.3fA" : "%.3f", line->GetScale()); break;
    case -3:
        if (!ai) return;
        text = kxFormatC(units ? "%.3fo" : "%.3f", ai->GetWinkelM());
        break;
    case -5:
        if (!ai) return;
        text = kxFormatC(units ? "%.3fo" : "%.3f", ai->GetDihedM());
        break;
    default: return;
    }
    if (!ai || !aj) return;
    const int st = printed_->curStep - 1;
    const veca* p = ai->GetPosRef(st);
    const veca* q = aj->GetPosRef(st);
    const veca mid((p->x + q->x) / 2, (p->y + q->y) / 2, (p->z + q->z) / 2);
    // The midpoint is taken from the unturned positions of the step, so it needs the same inverted
    // rotation that Place_View applies to the box centre.
    float view[4][4];
    kx_build_rotmatrix(view, printed_->rotQuat);
    float back[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    Matrix_Ops::invers_GLmatrix(back, view);
    veca at;
    Matrix_Ops::Mat_VecMult(mid, back, &at);
    if (!std::isfinite(at.x) || !std::isfinite(at.y) || !std::isfinite(at.z)) return;
    auto* label = new plab;
    label->pos = at;
    // radDiv and persp are left over from earlier calls, so the order of drawing affects the size.
    // With persp 1 and the ball and stick divisor 0.6 it is 90 / 28.8 = 3.125.
    label->size = 90 * persp / (48 * radDiv);
    label->text = wxString::FromUTF8(text);
    _pdata* e = New_Entry();
    e->kind = PK_LABEL;
    e->number = 0;
    e->depth = at.z;
    e->prim.reset(label);
    curFace = e;
    ++count;
    Fill_Append(e, nullptr, -2);
}

// Expects curRecord to be the record just made for this same atom, because size and depth come
// from its circle. Make_AtomsCirc calls it right after filling that record.
void korvixPrint::Calc_ALabel(int position)
{
    if (!printed_ || !curRecord || !frame) return;
    const veca* P = SortedPos(position);
    if (!P) return;
    // A non-null SortedPos has already shown that both indices are in range.
    kvo_atom* a = frame->sortList[size_t(frame->sortIndex[size_t(position)])].atom;
    if (!a) return;
    const int t = a->GetType();
    const mol& s = *printed_;
    const bool hydrogen = t == 1;
    // Hydrogen has its own switches on top of the general ones; without either of them it gets no
    // label.
    if (hydrogen && (s.ignoreH || !(s.showHNumber || s.showHSymbol))) return;
    const PrefsData* table = frame->atomPrefs ? frame->atomPrefs->prefsData.get() : nullptr;
    wxString text;
    bool made = false;
    if (s.showSymbols && (!hydrogen || s.showHSymbol)) {
        if (const wxString* own = a->GetLabel())
            text = *own;
        else if (table)
            text = table->Get_AtomSymbol(t, unsigned(prefsIndex));
        made = true;
    }
    if (s.showNumbers && (!hydrogen || s.showHNumber)) {
        // The number is appended to the symbol, so atom 12 with the symbol C reads "C12".
        text += wxString::Format("%d", a->GetNum());
        made = true;
    }
    if (!made) return;
    ++count;
    // The text as large as the ball it names.
    const pcir* circle = curRecord->Circle();
    // A radius of 0.48 gives size 1; reduced radii give 0.625 at persp 1, whatever the atom. The
    // 0.01 keeps the text of a ball that is not drawn tiny.
    double size;
    if (frame->dispStyle < 0 && t > 0)
        size = 0.01;
    else if (reducedRadii)
        size = 30 * persp / 48;
    else
        size = circle && circle->radius > 0 ? circle->radius * 100 / 48 : 0.01;
    // In front of the ball's patches, which reach the circle's centre depth plus its radius.
    const double depth = curRecord->depth + (circle ? std::max(0.0, circle->radius) : 0.0);
    auto* label = new plab;
    // Moving left by a third of the size roughly centres the text on the atom.
    label->pos = veca(P->x - size / 3, P->y, depth);
    label->size = size;
    label->text = text;
    _pdata* e = New_Entry();
    e->kind = PK_LABEL;
    e->number = position;
    e->depth = depth;
    e->prim.reset(label);
    Fill_Append(e, nullptr, -2);
    // Make_AtomsCirc empties this list before its loops and calls Drop_CoveredLabels once all
    // atoms are done.
    atomLabels_.emplace_back(e, a);
}
