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

#include "base/kxConstants.h"
#include "base/kxUi.h"
#include "document/gui/kxWindowHost.h"
#include "model/FileType.h"
#include "plot/gui/PlotPicture.h"
#include "plot/gui/PropDial.h"
#include "plot/gui/Property.h"
#include "plot/gui/kxDCTarget.h"
#include "plot/gui/plotwin.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"
#include "script/PropScript.h"
#include "script/ScriptReplay.h"
#include "support/TestSupport.h"

#include <wx/choice.h>
#include <wx/display.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <locale>
#include <sstream>

namespace {

// The main window as the property window sees it: the preferences, a parent, a place.
struct Host : kxWindowHost {
    // The preferences are adjusted here so that this is done before a Property is built on the
    // host.
    Host()
    {
        prefsDir = wxString(dir.path()) + "/";
        atomPrefs = std::make_unique<AtomPrefs>(this, 255, -1);
        preference* set = atomPrefs->prefsData->Return_Prefs(0);
        for (_proppref* p : {&set->dos_plot, &set->cohp_plot, &set->bands_plot}) p->inUse = 0;
        top = new wxFrame(nullptr, wxID_ANY, "main", wxDefaultPosition, wxSize(200, 100));
    }
    // The tests declare the host before their windows, so the windows are destroyed first, while
    // the parent frame and the preferences still exist.
    ~Host() override { top->Destroy(); }
    wxWindow* HostWindow() override { return top; }
    // The same point whatever the arguments are, so the window's wish does not depend on the
    // screen.
    wxPoint Get_OptPosition(int, int) override { return wxPoint(500, 20); }
    kxScopedRecorder rec;
    TempDir dir;
    wxFrame* top;
};

// A block of `sets` sets with `rows` rows of one spin; curve r of set s has n points.
std::shared_ptr<_ldospd> PropertyBlock(int sets, int rows, size_t n, double yMin, double yMax)
{
    // n must be at least 2, because n - 1 is a divisor below.
    auto b = std::make_shared<_ldospd>();
    b->nSets = sets;
    b->nSub = rows;
    b->nSpin = 1;
    b->yMin = b->yMinShown = yMin;
    b->yMax = b->yMaxShown = yMax;
    b->xMin = 0;
    // The end of the widest set: with n = 40 and two sets it is 39 * 2 = 78, which is also the
    // last x of set index 1.
    b->xMax = double(n - 1) * sets;
    b->drawFlag = 1;
    for (int s = 0; s < sets; ++s) {
        b->setNames.Add(wxString::Format("S%d", s + 1));
        // Filled through the pointers Get_Set returns, then handed to the block by Append; nothing
        // here deletes it.
        auto* set = new dataset(s, rows, 1);
        for (int r = 0; r < rows; ++r) {
            _datapoints* p = set->Get_Set(r, 0);
            for (size_t i = 0; i < n; ++i) {
                // Runs from 0 at the first point to exactly 1 at the last.
                const double t = double(i) / double(n - 1);
                p->x.push_back(double(i) * (1 + s));
                // A straight rise that stays inside the range and is shifted for each row and set,
                // so that curves do not coincide. For -10 to 10, row 0 of set 0 goes from -10 + 20
                // * 0.2 * 0.5 = -8 to -10 + 20 * 0.8 * 0.5 = -2; in the next set the last factor
                // is 0.6, giving -7.6 to -0.4.
                p->y.push_back(yMin + (yMax - yMin) * (0.2 + 0.6 * t) * (0.5 + 0.1 * (r + s)));
                p->b.push_back(1 + r);
            }
        }
        b->data.Append(set);
    }
    return b;
}

}  // namespace

