// The main window with property files: the Load Props entries open a property window, Modules >
// PROPERTY shows it again, and each document's window goes with its document.
#include "app/gui/MainWindowFixture.h"

#include "document/FileOpen.h"
#include "document/kxFrameOps.h"
#include "plot/gui/PlotPicture.h"
#include "plot/gui/Property.h"

#include <wx/filefn.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

#include <cstring>

namespace {

// The working folder is put back (the file chooser enters the folder of the file chosen).
struct KeepCwd {
    KeepCwd() : old(wxGetCwd()) {}
    ~KeepCwd() { wxSetWorkingDirectory(old); }
    wxString old;
};

}  // namespace

TEST_F(MainWindow, LoadPropsOpensAWindowThatClosingHidesAndThePropertyModuleShows)
{
    KeepCwd cwd;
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
}

TEST_F(MainWindow, EachDocumentsPropertyWindowGoesWithItInEitherOrder)
{
    KeepCwd cwd;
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

// Broken files through the user's ways in, File > Open (detection by name) and the Load Props
// entries: counts that a count of 0 once let past the size of the file are refused with the one
// message, leaving no document; a DOS line of blanks is passed over.
TEST_F(MainWindow, BrokenPropertyFilesOpenNothing)
{
    KeepCwd cwd;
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
        EXPECT_EQ(rec.ui.Messages(), std::vector<wxString>{"Corrupt File?\nAborting!"});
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
