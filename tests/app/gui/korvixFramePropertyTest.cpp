// The main window with property files: the Load Props entries open a property window, Modules >
// PROPERTY shows it again while it has pages, and each document's window goes with its document.
#include "app/gui/MainWindowFixture.h"

#include "document/FileOpen.h"
#include "document/kxFrameOps.h"
#include "model/AddHelp.h"
#include "plot/gui/PlotPicture.h"
#include "plot/gui/PropDial.h"
#include "plot/gui/Property.h"

#include <wx/checkbox.h>
#include <wx/display.h>
#include <wx/choice.h>
#include <wx/filefn.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <locale>
#include <sstream>

namespace {

void PropertyTick(wxCheckBox* box, bool on)
{
    box->SetValue(on);
    wxCommandEvent e(wxEVT_CHECKBOX, box->GetId());
    e.SetInt(on ? 1 : 0);
    e.SetEventObject(box);
    box->GetEventHandler()->ProcessEvent(e);
}

// Shows every segment of a band page (nothing chosen stands for all) and checks the ticks drawn
// under the plot and the length of the path.
void ShowEverySegmentAndCheckTicks(PropDial& bands, const std::vector<std::pair<double, std::string>>& ticks,
                                   double length)
{
    bands.classLists[0]->DeselectAll();
    wxCommandEvent show(wxEVT_BUTTON, ID_PROP_CURVE_FIRST);
    show.SetEventObject(bands.curveShowButtons[0]);
    bands.curveShowButtons[0]->GetEventHandler()->ProcessEvent(show);

    auto* panel = dynamic_cast<plotwin*>(bands.Page()->plot);
    ASSERT_NE(panel, nullptr);
    std::vector<std::pair<double, std::string>> drawn;
    for (const auto& l : panel->xLabels) {
        long double x = 0, y = 0;
        l->GetLDLabelPos(&x, &y);
        drawn.emplace_back(double(x), l->text.utf8_string());
    }
    ASSERT_EQ(drawn.size(), ticks.size());
    for (size_t i = 0; i < ticks.size(); ++i) {
        EXPECT_NEAR(drawn[i].first, ticks[i].first, 1e-3) << i;
        EXPECT_EQ(drawn[i].second, ticks[i].second) << i;
    }
    EXPECT_NEAR(matof(bands.xMaxText->GetValue()), length, 1e-3);
}

}  // namespace

TEST_F(MainWindow, LoadPropsOpensAWindowThatClosingHidesAndThePropertyModuleShows)
{
    KeepWorkingFolder cwd;
    // Modules > PROPERTY shows the property window again: there is none yet.
    menus.Adjust_Menus();
    EXPECT_FALSE(Enabled(ID_MODULE_PROPERTY));
    rec.ui.fileAnswers.push_back(TestData("plot/property/DOSCAR.lobster.spin"));
    Fire(ID_PROPS_VASP_DOSCAR);
    ASSERT_EQ(frame->docList->CountItems(), 1);
    menus.Adjust_Menus();
    EXPECT_TRUE(Enabled(ID_MODULE_PROPERTY));
    auto* window = dynamic_cast<Property*>(frame->curProperty);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(frame->Get_Actmol()->propWindow.get(), window);
    EXPECT_TRUE(window->controlFrame->GetTitle().StartsWith("PropertyControl: "));
    EXPECT_TRUE(window->plotFrame->GetTitle().StartsWith("Property: "));
    EXPECT_GE(window->PageCount(), 2);  // the total and the projected blocks
    EXPECT_EQ(int(window->notebook->GetPageCount()), window->PageCount());
    EXPECT_TRUE(window->controlFrame->IsShown());
    EXPECT_TRUE(window->plotFrame->IsShown());
    EXPECT_TRUE(Enabled(ID_PROPS_VASP_DOSCAR));

    window->controlFrame->Close();
    EXPECT_FALSE(window->controlFrame->IsShown());
    EXPECT_FALSE(window->plotFrame->IsShown());
    Fire(ID_MODULE_PROPERTY);
    EXPECT_TRUE(window->controlFrame->IsShown());
    EXPECT_TRUE(window->plotFrame->IsShown());

    // Every page closed with "Close Prop": the window goes and PROPERTY has nothing to show again.
    while (window->PageCount() > 0) {
        wxCommandEvent close(wxEVT_BUTTON, ID_PROP_CLOSE);
        window->controlFrame->GetEventHandler()->ProcessEvent(close);
    }
    EXPECT_FALSE(window->controlFrame->IsShown());
    menus.Adjust_Menus();
    EXPECT_FALSE(Enabled(ID_MODULE_PROPERTY));
}

