// The property window's commands over its pages without a display: the page buttons and boxes,
// the redraw of all pages, the merges, the settings script and its replay by "prop" lines, and
// the EPS, FIG and x-y exports. Expected values are worked out by hand in the tests.
#include "plot/PropertyModel.h"

#include "base/DecimalFlags.h"
#include "base/kxUi.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "model/AddHelp.h"
#include "model/kvoatom.h"
#include "model/mol.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"
#include "script/PropScript.h"
#include "script/ScriptReplay.h"
#include "support/TestSupport.h"

#include "support/LocaleSupport.h"

#include <gtest/gtest.h>

#include <wx/filefn.h>

#include <algorithm>
#include <cstdio>
#include <locale>
#include <sstream>

namespace {

// Writers repair a decimal comma while this lives.
struct OutputComma {
    // The body runs after the members are initialised, so `was` already holds the old flag when
    // this line overwrites it.
    OutputComma() { SetNeedOutputComaReplace(true); }
    // Putting the old value back, rather than false, lets one of these live inside another, and an
    // early return from a failed ASSERT still restores the flag for later tests.
    ~OutputComma() { SetNeedOutputComaReplace(was); }
    bool was = need_output_coma_replace;
};

// The fixture for these tests: a core whose preferences point into a temporary folder, a recorder
// standing in for dialogs, and a model without document or view. Members are destroyed in reverse
// order, so the model goes first, while the core it was given a pointer to, the folder and the
// recorder still exist.
struct PropWindowWorld {
    ProbedSeparator separator;  // the entries are read as the program reads them
    PropWindowWorld()
    {
        // The slash is added because the folder is given as a prefix, to which file names can be
        // joined directly.
        core.prefsDir = wxString(dir.path()) + "/";
        core.atomPrefs = std::make_unique<AtomPrefs>(&core, 255, -1);
        preference* set = core.atomPrefs->prefsData->Return_Prefs(0);
        // The three plot preference sets are switched off before the model exists, so the pages
        // added later are built with inUse at 0.
        for (_proppref* p : {&set->dos_plot, &set->cohp_plot, &set->bands_plot}) p->inUse = 0;
        model = std::make_unique<kxPropertyModel>(&core, nullptr);
    }
    // Appends a page named "p" and returns a plain pointer to it. Tests go on using that pointer
    // after further Add calls, so a page must keep its address while the model's list grows.
    kxPropPage* Add(std::shared_ptr<_ldospd> block, int kind = FMT_VASP_DOSCAR, int family = PLOTCLASS_DOS)
    {
        return model->Add_Property("p", std::move(block), kind, family);
    }
    // Replays one script line. The word "prop" has to be consumed here, because kxPropScriptLine
    // gets the same word reader and continues behind it. A failed ASSERT leaves just this helper,
    // so the calling test carries on.
    void Script(const wxString& line)
    {
        kxScriptLine words(line);
        ASSERT_EQ(words.NextWord(true), "prop");
        kxPropScriptLine(*model, words);
    }
    kxScopedRecorder rec;
    TempDir dir;
    kxCore core;
    std::unique_ptr<kxPropertyModel> model;
};

// `sets` sets of `rows` rows and `spins` columns; every curve has n points: x = value + set,
// energies from -10 to 10.
std::shared_ptr<_ldospd> Block(int sets, int rows, int spins, size_t n = 5, double fermi = 0)
{
    // Builds the block by hand, names and bounds included. n must be at least 2: the energies are
    // spaced by 20 / (n - 1), and a single point would compute 0 / 0.
    auto b = std::make_shared<_ldospd>();
    b->nSets = sets;
    b->nSub = rows;
    b->nSpin = spins;
    // The data bounds and the shown bounds start out equal and match the first and last energy
    // written below.
    b->yMin = b->yMinShown = -10;
    b->yMax = b->yMaxShown = 10;
    b->fermi = fermi;
    b->drawFlag = 1;
    for (int k = 0; k < sets; ++k) {
        b->setNames.Add(wxString::Format("A%d", k + 1));
        auto* set = new dataset(k, rows, spins);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < spins; ++c) {
                _datapoints* p = set->Get_Set(r, c);
                for (size_t i = 0; i < n; ++i) {
                    // x is constant along a curve and tells its set: 1 for the first, 2 for the
                    // second. The merge tests use this to recognise where points came from.
                    p->x.push_back(1 + k);
                    // With n = 5 this gives -10, -5, 0, 5 and 10; with n = 4 the step is 20 / 3.
                    p->y.push_back(-10 + 20.0 * double(i) / double(n - 1));
                }
            }
        b->data.Append(set);
    }
    // Row names belong to the block and not to a set, so they are added once, outside the loop
    // over the sets.
    for (int r = 0; r < rows; ++r) b->names2.Add(wxString::Format("o%d", r + 1));
    return b;
}

// Returns a copy, so a result taken before a merge can be compared with the block afterwards. A
// missing curve and a curve without points both come back empty, which lets a test accept either
// for an unused row.
std::vector<double> Energies(const _ldospd& b, int set, int row = 0, int col = 0)
{
    const _datapoints* p = b.data.Item(size_t(set))->Get_Set(row, col);
    return p ? p->y : std::vector<double>();
}

}  // namespace

// ---------------------------------------------------------------- page buttons

