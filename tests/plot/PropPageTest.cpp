// Property pages as set up for each kind, and their list, text, spin and choice handlers. Unit
// factors are checked against ASE's values (tests/data/plot/make_unit_factors.py); the rest is
// worked out in the tests.
#include "plot/PropertyModel.h"
#include "base/kxConstants.h"

#include "base/kxUi.h"
#include "document/kxCore.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"
#include "support/LocaleSupport.h"
#include "support/TestSupport.h"
#include "support/FrequencyFactors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <locale>
#include <sstream>

namespace {

// Gives a test a model of its own, backed by a fresh core whose preference files go to a temporary
// directory. A test describes its data as a PropPageShape, MakeBlock turns that into a data block,
// and Add_Property makes a page from the block, a data kind and a family. The test then reads the
// page's state in page->ui, or changes it there and calls a handler of the model. Handlers don't
// draw: they return a kxPropRedraw saying what should be redrawn. The unit factor test needs no
// model and works on a bare kxPropPage.
struct PageWorld {
    PageWorld()
    {
        core.prefsDir = wxString(dir.path()) + "/";
        core.atomPrefs = std::make_unique<AtomPrefs>(&core, 255, -1);
        // Built-in defaults unless a test gives a record.
        for (_proppref* p : {&Prefs().dos_plot, &Prefs().cohp_plot, &Prefs().bands_plot}) p->inUse = 0;
    }
    // Makes the model on first use and returns the same one afterwards, so a test can fill in
    // Prefs() before any model exists. The defaults test depends on this order.
    kxPropertyModel& Model()
    {
        if (!model) model = std::make_unique<kxPropertyModel>(&core, nullptr);
        return *model;
    }
    // Returns a reference into the stored record, not a copy, so what a test writes here is what a
    // page made later finds.
    preference& Prefs() { return *core.atomPrefs->prefsData->Return_Prefs(0); }
    kxScopedRecorder rec;
    TempDir dir;
    kxCore core;
    // Declared last so that it is destroyed first: the model is given a pointer to core, and core
    // in turn uses the directory held by dir.
    std::unique_ptr<kxPropertyModel> model;
};

// The counts, names and ranges of a block made in memory.
struct PropPageShape {
    // Not explicit, so that the tables and MakeBlock calls can write a shape as a braced list. An
    // empty pair of braces means one unnamed set with one row and one spin, shown from -10 to 5
    // with the Fermi energy at 0.
    PropPageShape(int sets = 1, int sub = 1, int spin = 1, std::vector<const char*> sn = {}, std::vector<const char*> rn = {},
          double yMin = -10, double yMax = 5, double ef = 0)
        : nSets(sets), nSub(sub), nSpin(spin), setNames(std::move(sn)), rowNames(std::move(rn)), yMinShown(yMin),
          yMaxShown(yMax), fermi(ef)
    {
    }
    int nSets, nSub, nSpin;
    std::vector<const char*> setNames;
    std::vector<const char*> rowNames;
    double yMinShown, yMaxShown, fermi;
};

// Builds the block without reading a file. The numbers of names are independent of nSets and nSub,
// which lets a test make a block with three sets and only one name. The x range is fixed at 0 to
// 2, and the y range shown equals the full y range.
std::shared_ptr<_ldospd> MakeBlock(const PropPageShape& s)
{
    auto b = std::make_shared<_ldospd>();
    b->nSets = s.nSets;
    b->nSub = s.nSub;
    b->nSpin = s.nSpin;
    for (const char* n : s.setNames) b->setNames.Add(n);
    for (const char* n : s.rowNames) b->names2.Add(n);
    b->xMin = 0;
    b->xMax = 2;
    b->yMin = b->yMinShown = s.yMinShown;
    b->yMax = b->yMaxShown = s.yMaxShown;
    b->fermi = s.fermi;
    // One dataset per set, whatever the number of names, numbered from 0 and sized for the rows
    // and spins of the shape.
    for (int k = 0; k < s.nSets; ++k) b->data.Append(new dataset(k, s.nSub, s.nSpin));
    return b;
}

// Both overloads end in the same vector type, so a list taken from a control and a list written in
// the test can be compared directly, and a mismatch is reported entry by entry.
std::vector<wxString> PropPageV(const wxArrayString& a) { return std::vector<wxString>(a.begin(), a.end()); }
std::vector<wxString> PropPageV(std::initializer_list<const char*> l) { return std::vector<wxString>(l.begin(), l.end()); }

}  // namespace

// ---------------------------------------------------------------- set-up by kind

