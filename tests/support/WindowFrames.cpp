/*
 * Reads windows, titles, stacking order and pixels from the X server over the test's own
 * connection. Where a window manager publishes its lists on the root window these are used,
 * otherwise the root's direct children stand in for them. kxTestWindowFrames feeds the lookups by
 * title, which then choose a window by name and, in two of them, by distance. Without a display
 * the functions return empty, false or zero, and errors from windows that vanish during a query
 * are ignored for the length of a scope.
 */
#include "support/WindowFrames.h"

// Xlib's names (None, Status, Bool ...) would clash with the widget library's: it comes last, and
// this file is compiled on its own.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "support/XDisplay.h"

namespace {

using kxtestx::Connection;
using kxtestx::IgnoredErrors;
using kxtestx::Property;





// Prefers the UTF-8 title and falls back to the older WM_NAME, whose copy from Xlib has to be
// freed here. A window with neither gives an empty string.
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
    // A property of another type counts as found but brings no bytes, hence the second test.
    return Property(d, DefaultRootWindow(d), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, &check) && !check.empty();
}

std::vector<kxTestFrame> kxTestWindowFrames()
{
    std::vector<kxTestFrame> out;
    Display* d = Connection();
    if (!d) return out;
    IgnoredErrors quiet(d);
    const Window root = DefaultRootWindow(d);
    // The program's own window, where it is and whether it shows.
    auto inside = [&](Window w, wxRect* r) {
        XWindowAttributes a;
        int x = 0, y = 0;
        Window child = 0;
        // IsViewable also requires every ancestor to be mapped. The position is translated to the
        // root because a.x and a.y count from the parent, which may be the manager's frame.
        if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable ||
            !XTranslateCoordinates(d, w, root, 0, 0, &x, &y, &child))
            return false;
        *r = wxRect(x, y, a.width, a.height);
        return true;
    };
    // A window manager lists the windows it manages, and tells each one the width of the frame it
    // put around it (left, right, top, bottom).
    std::string list;
    if (Property(d, root, "_NET_CLIENT_LIST", XA_WINDOW, &list)) {
        // Xlib hands 32-bit items over as longs, so the list is stepped in sizeof(long), not in
        // four bytes.
        const auto* ids = reinterpret_cast<const long*>(list.data());
        for (size_t k = 0; k < list.size() / sizeof(long); ++k) {
            const Window w = Window(ids[k]);
            wxRect r;
            if (!inside(w, &r)) continue;
            std::string extents;
            // The zeros stay when the manager tells no extents, and the frame then equals the
            // inner window.
            long e[4] = {0, 0, 0, 0};
            if (Property(d, w, "_NET_FRAME_EXTENTS", XA_CARDINAL, &extents) && extents.size() >= sizeof e)
                std::memcpy(e, extents.data(), sizeof e);
            // With extents 1, 1, 30, 1 an inner window at (101, 130) of 400x300 gets a frame at
            // (100, 100) of 402x331.
            out.push_back({TitleOf(d, w), wxRect(r.x - int(e[0]), r.y - int(e[2]), r.width + int(e[0] + e[1]),
                                                 r.height + int(e[2] + e[3])), r});
        }
        // Returns even when the list held nothing shown: under a manager the root's children can
        // be its frames rather than the program's windows.
        return out;
    }
    // Without one, each window the program shows is a window of the root, unframed.
    Window rootOut = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(d, root, &rootOut, &parent, &children, &n)) return out;
    for (unsigned int i = 0; i < n; ++i) {
        wxRect r;
        if (inside(children[i], &r)) out.push_back({TitleOf(d, children[i]), r, r});
    }
    if (children) XFree(children);
    return out;
}

bool kxTestWindowFrame(const wxString& title, const wxRect& near, wxRect* frame, const std::vector<kxTestFrame>* frames)
{
    // The display is asked only when no list is given, so a caller can look up several titles in
    // one snapshot.
    const std::vector<kxTestFrame> now = frames ? std::vector<kxTestFrame>() : kxTestWindowFrames();
    const std::string wanted(title.utf8_str());
    bool found = false;
    long best = 0;
    for (const kxTestFrame& f : frames ? *frames : now) {
        if (f.title != wanted) continue;
        // How far the program's own window lies from the one asked about.
        const long distance = std::labs(long(f.inside.x + f.inside.width / 2) - (near.x + near.width / 2)) +
                              std::labs(long(f.inside.y + f.inside.height / 2) - (near.y + near.height / 2));
        // The distance is the sum of the horizontal and vertical gaps between the centres. For a
        // centre of (200, 150), a window centred at (210, 150) scores 10 and beats one at (200,
        // 300) with 150. On a tie the earlier one in the list stays.
        if (found && distance >= best) continue;
        found = true;
        best = distance;
        *frame = f.frame;
    }
    // Without a match *frame is left as it was.
    return found;
}