// Works on the model rather than on the widgets: ranges and slots are written into the page state,
// the slots' button actions are called directly, and the plot is then drawn into a bitmap whose
// pixels are counted. Each case has its own host and window, so nothing carries over from one
// family to the next.
TEST(Property, EveryPlotFamilyDrawsItsFirstTwoSlotsInTheirColours)
{
    struct Case {
        const char* family;
        int kind, subkind;
        std::shared_ptr<_ldospd> block;
    };
    const Case cases[] = {
        {"dos", FMT_VASP_DOSCAR, PLOTCLASS_DOS, PropertyBlock(2, 1, 60, -10, 10)},
        {"cohp", FMT_LOBSTER_COHPCAR, PLOTCLASS_COHP, PropertyBlock(2, 1, 60, -10, 10)},
        {"bands", FMT_VASP_EIGENVAL, PLOTCLASS_BAND, PropertyBlock(2, 3, 20, -5, 5)},
        {"fatbands", FMT_LOBSTER_FATBAND, PLOTCLASS_FATBAND, PropertyBlock(2, 3, 20, -5, 5)},
        {"distribution", FMT_RDF, PLOTCLASS_XY, PropertyBlock(2, 1, 60, 0, 4)},
        {"spectrum", FMT_SPECTRUM, PLOTCLASS_SPECTRUM, PropertyBlock(2, 1, 8, 0, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        Host host;
        Property window(&host, nullptr, c.family, c.kind, wxArrayString(), 0, c.subkind, c.block);
        ASSERT_EQ(window.PageCount(), 1);
        kxPropertyModel& m = window.Model();
        kxPropPage* page = m.pages[0].get();
        m.Set_Propdial(0, page);
        // The 60 points of the second set end at x = 59 * 2 = 118, so -120 to 120 holds the curves
        // with either sign.
        if (c.kind == FMT_LOBSTER_COHPCAR) {
            // COHP is drawn negated.
            page->ui.xMinText.text = "-120";
            page->ui.xMaxText.text = "120";
        }
        // With 8 points the sets end at x = 7 and x = 14, so this range leaves room on both sides.
        if (c.kind == FMT_SPECTRUM) {
            page->ui.xMinText.text = "-2";
            page->ui.xMaxText.text = "60";
        }
        // Slot 0 shows set 1, slot 1 set 2, each in its slot's colour.
        for (int k = 0; k < 2; ++k) {
            page->ui.slots[size_t(k)].classList.selected = {k};
            page->ui.slots[size_t(k)].colourCheck.checked = true;
        }
        // A slot's button id is the first id plus the slot number; the selections above must be in
        // place before the action reads them.
        m.ButtonAction(page, ID_PROP_CURVE_FIRST);
        m.ButtonAction(page, ID_PROP_CURVE_FIRST + 1);
        auto* panel = dynamic_cast<plotwin*>(page->plot);
        ASSERT_NE(panel, nullptr);
        // A lower bound only, since a block with three rows in each set may give more than one
        // curve per slot.
        EXPECT_GE(panel->curves.size(), 2u);
        const wxImage img = PlotPicture(*panel);
        // Band structures are drawn in black whatever the slot.
        if (c.subkind != PLOTCLASS_BAND) {
            // Smoothed edge pixels are mixed with the background and may miss the thresholds, so a
            // modest number of clear pixels is asked for, not an exact count.
            EXPECT_GT(CountPrimary(img, 0), 20) << "slot 0 in red";
            EXPECT_GT(CountPrimary(img, 1), 20) << "slot 1 in green";
        }
        // Failure is judged for the whole test, so once one family has failed the later ones leave
        // their pictures too. The family in the name keeps the files apart.
        SavePictureOnFailure(img, wxString("property-") + c.family);
    }
}

// Follows one window with two pages through its life: built, flipped, a curve shown, a page
// closed, hidden and shown again. The steps build on each other; the second page must still exist
// when its button is pressed.
TEST(Property, FramesButtonsAndTheCloseThatHides)
{
    Host host;
    Property window(&host, nullptr, "dos", FMT_VASP_DOSCAR, wxArrayString(), 0, PLOTCLASS_DOS,
                    PropertyBlock(2, 1, 40, -10, 10));
    window.Add_Property("second", PropertyBlock(1, 1, 40, -10, 10), FMT_VASP_DOSCAR, PLOTCLASS_DOS);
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
    // SetValue on a check box sends no event. This one goes straight to the control frame's
    // handler and names the box as its source.
    wxCommandEvent flip(wxEVT_CHECKBOX, ID_PROP_REDRAW);
    flip.SetEventObject(window.flipCheck);
    window.controlFrame->GetEventHandler()->ProcessEvent(flip);
    EXPECT_EQ(window.Model().axisFlipped, 1);
    // With the axes swapped, the field that held the lower x limit is captioned for y.
    EXPECT_EQ(window.dials[0]->Page()->ui.xMinLabel.text, "Ymin=");

    // A page's "Show" button is handled by its page: the curve is drawn.
    PropDial* dial = window.dials[1];
    wxCommandEvent show(wxEVT_BUTTON, ID_PROP_CURVE_FIRST);
    show.SetEventObject(dial->curveShowButtons[0]);
    // The event starts at the button itself and climbs through its parents until a handler takes
    // it, as a real click would.
    dial->curveShowButtons[0]->GetEventHandler()->ProcessEvent(show);
    EXPECT_EQ(dial->Page()->ui.curveShown[0], 1);
    EXPECT_EQ(dial->curveShowButtons[0]->GetLabel(), "Hide");

    // "Close Prop" takes the selected page away; closing the frame hides the window.
    window.notebook->SetSelection(1);
    wxCommandEvent close(wxEVT_BUTTON, ID_PROP_CLOSE);
    // The page to close is taken from the notebook's selection, which is why it is set first. One
    // page of two is left, and the window stays open.
    window.controlFrame->GetEventHandler()->ProcessEvent(close);
    EXPECT_EQ(window.PageCount(), 1);
    EXPECT_EQ(window.notebook->GetPageCount(), 1u);
    EXPECT_TRUE(window.controlFrame->IsShown());
    // Close only sends a close event, and the handler may keep the frame. It has to: both frames
    // are used again below, and the plot frame must vanish along with the control frame.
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
                    PropertyBlock(1, 1, 40, -10, 10));
    window.Add_Property("b", PropertyBlock(1, 1, 40, -10, 10), FMT_VASP_DOSCAR, PLOTCLASS_DOS);
    kxPropertyModel& m = window.Model();
    // Set before the curves are shown, and as text, just as the window's size fields hold them.
    m.xDimText = "300";
    m.yDimText = "400";
    for (auto& p : m.pages) m.ButtonAction(p.get(), ID_PROP_CURVE_FIRST);
    kxPlotPoint oo, os, po, ps;
    // Fills all four points, but only the complete size, os, is used in this test.
    m.pages[0]->plot->GetCompleteSize(&oo, &os, &po, &ps);

    // Image handlers are registered for the whole process, so one is added only if no earlier test
    // did it. Without it the pictures could not be read back.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG)) wxImage::AddHandler(new wxJPEGHandler);
    // One name for two pictures: each page gets its number.
    m.Save_JPEG_PROP(dir.file("page.jpg"), 100);
    for (const char* name : {"page_1.jpg", "page_2.jpg"}) {
        wxImage img;
        ASSERT_TRUE(img.LoadFile(dir.file(name), wxBITMAP_TYPE_JPEG)) << name;
        // A single page's picture is 4 pixels wider than the plot's complete size; its height has
        // no such margin.
        EXPECT_EQ(img.GetWidth(), os.x + 4) << name;
        EXPECT_EQ(img.GetHeight(), os.y) << name;
    }
    // All pages side by side, as tall as the tallest.
    kxPlotPoint os2;
    // Both sizes are asked for afresh, since the pages need not be equally large.
    m.pages[0]->plot->GetCompleteSize(&oo, &os, &po, &ps);
    m.pages[1]->plot->GetCompleteSize(&oo, &os2, &po, &ps);
    m.Save_ALL_JPEG_PROP(dir.file("all.jpg"), 100);
    wxImage all;
    ASSERT_TRUE(all.LoadFile(dir.file("all.jpg"), wxBITMAP_TYPE_JPEG));
    // The joint picture is the plain sum of the widths, without the 4 extra pixels of a single
    // page.
    EXPECT_EQ(all.GetWidth(), os.x + os2.x);
    EXPECT_EQ(all.GetHeight(), std::max(os.y, os2.y));
    // The recorder would hold any message shown on the way, so an empty list means the exports
    // went through silently.
    EXPECT_TRUE(host.rec.ui.Messages().empty());
}

// ---------------------------------------------------------------- through the controls

namespace {

// The id is separate from the widget, so a press can be sent under an id that is not the widget's
// own. ProcessEvent returns after the handlers have run, and results can be checked at once.
void PropertyPress(wxWindow* w, int id)
{
    wxCommandEvent e(wxEVT_BUTTON, id);
    e.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(e);
}

// SetValue alone reaches no handler, so the event follows it. Its int must carry the new state,
// because IsChecked on the event reads that and not the box.
void Tick(wxCheckBox* box, bool on)
{
    box->SetValue(on);
    wxCommandEvent e(wxEVT_CHECKBOX, box->GetId());
    e.SetInt(on ? 1 : 0);
    e.SetEventObject(box);
    box->GetEventHandler()->ProcessEvent(e);
}

// As with a check box, the selection is set silently and then announced. The event's int holds the
// index for handlers that call GetSelection on the event.
void PropertyChoose(wxChoice* c, int index)
{
    c->SetSelection(index);
    wxCommandEvent e(wxEVT_CHOICE, c->GetId());
    e.SetInt(index);
    e.SetEventObject(c);
    c->GetEventHandler()->ProcessEvent(e);
}

// Curve slot `k` of a page shows class entry `entry`, in its slot colour when `colour`.
void ShowCurve(PropDial* d, int k, int entry, bool colour)
{
    // The entry and the colour are chosen before the press, which is what shows the curve. A false
    // `colour` leaves the box as it was and does not clear it. The button turns to "Hide" once the
    // curve is shown, so the tests call this once for a slot.
    d->classLists[size_t(k)]->SetSelection(entry);
    if (colour) Tick(d->curveColourChecks[size_t(k)], true);
    PropertyPress(d->curveShowButtons[size_t(k)], ID_PROP_CURVE_FIRST + k);
}

// An export through the window's export choice, into `path`, read back.
std::string Export(Property& w, kxRecorderUi& ui, int entry, const std::string& path)
{
    // The answer to the file question has to be queued first, because choosing the entry runs the
    // whole export before it returns. In these tests entry 1 is EPS, 2 is Fig and 3 is the x-y
    // text.
    ui.fileAnswers.push_back(path);
    PropertyChoose(w.exportChoice, entry);
    // The choice falls back to its first entry after an export, so the same export can be chosen
    // again.
    EXPECT_EQ(w.exportChoice->GetSelection(), 0);
    return ReadFile(path);
}

// The "x y" lines of an x-y export.
std::vector<std::pair<double, double>> PropertyPoints(const std::string& text)
{
    // Blank lines and lines starting with # are skipped, as are lines that do not begin with two
    // numbers. Columns after the second are ignored: "1.5 2 7" gives (1.5, 2).
    std::vector<std::pair<double, double>> out;
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        // The classic locale reads a point as the decimal sign whatever the global locale says.
        words.imbue(std::locale::classic());
        double x = 0, y = 0;
        if (words >> x >> y) out.emplace_back(x, y);
    }
    return out;
}

// The texts of an EPS export: text, x, y, anchor.
struct EpsText {
    std::string text;
    int x, y;
    std::string anchor;
};
// Picks the lines that show a text. "(E_F) 12 340 CSR" has its closing bracket at index 4, so the
// text is the 3 characters from index 1 and the rest is read from index 6. The last ") " is
// searched for, so brackets inside the text do no harm. Escapes stay in the text as written.
std::vector<EpsText> Texts(const std::string& eps)
{
    std::vector<EpsText> out;
    std::istringstream in(eps);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] != '(') continue;
        const size_t close = line.rfind(") ");
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 2));
        EpsText t;
        t.text = line.substr(1, close - 1);
        if (rest >> t.x >> t.y >> t.anchor) out.push_back(t);
    }
    return out;
}


}  // namespace

