/*
 * Builds and edits the lattice planes of one crystal record. Calc_Plane works out the corners in
 * cell coordinates, turns them into Cartesian ones with the cell matrix and appends one or two
 * triangles to the record. A plane's index in `planes` is also the part number on its triangles,
 * and the other actions find the triangles through that number, so list and parts must change
 * together. Make_Plane dispatches the buttons and ends by bringing `selection` and
 * `actionsEnabled` into line with `activePlane`. When the document closes, `doc` and `record`
 * become null, and the actions then find no triangles to work on.
 */
#include "build/CrystalPlaneCore.h"
#include "document/DocumentChanges.h"

#include "base/kxUi.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "document/kxFrameOps.h"
#include "model/Matrix_Ops.h"
#include "model/kvo_cryst.h"
#include "model/kvotriang.h"
#include "model/mol.h"

#include <cerrno>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using CrystalPlaneCorePoint = std::array<double, 3>;

// A Miller index: the whole number at the start of the field, read in decimal ("010" is ten);
// 0 when there is none or it does not fit an int.
int MillerIndex(const wxString& text)
{
    // Reading stops at the first character that is not a digit, so "2x" gives 2 and "1.5" gives 1,
    // while "abc" gives 0. The two int tests matter where long is wider than int.
    const std::string s = text.Strip(wxString::both).ToStdString();
    const char* begin = s.c_str();
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(begin, &end, 10);
    if (end == begin || errno == ERANGE || v < INT_MIN || v > INT_MAX) return 0;
    return int(v);
}

// An index h cuts its axis at 1/h. An index of 0 means the plane runs parallel to that axis; the
// 0.0 returned then is only a placeholder, and Calc_Plane must choose its case by the indices, not
// by these values.
double Reciprocal(int index) { return index == 0 ? 0.0 : 1.0 / index; }

// Moves p by d while `inside` holds. The walk runs only when one of the bounds it tests is
// approached by the step (`approach` tells that), so that indices whose steps lead away from every
// bound (negative indices in a range that reaches below 0) cannot walk for ever; the count is
// capped for ranges too wide to reach.
template <class Inside>
void Walk(CrystalPlaneCorePoint& p, const CrystalPlaneCorePoint& d, bool approach, Inside inside)
{
    if (!approach) return;
    for (long n = 0; n < 1000000 && inside(p); ++n)
        for (int c = 0; c < 3; ++c) p[c] += d[c];
}

// Moves p by s steps of d; a negative s pulls it back towards where it came from.
void Add(CrystalPlaneCorePoint& p, const CrystalPlaneCorePoint& d, double s)
{
    for (int c = 0; c < 3; ++c) p[c] += s * d[c];
}

}  // namespace

// The closing handler keeps the core from using a record that has gone with its document. It
// ignores the closing of other documents. Entry 0, "none", has to be there before the first plane
// is made, because the part numbers are taken from the length of the list.
CrystalPlaneCore::CrystalPlaneCore(kxCore* frame, KorvixMolecule* doc, mol* record)
    : frame(frame), doc(doc), record(record)
{
    planes.Add("none");
    if (frame)
        closing_ = frame->SubscribeDocClosing([this](KorvixMolecule* d) {
            if (!d || d != this->doc) return;
            this->doc = nullptr;
            this->record = nullptr;
        });
}

CrystalPlaneCore::~CrystalPlaneCore()
{
    // The handler captures `this`, so it must not stay registered after the core is gone.
    if (frame && closing_) frame->UnsubscribeDocClosing(closing_);
}

bool CrystalPlaneCore::HasCell() const { return record && record->cell; }

void CrystalPlaneCore::Redraw() { kxOps(frame).DrawFrame(); }

kvo_triangles* CrystalPlaneCore::FirstOfPart(int part) const
{
    if (!record || !record->spezialTriangles) return nullptr;
    for (kvo_triangles* t : *record->spezialTriangles)
        if (t->Get_Type() == TRIANGLE_CRYSTAL_PLANE && t->Get_Part() == part) return t;
    return nullptr;
}

// Works on `selection` as the window has set it. Select, Surface and Supercell first copy it to
// `activePlane`; without that the closing step would put the previous plane back. Remove leaves
// `activePlane` at -1, so afterwards nothing is selected and the actions are disabled.
void CrystalPlaneCore::Make_Plane(int id)
{
    switch (id) {
    case ID_PLANE_CLOSE:
        hidden = true;
        break;
    case ID_CPLANE_MAKE:
        Calc_Plane();
        activePlane = int(planes.GetCount()) - 1;
        break;
    case ID_CPLANE_SELECT:
        activePlane = selection;
        Redraw();
        break;
    case ID_CPLANE_REMOVE:
        Remove();
        break;
    case ID_CPLANE_COLOR:
        Color();
        break;
    case ID_CPLANE_SURFACE:
        activePlane = selection;
        Surface();
        break;
    case ID_CPLANE_SUPERCELL:
        activePlane = selection;
        Supercell();
        break;
    default:
        break;
    }
    // The closing step: the active plane is shown selected and its actions open.
    selection = activePlane;
    actionsEnabled = activePlane > 0;
}

