/*
 * Lets code that draws on a wxDC write into a plot export instead. Each public context creates an
 * implementation object that owns the matching text writer, and wxDC hands its drawing calls to
 * that object, which forwards lines, rectangles, texts, flood fills, pens, scale and origin. Other
 * operations do nothing or return fixed values. Writer() on a context reaches the same writer
 * directly, so both routes act on one output and their calls take effect in the order they are
 * made.
 */
#include "plot/gui/PlotDeviceDC.h"

#include <wx/bitmap.h>
#include <wx/font.h>

namespace {

// An invalid pen has no colour or width to ask for, so it becomes a visible black pen of width 1.
// Of the pen styles only transparency is carried over; a dashed pen arrives like a solid one.
kxPen ToPen(const wxPen& pen)
{
    const wxColour c = pen.IsOk() ? pen.GetColour() : *wxBLACK;
    return kxPen{kxRGB{c.Red(), c.Green(), c.Blue()}, pen.IsOk() ? pen.GetWidth() : 1,
                 pen.IsOk() && pen.GetStyle() == wxPENSTYLE_TRANSPARENT};
}

// The drawing-context implementation of the plot devices: the library's wxDC passes every call on
// with the coordinates unchanged, and this passes it to the writer. What a text writer cannot do
// is ignored; the constant answers are those of a device without pixels.
class kxWriterDCImpl : public wxDCImpl {
public:
    kxWriterDCImpl(wxDC* owner, std::unique_ptr<kxPlotWriter> writer)
        : wxDCImpl(owner), writer_(std::move(writer))
    {
        // This flag is what IsOk() of the context reports; the device can be drawn on as soon as
        // it holds its writer.
        m_ok = true;
    }

    // The reference stays valid only as long as this object, which owns the writer.
    kxPlotWriter& Writer() { return *writer_; }

