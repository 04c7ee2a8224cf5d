// The views on a desktop that scales its screen (GDK_SCALE=2 on a high-resolution screen, where
// the toolkit counts logical pixels of two screen pixels each): benzene opened through File > Open
// stands whole in the middle of the view, read back at the screen's own pixels, and a middle click
// on each hydrogen, found in that picture, picks that hydrogen and the measurement window names
// it; in the main view and in the second view. The file chooser lies whole on the screen. The suite runs at the screen's scale as it is, so
// these tests hold at scale 1 and are run once more on a screen scaled by 2 (tests/CMakeLists.txt).
#include "app/gui/MainWindowFixture.h"

#include "app/gui/kxWidgetUi.h"
#include "support/WindowFrames.h"
#include "view/gui/MeasureWindow.h"

#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/image.h>
#include <wx/timer.h>
#include <wx/stattext.h>

#include <GL/glx.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace screenscale_test {

// One picture of a view read back from its back buffer at the screen's pixels, rows from the top.
struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* At(int x, int y) const { return &rgb[(size_t(y) * size_t(w) + size_t(x)) * 3]; }
};

// A patch of pixels of one kind, with its middle and the box around it (screen pixels, top left).
struct Patch {
    double x = 0, y = 0;
    int left = 0, top = 0, right = -1, bottom = -1;
    size_t count = 0;
};

// The patches of 8-connected pixels for which `kind` holds.
template <class Kind>
std::vector<Patch> Patches(const Picture& p, Kind kind)
{
    std::vector<int> seen(size_t(p.w) * size_t(p.h), 0);
    std::vector<Patch> out;
    for (int y0 = 0; y0 < p.h; ++y0)
        for (int x0 = 0; x0 < p.w; ++x0) {
            if (seen[size_t(y0) * size_t(p.w) + size_t(x0)] || !kind(p.At(x0, y0))) continue;
            Patch patch;
            patch.left = patch.right = x0;
            patch.top = patch.bottom = y0;
            std::vector<std::pair<int, int>> stack{{x0, y0}};
            seen[size_t(y0) * size_t(p.w) + size_t(x0)] = 1;
            while (!stack.empty()) {
                const auto [x, y] = stack.back();
                stack.pop_back();
                ++patch.count;
                patch.x += x;
                patch.y += y;
                patch.left = std::min(patch.left, x);
                patch.right = std::max(patch.right, x);
                patch.top = std::min(patch.top, y);
                patch.bottom = std::max(patch.bottom, y);
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= p.w || ny >= p.h) continue;
                        int& s = seen[size_t(ny) * size_t(p.w) + size_t(nx)];
                        if (s || !kind(p.At(nx, ny))) continue;
                        s = 1;
                        stack.push_back({nx, ny});
                    }
            }
            patch.x /= double(patch.count);
            patch.y /= double(patch.count);
            out.push_back(patch);
        }
    return out;
}

