// phononExport: the phonon displacement set-up dialog of a document. It shows the space group
// found and the job file text of kxPhononSetup (export/PhononSetup.h); Save writes the job folder
// beside the structure file and hides the dialog.
#pragma once

#include "export/PhononSetup.h"

#include <wx/dialog.h>

class KorvixMolecule;
class kxWindowHost;
class wxStaticText;
class wxTextCtrl;

class phononExport : public wxDialog {
public:
    // Without an INCAR beside the structure file the dialog stays empty (after the message).
    phononExport(kxWindowHost* frame, KorvixMolecule* molecule, const wxString& title);
    ~phononExport() override;

    // Rebuilds the job text; the Save button also writes the job folder and hides the dialog.
    void Init_Phon(wxCommandEvent& event);

    kxWindowHost* frame;
    KorvixMolecule* molecule;
    kxPhononSetup setup;
    wxStaticText* symLabel = nullptr;
    wxTextCtrl* jobText = nullptr;

private:
    int closing_ = 0;
};

// The phonon set-up dialog a document has open, if any.
phononExport* kxFindPhononSetup(wxWindow* parent, KorvixMolecule* document);
