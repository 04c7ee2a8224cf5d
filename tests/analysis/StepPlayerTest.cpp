#include "analysis/StepPlayer.h"

#include "model/GeometryFixture.h"
#include "preferences/PrefsFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A trajectory of `steps` steps of a hydrogen molecule stretching by 0.01 A a step, with a
// player whose hooks record what they are asked.
struct PlayerWorld : ScopedDecimalProbe, GeometryWorld {
    explicit PlayerWorld(int steps) : player(&core, &doc, structure)
    {
        a = AddAtom(1, 0, 0, 0);
        b = AddAtom(1, 0.74, 0, 0);
        for (int s = 1; s < steps; ++s) {
            NewStep();
            a->SetPos(0, 0, 0, s);
            b->SetPos(0.74 + 0.01 * s, 0, 0, s);
        }
        structure->hasTrajectory = true;
        structure->curStep = 1;
        structure->curGStep = structure->steps->Item(0);
        player.hooks.savePicture = [this](const wxString& path) {
            saved.push_back(path.ToStdString());
            return true;
        };
        player.hooks.hasMDModule = [this] { return module; };
        player.hooks.duplexMDBox = [this](int mode, bool, int step) { boxes.push_back({mode, step}); };
        player.hooks.updateMDSim = [this] { ++moduleUpdates; };
        player.onShown = [this](int step) { shown.push_back(step); };
    }
    kxStepPlayer player;
    kvo_atom* a;
    kvo_atom* b;
    bool module = false;
    std::vector<std::string> saved;
    std::vector<std::pair<int, int>> boxes;
    std::vector<int> shown;
    int moduleUpdates = 0;
};

}  // namespace

TEST(StepPlayer, MovesLandOnTheFirstPlayableStepTurnOrWrap)
{
    // Ten steps: 11 is "Next on the last", 0 "Prev on the first", 1 the first step itself.
    struct Case {
        const char* name;
        unsigned step;
        bool ignoreFirst, bounceBack, stopAtEnd;
        unsigned shown;
        bool reverse;
    };
    const Case cases[] = {
        {"next on N", 11, false, false, false, 1, false},
        {"next on N, ignore first", 11, true, false, false, 2, false},
        {"next on N, bounce back", 11, false, true, false, 8, true},
        {"next on N, bounce back, ignore first", 11, true, true, false, 8, true},
        {"next on N, stop at end", 11, false, false, true, 1, false},
        {"prev on 1", 0, false, false, false, 10, false},
        {"prev on 1, bounce back", 0, false, true, false, 2, false},
        {"prev on 1, stop at end", 0, false, false, true, 1, false},
        {"step 1, ignore first", 1, true, false, false, 10, false},
        {"step 1, ignore first, bounce back", 1, true, true, false, 3, false},
        {"step 1, ignore first, stop at end", 1, true, false, true, 2, false},
        {"inside", 5, true, true, true, 5, false},
    };
    for (const Case& c : cases) {
        PlayerWorld w(10);
        w.player.ignoreFirst = c.ignoreFirst;
        w.player.bounceBack = c.bounceBack;
        w.player.stopAtEnd = c.stopAtEnd;
        w.player.reverse = !c.reverse && c.bounceBack;  // a turn sets the direction it says
        w.player.Set_StepGeometry(c.step);
        EXPECT_EQ(unsigned(w.structure->curStep), c.shown) << c.name;
        EXPECT_EQ(w.structure->curGStep, w.structure->steps->Item(c.shown - 1)) << c.name;
        if (c.bounceBack && c.step != 5) { EXPECT_EQ(w.player.reverse, c.reverse) << c.name; }
        ASSERT_EQ(w.shown.size(), 1u) << c.name;
        EXPECT_EQ(unsigned(w.shown[0]), c.shown) << c.name;
    }
    // A short record turns back no further than its first playable step.
    PlayerWorld w(3);
    w.player.bounceBack = true;
    w.player.Set_StepGeometry(4);
    EXPECT_EQ(w.structure->curStep, 1);
}