TEST(PropWindow, FitCommandsWriteTheBoundsOnThePageScale)
{
    struct Case {
        int id;
        bool flipped, relative;
        const char *min, *max;  // the boxes written
        // Pointers to members let one row of the table name the pair of boxes it expects to be
        // written; they are applied to the page's state at the end of the loop.
        kxPropCtrl PageState::*minBox;
        kxPropCtrl PageState::*maxBox;
    };
    // The plot holds one curve from x = 0.00005 to 2 over energies -10 to 10; the page's Fermi
    // energy is 5 eV.
    const Case cases[] = {
        // Energies less the Fermi energy when relative to it: -10 - 5 and 10 - 5.
        {ID_PROP_FIT_Y, false, true, "-15.0000", "5.0000", &PageState::yMinText, &PageState::yMaxText},
        {ID_PROP_FIT_Y, false, false, "-10.0000", "10.0000", &PageState::yMinText, &PageState::yMaxText},
        // Values as read; a bound below 0.0001 keeps its digits with "%f".
        {ID_PROP_FIT_X, false, true, "0.000050", "2.0000", &PageState::xMinText, &PageState::xMaxText},
        // Flipped, "Fit X" fits the energies, which then run across.
        {ID_PROP_FIT_X, true, true, "-15.0000", "5.0000", &PageState::yMinText, &PageState::yMaxText},
        {ID_PROP_FIT_Y, true, false, "0.000050", "2.0000", &PageState::xMinText, &PageState::xMaxText},
    };
    // A new world for each row keeps the flip box, the Fermi setting and the box texts of one case
    // out of the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << (c.flipped ? " flipped" : "") << (c.relative ? " relative" : ""));
        PropWindowWorld w;
        kxPropPage* page = w.Add(Block(1, 1, 1, 5, 5));
        plotdata curve;
        // The points are (0.00005, -10), (0.5, -5), (1, 0), (1.5, 5) and (2, 10). The tiny first x
        // is there for the case where four decimals would round the bound to 0.0001.
        for (int i = 0; i < 5; ++i) curve.SetXYValue(i == 0 ? 0.00005 : 0.5 * i, -10 + 5 * i, -1, "");
        page->plot->AddPlotData(&curve, true, true);
        page->plot->CalcXAxisTics();
        page->plot->CalcYAxisTics();
        // The flag is set on the page directly, without going through its check box, so the fit
        // button is tested apart from the box handling.
        page->relFermi = c.relative;
        w.model->flipCheck.checked = c.flipped;
        w.model->ButtonAction(page, c.id);
        EXPECT_EQ(Dotted((page->ui.*c.minBox).text), c.min);
        EXPECT_EQ(Dotted((page->ui.*c.maxBox).text), c.max);
        // The plot was given the address of this local curve, and the curve is destroyed before
        // the world that owns the plot. Without the removal the plot would be left with a dangling
        // pointer.
        page->plot->RemovePlotData(&curve);
    }
}

TEST(PropWindow, CurveButtonsToggleTheirCurveAndApplyTheRangeBoxes)
{
    PropWindowWorld w;
    kxPropPage* page = w.Add(Block(2, 1, 1));
    page->ui.xMinText.text = "0.5";
    page->ui.xMaxText.text = "3";
    // The id carries the curve index as an offset from ID_PROP_CURVE_FIRST, so + 1 is the second
    // curve, index 1.
    w.model->ButtonAction(page, ID_PROP_CURVE_FIRST + 1);
    EXPECT_EQ(page->ui.curveShown[1], 1);
    // The button names what the next press will do: "Hide" while the curve is shown, "Show" while
    // it is hidden.
    EXPECT_EQ(page->ui.slots[1].showButton.text, "Hide");
    EXPECT_FALSE(page->plot->curves.empty());
    w.model->ButtonAction(page, ID_PROP_CURVE_FIRST + 1);
    EXPECT_EQ(page->ui.curveShown[1], 0);
    EXPECT_EQ(page->ui.slots[1].showButton.text, "Show");

    // A curve the page does not have toggles nothing, but the boxes still reach the plot.
    page->ui.xMaxText.text = "4";
    // curveCount is one past the last valid index, the nearest id that has no curve behind it.
    w.model->ButtonAction(page, ID_PROP_CURVE_FIRST + page->curveCount);
    EXPECT_EQ(std::count(page->ui.curveShown.begin(), page->ui.curveShown.end(), 1), 0);
    // The new maximum reaches the plot although no curve was toggled, so the range boxes must be
    // applied apart from the index check.
    EXPECT_DOUBLE_EQ(double(page->plot->xManualMax), 4);
}

TEST(PropWindow, SyncWithDisplaySelectsThePickedPairInBothNamings)
{
    PropWindowWorld w;
    // The world's own model has no document, and the sync needs picked atoms, so this test builds
    // a second model over a document. It is declared after the document and therefore destroyed
    // before it.
    KorvixMolecule doc(&w.core);
    mol* r = new mol();
    doc.Init_Molec(r);
    kvo_atom* atoms[4];
    for (int k = 0; k < 4; ++k) {
        atoms[k] = new kvo_atom(26);
        // The atoms get numbers 8, 7, 12 and 13. They differ from the array positions, so matching
        // by index instead of by number would fail.
        atoms[k]->SetNum(k == 0 ? 8 : k == 1 ? 7 : k == 2 ? 12 : 13);
        r->atoms->Append(atoms[k]);
    }
    doc.mols.Append(r);
    kxPropertyModel model(&w.core, &doc);
    kxPropPage* page = model.Add_Property("p", Block(4, 1, 1), FMT_LOBSTER_COHPCAR, PLOTCLASS_COHP);
    kxPropList& list = page->ui.slots[0].classList;
    list.entries = wxArrayString();
    // Entry 0 uses atom names and entry 2 bare numbers with a distance behind. Entry 1 shares just
    // atom 8 with the picks and must stay out, and entry 3 has no colon to split at.
    for (const char* e : {"No.1:Fe8->Fe7", "No.2:Fe8->Fe9", "3: 12->13 [2.54]", "no colon"}) list.entries.Add(e);
    // Picks 0 and 1 are atoms 7 and 8, picks 2 and 3 atoms 13 and 12: either order matches.
    doc.pickAtom[0] = atoms[1];
    doc.pickAtom[1] = atoms[0];
    doc.pickAtom[2] = atoms[3];
    doc.pickAtom[3] = atoms[2];
    // The sync writes into the slot of the active curve, here the first.
    page->activeCurve = 0;
    model.ButtonAction(page, ID_PROP_SYNC);
    // Atoms 7 and 8 match entry 0, written as 8->7, and atoms 13 and 12 match entry 2, written as
    // 12->13. Both picked pairs are thus selected in one press.
    EXPECT_EQ(list.selected, (std::vector<int>{0, 2}));
    EXPECT_EQ(page->ui.curveShown[0], 1);
    EXPECT_TRUE(page->ui.slots[0].colourCheck.checked);
    EXPECT_EQ(page->ui.slots[0].showButton.text, "Hide");

    // With one pick nothing changes.
    doc.pickAtom[1] = nullptr;
    // A selection the sync would not make itself, so clearing the list or selecting again would be
    // noticed. Picks 2 and 3 are still set: a complete second pair does not count once the first
    // is broken.
    list.selected = {3};
    model.ButtonAction(page, ID_PROP_SYNC);
    EXPECT_EQ(list.selected, (std::vector<int>{3}));
}

