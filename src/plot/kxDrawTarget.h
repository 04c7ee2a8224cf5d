// kxDrawTarget: what the plot drawing needs of a drawing context, without a widget header.
//
// The plot panel and the curves draw through this interface; a window, a bitmap or a printer page
// get it from an adapter over the widget library's drawing context, and the EPS, FIG and x-y
// devices implement it as text writers. The base keeps the state (pen, brush, origin, scale,
// orientation) so that every target reports the same state; a target reacts to a change through
// the protected On... hooks and draws through the Do... operations.
#pragma once

#include <wx/string.h>

#include <string>
#include <vector>

// A colour as three bytes.
struct kxRGB {
    unsigned char r = 0;
    unsigned char g = 0;
    unsigned char b = 0;
    bool operator==(const kxRGB& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const kxRGB& o) const { return !(*this == o); }
};

struct kxPen {
    kxRGB colour;
    int width = 1;
    bool transparent = false;
    bool operator==(const kxPen& o) const
    {
        return colour == o.colour && width == o.width && transparent == o.transparent;
    }
    bool operator!=(const kxPen& o) const { return !(*this == o); }
    static kxPen Solid(kxRGB c, int w) { return kxPen{c, w, false}; }
};

struct kxBrush {
    kxRGB colour{255, 255, 255};
    bool transparent = false;
    bool operator==(const kxBrush& o) const { return colour == o.colour && transparent == o.transparent; }
    bool operator!=(const kxBrush& o) const { return !(*this == o); }
    static kxBrush Solid(kxRGB c) { return kxBrush{c, false}; }
    static kxBrush Transparent() { return kxBrush{kxRGB{}, true}; }
};

// The raster operations the plot uses: clear, copy and invert.
enum class kxRasterOp { Clear, Copy, Invert };
enum class kxBackgroundMode { Solid, Transparent };
// A flood fill stops at the given colour (border) or spreads over it (surface).
enum class kxFloodStyle { Border, Surface };

namespace kxColours {
constexpr kxRGB black{0, 0, 0};
constexpr kxRGB white{255, 255, 255};
constexpr kxRGB grid{160, 160, 160};
}  // namespace kxColours

class kxDrawTarget {
public:
    virtual ~kxDrawTarget() = default;

    // ---- state
    void SetPen(const kxPen& pen);
    void SetBrush(const kxBrush& brush);
    void SetBackground(const kxBrush& brush);
    void SetBackgroundMode(kxBackgroundMode mode);
    void SetLogicalFunction(kxRasterOp op);
    void SetDeviceOrigin(int x, int y);
    void SetUserScale(double sx, double sy);
    // x grows to the right when xLeftRight, y grows upward when yBottomUp.
    void SetAxisOrientation(bool xLeftRight, bool yBottomUp);

    const kxPen& GetPen() const { return pen_; }
    const kxBrush& GetBrush() const { return brush_; }
    const kxBrush& GetBackground() const { return background_; }
    kxBackgroundMode GetBackgroundMode() const { return backgroundMode_; }
    kxRasterOp GetLogicalFunction() const { return rasterOp_; }
    int DeviceOriginX() const { return originX_; }
    int DeviceOriginY() const { return originY_; }
    double UserScaleX() const { return scaleX_; }
    double UserScaleY() const { return scaleY_; }
    bool XLeftRight() const { return xLeftRight_; }
    bool YBottomUp() const { return yBottomUp_; }

    // ---- drawing, in logical coordinates
    void Clear() { DoClear(); }
    void DrawLine(int x1, int y1, int x2, int y2) { DoDrawLine(x1, y1, x2, y2); }
    void DrawRectangle(int x, int y, int width, int height) { DoDrawRectangle(x, y, width, height); }
    void DrawCircle(int x, int y, int radius) { DoDrawCircle(x, y, radius); }
    void DrawText(const wxString& text, int x, int y) { DoDrawText(text, x, y); }
    // angle in degrees, counter-clockwise.
    void DrawRotatedText(const wxString& text, int x, int y, double angle) { DoDrawRotatedText(text, x, y, angle); }
    // Width and height of a text in pixels, whatever the user scale; text writers report 0 x 0.
    void GetTextExtent(const wxString& text, int* width, int* height) { DoGetTextExtent(text, width, height); }
    // A fill request at a point. The vector devices take it as the order to fill the path drawn
    // so far; pixel targets fill the area around the point.
    bool FloodFill(int x, int y, const kxRGB& colour, kxFloodStyle style) { return DoFloodFill(x, y, colour, style); }

