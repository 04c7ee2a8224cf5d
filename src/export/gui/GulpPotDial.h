// The "Potential Input" dialog: one page for one kind of potential; Accept adds the potential to
// the GULP dialog's list. Its checks and the record are those of export/GulpPotForm.h.
#pragma once

#include "export/GulpPotForm.h"

#include <wx/dialog.h>

class gulpExport;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxRadioBox;
class wxTextCtrl;

enum {
    ID_GULP_POT_ACCEPT = 6924,
    ID_GULP_POT_CANCEL = 6925,
    ID_GULP_POT_CUTOFF = 6926,
    ID_GULP_POT_VALUE = 6927,
};

class gulpPotDial : public wxDialog {
public:
    // Builds the page of kind (group, index) and shows it; a child of the GULP dialog, which it
    // adds its potential to.
    gulpPotDial(gulpExport* parent, int group, int index);

    void PotDialOk(wxCommandEvent& event);

    int building = 1;
    gulpExport* parent;
    kxGulpPotPage page;
    wxTextCtrl* innerCut = nullptr;
    wxTextCtrl* outerCut = nullptr;
    wxTextCtrl* paramField[10] = {};
    wxRadioBox* scopeBox = nullptr;
    wxRadioBox* bondingBox = nullptr;
    wxChoice* energyUnitChoice = nullptr;
    wxChoice* correctionChoice = nullptr;
    wxChoice* formChoice = nullptr;
    wxCheckBox* variantCheck = nullptr;
    wxButton* acceptButton = nullptr;
    wxButton* cancelButton = nullptr;

private:
    // The controls' texts and choices, with the enabled states as they are.
    kxGulpPotState Read() const;
    // Shows the enabled states a check computed.
    void Apply(const kxGulpPotState& state);
};