TEST_F(MainWindow, EachDocumentsPropertyWindowGoesWithItInEitherOrder)
{
    KeepWorkingFolder cwd;
    const wxString path = TestData("plot/property/DOSCAR.lobster.nonspin");
    for (bool madeFirstClosesFirst : {true, false}) {
        SCOPED_TRACE(madeFirstClosesFirst);
        ASSERT_TRUE(kxCharPropsOpen(frame, path, false, 0));
        KorvixMolecule* a = frame->Get_Actmol();
        kxPropertyHost* windowA = frame->curProperty;
        ASSERT_NE(windowA, nullptr);
        // Without a current window the second document makes its own.
        frame->curProperty = nullptr;
        ASSERT_TRUE(kxCharPropsOpen(frame, path, false, 0));
        KorvixMolecule* b = frame->Get_Actmol();
        ASSERT_NE(a, b);
        ASSERT_NE(frame->curProperty, nullptr);
        EXPECT_NE(frame->curProperty, windowA);
        EXPECT_EQ(b->propWindow.get(), frame->curProperty);
        kxOps(frame).CloseDocument(madeFirstClosesFirst ? a : b);
        wxYield();
        // Only the closing document's own window went.
        EXPECT_EQ(frame->curProperty != nullptr, madeFirstClosesFirst);
        kxOps(frame).CloseDocument(madeFirstClosesFirst ? b : a);
        wxYield();
        EXPECT_EQ(frame->curProperty, nullptr);
        EXPECT_EQ(frame->docList->CountItems(), 0);
    }
}

TEST_F(MainWindow, PhononJobShowsItsDispersionAsAPageOfTheDocumentsWindow)
{
    ASSERT_TRUE(kxCharFileOpen(frame, TestData("phonon/cubic-corner/phonon"), 0));
    KorvixMolecule* doc = frame->Get_Actmol();
    auto* window = dynamic_cast<Property*>(doc->propWindow.get());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(frame->curProperty, window);
    ASSERT_EQ(window->notebook->GetPageCount(), 1u);
    EXPECT_TRUE(window->controlFrame->IsShown());
    EXPECT_TRUE(window->plotFrame->IsShown());
    kxPropPage* page = window->dials[0]->Page();
    EXPECT_EQ(page->propKind, FMT_PHONON_JOB);
    EXPECT_EQ(page->xLineLabels.size(), 5u);
    EXPECT_EQ(window->dials[0]->titleText->GetValue(), "PHONON Spectra");

    auto* panel = dynamic_cast<plotwin*>(page->plot);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->IsShownOnScreen());
    const int bare = CountInk(PlotPicture(*panel));
    ShowFirstCurve(*window->dials[0]);
    EXPECT_FALSE(panel->curves.empty());
    const wxImage shown = PlotPicture(*panel);
    EXPECT_GT(CountInk(shown), bare + 100) << "the branch is drawn";
    SavePictureOnFailure(shown, "phonon-page");
}

