// The trajectory analysis dialogs on the Li-Si box trajectory: lists and defaults, the messages
// of their checks, pages of the one property window of their host, the save file, and the
// document going away under an open dialog.
#include "app/gui/MainWindowFixture.h"

#include "analysis/gui/MDSimDialog.h"
#include "analysis/gui/TrajectoryDialogs.h"
#include "model/AddHelp.h"
#include "plot/PropertyModel.h"
#include "plot/gui/PlotPicture.h"
#include "plot/gui/PropDial.h"
#include "plot/gui/Property.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <sstream>

namespace {

void Select(wxListCtrl* list, int row) { list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED); }

// The dialog a module keeps for an analysis; null when it keeps none.
template <class D>
D* Kept(const std::unique_ptr<kxMDWindow>& slot)
{
    auto* kept = dynamic_cast<kxMDDialogWindow*>(slot.get());
    return kept ? dynamic_cast<D*>(kept->Dialog()) : nullptr;
}

}  // namespace

TEST_F(MainWindow, TrajectoryAnalysisDialogsFillAndPlotIntoOneWindow)
{
    ASSERT_TRUE(kxCharFileOpen(frame, TestData("traj/HISTORY-lisi"), 0));
    KorvixMolecule* doc = frame->Get_Actmol();
    ASSERT_TRUE(doc);
    kxPlotSlot plots;

    auto* rdf = new RDF_Module(&plots, frame, doc, "RDF");
    EXPECT_EQ(rdf->GetTitle(), "RDF");
    rdf->SetRDF();
    ASSERT_EQ(rdf->listA->GetItemCount(), 2);
    EXPECT_EQ(rdf->listA->GetItemText(0), "Li");
    EXPECT_EQ(rdf->listB->GetItemText(1), "Si");
    EXPECT_EQ(rdf->maxDistText->GetValue(), "7.0");
    EXPECT_EQ(rdf->binsText->GetValue(), "700");
    EXPECT_EQ(rdf->stopText->GetValue(), "10");

    // Without a selection the person is told, and nothing is made.
    Press(rdf, ID_ANA_CALC);
    EXPECT_EQ(rec.ui.Messages().back(), "Select Atom Sort A First!\n");
    EXPECT_FALSE(plots);

    // The first plot makes the window, named after the record with "-RDF".
    Select(rdf->listA, 0);
    Select(rdf->listB, 1);
    rdf->maxDistText->SetValue("5.0");
    rdf->binsText->SetValue("100");
    Press(rdf, ID_ANA_CALC);
    ASSERT_TRUE(plots);
    kxPropertyModel& model = *plots->PropModel();
    ASSERT_EQ(model.pages.size(), 1u);
    EXPECT_EQ(model.pages[0]->propKind, FMT_RDF);
    EXPECT_EQ(model.pages[0]->ui.titleText.text, "RadialDistributionFunction");
    EXPECT_EQ(model.pages[0]->ui.xMaxText.text, "5.000000");
    EXPECT_EQ(static_cast<Property*>(plots.get())->xDimText->GetValue(), "780");

    // Later plots of any analysis add pages to the same window.
    Press(rdf, ID_ANA_CALC_ALL);
    ASSERT_EQ(model.pages.size(), 2u);
    EXPECT_EQ(model.pages[1]->name, "RDF");
    EXPECT_EQ(model.pages[1]->propData->nSets, 4);

    auto* msd = new MSD_Module(&plots, frame, doc, "MSD");
    msd->SetMSD();
    EXPECT_TRUE(msd->calcButton->IsEnabled());
    EXPECT_EQ(msd->stopText->GetValue(), "10");
    Press(msd, ID_MSD_CALC_ALL);
    ASSERT_EQ(model.pages.size(), 3u);
    EXPECT_EQ(model.pages[2]->propKind, FMT_MSD);
    EXPECT_EQ(model.pages[2]->ui.yLabelText.text, "MSD(t)");
    EXPECT_TRUE(doc->CurMol()->dataKind & DATA_PROPERTY);

    // "Save": the ADF goes to the file chosen, no page.
    auto* adf = new ADF_Module(&plots, frame, doc, "ADF");
    adf->SetADF();
    EXPECT_EQ(adf->maxDistText->GetValue(), "2.2");
    Select(adf->listA, 1);
    Select(adf->listB, 1);
    Select(adf->listC, 1);
    adf->maxDistText->SetValue("2.6");
    adf->binsText->SetValue("180");
    adf->saveCheck->SetValue(true);
    const std::string path = home_.file("adf.txt");
    rec.ui.fileAnswers.push_back(wxString::FromUTF8(path));
    Press(adf, ID_ANA_CALC);
    EXPECT_EQ(model.pages.size(), 3u);
    const std::string text = ReadFile(path);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 180);

    auto* ddf = new DDF_Module(&plots, frame, doc, "DDF");
    ddf->SetDDF();
    ASSERT_TRUE(ddf->listD);
    EXPECT_EQ(ddf->listD->GetItemCount(), 2);
    Select(ddf->listA, 1);
    Select(ddf->listB, 1);
    Select(ddf->listC, 1);
    Press(ddf, ID_ANA_CALC);
    EXPECT_EQ(rec.ui.Messages().back(), "Select Atom Sort D First!\n");

    // The distance window reads the picks when "Calc It" is pressed.
    auto* dist = new Dist_Module(&plots, frame, doc, "Dist.+And.");
    EXPECT_EQ(dist->stopText->GetValue(), "10");
    Press(dist, ID_ANA_CALC);
    EXPECT_EQ(rec.ui.Messages().back(), "Need at least 2 atoms selected!");
    doc->pickAtom[0] = doc->CurMol()->atoms->Item(0);
    doc->pickAtom[1] = doc->CurMol()->atoms->Item(1);
    Press(dist, ID_ANA_CALC);
    ASSERT_EQ(model.pages.size(), 4u);
    EXPECT_EQ(model.pages[3]->ui.titleText.text, "DistanceAngleDihedFunction");

    // "Close" only hides.
    rdf->Show();
    Press(rdf, ID_ANA_CLOSE);
    EXPECT_FALSE(rdf->IsShown());
    EXPECT_TRUE(rdf->listA);

    // The document goes: the dialogs let go of it and calculate nothing more.
    doc->pickAtom[0] = doc->pickAtom[1] = nullptr;
    std::unique_ptr<KorvixMolecule> gone = frame->Remove_Document(doc);
    ASSERT_TRUE(gone);
    EXPECT_EQ(rdf->doc, nullptr);
    EXPECT_EQ(msd->mol, nullptr);
    Press(rdf, ID_ANA_CALC);
    EXPECT_EQ(model.pages.size(), 4u);
    for (wxDialog* d : std::vector<wxDialog*>{rdf, msd, adf, ddf, dist}) d->Destroy();
    plots.reset();
}