// ---------------------------------------------------------------- page boxes

TEST(PropWindow, CheckBoxesKeepTheirCompanionsInStep)
{
    PropWindowWorld w;
    w.Add(Block(1, 1, 1));
    // The second page is the one under test, because drawing into the first page needs a page
    // other than the first.
    kxPropPage* page = w.Add(Block(1, 1, 1, 5, 2));
    PageState& ui = page->ui;

    // The action reads the state of the box and does not toggle it, so the test sets the box
    // first, as the control would, and then reports the event.
    ui.drawIntoFirstCheck.checked = true;
    w.model->CheckBoxAction(page, ID_PROP_DRAW_INTO_FIRST);
    EXPECT_TRUE(ui.firstRangeCheck.checked);
    EXPECT_FALSE(ui.drawBesideFirstCheck.enabled);
    // The page has no picture of its own now.
    EXPECT_FALSE(page->plot->IsActive());
    // The first page keeps its picture, since the second one is drawn there.
    EXPECT_TRUE(w.model->pages[0]->plot->IsActive());
    ui.drawIntoFirstCheck.checked = false;
    w.model->CheckBoxAction(page, ID_PROP_DRAW_INTO_FIRST);
    EXPECT_TRUE(ui.drawBesideFirstCheck.enabled);

    ui.xLabelText.text = "DOS";
    ui.perAtomCheck.checked = true;
    w.model->CheckBoxAction(page, ID_PROP_PER_ATOM);
    // The suffix is appended to the label the user typed and has to come off again when the box is
    // cleared, leaving the original text.
    EXPECT_EQ(ui.xLabelText.text, "DOS / atom");
    ui.perAtomCheck.checked = false;
    w.model->CheckBoxAction(page, ID_PROP_PER_ATOM);
    EXPECT_EQ(ui.xLabelText.text, "DOS");

    // Colour and dashes exclude each other within a slot. Slot 0 has colour and loses dashes, slot
    // 1 the reverse, and slot 2, with neither, keeps both choices open.
    ui.slots[0].colourCheck.checked = true;
    ui.slots[1].dashedCheck.checked = true;
    w.model->CheckBoxAction(page, ID_PROP_CURVE_OPTION);
    EXPECT_FALSE(ui.slots[0].dashedCheck.enabled);
    EXPECT_FALSE(ui.slots[1].colourCheck.enabled);
    EXPECT_TRUE(ui.slots[2].colourCheck.enabled && ui.slots[2].dashedCheck.enabled);

    ui.firstSelectionCheck.checked = true;
    w.model->CheckBoxAction(page, ID_PROP_FIRST_SELECTION);
    // A page that follows the first page's selection has nothing of its own to choose, so its
    // tabs, smoothing and range entry are locked.
    for (const kxPropTab& t : ui.tabs) EXPECT_FALSE(t.enabled) << t.title;
    EXPECT_FALSE(ui.smoothCheck.enabled);
    EXPECT_FALSE(ui.yMinText.enabled);
}

TEST(PropWindow, FermiEntryGoesBackInTheUnitOfTheData)
{
    PropWindowWorld w;
    kxPropPage* page = w.Add(Block(1, 2, 1, 5, 1), FMT_VASP_EIGENVAL, PLOTCLASS_BAND);
    ASSERT_TRUE(page->ui.fermiText.exists);
    // The page shows Ryd; the block keeps eV: 0.5 Ryd are 0.5 x 13.605693108071435 eV.
    page->ui.unitChoice.selection = 1;
    // The choice was changed without running its action, so the factor that belongs to Ryd has to
    // be fetched by hand. The entry is converted with this factor.
    page->unitFactor = page->Get_EngConversion(1, &page->unitFactorAux);
    // The second round enters the same number again and must give the same energy; a conversion
    // applied on top of the previous one would show here.
    for (int round = 0; round < 2; ++round) {
        page->ui.fermiText.text = "0.5";
        w.model->CheckBoxAction(page, ID_PROP_FERMI_TEXT);
        EXPECT_NEAR(page->propData->fermi, 6.8028465540357175, 1e-9);
    }
    // An empty entry counts as no Fermi energy: the value becomes 0, the line is switched off, and
    // showing energies relative to it is no longer offered.
    page->ui.fermiText.text = "";
    page->ui.showFermiCheck.checked = true;
    w.model->CheckBoxAction(page, ID_PROP_FERMI_TEXT);
    EXPECT_EQ(page->propData->fermi, 0);
    EXPECT_FALSE(page->ui.showFermiCheck.checked);
    EXPECT_FALSE(page->ui.relFermiCheck.enabled);
}

// ---------------------------------------------------------------- redraw of all pages

