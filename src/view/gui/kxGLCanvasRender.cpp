// The atom and bond passes of a view: corner axes, key of atom types, atoms with their arrows,
// bonds, markers, the cell frame and the document's own bonds.
#include "document/Korvix_molecule.h"
#include "model/Matrix_Ops.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"
#include "view/Quaternion.h"
#include "view/ViewMath.h"
#include "view/gui/kxGLCanvas.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>

// The canvas of the frame takes precedence over this one even when it holds no document, so the
// result can be null although this canvas has one. Callers have to test it.
KorvixMolecule* kxGLCanvas::DrawnDoc() const
{
    if (frame && frame->canvas) return frame->canvas->actMol;
    return actMol;
}

namespace {

// Null as soon as one link of the chain is missing; each colour and accuracy getter below has its
// own fallback for that case.
const PrefsData* Prefs(const kxCore* frame)
{
    return frame && frame->atomPrefs ? frame->atomPrefs->prefsData.get() : nullptr;
}

void Copy(const rgbcolor& c, double out[3])
{
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
}

}  // namespace

// The preference set is the one the drawn document points to, or set 0 without a document.
void kxGLCanvas::TextColour(double out[3]) const
{
    const KorvixMolecule* doc = DrawnDoc();
    if (const PrefsData* prefs = Prefs(frame)) {
        Copy(prefs->Get_TextColor(unsigned(doc ? doc->prefsIndex : 0)), out);
        return;
    }
    // Without preferences: the inverse of the current view's background.
    const kxViewDoc* view = frame && frame->canvas ? frame->canvas : this;
    for (int i = 0; i < 3; ++i) out[i] = 1.0 - view->bgColor[i];
}

// Arrows use set 0 for every document, unlike the text colour; without preferences they are red.
void kxGLCanvas::ArrowColour(double out[3]) const
{
    if (const PrefsData* prefs = Prefs(frame)) {
        Copy(prefs->Get_ArrowColor(0), out);
        return;
    }
    out[0] = 1.0;
    out[1] = 0.0;
    out[2] = 0.0;
}

// firstSet forces preference set 0 even if the document has its own. Without preferences positive
// is red and negative is green.
void kxGLCanvas::SurfaceColour(bool negative, double out[3], bool firstSet) const
{
    const KorvixMolecule* doc = DrawnDoc();
    const unsigned set = unsigned(doc && !firstSet ? doc->prefsIndex : 0);
    if (const PrefsData* prefs = Prefs(frame)) {
        Copy(negative ? prefs->Get_NegSurfaceColor(set) : prefs->Get_SurfaceColor(set), out);
        return;
    }
    out[0] = negative ? 0.0 : 1.0;
    out[1] = negative ? 1.0 : 0.0;
    out[2] = 0.0;
}

// 'e' and 't' pick their own accuracy and any other letter the one for 'c'. Two decimals are used
// when there are no preferences or the document's set does not exist.
int kxGLCanvas::Decimals(char kind) const
{
    const KorvixMolecule* doc = DrawnDoc();
    if (const PrefsData* prefs = Prefs(frame)) {
        if (const preference* set = prefs->Return_Prefs(unsigned(doc ? doc->prefsIndex : 0)))
            return kind == 'e' ? set->e_accur : kind == 't' ? set->t_accur : set->c_accur;
    }
    return 2;
}

// The matrices are rebuilt only when the record's flag is set, so code that changes rotQuat has to
// set quatChanged as well. The flag is cleared here, which makes repeated calls from the atom and
// bond passes cheap.
void kxGLCanvas::RefreshRotation(mol* m)
{
    if (!m->quatChanged) return;
    m->quatChanged = false;
    kx_build_rotmatrix(rotMatrix, m->rotQuat);
    // Works on the matrix just built, so the two lines cannot change places.
    Matrix_Ops::invers_GLmatrix(invRotMatrix, rotMatrix);
}

namespace {

// The factor from model units to the view: a viewSize of 20 and a zoom of 5 give 0.5. With no
// document or a viewSize of 0 the result is 1.0 and the zoom plays no part, which also avoids the
// division by zero.
double Scale(KorvixMolecule* doc, mol* m)
{
    const double viewSize = doc ? doc->viewSize : 0.0;
    return viewSize == 0.0 ? 1.0 : 2.0 / viewSize * m->zoom;
}

int AtomStyle(const kvo_atom* a, const mol* m)
{
    return a->GetShow() != 0 ? a->GetShow() : m->displayStyle;
}

// Type 0 shows only if the record wants it as a sphere or as a cube, and negative types never
// show. Callers that index the element tables still have to check the upper end themselves.
bool ShowsType(int type, const mol* m)
{
    if (type < 0) return false;
    return type != 0 || m->showXAtom || m->showXCube;
}

// The factor 15 multiplies the scale the caller has set: inside the core of a translucent atom,
// scaled by 0.1, it comes to 1.5.
void WireCube(const mol* m)
{
    glPushMatrix();
    glScalef(15, 15, 15);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glCallList(DL_CUBE);
    // The polygon mode is set from the record's solid flag and not read back beforehand, so the
    // code after it always finds the mode that belongs to the record.
    glPolygonMode(GL_FRONT_AND_BACK, m->solid ? GL_FILL : GL_LINE);
    glPopMatrix();
}

// Draws from the current origin, so the caller must already have moved to the atom. The scaling
// comes after the turn and therefore acts along the arrow and across it.
void ArrowAt(const kvo_bond* b, double width, double length)
{
    glPushMatrix();
    kxOrientArrow(b->GetDX(), b->GetDY(), b->GetDZ(), b->GetAlpha(), b->GetBeta());
    glScaled(width, width, length);
    glCallList(DL_ARROW);
    glPopMatrix();
}

}  // namespace

