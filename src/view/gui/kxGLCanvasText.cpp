// Text passes of a view: atom labels, charges and moments, energies, free text labels, the
// one-line message and the two screens shown when there is nothing to draw.
#include "document/Korvix_molecule.h"
#include "model/Matrix_Ops.h"
#include "view/ViewMath.h"
#include "view/gui/kxGLCanvas.h"

#include <GL/glu.h>

#include <algorithm>

namespace {

// Rejecting types outside 0 to kNumElements - 1 first matters because the callers index per-type
// arrays such as atomRadius[type] right after this passes. Type 0 needs either showXAtom or
// showXCube, and type 1 drops out under ignoreH. The bits are tested for the given step.
bool PassesFilter(kvo_atom* a, const mol* m, int step, int bits)
{
    const int type = a->GetType();
    if (type < 0 || type >= kNumElements) return false;
    if (type == 0 && !m->showXAtom && !m->showXCube) return false;
    if (!a->GetBDShow(bits, step)) return false;
    if (type == 1 && m->ignoreH) return false;
    return true;
}

// The atom centre moved towards the viewer by r, so that the text lies on the front of the ball.
void Anchor(const float rot[4][4], const float inv[4][4], kvo_atom* a, double r, double out[3])
{
    // The inverse rotation takes the centre into view axes, where z points at the viewer, so
    // adding r there moves it straight forward. Rotating back is needed because the modelview
    // matrix still applies the rotation when the raster position is set. With no rotation, (1, 2,
    // 3) and r = 0.5 give (1, 2, 3.5).
    veca q, back;
    Matrix_Ops::Mat_VecMult(*a->GetRPosRef(), inv, &q);
    q.z += r;
    Matrix_Ops::Mat_VecMult(q, rot, &back);
    out[0] = back.x;
    out[1] = back.y;
    out[2] = back.z;
}

// Screen-fixed text set-up shared by the energy, free-label and message passes.
void BeginScreenText(const double colour[3], bool offsetEnergy)
{
    // Enabled before the push, so colour material stays on after EndScreenText pops the
    // attributes.
    glEnable(GL_COLOR_MATERIAL);
    glPushAttrib(GL_ENABLE_BIT | GL_LIGHTING_BIT);
    // This pushes whichever matrix stack is current, so the modelview stack must be selected on
    // entry; EndScreenText pops it as such.
    glPushMatrix();
    glLoadIdentity();
    // With both matrices reset, visible coordinates run from -1 to 1. The offset maps v to -0.9 +
    // 0.1 * v, so a raster position of (-0.8, 0.2) lands at (-0.98, -0.88), near the lower left
    // corner.
    if (offsetEnergy) {
        glTranslatef(-0.9f, -0.9f, 0);
        glScalef(0.1f, 0.1f, 0.1f);
    }
    glColor3dv(colour);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

// Must be called once for each BeginScreenText, or the matrix and attribute stacks drift. The
// matrix mode is not among the saved attributes, so it is set back to modelview by hand.
void EndScreenText()
{
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

}  // namespace

void kxGLCanvas::DrawLabelText(const wxString& text)
{
    kxBitmapText(text);
}

void kxGLCanvas::renderLabel(mol* m)
{
    // Anchor reads rotMatrix and invRotMatrix, so they have to be brought up to date before the
    // loop.
    RefreshRotation(m);
    double t[3];
    TextColour(t);
    glColor3dv(t);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_LIGHTING);
    // A bitmap takes the depth of its raster position, so nearer atoms hide a label while the
    // label's own ball, behind the anchor, does not.
    glEnable(GL_DEPTH_TEST);
    // curStep counts from 1 and the per-step atom data from 0.
    const int step = m->curStep - 1;
    if (m->atoms) {
        for (kvo_atom* a : *m->atoms) {
            if (!PassesFilter(a, m, step, DSHOW_ATOM | DSHOW_LABEL)) continue;
            const int type = a->GetType();
            // A non-zero style on the atom overrides the molecule's display style.
            const int style = a->GetShow() != 0 ? a->GetShow() : m->displayStyle;
            const double r = AtomTextRadius(style, m->atomRadius[type], m->modAtomRadius[type], a->GetRadius(step), true);
            // Written as a negation so that a NaN radius is skipped too.
            if (!(r > 0)) continue;
            double pos[3];
            Anchor(rotMatrix, invRotMatrix, a, r, pos);
            glRasterPos3dv(pos);
            kxLabelInput in;
            in.hydrogen = type == 1;
            in.symbol = m->atomSymbol[type];
            if (a->GetLabelLen() > 0) in.userLabel = *a->GetLabel();
            // The separate flag lets AtomLabelText tell an absent label from an empty one.
            if (const wxString* c = a->GetCLabel()) {
                in.crystLabel = *c;
                in.hasCrystLabel = true;
            }
            in.number = a->GetNum();
            in.showSymbols = m->showSymbols;
            in.showCrystSymbols = m->showCrystSymbols;
            in.showNumbers = m->showNumbers;
            in.showHSymbol = m->showHSymbol;
            in.showHNumber = m->showHNumber;
            in.order1A = m->labelOrder1A;
            DrawLabelText(AtomLabelText(in));
        }
    }
    glEnable(GL_LIGHTING);
}

namespace {

void RenderValues(kxGLCanvas* view, mol* m, int kind, bool charges)
{
    // The on/off switches come from the active document's current molecule, while atoms, step and
    // styles come from m. If there is no document or no current molecule, m supplies the switches
    // as well.
    KorvixMolecule* doc = view->frame && view->frame->canvas ? view->frame->canvas->actMol : view->actMol;
    mol* cur = doc ? doc->CurMol() : m;
    if (!cur) cur = m;
    const int step = m->curStep - 1;
    glEnable(GL_COLOR_MATERIAL);
    glDisable(GL_LIGHTING);
    if (!m->atoms) return;
    const int bit = charges ? (kind == 1 ? DSHOW_CHARGE1 : DSHOW_CHARGE2) : (kind == 1 ? DSHOW_MAGMOM1 : DSHOW_MAGMOM2);
    const bool on = charges ? (kind == 1 ? cur->showCharge1 : cur->showCharge2)
                            : (kind == 1 ? cur->showMagMom1 : cur->showMagMom2);
    if (on) {
        for (kvo_atom* a : *m->atoms) {
            // The atom itself must be visible and also have the bit for this particular value set.
            if (!PassesFilter(a, m, step, DSHOW_ATOM) || !a->GetBDShow(bit, step)) continue;
            const int type = a->GetType();
            const int style = a->GetShow() != 0 ? a->GetShow() : m->displayStyle;
            const double r =
                AtomTextRadius(style, m->atomRadius[type], m->modAtomRadius[type], a->GetRadius(step), false);
            if (!(r > 0)) continue;
            const double value = charges ? (kind == 1 ? a->GetCharge1(step) : a->GetCharge2(step))
                                         : (kind == 1 ? a->GetMagMom1(step) : a->GetMagMom2(step));
            double pos[3];
            Anchor(view->rotMatrix, view->invRotMatrix, a, r, pos);
            // The shift is in model axes and scales with the radius: r = 0.5 moves the text by
            // (0.55, 0.5, 0.55) from the anchor.
            glRasterPos3d(pos[0] + 1.1 * r, pos[1] + r, pos[2] + 1.1 * r);
            kxBitmapText(FixedText(value, view->Decimals('c')));
        }
    }
    glEnable(GL_LIGHTING);
}

}  // namespace

void kxGLCanvas::renderCharge(int kind, mol* m)
{
    RefreshRotation(m);
    double t[3];
    TextColour(t);
    // glRasterPos captures the current colour, so it has to be set before RenderValues places any
    // text.
    glColor3dv(t);
    RenderValues(this, m, kind, true);
}

void kxGLCanvas::renderMagMom(int kind, mol* m)
{
    RefreshRotation(m);
    double t[3];
    TextColour(t);
    glColor3dv(t);
    RenderValues(this, m, kind, false);
}

void kxGLCanvas::renderEnergy(int kind, mol* m)
{
    double t[3];
    TextColour(t);
    BeginScreenText(t, true);
    const _gstep* gs = m->curGStep;
    if (gs) {
        if (kind == 1 && m->hasEnergy1) {
            glRasterPos2d(-0.8, 0.2);
            kxBitmapText(EnergyText(m->energy1Name, gs->energy1, gs->noEnergy1, Decimals('e')));
        } else if (kind == 2 && m->hasEnergy2) {
            glRasterPos2d(-0.8, -0.6);
            kxBitmapText(m->energy2Name + " = " + FixedText(gs->energy2, Decimals('e')));
        } else if (kind == 3 && m->hasTemperature && gs->temperature > -0.1) {
            // After the offset, x = 15 becomes 0.6, which puts the temperature on the right.
            // Readings of -0.1 or lower are not printed, but zero is.
            glRasterPos2d(15, -0.6);
            kxBitmapText("Temp: " + FixedText(gs->temperature, Decimals('t')));
        }
    }
    EndScreenText();
    // The pop restores whatever the caller had; these two calls then force depth testing and
    // lighting on regardless.
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
}

void kxGLCanvas::renderDispLabel(mol* m)
{
    if (m->texts.IsEmpty()) return;
    // Without a current step record, the text is still drawn, with zero passed for temperature and
    // energy.
    const _gstep* gs = m->curGStep;
    const double temperature = gs ? gs->temperature : 0.0;
    const double energy = gs ? gs->energy1 : 0.0;
    double t[3];
    TextColour(t);
    BeginScreenText(t, false);
    for (const _text* label : m->texts) {
        if (label->text.empty()) continue;
        const wxString text = ExpandFreeText(label->text, m->curStep, temperature, energy);
        double r[2];
        FreeTextRaster(label->pos.x, label->pos.y, r);
        // With identity matrices z = 1 is the far plane, still inside the clip volume; depth
        // testing is off, so nothing hides the text.
        glRasterPos3d(r[0], r[1], 1.0);
        kxBitmapText(text);
    }
    EndScreenText();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    glDisable(GL_BLEND);
}

void kxGLCanvas::Render_Message(const wxString& text)
{
    static const double red[3] = {1, 0, 0};
    BeginScreenText(red, true);
    if (!text.empty()) {
        // The offset turns y = 18.2 into 0.92, close to the top edge.
        glRasterPos2d(-0.8, 18.2);
        kxBitmapText(text);
    }
    EndScreenText();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
}

namespace {

void EmptyScreen(kxGLCanvas* view, const char* text)
{
    glClearColor(GLfloat(view->bgColor[0]), GLfloat(view->bgColor[1]), GLfloat(view->bgColor[2]), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const wxSize size = view->GetClientSize();
    const int w = size.GetWidth(), h = size.GetHeight();
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glDisable(GL_LIGHTING);
    glPushMatrix();
    glLoadIdentity();
    // One unit becomes one pixel of the client size, with the origin at the lower left.
    gluOrtho2D(0, w, 0, h);
    double t[3];
    view->TextColour(t);
    glColor3dv(t);
    // Starting at the corner gives a valid raster position. The empty glBitmap below then moves it
    // without a clipping test, so text that begins outside a small window is not dropped whole.
    glRasterPos2i(0, 0);
    int off[2];
    CentredMessageOffset(w, h, off);
    // The offset counts logical pixels; the raster position moves in the screen's.
    const int s = kxDrawingScale();
    glBitmap(0, 0, 0, 0, GLfloat(s * off[0]), GLfloat(s * off[1]), nullptr);
    kxBitmapText(text);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glEnable(GL_LIGHTING);
}

}  // namespace

void kxGLCanvas::renderNoMolecule()
{
    EmptyScreen(this, "No molecule loaded.");
}

void kxGLCanvas::renderNoDrawMolecule()
{
    // Returns before any GL call while the window is hidden.
    if (!IsShown()) return;
    EmptyScreen(this, "No molecule data to draw!");
}