TEST(Property, UnitChoiceConvertsCurvesRangeAndFermiEnergyAndBack)
{
    Host host;
    TempDir dir;
    auto block = PropertyBlock(1, 1, 40, -10, 10);
    // The energy is set before the window receives the block, so the page starts out with it.
    block->fermi = 2;
    Property window(&host, nullptr, "dos", FMT_VASP_DOSCAR, wxArrayString(), 0, PLOTCLASS_DOS, block);
    PropDial* d = window.dials[0];
    ASSERT_NE(d->unitChoice, nullptr);
    ShowCurve(d, 0, 0, false);
    // The range the person chose, in eV.
    d->yMinText->ChangeValue("-6");
    d->yMaxText->ChangeValue("4");
    // ChangeValue sends no event, so until this press the page has not been told of the typed
    // range.
    PropertyPress(d->redrawButton, ID_PROP_REDRAW);
    const auto ev = PropertyPoints(Export(window, host.rec.ui, 3, dir.file("ev.xy")));
    // All 40 points of the one curve are written, although a narrower range than the block's has
    // been chosen.
    ASSERT_EQ(ev.size(), 40u);

    PropertyChoose(d->unitChoice, 1);
    EXPECT_EQ(d->yLabelText->GetValue(), "Energy (Ryd)");
    EXPECT_EQ(d->yMinText->GetValue(), "-0.4410");  // -6 / 13.605693108071435
    EXPECT_EQ(d->yMaxText->GetValue(), "0.2940");
    // The field is optional, so it is checked only on a page that has one. 2 / 13.6057 gives
    // 0.1470.
    if (d->fermiText) { EXPECT_EQ(d->fermiText->GetValue(), "0.1470"); }
    // The curves at once, without a Redraw: energies in Ryd, states per Ryd.
    const auto ryd = PropertyPoints(Export(window, host.rec.ui, 3, dir.file("ryd.xy")));
    ASSERT_EQ(ryd.size(), ev.size());
    for (size_t i = 0; i < ev.size(); ++i) {
        // Energies are multiplied by the factor and states divided by it: 2 eV become 0.147 Ryd,
        // while 1 state per eV becomes about 13.6 per Ryd, which keeps their product. The
        // tolerances allow for the rounding of the exported numbers.
        EXPECT_NEAR(ryd[i].first, ev[i].first * kxRydberg, 0.002 * kxRydberg) << i;
        EXPECT_NEAR(ryd[i].second, ev[i].second / kxRydberg, 0.002) << i;
    }

    // Back to eV: the range and the curves as they were, the factor applied once.
    PropertyChoose(d->unitChoice, 0);
    EXPECT_EQ(d->yLabelText->GetValue(), "Energy (eV)");
    // The conversion writes four decimals, so the typed "-6" comes back as "-6.0000".
    EXPECT_EQ(d->yMinText->GetValue(), "-6.0000");
    EXPECT_EQ(d->yMaxText->GetValue(), "4.0000");
    if (d->fermiText) { EXPECT_EQ(d->fermiText->GetValue(), "2.0000"); }
    // Compared exactly, not within a tolerance: a factor applied twice, or curves computed back
    // from rounded numbers, would show here.
    EXPECT_EQ(PropertyPoints(Export(window, host.rec.ui, 3, dir.file("back.xy"))), ev);
    EXPECT_TRUE(host.rec.ui.Messages().empty());
}