// Draws the small axes in the corner of the view. The matrix is pushed before the mode is set, so
// GL_MODELVIEW must be current on entry for the push and the pop to meet the same stack.
void kxGLCanvas::renderCoord(KorvixMolecule* doc, mol* m, int eye)
{
    // Done before the test for atoms, so the clip planes are off afterwards even for an empty
    // record.
    for (int i = 0; i < 4; ++i) glDisable(GL_CLIP_PLANE0 + i);
    if (!m->atoms || m->atoms->IsEmpty()) return;
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    // Starting from the identity keeps the axes in their corner whatever the pan and zoom of the
    // scene; only the document's rotation is applied to them further down.
    glLoadIdentity();
    glTranslatef(-0.2f, -0.05f, -5.0f);
    // Eyes 1 and 2 are shifted by 0.01 in opposite directions for the two pictures of a stereo
    // view; any other value leaves the axes in the middle.
    if (eye == 1) glTranslatef(0.01f, 0, 0);
    if (eye == 2) glTranslatef(-0.01f, 0, 0);
    if (m->showCoordSys) {
        glTranslatef(1.285f, 0.65f, 0);
        glMultMatrixf(doc->rotMatrix);
        glMultMatrixf(doc->ownCoordMat);
        double t[3];
        TextColour(t);
        glColor3dv(m->bondColor);
        // The sign turns all three axes round, and a coordSysSize of 20 gives a factor of -1.
        const float s = float(-m->coordSysSize / 20.0);
        glScalef(s, s, s);
        const bool crystal = m->dataKind == DATA_CRYSTAL;
        // Records drawn with the coarse sphere list get axes made of lines, the others the full
        // ones; crystals have their own list in both cases.
        if (GLuint(m->atomDList) == DL_SPHERE)
            glCallList(crystal ? DL_AXES_LINES_CRYST : DL_AXES_LINES);
        else
            glCallList(crystal ? DL_AXES_CRYST : DL_AXES);
        glColor3dv(t);
        glCallList(DL_AXIS_LETTERS);
    }
    glPopMatrix();
}

// Draws one sphere and symbol for each atom type of the document. It works from its own identity
// matrix, and both pushed matrices are popped at the end, so the scene's matrix is untouched.
void kxGLCanvas::Render_Key(mol* m)
{
    KorvixMolecule* doc = DrawnDoc();
    if (!doc) return;
    glPushMatrix();
    glEnable(GL_LIGHT1);
    glEnable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0, -0.5f, -5.0f);
    glPushMatrix();
    if (m->showAtomKey) {
        const double s = Scale(doc, m);
        glPushMatrix();
        static const float corners[5][3] = {{1.185f, 0.75f, 0}, {1.185f, 0.75f, 0}, {-1.45f, 0.75f, 0},
                                            {-1.4f, 1.5f, 0}, {1.4f, -0.4f, 0}};
        // Any position outside 1 to 4 takes entry 0, which lies at the same place as entry 1.
        const int corner = doc->keyPosition >= 1 && doc->keyPosition <= 4 ? doc->keyPosition : 0;
        glTranslatef(corners[corner][0], corners[corner][1], corners[corner][2]);
        glScaled(s, s, s);
        glScaled(0.5, 0.5, 0.5);
        double t[3];
        TextColour(t);
        // The list of types has to be brought up to date before its size is read.
        doc->RefreshAzTypes();
        const size_t n = doc->azTypes.size();
        // A type beyond the end of keyElems counts as switched on, so types without an entry still
        // appear.
        auto flag = [&](size_t i) { return i < doc->keyElems.GetCount() ? doc->keyElems[i] != 0 : true; };
        auto takes = [&](size_t i) { return flag(i) && ShowsType(doc->azTypes[i], m); };
        // rmax is the largest radius among the types to be shown and stays 0 if there is none, in
        // which case the test in the loop below keeps it from being divided by.
        double rmax = 0.0;
        for (size_t i = 0; i < n; ++i)
            if (takes(i) && doc->azTypes[i] < kNumElements) rmax = std::max(rmax, m->atomRadius[doc->azTypes[i]]);
        const double h = 0.5 * rmax;
        int row = 0;
        for (size_t i = 0; i < n; ++i) {
            if (!flag(i)) continue;
            const int type = doc->azTypes[i];
            // ShowsType turns away negative types and the comparison the upper end, so the tables
            // are read only inside their range.
            if (takes(i) && type < kNumElements && rmax > 0) {
                glPushMatrix();
                // Sizes are relative to the largest type, which gets 0.5: radii of 1.0 and 0.4
                // become 0.5 and 0.2. The key thus stays the same size whatever units or scaling
                // the radii have.
                const double f = 0.5 * m->atomRadius[type] / rmax;
                const double alpha = doc->keyTranslucent ? 0.3 : 1.0;
                if (f > 0) {
                    // Corners 1 and 2 build the key downwards, 3 to the right and 4 to the left.
                    if (corner == 1 || corner == 2) glTranslated(0, -1.02 * rmax * row, 0);
                    if (corner == 3) glTranslated(0.95 * 1.6 * row, 0, 0);
                    if (corner == 4) glTranslated(-0.95 * 1.6 * row, 0, 0);
                    glPushMatrix();
                    glEnable(GL_LIGHT1);
                    glEnable(GL_LIGHTING);
                    glEnable(GL_COLOR_MATERIAL);
                    glColor4d(m->atomColor[type][0], m->atomColor[type][1], m->atomColor[type][2], alpha);
                    glScaled(f, f, f);
                    glCallList(GLuint(m->atomDList));
                    glPopMatrix();
                    glPushMatrix();
                    glDisable(GL_COLOR_MATERIAL);
                    glDisable(GL_LIGHTING);
                    // GL fixes the colour of bitmap text when the raster position is set, so
                    // lighting goes off and the text colour is set before glRasterPos3d.
                    glColor3dv(t);
                    // In the horizontal keys the symbol stands below its sphere, otherwise to its
                    // right. The z offset brings it in front of the sphere so that the depth test
                    // does not hide it.
                    if (corner == 3 || corner == 4)
                        glRasterPos3d(h / -3.0, -1.01 * rmax, 0.04 + h);
                    else
                        glRasterPos3d(1.01 * h, 0, 0.04 + h);
                    kxBitmapText(m->atomSymbol[type]);
                    glPopMatrix();
                }
                glPopMatrix();
            }
            // Advances for each type that is switched on, whether or not a sphere was drawn for
            // it; types switched off were skipped above and take no place.
            ++row;
        }
        glPopMatrix();
    }
    glPopMatrix();
    glEnable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_LIGHT1);
    glEnable(GL_DEPTH_TEST);
    glPopMatrix();
}

// What the atom pass keeps for every atom of a record.
struct kxAtomPass {
    // May be null; the code that reads it tests for that.
    KorvixMolecule* doc = nullptr;
    int step = 0;              // the current step index
    // When a vibration plays this is a frame number and not a step, so it must not be used to look
    // up data kept by step.
    int drawn = 0;             // the step (or vibration frame) whose positions are drawn
    bool vibPlaying = false;
    bool translucent = false;
    double alpha = 1.0;
    int ellipsoids = 0;        // the document's ellipsoid style, 0 for spheres
    GLuint sphere = 0;
    bool showSelection = false;
    // Whether plain spheres are collected in atomBatch instead of being drawn one by one.
    bool batching = false;
    double arrowWidth = 0;     // of force, vibration and moment arrows
    // Both are multiplied with the stored length of the single arrow.
    double forceLength = 0, vibLength = 0;
    double arrowColour[3] = {1, 0, 0};
    double cloudLargest = 0;   // the largest thermal displacement of the record's atoms
};

