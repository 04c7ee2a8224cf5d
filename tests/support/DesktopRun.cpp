/*
 * Starts the built program as a child process, then observes and drives it from outside through
 * the X server. The run object owns the process and its temporary home, while the free functions
 * find the process's windows by pid, measure them and read the focus. Pixel statistics come from a
 * one-time copy of the screen taken when the pixel object is built, so a later state needs a new
 * object. Synthetic keys and buttons go to whatever has the focus or lies under the pointer, so a
 * test brings the right window there first. Without a display connection the queries return empty
 * or false results and the input calls do nothing.
 */
#include "support/DesktopRun.h"

#include "support/TestSupport.h"

// Xlib's names (None, Status, Bool ...) clash with other libraries': this file is compiled on its
// own and includes nothing of the widget library.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <unordered_map>

#include "support/XDisplay.h"

namespace {

using kxtestx::Connection;
using kxtestx::IgnoredErrors;
using kxtestx::Property;





// Xlib hands out 32-bit property items as C longs, whatever the size of a long, so the bytes are
// counted in sizeof(long): with 8-byte longs, 32 bytes make 4 values. A property that can't be
// read gives an empty vector, which callers take as not set.
std::vector<long> Longs(Display* d, Window w, const char* name, Atom type)
{
    std::string bytes;
    std::vector<long> out;
    if (!Property(d, w, name, type, &bytes)) return out;
    out.resize(bytes.size() / sizeof(long));
    if (!out.empty()) std::memcpy(out.data(), bytes.data(), out.size() * sizeof(long));
    return out;
}

// Prefers the UTF-8 title and falls back to the older WM_NAME, whose string Xlib allocates and the
// caller must free. A window with neither has an empty title.
std::string TitleOf(Display* d, Window w)
{
    std::string title;
    if (Property(d, w, "_NET_WM_NAME", XInternAtom(d, "UTF8_STRING", False), &title)) return title;
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name) {
        title = name;
        XFree(name);
    }
    return title;
}

// IsViewable also requires every ancestor to be mapped, so a mapped child of a hidden window fails
// here.
bool Viewable(Display* d, Window w, XWindowAttributes* a)
{
    return XGetWindowAttributes(d, w, a) && a->map_state == IsViewable;
}

// Where `w` lies on the screen, when it is shown.
bool Placed(Display* d, Window w, kxScreenRect* r)
{
    XWindowAttributes a;
    int x = 0, y = 0;
    Window child = 0;
    // The attributes' own x and y are relative to the parent, which may be a window manager's
    // frame, so the window's corner is translated to root coordinates instead. On failure `r`
    // stays as it was.
    if (!Viewable(d, w, &a) || !XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child)) return false;
    *r = {x, y, a.width, a.height};
    return true;
}

void Pause(double seconds)
{
    std::this_thread::sleep_for(std::chrono::microseconds(long(seconds * 1e6)));
}

}  // namespace

