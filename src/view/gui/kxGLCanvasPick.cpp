// Picking: the scene is drawn once more in selection mode through a projection narrowed to the
// pixel under the pointer, each pickable object under its own name; the nearest hit record names
// the object. The passes draw their spheres and cylinders vertex by vertex rather than through the
// shared display lists, since calling lists built from GLU quadrics in selection mode crashes
// Mesa. Only objects whose bounding sphere reaches into the pick volume are drawn, so a pick costs
// a pass over the coordinates and a handful of spheres, whatever the size of the scene.
#include "view/gui/kxGLCanvas.h"

#include "base/kxConstants.h"
#include "document/Korvix_molecule.h"
#include "model/MolHelp.h"
#include "model/kvoatom.h"
#include "model/kvocubeplane.h"
#include "model/kvogstep.h"
#include "model/kvotriang.h"
#include "view/PickHits.h"
#include "view/ViewMath.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Triangles as flat vertex triplets, wound counter-clockwise seen from outside (face culling keeps
// the outer side, as for the drawn spheres and bonds).
using Mesh = std::vector<float>;

// The winding comes from the cross product of (b - a) and (c - a): when it points against out, b
// and c change places. With a at the origin, b = (1,0,0), c = (0,1,0) and out = (0,0,-1), the
// normal is (0,0,1), the dot product is -1, and the triangle is stored as a, c, b. Only the sign
// matters, so out need not have unit length. A triangle without area gives 0 and keeps its order.
void AddOutward(Mesh& mesh, const double a[3], const double b[3], const double c[3], const double out[3])
{
    const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const bool flip = n[0] * out[0] + n[1] * out[1] + n[2] * out[2] < 0;
    for (const double* p : {a, flip ? c : b, flip ? b : c})
        for (int k = 0; k < 3; ++k) mesh.push_back(float(p[k]));
}

// The unit sphere of the atom list: 10 slices, 6 stacks.
const Mesh& UnitSphere()
{
    // Built on the first call and then shared by every later pick, so callers may hold the
    // reference but cannot change the mesh.
    static const Mesh mesh = [] {
        Mesh m;
        const int slices = 10, stacks = 6;
        auto point = [&](int i, int j, double p[3]) {
            // rho runs from the pole at z = 1 (i = 0) to the pole at z = -1 (i = stacks), and
            // theta runs round the z axis.
            const double rho = kxPi * i / stacks, theta = 2 * kxPi * j / slices;
            p[0] = -std::sin(theta) * std::sin(rho);
            p[1] = std::cos(theta) * std::sin(rho);
            p[2] = std::cos(rho);
        };
        for (int i = 0; i < stacks; ++i)
            for (int j = 0; j < slices; ++j) {
                double a[3], b[3], c[3], d[3];
                point(i, j, a);
                point(i + 1, j, b);
                point(i + 1, j + 1, c);
                point(i, j + 1, d);
                double mid[3];
                // The sphere is centred on the origin, so the mean of the four corners points away
                // from the centre and can serve as the outward direction.
                for (int k = 0; k < 3; ++k) mid[k] = (a[k] + b[k] + c[k] + d[k]) / 4;
                // At the poles one edge of the quad shrinks to a point: b and c meet in the last
                // stack, a and d in the first. The triangle that would have no area is left out
                // there, so each slice gives 1 + 4 * 2 + 1 = 10 triangles and the whole sphere
                // 100.
                if (i < stacks - 1) AddOutward(m, a, b, c, mid);
                if (i > 0) AddOutward(m, a, c, d, mid);
            }
        return m;
    }();
    return mesh;
}

// The closed unit cylinder of the bond list: radius 1, z from 0 to 1, 6 sides.
const Mesh& UnitCylinder()
{
    static const Mesh mesh = [] {
        Mesh m;
        const int sides = 6;
        for (int j = 0; j < sides; ++j) {
            // tm is the angle of the middle of the side, so out is the normal of that flat side.
            // The six corners lie on the unit circle, which puts the middle of a side at cos 30°,
            // about 0.87, from the axis.
            const double t0 = 2 * kxPi * j / sides, t1 = 2 * kxPi * (j + 1) / sides, tm = (t0 + t1) / 2;
            const double a[3] = {std::sin(t0), std::cos(t0), 0}, b[3] = {std::sin(t1), std::cos(t1), 0};
            const double c[3] = {b[0], b[1], 1}, d[3] = {a[0], a[1], 1};
            const double out[3] = {std::sin(tm), std::cos(tm), 0};
            AddOutward(m, a, b, c, out);
            AddOutward(m, a, c, d, out);
            const double down[3] = {0, 0, -1}, up[3] = {0, 0, 1};
            const double o0[3] = {0, 0, 0}, o1[3] = {0, 0, 1};
            // Each side also contributes one wedge of the bottom and one of the top cap, giving 4
            // triangles a side and 24 in all.
            AddOutward(m, o0, a, b, down);
            AddOutward(m, o1, d, c, up);
        }
        return m;
    }();
    return mesh;
}