TEST_F(MainWindow, VasprunGivesDensityAndBandPagesOfTheDocumentsWindow)
{
    ASSERT_TRUE(kxCharFileOpen(frame, TestData("vasp/vasprun-vasp6-single.xml"), 0));
    KorvixMolecule* doc = frame->Get_Actmol();
    EXPECT_EQ(doc->CurMol()->atoms->GetCount(), 3u);
    auto* window = dynamic_cast<Property*>(doc->propWindow.get());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(frame->curProperty, window);
    ASSERT_EQ(window->notebook->GetPageCount(), 3u);
    EXPECT_TRUE(window->plotFrame->IsShown());
    const wxString titles[] = {"TOTAL DOS", "TOTAL DOS", "BANDS"};
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        PropDial& dial = *window->dials[k];
        EXPECT_EQ(dial.titleText->GetValue(), titles[k]);
        auto* panel = dynamic_cast<plotwin*>(dial.Page()->plot);
        ASSERT_NE(panel, nullptr);
        const int bare = CountInk(PlotPicture(*panel));
        ShowFirstCurve(dial);
        const wxImage shown = PlotPicture(*panel);
        EXPECT_GT(CountInk(shown), bare + 50) << "the curve is drawn";
        SavePictureOnFailure(shown, wxString::Format("vasprun-page-%zu", k));
    }
}

