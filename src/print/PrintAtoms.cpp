// Atom circles with their ball patches, and the free text labels.
#include "print/korvixPrint.h"

#include "base/kxConstants.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "export/ExportAtoms.h"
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

// Light and view directions of the shading.
const veca kPrintAtomsLight(-0.5, -0.5, -0.8);
const veca kPrintAtomsView(0, 0, -1);

// The angle in degrees between two directions; not a number when either has no length.
double PrintAtomsAngle(const veca& a, const veca& b)
{
    const double la = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    const double lb = std::sqrt(b.x * b.x + b.y * b.y + b.z * b.z);
    const double c = (a.x * b.x + a.y * b.y + a.z * b.z) / (la * lb);
    return std::acos(std::max(-1.0, std::min(1.0, c))) * kxRadToDeg;
}

// The radius divisor of a display style (the atom's own, or the default for 0).
double Divisor(int style)
{
    switch (style) {
    case -1:
        return 20;
    case 1:
        return 15;
    case 3:
    case 4:
        return 0.35;
    default:  // ball and stick, and the plain atom style, which has no divisor of its own
        return 0.6;
    }
}

bool PrintAtomsFinite(const veca& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

}  // namespace

double korvixPrint::Factor(double z) const
{
    if (orthographic || !(sceneScale_ > 0)) return 1.0;
    // As the view's camera sees it: a point nearer than the scene's centre by dz (in Angstrom)
    // stands s dz view units closer; a point at the camera or behind it is kept at a fifth of its
    // distance, since the view does not show it either.
    const double depth = kxCameraDistance - sceneScale_ * (z - centre_[2]);
    return kxCameraDistance / std::max(depth, 0.2 * kxCameraDistance);
}

