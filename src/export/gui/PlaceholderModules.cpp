/*
 * Two small module dialogs that never write an input. Each builds its controls in the constructor,
 * moves to a position the host window gives for its size, and sends its button events to a single
 * handler that decides by the event's id. Leaving a dialog hides it and does not destroy it, so
 * the object lives on with its controls.
 */
#include "export/gui/PlaceholderModules.h"

#include "base/kxUi.h"
#include "document/gui/kxWindowHost.h"
#include "model/MolHelp.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// helper and prefs are plain pointers obtained from the host window, which this dialog does not
// delete. Both are null without a host, and prefs also when the host has no atom preferences. The
// initialisers read the frame parameter, not the member, so they do not depend on the order of the
// members.
lmtoExport::lmtoExport(kxWindowHost* frame, KorvixMolecule* molecule, const wxString& title)
    : wxDialog(frame ? frame->HostWindow() : nullptr, wxID_ANY, title, wxPoint(10, 20), wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE),
      frame(frame),
      molecule(molecule),
      helper(frame ? frame->helper.get() : nullptr),
      prefs(frame && frame->atomPrefs ? frame->atomPrefs->prefsData.get() : nullptr)
{
    building = 1;
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    inputText = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(190, 150),
                               wxTE_MULTILINE | wxHSCROLL);
    row->Add(inputText, 1, wxEXPAND | wxALL, 3);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(new wxButton(this, ID_LMTO_SAVE, "Save"), 0, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Close"), 0, wxALL, 5);
    row->Add(buttons);
    top->Add(row, 1, wxEXPAND);
    // Bound without an id, so Save and Close both arrive here. The handler does not skip the
    // event, so its own Hide is what closes the dialog.
    Bind(wxEVT_BUTTON, &lmtoExport::Init_LMTO, this);
    SetSizerAndFit(top);
    top->SetSizeHints(this);
    if (frame) Move(frame->Get_OptPosition(GetSize().x, GetSize().y));
    building = 0;
}

void lmtoExport::Init_LMTO(wxCommandEvent& event)
{
    // Guards against events sent while the constructor is still making the controls.
    if (building) return;
    // This runs before the id is looked at, so text typed here is lost on Close as well as on
    // Save.
    inputText->Clear();
    if (event.GetId() == wxID_CANCEL) Hide();
    if (event.GetId() == ID_LMTO_SAVE) {
        // Nothing is asked for: there is no LMTO input to write, and a file chooser would only
        // move the working folder.
        kxGetUi().Message("No LMTO input is written from this dialog; nothing was saved.");
        Hide();
    }
}

ehtExport::ehtExport(kxWindowHost* frame, KorvixMolecule* molecule, const wxString& title)
    : wxDialog(frame ? frame->HostWindow() : nullptr, wxID_ANY, title, wxPoint(10, 20), wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE),
      frame(frame),
      molecule(molecule)
{
    // The window writes nothing; it says so, and it can be left by its button or by Escape (the
    // Cancel identifier), also where no window manager draws a title bar to close it by.
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, "No extended-H\u00fcckel input is written from this window."), 0,
             wxALL, 10);
    closeButton = new wxButton(this, wxID_CANCEL, "Close");
    closeButton->SetDefault();
    top->Add(closeButton, 0, wxALIGN_RIGHT | wxALL, 10);
    SetEscapeId(wxID_CANCEL);
    SetSizerAndFit(top);
    // The position depends on the size, so this has to follow SetSizerAndFit.
    if (frame) Move(frame->Get_OptPosition(GetSize().x, GetSize().y));
    Bind(wxEVT_TEXT, &ehtExport::Panel_Action, this);
    Bind(wxEVT_BUTTON, &ehtExport::Panel_Action, this);
    Bind(wxEVT_CHOICE, &ehtExport::Panel_Action, this);
    Bind(wxEVT_CHECKBOX, &ehtExport::Panel_Action, this);
    Bind(wxEVT_RADIOBOX, &ehtExport::Panel_Action, this);
}

void ehtExport::Panel_Action(wxCommandEvent& event)
{
    // Events with another id are consumed without effect.
    if (event.GetId() == wxID_CANCEL) Hide();
}