TEST(Property, ReverseYMirrorsTheNumbersAndTheFermiLineWithTheCurves)
{
    Host host;
    TempDir dir;
    // The range is lopsided on purpose of the check: with 0 in the middle, the line would stand at
    // the same height reversed or not, and a missing reversal would go unnoticed.
    auto block = PropertyBlock(1, 1, 40, -10, 5);
    block->fermi = 0;
    Property window(&host, nullptr, "dos", FMT_VASP_DOSCAR, wxArrayString(), 0, PLOTCLASS_DOS, block);
    PropDial* d = window.dials[0];
    ASSERT_NE(d->showFermiCheck, nullptr);
    // Both reversals are offered on the Settings tab.
    EXPECT_TRUE(d->reverseXCheck->IsShown());
    EXPECT_TRUE(d->reverseYCheck->IsShown());
    ShowCurve(d, 0, 0, false);
    d->yMinText->ChangeValue("-10");
    d->yMaxText->ChangeValue("5");
    Tick(d->showFermiCheck, true);
    kxPlotPoint oo, os, po, ps;
    window.Model().pages[0]->plot->GetCompleteSize(&oo, &os, &po, &ps);
    // The height of the plot area alone, which the expected position of the line is worked out
    // from.
    const int h = ps.y;

    // The unreversed picture comes first and confirms the expected height before the mirrored one
    // is judged.
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        Tick(d->reverseYCheck, reversed);
        const auto texts = Texts(Export(window, host.rec.ui, 1, dir.file("plot.eps")));
        // -1 stands for "not found" and is ruled out for the two positions by the assertions after
        // the loop.
        int fermiY = -1, zeroY = -1, lowY = -1, highY = -1;
        double low = 1e9, high = -1e9;
        for (const EpsText& t : texts) {
            // Looked at before the anchor test, so the label is found whatever its anchor is.
            if (t.text == "E_F") fermiY = t.y;
            if (t.anchor != "CSR") continue;
            char* end = nullptr;
            const double v = std::strtod(t.text.c_str(), &end);
            // Only a text that is a number to its last character counts; for "Energy", strtod
            // stops at the first letter and the text is passed over.
            if (!end || *end) continue;
            if (std::fabs(v) < 1e-9) zeroY = t.y;
            if (v < low) low = v, lowY = t.y;
            if (v > high) high = v, highY = t.y;
        }
        ASSERT_GE(fermiY, 0);
        ASSERT_GE(zeroY, 0);
        // E_F stands at the energy 0 of the axis, two thirds up, or one third up when reversed.
        EXPECT_EQ(fermiY, zeroY);
        // The energy 0 lies 10 of 15 units above the lower end. With h = 500 that is 333 after
        // truncation, and 500 - 333 = 167 when reversed. EPS heights count from the bottom.
        const int up = int(10.0L / 15 * h);
        EXPECT_EQ(fermiY, reversed ? h - up : up);
        // Unreversed, the smallest number stands below the largest; reversed, above it.
        EXPECT_EQ(lowY < highY, !reversed) << low << " at " << lowY << ", " << high << " at " << highY;
    }
}

