// The picking molecule builder window of a document ("New Molecule"): the element of the next
// atom, the chosen reference atoms and values, Accept and Delete for a loaded line, the list of
// lines and Finish. Everything it does is done by NewAMolCore (src/build); the window mirrors the
// core's state into its controls after every action.
#pragma once

#include "build/NewAMolCore.h"

#include <wx/dialog.h>

class KorvixMolecule;
class kvo_atom;
class kxWindowHost;
class wxButton;
class wxCommandEvent;
class wxListCtrl;
class wxListEvent;
class wxStaticText;
class wxTextCtrl;

class NewAMol : public wxDialog {
public:
    NewAMol(kxWindowHost* frame, KorvixMolecule* doc, const wxString& title);
    ~NewAMol() override;

    // A pick in the view while the builder takes picks.
    void CallBack(kvo_atom* atom, int x, int y);
    void Panel_Action(wxCommandEvent& event);
    // The buttons by identifier, and the main window's close request (ID_NEWMOL_CLOSE).
    void Panel_Action(int id);
    void Sel_MatItem(wxListEvent& event);
    // Shows the core's state.
    void Sync();

    NewAMolCore form;
    KorvixMolecule* document;
    kxWindowHost* frame;
    wxStaticText* promptText = nullptr;
    wxTextCtrl* fields[NF_COUNT] = {};
    wxButton* acceptButton = nullptr;
    wxButton* deleteButton = nullptr;
    wxListCtrl* lineList = nullptr;

private:
    int closing_ = 0;
    bool syncing_ = false;
};