namespace {

// The axes lengths and turning angles of a thermal ellipsoid from the atom's last tensor.
void EllipsoidOf(const kvo_atom* a, double scale[3], double turn[3])
{
    // The atom must have at least one tensor, because the index of the last one is the count minus
    // 1; renderAtoms tests this before the call.
    const mata* U = a->anisoL.Item(a->anisoL.GetCount() - 1);
    // Negative diagonal elements are cut to 0 so that the root stays real; 0.04 gives an axis of
    // 0.2.
    for (int i = 0; i < 3; ++i) scale[i] = std::sqrt(std::max(0.0, U->GetMata(i, i)));
    auto angle = [&](int r, int col) {
        double v = U->GetMata(r, col);
        // The root is taken of the magnitude and the sign put back, so 0.01 turns by 36 degrees
        // and -0.04 by -72.
        return (v < 0 ? -1.0 : 1.0) * std::sqrt(std::fabs(v)) * 360.0;
    };
    turn[0] = angle(1, 2);
    turn[1] = angle(0, 2);
    turn[2] = angle(0, 1);
}

// The colour an atom is drawn in (with the pass's alpha): its own or its element's colour, the
// colour of its pick slot or the dimmed colour when it is selected, or the colour-scale entry of
// the step's energy.
void AtomDrawColour(const kxAtomPass& pass, const kvo_atom* a, const mol* m, const double col[3], bool tracked, int k,
                    double out[4])
{
    // The choices are made in rising precedence: the base colour first, then the selection over
    // it, and the colour scale last, which replaces a selection colour too.
    KorvixMolecule* doc = pass.doc;
    for (int i = 0; i < 3; ++i) out[i] = col[i];
    out[3] = pass.alpha;
    bool selected = false;
    int slot = -1;
    // In selection mode the atom's own flag decides. Otherwise the four pick slots are searched,
    // and only when the view shows its selection.
    if (doc && doc->selectionMode) {
        selected = a->IsSelected();
    } else if (doc && pass.showSelection) {
        for (int i = 0; i < 4; ++i) {
            if (doc->pickAtom[i] != a) continue;
            selected = true;
            // The first slot that is shown gives the colour. The search goes on after a match, so
            // an atom held only by slots that are not shown counts as selected but gets the dimmed
            // colour.
            if (slot < 0 && doc->pickShown[i]) slot = i;
        }
    }
    if (selected) {
        double sel[3];
        if (slot >= 0) {
            for (int i = 0; i < 3; ++i) sel[i] = doc->pickColor[3 * slot + i] / 256.0;
            // Channels that are nearly dark are lifted so that the mark remains visible: 0 becomes
            // 0.6, and 25 / 256, about 0.098, becomes about 0.502.
            for (double& v : sel)
                if (v < 0.1) v = 0.6 - v;
        } else {
            DimmedColour(col, sel);
        }
        for (int i = 0; i < 3; ++i) out[i] = sel[i];
    }
    if (a->GetColScale() && doc) {
        // A tracked atom is drawn once for each step and takes the energy of the step being drawn,
        // so its trail shows the course of the energy; other atoms take that of the current step.
        const _gstep* gs = tracked ? m->steps->Item(size_t(k)) : m->curGStep;
        const double e = gs ? gs->energy1 : 0.0;
        const unsigned char* entry = doc->colorTable[ColourScaleIndex(e, doc->colScaleMin, doc->colScaleMax)];
        // The fourth entry overwrites the alpha as well, so the table decides the transparency
        // here and not the pass.
        for (int i = 0; i < 4; ++i) out[i] = entry[i] / 255.0;
    }
}

// The thermal displacement cloud of an atom: small spheres, or points, each displacement drawn
// both ways from the atom and laid around its sphere (CloudPoint), so that it shows beside the
// atom it belongs to.
void DrawDisplacementCloud(const kvo_atom* a, const mol* m, double radius, GLuint sphere, double largest)
{
    // Both ways of drawing share this walk: it computes each position and hands it to draw. A
    // displacement of (0.1, 0, 0) gives two positions, from +0.1 and from -0.1 along x.
    auto each = [&](auto&& draw) {
        for (const veca* v : a->vibDispL)
            for (double sign : {1.0, -1.0}) {
                const double d[3] = {sign * v->x, sign * v->y, sign * v->z};
                double at[3];
                // largest is the same for all atoms of the record, which keeps the clouds of
                // different atoms comparable.
                CloudPoint(d, radius, largest, at);
                draw(at);
            }
    };
    if (!m->pointsOnly) {
        const double cr = CloudBallRadius(radius);
        each([&](const double at[3]) {
            glPushMatrix();
            glTranslated(at[0], at[1], at[2]);
            glScaled(cr, cr, cr);
            glCallList(sphere);
            glPopMatrix();
        });
        return;
    }
    glPushMatrix();
    glEnable(GL_POINT_SMOOTH);
    glDisable(GL_LIGHT1);
    glDisable(GL_LIGHTING);
    // The size must be set before glBegin, as GL does not accept it between glBegin and glEnd. It
    // goes back to 1 below so that later points are not enlarged.
    glPointSize(GLfloat(4 * kxDrawingScale()));
    glBegin(GL_POINTS);
    each([](const double at[3]) { glVertex3d(at[0], at[1], at[2]); });
    glEnd();
    glPointSize(1);
    glDisable(GL_POINT_SMOOTH);
    glEnable(GL_LIGHT1);
    glEnable(GL_LIGHTING);
    glPopMatrix();
}

}  // namespace