class ScreenScale : public MainWindowDraw, public ::testing::WithParamInterface<bool> {
protected:
    // The size of the view's GL drawable on the X server: the screen pixels the view covers.
    static wxSize Drawable(kxGLCanvas* view)
    {
        view->MakeCurrent();
        unsigned w = 0, h = 0;
        glXQueryDrawable(glXGetCurrentDisplay(), glXGetCurrentDrawable(), GLX_WIDTH, &w);
        glXQueryDrawable(glXGetCurrentDisplay(), glXGetCurrentDrawable(), GLX_HEIGHT, &h);
        return wxSize(int(w), int(h));
    }
    // Waits, with a time limit, until the view has been given its place (a window shown a moment
    // ago may still be a pixel wide) and its GL drawable has the view's size (logical pixels) times
    // the screen's scale, as the toolkit tells them.
    static void WaitForDrawable(kxGLCanvas* view)
    {
        auto want = [view] {
            const double scale = view->GetContentScaleFactor();
            const wxSize logical = view->GetClientSize();
            return wxSize(int(std::lround(logical.x * scale)), int(std::lround(logical.y * scale)));
        };
        auto ready = [&] { return view->GetClientSize().x >= 50 && view->GetClientSize().y >= 50 && Drawable(view) == want(); };
        for (int i = 0; i < 1000 && !ready(); ++i) Settle(1);
        EXPECT_TRUE(ready()) << "the GL drawable never took the view's size in screen pixels: " << Drawable(view).x << " x "
                             << Drawable(view).y << " for " << view->GetClientSize().x << " x " << view->GetClientSize().y;
    }
    static void Settle(int times = 5)
    {
        for (int i = 0; i < times; ++i) {
            wxYield();
            wxMilliSleep(10);
        }
    }
    // The picture the view shows, drawn afresh and read back from the whole of its drawable.
    Picture Draw(kxGLCanvas* view)
    {
        EXPECT_TRUE(view->MakeCurrent());
        frame->canvas = view;
        frame->DrawFrame();
        glFinish();
        Picture p;
        p.w = Drawable(view).x;
        p.h = Drawable(view).y;
        std::vector<unsigned char> rows(size_t(3) * size_t(p.w) * size_t(p.h));
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, p.w, p.h, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
        p.rgb.resize(rows.size());
        const size_t row = size_t(3) * size_t(p.w);
        for (int y = 0; y < p.h; ++y)
            std::copy_n(&rows[size_t(p.h - 1 - y) * row], row, &p.rgb[size_t(y) * row]);
        return p;
    }
    // Opens the view to test: the main view, or the second window's view (Display > Viewing >
    // Open Second Window) on the same document.
    kxGLCanvas* Open(bool second)
    {
        kxGLCanvas* main = ShowViews(560, 420);
        if (!main || !kxCharFileOpen(frame, SourceDir() + "/examples/benzene.xyz", 0)) return nullptr;
        // The run on a scaled screen is one.
        if (const char* scale = std::getenv("GDK_SCALE")) EXPECT_EQ(main->GetContentScaleFactor(), std::atof(scale));
        if (!second) return main;
        auto* view = static_cast<kxGLCanvas*>(frame->secondCanvas);
        menus.Adjust_Menus();
        Fire(ID_SECOND_WINDOW_OPEN);
        for (int i = 0; i < 300 && !view->IsShownOnScreen(); ++i) Settle(1);
        WaitForDrawable(view);
        wxSizeEvent size(view->GetSize());
        view->OnSize(size);
        return view;
    }
};

// Hydrogen is white (1, 1, 1) in the element table: its lit spheres are the only near-white
// pixels of the picture (carbon is dark grey, the background 0.4 grey, the axes coloured).
bool Hydrogen(const unsigned char* c) { return c[0] > 200 && c[1] > 200 && c[2] > 200; }
// Anything of the structure: what differs from the 0.4 grey background.
bool Drawn(const unsigned char* c)
{
    return std::abs(int(c[0]) - 102) > 12 || std::abs(int(c[1]) - 102) > 12 || std::abs(int(c[2]) - 102) > 12;
}

// The six hydrogens stand on a hexagon around the middle of the view, as large as at the
// screen's scale 1 times that scale: the ring fills most of the view's height.
TEST_P(ScreenScale, BenzeneStandsWholeInTheMiddleOfTheView)
{
    kxGLCanvas* view = Open(GetParam());
    ASSERT_NE(view, nullptr);
    const double scale = view->GetContentScaleFactor();
    const Picture p = Draw(view);
    std::vector<Patch> h = Patches(p, Hydrogen);
    // Specular highlights of carbons are small: the hydrogens are the six largest patches.
    std::sort(h.begin(), h.end(), [](const Patch& a, const Patch& b) { return a.count > b.count; });
    ASSERT_GE(h.size(), 6u);
    h.resize(6);
    double cx = 0, cy = 0;
    for (const Patch& q : h) {
        cx += q.x / 6;
        cy += q.y / 6;
    }
    EXPECT_NEAR(cx, p.w / 2.0, 0.02 * p.w) << "the ring's middle stands off the view's";
    EXPECT_NEAR(cy, p.h / 2.0, 0.02 * p.h) << "the ring's middle stands off the view's";
    // The hydrogens are 2.48 A from the middle, all alike: the ring is round, not squeezed.
    double rMin = 1e9, rMax = 0;
    for (const Patch& q : h) {
        const double r = std::hypot(q.x - cx, q.y - cy);
        rMin = std::min(rMin, r);
        rMax = std::max(rMax, r);
    }
    EXPECT_LT(rMax - rMin, 0.05 * rMax);
    // The scene is fitted to the view's height: the ring across 2 x 2.48 A is more than a third
    // of it, whatever the screen's scale, and nothing drawn is cut at the view's edges.
    EXPECT_GT(2 * rMax, p.h / 3.0) << "the ring is drawn smaller than the view";
    for (const Patch& q : Patches(p, Drawn))
        if (q.count > 200) {
            EXPECT_GT(q.left, 0);
            EXPECT_GT(q.top, 0);
            EXPECT_LT(q.right, p.w - 1);
            EXPECT_LT(q.bottom, p.h - 1);
        }
    // Each hydrogen is at least a few logical pixels across, drawn at the screen's pixels.
    for (const Patch& q : h) EXPECT_GT(q.right - q.left + 1, 6 * scale);
}

