// The movie stepping of the export dialog without its widgets: the values of the movie controls,
// how the start/stop, vibration and repeat controls follow each other, and the stepping that sets
// the exported record to the next (or previous) frame of a trajectory range or a vibration.
#pragma once

#include <wx/string.h>

#include <functional>

class KorvixMolecule;
class mol;
class molhelp;

// Identifiers of the movie controls.
enum {
    ID_MOVIE_START_SLIDER = 6644,
    ID_MOVIE_STOP_SLIDER = 6645,
    ID_MOVIE_START_SPIN = 6646,
    ID_MOVIE_STOP_SPIN = 6647,
    ID_MOVIE_VIB_SLIDER = 6794,
    ID_MOVIE_VIB_SPIN = 6795,
    ID_MOVIE_REPEAT_SLIDER = 6796,
    ID_MOVIE_REPEAT_SPIN = 6797,
    ID_MOVIE_AMPSCALE_SLIDER = 6338,
    ID_MOVIE_VIBSTEPS_SPIN = 6340,
    ID_MOVIE_ALL_BONDS = 6814,
};

// The values of the movie controls.
struct kxMovieControls {
    int page = 0;  // 0 "Trajectory", 1 "Vibration"
    int startSlider = 1, startSpin = 1, stopSlider = 1, stopSpin = 1;
    int vibSlider = 1, vibSpin = 1, repeatSlider = 10, repeatSpin = 10;
    int ampScale = 10;      // "Amplitude scaling:"
    int vibSteps = 20;      // "Number of steps:"
    wxString maxAmp = "0.0";  // "Max. Amplitude (A):"
    bool allBonds = false;  // "All Bonds Dynamic"
};

// The controls as the dialog starts them for a record of `steps` geometry steps.
kxMovieControls kxMovieStart(int steps);

// A slider or spin control `id` changed: its partners follow (the start never after the stop).
void kxMovieLink(int id, kxMovieControls& c);

// What the stepping needs of the animation dialogs and the trajectory module, which own them.
struct kxMovieHooks {
    // Before a vibration movie: the vibration dialog of the document (made when missing) takes
    // the maximum amplitude, the amplitude scaling and the number of steps, and computes the
    // animation of vibration `mode`.
    std::function<void(const kxMovieControls& controls, int mode)> prepareVibration;
    // Shows animation frame `frame` of the prepared vibration.
    std::function<void(int frame)> setVibrationFrame;
    // The trajectory module's supercell box for a step not prepared yet; null without a module.
    std::function<void(int firstStep)> duplexBox;
};

// The stepping state; the kind, the range and the repeats are fixed by the first call.
struct kxMovie {
    int movieKind = -1;  // 0 trajectory, 1 vibration
    int movieFrom = 0;
    int movieTo = 0;
    int movieVibMode = 0;
    long movieStep = 0;

    // The next frame: 1 when one was set (or the movie was just set up), 0 when the range is done.
    int Draw_MovieStep(const kxMovieControls& c, KorvixMolecule* doc, mol* record, molhelp* helper,
                       const kxMovieHooks& hooks);
    // The previous trajectory frame, the same way.
    int Draw_MovieBackStep(const kxMovieControls& c, KorvixMolecule* doc, mol* record, molhelp* helper,
                           const kxMovieHooks& hooks);

private:
    bool Begin(const kxMovieControls& c, bool backwards, const kxMovieHooks& hooks);
    int TrajectoryFrame(const kxMovieControls& c, KorvixMolecule* doc, mol* record, molhelp* helper,
                        const kxMovieHooks& hooks);
    int VibrationFrame(const kxMovieControls& c, KorvixMolecule* doc, mol* record, molhelp* helper,
                       const kxMovieHooks& hooks);
};