TEST_F(MainWindow, MsdDialogOfASingleGeometryCannotCalculate)
{
    ASSERT_TRUE(OpenRockSalt());
    kxPlotSlot plots;
    auto* msd = new MSD_Module(&plots, frame, frame->Get_Actmol(), "MSD");
    msd->SetMSD();
    EXPECT_FALSE(msd->calcButton->IsEnabled());
    EXPECT_FALSE(msd->calcAllButton->IsEnabled());
    EXPECT_EQ(msd->stopText->GetBackgroundColour(), wxColour(255, 0, 0));
    msd->Destroy();
}

TEST_F(MainWindow, TrajectoryModuleButtonsOpenTheAnalysisDialogs)
{
    ASSERT_TRUE(kxCharFileOpen(frame, TestData("traj/HISTORY-lisi"), 0));
    KorvixMolecule* doc = frame->Get_Actmol();
    ASSERT_TRUE(doc);
    Fire(ID_MODULE_DIALOG);
    auto* module = dynamic_cast<MDSimModule*>(doc->mdModule.get());
    ASSERT_TRUE(module);
    MDSimDialog* window = kxMDWindowOf(module);
    ASSERT_TRUE(window);

    // Every analysis button is there to press and opens its own dialog, shown and filled.
    const std::pair<int, const char*> buttons[] = {
        {ID_MDSIM_RDF, "RDF"}, {ID_MDSIM_ADF, "ADF"}, {ID_MDSIM_DDF, "DDF"}, {ID_MDSIM_MSD, "MSD"},
        {ID_MDSIM_DIST, "Dist.+And."}};
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.second);
        auto* button = dynamic_cast<wxButton*>(window->FindWindow(b.first));
        ASSERT_TRUE(button);
        EXPECT_TRUE(button->IsEnabled());
        Press(window, b.first);
    }
    auto* rdf = Kept<RDF_Module>(module->rdfModule);
    auto* adf = Kept<ADF_Module>(module->adfModule);
    auto* ddf = Kept<DDF_Module>(module->ddfModule);
    auto* msd = Kept<MSD_Module>(module->msdModule);
    ASSERT_TRUE(rdf && adf && ddf && msd);
    ASSERT_EQ(module->distModules.size(), 1u);
    auto* dist = dynamic_cast<Dist_Module*>(static_cast<kxMDDialogWindow*>(module->distModule)->Dialog());
    ASSERT_TRUE(dist);
    for (wxDialog* d : std::vector<wxDialog*>{rdf, adf, ddf, msd, dist}) EXPECT_TRUE(d->IsShown()) << d->GetTitle();
    EXPECT_EQ(rdf->GetTitle(), "RDF");
    EXPECT_EQ(ddf->GetTitle(), "DDF");
    EXPECT_EQ(dist->GetTitle(), "Dist.+And.");
    EXPECT_EQ(rdf->listA->GetItemCount(), 2);
    ASSERT_TRUE(ddf->listD);
    EXPECT_EQ(ddf->listD->GetItemCount(), 2);
    EXPECT_EQ(msd->stopText->GetValue(), "10");
    EXPECT_TRUE(msd->calcButton->IsEnabled());

    // A calculation puts one page into the module's property window.
    Select(rdf->listA, 0);
    Select(rdf->listB, 1);
    rdf->maxDistText->SetValue("5.0");
    Press(rdf, ID_ANA_CALC);
    ASSERT_TRUE(module->propWindow);
    ASSERT_TRUE(module->propWindow->PropModel());
    EXPECT_EQ(module->propWindow->PropModel()->pages.size(), 1u);
    Press(msd, ID_MSD_CALC_ALL);
    EXPECT_EQ(module->propWindow->PropModel()->pages.size(), 2u);

    // Close hides the dialog; the button shows the same one again, refilled: the lists lose their
    // selection and the fields their edits.
    Press(rdf, ID_ANA_CLOSE);
    EXPECT_FALSE(rdf->IsShown());
    Press(window, ID_MDSIM_RDF);
    EXPECT_EQ(Kept<RDF_Module>(module->rdfModule), rdf);
    EXPECT_TRUE(rdf->IsShown());
    EXPECT_EQ(rdf->maxDistText->GetValue(), "7.0");
    EXPECT_EQ(rdf->listA->GetSelectedItemCount(), 0);
    // Each press of Dist.+And. makes one more distance window.
    Press(window, ID_MDSIM_DIST);
    EXPECT_EQ(module->distModules.size(), 2u);

    // The module window's Close hides it with the RDF, ADF and DDF dialogs.
    Press(window, ID_MDSIM_CLOSE);
    EXPECT_FALSE(rdf->IsShown());
    EXPECT_FALSE(adf->IsShown());
    EXPECT_FALSE(ddf->IsShown());

    // The document goes, and every analysis window and the property window with it.
    std::vector<wxWeakRef<wxDialog>> alive;
    for (wxDialog* d : std::vector<wxDialog*>{rdf, adf, ddf, msd, dist}) alive.emplace_back(d);
    wxCommandEvent none;
    frame->MolClose(none);
    wxYield();
    for (const auto& d : alive) EXPECT_FALSE(d);
}