// Real band runs opened through File > Open, against pymatgen's band structure along the path
// (tests/data/vasp/make_band_runs_expected.py and si-bands/make_expected.py): a line-mode run of
// Si with its KPOINTS; a hybrid-functional run of SiO2, 48 weighted points then a zero-weight
// Gamma-M-K path whose KPOINTS names the corners after the weights, and its spin-polarised twin;
// and an explicit Si path without a KPOINTS, whose corners only the fcc table names (K|U a jump).
// The band page shows the path alone, drawn against E_F as the DOS pages are: the valence-band
// top and the conduction-band bottom of the x-y export lie where pymatgen puts them, the ticks
// stand at its path distances with its labels, and the DOS page exports the file's own energies
// less E_F.
TEST_F(MainWindow, VasprunBandPagesAreDrawnAgainstTheFermiEnergyAtPymatgensDistances)
{
    for (const char* run : {"si-bands", "sio2-bands", "sio2-bands-spin", "si-bands-nokpoints"}) {
        SCOPED_TRACE(run);
        const std::string folder = std::string("vasp/") + run + "/";
        double efermi = 0, vbm = 0, cbm = 0, length = 0;
        std::vector<std::pair<double, std::string>> ticks;
        std::vector<double> dosEnergies;
        std::istringstream want(ReadFile(TestData(folder + "bands.expected")));
        want.imbue(std::locale::classic());
        for (std::string line; std::getline(want, line);) {
            std::istringstream l(line);
            l.imbue(std::locale::classic());
            std::string key;
            l >> key;
            if (key == "efermi") l >> efermi;
            else if (key == "vbm") l >> vbm;
            else if (key == "cbm") l >> cbm;
            else if (key == "length") l >> length;
            else if (key == "tick") ticks.emplace_back(), l >> ticks.back().first >> ticks.back().second;
            else if (key == "dos") dosEnergies.emplace_back(), l >> dosEnergies.back();
        }
        ASSERT_GE(ticks.size(), 3u);
        ASSERT_FALSE(dosEnergies.empty());

        ASSERT_TRUE(kxCharFileOpen(frame, TestData(folder + "vasprun.xml"), 0));
        auto* window = dynamic_cast<Property*>(frame->Get_Actmol()->propWindow.get());
        ASSERT_NE(window, nullptr);
        ASSERT_GE(window->notebook->GetPageCount(), 2u);
        PropDial& dos = *window->dials[0];
        PropDial& bands = *window->dials.back();
        const int bandPage = int(window->dials.size());
        ASSERT_EQ(bands.titleText->GetValue(), "BANDS");
        // The file's Fermi energy stands in the entry, and the E_F boxes are there as on the DOS page.
        EXPECT_EQ(bands.fermiText->GetValue(), wxString::Format("%.4f", efermi));
        ASSERT_TRUE(bands.relFermiCheck && bands.relFermiCheck->IsEnabled());
        EXPECT_EQ(bands.relFermiCheck->GetValue(), dos.relFermiCheck->GetValue());
        PropertyTick(bands.relFermiCheck, true);
        // Every segment of the path: nothing chosen stands for all.
        ShowEverySegmentAndCheckTicks(bands, ticks, length);
        if (HasFatalFailure()) return;
        auto* panel = dynamic_cast<plotwin*>(bands.Page()->plot);

        // The total DOS drawn too, relative to E_F as its page starts.
        ASSERT_TRUE(dos.relFermiCheck);
        PropertyTick(dos.relFermiCheck, true);
        ShowFirstCurve(dos);

        // What the x-y export writes is what is drawn: energies less E_F, on both pages.
        TempDir dir;
        rec.ui.fileAnswers.push_back(dir.file("run.xy"));
        window->exportChoice->SetSelection(3);
        wxCommandEvent choose(wxEVT_CHOICE, window->exportChoice->GetId());
        choose.SetInt(3);
        choose.SetEventObject(window->exportChoice);
        window->exportChoice->GetEventHandler()->ProcessEvent(choose);
        const std::string text = ReadFile(dir.file("run.xy"));
        auto energies = [&text](int page) {
            std::vector<double> out;
            const size_t from = text.find("# Start of Property " + std::to_string(page));
            const size_t to = text.find("# End of Property " + std::to_string(page));
            if (from == std::string::npos || to == std::string::npos) return out;
            std::istringstream in(text.substr(from, to - from));
            for (std::string line; std::getline(in, line);) {
                std::istringstream words(line);
                words.imbue(std::locale::classic());
                double x = 0, y = 0;
                if (!line.empty() && line[0] != '#' && words >> x >> y) out.push_back(y);
            }
            return out;
        };
        const std::vector<double> band = energies(bandPage);
        ASSERT_GT(band.size(), 50u);
        double top = -std::numeric_limits<double>::infinity(), bottom = std::numeric_limits<double>::infinity();
        for (double y : band) {
            if (y < 0) top = std::max(top, y);
            else bottom = std::min(bottom, y);
        }
        EXPECT_NEAR(top, vbm, 0.01);
        EXPECT_NEAR(bottom, cbm, 0.01);
        // Each curve of the DOS page runs over the file's own energies.
        const std::vector<double> total = energies(1);
        ASSERT_FALSE(total.empty());
        ASSERT_EQ(total.size() % dosEnergies.size(), 0u);
        for (size_t i = 0; i < total.size(); ++i)
            ASSERT_NEAR(total[i], dosEnergies[i % dosEnergies.size()], 1e-3) << i;  // written to 3 decimals
        // The E_F line of the band page stands at 0, where the drawn energies have their zero.
        ASSERT_TRUE(bands.showFermiCheck && bands.showFermiCheck->IsEnabled());
        PropertyTick(bands.showFermiCheck, true);
        bool fermiLine = false;
        for (const auto& l : panel->fullXLines) {
            long double x = 1, y = 1;
            l->GetLDLabelPos(&x, &y);
            fermiLine = fermiLine || (l->text == "E_F" && y == 0);
        }
        EXPECT_TRUE(fermiLine);
        // The DOS grid of the Si run (301 points over 31 eV) is judged as a DOSCAR's would be.
        if (std::string(run) == "si-bands") {
            EXPECT_TRUE(window->statusText->GetLabel().StartsWith("Warning: I think there are"))
                << window->statusText->GetLabel();
        }
        SavePictureOnFailure(PlotPicture(*panel), wxString("vasprun-") + run);
        kxOps(frame).CloseDocument(frame->Get_Actmol());
        wxYield();
    }
}

