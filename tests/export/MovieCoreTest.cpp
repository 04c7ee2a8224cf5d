// The movie controls following each other and the stepping through trajectory ranges and
// vibrations.
#include <gtest/gtest.h>

#include "ExportWorld.h"
#include "export/MovieCore.h"

#include <vector>

namespace {

// A record of `steps` geometry steps, one atom, no bonds drawn.
struct MovieCoreTrajectory : ExportWorld {
    KorvixMolecule* doc = NewDocument("md");
    mol* r = doc->CurMol();
    explicit MovieCoreTrajectory(int steps)
    {
        kvo_atom* a = AddAtom(r, 8, 0, 0, 0);
        for (int s = 1; s < steps; ++s) {
            r->steps->Append(new _gstep);
            a->SetPos(0.1 * s, 0, 0, s);
        }
        r->noBonds = true;
    }
    // The steps a run sets, in order, until the stepping says it is done.
    std::vector<int> Run(kxMovie& movie, const kxMovieControls& c, bool backwards, const kxMovieHooks& hooks = {})
    {
        std::vector<int> steps;
        auto next = [&] {
            return backwards ? movie.Draw_MovieBackStep(c, doc, r, core.helper.get(), hooks)
                             : movie.Draw_MovieStep(c, doc, r, core.helper.get(), hooks);
        };
        EXPECT_EQ(next(), 1);  // the first call sets the movie up
        for (int guard = 0; guard < 1000 && next() == 1; ++guard) {
            steps.push_back(r->curStep);
            EXPECT_EQ(r->curGStep, r->steps->Item(size_t(r->curStep - 1)));
        }
        return steps;
    }
};

kxMovieControls Range(int steps, int start, int stop)
{
    kxMovieControls c = kxMovieStart(steps);
    c.startSlider = c.startSpin = start;
    c.stopSlider = c.stopSpin = stop;
    return c;
}

}  // namespace

TEST(MovieLinks, StartNeverPassesStopAndPartnersFollow)
{
    struct Case {
        int id;
        int value;
        int start[2];  // slider, spin afterwards
        int stop[2];
    };
    // From start 2 and stop 4 on both pairs.
    const Case cases[] = {
        {ID_MOVIE_START_SLIDER, 3, {3, 3}, {4, 4}},
        {ID_MOVIE_START_SLIDER, 5, {5, 5}, {5, 5}},
        {ID_MOVIE_STOP_SLIDER, 1, {1, 1}, {1, 1}},
        {ID_MOVIE_STOP_SLIDER, 3, {2, 2}, {3, 3}},
        {ID_MOVIE_START_SPIN, 6, {6, 6}, {6, 6}},
        {ID_MOVIE_STOP_SPIN, 1, {1, 1}, {1, 1}},
        {ID_MOVIE_STOP_SPIN, 5, {2, 2}, {5, 5}},
    };
    for (const Case& k : cases) {
        kxMovieControls c = Range(8, 2, 4);
        int* changed = k.id == ID_MOVIE_START_SLIDER ? &c.startSlider
                       : k.id == ID_MOVIE_STOP_SLIDER ? &c.stopSlider
                       : k.id == ID_MOVIE_START_SPIN  ? &c.startSpin
                                                      : &c.stopSpin;
        *changed = k.value;
        kxMovieLink(k.id, c);
        EXPECT_EQ(c.startSlider, k.start[0]) << k.id << " " << k.value;
        EXPECT_EQ(c.startSpin, k.start[1]) << k.id << " " << k.value;
        EXPECT_EQ(c.stopSlider, k.stop[0]) << k.id << " " << k.value;
        EXPECT_EQ(c.stopSpin, k.stop[1]) << k.id << " " << k.value;
    }
    kxMovieControls c;
    c.vibSlider = 4;
    kxMovieLink(ID_MOVIE_VIB_SLIDER, c);
    c.repeatSpin = 7;
    kxMovieLink(ID_MOVIE_REPEAT_SPIN, c);
    EXPECT_EQ(c.vibSpin, 4);
    EXPECT_EQ(c.repeatSlider, 7);
}

TEST(MovieSteps, TrajectoryRanges)
{
    struct Case {
        int steps, start, stop;
        bool backwards;
        std::vector<int> frames;
    };
    const Case cases[] = {
        {1, 1, 1, false, {1}},
        {1, 1, 1, true, {}},
        {4, 2, 2, false, {2}},
        {4, 2, 2, true, {}},
        {4, 1, 4, false, {1, 2, 3, 4}},
        {4, 1, 4, true, {3, 2, 1}},
    };
    for (const Case& k : cases) {
        MovieCoreTrajectory t(k.steps);
        kxMovie movie;
        EXPECT_EQ(t.Run(movie, Range(k.steps, k.start, k.stop), k.backwards), k.frames)
            << k.steps << " " << k.start << "-" << k.stop << (k.backwards ? " backwards" : "");
    }
    // A backward run after a forward one ends at once: the range is the forward one's.
    MovieCoreTrajectory t(4);
    kxMovie movie;
    t.Run(movie, Range(4, 1, 4), false);
    EXPECT_EQ(movie.Draw_MovieBackStep(Range(4, 1, 4), t.doc, t.r, t.core.helper.get(), {}), 0);
}

// A step whose geometry is not prepared asks the trajectory module for its box, with the first
// step of the run.
TEST(MovieSteps, UnpreparedStepsAskForTheBox)
{
    MovieCoreTrajectory t(3);
    t.r->steps->Item(1)->state = 1;
    t.r->steps->Item(2)->state = 0;
    std::vector<int> asked;
    kxMovieHooks hooks;
    hooks.duplexBox = [&](int first) { asked.push_back(first); };
    kxMovie movie;
    EXPECT_EQ(t.Run(movie, Range(3, 2, 3), false, hooks), (std::vector<int>{2, 3}));
    EXPECT_EQ(asked, (std::vector<int>{1}));
}

// 20 animation steps, 3 repeats: frames 0..19 three times, and the call that completes the third
// pass says the movie is done.
TEST(MovieSteps, VibrationRepeats)
{
    MovieCoreTrajectory t(1);
    kxMovieControls c = kxMovieStart(1);
    c.page = 1;
    c.repeatSlider = c.repeatSpin = 3;
    c.vibSlider = c.vibSpin = 2;
    c.vibSteps = 20;
    int prepared = 0;
    std::vector<int> frames;
    kxMovieHooks hooks;
    hooks.prepareVibration = [&](const kxMovieControls& given, int mode) {
        EXPECT_EQ(given.vibSteps, 20);
        prepared = mode;
    };
    hooks.setVibrationFrame = [&](int frame) { frames.push_back(frame); };
    kxMovie movie;
    EXPECT_EQ(movie.Draw_MovieStep(c, t.doc, t.r, t.core.helper.get(), hooks), 1);
    EXPECT_EQ(prepared, 2);
    EXPECT_TRUE(frames.empty());
    for (int k = 0; k < 60; ++k) ASSERT_EQ(movie.Draw_MovieStep(c, t.doc, t.r, t.core.helper.get(), hooks), 1) << k;
    EXPECT_EQ(movie.Draw_MovieStep(c, t.doc, t.r, t.core.helper.get(), hooks), 0);
    ASSERT_EQ(frames.size(), 61u);
    for (size_t k = 0; k < 60; ++k) EXPECT_EQ(frames[k], int(k % 20));
}
