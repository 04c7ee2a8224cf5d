// Korvix as a person meets it on a desktop: the program started as its own process with a file on
// its command line and a fresh home, and what the X server shows read back. No test sizes, moves or
// pokes a window before it checks what shows: each polls the screen until the state it expects is
// there or a time limit has passed. Input comes only after the first picture, and only as keys a
// person presses. tests/CMakeLists.txt runs these on each screen size, on a bare X server and under
// each window manager people run.
#include <gtest/gtest.h>

#include "support/DesktopRun.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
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
    // Windows that opened with the file may leave too little of the view to find the atoms in (on a
    // small screen they stand over it): what they leave shows the view's background, drawn.
    int open = 0;
    for (int j = 0; j < 20; ++j)
        for (int i = 0; i < 20; ++i) {
            const kxScreenRect spot{view.x + view.width * (2 * i + 1) / 40, view.y + view.height * (2 * j + 1) / 40, 1, 1};
            bool covered = false;
            for (const kxScreenRect& r : above) covered = covered || r.Contains(spot);
            open += covered ? 0 : 1;
        }
    if (open < 40 && !pixels.Empty() && commonest == kBackground) return true;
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
    // The windows a file opened stand over all of the view (on a small screen they may): the
    // pointer goes to the main window's menu bar, the strip of it above the view.
    if (view.y > main.inside.y) {
        kxDesktopPointTo(main.inside.x + main.inside.width - 2, (main.inside.y + view.y) / 2);
        return;
    }
    ADD_FAILURE() << "other windows cover the whole view";
}

