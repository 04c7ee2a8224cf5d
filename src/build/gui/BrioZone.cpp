/*
 * Does the zone calculation in the constructor, before any control exists, so a failed build
 * leaves an empty dialog that is never shown. The document-closing subscription taken first is
 * given back in the destructor.
 */
#include "build/gui/BrioZone.h"

#include "build/BrillouinZone.h"
#include "document/Korvix_molecule.h"
#include "document/gui/kxWindowHost.h"
#include "model/MolHelp.h"

#include <wx/button.h>
#include <wx/sizer.h>

BrioZone::BrioZone(kxWindowHost* frame, KorvixMolecule* doc)
    : wxDialog(frame ? frame->HostWindow() : nullptr, wxID_ANY, "BrillouinZone", wxPoint(10, 10)), doc(doc),
      frame(frame)
{
    // The callback captures this, so it must not outlive the dialog.
    if (frame)
        closing_ = frame->SubscribeDocClosing([this](KorvixMolecule* d) {
            // Once doc is null, a null argument would compare equal to it, hence the separate
            // test.
            if (!d || d != this->doc) return;
            Hide();
            this->doc = nullptr;
        });
    mol* m = doc ? doc->CurMol() : nullptr;
    // Without a zone (no zone lines, or no corner generator) the person was told why; no window.
    if (!frame || !m || kxBuild_BrillouinZone(frame->helper.get(), m) != ZONE_BUILT) return;

    auto* main = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxButton(this, wxID_OK, "Close"), 0, wxALL, 2);
    main->Add(row, 0, wxALIGN_CENTER);
    SetSizer(main);
    main->Fit(this);
    main->SetSizeHints(this);
    SetPosition(frame->Get_OptPosition(GetSize().GetWidth(), GetSize().GetHeight()));
    Bind(wxEVT_BUTTON, &BrioZone::BrioAction, this);
    Show();
}

BrioZone::~BrioZone()
{
    // closing_ stays 0 when there was no frame to subscribe to.
    if (frame && closing_) frame->UnsubscribeDocClosing(closing_);
}

void BrioZone::BrioAction(wxCommandEvent& event)
{
    if (event.GetId() == wxID_OK) Hide();
}
