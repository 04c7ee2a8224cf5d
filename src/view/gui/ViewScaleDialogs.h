// The view-control dialog ("Zoom") and the force, magnetic-moment and arrow scale dialogs of the
// main window: thin shells over ViewScaleForms.h. Each acts on the current structure record of the
// active document, looked up afresh in every handler, and keeps no copy of it.
#pragma once

#include "view/ViewScaleForms.h"

#include <wx/dialog.h>

class kxViewHost;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxCommandEvent;
class wxRadioBox;
class wxScrollEvent;
class wxSlider;
class wxSpinCtrl;
class wxSpinEvent;
class wxTextCtrl;

enum {
    ID_ZOOM_SLIDER = 6437,
    ID_VIEW_DISTANCE_SLIDER = 6438,
    ID_ZOOM_SPIN = 6439,
    ID_VIEW_DISTANCE_SPIN = 6440,
    ID_AXES_SIZE_SLIDER = 6441,
    ID_AXES_SIZE_SPIN = 6442,
    ID_SET_FRAME_SIZE = 6443,
    ID_SAVE_ZOOM_SETTINGS = 6444,
    ID_ZOOM_CLOSE = 6445,
    ID_ARROWZOOM_SLIDER = 6446,
    ID_ARROWZOOM_SPIN = 6447,
    ID_ARROWZOOM_CLOSE = 6448,
    ID_ARROWZOOM_SHOW = 6449,
    ID_FORCE_DIRECTION = 6450,
    ID_VIEW_ALONG = 6807,
    ID_SHIFT_ORIGIN = 6841,
    ID_MAGMOM_ORIENTATION = 6863,
    ID_MAGMOM_VALUE = 6864,
    ID_MAGMOM_SHOW = 6865,
    ID_MAGMOM_CLOSE = 6866,
    ID_MAGMOM_SLIDER = 6867,
    ID_MAGMOM_SPIN = 6868,
};

class ZoomDialog : public wxDialog {
public:
    ZoomDialog(kxViewHost* frame, const wxString& title);
    // Zoom and distance controls from the record's values, size fields from the view's size.
    void Set_Slider(double zoom, double distance);
    void Get_ZoomSliderS(wxScrollEvent& event);
    void Get_ZoomSliderS2(wxCommandEvent& event);
    void Get_ZoomSliderC(wxSpinEvent& event);
    void Get_ZoomSlider(wxCommandEvent& event);

    int building = 1;
    kxViewHost* frame;
    wxSlider* zoomSlider = nullptr;
    wxSlider* distanceSlider = nullptr;
    wxSlider* axesSlider = nullptr;
    wxSpinCtrl* zoomSpin = nullptr;
    wxSpinCtrl* distanceSpin = nullptr;
    wxSpinCtrl* axesSpin = nullptr;
    wxTextCtrl* widthText = nullptr;
    wxTextCtrl* heightText = nullptr;
    wxChoice* viewChoice = nullptr;
    wxButton* shiftButton = nullptr;

private:
    // A new value of one of the three controls (slider or spin identifier).
    void Changed(int id, int value);
};

// What the three arrow dialogs share: the scale slider and spin control, the Show button and
// Close. Each dialog names its own identifiers and arrow kind.
class kxArrowScaleDialog : public wxDialog {
public:
    void Set_Slider(double scale);
    void Get_ZoomSliderS(wxScrollEvent& event);
    void Get_ZoomSliderS2(wxCommandEvent& event);
    void Get_ZoomSliderC(wxSpinEvent& event);
    virtual void Get_ZoomSlider(wxCommandEvent& event);

    int building = 1;
    kxViewHost* frame;
    wxButton* showButton = nullptr;
    wxSlider* zoomSlider = nullptr;
    wxSpinCtrl* zoomSpin = nullptr;

protected:
    kxArrowScaleDialog(kxViewHost* frame, const wxString& title, kxArrowKind kind, int sliderId, int spinId,
                       int spinWidth, int showId, int closeId);
    // Rows 1 and 2 (label, slider and spin) into `top`; the buttons row; binding and placing.
    void AddScaleRows(wxSizer* top);
    void Finish(wxSizer* top);
    kxArrowKind kind_;
    int sliderId_, spinId_, spinWidth_, showId_, closeId_;
};

class ForceZoomDialog : public kxArrowScaleDialog {
public:
    ForceZoomDialog(kxViewHost* frame, const wxString& title);
    void Get_ZoomSlider(wxCommandEvent& event) override;
    wxCheckBox *checkX = nullptr, *checkY = nullptr, *checkZ = nullptr, *checkMajor = nullptr;
};

class MagMomZoomDialog : public kxArrowScaleDialog {
public:
    MagMomZoomDialog(kxViewHost* frame, const wxString& title);
    void Get_ZoomSlider(wxCommandEvent& event) override;
    wxRadioBox* orientationBox = nullptr;
    wxCheckBox* valueCheck = nullptr;
};

class ArrowZoomDialog : public kxArrowScaleDialog {
public:
    ArrowZoomDialog(kxViewHost* frame, const wxString& title);
};
