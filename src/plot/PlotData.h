// plotdata: one curve of a two-dimensional plot; labeldata: one text label at a data position.
//
// A curve holds its points (x, y), an optional weight per point that widens the drawn line, an
// optional running integral, point labels, a colour and a few drawing switches, cached bounds and
// the result of the last threshold query. The property pages fill curves and hand them to a plot
// panel, which does not own them. Per-point values are stored as double; bounds and threshold
// results are long double.
#pragma once

#include "plot/kxDrawTarget.h"

#include <wx/string.h>

#include <memory>
#include <vector>

class plotdata {
public:
    plotdata();
    ~plotdata() = default;

    // Resets switches, thickness, threshold results and the x, y and integral values; the labels,
    // second y values, weights, colour and orientation stay.
    void Init();

    // Indexed setters. An index below 0 appends; an index inside the array replaces; an index
    // beyond its end pads with zeros up to it and appends there. A non-empty label is stored
    // through SetPValue after the value.
    void SetXValue(long double x, int index, const wxString& label);
    void SetYValue(long double y, int index, const wxString& label);
    void SetBValue(long double b, int index, const wxString& label);
    void SetYPValue(long double yp, int index, const wxString& label);
    void SetIValue(long double value, int index, bool overX);
    // A point label; the three label arrays follow the same index rule among themselves.
    void SetPValue(const wxString& label, long double x, long double y, int index);
    void SetXYValue(long double x, long double y, int index, const wxString& label);
    void SetXYBValue(long double x, long double y, long double b, int index, const wxString& label);

    // Elements; 0 for an index outside the array.
    long double GetXValueS(int index) const;
    long double GetYValueS(int index) const;
    long double GetYPValueS(int index) const;
    long double GetIValueS(int index) const;
    // Bounds, recomputed when stale; 0 while the array holds no number.
    long double GetMinXValueS();
    long double GetMaxXValueS();
    long double GetMinYValueS();
    long double GetMaxYValueS();
    long double GetMinIValue();
    long double GetMaxIValue();
    void GetBoundingRect();
    // The first interval x[i] <= x < x[i+1] whose y[i] lies within ten per cent of y: writes the
    // point, its index and its differences to (x, y) and returns true; a zero or negative y never
    // matches.
    bool GetValuesAt(long double x, long double y, long double* outX, long double* outY, int* outIndex,
                     long double* outDX, long double* outDY) const;

    void SetDataColor(const kxRGB& colour)
    {
        dataColour = colour;
        dataColourSet = true;
    }
    void UseDataColor(bool use) { useDataColour = use; }
    void Set_Filled(bool f) { filled = f; }
    void Set_ShowIntegral(bool show) { showIntegral = show; }
    void Set_Orientation(bool o) { orientation = o; }
    void SetPlotThickness(int t) { thickness = t; }
    void SetPlotStyle(int style)
    {
        if (style >= 1 && style <= 4) plotStyle = style;
    }
    bool Is_Integrated() const { return integrated; }
    bool Show_Integral() const { return showIntegral; }
    bool Is_XY_Integral() const { return integralOverX; }
    long double Get_IntVal() const { return integralAtThreshold; }
    long double Get_RelVal() const { return valueAtThreshold; }

    // Running integral by right-end rectangles: sum of y.dx (overX) or x.dy. Needs equal x and y
    // lengths and two points, else the curve counts as not integrated. With recompute false the
    // integral values stored by SetIValue are kept.
    void Integrate(bool overX, bool recompute);
    // Stored integral values that stand at their own abscissae (a running count at the upper
    // edges of a histogram's bins, drawn over a curve at the bins' centres): appended as the
    // values are; drawn where there is one for every stored value.
    void AddIXValue(double x)
    {
        ixValues.push_back(x);
        xBoundsValid = false;
    }
    // Curve value and integral at an abscissa t (or at an ordinate, byOrdinate): the last exact
    // match, or the first rising crossing, interpolated; the first point when the curve starts
    // beyond t. Falling crossings are not found.
    void Set_Treshold(long double t, bool byOrdinate);