// Prepares everything that is the same for the whole record in a kxAtomPass, then places each atom
// and either adds it to the batch or draws its body, arrows and cloud at once. The bond passes
// read the positions of the atoms as placed, so the atoms need to be placed before their bonds are
// drawn.
void kxGLCanvas::renderAtoms(mol* m)
{
    KorvixMolecule* doc = DrawnDoc();
    const double s = Scale(doc, m);
    RefreshRotation(m);
    kxAtomPass pass;
    ArrowColour(pass.arrowColour);
    pass.doc = doc;
    pass.step = m->curStep - 1;
    if (!m->atoms || m->atoms->IsEmpty()) return;
    // The width falls as the scale rises, so the arrows keep their thickness on the screen when
    // the view is zoomed: a scale of 0.5 gives 0.009, one of 0.05 gives 0.09.
    pass.arrowWidth = 0.09 * (0.05 / s);
    // The zoom values are percentages. An arrowZoom of 200 with a forceZoom of 50 gives 1.0, while
    // vibration arrows take the arrow zoom squared, here 4.0.
    pass.forceLength = m->arrowZoom / 100.0 * m->forceZoom / 100.0;
    pass.vibLength = (m->arrowZoom / 100.0) * (m->arrowZoom / 100.0);
    glEnable(GL_LIGHT1);
    glEnable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_DEPTH_TEST);

    pass.vibPlaying = doc && (doc->vibShown || (frame && frame->VibAnimating(doc)));
    // The positions follow the vibration frame while one plays, but everything else kept by step
    // still goes by pass.step.
    pass.drawn = pass.vibPlaying ? m->vibFrame : pass.step;
    const kxAxisTurn turn = AxisTurn(m->molRot);
    pass.translucent = doc && doc->keyTranslucent;
    pass.alpha = pass.translucent ? 0.3 : 1.0;
    pass.ellipsoids = doc ? doc->matrixMode : 0;
    pass.sphere = SphereList(m);
    pass.showSelection = frame && frame->showSelection;
    // Opaque plain spheres of the coarse sphere list go into the batch.
    pass.batching = !pass.translucent && pass.ellipsoids == 0 && GLuint(m->atomDList) == DL_SPHERE;
    // Begin and Flush are called whether or not spheres are batched; a pass that draws each atom
    // directly asks for room for none.
    atomBatch.Begin(detailLevel, pass.batching ? m->atoms->GetCount() : 0);
    // Needed before the first cloud is drawn, so it takes a walk of its own over all atoms, hidden
    // ones included.
    for (const kvo_atom* a : *m->atoms)
        for (const veca* v : a->vibDispL)
            pass.cloudLargest = std::max(pass.cloudLargest, std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z));

    for (kvo_atom* a : *m->atoms) {
        if (!a->GetGlobalShow()) continue;
        double esc[3] = {1, 1, 1}, erot[3] = {1, 1, 1};
        // Atoms without a tensor keep a scale of 1 in all three directions.
        if (pass.ellipsoids > 0 && !a->anisoL.IsEmpty()) EllipsoidOf(a, esc, erot);
        const bool tracked = m->trackAtoms && a->GetTrack();
        // A tracked atom is drawn at all positions up to the present one, so with drawn = 4 the
        // loop runs over 0 to 4; any other atom passes through it once.
        const int first = tracked ? 0 : pass.drawn;
        if (tracked) glPushMatrix();
        for (int k = first; k <= pass.drawn; ++k) {
            veca* p = pass.vibPlaying ? a->GetVPosRef(k) : a->GetPosRef(k);
            if (!p) continue;
            const veca& placed = PlaceAtom(a, p, *m, turn);

            const int type = a->GetType();
            if (!ShowsType(type, m)) continue;
            // The flag is looked up by step, never by vibration frame. A tracked atom uses the
            // step of the position being drawn, so a trail has gaps where the atom was hidden.
            if (!a->GetBDShow(DSHOW_ATOM, tracked ? k : pass.step)) continue;
            if (type == 1 && m->ignoreH) continue;
            if (type >= kNumElements) continue;

            const double radius = AtomSphereRadius(AtomStyle(a, m), m->atomRadius[type], m->modAtomRadius[type],
                                                   a->GetRadius(pass.step));
            double col[3];
            if (const rgbcolor* own = a->GetColor()) {
                col[0] = own->r;
                col[1] = own->g;
                col[2] = own->b;
            } else {
                for (int i = 0; i < 3; ++i) col[i] = m->atomColor[type][i];
            }
            double drawn4[4];
            AtomDrawColour(pass, a, m, col, tracked, k, drawn4);
            // Arrows and clouds are drawn relative to the atom's own matrix, which a batched
            // sphere does not set up, so such atoms take the long way.
            const bool extras = (a->GetArrowSize() > 0 && m->showForces) || (a->GetVArrowSize() > 0 && m->showVibArrows) ||
                                (a->GetMArrowSize() > 0 && m->showMagMomArrows) || !a->vibDispL.IsEmpty();
            // Type 0 is left out of the batch since it may be drawn as a cube, and a radius of 0
            // has no sphere to add.
            if (pass.batching && !tracked && type != 0 && radius > 0 && !extras) {
                const float rgba[4] = {float(drawn4[0]), float(drawn4[1]), float(drawn4[2]), float(drawn4[3])};
                atomBatch.AddSphere(placed.x, placed.y, placed.z, radius, rgba);
                continue;
            }
            glPushMatrix();
            glTranslated(placed.x, placed.y, placed.z);
            DrawAtomBody(pass, a, m, radius, tracked, col, drawn4, esc, erot);
            DrawAtomArrows(pass, a, m, radius, tracked, k);
            if (!tracked && !a->vibDispL.IsEmpty()) DrawDisplacementCloud(a, m, radius, pass.sphere, pass.cloudLargest);
            glPopMatrix();
        }
        // Each continue above only moves on to the next k, so this pop is reached for every
        // tracked atom and the matrix stack stays level.
        if (tracked) glPopMatrix();
    }
    atomBatch.Flush();
    // The last atom's colour, possibly translucent, would otherwise remain current for whatever is
    // drawn next.
    glColor4d(m->bondColor[0], m->bondColor[1], m->bondColor[2], 1.0);
    glEnable(GL_COLOR_MATERIAL);
}

// Expects the matrix to stand at the atom's centre. The radius scales plain spheres, but for
// ellipsoids it only decides whether anything is drawn, as their size comes from esc.
void kxGLCanvas::DrawAtomBody(const kxAtomPass& pass, kvo_atom* a, mol* m, double radius, bool tracked,
                              const double col[3], const double drawn4[4], const double esc[3], const double erot[3])
{
    const int type = a->GetType();
    const GLuint sphere = pass.sphere;
    if (pass.translucent) {
        // A small opaque core inside the translucent sphere.
        glPushMatrix();
        // Drawn before the sphere around it: the outer sphere would write its depth first and the
        // depth test would then hide the core.
        glColor4d(col[0], col[1], col[2], 1.0);
        glScaled(0.1, 0.1, 0.1);
        if (radius > 0) {
            if (type != 0 || m->showXAtom)
                glCallList(sphere);
            else if (m->showXCube)
                WireCube(m);
        }
        glPopMatrix();
    }
    glColor4dv(drawn4);
    glPushMatrix();
    if (pass.ellipsoids > 0) {
        // Along a trail the ellipsoids are stretched but not turned.
        if (!tracked) {
            glRotated(erot[0], 1, 0, 0);
            glRotated(erot[1], 0, 1, 0);
            glRotated(erot[2], 0, 0, 1);
        }
        glScaled(esc[0], esc[1], esc[2]);
    } else {
        glScaled(radius, radius, radius);
    }
    if (radius > 0) {
        // A translucent atom is always a sphere from the outside, also for type 0 and the ring and
        // cut styles; what tells type 0 apart is then its core.
        if (pass.translucent) {
            glPushMatrix();
            glCallList(sphere);
            glPopMatrix();
        } else if (type == 0) {
            // When both flags are set the sphere wins over the cube.
            if (m->showXAtom)
                glCallList(sphere);
            else if (m->showXCube)
                WireCube(m);
        } else if (pass.ellipsoids == 2 && !tracked) {
            glCallList(DL_ELLIPSOID_RINGS);
        } else if (pass.ellipsoids == 3 && !tracked) {
            glCallList(DL_ELLIPSOID_CUT);
        } else {
            glCallList(sphere);
        }
    }
    glPopMatrix();
}

