// The frames of a vibration animation: a closed loop of N frames in which every animated atom
// moves from its rest position along the mode's displacement vector by a sine of the frame phase,
// one arrow per atom along its displacement, and the bonds of each frame. The vibration dialog is a
// thin shell over this.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

class mol;
class molhelp;
struct _freq_set;

// What a build did.
struct kxVibBuild {
    bool built = false;      // the mode exists and its frames were made
    bool missing = false;    // an atom had no displacement vector (it was left out)
    double largest = 0.0;    // D: the largest displacement of the first pass
};

class VibFrames {
public:
    // Builds the `frames` frames of mode number `mode` (from 1) of vibration set `setIndex` of the
    // record, at amplitude factor `amplitude` (mol::vibAmplitude) and, when `maxAmplitude` is
    // positive, rescaled so that the largest displacement over all frames and atoms is
    // maxAmplitude / (0.4 amplitude). The rest positions are those of step mol::curStep. Frame i
    // is entry i of the mode's frame list (made or lengthened, never shortened); every animated
    // atom with a vector holds the N frame positions and one arrow of 40 x amplitude times its
    // vector; every frame gets the bonds of frame 0, searched once with the preference set
    // `prefsIndex`. mol::curFreq becomes the mode and mol::vibFrame 0. A mode number outside 1 to
    // mol::nVib or beyond the set builds nothing. An atom without a vector is left out, and the
    // person is told once per build.
    static kxVibBuild build(mol* record, molhelp* helper, int mode, int frames, double amplitude, double maxAmplitude,
                            int setIndex, int prefsIndex);
};

// Vibration > Arrows was switched: the arrows show the mode that the vibration control built;
// before any was built there is nothing to show, and the answer says what to do. Empty when
// arrows are switched off or are there to show.
wxString kxVibArrowsAdvice(const mol* record);

// The factor that turns a set's stored frequencies into the unit of a selection of the unit choice:
// 1 cm-1, 2 meV, 3 THz; any other selection (and no set) 1.
double kxVibUnitFactor(const _freq_set* set, int selection);
// The entries of the mode choice: "-", then the frequencies of the first set's modes times
// `factor`, "%f".
wxArrayString kxVibModeList(const mol* record, double factor);
// Timer period in milliseconds of a speed in frames per second (integer division); 1000 for a
// speed below 1.
int kxTimerPeriod(int framesPerSecond);
