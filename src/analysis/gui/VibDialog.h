// VibDialog: the vibration animation of a structure with vibrational modes, a thin shell over
// VibFrames: the mode (slider, list, Prev and Next), speed, frame, number of steps, unit of the
// listed frequencies, amplitude and maximum amplitude, Play and Stop with a picture series, Close.
// Close only hides it; it stops its timer, lets go of its document and goes when the document
// closes.
#pragma once

#include "analysis/StepPlayer.h"

#include <wx/dialog.h>

class KorvixMolecule;
class kxViewHost;
class mol;
class wxButton;
class wxChoice;
class wxSlider;
class wxSpinCtrl;
class wxSpinEvent;
class wxTextCtrl;
class wxTimer;
class wxTimerEvent;

enum {
    ID_VIB_PLAY = 6329,
    ID_VIB_STOP = 6330,
    ID_VIB_CLOSE = 6331,
    ID_VIB_MODE_SLIDER = 6332,
    ID_VIB_SPEED = 6333,
    ID_VIB_NEXT = 6334,
    ID_VIB_PREV = 6335,
    ID_VIB_FRAME_SLIDER = 6336,
    ID_VIB_FRAME_SPIN = 6337,
    ID_VIB_AMPLITUDE = 6338,
    ID_VIB_AMPLITUDE_SPIN = 6339,
    ID_VIB_STEPS = 6340,
    ID_VIB_CHOICE = 6344,
};

class VibDialog : public wxDialog {
public:
    VibDialog(kxViewHost* frame, KorvixMolecule* doc, mol* record, const wxString& title);
    ~VibDialog() override;

    // Builds the frames of mode number `mode` (from 1) of the chosen set; nothing outside 1..nVib.
    void Calc_VibSteps(int mode);
    // Shows frame `frame` of the mode built last (past the last frame: frame 0).
    void Set_VibGeometry(int frame);
    // Puts the mode slider at `mode` and refreshes the mode list and the intensity field.
    void Set_SlidPosition(int mode);
    void Set_GeomSlid(int frame);
    void VibAction(wxCommandEvent& event);
    void VibActionC(wxSpinEvent& event);
    void Notify2(wxTimerEvent& event);

    bool animating = false;
    wxTimer* timer = nullptr;
    wxSlider* ampSlider = nullptr;
    wxTextCtrl* maxAmpText = nullptr;
    wxSpinCtrl* stepsSpin = nullptr;
    wxChoice* setChoice = nullptr;
    int constructing = 1;
    mol* record;
    KorvixMolecule* doc;
    int frameCount = 21;
    int period = 50;
    wxTextCtrl* intensityText = nullptr;
    wxChoice* modeChoice = nullptr;
    wxSlider* modeSlider = nullptr;
    wxSlider* frameSlider = nullptr;
    wxSlider* speedSlider = nullptr;
    wxButton* playButton = nullptr;
    wxButton* stopButton = nullptr;
    wxButton* prevButton = nullptr;
    wxButton* nextButton = nullptr;
    wxSpinCtrl* frameSpin = nullptr;
    wxSpinCtrl* ampSpin = nullptr;
    kxViewHost* frame;
    wxChoice* pictureChoice = nullptr;
    wxChoice* unitChoice = nullptr;
    wxString pictureExt;
    int saving = 0;
    int saveStart = 0;
    int pictureSel = 0;
    double unitFactor = 1.0;
    // Saving pictures and the trajectory module's supercell box, as the main window provides them.
    kxStepHooks hooks;

private:
    void FillModeChoice();
    void ShowIntensity();
    void Rebuild();
    void NewMode(int mode);
    int closing_ = 0;
};
