#include "support/WindowFrames.h"

// Xlib's names (None, Status, Bool ...) would clash with the widget library's: it comes last, and
// this file is compiled on its own.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <string>

namespace {

Display* Connection()
{
    static Display* display = XOpenDisplay(nullptr);
    return display;
}

// The value of a window's property as bytes, or false.
bool Property(Display* d, Window w, const char* name, Atom type, std::string* out)
{
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom atom = XInternAtom(d, name, False);
    if (XGetWindowProperty(d, w, atom, 0, 1 << 20, False, type, &actual, &format, &count, &after, &data) != Success)
        return false;
    const bool found = actual != 0 && data;
    if (found && out) out->assign(reinterpret_cast<const char*>(data), count * size_t(format / 8));
    if (data) XFree(data);
    return found;
}

// The window of the program inside a frame: the frame itself or the first window under it that
// a window manager marked as managed (WM_STATE); the frame itself when none is.
Window ClientOf(Display* d, Window frame)
{
    if (Property(d, frame, "WM_STATE", AnyPropertyType, nullptr)) return frame;
    Window rootOut = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    Window found = 0;
    if (XQueryTree(d, frame, &rootOut, &parent, &children, &n)) {
        for (unsigned int i = 0; i < n && !found; ++i) {
            const Window c = ClientOf(d, children[i]);
            if (c != children[i] || Property(d, c, "WM_STATE", AnyPropertyType, nullptr)) found = c;
        }
        if (children) XFree(children);
    }
    return found ? found : frame;
}

// A window that goes while it is looked at is simply not found: Xlib's own handler would end the
// program, and the toolkit's is for its own requests.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

class IgnoredErrors {
public:
    explicit IgnoredErrors(Display* d) : d_(d), old_(XSetErrorHandler(IgnoreError)) {}
    ~IgnoredErrors()
    {
        XSync(d_, False);
        XSetErrorHandler(old_);
    }
    IgnoredErrors(const IgnoredErrors&) = delete;
    IgnoredErrors& operator=(const IgnoredErrors&) = delete;

private:
    Display* d_;
    int (*old_)(Display*, XErrorEvent*);
};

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

}  // namespace

bool kxTestWindowManagerRuns()
{
    Display* d = Connection();
    if (!d) return false;
    IgnoredErrors quiet(d);
    std::string check;
    return Property(d, DefaultRootWindow(d), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, &check) && !check.empty();
}

std::vector<kxTestFrame> kxTestWindowFrames()
{
    std::vector<kxTestFrame> out;
    Display* d = Connection();
    if (!d) return out;
    IgnoredErrors quiet(d);
    const Window root = DefaultRootWindow(d);
    Window rootOut = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(d, root, &rootOut, &parent, &children, &n)) return out;
    for (unsigned int i = 0; i < n; ++i) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable) continue;
        const Window client = ClientOf(d, children[i]);
        XWindowAttributes c;
        int cx = 0, cy = 0;
        Window child = 0;
        if (!XGetWindowAttributes(d, client, &c) || !XTranslateCoordinates(d, client, root, 0, 0, &cx, &cy, &child))
            continue;
        out.push_back({TitleOf(d, client), wxRect(a.x, a.y, a.width + 2 * a.border_width, a.height + 2 * a.border_width),
                       wxRect(cx, cy, c.width, c.height)});
    }
    if (children) XFree(children);
    return out;
}

bool kxTestWindowFrame(const wxString& title, const wxRect& near, wxRect* frame, const std::vector<kxTestFrame>* frames)
{
    const std::vector<kxTestFrame> now = frames ? std::vector<kxTestFrame>() : kxTestWindowFrames();
    const std::string wanted(title.utf8_str());
    bool found = false;
    long best = 0;
    for (const kxTestFrame& f : frames ? *frames : now) {
        if (f.title != wanted) continue;
        // How far the program's own window lies from the one asked about.
        const long distance = std::labs(long(f.inside.x + f.inside.width / 2) - (near.x + near.width / 2)) +
                              std::labs(long(f.inside.y + f.inside.height / 2) - (near.y + near.height / 2));
        if (found && distance >= best) continue;
        found = true;
        best = distance;
        *frame = f.frame;
    }
    return found;
}