TEST(PropWindow, RedrawLaysPagesSideBySideOrStacked)
{
    PropWindowWorld w;
    // Five pages of the same kind get the same plot size, which is why the first page's width can
    // serve as the step for the rest.
    for (int k = 0; k < 5; ++k) w.Add(Block(1, 1, 1));
    w.model->xDimText = "300";
    w.model->yDimText = "400";
    w.model->RefreshAll(true);
    // This is a reference to the model's member and not a copy. The next redraw overwrites it, so
    // the values of the first layout have to be checked before that.
    const kxPropWindowLayout& a = w.model->lastLayout;
    ASSERT_EQ(a.places.size(), 5u);
    const int width = a.places[0].w;
    for (size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(a.places[k].x, int(k) * width);
        EXPECT_EQ(a.places[k].y, 0);
    }
    // The frame is 10 pixels wider than the row of pages.
    EXPECT_EQ(a.frameWidth, 5 * width + 10);
    EXPECT_EQ(a.scroll.pixelsX, 300);
    EXPECT_EQ(a.scroll.pixelsY, 400);
    // Scroll units count pages along each direction: five across and one down while the pages lie
    // side by side.
    EXPECT_EQ(a.scroll.unitsX, 5);
    EXPECT_EQ(a.scroll.unitsY, 1);

    // A page drawn into the first one takes no place of its own.
    w.model->pages[4]->ui.drawIntoFirstCheck.checked = true;
    // The flip box turns the row into a column. Four pages are still placed, so the last of them,
    // index 3, starts three page heights down and the vertical units become 4.
    w.model->flipCheck.checked = true;
    w.model->Prop_Thing(ID_PROP_REDRAW);
    const kxPropWindowLayout& b = w.model->lastLayout;
    EXPECT_FALSE(b.places[4].placed);
    EXPECT_EQ(b.places[3].y, 3 * b.places[0].h);
    EXPECT_EQ(b.scroll.unitsY, 4);
    EXPECT_EQ(b.scroll.pixelsX, 480);
    // The range boxes stay where they are and change their captions: when flipped, the one for the
    // x minimum is labelled as the y minimum.
    EXPECT_EQ(w.model->pages[0]->ui.xMinLabel.text, "Ymin=");
}

TEST(PropWindow, PlotSizeByKindScreenAndDisplay)
{
    struct Case {
        int kind, small, displayW, displayH, w, h;
    };
    // For kind 88 a step of `small` takes off a fifth: 800 x 550 becomes 640 x 440 and then 512 x
    // 352, and step 3 gives the same as step 2. The other rows use displays too narrow or too low
    // for the full size.
    const Case cases[] = {
        {88, 0, 1600, 1200, 800, 550}, {88, 1, 1600, 1200, 640, 440}, {88, 2, 1600, 1200, 512, 352},
        {88, 3, 1600, 1200, 512, 352}, {27, 0, 700, 1200, 600, 500},  {88, 0, 700, 1200, 620, 550},
        {FMT_VASP_DOSCAR, 0, 1600, 700, 300, 600}, {FMT_VASP_DOSCAR, 0, 1600, 400, 300, 240},
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        kxPropPlotSize(c.kind, c.small, c.displayW, c.displayH, &w, &h);
        EXPECT_EQ(w, c.w) << c.kind << " " << c.small;
        EXPECT_EQ(h, c.h) << c.kind << " " << c.small;
    }
}

// ---------------------------------------------------------------- merging

TEST(PropWindow, DosMergeStacksTheRowsOfEveryTabAfterTheFirst)
{
    // The tabs hold 1, 3 and 2 sets of one row each. The first is left out, so the result has 3 +
    // 2 = 5 sets and 1 + 1 = 2 rows.
    PropWindowWorld w;
    w.Add(Block(1, 1, 2));
    w.Add(Block(3, 1, 2));
    w.Add(Block(2, 1, 2));
    struct Answer : kxPropertyView {
        // Answering with `dos` agrees just when the model asks for a DOS merge; any other kind of
        // question would be declined and no page added.
        bool AskMerge(const wxArrayString&, bool dos, kxPropMergeChoice&) override { return dos; }
    } view;
    w.model->view = &view;
    w.model->selectedPage = 1;
    // With -1 for both pages the model puts the choice to the view.
    w.model->MergeProp(-1, -1);
    ASSERT_EQ(w.model->pages.size(), 4u);
    const kxPropPage& merged = *w.model->pages[3];
    EXPECT_EQ(merged.name, "Merged");
    const _ldospd& b = *merged.propData;
    EXPECT_EQ(b.nSets, 5);
    EXPECT_EQ(b.nSub, 2);
    EXPECT_EQ(b.nSpin, 2);
    ASSERT_EQ(b.data.GetCount(), 5u);
    // The first set of the second tab: its points in row 1, row 0 empty.
    EXPECT_TRUE(Energies(b, 3, 0).empty());
    // Sets 0 to 2 come from the second tab and fill row 0; sets 3 and 4 come from the third tab
    // and fill row 1. Index 3 is therefore the third tab's first set, whose x is 1.
    EXPECT_EQ(Energies(b, 3, 1).size(), 5u);
    EXPECT_EQ(b.data.Item(3)->Get_Set(1, 1)->x.front(), 1);
    EXPECT_EQ(Energies(b, 0, 0).size(), 5u);
    // The merged page becomes the selected one, so a test that merges again has to choose its page
    // anew.
    EXPECT_EQ(w.model->selectedPage, 3);
    // The view is a local declared after the world and is destroyed before it, so the model's
    // pointer is cleared while the view still exists.
    w.model->view = nullptr;
}

