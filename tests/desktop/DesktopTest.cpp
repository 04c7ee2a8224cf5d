// Korvix as a person meets it on a desktop: the program started as its own process with a file on
// its command line and a fresh home, and what the X server shows read back. No test sizes, moves or
// pokes a window before it checks what shows: each polls the screen until the state it expects is
// there or a time limit has passed. Input comes only after the first picture, and only as keys a
// person presses. tests/CMakeLists.txt runs these on each screen size, on a bare X server and under
// each window manager people run.
#include <gtest/gtest.h>

#include "support/DesktopRun.h"
#include "support/TestSupport.h"

#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A sanitised program on a software renderer, on a loaded machine: what a person would see within
// a few seconds is given this long.
constexpr double kSeconds = 40.0;

// The background of a view in a fresh home (preference set 0: 0.4 grey).
constexpr uint32_t kBackground = 0x666666;

std::string Describe(pid_t pid)
{
    std::ostringstream s;
    for (const kxDesktopWindow& w : kxDesktopWindows(pid))
        s << "\n  \"" << w.title << "\" " << w.inside.width << "x" << w.inside.height << "+" << w.inside.x << "+"
          << w.inside.y;
    const std::string listed = s.str();
    return listed.empty() ? "\n  no window shown" : listed;
}

// The main window of the run: the program's window titled "Korvix ...", with `document` in its
// title when given.
bool MainWindow(pid_t pid, const std::string& document, kxDesktopWindow* main)
{
    for (const kxDesktopWindow& w : kxDesktopWindows(pid)) {
        if (w.title.compare(0, 7, "Korvix ") != 0) continue;
        if (!document.empty() && w.title.find(": " + document) == std::string::npos) continue;
        *main = w;
        return true;
    }
    return false;
}

// The windows of the run that lie above `window`.
std::vector<kxScreenRect> Above(pid_t pid, const kxDesktopWindow& window)
{
    std::vector<kxScreenRect> above;
    bool over = false;
    for (const kxDesktopWindow& w : kxDesktopWindows(pid)) {
        if (over) above.push_back(w.frame);
        over = over || w.id == window.id;
    }
    return above;
}

// What the screen shows over a structure view is its picture: the background over much of it, and
// atoms (other colours) over a part of it. An unpainted view is one colour (black, white, or the
// window's background) or what lay there before.
bool ShowsPicture(const kxScreenRect& view, std::string* why, const std::vector<kxScreenRect>& above = {})
{
    kxScreenPixels pixels(view);
    for (const kxScreenRect& r : above) pixels.Leave(r);
    double share = 0.0;
    const uint32_t commonest = pixels.Commonest(&share);
    const double atoms = pixels.ShareOtherThan(kBackground, 8);
    const bool background = pixels.ShareOtherThan(kBackground, 2) < 0.97;
    if (!pixels.Empty() && background && atoms > 0.003 && atoms < 0.9) return true;
    std::ostringstream s;
    s << "the view " << pixels.Area().width << "x" << pixels.Area().height << "+" << pixels.Area().x << "+"
      << pixels.Area().y << " shows " << pixels.Colours() << " colours, the commonest #" << std::hex << commonest
      << std::dec << " over " << int(share * 100 + 0.5) << "%, " << int(atoms * 1000 + 0.5)
      << " per mille other than the background";
    *why = s.str();
    return false;
}

// Polls until the main window showing `document` shows its picture; fails the test otherwise.
kxDesktopWindow AwaitFirstPicture(kxDesktopRun& run, const std::string& document)
{
    kxDesktopWindow main;
    std::string why = "no main window is shown";
    const bool drawn = kxPollUntil(kSeconds, [&] {
        if (!run.Running()) return why = "the program ended", true;
        if (!MainWindow(run.Pid(), document, &main)) return false;
        const kxScreenRect view = kxDesktopView(main);
        if (view.Empty()) return why = "the main window holds no view", false;
        // Windows that open with the file (a plot and its control) may lie over a part of it.
        return ShowsPicture(view, &why, Above(run.Pid(), main));
    });
    EXPECT_TRUE(drawn && run.Running()) << "no first picture of " << document << " within " << kSeconds
                                        << " s without a touch: " << why << Describe(run.Pid()) << "\n"
                                        << run.Errors();
    return main;
}

// Polls until a window of the run titled `title` shows and is painted; fails the test otherwise.
kxDesktopWindow AwaitPainted(kxDesktopRun& run, const std::string& title)
{
    kxDesktopWindow window;
    std::string why = "it is not shown";
    const bool painted = kxPollUntil(kSeconds, [&] {
        return kxDesktopWindowTitled(run.Pid(), title, &window) && kxLooksPainted(window.inside, &why);
    });
    EXPECT_TRUE(painted) << "the window \"" << title << "\" is not painted within " << kSeconds << " s: " << why
                         << Describe(run.Pid());
    return window;
}

