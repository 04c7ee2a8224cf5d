// Faces, orbitals, special objects, clipping planes and the atom colour bar of a view.
#include "build/PolyhedronCore.h"
#include "document/Korvix_molecule.h"
#include "model/MolHelp.h"
#include "model/VolumeData.h"
#include "model/mol.h"
#include "view/ViewMath.h"
#include "view/gui/kxGLCanvas.h"

#include <algorithm>
#include <functional>
#include <cmath>

namespace {

// Draws the surfaces of a view with immediate-mode OpenGL: faces with their normal arrows, orbital
// lobes, special objects, a textured slice, isosurface pieces and a colour bar. Triangle and plane
// lists go through RenderFaceList, which settles opacity and colour and hands each face to
// DrawFace and NormalArrow; orbital triangles go to DrawFace directly. Arrow widths are read back
// from the current matrices, so an arrow is placed before it is measured. Lights, culling and
// material are global GL state that the matrix stack does not restore, so what one method leaves
// switched on or off reaches the next one drawn.
const GLfloat emiss_ar[] = {0, 0, 0, 1};
const GLfloat spec_ar[] = {0.8f, 0.8f, 0.8f, 1};

// Default opacity of faces: the polyhedra dialog's, opaque while the document has none.
double DefaultFaceOpacity(const KorvixMolecule* doc)
{
    // A null document is allowed here, which renderOrbitals relies on.
    return doc && doc->polyhedron ? doc->polyhedron->opacity : 1.0;
}

// The face's type chooses the parts: 0 is the filled area, 1 the area with its outline, 2 the
// outline alone, and another value draws nothing. Type 0 sets no colour itself, so the caller must
// have set one before the call.
template <class Face>
void DrawFace(Face* f, int corners, const double colour[3], double opacity, bool planeOutlineColoured,
              const double outline[3])
{
    const int type = f->Get_Type();
    auto fill = [&]() {
        glBegin(corners == 3 ? GL_TRIANGLES : GL_QUADS);
        for (int i = 0; i < corners; ++i) {
            // The one normal belongs to the whole face, so its corners are lit alike and the face
            // looks flat even under smooth shading.
            glNormal3fv(f->Get_CNorm());
            glVertex3fv(f->Get_Verts(i));
        }
        glEnd();
    };
    auto outlineSides = [&]() {
        if (planeOutlineColoured)
            glColor4d(outline[0], outline[1], outline[2], 1.0);
        else
            glColor4d(0, 0, 0, 1);
        glBegin(GL_LINES);
        for (int k = 0; k < corners; ++k) {
            // Bit k of the part mask hides the side from corner k to the next one. A triangle with
            // mask 5 (bits 0 and 2) shows just the side from corner 1 to corner 2.
            if (f->Get_Part() & (1 << k)) continue;
            glVertex3fv(f->Get_Verts(k));
            // The remainder closes the outline: after corner 2 of a triangle comes corner 0 again.
            glVertex3fv(f->Get_Verts((k + 1) % corners));
        }
        glEnd();
    };
    glPushMatrix();
    if (type == 0) {
        fill();
    } else if (type == 1) {
        if (const rgbcolor* c = f->Get_Color()) glColor4d(c->r, c->g, c->b, opacity);
        fill();
        outlineSides();
    } else if (type == 2) {
        outlineSides();
    }
    (void)colour;
    glPopMatrix();
}

// The shaft radius of a symbol's arrow (a symmetry axis, a glide, a face normal): 0.0145 model
// units, but never less than about one pixel across. Thinner, the shaft falls between the pixels
// of a zoomed-out view and only the head is drawn, away from where the arrow starts. Called with
// the arrow's start as the origin of the model-view matrix.
double SymbolArrowWidth()
{
    constexpr double kWidth = 0.0145;
    GLdouble view[16], projection[16];
    GLint port[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, view);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, port);
    // Length of the matrix's first column, that is, how many eye units one model unit along x
    // covers. It stands for all directions, so the view has to be scaled evenly.
    const double scale = std::sqrt(view[0] * view[0] + view[1] * view[1] + view[2] * view[2]);
    // Written as negations so that a NaN also ends here. A zero scale, projection or viewport
    // height would otherwise be divided by below.
    if (!(scale > 0) || !(projection[5] != 0) || port[3] <= 0) return kWidth;
    // Eye units a pixel spans: alike at every depth in an orthographic view, growing with the
    // depth of the start in a perspective one.
    const double depth = projection[15] == 0 ? std::fabs(view[14]) : 1.0;
    // The viewport's height spans 2 units after projection, hence the 2. With depth 1, scale 1 and
    // 800 pixels, a projection factor of 1 gives 0.0025 units a pixel and the fixed width wins; a
    // factor of 0.1 gives 0.025, and at drawing scale 1 the width grows to 0.01875.
    const double pixel = 2.0 * depth / (std::fabs(projection[5]) * port[3]) / scale;
    // A logical pixel: as many screen pixels as the screen's scale.
    return std::isfinite(pixel) ? std::max(kWidth, 0.75 * kxDrawingScale() * pixel) : kWidth;
}