// Draws from the atom's centre, where renderAtoms has moved the matrix; each of the three kinds of
// arrow is shown only if its own flag in the record is set.
void kxGLCanvas::DrawAtomArrows(const kxAtomPass& pass, kvo_atom* a, mol* m, double radius, bool tracked, int k)
{
    const double* arrow = pass.arrowColour;
    // Force arrows.
    glPushMatrix();
    if (a->GetArrowSize() > 0 && m->showForces) {
        for (auto it = a->GetArrowIterStart(); it != a->GetArrowIterEnd(); ++it) {
            const kvo_bond* b = *it;
            const int t = b->GetType();
            // Type 0 is always shown, and the other codes come in pairs that share one switch,
            // such as -10 and -14 under forceX. On a trail the switches are ignored and all forces
            // are shown.
            const bool show = tracked || t == 0 || ((t == -10 || t == -14) && m->forceX) ||
                              ((t == -11 || t == -15) && m->forceY) || ((t == -12 || t == -16) && m->forceZ) ||
                              ((t == -13 || t == -17) && m->forceMajor);
            if (!show) continue;
            glColor4d(arrow[0], arrow[1], arrow[2], pass.alpha);
            ArrowAt(b, pass.arrowWidth, b->GetScale() * pass.forceLength);
        }
    }
    glPopMatrix();
    // Vibration arrows.
    glPushMatrix();
    if (a->GetVArrowSize() > 0 && m->showVibArrows) {
        for (auto it = a->GetVArrowIterStart(); it != a->GetVArrowIterEnd(); ++it) {
            const kvo_bond* b = *it;
            const double L = b->GetScale() * pass.vibLength;
            // Arrows that would come out practically without length are skipped.
            if (L <= 4e-7) continue;
            glColor4d(arrow[0], arrow[1], arrow[2], pass.alpha);
            ArrowAt(b, pass.arrowWidth, L);
        }
    }
    glPopMatrix();
    // Magnetic-moment arrow, coloured by the sign of the component the magnetic-moment dialog chose.
    glPushMatrix();
    if (a->GetMArrowSize() > 0 && m->showMagMomArrows && a->GetBDShow(DSHOW_MAGMOM_ARROW, pass.step)) {
        // The arrow is looked up by the position being drawn, and there may be none for it.
        if (kvo_bond* b = a->GetMArrow(k)) {
            if (m->magMomValue) {
                glPushMatrix();
                glDisable(GL_LIGHTING);
                glRasterPos3d(m->magMomZoom * b->GetDX() / 20.0, 0, 10 * radius);
                kxBitmapText(FixedText(b->GetScale(), Decimals('c')));
                glEnable(GL_LIGHTING);
                glPopMatrix();
            }
            double mc[3];
            // 0 and 1 choose the x and y component, anything else z; z is also the choice without
            // a frame. Only the sign of the component matters for the colour.
            const int axis = frame ? frame->MagMomOrientation() : 2;
            SurfaceColour((axis == 0 ? b->GetDX() : axis == 1 ? b->GetDY() : b->GetDZ()) < 0, mc);
            glColor4d(mc[0], mc[1], mc[2], pass.alpha);
            // Drawing also stores the colour in the arrow itself, so that other users of the bond
            // find the one last shown.
            b->SetColor(mc[0], mc[1], mc[2]);
            // Both zooms are percentages: a stored length of 2 with a magMomZoom of 100 and an
            // arrowZoom of 50 gives 1.0.
            ArrowAt(b, pass.arrowWidth, b->GetScale() * m->magMomZoom / 100.0 * m->arrowZoom / 100.0);
        }
    }
    glPopMatrix();
}

// ------------------------------------------------------------------ bonds

namespace {

// Recomputes the bond's direction, length and angles from the drawn positions of its atoms.
void RefreshBond(kvo_bond* b)
{
    // Called before direction, length or angles of a bond are read, since the atoms may have moved
    // since they were last computed. With an atom missing the old values remain.
    kvo_atom* ai = b->GetAtomi(false);
    kvo_atom* aj = b->GetAtomj(false);
    if (!ai || !aj) return;
    const veca* pi = ai->GetRPosRef();
    const veca* pj = aj->GetRPosRef();
    b->SetDirection(*pi, *pj);
}

// Types not named here, such as 0, -3 or -5, are not hidden by these flags.
bool HiddenByFlags(const kvo_bond* b, const mol* m)
{
    const int t = b->GetType();
    if (t >= 1 && m->noBonds) return true;
    if (t == -1 && !m->showDistances) return true;
    if (t == -2 && !m->showAngles) return true;
    if (t == -4 && !m->showDiheds) return true;
    return false;
}

// A missing atom counts as one with show value 0. documentBond tells the document's own bonds from
// those of a record.
double BondRadiusOf(const kvo_bond* b, const mol* m, KorvixMolecule* doc, bool documentBond)
{
    const kvo_atom* ai = b->GetAtomi(false);
    const kvo_atom* aj = b->GetAtomj(false);
    return BondRadius(b->GetType(), b->GetForm(), ai ? ai->GetShow() : 0, aj ? aj->GetShow() : 0, m->displayStyle,
                      b->GetRadScale(), m->bondScale, doc && doc->matrixMode > 0, documentBond);
}

void SetBondColour(const kvo_bond* b, const double fallback[3], double alpha = 1.0)
{
    if (const rgbcolor* c = b->GetColor())
        glColor4d(c->r, c->g, c->b, alpha);
    else
        glColor4d(fallback[0], fallback[1], fallback[2], alpha);
}

void TranslateTo(const kvo_atom* a)
{
    // The cast is there only because GetRPosRef is not const; the position is read and not
    // changed.
    const veca* p = const_cast<kvo_atom*>(a)->GetRPosRef();
    glTranslated(p->x, p->y, p->z);
}

}  // namespace

