// vaspExport: the VASP job dialog of a document. Its controls show the INCAR record and the
// KPOINTS mesh of kxVaspJob (export/VaspJob.h); every control event copies what the user changed
// into the record, and the buttons save INCAR, save the whole input set or submit the job.
#pragma once

#include "export/VaspJob.h"

#include <wx/dialog.h>

#include <array>

class KorvixMolecule;
class kxWindowHost;
class wxCheckBox;
class wxChoice;
class wxTextCtrl;

enum {
    ID_VASPJOB_CHOICE = 6660,
    ID_VASPJOB_ENTRY = 6661,
    ID_VASPJOB_CHECK = 6663,
    ID_VASPJOB_RADIO = 6664,
    ID_VASPJOB_SAVE_INCAR = 6665,
    ID_VASPJOB_SUBMIT = 6666,
    ID_VASPJOB_SAVE_ALL = 6667,
};

class vaspExport : public wxDialog {
public:
    // Builds and fills the dialog for the document's current structure; does not show it.
    vaspExport(kxWindowHost* frame, KorvixMolecule* molecule, const wxString& title);
    ~vaspExport() override;

    // The one handler: copies the controls into the record, then acts on the event's id.
    void Init_Vasp(wxCommandEvent& event);
    // The values the controls hold now.
    kxVaspJobControls Controls() const;

    kxWindowHost* frame;
    KorvixMolecule* molecule;
    int building = 1;
    kxVaspJob job;

    std::array<wxCheckBox*, VASP_FLAGS> flagBoxes{};
    std::array<wxChoice*, VASP_CHOICES> choices{};
    std::array<wxTextCtrl*, VASP_ENTRIES> entries{};
    wxTextCtrl* kMeshText = nullptr;
    wxCheckBox* nonGammaBox = nullptr;

private:
    int closing_ = 0;
};

// The VASP job dialog a document has open, if any.
vaspExport* kxFindVaspJob(wxWindow* parent, KorvixMolecule* document);