// Places the arrow at the middle of the face and turns it along the face's normal bond. A face
// without that bond, or with its normal hidden, draws nothing.
template <class Face>
void NormalArrow(Face* f, const double arrow[3], double arrowZoom)
{
    if (!f->Get_ShowNormal()) return;
    kvo_bond* n = f->Get_NormVec();
    if (!n) return;
    veca mid;
    f->Get_MediumVerts(&mid);
    glPushMatrix();
    glTranslated(mid.x, mid.y, mid.z);
    kxOrientArrow(n->GetDX(), n->GetDY(), n->GetDZ(), n->GetAlpha(), n->GetBeta());
    glColor4d(arrow[0], arrow[1], arrow[2], 1.0);
    glPushMatrix();
    // Measured before the glScaled below: afterwards the matrix would already contain the arrow's
    // own scale and the result would be wrong.
    const double width = SymbolArrowWidth();
    // The zoom is a percentage and acts on the length alone: a scale of 2 at zoom 50 gives length
    // 1, with the width unchanged.
    glScaled(width, width, n->GetScale() * arrowZoom / 100.0);
    glCallList(DL_ARROW);
    glPopMatrix();
    glPopMatrix();
}

// Face is named by the caller, since it cannot be deduced from the list. `m` must not be null; its
// arrow zoom is read for each face.
template <class Face, class List, class Picks>
void RenderFaceList(List& list, int corners, const Picks& picks, mol* m, const double arrow[3], const double surface[3],
                    double defaultOpacity)
{
    glEnable(GL_LIGHT1);
    glEnable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_DEPTH_TEST);
    glShadeModel(GL_SMOOTH);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // Faces are open sheets that can be seen from both sides, so neither side may be culled.
    // Culling is switched on again after the loop.
    glDisable(GL_CULL_FACE);
    for (Face* f : list) {
        double o = f->Get_Opac();
        // An opacity below 0.001 counts as not set. A face stored with 0 therefore appears with
        // the default opacity and not invisible.
        if (o < 0.001) o = defaultOpacity;
        double base[3];
        if (const rgbcolor* c = f->Get_Color()) {
            base[0] = c->r;
            base[1] = c->g;
            base[2] = c->b;
        } else {
            std::copy(surface, surface + 3, base);
        }
        double col[3];
        // Faces are compared by address, so an equal face at the same place is not taken for a
        // picked one.
        const bool picked = std::find(std::begin(picks), std::end(picks), f) != std::end(picks);
        if (picked)
            DimmedColour(base, col);
        else
            std::copy(base, base + 3, col);
        glColor4d(col[0], col[1], col[2], o);
        // Coloured outlines are for quads of type 1; triangles get black ones. A face with its own
        // colour passes the undimmed one, so its outline stays the same when it is picked.
        DrawFace(f, corners, col, o, corners == 4 && f->Get_Type() == 1, f->Get_Color() ? base : col);
        NormalArrow(f, arrow, m->arrowZoom);
    }
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace

void kxGLCanvas::renderTriangles(mol* m)
{
    KorvixMolecule* doc = DrawnDoc();
    if (!doc) return;
    double arrow[3];
    ArrowColour(arrow);
    glPushMatrix();
    // Stays off after the return, because glPopMatrix brings back the matrix and no light
    // switches.
    glDisable(GL_LIGHT0);
    static const GLfloat none[] = {0, 0, 0, 0};
    // Material settings outlive the method that made them, so a glow set by an earlier drawing is
    // cleared before the faces are lit.
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, none);
    double surface[3];
    SurfaceColour(false, surface);
    RenderFaceList<kvo_triangles>(*doc->triangles, 3, doc->pickTri, m, arrow, surface, DefaultFaceOpacity(doc));
    glPopMatrix();
}

