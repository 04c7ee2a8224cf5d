// The plot panel in a real window, and its drawing onto bitmaps through the widget adapter.
#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/scrolwin.h>

#include <cmath>
#include <memory>
#include <vector>

#include "base/kxUi.h"
#include "document/kxCore.h"
#include "plot/gui/PlotDeviceDC.h"
#include "plot/gui/kxDCTarget.h"
#include "plot/gui/plotwin.h"
#include "support/TestSupport.h"

namespace {

// A top-level window with a scrolled window holding one plot panel of a 300 x 200 plot area.
struct PanelWindow {
    explicit PanelWindow(wxSize plot = wxSize(300, 200))
    {
        top = new wxFrame(nullptr, wxID_ANY, "plot", wxDefaultPosition, wxSize(600, 500));
        scrolled = new wxScrolledWindow(top, wxID_ANY);
        panel = new plotwin(&core, scrolled, wxPoint(0, 0), plot, 0);
        panel->SetTicsDensity(3);
    }
    // The window goes at the next idle time; a paint before then must not reach curves that
    // are gone.
    ~PanelWindow()
    {
        panel->ClearAllPlotData();
        top->Destroy();
    }
    kxCore core;
    wxFrame* top;
    wxScrolledWindow* scrolled;
    plotwin* panel;
};

// The panel's whole plot drawn into a bitmap of the given complete size, as the picture export
// does. The size is laid out by the caller: a drawing moves the left margin to the room its Y
// numbers took, so a layout after a drawing may differ from the one before it.
wxImage Picture(plotwin& panel, wxSize size, bool literal)
{
    wxBitmap bitmap(size.x, size.y, 24);
    {
        wxMemoryDC dc(bitmap);
        kxDCTarget target(dc);
        target.literalHatching = literal;
        panel.DrawDC1(target, true, 0, false, 0, 0);
    }
    return bitmap.ConvertToImage();
}

bool IsBlack(const wxImage& img, int x, int y)
{
    return img.GetRed(x, y) == 0 && img.GetGreen(x, y) == 0 && img.GetBlue(x, y) == 0;
}

void SaveOnFailure(const wxImage& img, const char* name)
{
    if (!::testing::Test::HasFailure()) return;
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    img.SaveFile(wxString(name) + ".png", wxBITMAP_TYPE_PNG);
}

}  // namespace

TEST(plotwin, LayoutOfA300By200PlotAreaAndItsAxisPixels)
{
    PanelWindow w;
    plotdata c;
    for (int i = 0; i <= 10; ++i) c.SetXYValue(i, i * i, -1, "");
    w.panel->AddPlotData(&c, true, true);
    wxPoint outerOrigin, plotOrigin;
    wxSize outerSize, plotSize;
    w.panel->GetCompleteSize(&outerOrigin, &outerSize, &plotOrigin, &plotSize);
    EXPECT_EQ(outerSize, wxSize(440, 340));
    EXPECT_EQ(plotOrigin, wxPoint(70, 280));
    EXPECT_EQ(plotSize, wxSize(300, 200));
    // A picture of the complete size drawn right away.
    const wxImage img = Picture(*w.panel, outerSize, false);
    // The left axis runs up x = 70 from y = 280 to 80, the bottom axis along y = 280.
    for (int y : {100, 180, 270}) EXPECT_TRUE(IsBlack(img, 70, y)) << "x = 70, y = " << y;
    for (int x : {80, 200, 360}) EXPECT_TRUE(IsBlack(img, x, 280)) << "x = " << x << ", y = 280";
    // Inside the plot, away from the curve, the background is white.
    EXPECT_EQ(img.GetRed(300, 120), 255);
    SaveOnFailure(img, "plotwin-layout");

    // The window: ReSize lays out again, the left margin now following the room the Y numbers
    // took in the last drawing, and paints at once through the paint handler, which sets the
    // tick-number room back to 10 and raises it to what the numbers take.
    w.panel->SetSize(outerSize);
    w.top->Show();
    // A window is mapped asynchronously; Update paints nothing until it is on screen, which on a
    // busy machine can take longer than one round of events.
    for (int i = 0; i < 300 && !w.panel->IsShownOnScreen(); ++i) {
        wxYield();
        wxMilliSleep(10);
    }
    wxYield();
    w.panel->yTicLabelSpace = 5;
    w.panel->ReSize(wxSize(300, 200));
    EXPECT_EQ(w.panel->plotRect.x, 55);
    // GTK 3 may defer the paint that Update asks for to its next frame, so the repaint is awaited
    // rather than required before ReSize returns.
    for (int i = 0; i < 300 && w.panel->yTicLabelSpace <= 10; ++i) {
        wxYield();
        wxMilliSleep(10);
    }
    EXPECT_GT(w.panel->yTicLabelSpace, 10) << "ReSize repainted the panel";
}