    // ---- pixels
    // Targets that draw pixels place a logical point at these device pixels; the hatching of
    // filled curves groups its hundredth-pixel lines by the same mapping.
    bool DrawsPixels() const { return drawsPixels_; }
    int DeviceX(int logicalX) const;
    int DeviceY(int logicalY) const;
    // The pixel offset from the origin of a logical coordinate at a scale: the nearest pixel,
    // halves upward. DeviceX and DeviceY apply it and then the origin and orientation.
    static int PixelOf(int logical, double scale);
    // The device pixel size when known (false when it is not).
    virtual bool GetPixelSize(int* width, int* height) const { return false; }

    // Screen fills are hatched as one span per pixel row; a target that sets this receives the
    // literal line per hundredth of a pixel instead (for comparison).
    bool literalHatching = false;

protected:
    explicit kxDrawTarget(bool drawsPixels) : drawsPixels_(drawsPixels) {}

    virtual void OnPen(const kxPen&) {}
    virtual void OnBrush(const kxBrush&) {}
    virtual void OnBackground(const kxBrush&) {}
    virtual void OnBackgroundMode(kxBackgroundMode) {}
    virtual void OnLogicalFunction(kxRasterOp) {}
    virtual void OnDeviceOrigin(int, int) {}
    virtual void OnUserScale(double, double) {}
    virtual void OnAxisOrientation(bool, bool) {}

    virtual void DoClear() {}
    virtual void DoDrawLine(int x1, int y1, int x2, int y2) = 0;
    virtual void DoDrawRectangle(int x, int y, int width, int height) = 0;
    virtual void DoDrawCircle(int x, int y, int radius) = 0;
    virtual void DoDrawText(const wxString& text, int x, int y) = 0;
    virtual void DoDrawRotatedText(const wxString& text, int x, int y, double angle) = 0;
    virtual void DoGetTextExtent(const wxString& text, int* width, int* height) = 0;
    virtual bool DoFloodFill(int x, int y, const kxRGB& colour, kxFloodStyle style) = 0;

private:
    bool drawsPixels_;
    kxPen pen_;
    kxBrush brush_;
    kxBrush background_;
    kxBackgroundMode backgroundMode_ = kxBackgroundMode::Transparent;
    kxRasterOp rasterOp_ = kxRasterOp::Copy;
    int originX_ = 0;
    int originY_ = 0;
    double scaleX_ = 1.0;
    double scaleY_ = 1.0;
    bool xLeftRight_ = true;
    bool yBottomUp_ = false;
};

// A target that keeps every call, for tests and benchmarks. It maps to pixels like a screen
// (DeviceX, DeviceY) and reports text extents of 6 pixels per character and 12 pixels height
// unless told otherwise.
class kxRecordingTarget : public kxDrawTarget {
public:
    enum Kind { LINE, RECTANGLE, CIRCLE, TEXT, ROTATED_TEXT, FLOOD_FILL, CLEAR, PEN, BRUSH, ORIGIN, SCALE };
    struct Call {
        Kind kind = LINE;
        int a = 0, b = 0, c = 0, d = 0;   // line: x1 y1 x2 y2; rectangle: x y w h; circle: x y r;
                                          // text: x y; fill: x y; origin: x y
        double angle = 0;                 // rotated text; scale: the x scale
        wxString text;
        kxPen pen;                        // the pen in use (for PEN: the new pen)
        kxBrush brush;                    // the brush in use
        double scale = 1;                 // the x user scale in use
    };

    kxRecordingTarget() : kxDrawTarget(true) {}
    // Keep only the drawing calls (no state changes), and not even those when counting only.
    bool recordState = true;
    bool countOnly = false;
    // Text extents: width per character and height; set both to 0 to answer like the text writers.
    int charWidth = 6;
    int charHeight = 12;
    // The device size in pixels; 0 x 0: unknown (no row is too far out to be drawn).
    int pixelWidth = 0;
    int pixelHeight = 0;
    bool GetPixelSize(int* width, int* height) const override
    {
        *width = pixelWidth;
        *height = pixelHeight;
        return pixelWidth > 0 && pixelHeight > 0;
    }

    std::vector<Call> calls;
    long lineCount = 0;
    long callCount = 0;

    std::vector<Call> Of(Kind kind) const;

protected:
    void OnPen(const kxPen& pen) override;
    void OnBrush(const kxBrush& brush) override;
    void OnDeviceOrigin(int x, int y) override;
    void OnUserScale(double sx, double sy) override;
    void DoClear() override;
    void DoDrawLine(int x1, int y1, int x2, int y2) override;
    void DoDrawRectangle(int x, int y, int width, int height) override;
    void DoDrawCircle(int x, int y, int radius) override;
    void DoDrawText(const wxString& text, int x, int y) override;
    void DoDrawRotatedText(const wxString& text, int x, int y, double angle) override;
    void DoGetTextExtent(const wxString& text, int* width, int* height) override;
    bool DoFloodFill(int x, int y, const kxRGB& colour, kxFloodStyle style) override;

private:
    void Add(Call call, bool isState);
};
