/*
 * Keeps the drawing state shared by all targets, maps logical coordinates to device pixels, and
 * implements the target that records calls. Each setter stores its value and then runs the
 * matching hook, even if the value is unchanged. In the recording target, hooks and drawing
 * operations build a Call and send it through Add, which counts it, stamps it with the current
 * state and stores it.
 */
#include "plot/kxDrawTarget.h"

#include "base/kxRound.h"

#include <cmath>

namespace {

int AddClamped(int origin, long offset)
{
    // Adding in long double keeps the sum from overflowing before kx_trunc_int narrows it.
    return kx_trunc_int(static_cast<long double>(origin) + offset);
}

kxRecordingTarget::Call MakeCall(kxRecordingTarget::Kind kind, int a = 0, int b = 0, int c = 0, int d = 0)
{
    kxRecordingTarget::Call call;
    call.kind = kind;
    call.a = a;
    call.b = b;
    call.c = c;
    call.d = d;
    return call;
}

}  // namespace

void kxDrawTarget::SetPen(const kxPen& pen)
{
    pen_ = pen;
    OnPen(pen);
}

void kxDrawTarget::SetBrush(const kxBrush& brush)
{
    // The value must be stored before the hook runs: the recording target's OnBrush ignores its
    // argument and takes the new brush from GetBrush.
    brush_ = brush;
    OnBrush(brush);
}

void kxDrawTarget::SetBackground(const kxBrush& brush)
{
    background_ = brush;
    OnBackground(brush);
}

void kxDrawTarget::SetBackgroundMode(kxBackgroundMode mode)
{
    backgroundMode_ = mode;
    OnBackgroundMode(mode);
}

void kxDrawTarget::SetLogicalFunction(kxRasterOp op)
{
    rasterOp_ = op;
    OnLogicalFunction(op);
}

void kxDrawTarget::SetDeviceOrigin(int x, int y)
{
    originX_ = x;
    originY_ = y;
    OnDeviceOrigin(x, y);
}

void kxDrawTarget::SetUserScale(double sx, double sy)
{
    scaleX_ = sx;
    scaleY_ = sy;
    OnUserScale(sx, sy);
}

void kxDrawTarget::SetAxisOrientation(bool xLeftRight, bool yBottomUp)
{
    xLeftRight_ = xLeftRight;
    yBottomUp_ = yBottomUp;
    OnAxisOrientation(xLeftRight, yBottomUp);
}

int kxDrawTarget::DeviceX(int logicalX) const
{
    const long p = PixelOf(logicalX, scaleX_);
    return AddClamped(originX_, xLeftRight_ ? p : -p);
}

int kxDrawTarget::DeviceY(int logicalY) const
{
    const long p = PixelOf(logicalY, scaleY_);
    // Rounding comes before the sign and the origin, so moving the origin shifts a drawing by
    // whole pixels. With origin 600 and scale 0.9, logical 100 is 90 pixels away: 510 when y grows
    // upward, 690 otherwise.
    return AddClamped(originY_, yBottomUp_ ? -p : p);
}

int kxDrawTarget::PixelOf(int logical, double scale)
{
    // Using floor rounds halves the same way on both sides of zero: 2.5 becomes 3 and -2.5 becomes
    // -2, so the spacing stays even across the origin.
    return kx_trunc_int(std::floor(static_cast<double>(logical) * scale + 0.5));
}

// ---------------------------------------------------------------- recording target

std::vector<kxRecordingTarget::Call> kxRecordingTarget::Of(Kind kind) const
{
    std::vector<Call> out;
    for (const Call& c : calls)
        if (c.kind == kind) out.push_back(c);
    return out;
}

void kxRecordingTarget::Add(Call call, bool isState)
{
    ++callCount;
    if (call.kind == LINE) ++lineCount;
    // Both counters have already advanced, so callCount can exceed the number of stored calls.
    if (countOnly || (isState && !recordState)) return;
    if (call.kind != PEN) call.pen = GetPen();
    call.brush = GetBrush();
    call.scale = UserScaleX();
    calls.push_back(std::move(call));
}

void kxRecordingTarget::OnPen(const kxPen& pen)
{
    Call c = MakeCall(PEN);
    c.pen = pen;
    Add(std::move(c), true);
}

void kxRecordingTarget::OnBrush(const kxBrush&)
{
    Add(MakeCall(BRUSH), true);
}

void kxRecordingTarget::OnDeviceOrigin(int x, int y)
{
    Call c = MakeCall(ORIGIN);
    c.a = x;
    c.b = y;
    Add(std::move(c), true);
}

void kxRecordingTarget::OnUserScale(double sx, double)
{
    Call c = MakeCall(SCALE);
    // The x scale travels in the angle field; the y scale is not recorded, though UserScaleY still
    // reports it.
    c.angle = sx;
    Add(std::move(c), true);
}

void kxRecordingTarget::DoClear()
{
    Add(MakeCall(CLEAR), false);
}

void kxRecordingTarget::DoDrawLine(int x1, int y1, int x2, int y2)
{
    Add(MakeCall(LINE, x1, y1, x2, y2), false);
}

void kxRecordingTarget::DoDrawRectangle(int x, int y, int width, int height)
{
    Add(MakeCall(RECTANGLE, x, y, width, height), false);
}

void kxRecordingTarget::DoDrawCircle(int x, int y, int radius)
{
    Add(MakeCall(CIRCLE, x, y, radius), false);
}

void kxRecordingTarget::DoDrawText(const wxString& text, int x, int y)
{
    Call c = MakeCall(TEXT, x, y);
    c.text = text;
    Add(std::move(c), false);
}

void kxRecordingTarget::DoDrawRotatedText(const wxString& text, int x, int y, double angle)
{
    Call c = MakeCall(ROTATED_TEXT, x, y);
    c.text = text;
    c.angle = angle;
    Add(std::move(c), false);
}

void kxRecordingTarget::DoGetTextExtent(const wxString& text, int* width, int* height)
{
    // Measuring is neither counted nor recorded. With the default sizes, "abc" measures 18 by 12.
    if (width) *width = charWidth * static_cast<int>(text.length());
    if (height) *height = charHeight;
}

bool kxRecordingTarget::DoFloodFill(int x, int y, const kxRGB&, kxFloodStyle)
{
    Add(MakeCall(FLOOD_FILL, x, y), false);
    return true;
}
