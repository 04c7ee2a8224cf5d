/*
 * Connects the plot model to wxWidgets on screen and on paper. A paint event or a print page wraps
 * its device context in a kxDCTarget and passes it to the panel's Draw, so both outputs share one
 * drawing path. RepaintNow forces a fresh paint event instead of drawing directly.
 */
#include "plot/gui/plotwin.h"

#include "plot/gui/kxDCTarget.h"

#include <wx/dcclient.h>
#include <wx/scrolwin.h>

wxBEGIN_EVENT_TABLE(plotwin, wxPanel)
    EVT_MOUSE_EVENTS(plotwin::OnMouse)
    EVT_PAINT(plotwin::OnPaint)
wxEND_EVENT_TABLE()

plotwin::plotwin(kxCore* mainWindow, wxScrolledWindow* parent, wxPoint pos, wxSize size, int)
    : wxPanel(parent, wxID_ANY, pos, size, wxTAB_TRAVERSAL, "panel"), kxPlotModel(mainWindow, size.x, size.y)
{
}

void plotwin::GetCompleteSize(wxPoint* outerOrigin, wxSize* outerSize, wxPoint* plotOrigin, wxSize* plotSize)
{
    kxPlotPoint oo, os, po, ps;
    kxPlotModel::GetCompleteSize(&oo, &os, &po, &ps);
    if (outerOrigin) *outerOrigin = wxPoint(oo.x, oo.y);
    if (outerSize) *outerSize = wxSize(os.x, os.y);
    if (plotOrigin) *plotOrigin = wxPoint(po.x, po.y);
    if (plotSize) *plotSize = wxSize(ps.x, ps.y);
}

void plotwin::RepaintNow()
{
    // Outside a paint event: the window is invalidated and painted at once.
    Refresh();
    Update();
}

void plotwin::OnPaint(wxPaintEvent&)
{
    // wxWidgets requires a paint handler to create its wxPaintDC even when nothing gets drawn, so
    // this comes before the early return.
    wxPaintDC dc(this);
    if (!drawEnabled || !screenDraw) return;
    PrepareDC(dc);
    dc.Clear();
    kxDCTarget target(dc);
    if (active)
        Draw(target, true, 0, false, 0, 0);
    else
        dc.Clear();
}

// ---------------------------------------------------------------- printing

MyPrintout::MyPrintout(plotwin* panel, wxPageSetupDialogData*, const wchar_t* title)
    : wxPrintout(title), panel_(panel)
{
}

bool MyPrintout::OnBeginDocument(int startPage, int endPage)
{
    // The base implementation starts the document on the printer context, so it has to run.
    return wxPrintout::OnBeginDocument(startPage, endPage);
}

void MyPrintout::GetPageInfo(int* minPage, int* maxPage, int* fromPage, int* toPage)
{
    *minPage = *maxPage = *fromPage = *toPage = 1;
}

bool MyPrintout::OnPrintPage(int page)
{
    if (!GetDC()) return false;
    // Other page numbers draw nothing but still return true, since false would cancel the print
    // job.
    if (page == 1) DrawPageOne();
    return true;
}

void MyPrintout::DrawPageOne()
{
    kxDCTarget target(*GetDC());
    target.SetDeviceOrigin(100, 600);
    target.SetUserScale(0.9, 0.9);
    // The panel sets its own origin and scale.
    panel_->Draw(target, false, 1, false, 0, 0);
}
