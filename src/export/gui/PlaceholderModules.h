// The LMTO and extended-Hueckel module dialogs. Neither writes an input: the LMTO dialog offers a
// scratch text area with Save and Close, the extended-Hueckel one is an empty window.
#pragma once

#include <wx/dialog.h>

class KorvixMolecule;
class PrefsData;
class kxWindowHost;
class molhelp;
class wxTextCtrl;

enum { ID_LMTO_SAVE = 6689 };

class lmtoExport : public wxDialog {
public:
    // Built hidden.
    lmtoExport(kxWindowHost* frame, KorvixMolecule* molecule, const wxString& title);

    // Every button: the text area is emptied; Close hides the dialog; Save says that no LMTO
    // input is written and hides it.
    void Init_LMTO(wxCommandEvent& event);

    int building = 1;
    wxTextCtrl* inputText;
    kxWindowHost* frame;
    KorvixMolecule* molecule;
    molhelp* helper;
    PrefsData* prefs;
};

class ehtExport : public wxDialog {
public:
    // Built hidden, 800 x 630, without controls.
    ehtExport(kxWindowHost* frame, KorvixMolecule* molecule, const wxString& title);

    // Every control event; nothing is done.
    void Panel_Action(wxCommandEvent& event);

    kxWindowHost* frame;
    KorvixMolecule* molecule;
};
