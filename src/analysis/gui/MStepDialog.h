// MStepDialog: the step player of a document with several geometry steps, a thin shell over
// kxStepPlayer: a step slider and spin control, a speed slider and spin control, First, Prev, Next,
// Last, Play and Stop, eight switches, the picture series choice and Close. Its timer is stopped at
// the start of each tick and started again at its end. Close only hides it; it stops its timer,
// lets go of its document and goes when the document closes.
#pragma once

#include "analysis/StepPlayer.h"

#include <wx/dialog.h>

class KorvixMolecule;
class kxViewHost;
class mol;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxSlider;
class wxSpinCtrl;
class wxSpinEvent;
class wxTimer;
class wxTimerEvent;

enum {
    ID_MSTEP_PLAY = 6314,
    ID_MSTEP_STOP = 6315,
    ID_MSTEP_FIRST = 6316,
    ID_MSTEP_LAST = 6317,
    ID_MSTEP_CLOSE = 6318,
    ID_MSTEP_STEP_SLIDER = 6319,
    ID_MSTEP_SPEED_SLIDER = 6320,
    ID_MSTEP_STEP_SPIN = 6321,
    ID_MSTEP_SPEED_SPIN = 6322,
    ID_MSTEP_IGNORE_FIRST = 6323,
    ID_MSTEP_SHOW_BONDS = 6324,
    ID_MSTEP_DONT_FLIP = 6325,
    ID_MSTEP_NEXT = 6327,
    ID_MSTEP_PREV = 6328,
    ID_MSTEP_TRACK_ATOMS = 6785,
    ID_ALL_BONDS_DYNAMIC = 6814,
};

class MStepDialog : public wxDialog {
public:
    MStepDialog(kxViewHost* frame, KorvixMolecule* doc, const wxString& title);
    ~MStepDialog() override;

    // The range of the step slider and spin control, and the slider's page size by its width.
    void Set_StepSliderRange(int min, int max);
    // Puts the step slider and spin control at `step`, clamped to 1..N; shows nothing.
    void Set_SlidPosition(int step);
    // Shows a step (see kxStepPlayer::Set_StepGeometry), with the unticked-box switches read.
    void Set_StepGeometry(unsigned step);
    void StepAction(wxCommandEvent& event);
    void StepActionC(wxSpinEvent& event);
    void Notify2(wxTimerEvent& event);

    kxStepPlayer player;  // playing, ignoreFirst, reverse, dynamicBonds, interval, the series
    wxTimer* timer = nullptr;
    int busy = 1;
    KorvixMolecule* doc;
    kxViewHost* frame;
    mol* record;
    wxSlider* stepSlider = nullptr;
    wxSlider* speedSlider = nullptr;
    wxSpinCtrl* stepSpin = nullptr;
    wxSpinCtrl* speedSpin = nullptr;
    wxCheckBox* ignoreFirstBox = nullptr;
    wxCheckBox* showBondsBox = nullptr;
    wxCheckBox* generateBondsBox = nullptr;
    wxCheckBox* dontFlipBox = nullptr;
    wxCheckBox* dynamicBondsBox = nullptr;
    wxCheckBox* trackAtomsBox = nullptr;
    wxCheckBox* bounceBackBox = nullptr;
    wxCheckBox* stopAtEndBox = nullptr;
    wxButton* playButton = nullptr;
    wxButton* stopButton = nullptr;
    wxButton* firstButton = nullptr;
    wxButton* prevButton = nullptr;
    wxButton* nextButton = nullptr;
    wxButton* lastButton = nullptr;
    wxChoice* pictureChoice = nullptr;
    int pictureSel = 0;

private:
    void ReadSwitches();
    // The controls of the idle or the playing state; "Dont Flip" only when `withFlip`.
    void SetIdle(bool idle, bool withFlip = true);
    void StopPlaying();
    void Restart();
    int closing_ = 0;
};
