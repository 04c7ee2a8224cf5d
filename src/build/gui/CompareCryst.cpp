/*
 * Lets the person compare the crystals of the open documents and merge one pair. A comparison
 * fills the choice control and offered_ side by side, and the merge turns the chosen entry back
 * into a pair through offered_. A pair's first member is an index into the frame's document list,
 * which is how the merged document becomes the active one afterwards. The check boxes are read at
 * the moment a button is pressed, so changing one does not alter a list already shown.
 */
#include "build/gui/CompareCryst.h"

#include "base/kxUi.h"
#include "document/Korvix_molecule.h"
#include "document/kxList.h"
#include "view/gui/kxViewHost.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>

CompareCryst::CompareCryst(kxViewHost* frame, KorvixMolecule* doc)
    : wxDialog(frame ? frame->HostWindow() : nullptr, wxID_ANY, "Compare Crystals", wxPoint(10, 10)), doc(doc),
      frame(frame)
{
    if (frame)
        closing_ = frame->SubscribeDocClosing([this](KorvixMolecule* d) {
            // After the document is gone doc is null, so a null argument is refused before the
            // comparison.
            if (!d || d != this->doc) return;
            Hide();
            this->doc = nullptr;
        });
    auto* main = new wxBoxSizer(wxVERTICAL);
    auto* row1 = new wxBoxSizer(wxHORIZONTAL);
    row1->Add(new wxButton(this, ID_COMPARE_ALL, "Compare All"), 0, wxALL, 2);
    pairChoice = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxSize(200, 30));
    // The placeholder takes entry 0, which is why real pairs start at entry 1.
    pairChoice->Append("Select");
    pairChoice->SetSelection(0);
    row1->Add(pairChoice, 0, wxALL, 2);
    main->Add(row1, 0, wxALIGN_LEFT);

    auto* row2 = new wxBoxSizer(wxHORIZONTAL);
    // The count is taken once, while the dialog is built: with fewer than two documents open at
    // that time the button is left out for the life of this dialog.
    if (frame && frame->docList && frame->docList->CountItems() > 1)
        row2->Add(new wxButton(this, ID_COMPARE_ASSIMILATE, "Assimilate"), 0, wxALL, 2);
    sortedCheck = new wxCheckBox(this, wxID_ANY, "Sorted");
    assimilatedCheck = new wxCheckBox(this, wxID_ANY, "Assimilated");
    useFirstCheck = new wxCheckBox(this, wxID_ANY, "Use First Cryst-Definition");
    for (wxCheckBox* c : {sortedCheck, assimilatedCheck, useFirstCheck}) row2->Add(c, 0, wxALL, 2);
    main->Add(row2, 0, wxALIGN_LEFT);

    auto* row3 = new wxBoxSizer(wxHORIZONTAL);
    closeButton = new wxButton(this, ID_COMPARE_CLOSE, "Close");
    row3->Add(closeButton, 0, wxALL, 2);
    main->Add(row3, 0, wxALIGN_LEFT);

    SetSizer(main);
    main->Fit(this);
    main->SetSizeHints(this);
    Bind(wxEVT_BUTTON, &CompareCryst::CompAction, this);
    if (frame) SetPosition(frame->Get_OptPosition(GetSize().GetWidth(), GetSize().GetHeight()));
    Show();
}

CompareCryst::~CompareCryst()
{
    // The subscribed callback holds this, so it is removed before the dialog is gone; 0 means
    // nothing was subscribed.
    if (frame && closing_) frame->UnsubscribeDocClosing(closing_);
}

void CompareCryst::CompAction(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case ID_COMPARE_ALL:
        Compare_All();
        break;
    case ID_COMPARE_ASSIMILATE:
        Assimilate();
        break;
    case ID_COMPARE_CLOSE:
        Hide();
        break;
    default:
        break;
    }
}

void CompareCryst::Compare_All()
{
    // offered_ and the choice are emptied together, because Assimilate relies on their entries
    // matching.
    offered_.clear();
    pairChoice->Clear();
    pairChoice->Append("Select");
    if (frame && frame->helper && frame->docList) {
        std::vector<KorvixMolecule*> docs;
        // Documents are collected in list order, so an index into docs is also an index into
        // docList.
        for (int k = 0; k < frame->docList->CountItems(); ++k) docs.push_back(frame->docList->ItemAt(k));
        const kxCrystalComparison result = kxCompareCrystals(*frame->helper, docs, useFirstCheck->GetValue());
        const bool common = assimilatedCheck->GetValue();
        // The order consists of indexes into result.pairs. Order {2, 0} puts pair 2 at entry 1 and
        // pair 0 at entry 2, with offered_[0] and offered_[1] to match.
        for (int k : kxCompareOrder(result.pairs, common, sortedCheck->GetValue())) {
            offered_.push_back(result.pairs[size_t(k)]);
            pairChoice->Append(kxCompareRow(result.pairs[size_t(k)], common));
        }
        if (result.unusable)
            kxGetUi().Message(wxString::Format("%d pair(s) left out: a crystal without a cell or without atoms.",
                                               result.unusable));
    }
    pairChoice->SetSelection(0);
}

void CompareCryst::Assimilate()
{
    const int selected = pairChoice->GetSelection();
    // Rejects no selection (-1), the placeholder (0) and entries past the end; entry 1 then maps
    // to offered_[0].
    if (selected <= 0 || size_t(selected) > offered_.size()) {
        kxGetUi().Message("Select Items first!");
        return;
    }
    const kxCrystalPair& pair = offered_[size_t(selected - 1)];
    if (!frame || kxAssimilateCrystal(*frame, pair, useFirstCheck->GetValue()) != ASSIMILATE_DONE) {
        kxGetUi().Message("Strange - Numbers too high?");
        return;
    }
    // The index and the pointer name the same document and have to change together before the
    // redraw.
    frame->canvas->actMolIndex = pair.first;
    frame->canvas->actMol = frame->docList->ItemAt(pair.first);
    frame->DrawFrame();
}
