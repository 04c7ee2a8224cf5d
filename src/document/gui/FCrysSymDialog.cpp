/*
 * Keeps the crystal dialog's controls in step with the strings and flags held by FCrysSymBase. A
 * button click copies the checkbox and accuracy field into the base and passes the button's
 * identifier to ToggleCell; in the other direction, Show_State writes the base's texts, rows and
 * enable flags into the controls. Show_State uses the control pointers unchecked, so it may run
 * only after the constructor has made them. Equalize_Atoms stands apart, with a modal dialog of
 * its own that picks two atom sorts for Equalize_Types.
 */
#include "document/gui/FCrysSymDialog.h"

#include "base/kxUi.h"
#include "document/Korvix_molecule.h"
#include "document/gui/kxWindowHost.h"
#include "document/kxFrameOps.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// The style bars typing only, so Show_State can still replace the text with ChangeValue. The
// parent window owns the control and deletes it.
wxTextCtrl* ReadOnlyBox(wxWindow* parent, int width, int height)
{
    return new wxTextCtrl(parent, wxID_ANY, "", wxDefaultPosition, wxSize(width, height),
                          wxTE_MULTILINE | wxTE_READONLY | wxVSCROLL);
}

}  // namespace

// With a null frame the dialog gets no parent and is left at the default position. The base is
// initialised before the body runs, so accuracyText and suggestText can be read while the controls
// are made.
FCrysSym::FCrysSym(kxWindowHost* frame, KorvixMolecule* doc, mol* m, const wxString& name, bool quiet)
    : wxDialog(frame ? frame->HostWindow() : nullptr, wxID_ANY, "Convert to Crystal: " + name, wxDefaultPosition,
               wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      FCrysSymBase(frame, doc, m, name, quiet),
      host(frame)
{
    building = 1;
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* upper = new wxBoxSizer(wxHORIZONTAL);

    auto* controls = new wxBoxSizer(wxVERTICAL);
    controls->Add(new wxStaticText(this, wxID_ANY, "Accuracy:"), 0, wxALL, 5);
    accuracyBox = new wxTextCtrl(this, wxID_ANY, accuracyText, wxDefaultPosition, wxSize(100, 30));
    controls->Add(accuracyBox, 0, wxALL, 5);
    lowerBox = new wxCheckBox(this, wxID_ANY, "with lower spacegroup");
    controls->Add(lowerBox, 0, wxALL, 5);
    auto* pair = new wxBoxSizer(wxHORIZONTAL);
    equalizeButton = new wxButton(this, ID_FCRYS_EQUALIZE, "Equalize Atoms");
    resetButton = new wxButton(this, ID_FCRYS_RESET, "Reset Atoms");
    pair->Add(equalizeButton, 0, wxALL, 5);
    pair->Add(resetButton, 0, wxALL, 5);
    controls->Add(pair);
    searchButton = new wxButton(this, ID_FCRYS_SEARCH, "Symmetry-based Search");
    controls->Add(searchButton, 0, wxALL, 15);
    auto* closing = new wxBoxSizer(wxHORIZONTAL);
    convertButton = new wxButton(this, ID_FCRYS_CONVERT, "Convert");
    closing->Add(new wxButton(this, ID_FCRYS_CLOSE, "Close"), 0, wxALL, 15);
    closing->Add(convertButton, 0, wxALL, 15);
    controls->Add(closing);
    upper->Add(controls);

    auto* start = new wxBoxSizer(wxVERTICAL);
    start->Add(new wxStaticText(this, wxID_ANY, "Startvalues:"), 0, wxALL, 5);
    startBox = ReadOnlyBox(this, 230, 200);
    start->Add(startBox, 0, wxALL, 5);
    upper->Add(start);
    left->Add(upper);

    left->Add(new wxStaticText(this, wxID_ANY, "Found Values:"), 0, wxALL, 5);
    auto* found = new wxBoxSizer(wxHORIZONTAL);
    latticeBox = ReadOnlyBox(this, 230, 180);
    foundBox = ReadOnlyBox(this, 230, 180);
    found->Add(latticeBox, 0, wxALL, 5);
    found->Add(foundBox, 0, wxALL, 5);
    left->Add(found);
    top->Add(left);

    auto* right = new wxBoxSizer(wxVERTICAL);
    suggestLabel = new wxStaticText(this, wxID_ANY, suggestText);
    right->Add(suggestLabel, 0, wxALL, 10);
    right->Add(new wxStaticText(this, wxID_ANY, "Symmetry Elements found:"), 0, wxALL, 10);
    elemList = new wxListCtrl(this, ID_FCRYS_LIST, wxDefaultPosition, wxSize(280, 400),
                              wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_SUNKEN);
    elemList->InsertColumn(0, "Sym.Element", wxLIST_FORMAT_LEFT, 280);
    right->Add(elemList, 0, wxALL, 10);
    top->Add(right);

    lowerBox->Disable();
    equalizeButton->Disable();
    resetButton->Disable();
    accuracyBox->Disable();
    convertButton->Disable();
    searchButton->SetFocus();
    // Button and list events travel up from a child to its dialog, so one binding serves each
    // button, told apart by identifier.
    Bind(wxEVT_BUTTON, &FCrysSym::OnButton, this);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &FCrysSym::ListAction, this);

    SetSizerAndFit(top);
    // This comes after SetSizerAndFit because Get_OptPosition needs the final size.
    if (frame) SetPosition(frame->Get_OptPosition(GetSize().GetWidth(), GetSize().GetHeight()));
    Fill_Startvalues();
    Show_State();
    building = 0;
}

