/*
 * Builds the controls of a crystal page and keeps them in step with a CrystPageCore, which holds
 * the state and does the work. An event normally runs SyncIn, one core call and SyncOut, so the
 * core sees what was typed and the page shows what the core made of it. The core can also start
 * either copy itself through the hooks set at the end of the constructor. Its busy flag makes the
 * event handlers return at once. Methods that show a state changed elsewhere skip SyncIn, since
 * that would overwrite the newer state with old control contents.
 */
#include "build/gui/CrystDial.h"

#include "document/Korvix_molecule.h"
#include "document/gui/kxWindowHost.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CrystDial::CrystDial(Crystal* crystal, kxWindowHost* frame, KorvixMolecule* doc, wxWindow* parent, int molIndex,
                     bool added)
    : wxPanel(parent, wxID_ANY), crystal(crystal), frame(frame)
{
    // The shift and rotation fields too on a low screen: a window too high for it scrolls.
    core = std::make_unique<CrystPageCore>(frame, doc, molIndex, added, true);
    // Holds off the event handlers until all controls exist, as SyncIn and SyncOut use the
    // choices, the check box and the list without null tests.
    core->busy = 1;
    const int latticeWidth = added ? 80 : 60;
    const int multWidth = added ? 70 : 60;

    // Makes a field with the core's text and files it under its number in fields; a number never
    // passed here stays null. Without wxTE_PROCESS_ENTER a field sends no wxEVT_TEXT_ENTER, so
    // fields made with enter false are read only when some other event runs SyncIn.
    auto text = [&](int which, int id, int width, bool enter) {
        fields[which] = new wxTextCtrl(this, id, core->text[which], wxDefaultPosition, wxSize(width, -1),
                                       enter ? wxTE_PROCESS_ENTER : 0);
        return fields[which];
    };
    auto label = [&](const wxString& t) { return new wxStaticText(this, wxID_ANY, t); };
    auto dashes = [&](int n) { return new wxStaticText(this, wxID_ANY, wxString('-', size_t(n))); };

    auto* main = new wxBoxSizer(wxVERTICAL);
    // The cell block.
    auto* cellBlock = new wxBoxSizer(wxVERTICAL);
    auto* r1 = new wxBoxSizer(wxHORIZONTAL);
    r1->Add(label("Space Group"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    r1->Add(text(CRYST_GROUP, ID_CRYST_INPUT, 90, true), 0, wxALL, 2);
    groupChoice = new wxChoice(this, ID_CRYST_SPACEGROUP, wxDefaultPosition, wxDefaultSize, kxCrystGroupItems());
    r1->Add(groupChoice, 0, wxALL, 2);
    cellBlock->Add(r1);
    cellBlock->Add(dashes(27), 0, wxALIGN_CENTER | wxALL, 1);
    auto* r3 = new wxBoxSizer(wxHORIZONTAL);
    r3->Add(label("Origin"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    r3->Add(text(CRYST_ORIGIN, ID_CRYST_INPUT, 40, true), 0, wxALL, 2);
    convertButton = new wxButton(this, ID_CRYST_CONVERT, "Convert");
    r3->Add(convertButton, 0, wxALL, 2);
    r3->Add(label("   Unique Axis"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    axisChoice = new wxChoice(this, ID_CRYST_AXIS, wxDefaultPosition, wxSize(70, 30));
    r3->Add(axisChoice, 0, wxALL, 2);
    cellBlock->Add(r3);
    cellBlock->Add(dashes(27), 0, wxALIGN_CENTER | wxALL, 1);
    auto* r5 = new wxBoxSizer(wxHORIZONTAL);
    r5->Add(label("lattice a / b / c"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    // These fields share ID_CRYST_INPUT with the group, origin and angle fields, so one binding
    // serves them all and the core is told the common id, not which field was used.
    for (int c : {CRYST_A, CRYST_B, CRYST_C}) r5->Add(text(c, ID_CRYST_INPUT, latticeWidth, true), 0, wxALL, 2);
    cellBlock->Add(r5);
    auto* r6 = new wxBoxSizer(wxHORIZONTAL);
    r6->Add(label("alpha / beta / gamma"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    for (int c : {CRYST_ALPHA, CRYST_BETA, CRYST_GAMMA})
        r6->Add(text(c, ID_CRYST_INPUT, latticeWidth, true), 0, wxALL, 2);
    cellBlock->Add(r6);
    main->Add(cellBlock);

    // The atom block.
    auto* atomBlock = new wxBoxSizer(wxVERTICAL);
    const bool small = frame && frame->smallScreen >= 1;  // a shorter list on a low screen
    // The condition reads as (!small || added) ? 220 : 140, so the list is shortened only on the
    // first page of a low screen.
    atomList = new wxListCtrl(this, ID_CRYST_ATOMLIST, wxDefaultPosition, wxSize(300, !small || added ? 220 : 140),
                              wxLC_REPORT | wxBORDER_SUNKEN);
    const char* heads[] = {"Atom", "X", "Y", "Z", "Occ"};
    const int widths[] = {51, 60, 60, 60, 50};
    for (int k = 0; k < 5; ++k) atomList->InsertColumn(k, heads[k], wxLIST_FORMAT_LEFT, widths[k]);
    atomBlock->Add(atomList, 0, wxALL, 6);
    atomBlock->Add(text(CRYST_ATOM_ENTRY, ID_CRYST_ATOM_ENTRY, added ? 280 : 240, true), 0, wxALL, 2);
    main->Add(atomBlock);

    auto* r9 = new wxBoxSizer(wxHORIZONTAL);
    addButton = new wxButton(this, ID_CRYST_ATOM_ADD, "ADD");
    removeButton = new wxButton(this, ID_CRYST_ATOM_REMOVE, "Remove");
    molecularCheck = new wxCheckBox(this, ID_CRYST_MOLECULAR, "Molecular Crystal");
    r9->Add(addButton, 0, wxALL, 2);
    r9->Add(removeButton, 0, wxALL, 2);
    r9->Add(molecularCheck, 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    main->Add(r9, 0, wxALIGN_CENTER);
    main->Add(dashes(24), 0, wxALIGN_CENTER | wxALL, 1);

    makeButton = new wxButton(this, ID_CRYST_MAKE, "Make");
    resetButton = new wxButton(this, ID_CRYST_RESET, "Reset");
    const char* multNames[] = {"X Mult", "Y Mult", "Z Mult"};
    const int lows[] = {CRYST_X_MIN, CRYST_Y_MIN, CRYST_Z_MIN};
    const int highs[] = {CRYST_X_MAX, CRYST_Y_MAX, CRYST_Z_MAX};
    // The first page has "Make" in the X row and "Reset" in the Y row; an added page one row lower.
    wxButton* ends[3] = {added ? nullptr : makeButton, added ? makeButton : resetButton, added ? resetButton : nullptr};
    // Row k pairs a lower and an upper bound; the row whose ends entry is null gets no button.
    for (int k = 0; k < 3; ++k) {
        auto* r = new wxBoxSizer(wxHORIZONTAL);
        r->Add(label(multNames[k]), 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
        r->Add(text(lows[k], wxID_ANY, multWidth, false), 0, wxALL, 2);
        r->Add(text(highs[k], wxID_ANY, multWidth, false), 0, wxALL, 2);
        if (ends[k]) r->Add(ends[k], 0, wxALL, 2);
        main->Add(r, 0, wxALIGN_LEFT);
    }
    // moduleButton remains null when the core reports no module.
    if (core->hasModule) {
        moduleButton = new wxButton(this, ID_CRYST_MODULE, "Module");
        main->Add(moduleButton, 0, wxALIGN_LEFT | wxALL, 2);
    }
    if (core->withShiftRot) {
        if (added) main->Add(dashes(24), 0, wxALIGN_CENTER | wxALL, 1);
        // On an added page Enter in these fields reaches ToggleCell through ID_CRYST_SHIFT_ROT.
        // The first page gives them no fixed id, so no binding below matches them and their values
        // are picked up by the next SyncIn.
        const int id = added ? int(ID_CRYST_SHIFT_ROT) : int(wxID_ANY);
        auto* shift = new wxBoxSizer(wxHORIZONTAL);
        shift->Add(label("X/Y/Z Shift"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
        for (int c : {CRYST_X_SHIFT, CRYST_Y_SHIFT, CRYST_Z_SHIFT}) shift->Add(text(c, id, 70, added), 0, wxALL, 2);
        main->Add(shift, 0, wxALIGN_CENTER);
        auto* rot = new wxBoxSizer(wxHORIZONTAL);
        rot->Add(label("X/Y/Z Rot"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
        for (int c : {CRYST_X_ROT, CRYST_Y_ROT, CRYST_Z_ROT}) rot->Add(text(c, id, 70, true), 0, wxALL, 2);
        main->Add(rot, 0, wxALIGN_CENTER);
    }

    // Each binding is limited to an id. Command events that match none of them travel on to the
    // parent windows, which is how the dialog gets to see them.
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &CrystDial::OnSelected, this, ID_CRYST_ATOMLIST);
    Bind(wxEVT_TEXT_ENTER, &CrystDial::AddAtomList, this, ID_CRYST_ATOM_ENTRY);
    Bind(wxEVT_BUTTON, &CrystDial::AddAtomList, this, ID_CRYST_ATOM_ADD);
    Bind(wxEVT_BUTTON, &CrystDial::RemoveAtomList, this, ID_CRYST_ATOM_REMOVE);
    for (int id : {ID_CRYST_MAKE, ID_CRYST_RESET, ID_CRYST_MODULE, ID_CRYSTAL_MAZE, ID_CRYSTAL_FIND_SPACEGROUP,
                   ID_CRYST_CONVERT})
        Bind(wxEVT_BUTTON, &CrystDial::ToggleCell, this, id);
    Bind(wxEVT_TEXT_ENTER, &CrystDial::ProcessInput, this, ID_CRYST_INPUT);
    if (added) Bind(wxEVT_TEXT_ENTER, &CrystDial::ToggleCell, this, ID_CRYST_SHIFT_ROT);
    Bind(wxEVT_CHECKBOX, &CrystDial::ToggleCell, this, ID_CRYST_MOLECULAR);
    Bind(wxEVT_CHOICE, &CrystDial::ProcessInput, this, ID_CRYST_AXIS);
    Bind(wxEVT_CHOICE, &CrystDial::ProcessInput, this, ID_CRYST_SPACEGROUP);

    SetSizer(main);
    main->Fit(this);
    main->SetSizeHints(this);
    // The hooks are set only now that every control exists, and the closing SyncOut then brings
    // labels, enabled states and rows to the core's values.
    core->busy = 0;
    core->syncIn = [this] { SyncIn(); };
    core->syncOut = [this] { SyncOut(); };
    core->onScreen = [this] { return IsShownOnScreen(); };
    SyncOut();
}

CrystDial::~CrystDial()
{
    // The core is a member and is destroyed after this body has run. Its hooks capture this, so
    // they are cleared first and cannot call into a page that is being taken down.
    core->syncIn = nullptr;
    core->syncOut = nullptr;
    core->onScreen = nullptr;
}

// Translates the core's control numbers into widgets: numbers below CRYST_TEXT_COUNT are text
// fields, the rest are listed one by one. The result may be null, for a field this page lacks or a
// number without a widget, so callers must test it.
wxWindow* CrystDial::Control(int which) const
{
    if (which >= 0 && which < CRYST_TEXT_COUNT) return fields[which];
    switch (which) {
    case CRYST_CONVERT: return convertButton;
    case CRYST_ADD: return addButton;
    case CRYST_REMOVE: return removeButton;
    case CRYST_MAKE: return makeButton;
    case CRYST_RESET: return resetButton;
    case CRYST_AXIS: return axisChoice;
    case CRYST_GROUP_LIST: return groupChoice;
    case CRYST_MOLECULAR: return molecularCheck;
    default: return nullptr;
    }
}

void CrystDial::SyncIn()
{
    // A field the page lacks leaves the core's text for it untouched.
    for (int k = 0; k < CRYST_TEXT_COUNT; ++k)
        if (fields[k]) core->text[k] = fields[k]->GetValue();
    core->axisSel = axisChoice->GetSelection();
    core->groupSel = groupChoice->GetSelection();
    core->molecular = molecularCheck->GetValue();
}

// Writes the core's state into the controls, touching texts, axis items and rows only where they
// differ. The order matters: items come before the selection that points into them, and enabling
// comes before the focus.
void CrystDial::SyncOut()
{
    // ChangeValue, unlike SetValue, sends no text event. Skipping equal texts also leaves the
    // cursor of an unchanged field where it was.
    for (int k = 0; k < CRYST_TEXT_COUNT; ++k)
        if (fields[k] && fields[k]->GetValue() != core->text[k]) fields[k]->ChangeValue(core->text[k]);
    // Refilling drops the selection, which is why it is set again below in either case.
    if (axisChoice->GetStrings() != core->axisItems) {
        axisChoice->Clear();
        if (!core->axisItems.empty()) axisChoice->Append(core->axisItems);
    }
    // An index outside the items clears the selection: with two items, 0 and 1 are accepted, while
    // 2 or -1 shows none.
    if (core->axisSel >= 0 && size_t(core->axisSel) < axisChoice->GetCount())
        axisChoice->SetSelection(core->axisSel);
    else
        axisChoice->SetSelection(wxNOT_FOUND);
    // Here an index out of range leaves the choice as it stands, unlike the axis above.
    if (core->groupSel >= 0 && size_t(core->groupSel) < groupChoice->GetCount())
        groupChoice->SetSelection(core->groupSel);
    molecularCheck->SetValue(core->molecular);
    addButton->SetLabel(core->addLabel);
    for (int k = 0; k < CRYST_CONTROL_COUNT; ++k)
        if (wxWindow* w = Control(k)) w->Enable(core->enabled[k]);
    // Runs after the enabling loop because a disabled control is passed over.
    if (wxWindow* w = Control(core->focus); w && w->IsEnabled()) w->SetFocus();

    // The list is refilled only when its rows changed, so that a selection survives a refresh.
    bool same = size_t(atomList->GetItemCount()) == core->rows.size();
    // Both loops stop at the first differing cell, and a different row count skips them
    // altogether.
    for (size_t r = 0; same && r < core->rows.size(); ++r)
        for (int c = 0; same && c < 5; ++c) same = atomList->GetItemText(long(r), c) == core->rows[r][size_t(c)];
    if (!same) {
        atomList->DeleteAllItems();
        for (size_t r = 0; r < core->rows.size(); ++r) {
            // InsertItem fills column 0 and returns the row's index, which the other four columns
            // need.
            const long item = atomList->InsertItem(long(r), core->rows[r][0]);
            for (int c = 1; c < 5; ++c) atomList->SetItem(item, c, core->rows[r][size_t(c)]);
        }
    }
}

// There is no SyncIn here: the core is about to be preset, and its result replaces what the
// controls show.
void CrystDial::Preset()
{
    core->Preset();
    SyncOut();
}

void CrystDial::Update_Dialog()
{
    // Takes over unsaved typing first, or the SyncOut below would put the core's older texts back.
    SyncIn();
    core->Update_Dialog();
    SyncOut();
}

void CrystDial::Make_Me()
{
    SyncIn();
    core->Make_Me();
    SyncOut();
}

// Goes without SyncIn, so text typed but not yet copied gives way to the core's values.
void CrystDial::Update_Atomlist()
{
    core->Update_Atomlist();
    SyncOut();
}

// Passes the activated row's index on; it is also the index into core->rows, since SyncOut fills
// the list in that order.
void CrystDial::OnSelected(wxListEvent& event)
{
    if (core->busy) return;
    SyncIn();
    core->OnSelected(int(event.GetIndex()));
    SyncOut();
}

// Serves both the ADD button and Enter in the entry field; the core reads the entry from the text
// SyncIn has just copied.
void CrystDial::AddAtomList(wxCommandEvent&)
{
    if (core->busy) return;
    SyncIn();
    core->AddAtomList();
    SyncOut();
}

void CrystDial::RemoveAtomList(wxCommandEvent&)
{
    if (core->busy) return;
    SyncIn();
    core->RemoveAtomList();
    SyncOut();
}

// Enter in an input field and a new axis or space group all arrive here, told apart by the id
// alone.
void CrystDial::ProcessInput(wxCommandEvent& event)
{
    if (core->busy) return;
    SyncIn();
    core->ProcessInput(event.GetId());
    SyncOut();
}

// Shared by the page's buttons, the molecular check box and, on an added page, Enter in the shift
// and rotation fields.
void CrystDial::ToggleCell(wxCommandEvent& event)
{
    if (core->busy) return;
    SyncIn();
    core->ToggleCell(event.GetId());
    SyncOut();
}