TEST(PropWindow, TwoPageMergeShiftsOnlyItsCopies)
{
    PropWindowWorld w;
    w.Add(Block(1, 1, 1, 5, 0), FMT_LOBSTER_COHPCAR, PLOTCLASS_COHP);
    kxPropPage* a = w.Add(Block(2, 1, 2, 5, 1), FMT_LOBSTER_COHPCAR, PLOTCLASS_COHP);
    kxPropPage* b = w.Add(Block(1, 1, 1, 5, 3), FMT_LOBSTER_COHPCAR, PLOTCLASS_COHP);
    // A copy of the energies, kept to prove later that the shift did not touch the page itself.
    const std::vector<double> before = Energies(*a->propData, 0);
    struct Answer : kxPropertyView {
        wxArrayString offered;
        kxPropMergeChoice asked;
        bool newTab = true;
        bool AskMerge(const wxArrayString& targets, bool, kxPropMergeChoice& c) override
        {
            // The targets and the model's defaults are recorded before the answer is written over
            // them, so the test can check what was proposed.
            offered = targets;
            asked = c;
            // The target counts within the offered list and not among the tabs. The current page
            // is not offered, so the list is first tab, third tab, and index 1 means the third.
            c.target = 1;  // the third tab
            c.newTab = newTab;
            return true;
        }
    } view;
    w.model->view = &view;
    w.model->selectedPage = 1;
    w.model->MergeProp(-1, -1);
    EXPECT_EQ(view.offered.size(), 2u);
    // COHP pages merge relative to their Fermi energies by default.
    EXPECT_TRUE(view.asked.relative);
    ASSERT_EQ(w.model->pages.size(), 4u);
    const _ldospd& m = *w.model->pages[3]->propData;
    // One set from the target and two from the current page.
    EXPECT_EQ(m.nSets, 3);
    // The target's set first (shifted by 3), then the current page's two (shifted by 1), each
    // with its own spin count.
    EXPECT_DOUBLE_EQ(Energies(m, 0).front(), -13);
    EXPECT_DOUBLE_EQ(Energies(m, 1).front(), -11);
    EXPECT_DOUBLE_EQ(Energies(m, 1, 0, 1).front(), -11);
    EXPECT_EQ(m.data.Item(0)->cols, 1);
    EXPECT_EQ(m.data.Item(1)->cols, 2);
    // The pages merged are as read.
    EXPECT_EQ(Energies(*a->propData, 0), before);
    EXPECT_EQ(a->propData->fermi, 1);
    EXPECT_EQ(b->propData->fermi, 3);

    // Without a new tab the current page's curves join the chosen one.
    view.newTab = false;
    // The merge into a new tab has moved on from this page, so it is selected again.
    w.model->selectedPage = 1;
    w.model->MergeProp(-1, -1);
    EXPECT_EQ(w.model->pages.size(), 4u);
    // The target had one set and receives the two of the current page; no page is added.
    EXPECT_EQ(b->propData->nSets, 3);
    EXPECT_EQ(b->propData->data.GetCount(), 3u);
    w.model->view = nullptr;
}

TEST(PropWindow, ScriptMergeShiftsTheTargetOnce)
{
    PropWindowWorld w;
    kxPropPage* s = w.Add(Block(2, 1, 1, 5, 1));
    kxPropPage* t = w.Add(Block(1, 1, 1, 5, 4));
    // Script lines count pages from 1, so this merges `s` into `t`.
    w.Script("prop merge 1 into 2");
    EXPECT_EQ(t->propData->nSets, 3);
    // After the shift the target's energies are relative to its Fermi energy, so that energy
    // becomes 0. This is what keeps a later merge from shifting them again.
    EXPECT_EQ(t->propData->fermi, 0);
    EXPECT_DOUBLE_EQ(Energies(*t->propData, 0).front(), -14);
    EXPECT_DOUBLE_EQ(Energies(*t->propData, 1).front(), -11);
    // The source is as read.
    EXPECT_DOUBLE_EQ(Energies(*s->propData, 0).front(), -10);
    // The second merge subtracts the target's 0 and leaves its first set at -14, while the new
    // copies from the source are again shifted by 1, from -10 to -11. The sets grow from 3 to 5,
    // and index 3 is the first of the new ones.
    w.Script("prop merge 1 into 2");
    EXPECT_EQ(t->propData->nSets, 5);
    EXPECT_DOUBLE_EQ(Energies(*t->propData, 0).front(), -14);
    EXPECT_DOUBLE_EQ(Energies(*t->propData, 3).front(), -11);
}

TEST(PropWindow, MergeWithoutASuitableTabSaysSo)
{
    PropWindowWorld w;
    w.Add(Block(1, 1, 1));
    w.Add(Block(1, 1, 1), FMT_LOBSTER_COHPCAR, PLOTCLASS_COHP);
    // The current page is a COHP page and the only other one holds a DOS, so there is no target of
    // its family to offer.
    w.model->selectedPage = 1;
    w.model->MergeProp(-1, -1);
    EXPECT_EQ(w.rec.ui.Messages(), std::vector<wxString>{"Couldn't found a suitable Property. Sorry."});
    EXPECT_EQ(w.model->pages.size(), 2u);
}

// ---------------------------------------------------------------- settings script