    bool CanDrawBitmap() const override { return true; }
    bool CanGetTextExtent() const override { return true; }
    // Either pointer may be null when the caller wants one dimension only.
    void DoGetSize(int* width, int* height) const override
    {
        if (width) *width = 0;
        if (height) *height = 0;
    }
    void DoGetSizeMM(int* width, int* height) const override { DoGetSize(width, height); }
    int GetDepth() const override { return 6; }
    wxSize GetPPI() const override { return wxSize(12, 8); }
    void SetFont(const wxFont&) override {}
    // The pen goes to the writer and is not stored in the base class, so GetPen() on the context
    // does not return it.
    void SetPen(const wxPen& pen) override { writer_->SetPen(ToPen(pen)); }
    void SetBrush(const wxBrush&) override {}
    void SetBackground(const wxBrush&) override {}
    void SetBackgroundMode(int) override {}
    void SetPalette(const wxPalette&) override {}
    void SetLogicalFunction(wxRasterOperationMode) override {}
    wxCoord GetCharHeight() const override { return 6; }
    wxCoord GetCharWidth() const override { return 8; }
    // Text measures zero, so a caller that centres a label by its extent, at x - width / 2, passes
    // x itself on to the writer.
    void DoGetTextExtent(const wxString&, wxCoord* x, wxCoord* y, wxCoord*, wxCoord*, const wxFont*) const override
    {
        if (x) *x = 0;
        if (y) *y = 0;
    }
    bool DoGetPartialTextExtents(const wxString&, wxArrayInt&) const override { return true; }
    void Clear() override {}
    void DoSetClippingRegion(wxCoord, wxCoord, wxCoord, wxCoord) override {}
    void DoSetDeviceClippingRegion(const wxRegion&) override {}
    // Scale and origin live in the writer alone. The base class does not record them, so wxDC's
    // own conversions, such as LogicalToDeviceX, do not reflect them; applying them there as well
    // would scale coordinates twice.
    void SetUserScale(double x, double y) override { writer_->SetUserScale(x, y); }
    void SetDeviceOrigin(wxCoord x, wxCoord y) override { writer_->SetDeviceOrigin(x, y); }
    // Base class setters such as SetLogicalScale finish with this call; left empty, it keeps them
    // from changing the conversion factors.
    void ComputeScaleAndOrigin() override {}
    void SetAxisOrientation(bool, bool) override {}
    // Every style other than wxFLOOD_BORDER is treated as a surface fill.
    bool DoFloodFill(wxCoord x, wxCoord y, const wxColour& c, wxFloodFillStyle style) override
    {
        return writer_->FloodFill(x, y, kxRGB{c.Red(), c.Green(), c.Blue()},
                                  style == wxFLOOD_BORDER ? kxFloodStyle::Border : kxFloodStyle::Surface);
    }
    void DoGradientFillLinear(const wxRect&, const wxColour&, const wxColour&, wxDirection) override {}
    void DoGradientFillConcentric(const wxRect&, const wxColour&, const wxColour&, const wxPoint&) override {}
    bool DoGetPixel(wxCoord, wxCoord, wxColour*) const override { return true; }
    void DoDrawPoint(wxCoord, wxCoord) override {}
    void DoDrawLine(wxCoord x1, wxCoord y1, wxCoord x2, wxCoord y2) override { writer_->DrawLine(x1, y1, x2, y2); }
    void DoDrawArc(wxCoord, wxCoord, wxCoord, wxCoord, wxCoord, wxCoord) override {}
    void DoDrawCheckMark(wxCoord, wxCoord, wxCoord, wxCoord) override {}
    void DoDrawEllipticArc(wxCoord, wxCoord, wxCoord, wxCoord, double, double) override {}
    void DoDrawRectangle(wxCoord x, wxCoord y, wxCoord w, wxCoord h) override { writer_->DrawRectangle(x, y, w, h); }
    void DoDrawRoundedRectangle(wxCoord, wxCoord, wxCoord, wxCoord, double) override {}
    void DoDrawEllipse(wxCoord, wxCoord, wxCoord, wxCoord) override {}
    void DoCrossHair(wxCoord, wxCoord) override {}
    void DoDrawIcon(const wxIcon&, wxCoord, wxCoord) override {}
    void DoDrawBitmap(const wxBitmap&, wxCoord, wxCoord, bool) override {}
    void DoDrawText(const wxString& text, wxCoord x, wxCoord y) override { writer_->DrawText(text, x, y); }
    void DoDrawRotatedText(const wxString& text, wxCoord x, wxCoord y, double angle) override
    {
        writer_->DrawRotatedText(text, x, y, angle);
    }
    // No pixels are copied; the result keeps wxDC::Blit from reporting a failure to its caller.
    bool DoBlit(wxCoord, wxCoord, wxCoord, wxCoord, wxDC*, wxCoord, wxCoord, wxRasterOperationMode, bool, wxCoord,
                wxCoord) override
    {
        return true;
    }
    wxBitmap DoGetAsBitmap(const wxRect*) const override { return wxNullBitmap; }
    // The segments between consecutive points, each point offset, through the line operation;
    // a polygon is neither closed nor filled.
    void DoDrawLines(int n, const wxPoint points[], wxCoord dx, wxCoord dy) override
    {
        // n points give n - 1 segments, and none for n below 2. Points (0,0), (4,0), (4,3) with
        // offset (10,20) are written as (10,20)-(14,20) and (14,20)-(14,23).
        for (int i = 1; i < n; ++i)
            writer_->DrawLine(points[i - 1].x + dx, points[i - 1].y + dy, points[i].x + dx, points[i].y + dy);
    }
    void DoDrawPolygon(int n, const wxPoint points[], wxCoord dx, wxCoord dy, wxPolygonFillMode) override
    {
        // Three points give two lines; a caller that wants a closed outline repeats the first
        // point at the end.
        DoDrawLines(n, points, dx, dy);
    }