// The name of the object has to be loaded before this call, because GL accepts no glLoadName
// between glBegin and glEnd.
void DrawMesh(const Mesh& mesh)
{
    glBegin(GL_TRIANGLES);
    for (size_t i = 0; i + 2 < mesh.size(); i += 3) glVertex3fv(&mesh[i]);
    glEnd();
}

// The pick volume in the coordinates of the current model-view matrix.
kxFrustum CurrentFrustum()
{
    // Both matrices are read back from GL, so the pick projection must already be in place. The
    // volume holds only for the model-view matrix of this moment: the passes take it once before
    // their loops and test centres given in that same frame, before any translation to a single
    // object.
    double p[16], m[16], c[16];
    glGetDoublev(GL_PROJECTION_MATRIX, p);
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    kxMultiplyMatrices(p, m, c);
    return kxFrustumOf(c);
}

// A show value of 0 on the atom means that it follows the display style of its record.
int AtomStyleOf(kvo_atom* a, const mol* m) { return a->GetShow() != 0 ? a->GetShow() : m->displayStyle; }

}  // namespace

// Leaves one extra matrix on the projection stack, which SelectPass pops when the drawing is done,
// and leaves GL_MODELVIEW as the current mode. The projection itself follows the same
// ViewProjection parameters as the view, so that what is hit agrees with what is seen.
void kxGLCanvas::ApplyPickProjection(int x, int y)
{
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The mouse gives logical pixels; the pick window is the screen pixel under it.
    const int h = ScreenSize().GetHeight();
    const wxPoint at = ScreenPoint(x, y);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // GL counts rows from the bottom, so with a height of 600 a pointer at row 10 becomes 590. The
    // pick matrix has to be multiplied in before the perspective or orthographic one, because it
    // narrows the result of that projection.
    gluPickMatrix(at.x, h - at.y, 1.0, 1.0, viewport);
    double angle = 25.0;
    if (actMol && actMolIndex >= 0)
        if (mol* m = actMol->CurMol()) angle = m->viewAngle;
    const kxProjection p = ViewProjection(frame ? frame->perspective : true, frame ? frame->aspect : 1.0, angle);
    if (p.perspective)
        gluPerspective(p.fovy, p.aspect, p.zNear, p.zFar);
    else
        glOrtho(p.left, p.right, p.bottom, p.top, p.zNear, p.zFar);
    glMatrixMode(GL_MODELVIEW);
}

