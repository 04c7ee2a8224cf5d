// The Gaussian dialog of a document: method, basis with polarisation and diffuse functions, run
// type and its options, population, guess, geometry source, force constants, the Link 0 lines,
// charge, multiplicity and title, and the job text built from them (export/GaussianJob.h), which
// it saves to a file.
#pragma once

#include "export/GaussianJob.h"

#include <wx/dialog.h>

class KorvixMolecule;
class PrefsData;
class kxWindowHost;
class wxCheckBox;
class wxChoice;
class wxRadioBox;
class wxTextCtrl;

enum {
    ID_GAUSS_CHOICE = 6648,
    ID_GAUSS_TEXT = 6649,
    ID_GAUSS_CHECK = 6651,
    ID_GAUSS_RADIO = 6652,
    ID_GAUSS_SAVE = 6653,
};

class gaussExport : public wxDialog {
public:
    // Built hidden. A current record without a Z-matrix gets one measured from its atoms, which
    // the job then writes.
    gaussExport(kxWindowHost* frame, KorvixMolecule* document, const wxString& title);

    // Every control event: rebuilds the job text; ID_GAUSS_SAVE then also saves it (and hides
    // the dialog unless the file could not be written).
    void Init_G98(wxCommandEvent& event);

    // The controls as settings, and settings into the controls.
    kxGaussSettings Settings() const;
    void Show_Settings(const kxGaussSettings& settings);

    wxChoice *methodChoice, *basisChoice, *runTypeChoice, *populationChoice;
    wxCheckBox *unrestrictedBox, *printBox, *heavyPolBox, *heavyDifBox, *hydrPolBox, *hydrDifBox, *tsBox,
        *noVarAccBox, *cubeBox, *zMatrixBox, *noRamanBox, *noSymmBox, *addRedundantBox, *scfTightBox,
        *fineGridBox, *massageBox, *testBox;
    wxTextCtrl *chkText, *memText, *nprocText, *multiText, *chargeText, *titleText, *jobText;
    wxRadioBox *geomRadio, *guessRadio, *fcRadio;

    kxWindowHost* frame;
    KorvixMolecule* molecule;
    PrefsData* prefs;
    int initialising = 1;
};