// Returns right after the fork without waiting for a window. A start that fails shows up later as
// the child's exit status: 126 when the folder can't be entered, 127 when the program can't be
// executed.
kxDesktopRun::kxDesktopRun(const std::vector<std::string>& arguments, const std::string& folder)
{
    char pattern[] = "/tmp/korvix-desktop-XXXXXX";
    if (const char* made = ::mkdtemp(pattern)) home_ = made;
    const std::string program = KorvixProgram();
    const std::string where = folder.empty() ? SourceDir() : folder;
    const std::string out = home_ + "/stdout.txt", err = home_ + "/stderr.txt";
    // The program's path comes first, as argv[0]. The argv built in the child points into these
    // strings, so they have to live until execv.
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    pid_ = ::fork();
    if (pid_ == 0) {
        // The child: nothing but system calls until exec.
        if (::chdir(where.c_str()) != 0) ::_exit(126);
        ::setenv("HOME", home_.c_str(), 1);
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Descriptors 1 and 2 stay open across exec, so the program writes to the files without
        // knowing it.
        if (o >= 0) ::dup2(o, 1);
        if (e >= 0) ::dup2(e, 2);
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
}

// The home folder goes last, after the program has had up to five seconds to end by itself and up
// to five more after being killed, because a running program could still write there.
kxDesktopRun::~kxDesktopRun()
{
    if (Running()) {
        ::kill(pid_, SIGTERM);
        if (EndedWithin(5) < 0) {
            ::kill(pid_, SIGKILL);
            EndedWithin(5);
        }
    }
    // With an error code remove_all reports file system errors instead of throwing them, which
    // matters in a destructor.
    std::error_code ignored;
    if (!home_.empty()) std::filesystem::remove_all(home_, ignored);
}

// Also collects the child once it has ended. From then on `status_` is 0 or more and the pid is
// neither waited for nor signalled again, since the system may give it to another process.
bool kxDesktopRun::Running()
{
    if (pid_ <= 0 || status_ >= 0) return false;
    int status = 0;
    const pid_t got = ::waitpid(pid_, &status, WNOHANG);
    if (got == 0) return true;
    // A program that exits with 3 gives 3, and one killed by signal 9 gives 128 + 9 = 137. A
    // failed waitpid counts as ended, with 255, so that no caller waits for it forever.
    status_ = got < 0 ? 255 : WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return false;
}

// Relies on Running() to store the status. The last call catches a program that ended just after
// the polling gave up.
int kxDesktopRun::EndedWithin(double seconds)
{
    kxPollUntil(seconds, [&] { return !Running(); });
    return Running() ? -1 : status_;
}

std::string kxDesktopRun::Errors() const
{
    std::ifstream in(home_ + "/stderr.txt");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<kxDesktopWindow> kxDesktopWindows(pid_t pid)
{
    std::vector<kxDesktopWindow> out;
    Display* d = Connection();
    if (!d) return out;
    // A window can be destroyed between being listed and being asked about, and Xlib's default
    // handler ends the whole process on such an error.
    IgnoredErrors quiet(d);
    const Window root = DefaultRootWindow(d);
    // A window manager keeps the order of the windows it manages, lowest first; without one the
    // root's children, the program's own windows, stack in the order the root lists them.
    std::vector<Window> stacked;
    for (long w : Longs(d, root, "_NET_CLIENT_LIST_STACKING", XA_WINDOW)) stacked.push_back(Window(w));
    const bool managed = !stacked.empty();
    // The list is also empty when a manager runs but has no windows yet; the root's children are
    // then looked at in the same way.
    if (!managed) {
        Window rootOut = 0, parent = 0, *children = nullptr;
        unsigned int n = 0;
        if (XQueryTree(d, root, &rootOut, &parent, &children, &n))
            for (unsigned int i = 0; i < n; ++i) stacked.push_back(children[i]);
        if (children) XFree(children);
    }
    for (Window client : stacked) {
        const std::vector<long> owner = Longs(d, client, "_NET_WM_PID", XA_CARDINAL);
        // Windows that carry no process id are skipped, as are those of other processes.
        if (owner.empty() || pid_t(owner[0]) != pid) continue;
        kxDesktopWindow window;
        if (!Placed(d, client, &window.inside)) continue;
        window.id = client;
        window.title = TitleOf(d, client);
        // The width of the frame the manager put around the window: left, right, top, bottom.
        std::vector<long> e = Longs(d, client, "_NET_FRAME_EXTENTS", XA_CARDINAL);
        // A missing property becomes four zeros, which makes the frame equal to the window itself.
        e.resize(4, 0);
        // For example, a window at (105, 130) of 400 x 300 with extents 5, 5, 30, 5 has its frame
        // at (100, 100), 410 x 335.
        window.frame = {window.inside.x - int(e[0]), window.inside.y - int(e[2]),
                        window.inside.width + int(e[0] + e[1]), window.inside.height + int(e[2] + e[3])};
        out.push_back(window);
    }
    return out;
}

// Matches by prefix, so "Save" also finds "Save as". Of several matches the lowest in the stack
// wins, and `window` is left alone when there is none.
bool kxDesktopWindowTitled(pid_t pid, const std::string& title, kxDesktopWindow* window)
{
    for (const kxDesktopWindow& w : kxDesktopWindows(pid)) {
        if (w.title.compare(0, title.size(), title) != 0) continue;
        *window = w;
        return true;
    }
    return false;
}

// Walks the whole tree below the window, without counting the window itself. On equal areas the
// one met first stays, so a parent wins over a child that fills it.
kxScreenRect kxDesktopView(const kxDesktopWindow& window)
{
    Display* d = Connection();
    kxScreenRect best;
    if (!d) return best;
    IgnoredErrors quiet(d);
    std::function<void(Window)> walk = [&](Window w) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(d, w, &root, &parent, &children, &n)) return;
        for (unsigned int i = 0; i < n; ++i) {
            kxScreenRect r;
            XWindowAttributes a;
            // InputOnly windows show no pixels and can't have children that do, so their whole
            // branch is skipped.
            if (!XGetWindowAttributes(d, children[i], &a) || a.c_class != InputOutput) continue;
            if (!Placed(d, children[i], &r)) continue;
            if (long(r.width) * r.height > long(best.width) * best.height) best = r;
            walk(children[i]);
        }
        if (children) XFree(children);
    };
    walk(Window(window.id));
    return best;
}

