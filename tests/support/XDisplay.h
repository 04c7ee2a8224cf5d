// The few Xlib helpers the tests that read the X display share: the test's own connection, a
// window's property as bytes, and a scope in which a window that goes while it is looked at is
// simply not found. Include it after every header of the widget library (Xlib's names None,
// Status, Bool ... clash with others'), only from files compiled on their own.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <string>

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

}  // namespace kxtestx
