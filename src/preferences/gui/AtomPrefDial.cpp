/*
 * Builds the element table editor and runs its edit cycle on `rows`, the texts behind the list.
 * Activating a list row copies its texts into the edit fields and keeps its index in selRow;
 * Accept hands the fields to AtomPref_Accept for that row, Discard drops them, and both end the
 * edit. Apply and Save pass the whole of `rows` on to the preference functions, and their buttons
 * are disabled while an edit is open.
 */
#include "preferences/gui/AtomPrefDial.h"

#include "preferences/AtomPrefs.h"
#include "preferences/PrefsHost.h"

#include <wx/button.h>
#include <wx/display.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// Two handlers serve two buttons each and tell them apart by the event's id, so a new id routed to
// one of them needs its own test there.
wxBEGIN_EVENT_TABLE(AtomPrefDial, wxDialog)
    EVT_BUTTON(ID_ATOMPREFS_SAVE, AtomPrefDial::Close_AtPrefDial)
    EVT_BUTTON(ID_ATOMPREFS_CLOSE, AtomPrefDial::Close_AtPrefDial)
    EVT_BUTTON(ID_ATOMPREFS_APPLY, AtomPrefDial::ApplyChoice)
    EVT_BUTTON(ID_ATOMPREFS_ACCEPT, AtomPrefDial::AcceptChoice)
    EVT_BUTTON(ID_ATOMPREFS_DISCARD, AtomPrefDial::AcceptChoice)
    EVT_BUTTON(ID_ATOMPREFS_COLOR, AtomPrefDial::ChooseColor)
    EVT_LIST_ITEM_ACTIVATED(ID_ATOMPREFS_LIST, AtomPrefDial::OnSelected)
wxEND_EVENT_TABLE()

AtomPrefDial::AtomPrefDial(wxWindow* frame, AtomPrefs* preferences, int smallScreen)
    : wxDialog(frame, wxID_ANY, "Atom Preferences", wxGetClientDisplayRect().GetTopLeft(), wxDefaultSize,
               wxCAPTION | wxSTAY_ON_TOP),
      prefs(preferences)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    list = new wxListCtrl(this, ID_ATOMPREFS_LIST, wxDefaultPosition, wxSize(710, smallScreen > 0 ? 300 : 500),
                          wxLC_REPORT | wxSUNKEN_BORDER);
    // Columns are appended in index order because k is also the index into a row's texts and the
    // argument of Field().
    for (int k = 0; k < ATOMPREF_COLUMNS; ++k)
        list->AppendColumn(atomPrefHeadings[k].text, wxLIST_FORMAT_LEFT, atomPrefHeadings[k].width);
    top->Add(list, 0, wxALL, 4);

    auto labelled = [this](wxSizer* row, const char* label, int width, long style = 0) {
        auto* box = new wxBoxSizer(wxVERTICAL);
        box->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALL, 2);
        auto* field = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(width, 30), style);
        box->Add(field, 0, wxALL, 2);
        row->Add(box, 0);
        return field;
    };
    auto* fields = new wxBoxSizer(wxHORIZONTAL);
    symbolText = labelled(fields, "Symbol", 50);
    radiusText = labelled(fields, "Radius", 70);
    angleText = labelled(fields, "Angle", 70);
    massText = labelled(fields, "Mass", 80);
    nameText = labelled(fields, "Full Name", 100);
    chargeText = labelled(fields, "Charge", 50);
    enText = labelled(fields, "EN", 50);
    defOxText = labelled(fields, "DefOx", 50);
    bondDefText = labelled(fields, "BondDef", 50);
    top->Add(fields, 0, wxALIGN_CENTER_HORIZONTAL);

    auto* colours = new wxBoxSizer(wxHORIZONTAL);
    auto colourField = [this, colours](const char* label) {
        colours->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
        auto* field = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(60, 30));
        colours->Add(field, 0, wxALL, 2);
        return field;
    };
    redText = colourField("Red");
    greenText = colourField("Green");
    blueText = colourField("Blue");
    colours->Add(new wxButton(this, ID_ATOMPREFS_COLOR, "Color"), 0, wxALL, 2);
    top->Add(colours, 0, wxALIGN_CENTER_HORIZONTAL);

    auto* edit = new wxBoxSizer(wxHORIZONTAL);
    acceptButton = new wxButton(this, ID_ATOMPREFS_ACCEPT, "Accept Changes");
    discardButton = new wxButton(this, ID_ATOMPREFS_DISCARD, "Discard Changes");
    edit->Add(acceptButton, 0, wxALL, 5);
    edit->Add(discardButton, 0, wxALL, 5);
    top->Add(edit, 0, wxALIGN_CENTER_HORIZONTAL);

    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    applyButton = new wxButton(this, ID_ATOMPREFS_APPLY, "Apply");
    saveButton = new wxButton(this, ID_ATOMPREFS_SAVE, "Save");
    bottom->Add(applyButton, 0, wxALL, 5);
    bottom->Add(saveButton, 0, wxALL, 5);
    bottom->Add(new wxButton(this, ID_ATOMPREFS_CLOSE, "Close"), 0, wxALL, 5);
    top->Add(bottom, 0);

    SetSizerAndFit(top);
    // The symbol identifies the element and cannot be typed over. ChangeValue and GetValue still
    // work on a disabled field, so it takes part in the loops over the columns like the others.
    symbolText->Disable();

    // Read once here: ChooseColor and ApplyChoice use this number later and do not ask the host
    // for the active set again.
    setIndex = prefs && prefs->frame ? prefs->frame->Prefs_ActiveSet() : 0;
    if (prefs && prefs->prefsData) {
        prefSet = prefs->prefsData->Return_Prefs(static_cast<unsigned>(setIndex));
        rows = AtomPref_Rows(*prefs->prefsData, 0);
    }
    // InsertItem must come first, since SetItem in ShowRow can only fill a list row that exists.
    for (size_t r = 0; r < rows.size(); ++r) {
        list->InsertItem(long(r), rows[r][0]);
        ShowRow(int(r));
    }
}