// Modules > MD-Module > RDF > "Calc It All" on a water box whose cell is smaller than twice the
// window: the page shows every curve at once, and fitting keeps ranges that hold them.
TEST_F(MainWindow, RdfCalcItAllShowsItsCurvesOnThePage)
{
    ASSERT_TRUE(kxCharFileOpen(frame, TestData("traj/HISTORY-water"), 0));
    KorvixMolecule* doc = frame->Get_Actmol();
    ASSERT_TRUE(doc);
    Fire(ID_MODULE_DIALOG);
    auto* module = dynamic_cast<MDSimModule*>(doc->mdModule.get());
    ASSERT_TRUE(module);
    MDSimDialog* window = kxMDWindowOf(module);
    ASSERT_TRUE(window);
    Press(window, ID_MDSIM_RDF);
    auto* rdf = Kept<RDF_Module>(module->rdfModule);
    ASSERT_TRUE(rdf);
    Press(rdf, ID_ANA_CALC_ALL);
    EXPECT_TRUE(rec.ui.Messages().empty());
    ASSERT_TRUE(module->propWindow && module->propWindow->PropModel());
    kxPropertyModel& model = *module->propWindow->PropModel();
    ASSERT_EQ(model.pages.size(), 1u);
    kxPropPage* page = model.pages[0].get();
    ASSERT_EQ(page->propData->nSets, 4);  // H-H, H-O, O-O, all
    auto* panel = dynamic_cast<plotwin*>(page->plot);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->curves.size(), 4u);
    model.ButtonAction(page, ID_PROP_FIT_ALL);
    EXPECT_GT(matof(page->ui.yMaxText.text), 1.0) << page->ui.yMaxText.text;
    EXPECT_NEAR(matof(page->ui.xMaxText.text), 6.99, 0.02) << page->ui.xMaxText.text;
    EXPECT_EQ(panel->curves.size(), 4u);

    // Each slot's button reads "Hide" and takes its curve off: the curves were drawn.
    const wxImage shown = PlotPicture(*panel);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(page->ui.slots[size_t(k)].showButton.text, "Hide") << k;
        model.ButtonAction(page, ID_PROP_CURVE_FIRST + k);
    }
    EXPECT_TRUE(panel->curves.empty());
    EXPECT_GT(CountInk(shown), CountInk(PlotPicture(*panel)) + 500) << "the curves are drawn";
    SavePictureOnFailure(shown, "rdf-calc-it-all");
}