// Takes the same path as the triangles with four corners a face, but leaves GL_LIGHT0 and the
// emission as the previous drawing set them.
void kxGLCanvas::renderCubePlanes(mol* m)
{
    KorvixMolecule* doc = DrawnDoc();
    if (!doc) return;
    double arrow[3];
    ArrowColour(arrow);
    double surface[3];
    SurfaceColour(false, surface);
    RenderFaceList<kvo_cubeplanes>(*doc->cubePlanes, 4, doc->pickPlane, m, arrow, surface, DefaultFaceOpacity(doc));
}

// Draws the record's ready-made orbital triangles. They share one opacity and ignore their own,
// while a triangle's own colour still goes before the surface colour.
void kxGLCanvas::renderOrbitals(mol* m)
{
    if (!m->orbTriangles) return;
    glPushMatrix();
    glEnable(GL_LIGHT1);
    glDisable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_DEPTH_TEST);
    glShadeModel(GL_SMOOTH);
    glDisable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, emiss_ar);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, spec_ar);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 30.0f);
    const double a = DefaultFaceOpacity(DrawnDoc());
    double surface[3];
    SurfaceColour(false, surface);
    for (kvo_triangles* t : *m->orbTriangles) {
        double col[3];
        if (const rgbcolor* c = t->Get_Color()) {
            col[0] = c->r;
            col[1] = c->g;
            col[2] = c->b;
        } else {
            std::copy(surface, surface + 3, col);
        }
        glColor4d(col[0], col[1], col[2], a);
        DrawFace(t, 3, col, a, false, col);
    }
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glPopMatrix();
}

