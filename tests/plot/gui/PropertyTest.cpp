// The property window as widgets: its two frames, pages made from blocks of every plot family
// drawn in the slot colours, the window's buttons, the export pictures and the close that hides.
#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/notebook.h>
#include <wx/scrolwin.h>
#include <wx/textctrl.h>

#include "base/kxUi.h"
#include "document/gui/kxWindowHost.h"
#include "model/FileType.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"
#include "plot/gui/PropDial.h"
#include "plot/gui/Property.h"
#include "plot/gui/kxDCTarget.h"
#include "plot/gui/plotwin.h"
#include "plot/gui/PlotPicture.h"
#include "support/TestSupport.h"

#include <cmath>

namespace {

// The main window as the property window sees it: the preferences, a parent, a place.
struct Host : kxWindowHost {
    Host()
    {
        prefsDir = wxString(dir.path()) + "/";
        atomPrefs = std::make_unique<AtomPrefs>(this, 255, -1);
        preference* set = atomPrefs->prefsData->Return_Prefs(0);
        for (_proppref* p : {&set->dos_plot, &set->cohp_plot, &set->bands_plot}) p->inUse = 0;
        top = new wxFrame(nullptr, wxID_ANY, "main", wxDefaultPosition, wxSize(200, 100));
    }
    ~Host() override { top->Destroy(); }
    wxWindow* HostWindow() override { return top; }
    wxPoint Get_OptPosition(int, int) override { return wxPoint(500, 20); }
    kxScopedRecorder rec;
    TempDir dir;
    wxFrame* top;
};

// A block of `sets` sets with `rows` rows of one spin; curve r of set s has n points.
std::shared_ptr<_ldospd> Block(int sets, int rows, size_t n, double yMin, double yMax)
{
    auto b = std::make_shared<_ldospd>();
    b->nSets = sets;
    b->nSub = rows;
    b->nSpin = 1;
    b->yMin = b->yMinShown = yMin;
    b->yMax = b->yMaxShown = yMax;
    b->xMin = 0;
    b->xMax = double(n - 1) * sets;
    b->drawFlag = 1;
    for (int s = 0; s < sets; ++s) {
        b->setNames.Add(wxString::Format("S%d", s + 1));
        auto* set = new dataset(s, rows, 1);
        for (int r = 0; r < rows; ++r) {
            _datapoints* p = set->Get_Set(r, 0);
            for (size_t i = 0; i < n; ++i) {
                const double t = double(i) / double(n - 1);
                p->x.push_back(double(i) * (1 + s));
                p->y.push_back(yMin + (yMax - yMin) * (0.2 + 0.6 * t) * (0.5 + 0.1 * (r + s)));
                p->b.push_back(1 + r);
            }
        }
        b->data.Append(set);
    }
    return b;
}

}  // namespace

