// The plot devices: drawing targets that turn a plot panel's drawing into text lines of a plot
// export, appended to the main window's kxCore::plotLines.
//
//   PSPlotDC   Encapsulated PostScript: a prolog of procedures, then paths, pens, scaled groups,
//              translations and texts; the drawn extents go to kxCore::plotBBox.
//   FIGPlotDC  FIG 3.2 objects for the FIG export (whose header the export writes): polylines for
//              lines and rectangles; per fill request a filled polyline for each piece of the
//              path drawn since the last pen, scale or fill (PostScript fills each subpath);
//              texts; user colours.
//   XYPlotDC   the x and y of every line end, divided by 1000 (the panel draws its curves in their
//              raw values times 1000 in this mode), one point per line.
//
// Logical coordinates reach a device unconverted; scale and origin are the device's business. All
// numbers are written with a decimal point whatever the locale. Texts report an extent of 0 x 0.
#pragma once

#include "plot/kxDrawTarget.h"

#include <wx/string.h>

#include <vector>

class kxCore;

// The export modes of the property window, which are also the plot style during an export.
enum PlotPrintMode {
    PRINTMODE_EPS = 1,
    PRINTMODE_FIG = 2,
    PRINTMODE_XY = 3,
    PRINTMODE_EPS_PRESENTATION = 8,   // Arial texts, font factor 3, line factor 4 (set by the caller)
};

// What the three devices share: the page model (the last origin written plus the point times the
// current scale, y upward) and the drawn extents.
class kxPlotWriter : public kxDrawTarget {
public:
    ~kxPlotWriter() override = default;

    // Records one logical point in the extents (published to kxCore::plotBBox by the EPS and x-y
    // devices): x max, y max, x min, y min.
    void Set_MaxDrawValues(int x, int y);

    kxCore* frame = nullptr;
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    bool extentValid = false;
    float scaleX = 1, scaleY = 1;
    int originX = 0, originY = 0;
    int printMode = 0;
    int lastX = 0, lastY = 0;
    bool pathOpen = false;
    int groupDepth = 0;

protected:
    kxPlotWriter(kxCore* mainWindow, int mode, bool publishExtents);
    // Appends one element to the output lines (nothing without a main window).
    void Append(const wxString& element);
    // The name of the PostScript font procedure of printed texts ("CFH", "CFT", ...): from the
    // preference set of the active document, set 0 when there is none.
    wxString FontProc() const;

    void DoGetTextExtent(const wxString&, int* width, int* height) override
    {
        if (width) *width = 0;
        if (height) *height = 0;
    }
    void DoDrawCircle(int, int, int) override {}
    bool DoFloodFill(int, int, const kxRGB&, kxFloodStyle) override { return true; }
    // Records the box of a circle in the extents.
    void CircleExtents(int x, int y, int radius);

private:
    bool publish_;
};

class PSPlotDC : public kxPlotWriter {
public:
    // Empties kxCore::plotLines and writes the prolog.
    PSPlotDC(kxCore* mainWindow, int printMode);
    // Closes an open group and ends the page.
    ~PSPlotDC() override;

protected:
    void OnPen(const kxPen& pen) override;
    void OnUserScale(double sx, double sy) override;
    void OnDeviceOrigin(int x, int y) override;
    void DoDrawLine(int x1, int y1, int x2, int y2) override;
    void DoDrawRectangle(int x, int y, int width, int height) override;
    // A circle as the screen draws one: filled with the brush (unless it is transparent), then
    // outlined with the pen.
    void DoDrawCircle(int x, int y, int radius) override;
    void DoDrawText(const wxString& text, int x, int y) override;
    void DoDrawRotatedText(const wxString& text, int x, int y, double) override { DoDrawText(text, x, y); }
    bool DoFloodFill(int x, int y, const kxRGB& colour, kxFloodStyle style) override;
};

class FIGPlotDC : public kxPlotWriter {
public:
    // Empties kxCore::plotLines and writes an opening comment.
    FIGPlotDC(kxCore* mainWindow, int printMode);
    // Where the next drawn page stands, in page points from the first (y upward): FIG has no
    // translation of its own, so every origin written from now on carries this shift, as the
    // translations between the pages of an EPS file do.
    void SetPageOffset(int dx, int dy)
    {
        pageDx_ = dx;
        pageDy_ = dy;
    }

protected:
    void OnPen(const kxPen& pen) override;
    void OnUserScale(double sx, double sy) override;
    void OnDeviceOrigin(int x, int y) override;
    void DoDrawLine(int x1, int y1, int x2, int y2) override;
    void DoDrawRectangle(int x, int y, int width, int height) override;
    // A circle object: outlined with the pen, filled with the brush unless it is transparent.
    void DoDrawCircle(int x, int y, int radius) override;
    void DoDrawText(const wxString& text, int x, int y) override;
    void DoDrawRotatedText(const wxString& text, int x, int y, double) override { DoDrawText(text, x, y); }
    bool DoFloodFill(int x, int y, const kxRGB& colour, kxFloodStyle style) override;

private:
    struct FigPoint {
        int x, y;
    };
    // A logical point on the FIG page: 1200 units per inch, y downward from the top of an A4 page.
    FigPoint ToFig(int x, int y) const;
    // The FIG colour number of a colour: 0 black, 7 white, others defined once as user colours
    // ahead of every object.
    int ColourNumber(const kxRGB& colour);
    int PenColour() { return ColourNumber(pen_.colour); }
    // The line thickness of the current pen in 1/80 inch.
    int PenThickness() const;
    // A polyline object in the current pen.
    wxString Polyline(const std::vector<FigPoint>& points);
    // Ends the polyline being extended and, when asked, the path that a fill would fill.
    void BreakPath(bool clearFillPath);

    kxPen pen_ = kxPen::Solid(kxColours::black, 1);
    std::vector<kxRGB> userColours_;
    size_t colourAt_ = 0;                    // where the next colour definition goes
    std::vector<FigPoint> polyline_;         // the polyline being extended
    size_t polylineAt_ = 0;                  // its element in the output lines
    std::vector<std::vector<FigPoint>> fillPath_;
    int pageDx_ = 0, pageDy_ = 0;
};

class XYPlotDC : public kxPlotWriter {
public:
    // Empties kxCore::plotLines and writes nothing else.
    XYPlotDC(kxCore* mainWindow, int printMode);

protected:
    void DoDrawLine(int x1, int y1, int x2, int y2) override;
    void DoDrawRectangle(int, int, int, int) override {}
    void DoDrawText(const wxString&, int, int) override {}
    void DoDrawRotatedText(const wxString&, int, int, double) override {}
};

// The PostScript prolog of a device in a mode with the font procedure P ("CFH", ...), one element
// per entry.
std::vector<wxString> kxPlotPrologue(int printMode, const wxString& fontProc);