// Builds each orbital from scaled copies of the atom sphere list. The sign of a size chooses
// between the two surface colours and its magnitude gives both the lobe's size and its distance
// from the atom; `kind` chooses the arrangement.
void kxGLCanvas::renderSimpleOrbitals(mol* m)
{
    if (!m->atoms || m->atoms->IsEmpty()) return;
    glPushMatrix();
    // Needed for the lobes' alpha to show. The blend function is not set here, so the one already
    // in force applies.
    glEnable(GL_BLEND);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, emiss_ar);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, spec_ar);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 30.0f);
    const GLuint sphere = GLuint(m->atomDList);
    // Alpha of the lobes: the orbital dialog's opacity.
    const double op = m->orbScale;
    double surface[3], negSurface[3];
    SurfaceColour(false, surface);
    SurfaceColour(true, negSurface);
    // Draws one sphere at `c`, in the surface colour when v is above zero and in the negative
    // colour otherwise, zero included. The scale may be negative, which turns the sphere inside
    // out; that works because culling is off.
    auto S = [&](const double c[3], double v, double scale) {
        const double* col = v > 0 ? surface : negSurface;
        glColor4d(col[0], col[1], col[2], op);
        glPushMatrix();
        glTranslated(c[0], c[1], c[2]);
        glScaled(scale, scale, scale);
        glCallList(sphere);
        glPopMatrix();
    };
    // Puts a sphere of size |v| at c + f * d. With the atom at the origin, d = (1, 0, 0), f = -0.5
    // and v = 0.5, it sits at x = -0.5 with size 0.5.
    auto sphereAt = [&](const double c[3], const double d[3], double f, double v) {
        const double p[3] = {c[0] + f * d[0], c[1] + f * d[1], c[2] + f * d[2]};
        S(p, v, -std::fabs(v));
    };
    // curStep counts from 1, the per-step data of the atoms from 0.
    const int step = m->curStep - 1;
    for (kvo_atom* a : *m->atoms) {
        if (!a->GetBDShow(DSHOW_ATOM, step)) continue;
        const veca* r = a->GetRPosRef();
        if (m->useFlipPos) r = r->GetFlippos();
        const double c[3] = {r->x, r->y, r->z};
        for (const _sorbital_d* o : a->orbitalL) {
            const double w = o->size1, u = o->size2, th = o->angle, ph = o->extra;
            const double aw = std::fabs(w), au = std::fabs(u);
            static const double ex[3] = {1, 0, 0}, ey[3] = {0, 1, 0}, ez[3] = {0, 0, 1};
            const double* axes[3] = {ex, ey, ez};
            // Directions turned by the angle `th` (radians) within the xy, xz and yz planes, in
            // that order. For th = 0 they are x, x and y.
            const double dirs[3][3] = {{std::cos(th), std::sin(th), 0}, {std::cos(th), 0, std::sin(th)},
                                       {0, std::cos(th), std::sin(th)}};
            glPushMatrix();
            const int k = o->kind;
            if (k == 10) {
                S(c, w, -aw);
            } else if (k >= 11 && k <= 13) {
                // Two equal lobes on opposite sides of the atom. Passing -w for the second changes
                // its colour and leaves its size alone.
                sphereAt(c, axes[k - 11], -aw, w);
                sphereAt(c, axes[k - 11], aw, -w);
            } else if (k >= 14 && k <= 16) {
                // Here the second lobe has its own size and sign. With w = 0.6 and u = -0.2 a
                // large positive lobe sits at -0.6 and a small negative one at +0.2.
                sphereAt(c, axes[k - 14], -aw, w);
                sphereAt(c, axes[k - 14], au, u);
            } else if (k >= 21 && k <= 23) {
                sphereAt(c, dirs[k - 21], -aw, w);
                sphereAt(c, dirs[k - 21], aw, -w);
            } else if (k >= 24 && k <= 26) {
                sphereAt(c, dirs[k - 24], -aw, w);
                sphereAt(c, dirs[k - 24], au, u);
            } else if (k == 28) {
                // Not a unit vector: the z part is added to a full-length xy direction, so the
                // lobes move further out as `ph` grows.
                const double d[3] = {std::cos(th), std::sin(th), std::sin(ph)};
                sphereAt(c, d, -aw, w);
                // The xy part is mirrored but z is lowered as for the first lobe, which bends the
                // pair. With aw = 0.5, th = 0 and ph = 30 degrees the centres are (-0.5, 0, -0.25)
                // and (0.5, 0, -0.25) from the atom.
                const double p[3] = {c[0] + aw * std::cos(th), c[1] + aw * std::sin(th), c[2] - aw * std::sin(ph)};
                // The second argument serves for the colour alone, so a plain 1 or -1 is enough;
                // the size comes from `aw`.
                S(p, w >= 0 ? 1 : -1, aw);
            } else if (k == 31) {
                sphereAt(c, ez, -aw, w);
                sphereAt(c, ez, aw, w);
                // The ring between the two z lobes has the opposite sign to them, so the test is
                // on -w.
                const double* col = -w > 0 ? surface : negSurface;
                glColor4d(col[0], col[1], col[2], op);
                glPushMatrix();
                glTranslated(c[0], c[1], c[2]);
                // S scales evenly, so the flattened sphere needs its own transform: for |w| = 1 it
                // is 1.4 wide in x and y and 0.5 in z.
                glScaled(-1.4 * aw, -1.4 * aw, -0.5 * aw);
                glCallList(sphere);
                glPopMatrix();
            } else if (k >= 32 && k <= 35) {
                // Each row holds two crossing axes; lobes on the first take the sign of w, those
                // on the second the opposite. The diagonals are not normalised: for w = 0.5, kind
                // 33 puts a centre at (0.5, 0.5, 0), about 0.71 away, while the size stays 0.5.
                static const double pairs[4][2][3] = {{{1, 0, 0}, {0, 1, 0}},
                                                      {{1, 1, 0}, {1, -1, 0}},
                                                      {{1, 0, 1}, {1, 0, -1}},
                                                      {{0, 1, 1}, {0, 1, -1}}};
                const auto& pr = pairs[k - 32];
                for (double sg : {-1.0, 1.0}) sphereAt(c, pr[0], sg * aw, w);
                for (double sg : {-1.0, 1.0}) sphereAt(c, pr[1], sg * aw, -w);
            }
            glPopMatrix();
        }
    }
    glDisable(GL_BLEND);
    glPopMatrix();
}