TEST(Property, FigPagesStandSideBySideAfterFig2dev)
{
    Host host;
    TempDir dir;
    Property window(&host, nullptr, "a", FMT_VASP_DOSCAR, wxArrayString(), 0, PLOTCLASS_DOS, PropertyBlock(2, 1, 40, -10, 10));
    window.Add_Property("b", PropertyBlock(2, 1, 40, -10, 10), FMT_VASP_DOSCAR, PLOTCLASS_DOS);
    // Page 1 in red (slot 0), page 2 in green (slot 1).
    ShowCurve(window.dials[0], 0, 0, true);
    ShowCurve(window.dials[1], 1, 1, true);
    kxPlotPoint oo, os, po, ps;
    window.Model().pages[0]->plot->GetCompleteSize(&oo, &os, &po, &ps);

    const std::string fig = dir.file("plot.fig");
    const std::string text = Export(window, host.rec.ui, 2, fig);
    // The bounding comment spans both pages.
    const size_t at = text.find("%%BoundingBox:");
    ASSERT_NE(at, std::string::npos);
    // 14 is the length of "%%BoundingBox:", so reading starts right after the colon.
    std::istringstream box(text.substr(at + 14));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ASSERT_TRUE(box >> x0 >> y0 >> x1 >> y1);
    // One page alone would be about os.x wide, so one and a half times that can only be reached
    // with the second page beside it.
    EXPECT_GT(x1 - x0, os.x * 3 / 2);

    const std::string png = dir.file("plot.png");
    // Runs the external fig2dev, which has to be installed; the test stops here unless it exits
    // with 0.
    ASSERT_EQ(RunProgram({"fig2dev", "-L", "png", fig, png}), 0);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    wxImage img;
    ASSERT_TRUE(img.LoadFile(png, wxBITMAP_TYPE_PNG));
    // The minima start at the image width and the maxima at -1, so a colour that never occurs is
    // recognised by its maximum staying -1.
    int redMin = img.GetWidth(), redMax = -1, greenMin = img.GetWidth(), greenMax = -1;
    for (int y = 0; y < img.GetHeight(); ++y)
        for (int x = 0; x < img.GetWidth(); ++x) {
            const int r = img.GetRed(x, y), g = img.GetGreen(x, y), b = img.GetBlue(x, y);
            // The same thresholds as CountPrimary, which gives only a number, while here the
            // columns matter.
            if (r > 180 && g < 100 && b < 100) redMin = std::min(redMin, x), redMax = std::max(redMax, x);
            if (g > 180 && r < 100 && b < 100) greenMin = std::min(greenMin, x), greenMax = std::max(greenMax, x);
        }
    ASSERT_GE(redMax, 0) << "page 1 has its red curve";
    ASSERT_GE(greenMax, 0) << "page 2 has its green curve";
    // The ink of page 2 lies right of all ink of page 1.
    EXPECT_GT(greenMin, redMax);
    SavePictureOnFailure(img, "property-fig-pages");
}

