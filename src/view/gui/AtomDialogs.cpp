/*
 * Shows two tool dialogs that turn their controls into plain data and leave the work on the
 * molecule to the kxAtom functions. CalcAtom is built with its handlers held back by the building
 * flag; Set_AtomDial then fills the element list, restores the range defaults and opens that gate.
 * From then on a button click arrives in Auto_Atom, which takes a snapshot of the controls through
 * Form where the action needs one and passes it on with the host. kxRunAtomKeyDialog stands apart:
 * it is modal, shows one tick box per row and writes the ticks back only after "Apply".
 */
#include "view/gui/AtomDialogs.h"

#include "document/gui/kxWindowHost.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/radiobox.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

wxButton* AtomDialogsButton(wxWindow* parent, wxSizer* row, int id, const wxString& label)
{
    auto* b = new wxButton(parent, id, label);
    row->Add(b, 0, wxALL, 5);
    return b;
}

// A row "min <axis>" [field] "max <axis>" [field].
void RangeRow(wxWindow* parent, wxSizer* top, const wxString& axis, wxCheckBox** minBox, wxTextCtrl** minText,
              wxCheckBox** maxBox, wxTextCtrl** maxText)
{
    // The four controls go back to the caller through the pointer arguments, so the dialog keeps
    // them as members for Form to read; the parent window owns and deletes them.
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    *minBox = new wxCheckBox(parent, wxID_ANY, "min " + axis);
    *minText = new wxTextCtrl(parent, wxID_ANY, "0.5", wxDefaultPosition, wxSize(50, 30));
    *maxBox = new wxCheckBox(parent, wxID_ANY, "max " + axis);
    *maxText = new wxTextCtrl(parent, wxID_ANY, "3.0", wxDefaultPosition, wxSize(50, 30));
    // The casts give the braced list one element type; check boxes and text fields mixed would not
    // let the compiler deduce it.
    for (wxWindow* w : {static_cast<wxWindow*>(*minBox), static_cast<wxWindow*>(*minText),
                        static_cast<wxWindow*>(*maxBox), static_cast<wxWindow*>(*maxText)})
        row->Add(w, 0, wxALL, 5);
    top->Add(row);
}

}  // namespace