TEST(Property, EveryPlotFamilyDrawsItsFirstTwoSlotsInTheirColours)
{
    struct Case {
        const char* family;
        int kind, subkind;
        std::shared_ptr<_ldospd> block;
    };
    const Case cases[] = {
        {"dos", FMT_VASP_DOSCAR, PLOTCLASS_DOS, Block(2, 1, 60, -10, 10)},
        {"cohp", FMT_LOBSTER_COHPCAR, PLOTCLASS_COHP, Block(2, 1, 60, -10, 10)},
        {"bands", FMT_VASP_EIGENVAL, PLOTCLASS_BAND, Block(2, 3, 20, -5, 5)},
        {"fatbands", FMT_LOBSTER_FATBAND, PLOTCLASS_FATBAND, Block(2, 3, 20, -5, 5)},
        {"distribution", FMT_RDF, PLOTCLASS_XY, Block(2, 1, 60, 0, 4)},
        {"spectrum", FMT_SPECTRUM, PLOTCLASS_SPECTRUM, Block(2, 1, 8, 0, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        Host host;
        Property window(&host, nullptr, c.family, c.kind, wxArrayString(), 0, c.subkind, c.block);
        ASSERT_EQ(window.PageCount(), 1);
        kxPropertyModel& m = window.Model();
        kxPropPage* page = m.pages[0].get();
        m.Set_Propdial(0, page);
        if (c.kind == FMT_LOBSTER_COHPCAR) {
            // COHP is drawn negated.
            page->ui.xMinText.text = "-120";
            page->ui.xMaxText.text = "120";
        }
        if (c.kind == FMT_SPECTRUM) {
            page->ui.xMinText.text = "-2";
            page->ui.xMaxText.text = "60";
        }
        // Slot 0 shows set 1, slot 1 set 2, each in its slot's colour.
        for (int k = 0; k < 2; ++k) {
            page->ui.slots[size_t(k)].classList.selected = {k};
            page->ui.slots[size_t(k)].colourCheck.checked = true;
        }
        m.ButtonAction(page, ID_PROP_CURVE_FIRST);
        m.ButtonAction(page, ID_PROP_CURVE_FIRST + 1);
        auto* panel = dynamic_cast<plotwin*>(page->plot);
        ASSERT_NE(panel, nullptr);
        EXPECT_GE(panel->curves.size(), 2u);
        const wxImage img = PlotPicture(*panel);
        // Band structures are drawn in black whatever the slot.
        if (c.subkind != PLOTCLASS_BAND) {
            EXPECT_GT(CountPrimary(img, 0), 20) << "slot 0 in red";
            EXPECT_GT(CountPrimary(img, 1), 20) << "slot 1 in green";
        }
        SavePictureOnFailure(img, wxString("property-") + c.family);
    }
}

TEST(Property, FramesButtonsAndTheCloseThatHides)
{
    Host host;
    Property window(&host, nullptr, "dos", FMT_VASP_DOSCAR, wxArrayString(), 0, PLOTCLASS_DOS,
                    Block(2, 1, 40, -10, 10));
    window.Add_Property("second", Block(1, 1, 40, -10, 10), FMT_VASP_DOSCAR, PLOTCLASS_DOS);
    EXPECT_EQ(window.controlFrame->GetTitle(), "PropertyControl: ");
    EXPECT_EQ(window.plotFrame->GetTitle(), "Property: ");
    EXPECT_EQ(window.notebook->GetPageCount(), 2u);
    EXPECT_EQ(window.notebook->GetPageText(1), "second");
    EXPECT_TRUE(window.controlFrame->IsShown());
    EXPECT_TRUE(window.plotFrame->IsShown());
    EXPECT_EQ(window.xDimText->GetValue(), "300");
    EXPECT_EQ(window.yDimText->GetValue(), "600");

    // "Flipp Axis" re-lays the window out: the captions follow.
    window.flipCheck->SetValue(true);
    wxCommandEvent flip(wxEVT_CHECKBOX, ID_PROP_REDRAW);
    flip.SetEventObject(window.flipCheck);
    window.controlFrame->GetEventHandler()->ProcessEvent(flip);
    EXPECT_EQ(window.Model().axisFlipped, 1);
    EXPECT_EQ(window.dials[0]->Page()->ui.xMinLabel.text, "Ymin=");

    // A page's "Show" button is handled by its page: the curve is drawn.
    PropDial* dial = window.dials[1];
    wxCommandEvent show(wxEVT_BUTTON, ID_PROP_CURVE_FIRST);
    show.SetEventObject(dial->curveShowButtons[0]);
    dial->curveShowButtons[0]->GetEventHandler()->ProcessEvent(show);
    EXPECT_EQ(dial->Page()->ui.curveShown[0], 1);
    EXPECT_EQ(dial->curveShowButtons[0]->GetLabel(), "Hide");

    // "Close Prop" takes the selected page away; closing the frame hides the window.
    window.notebook->SetSelection(1);
    wxCommandEvent close(wxEVT_BUTTON, ID_PROP_CLOSE);
    window.controlFrame->GetEventHandler()->ProcessEvent(close);
    EXPECT_EQ(window.PageCount(), 1);
    EXPECT_EQ(window.notebook->GetPageCount(), 1u);
    EXPECT_TRUE(window.controlFrame->IsShown());
    window.controlFrame->Close();
    EXPECT_FALSE(window.controlFrame->IsShown());
    EXPECT_FALSE(window.plotFrame->IsShown());
    window.PropsShowMeAll(true);
    EXPECT_TRUE(window.controlFrame->IsShown());
    EXPECT_TRUE(window.plotFrame->IsShown());
}

TEST(Property, PicturesOfOnePageAndOfAll)
{
    Host host;
    TempDir dir;
    Property window(&host, nullptr, "dos", FMT_VASP_DOSCAR, wxArrayString(), 0, PLOTCLASS_DOS,
                    Block(1, 1, 40, -10, 10));
    window.Add_Property("b", Block(1, 1, 40, -10, 10), FMT_VASP_DOSCAR, PLOTCLASS_DOS);
    kxPropertyModel& m = window.Model();
    m.xDimText = "300";
    m.yDimText = "400";
    for (auto& p : m.pages) m.ButtonAction(p.get(), ID_PROP_CURVE_FIRST);
    kxPlotPoint oo, os, po, ps;
    m.pages[0]->plot->GetCompleteSize(&oo, &os, &po, &ps);

    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG)) wxImage::AddHandler(new wxJPEGHandler);
    // One name for two pictures: each page gets its number.
    m.Save_JPEG_PROP(dir.file("page.jpg"), 100);
    for (const char* name : {"page_1.jpg", "page_2.jpg"}) {
        wxImage img;
        ASSERT_TRUE(img.LoadFile(dir.file(name), wxBITMAP_TYPE_JPEG)) << name;
        EXPECT_EQ(img.GetWidth(), os.x + 4) << name;
        EXPECT_EQ(img.GetHeight(), os.y) << name;
    }
    // All pages side by side, as tall as the tallest.
    kxPlotPoint os2;
    m.pages[0]->plot->GetCompleteSize(&oo, &os, &po, &ps);
    m.pages[1]->plot->GetCompleteSize(&oo, &os2, &po, &ps);
    m.Save_ALL_JPEG_PROP(dir.file("all.jpg"), 100);
    wxImage all;
    ASSERT_TRUE(all.LoadFile(dir.file("all.jpg"), wxBITMAP_TYPE_JPEG));
    EXPECT_EQ(all.GetWidth(), os.x + os2.x);
    EXPECT_EQ(all.GetHeight(), std::max(os.y, os2.y));
    EXPECT_TRUE(host.rec.ui.Messages().empty());
}
