/*
 * Drives an OpenGL view from window events to a finished picture. A paint makes the shared context
 * current, prepares GL on the view's first picture, and then has the frame draw with this view as
 * its current one. A size event stores the logical size in the frame, and sets viewport and
 * projection from the screen pixels. The set-up compiles spheres, cylinders, arrows, axes and
 * letters into numbered display lists, which drawing code calls by number; three small selectors
 * swap in coarser lists when the frame's detail level is above 0. GLUT has to be initialised
 * before a letter is compiled, and the context current before any GL call.
 */
#include "view/gui/kxGLCanvas.h"

#include "base/kxStartTimes.h"
#include "document/Korvix_molecule.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"
#include "view/ViewMath.h"

#include <wx/dcclient.h>

#include <GL/freeglut.h>
#include <GL/glu.h>

#include <cmath>
#include <malloc.h>

// clang-format off
wxBEGIN_EVENT_TABLE(kxGLCanvas, wxGLCanvas)
    EVT_SIZE(kxGLCanvas::OnSize)
    EVT_PAINT(kxGLCanvas::OnPaint)
    EVT_RIGHT_DOWN(kxGLCanvas::OnMouse)
    EVT_MOUSE_EVENTS(kxGLCanvas::MouseThing)
    EVT_MENU(6213, kxGLCanvas::Popup_Menu)
    EVT_MENU(6295, kxGLCanvas::Popup_Menu)
    EVT_MENU(6296, kxGLCanvas::Popup_Menu)
    EVT_MENU(6297, kxGLCanvas::Popup_Menu)
    EVT_MENU(6892, kxGLCanvas::Popup_Menu)
    EVT_MENU(6299, kxGLCanvas::Popup_Menu)
    EVT_MENU(6300, kxGLCanvas::Popup_Menu)
    EVT_MENU(6301, kxGLCanvas::Popup_Menu)
    EVT_MENU(6304, kxGLCanvas::Popup_Menu)
    EVT_MENU(6313, kxGLCanvas::Popup_Menu)
    EVT_MENU(6303, kxGLCanvas::Popup_Menu)
    EVT_MENU_RANGE(6305, 6312, kxGLCanvas::Popup_Menu)
wxEND_EVENT_TABLE()
// clang-format on

namespace {

void IdentityMatrix(float m[4][4])
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) m[i][j] = i == j ? 1.0f : 0.0f;
}

// The pixel format of a view: the attribute list the program passes (double buffer, 16-bit depth,
// RGBA) or, without a list, the platform's defaults.
wxGLAttributes PixelFormat(const int* attribList)
{
    // Only whether attribList is null decides the format; its entries are not read.
    wxGLAttributes attrs;
    if (attribList)
        attrs.PlatformDefaults().RGBA().DoubleBuffer().Depth(16).EndList();
    else
        attrs.PlatformDefaults().Defaults().EndList();
    return attrs;
}

}  // namespace

// Makes no GL call: glReady stays 0 and the set-up waits for the first paint, when the window
// exists. The colour passed as r, g, b holds only if preference set 0 cannot be reached.
kxGLCanvas::kxGLCanvas(kxViewMenus* app_, wxWindow* parent, kxViewHost* frame_, const int* attribList, wxWindowID id,
                       const wxPoint& pos, const wxSize& size, long style, const wxString& name, double r, double g,
                       double b)
    : wxGLCanvas(parent, PixelFormat(attribList), id, pos, size, style | wxFULL_REPAINT_ON_RESIZE, name),
      app(app_),
      frame(frame_)
{
    IdentityMatrix(rotMatrix);
    IdentityMatrix(invRotMatrix);
    bgColor[0] = r;
    bgColor[1] = g;
    bgColor[2] = b;
    // A new view takes the background of preference set 0.
    if (frame && frame->atomPrefs && frame->atomPrefs->prefsData) {
        if (const preference* set0 = frame->atomPrefs->prefsData->Return_Prefs(0)) {
            bgColor[0] = set0->backcolor.r;
            bgColor[1] = set0->backcolor.g;
            bgColor[2] = set0->backcolor.b;
        }
    }
}

kxGLCanvas::~kxGLCanvas()
{
    // From here on OnPaint draws nothing and Change_Canvas switches nothing, since both test
    // frame->canvas first.
    if (frame) frame->canvas = nullptr;
}