TEST(PropWindow, SettingsScriptReplayedOnAFreshPageGivesTheSamePage)
{
    PropWindowWorld w;
    kxPropPage* page = w.Add(Block(2, 3, 2, 5, 1));
    PageState& ui = page->ui;
    ui.unitChoice.selection = 1;
    ui.xMinText.text = "-0.5";
    ui.xMaxText.text = "2.25";
    ui.yMinText.text = "-1";
    ui.yMaxText.text = "0.75";
    // The two blanks in the title must survive the way into a script line and back, although words
    // are otherwise split at blanks.
    ui.titleText.text = "Fe  bands";
    ui.xLabelText.text = "DOS";
    ui.showTitleCheck.checked = true;
    ui.mirrorXTicsCheck.checked = true;
    ui.gridCheck.checked = true;
    ui.relFermiCheck.checked = true;
    ui.showXTicsCheck.checked = false;
    // Selections count from 0 and script lines from 1, so {0, 1} is written as class 1 and class
    // 2.
    ui.slots[0].classList.selected = {0, 1};
    ui.slots[0].spinList.selected = {1};
    ui.slots[0].orbitalList.selected = {2};
    ui.slots[0].fillCheck.checked = true;
    ui.slots[1].dashedCheck.checked = true;
    ui.slots[1].flipCheck.checked = true;
    w.model->ButtonAction(page, ID_PROP_CURVE_FIRST);

    // The second argument is the page number put into the lines; the page itself is the first one
    // of its own model.
    const wxArrayString lines = kxPropertyModel::SettingsScript(*page, 2);
    EXPECT_EQ(lines[0], "prop set 2 energy ryd");
    EXPECT_NE(lines.Index("prop set 2 prop 1 class 2"), wxNOT_FOUND);
    EXPECT_NE(lines.Index("prop set 2 prop 1 filled true"), wxNOT_FOUND);
    EXPECT_NE(lines.Index("prop show 2 prop 1"), wxNOT_FOUND);
    // A "prop show" line toggles its curve, so a hidden curve must not get one: on a fresh page
    // the replay would make it visible.
    EXPECT_EQ(lines.Index("prop show 2 prop 2"), wxNOT_FOUND);

    PropWindowWorld fresh;
    // A filler page, so that the copy is page 2, the number the script addresses.
    fresh.Add(Block(1, 1, 1));
    kxPropPage* copy = fresh.Add(Block(2, 3, 2, 5, 1));
    for (const wxString& line : lines) fresh.Script(line);
    const PageState& c = copy->ui;
    EXPECT_EQ(c.unitChoice.selection, 1);
    // Comparing through pointers to members keeps the two pages side by side and lets a new box be
    // covered by adding its name to the list.
    for (auto m : {&PageState::xMinText, &PageState::xMaxText, &PageState::yMinText, &PageState::yMaxText,
                   &PageState::titleText, &PageState::xLabelText, &PageState::yLabelText})
        EXPECT_EQ((c.*m).text, (ui.*m).text);
    for (auto m : {&PageState::showTitleCheck, &PageState::showXLabelCheck, &PageState::showYLabelCheck,
                   &PageState::mirrorXTicsCheck, &PageState::mirrorYTicsCheck, &PageState::gridCheck,
                   &PageState::relFermiCheck, &PageState::showXTicsCheck, &PageState::showFermiCheck})
        EXPECT_EQ((c.*m).checked, (ui.*m).checked);
    ASSERT_EQ(c.slots.size(), ui.slots.size());
    for (size_t k = 0; k < c.slots.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(c.slots[k].classList.selected, ui.slots[k].classList.selected);
        EXPECT_EQ(c.slots[k].spinList.selected, ui.slots[k].spinList.selected);
        EXPECT_EQ(c.slots[k].orbitalList.selected, ui.slots[k].orbitalList.selected);
        for (auto m : {&kxPropSlot::fillCheck, &kxPropSlot::dashedCheck, &kxPropSlot::flipCheck,
                       &kxPropSlot::integralCheck, &kxPropSlot::colourCheck})
            EXPECT_EQ((c.slots[k].*m).checked, (ui.slots[k].*m).checked);
        // The button text is not set by a line of its own but has to follow from the replayed
        // "prop show".
        EXPECT_EQ(c.slots[k].showButton.text, ui.slots[k].showButton.text);
    }
    EXPECT_EQ(copy->ui.curveShown, page->ui.curveShown);
}

TEST(PropWindow, SettingsScriptEdges)
{
    PropWindowWorld w;
    kxPropPage* page = w.Add(Block(1, 1, 1));
    page->ui.xMinText.text = "-5,5";
    page->ui.xMaxText.text = "2,25";
    page->ui.xLabelText.text = "a,b";
    kxPropSlot& first = page->ui.slots[0];
    // The options are cleared explicitly so that the check below, that curve 1 writes no line,
    // does not depend on their defaults.
    for (kxPropCtrl* box : {&first.fillCheck, &first.flipCheck, &first.integralCheck, &first.dashedCheck,
                            &first.colourCheck})
        box->checked = false;
    {
        // The scope limits the comma repair to these checks. The numbers of the range get decimal
        // points, while the comma in the label is text and must stay.
        OutputComma comma;
        const wxArrayString lines = kxPropertyModel::SettingsScript(*page, 1);
        EXPECT_NE(lines.Index("prop set 1 xrange -5.5 2.25"), wxNOT_FOUND);
        EXPECT_NE(lines.Index("prop set 1 xlabel a,b"), wxNOT_FOUND);
        // Nothing selected, no box, the curve hidden: no line of curve 1.
        for (const wxString& l : lines) EXPECT_FALSE(l.Contains(" prop 1")) << l;
    }
    // A frequency page without a unit selected writes no unit line.
    page->unitClass = 2;
    page->ui.unitChoice.selection = -1;
    EXPECT_FALSE(kxPropertyModel::SettingsScript(*page, 1)[0].Contains("scale"));
    page->ui.unitChoice.selection = 1;
    EXPECT_EQ(kxPropertyModel::SettingsScript(*page, 1)[0], "prop set 1 scale thz");

    KeepWorkingFolder here(w.dir.path());
    // The queued path is what the recorder answers when the model asks where to save.
    w.rec.ui.fileAnswers.push_back(wxString(w.dir.path()) + "/script");
    w.model->Save_Settings(page);
    const std::string text = ReadFile(std::string(w.dir.path()) + "/script");
    // Searching backwards from position 0 can match just at the start, so this tests how the file
    // begins and leaves the remaining lines open.
    EXPECT_EQ(text.rfind("prop set 1 scale thz\nprop set 1 xlabel a,b\n", 0), 0u) << text;
}

// ---------------------------------------------------------------- "prop" lines

