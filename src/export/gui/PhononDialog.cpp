/*
 * Shows the job text of a phonon set-up for one document and has the set-up save it on request.
 * The setup member is constructed first, and its locked flag decides between the full window and
 * one holding just a Close button. Close and the title bar hide the dialog, so kxFindPhononSetup
 * can still find it among its parent's children. It is destroyed when its document closes.
 */
#include "export/gui/PhononDialog.h"

#include "document/Korvix_molecule.h"
#include "document/gui/kxWindowHost.h"
#include "export/gui/VaspJobDialog.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

phononExport* kxFindPhononSetup(wxWindow* parent, KorvixMolecule* document)
{
    // A null document is refused because a dialog whose document has closed holds a null molecule
    // and would compare equal to it.
    if (!parent || !document) return nullptr;
    for (wxWindow* w : parent->GetChildren())
        // A dialog replaced by a newer one waits for deletion and no longer counts.
        if (auto* d = dynamic_cast<phononExport*>(w);
            d && d->molecule == document && !d->IsBeingDeleted() && !wxPendingDelete.Member(d))
            return d;
    return nullptr;
}

phononExport::phononExport(kxWindowHost* frame, KorvixMolecule* molecule, const wxString& title)
    : wxDialog(frame ? frame->HostWindow() : nullptr, wxID_ANY, title, wxPoint(10, 20), wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE),
      frame(frame),
      molecule(molecule),
      setup(frame, molecule)
{
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Hide(); });
    // The callback captures this, so the destructor has to unsubscribe before the object is gone.
    if (frame)
        closing_ = frame->SubscribeDocClosing([this](KorvixMolecule* doc) {
            if (doc != this->molecule) return;
            Hide();
            // Destroy deletes a top-level window later, from idle time, so the pointer is cleared
            // for the time in between.
            this->molecule = nullptr;
            Destroy();
        });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Hide(); }, wxID_CANCEL);
    if (setup.locked) {
        // No INCAR (the message said so): nothing to set up, only the way out.
        auto* top = new wxBoxSizer(wxVERTICAL);
        top->Add(new wxButton(this, wxID_CANCEL, "Close"), 0, wxALL, 10);
        SetSizerAndFit(top);
        if (frame) Move(frame->Get_OptPosition(GetSize().x, GetSize().y));
        // symLabel and jobText are still null on this path, and the Save handler is not bound.
        return;
    }

    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* found = new wxBoxSizer(wxHORIZONTAL);
    found->Add(new wxStaticText(this, wxID_ANY, "Symmetry found: "), 0, wxALL, 2);
    symLabel = new wxStaticText(this, wxID_ANY, setup.symLabel);
    found->Add(symLabel, 0, wxALL, 2);
    top->Add(found);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    jobText = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(250, 150),
                             wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL);
    row->Add(jobText, 0, wxALL, 3);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(new wxButton(this, ID_VASPJOB_SAVE_INCAR, "Save"), 0, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Close"), 0, wxALL, 5);
    row->Add(buttons);
    top->Add(row);
    SetSizer(top);
    top->Fit(this);
    top->SetSizeHints(this);
    if (frame) {
        const wxSize size = GetSize();
        Move(frame->Get_OptPosition(size.x, size.y));
    }
    Bind(wxEVT_BUTTON, &phononExport::Init_Phon, this, ID_VASPJOB_SAVE_INCAR);
}

phononExport::~phononExport()
{
    // closing_ stays 0 when there was no host window to subscribe to.
    if (frame && closing_) frame->UnsubscribeDocClosing(closing_);
}

void phononExport::Init_Phon(wxCommandEvent& event)
{
    if (setup.locked) return;
    setup.Init_Phon();
    if (jobText) jobText->ChangeValue(setup.jobText);
    // An event with another id ends here, with the text refreshed and nothing written.
    if (event.GetId() != ID_VASPJOB_SAVE_INCAR) return;
    // When Save returns false the dialog stays open, so the user can try again.
    if (setup.Save()) Hide();
}
