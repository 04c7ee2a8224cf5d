// The step player without widgets: which step a move lands on (the first playable step, Bounce
// Back, Stop at End, wrapping), showing a step with everything that depends on it, what a timer
// tick does, the names of a picture series and the flipped positions of "Dont Flip". The step
// player dialog is a thin shell over it: its check boxes are copied into the fields below before
// each call, its timer is stopped before a tick and started again after it while `playing`.
#pragma once

#include <wx/string.h>

#include <functional>

class KorvixMolecule;
class kxCore;
class mol;

// What showing a step asks of the windows around the player. The main window fills them in; an
// empty one does nothing, but for redrawing, the menus and the measurement window, which go to
// the main window's operations (kxCore::ops).
struct kxStepHooks {
    // Saves the view as a picture (type by the extension); false when nothing was written.
    std::function<bool(const wxString& path)> savePicture;
    // The trajectory module window of the document: whether there is one, laying its supercell
    // box over a step (mode, flag, step number), showing the values of the current step.
    std::function<bool()> hasMDModule;
    std::function<void(int mode, bool flag, int step)> duplexMDBox;
    std::function<void()> updateMDSim;
    // The pages of the volumetric-data window: each takes the step's data set (mol::curIsoDat);
    // the pages read per step read again.
    std::function<void()> stepVolumeData;
    std::function<void()> rereadStepVolumeData;
};

class kxStepPlayer {
public:
    kxStepPlayer(kxCore* core, KorvixMolecule* doc, mol* record) : core(core), doc(doc), record(record) {}

    kxCore* core;          // not owned
    KorvixMolecule* doc;   // not owned
    mol* record;           // the record played, not owned

    bool playing = false;
    bool ignoreFirst = false;
    bool reverse = false;        // the animation runs backwards
    bool dynamicBonds = false;   // "All Bonds Dynamic", as last taken
    bool bounceBack = false;     // "Bounce Back"
    bool stopAtEnd = false;      // "Stop at End"
    bool generateBonds = false;  // "Generate Bonds": each step shown is searched, whatever its size
    int interval = 100;          // timer period, milliseconds

    // The picture series: saving, the step shown when it began, the file extension.
    bool savePictures = false;
    int seriesStart = 0;
    wxString pictureExt;

    // The step whose bonds this player searched when it was first shown (0: none), and what the
    // search left in its list: once another step is shown they go again, unless the list was
    // changed meanwhile, so that playing a long trajectory keeps the bonds of one step, not of
    // every step it passed (each of which its atoms would refer to).
    int searchedStep = 0;
    size_t searchedPrint = 0;
    // Run after a step was shown with its number: the shell moves its slider and spin control.
    std::function<void(int step)> onShown;
    kxStepHooks hooks;

    int StepCount() const;
    // 2 with "Ignore First Step", else 1.
    int FirstPlayable() const { return ignoreFirst ? 2 : 1; }
    // The step a move to `step` lands on: before the first playable step it turns forwards (Bounce
    // Back), holds (Stop at End) or wraps to the last; past the last it turns backwards to N - 2
    // (Bounce Back) or wraps to the first playable step. Bounce Back sets `reverse`.
    unsigned Normalise(unsigned step);
    // Shows a step: makes it current, with its volumetric data, cell, supercell box, bonds,
    // markers, redraw, slider, trajectory module and measurement window brought up to date.
    void Set_StepGeometry(unsigned step);

    // Play's part of a picture series: selection 1..5 of "as BMP", "as JPEG", "as PNG", "as PPM",
    // "as PCX" starts one at the shown step and saves its first picture; 0 (and anything else)
    // ends saving. True when a series started.
    bool StartSeries(int selection);
    // "mstep_movie.<step + 1>.<ext>".
    static wxString PictureName(int step, const wxString& ext);

    enum class Tick {
        Idle,        // not playing: nothing happened
        HaltAtEnd,   // "Stop at End" on the last step: nothing shown, the timer stays stopped
        Shown,       // the next step was shown (and saved)
        SeriesDone,  // the series came back to its first step: playing ends
    };
    // One timer tick, after the shell stopped the timer.
    Tick Notify();
};

// "Dont Flip": on, every stored position after the first step of every atom gets a flipped copy
// brought back by a lattice length along each axis where it lies more than 0.7 of that length from
// the first step's position; off, every position loses its flipped copy. mol::useFlipPos follows.
// A record without a cell gets no copies.
void kxSetFlipPositions(mol* record, bool on);

// Trajectory > First Step and Last Step of a document that has no step player: step 1 or N
// becomes current, gets its bonds when it has none and bonds are shown, and the view is redrawn.
void kxSingleStep(kxCore* core, KorvixMolecule* doc, bool last);
