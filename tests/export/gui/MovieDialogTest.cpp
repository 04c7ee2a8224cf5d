// The movie controls of the export dialog and the MPEG options, which no menu entry opens yet.
#include "app/gui/MainWindowFixture.h"

#include "document/FileOpen.h"
#include "document/Korvix_molecule.h"
#include "export/gui/ExportDialog.h"
#include "model/mol.h"

#include <wx/choice.h>
#include <wx/filefn.h>
#include <wx/notebook.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>

#include <memory>

namespace {

void Slide(wxSlider* slider, int value)
{
    slider->SetValue(value);
    wxCommandEvent event(wxEVT_SLIDER, slider->GetId());
    event.SetEventObject(slider);
    event.SetInt(value);
    slider->GetEventHandler()->ProcessEvent(event);
}

void Spin(wxSpinCtrl* spin, int value)
{
    spin->SetValue(value);
    wxSpinEvent event(wxEVT_SPINCTRL, spin->GetId());
    event.SetEventObject(spin);
    event.SetPosition(value);
    spin->GetEventHandler()->ProcessEvent(event);
}

}  // namespace

TEST_F(MainWindow, MovieControlsFollowEachOtherAndStepTheTrajectory)
{
    ASSERT_TRUE(kxCharFileOpen(frame, TestData("xyz/ethanol-two-frames.xyz"), 0));
    KorvixMolecule* doc = frame->Get_Actmol();
    mol* record = doc->CurMol();
    ASSERT_EQ(record->steps->GetCount(), 2u);
    std::unique_ptr<korvixExport, void (*)(korvixExport*)> dialog(new korvixExport(frame, doc, 0, false),
                                                                  [](korvixExport* d) { d->Destroy(); });
    dialog->Make_MovieDialog();
    EXPECT_EQ(dialog->movieStartSlider->GetMax(), 2);
    EXPECT_EQ(dialog->movieStopSlider->GetValue(), 2);
    EXPECT_EQ(dialog->movieStopSpin->GetValue(), 2);
    EXPECT_EQ(dialog->movieNotebook->GetPageCount(), 2u);
    EXPECT_EQ(dialog->movieNotebook->GetSelection(), 0);
    EXPECT_FALSE(dialog->movieNotebook->GetPage(1)->IsEnabled());  // no vibrations

    // Stop below start drags the start controls along; the start spin past the stop the stop ones.
    Slide(dialog->movieStopSlider, 1);
    EXPECT_EQ(dialog->movieStopSpin->GetValue(), 1);
    EXPECT_EQ(dialog->movieStartSlider->GetValue(), 1);
    Spin(dialog->movieStartSpin, 2);
    EXPECT_EQ(dialog->movieStartSlider->GetValue(), 2);
    EXPECT_EQ(dialog->movieStopSlider->GetValue(), 2);
    EXPECT_EQ(dialog->movieStopSpin->GetValue(), 2);

    Slide(dialog->movieStartSlider, 1);
    EXPECT_EQ(dialog->Draw_MovieStep(), 1);
    EXPECT_EQ(dialog->Draw_MovieStep(), 1);
    EXPECT_EQ(record->curStep, 1);
    EXPECT_EQ(dialog->Draw_MovieStep(), 1);
    EXPECT_EQ(record->curStep, 2);
    EXPECT_EQ(dialog->Draw_MovieStep(), 0);
}

TEST_F(MainWindow, MpegOptionsAskButWriteNothing)
{
    ASSERT_TRUE(kxCharFileOpen(frame, TestData("xyz/ethanol-two-frames.xyz"), 0));
    std::unique_ptr<korvixExport, void (*)(korvixExport*)> dialog(
        new korvixExport(frame, frame->Get_Actmol(), 0, false), [](korvixExport* d) { d->Destroy(); });
    wxArrayString offered;
    int answer = wxID_CANCEL;
    dialog->runMpegOptions = [&](wxDialog& options) {
        EXPECT_EQ(options.GetTitle(), "MPEG Options");
        for (wxWindow* child : options.GetChildren())
            if (auto* what = dynamic_cast<wxChoice*>(child)) offered = what->GetStrings();
        return answer;
    };
    dialog->Do_MPEGMovie();
    EXPECT_EQ(offered, wxArrayString(1, "Trajectory"));
    EXPECT_TRUE(rec.ui.entries.empty());  // cancelled: no file asked for

    TempDir dir;
    const wxString cwd = wxGetCwd();
    answer = wxID_OK;
    rec.ui.fileAnswers.push_back(dir.file("film.mpg"));
    dialog->Do_MPEGMovie();
    const wxString entered = wxGetCwd();
    wxSetWorkingDirectory(cwd);
    ASSERT_EQ(rec.ui.entries.size(), 1u);
    EXPECT_EQ(rec.ui.entries[0].kind, kxRecorderUi::SAVE_FILE);
    EXPECT_EQ(rec.ui.entries[0].name, "korvix.mpg");
    EXPECT_FALSE(wxFileExists(dir.file("film.mpg")));
    EXPECT_EQ(wxFileName::DirName(entered).GetFullPath(), wxFileName::DirName(dir.path()).GetFullPath());
}