void CrystalPlaneCore::Calc_Plane()
{
    // Without a cell there is nothing to cut; the window keeps Make disabled then.
    if (!HasCell()) return;
    cryst* cell = record->cell.get();
    const int n = int(planes.GetCount());
    // The length before the new entry is added is the index that entry will get: with "none" and
    // two planes in the list, n is 3. It is used as the part number below.
    activePlane = n;
    // The extent slider as a signed share: 100 gives 0, the plane just as fitted to the display
    // range, 150 gives 0.5 and 50 gives -0.5.
    const double s = extent / 100.0 - 1.0;
    const int h = MillerIndex(hText), k = MillerIndex(kText), l = MillerIndex(lText);
    const int index[3] = {h, k, l};
    const double inv[3] = {Reciprocal(h), Reciprocal(k), Reciprocal(l)};
    const double U[3] = {double(cell->GetUMX()), double(cell->GetUMY()), double(cell->GetUMZ())};
    const double O[3] = {double(cell->GetOMX()), double(cell->GetOMY()), double(cell->GetOMZ())};

    std::vector<std::array<CrystalPlaneCorePoint, 3>> triangles;
    const int zeros = (h == 0) + (k == 0) + (l == 0);
    if (zeros == 0) {
        // One triangle between the three intercepts, each pushed along the plane to the far side
        // of the display range.
        const double ih = inv[0], ik = inv[1], il = inv[2];
        // Each corner starts at its intercept and moves by a step that keeps h x + k y + l z = 1:
        // its own term gains 1 and the other two lose a half each. For 1 1 1 with bounds -1 and 2
        // on all axes, p1 goes from (1, 0, 0) to (2, -0.5, -0.5) and stops there, because x has
        // reached the upper bound.
        CrystalPlaneCorePoint p1{ih, 0, 0}, p2{0, ik, 0}, p3{0, 0, il};
        const CrystalPlaneCorePoint d1{ih, -ik / 2, -il / 2}, d2{-ih / 2, ik, -il / 2}, d3{-ih / 2, -ik / 2, il};
        Walk(p1, d1, d1[0] > 0 || d1[1] < 0 || d1[2] < 0,
             [&](const CrystalPlaneCorePoint& p) { return O[0] > p[0] && p[1] > U[1] && p[2] > U[2]; });
        Walk(p2, d2, d2[1] > 0 || d2[0] < 0 || d2[2] < 0,
             [&](const CrystalPlaneCorePoint& p) { return O[1] > p[1] && p[0] > U[0] && p[2] > U[2]; });
        Walk(p3, d3, d3[2] > 0 || d3[1] < 0 || d3[0] < 0,
             [&](const CrystalPlaneCorePoint& p) { return O[2] > p[2] && p[1] > U[1] && p[0] > U[0]; });
        // The extent is applied in the same steps, so the corners stay in the plane. At 50 per
        // cent the corner (2, -0.5, -0.5) comes back to (1.5, -0.25, -0.25).
        Add(p1, d1, s);
        Add(p2, d2, s);
        Add(p3, d3, s);
        triangles.push_back({p1, p2, p3});
    } else if (zeros == 1) {
        // A rectangle along the axis whose index is 0, between the line's ends in the other two.
        const int r = h == 0 ? 0 : (k == 0 ? 1 : 2);
        const int p = r == 0 ? 1 : 0, q = r == 2 ? 1 : 2;
        const double ip = inv[p], iq = inv[q];
        double A[2] = {ip, 0}, B[2] = {0, iq};  // (p, q) coordinates
        // The step (ip, -iq) keeps the point on the line. For 1 1 0 with bounds -1 and 2, A goes
        // from (1, 0) to (2, -1) and B from (0, 1) to (-1, 2). With both reciprocals negative the
        // steps would lead away from the bounds, so neither end walks.
        if (ip > 0 || iq > 0)
            for (long m = 0; m < 1000000 && A[1] > U[q] && O[p] > A[0]; ++m) A[0] += ip, A[1] -= iq;
        // The margin of 0.01 keeps rounding from adding a step: for index 3, three thirds may add
        // up to slightly less than an upper bound of 1.
        if (ip > 0 || iq > 0)
            for (long m = 0; m < 1000000 && O[q] - 0.01 > B[1] && B[0] > U[p]; ++m) B[0] -= ip, B[1] += iq;
        A[0] += s * ip, A[1] -= s * iq;
        B[0] -= s * ip, B[1] += s * iq;
        const double rLo = U[r] - s * O[r], rHi = O[r] + s * O[r];
        auto at = [&](const double X[2], double t) {
            CrystalPlaneCorePoint pt{};
            pt[p] = X[0];
            pt[q] = X[1];
            pt[r] = t;
            return pt;
        };
        if (r == 0) {
            triangles.push_back({at(B, rLo), at(B, rHi), at(A, rLo)});
            triangles.push_back({at(A, rLo), at(B, rHi), at(A, rHi)});
        } else {
            triangles.push_back({at(A, rLo), at(A, rHi), at(B, rLo)});
            triangles.push_back({at(B, rLo), at(A, rHi), at(B, rHi)});
        }
    } else if (zeros == 2) {
        // A rectangle parallel to a cell face at the one non-zero intercept.
        const int w = h != 0 ? 0 : (k != 0 ? 1 : 2);
        // u and v are the two axes the plane runs along, w the one it cuts: 0 0 2 has w = 2 and
        // lies at z = 0.5.
        const int u = w == 0 ? 1 : 0, v = w == 2 ? 1 : 2;
        const double uLo = U[u] - s * O[u], uHi = O[u] + s * O[u];
        const double vLo = U[v] - s * O[v], vHi = O[v] + s * O[v];
        auto at = [&](double cu, double cv) {
            CrystalPlaneCorePoint pt{};
            pt[w] = inv[w];
            pt[u] = cu;
            pt[v] = cv;
            return pt;
        };
        triangles.push_back({at(uLo, vLo), at(uHi, vLo), at(uLo, vHi)});
        triangles.push_back({at(uLo, vHi), at(uHi, vHi), at(uHi, vLo)});
    }

    if (!record->spezialTriangles) record->spezialTriangles = std::make_unique<trianglesL>();
    kvo_triangles* first = nullptr;
    for (const auto& corners : triangles) {
        auto* t = new kvo_triangles();
        t->Set_Type(TRIANGLE_CRYSTAL_PLANE);
        t->Set_Part(n);
        t->Set_Opac(opacity / 100.0);
        t->Set_Color(1, 0, 0);
        for (int i = 0; i < 3; ++i) {
            veca c;
            // The corners are in cell coordinates up to here; Surface later compares the plane
            // with Cartesian atom positions.
            Mult_PosRot(corners[i][0], corners[i][1], corners[i][2], cell->cellMat, &c);
            t->Set_Verts(c, i);
        }
        t->Set_HKL(index[0], index[1], index[2]);
        t->Calc_Normal();
        // Both halves of a rectangle carry the CNorm of the first, whatever order their own
        // corners have.
        if (first) t->Set_CNorm(first->Get_CNorm());
        t->Calc_NormalVector();
        if (!first) {
            // Only the first triangle shows its normal, so a plane made of two triangles has one
            // arrow and not two.
            t->Set_ShowNormal(true);
            first = t;
        }
        record->spezialTriangles->Append(t);
    }
    planes.Add(wxString::Format("%d %d %d", h, k, l));
    selection = n;
    kxMarkDocumentEdited(doc);
    Redraw();
}