TEST(Property, PointDensityWarningShowsInRed)
{
    Host host;
    const std::string path = host.dir.file("DOSCAR");
    // The window gets a copy in the temporary directory, under the plain name DOSCAR, and not the
    // test data itself.
    WriteFile(path, ReadFile(TestData("plot/property/DOSCAR.spd.spin")));
    // No plot class and no block are passed here, so the pages come from reading the file.
    Property window(&host, nullptr, path, FMT_VASP_DOSCAR, wxArrayString(), 0);
    ASSERT_GE(window.PageCount(), 1);
    EXPECT_TRUE(window.statusText->GetLabel().StartsWith("Warning: I think there are")) << window.statusText->GetLabel();
    EXPECT_EQ(window.statusText->GetForegroundColour(), wxColour(255, 0, 0));
}

// Two windows on one file: the first is arranged by hand and saved as a script, the second is
// driven by that script alone. Page state and exported curves must then agree.
TEST(Property, SavedScriptReplayedOnTheSameFileGivesTheSamePage)
{
    Host host;
    TempDir dir;
    const std::string path = dir.file("DOSCAR");
    WriteFile(path, ReadFile(TestData("plot/property/DOSCAR.spd.spin")));
    Property a(&host, nullptr, path, FMT_VASP_DOSCAR, wxArrayString(), 0);
    ASSERT_GE(a.PageCount(), 1);
    PropDial* d = a.dials[0];
    ASSERT_NE(d->settingsScriptButton, nullptr);
    EXPECT_EQ(d->settingsScriptButton->GetLabel(), "Save Script");
    // A plot arranged through the controls.
    PropertyChoose(d->unitChoice, 1);
    d->titleText->ChangeValue("Total DOS of the test cell");
    Tick(d->gridCheck, true);
    Tick(d->showYZeroCheck, true);
    ShowCurve(d, 0, 0, true);
    d->yMinText->ChangeValue("-0.5");
    d->yMaxText->ChangeValue("0.4");
    // Brings the typed title and range into the page; the unit was switched before, so the limits
    // are meant in Ryd.
    PropertyPress(d->redrawButton, ID_PROP_REDRAW);
    const std::string arranged = Export(a, host.rec.ui, 3, dir.file("a.xy"));

    const std::string script = dir.file("page.script");
    // Queued after the export has used up its own answer, so this one goes to the script's file
    // question.
    host.rec.ui.fileAnswers.push_back(script);
    PropertyPress(d->settingsScriptButton, ID_PROP_SETTINGS_SCRIPT);
    const std::string lines = ReadFile(script);
    EXPECT_NE(lines.find("prop set 1 energy ryd\n"), std::string::npos) << lines;
    EXPECT_NE(lines.find("prop show 1 prop 1\n"), std::string::npos) << lines;

    // The next run: the same file, the script replayed.
    Property b(&host, nullptr, path, FMT_VASP_DOSCAR, wxArrayString(), 0);
    // Script lines name pages by number, so both windows must have the same number of pages.
    ASSERT_EQ(b.PageCount(), a.PageCount());
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) {
        kxScriptLine words(wxString::FromUTF8(line));
        // Takes the leading word off the line, as kxPropScriptLine expects to start at the word
        // after it.
        ASSERT_EQ(words.NextWord(true), "prop");
        kxPropScriptLine(b.Model(), words);
    }
    const PageState& want = a.Model().pages[0]->ui;
    const PageState& got = b.Model().pages[0]->ui;
    EXPECT_EQ(got.unitChoice.selection, want.unitChoice.selection);
    // Goes through pointers to members, so one loop compares the same field on both pages; a
    // further field needs only another entry in the list.
    for (auto m : {&PageState::titleText, &PageState::xLabelText, &PageState::yLabelText, &PageState::xMinText,
                   &PageState::xMaxText, &PageState::yMinText, &PageState::yMaxText})
        EXPECT_EQ((got.*m).text, (want.*m).text);
    for (auto m : {&PageState::gridCheck, &PageState::showYZeroCheck, &PageState::showXTicsCheck,
                   &PageState::showTitleCheck, &PageState::reverseYCheck})
        EXPECT_EQ((got.*m).checked, (want.*m).checked);
    EXPECT_EQ(got.slots[0].classList.selected, want.slots[0].classList.selected);
    EXPECT_EQ(got.slots[0].colourCheck.checked, want.slots[0].colourCheck.checked);
    EXPECT_EQ(got.curveShown, want.curveShown);
    // Compares the whole text of the export, so the curves must agree to the last digit written.
    EXPECT_EQ(Export(b, host.rec.ui, 3, dir.file("b.xy")), arranged);
}