TEST(PropPage, SetUpByKind)
{
    // One row describes a page completely: the block it is made from, then the texts, list entries
    // and states expected. classes, spins and ls are the expected entries of the set, spin and
    // orbital lists, which are the same in each slot.
    struct Case {
        int kind, family;
        PropPageShape shape;
        const char *title, *xLabel, *yLabel;
        const char* yMin;  // "Ymin=" text
        std::vector<const char*> classes, spins, ls;
        // lShown and lEnabled are separate states of the orbital list: it is hidden but enabled
        // for fat bands, and shown but disabled for COHP. fermiEntry says whether the Fermi energy
        // can be typed in, relFermi whether the box for energies relative to it can be used.
        bool lShown, lEnabled, xEnabled, fermiEntry, relFermi;
        // Sets times rows times spins, rounded up to an even number and kept between 4 and 20.
        // Nine rows give 10, two rows give 4, and 2 x 8 x 2 = 32 gives 20. A phonon page has 20
        // whatever its counts.
        int slots;
    };
    // The lower limit is converted to eV, then taken relative to the Fermi energy: -1 Rydberg
    // gives -13.6057, -0.5 Hartree gives the same, and -10 eV with the Fermi energy at 2 gives
    // -12. Orbital names follow the number of rows: three rows of a DOSCAR are s, p, d, four are
    // s, py, pz, px, and nine carry their row number, so that dz2 in row 7 reads "dz27". Names
    // held by the block itself, such as "2s" and "2p", come before these.
    const Case cases[] = {
        // Rydberg data are shown in eV at first.
        {FMT_LMTO_DOS, PLOTCLASS_DOS, {1, 5, 2, {"TOTAL"}, {}, -1, 0.5}, "TOTAL DOS", "states", "Energy (eV)",
         "-13.6057", {"TOTAL"}, {"1", "2"}, {"s", "p", "d", "f", "x"}, true, true, true, false, true, 10},
        {FMT_LMTO_ADOS, PLOTCLASS_DOS, {1, 4, 1, {"T"}}, "TOTAL DOS", "states", "Energy (eV)", "-136.0569", {"T"},
         {"1"}, {"s", "p", "d", "f"}, true, true, true, false, true, 4},
        {FMT_VASP_DOSCAR, PLOTCLASS_DOS, {1, 9, 1, {"Fe1"}, {}, -10, 5, 2}, "TOTAL DOS", "states", "Energy (eV)",
         "-12.0000", {"Fe1"}, {"1"},
         {"s1", "py2", "pz3", "px4", "dxy5", "dyz6", "dz27", "dxz8", "dx2-y29"}, true, true, true, false, true, 10},
        {FMT_VASP_DOSCAR, PLOTCLASS_DOS, {2, 4, 2, {"O1", "O2"}}, "TOTAL DOS", "states", "Energy (eV)", "-10.0000",
         {"O1", "O2"}, {"1", "2"}, {"s", "py", "pz", "px"}, true, true, true, false, true, 16},
        {FMT_VASP_DOSCAR, PLOTCLASS_DOS, {1, 3, 1, {"A"}}, "TOTAL DOS", "states", "Energy (eV)", "-10.0000", {"A"},
         {"1"}, {"s", "p", "d"}, true, true, true, false, true, 4},
        {FMT_VASP_DOSCAR, PLOTCLASS_DOS, {1, 2, 1, {"A"}, {"2s", "2p"}}, "TOTAL DOS", "states", "Energy (eV)",
         "-10.0000", {"A"}, {"1"}, {"2s", "2p"}, true, true, true, false, true, 4},
        {FMT_LOBSTER_DOE, PLOTCLASS_COHP, {1, 1, 1, {"DOE"}}, "TOTAL DOE", "-DOE", "Energy (eV)", "-10.0000",
         {"DOE"}, {"1"}, {"1"}, true, false, true, false, true, 4},
        {FMT_LMTO_COHP, PLOTCLASS_COHP, {2, 1, 1, {"1-2", "2-3"}}, "COHP", "-COHP", "Energy (eV)", "-136.0569",
         {"1-2", "2-3"}, {"1"}, {}, true, false, true, false, true, 4},
        {FMT_LOBSTER_COHPCAR, PLOTCLASS_COHP, {1, 1, 2, {"Fe1->Fe2"}}, "pCOHP", "-pCOHP", "Energy (eV)", "-10.0000",
         {"Fe1->Fe2"}, {"1", "2"}, {}, true, false, true, false, true, 4},
        {FMT_LOBSTER_COOPCAR, PLOTCLASS_COHP, {1, 1, 1, {"b"}}, "COOP", "COOP", "Energy (eV)", "-10.0000", {"b"},
         {"1"}, {}, true, false, true, false, true, 4},
        {FMT_BIND_COOP, PLOTCLASS_COHP, {1, 1, 1, {"b"}}, "COOP", "COOP", "Energy (eV)", "-10.0000", {"b"}, {"1"},
         {}, true, false, true, false, true, 4},
        // Hartree data.
        {FMT_ABINIT_DOS, PLOTCLASS_DOS, {1, 1, 1, {"t"}, {}, -0.5, 0.5}, "TOTAL DOS", "states", "Energy (eV)",
         "-13.6057", {"t"}, {"1"}, {"s"}, true, true, true, false, true, 4},
        // One row: an entry "1" that names the row, and the row's orbital.
        {FMT_CRYSTAL_DOS, PLOTCLASS_DOS, {2, 1, 1, {"tot", "Si"}}, "TOTAL DOS", "states", "Energy (eV)", "-10.0000",
         {"tot", "Si"}, {"1"}, {"1", "s"}, true, true, true, false, true, 4},
        // Bands with the Fermi energy of their file (a vasprun.xml) are drawn against it as a DOS
        // is; without one (an EIGENVAL) the boxes wait for one typed into the entry.
        {FMT_VASP_EIGENVAL, PLOTCLASS_BAND, {2, 8, 2, {"G-X", "X-M"}, {}, -10, 5, 1}, "BANDS", "", "Energy (eV)",
         "-11.0000", {"G-X", "X-M"}, {"1", "2"}, {"1"}, true, false, false, true, true, 20},
        {FMT_VASP_EIGENVAL, PLOTCLASS_BAND, {2, 8, 2, {"G-X", "X-M"}, {}, -10, 5, 0}, "BANDS", "", "Energy (eV)",
         "-10.0000", {"G-X", "X-M"}, {"1", "2"}, {"1"}, true, false, false, true, false, 20},
        {FMT_CRYSTAL_BAND, PLOTCLASS_BAND, {1, 4, 1, {"P"}}, "BANDS", "", "Energy (eV)", "-10.0000", {"P"}, {"1"},
         {"s", "p", "d", "f"}, true, false, false, true, true, 4},
        // exciting bands are laid out as the extended-Hückel bands.
        {FMT_EXCITING_BAND, PLOTCLASS_BAND, {1, 2, 1, {"P"}}, "BANDS", "", "Energy (eV)", "-10.0000", {"P"}, {"1"},
         {}, true, false, false, true, false, 4},
        {FMT_LOBSTER_FATBAND, PLOTCLASS_FATBAND, {2, 1, 1, {"G-X", "X-M"}}, "FATBAND", "", "Energy (eV)",
         "-10.0000", {"G-X", "X-M"}, {"1"}, {"1"}, false, true, false, true, true, 4},
        // An unnamed set of a simple x-y page is named by its number.
        {FMT_SIMPLE_XYZ, PLOTCLASS_SIMPLEXY, {2, 1, 1, {"Etot", ""}}, "SIMPLE", "X-Label", "Y-Label", "-10.0000",
         {"Etot", "Row 2"}, {}, {"Etot", "Row 2"}, true, false, true, false, false, 4},
        {FMT_ENERGY_CURVE, PLOTCLASS_XY, {1, 1, 1, {"E"}, {"step"}}, "SIMPLE", "X-Label", "Y-Label", "-10.0000",
         {"E"}, {}, {"step"}, true, false, true, false, false, 4},
        {FMT_RDF, PLOTCLASS_XY, {2, 1, 1, {"Si-O", "O-O"}}, "RDF", "Distance", "Rel.Int.", "-10.0000",
         {"Si-O", "O-O"}, {}, {"Si-O", "O-O"}, false, false, true, false, false, 4},
        {FMT_MSD, PLOTCLASS_XY, {1, 1, 1, {"Si"}}, "MSD", "Time", "Rel.Movement", "-10.0000", {"Si"}, {}, {"Si"},
         false, false, true, false, false, 4},
        {FMT_SPECTRUM, PLOTCLASS_SPECTRUM, {1, 1, 1, {"IR"}}, "Vibspectra", "Wavenumber (cm^-1)", "Rel.Int.",
         "-10.0000", {"IR"}, {}, {"IR"}, true, false, true, false, false, 4},
        {FMT_PHONON_JOB, PLOTCLASS_XY, {1, 6, 1, {"path"}}, "PHONON Spectra", "", "Frequency (cps)", "-10.0000",
         {"path"}, {}, {"path", "s", "p", "d", "f", "x", "x"}, true, false, true, false, false, 20},
        {FMT_XRAY_DIFFRACTION, PLOTCLASS_XY, {2, 1, 1, {"2Theta", "Int"}}, "X-Ray Diffraktion ", "2 Theta",
         "rel.Intensity", "-10.0000", {"2Theta"}, {}, {"2Theta"}, true, false, true, false, false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " rows " << c.shape.nSub);
        // A new world for each case keeps the page the first of its model; later pages get extra
        // controls for comparing with the first.
        PageWorld w;
        kxPropertyModel& m = w.Model();
        kxPropPage* page = m.Add_Property("p", MakeBlock(c.shape), c.kind, c.family);
        // The checks below dereference the page, so a missing one has to end the test here.
        ASSERT_NE(page, nullptr);
        // Pages of the analysis kinds are set up by the modules that make them.
        m.Set_Propdial(0, page);
        const PageState& ui = page->ui;
        // Set-up must leave this at 0, because text, choice and spin handlers do nothing while it
        // is set.
        EXPECT_EQ(page->building, 0);
        EXPECT_EQ(page->curveCount, c.slots);
        EXPECT_EQ(ui.titleText.text, c.title);
        EXPECT_EQ(ui.xLabelText.text, c.xLabel);
        EXPECT_EQ(ui.yLabelText.text, c.yLabel);
        EXPECT_EQ(Dotted(ui.yMinText.text), c.yMin);
        EXPECT_EQ(ui.xMinText.enabled, c.xEnabled);
        EXPECT_EQ(ui.xMaxLabel.enabled, c.xEnabled);
        EXPECT_EQ(ui.fermiText.exists, c.fermiEntry);
        // A box that doesn't exist counts as unusable whatever its enabled flag says, so both have
        // to hold.
        EXPECT_EQ(ui.relFermiCheck.exists && ui.relFermiCheck.enabled, c.relFermi);
        // Stops on a wrong count, so that the loop below can't pass by running over too few slots
        // or none.
        ASSERT_EQ(ui.slots.size(), size_t(c.slots));
        for (const kxPropSlot& s : ui.slots) {
            EXPECT_EQ(PropPageV(s.classList.entries), std::vector<wxString>(c.classes.begin(), c.classes.end()));
            EXPECT_EQ(PropPageV(s.spinList.entries), std::vector<wxString>(c.spins.begin(), c.spins.end()));
            // Entries are compared even where the list is hidden, as for RDF and MSD pages: hiding
            // the list doesn't empty it.
            EXPECT_EQ(PropPageV(s.orbitalList.entries), std::vector<wxString>(c.ls.begin(), c.ls.end()));
            EXPECT_EQ(s.orbitalList.shown, c.lShown);
            EXPECT_EQ(s.orbitalList.enabled, c.lEnabled);
        }
    }
}