std::vector<std::string> kxTestStackedTitles()
{
    std::vector<std::string> out;
    Display* d = Connection();
    if (!d) return out;
    IgnoredErrors quiet(d);
    const Window root = DefaultRootWindow(d);
    auto shown = [&](Window w) {
        XWindowAttributes a;
        return XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable;
    };
    // A window manager keeps the order of the windows it manages, lowest first.
    std::string list;
    // As above, a published list is final, and the root's children are asked only when there is
    // none.
    if (Property(d, root, "_NET_CLIENT_LIST_STACKING", XA_WINDOW, &list)) {
        const auto* ids = reinterpret_cast<const long*>(list.data());
        for (size_t k = 0; k < list.size() / sizeof(long); ++k)
            if (shown(Window(ids[k]))) out.push_back(TitleOf(d, Window(ids[k])));
        return out;
    }
    // Without one, the root's children are listed lowest first.
    Window rootOut = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(d, root, &rootOut, &parent, &children, &n)) return out;
    for (unsigned int i = 0; i < n; ++i)
        if (shown(children[i])) out.push_back(TitleOf(d, children[i]));
    if (children) XFree(children);
    return out;
}

size_t kxTestShownColours(const wxString& title)
{
    const std::vector<kxTestFrame> frames = kxTestWindowFrames();
    Display* d = Connection();
    if (!d) return 0;
    const std::string wanted = title.utf8_string();
    for (const kxTestFrame& f : frames) {
        // The first window with this title and a non-empty area decides; there is no choice by
        // position here.
        if (f.title != wanted || f.inside.width < 1 || f.inside.height < 1) continue;
        IgnoredErrors quiet(d);
        // Read from the root rather than the window, so that whatever overlaps it is counted as
        // well. An area reaching past the screen's edge makes the server refuse the request, which
        // ends as 0 below.
        XImage* image = XGetImage(d, DefaultRootWindow(d), f.inside.x, f.inside.y, unsigned(f.inside.width),
                                  unsigned(f.inside.height), AllPlanes, ZPixmap);
        if (!image) return 0;
        // Raw pixel values are compared, without turning them into RGB.
        std::set<unsigned long> colours;
        for (int y = 0; y < f.inside.height; ++y)
            for (int x = 0; x < f.inside.width; ++x) colours.insert(XGetPixel(image, x, y));
        XDestroyImage(image);
        return colours.size();
    }
    return 0;
}

bool kxTestShownPainted(const wxString& title, const wxRect& near, std::string* why)
{
    const std::vector<kxTestFrame> frames = kxTestWindowFrames();
    const std::string wanted(title.utf8_str());
    // Points into frames, which therefore has to live until the pixels have been looked at.
    const kxTestFrame* nearest = nullptr;
    long best = 0;
    for (const kxTestFrame& f : frames) {
        if (f.title != wanted) continue;
        // The same measure as in kxTestWindowFrame, so both choose the same window from the same
        // list.
        const long distance = std::labs(long(f.inside.x + f.inside.width / 2) - (near.x + near.width / 2)) +
                              std::labs(long(f.inside.y + f.inside.height / 2) - (near.y + near.height / 2));
        if (nearest && distance >= best) continue;
        nearest = &f;
        best = distance;
    }
    if (!nearest) {
        if (why) *why = "no window of that title is shown";
        return false;
    }
    const wxRect& r = nearest->inside;
    // A match means the connection exists, since the list came through it. Unlike
    // kxTestShownColours, this check clips the area to the screen, so a window partly outside is
    // judged by its visible part. *why is written only when the answer is false.
    return kxtestx::LooksPainted(Connection(), r.x, r.y, r.width, r.height, why);
}
