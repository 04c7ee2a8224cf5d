// A plot panel's whole plot drawn as the picture exports draw it, counts of its pixels, and the
// first curve of a page shown as a person shows it.
#pragma once

#include <gtest/gtest.h>

#include "plot/gui/PropDial.h"
#include "plot/gui/kxDCTarget.h"
#include "plot/gui/plotwin.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

inline wxImage PlotPicture(plotwin& panel)
{
    kxPlotPoint oo, os, po, ps;
    panel.kxPlotModel::GetCompleteSize(&oo, &os, &po, &ps);
    wxBitmap bitmap(os.x, os.y, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        kxDCTarget target(dc);
        panel.DrawDC1(target, true, 0, false, 0, 0);
    }
    return bitmap.ConvertToImage();
}

// Pixels near a pure primary (the lines are drawn smoothed): channel `c` bright, the others dark.
inline int CountPrimary(const wxImage& img, int c)
{
    int n = 0;
    const unsigned char* p = img.GetData();
    for (long i = 0; i < long(img.GetWidth()) * img.GetHeight(); ++i, p += 3) {
        bool near = true;
        for (int k = 0; k < 3; ++k) near = near && (k == c ? p[k] > 180 : p[k] < 100);
        n += near;
    }
    return n;
}

// Pixels that are not white.
inline int CountInk(const wxImage& img)
{
    int n = 0;
    const unsigned char* p = img.GetData();
    for (long i = 0; i < long(img.GetWidth()) * img.GetHeight(); ++i, p += 3) n += p[0] < 200 || p[1] < 200 || p[2] < 200;
    return n;
}

inline void SavePictureOnFailure(const wxImage& img, const wxString& name)
{
    if (!::testing::Test::HasFailure()) return;
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    img.SaveFile(name + ".png", wxBITMAP_TYPE_PNG);
}

// Chooses the first entry of the page's first curve list and presses that slot's "Show".
inline void ShowFirstCurve(PropDial& dial)
{
    dial.classLists[0]->SetSelection(0);
    wxCommandEvent show(wxEVT_BUTTON, ID_PROP_CURVE_FIRST);
    show.SetEventObject(dial.curveShowButtons[0]);
    dial.curveShowButtons[0]->GetEventHandler()->ProcessEvent(show);
}
