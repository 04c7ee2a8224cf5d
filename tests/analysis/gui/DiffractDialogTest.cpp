// Diffraction > X-Ray: the "Diffraction Control" dialog over the current structure.
#include "app/gui/MainWindowFixture.h"

#include "analysis/gui/diffract.h"
#include "document/FileOpen.h"
#include "document/kxFrameOps.h"
#include "plot/PropertyModel.h"
#include "plot/gui/PlotPicture.h"
#include "plot/gui/Property.h"

#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

namespace {

// Picks an entry of the wavelength choice as a person does: the choice sends its event.
void DiffractDialogChoose(diffract* dialog, int entry)
{
    dialog->wavelengthChoice->SetSelection(entry);
    wxCommandEvent event(wxEVT_CHOICE, ID_DIFFRACT_WAVELENGTH);
    event.SetEventObject(dialog);
    dialog->GetEventHandler()->ProcessEvent(event);
}

}  // namespace

TEST_F(MainWindow, DiffractionDialogComputesPagesOfItsWindow)
{
    ASSERT_TRUE(kxCharFileOpen(frame, TestData("diffraction/Fe.cif"), 0));
    Fire(ID_DIFFRACTION_XRAY);
    diffract* dialog = frame->diffractDialog;
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->GetTitle(), "Diffraction Control");
    ASSERT_EQ(dialog->wavelengthChoice->GetCount(), 7u);
    EXPECT_EQ(dialog->wavelengthChoice->GetString(1), "Cu (1.540598) ");
    EXPECT_EQ(dialog->wavelengthChoice->GetSelection(), 1);
    EXPECT_FALSE(dialog->manualText->IsEnabled());
    EXPECT_EQ(dialog->pointsText->GetValue(), "100000");
    EXPECT_EQ(dialog->max2ThetaText->GetValue(), "90.0");

    // "Manual Input" enables the hand-typed wavelength, any other entry disables it again.
    DiffractDialogChoose(dialog, 0);
    EXPECT_TRUE(dialog->manualText->IsEnabled());
    DiffractDialogChoose(dialog, 5);
    EXPECT_FALSE(dialog->manualText->IsEnabled());

    // The first Calculate makes the window with the pattern's page; the second adds "Diffraction".
    dialog->wavelengthChoice->SetSelection(1);
    dialog->pointsText->SetValue("1000");
    Press(dialog, ID_DIFFRACT_CALCULATE);
    ASSERT_NE(dialog->propWindow, nullptr);
    kxPropertyModel* model = dialog->propWindow->PropModel();
    ASSERT_EQ(model->pages.size(), 1u);
    const kxPropPage* page = model->pages[0].get();
    EXPECT_EQ(page->propKind, FMT_XRAY_DIFFRACTION);
    EXPECT_EQ(page->ui.titleText.text, "Diffractogramm");
    EXPECT_EQ(page->ui.xLabelText.text, "2 Theta");
    EXPECT_EQ(page->ui.yLabelText.text, "rel.Intensity");
    EXPECT_EQ(page->propData->data.Item(0)->Get_Set(0, 0)->x.size(), 1000u);
    EXPECT_EQ(dialog->pattern.intensity.size(), 1000u);
    // The window shows the page: its entries, and the pattern drawn at 780 x 500 at once; the
    // slot's button reads "Hide" and takes it off.
    auto* window = dynamic_cast<Property*>(dialog->propWindow);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->controlFrame->IsShown());
    EXPECT_TRUE(window->plotFrame->IsShown());
    ASSERT_EQ(window->notebook->GetPageCount(), 1u);
    EXPECT_EQ(window->dials[0]->titleText->GetValue(), "Diffractogramm");
    EXPECT_EQ(window->xDimText->GetValue(), "780");
    EXPECT_EQ(window->yDimText->GetValue(), "500");
    auto* panel = dynamic_cast<plotwin*>(page->plot);
    ASSERT_NE(panel, nullptr);
    const wxImage shown = PlotPicture(*panel);
    EXPECT_EQ(window->dials[0]->curveShowButtons[0]->GetLabel(), "Hide");
    ShowFirstCurve(*window->dials[0]);
    const int bare = CountInk(PlotPicture(*panel));
    EXPECT_GT(CountInk(shown), bare + 20) << "the peaks are drawn";
    SavePictureOnFailure(shown, "diffraction-page");

    Press(dialog, ID_DIFFRACT_CALCULATE);
    ASSERT_EQ(model->pages.size(), 2u);
    EXPECT_EQ(model->pages[1]->name, "Diffraction");
    EXPECT_EQ(window->notebook->GetPageCount(), 2u);
    EXPECT_TRUE(rec.ui.Messages().empty());

    Press(dialog, ID_DIFFRACT_CLOSE);
    EXPECT_FALSE(dialog->IsShown());
    // The entry makes a new dialog in place of the old one; the old one's window stays with the
    // document, and the new dialog makes a window of its own.
    KorvixMolecule* doc = frame->Get_Actmol();
    Fire(ID_DIFFRACTION_XRAY);
    EXPECT_NE(frame->diffractDialog, nullptr);
    EXPECT_TRUE(frame->diffractDialog->IsShown());
    EXPECT_EQ(frame->diffractDialog->propWindow, nullptr);
    ASSERT_EQ(doc->analysisWindows.size(), 1u);
    EXPECT_EQ(doc->analysisWindows[0].get(), window);
    EXPECT_TRUE(window->plotFrame->IsShown());

    // The window goes with its document; the dialog lets go of it.
    Press(frame->diffractDialog, ID_DIFFRACT_CALCULATE);
    ASSERT_NE(frame->diffractDialog->propWindow, nullptr);
    EXPECT_EQ(doc->analysisWindows.size(), 2u);
    kxOps(frame).CloseDocument(doc);
    wxYield();
    EXPECT_EQ(frame->diffractDialog->propWindow, nullptr);
}

TEST_F(MainWindow, DiffractionOfAMoleculeSaysSoAndMakesNoPage)
{
    AddEthane();
    Fire(ID_DIFFRACTION_XRAY);
    diffract* dialog = frame->diffractDialog;
    ASSERT_NE(dialog, nullptr);
    dialog->pointsText->SetValue("100");
    Press(dialog, ID_DIFFRACT_CALCULATE);
    ASSERT_EQ(rec.ui.Messages().size(), 1u);
    EXPECT_EQ(rec.ui.Messages()[0], "Sorry, I cant do that (yet)!");
    EXPECT_EQ(dialog->propWindow, nullptr);
}