// Draws the first special bond as an arrow, then the special triangles, and last the first special
// atom as a sphere. Further bonds and atoms in those lists are not drawn, and culling is left off
// on return.
void kxGLCanvas::render_Spezial(mol* m)
{
    glEnable(GL_LIGHT1);
    glEnable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_DEPTH_TEST);
    double arrow[3];
    ArrowColour(arrow);
    const int step = m->curStep - 1;
    if (m->spezialBonds && !m->spezialBonds->IsEmpty()) {
        kvo_bond* b = m->spezialBonds->Item(0);
        // A bond without this atom has no place to start from, so its arrow is left out.
        if (kvo_atom* a = b->GetAtomi(false)) {
            const veca* p = a->GetPosRef(step);
            glPushMatrix();
            glTranslated(p->x, p->y, p->z);
            kxOrientArrow(b->GetDX(), b->GetDY(), b->GetDZ(), b->GetAlpha(), b->GetBeta());
            glColor4d(arrow[0], arrow[1], arrow[2], 1.0);
            glPushMatrix();
            const double width = SymbolArrowWidth();
            glScaled(width, width, b->GetScale() * m->arrowZoom / 100.0);
            glCallList(DL_ARROW);
            glPopMatrix();
            glPopMatrix();
        }
    }
    glPushMatrix();
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHT1);
    // The triangles are sent without normals, so lighting them would give arbitrary shades; they
    // show their plain colour instead.
    glDisable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
    glEnable(GL_DEPTH_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_CULL_FACE);
    if (m->spezialTriangles) {
        for (kvo_triangles* t : *m->spezialTriangles) {
            if (const rgbcolor* c = t->Get_Color())
                glColor4d(c->r, c->g, c->b, t->Get_Opac());
            else
                glColor4d(0.8, 0.8, 0.8, t->Get_Opac());
            glBegin(GL_TRIANGLES);
            for (int i = 0; i < 3; ++i) glVertex3fv(t->Get_Verts(i));
            glEnd();
            if (t->Get_ShowNormal()) {
                if (kvo_bond* n = t->Get_NormVec()) {
                    veca mid;
                    t->Get_MediumVerts(&mid);
                    glPushMatrix();
                    glTranslated(mid.x, mid.y, mid.z);
                    kxOrientArrow(n->GetDX(), n->GetDY(), n->GetDZ(), n->GetAlpha(), n->GetBeta());
                    glPushMatrix();
                    // No colour is set for this arrow, so the triangle's colour and opacity are
                    // still current when the list is called.
                    const double width = SymbolArrowWidth();
                    glScaled(width, width, n->GetScale() * m->arrowZoom / 100.0);
                    glCallList(DL_ARROW);
                    glPopMatrix();
                    glPopMatrix();
                }
            }
        }
    }
    glDisable(GL_LIGHT0);
    glEnable(GL_LIGHT1);
    // The sphere below needs lighting again, as it would look like a flat disc without it.
    glEnable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glPopMatrix();
    if (m->spezialAtoms && !m->spezialAtoms->IsEmpty()) {
        kvo_atom* a = m->spezialAtoms->Item(0);
        const veca* p = a->GetRPosRef();
        if (m->useFlipPos) p = p->GetFlippos();
        glPushMatrix();
        glTranslated(p->x, p->y, p->z);
        // A centre without an own colour is drawn in the neutral grey of special triangles.
        if (const rgbcolor* c = a->GetColor())
            glColor4d(c->r, c->g, c->b, 1.0);
        else
            glColor4d(0.8, 0.8, 0.8, 1.0);
        const double r = a->GetRadius(step);
        glScaled(r, r, r);
        glCallList(GLuint(m->atomDList));
        glPopMatrix();
    }
}

// A nonzero `on` sets up the active planes and zero switches them off, so calls come in pairs
// around what is to be clipped.
void kxGLCanvas::Render_Clipping(int on, mol* m)
{
    // The user clip planes belong to the pages of a record's volumetric data; a later page's plane
    // j takes the place of an earlier page's.
    if (!m || !m->surfData) return;
    for (const auto& page : m->surfData->pages) {
        const kxClipSettings* clip = page->clip.get();
        if (!clip) continue;
        for (int j = 0; j < clip->nClipPlanes; ++j) {
            const GLenum name = GLenum(GL_CLIP_PLANE0 + j);
            if (!on) {
                // Done before the test for active planes, so a plane made inactive since the last
                // call is switched off too.
                glDisable(name);
                continue;
            }
            const ClipPlane& plane = clip->clipPlanes[size_t(j)];
            if (plane.active == 0) continue;
            // GL transforms the coefficients with the model-view matrix of this moment, so the
            // view's matrix must be in place before the call.
            glClipPlane(name, plane.coef);
            glEnable(name);
        }
    }
}