// Runs one selection pass and returns its hit records. The caller chooses what is drawn through
// pass, which record through record, and gives in names how many hits to make room for, since the
// select buffer cannot grow during the pass.
std::vector<kxHitRecord> kxGLCanvas::SelectPass(KorvixMolecule* doc, int x, int y, int pass, int record, size_t names)
{
    MakeCurrent();
    // The projection kind must be in place before the pass, so that drawing does not rebuild it.
    if (mol* cur = doc->CurMol())
        if (cur->perspective != doc->appliedPerspective && frame) {
            frame->Change_Persp(cur->perspective);
            doc->appliedPerspective = cur->perspective;
        }
    std::vector<GLuint> buffer(kxSelectBufferLength(names));
    // GL wants the buffer to be named before selection mode is entered, and it must stay alive and
    // unmoved until glRenderMode leaves that mode.
    glSelectBuffer(GLsizei(buffer.size()), buffer.data());
    glRenderMode(GL_SELECT);
    // The name stack works only in selection mode. One entry is pushed because glLoadName replaces
    // the top entry and fails on an empty stack; the value 0 stands for no object, as the passes
    // count their names from 1.
    glInitNames();
    glPushName(0);
    glShadeModel(GL_FLAT);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    // Selection mode writes no pixels and tests no depths, so the buffers are not cleared (on
    // software GL a clear costs more than the pass); the clear colour is left black, and the next
    // drawing sets the background again.
    glClearColor(0, 0, 0, 1);
    // RenderPickPass chooses its drawing by this value, so it is set before DrawMolecule and put
    // back to PICK_NONE straight after.
    doc->pickPass = pass;
    ApplyPickProjection(x, y);
    // The atom key is drawn from the shared sphere list, which selection mode cannot call on Mesa;
    // it is left out of the pass.
    std::vector<bool> keys;
    for (size_t i = 0; i < doc->mols.GetCount(); ++i) {
        mol* rec = doc->mols.Item(i);
        // A null record also gets an entry, so that index i means the same record when the flags
        // are put back below.
        keys.push_back(rec && rec->showAtomKey);
        if (rec) rec->showAtomKey = false;
    }
    doc->DrawMolecule(record);
    for (size_t i = 0; i < doc->mols.GetCount(); ++i)
        if (mol* rec = doc->mols.Item(i)) rec->showAtomKey = keys[i];
    doc->pickPass = PICK_NONE;
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    // Leaving selection mode is what makes the buffer valid and gives the number of hit records.
    // GL returns a negative number when the buffer was too small, so the count goes to kxReadHits
    // together with the buffer size.
    const GLint hits = glRenderMode(GL_RENDER);
    std::vector<kxHitRecord> records = kxReadHits(buffer.data(), buffer.size(), hits);
    if (frame) frame->EnforceState();
    return records;
}

// Makes one pass for each record instead of one for the whole document, because atom names start
// again at 1 in every record and a name alone would not tell the record. The depth is written only
// when an atom was hit.
kvo_atom* kxGLCanvas::pickScene(KorvixMolecule* doc, int x, int y, double* depth)
{
    if (!doc) return nullptr;
    mol* cur = doc->CurMol();
    if (!cur || !cur->atoms || cur->atoms->IsEmpty()) return nullptr;
    const int remembered = doc->curMol;
    kvo_atom* result = nullptr;
    for (size_t i = 0; i < doc->mols.GetCount(); ++i) {
        mol* rec = doc->mols.Item(i);
        if (!rec) continue;
        // The record is made current for the length of its pass; the remembered index is restored
        // after the loop, so the document's selection of a record is unchanged for the caller.
        doc->curMol = int(i);
        const size_t count = rec->atoms ? rec->atoms->GetCount() : 0;
        glPushMatrix();
        const kxPickHit hit = kxNearestAtomHit(SelectPass(doc, x, y, PICK_ATOMS, int(i), count));
        // Name n is the atom at index n - 1. The lower bound keeps the bottom entry 0 of the name
        // stack from turning into a huge unsigned index.
        if (hit.found && hit.name >= 1 && hit.name <= count) {
            result = rec->atoms->Item(hit.name - 1);
            if (depth) *depth = hit.depth;
        }
        glPopMatrix();
    }
    doc->curMol = remembered;
    return result;
}

namespace {
// Turns a one-based hit name into an element of the list it was drawn from. A missing list, a
// miss, name 0 and a name beyond the end all give nullptr.
template <class List>
auto ItemByName(List* list, const kxPickHit& hit) -> decltype(list->Item(0))
{
    if (!list || !hit.found || hit.name < 1 || hit.name > list->GetCount()) return nullptr;
    return list->Item(hit.name - 1);
}
}  // namespace

// Bonds and shown distances are drawn in the same pass, but only bonds are returned. With 12 bonds
// and 3 distances in the current record the names run from 1 to 15; name 14 lies past the bond
// list, so ItemByName gives nullptr.
kvo_bond* kxGLCanvas::pickBonds(KorvixMolecule* doc, int x, int y, double* depth)
{
    if (!doc) return nullptr;
    mol* cur = doc->CurMol();
    if (!cur || !cur->curGStep || !cur->atoms || cur->atoms->IsEmpty()) return nullptr;
    size_t names = 0;
    for (size_t i = 0; i < doc->mols.GetCount(); ++i)
        if (mol* rec = doc->mols.Item(i)) {
            if (rec->curGStep && rec->curGStep->bonds) names += rec->curGStep->bonds->GetCount();
            if (rec->distances) names += rec->distances->GetCount();
        }
    // The caller's depth goes in as the starting value of d, and whatever kxNearestFaceHit leaves
    // there is handed back, even if no bond is returned.
    double d = depth ? *depth : 0.0;
    const kxPickHit hit = kxNearestFaceHit(SelectPass(doc, x, y, PICK_BONDS, -1, names), &d);
    if (depth) *depth = d;
    return ItemByName(cur->curGStep->bonds.get(), hit);
}

