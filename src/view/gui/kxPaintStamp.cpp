#include "view/gui/kxPaintStamp.h"

#include <wx/event.h>
#include <wx/eventfilter.h>
#include <wx/window.h>

#include <atomic>

#ifdef __WXGTK3__
#include <dlfcn.h>
#endif

namespace {

std::atomic<uint64_t> handled{0};
bool counting = false;

// Every event but the paints themselves: a paint changes no scene, and the paints of the frame's
// other windows come between the two paints of a view.
class EventCounter : public wxEventFilter {
public:
    int FilterEvent(wxEvent& event) override
    {
        const wxEventType type = event.GetEventType();
        if (type != wxEVT_PAINT && type != wxEVT_ERASE_BACKGROUND && type != wxEVT_NC_PAINT)
            handled.fetch_add(1, std::memory_order_relaxed);
        return Event_Skip;
    }
};

// The frame counter of the window's frame clock, looked up at run time: the widget library is
// linked against GTK, this program only against the widget library.
int64_t FrameOf(wxWindow* window)
{
#ifdef __WXGTK3__
    using ClockOf = void* (*)(void*);
    using CounterOf = int64_t (*)(void*);
    static const ClockOf clockOf = reinterpret_cast<ClockOf>(dlsym(RTLD_DEFAULT, "gtk_widget_get_frame_clock"));
    static const CounterOf counterOf =
        reinterpret_cast<CounterOf>(dlsym(RTLD_DEFAULT, "gdk_frame_clock_get_frame_counter"));
    if (!clockOf || !counterOf || !window || !window->GetHandle()) return -1;
    void* clock = clockOf(window->GetHandle());
    return clock ? counterOf(clock) : -1;
#else
    (void)window;
    return -1;
#endif
}

}  // namespace

void kxCountEvents()
{
    if (counting) return;
    counting = true;
    // Kept for the life of the process: the widget library holds on to it.
    wxEvtHandler::AddFilter(new EventCounter);
}

kxPaintStamp kxStampPaint(wxWindow* window)
{
    kxPaintStamp s;
    s.frame = counting ? FrameOf(window) : -1;
    s.events = handled.load(std::memory_order_relaxed);
    if (window) window->GetClientSize(&s.width, &s.height);
    return s;
}

bool kxSamePicture(const kxPaintStamp& last, const kxPaintStamp& now)
{
    return last.frame >= 0 && now.frame == last.frame && now.events == last.events && now.width == last.width &&
           now.height == last.height;
}