    // ---- drawing (PlotDraw.cpp)
    // The curve into the plot rectangle [0, 100 width] x [0, 100 height] (hundredths of a pixel):
    // as a line, a line widened by the weights, or the area to x = 0 filled; printMode 1 is a
    // vector device (fills become outlined paths and a fill request), 0 a pixel target (hatched);
    // xyOutput writes the raw values times 1000 for the x-y device.
    void Draw_Data(kxDrawTarget& dc, long double xMin, long double xMax, long double yMin, long double yMax,
                   int width, int height, bool flipped, int printMode, long double xOffset,
                   long double yOffset, bool xyOutput, bool xReversed, bool yReversed);
    // The running integral as a second curve, integrating first when needed.
    void Draw_IData(kxDrawTarget& dc, long double xMin, long double xMax, long double yMin, long double yMax,
                    int width, int height, bool flipped, int printMode, long double xOffset,
                    long double yOffset, bool xyOutput, bool xReversed, bool yReversed);
    // Point labels are not drawn.
    void Draw_PLabels(kxDrawTarget& dc, long double xMin, long double xMax, long double yMin, long double yMax,
                      int width, int height, bool flipped, int printMode, long double xOffset,
                      long double yOffset, bool xyOutput)
    {
    }

    // ---- clipping at the plot rectangle (PlotClip.cpp); they read no field of the curve.
    // The visible piece and the fill path of the segment (x1, y1)-(x2, y2) whose end points have
    // the region codes (cx1, cy1), (cx2, cy2) in [0, w] x [0, h]: 0 inside, 1 below 0, 2 above.
    static void CrossingPoint2(int x1, int y1, int x2, int y2, int w, int h, int cx1, int cy1, int cx2, int cy2,
                               std::vector<int>& visX, std::vector<int>& visY, std::vector<int>& fillX,
                               std::vector<int>& fillY);
    // Where a segment with one end inside leaves or enters the rectangle; (cx, cy) are the codes of
    // the outside end, which is the first point when firstOutside.
    static void CrossingPoint(int x1, int y1, int x2, int y2, int w, int h, int cx, int cy, int* outX, int* outY,
                              bool firstOutside);

    // ---- fields
    long double minX = 0, maxX = 0;
    long double minY = 0, maxY = 0;
    long double minI = 0, maxI = 0;
    std::vector<double> xValues;
    std::vector<double> yValues;
    std::vector<double> iValues;
    // The abscissae of the integral's values when they are not those of the curve (see
    // SetIXValues); empty otherwise.
    std::vector<double> ixValues;
    std::vector<double> labelXValues;
    std::vector<double> labelYValues;
    std::vector<double> ypValues;
    std::vector<double> bValues;
    std::vector<wxString> labelTexts;
    bool filled = false;
    bool xBoundsValid = false;
    bool yBoundsValid = false;
    bool iBoundsValid = false;
    bool integrated = false;
    bool integralOverX = true;
    bool showIntegral = false;
    bool useDataColour = false;
    bool dataColourSet = false;
    bool orientation = false;
    kxRGB dataColour;
    int plotStyle = 1;
    int thickness = 100;
    long double integralAtThreshold = 0;
    long double valueAtThreshold = 0;
    long double threshold = 0;
};

// Intersection of the segment (x1, y1)-(x2, y2), or its whole line when infinite, with the line
// through (x3, y3) and (x4, y4); false when parallel or outside the segment. The offsets from the
// first point are truncated toward zero.
bool line_cut_2d_4p(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, int* outX, int* outY,
                    bool infinite);

class labeldata {
public:
    labeldata(const wxString& text, long double x, long double y, bool shown) { SetLDLabel(text, x, y, shown); }
    void SetLDLabel(const wxString& t, long double px, long double py, bool s)
    {
        text = t;
        x = px;
        y = py;
        shown = s;
    }
    void GetLDLabelPos(long double* px, long double* py) const
    {
        *px = x;
        *py = y;
    }
    wxString GetLDLabel() const { return text; }
    bool ShowLDLabel() const { return shown; }

    long double x = 0;
    long double y = 0;
    wxString text;
    bool shown = false;
};

// The curves of a panel (not owned) and its label lists (owned).
using plotdataL = std::vector<plotdata*>;
using labeldataL = std::vector<std::unique_ptr<labeldata>>;