// A colour bar of 256 steps standing right of the view's centre, the same size in pixels
// whatever the view's size; step i takes `entry(i)`, the labels go below and above.
void kxGLCanvas::DrawColourBar(mol* m, const std::function<const unsigned char*(int)>& entry, const wxString& lower,
                               const wxString& upper)
{
    KorvixMolecule* doc = DrawnDoc();
    if (!doc || !m) return;
    glPushMatrix();
    if (!m->perspective) glTranslatef(0.3f, 0, 0);
    // A view of zero size counts as one pixel, which keeps the divisions below valid.
    const double w = std::max(1, doc->clientSize[0]), h = std::max(1, doc->clientSize[1]);
    // Dividing by the view's size cancels its effect, so 150 / w covers the same pixels in each
    // view. The minus sign turns y over: step 0 at y = 2.2 lies lowest and step 255 at about 0.21
    // highest.
    glScaled(-150.0 / w, -150.0 / h, -0.5);
    static const GLfloat pos[] = {0, 0, 0.5f, 0}, amb[] = {0.1f, 0.1f, 0.1f, 1}, dif[] = {1, 1, 1, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, pos);
    glLightfv(GL_LIGHT0, GL_AMBIENT, amb);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, dif);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHT1);
    glEnable(GL_LIGHT2);
    glEnable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    glDisable(GL_CULL_FACE);
    glBegin(GL_LINES);
    for (int i = 0; i < 256; ++i) {
        glColor4ubv(entry(i));
        const double y = (256 - i) / 128.0 + 0.2;
        glVertex3d(0, y, -3);
        glNormal3d(0, 0, 2);
        glVertex3d(0.1, y, -3);
        glNormal3d(0, 0, 2);
    }
    glEnd();
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_LIGHT0);
    glDisable(GL_LIGHT1);
    glDisable(GL_LIGHT2);
    // Lights and lighting remain off on return; whatever is drawn lit next must switch them on.
    glDisable(GL_LIGHTING);
    double t[3];
    TextColour(t);
    // glRasterPos fixes the colour of the bitmaps that follow, so the text colour has to be set
    // first, and with lighting already off.
    glColor3dv(t);
    glRasterPos3d(-0.05, 2.2, -3);
    kxBitmapText(lower);
    glRasterPos3d(-0.05, 0.32, -3);
    kxBitmapText(upper);
    glPopMatrix();
}

void kxGLCanvas::Render_ColorScale(mol* m)
{
    KorvixMolecule* doc = DrawnDoc();
    if (!doc) return;
    DrawColourBar(
        m, [doc](int i) { return static_cast<const unsigned char*>(doc->colorTable[i]); },
        FixedText(doc->colScaleMin, 6), FixedText(doc->colScaleMax, 6));
}

void kxGLCanvas::Render_ColorScale(const kxGridPage* page, mol* m)
{
    KorvixMolecule* doc = DrawnDoc();
    if (!doc || !page) return;
    // The document decides between grey and colour, and the page supplies the table. Inversion
    // matters for the grey scale alone.
    const unsigned char(*table)[4] = doc->bwScale ? (doc->invertBW ? page->invBwTable : page->bwTable) : page->colorTable;
    // A symmetric scale reuses the upper text: with "0.05" above, the lower label is "-0.05".
    const wxString lower = page->scaleSymmetric == 1 ? "-" + page->scaleMaxText : page->scaleMinText;
    // The index is squeezed slightly: step 0 reads entry 0, step 128 entry 127 and step 255 entry
    // 254.
    DrawColourBar(
        m, [table](int i) { return static_cast<const unsigned char*>(table[(i * 255) / 256]); }, lower,
        page->scaleMaxText);
}

