#include "build/gui/Occupation.h"

#include "build/OccupationCore.h"
#include "document/Korvix_molecule.h"
#include "model/MolHelp.h"
#include "model/mol.h"
#include "view/gui/kxViewHost.h"

#include <wx/button.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

Occupation::Occupation(Crystal* crystal, kxViewHost* frame, KorvixMolecule* doc)
    : wxDialog(frame ? frame->HostWindow() : nullptr, wxID_ANY, "Occupation", wxGetClientDisplayRect().GetPosition(),
               wxSize(400, 300), wxCAPTION | wxCLIP_CHILDREN | wxFRAME_FLOAT_ON_PARENT),
      doc(doc), mol_(doc ? doc->CurMol() : nullptr), frame(frame), crystal(crystal)
{
    Bind(wxEVT_BUTTON, &Occupation::ToggleCell, this);
    Bind(wxEVT_CHECKBOX, &Occupation::ToggleCell, this);
    if (frame)
        closing_ = frame->SubscribeDocClosing([this](KorvixMolecule* d) {
            if (!d || d != this->doc) return;
            Hide();
            this->doc = nullptr;
            this->mol_ = nullptr;
        });

    auto* main = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* rows[4];
    for (wxBoxSizer*& r : rows) {
        r = new wxBoxSizer(wxHORIZONTAL);
        main->Add(r);
    }
    // The filling reads its tolerance from here; the field exists so that it never reads a missing
    // control.
    toleranceText = new wxTextCtrl(this, wxID_ANY, "0.001");
    toleranceText->Hide();
    SetSizer(main);
    if (!frame || !mol_ || !mol_->cell) return;

    siteList.Clear();
    if (!kxOccupationFinderGate(frame, doc, mol_)) return;
    auto* close = new wxButton(this, wxID_OK, "Close", wxDefaultPosition, wxSize(130, 30));
    rows[3]->Add(close, 0, wxALL, 5);
    close->SetFocus();
    main->Fit(this);
    main->SetSizeHints(this);
    SetPosition(frame->Get_OptPosition(GetSize().GetWidth(), GetSize().GetHeight()));
    notReady = 0;
}

Occupation::~Occupation()
{
    if (frame && closing_) frame->UnsubscribeDocClosing(closing_);
}

void Occupation::ToggleCell(wxCommandEvent& event)
{
    if (notReady || !mol_ || !mol_->cell) return;
    if (event.GetId() == wxID_OK)
        Hide();
    else if (event.GetId() == wxID_CANCEL)
        Do_Occupy();
}

void Occupation::Do_Occupy()
{
    if (!frame || !frame->helper || !mol_) return;
    const double tolerance = kxOccupationTolerance(toleranceText ? toleranceText->GetValue() : wxString());
    if (kxDo_Occupy(*frame->helper, mol_, &siteList, tolerance, doc ? doc->prefsIndex : 0)) frame->DrawFrame();
}

bool Occupation::test_pos(atomL* list, veca* position, int sortNumber, double tolerance)
{
    return position && kxOccupiedNear(list, *position, sortNumber, tolerance);
}