// Gives `window` the keyboard as a person does when another window of the program has it: a click
// on its title bar. Fails the test when the window never gets it.
void FocusOn(pid_t pid, const kxDesktopWindow& window)
{
    if (kxPollUntil(2, [&] { return kxDesktopHasFocus(window); })) return;
    // The window may still be moving while the program places the windows that opened with it: each
    // try clicks its title bar where it stands now, and a click that met another window is repeated.
    bool focused = false;
    for (int tries = 0; tries < 5 && !focused; ++tries) {
        kxDesktopWindow now = window;
        for (const kxDesktopWindow& w : kxDesktopWindows(pid))
            if (w.id == window.id) now = w;
        if (now.inside.y > now.frame.y)
            kxDesktopClick(now.frame.x + now.frame.width / 2, (now.frame.y + now.inside.y) / 2);
        focused = kxPollUntil(kSeconds / 5, [&] { return kxDesktopHasFocus(window); });
    }
    EXPECT_TRUE(focused) << "\"" << window.title << "\" (0x" << std::hex << window.id << std::dec
                         << ") never has the focus; it is on " << kxDesktopFocusDescribed() << Describe(pid);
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

// A window that keys open over the drawn view of a file, as the reports name them: a tool window,
// a module's export, and the questions a person must answer before anything goes on (the print
// options, the unsaved changes at Quit after an edit). Each shows painted as it opens, on top,
// without being moved or touched.
struct WindowOverTheViewCase {
    const char* name;
    std::string path;
    // Chords pressed one after another; "@TITLE" waits until a window of the run whose title starts
    // with TITLE shows painted and gives it the keyboard ("@" alone: the main window).
    std::vector<std::string> steps;
    std::string title;
};

void PrintTo(const WindowOverTheViewCase& c, std::ostream* out) { *out << c.name; }

class WindowOverTheView : public ::testing::TestWithParam<WindowOverTheViewCase> {};

TEST_P(WindowOverTheView, IsPaintedAsItShows)
{
    KX_SKIP_WITHOUT_A_WINDOW_MANAGER();
    const WindowOverTheViewCase& c = GetParam();
    kxDesktopRun run({c.path});
    const kxDesktopWindow main = AwaitFirstPicture(run, Name(c.path));
    if (HasFailure()) return;
    PointAtTheView(run.Pid(), main);
    FocusOn(run.Pid(), main);
    for (const std::string& step : c.steps) {
        if (step == "@") {
            kxDesktopWindow now;
            ASSERT_TRUE(MainWindow(run.Pid(), Name(c.path), &now)) << Describe(run.Pid());
            FocusOn(run.Pid(), now);
        } else if (step[0] == '@') {
            const kxDesktopWindow window = AwaitPainted(run, step.substr(1));
            if (HasFailure()) return;
            FocusOn(run.Pid(), window);
        } else {
            kxDesktopKeys(step);
        }
        kxPollUntil(0.3, [] { return false; });
    }
    AwaitPainted(run, c.title);
    ExpectAbove(run.Pid(), c.title, "Korvix ");
}

INSTANTIATE_TEST_SUITE_P(
    Reported, WindowOverTheView,
    ::testing::Values(
        WindowOverTheViewCase{"relaxation_trajectory_control", TestData("vasp/vasprun-vasp5-relax.xml"), {"ctrl+t"},
                              "Trajectory"},
        WindowOverTheViewCase{"POSCAR_VASP_export", TestData("vasp/POSCAR-vasp5-direct"), {"ctrl+v"}, "VASP Export"},
        WindowOverTheViewCase{"CHGCAR_VASP_export_from_the_crystal_module",
                              TestData("vasp/CHGCAR-spin"),
                              {"ctrl+m", "@CHGCAR-spin", "@", "ctrl+v"},
                              "VASP Export"},
        WindowOverTheViewCase{"POSCAR_modify_atom", TestData("vasp/POSCAR-vasp5-direct"), {"ctrl+a"}, "Calc Atom"},
        WindowOverTheViewCase{"POSCAR_print_options", TestData("vasp/POSCAR-vasp5-direct"), {"ctrl+p"},
                              "Print Options"},
        // An edit through the crystal module (the space group P-1 for a P1 crystal, in the field
        // that has the keyboard as it opens), then Quit.
        WindowOverTheViewCase{"POSCAR_unsaved_changes_at_quit",
                              TestData("vasp/POSCAR-scale-three"),
                              {"ctrl+m", "@POSCAR-scale-three", "ctrl+a", "2", "Return", "@", "ctrl+q"},
                              "Unsaved Changes"}),
    [](const ::testing::TestParamInfo<WindowOverTheViewCase>& info) { return std::string(info.param.name); });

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

// ---- a screen scaled by 2 (GDK_SCALE=2 on a high-resolution screen): tests/CMakeLists.txt runs
// these on a 2560 x 1600 screen so scaled, bare and under a window manager; they hold at scale 1.

// A patch of the screen's pixels of one kind: its middle and its extent (screen pixels).
struct ScreenPatch {
    double x = 0, y = 0;
    int left = 0, right = 0;
    size_t count = 0;
};

// The patches of 8-connected pixels of `area` for which `kind` holds, the largest first.
std::vector<ScreenPatch> PatchesOf(const kxScreenPixels& pixels, const std::function<bool(uint32_t)>& kind)
{
    const kxScreenRect& a = pixels.Area();
    std::vector<char> seen(size_t(a.width) * size_t(a.height), 0);
    std::vector<ScreenPatch> out;
    for (int y0 = 0; y0 < a.height; ++y0)
        for (int x0 = 0; x0 < a.width; ++x0) {
            if (seen[size_t(y0) * size_t(a.width) + size_t(x0)] || !kind(pixels.At(x0, y0))) continue;
            ScreenPatch p;
            p.left = p.right = x0;
            std::vector<std::pair<int, int>> stack{{x0, y0}};
            seen[size_t(y0) * size_t(a.width) + size_t(x0)] = 1;
            while (!stack.empty()) {
                const auto [x, y] = stack.back();
                stack.pop_back();
                ++p.count;
                p.x += x;
                p.y += y;
                p.left = std::min(p.left, x);
                p.right = std::max(p.right, x);
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= a.width || ny >= a.height) continue;
                        char& s = seen[size_t(ny) * size_t(a.width) + size_t(nx)];
                        if (s || !kind(pixels.At(nx, ny))) continue;
                        s = 1;
                        stack.push_back({nx, ny});
                    }
            }
            p.x = a.x + p.x / double(p.count);
            p.y = a.y + p.y / double(p.count);
            p.left += a.x;
            p.right += a.x;
            out.push_back(p);
        }
    std::sort(out.begin(), out.end(), [](const ScreenPatch& l, const ScreenPatch& r) { return l.count > r.count; });
    return out;
}

// Hydrogen is white in the element table: its lit balls are the only near-white pixels of
// benzene's picture (carbon is dark, the background 0.4 grey, the axes coloured).
bool Whitish(uint32_t c) { return (c >> 16 & 0xff) > 200 && (c >> 8 & 0xff) > 200 && (c & 0xff) > 200; }

