// CrystalPlane: the plane window of a crystal document, a thin shell over CrystalPlaneCore. Each
// event copies the fields, sliders and choices into the core, calls it and shows the core's state.
// The window is made once per document and only hidden afterwards; it hides and lets go of its
// document when that closes.
#pragma once

#include "build/CrystalPlaneCore.h"

#include <wx/dialog.h>

class KorvixMolecule;
class kxWindowHost;
class mol;
class wxButton;
class wxChoice;
class wxSlider;
class wxSpinCtrl;
class wxSpinEvent;
class wxTextCtrl;

class CrystalPlane : public wxDialog {
public:
    // Not shown. Without a cell the window offers nothing but Close.
    CrystalPlane(kxWindowHost* frame, KorvixMolecule* doc, mol* structure, const wxString& title);
    ~CrystalPlane() override;

    void Make_Plane(wxCommandEvent& event);
    void Shift_Slider(wxCommandEvent& event);
    void Shift_SliderC(wxSpinEvent& event);

    CrystalPlaneCore core;
    int busy = 1;
    wxTextCtrl* hText = nullptr;
    wxTextCtrl* kText = nullptr;
    wxTextCtrl* lText = nullptr;
    wxSlider* opacitySlider = nullptr;
    wxSlider* extentSlider = nullptr;
    wxSpinCtrl* opacitySpin = nullptr;
    wxChoice* planeChoice = nullptr;
    wxButton* makeButton = nullptr;
    wxButton* removeButton = nullptr;
    wxButton* colorButton = nullptr;
    wxButton* surfaceButton = nullptr;
    wxButton* supercellButton = nullptr;
    wxChoice* sideChoice = nullptr;

private:
    int closing_ = 0;
    kxWindowHost* frame_;
    void SyncIn();
    // `closingStep`: after a button or the plane choice, which enable the plane's actions.
    void SyncOut(bool closingStep);
};