// The property window of a run with three pages (SiO2: DOS, projected DOS, bands) stands on the
// screen whole, and each page is reached: its tab through the notebook, its plot in the plot
// area, scrolled to where the frame is narrower than the plots side by side.
TEST_F(MainWindow, PropertyWindowOfThreePagesStaysOnTheScreen)
{
    ASSERT_TRUE(kxCharFileOpen(frame, TestData("vasp/sio2-bands/vasprun.xml"), 0));
    auto* window = dynamic_cast<Property*>(frame->Get_Actmol()->propWindow.get());
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->notebook->GetPageCount(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        window->notebook->SetSelection(k);
        wxYield();
        for (wxFrame* f : {window->controlFrame, window->plotFrame}) {
            const int index = wxDisplay::GetFromWindow(f);
            const wxRect screen = wxDisplay(index == wxNOT_FOUND ? 0u : unsigned(index)).GetClientArea();
            EXPECT_TRUE(screen.Contains(f->GetRect())) << f->GetTitle() << " " << f->GetRect().x << " "
                                                       << f->GetRect().width << " of " << screen.width;
        }
        // The notebook shows all of the page chosen.
        const wxRect page = window->dials[k]->GetScreenRect();
        EXPECT_TRUE(window->controlFrame->GetScreenRect().Contains(page));
        // Every plot lies inside the area the scroll bars reach.
        const wxSize reach = window->plotArea->GetVirtualSize();
        for (auto& p : window->PropModel()->pages) {
            auto* panel = dynamic_cast<plotwin*>(p->plot);
            if (!panel || !panel->IsShown()) continue;
            const wxPoint at = window->plotArea->CalcUnscrolledPosition(panel->GetPosition());
            EXPECT_LE(at.x + panel->GetSize().x, reach.x);
            EXPECT_LE(at.y + panel->GetSize().y, reach.y);
        }
    }
}

// Broken files through the user's ways in, File > Open (detection by name) and the Load Props
// entries: counts that a count of 0 once let past the size of the file are refused with the one
// message, leaving no document; a DOS line of blanks is passed over.
TEST_F(MainWindow, BrokenPropertyFilesOpenNothing)
{
    KeepWorkingFolder cwd;
    TempDir dir;
    // An LMTO DOS header (4-byte markers) of no class with 2^30 orbitals and spins, then a few bytes.
    std::string lmto(200, '\0');
    const int32_t counts[] = {0, 1 << 30, 1 << 30, 0};
    std::memcpy(&lmto[16], counts, sizeof counts);
    struct Case {
        const char* name;
        int menu;  // 0: File > Open
        std::string text;
    } cases[] = {
        {"DOS", 0, lmto},
        {"BNDS.si", 0, "900000000 0 0 0\n"},
        {"si.bands", ID_PROPS_SIESTA_BAND, "1.0\n0 1\n99999999 0 1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(dir.file(c.name), c.text);
        rec.ui.Clear();
        if (c.menu) {
            rec.ui.fileAnswers.push_back(dir.file(c.name));
            Fire(c.menu);
        } else {
            EXPECT_FALSE(kxCharFileOpen(frame, dir.file(c.name), 0));
        }
        EXPECT_EQ(frame->docList->CountItems(), 0);
        // The message names the file and why it is refused.
        ASSERT_EQ(rec.ui.Messages().size(), 1u);
        EXPECT_TRUE(rec.ui.Messages()[0].StartsWith("Corrupt File?\nAborting!\n" + wxString(dir.file(c.name)) + ": "))
            << rec.ui.Messages()[0];
    }

    WriteFile(dir.file("si_DOS"), "# nsppol =\n     \n  -1.0 0.5 0.25\n");
    ASSERT_TRUE(kxCharFileOpen(frame, dir.file("si_DOS"), 0));
    auto* window = dynamic_cast<Property*>(frame->Get_Actmol()->propWindow.get());
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->PageCount(), 1);
    const _datapoints* curve = window->dials[0]->Page()->propData->data.Item(0)->Get_Set(0, 0);
    EXPECT_EQ(curve->y, std::vector<double>{-1.0});
    EXPECT_EQ(curve->x, std::vector<double>{0.5});
}