// Modules > MD-Module > RDF on hcp magnesium with 70 bins of 0.1 A: g belongs to the whole bin and
// is drawn at its centre, the count n of neighbours within r at the bin's upper edge, where ASE's
// neighbour list counts it (tests/data/traj/make_rdf_mg_bins.py): 6 neighbours within 3.2 A, 12
// within 3.3 A, g 11.18 at 3.15 A. The page's x-y export and the "Save" file say the same.
TEST_F(MainWindow, RdfOfMagnesiumStandsAtBinCentresAndCountsAtUpperEdges)
{
    struct Row {
        double centre, g, upper, n;
    };
    std::vector<Row> ref;
    {
        std::istringstream in(ReadFile(TestData("traj/rdf-mg-bins.ref")));
        in.imbue(std::locale::classic());
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream words(line);
            words.imbue(std::locale::classic());
            Row r{};
            words >> r.centre >> r.g >> r.upper >> r.n;
            ref.push_back(r);
        }
    }
    ASSERT_EQ(ref.size(), 70u);

    ASSERT_TRUE(kxCharFileOpen(frame, TestData("traj/HISTORY-mg-one"), 0));
    KorvixMolecule* doc = frame->Get_Actmol();
    ASSERT_TRUE(doc);
    Fire(ID_MODULE_DIALOG);
    auto* module = dynamic_cast<MDSimModule*>(doc->mdModule.get());
    ASSERT_TRUE(module);
    MDSimDialog* window = kxMDWindowOf(module);
    ASSERT_TRUE(window);
    Press(window, ID_MDSIM_RDF);
    auto* rdf = Kept<RDF_Module>(module->rdfModule);
    ASSERT_TRUE(rdf);
    Select(rdf->listA, 0);
    Select(rdf->listB, 0);
    rdf->binsText->SetValue("70");
    Press(rdf, ID_ANA_CALC);
    EXPECT_TRUE(rec.ui.Messages().empty());
    ASSERT_TRUE(module->propWindow && module->propWindow->PropModel());
    kxPropertyModel& model = *module->propWindow->PropModel();
    ASSERT_EQ(model.pages.size(), 1u);
    auto* panel = dynamic_cast<plotwin*>(model.pages[0]->plot);
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->curves.size(), 1u);
    const plotdata& curve = *panel->curves[0];
    ASSERT_EQ(curve.xValues.size(), ref.size());
    ASSERT_EQ(curve.iValues.size(), ref.size());
    ASSERT_EQ(curve.ixValues.size(), ref.size());
    for (size_t i = 0; i < ref.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(curve.xValues[i], ref[i].centre, 1e-9);
        EXPECT_NEAR(curve.yValues[i], ref[i].g, 1e-6 * (1 + ref[i].g));
        EXPECT_NEAR(curve.ixValues[i], ref[i].upper, 1e-9);
        EXPECT_NEAR(curve.iValues[i], ref[i].n, 1e-6);
    }

    // The page's x-y export: g at the bin centres (the device keeps three decimals).
    const std::string xy = home_.file("rdf.xy");
    rec.ui.fileAnswers.push_back(wxString::FromUTF8(xy));
    auto* property = dynamic_cast<Property*>(module->propWindow.get());
    ASSERT_TRUE(property);
    property->exportChoice->SetSelection(3);
    wxCommandEvent choose(wxEVT_CHOICE, property->exportChoice->GetId());
    choose.SetInt(3);
    choose.SetEventObject(property->exportChoice);
    property->exportChoice->GetEventHandler()->ProcessEvent(choose);
    std::vector<std::pair<double, double>> points;
    {
        std::istringstream in(ReadFile(xy));
        in.imbue(std::locale::classic());
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            words.imbue(std::locale::classic());
            double x, y;
            if (words >> x >> y) points.emplace_back(x, y);
        }
    }
    ASSERT_EQ(points.size(), ref.size());
    for (size_t i = 0; i < ref.size(); ++i) {
        EXPECT_NEAR(points[i].first, ref[i].centre, 1.5e-3) << i;
        EXPECT_NEAR(points[i].second, ref[i].g, 1.5e-3) << i;
    }

    // "Save": a line per bin with g at the centre and the count within the upper edge, which is
    // the line's ninth column.
    rdf->saveCheck->SetValue(true);
    const std::string saved = home_.file("rdf.txt");
    rec.ui.fileAnswers.push_back(wxString::FromUTF8(saved));
    Press(rdf, ID_ANA_CALC);
    std::istringstream in(ReadFile(saved));
    in.imbue(std::locale::classic());
    size_t i = 0;
    for (std::string line; std::getline(in, line); ++i) {
        ASSERT_LT(i, ref.size());
        std::istringstream words(line);
        words.imbue(std::locale::classic());
        double x, g, n, h, lo, hi;
        int nA, nB, N;
        ASSERT_TRUE(words >> x >> g >> n >> h >> nA >> nB >> N >> lo >> hi) << line;
        EXPECT_NEAR(x, ref[i].centre, 1e-6) << line;
        EXPECT_NEAR(g, ref[i].g, 1e-6 * (1 + ref[i].g)) << line;
        EXPECT_NEAR(hi, ref[i].upper, 1e-6) << line;
        EXPECT_NEAR(n, ref[i].n, 1e-6) << line;
    }
    EXPECT_EQ(i, ref.size());
}