// Draws the page's first slice as one textured polygon, with the corners taken from the slice
// after Clip_Slice has run. Slices that are not valid or have no texture are skipped.
void kxGLCanvas::Render_Slice(const kxGridPage* page, mol* m)
{
    if (!page || page->slices.empty() || !m || !m->cell) return;
    IsoSlice& slice = const_cast<IsoSlice&>(page->slices[0]);
    if (!slice.valid || !slice.hasTexture) return;
    cryst* cell = m->cell.get();
    molhelp local(nullptr);
    // Binds to the frame's helper without copying it, so a rotation matrix generated below stays
    // in the shared object. The local one serves a view without a frame or helper.
    molhelp& helper = frame && frame->helper ? *frame->helper : local;
    if (cell->GetBoxshape() > 0) helper.Generate_RotMat(cell);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHT1);
    glEnable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_DEPTH_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_CULL_FACE);
    // Covers the texture settings and enable flags changed from here on. The switches set above
    // lie outside it.
    glPushAttrib(GL_TEXTURE_BIT | GL_ENABLE_BIT);
    glPushMatrix();
    glTranslated(double(cell->GetDisIsoX()), double(cell->GetDisIsoY()), double(cell->GetDisIsoZ()));
    helper.Clip_Slice(m, slice.cartesian, slice.vertex, slice.vertexCount);
    glBindTexture(GL_TEXTURE_2D, slice.texture);
    // The texture's colours replace the lit colour, so the slice shows its values unshaded.
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // These parameters belong to the bound texture, so they must follow the bind. GL's default
    // minification filter expects mipmaps; GL_LINEAR works without them.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glEnable(GL_TEXTURE_2D);
    glBegin(GL_POLYGON);
    // At most 16 corners are read, whatever the count says. GL_POLYGON needs them in order around
    // a convex outline.
    for (int j = 0; j < slice.vertexCount && j < 16; ++j) {
        glTexCoord2d(slice.vertex[j].s, slice.vertex[j].t);
        glVertex3fv(slice.cartesian[j]);
    }
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    glPopMatrix();
    glPopAttrib();
    glDisable(GL_LIGHT0);
    glEnable(GL_LIGHT1);
    glEnable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_DEPTH_TEST);
    // Must come after glPopAttrib, which would bring back the disabled state saved above.
    glEnable(GL_CULL_FACE);
}

// Draws the pieces in two colours, one for each side of the surface. A piece's own colour serves
// both sides; otherwise the page's pair is used, and without a page the view's surface colours.
void kxGLCanvas::Render_IsoSurface(const kxGridPage* page, double opacity, const CIsoSurfaceL* pieces,
                                   const rgbcolor* color, mol* m)
{
    if (!pieces || pieces->empty()) return;
    glPushMatrix();
    glEnable(GL_LIGHT1);
    glEnable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_DEPTH_TEST);
    glShadeModel(GL_SMOOTH);
    glDisable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, emiss_ar);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, spec_ar);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 30.0f);
    if (color) glColor4d(color->r, color->g, color->b, opacity);
    for (const auto& piece : *pieces) {
        const CIsoSurface& s = *piece;
        glPushMatrix();
        // The vertices are relative to the grid's origin, which differs from piece to piece.
        glTranslated(s.m_gridOrigin[0], s.m_gridOrigin[1], s.m_gridOrigin[2]);
        double pos[3], neg[3];
        if (s.m_color) {
            pos[0] = neg[0] = s.m_color->r;
            pos[1] = neg[1] = s.m_color->g;
            pos[2] = neg[2] = s.m_color->b;
        } else if (page) {
            std::copy(page->posColor, page->posColor + 3, pos);
            std::copy(page->negColor, page->negColor + 3, neg);
        } else {
            SurfaceColour(false, pos, true);
            SurfaceColour(true, neg, true);
        }
        glBegin(GL_TRIANGLES);
        // Checks the index array as well as the count: with a count of 2 but 5 indices, the second
        // triangle would need index 5 and is not drawn.
        for (unsigned t = 0; t < s.m_triangleCount && t * 3 + 2 < s.m_triangleIndex.size(); ++t) {
            const unsigned* v = &s.m_triangleIndex[size_t(t) * 3];
            // A vertex takes four numbers, and the fourth is a mark. A triangle is dropped when
            // none of its corners has 1.0 there; a single marked corner keeps it, so the edge of
            // the kept region is not eaten away.
            if (s.m_vertex[size_t(v[0]) * 4 + 3] != 1.0 && s.m_vertex[size_t(v[1]) * 4 + 3] != 1.0 &&
                s.m_vertex[size_t(v[2]) * 4 + 3] != 1.0)
                continue;
            const double* c = s.m_triangleSide[t] == 1 ? neg : pos;
            glColor4d(c[0], c[1], c[2], opacity);
            for (int k = 0; k < 3; ++k) {
                glNormal3dv(&s.m_normal[size_t(v[k]) * 3]);
                // Reads the first three of the vertex's four numbers, while the normals are packed
                // by three.
                glVertex3dv(&s.m_vertex[size_t(v[k]) * 4]);
            }
        }
        glEnd();
        glPopMatrix();
    }
    glEnable(GL_CULL_FACE);
    glPopMatrix();
}