// Works inside the caller's scaling, where one unit across is the stick's radius and one unit
// along z its length. The offsets are therefore in radii: sticks at 1.5 and -1.5 stand three radii
// apart from axis to axis. Types other than double, triple and conjugated get a single stick.
void kxGLCanvas::DrawMultiplicity(int type, double bondLength, bool offsetAlongY, GLuint cyl, GLuint cylNoCull)
{
    auto at = [&](double off) {
        glPushMatrix();
        if (offsetAlongY)
            glTranslated(0, off, 0);
        else
            glTranslated(off, 0, 0);
        glCallList(cyl);
        glPopMatrix();
    };
    if (type == BOND_TRIPLE) {
        at(3.0);
        at(0.0);
        at(-3.0);
    } else if (type == BOND_DOUBLE) {
        at(1.5);
        at(-1.5);
    } else if (type == BOND_CONJUGATED) {
        at(1.5);
        // The dashes are laid out over a length of 1.0 because the caller's matrix already
        // stretches z to the bond length. Dashed bonds, drawn without that stretch, ask for the
        // pattern over the real length.
        const kxDashes d = DashPattern(bondLength, 1.0);
        glPushMatrix();
        if (offsetAlongY)
            glTranslated(0, -1.5, 0);
        else
            glTranslated(-1.5, 0, 0);
        for (double p : d.starts) {
            glPushMatrix();
            glTranslated(0, 0, p);
            glScaled(1, 1, d.d);
            glCallList(cylNoCull);
            glPopMatrix();
        }
        glPopMatrix();
    } else {
        glPushMatrix();
        glCallList(cyl);
        glPopMatrix();
    }
}

// Writes the value of a bond or marker near its middle. It leaves lighting, GL_LIGHT1, culling and
// colour material switched off, so the caller has to enable again what its next bond needs. The
// step argument is not used.
void kxGLCanvas::DrawBondValue(kvo_bond* b, double r, int, bool withTens, const double t[3])
{
    glPushMatrix();
    glColor3dv(t);
    glDisable(GL_LIGHT1);
    glDisable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_CULL_FACE);
    kvo_atom* ai = b->GetAtomi(false);
    kvo_atom* aj = b->GetAtomj(false);
    const wxString text = MarkerText(b->GetType(), b->GetScale(), ai ? ai->GetWinkelM() : 0.0,
                                     ai ? ai->GetDihedM() : 0.0, false, withTens);
    if (r > 0 && ai && aj && !text.empty()) {
        const veca* pi = ai->GetRPosRef();
        const veca* pj = aj->GetRPosRef();
        // A little past the middle in x and y, and lowered by the radius in z: for atoms at x = 0
        // and x = 2 the text starts at 1.1. The colour set at the top is taken over by this call.
        glRasterPos3d(pi->x + 1.1 * (pj->x - pi->x) / 2.0, pi->y + 1.1 * (pj->y - pi->y) / 2.0,
                      pi->z + (pj->z - pi->z) / 2.0 - r);
        kxBitmapText(text);
    }
    glPopMatrix();
}