// The same magnesium page with "Integral" ticked: the count n(r) is drawn on the distance scale of
// g (the second x axis is the first), and the page's x-y export holds both curves as the page
// shows them, g at the bin centres, then n at the upper edges.
TEST_F(MainWindow, RdfCountsStandOnTheDistanceScaleOfGOnThePageAndInItsExport)
{
    std::vector<std::pair<double, double>> g, n;
    {
        std::istringstream in(ReadFile(TestData("traj/rdf-mg-bins.ref")));
        in.imbue(std::locale::classic());
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream words(line);
            words.imbue(std::locale::classic());
            double centre, value, upper, count;
            words >> centre >> value >> upper >> count;
            g.emplace_back(centre, value);
            n.emplace_back(upper, count);
        }
    }
    ASSERT_EQ(g.size(), 70u);
    ASSERT_TRUE(kxCharFileOpen(frame, TestData("traj/HISTORY-mg-one"), 0));
    KorvixMolecule* doc = frame->Get_Actmol();
    ASSERT_TRUE(doc);
    Fire(ID_MODULE_DIALOG);
    auto* module = dynamic_cast<MDSimModule*>(doc->mdModule.get());
    ASSERT_TRUE(module);
    Press(kxMDWindowOf(module), ID_MDSIM_RDF);
    auto* rdf = Kept<RDF_Module>(module->rdfModule);
    ASSERT_TRUE(rdf);
    Select(rdf->listA, 0);
    Select(rdf->listB, 0);
    rdf->binsText->SetValue("70");
    Press(rdf, ID_ANA_CALC);
    auto* property = dynamic_cast<Property*>(module->propWindow.get());
    ASSERT_TRUE(property);
    PropDial& dial = *property->dials[0];
    wxCheckBox* integral = dial.curveIntegralChecks[0];
    integral->SetValue(true);
    wxCommandEvent tick(wxEVT_CHECKBOX, integral->GetId());
    tick.SetInt(1);
    tick.SetEventObject(integral);
    integral->GetEventHandler()->ProcessEvent(tick);
    EXPECT_TRUE(rec.ui.Messages().empty());

    auto* panel = dynamic_cast<plotwin*>(dial.Page()->plot);
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->curves.size(), 1u);
    ASSERT_TRUE(panel->curves[0]->Show_Integral());
    EXPECT_DOUBLE_EQ(double(panel->x2AxisMin), double(panel->xAxisMin));
    EXPECT_DOUBLE_EQ(double(panel->x2AxisMax), double(panel->xAxisMax));
    EXPECT_EQ(matof(dial.Page()->ui.x2MinText.text), matof(dial.Page()->ui.xMinText.text));
    EXPECT_EQ(matof(dial.Page()->ui.x2MaxText.text), matof(dial.Page()->ui.xMaxText.text));
    SavePictureOnFailure(PlotPicture(*panel), "rdf-with-count");

    const std::string xy = home_.file("rdf-n.xy");
    rec.ui.fileAnswers.push_back(wxString::FromUTF8(xy));
    property->exportChoice->SetSelection(3);
    wxCommandEvent choose(wxEVT_CHOICE, property->exportChoice->GetId());
    choose.SetInt(3);
    choose.SetEventObject(property->exportChoice);
    property->exportChoice->GetEventHandler()->ProcessEvent(choose);
    std::vector<std::pair<double, double>> points;
    std::istringstream in(ReadFile(xy));
    in.imbue(std::locale::classic());
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        words.imbue(std::locale::classic());
        double x, y;
        if (words >> x >> y) points.emplace_back(x, y);
    }
    ASSERT_EQ(points.size(), g.size() + n.size());
    for (size_t i = 0; i < points.size(); ++i) {
        const auto& want = i < g.size() ? g[i] : n[i - g.size()];
        EXPECT_NEAR(points[i].first, want.first, 1.5e-3) << i;
        EXPECT_NEAR(points[i].second, want.second, 1.5e-3) << i;
    }
}