kvo_triangles* kxGLCanvas::pickTriangle(KorvixMolecule* doc, int x, int y, double* depth)
{
    if (!doc) return nullptr;
    mol* cur = doc->CurMol();
    if (!cur || !cur->atoms || cur->atoms->IsEmpty()) return nullptr;
    double d = depth ? *depth : 0.0;
    // The triangles belong to the document, so their number is multiplied by the number of records
    // to leave room for the list being drawn with each of them. Without a list no room is asked
    // for.
    const size_t names = doc->triangles ? doc->triangles->GetCount() * doc->mols.GetCount() : 0;
    const kxPickHit hit = kxNearestFaceHit(SelectPass(doc, x, y, PICK_TRIANGLES, -1, names), &d);
    if (depth) *depth = d;
    return ItemByName(doc->triangles.get(), hit);
}

kvo_triangles* kxGLCanvas::pickSTriangle(KorvixMolecule* doc, int x, int y, double* depth)
{
    if (!doc) return nullptr;
    mol* cur = doc->CurMol();
    if (!cur || !cur->atoms || cur->atoms->IsEmpty()) return nullptr;
    // These triangles belong to the records, so the buffer is sized by the sum over all records,
    // while the hit is looked up in the list of the current one.
    size_t names = 0;
    for (size_t i = 0; i < doc->mols.GetCount(); ++i)
        if (mol* rec = doc->mols.Item(i))
            if (rec->spezialTriangles) names += rec->spezialTriangles->GetCount();
    double d = depth ? *depth : 0.0;
    const kxPickHit hit = kxNearestFaceHit(SelectPass(doc, x, y, PICK_SPECIAL_TRIANGLES, -1, names), &d);
    if (depth) *depth = d;
    return ItemByName(cur->spezialTriangles.get(), hit);
}

kvo_cubeplanes* kxGLCanvas::pickCubePlane(KorvixMolecule* doc, int x, int y, double* depth)
{
    if (!doc) return nullptr;
    mol* cur = doc->CurMol();
    if (!cur || !cur->atoms || cur->atoms->IsEmpty()) return nullptr;
    double d = depth ? *depth : 0.0;
    const size_t names = doc->cubePlanes ? doc->cubePlanes->GetCount() * doc->mols.GetCount() : 0;
    const kxPickHit hit = kxNearestFaceHit(SelectPass(doc, x, y, PICK_CUBEPLANES, -1, names), &d);
    if (depth) *depth = d;
    return ItemByName(doc->cubePlanes.get(), hit);
}

// Draws one record for the pass that SelectPass announced in doc->pickPass. With any other value,
// PICK_NONE included, nothing is drawn.
void kxGLCanvas::RenderPickPass(KorvixMolecule* doc, mol* m)
{
    if (!doc || !m) return;
    switch (doc->pickPass) {
    case PICK_ATOMS:
        renderPickAtoms(m);
        break;
    case PICK_BONDS: {
        GLuint next = 1;
        // renderPickBonds returns the next free name, so the distances continue the numbering of
        // the bonds and the two lists never share a name within a record.
        if (m->curGStep) next = renderPickBonds(m->curGStep->bonds.get(), next, m);
        if (m->showDistances) renderPickBonds(m->distances.get(), next, m);
        break;
    }
    case PICK_TRIANGLES:
        renderPickTriangles(0, m);
        break;
    case PICK_SPECIAL_TRIANGLES:
        renderPickTriangles(1, m);
        break;
    case PICK_CUBEPLANES:
        renderPickCubePlane(0, m);
        break;
    default:
        break;
    }
}