    // Declared abstract for the class registry because an object cannot be made without a writer.
    wxDECLARE_ABSTRACT_CLASS(kxWriterDCImpl);

private:
    std::unique_ptr<kxPlotWriter> writer_;
};

wxIMPLEMENT_ABSTRACT_CLASS(kxWriterDCImpl, wxDCImpl);

// The implementation of each device answers to the device's own class name ("PSPlotDC",
// "FIGPlotDC", "XYPlotDC"), registered as not creatable with the base wxDCImpl.
template <class Device>
class kxNamedWriterDCImpl : public kxWriterDCImpl {
public:
    // Device must derive from kxPlotWriter, since the base class takes it over through a pointer
    // to that type.
    kxNamedWriterDCImpl(wxDC* owner, kxCore* frame, int printMode)
        : kxWriterDCImpl(owner, std::make_unique<Device>(frame, printMode))
    {
    }
    wxClassInfo* GetClassInfo() const override { return &info; }
    // Only declared here: each device needs its own specialised definition below, and a new device
    // without one fails to link.
    static wxClassInfo info;
};

// The registered parent is wxDCImpl, not kxWriterDCImpl, so a run-time class test against
// kxWriterDCImpl fails for these objects. The null last argument is the missing creation function.
// The specialisations stand before MakeImpl so that they are declared before the template is used.
template <>
wxClassInfo kxNamedWriterDCImpl<PSPlotDC>::info(wxT("PSPlotDC"), &wxDCImpl::ms_classInfo, nullptr,
                                               sizeof(kxNamedWriterDCImpl<PSPlotDC>), nullptr);
template <>
wxClassInfo kxNamedWriterDCImpl<FIGPlotDC>::info(wxT("FIGPlotDC"), &wxDCImpl::ms_classInfo, nullptr,
                                                sizeof(kxNamedWriterDCImpl<FIGPlotDC>), nullptr);
template <>
wxClassInfo kxNamedWriterDCImpl<XYPlotDC>::info(wxT("XYPlotDC"), &wxDCImpl::ms_classInfo, nullptr,
                                               sizeof(kxNamedWriterDCImpl<XYPlotDC>), nullptr);

// The result is a plain pointer because the wxDC constructor takes ownership and deletes it with
// the context. `owner` is still under construction here, so it may be stored but not called.
template <class Device>
kxWriterDCImpl* MakeImpl(wxDC* owner, kxCore* frame, int printMode)
{
    return new kxNamedWriterDCImpl<Device>(owner, frame, printMode);
}

}  // namespace

// Creation by class name calls the default constructor, which is why each context class has one.
wxIMPLEMENT_DYNAMIC_CLASS(PSPlotDCC, wxDC);
wxIMPLEMENT_DYNAMIC_CLASS(FIGPlotDCC, wxDC);
wxIMPLEMENT_DYNAMIC_CLASS(XYPlotDCC, wxDC);

PSPlotDCC::PSPlotDCC() : PSPlotDCC(nullptr, PRINTMODE_EPS) {}
PSPlotDCC::PSPlotDCC(kxCore* frame, int printMode) : wxDC(MakeImpl<PSPlotDC>(this, frame, printMode)) {}
// The cast needs no check: both constructors install an object from MakeImpl, which derives from
// kxWriterDCImpl.
kxPlotWriter& PSPlotDCC::Writer()
{
    return static_cast<kxWriterDCImpl*>(m_pimpl)->Writer();
}

// The registry form passes a null frame on to the writer, with the print mode that belongs to the
// device.
FIGPlotDCC::FIGPlotDCC() : FIGPlotDCC(nullptr, PRINTMODE_FIG) {}
FIGPlotDCC::FIGPlotDCC(kxCore* frame, int printMode) : wxDC(MakeImpl<FIGPlotDC>(this, frame, printMode)) {}
kxPlotWriter& FIGPlotDCC::Writer()
{
    return static_cast<kxWriterDCImpl*>(m_pimpl)->Writer();
}

XYPlotDCC::XYPlotDCC() : XYPlotDCC(nullptr, PRINTMODE_XY) {}
XYPlotDCC::XYPlotDCC(kxCore* frame, int printMode) : wxDC(MakeImpl<XYPlotDC>(this, frame, printMode)) {}
// Returns the writer that the drawing calls on this context also reach, so its pen and scale are
// shared between the two.
kxPlotWriter& XYPlotDCC::Writer()
{
    return static_cast<kxWriterDCImpl*>(m_pimpl)->Writer();
}
