/*
 * Plays a movie one frame per call, either over the trajectory steps of a record or over the
 * repeated cycles of one vibration. The control functions keep the sliders and spin fields in
 * step, and the playing functions read only the sliders for their range. The first forward or
 * backward call only fixes the range and shows no frame; later calls advance the shared movieStep
 * and draw. A result of 1 means go on, 0 means the movie is over.
 */
#include "export/MovieCore.h"

#include "document/Korvix_molecule.h"
#include "model/MolHelp.h"
#include "model/mol.h"

#include <algorithm>

// Without steps the stop still becomes 1, so the range is not empty.
kxMovieControls kxMovieStart(int steps)
{
    kxMovieControls c;
    c.stopSlider = c.stopSpin = std::max(steps, 1);
    return c;
}

// The control just moved wins: its twin takes its value, and the other end is pushed along if the
// two would cross. With stop at 5, moving the start slider to 8 sets both stop controls to 8.
void kxMovieLink(int id, kxMovieControls& c)
{
    switch (id) {
    case ID_MOVIE_START_SLIDER:
        if (c.startSlider > c.stopSlider) c.stopSlider = c.stopSpin = c.startSlider;
        c.startSpin = c.startSlider;
        break;
    case ID_MOVIE_STOP_SLIDER:
        if (c.startSlider > c.stopSlider) c.startSlider = c.startSpin = c.stopSlider;
        c.stopSpin = c.stopSlider;
        break;
    case ID_MOVIE_START_SPIN:
        if (c.startSpin > c.stopSpin) c.stopSlider = c.stopSpin = c.startSpin;
        c.startSlider = c.startSpin;
        break;
    case ID_MOVIE_STOP_SPIN:
        if (c.startSpin > c.stopSpin) c.startSlider = c.startSpin = c.stopSpin;
        c.stopSlider = c.stopSpin;
        break;
    case ID_MOVIE_VIB_SLIDER: c.vibSpin = c.vibSlider; break;
    case ID_MOVIE_VIB_SPIN: c.vibSlider = c.vibSpin; break;
    case ID_MOVIE_REPEAT_SLIDER: c.repeatSpin = c.repeatSlider; break;
    case ID_MOVIE_REPEAT_SPIN: c.repeatSlider = c.repeatSpin; break;
    default: break;
    }
}

// Returns true only on the call that sets the range up; once movieKind is set, the range stays
// fixed even if the controls move.
bool kxMovie::Begin(const kxMovieControls& c, bool backwards, const kxMovieHooks& hooks)
{
    if (movieKind != -1) return false;
    movieKind = c.page == 1 ? 1 : 0;
    if (movieKind == 0) {
        // The lower bound lies one below the start because forward play increments before drawing:
        // start 3 and stop 5 give 2 and 5, so steps 3, 4 and 5 are drawn.
        movieFrom = backwards ? c.stopSlider : c.startSlider - 1;
        movieTo = backwards ? c.startSlider - 1 : c.stopSlider;
        movieStep = movieFrom;
    } else {
        movieFrom = 0;
        movieTo = c.repeatSlider;
        movieVibMode = c.vibSlider;
        // Starts at -1 so that the first increment yields frame 0.
        movieStep = -1;
        if (hooks.prepareVibration) hooks.prepareVibration(c, movieVibMode);
    }
    return true;
}

int kxMovie::Draw_MovieStep(const kxMovieControls& c, KorvixMolecule* doc, mol* record, molhelp* helper,
                            const kxMovieHooks& hooks)
{
    if (Begin(c, false, hooks)) return 1;
    if (movieKind == 1) return VibrationFrame(c, doc, record, helper, hooks);
    ++movieStep;
    if (movieStep > movieTo) return 0;
    return TrajectoryFrame(c, doc, record, helper, hooks);
}

int kxMovie::Draw_MovieBackStep(const kxMovieControls& c, KorvixMolecule* doc, mol* record, molhelp* helper,
                                const kxMovieHooks& hooks)
{
    if (Begin(c, true, hooks)) return 1;
    // A vibration plays the same way in either direction.
    if (movieKind == 1) return VibrationFrame(c, doc, record, helper, hooks);
    --movieStep;
    if (movieStep <= movieTo) return 0;
    return TrajectoryFrame(c, doc, record, helper, hooks);
}

int kxMovie::TrajectoryFrame(const kxMovieControls& c, KorvixMolecule* doc, mol* record, molhelp* helper,
                             const kxMovieHooks& hooks)
{
    // The range came from the controls, not from this record, so the step is checked here;
    // movieStep counts from 1, the list from 0.
    if (!record || !record->steps || movieStep < 1 || size_t(movieStep) > record->steps->GetCount()) return 0;
    record->curStep = int(movieStep);
    _gstep* g = record->steps->Item(size_t(movieStep - 1));
    if (!g) return 0;
    const int step = record->curStep - 1;
    struct Markers {
        bool any;
        bool shown;
        int bit;
        void (molhelp::*make)(int);
    };
    const Markers markers[] = {
        {record->distances && record->distances->GetCount() > 0, record->showDistances, 4, &molhelp::Make_Distance},
        {record->angles && record->angles->GetCount() > 0, record->showAngles, 8, &molhelp::Make_Angle},
        {record->diheds && record->diheds->GetCount() > 0, record->showDiheds, 16, &molhelp::Make_Dihed},
    };
    // The state bit marks the markers as made for this step, so replaying it does not make them
    // again.
    for (const Markers& m : markers)
        if (m.any && m.shown && !(g->state & m.bit) && helper) {
            (helper->*m.make)(step);
            g->state |= m.bit;
        }
    record->curGStep = g;
    if (record->cellPerStep && g->cell && helper) {
        // The lattice is rebuilt from this step's cell before the lattice bonds are calculated.
        record->cell = g->cell;
        helper->Create_Gitter(record);
        helper->Calc_GitBonds(record);
    }
    if (!(g->state & 1) && hooks.duplexBox) hooks.duplexBox(movieFrom);
    if (!record->noBonds && helper) {
        const int set = doc ? doc->prefsIndex : 0;
        if (c.allBonds)
            helper->Calc_Bonds(record, 1, set, 1.01, nullptr, true, false, -1, false);
        else
            helper->ReCalc_Bonds(record, record->curStep, set, 1.01);
    }
    return 1;
}

// Here movieFrom counts finished cycles and movieTo is the number wanted. With 10 frames and 2
// repeats, 20 calls return 1; the next returns 0 but still sets frame 0.
int kxMovie::VibrationFrame(const kxMovieControls& c, KorvixMolecule* doc, mol* record, molhelp* helper,
                            const kxMovieHooks& hooks)
{
    ++movieStep;
    if (movieStep >= c.vibSteps) {
        ++movieFrom;
        movieStep = 0;
    }
    const int result = movieFrom >= movieTo ? 0 : 1;
    if (hooks.setVibrationFrame) hooks.setVibrationFrame(int(movieStep));
    // Bit 2 limits this bond calculation to once per step while it stays set.
    if (record && !record->noBonds && helper && record->curGStep && !(record->curGStep->state & 2)) {
        helper->Calc_Bonds(record, 1, doc ? doc->prefsIndex : 0, 1.01, nullptr, true, false, -1, false);
        record->curGStep->state |= 2;
    }
    return result;
}