void korvixPrint::Place_View(const mol* structure)
{
    const KorvixMolecule* doc = document_;
    if (!doc || !structure) return;
    // The centre of the document's box, turned as the atoms are; the view turns the scene about
    // it and shifts it aside for the key or the colour bar.
    float view[4][4];
    kx_build_rotmatrix(view, structure->rotQuat);
    float back[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    Matrix_Ops::invers_GLmatrix(back, view);
    const veca box(doc->extent[0] + doc->extentSize[0] / 2, doc->extent[2] + doc->extentSize[1] / 2,
                   doc->extent[4] + doc->extentSize[2] / 2);
    veca c;
    Matrix_Ops::Mat_VecMult(box, back, &c);
    sceneScale_ = SceneScale(doc->viewSize, structure->zoom);
    if (!std::isfinite(sceneScale_) || !(sceneScale_ > 0)) sceneScale_ = 0;
    const double s = sceneScale_ > 0 ? sceneScale_ : 1.0;
    centre_[0] = c.x - PanShiftX(structure->pan[0], s, SceneCentred(structure->showAtomKey, doc->colScaleCount));
    centre_[1] = c.y - structure->pan[1] / s;
    centre_[2] = c.z;
}

void korvixPrint::Widen(double x0, double x1, double y0, double y1)
{
    if (!extentSet) {
        minX = x0;
        maxX = x1;
        minY = y0;
        maxY = y1;
        extentSet = true;
        return;
    }
    minX = std::min(minX, x0);
    maxX = std::max(maxX, x1);
    minY = std::min(minY, y0);
    maxY = std::max(maxY, y1);
}

void korvixPrint::Make_AtomsCirc(mol* structure)
{
    KorvixMolecule* doc = document_;
    if (!frame || !doc || !structure) return;
    kxSort_Atoms(frame, doc, true, true, true, false, false);
    Place_View(structure);
    for (const _sortdef& s : frame->sortList) {
        if (!s.pos) continue;
        const double f = Factor(s.pos->z);
        s.pos->x = (s.pos->x - centre_[0]) * f + centre_[0];
        s.pos->y = (s.pos->y - centre_[1]) * f + centre_[1];
    }
    Index_SortPositions();
    frame->Get_AzTypes(doc);
    step = structure->curStep - 1;
    const PrefsData* table = frame->atomPrefs ? frame->atomPrefs->prefsData.get() : nullptr;

    // The ball of an atom as the view draws it: its radius in the atom's display style (its own,
    // or the structure's), scaled with the perspective. The print's divisor of the style sizes
    // the labels and the axis letters.
    auto ballRadius = [&](kvo_atom* a, const veca& P) {
        const int type = a->GetType();
        const int style = a->GetShow() != 0 ? a->GetShow() : frame->dispStyle;
        radDiv = Divisor(style);
        persp = Factor(P.z);
        if (frame->dispStyle < 0 && type > 0) return -10.0;
        if (reducedRadii) return 0.3 * persp;
        const int t = type < kNumElements ? type : 0;
        const int shown = a->GetShow() != 0 ? a->GetShow() : structure->displayStyle;
        // A record not yet given its element radii takes those of the preference set.
        const double element = structure->atomRadius[t] > 0 ? structure->atomRadius[t]
                               : table                       ? table->Get_AtomRadius(t, unsigned(prefsIndex))
                                                             : 1.0;
        const double modified = structure->modAtomRadius[t] > 0 ? structure->modAtomRadius[t] : element;
        const double r = AtomSphereRadius(shown, element, modified, a->GetRadius(step));
        return r > 0 ? r * persp : -10.0;
    };
    // Every ball is known before the first patch is made, so that a patch no one can see (under
    // a nearer ball, or inside a crossing one) is never made.
    balls_.clear();
    ballOf_.clear();
    atomLabels_.clear();
    tubes_.clear();
    for (int r = int(frame->sortIndex.size()) - 1; r >= 0; --r) {
        const size_t e = size_t(frame->sortIndex[size_t(r)]);
        if (e >= frame->sortList.size()) continue;
        kvo_atom* a = frame->sortList[e].atom;
        const veca* P = frame->sortList[e].pos;
        if (!a || !P || !PrintAtomsFinite(*P) || a->GetType() < 0 || !a->GetBDShow(DSHOW_ATOM, step)) continue;
        const double radius = ballRadius(a, *P);
        if (radius > 0 && ballOf_.emplace(a, balls_.size()).second) balls_.push_back({P->x, P->y, P->z, radius, a});
    }
    Index_Balls();

    for (int r = int(frame->sortIndex.size()) - 1; r >= 0; --r) {
        const size_t e = size_t(frame->sortIndex[size_t(r)]);
        if (e >= frame->sortList.size()) continue;
        kvo_atom* a = frame->sortList[e].atom;
        const veca* P = frame->sortList[e].pos;
        if (!a || !P || !PrintAtomsFinite(*P)) continue;
        const int type = a->GetType();
        if (a->GetBDShow(DSHOW_ATOM, step) && type >= 0) {
            auto* circle = new pcir;
            _pdata* entry = New_Entry();
            curRecord = entry;
            Progress(++count);
            a->printL.Clear();
            a->orbPrintL.Clear();
            pendingBalls_.erase(a);
            circle->centre = *P;
            const double radius = ballRadius(a, *P);
            if (rgbcolor* own = a->GetColor()) {
                circle->color = own;
            } else {
                const int t = type < kNumElements ? type : 0;
                circle->ownColor = std::make_unique<rgbcolor>(
                    rgbcolor{structure->atomColor[t][0], structure->atomColor[t][1], structure->atomColor[t][2]});
                circle->color = circle->ownColor.get();
            }
            circle->radius = radius;
            entry->kind = radius > 0 ? PK_NONE : PK_CIRCLE_HIDDEN;
            entry->number = a->GetNum();
            entry->depth = P->z + 0.56 * radius;
            entry->prim.reset(circle);
            a->SetARadius(radius);
            // A hidden atom draws nothing and takes no room.
            if (radius > 0) {
                Widen(circle->centre.x - radius, circle->centre.x + radius, circle->centre.y - radius,
                      circle->centre.y + radius);
                // The colour now; the patches when the crossing tests reach the atom.
                const rgbcolor c = circle->color ? *circle->color : rgbcolor{};
                colorDefs.Add(wxString::FromUTF8(kxFormatC("/A%dc {%.2f %.2f %.2f} def\n", a->GetNum(), c.r, c.g, c.b)));
                pendingBalls_[a] = {circle, a->GetNum()};
            }
            if (a->GetBDShow(DSHOW_LABEL, step)) Calc_ALabel(r);
        } else {
            if (structure->showCell && type == -1) Calc_PrintBonds(structure, a, 1);
            Widen(P->x, P->x, P->y, P->y);
        }
        if (!structure->noBonds) Calc_PrintBonds(structure, a, 0);
        if (structure->showDistances) Calc_PrintBonds(structure, a, 2);
        pageMaxX = maxX + 50;
        if (a->GetMArrowSize() != 0) Calc_SpezialPrintMagMomArrow(r, 2);
    }
    Drop_CoveredLabels();
    Calc_SpezialPrintBonds(structure, -1, 2);
    if (structure->showAngles) Calc_PrintMisc(structure, 3);
    if (structure->showDiheds) Calc_PrintMisc(structure, 4);
    pageMinX = minX - 50;
    pageMaxX = maxX + 50;
    pageMinY = minY - 50;
    pageMaxY = maxY + 50;
}

void korvixPrint::Calc_New_Atom(pcir* circle, int number, pdataL* list)
{
    const rgbcolor c = circle->color ? *circle->color : rgbcolor{};
    colorDefs.Add(wxString::FromUTF8(kxFormatC("/A%dc {%.2f %.2f %.2f} def\n", number, c.r, c.g, c.b)));
    Make_BallPatches(circle, number, list);
}

void korvixPrint::Make_BallPatches(pcir* circle, int number, pdataL* list)
{
    const int n = SegmentsOnPage(circle->radius, 12);
    const int rings = 12 * n, sectors = 8 * n;
    const double dt = kxPi / rings, dp = kxPi / sectors;
    const double R = circle->radius;
    const veca& C = circle->centre;
    auto at = [&](double t, double p) {
        return veca(C.x + R * std::sin(t) * std::cos(p), C.y + R * std::cos(t), C.z + R * std::sin(t) * std::sin(p));
    };
    for (int i = 0; i < rings; ++i) {
        const double t = i * dt, t2 = t + dt;
        for (int j = 0; j < sectors; ++j) {
            const double p = j * dp, p2 = p + dp;
            auto* face = new pcubeplane;
            face->pt0 = at(t, p);
            face->pt1 = at(t2, p);
            face->pt2 = at(t2, p2);
            face->pt3 = at(t, p2);
            face->cut = uint32_t(i * sectors + j);
            const long double ax = face->pt0.x - face->pt1.x, ay = face->pt0.y - face->pt1.y,
                              az = face->pt0.z - face->pt1.z;
            const long double bx = face->pt0.x - face->pt2.x, by = face->pt0.y - face->pt2.y,
                              bz = face->pt0.z - face->pt2.z;
            long double nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
            long double len = std::sqrt(nx * nx + ny * ny + nz * nz);
            if (len == 0) len = 1;
            face->normal = veca(double(nx / len), double(ny / len), double(nz / len));
            face->shade = PrintAtomsAngle(kPrintAtomsLight, face->normal);
            // A patch without a proper normal is not drawn (its angle is not a number), nor one
            // that another ball covers.
            const veca* corners[4] = {&face->pt0, &face->pt1, &face->pt2, &face->pt3};
            if (PrintAtomsAngle(kPrintAtomsView, face->normal) < 90.01 && !Covered(corners, 4, curAtom_))
                Fill_UnSort(face, number, circle->color, PK_BALL_PATCH, list, -2);
            else
                delete face;
        }
    }
}

void korvixPrint::Make_TextLabels(mol* structure)
{
    KorvixMolecule* doc = document_;
    if (!structure || !doc) return;
    const wxString stepText = wxString::Format("%d", structure->curStep);
    wxString temperature, energy;
    if (structure->curGStep) {
        temperature = wxString::FromUTF8(kxFormatC("%.2f", structure->curGStep->temperature));
        energy = wxString::FromUTF8(kxFormatC("%f", structure->curGStep->energy1));
    }
    const double k = doc->viewSize != 0 ? 2.0 / doc->viewSize * structure->zoom : 1.0;
    const double cx = doc->extent[0] + doc->extentSize[0] / 2, cy = doc->extent[2] + doc->extentSize[1] / 2;
    for (_text* t : structure->texts) {
        if (!t || t->text.empty()) continue;
        wxString text = t->text;
        text.Replace("%s", stepText);
        text.Replace("%T", temperature);
        text.Replace("%e", energy);
        auto* label = new plab;
        label->pos = veca((t->pos.x - cx) * k + cx, (t->pos.y - cy) * k + cy, 900);
        label->size = 1.8;
        label->text = text;
        _pdata* e = New_Entry();
        curRecord = e;
        e->prim.reset(label);
        e->depth = 900;
        e->number = 0;
        e->kind = PK_LABEL;
        Fill_Append(e, nullptr, -2);
        ++count;
    }
}
