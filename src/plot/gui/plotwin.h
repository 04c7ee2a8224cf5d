// plotwin: the plot panel of the property window and of every analysis plot.
//
// A wxPanel over the plot model: it paints the model onto its window, swallows every mouse event,
// and repaints when the model's layout changes. The size given at construction is the size of the
// plot area; the creating page sizes the window to the complete size the layout reports.
#pragma once

#include "plot/kxPlotModel.h"

#include <wx/panel.h>
#include <wx/print.h>

class wxScrolledWindow;
class wxPageSetupDialogData;

class plotwin : public wxPanel, public kxPlotModel {
public:
    plotwin(kxCore* frame, wxScrolledWindow* parent, wxPoint pos, wxSize size, int pageNumber);
    ~plotwin() override = default;

    using kxPlotModel::GetCompleteSize;
    using kxPlotModel::ReSize;
    void GetCompleteSize(wxPoint* outerOrigin, wxSize* outerSize, wxPoint* plotOrigin, wxSize* plotSize);
    void ReSize(wxSize size) { ReSize(size.x, size.y); }

    void OnPaint(wxPaintEvent& event);
    // Every mouse event ends here.
    void OnMouse(wxMouseEvent&) {}

protected:
    void RepaintNow() override;
    void RefreshPanel() override { Refresh(); }
    void SetWindowBackgroundWhite() override { SetBackgroundColour(*wxWHITE); }

private:
    wxDECLARE_EVENT_TABLE();
};

// A one-page printout of a plot panel.
class MyPrintout : public wxPrintout {
public:
    MyPrintout(plotwin* panel, wxPageSetupDialogData* setup, const wchar_t* title);
    bool OnBeginDocument(int startPage, int endPage) override;
    bool HasPage(int page) override { return page == 1; }
    bool OnPrintPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* fromPage, int* toPage) override;
    void DrawPageOne();

private:
    plotwin* panel_;
};
