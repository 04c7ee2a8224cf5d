// QCModule: the module dialog of a molecule. Opening it makes sure the structure has a Z-matrix and
// opens the Z-matrix builder on it; for a structure read by the Gaussian reader the dialog also
// shows the reader's controls (the data pages, the spectrum, the cell) and routes them back to it.
#pragma once

#include "import/Gaussian.h"

#include <wx/dialog.h>

class KorvixMolecule;
class kxWindowHost;
class wxButton;
class wxChoice;
class wxCommandEvent;

class QCModule : public wxDialog, public kxQCModuleHost {
public:
    // The module of the document's current structure; shown (with the builder it opens) when
    // `show` is set.
    QCModule(kxWindowHost* frame, KorvixMolecule* doc, const wxString& title, bool show);
    ~QCModule() override;

    void ToggleCell(wxCommandEvent& event);
    void ToggleCell(int id);
    // Called when the main window shows the module again; there is nothing to refresh.
    void Update_QCMod() {}
    void HideModule() override { Hide(); }

    bool gaussModule = false;
    kxWindowHost* frame;
    int busy = 1;
    KorvixMolecule* document;
    wxButton* densityButton = nullptr;
    wxChoice* pageChoice = nullptr;
    wxButton* spectraButton = nullptr;
    wxButton* cellButton = nullptr;
    wxButton* closeButton = nullptr;

private:
    gaussian* Reader() const;
    void AddControls(const kxQCControls& c);
    int closing_ = 0;
};