TEST(PropPage, FamiliesChangeSmoothingBoxesAndSelection)
{
    struct Case {
        // Unlike the set-up test, this one calls no Set_Propdial: what it checks is already in
        // place when Add_Property returns.
        int kind, family;
        std::vector<const char*> smooth;
        // boxes stands for the integral box and the value label together, colour for the colour
        // box alone. They differ for fat bands, which keep the colour box but lose the other two.
        bool boxes, colour, fitX, single;
        const char* unit;  // first unit entry
    };
    const Case cases[] = {
        {FMT_VASP_DOSCAR, PLOTCLASS_DOS,
         {"0.1 eV", "0.2 eV", "0.3 eV", "0.4 eV", "0.5 eV", "0.6 eV", "0.7 eV", "0.8 eV"}, true, true, true, false,
         "Energy in eV"},
        {FMT_LOBSTER_COHPCAR, PLOTCLASS_COHP,
         {"0.1 eV", "0.2 eV", "0.3 eV", "0.4 eV", "0.5 eV", "0.6 eV", "0.7 eV", "0.8 eV"}, true, true, true, false,
         "Energy in eV"},
        {FMT_VASP_EIGENVAL, PLOTCLASS_BAND, {"--"}, false, false, false, false, "Energy in eV"},
        {FMT_LOBSTER_FATBAND, PLOTCLASS_FATBAND, {"--"}, false, true, false, false, "Energy in eV"},
        {FMT_SPECTRUM, PLOTCLASS_SPECTRUM, {"10 cm-1", "20 cm-1", "30 cm-1", "40 cm-1", "50 cm-1", "100 cm-1"},
         true, true, true, false, "cm^-1"},
        {FMT_RDF, PLOTCLASS_XY, {"--"}, true, true, true, true, "Energy in eV"},
        {FMT_ENERGY_CURVE, PLOTCLASS_XY, {"--"}, true, true, true, false, "Nothing"},
        {FMT_XRAY_DIFFRACTION, PLOTCLASS_XY, {"--"}, true, true, true, true, "Theta"},
        {FMT_SIMPLE_XYZ, PLOTCLASS_SIMPLEXY, {}, true, true, true, false, "Energy in eV"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        PageWorld w;
        kxPropPage* page = w.Model().Add_Property("p", MakeBlock({}), c.kind, c.family);
        const PageState& ui = page->ui;
        EXPECT_EQ(PropPageV(ui.smoothChoice.entries), std::vector<wxString>(c.smooth.begin(), c.smooth.end()));
        // A list with entries starts on its first one, even if that is only the "--" placeholder.
        // The simple x-y page has no entries at all and therefore no selection, -1.
        EXPECT_EQ(ui.smoothChoice.selection, c.smooth.empty() ? -1 : 0);
        // The preselected width has no effect yet: smoothing itself starts switched off when no
        // preference record is in use.
        EXPECT_FALSE(ui.smoothCheck.checked);
        for (const kxPropSlot& s : ui.slots) {
            EXPECT_EQ(s.integralCheck.enabled, c.boxes);
            EXPECT_EQ(s.valueLabel.enabled, c.boxes);
            EXPECT_EQ(s.colourCheck.enabled, c.colour);
            // The label's text goes with its state: a disabled label is also blank, an enabled one
            // has some text.
            EXPECT_EQ(s.valueLabel.text.empty(), !c.boxes);
        }
        EXPECT_EQ(ui.fitXButton.enabled, c.fitX);
        // Only one entry at a time can be selected on RDF and diffraction pages, though they share
        // their family with the energy curve page, which allows several. The kind decides, not the
        // family.
        EXPECT_EQ(page->singleSelect, c.single);
        EXPECT_EQ(ui.unitChoice.entries[0], c.unit);
        EXPECT_EQ(ui.unitChoice.selection, 0);
    }
}

TEST(PropPage, SlotCountsAndCurveTabs)
{
    struct Case {
        int kind, nSets, nSub, nSpin, slots;
    };
    // A count of 0 is treated as 1, so five sets with no rows give 5, rounded up to 6, and a block
    // with all counts at 0 still gets the minimum of 4. With 100000 sets and rows the product is
    // 20000000000, more than a 32-bit int holds, and the result must still be the maximum of 20.
    const Case cases[] = {
        {FMT_VASP_DOSCAR, 3, 1, 1, 4}, {FMT_VASP_DOSCAR, 5, 0, 1, 6}, {FMT_VASP_DOSCAR, 7, 2, 2, 20},
        {FMT_VASP_DOSCAR, 0, 0, 0, 4}, {FMT_VASP_DOSCAR, 100000, 100000, 2, 20}, {FMT_PHONON_JOB, 1, 1, 1, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nSets << " " << c.nSub << " " << c.nSpin);
        PageWorld w;
        // Filled by hand instead of through MakeBlock, which would create a dataset for each of
        // the 100000 sets. Only the counts are set, so page creation has to manage without
        // datasets or names.
        auto block = std::make_shared<_ldospd>();
        block->nSets = c.nSets;
        block->nSub = c.nSub;
        block->nSpin = c.nSpin;
        kxPropPage* page = w.Model().Add_Property("p", block, c.kind, PLOTCLASS_DOS);
        EXPECT_EQ(page->curveCount, c.slots);
        const PageState& ui = page->ui;
        // The settings tab comes first, followed by one tab for every two slots: 4 slots make 3
        // tabs, 20 make 11. This is why the slot count has to be even.
        ASSERT_EQ(ui.tabs.size(), size_t(1 + c.slots / 2));
        EXPECT_EQ(ui.tabs[0].title, "Settings");
        // A new page opens on its first pair of curves, not on the settings.
        EXPECT_EQ(ui.tabSelection, 1);
        // These arrays run parallel to the slots and are indexed by the same curve number, so each
        // must have exactly one element per slot.
        for (auto* a : {&ui.curveShown, &ui.curveFill, &ui.curveColour, &ui.curveDashed, &ui.curveFlip,
                        &ui.curveIntegral, &ui.curveClassCount, &ui.curveOrbitalCount, &ui.curveSpinCount})
            EXPECT_EQ(a->size(), size_t(c.slots));
        // The id encodes the slot: subtracting ID_PROP_CURVE_FIRST from it gives the curve's
        // index.
        for (int k = 0; k < c.slots; ++k) EXPECT_EQ(ui.slots[size_t(k)].showButton.id, ID_PROP_CURVE_FIRST + k);
    }

    PageWorld w;
    // Twenty sets fill all 20 slots, so every possible curve tab is present. Only the first eight
    // curves have a named colour; from the ninth on, titles end in "---" and the colour box reads
    // "-".
    auto block = MakeBlock({20, 1, 1});
    kxPropPage* page = w.Model().Add_Property("p", block, FMT_VASP_DOSCAR, PLOTCLASS_DOS);
    const std::vector<wxString> titles = PropPageV({"Settings", "1-2/Red-Green", "3-4/Blue-Yellow",
                                            "5-6/Dark-Red-Olive-Green", "7-8/Violett-Light-Grey", "9-10/---",
                                            "11-12/---", "13-14/---", "15-16/---", "17-18/---", "19-20/---"});
    std::vector<wxString> got;
    for (const kxPropTab& t : page->ui.tabs) got.push_back(t.title);
    EXPECT_EQ(got, titles);
    // Slot 3 is the fourth curve, the second half of "3-4/Blue-Yellow", so it takes the second
    // colour of that tab's title.
    EXPECT_EQ(page->ui.slots[3].colourCheck.text, "Yellow");
    EXPECT_EQ(page->ui.slots[19].colourCheck.text, "-");
}

TEST(PropPage, LaterPagesStandBesideAndMayFollowTheFirst)
{
    PageWorld w;
    kxPropertyModel& m = w.Model();
    // The width for new plots is read from this text, so it has to be set before the first page is
    // added. It also sets the distance between plots.
    m.xDimText = "400";
    std::vector<int> xs;
    // Stands in for the creation of a real plot and records where each one was to go. The page
    // owns the plot through ownPlot; the returned pointer only refers to it.
    m.makePlot = [&](kxPropPage& page, int x, int y, int width, int height, int index) -> kxPlotModel* {
        xs.push_back(x);
        EXPECT_EQ(width, 400);
        page.ownPlot = std::make_unique<kxPlotModel>(nullptr, width, height);
        return page.ownPlot.get();
    };
    kxPropPage* first = m.Add_Property("a", MakeBlock({2, 1, 1, {"a", "b"}}), FMT_RDF, PLOTCLASS_XY);
    kxPropPage* second = m.Add_Property("b", MakeBlock({2, 1, 2, {"a", "b"}}), FMT_RDF, PLOTCLASS_XY);
    kxPropPage* third = m.Add_Property("c", MakeBlock({3, 1, 1, {"a", "b", "c"}}), FMT_RDF, PLOTCLASS_XY);
    // Each plot starts where the one before it ends: page number, counted from 0, times the width
    // of 400.
    EXPECT_EQ(xs, (std::vector<int>{0, 400, 800}));
    // The first page has nothing to be merged with or to take a range from, so the button is
    // absent and the box disabled.
    EXPECT_FALSE(first->ui.mergeButton.exists);
    EXPECT_FALSE(first->ui.firstRangeCheck.enabled);
    EXPECT_TRUE(second->ui.mergeButton.exists);
    EXPECT_TRUE(second->ui.firstRangeCheck.enabled);

    // The distribution module compares a page with the first through its kind; the spin count
    // plays no part for it, the set count does.
    m.Set_Propdial(FMT_RDF, second);
    // The third page has three sets against two on the first, so a selection made on the first
    // can't be carried over. The second differs only in its spin count, 2 against 1, and is
    // accepted.
    m.Set_Propdial(FMT_RDF, third);
    EXPECT_TRUE(second->ui.firstSelectionCheck.enabled);
    EXPECT_TRUE(second->ui.drawIntoFirstCheck.enabled);
    EXPECT_FALSE(third->ui.firstSelectionCheck.enabled);
    // Another mode than the first page's kind enables nothing.
    kxPropPage* dos = m.Add_Property("d", MakeBlock({2, 1, 1, {"a", "b"}}), FMT_VASP_DOSCAR, PLOTCLASS_DOS);
    // The set count matches the first page here, so only the mode, 0 instead of the first page's
    // kind, keeps the box disabled.
    m.Set_Propdial(0, dos);
    EXPECT_FALSE(dos->ui.firstSelectionCheck.enabled);
}

TEST(PropPage, ModeOtherThanZeroKeepsTheCurveLists)
{
    PageWorld w;
    kxPropertyModel& m = w.Model();
    kxPropPage* page = m.Add_Property("p", MakeBlock({2, 1, 1, {"a", "b"}}), FMT_VASP_DOSCAR, PLOTCLASS_DOS);
    // A selection and a changed name in the block together show whether the lists were refilled:
    // refilling picks up the name and drops the selection.
    page->ui.slots[0].classList.Select(1);
    page->propData->setNames[0] = "renamed";
    // With a mode other than 0 neither the new name nor the loss of the selection appears; mode 0
    // below brings both.
    m.Set_Propdial(1, page);
    EXPECT_EQ(PropPageV(page->ui.slots[0].classList.entries), PropPageV({"a", "b"}));
    EXPECT_EQ(page->ui.slots[0].classList.selected, std::vector<int>{1});
    m.Set_Propdial(0, page);
    EXPECT_EQ(PropPageV(page->ui.slots[0].classList.entries), PropPageV({"renamed", "b"}));
    EXPECT_TRUE(page->ui.slots[0].classList.selected.empty());
}

TEST(PropPage, BlocksWithFewerNamesThanSetsAndRangesThatAreNoNumber)
{
    PageWorld w;
    kxPropertyModel& m = w.Model();
    PropPageShape s{3, 1, 1, {"only"}};
    // A comparison with NaN is false, so it passes unnoticed through range checks written as
    // comparisons. The page must show "0.0" for it rather than the text of a NaN.
    s.yMinShown = std::numeric_limits<double>::quiet_NaN();
    kxPropPage* page = m.Add_Property("p", MakeBlock(s), FMT_VASP_DOSCAR, PLOTCLASS_DOS);
    // Three sets but one name: the list stops at the names there are. On the simple x-y page
    // below, the missing names are made up from the set numbers instead.
    EXPECT_EQ(PropPageV(page->ui.slots[0].classList.entries), PropPageV({"only"}));
    EXPECT_EQ(page->ui.yMinText.text, "0.0");
    kxPropPage* xy = m.Add_Property("x", MakeBlock({3, 1, 1, {}, {"r"}}), FMT_SIMPLE_XYZ, PLOTCLASS_SIMPLEXY);
    EXPECT_EQ(PropPageV(xy->ui.slots[0].classList.entries), PropPageV({"Row 1", "Row 2", "Row 3"}));
    EXPECT_EQ(PropPageV(xy->ui.slots[0].orbitalList.entries), PropPageV({"r"}));

    // A page whose data kind is not set yet keeps its texts and lists nothing.
    kxPropPage* bare = m.Add_Property("b", MakeBlock({1, 1, 1, {"x"}}), FMT_VASP_DOSCAR, PLOTCLASS_DOS);
    // Add_Property has already filled the page, so the set-up that follows must clear the class
    // list while leaving the title alone. The range is still written, here from the block's xMin
    // of 0.
    bare->dataKind = 0;
    bare->ui.titleText.text = "kept";
    m.Set_Propdial(0, bare);
    EXPECT_EQ(bare->ui.titleText.text, "kept");
    EXPECT_EQ(Dotted(bare->ui.xMinText.text), "0.0000");
    EXPECT_TRUE(bare->ui.slots[0].classList.entries.empty());
}

// ---------------------------------------------------------------- defaults

TEST(PropPage, DefaultsFromThePreferenceRecordOfTheFamily)
{
    PageWorld w;
    _proppref& dos = w.Prefs().dos_plot;
    // Without this flag the record is ignored, and the values below would have no effect. It has
    // to be set before the page is added.
    dos.inUse = 1;
    // Counts from one: 3 selects the third smoothing width, "0.3 eV", and the smoothing box comes
    // up checked.
    dos.choice = 3;
    dos.xMin = -1;
    dos.xMax = 7;
    dos.yMin = -4;
    dos.yMax = 2.5;
    dos.showTitle = 0;
    dos.showXTics = 1;
    dos.showYZero = 0;
    dos.relFermi = 1;
    dos.showFermi = 0;
    w.Prefs().bands_plot.inUse = 0;
    kxPropertyModel& m = w.Model();
    kxPropPage* page = m.Add_Property("p", MakeBlock({}), FMT_LMTO_DOS, PLOTCLASS_DOS);
    const PageState& ui = page->ui;
    // The page points at the record itself, not at a copy, so the record must stay in place as
    // long as the page uses it. Without a record in use the pointer is null, as on the band page
    // below.
    EXPECT_EQ(page->plotPrefs, &dos);
    EXPECT_TRUE(ui.smoothCheck.checked);
    EXPECT_EQ(ui.smoothChoice.Selected(), "0.3 eV");
    // Taken as they stand, without the Rydberg factor of the page.
    EXPECT_EQ(Dotted(ui.yMinText.text), "-4.0000");
    EXPECT_EQ(Dotted(ui.yMaxText.text), "2.5000");
    EXPECT_EQ(Dotted(ui.x2MaxText.text), "7.0000");
    EXPECT_FALSE(ui.showTitleCheck.checked);
    EXPECT_TRUE(ui.showXTicsCheck.checked);
    EXPECT_FALSE(ui.showYZeroCheck.checked);
    EXPECT_TRUE(ui.relFermiCheck.checked);
    // The switch is held twice, in the box and in the page's own field, and a record must set
    // both.
    EXPECT_EQ(page->relFermi, 1);
    EXPECT_FALSE(ui.showFermiCheck.checked);

    // A band page without a band record: built-in switches and the range relative to the Fermi
    // energy of its data.
    PropPageShape bands{1, 4, 1, {"p"}};
    bands.fermi = 3;
    kxPropPage* band = m.Add_Property("b", MakeBlock(bands), FMT_VASP_EIGENVAL, PLOTCLASS_BAND);
    EXPECT_EQ(band->plotPrefs, nullptr);
    // With the Fermi energy at 3, the default range of -10 to 5 becomes -13 to 2.
    EXPECT_EQ(Dotted(band->ui.yMinText.text), "-13.0000");
    EXPECT_EQ(Dotted(band->ui.yMaxText.text), "2.0000");
    EXPECT_TRUE(band->ui.showXZeroCheck.checked);
    EXPECT_FALSE(band->ui.showYZeroCheck.checked);
    EXPECT_TRUE(band->ui.showTitleCheck.checked);
}

// ---------------------------------------------------------------- units

TEST(PropPage, UnitFactorsMatchAse)
{
    // data unit, the data kinds in it
    const std::map<std::string, int> kindOf = {{"eV", FMT_VASP_DOSCAR}, {"Ryd", FMT_LMTO_DOS}, {"Hartree", FMT_ABINIT_DOS}};
    // The position of each unit in the page's unit list, which is the number Get_EngConversion
    // takes.
    const std::map<std::string, int> unitIndex = {{"eV", 0}, {"Ryd", 1}, {"kJ/mol", 2}, {"erg", 3}};
    std::istringstream in(ReadFile(TestData("plot/unit-factors.txt")));
    std::string line;
    int rows = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        // A stream starts with the global locale, which may use a decimal comma; the factors in
        // the file are written with a point.
        words.imbue(std::locale::classic());
        std::string data, shown;
        double want = 0;
        words >> data >> shown >> want;
        // A bare page is enough, because the factor depends only on the unit class and the data
        // kind set here.
        kxPropPage page;
        page.unitClass = 1;
        page.dataKind = kindOf.at(data);
        // Starts at a value that is never a right answer, so the check for 1 below proves that the
        // call wrote to it.
        long double aux = 7;
        // at() throws on a unit name that isn't in the maps, so an unexpected row fails the test
        // instead of being compared with a wrong entry.
        const double got = double(page.Get_EngConversion(unitIndex.at(shown), &aux));
        // The program's constants are ASE's CODATA 2018 values; the file has 13 digits of them.
        EXPECT_NEAR(got / want, 1.0, 1e-11) << data << " -> " << shown;
        EXPECT_EQ(aux, 1);
        ++rows;
    }
    // Three data units times four display units. The count also catches an empty file, with which
    // the loop would pass without checking anything.
    EXPECT_EQ(rows, 12);

    // The program's own constants, exactly.
    kxPropPage page;
    page.unitClass = 1;
    page.dataKind = FMT_ABINIT_DOS;
    // The second factor is optional: null is accepted when only the energy factor is wanted.
    EXPECT_EQ(page.Get_EngConversion(0, nullptr), (long double)kxHartree);
    page.dataKind = FMT_LMTO_COHP;
    EXPECT_EQ(page.Get_EngConversion(1, nullptr), 1);
    page.dataKind = FMT_VASP_EIGENVAL;
    // The quotient is formed in double and only then widened. A division in long double would
    // differ in the last digits and fail this exact comparison.
    EXPECT_EQ(page.Get_EngConversion(1, nullptr), (long double)(1.0 / kxRydberg));  // 1 / 13.605693108071435 = 0.07349864443192243
    page.dataKind = FMT_EXCITING_BAND;
    EXPECT_EQ(page.Get_EngConversion(2, nullptr), 1);

    // Frequencies in cm-1: the second factor, against ASE's constants; an unknown entry leaves it.
    page.unitClass = 2;
    long double aux = 5;
    const char* const frequencyUnits[] = {"cm-1", "THz", "meV"};
    for (int k = 0; k < 3; ++k) {
        // In this class the returned factor stays 1 and the conversion comes back through aux, the
        // reverse of the energy class above.
        EXPECT_EQ(page.Get_EngConversion(k, &aux), 1);
        EXPECT_NEAR(double(aux) / FrequencyFactor(frequencyUnits[k]), 1.0, 1e-9) << frequencyUnits[k];
    }
    // The loop ended on meV, so aux must still hold that factor after an entry that doesn't exist.
    page.Get_EngConversion(7, &aux);
    EXPECT_NEAR(double(aux) / FrequencyFactor("meV"), 1.0, 1e-9);
    page.unitClass = 3;
    // Any leftover frequency factor must be cleared: here the call sets aux back to 1.
    EXPECT_EQ(page.Get_EngConversion(0, &aux), 1);
    EXPECT_EQ(aux, 1);
}