TEST(Property, ScriptUnitLineRelabelsTheEnergyAxis)
{
    Host host;
    TempDir dir;
    Property window(&host, nullptr, "dos", FMT_VASP_DOSCAR, wxArrayString(), 0, PLOTCLASS_DOS, PropertyBlock(1, 1, 40, -10, 10));
    window.dials[0]->classLists[0]->SetSelection(0);
    // The script works on the model, so the selection made in the list has to be copied into the
    // page state first, or "show" would not find it.
    window.dials[0]->ReadFromWidgets();
    // These lines give neither the leading "prop" nor a page number, unlike the lines of a saved
    // script.
    for (const char* line : {"set energy ryd", "show prop 1"}) {
        kxScriptLine words(line);
        kxPropScriptLine(window.Model(), words);
    }
    // The command went through the model alone, yet the widget must already show the new label.
    EXPECT_EQ(window.dials[0]->yLabelText->GetValue(), "Energy (Ryd)");
    // The picture says it too.
    bool found = false;
    // The export runs once, when the loop starts; the file it wrote is read again below.
    for (const EpsText& t : Texts(Export(window, host.rec.ui, 1, dir.file("plot.eps"))))
        found = found || t.text.find("Energy") != std::string::npos;
    const std::string eps = ReadFile(dir.file("plot.eps"));
    // PostScript puts a backslash before brackets inside a string, so the label is searched for in
    // that form.
    EXPECT_NE(eps.find("Energy \\(Ryd\\)"), std::string::npos);
    EXPECT_EQ(eps.find("Energy \\(eV\\)"), std::string::npos);
    EXPECT_TRUE(found);
}

TEST(Property, ManyPagesScrollInsideAWindowNoWiderThanTheScreen)
{
    Host host;
    Property window(&host, nullptr, "p1", FMT_VASP_DOSCAR, wxArrayString(), 0, PLOTCLASS_DOS, PropertyBlock(1, 1, 40, -10, 10));
    for (int i = 2; i <= 8; ++i)
        window.Add_Property(wxString::Format("p%d", i), PropertyBlock(1, 1, 40, -10, 10), FMT_VASP_DOSCAR, PLOTCLASS_DOS);
    // Lets waiting size and layout events run before anything is measured.
    wxYield();
    // The area without task bars and the like, on the first display.
    const wxRect screen = wxDisplay(0u).GetClientArea();
    // Side by side the pages are wider than the screen ...
    ASSERT_GT(window.Model().lastLayout.frameWidth, screen.width);
    // ... and the frames are not.
    EXPECT_LE(window.plotFrame->GetSize().x, screen.width);
    EXPECT_LE(window.controlFrame->GetSize().x, screen.width);
    // Every page can be scrolled to.
    const wxSize extent = window.plotArea->GetVirtualSize();
    for (auto& p : window.Model().pages) {
        auto* panel = dynamic_cast<plotwin*>(p->plot);
        ASSERT_NE(panel, nullptr);
        // A child's position is relative to the visible part, so the scroll offset is added before
        // it is compared with the full extent.
        const wxPoint at = window.plotArea->CalcUnscrolledPosition(panel->GetPosition());
        EXPECT_LE(at.x + panel->GetSize().x, extent.x) << p->name;
    }
}

