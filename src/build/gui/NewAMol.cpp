/*
 * Builds the window in which a molecule is put together from picked atoms and typed values, and
 * keeps it in step with a NewAMolCore. Picks, buttons and list activations are passed to the core,
 * and Sync then copies the core's prompt, texts, enabled states and rows into the controls. Typed
 * text goes the other way, straight into the core's text array. Handlers do nothing once the
 * document pointer is null, which is how a closing document cuts the window off before it is
 * destroyed.
 */
#include "build/gui/NewAMol.h"

#include "document/Korvix_molecule.h"
#include "document/gui/kxWindowHost.h"
#include "document/kxFrameOps.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

}  // namespace

NewAMol::NewAMol(kxWindowHost* frame, KorvixMolecule* doc, const wxString& title)
    : wxDialog(frame ? frame->HostWindow() : nullptr, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, kxToolDialogStyle),
      form(doc),
      document(doc),
      frame(frame)
{
    // Keeps Panel_Action and Sel_MatItem from acting until the last line of the constructor resets
    // it.
    form.inInit = 1;
    auto* column = new wxBoxSizer(wxVERTICAL);
    promptText = new wxStaticText(this, wxID_ANY, "What to do");
    column->Add(promptText, 0, wxALL, 6);

    const wxSize narrow(40, -1);
    auto* elementRow = new wxBoxSizer(wxHORIZONTAL);
    elementRow->Add(new wxStaticText(this, wxID_ANY, "Actual New Atom:"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 6);
    fields[NF_ELEMENT] = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, narrow);
    elementRow->Add(fields[NF_ELEMENT], 0, wxALL, 6);
    column->Add(elementRow, 0, wxALIGN_LEFT);

    const char* atomLabels[3] = {"Distance to Atom", "Angle to Atom", "Dihedral to Atom:"};
    const char* unitLabels[3] = {" in Angstrom:", " in Degreee:", " in Degree:"};
    for (int r = 0; r < 3; ++r) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new wxStaticText(this, wxID_ANY, atomLabels[r]), 0, wxALL | wxALIGN_CENTER_VERTICAL, 6);
        // The field numbers must alternate between reference atom and value, because both are
        // reached in steps of two: r = 1 takes the fields two places after the distance pair, r =
        // 2 those four places after.
        fields[NF_DIST_ATOM + 2 * r] = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, narrow);
        row->Add(fields[NF_DIST_ATOM + 2 * r], 0, wxALL, 6);
        row->Add(new wxStaticText(this, wxID_ANY, unitLabels[r]), 0, wxALL | wxALIGN_CENTER_VERTICAL, 6);
        fields[NF_DIST + 2 * r] = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, narrow);
        row->Add(fields[NF_DIST + 2 * r], 0, wxALL, 6);
        column->Add(row, 0, wxALIGN_LEFT);
    }

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    acceptButton = new wxButton(this, ID_NEWAMOL_ACCEPT, "Accept");
    deleteButton = new wxButton(this, ID_NEWAMOL_DELETE, "Delete");
    buttons->Add(acceptButton, 0, wxALL, 6);
    buttons->Add(deleteButton, 0, wxALL, 6);
    column->Add(buttons, 0, wxALIGN_LEFT);

    lineList = new wxListCtrl(this, ID_ZMAT_LIST, wxDefaultPosition, wxSize(430, 180),
                              wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_SUNKEN);
    const char* columns[] = {"A", "B", "Dist", "C", "Angle", "D", "Dihed"};
    const int widths[] = {40, 40, 90, 40, 90, 40, 90};
    // The loop runs to ZC_COUNT, not to the length of the arrays, so a further column needs an
    // entry in both.
    for (int c = 0; c < ZC_COUNT; ++c) lineList->InsertColumn(c, columns[c], wxLIST_FORMAT_LEFT, widths[c]);
    column->Add(lineList, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 2);
    column->Add(new wxButton(this, ID_ZMAT_PAGE_CLOSE, "Finish"), 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 6);

    // Panel_Action is overloaded, and the cast selects the version that takes an event.
    Bind(wxEVT_BUTTON, static_cast<void (NewAMol::*)(wxCommandEvent&)>(&NewAMol::Panel_Action), this);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &NewAMol::Sel_MatItem, this, ID_ZMAT_LIST);
    // The element is read at every pick; the values are read by Accept.
    for (wxTextCtrl* f : fields)
        f->Bind(wxEVT_TEXT, [this, f](wxCommandEvent& e) {
            // Skipping lets the event travel on to other handlers.
            e.Skip();
            if (syncing_) return;
            // Finds the field's number by comparing pointers. Only the stored text changes; there
            // is no Sync while the user types.
            for (int i = 0; i < NF_COUNT; ++i)
                if (fields[i] == f) form.text[i] = f->GetValue();
        });

    SetSizer(column);
    column->Fit(this);
    column->SetSizeHints(this);
    if (frame) {
        SetPosition(frame->Get_OptPosition(GetSize().GetWidth(), GetSize().GetHeight()));
        // The builder lets go of a closing document and goes with it.
        closing_ = frame->SubscribeDocClosing([this](KorvixMolecule* closing) {
            // The notice comes for other documents as well, and those are ignored.
            if (closing != document) return;
            Hide();
            if (document->newAMol == this) document->newAMol = nullptr;
            if (this->frame) this->frame->builderPicking = false;
            // Destroy takes effect later, so window and core must drop their pointers now. The
            // destructor then finds no document and only cancels the subscription.
            document = nullptr;
            form.document = nullptr;
            form.structure = nullptr;
            Destroy();
        });
    }
    form.prompt = kNewAMolFirstPrompt;
    Sync();
    form.inInit = 0;
}

