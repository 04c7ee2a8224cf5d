// Diffraction > X-Ray: the "Diffraction Control" dialog over the current structure.
#include "app/gui/MainWindowFixture.h"

#include "analysis/gui/diffract.h"
#include "document/FileOpen.h"
#include "plot/PropertyModel.h"

#include <wx/choice.h>
#include <wx/textctrl.h>

namespace {

// Picks an entry of the wavelength choice as a person does: the choice sends its event.
void Choose(diffract* dialog, int entry)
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
    Choose(dialog, 0);
    EXPECT_TRUE(dialog->manualText->IsEnabled());
    Choose(dialog, 5);
    EXPECT_FALSE(dialog->manualText->IsEnabled());

    // The first Calculate makes the window with the pattern's page; the second adds "Diffraction".
    dialog->wavelengthChoice->SetSelection(1);
    dialog->pointsText->SetValue("1000");
    Press(dialog, ID_DIFFRACT_CALCULATE);
    ASSERT_NE(dialog->propWindow, nullptr);
    ASSERT_EQ(dialog->propWindow->pages.size(), 1u);
    const kxPropPage* page = dialog->propWindow->pages[0].get();
    EXPECT_EQ(page->propKind, FMT_XRAY_DIFFRACTION);
    EXPECT_EQ(page->ui.titleText.text, "Diffractogramm");
    EXPECT_EQ(page->ui.xLabelText.text, "2 Theta");
    EXPECT_EQ(page->ui.yLabelText.text, "rel.Intensity");
    EXPECT_EQ(page->propData->data.Item(0)->Get_Set(0, 0)->x.size(), 1000u);
    EXPECT_EQ(dialog->pattern.intensity.size(), 1000u);
    Press(dialog, ID_DIFFRACT_CALCULATE);
    ASSERT_EQ(dialog->propWindow->pages.size(), 2u);
    EXPECT_EQ(dialog->propWindow->pages[1]->name, "Diffraction");
    EXPECT_TRUE(rec.ui.Messages().empty());

    Press(dialog, ID_DIFFRACT_CLOSE);
    EXPECT_FALSE(dialog->IsShown());
    // The entry makes a new dialog in place of the old one.
    Fire(ID_DIFFRACTION_XRAY);
    EXPECT_NE(frame->diffractDialog, nullptr);
    EXPECT_TRUE(frame->diffractDialog->IsShown());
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
