// The automatic bond dialog and the bond-pair dialog: thin shells over the forms of BondForms.h.
// Each reads the active document afresh in every handler and holds none of its data.
#pragma once

#include "view/BondForms.h"

#include <wx/dialog.h>

class kxWindowHost;
class wxCheckBox;
class wxButton;
class wxCommandEvent;
class wxListCtrl;
class wxSlider;
class wxTextCtrl;

enum {
    ID_BONDDIALOG_DRAW = 6417,
    ID_BONDDIALOG_REMOVE = 6418,
    ID_BONDDIALOG_CLOSE = 6419,
    ID_BONDDIALOG_DANGLING = 6420,
    ID_BONDDIALOG_BOND_SCALE = 6778,
    ID_BONDDIALOG_COLORED = 6780,
    ID_BONDDIALOG_SET_COLOR = 6819,
    ID_BONDDIALOG_CLEAR_COLOR = 6820,
    ID_BONDDIALOG_APPLY = 6821,
};

class CalcABond : public wxDialog {
public:
    CalcABond(kxWindowHost* frame, const wxString& title);
    // The slider from the document's preference factor.
    void Set_BondDial();
    void Auto_Bond(wxCommandEvent& event);

    int building = 0;
    kxWindowHost* frame;
    wxCheckBox* makeLinesBox = nullptr;
    wxCheckBox* dynamicBox = nullptr;
    wxSlider* scaleSlider = nullptr;
};

class CalcBond : public wxDialog {
public:
    CalcBond(kxWindowHost* frame, const wxString& title);
    // Refills both element lists and resets the distance fields.
    void Set_BondDial();
    void Auto_Bond(wxCommandEvent& event);
    // The controls as a form.
    kxBondPairForm Form() const;

    int building = 0;
    wxListCtrl* fromList = nullptr;
    wxListCtrl* toList = nullptr;
    kxWindowHost* frame;
    wxCheckBox* useSelectedBox = nullptr;
    wxCheckBox* makeLinesBox = nullptr;
    wxCheckBox* coloredBox = nullptr;
    wxCheckBox* setDynamicBox = nullptr;
    wxCheckBox* dynamicBox = nullptr;
    wxCheckBox* setThicknessBox = nullptr;
    wxCheckBox* setColorBox = nullptr;
    wxTextCtrl* minDistText = nullptr;
    wxTextCtrl* maxDistText = nullptr;
    wxSlider* bondScaleSlider = nullptr;
    wxSlider* thicknessSlider = nullptr;
    wxButton* colorButton = nullptr;
    std::optional<rgbcolor> bondColor;  // chosen with "Set Color"
};
