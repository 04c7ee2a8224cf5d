/*
 * Carries out the plot's drawing calls on a wxDC. The constructor puts the context at identity
 * mapping, and every coordinate then passes through DeviceX and DeviceY on its way there. Brush,
 * background and raster changes are handed on at once, while a pen change only marks the pen
 * dirty. ApplyPen builds it before the next line, rectangle or circle, because its pixel width
 * also depends on the user scale.
 */
#include "plot/gui/kxDCTarget.h"

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

wxColour ToColour(const kxRGB& c)
{
    return wxColour(c.r, c.g, c.b);
}

wxBrush ToBrush(const kxBrush& b)
{
    return b.transparent ? *wxTRANSPARENT_BRUSH : wxBrush(ToColour(b.colour), wxBRUSHSTYLE_SOLID);
}

}  // namespace

kxDCTarget::kxDCTarget(wxDC& dc) : kxDrawTarget(true), dc_(dc)
{
    dc_.SetDeviceOrigin(0, 0);
    dc_.SetLogicalOrigin(0, 0);
    dc_.SetUserScale(1, 1);
    dc_.SetAxisOrientation(true, false);
    if (wxGraphicsContext* gc = dc_.GetGraphicsContext()) gc->SetAntialiasMode(wxANTIALIAS_NONE);
}

bool kxDCTarget::GetPixelSize(int* width, int* height) const
{
    dc_.GetSize(width, height);
    return *width > 0 && *height > 0;
}

void kxDCTarget::ApplyPen()
{
    if (!penDirty_) return;
    const kxPen& pen = GetPen();
    // The context's own scale stays 1, so the width is scaled here: 3 at 0.9 gives 2.7, rounded to
    // 3, while 1 at 0.4 rounds to 0 and is held at 1.
    const int width = std::max(1, static_cast<int>(std::lround(pen.width * UserScaleX())));
    if (pen.transparent) {
        dc_.SetPen(*wxTRANSPARENT_PEN);
    } else {
        wxPen p(ToColour(pen.colour), width, wxPENSTYLE_SOLID);
        p.SetCap(wxCAP_PROJECTING);
        dc_.SetPen(p);
    }
    penDirty_ = false;
}

void kxDCTarget::OnPen(const kxPen&)
{
    penDirty_ = true;
}

void kxDCTarget::OnUserScale(double, double)
{
    penDirty_ = true;
}

void kxDCTarget::OnBrush(const kxBrush& brush)
{
    dc_.SetBrush(ToBrush(brush));
}

void kxDCTarget::OnBackground(const kxBrush& brush)
{
    dc_.SetBackground(ToBrush(brush));
}

void kxDCTarget::OnBackgroundMode(kxBackgroundMode mode)
{
    dc_.SetBackgroundMode(mode == kxBackgroundMode::Solid ? wxBRUSHSTYLE_SOLID : wxBRUSHSTYLE_TRANSPARENT);
}

void kxDCTarget::OnLogicalFunction(kxRasterOp op)
{
    switch (op) {
    case kxRasterOp::Clear: dc_.SetLogicalFunction(wxCLEAR); break;
    case kxRasterOp::Copy: dc_.SetLogicalFunction(wxCOPY); break;
    case kxRasterOp::Invert: dc_.SetLogicalFunction(wxINVERT); break;
    }
}

void kxDCTarget::DoClear()
{
    dc_.Clear();
}

void kxDCTarget::DoDrawLine(int x1, int y1, int x2, int y2)
{
    ApplyPen();
    dc_.DrawLine(DeviceX(x1), DeviceY(y1), DeviceX(x2), DeviceY(y2));
}

void kxDCTarget::DoDrawRectangle(int x, int y, int width, int height)
{
    ApplyPen();
    const int ax = DeviceX(x), ay = DeviceY(y);
    // Mapping both corners instead of the size lets neighbouring rectangles meet on the same
    // pixel: x 3 and width 3 at scale 0.5 run from offset 2 to 3. A reversed axis or negative size
    // swaps the corners, which min and abs sort out.
    const int bx = DeviceX(x + width), by = DeviceY(y + height);
    dc_.DrawRectangle(std::min(ax, bx), std::min(ay, by), std::abs(bx - ax), std::abs(by - ay));
}

void kxDCTarget::DoDrawCircle(int x, int y, int radius)
{
    ApplyPen();
    // The x scale alone sets the radius, so circles stay round under unequal scales.
    dc_.DrawCircle(DeviceX(x), DeviceY(y), std::abs(PixelOf(radius, UserScaleX())));
}

void kxDCTarget::DoDrawText(const wxString& text, int x, int y)
{
    // Only the position is scaled; the font keeps its size, matching the extents DoGetTextExtent
    // reports.
    dc_.DrawText(text, DeviceX(x), DeviceY(y));
}

void kxDCTarget::DoDrawRotatedText(const wxString& text, int x, int y, double angle)
{
    dc_.DrawRotatedText(text, DeviceX(x), DeviceY(y), angle);
}

void kxDCTarget::DoGetTextExtent(const wxString& text, int* width, int* height)
{
    wxCoord w = 0, h = 0;
    dc_.GetTextExtent(text, &w, &h);
    if (width) *width = w;
    if (height) *height = h;
}

bool kxDCTarget::DoFloodFill(int, int, const kxRGB&, kxFloodStyle)
{
    // Fill requests come with the outlined paths of a printer page, whose context cannot read its
    // pixels back; screen and pictures hatch their fills instead.
    return false;
}