TEST(PropPage, UnitChangeShowsTheRangeAndFermiEnergyInTheNewUnit)
{
    PageWorld w;
    kxPropertyModel& m = w.Model();
    PropPageShape s{1, 1, 1, {"t"}};
    s.fermi = 2;
    kxPropPage* page = m.Add_Property("p", MakeBlock(s), FMT_VASP_DOSCAR, PLOTCLASS_DOS);
    page->ui.fermiText.exists = true;  // as on a page that has the entry
    page->ui.fermiText.text = "2";
    // The range shown, in eV. The curves' own extent (here wider) plays no part.
    page->ui.yMinText.text = "-10";
    page->ui.yMaxText.text = "5";
    plotdata ev;
    ev.SetXYValue(0, -20, -1, "");
    ev.SetXYValue(1, 15, -1, "");
    ASSERT_TRUE(page->plot->AddPlotData(&ev, true, true));

    page->ui.unitChoice.selection = 1;
    // The selection is changed by hand, as the control would do it, and then the handler is
    // called. It rewrites the range, the Fermi energy and the axis label, and asks for this page
    // to be cleared and redrawn.
    kxPropRedraw r = m.ChoiceAction(page, ID_PROP_UNIT);
    EXPECT_TRUE(r.page);
    EXPECT_TRUE(r.clear);
    // -10 / 13.6057 = -0.7350, and in the same way 5 becomes 0.3675 and the Fermi energy of 2
    // becomes 0.1470.
    EXPECT_EQ(Dotted(page->ui.yMinText.text), "-0.7350");
    EXPECT_EQ(Dotted(page->ui.yMaxText.text), "0.3675");
    EXPECT_EQ(Dotted(page->ui.fermiText.text), "0.1470");
    EXPECT_EQ(page->ui.yLabelText.text, "Energy (Ryd)");

    // Back to eV: the range as it was, not the four-digit Rydberg text times the factor.
    page->ui.unitChoice.selection = 0;
    m.ChoiceAction(page, ID_PROP_UNIT);
    // Converting the displayed text back would give -0.7350 x 13.605693 = -10.0002, so an
    // unrounded value has to survive the change of unit.
    EXPECT_EQ(Dotted(page->ui.yMinText.text), "-10.0000");
    EXPECT_EQ(Dotted(page->ui.yMaxText.text), "5.0000");
    EXPECT_EQ(Dotted(page->ui.fermiText.text), "2.0000");
    EXPECT_EQ(page->ui.yLabelText.text, "Energy (eV)");
    // Takes the curve out while ev still exists: ev is declared after w and is therefore destroyed
    // before the page and its plot.
    page->plot->ClearAllPlotData();

    // kJ/mol and erg label their own numbers.
    page->ui.unitChoice.selection = 2;
    m.ChoiceAction(page, ID_PROP_UNIT);
    EXPECT_EQ(Dotted(page->ui.fermiText.text), "192.9707");  // 2 x 96.48533212331002
    EXPECT_EQ(page->ui.yLabelText.text, "Energy (kJ/mol)");
}

