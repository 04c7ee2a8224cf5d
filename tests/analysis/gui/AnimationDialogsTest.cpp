// Trajectory > Open Control, Vibration > Open Control and Orbitals > Open Control: the step player,
// the vibration dialog and the orbital dialog over the active document.
#include "app/gui/MainWindowFixture.h"

#include "analysis/gui/MStepDialog.h"
#include "analysis/gui/OrbitDialog.h"
#include "analysis/gui/VibDialog.h"
#include "model/kvorecords.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"
#include "support/FrequencyFactors.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filefn.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <filesystem>
#include <set>

// The tests and their fixtures share a named namespace of the file's own: a test derives from
// its fixture, and compiled in a unity batch GCC wants the base no narrower in linkage than it.
namespace animationdialogs_test {

class Animation : public MainWindowDraw {
protected:
    // A listed, active document: H - H stretching by 0.01 A a step over `steps` steps, with
    // `modes` vibration modes (mode k moves atom 0 along x by k) when asked.
    KorvixMolecule* AddRun(int steps, int modes = 0)
    {
        KorvixMolecule* doc = AddEthane();
        mol* r = doc->CurMol();
        *r->name = "run";
        for (int s = 1; s < steps; ++s) {
            r->steps->Append(new _gstep);
            for (int k = 0; k < 2; ++k) r->atoms->Item(size_t(k))->SetPos(1.5 * k + 0.01 * s * k, 0, 0, s);
        }
        r->hasTrajectory = steps > 1;
        if (modes > 0) {
            r->vibAtoms = r->atoms;
            auto* set = new _freq_set;
            set->q[0] = FrequencyFactor("cm-1");
            set->q[1] = FrequencyFactor("meV");
            set->q[2] = FrequencyFactor("THz");
            for (int k = 1; k <= modes; ++k) {
                auto* m = new _freqinfo;
                m->freq = 1000.0 * k;
                m->value2 = 0.5;
                m->disp.Append(new veca(k, 0, 0));
                m->disp.Append(new veca(0, 0, 0));
                set->modes.Append(m);
            }
            r->freqSets.Append(set);
            r->nVib = modes;
            r->hasVibrations = true;
        }
        menus.Adjust_Menus();
        return doc;
    }
    void Tick(wxWindow* dialog, wxTimer* timer)
    {
        wxTimerEvent event(*timer);
        dialog->GetEventHandler()->ProcessEvent(event);
    }
    // Runs the test's pictures in a folder of their own and comes back.
    struct InFolder {
        explicit InFolder(const std::string& dir) : back(wxGetCwd()) { wxSetWorkingDirectory(dir); }
        ~InFolder() { wxSetWorkingDirectory(back); }
        wxString back;
    };
    std::set<std::string> Files(const std::string& dir)
    {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
        return names;
    }
};

TEST_F(Animation, StepPlayerPlaysStopsAndWritesAPictureSeries)
{
    ASSERT_NE(ShowViews(120, 90), nullptr);
    KorvixMolecule* doc = AddRun(4);
    mol* r = doc->CurMol();
    Fire(ID_TRAJ_CONTROL);
    MStepDialog* player = frame->StepDialog(doc);
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->IsShown());
    EXPECT_EQ(player->GetTitle(), "Trajectory: run");
    EXPECT_FALSE(player->pictureChoice->IsEnabled());

    Press(player, ID_MSTEP_PLAY);
    EXPECT_TRUE(player->player.playing);
    EXPECT_TRUE(player->timer->IsRunning());
    EXPECT_FALSE(player->playButton->IsEnabled());
    Tick(player, player->timer);
    EXPECT_EQ(r->curStep, 2);
    EXPECT_EQ(player->stepSpin->GetValue(), 2);
    Press(player, ID_MSTEP_STOP);
    EXPECT_FALSE(player->player.playing);
    EXPECT_FALSE(player->timer->IsRunning());
    EXPECT_TRUE(player->pictureChoice->IsEnabled());
    // Stop shows the step before the one shown.
    EXPECT_EQ(r->curStep, 1);

    // A PNG series from step 2 of 4: steps 2, 3, 4, 1 as pictures 3, 4, 5, 2, then it stops.
    Press(player, ID_MSTEP_NEXT);
    ASSERT_EQ(r->curStep, 2);
    TempDir pictures;
    {
        InFolder in(pictures.path());
        player->pictureChoice->SetSelection(3);
        Press(player, ID_MSTEP_PLAY);
        for (int i = 0; i < 10 && player->player.playing; ++i) Tick(player, player->timer);
    }
    EXPECT_FALSE(player->player.playing);
    EXPECT_FALSE(player->timer->IsRunning());
    EXPECT_EQ(r->curStep, 2);
    EXPECT_EQ(Files(pictures.path()),
              (std::set<std::string>{"mstep_movie.2.png", "mstep_movie.3.png", "mstep_movie.4.png", "mstep_movie.5.png"}));
    EXPECT_TRUE(rec.ui.Messages().empty());

