// The movie controls of the export dialog, and the MPEG movie from its menu entry.
#include "app/gui/MainWindowFixture.h"

#include "document/FileOpen.h"
#include "document/Korvix_molecule.h"
#include "export/MovieCore.h"
#include "export/MovieOut.h"
#include "export/gui/ExportDialog.h"
#include "model/mol.h"

#include <wx/choice.h>
#include <wx/image.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/notebook.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include <sys/stat.h>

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

TEST_F(MainWindow, MpegOptionsOfferWhatTheRecordHasAndCancelAsksNothing)
{
    ASSERT_TRUE(kxCharFileOpen(frame, TestData("xyz/ethanol-two-frames.xyz"), 0));
    std::unique_ptr<korvixExport, void (*)(korvixExport*)> dialog(
        new korvixExport(frame, frame->Get_Actmol(), 0, false), [](korvixExport* d) { d->Destroy(); });
    wxArrayString offered;
    dialog->runMpegOptions = [&](wxDialog& options) {
        EXPECT_EQ(options.GetTitle(), "MPEG Options");
        for (wxWindow* child : options.GetChildren())
            if (auto* what = dynamic_cast<wxChoice*>(child)) offered = what->GetStrings();
        return int(wxID_CANCEL);
    };
    dialog->Do_MPEGMovie();
    EXPECT_EQ(offered, wxArrayString(1, "Trajectory"));
    EXPECT_TRUE(rec.ui.entries.empty());  // cancelled: no file asked for
}

namespace {

// Presses "OK" of the modal "MPEG Options" as soon as its loop runs, after moving its sliders.
void AnswerMpegOptions(int start, int stop)
{
    wxTheApp->CallAfter([start, stop] {
        for (wxWindow* w : wxTopLevelWindows) {
            auto* options = dynamic_cast<wxDialog*>(w);
            if (!options || !options->IsModal() || options->GetTitle() != "MPEG Options") continue;
            for (wxWindow* child : options->GetChildren())
                if (auto* slider = dynamic_cast<wxSlider*>(child))
                    slider->SetValue(slider->GetId() == ID_MOVIE_START_SLIDER ? start : stop);
            wxCommandEvent ok(wxEVT_BUTTON, 5100);
            ok.SetEventObject(options);
            options->GetEventHandler()->ProcessEvent(ok);
        }
    });
}

using MpegMovie = MainWindowDraw;

}  // namespace

// Export > Movie > MPEG Movie on a relaxation of three ionic steps: a PNG picture of every step of
// the range at the view's size, each unlike the one before (the atoms move), and the movie file
// made by the encoder on the search path, after which the frames are gone; without one, the frames
// stay and the message says so.
TEST_F(MpegMovie, FromTheMenuAFramePerStepAndTheEncoderWhenThere)
{
    ASSERT_NE(ShowViews(500, 375), nullptr);
    TempDir dir, bin;
    const std::string outcar = dir.file("OUTCAR");
    WriteFile(outcar, ReadFile(TestData("vasp/OUTCAR-vasp6-md")));
    ASSERT_TRUE(kxCharFileOpen(frame, wxString::FromUTF8(outcar), 0));
    ASSERT_EQ(frame->Get_Actmol()->CurMol()->steps->GetCount(), 3u);
    menus.Adjust_Menus();
    wxMenuItem* entry = menus.menuBar->FindItem(ID_MOVIE_MPEG);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->IsEnabled());
    // A stand-in encoder: it notes its arguments, keeps a copy of the frames it was given and
    // writes "MPEG" into its last argument (the search path holds only its own folder).
    const std::string seen = bin.file("seen");
    WriteFile(bin.file("ffmpeg"), "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                                      bin.file("args.txt") + "'\n/bin/mkdir -p '" + seen + "'\n/bin/cp '" +
                                      dir.file("encoded_frames") + "'/*.png '" + seen +
                                      "'/\nfor last; do :; done\nprintf MPEG > \"$last\"\n");
    chmod(bin.file("ffmpeg").c_str(), 0755);
    const char* path = std::getenv("PATH");
    const std::string savedPath = path ? path : "";
    const wxString cwd = wxGetCwd();

    struct Case {
        const char* movie;
        bool encoder;
        int start, stop;
    } cases[] = {{"plain.mpg", false, 1, 3}, {"encoded.mpg", true, 2, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.movie);
        setenv("PATH", c.encoder ? bin.path().c_str() : dir.path().c_str(), 1);
        rec.ui.Clear();
        rec.ui.fileAnswers.push_back(dir.file(c.movie));
        AnswerMpegOptions(c.start, c.stop);
        Fire(ID_MOVIE_MPEG);
        setenv("PATH", savedPath.c_str(), 1);
        wxSetWorkingDirectory(cwd);

        const kxMovieOutPlan plan = kxPlanMovieOut(dir.file(c.movie));
        const int frames = c.stop - c.start + 1;
        std::vector<wxImage> images;
        for (int n = 1; n <= frames; ++n) {
            // The encoder's copy, or the frame left in its folder.
            const wxString name = wxFileName(wxString::FromUTF8(plan.FramePath(n))).GetFullName();
            const wxString file = c.encoder ? wxString::FromUTF8(seen) + "/" + name : wxString::FromUTF8(plan.FramePath(n));
            wxImage image;
            ASSERT_TRUE(image.LoadFile(file, wxBITMAP_TYPE_PNG)) << n;
            // Drawn at the view's own size, not enlarged four times (the window is 500 x 375).
            EXPECT_LT(image.GetWidth(), 4 * 500);
            EXPECT_LE(image.GetHeight(), 375);
            images.push_back(image);
        }
        EXPECT_FALSE(wxFileExists(plan.FramePath(frames + 1)));
        EXPECT_EQ(wxDirExists(plan.frameDir), !c.encoder);
        for (size_t k = 1; k < images.size(); ++k) {
            ASSERT_EQ(images[k].GetSize(), images[0].GetSize());
            EXPECT_NE(std::memcmp(images[k].GetData(), images[k - 1].GetData(),
                                  size_t(3) * images[0].GetWidth() * images[0].GetHeight()),
                      0)
                << "frames " << k << " and " << k + 1 << " are alike";
        }
        const std::vector<wxString> messages = rec.ui.Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].Contains(wxString::Format(c.encoder ? "%d frames joined" : "%d frames written", frames)))
            << messages[0];
        if (c.encoder) {
            EXPECT_EQ(ReadFile(plan.moviePath), "MPEG");
            EXPECT_NE(ReadFile(bin.file("args.txt")).find(plan.FramePattern()), std::string::npos);
        } else {
            EXPECT_FALSE(wxFileExists(plan.moviePath));
            EXPECT_TRUE(messages[0].Contains("No ffmpeg was found")) << messages[0];
        }
    }
}
