// When a view may skip a paint. The GTK port draws a window that has its own native GL surface
// twice when the window maps or its parent is exposed: once as a child of the parent's drawing
// and once for the surface's own expose, in the same frame of GTK's frame clock, with nothing
// handled in between. On a software renderer the second picture of a big structure costs as
// much as the first, and shows exactly what is already on the screen.
#pragma once

#include <cstdint>

class wxWindow;

struct kxPaintStamp {
    int64_t frame = -1;   // frame of the window's frame clock; -1 where it cannot be told
    uint64_t events = 0;  // events the program had handled, paints not counted
    int width = 0, height = 0;
};

// Starts counting the events the program handles (once per process; later calls do nothing).
void kxCountEvents();

// The stamp of `window` now.
kxPaintStamp kxStampPaint(wxWindow* window);

// True when `now` falls in the same frame-clock frame as the picture stamped `last`, with no
// event handled since and the same size: the picture on the screen is still the one asked for.
bool kxSamePicture(const kxPaintStamp& last, const kxPaintStamp& now);