// The EIGENVAL of the hybrid-functional SiO2 band run, with its POSCAR and KPOINTS beside it
// (tests/data/vasp/make_eigenval_run.py), opened through File > Open: the 48 weighted points of the
// self-consistent grid come before the zero-weight Gamma-M-K path. The page shows the path alone,
// as the run's vasprun.xml does: pymatgen's ticks at its distances, the path's length, and the
// valence-band top and conduction-band bottom of its band structure in the x-y export.
TEST_F(MainWindow, EigenvalOfAHybridBandRunShowsItsZeroWeightPathAtPymatgensDistances)
{
    double vbm = 0, cbm = 0, length = 0;
    std::vector<std::pair<double, std::string>> ticks;
    std::istringstream want(ReadFile(TestData("vasp/sio2-bands-eigenval/bands.expected")));
    want.imbue(std::locale::classic());
    for (std::string line; std::getline(want, line);) {
        std::istringstream l(line);
        l.imbue(std::locale::classic());
        std::string key;
        l >> key;
        if (key == "vbm") l >> vbm;
        else if (key == "cbm") l >> cbm;
        else if (key == "length") l >> length;
        else if (key == "tick") ticks.emplace_back(), l >> ticks.back().first >> ticks.back().second;
    }
    ASSERT_EQ(ticks.size(), 3u);

    ASSERT_TRUE(kxCharFileOpen(frame, TestData("vasp/sio2-bands-eigenval/EIGENVAL"), 0));
    KorvixMolecule* doc = frame->Get_Actmol();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->CurMol()->atoms->GetCount(), 9u);  // the POSCAR beside it
    auto* window = dynamic_cast<Property*>(doc->propWindow.get());
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->dials.size(), 1u);
    PropDial& bands = *window->dials[0];
    if (bands.relFermiCheck && bands.relFermiCheck->IsEnabled()) PropertyTick(bands.relFermiCheck, false);
    ShowEverySegmentAndCheckTicks(bands, ticks, length);
    if (HasFatalFailure()) return;
    auto* panel = dynamic_cast<plotwin*>(bands.Page()->plot);

    TempDir dir;
    rec.ui.fileAnswers.push_back(dir.file("eigenval.xy"));
    window->exportChoice->SetSelection(3);
    wxCommandEvent choose(wxEVT_CHOICE, window->exportChoice->GetId());
    choose.SetInt(3);
    choose.SetEventObject(window->exportChoice);
    window->exportChoice->GetEventHandler()->ProcessEvent(choose);
    std::istringstream in(ReadFile(dir.file("eigenval.xy")));
    double top = -std::numeric_limits<double>::infinity(), bottom = std::numeric_limits<double>::infinity();
    size_t points = 0;
    const double gap = 0.5 * (vbm + cbm);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        words.imbue(std::locale::classic());
        double x = 0, y = 0;
        if (line.empty() || line[0] == '#' || !(words >> x >> y)) continue;
        ++points;
        EXPECT_LE(x, length + 1e-3);
        if (y < gap) top = std::max(top, y);
        else bottom = std::min(bottom, y);
    }
    EXPECT_GT(points, 50u);
    EXPECT_NEAR(top, vbm, 0.01);
    EXPECT_NEAR(bottom, cbm, 0.01);
    SavePictureOnFailure(PlotPicture(*panel), "eigenval-hybrid");
}

// A run whose zero-weight path is Gamma alone (tests/data/vasp/hybrid-one-point, pymatgen's
// forcehybridlikecalc run with its KPOINTS) has no band to draw: its band page says so instead of
// staying empty in silence.
TEST_F(MainWindow, ABandPathOfOneKPointIsTold)
{
    ASSERT_TRUE(kxCharFileOpen(frame, TestData("vasp/hybrid-one-point/vasprun.xml"), 0));
    auto* window = dynamic_cast<Property*>(frame->Get_Actmol()->propWindow.get());
    ASSERT_NE(window, nullptr);
    PropDial& bands = *window->dials.back();
    ASSERT_EQ(bands.titleText->GetValue(), "BANDS");
    const _ldospd& block = *bands.Page()->propData;
    ASSERT_EQ(block.data.size(), 1u);
    EXPECT_EQ(block.data.Item(0)->Get_Set(0, 0)->x.size(), 1u);
    // Asked to show the bands, the window says why nothing is drawn.
    ShowFirstCurve(bands);
    EXPECT_EQ(window->statusText->GetLabel(), "The band path is a single k-point: there is no band to draw along it.");
}