TEST(PropWindow, PropLinesPickPagesCurvesAndEntries)
{
    PropWindowWorld w;
    kxPropPage* first = w.Add(Block(3, 1, 2));
    kxPropPage* second = w.Add(Block(3, 1, 2));
    // Without a page number the line goes to the first page.
    w.Script("prop set energy ryd");
    EXPECT_EQ(first->ui.unitChoice.selection, 1);
    // 0 is no page number but a key: nothing.
    w.Script("prop set 0 energy erg");
    EXPECT_EQ(first->ui.unitChoice.selection, 1);
    w.Script("prop set 2 title   two words  ");
    // Blanks around the title are dropped and the one between the words is kept.
    EXPECT_EQ(second->ui.titleText.text, "two words");
    w.Script("prop set 2 prop 1 spin 1");
    w.Script("prop set 2 prop 1 spin 2");
    w.Script("prop set 2 prop 1 spin 3");
    // The lines add to the selection instead of replacing it. Spins 1 and 2 become indices 0 and
    // 1; spin 3 is ignored, as the block has two columns.
    EXPECT_EQ(second->ui.slots[0].spinList.selected, (std::vector<int>{0, 1}));
    // Neither curve 99 nor, in the next line, page 3 exists. Such lines must pass without effect,
    // so that the ones after them still work.
    w.Script("prop set 2 prop 99 class 1");
    w.Script("prop set 3 title x");
    w.Script("prop show 2 prop 2");
    EXPECT_EQ(second->ui.curveShown[1], 1);
    w.Script("prop show 2 prop 2");
    EXPECT_EQ(second->ui.curveShown[1], 0);
    // "true" followed by a blank is not true.
    w.Script("prop show 2 grid true ");
    EXPECT_FALSE(second->ui.gridCheck.checked);
    w.Script("prop show 2 grid true");
    EXPECT_TRUE(second->ui.gridCheck.checked);
    w.Script("prop set 2 xrange 1.5 7");
    EXPECT_EQ(second->ui.xMinText.text, "1.5");
    EXPECT_EQ(second->ui.xMaxText.text, "7");
}

TEST(PropWindow, PropMergeWithoutTheMiddleWordAsksForTheTarget)
{
    PropWindowWorld w;
    w.Add(Block(1, 1, 1));
    w.Add(Block(1, 1, 1));
    // Counts the questions and declines them, so a line that asks can be told from one that is
    // dropped, and no merge takes place.
    struct Count : kxPropertyView {
        int asked = 0;
        bool AskMerge(const wxArrayString&, bool, kxPropMergeChoice&) override
        {
            ++asked;
            return false;
        }
    } view;
    w.model->view = &view;
    // The 2 is taken for the middle word that "into" would fill, so no target is left and the view
    // has to be asked.
    w.Script("prop merge 1 2");
    EXPECT_EQ(view.asked, 1);
    // The middle word need not be "into". Here a target is given, but page 0 and, in the next
    // line, page 3 do not exist, so both lines are dropped without a question.
    w.Script("prop merge 0 x 2");
    w.Script("prop merge 1 x 3");
    EXPECT_EQ(view.asked, 1);
    EXPECT_EQ(w.model->pages[1]->propData->nSets, 1);
    w.model->view = nullptr;
}

// ---------------------------------------------------------------- exports

TEST(PropWindow, VectorExportsFramePagesAndTheirBox)
{
    PropWindowWorld w;
    kxPropPage* p1 = w.Add(Block(1, 1, 1, 4));
    kxPropPage* p2 = w.Add(Block(1, 1, 1, 4));
    for (kxPropPage* p : {p1, p2}) p->ui.curveShown[0] = 1;
    // curveShown was set directly, without the buttons, so a redraw is needed before the plots are
    // measured and exported.
    w.model->RefreshAll(true);
    kxPlotPoint oo, os, po, ps;
    // The size of a page gives the horizontal offset of the second one, since both pages hold the
    // same kind of block.
    p2->plot->GetCompleteSize(&oo, &os, &po, &ps);
    KeepWorkingFolder here(w.dir.path());

    w.model->exportChoice = 1;
    // With this argument the model picks the name itself and the file lands in the working folder.
    // The export choice, 1 for EPS, 2 for FIG and 3 for x-y, is reset to 0 afterwards.
    EXPECT_EQ(w.model->Print_Props("za1"), "prop1.eps");
    EXPECT_EQ(w.model->exportChoice, 0);
    const std::string eps = ReadFile(std::string(w.dir.path()) + "/prop1.eps");
    EXPECT_NE(eps.find("% Start of Property 1\n"), std::string::npos);
    // The second page is moved right by the width of a page and opened with its own gsave and
    // scale, and the marker that follows shows the order of these steps.
    EXPECT_NE(eps.find(wxString::Format("%d 0 translate\ngsave\n1.00 1.00 scale\n%% Start of Property 2\n", os.x).utf8_string()),
              std::string::npos);
    EXPECT_NE(eps.find(" % End of Prop 2\n"), std::string::npos);
    EXPECT_EQ(eps.substr(eps.size() - 16), "stroke\nshowpage\n");
    EXPECT_NE(eps.find("%%BoundingBox: "), std::string::npos);
    EXPECT_EQ(eps.find("%%BoundingBox: 0 0 0 0"), std::string::npos);

    // Ghostscript finds the ink of both pages inside the declared box.
    int declared[4] = {0, 0, 0, 0}, ink[4] = {0, 0, 0, 0};
    // In a scanf format "%%" matches one percent sign, so four are needed for the two that start
    // the comment.
    std::sscanf(eps.c_str() + eps.find("%%BoundingBox: "), "%%%%BoundingBox: %d %d %d %d", &declared[0], &declared[1],
                &declared[2], &declared[3]);
    // The bbox device draws nothing and reports the extent of the marks on the error stream, so
    // the result is read from bbox.err. The test needs gs to be installed.
    ASSERT_EQ(RunProgram({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=bbox", w.dir.file("prop1.eps")},
                         w.dir.file("bbox.out"), w.dir.file("bbox.err")),
              0);
    const std::string box = ReadFile(w.dir.file("bbox.err"));
    ASSERT_EQ(std::sscanf(box.c_str(), "%%%%BoundingBox: %d %d %d %d", &ink[0], &ink[1], &ink[2], &ink[3]), 4) << box;
    EXPECT_GE(ink[0], declared[0]);
    EXPECT_GE(ink[1], declared[1]);
    EXPECT_LE(ink[2], declared[2]);
    EXPECT_LE(ink[3], declared[3]);
    // The second page lies right of the first.
    EXPECT_GT(ink[2] - ink[0], os.x);

    // x-y: per page its curves' points, in order, to a thousandth.
    w.model->exportChoice = 3;
    EXPECT_EQ(w.model->Print_Props("za1"), "prop1.xy");
    std::istringstream xy(ReadFile(std::string(w.dir.path()) + "/prop1.xy"));
    std::string line;
    std::vector<std::vector<std::pair<double, double>>> blocks;
    // A "# Start" line opens a new block; other comment lines, blank lines and whatever precedes
    // the first block are skipped.
    while (std::getline(xy, line)) {
        if (line.rfind("# Start", 0) == 0) blocks.emplace_back();
        if (line.empty() || line[0] == '#' || blocks.empty()) continue;
        std::istringstream fields(line);
        // The stream starts with the global locale, which may expect a decimal comma, while the
        // file is read here with points.
        fields.imbue(std::locale::classic());
        double x = 0, y = 0;
        fields >> x >> y;
        blocks.back().emplace_back(x, y);
    }
    ASSERT_EQ(blocks.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        std::vector<std::pair<double, double>> want;
        for (plotdata* c : w.model->pages[k]->plot->curves)
            for (size_t i = 0; i < c->xValues.size(); ++i) want.emplace_back(c->xValues[i], c->yValues[i]);
        // The sizes are asserted before the loop, because the loop indexes both lists by the
        // length of the expected one.
        ASSERT_EQ(blocks[k].size(), want.size()) << k;
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_NEAR(blocks[k][i].first, want[i].first, 0.001) << k << " " << i;
            EXPECT_NEAR(blocks[k][i].second, want[i].second, 0.001) << k << " " << i;
        }
    }

    w.model->flipCheck.checked = true;
    w.model->Prop_Thing(ID_PROP_REDRAW);
    w.model->exportChoice = 2;
    EXPECT_EQ(w.model->Print_Props("za1"), "prop1.fig");
    const std::string fig = ReadFile(std::string(w.dir.path()) + "/prop1.fig");
    EXPECT_EQ(fig.rfind("#FIG 3.2\nLandscape\n", 0), 0u);
    EXPECT_NE(fig.find("# %%BoundingBox: "), std::string::npos);
    EXPECT_EQ(fig.substr(fig.size() - 25), "# END OF FILE FROM Korvix");
    // A successful conversion by fig2dev shows that the file parses as FIG, which the checks of
    // its start and end cannot. On failure its error output is added to the message.
    EXPECT_EQ(RunProgram({"fig2dev", "-L", "png", w.dir.file("prop1.fig"), w.dir.file("fig.png")}, "",
                         w.dir.file("fig.err")),
              0)
        << ReadFile(w.dir.file("fig.err"));

    // A place that cannot be written is reported.
    w.model->exportChoice = 1;
    EXPECT_EQ(w.model->Print_Props(std::string(w.dir.path()) + "/no/such/folder/x.eps"), "");
    // An ASSERT and not an EXPECT, since back() on an empty list is undefined.
    ASSERT_FALSE(w.rec.ui.Messages().empty());
    EXPECT_EQ(w.rec.ui.Messages().back(), "Could not write \"" + std::string(w.dir.path()) +
                                              "/no/such/folder/x.eps\": the folder \"" + std::string(w.dir.path()) +
                                              "/no/such/folder\" does not exist.");
}