NewAMol::~NewAMol()
{
    if (frame && closing_) frame->UnsubscribeDocClosing(closing_);
    if (document && document->newAMol == this) document->newAMol = nullptr;
}

void NewAMol::Sync()
{
    syncing_ = true;
    if (promptText->GetLabel() != form.prompt) promptText->SetLabel(form.prompt);
    for (int f = 0; f < NF_COUNT; ++f) {
        // ChangeValue sends no text event, unlike SetValue, so showing a text does not write it
        // back into the core. Equal texts are skipped, which leaves the cursor where it is.
        if (fields[f]->GetValue() != form.text[f]) fields[f]->ChangeValue(form.text[f]);
        fields[f]->Enable(form.enabled[f]);
    }
    acceptButton->Enable(form.acceptEnabled);
    deleteButton->Enable(form.deleteEnabled);
    while (lineList->GetItemCount() > long(form.rows.size())) lineList->DeleteItem(lineList->GetItemCount() - 1);
    // Surplus rows are already gone from the end. If the list had five lines and the core has
    // three, the last two were deleted and the rest are compared cell by cell; with a sixth line
    // in the core, an empty row is inserted and then filled.
    for (size_t r = 0; r < form.rows.size(); ++r) {
        if (long(r) >= lineList->GetItemCount()) lineList->InsertItem(long(r), wxString());
        for (int c = 0; c < ZC_COUNT; ++c)
            if (lineList->GetItemText(long(r), c) != form.rows[r][size_t(c)])
                lineList->SetItem(long(r), c, form.rows[r][size_t(c)]);
    }
    syncing_ = false;
}

void NewAMol::CallBack(kvo_atom* atom, int x, int y)
{
    if (!document) return;
    form.CallBack(atom, x, y);
    Sync();
}

void NewAMol::Panel_Action(wxCommandEvent& event) { Panel_Action(event.GetId()); }

void NewAMol::Panel_Action(int id)
{
    if (form.inInit == 1 || !document) return;
    switch (form.Panel_Action(id)) {
    case NewAMolCore::PR_HIDE:
        Hide();
        // The window is going out of sight, so no Sync is made.
        return;
    case NewAMolCore::PR_CLOSE_DOCUMENT:
        // The builder's own, still empty, document goes; this window goes with it.
        kxOps(frame).CloseDocument(document);
        // Closing the document has run the subscribed callback, so nothing here may use the
        // document any more.
        return;
    default:
        break;
    }
    // Tested again because the action itself may have led to the document being closed.
    if (document) Sync();
}

void NewAMol::Sel_MatItem(wxListEvent& event)
{
    if (form.inInit == 1 || !document) return;
    // The list row serves directly as the core's row number, since Sync keeps both in the same
    // order.
    form.Sel_MatItem(int(event.GetIndex()));
    Sync();
}