TEST(plotwin, ScreenSpansAndLiteralHatchingGiveTheSamePixels)
{
    struct Case {
        const char* what;
        bool flipped, reversed;
        double xMin;
    };
    const Case cases[] = {
        {"plain", false, false, 0},
        {"flipped", true, false, 0},
        {"reversed", false, true, 0},
        {"baseline inside", false, false, -2},
    };
    for (const Case& k : cases) {
        PanelWindow w(wxSize(120, 100));
        plotdata a, b;
        for (int i = 0; i <= 30; ++i) {
            const double x = i / 3.0;
            a.SetXYValue(x - k.xMin * 0.5 * (i % 2), 2 + std::sin(1.7 * x) + 0.3 * (i % 3), -1, "");
            b.SetXYValue(0.37 * x + 0.11, 0.5 + 0.05 * i, -1, "");
        }
        a.Set_Filled(true);
        b.Set_Filled(true);
        b.SetDataColor(kxRGB{200, 30, 30});
        b.UseDataColor(true);
        w.panel->AddPlotData(&a, true, true);
        w.panel->AddPlotData(&b, true, true);
        w.panel->flipped = k.flipped;
        w.panel->SetXDirection(k.reversed);
        if (k.xMin != 0) w.panel->SetXRange(k.xMin, 10);
        wxSize size;
        w.panel->GetCompleteSize(nullptr, &size, nullptr, nullptr);
        const wxImage spans = Picture(*w.panel, size, false);
        const wxImage literal = Picture(*w.panel, size, true);
        ASSERT_EQ(spans.GetSize(), literal.GetSize());
        long differing = 0, inked = 0;
        for (int y = 0; y < spans.GetHeight(); ++y)
            for (int x = 0; x < spans.GetWidth(); ++x) {
                differing += spans.GetRed(x, y) != literal.GetRed(x, y) ||
                             spans.GetGreen(x, y) != literal.GetGreen(x, y) ||
                             spans.GetBlue(x, y) != literal.GetBlue(x, y);
                inked += spans.GetRed(x, y) == 200;
            }
        EXPECT_EQ(differing, 0) << k.what;
        EXPECT_GT(inked, 500) << k.what << ": the red fill is there";
        SaveOnFailure(spans, "plotwin-spans");
        SaveOnFailure(literal, "plotwin-literal");
    }
}

TEST(plotwin, SmallCanvasMessageAndMouseEventsEndAtThePanel)
{
    kxScopedRecorder rec;
    PanelWindow w(wxSize(99, 400));
    ASSERT_EQ(rec.ui.Messages().size(), 1u);
    EXPECT_EQ(rec.ui.Messages()[0], "The size of the drawing canvas is really small.\nExiting here and now.");
    EXPECT_FALSE(w.panel->drawEnabled);
    EXPECT_EQ(w.panel->GetName(), "panel");

    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetEventObject(w.panel);
    EXPECT_TRUE(w.panel->GetEventHandler()->ProcessEvent(down));
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    EXPECT_TRUE(w.panel->GetEventHandler()->ProcessEvent(wheel));
}