// Links a column index to its field, so that the fields may stand on screen in another order than
// the columns. An index without a case of its own gets the name field, never null.
wxTextCtrl* AtomPrefDial::Field(int column) const
{
    switch (column) {
    case COL_SYMBOL: return symbolText;
    case COL_RADIUS: return radiusText;
    case COL_ANGLE: return angleText;
    case COL_RED: return redText;
    case COL_GREEN: return greenText;
    case COL_BLUE: return blueText;
    case COL_MASS: return massText;
    case COL_BONDDEF: return bondDefText;
    case COL_CHARGE: return chargeText;
    case COL_DEFOX: return defOxText;
    case COL_EN: return enText;
    default: return nameText;
    }
}

// Copies one entry of `rows` to the list. The index is not checked here: the callers pass one that
// lies within `rows`.
void AtomPrefDial::ShowRow(int row)
{
    for (int k = 0; k < ATOMPREF_COLUMNS; ++k) list->SetItem(row, k, rows[size_t(row)][size_t(k)]);
}

// Switches the two button pairs in opposite directions, so that Apply and Save cannot run while
// the fields hold changes not yet accepted.
void AtomPrefDial::SetEditing(bool editing)
{
    applyButton->Enable(!editing);
    saveButton->Enable(!editing);
    acceptButton->Enable(editing);
    discardButton->Enable(editing);
}

// Runs on a double click or Enter. Activating another row during an edit refills the fields, and
// what was typed for the earlier row is lost.
void AtomPrefDial::OnSelected(wxListEvent& event)
{
    const long row = event.GetIndex();
    if (row < 0 || row >= long(rows.size())) return;
    selRow = int(row);
    for (int k = 0; k < ATOMPREF_COLUMNS; ++k) Field(k)->ChangeValue(rows[size_t(row)][size_t(k)]);
    SetEditing(true);
}

void AtomPrefDial::AcceptChoice(wxCommandEvent& event)
{
    // selRow is -1 while no row is being edited; Accept then changes no row and only clears the
    // fields.
    if (event.GetId() == ID_ATOMPREFS_ACCEPT && selRow >= 0 && selRow < int(rows.size())) {
        AtomPrefRow fields;
        for (int k = 0; k < ATOMPREF_COLUMNS; ++k) fields[size_t(k)] = Field(k)->GetValue();
        AtomPref_Accept(rows[size_t(selRow)], fields);
        // The list is filled from the row, not from the fields, so it shows what AtomPref_Accept
        // left there.
        ShowRow(selRow);
    }
    selRow = -1;
    for (int k = 0; k < ATOMPREF_COLUMNS; ++k) Field(k)->ChangeValue("");
    SetEditing(false);
}

// Puts the chosen colour into the three colour fields only; the row in `rows` gets it when the
// user accepts. A false result leaves the fields as they were.
void AtomPrefDial::ChooseColor(wxCommandEvent&)
{
    if (selRow < 0 || !prefs || !prefs->prefsData) return;
    wxString r, g, b;
    if (!AtomPref_ChooseColour(*prefs->prefsData, static_cast<unsigned>(setIndex), selRow, &r, &g, &b)) return;
    redText->ChangeValue(r);
    greenText->ChangeValue(g);
    blueText->ChangeValue(b);
}

void AtomPrefDial::ApplyChoice(wxCommandEvent&)
{
    if (!prefs || !prefs->prefsData) return;
    mol* current = prefs->frame ? prefs->frame->Prefs_CurrentRecord() : nullptr;
    AtomPref_Apply(rows, *prefs->prefsData, static_cast<unsigned>(setIndex), current);
    if (prefs->frame) prefs->frame->Prefs_Redraw();
}

// Hiding keeps `rows`, selRow and the fields, so accepted changes that were not saved, and even an
// open edit, are still there when the dialog is shown again.
void AtomPrefDial::Close_AtPrefDial(wxCommandEvent& event)
{
    if (event.GetId() == ID_ATOMPREFS_SAVE && prefs) AtomPref_Save(rows, *prefs);
    if (event.GetId() == ID_ATOMPREFS_SAVE || event.GetId() == ID_ATOMPREFS_CLOSE) Show(false);
}
