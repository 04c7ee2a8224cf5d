// Korvix started as a person starts it, and the screen read back as a person sees it: the built
// program as a process of its own, with a fresh home folder and the arguments given, on the X
// display of the test (DISPLAY), under whatever window manager runs there. Nothing here sizes,
// moves or waits on the program's behalf: a test polls what the X server shows until the state it
// expects is there or its time limit has passed. Input, where a test needs it, goes through the X
// server (the XTest extension) as a keyboard's or a mouse's would.
//
// The calls talk to the X server on a connection of their own and need no toolkit.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct kxScreenRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool Empty() const { return width <= 0 || height <= 0; }
    bool Contains(const kxScreenRect& r) const
    {
        return r.x >= x && r.y >= y && r.x + r.width <= x + width && r.y + r.height <= y + height;
    }
};

// The built korvix, running.
class kxDesktopRun {
public:
    // Starts it with `arguments` in the folder `folder` (the checkout's top folder when empty),
    // with a fresh empty HOME and standard output and error kept in files of that home.
    explicit kxDesktopRun(const std::vector<std::string>& arguments, const std::string& folder = "");
    // Ends the program if it still runs (asked to end, then killed).
    ~kxDesktopRun();
    kxDesktopRun(const kxDesktopRun&) = delete;
    kxDesktopRun& operator=(const kxDesktopRun&) = delete;

    pid_t Pid() const { return pid_; }
    const std::string& Home() const { return home_; }
    bool Running();
    // Waits up to `seconds` for the program to end by itself: its exit status, 128 plus the signal
    // that ended it, or -1 when it still runs.
    int EndedWithin(double seconds);
    // What the program wrote on standard error so far.
    std::string Errors() const;

private:
    pid_t pid_ = -1;
    int status_ = -1;
    std::string home_;
};

// A shown top-level window of a program, as the X server has it: its title, the frame a window
// manager put around it (the window itself where nothing frames it) and the program's own window.
struct kxDesktopWindow {
    unsigned long id = 0;
    std::string title;
    kxScreenRect frame, inside;
};

// The shown top-level windows of the process `pid` (by the process id the toolkit names on each),
// from the lowest to the one on top as they stack on the screen.
std::vector<kxDesktopWindow> kxDesktopWindows(pid_t pid);
// The shown window of `pid` whose title starts with `title`; false when there is none.
bool kxDesktopWindowTitled(pid_t pid, const std::string& title, kxDesktopWindow* window);
// The largest shown window inside `window` that has an X window of its own: the GL view of a
// window that holds one. Empty when there is none.
kxScreenRect kxDesktopView(const kxDesktopWindow& window);
// True when the keyboard's input goes to `window` (or a window inside it).
bool kxDesktopHasFocus(const kxDesktopWindow& window);
// Where the keyboard is: the focused X window and the titled window it lies in.
std::string kxDesktopFocusDescribed();
// True when `window` has the screen's own visual. A server with OpenGL may offer other visuals of
// the same depth; a toolkit window made with one of them showed black on such a server until it
// was moved, however it was drawn.
bool kxDesktopHasScreenVisual(const kxDesktopWindow& window);
// The size of the screen.
kxScreenRect kxDesktopScreen();
// The part of the screen that windows are given: the screen less the panels a window manager
// keeps (its _NET_WORKAREA); the whole screen where nothing says otherwise.
kxScreenRect kxDesktopWorkArea();
// True when a window manager manages the screen.
bool kxDesktopManaged();

// The pixels the screen shows over `area` (cut to the screen), as 0xRRGGBB.
class kxScreenPixels {
public:
    explicit kxScreenPixels(const kxScreenRect& area);
    const kxScreenRect& Area() const { return area_; }
    bool Empty() const { return pixels_.empty(); }
    uint32_t At(int x, int y) const { return pixels_[size_t(y) * size_t(area_.width) + size_t(x)]; }
    // Leaves the pixels under `r` (another window lying over the area) out of what follows.
    void Leave(const kxScreenRect& r);
    size_t Colours() const;
    // The commonest colour and the share of the area it covers.
    uint32_t Commonest(double* share = nullptr) const;
    // The share of the area that differs from `colour` by more than `tolerance` in some channel.
    double ShareOtherThan(uint32_t colour, int tolerance = 0) const;

private:
    void Each(const std::function<void(uint32_t)>& use) const;
    kxScreenRect area_;
    std::vector<uint32_t> pixels_;
    std::vector<bool> left_;
};

// Whether a toolkit window shows what it was drawn with rather than an empty, unpainted area: more
// than a few colours, and no single black, white or other colour filling all of it. `why` says
// what the screen shows otherwise.
bool kxLooksPainted(const kxScreenRect& area, std::string* why = nullptr);

// Polls `state` until it holds or `seconds` have passed; true when it held.
bool kxPollUntil(double seconds, const std::function<bool()>& state);

// Input as a person gives it. A chord names keys joined by '+', the modifiers first, with X's key
// names: "ctrl+q", "Return", "Escape", "Tab", "alt+F4", "shift+Tab".
void kxDesktopKeys(const std::string& chord);
// Types `text` key by key (characters of a US keyboard).
void kxDesktopType(const std::string& text);
// Moves the pointer to (x, y) of the screen, and there presses and lets go of a button (1 the left,
// 2 the middle, 3 the right).
void kxDesktopPointTo(int x, int y);
void kxDesktopClick(int x, int y, unsigned button = 1);
// Presses a button at (x0, y0), moves the pointer to (x1, y1) with it held and lets go there, as a
// person drags a window by its title bar.
void kxDesktopDrag(int x0, int y0, int x1, int y1, unsigned button = 1);