// A null host is accepted: the dialog then has no parent and keeps its default position, and
// Auto_Atom ignores its clicks.
CalcAtom::CalcAtom(kxWindowHost* host, const wxString& title)
    : wxDialog(host ? host->HostWindow() : nullptr, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, kxToolDialogStyle),
      frame(host)
{
    building = 1;
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* row1 = new wxBoxSizer(wxHORIZONTAL);
    typeList = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(60, 140),
                              wxLC_REPORT | wxLC_SINGLE_SEL | wxSUNKEN_BORDER);
    typeList->InsertColumn(0, "Atom A");
    typeList->SetColumnWidth(0, 42);
    row1->Add(typeList, 0, wxALL, 5);
    auto* column = new wxBoxSizer(wxVERTICAL);
    useSelectedBox = new wxCheckBox(this, wxID_ANY, "Use Selected Atom as A");
    column->Add(useSelectedBox, 0, wxALL, 5);
    // Form passes on the position of the chosen entry, not its text, so the order here is part of
    // the contract with kxAtomSelectMake: "Line" is 0, "Hide" is 4 and "Unset Track" is 7. The
    // count 8 in the next call must match this array.
    const wxString options[] = {"Line", "Ball&Stick", "Spacefill", "Mod. B&S", "Hide", "Show", "Set Track", "Unset Track"};
    optionsBox = new wxRadioBox(this, wxID_ANY, "Options", wxDefaultPosition, wxDefaultSize, 8, options, 2,
                                wxRA_SPECIFY_COLS);
    optionsBox->SetSelection(0);
    column->Add(optionsBox, 0, wxALL, 5);
    row1->Add(column);
    top->Add(row1);

    top->Add(new wxStaticText(this, wxID_ANY, "Use"), 0, wxALL, 5);
    RangeRow(this, top, "x", &minXBox, &minXText, &maxXBox, &maxXText);
    RangeRow(this, top, "y", &minYBox, &minYText, &maxYBox, &maxYText);
    RangeRow(this, top, "z", &minZBox, &minZText, &maxZBox, &maxZText);
    RangeRow(this, top, "dr", &minRBox, &minRText, &maxRBox, &maxRText);

    auto* row7 = new wxBoxSizer(wxHORIZONTAL);
    useAllBox = new wxCheckBox(this, wxID_ANY, "Use All");
    exclusiveBox = new wxCheckBox(this, wxID_ANY, "Exlusive Range");
    row7->Add(useAllBox, 0, wxALL, 5);
    row7->Add(exclusiveBox, 0, wxALL, 5);
    top->Add(row7);

    auto* row8 = new wxBoxSizer(wxHORIZONTAL);
    AtomDialogsButton(this, row8, ID_ATOMDIALOG_MAKE, "Make");
    top->Add(row8, 0, wxALIGN_CENTER);

    auto* row9 = new wxBoxSizer(wxVERTICAL);
    AtomDialogsButton(this, row9, ID_ATOMDIALOG_SHIFT_ORIGIN, "Shift Selected Atom in Origin and the Rest");
    AtomDialogsButton(this, row9, ID_ATOMDIALOG_SHIFT_ATOMS, "Shift Only Selected Atom in Origin");
    top->Add(row9, 0, wxALIGN_CENTER);

    auto* row10 = new wxBoxSizer(wxVERTICAL);
    inXBox = new wxCheckBox(this, wxID_ANY, "in X");
    inYBox = new wxCheckBox(this, wxID_ANY, "in Y");
    inZBox = new wxCheckBox(this, wxID_ANY, "in Z");
    // The three axes start ticked here, and Set_AtomDial does not touch them, so the user's choice
    // survives a refill.
    for (wxCheckBox* b : {inXBox, inYBox, inZBox}) {
        b->SetValue(true);
        row10->Add(b, 0, wxALL, 5);
    }
    AtomDialogsButton(this, row10, ID_ATOMDIALOG_CENTER_PBC, "Shift Atoms in Center (PBC)");
    AtomDialogsButton(this, row10, ID_ATOMDIALOG_CENTER, "Shift Atoms in Center");
    top->Add(row10, 0, wxALIGN_CENTER);

    auto* row11 = new wxBoxSizer(wxHORIZONTAL);
    AtomDialogsButton(this, row11, ID_ATOMDIALOG_CLOSE, "Close");
    top->Add(row11, 0, wxALIGN_RIGHT);

    SetSizer(top);
    SetAutoLayout(true);
    // Fit comes before the position is asked for, because Get_OptPosition works from the final
    // width and height.
    top->Fit(this);
    top->SetSizeHints(this);
    const wxSize size = GetSize();
    if (frame) Move(frame->Get_OptPosition(size.GetWidth(), size.GetHeight()));
    // One binding covers the whole id range, both ends included, so the button ids must stay
    // consecutive from ID_ATOMDIALOG_MAKE to ID_ATOMDIALOG_CLOSE; a new button outside the range
    // would never reach Auto_Atom.
    Bind(wxEVT_BUTTON, &CalcAtom::Auto_Atom, this, ID_ATOMDIALOG_MAKE, ID_ATOMDIALOG_CLOSE);
    // The handlers act once Set_AtomDial has filled the dialog.
}

// Must run once before the dialog reacts to anything, and can be called again to refresh it. The
// options, "Use Selected Atom as A", the exclusive box and the axis boxes keep their state.
// Without a host or an active document the element list stays empty, but the dialog still becomes
// active.
void CalcAtom::Set_AtomDial()
{
    typeList->DeleteAllItems();
    KorvixMolecule* doc = frame ? frame->Get_Actmol() : nullptr;
    if (doc && frame) {
        const std::vector<wxString> symbols = kxShownElementSymbols(*frame, doc);
        // The row number equals the index in the symbol list, which is what lets Form hand over a
        // bare row instead of a symbol.
        for (size_t n = 0; n < symbols.size(); ++n) typeList->InsertItem(long(n), symbols[n]);
    }
    for (wxTextCtrl* t : {minXText, minYText, minZText, minRText}) t->SetValue("0.5");
    for (wxTextCtrl* t : {maxXText, maxYText, maxZText, maxRText}) t->SetValue("3.0");
    for (wxCheckBox* b : {minXBox, maxXBox, minYBox, maxYBox, minZBox, maxZBox, useAllBox}) b->SetValue(false);
    // Only the two "dr" limits start ticked, so a fresh dialog limits by 0.5 to 3.0 in "dr" and
    // leaves x, y and z open.
    minRBox->SetValue(true);
    maxRBox->SetValue(true);
    building = 0;
}

