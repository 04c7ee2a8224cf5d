/*
 * Fills the partly occupied sites of a crystal with whole atoms and reports what the cell then
 * holds. The constructor prepares this in steps, and an early return from it leaves notReady set,
 * so that ToggleCell ignores the buttons. The siteList used for the rows on show is the one
 * Do_Occupy later hands to the filling, together with the tolerance typed by then. Once the
 * document closes, doc and mol_ are null and the handlers do nothing.
 */
#include "build/gui/Occupation.h"

#include "build/OccupationCore.h"
#include "document/DocumentChanges.h"
#include "document/Korvix_molecule.h"
#include "model/MolHelp.h"
#include "model/mol.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"
#include "view/gui/kxViewHost.h"

#include <wx/button.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

Occupation::Occupation(Crystal* crystal, kxViewHost* frame, KorvixMolecule* doc)
    : wxDialog(frame ? frame->HostWindow() : nullptr, wxID_ANY, "Occupation", wxGetClientDisplayRect().GetPosition(),
               wxSize(400, 300), kxToolDialogStyle),
      doc(doc), mol_(doc ? doc->CurMol() : nullptr), frame(frame), crystal(crystal)
{
    // Bound handlers run ahead of wxDialog's own button handling, and ToggleCell does not skip the
    // event, so a button with the id wxID_CANCEL does not close the dialog.
    Bind(wxEVT_BUTTON, &Occupation::ToggleCell, this);
    Bind(wxEVT_CHECKBOX, &Occupation::ToggleCell, this);
    if (frame)
        closing_ = frame->SubscribeDocClosing([this](KorvixMolecule* d) {
            // Closings of other documents arrive here too and are passed over.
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
    // Made before the early returns below, so the field exists even when the dialog stays empty;
    // it is shown once the search gate has been passed.
    toleranceText = new wxTextCtrl(this, wxID_ANY, "0.001", wxDefaultPosition, wxSize(100, -1));
    toleranceText->Hide();
    SetSizer(main);
    if (!frame || !mol_ || !mol_->cell) return;

    siteList.Clear();
    if (!kxOccupationFinderGate(frame, doc, mol_)) return;

    // The sites the filling decides on; the whole ones are kept as they are.
    siteRows = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(360, 160),
                              wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_SUNKEN);
    siteRows->AppendColumn("Element", wxLIST_FORMAT_LEFT, 70);
    siteRows->AppendColumn("Site", wxLIST_FORMAT_LEFT, 190);
    siteRows->AppendColumn("Occupancy", wxLIST_FORMAT_LEFT, 90);
    const unsigned set = doc ? unsigned(doc->prefsIndex) : 0;
    // The rows are built once, with the fixed 0.001 that the field also starts with; a tolerance
    // typed later affects the filling but not this list.
    for (const kxOccupationSite& row : kxOccupationSiteList(mol_, siteList, 0.001)) {
        const long item = siteRows->InsertItem(siteRows->GetItemCount(), Symbol(row.type, set));
        siteRows->SetItem(item, 1,
                          wxString::Format("%.4f %.4f %.4f", row.position.x, row.position.y, row.position.z));
        siteRows->SetItem(item, 2, wxString::Format("%.4f", row.occupation));
    }
    rows[0]->Add(siteRows, 1, wxALL | wxEXPAND, 5);
    rows[1]->Add(new wxStaticText(this, wxID_ANY, "Tolerance:"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    toleranceText->Show();
    rows[1]->Add(toleranceText, 0, wxALL, 5);
    // The filling answers wxID_CANCEL; Escape keeps leading to Close.
    auto* occupy = new wxButton(this, wxID_CANCEL, "Occupy", wxDefaultPosition, wxSize(130, 30));
    rows[2]->Add(occupy, 0, wxALL, 5);
    resultText = new wxStaticText(this, wxID_ANY, "", wxDefaultPosition, wxSize(220, -1));
    rows[2]->Add(resultText, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    SetEscapeId(wxID_OK);
    auto* close = new wxButton(this, wxID_OK, "Close", wxDefaultPosition, wxSize(130, 30));
    rows[3]->Add(close, 0, wxALL, 5);
    close->SetFocus();
    // Fit comes before the placing, because Get_OptPosition is asked with the final size.
    main->Fit(this);
    main->SetSizeHints(this);
    SetPosition(frame->Get_OptPosition(GetSize().GetWidth(), GetSize().GetHeight()));
    notReady = 0;
}

// Falls back to the bare number when no preferences can be reached: type 8 is then shown as "8".
wxString Occupation::Symbol(int type, unsigned set) const
{
    if (frame && frame->atomPrefs && frame->atomPrefs->prefsData)
        return frame->atomPrefs->prefsData->Get_AtomSymbol(type, set).Strip(wxString::both);
    return wxString::Format("%d", type);
}

Occupation::~Occupation()
{
    // The subscribed callback holds this dialog's pointer, so it must not outlive it; closing_ is
    // 0 when no subscription was made.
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
    // When the filling reports failure, the document is not marked as edited, and the label and
    // the picture stay as they were.
    if (!kxDo_Occupy(*frame->helper, mol_, &siteList, tolerance, doc ? doc->prefsIndex : 0)) return;
    kxMarkDocumentEdited(doc);
    const unsigned set = doc ? unsigned(doc->prefsIndex) : 0;
    if (resultText)
        resultText->SetLabel("Cell: " + kxOccupationCounts(mol_, [&](int type) { return Symbol(type, set); }));
    frame->DrawFrame();
}

bool Occupation::test_pos(atomL* list, veca* position, int sortNumber, double tolerance)
{
    return position && kxOccupiedNear(list, *position, sortNumber, tolerance);
}