// The six hydrogens of benzene as the screen shows them over `view`; fewer when fewer show.
std::vector<ScreenPatch> Hydrogens(const kxScreenRect& view)
{
    std::vector<ScreenPatch> h = PatchesOf(kxScreenPixels(view), Whitish);
    if (h.size() > 6) h.resize(6);
    return h;
}

// `korvix examples/benzene.xyz` with no input: the ring stands in the middle of the main view and
// fills it as at scale 1 (across more than a third of its height), round, each hydrogen more than
// a few logical pixels across.
TEST(ScaledScreen, BenzeneStandsWholeInTheMiddleOfTheView)
{
    const std::string path = SourceDir() + "/examples/benzene.xyz";
    kxDesktopRun run({path});
    const kxDesktopWindow main = AwaitFirstPicture(run, Name(path));
    if (HasFailure()) return;
    const kxScreenRect view = kxDesktopView(main);
    const char* scaleText = std::getenv("GDK_SCALE");
    const double scale = scaleText ? std::atof(scaleText) : 1.0;
    std::vector<ScreenPatch> h;
    // The first picture may be followed by another as the window settles: the last one counts.
    kxPollUntil(kSeconds, [&] {
        h = Hydrogens(view);
        if (h.size() < 6) return false;
        double cx = 0, cy = 0;
        for (const ScreenPatch& p : h) cx += p.x / 6, cy += p.y / 6;
        return std::abs(cx - (view.x + view.width / 2.0)) < 0.02 * view.width &&
               std::abs(cy - (view.y + view.height / 2.0)) < 0.02 * view.height;
    });
    ASSERT_EQ(h.size(), 6u) << "the screen shows no six hydrogens over the view" << Describe(run.Pid());
    double cx = 0, cy = 0;
    for (const ScreenPatch& p : h) cx += p.x / 6, cy += p.y / 6;
    EXPECT_NEAR(cx, view.x + view.width / 2.0, 0.02 * view.width) << Describe(run.Pid());
    EXPECT_NEAR(cy, view.y + view.height / 2.0, 0.02 * view.height) << Describe(run.Pid());
    double rMin = 1e9, rMax = 0;
    for (const ScreenPatch& p : h) {
        const double r = std::hypot(p.x - cx, p.y - cy);
        rMin = std::min(rMin, r);
        rMax = std::max(rMax, r);
    }
    EXPECT_LT(rMax - rMin, 0.05 * rMax) << "the ring is not round";
    EXPECT_GT(2 * rMax, view.height / 3.0) << "the ring is drawn smaller than the view";
    for (const ScreenPatch& p : h) EXPECT_GT(p.right - p.left + 1, 6 * scale);
}

// A middle click (the pick click) on a hydrogen as the screen shows it picks that atom: the view
// draws it in the colour of the first pick, and no other hydrogen changes. (The second view and
// the measurement window's text are checked by the window suite's ScreenScale tests.)
TEST(ScaledScreen, MiddleClickOnAHydrogenPicksIt)
{
    const std::string path = SourceDir() + "/examples/benzene.xyz";
    kxDesktopRun run({path});
    const kxDesktopWindow main = AwaitFirstPicture(run, Name(path));
    if (HasFailure()) return;
    const auto pickIn = [&](const kxScreenRect& view, const char* which) {
        PointAtTheView(run.Pid(), main);
        std::vector<ScreenPatch> before;
        kxPollUntil(kSeconds, [&] { return (before = Hydrogens(view)).size() == 6; });
        ASSERT_EQ(before.size(), 6u) << which << ": no six hydrogens shown" << Describe(run.Pid());
        const ScreenPatch& target = before[0];
        kxDesktopClick(int(target.x), int(target.y), 2);
        // The clicked hydrogen loses its white; the other five keep it.
        std::vector<ScreenPatch> after;
        const bool picked = kxPollUntil(kSeconds, [&] { return (after = Hydrogens(view)).size() == 5; });
        EXPECT_TRUE(picked) << which << ": the click at " << int(target.x) << "," << int(target.y) << " changed "
                            << (6 - int(after.size())) << " hydrogens instead of one" << Describe(run.Pid());
        for (const ScreenPatch& p : after)
            EXPECT_GT(std::hypot(p.x - target.x, p.y - target.y), 2.0 * (target.right - target.left))
                << which << ": the hydrogen under the pointer is still white";
    };
    pickIn(kxDesktopView(main), "main view");
}