TEST(plotwin, DeviceContextsForwardToTheirWriters)
{
    kxCore core;
    {
        PSPlotDCC dc(&core, PRINTMODE_EPS);
        const size_t n = core.plotLines.size();
        const wxPoint points[] = {{0, 0}, {1, 1}, {2, 0}};
        dc.DrawLines(3, points, 5, 5);
        ASSERT_EQ(core.plotLines.size(), n + 2);
        EXPECT_EQ(core.plotLines[n], "5 5 M\n6 6 L\n");
        EXPECT_EQ(core.plotLines[n + 1], "7 5 L\n");
        dc.DrawLines(1, points, 0, 0);
        EXPECT_EQ(core.plotLines.size(), n + 2);
        // Scale and origin become PostScript; the context's own mapping stays untouched.
        dc.SetUserScale(0.01, 0.01);
        double sx = 0, sy = 0;
        dc.GetUserScale(&sx, &sy);
        EXPECT_EQ(sx, 1);
        wxCoord tw = 5, th = 5;
        dc.GetTextExtent("abc", &tw, &th);
        EXPECT_EQ(tw, 0);
        EXPECT_EQ(th, 0);
    }
    EXPECT_EQ(core.plotLines.Last(), "stroke\nshowpage\n%%End Page\n");

    // The contexts are creatable by name, their devices answer to their own names and are not.
    for (const char* name : {"PSPlotDCC", "FIGPlotDCC", "XYPlotDCC"}) {
        const wxClassInfo* info = wxClassInfo::FindClass(name);
        ASSERT_NE(info, nullptr) << name;
        EXPECT_TRUE(info->IsKindOf(wxCLASSINFO(wxDC))) << name;
        std::unique_ptr<wxObject> made(info->CreateObject());
        ASSERT_NE(made, nullptr) << name;
        const wxString device = wxString(name).BeforeLast('C');
        const wxDCImpl* impl = static_cast<wxDC*>(made.get())->GetImpl();
        EXPECT_EQ(wxString(impl->GetClassInfo()->GetClassName()), device);
        const wxClassInfo* deviceInfo = wxClassInfo::FindClass(device);
        ASSERT_NE(deviceInfo, nullptr) << device;
        EXPECT_FALSE(deviceInfo->IsDynamic()) << device;
        EXPECT_TRUE(deviceInfo->IsKindOf(wxCLASSINFO(wxDCImpl))) << device;
    }

    // A panel drawn onto the writer of an x-y context writes its curve only.
    PanelWindow w;
    plotdata c;
    c.SetXYValue(1, 2, -1, "");
    c.SetXYValue(3, 4, -1, "");
    w.panel->AddPlotData(&c, true, true);
    XYPlotDCC xy(&w.core, PRINTMODE_XY);
    w.panel->DrawDC1(xy.Writer(), false, 1, true, 0, 0);
    ASSERT_EQ(w.core.plotLines.size(), 1u);
    EXPECT_EQ(w.core.plotLines[0], "1.000000 2.000000\n3.000000 4.000000\n");
}

TEST(plotwin, PrintoutHasOnePageDrawnByThePanel)
{
    PanelWindow w;
    plotdata c;
    c.SetXYValue(0, 0, -1, "");
    c.SetXYValue(10, 5, -1, "");
    w.panel->AddPlotData(&c, true, true);
    MyPrintout printout(w.panel, nullptr, L"plot");
    int pages[4] = {0, 0, 0, 0};
    printout.GetPageInfo(&pages[0], &pages[1], &pages[2], &pages[3]);
    for (int p : pages) EXPECT_EQ(p, 1);
    EXPECT_TRUE(printout.HasPage(1));
    EXPECT_FALSE(printout.HasPage(2));
    // Without a drawing context there is nothing to print on.
    EXPECT_FALSE(printout.OnPrintPage(1));

    wxSize size;
    w.panel->GetCompleteSize(nullptr, &size, nullptr, nullptr);
    wxBitmap bitmap(size.x, size.y, 24);
    {
        wxMemoryDC dc(bitmap);
        printout.SetDC(&dc);
        EXPECT_TRUE(printout.OnPrintPage(2));
        EXPECT_TRUE(printout.OnPrintPage(1));
        printout.SetDC(nullptr);
    }
    // The panel sets its own origin and scale: the axes stand where the screen has them.
    const wxImage img = bitmap.ConvertToImage();
    EXPECT_TRUE(IsBlack(img, 70, 180));
    EXPECT_TRUE(IsBlack(img, 200, 280));
    SaveOnFailure(img, "plotwin-printout");
}