TEST(StepPlayer, PictureSeriesRunsOnceRoundFromItsStartStep)
{
    PlayerWorld w(10);
    w.player.Set_StepGeometry(5);
    ASSERT_TRUE(w.player.StartSeries(2));  // "as JPEG"
    w.player.playing = true;
    kxStepPlayer::Tick tick = kxStepPlayer::Tick::Shown;
    for (int i = 0; i < 20 && tick == kxStepPlayer::Tick::Shown; ++i) tick = w.player.Notify();
    EXPECT_EQ(tick, kxStepPlayer::Tick::SeriesDone);
    EXPECT_FALSE(w.player.playing);
    EXPECT_EQ(w.structure->curStep, 5);
    const std::vector<std::string> expected = {"mstep_movie.6.jpg",  "mstep_movie.7.jpg", "mstep_movie.8.jpg",
                                               "mstep_movie.9.jpg",  "mstep_movie.10.jpg", "mstep_movie.11.jpg",
                                               "mstep_movie.2.jpg",  "mstep_movie.3.jpg", "mstep_movie.4.jpg",
                                               "mstep_movie.5.jpg"};
    EXPECT_EQ(w.saved, expected);
    EXPECT_EQ(w.player.Notify(), kxStepPlayer::Tick::Idle);

    // "---" saves nothing; the other entries give their extensions.
    EXPECT_FALSE(w.player.StartSeries(0));
    EXPECT_FALSE(w.player.savePictures);
    const char* ext[] = {"bmp", "jpg", "png", "pnm", "pcx"};
    for (int sel = 1; sel <= 5; ++sel) {
        ASSERT_TRUE(w.player.StartSeries(sel));
        EXPECT_EQ(w.saved.back(), std::string("mstep_movie.6.") + ext[sel - 1]);
    }
}

TEST(StepPlayer, StopAtEndHaltsOnTheLastStepAndTheBackwardRunTurnsAtTheStart)
{
    PlayerWorld w(4);
    w.player.stopAtEnd = true;
    w.player.playing = true;
    w.player.Set_StepGeometry(3);
    EXPECT_EQ(w.player.Notify(), kxStepPlayer::Tick::Shown);
    EXPECT_EQ(w.structure->curStep, 4);
    EXPECT_EQ(w.player.Notify(), kxStepPlayer::Tick::HaltAtEnd);
    EXPECT_EQ(w.structure->curStep, 4);
    EXPECT_TRUE(w.player.playing);

    // Bounce Back: 4 -> 2 backwards, then 1, then forwards from 2.
    PlayerWorld v(4);
    v.player.bounceBack = true;
    v.player.playing = true;
    v.player.Set_StepGeometry(4);
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
        v.player.Notify();
        seen.push_back(v.structure->curStep);
    }
    EXPECT_EQ(seen, (std::vector<int>{2, 1, 2, 3, 4}));
}

TEST(StepPlayer, ShowingAStepBringsItsCellBoxAndMarkersAlong)
{
    PlayerWorld w(3);
    // Each step has its own cell; the record takes the one of the step shown.
    w.structure->cellPerStep = true;
    for (_gstep* s : *w.structure->steps) {
        s->cell = std::make_shared<cryst>();
        s->cell->SetLattice(10, 10, 10, 90, 90, 90);
    }
    auto* marker = new kvo_bond;
    marker->SetAtomi(w.a);
    marker->SetAtomj(w.b);
    w.structure->distances->Append(marker);
    w.structure->showDistances = true;
    w.module = true;
    w.structure->steps->Item(1)->state = 0;  // step 2: box not laid yet
    w.player.Set_StepGeometry(2);
    EXPECT_EQ(w.structure->cell, w.structure->steps->Item(1)->cell);
    EXPECT_EQ(w.boxes, (std::vector<std::pair<int, int>>{{1, 2}}));
    EXPECT_EQ(w.moduleUpdates, 1);
    EXPECT_EQ(w.structure->steps->Item(1)->state & 4, 4);
    // A step whose box is laid gets none again.
    w.player.Set_StepGeometry(3);
    EXPECT_EQ(w.boxes.size(), 1u);
}