bool kxGLCanvas::MakeCurrent()
{
    if (!frame || !frame->glContext) return false;
    // A window manager puts a window on the screen a moment after it is shown: until then the view
    // has no X window to make the context current on.
    if (!GetXWindow()) return false;
    return SetCurrent(*frame->glContext);
}

double kxGLCanvas::PixelScale() const { return kxPixelScale(GetContentScaleFactor()); }

wxSize kxGLCanvas::ScreenSize() const
{
    const wxSize logical = GetClientSize();
    const double s = PixelScale();
    return wxSize(kxScreenPixels(logical.x, s), kxScreenPixels(logical.y, s));
}

wxPoint kxGLCanvas::ScreenPoint(int x, int y) const
{
    const double s = PixelScale();
    return wxPoint(kxScreenPixelAt(x, s), kxScreenPixelAt(y, s));
}

void kxGLCanvas::Change_Canvas()
{
    // Replaces a current view but does not install a first one: while frame->canvas is null it
    // stays null. The menus are adjusted after the switch, so that they can follow the new view.
    if (frame && frame->canvas) {
        frame->canvas = this;
        if (app) app->Adjust_Menus();
    }
    MakeCurrent();
}

void kxGLCanvas::Set_Projection(double aspect)
{
    // Stands when the view has no document or the document has no current record, so an empty view
    // still gets a valid projection.
    double angle = 25.0;
    if (actMol) {
        if (mol* m = actMol->CurMol()) angle = m->viewAngle;
    }
    const kxProjection p = ViewProjection(frame ? frame->perspective : true, aspect, angle);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (p.perspective)
        gluPerspective(p.fovy, p.aspect, p.zNear, p.zFar);
    else
        glOrtho(p.left, p.right, p.bottom, p.top, p.zNear, p.zFar);
    glMatrixMode(GL_MODELVIEW);
}

void kxGLCanvas::OnSize(wxSizeEvent&)
{
    // A size event is dropped while this view is already sizing or painting, and while it is not
    // on the screen.
    if (handlerDepth != 0 || !IsShown() || !IsShownOnScreen()) return;
    ++handlerDepth;
    MakeCurrent();
    // The mouse and the trackball count in logical pixels; the viewport in the screen's.
    const wxSize size = GetClientSize();
    if (frame) {
        frame->viewWidth = size.GetWidth();
        frame->viewHeight = size.GetHeight();
    }
    const wxSize screen = ScreenSize();
    const int w = screen.GetWidth(), h = screen.GetHeight();
    wxWindow* parent = GetParent();
    const bool drawing = app && app->drawEnabled;
    const bool visible = frame && parent && frame->IsShown() && IsShown() && parent->IsShown();
    // Viewport, aspect and projection change together, and only for a view that can be seen;
    // otherwise the earlier ones stay in force.
    if (drawing && visible) {
        MakeCurrent();
        const kxViewport v = ViewportFor(w, h);
        glViewport(0, 0, v.width, v.height);
        frame->aspect = v.aspect;
        Set_Projection(v.aspect);
    }
    if (drawing) {
        MakeCurrent();
        if (visible) Refresh(true);
    }
    --handlerDepth;
}

void kxGLCanvas::OnPaint(wxPaintEvent&)
{
    // A paint handler has to create its wxPaintDC even when it draws nothing, or the window can
    // stay marked as needing a repaint. It therefore comes before the early returns.
    wxPaintDC dc(this);
    if (!app || !app->drawEnabled) return;
    // Every paint draws, also a second one in the same frame of GTK's clock: a paint answers an
    // expose, and the X server sends one because what the window showed is gone. Under a window
    // manager the picture drawn as the window maps can go to a window the server does not show
    // yet, and the expose that follows is the only one that puts it on the screen.
    // Without the shared context there is nothing to draw with (start-up, shutdown).
    if (!MakeCurrent()) return;
    // While this count is above 0, OnSize returns at once, so a size event raised during drawing
    // cannot change the viewport or projection halfway through a picture.
    ++handlerDepth;
    if (frame && frame->canvas) {
        // Either view may be asked to paint while the other is current. DrawFrame works on
        // frame->canvas, so this view is put there for the length of the drawing and the earlier
        // one put back.
        kxViewDoc* remembered = frame->canvas;
        frame->canvas = this;
        if (!glReady) Init_GL();
        frame->DrawFrame();
        frame->canvas = remembered;
        if (paintedPictures_ == 0) {
            kxStartStamp("first picture drawn");
            kxStartReport();
        }
        ++paintedPictures_;
    }
    --handlerDepth;
}

