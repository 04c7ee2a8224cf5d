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

#include <cstdio>
#include <filesystem>
#include <string>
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
    ASSERT_NE(ShowViews(500, 375), nullptr);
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
    ASSERT_NE(ShowViews(500, 375), nullptr);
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
    ASSERT_NE(ShowViews(500, 375), nullptr);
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

namespace {

// A trajectory of 12,000 hydrogen atoms, more than bonds are searched for as a file opens: 6,000
// H2 molecules 0.74 A long on a grid 3 A apart, in three steps that move every atom 0.01 A along
// z. The same frames as multi-frame XYZ and as a DL_POLY HISTORY in a box that holds the grid.
constexpr int kBigNx = 20, kBigNy = 20, kBigNz = 15, kBigSteps = 3;
constexpr int kBigAtoms = 2 * kBigNx * kBigNy * kBigNz;

template <class Atom>
void ForEachBigAtom(int step, Atom atom)
{
    int number = 0;
    for (int i = 0; i < kBigNx; ++i)
        for (int j = 0; j < kBigNy; ++j)
            for (int k = 0; k < kBigNz; ++k)
                for (int end = 0; end < 2; ++end)
                    atom(++number, 3.0 * i + 0.74 * end + 1.0, 3.0 * j + 1.0, 3.0 * k + 1.0 + 0.01 * step);
}

std::string BigXyz()
{
    std::string text;
    char line[128];
    for (int s = 0; s < kBigSteps; ++s) {
        text += std::to_string(kBigAtoms) + "\nstep " + std::to_string(s + 1) + "\n";
        ForEachBigAtom(s, [&](int, double x, double y, double z) {
            std::snprintf(line, sizeof line, "H %.4f %.4f %.4f\n", x, y, z);
            text += line;
        });
    }
    return text;
}

std::string BigHistory()
{
    char line[160];
    std::snprintf(line, sizeof line, "hydrogen grid\n%10d%10d%10d\n", 0, 1, kBigAtoms);
    std::string text = line;
    const double edge[3] = {3.0 * kBigNx, 3.0 * kBigNy, 3.0 * kBigNz};
    for (int s = 0; s < kBigSteps; ++s) {
        std::snprintf(line, sizeof line, "timestep %9d %9d %9d %9d %11.6f\n", s, kBigAtoms, 0, 1, 0.001);
        text += line;
        for (int k = 0; k < 3; ++k) {
            std::snprintf(line, sizeof line, "%20.10f%20.10f%20.10f\n", k == 0 ? edge[0] : 0.0, k == 1 ? edge[1] : 0.0,
                          k == 2 ? edge[2] : 0.0);
            text += line;
        }
        ForEachBigAtom(s, [&](int n, double x, double y, double z) {
            std::snprintf(line, sizeof line, "H %15d %11.6f %11.6f\n%20.10f%20.10f%20.10f\n", n, 1.008, 0.0, x, y, z);
            text += line;
        });
    }
    return text;
}

}  // namespace

// "Generate Bonds" ticked in the step player gives the step on show its bonds and draws them at
// once, for every kind of trajectory: no step needs to change first.
TEST_F(Animation, GenerateBondsShowsTheBondsOfTheStepOnShow)
{
    constexpr int W = 800, H = 600;
    kxGLCanvas* view = ShowViews(W, H);
    ASSERT_NE(view, nullptr);
    TempDir dir;
    const struct {
        const char* file;
        std::string (*text)();
    } rows[] = {{"grid.xyz", &BigXyz}, {"HISTORY", &BigHistory}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        WriteFile(dir.file(row.file), row.text());
        ASSERT_TRUE(kxCharFileOpen(frame, wxString::FromUTF8(dir.file(row.file)), 0));
        KorvixMolecule* doc = frame->Get_Actmol();
        ASSERT_NE(doc, nullptr);
        mol* r = doc->CurMol();
        ASSERT_EQ(r->atoms->GetCount(), size_t(kBigAtoms));
        ASSERT_EQ(r->steps->GetCount(), size_t(kBigSteps));
        menus.Adjust_Menus();
        Fire(ID_TRAJ_CONTROL);
        MStepDialog* player = frame->StepDialog(doc);
        ASSERT_NE(player, nullptr);
        const int step = r->curStep;
        ASSERT_NE(r->curGStep, nullptr);
        EXPECT_EQ(r->curGStep->bonds->GetCount(), 0u);  // too many atoms to search as it opened
        view->MakeCurrent();
        frame->DrawFrame();
        const std::vector<unsigned char> before = ReadFrame(W, H);

        player->generateBondsBox->SetValue(true);
        wxCommandEvent tick(wxEVT_CHECKBOX, player->generateBondsBox->GetId());
        tick.SetInt(1);
        tick.SetEventObject(player->generateBondsBox);
        player->generateBondsBox->GetEventHandler()->ProcessEvent(tick);

        EXPECT_EQ(r->curStep, step);
        EXPECT_EQ(r->curGStep->bonds->GetCount(), size_t(kBigAtoms / 2));
        view->MakeCurrent();
        const std::vector<unsigned char> after = ReadFrame(W, H);  // what the tick itself drew
        size_t differing = 0;
        for (size_t i = 0; i + 2 < after.size(); i += 3)
            differing += std::abs(after[i] - before[i]) + std::abs(after[i + 1] - before[i + 1]) +
                             std::abs(after[i + 2] - before[i + 2]) >
                         30;
        EXPECT_GT(differing, 100u);
        Fire(ID_FILE_CLOSE);
        wxYield();
    }
}

}  // namespace animationdialogs_test