// The window titled `title` lies above the one titled `below` on the screen.
void ExpectAbove(pid_t pid, const std::string& title, const std::string& below)
{
    int at = -1, under = -1, i = 0;
    for (const kxDesktopWindow& w : kxDesktopWindows(pid)) {
        if (w.title.compare(0, title.size(), title) == 0) at = i;
        if (w.title.compare(0, below.size(), below) == 0) under = i;
        ++i;
    }
    EXPECT_GT(at, under) << "\"" << title << "\" does not lie above \"" << below << "\":" << Describe(pid);
}

// Puts the pointer over a part of the main window's view that no other window covers: keys go to
// the window under the pointer where nothing manages the focus.
void PointAtTheView(pid_t pid, const kxDesktopWindow& main)
{
    const kxScreenRect view = kxDesktopView(main);
    const std::vector<kxScreenRect> above = Above(pid, main);
    for (int j = 1; j < 8; ++j)
        for (int i = 1; i < 8; ++i) {
            const kxScreenRect spot{view.x + view.width * i / 8, view.y + view.height * j / 8, 1, 1};
            bool covered = false;
            for (const kxScreenRect& r : above) covered = covered || r.Contains(spot);
            if (covered) continue;
            kxDesktopPointTo(spot.x, spot.y);
            return;
        }
    ADD_FAILURE() << "other windows cover the whole view";
}

// Gives `window` the keyboard as a person does when another window of the program has it: a click
// on its title bar. Fails the test when the window never gets it.
void FocusOn(pid_t pid, const kxDesktopWindow& window)
{
    if (kxPollUntil(2, [&] { return kxDesktopHasFocus(window); })) return;
    if (window.inside.y > window.frame.y)
        kxDesktopClick(window.frame.x + window.frame.width / 2, (window.frame.y + window.inside.y) / 2);
    EXPECT_TRUE(kxPollUntil(kSeconds, [&] { return kxDesktopHasFocus(window); }))
        << "\"" << window.title << "\" never has the focus" << Describe(pid);
}

// Without a window manager, keys go to the window the toolkit focused last (a plot, a control that
// opened with the file), and nothing a person does moves the focus: the tests that press keys run
// where a window manager gives the focus, as on every desktop.
#define KX_SKIP_WITHOUT_A_WINDOW_MANAGER() \
    if (!kxDesktopManaged()) GTEST_SKIP() << "keys reach the main window only where a window manager gives it the focus"

std::string Name(const std::string& path)
{
    return path.substr(path.find_last_of('/') + 1);
}

struct FirstPictureCase {
    const char* name;
    std::string path;
};

void PrintTo(const FirstPictureCase& c, std::ostream* out) { *out << c.path; }

class FirstPicture : public ::testing::TestWithParam<FirstPictureCase> {};

// `korvix FILE`, and nothing more: the structure shows in the main view as soon as the window is
// on the screen, whatever order the window manager's map, size and expose events come in.
TEST_P(FirstPicture, ShowsWithoutATouch)
{
    const FirstPictureCase& c = GetParam();
    kxDesktopRun run({c.path});
    const kxDesktopWindow main = AwaitFirstPicture(run, Name(c.path));
    if (HasFailure()) return;
    // The view lies inside the main window, and the window on the screen.
    const kxScreenRect view = kxDesktopView(main);
    EXPECT_TRUE(main.inside.Contains(view));
    EXPECT_TRUE(run.Running()) << run.Errors();
#ifdef NDEBUG
    // A released program keeps the widget library's debugging messages to itself.
    EXPECT_EQ(run.Errors().find("Debug:"), std::string::npos) << run.Errors();
#endif
}

INSTANTIATE_TEST_SUITE_P(
    Files, FirstPicture,
    ::testing::Values(FirstPictureCase{"benzene_xyz", SourceDir() + "/examples/benzene.xyz"},
                      FirstPictureCase{"POSCAR", TestData("vasp/POSCAR-vasp5-direct")},
                      FirstPictureCase{"cif", TestData("export/hazards/CoFeNiAs3-Skutterudite.cif")},
                      FirstPictureCase{"CHGCAR", TestData("vasp/CHGCAR-spin")},
                      FirstPictureCase{"vasprun_relaxation", TestData("vasp/vasprun-vasp5-relax.xml")}),
    [](const ::testing::TestParamInfo<FirstPictureCase>& info) { return std::string(info.param.name); });