void CrystalPlaneCore::Remove()
{
    const int m = selection;
    if (m >= 0 && m < int(planes.GetCount())) {
        selection = 0;
        planes.RemoveAt(size_t(m));
        if (record && record->spezialTriangles) {
            trianglesL& list = *record->spezialTriangles;
            // Runs backwards because Erase moves the later items down. Planes above the removed
            // one take the next lower part number: with planes 1, 2 and 3, removing 2 turns part 3
            // into 2, the index its entry now has.
            for (size_t i = list.GetCount(); i-- > 0;) {
                kvo_triangles* t = list.Item(i);
                if (t->Get_Type() != TRIANGLE_CRYSTAL_PLANE) continue;
                if (t->Get_Part() == m) {
                    list.Erase(i);
                    kxMarkDocumentEdited(doc);
                }
                else if (t->Get_Part() > m)
                    t->Set_Part(t->Get_Part() - 1);
            }
        }
    }
    activePlane = -1;
    Redraw();
}

void CrystalPlaneCore::Color()
{
    const int m = selection;
    kvo_triangles* t = m >= 0 ? FirstOfPart(m) : nullptr;
    if (!t) {
        kxGetUi().Message("No aktive plane selected!");
        Redraw();
        return;
    }
    kxRgb colour;
    if (const rgbcolor* c = t->Get_Color()) {
        // The triangle stores components from 0 to 1, the dialog takes bytes; the cast cuts off,
        // so 0.5 is offered as 127.
        colour.r = static_cast<unsigned char>(int(255 * c->r));
        colour.g = static_cast<unsigned char>(int(255 * c->g));
        colour.b = static_cast<unsigned char>(int(255 * c->b));
    }
    if (kxGetUi().ChooseColour("", colour, {colour})) {
        for (kvo_triangles* other : *record->spezialTriangles)
            if (other->Get_Type() == TRIANGLE_CRYSTAL_PLANE && other->Get_Part() == m)
                other->Set_Color(colour.r / 255.0, colour.g / 255.0, colour.b / 255.0);
        kxMarkDocumentEdited(doc);
    }
    Redraw();
}