// The focus may be None or PointerRoot, which are not real windows; the walk doesn't start for
// them and the answer is false.
bool kxDesktopHasFocus(const kxDesktopWindow& window)
{
    Display* d = Connection();
    if (!d) return false;
    IgnoredErrors quiet(d);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    // Up from the focused window (GTK focuses a child of its top-level) to the root.
    for (Window w = focus; w && w != PointerRoot && w != DefaultRootWindow(d);) {
        if (w == Window(window.id)) return true;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(d, w, &root, &parent, &children, &n)) return false;
        if (children) XFree(children);
        w = parent;
    }
    return false;
}

// Meant for failure messages. Climbs from the focused window to the nearest ancestor with a title;
// if none has one, only the id is given. Both ids are in hex, since std::hex stays set on the
// stream.
std::string kxDesktopFocusDescribed()
{
    Display* d = Connection();
    if (!d) return "no display";
    IgnoredErrors quiet(d);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    if (focus == 0) return "nothing";
    if (focus == PointerRoot) return "the window under the pointer";
    std::ostringstream s;
    s << std::hex << "0x" << focus;
    for (Window w = focus; w && w != DefaultRootWindow(d);) {
        const std::string title = TitleOf(d, w);
        if (!title.empty()) {
            s << " in \"" << title << "\" (0x" << w << ")";
            break;
        }
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(d, w, &root, &parent, &children, &n)) break;
        if (children) XFree(children);
        w = parent;
    }
    return s.str();
}

kxScreenRect kxDesktopScreen()
{
    Display* d = Connection();
    if (!d) return {};
    return {0, 0, DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d))};
}

kxScreenRect kxDesktopWorkArea()
{
    const kxScreenRect screen = kxDesktopScreen();
    Display* d = Connection();
    if (!d) return screen;
    IgnoredErrors quiet(d);
    // x, y, width, height of each desktop; the first one's is the one windows open on.
    const std::vector<long> area = Longs(d, DefaultRootWindow(d), "_NET_WORKAREA", XA_CARDINAL);
    // Fewer than four values or an area without size can't be used, so the whole screen stands in.
    if (area.size() < 4 || area[2] <= 0 || area[3] <= 0) return screen;
    return {int(area[0]), int(area[1]), int(area[2]), int(area[3])};
}

