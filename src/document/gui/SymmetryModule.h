// SymmetryModule: the symmetry dialog of one document (Chemistry > Symmetry). "Molecular Symmetry"
// names the point group of the current structure and lists its elements; activating a row draws
// its axis in the view; Close empties the symmetry display and hides the dialog. The work is done
// by kxSymmetryForm.
#pragma once

#include "symmetry/SymmetryForm.h"

#include <wx/dialog.h>

class KorvixMolecule;
class kxWindowHost;
class wxButton;
class wxListCtrl;
class wxListEvent;
class wxSlider;
class wxStaticText;
class wxTextCtrl;

enum {
    ID_SYMMETRY_CLOSE = 6800,
    ID_SYMMETRY_VIBRATION = 6801,
    ID_SYMMETRY_MOLECULE = 6802,
    ID_SYMMETRY_CRYSTAL = 6803,
    ID_SYMMETRY_VIB_NUMBER = 6804,
    ID_SYMMETRY_ELEMENTS = 6890,
};

class SymmetryModule : public wxDialog {
public:
    SymmetryModule(kxWindowHost* frame, KorvixMolecule* molecule, const wxString& title);
    ~SymmetryModule() override;

    void Update_Sym() {}
    void Do_MolSym();
    // Two questions whose answers nothing reads yet.
    void Do_VibSym();
    void SymAction(wxCommandEvent& event);
    void ListAction(wxListEvent& event);

    int busy = 1;
    KorvixMolecule* molecule;
    kxWindowHost* frame;
    kxSymmetryForm form;
    wxButton* crystButton = nullptr;
    wxButton* vibButton = nullptr;
    wxButton* molButton = nullptr;
    wxSlider* vibSlider = nullptr;
    wxTextCtrl* freqText = nullptr;
    wxStaticText* freqLabel = nullptr;
    wxStaticText* groupText = nullptr;
    wxStaticText* classText = nullptr;
    wxListCtrl* elemList = nullptr;

private:
    int closing_ = 0;
};