void kxGLCanvas::renderPickAtoms(mol* m)
{
    if (!m->atoms || m->atoms->IsEmpty()) return;
    // curStep counts from 1, the per-step data of the atoms from 0.
    const int k = m->curStep - 1;
    glDisable(GL_LIGHT0);
    glDisable(GL_LIGHT1);
    glDisable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glPushMatrix();
    const kxAxisTurn turn = AxisTurn(m->molRot);
    const kxFrustum volume = CurrentFrustum();
    const Mesh& sphere = UnitSphere();
    GLuint name = 0;
    for (kvo_atom* a : *m->atoms) {
        // Counted before any test can skip the atom, so that the name stays the atom's position in
        // the list plus one. Counting only drawn atoms would make pickScene return the wrong one.
        ++name;
        const int type = a->GetType();
        if (type <= 0 || type >= kNumElements) continue;
        if (!a->GetBDShow(1, k)) continue;
        if (type == 1 && m->ignoreH) continue;
        veca* p = a->GetPosRef(k);
        if (!p) continue;
        const veca& placed = PlaceAtom(a, p, *m, turn);
        const double x = placed.x, y = placed.y, z = placed.z;
        // The same radius function as in renderAtoms, so the area that can be hit follows the
        // display style of the atom.
        const double radius =
            AtomSphereRadius(AtomStyleOf(a, m), m->atomRadius[type], m->modAtomRadius[type], a->GetRadius(k));
        if (radius <= 0 || !kxSphereMayHit(volume, x, y, z, radius)) continue;
        glPushMatrix();
        glTranslated(x, y, z);
        glScaled(radius, radius, radius);
        glLoadName(name);
        DrawMesh(sphere);
        glPopMatrix();
    }
    glEnable(GL_COLOR_MATERIAL);
    glPopMatrix();
    glEnable(GL_LIGHT1);
    glEnable(GL_LIGHTING);
    glFlush();
}

// Draws each visible bond as one plain cylinder, whatever its multiplicity, and returns the first
// name not used, also for a null list.
GLuint kxGLCanvas::renderPickBonds(bondL* list, GLuint first, mol* m)
{
    GLuint name = first;
    if (!list) return name;
    const int k = m->curStep - 1;
    const double viewSize = DrawnDocViewSize();
    const double s = (viewSize == 0.0 ? 1.0 : 2.0 / viewSize) * m->zoom;
    glDisable(GL_LIGHT1);
    glDisable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_LIGHT1);
    glEnable(GL_BLEND);
    glEnable(GL_COLOR_MATERIAL);
    const kxFrustum volume = CurrentFrustum();
    const Mesh& cylinder = UnitCylinder();
    molhelp* helper = frame ? frame->helper.get() : nullptr;
    for (kvo_bond* b : *list) {
        // Taken before the tests below, so hidden bonds use up a name as well and the name still
        // gives the index in the list.
        const GLuint mine = name++;
        if (!b->GetShow()) continue;
        const int type = b->GetType();
        if (type > 0 && m->noBonds) continue;
        if ((type == -1 && !m->showDistances) || (type == -2 && !m->showAngles) || (type == -4 && !m->showDiheds))
            continue;
        kvo_atom* ai = b->GetAtomi();
        kvo_atom* aj = b->GetAtomj();
        if (!ai || !aj) continue;
        if (m->ignoreH && (ai->GetType() == 1 || aj->GetType() == 1)) continue;
        if (!ai->GetBDShow(1, k) || !aj->GetBDShow(1, k)) continue;
        if ((ai->GetType() == 0 || aj->GetType() == 0) && !m->showXAtom && !m->showXCube) continue;
        double t = 0.03;
        if (type > 0) {
            // The thicker style of the two atoms decides, and the record's style only when neither
            // has its own. Styles 0 and 4 give 0.2, which a bondScale of 1.5 makes 0.3. Types of 0
            // and below keep the thin 0.03.
            int style = std::max(ai->GetShow(), aj->GetShow());
            if (ai->GetShow() == 0 && aj->GetShow() == 0) style = m->displayStyle;
            t = (style == -1 || style == 1) ? 0.03 : (style == 2 || style == 3) ? 0.1 : style == 4 ? 0.2 : 0.1;
        }
        t *= m->bondScale;
        if (t <= 0) continue;
        const double across = s < 1.0 ? t : 0.2 * t;
        // The cylinder runs between the two atoms as last placed; a bond whose bounding sphere
        // misses the pick volume is passed over before its geometry is worked out.
        const veca* p = ai->GetRPosRef();
        const veca* q = aj->GetRPosRef();
        const double half = 0.5 * std::sqrt((q->x - p->x) * (q->x - p->x) + (q->y - p->y) * (q->y - p->y) +
                                            (q->z - p->z) * (q->z - p->z));
        // A sphere about the middle of the bond with radius half the length plus the thickness
        // encloses the whole cylinder; the small factor and addend leave room for rounding. For
        // atoms 1.5 apart and a thickness of 0.1 the radius is about 0.851.
        if (!kxSphereMayHit(volume, 0.5 * (p->x + q->x), 0.5 * (p->y + q->y), 0.5 * (p->z + q->z),
                            1.001 * (half + across) + 1e-9))
            continue;
        // Must come before the length, direction and angles are read below. Without a helper the
        // values already stored in the bond are used.
        if (helper) helper->Calc_BondWinkel(b, k, false);
        const double length = b->GetScale();
        glPushMatrix();
        glTranslated(p->x, p->y, p->z);
        kxOrientArrow(b->GetDX(), b->GetDY(), b->GetDZ(), b->GetAlpha(), b->GetBeta());
        glScaled(across, across, length);
        glLoadName(mine);
        DrawMesh(cylinder);
        glPopMatrix();
    }
    glDisable(GL_COLOR_MATERIAL);
    return name;
}

