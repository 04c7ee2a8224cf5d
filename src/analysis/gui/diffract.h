// "Diffraction Control": the powder-pattern dialog. Its controls mirror a PowderPattern record;
// Calculate computes the pattern of the record's structure and adds it as a page of the dialog's
// property window (the first Calculate makes the window, later ones add a page "Diffraction").
#pragma once

#include "analysis/PowderPattern.h"

#include <wx/dialog.h>

#include <memory>

class kxPropertyModel;
class kxWindowHost;
class mol;
class wxCheckBox;
class wxChoice;
class wxTextCtrl;

class diffract : public wxDialog {
public:
    // `frame` is the main window, the dialog's parent; `structure` the record (not owned).
    diffract(kxWindowHost* frame, KorvixMolecule* doc, mol* structure, bool show);
    ~diffract() override;

    void Do_Action(wxCommandEvent& event);
    // Computes the pattern with the current field values and adds its page.
    void ShowDiffProp();

    wxChoice* wavelengthChoice = nullptr;
    wxCheckBox* overlayCheck = nullptr;
    wxTextCtrl* manualText = nullptr;
    wxTextCtrl* pointsText = nullptr;
    wxTextCtrl* max2ThetaText = nullptr;
    kxWindowHost* frame;
    mol* structure;
    // The state and the last pattern, filled from the controls before each calculation.
    PowderPattern pattern;
    // The property pages of the calculations; made by the first one.
    std::unique_ptr<kxPropertyModel> propWindow;

private:
    void ReadControls();
    int building_ = 1;
    int closingSubscription_ = -1;
    wxDECLARE_EVENT_TABLE();
};