// Goes through the list once. Ordinary bonds end in the batch or are drawn directly; periodic ones
// are drawn as two stubs, one at each atom. RefreshBond runs for each bond before its geometry is
// used, so the atoms must have been placed already.
void kxGLCanvas::renderBonds(bondL* list, mol* m)
{
    if (!list) return;
    KorvixMolecule* doc = DrawnDoc();
    const int step = m->curStep - 1;
    const double s = Scale(doc, m);
    // From a scale of 1 upwards the sticks are drawn at a fifth of their thickness, so that they
    // do not grow too heavy in a close view.
    const double across = s < 1.0 ? 1.0 : 0.2;
    double t[3];
    TextColour(t);
    RefreshRotation(m);
    const GLuint cyl = CylinderList(m), cylNoCull = CylinderNoCullList(m);

    glEnable(GL_LIGHTING);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_POINT_SMOOTH);
    glEnable(GL_LINE_SMOOTH);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_COLOR_MATERIAL);
    // The bonds of the step: their plain sticks go into the batch.
    const bool batching = m->curGStep && (list == m->curGStep->bonds.get() || list == m->curGStep->extraBonds.get()) &&
                          GLuint(m->bondDList) == DL_CYLINDER;
    // Begin and the Flush at the end hang on the same condition, so the batch is never left open.
    if (batching) bondBatch.Begin(detailLevel);

    for (kvo_bond* b : *list) {
        kvo_atom* ai = b->GetAtomi(false);
        kvo_atom* aj = b->GetAtomj(false);
        const int type = b->GetType();
        const int form = b->GetForm();
        if (form != BONDFORM_PERIODIC) {
            if (!b->GetShow() || HiddenByFlags(b, m)) continue;
            if (!ai || !aj) continue;
            if (m->ignoreH && (ai->GetType() == 1 || aj->GetType() == 1)) continue;
            const bool bothShown = ai->GetBDShow(DSHOW_ATOM, step) && aj->GetBDShow(DSHOW_ATOM, step) &&
                                   ((ai->GetType() != 0 && aj->GetType() != 0) || m->showXAtom || m->showXCube);
            // Markers, with negative types, are drawn even when their atoms are hidden; real bonds
            // need both ends visible.
            if (!(type < 0 || bothShown)) continue;
            RefreshBond(b);
            const double r = BondRadiusOf(b, m, doc, false);
            const bool valued = type == -1 || type == -11 || type == -3 || type == -13 || type == -5 || type == -15;
            // The sticks of double, triple and conjugated bonds go into the batch too, placed as
            // DrawMultiplicity places them: drawn one call each, a stick held some 15 kB of software
            // GL state until the picture was done.
            if (batching && !valued && !(form & BONDFORM_DASHED) && r > 0) {
                const rgbcolor* own = b->GetColor();
                const float rgba[4] = {float(own ? own->r : m->bondColor[0]), float(own ? own->g : m->bondColor[1]),
                                       float(own ? own->b : m->bondColor[2]), 1.0f};
                const veca* p = ai->GetRPosRef();
                const double L = b->GetScale();
                auto add = [&](const kxStickPlace& place) {
                    bondBatch.AddCylinder(p->x, p->y, p->z, b->GetDX(), b->GetDY(), b->GetDZ(), b->GetAlpha(),
                                          b->GetBeta(), across * r, L, rgba, place);
                };
                kxStickPlace place;
                // The same choice of direction as in the direct drawing below. The two must agree,
                // or parallel sticks would lie in another plane depending on whether the bond was
                // batched.
                place.alongY = std::fabs(b->GetDX()) > 1e-8;
                if (type == BOND_CONJUGATED) {
                    place.across = 1.5;
                    add(place);
                    // The dashed stick beside it, its dashes as long along the bond as DashPattern says.
                    const kxDashes d = DashPattern(L, 1.0);
                    place.across = -1.5;
                    place.part = d.d;
                    // The solid stick has been added by now, so this affects the dashes only,
                    // which are drawn without culling as with the cylNoCull list.
                    place.cull = false;
                    for (double start : d.starts) {
                        place.from = start;
                        add(place);
                    }
                } else {
                    for (double offset : BondOffsets(type)) {
                        place.across = offset;
                        add(place);
                    }
                }
                // The bond is complete in the batch, so the direct drawing below must not repeat
                // it.
                continue;
            }
            glPushMatrix();
            SetBondColour(b, m->bondColor);
            TranslateTo(ai);
            kxOrientArrow(b->GetDX(), b->GetDY(), b->GetDZ(), b->GetAlpha(), b->GetBeta());
            const double L = b->GetScale();
            if (form & BONDFORM_DASHED) {
                // z is not scaled by the length in this branch, so the pattern is laid out over L
                // and each dash carries its own length d.d.
                const kxDashes d = DashPattern(L, L);
                for (double p : d.starts) {
                    glPushMatrix();
                    glTranslated(0, 0, p);
                    glScaled(across * r, across * r, d.d);
                    glCallList(cylNoCull);
                    glPopMatrix();
                }
            } else {
                glPushMatrix();
                glScaled(across * r, across * r, L);
                if (r > 0) DrawMultiplicity(type, L, std::fabs(b->GetDX()) > 1e-8, cyl, cylNoCull);
                glPopMatrix();
            }
            glPopMatrix();
            if (type == -1 || type == -11 || type == -3 || type == -13 || type == -5 || type == -15) {
                DrawBondValue(b, r, step, true, t);
                // DrawBondValue has switched these off, and the next bond needs them again.
                glEnable(GL_LIGHT1);
                glEnable(GL_LIGHTING);
                glEnable(GL_CULL_FACE);
                glEnable(GL_COLOR_MATERIAL);
            }
        } else {
            // Neither the bond's show flag nor the visibility of both atoms is asked here: each
            // stub tests its own atom, so one may appear without the other.
            if (HiddenByFlags(b, m)) continue;
            if (!ai || !aj) continue;
            if (m->ignoreH && (ai->GetType() == 1 || aj->GetType() == 1)) continue;
            RefreshBond(b);
            // The clamped types serve only as indices into the radius and colour tables; the
            // visibility tests use the real ones.
            const int ti = std::clamp(ai->GetType(), 0, kNumElements - 1);
            const int tj = std::clamp(aj->GetType(), 0, kNumElements - 1);
            const double Ri = m->atomRadius[ti], Rj = m->atomRadius[tj];
            // The bond is divided in proportion to the radii: 1.0 and 0.5 on a length of 3 give
            // 2.0 from atom i and 1.0 from atom j. Two radii of 0 fall back to equal halves.
            const double fi = Ri + Rj > 0 ? Ri / (Ri + Rj) : 0.5, fj = 1.0 - fi;
            const double r = BondRadiusOf(b, m, doc, false);
            const double L = b->GetScale();
            auto stub = [&](kvo_atom* at, int te, double len, bool yOffset, bool anyType) {
                glPushMatrix();
                TranslateTo(at);
                kxOrientArrow(b->GetDX(), b->GetDY(), b->GetDZ(), b->GetAlpha(), b->GetBeta());
                SetBondColour(b, m->atomColor[te]);
                glScaled(across * r, across * r, len);
                const bool shown = at->GetBDShow(DSHOW_ATOM, step) && (at->GetType() != 0 || m->showXAtom || m->showXCube);
                // The stub at j is drawn only for types 0 to 99. The one at i accepts any type and
                // draws those outside this range as a single stick.
                if (shown && r > 0 && (anyType || (type >= 0 && type <= 99)))
                    DrawMultiplicity(type >= 0 && type <= 99 ? type : BOND_SINGLE, L, yOffset, cyl, cylNoCull);
                glPopMatrix();
            };
            // The bond is oriented from i to j, so the stub that starts at j needs a negative
            // length to run back towards i.
            stub(aj, tj, -L * fj, std::fabs(b->GetDX()) > 1e-8, false);
            stub(ai, ti, L * fi, false, true);
            if (type == -1 || type == -3 || type == -5) {
                DrawBondValue(b, r, step, false, t);
                glEnable(GL_LIGHT1);
                glEnable(GL_LIGHTING);
                glEnable(GL_CULL_FACE);
                glEnable(GL_COLOR_MATERIAL);
            }
        }
    }
    if (batching) bondBatch.Flush();
}

