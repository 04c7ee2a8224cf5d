/*
 * Lets the person pick a center, a corner and a number of steps, and keeps the buttons in line
 * with those inputs. Text and button events go through Panel_Action, list selections through
 * Panel_Action2, and both end in UpdateMake, which works out anew whether Make may be pressed. The
 * current record is fetched from the document at each event rather than stored, so a change of
 * record is noticed at the next one.
 */
#include "build/gui/ReRangeMod.h"

#include "base/kxUi.h"
#include "build/ReRangeCore.h"
#include "document/Korvix_molecule.h"
#include "document/gui/kxWindowHost.h"
#include "document/kxFrameOps.h"
#include "model/MolHelp.h"
#include "model/mol.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

ReRangeMod::ReRangeMod(kxWindowHost* frame, KorvixMolecule* doc)
    : wxDialog(frame ? frame->HostWindow() : nullptr, wxID_ANY, "ReRange Module", wxPoint(10, 20), wxSize(800, 630)),
      frame(frame), doc(doc)
{
    auto* main = new wxBoxSizer(wxVERTICAL);
    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    // Both lists come from this one helper, so they share their style; each allows a single
    // selected row.
    auto list = [&](int id, const char* column) {
        auto* l = new wxListCtrl(this, id, wxDefaultPosition, wxSize(60, 120),
                                 wxLC_REPORT | wxLC_SINGLE_SEL | wxSUNKEN_BORDER);
        l->InsertColumn(0, column, wxLIST_FORMAT_LEFT, 51);
        lists->Add(l, 0, wxALL, 5);
        return l;
    };
    centerList = list(ID_RERANGE_CENTER_LIST, "Center");
    cornerList = list(ID_RERANGE_CORNER_LIST, "Corner");
    const wxArrayString items = kxReRangeItems(frame, doc);
    // The same entries go into both lists in the same order, so row i means the same in each.
    for (size_t i = 0; i < items.GetCount(); ++i) {
        centerList->InsertItem(long(i), items[i]);
        cornerList->InsertItem(long(i), items[i]);
    }
    main->Add(lists, 0, wxALIGN_CENTER);
    auto* steps = new wxBoxSizer(wxHORIZONTAL);
    steps->Add(new wxStaticText(this, wxID_ANY, "Nb. of Steps:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    stepsText = new wxTextCtrl(this, ID_RERANGE_STEPS, "", wxDefaultPosition, wxSize(120, 30));
    steps->Add(stepsText, 0, wxALL, 5);
    main->Add(steps, 0, wxALIGN_CENTER);
    stripButton = new wxButton(this, ID_RERANGE_STRIP_CELL, "Strip Cell");
    main->Add(stripButton, 0, wxALIGN_CENTER | wxALL, 5);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, ID_RERANGE_CLOSE, "Close"), 0, wxALL, 5);
    makeButton = new wxButton(this, ID_RERANGE_MAKE, "Make");
    // Make starts disabled, as nothing is selected and the steps field is empty.
    makeButton->Disable();
    buttons->Add(makeButton, 0, wxALL, 5);
    main->Add(buttons, 0, wxALIGN_CENTER);
    SetSizer(main);
    main->Fit(this);
    main->SetSizeHints(this);
    if (frame) SetPosition(frame->Get_OptPosition(GetSize().GetWidth(), GetSize().GetHeight()));
    // Without a cell there is nothing to strip or re-range.
    mol* m = doc ? doc->CurMol() : nullptr;
    if (!m || !m->cell) stripButton->Disable();

    // Bound only after the controls exist, because the handlers use the lists, the field and the
    // button without testing for null.
    Bind(wxEVT_TEXT, &ReRangeMod::Panel_Action, this);
    Bind(wxEVT_BUTTON, &ReRangeMod::Panel_Action, this);
    Bind(wxEVT_LIST_ITEM_SELECTED, &ReRangeMod::Panel_Action2, this);
    if (frame)
        closing_ = frame->SubscribeDocClosing([this](KorvixMolecule* d) {
            // Clearing doc also makes UpdateMake find no record, so a later event cannot enable
            // Make again. Close still works, since hiding needs no document.
            if (!d || d != this->doc) return;
            Hide();
            this->doc = nullptr;
            stripButton->Disable();
            makeButton->Disable();
        });
}

ReRangeMod::~ReRangeMod()
{
    // Ends the subscription whose callback refers to this window; 0 stands for none.
    if (frame && closing_) frame->UnsubscribeDocClosing(closing_);
}

// The record and its cell are tested first, so the readiness check is reached only when there is a
// cell to work on.
void ReRangeMod::UpdateMake()
{
    mol* m = doc ? doc->CurMol() : nullptr;
    makeButton->Enable(m && m->cell &&
                       kxReRangeMakeReady(centerList->GetSelectedItemCount() > 0,
                                          cornerList->GetSelectedItemCount() > 0, stepsText->GetValue()));
}

void ReRangeMod::Panel_Action(wxCommandEvent& event)
{
    mol* m = doc ? doc->CurMol() : nullptr;
    // Runs for every text change and button press, before the action itself, so Strip Cell works
    // after this call. It needs both a record and a frame.
    if (m && frame) kxReRangeMatrices(frame->helper.get(), m);
    switch (event.GetId()) {
    case ID_RERANGE_MAKE:
        ReRangeMe();
        break;
    case ID_RERANGE_STRIP_CELL:
        if (m && frame) {
            kxStripCell(frame->helper.get(), m);
            // The hidden face copies leave the picture now, not at the next drag.
            kxOps(frame).DrawFrame();
        }
        break;
    case ID_RERANGE_CLOSE:
        Hide();
        break;
    default:
        break;
    }
    // Reached after each case, because an action may have changed the record that the state of
    // Make depends on.
    UpdateMake();
}

void ReRangeMod::Panel_Action2(wxListEvent&) { UpdateMake(); }

void ReRangeMod::ReRangeMe() { kxGetUi().Message("ReArange"); }
