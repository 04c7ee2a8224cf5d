// A document draws itself into the current view of the main window: every structure record in
// turn, normally, as two anaglyph passes, or as one selection pass for picking.
#include "view/gui/kxViewHost.h"
#include "document/Korvix_molecule.h"
#include "view/Quaternion.h"
#include "view/ViewMath.h"
#include "view/gui/kxGLCanvas.h"

#include <GL/glu.h>

namespace {

// Gives null when there is no core, no canvas, or a canvas of another type. The drawing methods
// below test for that and return before they touch any OpenGL state.
kxGLCanvas* CurrentView(kxCore* core)
{
    return core ? dynamic_cast<kxGLCanvas*>(core->canvas) : nullptr;
}

// glClear obeys the current colour mask, so under a mask for one eye this clears only that eye's
// channels. The stereo passes depend on it.
void ClearToBackground(const kxGLCanvas* view)
{
    glClearColor(GLfloat(view->bgColor[0]), GLfloat(view->bgColor[1]), GLfloat(view->bgColor[2]), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Only red, green and blue vary with the eye; the last argument keeps alpha writable.
void ColourMask(const kxColorMask& m)
{
    glColorMask(m.red, m.green, m.blue, GL_TRUE);
}

}  // namespace

// A negative n draws all records; otherwise only record n is drawn, and an n past the end draws
// nothing because first is then greater than last. The loop moves curMol along with the record
// being drawn, so code called from here sees that record as current, and the old value is put back
// at the end.
void KorvixMolecule::DrawMolecule(int n)
{
    kxGLCanvas* view = CurrentView(frame);
    kxViewHost* main = dynamic_cast<kxViewHost*>(frame);
    if (!view || !main) return;

    double c[3];
    CentringVector(extent, extentSize, c);
    const wxSize size = view->GetClientSize();
    clientSize[0] = size.GetWidth();
    clientSize[1] = size.GetHeight();
    const int remembered = curMol;
    const int count = int(mols.GetCount());
    const int first = n < 0 ? 0 : n, last = n < 0 ? count - 1 : std::min(n, count - 1);

    // Spheres and cylinders as fine as the atoms are large on screen: a ball of 0.4 Angstrom (a
    // typical ball-and-stick atom) covers this many pixels.
    {
        // On a canvas of 800 by 600 with a pixel scale of 1, the smaller side gives 600 / 2.2,
        // about 273 pixels per unit; with a scene scale of 0.1 the ball then covers about 11
        // pixels. The zoom is that of the current record, and the level holds for all records of
        // this call.
        const double scale = SceneScale(viewSize, CurMol() ? CurMol()->zoom : 1.0);
        const double pixelsPerUnit = std::min(clientSize[0], clientSize[1]) * view->PixelScale() / 2.2;
        view->detailLevel = DetailLevel(0.4 * scale * pixelsPerUnit);
    }

    for (int i = first; i <= last; ++i) {
        curMol = i;
        mol* rec = mols.Item(size_t(i));
        if (!rec) continue;
        if (!rec->curGStep) {
            glPushMatrix();
            ClearToBackground(view);
            view->renderNoDrawMolecule();
            glPopMatrix();
            continue;
        }
        glPolygonMode(GL_FRONT_AND_BACK, rec->solid ? GL_FILL : GL_LINE);
        // The projection is changed only when a record differs from the one last applied, which
        // saves setting it up again on each redraw.
        if (rec->perspective != appliedPerspective) {
            main->Change_Persp(rec->perspective);
            appliedPerspective = rec->perspective;
        }
        glPushMatrix();
        {
            float m[4][4];
            // All records turn with the rotation of the first one, so they keep their relative
            // orientation. The matrix is a member because DrawSingle and DrawPickPass apply it
            // later.
            kx_build_rotmatrix(m, mols.Item(0)->rotQuat);
            for (int r = 0; r < 4; ++r)
                for (int k = 0; k < 4; ++k) rotMatrix[4 * r + k] = m[r][k];
        }
        // With no atoms, only the axes and the module drawing appear, rotated but neither scaled
        // nor panned. This branch must pop its own matrix, as continue skips the pop at the end of
        // the loop.
        if (!rec->atoms || rec->atoms->IsEmpty()) {
            view->renderCoord(this, rec, 0);
            glMultMatrixf(rotMatrix);
            Module_Dial(true);
            glPopMatrix();
            continue;
        }
        const double scale = SceneScale(viewSize, rec->zoom);
        glScaled(scale, scale, scale);
        // A pick pass takes precedence over stereo, so picking is drawn once and without the
        // sideways shift of the two eyes.
        if (pickPass >= 6728 && pickPass <= 6732) {
            DrawPickPass(rec, scale, c);
        } else if (main->stereo != 0) {
            glDrawBuffer(GL_BACK);
            glReadBuffer(GL_BACK);
            glDisable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glPushMatrix();
            glEnable(GL_COLOR_MATERIAL);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            ClearToBackground(view);
            ColourMask(StereoMask(main->stereoMode, 1));
            glDisable(GL_BLEND);
            glPushMatrix();
            // The shift comes after glScaled, so it is in scene units: with a scale of 0.1 it
            // moves the picture by 0.006. The second pass moves it equally far the other way.
            glTranslatef(0.06f, 0, 0);
            glShadeModel(GL_SMOOTH);
            DrawSingle(unsigned(i), scale, c[0], c[1], c[2], 1);
            glFlush();
            glPopMatrix();
            glPushMatrix();
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glDrawBuffer(GL_BACK);
            // Only the depth is cleared, so that the first eye's surfaces cannot hide those of the
            // second while its colours remain.
            glClear(GL_DEPTH_BUFFER_BIT);
            glDisable(GL_BLEND);
            ColourMask(StereoMask(main->stereoMode, 2));
            glTranslatef(-0.06f, 0, 0);
            glEnable(GL_COLOR_MATERIAL);
            glShadeModel(GL_SMOOTH);
            DrawSingle(unsigned(i), scale, c[0], c[1], c[2], 2);
            glFlush();
            // Open all channels again, or later clears and drawing would still be confined to the
            // second eye's colours.
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glPopMatrix();
            glPopMatrix();
        } else {
            DrawSingle(unsigned(i), scale, c[0], c[1], c[2], -1);
        }
        glPopMatrix();
    }
    curMol = remembered;
}

void KorvixMolecule::DrawPickPass(mol* rec, double scale, const double c[3])
{
    // The selection passes belong to picking; the transforms are those of the last drawing so
    // that a click meets what was drawn.
    kxGLCanvas* view = CurrentView(frame);
    if (!view) return;
    glPushMatrix();
    // These display flags are switched off for this pass only and restored below. Any return added
    // in between must restore them too, or the normal drawing would lose its axes and slice scale.
    const bool savedSlice = showSliceScale, savedCoord = rec->showCoordSys, savedZero = rec->coordSysAtZero;
    showSliceScale = false;
    rec->showCoordSys = false;
    rec->coordSysAtZero = false;
    glPushMatrix();
    view->renderCoord(this, rec, 0);
    glPopMatrix();
    if (pickPass == 6728) {
        glPushMatrix();
        view->Render_Key(rec);
        glPopMatrix();
    }
    // sceneCentred is the value left by the last DrawSingle; using it unchanged keeps the pan
    // equal to that of the visible picture.
    glTranslated(PanShiftX(rec->pan[0], scale, sceneCentred), rec->pan[1] / scale, 0);
    glMultMatrixf(rotMatrix);
    // Only these two passes get the centring shift here; the others enter RenderPickPass with just
    // scale, pan and rotation applied.
    if (pickPass == 6728 || pickPass == 6731) glTranslated(c[0], c[1], c[2]);
    view->RenderPickPass(this, rec);
    showSliceScale = savedSlice;
    rec->showCoordSys = savedCoord;
    rec->coordSysAtZero = savedZero;
    glPopMatrix();
}

// Draws one record inside the scale set by DrawMolecule. The pass is 1 or 2 for the two eyes and
// -1 for normal drawing, and it is used only for the axes.
void KorvixMolecule::DrawSingle(unsigned index, double scale, double tx, double ty, double tz, int pass)
{
    kxGLCanvas* view = CurrentView(frame);
    mol* rec = mols.Item(index);
    if (!view || !rec) return;
    glPushMatrix();
    glEnable(GL_COLOR_MATERIAL);
    sceneCentred = SceneCentred(rec->showAtomKey, colScaleCount);
    // Only the first record clears the view and draws the axes; later ones are added to the same
    // picture.
    if (index == 0) {
        ClearToBackground(view);
        glShadeModel(GL_SMOOTH);
        glPushMatrix();
        view->renderCoord(this, rec, pass);
        glPopMatrix();
    }
    if (rec->showAtomKey) {
        glPushMatrix();
        view->Render_Key(rec);
        glPopMatrix();
    }
    if (colScaleCount > 0) {
        glPushMatrix();
        glMatrixMode(GL_MODELVIEW);
        // Dropping all transforms pins the colour scale to a fixed place in the view, whatever the
        // zoom, pan or rotation; the pop brings them back.
        glLoadIdentity();
        glTranslatef(0.8f, 0.05f, -5.0f);
        view->Render_ColorScale(rec);
        glPopMatrix();
    }
    // OpenGL applies these in reverse: a point is centred, then rotated, then panned, so the
    // structure turns about its centre and the pan follows the screen axes. Dividing by the scale
    // cancels the outer glScaled: a vertical pan of 0.3 at scale 0.1 becomes 3, which is drawn as
    // 0.3.
    glTranslated(PanShiftX(rec->pan[0], scale, sceneCentred), rec->pan[1] / scale, 0);
    glMultMatrixf(rotMatrix);
    glTranslated(tx, ty, tz);

    glPushMatrix();
    view->renderAtoms(rec);
    glPopMatrix();
    view->renderGitBonds(rec, nullptr);
    view->renderSureBonds(&docBonds, rec);
    _gstep* gs = rec->curGStep;
    if (!rec->noBonds && gs) {
        const bool vibFrame = vibShown || (view->frame && view->frame->VibAnimating(this));
        // While a vibration is shown or animated, the step's extra bonds replace its normal ones;
        // a null list draws nothing.
        bondL* list = vibFrame ? gs->extraBonds.get() : gs->bonds.get();
        if (list) {
            if (rec->coloredBonds)
                view->renderColBonds(list, rec);
            else
                view->renderBonds(list, rec);
        }
    }
    if (gs && gs->brioBonds && !gs->brioBonds->IsEmpty()) view->renderGitBonds(rec, gs->brioBonds.get());
    // Distances, angles and dihedrals each carry bond lists of their own, so the ordinary bond
    // renderer draws them all.
    if (rec->showDistances) view->renderBonds(rec->distances.get(), rec);
    if (rec->showAngles && rec->angles)
        for (_angle* a : *rec->angles) view->renderBonds(&a->bonds, rec);
    if (rec->showDiheds && rec->diheds)
        for (_dihed* d : *rec->diheds) view->renderBonds(&d->bonds, rec);
    if (rec->showSymbols || rec->showCrystSymbols || rec->showNumbers) view->renderLabel(rec);
    if (rec->showCharge1 && rec->hasCharge1) view->renderCharge(1, rec);
    if (rec->showCharge2 && rec->hasCharge2) view->renderCharge(2, rec);
    if (rec->showEnergy1 && rec->hasEnergy1) view->renderEnergy(1, rec);
    if (rec->showEnergy2 && rec->hasEnergy2) view->renderEnergy(2, rec);
    // Temperatures share the energy renderer, chosen by selector 3.
    if (rec->showTemperature && rec->hasTemperature) view->renderEnergy(3, rec);
    if (rec->hasMagMom1 && rec->showMagMom1) view->renderMagMom(1, rec);
    if (rec->hasMagMom2 && rec->showMagMom2) view->renderMagMom(2, rec);
    // Paired with the call with 0 further down; surfaces, orbitals and the module drawing come
    // between the two, while atoms and bonds are already done.
    view->Render_Clipping(1, rec);
    if (triangles && !triangles->IsEmpty()) view->renderTriangles(rec);
    if (cubePlanes && !cubePlanes->IsEmpty()) view->renderCubePlanes(rec);
    // The orbital the orbital dialog shows: as simple lobes, or as the orbital surface.
    bool simpleLobes = false;
    // A negative result means no orbital is shown. The call also fills simpleLobes, so it has to
    // come before the choice of renderer.
    if (rec->hasOrbitals && view->frame && view->frame->ShownOrbital(this, &simpleLobes) >= 0) {
        if (simpleLobes)
            view->renderSimpleOrbitals(rec);
        else
            view->renderOrbitals(rec);
    }
    Module_Dial(true);
    view->Render_Clipping(0, rec);
    glPushMatrix();
    view->renderDispLabel(rec);
    glPopMatrix();
    if (merged) view->Render_Message("After finishing moving please select MERGE COORD.Sys. in the ACTION menu!");
    view->render_Spezial(rec);
    glPopMatrix();
}