TEST(PropWindow, CancelledExportDialogsWriteNothing)
{
    PropWindowWorld w;
    w.Add(Block(1, 1, 1));
    KeepWorkingFolder here(w.dir.path());
    w.model->exportChoice = 1;
    EXPECT_EQ(w.model->Print_Props(""), "");
    // A cancelled dialog resets the choice just as a finished export does.
    EXPECT_EQ(w.model->exportChoice, 0);
    w.model->exportChoice = 4;
    w.model->Print_Props("");
    w.model->exportChoice = 5;
    w.model->Print_Props("");
    std::vector<wxString> titles;
    for (const auto& e : w.rec.ui.entries)
        if (e.kind == kxRecorderUi::SAVE_FILE) titles.push_back(e.caption + " " + e.name);
    // Choices 4 and 5 both lead to a JPEG dialog but propose different names. The recorder lists
    // the dialogs in the order they were opened.
    EXPECT_EQ(titles, (std::vector<wxString>{"Print Property ", "Save JPEG-image prop_1.jpg", "Save JPEG-image prop_0.jpg"}));
    EXPECT_TRUE(w.rec.ui.Messages().empty());
}

// The plot window gives up the part its control window covers: the largest free strip of it, on
// whichever side of the control; a control beside the plot, or over all of it, changes nothing.
TEST(PropWindow, PlotWindowKeepsTheLargestStripTheControlLeavesFree)
{
    // The plot spans x from 0 to 1270 and y from 40 to 815.
    const kxRect plot{0, 40, 1270, 775};
    // For "at the right edge, low" the strip left of the control is 680 x 775 = 527000 and the one
    // above it 1270 x 260 = 330200, so the left one is kept. "Beside" starts exactly at x = 1270,
    // and touching edges do not count as overlap.
    const struct {
        const char* name;
        kxRect control;
        kxRect kept;
    } rows[] = {
        {"beside", {1270, 40, 600, 500}, plot},
        {"at the right edge, low", {680, 300, 600, 700}, {0, 40, 680, 775}},
        {"at the left edge, low", {0, 300, 600, 700}, {600, 40, 670, 775}},
        {"wide, at the bottom", {0, 600, 1280, 300}, {0, 40, 1270, 560}},
        {"wide, at the top", {0, 0, 1280, 200}, {0, 200, 1270, 615}},
        {"over all of it", {-10, 0, 1300, 900}, plot},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const kxRect kept = kxPlotBesideControl(plot, row.control);
        EXPECT_EQ(kept, row.kept) << kept.x << "," << kept.y << " " << kept.w << "x" << kept.h;
        // An unchanged plot is exempt, because under a control that covers all of it the two still
        // overlap.
        if (!(kept == plot)) EXPECT_FALSE(kxRectsOverlap(kept, row.control));
    }
}