    // Trajectory > Last Step and First Step go through the player.
    Fire(ID_TRAJ_LAST_STEP);
    EXPECT_EQ(r->curStep, 4);
    EXPECT_EQ(player->stepSlider->GetValue(), 4);
    Fire(ID_TRAJ_FIRST_STEP);
    EXPECT_EQ(r->curStep, 1);

    Press(player, ID_MSTEP_CLOSE);
    EXPECT_FALSE(player->IsShown());
    Fire(ID_TRAJ_CONTROL);
    EXPECT_EQ(frame->StepDialog(doc), player);
    EXPECT_TRUE(player->IsShown());
}

TEST_F(Animation, LastStepWithoutAPlayerAndAClosingDocumentStopsThePlayer)
{
    KorvixMolecule* doc = AddRun(3);
    mol* r = doc->CurMol();
    Fire(ID_TRAJ_LAST_STEP);
    EXPECT_EQ(r->curStep, 3);
    EXPECT_EQ(r->curGStep, r->steps->Item(2));
    EXPECT_EQ(frame->StepDialog(doc), nullptr);

    Fire(ID_TRAJ_CONTROL);
    MStepDialog* player = frame->StepDialog(doc);
    ASSERT_NE(player, nullptr);
    Press(player, ID_MSTEP_PLAY);
    ASSERT_TRUE(player->timer->IsRunning());
    Fire(ID_FILE_CLOSE);
    EXPECT_EQ(frame->StepDialog(doc), nullptr);
    // The ticks that would have come find no timer running and nothing to show.
    wxMilliSleep(150);
    wxYield();
}

TEST_F(Animation, VibrationDialogBuildsModesPlaysAndWritesAPictureSeries)
{
    ASSERT_NE(ShowViews(120, 90), nullptr);
    // Fourteen modes are all built when the dialog opens, fifteen only the first.
    for (int modes : {14, 15}) {
        KorvixMolecule* doc = AddRun(1, modes);
        Fire(ID_VIB_CONTROL);
        ASSERT_NE(frame->VibDialogOf(doc), nullptr);
        const _freq_set* set = doc->CurMol()->freqSets.Item(0);
        EXPECT_TRUE(set->modes.Item(1)->animSteps != nullptr || modes == 15) << modes;
        EXPECT_EQ(set->modes.Item(1)->animSteps != nullptr, modes == 14) << modes;
        EXPECT_TRUE(set->modes.Item(0)->animSteps != nullptr) << modes;
    }
    KorvixMolecule* doc = frame->Get_Actmol();
    mol* r = doc->CurMol();
    VibDialog* dialog = frame->VibDialogOf(doc);
    EXPECT_EQ(dialog->GetTitle(), "Vibration: run");
    EXPECT_EQ(dialog->modeChoice->GetCount(), 16u);
    EXPECT_EQ(dialog->modeChoice->GetSelection(), 1);

    Press(dialog, ID_VIB_PLAY);
    EXPECT_TRUE(dialog->animating);
    EXPECT_TRUE(doc->vibShown);
    EXPECT_TRUE(frame->VibAnimating(doc));
    EXPECT_TRUE(dialog->timer->IsRunning());
    Tick(dialog, dialog->timer);
    EXPECT_EQ(r->vibFrame, 1);
    EXPECT_EQ(r->curGStep, r->curFreq->animSteps->Item(1));
    Press(dialog, ID_VIB_STOP);
    EXPECT_FALSE(dialog->animating);
    EXPECT_FALSE(doc->vibShown);
    EXPECT_FALSE(dialog->timer->IsRunning());

    // Ten steps: eleven frames, pictures 1 to 11, and the tick back to frame 0 ends the series.
    dialog->stepsSpin->SetValue(10);
    wxSpinEvent steps(wxEVT_SPINCTRL, ID_VIB_STEPS);
    dialog->GetEventHandler()->ProcessEvent(steps);
    EXPECT_EQ(dialog->frameCount, 11);
    TempDir pictures;
    {
        InFolder in(pictures.path());
        dialog->pictureChoice->SetSelection(3);
        Press(dialog, ID_VIB_PLAY);
        for (int i = 0; i < 20 && dialog->animating; ++i) Tick(dialog, dialog->timer);
    }
    EXPECT_FALSE(dialog->animating);
    EXPECT_FALSE(dialog->timer->IsRunning());
    EXPECT_EQ(r->vibFrame, 0);
    EXPECT_TRUE(doc->vibShown);
    std::set<std::string> expected;
    for (int k = 1; k <= 11; ++k) expected.insert("mstep_movie." + std::to_string(k) + ".png");
    EXPECT_EQ(Files(pictures.path()), expected);

    // Next on the last mode goes round to the first; the unit lists meV.
    for (int k = 0; k < 15; ++k) Press(dialog, ID_VIB_NEXT);
    EXPECT_EQ(r->vibMode, 1);
    Press(dialog, ID_VIB_PREV);
    EXPECT_EQ(r->vibMode, 15);
    dialog->unitChoice->SetSelection(2);
    wxCommandEvent unit(wxEVT_CHOICE, ID_VIB_CHOICE);
    dialog->GetEventHandler()->ProcessEvent(unit);
    wxString mev = dialog->modeChoice->GetString(1);
    mev.Replace(",", ".");
    EXPECT_EQ(mev, "123.984198");  // 1000 cm-1 times 0.12398419843 meV

    Press(dialog, ID_VIB_CLOSE);
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_FALSE(doc->vibShown);
    EXPECT_EQ(r->curGStep, r->steps->Item(0));
}