// Looks for the property that window managers following the EWMH convention set on the root; one
// that doesn't set it counts as absent.
bool kxDesktopManaged()
{
    Display* d = Connection();
    if (!d) return false;
    IgnoredErrors quiet(d);
    return !Longs(d, DefaultRootWindow(d), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty();
}

kxScreenPixels::kxScreenPixels(const kxScreenRect& area)
{
    const kxScreenRect screen = kxDesktopScreen();
    // XGetImage fails for a rectangle that reaches beyond the root window, so the area is cut
    // first: x = -10 with width 100 becomes x = 0 with width 90. An area wholly off the screen
    // ends up with size 0.
    const int x0 = std::max(area.x, 0), y0 = std::max(area.y, 0);
    const int x1 = std::min(area.x + area.width, screen.width), y1 = std::min(area.y + area.height, screen.height);
    area_ = {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
    Display* d = Connection();
    if (!d || area_.Empty()) return;
    IgnoredErrors quiet(d);
    XImage* image = XGetImage(d, DefaultRootWindow(d), area_.x, area_.y, unsigned(area_.width),
                              unsigned(area_.height), AllPlanes, ZPixmap);
    if (!image) return;
    // Sized only once the image is there, so a failed capture leaves Empty() true.
    pixels_.resize(size_t(area_.width) * size_t(area_.height));
    // The server's pixel layout, whatever its depth: each channel by its mask.
    auto channel = [](unsigned long p, unsigned long mask) {
        // Without this a zero mask would keep the search for its lowest set bit going forever.
        if (!mask) return 0u;
        int shift = 0;
        while (!((mask >> shift) & 1)) ++shift;
        // Scales any channel width to 0..255. With the 5-bit mask 0xF800 the shift is 11 and the
        // top value 31, so 31 becomes 255 and 16 becomes 131.
        const unsigned long v = (p & mask) >> shift, top = mask >> shift;
        return unsigned(v * 255 / top);
    };
    for (int y = 0; y < area_.height; ++y)
        for (int x = 0; x < area_.width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            pixels_[size_t(y) * size_t(area_.width) + size_t(x)] =
                channel(p, image->red_mask) << 16 | channel(p, image->green_mask) << 8 | channel(p, image->blue_mask);
        }
    XDestroyImage(image);
}

// Takes screen coordinates, unlike At(), which counts from the corner of the captured area. Parts
// of `r` outside the area are ignored, and marks from earlier calls remain.
void kxScreenPixels::Leave(const kxScreenRect& r)
{
    left_.resize(pixels_.size(), false);
    for (int y = std::max(r.y, area_.y); y < std::min(r.y + r.height, area_.y + area_.height); ++y)
        for (int x = std::max(r.x, area_.x); x < std::min(r.x + r.width, area_.x + area_.width); ++x)
            left_[size_t(y - area_.y) * size_t(area_.width) + size_t(x - area_.x)] = true;
}

// `left_` is empty until the first Leave(), and then every pixel counts. All the statistics go
// through here, so they agree on what is left out.
void kxScreenPixels::Each(const std::function<void(uint32_t)>& use) const
{
    for (size_t i = 0; i < pixels_.size(); ++i)
        if (left_.empty() || !left_[i]) use(pixels_[i]);
}

size_t kxScreenPixels::Colours() const
{
    std::unordered_map<uint32_t, size_t> seen;
    Each([&](uint32_t p) { ++seen[p]; });
    return seen.size();
}

// The share is taken of the pixels not left out, and is 0 when none remain. Between equally common
// colours the map's order decides, which is unspecified.
uint32_t kxScreenPixels::Commonest(double* share) const
{
    std::unordered_map<uint32_t, size_t> seen;
    size_t counted = 0;
    Each([&](uint32_t p) {
        ++seen[p];
        ++counted;
    });
    uint32_t best = 0;
    size_t most = 0;
    for (const auto& [colour, count] : seen)
        if (count > most) {
            best = colour;
            most = count;
        }
    if (share) *share = counted == 0 ? 0.0 : double(most) / double(counted);
    return best;
}

// A pixel counts once, however many channels differ, and a difference equal to the tolerance still
// passes. With tolerance 8, 0x202830 differs from 0x202020: green is off by exactly 8, but blue by
// 16.
double kxScreenPixels::ShareOtherThan(uint32_t colour, int tolerance) const
{
    size_t other = 0, counted = 0;
    Each([&](uint32_t p) {
        ++counted;
        for (int shift : {0, 8, 16})
            if (std::abs(int((p >> shift) & 255) - int((colour >> shift) & 255)) > tolerance) {
                ++other;
                break;
            }
    });
    return counted == 0 ? 0.0 : double(other) / double(counted);
}

bool kxLooksPainted(const kxScreenRect& area, std::string* why)
{
    return kxtestx::LooksPainted(Connection(), area.x, area.y, area.width, area.height, why);
}

// Tests the state before the clock, so it is asked at least once even with 0 seconds, and once
// more after the last pause. A call can therefore overrun by about one pause plus the time `state`
// takes. The steady clock keeps changes of the system time out of it.
bool kxPollUntil(double seconds, const std::function<bool()>& state)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(long(seconds * 1e6));
    while (true) {
        if (state()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        Pause(0.1);
    }
}

namespace {

// Presses (or lets go of) the key that gives `sym`, with shift where the key gives it shifted.
void Key(Display* d, KeySym sym, bool press)
{
    const KeyCode code = XKeysymToKeycode(d, sym);
    if (!code) return;
    // For 'A' the key gives 'a' alone and 'A' with shift, so shift is needed. It goes down before
    // the key and comes up after it, or the program would see the unshifted character.
    const bool shifted = XkbKeycodeToKeysym(d, code, 0, 0) != sym && XkbKeycodeToKeysym(d, code, 0, 1) == sym;
    const KeyCode shift = XKeysymToKeycode(d, XK_Shift_L);
    if (press) {
        if (shifted) XTestFakeKeyEvent(d, shift, True, 0);
        XTestFakeKeyEvent(d, code, True, 0);
    } else {
        XTestFakeKeyEvent(d, code, False, 0);
        if (shifted) XTestFakeKeyEvent(d, shift, False, 0);
    }
    // Xlib buffers requests; syncing makes sure the server has handled the event before the caller
    // pauses.
    XSync(d, False);
}

// X names its keys "Control_L" and the like, so the short modifier names are mapped first;
// anything else must be an X key name.
KeySym SymOf(const std::string& name)
{
    static const std::map<std::string, KeySym> modifiers{
        {"ctrl", XK_Control_L}, {"shift", XK_Shift_L}, {"alt", XK_Alt_L}};
    const auto m = modifiers.find(name);
    if (m != modifiers.end()) return m->second;
    return XStringToKeysym(name.c_str());
}

}  // namespace

// Presses in the order written and lets go in reverse: "ctrl+q" is ctrl down, q down, q up, ctrl
// up. Since '+' separates the names, the plus key itself has to be written "plus".
void kxDesktopKeys(const std::string& chord)
{
    Display* d = Connection();
    if (!d) return;
    std::vector<KeySym> keys;
    std::stringstream words(chord);
    for (std::string word; std::getline(words, word, '+');) keys.push_back(SymOf(word));
    for (KeySym k : keys) Key(d, k, true);
    Pause(0.05);
    for (auto k = keys.rbegin(); k != keys.rend(); ++k) Key(d, *k, false);
    Pause(0.05);
}

void kxDesktopType(const std::string& text)
{
    Display* d = Connection();
    if (!d) return;
    // The cast through unsigned char keeps characters above 127 from turning into huge key symbols
    // where char is signed. A newline is no Latin-1 key symbol and is typed as Return.
    for (char c : text) {
        // Latin-1 characters are their own key symbols.
        const KeySym sym = c == '\n' ? XK_Return : KeySym(static_cast<unsigned char>(c));
        Key(d, sym, true);
        Key(d, sym, false);
        Pause(0.01);
    }
}

void kxDesktopPointTo(int x, int y)
{
    Display* d = Connection();
    if (!d) return;
    XTestFakeMotionEvent(d, DefaultScreen(d), x, y, 0);
    XSync(d, False);
    // Gives the program under the pointer time to react to the motion before a button follows.
    Pause(0.05);
}

void kxDesktopClick(int x, int y, unsigned button)
{
    Display* d = Connection();
    if (!d) return;
    kxDesktopPointTo(x, y);
    XTestFakeButtonEvent(d, button, True, 0);
    XSync(d, False);
    Pause(0.05);
    XTestFakeButtonEvent(d, button, False, 0);
    XSync(d, False);
    Pause(0.05);
}

// Multiplies before dividing, so rounding never shifts the end point: from 100 to 155 the first
// step is 105 and the tenth exactly 155. Each step includes the pause of kxDesktopPointTo, so the
// movement takes at least half a second.
void kxDesktopDrag(int x0, int y0, int x1, int y1, unsigned button)
{
    Display* d = Connection();
    if (!d) return;
    kxDesktopPointTo(x0, y0);
    XTestFakeButtonEvent(d, button, True, 0);
    XSync(d, False);
    Pause(0.1);
    // In steps, as a hand moves: a window manager starts a move once the pointer has gone a few
    // pixels with the button held.
    for (int i = 1; i <= 10; ++i) kxDesktopPointTo(x0 + (x1 - x0) * i / 10, y0 + (y1 - y0) * i / 10);
    Pause(0.1);
    XTestFakeButtonEvent(d, button, False, 0);
    XSync(d, False);
    Pause(0.1);
}

bool kxDesktopHasScreenVisual(const kxDesktopWindow& window)
{
    Display* d = Connection();
    if (!d) return false;
    IgnoredErrors quiet(d);
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, Window(window.id), &a) || !a.visual) return false;
    // Compares the server's visual ids, which tell apart visuals that share the same depth and
    // masks.
    return XVisualIDFromVisual(a.visual) == XVisualIDFromVisual(DefaultVisual(d, DefaultScreen(d)));
}
