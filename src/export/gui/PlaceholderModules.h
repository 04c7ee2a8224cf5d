// The LMTO and extended-Hueckel module dialogs. Neither writes an input: the LMTO dialog offers a
// scratch text area with Save and Close, the extended-Hueckel one says so and has a Close button.
#pragma once

#include <wx/dialog.h>

class KorvixMolecule;
class PrefsData;
class kxWindowHost;
class molhelp;
class wxButton;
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
    // Built hidden, beside the main window: a line that says no input is written, and Close.
    ehtExport(kxWindowHost* frame, KorvixMolecule* molecule, const wxString& title);

    // Every control event; Close (and Escape) hides the window.
    void Panel_Action(wxCommandEvent& event);

    wxButton* closeButton = nullptr;
    kxWindowHost* frame;
    KorvixMolecule* molecule;
};