TEST(StepPlayer, DontFlipBringsAtomsThatCrossedTheCellBack)
{
    PlayerWorld w(2);
    w.structure->cell = std::make_shared<cryst>();
    w.structure->cell->SetLattice(10, 10, 10, 90, 90, 90);
    // Atom a crosses the face at x = 10: 9.8 -> 0.3; atom b moves 6.9 along x (threshold 7).
    w.a->SetPos(9.8, 5, 5, 0);
    w.a->SetPos(0.3, 5, 5, 1);
    w.b->SetPos(1.0, 5, 5, 0);
    w.b->SetPos(7.9, 5, 5, 1);
    kxSetFlipPositions(w.structure, true);
    EXPECT_EQ(w.structure->useFlipPos, 1);
    EXPECT_DOUBLE_EQ(w.a->GetPosRef(1)->GetFlippos()->x, 10.3);
    EXPECT_DOUBLE_EQ(w.a->GetPosRef(1)->GetFlippos()->y, 5.0);
    EXPECT_DOUBLE_EQ(w.b->GetPosRef(1)->GetFlippos()->x, 7.9);
    EXPECT_DOUBLE_EQ(w.a->GetPosRef(0)->GetFlippos()->x, 9.8);
    kxSetFlipPositions(w.structure, false);
    EXPECT_EQ(w.structure->useFlipPos, 0);
    EXPECT_DOUBLE_EQ(w.a->GetPosRef(1)->GetFlippos()->x, 0.3);

    // A molecular trajectory has no lattice lengths: the positions stay unflipped.
    w.structure->cell.reset();
    kxSetFlipPositions(w.structure, true);
    EXPECT_EQ(w.structure->useFlipPos, 1);
    EXPECT_DOUBLE_EQ(w.a->GetPosRef(1)->GetFlippos()->x, 0.3);
}

TEST(StepPlayer, FirstAndLastStepWithoutAPlayer)
{
    PlayerWorld w(4);
    for (_gstep* s : *w.structure->steps) ASSERT_TRUE(s->bonds->IsEmpty());
    kxSingleStep(&w.core, &w.doc, true);
    EXPECT_EQ(w.structure->curStep, 4);
    EXPECT_EQ(w.structure->curGStep, w.structure->steps->Item(3));
    EXPECT_EQ(w.structure->curGStep->bonds->GetCount(), 1u);
    w.structure->noBonds = true;
    kxSingleStep(&w.core, &w.doc, false);
    EXPECT_EQ(w.structure->curStep, 1);
    EXPECT_TRUE(w.structure->curGStep->bonds->IsEmpty());
}

// Playing keeps the bonds of the step on show, not of every step passed: a step's bonds go once
// another is shown and come back, the same, when it is shown again; a list changed while its step
// was on show stays.
TEST(StepPlayer, PlayingKeepsTheBondsOfTheStepShownOnly)
{
    PlayerWorld w(5);
    auto counts = [&w] {
        std::vector<size_t> out;
        for (_gstep* s : *w.structure->steps) out.push_back(s->bonds->GetCount());
        return out;
    };
    for (unsigned s = 2; s <= 5; ++s) {
        w.player.Set_StepGeometry(s);
        std::vector<size_t> expected(5, 0);
        expected[s - 1] = 1;
        EXPECT_EQ(counts(), expected) << "step " << s;
        EXPECT_EQ(w.a->Get_BondCount(), 1) << "step " << s;
    }
    w.player.Set_StepGeometry(3);
    EXPECT_EQ(counts(), (std::vector<size_t>{0, 0, 1, 0, 0}));
    const kvo_bond* again = w.structure->steps->Item(2)->bonds->Item(0);
    EXPECT_EQ(again->GetAtomi(), w.a);
    EXPECT_EQ(again->GetAtomj(), w.b);
    // A bond added to step 3 while it is on show: its list is the person's now.
    auto* added = new kvo_bond;
    added->SetAtomi(w.b);
    added->SetAtomj(w.a);
    w.structure->steps->Item(2)->bonds->Append(added);
    w.player.Set_StepGeometry(4);
    EXPECT_EQ(counts(), (std::vector<size_t>{0, 0, 2, 1, 0}));
}