// ---------------------------------------------------------------- handlers

TEST(PropPage, SecondRangeFollowsTheFirstOnDosAndCohpPages)
{
    struct Case {
        int kind, family;
        bool copied;
    };
    const Case cases[] = {{FMT_VASP_DOSCAR, PLOTCLASS_DOS, true},
                          {FMT_LOBSTER_COHPCAR, PLOTCLASS_COHP, true},
                          {FMT_VASP_EIGENVAL, PLOTCLASS_BAND, false},
                          {FMT_RDF, PLOTCLASS_XY, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        PageWorld w;
        kxPropPage* page = w.Model().Add_Property("p", MakeBlock({}), c.kind, c.family);
        // A text no conversion could produce, so an untouched entry can be told from a copied one.
        page->ui.y2MaxText.text = "old";
        page->ui.yMaxText.text = "2.5";
        w.Model().TextAction(page);
        EXPECT_EQ(page->ui.y2MaxText.text, c.copied ? "2.5" : "old");
        // One comparison serves both outcomes: the lower limits must agree where the range is
        // copied and must differ where it isn't.
        EXPECT_EQ(page->ui.y2MinText.text == page->ui.yMinText.text, c.copied);
    }
}

TEST(PropPage, HandlersDoNothingWhileThePageIsBuilt)
{
    PageWorld w;
    kxPropertyModel& m = w.Model();
    kxPropPage* page = m.Add_Property("p", MakeBlock({4, 1, 1, {"a", "b", "c", "d"}}), FMT_VASP_DOSCAR, PLOTCLASS_DOS);
    // A copy, not a reference, so it keeps the texts as they were before the handlers run.
    const PageState before = page->ui;
    page->building = 1;
    // Both changes would have visible effects on a finished page: the second range would follow
    // and the unit would switch to Rydberg.
    page->ui.yMaxText.text = "2.5";
    page->ui.unitChoice.selection = 1;
    kxPropRedraw r1 = m.TextAction(page);
    kxPropRedraw r2 = m.ChoiceAction(page, ID_PROP_UNIT);
    kxPropRedraw r3 = m.ChoiceAction(page, ID_PROP_SMOOTH);
    kxPropRedraw r4 = m.SpinCtrlAction(page);
    for (const kxPropRedraw& r : {r1, r2, r3, r4}) EXPECT_FALSE(r.page || r.all);
    EXPECT_EQ(page->ui.y2MaxText.text, before.y2MaxText.text);
    EXPECT_EQ(page->ui.yLabelText.text, "Energy (eV)");
    // The unit list already stands on Rydberg, but the factor must remain that of eV until the
    // handler is allowed to act.
    EXPECT_EQ(page->unitFactor, 1);

    // The list handler runs all the same: it only notes the slot worked on.
    page->ui.slots[2].classList.focus = true;
    m.ListAction(page);
    EXPECT_EQ(page->activeCurve, 2);
    page->ui.slots[2].classList.focus = false;
    page->ui.slots[3].spinList.focus = true;  // only class lists count
    m.ListAction(page);
    // Without a focused class list the active curve falls back to 0; it doesn't stay at the 2
    // noted before.
    EXPECT_EQ(page->activeCurve, 0);
}

TEST(PropPage, RedrawsTheHandlersAskFor)
{
    PageWorld w;
    kxPropertyModel& m = w.Model();
    kxPropPage* page = m.Add_Property("p", MakeBlock({}), FMT_VASP_DOSCAR, PLOTCLASS_DOS);
    // Changing the smoothing asks for all pages to be cleared and redrawn, while a choice with any
    // other id, such as the -1 below, concerns only its own page.
    kxPropRedraw smooth = m.ChoiceAction(page, ID_PROP_SMOOTH);
    EXPECT_TRUE(smooth.all && smooth.clear && !smooth.page);
    kxPropRedraw orbital = m.ChoiceAction(page, -1);
    EXPECT_TRUE(orbital.page && orbital.clear && !orbital.all);
    // Both settings are moved away from what the page asks for, so the checks below show that the
    // spin handler writes them to the plot again.
    page->plot->SetTicsDensity(7);
    page->plot->ShowXMinMax(true);
    kxPropRedraw spin = m.SpinCtrlAction(page);
    EXPECT_TRUE(spin.all && !spin.clear);
    EXPECT_EQ(page->plot->ticsDensity, 3);
    EXPECT_FALSE(page->plot->showXMinMax);
}

TEST(PropPage, EnablingByDataKind)
{
    struct Case {
        int kind;
        // For -1 the control starts enabled and must stay so, which shows that the kind leaves it
        // alone.
        int xRange, fitY, lists;  // 1 enabled, 0 disabled, -1 as built
    };
    const Case cases[] = {
        {FMT_FPLO_DOS, 1, 1, 1},    {FMT_LOBSTER_COOPCAR, 1, 1, 0}, {FMT_PWSCF_BAND, 0, -1, 0},
        {FMT_LOBSTER_FATBAND, 0, -1, 1}, {FMT_MSD, 1, -1, 0},       {FMT_FPLO_COHP, -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        PageWorld w;
        kxPropPage* page = w.Model().Add_Property("p", MakeBlock({}), FMT_VASP_DOSCAR, PLOTCLASS_DOS);
        PageState& ui = page->ui;
        // Start from the opposite of what the kind asks.
        ui.xMinText.enabled = ui.xMaxLabel.enabled = c.xRange != 1;
        ui.fitYButton.enabled = c.fitY != 1;
        for (kxPropSlot& s : ui.slots) s.orbitalList.enabled = c.lists != 1;
        // The page is built as a DOS page and only its kind is changed, so what is checked below
        // comes from Set_ActProps and not from the set-up.
        page->dataKind = c.kind;
        w.Model().Set_ActProps(page);
        if (c.xRange >= 0) {
            EXPECT_EQ(ui.xMinText.enabled, c.xRange == 1);
            EXPECT_EQ(ui.xMaxLabel.enabled, c.xRange == 1);
        } else {
            EXPECT_TRUE(ui.xMinText.enabled);
        }
        EXPECT_EQ(ui.fitYButton.enabled, c.fitY >= 0 ? c.fitY == 1 : true);
        EXPECT_EQ(ui.slots[0].orbitalList.enabled, c.lists >= 0 ? c.lists == 1 : true);
    }
}