// Draws each bond in two parts that take the colours of their atoms, unless the bond has a colour
// of its own. Nothing is batched here, and both atoms have to be visible.
void kxGLCanvas::renderColBonds(bondL* list, mol* m)
{
    if (!list) return;
    KorvixMolecule* doc = DrawnDoc();
    const int step = m->curStep - 1;
    const double s = Scale(doc, m);
    const double across = s < 1.0 ? 1.0 : 0.2;
    double t[3];
    TextColour(t);
    const GLuint cyl = CylinderList(m), cylNoCull = CylinderNoCullList(m);
    glShadeModel(GL_SMOOTH);
    // The part at atom j is scaled by a negative length, which reverses the winding of its faces;
    // with culling on, the wrong side would be removed. It is switched on again after the loop.
    glDisable(GL_CULL_FACE);
    glEnable(GL_COLOR_MATERIAL);
    for (kvo_bond* b : *list) {
        if (HiddenByFlags(b, m)) continue;
        kvo_atom* ai = b->GetAtomi(false);
        kvo_atom* aj = b->GetAtomj(false);
        if (!ai || !aj) continue;
        if (m->ignoreH && (ai->GetType() == 1 || aj->GetType() == 1)) continue;
        if (!(ai->GetBDShow(DSHOW_ATOM, step) && aj->GetBDShow(DSHOW_ATOM, step))) continue;
        if (!((ai->GetType() != 0 && aj->GetType() != 0) || m->showXAtom || m->showXCube)) continue;
        RefreshBond(b);
        const int type = b->GetType();
        const int ti = std::clamp(ai->GetType(), 0, kNumElements - 1);
        const int tj = std::clamp(aj->GetType(), 0, kNumElements - 1);
        const double Ri = m->atomRadius[ti], Rj = m->atomRadius[tj];
        const double fi = Ri + Rj > 0 ? Ri / (Ri + Rj) : 0.5, fj = 1.0 - fi;
        const double r = BondRadiusOf(b, m, doc, false);
        const double L = b->GetScale();
        // Half at atom j, solid also for a dashed bond so that it covers that half's dashes.
        glPushMatrix();
        TranslateTo(aj);
        kxOrientArrow(b->GetDX(), b->GetDY(), b->GetDZ(), b->GetAlpha(), b->GetBeta());
        SetBondColour(b, m->atomColor[tj]);
        glScaled(across * r, across * r, -L * fj);
        if (r > 0 && type >= 0 && type <= 9) DrawMultiplicity(type, L, false, cyl, cylNoCull);
        glPopMatrix();
        // Half at atom i.
        glPushMatrix();
        TranslateTo(ai);
        kxOrientArrow(b->GetDX(), b->GetDY(), b->GetDZ(), b->GetAlpha(), b->GetBeta());
        if (b->GetForm() & BONDFORM_DASHED) {
            const kxDashes d = DashPattern(L, L);
            for (double p : d.starts) {
                // The colour changes in the middle of the bond and not at the division by radii:
                // with L = 2 a dash starting at 0.9 takes the colour of atom i, one starting at
                // 1.0 that of atom j.
                SetBondColour(b, p < L / 2 ? m->atomColor[ti] : m->atomColor[tj]);
                glPushMatrix();
                glTranslated(0, 0, p);
                glScaled(across * r, across * r, d.d);
                glCallList(cyl);
                glPopMatrix();
            }
        } else {
            SetBondColour(b, m->atomColor[ti]);
            glScaled(across * r, across * r, L * fi);
            if (r > 0) DrawMultiplicity(type, L, false, cyl, cylNoCull);
        }
        glPopMatrix();
        if (type == -1 || type == -3 || type == -5) {
            DrawBondValue(b, r, step, false, t);
            // Culling is not put back here, since the whole pass runs without it.
            glEnable(GL_LIGHT1);
            glEnable(GL_LIGHTING);
            glEnable(GL_COLOR_MATERIAL);
        }
    }
    glEnable(GL_CULL_FACE);
}

// Draws the document's own bonds, solid ones as arrows from atom i to atom j and dashed ones as
// rows of cylinders. Show flags, type switches and the visibility of the atoms are not asked; only
// a bond with a missing atom is skipped.
void kxGLCanvas::renderSureBonds(bondL* list, mol* m)
{
    if (!list) return;
    KorvixMolecule* doc = DrawnDoc();
    const double s = Scale(doc, m);
    const double across = s < 1.0 ? 1.0 : 0.2;
    RefreshRotation(m);
    glEnable(GL_LIGHTING);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_COLOR_MATERIAL);
    const GLuint cylNoCull = CylinderNoCullList(m);
    for (kvo_bond* b : *list) {
        kvo_atom* ai = b->GetAtomi(false);
        kvo_atom* aj = b->GetAtomj(false);
        if (!ai || !aj) continue;
        RefreshBond(b);
        const double r = BondRadiusOf(b, m, doc, true);
        const double L = b->GetScale();
        glPushMatrix();
        TranslateTo(ai);
        kxOrientArrow(b->GetDX(), b->GetDY(), b->GetDZ(), b->GetAlpha(), b->GetBeta());
        SetBondColour(b, m->bondColor);
        if (b->GetForm() & BONDFORM_DASHED) {
            const kxDashes d = DashPattern(L, L);
            for (double p : d.starts) {
                glPushMatrix();
                glTranslated(0, 0, p);
                glScaled(across * r, across * r, d.d);
                glCallList(cylNoCull);
                glPopMatrix();
            }
        } else {
            // A bond of length 2.6 scales the arrow list by 2.0 along its axis.
            glScaled(across * r, across * r, L / 1.3);
            if (r > 0) glCallList(DL_ARROW);
        }
        glPopMatrix();
    }
}

// Draws the cell frame, or the given lines in its place, and after it the axes at the origin if
// the record asks for them. Lighting and colour material are on again at the end.
void kxGLCanvas::renderGitBonds(mol* m, bondL* lines)
{
    KorvixMolecule* doc = DrawnDoc();
    const double s = Scale(doc, m);
    const double w = s < 1.0 ? 0.03 : 0.006;
    glEnable(GL_DEPTH_TEST);
    glColor3dv(m->gitterColor);
    glPushMatrix();
    bondL* list = lines ? lines : m->gitterBonds.get();
    // Lines handed in are drawn whatever showCell says; the flag applies only to the record's own
    // frame.
    if (list && (lines || m->showCell)) {
        const GLuint cyl = GLuint(m->bondDList);
        for (kvo_bond* b : *list) {
            kvo_atom* ai = b->GetAtomi(false);
            kvo_atom* aj = b->GetAtomj(false);
            if (!ai || !aj) continue;
            glPushMatrix();
            // The frame uses the position stored for the first step and the direction already held
            // by the bond. It does not call RefreshBond, so nothing from the placing of the atoms
            // enters.
            const veca* p = ai->GetPosRef(0);
            glTranslated(p->x, p->y, p->z);
            kxOrientArrow(b->GetDX(), b->GetDY(), b->GetDZ(), b->GetAlpha(), b->GetBeta());
            glScaled(w, w, b->GetScale());
            SetBondColour(b, m->gitterColor);
            glCallList(cyl);
            glPopMatrix();
        }
    }
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glPopMatrix();

    glPushMatrix();
    glDisable(GL_LIGHTING);
    if (GLuint(m->atomDList) == DL_SPHERE_FINE && m->showCoordSys && m->coordSysAtZero && doc) {
        glMultMatrixf(doc->ownCoordMat);
        double t[3];
        TextColour(t);
        glColor3dv(t);
        // Dividing by the scale cancels the zoom, so the axes keep their size on the screen. A
        // coordSysSize of 10 at a scale of 0.5 gives -2; the negative sign turns the axes round as
        // in renderCoord.
        const double k = -0.1 * m->coordSysSize / s;
        glScaled(k, k, k);
        glCallList(m->dataKind == DATA_CRYSTAL ? DL_CELL_AXES_CRYST : DL_CELL_AXES);
        glCallList(DL_AXIS_LETTERS);
    }
    glPopMatrix();
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
}