void CrystalPlaneCore::Surface()
{
    kvo_triangles* t = FirstOfPart(activePlane);
    if (t && record->atoms) {
        // The plane is n . x + 1 = 0; the side the normal points to holds the cell origin.
        long double n[3];
        for (int c = 0; c < 3; ++c) n[c] = t->Get_CuNorm(c);
        const long double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // curStep counts from 1, positions from 0.
        const int step = record->curStep - 1;
        const bool negative = side == 1;
        if (len > 0)
            for (kvo_atom* a : *record->atoms) {
                const veca* p = a->GetPosRef(step);
                if (!p) continue;
                // The signed distance from the plane. For a plane at x = 2 with n = (-0.5, 0, 0),
                // an atom at x = 0 gets 2 and one at x = 3 gets -1. The positive side hides the
                // first, the negative side the second; atoms within 0.001 of the plane stay as
                // they are.
                const long double d = (n[0] * p->x + n[1] * p->y + n[2] * p->z + 1) / len;
                if (negative ? d < -0.001L : d > 0.001L) a->SetGlobalShow(false);
            }
        kxMarkDocumentEdited(doc);
    }
    Redraw();
}

void CrystalPlaneCore::Supercell()
{
    kvo_triangles* t = FirstOfPart(activePlane);
    if (!t || !HasCell()) return;
    cryst* cell = record->cell.get();
    int hkl[3];
    t->Get_HKL(&hkl[0], &hkl[1], &hkl[2]);
    const bool neg = side == 1;
    auto extend = [&](int axis) {
        // The lower bound moves when exactly one of two things holds: the negative side is chosen,
        // or the normal has a negative component on this axis. The positive side with a normal
        // component of -1 therefore extends downwards.
        const bool lower = neg != (t->Get_CNorm(axis) < 0);
        if (axis == 0) {
            if (!lower) cell->SetOMX(2 * cell->GetOMX());
            else cell->SetUMX(cell->GetUMX() == 0 ? -1 : 2 * cell->GetUMX());
        } else if (axis == 1) {
            if (!lower) cell->SetOMY(2 * cell->GetOMY());
            else cell->SetUMY(cell->GetUMY() == 0 ? -1 : 2 * cell->GetUMY());
        } else {
            if (!lower) cell->SetOMZ(2 * cell->GetOMZ());
            else cell->SetUMZ(cell->GetUMZ() == 0 ? -1 : 2 * cell->GetUMZ());
        }
    };
    const int nonZero = (hkl[0] != 0) + (hkl[1] != 0) + (hkl[2] != 0);
    if (nonZero == 3) {
        kxGetUi().Message(wxString::Format("Supercell /%d %d %d/ not yet supported. Sorry!", hkl[0], hkl[1], hkl[2]));
    } else {
        // A plane with two indices extends both axes, so 1 1 0 doubles along the first and the
        // second. A lower bound of 0 cannot be doubled and becomes -1, the next time -2.
        for (int axis = 0; axis < 3; ++axis)
            if (hkl[axis] != 0) extend(axis);
    }
    // The displayed atoms depend on the bounds, so the box is filled again after they change.
    frame->Add_Box(record, cell, 0.001);
    kxMarkDocumentEdited(doc);
}

void CrystalPlaneCore::SetOpacity(int value)
{
    const int m = selection;
    // Entry 0 is "none" and -1 is no selection; neither has triangles to change.
    if (m >= 1 && record && record->spezialTriangles)
        for (kvo_triangles* t : *record->spezialTriangles)
            if (t->Get_Type() == TRIANGLE_CRYSTAL_PLANE && t->Get_Part() == m) {
                t->Set_Opac(value / 100.0);
                kxMarkDocumentEdited(doc);
            }
    Redraw();
}

void CrystalPlaneCore::Shift_Slider(int value)
{
    // Both controls are set before the planes are touched. `opacity` is also what Calc_Plane gives
    // to the next new plane, so moving the slider with no plane selected still has an effect.
    opacity = value;
    opacitySpin = value;
    SetOpacity(value);
}

void CrystalPlaneCore::Shift_SliderC(int value)
{
    opacitySpin = value;
    opacity = value;
    SetOpacity(value);
}