// Ctrl+T over the drawn view of a relaxation opens the trajectory control painted, on top.
TEST(ToolWindowOnTheView, TrajectoryControlIsPaintedWhenItShows)
{
    KX_SKIP_WITHOUT_A_WINDOW_MANAGER();
    const std::string path = TestData("vasp/vasprun-vasp5-relax.xml");
    kxDesktopRun run({path});
    const kxDesktopWindow main = AwaitFirstPicture(run, Name(path));
    if (HasFailure()) return;
    PointAtTheView(run.Pid(), main);
    FocusOn(run.Pid(), main);
    kxDesktopKeys("ctrl+t");
    AwaitPainted(run, "Trajectory");
    ExpectAbove(run.Pid(), "Trajectory", "Korvix ");
}

// `korvix`, then File > Open (Ctrl+O) of a band structure's vasprun.xml: the structure shows in the
// main view, and the band plot and its control open painted, the control with its pages.
TEST(ToolWindowOnTheView, FileOpenOfABandRunShowsTheStructureThePlotAndItsControl)
{
    KX_SKIP_WITHOUT_A_WINDOW_MANAGER();
    kxDesktopRun run({});
    kxDesktopWindow main;
    // A view without a document shows its background.
    ASSERT_TRUE(kxPollUntil(kSeconds, [&] {
        if (!MainWindow(run.Pid(), "", &main)) return false;
        double share = 0.0;
        return kxScreenPixels(kxDesktopView(main)).Commonest(&share) == kBackground && share > 0.5;
    })) << "the empty main window does not show its background within " << kSeconds << " s" << Describe(run.Pid());
    PointAtTheView(run.Pid(), main);
    FocusOn(run.Pid(), main);
    kxDesktopKeys("ctrl+o");
    // The file chooser: a window more, painted; its location field takes the path.
    kxDesktopWindow chooser;
    ASSERT_TRUE(kxPollUntil(kSeconds, [&] {
        for (const kxDesktopWindow& w : kxDesktopWindows(run.Pid()))
            if (w.id != main.id && kxLooksPainted(w.inside)) return chooser = w, true;
        return false;
    })) << "no file chooser opens:" << Describe(run.Pid());
    kxDesktopKeys("ctrl+l");
    kxDesktopType(TestData("vasp/sio2-bands/vasprun.xml") + "\n");

    AwaitPainted(run, "Property: vasprun");
    AwaitPainted(run, "PropertyControl: vasprun");
    // The plot and its control may lie over the atoms: what they leave of the view shows its
    // background, drawn.
    std::string why = "no main window shows the file";
    EXPECT_TRUE(kxPollUntil(kSeconds, [&] {
        if (!MainWindow(run.Pid(), "vasprun.xml", &main)) return false;
        kxScreenPixels pixels(kxDesktopView(main));
        for (const kxScreenRect& r : Above(run.Pid(), main)) pixels.Leave(r);
        double share = 0.0;
        const uint32_t commonest = pixels.Commonest(&share);
        std::ostringstream s;
        s << "the view shows #" << std::hex << commonest << std::dec << " over " << int(share * 100 + 0.5) << "%";
        why = s.str();
        return commonest == kBackground;
    })) << why << Describe(run.Pid());
}

// Display > Viewing > Open Second Window, from the keyboard: the second window opens with the
// structure drawn in its own view.
TEST(ToolWindowOnTheView, SecondWindowShowsThePictureAsItOpens)
{
    KX_SKIP_WITHOUT_A_WINDOW_MANAGER();
    const std::string path = SourceDir() + "/examples/benzene.xyz";
    kxDesktopRun run({path});
    const kxDesktopWindow main = AwaitFirstPicture(run, Name(path));
    if (HasFailure()) return;
    FocusOn(run.Pid(), main);
    // The menu bar, its third menu (Display), up to its last entry (Viewing), into it and down past
    // View-Control to Open Second Window.
    for (const char* key : {"F10", "Right", "Right", "Down", "Up", "Right", "Down", "Return"}) {
        kxDesktopKeys(key);
        kxPollUntil(0.3, [] { return false; });
    }
    kxDesktopWindow second;
    std::string why = "it is not shown";
    EXPECT_TRUE(kxPollUntil(kSeconds, [&] {
        return kxDesktopWindowTitled(run.Pid(), "Korvix Second Window", &second) &&
               ShowsPicture(kxDesktopView(second), &why, Above(run.Pid(), second));
    })) << "the second window shows no picture within " << kSeconds << " s: " << why << Describe(run.Pid());
}

}  // namespace