// Vibration > Arrows before any mode was built says where the arrows come from; once the
// control has built a mode the arrows are there and nothing is said. Without modes it says so.
TEST_F(Animation, VibrationArrowsSayWhatToDoBeforeAModeIsBuilt)
{
    ASSERT_NE(ShowViews(120, 90), nullptr);
    AddRun(1);
    Fire(ID_VIB_ARROWS);
    ASSERT_EQ(rec.ui.Messages().size(), 1u);
    EXPECT_TRUE(rec.ui.Messages()[0].Contains("no vibration modes")) << rec.ui.Messages()[0];

    KorvixMolecule* doc = AddRun(1, 2);
    mol* r = doc->CurMol();
    rec.ui.Clear();
    Fire(ID_VIB_ARROWS);
    EXPECT_TRUE(r->showVibArrows);
    ASSERT_EQ(rec.ui.Messages().size(), 1u);
    EXPECT_TRUE(rec.ui.Messages()[0].Contains("Vibration > Open Control")) << rec.ui.Messages()[0];
    Fire(ID_VIB_ARROWS);  // off: nothing to say
    EXPECT_FALSE(r->showVibArrows);
    EXPECT_EQ(rec.ui.Messages().size(), 1u);

    Fire(ID_VIB_CONTROL);
    ASSERT_NE(frame->VibDialogOf(doc), nullptr);
    EXPECT_GT(r->atoms->Item(0)->GetVArrowSize(), 0);
    Fire(ID_VIB_ARROWS);
    EXPECT_TRUE(r->showVibArrows);
    EXPECT_EQ(rec.ui.Messages().size(), 1u);
}

TEST_F(Animation, OrbitalDialogShowsWaterOrbitalsAsLobes)
{
    ASSERT_TRUE(kxCharFileOpen(frame, TestData("gaussian/H2O_gau.out"), 0));
    KorvixMolecule* doc = frame->Get_Actmol();
    mol* r = doc->CurMol();
    ASSERT_TRUE(r->hasOrbitals);
    Fire(ID_ORBITAL_CONTROL);
    OrbitDialog* dialog = frame->OrbitDialogOf(doc);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsShown());
    // No orbital surface: the lobes are shown, and the box cannot be changed.
    EXPECT_TRUE(dialog->simpleBox->GetValue());
    EXPECT_FALSE(dialog->simpleBox->IsEnabled());
    bool simple = false;
    EXPECT_EQ(frame->ShownOrbital(doc, &simple), 0);
    EXPECT_TRUE(simple);
    EXPECT_EQ(r->atoms->Item(0)->orbitalL.GetCount(), 1u);
    EXPECT_EQ(r->atoms->Item(0)->orbitalL.Item(0)->kind, 10);

    // HOMO: the file's last occupied orbital is the fifth.
    Press(dialog, ID_ORBITAL_HOMO);
    EXPECT_EQ(dialog->lobes.curOrbital, 4);
    EXPECT_EQ(dialog->numberSlider->GetValue(), 5);
    Press(dialog, ID_ORBITAL_LUMO);
    EXPECT_EQ(dialog->lobes.curOrbital, 5);
    for (int k = 0; k < 10; ++k) Press(dialog, ID_ORBITAL_NEXT);
    EXPECT_EQ(dialog->lobes.curOrbital, 12);

    // Pos.Color stores the chosen colour in the document's preference set.
    rec.ui.colourAnswers.push_back(kxRgb{0, 0, 255});
    Press(dialog, ID_ORBITAL_POS_COLOUR);
    const rgbcolor c = frame->atomPrefs->prefsData->Get_SurfaceColor(unsigned(doc->prefsIndex));
    EXPECT_DOUBLE_EQ(c.b, 1.0);
    EXPECT_DOUBLE_EQ(c.r, 0.0);

    Press(dialog, ID_ORBITAL_CLOSE);
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(frame->ShownOrbital(doc, &simple), 12);
}

}  // namespace animationdialogs_test