// A saved picture has the size of the view in logical pixels, enlarged 4 times, on every desktop
// (a script writes the same file whatever the screen's scale), and shows the whole ring in its
// middle as the view does.
TEST_P(ScreenScale, SavedPictureHasTheViewsLogicalSizeAndTheWholeRing)
{
    kxGLCanvas* view = Open(GetParam());
    ASSERT_NE(view, nullptr);
    frame->canvas = view;
    const wxString path = wxString(home_.path()) + "/ring.png";
    ASSERT_TRUE(frame->Save_Picture(path, wxBITMAP_TYPE_PNG));
    wxImage image(path, wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(image.IsOk());
    const wxSize logical = view->GetClientSize();
    EXPECT_EQ(image.GetWidth(), 4 * (logical.x / 4 * 4));
    EXPECT_EQ(image.GetHeight(), 4 * (logical.y / 4 * 4));
    Picture p;
    p.w = image.GetWidth();
    p.h = image.GetHeight();
    p.rgb.assign(image.GetData(), image.GetData() + size_t(3) * size_t(p.w) * size_t(p.h));
    std::vector<Patch> h = Patches(p, Hydrogen);
    std::sort(h.begin(), h.end(), [](const Patch& a, const Patch& b) { return a.count > b.count; });
    ASSERT_GE(h.size(), 6u);
    double cx = 0, cy = 0;
    for (size_t i = 0; i < 6; ++i) {
        cx += h[i].x / 6;
        cy += h[i].y / 6;
    }
    EXPECT_NEAR(cx, p.w / 2.0, 0.02 * p.w);
    EXPECT_NEAR(cy, p.h / 2.0, 0.02 * p.h);
}

// A middle click (the pick click of the default mouse layout) at each hydrogen's place, given in
// the logical pixels the mouse reports, picks that hydrogen: six clicks, six different atoms, each
// named by the measurement window as it opened from its menu entry.
TEST_P(ScreenScale, MiddleClickOnEachHydrogenPicksItAndTheMeasureWindowNamesIt)
{
    kxGLCanvas* view = Open(GetParam());
    ASSERT_NE(view, nullptr);
    KorvixMolecule* doc = view->actMol;
    ASSERT_NE(doc, nullptr);
    menus.Adjust_Menus();
    Fire(ID_MEASURE_WINDOW);
    MeassureWin* measures = nullptr;
    for (wxWindow* w : frame->GetChildren())
        if (auto* m = dynamic_cast<MeassureWin*>(w)) measures = m;
    ASSERT_NE(measures, nullptr);
    Settle();
    const double scale = view->GetContentScaleFactor();
    std::vector<Patch> h = Patches(Draw(view), Hydrogen);
    std::sort(h.begin(), h.end(), [](const Patch& a, const Patch& b) { return a.count > b.count; });
    ASSERT_GE(h.size(), 6u);
    h.resize(6);
    std::vector<int> picked;
    for (const Patch& q : h) {
        wxMouseEvent press(wxEVT_MIDDLE_DOWN);
        press.m_x = int(q.x / scale);
        press.m_y = int(q.y / scale);
        press.SetEventObject(view);
        view->GetEventHandler()->ProcessEvent(press);
        wxMouseEvent release(wxEVT_MIDDLE_UP);
        release.m_x = press.m_x;
        release.m_y = press.m_y;
        release.SetEventObject(view);
        view->GetEventHandler()->ProcessEvent(release);
        kvo_atom* atom = doc->pickAtom[0];
        ASSERT_NE(atom, nullptr) << "nothing picked at " << press.m_x << "," << press.m_y;
        EXPECT_EQ(atom->GetType(), 1) << "not a hydrogen at " << press.m_x << "," << press.m_y;
        picked.push_back(atom->GetNum());
        const wxString line = measures->atomLine[0]->GetLabel();
        EXPECT_TRUE(line.Contains(wxString::Format("%4d (  1 -> H)", atom->GetNum()))) << line;
    }
    std::sort(picked.begin(), picked.end());
    EXPECT_EQ(picked, (std::vector<int>{7, 8, 9, 10, 11, 12}));
}

// Answers the toolkit's own chooser titled `title` with Cancel, as its button does (the widget
// library does not list it among its windows). Its functions are looked up at run time: the tests
// link the widget library, not GTK.
void CancelChooser(const char* title)
{
    struct List {
        void* data;
        List* next;
        List* prev;
    };
    using Toplevels = List* (*)();
    using TitleOf = const char* (*)(void*);
    using Respond = void (*)(void*, int);
    using Free = void (*)(List*);
    static const auto toplevels = reinterpret_cast<Toplevels>(dlsym(RTLD_DEFAULT, "gtk_window_list_toplevels"));
    static const auto titleOf = reinterpret_cast<TitleOf>(dlsym(RTLD_DEFAULT, "gtk_window_get_title"));
    static const auto respond = reinterpret_cast<Respond>(dlsym(RTLD_DEFAULT, "gtk_dialog_response"));
    static const auto freeList = reinterpret_cast<Free>(dlsym(RTLD_DEFAULT, "g_list_free"));
    ASSERT_TRUE(toplevels && titleOf && respond && freeList);
    List* all = toplevels();
    for (List* l = all; l; l = l->next) {
        const char* t = titleOf(l->data);
        if (t && std::string(t) == title) respond(l->data, -6);  // GTK_RESPONSE_CANCEL
    }
    freeList(all);
}

// The file chooser of File > Open (the toolkit's own, which sizes itself by its own rule as it
// maps) lies whole on the screen, its Open and Cancel buttons in sight: on a screen scaled by 2
// without a window manager it came out taller than the screen. Its frame is read from the display
// (the X server's own pixels, as is the screen's size).
TEST(ScreenScaleChooser, OpenChooserLiesWholeOnTheScreen)
{
    TempDir home;
    auto* top = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(0, 0), wxSize(600, 400));
    top->Show();
    const double scale = top->GetContentScaleFactor();
    const wxRect logical = wxDisplay(0u).GetGeometry();
    const wxRect screen(0, 0, int(std::lround(logical.width * scale)), int(std::lround(logical.height * scale)));
    wxRect frame, last;
    int still = 0, polls = 0;
    wxTimer poll;
    // While the chooser is up: once its frame on the display has stood still for a while, note it
    // and cancel the chooser.
    poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        ++polls;
        wxRect now;
        const bool shown = kxTestWindowFrame("Open Molecule", wxRect(), &now);
        still = shown && now == last ? still + 1 : 0;
        last = now;
        if (still < 10 && polls < 200) return;
        frame = shown ? now : wxRect();
        poll.Stop();
        CancelChooser("Open Molecule");
    });
    poll.Start(50);
    kxWidgetUi ui(top);
    EXPECT_EQ(ui.ChooseOpenFile("Open Molecule", home.path(), "*"), wxString());
    poll.Stop();
    top->Destroy();
    wxYield();
    ASSERT_FALSE(frame.IsEmpty()) << "the chooser never showed";
    EXPECT_TRUE(screen.Contains(frame)) << "the chooser's frame " << frame.x << "," << frame.y << " " << frame.width
                                        << "x" << frame.height << " is not inside the screen " << screen.width << "x"
                                        << screen.height;
}

INSTANTIATE_TEST_SUITE_P(Views, ScreenScale, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "SecondView" : "MainView");
                         });

}  // namespace screenscale_test