kxAtomSelectForm CalcAtom::Form() const
{
    kxAtomSelectForm f;
    f.option = optionsBox->GetSelection();
    // The search starts before the first row and gives -1 when no row is selected, so users of the
    // form must expect a negative row.
    f.elementRow = int(typeList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
    f.useSelected = useSelectedBox->GetValue();
    f.minX = minXBox->GetValue();
    f.maxX = maxXBox->GetValue();
    f.minY = minYBox->GetValue();
    f.maxY = maxYBox->GetValue();
    f.minZ = minZBox->GetValue();
    f.maxZ = maxZBox->GetValue();
    f.minR = minRBox->GetValue();
    f.maxR = maxRBox->GetValue();
    // The limits travel as raw text; nothing is parsed or checked here, so an empty or non-numeric
    // field reaches the receiver as typed.
    f.minXText = minXText->GetValue();
    f.maxXText = maxXText->GetValue();
    f.minYText = minYText->GetValue();
    f.maxYText = maxYText->GetValue();
    f.minZText = minZText->GetValue();
    f.maxZText = maxZText->GetValue();
    f.minRText = minRText->GetValue();
    f.maxRText = maxRText->GetValue();
    f.useAll = useAllBox->GetValue();
    f.exclusive = exclusiveBox->GetValue();
    f.inX = inXBox->GetValue();
    f.inY = inYBox->GetValue();
    f.inZ = inZBox->GetValue();
    return f;
}

void CalcAtom::Auto_Atom(wxCommandEvent& event)
{
    // Until the first Set_AtomDial even "Close" is ignored, since this test stands ahead of the
    // switch.
    if (building || !frame) return;
    switch (event.GetId()) {
    case ID_ATOMDIALOG_MAKE: kxAtomSelectMake(*frame, Form()); break;
    case ID_ATOMDIALOG_SHIFT_ORIGIN: kxAtomShiftOrigin(*frame); break;
    case ID_ATOMDIALOG_SHIFT_ATOMS: kxAtomShiftAtoms(*frame); break;
    case ID_ATOMDIALOG_CENTER_PBC: kxAtomCentrePeriodic(*frame, Form()); break;
    case ID_ATOMDIALOG_CENTER: kxAtomCentrePicked(*frame); break;
    // Hiding keeps the window and its settings alive, so the same dialog can be shown again.
    case ID_ATOMDIALOG_CLOSE: Hide(); break;
    default: break;
    }
}

// The rows are read to build the boxes and are written only after "Apply"; cancelling leaves them
// as they were. An empty vector gives an empty list, and "Apply" still returns true.
bool kxRunAtomKeyDialog(wxWindow* parent, std::vector<kxAtomKeyRow>& rows)
{
    wxDialog dialog(parent, wxID_ANY, "Atom Key", wxDefaultPosition, wxDefaultSize, kxToolDialogStyle);
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row1 = new wxBoxSizer(wxHORIZONTAL);
    auto* scroll = new wxScrolledWindow(&dialog, wxID_ANY, wxDefaultPosition, wxSize(150, 200),
                                        wxVSCROLL | wxHSCROLL);
    scroll->SetBackgroundColour(*wxLIGHT_GREY);
    row1->Add(scroll, 0, wxALL, 5);
    top->Add(row1);
    auto* row2 = new wxBoxSizer(wxHORIZONTAL);
    // The standard ids let wxDialog end the modal loop by itself, so no handlers are bound here.
    row2->Add(new wxButton(&dialog, wxID_CANCEL, "Cancel"), 0, wxALL, 5);
    row2->Add(new wxButton(&dialog, wxID_OK, "Apply"), 0, wxALL, 5);
    top->Add(row2);
    std::vector<wxCheckBox*> boxes;
    for (size_t i = 0; i < rows.size(); ++i) {
        // The boxes are placed by hand, 30 pixels apart: row 0 sits at y = 5 and row 3 at y = 95.
        // They are children of the scrolled window, so they move with it.
        auto* box = new wxCheckBox(scroll, wxID_ANY, rows[i].symbol, wxPoint(5, int(30 * i) + 5), wxSize(120, 30));
        box->SetValue(rows[i].ticked);
        boxes.push_back(box);
    }
    // The vertical step is 180 pixels, so the scrollable height is 180 times the units that
    // kxAtomKeyScrollUnits gives for the row count.
    scroll->SetScrollbars(130, 180, 1, kxAtomKeyScrollUnits(int(rows.size())), 0, 0);
    scroll->Show();
    dialog.SetSizer(top);
    top->Fit(&dialog);
    if (dialog.ShowModal() != wxID_OK) return false;
    // boxes[i] belongs to rows[i] because both were walked in the same order. The boxes are still
    // alive after ShowModal, as the dialog on the stack destroys them only on return.
    for (size_t i = 0; i < rows.size(); ++i) rows[i].ticked = boxes[i]->GetValue();
    return true;
}
