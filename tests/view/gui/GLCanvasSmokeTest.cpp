// The GUI tier works: a real window with a GL canvas draws a lit sphere from a GLU quadric, the
// pixel at its centre has the sphere's colour, and a GL_SELECT pick there returns its name.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/glcanvas.h>
#include <wx/app.h>
#include <wx/utils.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <memory>

namespace {

struct GLWindow {
    wxFrame* frame = nullptr;
    wxGLCanvas* canvas = nullptr;
    std::unique_ptr<wxGLContext> context;

    GLWindow(int w, int h)
    {
        frame = new wxFrame(nullptr, wxID_ANY, "GL test", wxDefaultPosition, wxDefaultSize);
        wxGLAttributes attrs;
        attrs.PlatformDefaults().RGBA().DoubleBuffer().Depth(16).EndList();
        canvas = new wxGLCanvas(frame, attrs, wxID_ANY, wxDefaultPosition, wxSize(w, h));
        frame->SetClientSize(w, h);
        frame->Show();
        for (int i = 0; i < 200 && !canvas->IsShownOnScreen(); ++i) {
            wxYield();
            wxMilliSleep(10);
        }
        context = std::make_unique<wxGLContext>(canvas);
    }
    ~GLWindow()
    {
        context.reset();
        frame->Destroy();
        wxYield();
    }
};

// A unit sphere at the origin seen from z = 5, orthographic, filling the middle of the view.
void SetUpView(int w, int h)
{
    glViewport(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-2, 2, -2, 2, 1, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0, 0, 5, 0, 0, 0, 0, 1, 0);
}

void DrawSphere()
{
    GLUquadric* q = gluNewQuadric();
    gluSphere(q, 1.0, 24, 24);
    gluDeleteQuadric(q);
}

}  // namespace

TEST(GLCanvasSmoke, SphereColourReadBackAndPick)
{
    const int w = 120, h = 120;
    GLWindow win(w, h);
    ASSERT_TRUE(win.canvas->IsShownOnScreen());
    ASSERT_TRUE(win.context->IsOK());
    ASSERT_TRUE(win.canvas->SetCurrent(*win.context));

    // Draw: white background, a red sphere lit from the viewer.
    SetUpView(w, h);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    GLfloat lightPos[] = {0, 0, 10, 0};
    glLightfv(GL_LIGHT0, GL_POSITION, lightPos);
    glEnable(GL_COLOR_MATERIAL);
    glColor3f(1, 0, 0);
    DrawSphere();
    glFinish();

    unsigned char centre[4] = {0, 0, 0, 0}, corner[4] = {0, 0, 0, 0};
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(w / 2, h / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, centre);
    glReadPixels(2, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, corner);
    EXPECT_GT(centre[0], 150);
    EXPECT_LT(centre[1], 40);
    EXPECT_LT(centre[2], 40);
    EXPECT_EQ(corner[0], 255);
    EXPECT_EQ(corner[1], 255);
    EXPECT_EQ(corner[2], 255);

    // Pick at the centre pixel in selection mode. The sphere is drawn directly, not from a
    // display list: Mesa crashes on quadric display lists in GL_SELECT mode.
    GLuint buffer[64];
    glSelectBuffer(64, buffer);
    glRenderMode(GL_SELECT);
    glInitNames();
    glPushName(0);
    GLint viewport[4] = {0, 0, w, h};
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPickMatrix(w / 2.0, h / 2.0, 3, 3, viewport);
    glOrtho(-2, 2, -2, 2, 1, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadName(7);
    DrawSphere();
    GLint hits = glRenderMode(GL_RENDER);
    ASSERT_EQ(hits, 1);
    EXPECT_EQ(buffer[0], 1u);  // one name on the stack
    EXPECT_EQ(buffer[3], 7u);

    // A pick in the empty corner hits nothing.
    glSelectBuffer(64, buffer);
    glRenderMode(GL_SELECT);
    glInitNames();
    glPushName(0);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPickMatrix(3, 3, 3, 3, viewport);
    glOrtho(-2, 2, -2, 2, 1, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadName(7);
    DrawSphere();
    EXPECT_EQ(glRenderMode(GL_RENDER), 0);
}