void kxKeepFrameMemory()
{
#ifdef M_TRIM_THRESHOLD
    // Up to 512 MiB of free memory at the top of the heap is kept, and requests below 32 MiB are
    // served from the heap instead of by a mapping of their own. Where the C library lacks these
    // settings the function does nothing.
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif
}

namespace {
bool glutStarted = false;
}

void kxInitGlut(int* argc, char** argv)
{
    // freeglut treats a second glutInit as an error, so both overloads share this flag. A call
    // with the program's own arguments must come before the first view is set up, or its options
    // are not read.
    if (glutStarted) return;
    glutStarted = true;
    glutInit(argc, argv);
}

void kxInitGlut()
{
    // glutInit needs an argument list, so this passes one holding just a program name, closed by
    // the usual null.
    int argc = 1;
    char name[] = "korvix";
    char* argv[] = {name, nullptr};
    kxInitGlut(&argc, argv);
}

void kxGLCanvas::Init_GL()
{
    if (!app || !app->drawEnabled) return;
    // A view whose window does not exist yet has nothing to compile into; its first paint tries again.
    if (!MakeCurrent()) return;
    // Each view has its own flag although the lists are shared: the second view's first paint
    // compiles the same numbers again, which replaces their contents.
    glReady = 1;
    // Has to precede the next steps, because taking enlarged glyphs and compiling the axis letters
    // both draw with GLUT's font.
    kxInitGlut();
    kxStartStamp("GL context current");
    // The letters compiled into the lists take the screen's scale.
    kxSetDrawingScale(PixelScale());
    CompileLists();
    kxStartStamp("display lists compiled");

    glDisable(GL_ALPHA_TEST);
    glEnable(GL_BLEND);
    // With alpha 0.25 a pixel takes a quarter of the new colour and three quarters of what is
    // already there, so translucent things have to be drawn after what lies behind them.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DITHER);
    glDisable(GL_FOG);
    glDisable(GL_LOGIC_OP);
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_TEXTURE_2D);
    glPixelZoom(2.0f, 2.0f);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glClearColor(GLfloat(bgColor[0]), GLfloat(bgColor[1]), GLfloat(bgColor[2]), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearDepth(1.0);
    // The lists are drawn under scaling, for example 0.01 x 0.01 x 0.4 for an axis arrow, which
    // distorts the normals; without this the lighting would come out too bright or too dark.
    glEnable(GL_NORMALIZE);
    glShadeModel(GL_SMOOTH);

    static const GLfloat light_ambient[] = {0.1f, 0.1f, 0.1f, 1.0f};
    static const GLfloat light_diffuse[] = {1.0f, 1.0f, 1.0f, 1.0f};
    // A fourth component of 0 makes the light directional: only its direction counts, and
    // translations do not move it. GL transforms it by the model-view matrix in force at the
    // glLightfv call.
    static const GLfloat light_position[] = {1.0f, 1.0f, 1.5f, 0.0f};
    static const GLfloat light_specular[] = {1.0f, 1.0f, 1.0f, 1.0f};
    static const GLfloat light0_position[] = {-1.0f, -1.0f, 1.5f, 0.0f};
    static const GLfloat light1_position[] = {0.0f, 0.0f, 1.5f, 0.0f};
    static const GLfloat mat_specular[] = {0.72f, 0.8f, 0.93f, 1.0f};
    static const GLfloat mat_shininess[] = {128.0f};
    static const GLfloat mat_diffuse[] = {1.0f, 1.0f, 1.0f, 1.0f};
    glLightfv(GL_LIGHT1, GL_AMBIENT, light_ambient);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, light_diffuse);
    glLightfv(GL_LIGHT1, GL_POSITION, light_position);
    glLightfv(GL_LIGHT1, GL_SPECULAR, light_specular);
    glLightfv(GL_LIGHT0, GL_POSITION, light0_position);
    glLightfv(GL_LIGHT2, GL_POSITION, light1_position);
    glMaterialfv(GL_FRONT, GL_SPECULAR, mat_specular);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SHININESS, mat_shininess);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, mat_diffuse);
    // Chooses which material colours follow glColor while GL_COLOR_MATERIAL is enabled; enabling
    // it is left to the drawing code.
    glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);

    // Lights 0 and 2 are given only a position here and are not switched on.
    glEnable(GL_LIGHT1);
    glEnable(GL_LIGHTING);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The eye looks along -z from the origin, so the scene is pushed back by the camera distance.
    glTranslatef(0.0f, 0.0f, -float(kxCameraDistance));
}

