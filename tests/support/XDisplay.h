// The few Xlib helpers the tests that read the X display share: the test's own connection, a
// window's property as bytes, and a scope in which a window that goes while it is looked at is
// simply not found. Include it after every header of the widget library (Xlib's names None,
// Status, Bool ... clash with others'), only from files compiled on their own.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstddef>
#include <sstream>
#include <string>
#include <unordered_map>
#include <algorithm>

namespace kxtestx {

// The test program's own connection to the display in DISPLAY (null without one).
inline Display* Connection()
{
    static Display* display = XOpenDisplay(nullptr);
    return display;
}

// The value of a window's property as bytes, or false.
inline bool Property(Display* d, Window w, const char* name, Atom type, std::string* out)
{
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom atom = XInternAtom(d, name, False);
    if (XGetWindowProperty(d, w, atom, 0, 1 << 20, False, type, &actual, &format, &count, &after, &data) != Success)
        return false;
    const bool found = actual != 0 && data;
    // Xlib hands 32-bit items over as longs.
    const size_t item = format == 32 ? sizeof(long) : size_t(format / 8);
    if (found && out) out->assign(reinterpret_cast<const char*>(data), count * item);
    if (data) XFree(data);
    return found;
}

// Xlib's own handler would end the test program at a window that went while it was looked at.
inline int IgnoreError(Display*, XErrorEvent*) { return 0; }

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

// Whether the screen shows a drawn toolkit window over the area (x, y, width, height) of the
// screen rather than an empty, unpainted one: an unpainted window shows its background (black, or
// white) or what lay there before, one colour over nearly all of it, while any window the toolkit
// drew holds text, edges and shading. `why` says what the screen shows otherwise.
inline bool LooksPainted(Display* d, int x, int y, int width, int height, std::string* why = nullptr)
{
    std::unordered_map<unsigned long, size_t> seen;
    size_t counted = 0;
    if (d) {
        XWindowAttributes root;
        XGetWindowAttributes(d, DefaultRootWindow(d), &root);
        // What lies off the screen shows nothing.
        const int left = std::max(0, x), top = std::max(0, y);
        const int right = std::min(root.width, x + width), bottom = std::min(root.height, y + height);
        IgnoredErrors quiet(d);
        XImage* image = right > left && bottom > top ? XGetImage(d, DefaultRootWindow(d), left, top,
                                                                 unsigned(right - left), unsigned(bottom - top),
                                                                 AllPlanes, ZPixmap)
                                                     : nullptr;
        if (image) {
            for (int j = 0; j < bottom - top; ++j)
                for (int i = 0; i < right - left; ++i) ++seen[XGetPixel(image, i, j) & 0xffffff];
            counted = size_t(right - left) * size_t(bottom - top);
            XDestroyImage(image);
        }
    }
    unsigned long commonest = 0;
    size_t most = 0;
    for (const auto& [colour, count] : seen)
        if (count > most) commonest = colour, most = count;
    const double share = counted ? double(most) / double(counted) : 0.0;
    // Black is what an unpainted window shows, but also the background of a view drawn with a small
    // molecule in it: black over most of the area is unpainted only where hardly anything else is.
    const bool drawnOnBlack = seen.size() >= 16 && share < 0.99;
    const bool painted = counted > 0 && seen.size() >= 4 && share < 0.995 && (commonest != 0 || drawnOnBlack);
    if (!painted && why) {
        std::ostringstream s;
        s << "the area " << width << "x" << height << "+" << x << "+" << y << " shows " << seen.size()
          << " colours, the commonest #" << std::hex << commonest << std::dec << " over " << int(share * 100.0 + 0.5)
          << "%";
        *why = s.str();
    }
    return painted;
}

}  // namespace kxtestx
