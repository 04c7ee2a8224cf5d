/*
 * Lays out the editor window: a table of eight columns, a field for the atom type and three alike
 * rows for distance, angle and dihedral. The constructor creates the controls, binds the events,
 * places the window and then calls UpdateMat, which disables the inputs; clearing busy comes last.
 * Respond_Action ends the window in the way that fits how it was opened.
 */
#include "build/gui/ZMatEdit.h"

#include "document/gui/kxWindowHost.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

ZMatEdit::ZMatEdit(mol* structure, KorvixMolecule* doc, kxWindowHost* frame)
    : wxDialog(frame ? frame->HostWindow() : nullptr, wxID_ANY, "Z-Matrix Editor", wxDefaultPosition, wxDefaultSize,
               kxToolDialogStyle),
      doc(doc),
      structure(structure)
{
    auto* box = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    table = new wxListCtrl(this, ID_ZMATEDIT_LIST, wxDefaultPosition, wxSize(350, 120),
                           wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_SUNKEN);
    const char* names[] = {"N", "A", "B", "Dist", "C", "Angle", "D", "Dihed"};
    const int widths[] = {35, 35, 35, 55, 35, 60, 35, 60};
    // The names and widths are matched by position, so both arrays need an entry for each of the
    // eight columns.
    for (int c = 0; c < 8; ++c) table->InsertColumn(c, names[c], wxLIST_FORMAT_LEFT, widths[c]);
    top->Add(table, 0, wxALL, 2);
    box->Add(top, 0);

    const wxSize cell(50, 30), wide(80, 30);
    auto* typeRow = new wxBoxSizer(wxHORIZONTAL);
    typeRow->Add(new wxStaticText(this, wxID_ANY, "Atomtype:", wxDefaultPosition, wide), 0, wxALL, 2);
    fields[0] = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, cell);
    typeRow->Add(fields[0], 0, wxALL, 2);
    box->Add(typeRow, 0);

    const char* rowNames[] = {"Distance from", "Angle from", "Dihedral from"};
    const char* toNames[] = {"to 1:", "to 2,1:", "to 3,2,1:"};
    const int refIds[] = {6618, 6619, 6620};
    const int changeIds[] = {ID_ZMATEDIT_CHANGE_DIST, ID_ZMATEDIT_CHANGE_ANGLE, ID_ZMATEDIT_CHANGE_DIHED};
    // Row r puts its reference in fields[1 + 2r] and its value in fields[2 + 2r]: the distance
    // takes 1 and 2, the angle 3 and 4, the dihedral 5 and 6. With the atom type in 0 this fills
    // all seven slots.
    for (int r = 0; r < 3; ++r) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new wxStaticText(this, wxID_ANY, rowNames[r], wxDefaultPosition, wide), 0, wxALL, 2);
        fields[1 + 2 * r] = new wxTextCtrl(this, refIds[r], "", wxDefaultPosition, cell, wxTE_PROCESS_ENTER);
        row->Add(fields[1 + 2 * r], 0, wxALL, 2);
        row->Add(new wxStaticText(this, wxID_ANY, toNames[r], wxDefaultPosition, cell), 0, wxALL, 2);
        fields[2 + 2 * r] = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, cell);
        row->Add(fields[2 + 2 * r], 0, wxALL, 2);
        statics[r] = new wxCheckBox(this, wxID_ANY, "Static");
        row->Add(statics[r], 0, wxALL, 2);
        change[r] = new wxButton(this, changeIds[r], "Change");
        row->Add(change[r], 0, wxALL, 4);
        box->Add(row, 0);
    }
    auto* last = new wxBoxSizer(wxHORIZONTAL);
    last->Add(new wxButton(this, ID_ZMATEDIT_CLOSE, "Close"), 0, wxALL, 4);
    box->Add(last, 0);

    Bind(wxEVT_BUTTON, &ZMatEdit::Respond_Action, this, ID_ZMATEDIT_CLOSE);
    // Binds the id range 6725 to 6727, so the three button ids must stay consecutive.
    Bind(wxEVT_BUTTON, &ZMatEdit::Respond_Action, this, ID_ZMATEDIT_CHANGE_DIST, ID_ZMATEDIT_CHANGE_DIHED);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &ZMatEdit::Respond_ActionL, this, ID_ZMATEDIT_LIST);
    SetSizer(box);
    box->Fit(this);
    box->SetSizeHints(this);
    if (frame) SetPosition(frame->Get_OptPosition(GetSize().GetWidth(), GetSize().GetHeight()));
    UpdateMat();
    busy = 0;
}

// Needs every field and box to exist, as the pointers are used untested; hence the call at the end
// of the constructor.
void ZMatEdit::UpdateMat()
{
    for (wxTextCtrl* f : fields) f->Disable();
    for (wxCheckBox* s : statics) s->Disable();
}

void ZMatEdit::Respond_Action(wxCommandEvent& event)
{
    if (busy || event.GetId() != ID_ZMATEDIT_CLOSE) return;
    // EndModal is valid only while ShowModal is running; a window opened with Show is hidden
    // instead.
    if (IsModal())
        EndModal(wxID_CLOSE);
    else
        Hide();
}

void ZMatEdit::Respond_ActionL(wxListEvent&) {}