namespace {

// Six faces of a cube spanning -e..0 on each axis, with outward normals; colours per axis when
// asked (z red, y green, x blue).
void CubeFaces(float e, bool coloured)
{
    // Each face has its fixed axis, its place in units of e and the sign of its normal. With e =
    // 0.19, {1, -1, -1} is the face at y = -0.19 facing -y.
    struct Face {
        int axis;
        float at, normal;
    } faces[6] = {{2, 0, 1}, {2, -1, -1}, {1, 0, 1}, {1, -1, -1}, {0, 0, 1}, {0, -1, -1}};
    static const float corners[4][2] = {{0, 0}, {-1, 0}, {-1, -1}, {0, -1}};
    glBegin(GL_QUADS);
    for (const Face& f : faces) {
        if (coloured) glColor3f(f.axis == 2 ? 1.f : 0.f, f.axis == 1 ? 1.f : 0.f, f.axis == 0 ? 1.f : 0.f);
        float n[3] = {0, 0, 0};
        n[f.axis] = f.normal;
        glNormal3fv(n);
        // Opposite faces take the corners in the same order, so one of each pair winds backwards
        // seen from outside. The axis lists therefore switch face culling off before drawing the
        // cube.
        for (const auto& c : corners) {
            float v[3];
            int k = 0;
            // k moves on only for the two axes in the plane: for a y face, corner (-1, 0) gives x
            // = -e and z = 0.
            for (int a = 0; a < 3; ++a) v[a] = a == f.axis ? f.at * e : c[k++] * e;
            glVertex3fv(v);
        }
    }
    glEnd();
}

void AxisArrows(GLUquadric*)
{
    // DL_ARROW is 1.3 long with its cone, so a scale of 0.4 puts the tip at 0.52. A negative sz
    // points it along -z. Lighting is left off afterwards, so a cube drawn next shows its plain
    // colours.
    auto arrow = [](float sz) {
        glPushMatrix();
        glEnable(GL_LIGHTING);
        glShadeModel(GL_SMOOTH);
        glScalef(0.01f, 0.01f, sz);
        glCallList(DL_ARROW);
        glDisable(GL_LIGHTING);
        glPopMatrix();
    };
    // All three arrows point along the negative axes: -z first, then -y, because the turn about x
    // takes local +z to -y, then -x. The turns stay on the matrix, so callers wrap this in a push
    // and pop.
    arrow(-0.4f);
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
    arrow(0.4f);
    glRotatef(90.0f, 0.0f, 1.0f, 0.0f);
    arrow(-0.4f);
}

void ClosedCylinder(GLUquadric* q, int sides)
{
    gluDisk(q, 0.0, 1.0, sides, sides);
    gluCylinder(q, 1.0, 1.0, 1.0, sides, sides);
    // This shift is not undone, so code calling a cylinder list has to save and restore the
    // matrix.
    glTranslatef(0.0f, 0.0f, 1.0f);
    gluDisk(q, 0.0, 1.0, sides, sides);
}

}  // namespace