// Three pages wider together than the screen: the plot frame ends at the screen's edge, the
// scrolled area inside it is no larger than the frame (its scroll bars are not cut off), and the
// third page can be scrolled to.
TEST(Property, ThreePagesWiderThanTheScreenScrollInsideTheFrame)
{
    Host host;
    Property window(&host, nullptr, "p1", FMT_VASP_DOSCAR, wxArrayString(), 0, PLOTCLASS_DOS, PropertyBlock(1, 1, 40, -10, 10));
    for (int i = 2; i <= 3; ++i)
        window.Add_Property(wxString::Format("p%d", i), PropertyBlock(1, 1, 40, -10, 10), FMT_VASP_DOSCAR, PLOTCLASS_DOS);
    const wxRect screen = wxDisplay(0u).GetClientArea();
    // Three pages of half a screen make one and a half: on a screen 1920 wide that is 3 * 960 =
    // 2880, before any margins.
    window.xDimText->ChangeValue(wxString::Format("%d", screen.width / 2));
    // Only the event is wanted: it lays the window out with the new width, while the flip box
    // keeps its value.
    PropertyPress(window.flipCheck, ID_PROP_REDRAW);
    wxYield();
    ASSERT_GT(window.Model().lastLayout.frameWidth, screen.width);
    // Compares right edges, not widths, because the frame does not have to start at the screen's
    // left edge.
    EXPECT_LE(window.plotFrame->GetRect().GetRight(), screen.GetRight());
    // The client size leaves out the frame's borders and title, so it is the room the scrolled
    // area really has.
    const wxSize inside = window.plotFrame->GetClientSize();
    EXPECT_LE(window.plotArea->GetSize().x, inside.x);
    EXPECT_LE(window.plotArea->GetSize().y, inside.y);
    const wxSize extent = window.plotArea->GetVirtualSize();
    auto* last = dynamic_cast<plotwin*>(window.Model().pages.back()->plot);
    ASSERT_NE(last, nullptr);
    const wxPoint at = window.plotArea->CalcUnscrolledPosition(last->GetPosition());
    // The content must be wider than the room for it, otherwise there would be nothing to scroll.
    EXPECT_GT(extent.x, inside.x);
    EXPECT_LE(at.x + last->GetSize().x, extent.x);
}

// A unit switch keeps the title the person typed and names the energy axis of the picture in the
// new unit at once, without a Redraw.
TEST(Property, UnitSwitchKeepsATypedTitleAndRelabelsTheAxisAtOnce)
{
    Host host;
    TempDir dir;
    Property window(&host, nullptr, "dos", FMT_VASP_DOSCAR, wxArrayString(), 0, PLOTCLASS_DOS, PropertyBlock(1, 1, 40, -10, 10));
    PropDial* d = window.dials[0];
    ShowCurve(d, 0, 0, false);
    d->titleText->ChangeValue("Si, total");
    // Makes the typed title part of the page before the unit changes, so the switch has something
    // to overwrite.
    PropertyPress(d->redrawButton, ID_PROP_REDRAW);
    PropertyChoose(d->unitChoice, 1);
    EXPECT_EQ(d->titleText->GetValue(), "Si, total");
    EXPECT_EQ(d->yLabelText->GetValue(), "Energy (Ryd)");
    // Exported straight after the switch: the label in the picture must not wait for another
    // press.
    const std::string eps = Export(window, host.rec.ui, 1, dir.file("ryd.eps"));
    EXPECT_NE(eps.find("Energy \\(Ryd\\)"), std::string::npos);
    EXPECT_NE(eps.find("Si, total"), std::string::npos);
    PropertyChoose(d->unitChoice, 0);
    EXPECT_EQ(d->titleText->GetValue(), "Si, total");
    // The way back is checked in the picture too, in a file of its own so that the earlier export
    // cannot be read by mistake.
    EXPECT_NE(Export(window, host.rec.ui, 1, dir.file("ev.eps")).find("Energy \\(eV\\)"), std::string::npos);
}
