// "Diffraction Control": the powder-pattern dialog. Its controls mirror a PowderPattern record;
// Calculate computes the pattern of the record's structure and shows it as a page of a property
// window of the document (the first Calculate makes the window, later ones add a page
// "Diffraction" to it).
#pragma once

#include "analysis/PowderPattern.h"

#include <wx/dialog.h>

#include <memory>

class kxPropertyHost;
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
    // The property window of the calculations, made by the first one; the document keeps it.
    kxPropertyHost* propWindow = nullptr;

private:
    void ReadControls();
    int building_ = 1;
    int closingSubscription_ = -1;
    wxDECLARE_EVENT_TABLE();
};