// One quadric serves all the lists, with smooth normals for the spheres and flat ones from the
// arrow on. It can be deleted at the end because the lists hold the resulting vertices, not the
// quadric.
void kxGLCanvas::CompileLists()
{
    GLUquadric* q = gluNewQuadric();
    gluQuadricDrawStyle(q, GLU_FILL);
    gluQuadricOrientation(q, GLU_OUTSIDE);
    gluQuadricNormals(q, GLU_SMOOTH);

    glNewList(DL_SPHERE_FINE, GL_COMPILE);
    gluSphere(q, 1.0, 32, 32);
    glEndList();

    glNewList(DL_ELLIPSOID_CUT, GL_COMPILE);
    {
        // Each plane keeps the side where its coordinate is at least -0.1. It is set under the
        // scale of 3, so the cut lies at -0.3 in the caller's units.
        static const GLdouble eq[3][4] = {{0, 1, 0, 0.1}, {1, 0, 0, 0.1}, {0, 0, 1, 0.1}};
        glPushMatrix();
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glDisable(GL_CULL_FACE);
        glScalef(3, 3, 3);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        for (int i = 0; i < 3; ++i) {
            glPushMatrix();
            glClipPlane(GL_CLIP_PLANE0 + i, eq[i]);
            // The planes add up from sphere to sphere and stay enabled after the list, with face
            // culling off; the caller has to reset both.
            glEnable(GL_CLIP_PLANE0 + i);
            gluSphere(q, 1.0, 32, 32);
            glPopMatrix();
        }
        glPopMatrix();
    }
    glEndList();

    glNewList(DL_ELLIPSOID_RINGS, GL_COMPILE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    gluSphere(q, 1.0, 32, 32);
    glDisable(GL_CULL_FACE);
    glColor4f(0, 0, 0, 1);
    // A radius of 1.01 lifts the bands just off the unit sphere, so the depth test does not hide
    // them. The turns between them and the black colour outlast the list.
    gluCylinder(q, 1.01, 1.01, 0.2, 32, 1);
    glRotatef(90, 1, 0, 0);
    gluCylinder(q, 1.01, 1.01, 0.2, 32, 1);
    glRotatef(90, 0, 1, 0);
    gluCylinder(q, 1.01, 1.01, 0.2, 32, 1);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_CULL_FACE);
    glEndList();

    glNewList(DL_SPHERE, GL_COMPILE);
    gluSphere(q, 1.0, 10, 6);
    glEndList();
    // Starts at 1 because level 0 is DL_SPHERE itself. DL_LOD_SPHERE + 0 is left undefined, and
    // calling an undefined list draws nothing. The numbers allow at most 100 levels before they
    // run into the cylinders.
    for (int level = 1; level < kLodLevels; ++level) {
        const kxSphereDetail d = SphereDetail(level);
        glNewList(DL_LOD_SPHERE + level, GL_COMPILE);
        gluSphere(q, 1.0, d.slices, d.stacks);
        glEndList();
    }

    gluQuadricNormals(q, GLU_FLAT);

    glNewList(DL_ARROW, GL_COMPILE);
    glDisable(GL_CULL_FACE);
    gluDisk(q, 0.0, 1.0, 32, 32);
    gluCylinder(q, 1.0, 1.0, 1.0, 32, 32);
    // Moves to the end of the shaft, where a disk of radius 5.2 closes the base of the cone. The
    // matrix is left there.
    glTranslatef(0, 0, 1);
    gluDisk(q, 0.0, 5.2, 32, 32);
    gluCylinder(q, 5.2, 0.01, 0.3, 32, 32);
    glEnable(GL_CULL_FACE);
    glEndList();

    glNewList(DL_CYLINDER, GL_COMPILE);
    ClosedCylinder(q, 6);
    glEndList();
    glNewList(DL_CYLINDER_NOCULL, GL_COMPILE);
    glDisable(GL_CULL_FACE);
    ClosedCylinder(q, 6);
    glEnable(GL_CULL_FACE);
    glEndList();
    for (int level = 1; level < kLodLevels; ++level) {
        glNewList(DL_LOD_CYLINDER + level, GL_COMPILE);
        ClosedCylinder(q, CylinderSides(level));
        glEndList();
        glNewList(DL_LOD_CYLINDER_NOCULL + level, GL_COMPILE);
        glDisable(GL_CULL_FACE);
        ClosedCylinder(q, CylinderSides(level));
        glEnable(GL_CULL_FACE);
        glEndList();
    }

    CompileTextLists();

    for (GLuint n : {GLuint(DL_AXES), GLuint(DL_AXES_CRYST)}) {
        glNewList(n, GL_COMPILE);
        glPushMatrix();
        AxisArrows(q);
        glPopMatrix();
        glDisable(GL_CULL_FACE);
        CubeFaces(0.19f, true);
        glEndList();
    }
    for (GLuint n : {GLuint(DL_CELL_AXES), GLuint(DL_CELL_AXES_CRYST)}) {
        glNewList(n, GL_COMPILE);
        glPushMatrix();
        AxisArrows(q);
        glPopMatrix();
        glEndList();
    }
    for (GLuint n : {GLuint(DL_AXES_LINES), GLuint(DL_AXES_LINES_CRYST)}) {
        glNewList(n, GL_COMPILE);
        // Calling this list wipes colour and depth within the scissor box, or in the whole window
        // without one, so it has to come before anything else drawn in that area.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glBegin(GL_LINES);
        glVertex3f(0, 0, 0);
        glVertex3f(-0.5f, 0, 0);
        glVertex3f(0, 0, 0);
        glVertex3f(0, -0.5f, 0);
        glVertex3f(0, 0, 0);
        glVertex3f(0, 0, -0.5f);
        glEnd();
        glPushMatrix();
        glDisable(GL_CULL_FACE);
        CubeFaces(0.19f, true);
        glPopMatrix();
        glEndList();
    }

    glNewList(DL_CUBE, GL_COMPILE);
    // Centres the cube: -0.2..0 becomes -0.1..0.1 on each axis. The shift remains on the matrix
    // after the list.
    glTranslatef(0.1f, 0.1f, 0.1f);
    CubeFaces(0.2f, false);
    glEndList();

    gluDeleteQuadric(q);
}

