// kxDCTarget: the plot drawing onto a widget drawing context (a window, a bitmap, a printer page).
//
// The adapter maps logical coordinates to device pixels itself (kxDrawTarget::DeviceX, DeviceY)
// and draws on the context at its own identity mapping, so that the hatching of filled curves,
// which groups its lines by the same mapping, covers exactly the pixels of the literal lines.
// Lines are drawn without anti-aliasing, as the plot's hundredth-pixel geometry expects.
#pragma once

#include "plot/kxDrawTarget.h"

#include <wx/dc.h>

class kxDCTarget : public kxDrawTarget {
public:
    explicit kxDCTarget(wxDC& dc);

    bool GetPixelSize(int* width, int* height) const override;

protected:
    void OnPen(const kxPen& pen) override;
    void OnUserScale(double sx, double sy) override;
    void OnBrush(const kxBrush& brush) override;
    void OnBackground(const kxBrush& brush) override;
    void OnBackgroundMode(kxBackgroundMode mode) override;
    void OnLogicalFunction(kxRasterOp op) override;
    void DoClear() override;
    void DoDrawLine(int x1, int y1, int x2, int y2) override;
    void DoDrawRectangle(int x, int y, int width, int height) override;
    void DoDrawCircle(int x, int y, int radius) override;
    void DoDrawText(const wxString& text, int x, int y) override;
    void DoDrawRotatedText(const wxString& text, int x, int y, double angle) override;
    void DoGetTextExtent(const wxString& text, int* width, int* height) override;
    bool DoFloodFill(int, int, const kxRGB&, kxFloodStyle) override;

private:
    // The pen at the current scale: a width of at least one pixel.
    void ApplyPen();

    wxDC& dc_;
    bool penDirty_ = true;
};