// Flag 0 takes the triangles of the canvas's document, any other value the special triangles of
// the record. Names follow list order from 1, as ItemByName expects.
void kxGLCanvas::renderPickTriangles(int flag, mol* m)
{
    KorvixMolecule* doc = actMol;
    trianglesL* list = flag == 0 ? (doc ? doc->triangles.get() : nullptr) : m->spezialTriangles.get();
    if (!list || list->IsEmpty()) return;
    // BeginFacePass translates without saving the matrix, so the push and pop here are what undo
    // it.
    glPushMatrix();
    BeginFacePass(doc);
    GLuint name = 0;
    for (kvo_triangles* f : *list) {
        glLoadName(++name);
        glBegin(GL_TRIANGLES);
        for (int i = 0; i < 3; ++i) {
            glNormal3fv(f->Get_Norm(i));
            glVertex3fv(f->Get_Verts(i));
        }
        glEnd();
    }
    EndFacePass();
    glPopMatrix();
}

// Only flag 0 has a list to draw; the record is not used, since the planes belong to the document.
void kxGLCanvas::renderPickCubePlane(int flag, mol*)
{
    KorvixMolecule* doc = actMol;
    cubeplanesL* list = flag == 0 && doc ? doc->cubePlanes.get() : nullptr;
    if (!list || list->IsEmpty()) return;
    glPushMatrix();
    BeginFacePass(doc);
    GLuint name = 0;
    for (kvo_cubeplanes* f : *list) {
        glLoadName(++name);
        glBegin(GL_QUADS);
        for (int i = 0; i < 4; ++i) {
            glNormal3fv(f->Get_Norm(i));
            glVertex3fv(f->Get_Verts(i));
        }
        glEnd();
    }
    EndFacePass();
    glPopMatrix();
}

void kxGLCanvas::BeginFacePass(KorvixMolecule* doc)
{
    glDisable(GL_LIGHT1);
    glDisable(GL_LIGHT0);
    glDisable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    // A face can be seen from both sides, and GL records no hit for a culled polygon, so culling
    // is off while faces are picked.
    glDisable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_BLEND);
    glEnable(GL_COLOR_MATERIAL);
    // The faces stand in the centred frame of the drawn scene.
    if (doc) {
        double c[3];
        CentringVector(doc->extent, doc->extentSize, c);
        glTranslated(c[0], c[1], c[2]);
    }
}

// Sets fixed values and does not restore what was there before; GL_LIGHT0 stays off. The
// translation of BeginFacePass is left to the caller's glPopMatrix.
void kxGLCanvas::EndFacePass()
{
    glEnable(GL_CULL_FACE);
    glDisable(GL_LIGHT0);
    glEnable(GL_LIGHT1);
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_COLOR_MATERIAL);
}

// Falls back to the canvas's own document when the current view has none, and to 0 without any
// document, which renderPickBonds takes as a factor of 1.
double kxGLCanvas::DrawnDocViewSize() const
{
    // The bond thickness follows the scale of the document of the current view.
    if (frame && frame->canvas)
        if (KorvixMolecule* d = frame->canvas->actMol) return d->viewSize;
    return actMol ? actMol->viewSize : 0.0;
}
