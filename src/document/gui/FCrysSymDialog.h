// FCrysSym: the space-group finder as a dialog. It shows the state of FCrysSymBase (start values,
// found values, the elements found) and hands its buttons to it; the accuracy box and the Equalize
// and Reset buttons stay disabled, "with lower spacegroup" is enabled by every element search and
// Convert by a successful brute-force search.
#pragma once

#include "document/FCrysSymBase.h"

#include <wx/dialog.h>

class kxWindowHost;
class wxButton;
class wxCheckBox;
class wxListCtrl;
class wxListEvent;
class wxStaticText;
class wxTextCtrl;

class FCrysSym : public wxDialog, public FCrysSymBase {
public:
    // Made hidden, placed beside the main window, with its start values filled.
    FCrysSym(kxWindowHost* frame, KorvixMolecule* doc, mol* m, const wxString& name, bool quiet);
    ~FCrysSym() override;

    kxWindowHost* host;
    wxStaticText* suggestLabel = nullptr;
    wxButton* searchButton = nullptr;
    wxButton* convertButton = nullptr;
    wxButton* equalizeButton = nullptr;
    wxButton* resetButton = nullptr;
    wxTextCtrl* accuracyBox = nullptr;
    wxTextCtrl* latticeBox = nullptr;
    wxTextCtrl* foundBox = nullptr;
    wxTextCtrl* startBox = nullptr;
    wxListCtrl* elemList = nullptr;
    wxCheckBox* lowerBox = nullptr;

    void Close_ModuleDialog() override;
    void Equalize_Atoms() override;
    void Show_State() override;

    // Activation of a row of the element list: its element is shown in the view.
    void ListAction(wxListEvent& event);

private:
    void OnButton(wxCommandEvent& event);
};