// Kept apart from CompileLists so that a change of screen scale recompiles only the letters, whose
// glyph bitmaps are fixed at compile time.
void kxGLCanvas::CompileTextLists()
{
    glNewList(DL_AXIS_LETTERS, GL_COMPILE);
    {
        auto letter = [](float x, float y, float z, unsigned char ch) {
            glPushMatrix();
            glShadeModel(GL_SMOOTH);
            glDisable(GL_LIGHTING);
            // This call fixes the colour of the bitmap as well as its place, so lighting has to be
            // off before it for the letter to take the plain current colour.
            glRasterPos3f(x, y, z);
            kxBitmapCharacter(ch);
            glPopMatrix();
        };
        // Follows the same turns as AxisArrows, so each letter sits at 0.55 on its negative axis,
        // just past the arrow tip at 0.52.
        letter(0, 0, -0.55f, 'Z');
        glRotatef(90, 1, 0, 0);
        letter(0, 0, 0.55f, 'Y');
        glRotatef(90, 0, 1, 0);
        letter(0, 0, -0.55f, 'X');
    }
    glEndList();
}

void kxGLCanvas::FitDrawingScale()
{
    // Called even when the scale is unchanged, because it also sets the line width. A scale
    // refused earlier because the viewport was too small is tried again here.
    if (kxSetDrawingScale(PixelScale())) CompileTextLists();
}

GLuint kxGLCanvas::SphereList(const mol* m) const
{
    const GLuint own = GLuint(m->atomDList);
    // Only the plain sphere is exchanged: at level 2 it becomes list 30002. A record that uses
    // another list, such as an ellipsoid, keeps it at every level.
    if (own == DL_SPHERE && detailLevel > 0) return DL_LOD_SPHERE + detailLevel;
    return own;
}

GLuint kxGLCanvas::CylinderList(const mol* m) const
{
    const GLuint own = GLuint(m->bondDList);
    if (own == DL_CYLINDER && detailLevel > 0) return DL_LOD_CYLINDER + detailLevel;
    return own;
}

GLuint kxGLCanvas::CylinderNoCullList(const mol* m) const
{
    const GLuint own = GLuint(m->bondDList2);
    if (own == DL_CYLINDER_NOCULL && detailLevel > 0) return DL_LOD_CYLINDER_NOCULL + detailLevel;
    return own;
}

void kxOrientArrow(double dx, double dy, double dz, double alpha, double beta)
{
    // Components this small count as zero, since the azimuth of an almost vertical direction means
    // little.
    const double tol = 1e-8;
    const bool hasX = std::fabs(dx) > tol, hasY = std::fabs(dy) > tol;
    if (hasX && hasY) {
        // GL applies the later call first: tilt by alpha about y, then turn by beta about z. For
        // (1, 1, 0), alpha 90 lays +z along +x and beta 45 swings it to the diagonal.
        glRotated(beta, 0, 0, 1);
        glRotated(alpha, 0, 1, 0);
    } else if (hasX) {
        // With x alone beta is not used, so the sign of dx chooses the side: for (-1, 0, 0) a turn
        // of -90 about y takes +z to -x.
        glRotated(dx < 0 ? -alpha : alpha, 0, 1, 0);
    } else if (hasY) {
        // The sign is reversed here because a positive turn about x takes +z towards -y.
        glRotated(dy > 0 ? -alpha : alpha, 1, 0, 0);
    } else if (dz < 0) {
        // Straight down needs a half turn. Straight up, and a vector of zero length, leave the
        // matrix as it is.
        glRotated(180.0, 1, 0, 0);
    }
}
