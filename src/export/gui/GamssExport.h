// The GAMESS-US dialog of a document: method, basis and its functions, DFT functional, run type,
// orbital guess, charge, multiplicity, title and point group, and the input text built from them
// (export/GamessInput.h). The person may edit the text; Save writes it as it stands.
#pragma once

#include "export/GamessInput.h"

#include <wx/dialog.h>

class KorvixMolecule;
class PrefsData;
class kxWindowHost;
class molhelp;
class wxCheckBox;
class wxChoice;
class wxRadioBox;
class wxTextCtrl;

enum {
    ID_GAMESS_CHOICE = 6654,
    ID_GAMESS_TEXT = 6655,
    ID_GAMESS_CHECK = 6657,
    ID_GAMESS_GUESS = 6658,
    ID_GAMESS_SAVE = 6659,
};

class gamssExport : public wxDialog {
public:
    // Built hidden, starting from the settings of a GAMESS-US input the structure was read from
    // and the point group found for it; the text is composed by the first Init.
    gamssExport(kxWindowHost* frame, KorvixMolecule* molecule, const wxString& title);

    // Every control event composes the text again; ID_GAMESS_SAVE instead saves the text as it
    // stands (and hides the dialog unless the file could not be written).
    void Init(wxCommandEvent& event);

    // The controls as settings, and settings (with the controls' states) into the controls.
    kxGamessSettings Settings() const;
    void Show_Settings(const kxGamessSettings& settings);

    int building = 1;
    wxChoice *methodChoice, *basisChoice, *runTypeChoice, *dftExchChoice, *dftCorrChoice;
    wxTextCtrl* inputText;
    wxTextCtrl *titleText, *multText, *chargeText, *symText, *coreText;
    wxCheckBox *unrestrictedBox, *heavyPolBox, *heavyDifBox, *hydrPolBox, *hydrDifBox, *zmatBox;
    wxRadioBox* guessBox;
    kxWindowHost* frame;
    KorvixMolecule* molecule;
    molhelp* helper;
    PrefsData* prefs;
};
