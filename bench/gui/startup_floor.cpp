// The floor under the program's start-up: what the widget library, GLUT and one OpenGL view cost
// before any of the program's own work. It starts GLUT, opens an 800 x 600 window with a menu
// bar of about the program's size and one view (double buffer, 16-bit depth, RGBA), draws one
// picture (a lit sphere and a bitmap letter) and quits. bench/startup.sh times it beside the
// program and the Python import; the program can start no faster than this. Two lower floors
// show what each layer adds: "no-glut" leaves GLUT and the letter out (the widget library and one
// OpenGL view), "no-gl" also the OpenGL view (the window and its menu bar, with a plain panel).
//
//   build/bench/bench_startup_floor [full|no-glut|no-gl]
#include <wx/wx.h>
#include <wx/glcanvas.h>

#include <GL/freeglut.h>
#include <GL/glu.h>

#include <cstdio>

namespace {

enum class Floor { FULL, NO_GLUT, NO_GL };
Floor floorKind = Floor::FULL;

wxGLAttributes ViewAttributes()
{
    wxGLAttributes attrs;
    attrs.PlatformDefaults().RGBA().DoubleBuffer().Depth(16).EndList();
    return attrs;
}

class View : public wxGLCanvas {
public:
    explicit View(wxWindow* parent) : wxGLCanvas(parent, ViewAttributes())
    {
        Bind(wxEVT_PAINT, &View::OnPaint, this);
    }

private:
    void OnPaint(wxPaintEvent&)
    {
        wxPaintDC dc(this);
        if (!context_) context_ = new wxGLContext(this);
        SetCurrent(*context_);
        glClearColor(0.4f, 0.4f, 0.4f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        GLUquadric* q = gluNewQuadric();
        gluSphere(q, 0.5, 32, 32);
        gluDeleteQuadric(q);
        if (floorKind == Floor::FULL) {
            glDisable(GL_LIGHTING);
            glRasterPos3f(0.6f, 0.6f, 0.0f);
            glutBitmapCharacter(GLUT_BITMAP_HELVETICA_18, 'X');
        }
        SwapBuffers();
        if (!drawn_) {
            drawn_ = true;
            CallAfter([this] { GetParent()->Close(true); });
        }
    }

    wxGLContext* context_ = nullptr;
    bool drawn_ = false;
};

// The window without OpenGL: a panel that paints itself once with the toolkit.
class Panel : public wxPanel {
public:
    explicit Panel(wxWindow* parent) : wxPanel(parent)
    {
        Bind(wxEVT_PAINT, &Panel::OnPaint, this);
    }

private:
    void OnPaint(wxPaintEvent&)
    {
        wxPaintDC dc(this);
        dc.SetBackground(wxBrush(wxColour(102, 102, 102)));
        dc.Clear();
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawCircle(GetClientSize().x / 2, GetClientSize().y / 2, 100);
        if (!drawn_) {
            drawn_ = true;
            CallAfter([this] { GetParent()->Close(true); });
        }
    }

    bool drawn_ = false;
};

class FloorApp : public wxApp {
public:
    bool OnInit() override
    {
        if (argc > 1) {
            const wxString kind = argv[1];
            if (kind == "no-glut")
                floorKind = Floor::NO_GLUT;
            else if (kind == "no-gl")
                floorKind = Floor::NO_GL;
            else if (kind != "full") {
                std::fprintf(stderr, "usage: bench_startup_floor [full|no-glut|no-gl]\n");
                return false;
            }
        }
        if (floorKind == Floor::FULL) {
            int count = 1;
            char name[] = "bench_startup_floor";
            char* words[] = {name, nullptr};
            glutInit(&count, words);
        }
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Floor", wxDefaultPosition, wxSize(800, 600));
        auto* bar = new wxMenuBar;
        for (int m = 0; m < 8; ++m) {
            auto* menu = new wxMenu;
            for (int i = 0; i < 25; ++i) menu->Append(wxID_HIGHEST + 100 * m + i, wxString::Format("Entry %d", i));
            bar->Append(menu, wxString::Format("Menu %d", m));
        }
        frame->SetMenuBar(bar);
        if (floorKind == Floor::NO_GL)
            new Panel(frame);
        else
            new View(frame);
        frame->Show();
        return true;
    }
};

}  // namespace

wxIMPLEMENT_APP(FloorApp);