// ---- where the windows a file opens stand, and how they stack: tests/CMakeLists.txt runs these on
// every screen size, bare and under each window manager.

std::string Frame(const kxScreenRect& r)
{
    std::ostringstream s;
    s << r.width << "x" << r.height << "+" << r.x << "+" << r.y;
    return s.str();
}

long AreaOf(const kxScreenRect& r) { return r.Empty() ? 0L : long(r.width) * long(r.height); }

kxScreenRect Common(const kxScreenRect& a, const kxScreenRect& b)
{
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

// What is wrong with the windows of a run (lowest first), in words; empty when nothing is.
using WindowsCheck = std::function<std::string(const std::vector<kxDesktopWindow>&)>;

// Polls until `check` finds nothing wrong with the run's windows for a second on end (a window
// manager places and frames a window, and the program may move it once more, a moment after it
// shows); fails the test with what was wrong last otherwise.
void ExpectSoonAndStaying(kxDesktopRun& run, const WindowsCheck& check)
{
    std::string wrong = "no window shown";
    int still = 0;
    const bool held = kxPollUntil(kSeconds, [&] {
        wrong = check(kxDesktopWindows(run.Pid()));
        still = wrong.empty() ? still + 1 : 0;
        return still >= 10;
    });
    EXPECT_TRUE(held) << wrong << Describe(run.Pid()) << "\n" << run.Errors();
}

const kxDesktopWindow* Titled(const std::vector<kxDesktopWindow>& windows, const std::string& title, int* level = nullptr)
{
    for (size_t i = 0; i < windows.size(); ++i)
        if (windows[i].title.compare(0, title.size(), title) == 0) {
            if (level) *level = int(i);
            return &windows[i];
        }
    return nullptr;
}

// The windows whose frame (title bar and borders with it) leaves the work area.
std::string OutsideTheWorkArea(const std::vector<kxDesktopWindow>& windows)
{
    const kxScreenRect area = kxDesktopWorkArea();
    std::string out;
    for (const kxDesktopWindow& w : windows)
        if (!area.Contains(w.frame))
            out += "\"" + w.title + "\" stands at " + Frame(w.frame) + ", not inside the work area " + Frame(area) + "; ";
    return out;
}

// `korvix vasprun.xml` of a band structure, with no input: the band plot is at least a third of the
// screen high on it, its PropertyControl covers at most a tenth of it, the main window stacks
// below both, and every window stands inside the work area.
TEST(WindowsAFileOpens, BandPlotIsLeftFreeByItsControlAndStandsAboveTheMainWindow)
{
    kxDesktopRun run({TestData("vasp/sio2-bands/vasprun.xml")});
    ExpectSoonAndStaying(run, [](const std::vector<kxDesktopWindow>& windows) -> std::string {
        int mainLevel = -1, plotLevel = -1, controlLevel = -1;
        const kxDesktopWindow* main = Titled(windows, "Korvix ", &mainLevel);
        const kxDesktopWindow* plot = Titled(windows, "Property: vasprun", &plotLevel);
        const kxDesktopWindow* control = Titled(windows, "PropertyControl: vasprun", &controlLevel);
        if (!main || !plot || !control) return "the main window, the plot or its control is not shown";
        const kxScreenRect screen = kxDesktopScreen();
        const kxScreenRect seen = Common(plot->inside, screen);
        const double covered =
            AreaOf(seen) ? double(AreaOf(Common(seen, control->frame))) / double(AreaOf(seen)) : 1.0;
        std::ostringstream wrong;
        if (seen.height * 3 < screen.height) wrong << "the plot shows " << Frame(seen) << ", less than a third high; ";
        if (covered > 0.1) wrong << int(covered * 100 + 0.5) << " % of the plot covered by its control; ";
        if (mainLevel > plotLevel) wrong << "the main window stands over the plot; ";
        if (mainLevel > controlLevel) wrong << "the main window stands over the plot's control; ";
        return wrong.str() + OutsideTheWorkArea(windows);
    });
}

// `korvix CHGCAR`, then Ctrl+M over its picture: the crystal module and the Surface module open
// inside the work area, and where the screen has room for both beside each other, or one beside
// the main window on each side, the Surface module covers at most a tenth of the crystal module.
TEST(WindowsAFileOpens, SurfaceModuleOpensBesideTheCrystalModule)
{
    KX_SKIP_WITHOUT_A_WINDOW_MANAGER();
    const std::string path = TestData("vasp/CHGCAR-spin");
    kxDesktopRun run({path});
    const kxDesktopWindow first = AwaitFirstPicture(run, Name(path));
    if (HasFailure()) return;
    PointAtTheView(run.Pid(), first);
    FocusOn(run.Pid(), first);
    kxDesktopKeys("ctrl+m");
    ExpectSoonAndStaying(run, [&first](const std::vector<kxDesktopWindow>& windows) -> std::string {
        // The crystal module's title is the document's: it is the window that is neither.
        const kxDesktopWindow *main = Titled(windows, "Korvix "), *surface = Titled(windows, "Surface Module");
        const kxDesktopWindow* crystal = nullptr;
        for (const kxDesktopWindow& w : windows)
            if (w.id != first.id && w.title.compare(0, 14, "Surface Module") != 0) crystal = &w;
        if (!main || !crystal || !surface) return "Ctrl+M opens no crystal module and Surface module";
        const kxScreenRect area = kxDesktopWorkArea();
        const kxScreenRect &a = crystal->frame, &b = surface->frame;
        const int left = main->frame.x - area.x, right = area.x + area.width - (main->frame.x + main->frame.width);
        const bool room = a.width + b.width <= area.width || (a.width <= left && b.width <= right) ||
                          (a.width <= right && b.width <= left);
        std::string wrong;
        if (room && AreaOf(Common(a, b)) * 10 > AreaOf(a))
            wrong = "the Surface module at " + Frame(b) + " covers the crystal module \"" + crystal->title + "\" at " +
                    Frame(a) + "; ";
        return wrong + OutsideTheWorkArea(windows);
    });
}

// ---- questions and windows over the drawn view that were reported black: each reached as a
// person reaches it, through its menu with keys, bare and under each window manager.

// Presses `keys` one after another, a moment apart (a menu opens, a submenu unfolds).
void PressKeys(const std::vector<std::string>& keys)
{
    for (const std::string& key : keys) {
        kxDesktopKeys(key);
        kxPollUntil(0.3, [] { return false; });
    }
}

// The window of the run that stands on top of the others, other than the main window; false when
// there is none. A message box has no title of its own (the toolkit leaves the default caption
// off), so a question is found as the window that came up over the main one.
bool TopWindowOverTheMain(pid_t pid, const kxDesktopWindow& main, kxDesktopWindow* top)
{
    const std::vector<kxDesktopWindow> windows = kxDesktopWindows(pid);
    for (auto w = windows.rbegin(); w != windows.rend(); ++w)
        if (w->id != main.id) return *top = *w, true;
    return false;
}

// The view's own redraws go on behind a question (an expose of the part the menu left, an idle
// redraw): the question must show painted as it opens, on top, and stay so.
class QuestionOverTheView : public ::testing::TestWithParam<WindowOverTheViewCase> {};

TEST_P(QuestionOverTheView, IsReadableAsItShowsAndStaysSo)
{
    const WindowOverTheViewCase& c = GetParam();
    kxDesktopRun run({c.path});
    const kxDesktopWindow main = AwaitFirstPicture(run, Name(c.path));
    if (HasFailure()) return;
    // Without a window manager the keys go to the window under the pointer: the main window, the
    // only one shown.
    PointAtTheView(run.Pid(), main);
    if (kxDesktopManaged()) FocusOn(run.Pid(), main);
    PressKeys(c.steps);
    // `title` empty: the window that came up over the main one.
    const auto find = [&](kxDesktopWindow* w) {
        return c.title.empty() ? TopWindowOverTheMain(run.Pid(), main, w)
                               : kxDesktopWindowTitled(run.Pid(), c.title, w);
    };
    kxDesktopWindow question;
    std::string why = "it is not shown";
    ASSERT_TRUE(kxPollUntil(kSeconds, [&] { return find(&question) && kxLooksPainted(question.inside, &why); }))
        << "the question is not painted within " << kSeconds << " s: " << why << Describe(run.Pid());
    // Painted in this run, and made so that it paints on every server: with the screen's own
    // visual (a window made with one of the other visuals of a server with software OpenGL stayed
    // black on it, the menu that opened it too).
    EXPECT_TRUE(kxDesktopHasScreenVisual(question)) << "the question is not made with the screen's visual";
    const std::vector<kxDesktopWindow> stack = kxDesktopWindows(run.Pid());
    EXPECT_EQ(stack.back().id, question.id) << "the question does not stand on top" << Describe(run.Pid());
    int polls = 0;
    const bool overPainted = kxPollUntil(3.0, [&] {
        ++polls;
        kxDesktopWindow now;
        return !find(&now) || now.id != question.id || !kxLooksPainted(now.inside, &why);
    });
    EXPECT_FALSE(overPainted) << "the question was painted, then after " << polls << " looks it is gone or shows "
                              << why << Describe(run.Pid());
    // The view behind it keeps its picture where the question leaves it.
    kxDesktopWindow behind;
    ASSERT_TRUE(MainWindow(run.Pid(), Name(c.path), &behind)) << Describe(run.Pid());
    const kxScreenRect view = kxDesktopView(behind);
    EXPECT_TRUE(kxPollUntil(kSeconds, [&] { return ShowsPicture(view, &why, Above(run.Pid(), behind)); }))
        << "behind the question " << why << Describe(run.Pid());
}

INSTANTIATE_TEST_SUITE_P(
    Menus, QuestionOverTheView,
    ::testing::Values(
        // Action > Goodies > The Brillouin Zone (its last entry) of a crystal whose setting has no
        // zone lines: a message says so.
        WindowOverTheViewCase{"POSCAR_Brillouin_zone_message",
                              TestData("vasp/POSCAR-vasp5-direct"),
                              {"F10", "Right", "Right", "Right", "Down", "Up", "Right", "Up", "Return"},
                              ""},
        // Modules > Phononspectrum (the fifth entry from the end) of a POSCAR with no INCAR beside
        // it: a message asks for one.
        WindowOverTheViewCase{"POSCAR_phonon_message",
                              TestData("vasp/POSCAR-vasp5-direct"),
                              {"F10", "Right", "Right", "Right", "Right", "Right", "Right", "Down", "Up", "Up", "Up",
                               "Up", "Up", "Return"},
                              ""},
        // Display > Viewing > Background Color (the last entry but one).
        WindowOverTheViewCase{"benzene_background_colour",
                              SourceDir() + "/examples/benzene.xyz",
                              {"F10", "Right", "Right", "Down", "Up", "Right", "Up", "Up", "Return"},
                              "Choose the background colour"}),
    [](const ::testing::TestParamInfo<WindowOverTheViewCase>& info) { return std::string(info.param.name); });

// Display > Viewing > Open Second Window with the main window where it opened and with the main
// window dragged right of the screen's middle (the second window then has less room beside it than
// its size): the second window shows its picture, and its view is at least a quarter of the main
// view, wherever it is placed.
struct SecondWindowCase {
    const char* name;
    bool mainRightOfMiddle;
};

void PrintTo(const SecondWindowCase& c, std::ostream* out) { *out << c.name; }

class SecondWindowOpens : public ::testing::TestWithParam<SecondWindowCase> {};

TEST_P(SecondWindowOpens, PaintedAndLargeEnoughToWorkIn)
{
    KX_SKIP_WITHOUT_A_WINDOW_MANAGER();
    const SecondWindowCase& c = GetParam();
    const std::string path = SourceDir() + "/examples/benzene.xyz";
    kxDesktopRun run({path});
    kxDesktopWindow main = AwaitFirstPicture(run, Name(path));
    if (HasFailure()) return;
    if (c.mainRightOfMiddle) {
        // Dragged by its title bar, as a person moves it.
        const kxScreenRect area = kxDesktopWorkArea();
        ASSERT_GT(main.inside.y, main.frame.y) << "the main window has no title bar to drag" << Describe(run.Pid());
        const int middle = area.x + area.width / 2;
        if (main.frame.x + main.frame.width / 2 <= middle && main.frame.width * 5 > area.width * 4)
            GTEST_SKIP() << "the main window " << Frame(main.frame) << " fills the work area " << Frame(area)
                         << ": there is no room to move it right of the middle";
        const int dx = std::max(0, std::min(area.x + area.width - (main.frame.x + main.frame.width),
                                            middle + area.width / 8 - main.frame.x));
        const int y = (main.frame.y + main.inside.y) / 2, x = main.frame.x + main.frame.width / 3;
        kxDesktopDrag(x, y, x + dx, y);
        ASSERT_TRUE(kxPollUntil(kSeconds, [&] {
            return MainWindow(run.Pid(), Name(path), &main) && main.frame.x > middle - main.frame.width / 2 + 20 &&
                   main.frame.x + main.frame.width / 2 > middle;
        })) << "the main window does not stand right of the middle after the drag" << Describe(run.Pid());
    }
    PointAtTheView(run.Pid(), main);
    FocusOn(run.Pid(), main);
    PressKeys({"F10", "Right", "Right", "Down", "Up", "Right", "Down", "Return"});
    const long mainView = long(kxDesktopView(main).width) * kxDesktopView(main).height;
    kxDesktopWindow second;
    std::string why = "it is not shown";
    int still = 0;
    const bool usable = kxPollUntil(kSeconds, [&] {
        if (!kxDesktopWindowTitled(run.Pid(), "Korvix Second Window", &second)) return still = 0, false;
        const kxScreenRect view = kxDesktopView(second);
        if (long(view.width) * view.height * 4 < mainView) {
            why = "its view is " + Frame(view) + ", less than a quarter of the main view " + Frame(kxDesktopView(main));
            return still = 0, false;
        }
        if (!ShowsPicture(view, &why, Above(run.Pid(), second))) return still = 0, false;
        return ++still >= 5;
    });
    EXPECT_TRUE(usable) << "the second window is not painted and usable within " << kSeconds << " s: " << why
                        << Describe(run.Pid());
}

INSTANTIATE_TEST_SUITE_P(Places, SecondWindowOpens,
                         ::testing::Values(SecondWindowCase{"main_window_where_it_opens", false},
                                           SecondWindowCase{"main_window_right_of_the_middle", true}),
                         [](const ::testing::TestParamInfo<SecondWindowCase>& info) {
                             return std::string(info.param.name);
                         });

// The file choosers of File > Open, Load Script and Load GOM, reached with keys over the drawn view:
// each titled by what its file becomes, painted, and whole inside the work area (on a screen
// scaled by 2 without a window manager the toolkit made it taller than the screen).
struct ChooserCase {
    const char* name;
    std::vector<std::string> keys;
    std::string title;
};

void PrintTo(const ChooserCase& c, std::ostream* out) { *out << c.name; }

class FileChooserFromTheMenu : public ::testing::TestWithParam<ChooserCase> {};

TEST_P(FileChooserFromTheMenu, IsTitledByItsEntryAndLiesInTheWorkArea)
{
    const ChooserCase& c = GetParam();
    const std::string path = SourceDir() + "/examples/benzene.xyz";
    kxDesktopRun run({path});
    const kxDesktopWindow main = AwaitFirstPicture(run, Name(path));
    if (HasFailure()) return;
    PointAtTheView(run.Pid(), main);
    if (kxDesktopManaged()) FocusOn(run.Pid(), main);
    PressKeys(c.keys);
    AwaitPainted(run, c.title);
    if (HasFailure()) return;
    // The toolkit sizes the chooser as it maps it, and the program fits it afterwards: it holds
    // once it has stood still for a second.
    ExpectSoonAndStaying(run, [&c](const std::vector<kxDesktopWindow>& windows) -> std::string {
        const kxDesktopWindow* chooser = Titled(windows, c.title);
        if (!chooser) return "no window titled \"" + c.title + "\"";
        const kxScreenRect area = kxDesktopWorkArea();
        if (!area.Contains(chooser->frame))
            return "the chooser stands at " + Frame(chooser->frame) + ", not inside the work area " + Frame(area);
        return std::string();
    });
}

INSTANTIATE_TEST_SUITE_P(
    Entries, FileChooserFromTheMenu,
    ::testing::Values(ChooserCase{"open", {"ctrl+o"}, "Open Molecule"},
                      ChooserCase{"load_script", {"F10", "Down", "Down", "Return"}, "Load Script"},
                      ChooserCase{"load_gom", {"F10", "Down", "Down", "Down", "Return"}, "Load GenericOutputModule"}),
    [](const ::testing::TestParamInfo<ChooserCase>& info) { return std::string(info.param.name); });

}  // namespace