FCrysSym::~FCrysSym() = default;

// The control states are stored before ToggleCell runs, so the base works with what the user
// currently sees.
void FCrysSym::OnButton(wxCommandEvent& event)
{
    lowerChecked = lowerBox->IsChecked();
    accuracyText = accuracyBox->GetValue();
    ToggleCell(event.GetId());
}

// A row's item data is the rowsListing value from when the list was filled, so the base receives
// the row together with the listing it came from. A row outside the list, such as -1, is passed on
// with -1 in place of the data.
void FCrysSym::ListAction(wxListEvent& event)
{
    const long row = event.GetIndex();
    FCrysSymBase::ListAction(row, row >= 0 && row < elemList->GetItemCount() ? int(elemList->GetItemData(row)) : -1);
}

// ChangeValue, unlike SetValue, sends no text event. The list is emptied before it is refilled, so
// row i shows elemRows[i] however often this runs.
void FCrysSym::Show_State()
{
    suggestLabel->SetLabel(suggestText);
    startBox->ChangeValue(startText);
    latticeBox->ChangeValue(latticeText);
    foundBox->ChangeValue(foundText);
    elemList->DeleteAllItems();
    for (size_t i = 0; i < elemRows.GetCount(); ++i) {
        elemList->InsertItem(long(i), elemRows[i]);
        elemList->SetItemData(long(i), rowsListing);
    }
    lowerBox->Enable(lowerEnabled);
    convertButton->Enable(convertEnabled);
}

// Hiding leaves the dialog object, its controls and its results in existence.
void FCrysSym::Close_ModuleDialog()
{
    Hide();
    if (host) kxOps(host).RefreshView();
}

// Both lists show molecule->azTypes in the same order, so a selected row number is directly an
// index into it: From row 2 and To row 0 call Equalize_Types(azTypes[2], azTypes[0]). Without a
// host or molecule nothing opens.
void FCrysSym::Equalize_Atoms()
{
    if (!host || !molecule) return;
    host->Get_AzTypes(molecule);
    PrefsData* prefs = host->atomPrefs ? host->atomPrefs->prefsData.get() : nullptr;
    wxDialog dlg(host->HostWindow(), wxID_ANY, "Equalize Atoms",
                 host->HostWindow()->GetPosition() + wxPoint(120, 30), wxDefaultSize);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    wxListCtrl* from = new wxListCtrl(&dlg, wxID_ANY, wxDefaultPosition, wxSize(60, 120), wxLC_REPORT | wxLC_SINGLE_SEL);
    wxListCtrl* to = new wxListCtrl(&dlg, wxID_ANY, wxDefaultPosition, wxSize(60, 120), wxLC_REPORT | wxLC_SINGLE_SEL);
    from->InsertColumn(0, "From", wxLIST_FORMAT_LEFT, 51);
    to->InsertColumn(0, "To", wxLIST_FORMAT_LEFT, 51);
    for (size_t i = 0; i < molecule->azTypes.size(); ++i) {
        const int type = molecule->azTypes[i];
        const wxString symbol = prefs ? prefs->Get_AtomSymbol(type, unsigned(molecule->prefsIndex)) : wxString() << type;
        from->InsertItem(long(i), symbol);
        to->InsertItem(long(i), symbol);
    }
    lists->Add(from, 0, wxALL, 5);
    lists->Add(to, 0, wxALL, 5);
    sizer->Add(lists);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(&dlg, 5100, "Apply Options"), 0, wxALL, 5);
    buttons->Add(new wxButton(&dlg, 5101, "Cancel"), 0, wxALL, 5);
    sizer->Add(buttons);
    dlg.SetSizerAndFit(sizer);
    // Capturing by reference holds because ShowModal returns only after the dialog has ended,
    // while dlg and the list pointers are still in scope.
    dlg.Bind(wxEVT_BUTTON, [&](wxCommandEvent& e) {
        if (e.GetId() == 5101) {
            dlg.EndModal(wxID_CANCEL);
            return;
        }
        // A search from -1 begins at the first row and gives -1 when nothing is selected; the
        // message then leaves the dialog open for another try.
        const long a = from->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
        const long b = to->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
        if (a < 0) {
            kxGetUi().Message("Select Atom Sort A First!\n", "Message");
            return;
        }
        if (b < 0) {
            kxGetUi().Message("Select Atom Sort B First!\n", "Message");
            return;
        }
        Equalize_Types(molecule->azTypes[size_t(a)], molecule->azTypes[size_t(b)]);
        dlg.EndModal(wxID_OK);
    });
    dlg.ShowModal();
}
