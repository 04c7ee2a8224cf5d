/*
 * Runs a notebook in which a molecule is entered line by line as a Z-matrix, with fragments and a
 * separate editor beside it. ZMatPanel holds the controls of one page and passes their events to
 * its owner, NewMol; NewMol calls the shared page core, form, and then Sync redraws the panels
 * from the core's pages. Three flags stop events from circling back: busy in a panel, busy in the
 * form, and syncing_ in the dialog. A null document ends the work of the event handlers, so it is
 * cleared first when the document closes.
 */
#include "build/gui/NewMol.h"

#include "build/gui/ZMatEdit.h"
#include "document/Korvix_molecule.h"
#include "document/gui/kxWindowHost.h"
#include "document/kxFrameOps.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// Makes a list show `rows`, touching only the cells that differ.
template <typename Rows, typename Cell>
void ShowRows(wxListCtrl* list, const Rows& rows, int columns, Cell cell)
{
    while (list->GetItemCount() > long(rows.size())) list->DeleteItem(list->GetItemCount() - 1);
    // Surplus rows have been deleted from the end, so only missing ones remain to be added. Going
    // from two lines to four inserts rows 2 and 3 empty and then fills them through the same
    // comparison as the others.
    for (size_t r = 0; r < rows.size(); ++r) {
        if (long(r) >= list->GetItemCount()) list->InsertItem(long(r), wxString());
        for (int c = 0; c < columns; ++c) {
            // The caller's function turns a row and column into text, so one routine serves both
            // the table of lines and the single column of fragment names.
            const wxString text = cell(rows, r, c);
            if (list->GetItemText(long(r), c) != text) list->SetItem(long(r), c, text);
        }
    }
}

}  // namespace

// ------------------------------------------------------------------ a page

ZMatPanel::ZMatPanel(NewMol* owner, wxNotebook* notebook, int pageIndex)
    : wxPanel(notebook, wxID_ANY), pageIndex(pageIndex), owner_(owner)
{
    auto* page = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* upper = new wxBoxSizer(wxHORIZONTAL);
    auto* entries = new wxBoxSizer(wxVERTICAL);

    auto* boxes = new wxBoxSizer(wxHORIZONTAL);
    textInput = new wxCheckBox(this, ID_ZMAT_TEXT_INPUT, "Text-Input-Method");
    singleBonds = new wxCheckBox(this, wxID_ANY, "Single Bonds");
    boxes->Add(textInput, 0, wxALL, 4);
    boxes->Add(singleBonds, 0, wxALL, 4);
    entries->Add(boxes, 0);

    const wxSize field(50, -1);
    auto* typeRow = new wxBoxSizer(wxHORIZONTAL);
    typeRow->Add(new wxStaticText(this, wxID_ANY, "Atomtype:"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    fields[ZF_TYPE] = new wxTextCtrl(this, ID_ZMAT_ATOMTYPE, "", wxDefaultPosition, field, wxTE_PROCESS_ENTER);
    typeRow->Add(fields[ZF_TYPE], 0, wxALL, 2);
    entries->Add(typeRow, 0);

    const char* rowNames[] = {"Distance from", "Angle from", "Dihedral from"};
    const char* toNames[] = {"to A:", "to B,A:", "to C,B,A:"};
    for (int r = 0; r < 3; ++r) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new wxStaticText(this, wxID_ANY, rowNames[r], wxDefaultPosition, wxSize(120, -1)), 0,
                 wxALL | wxALIGN_CENTER_VERTICAL, 2);
        // References and values alternate, so r = 2 gives the reference field at ZF_DIST_REF + 4
        // and its value one further on. The window identifier is ID_ZMAT_ATOMTYPE plus the field
        // number, and NewMol::Edit_Text subtracts it again; the two must stay in step.
        const int ref = ZF_DIST_REF + 2 * r;
        fields[ref] = new wxTextCtrl(this, ID_ZMAT_ATOMTYPE + ref, "", wxDefaultPosition, field, wxTE_PROCESS_ENTER);
        row->Add(fields[ref], 0, wxALL, 2);
        valueLabels[r] = new wxStaticText(this, wxID_ANY, toNames[r], wxDefaultPosition, wxSize(60, -1));
        row->Add(valueLabels[r], 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
        fields[ref + 1] = new wxTextCtrl(this, ID_ZMAT_ATOMTYPE + ref + 1, "", wxDefaultPosition, field);
        row->Add(fields[ref + 1], 0, wxALL, 2);
        statics[r] = new wxCheckBox(this, wxID_ANY, "Static");
        row->Add(statics[r], 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
        entries->Add(row, 0);
    }
    baseLabel = new wxStaticText(this, wxID_ANY, "Basenumber to add: 0");
    entries->Add(baseLabel, 0, wxALL, 2);
    upper->Add(entries, 0);

    auto* buttons = new wxBoxSizer(wxVERTICAL);
    accept = new wxButton(this, ID_ZMAT_ACCEPT, "Accept");
    remove = new wxButton(this, ID_ZMAT_DELETE, "Delete");
    clear = new wxButton(this, ID_ZMAT_CLEAR, "Clear");
    for (wxButton* b : {accept, remove, clear}) buttons->Add(b, 0, wxALL, 6);
    upper->Add(buttons, 0);
    left->Add(upper, 0);

    lineList = new wxListCtrl(this, ID_ZMAT_LIST, wxDefaultPosition, wxSize(430, 280),
                              wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_SUNKEN);
    const char* columns[] = {"A", "B", "Dist", "C", "Angle", "D", "Dihed"};
    const int widths[] = {40, 40, 90, 40, 90, 40, 90};
    // Both arrays need an entry for each column up to ZC_COUNT.
    for (int c = 0; c < ZC_COUNT; ++c) lineList->InsertColumn(c, columns[c], wxLIST_FORMAT_LEFT, widths[c]);
    left->Add(lineList, 0, wxALL, 2);
    page->Add(left, 0);

    // Fragments, the editor and the bond search have their own controls beside the list.
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(new wxStaticText(this, wxID_ANY, ""), 0, wxALL, 20);
    // The label holds bytes outside ASCII, so it is converted explicitly as UTF-8 and does not
    // depend on the locale.
    right->Add(new wxButton(this, ID_FRAG_OPEN, wxString::FromUTF8("Open Fragments\xe2\x80\xa6")), 0,
               wxALL | wxEXPAND, 4);
    fragmentList = new wxListCtrl(this, ID_FRAG_LIST, wxDefaultPosition, wxSize(160, 160),
                                  wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_SUNKEN);
    fragmentList->InsertColumn(0, "Fragment", wxLIST_FORMAT_LEFT, 150);
    right->Add(fragmentList, 0, wxALL, 4);
    right->Add(new wxButton(this, ID_ZMAT_EDITOR, "Z-Matrix Editor"), 0, wxALL | wxEXPAND, 4);
    right->Add(new wxButton(this, ID_ZMAT_REBOND, "Rebond"), 0, wxALL | wxEXPAND, 4);
    right->AddStretchSpacer();
    right->Add(new wxButton(this, ID_ZMAT_PAGE_CLOSE, "Close"), 0, wxALL | wxALIGN_RIGHT, 4);
    page->Add(right, 0, wxEXPAND);

    remove->Disable();
    fields[ZF_TYPE]->SetFocus();
    accept->SetDefault();

    // Action buttons are bound by an identifier range, with three more named in the loop below. A
    // new button needs an identifier in the range or a place in that loop, or its click goes
    // unanswered.
    Bind(wxEVT_BUTTON, &ZMatPanel::Clear_Atom, this, ID_ZMAT_APPLY, ID_NEWMOL_CLOSE);
    for (int id : {ID_ZMAT_EDITOR, ID_ZMAT_PAGE_CLOSE, ID_ZMAT_REBOND})
        Bind(wxEVT_BUTTON, &ZMatPanel::Clear_Atom, this, id);
    Bind(wxEVT_CHECKBOX, &ZMatPanel::Clear_Atom, this, ID_ZMAT_TEXT_INPUT);
    Bind(wxEVT_BUTTON, &ZMatPanel::FragmentOpen, this, ID_FRAG_OPEN);
    // This range has to cover the identifiers of all the entry fields, as a field outside it would
    // never report its text to the core.
    Bind(wxEVT_TEXT, &ZMatPanel::Edit_Text, this, ID_ZMAT_ATOMTYPE, ID_ZMAT_DIHED);
    // These boxes have no fixed identifier, so the handler is bound to the controls themselves.
    for (wxCheckBox* box : {statics[0], statics[1], statics[2], singleBonds})
        box->Bind(wxEVT_CHECKBOX, &ZMatPanel::Static, this);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &ZMatPanel::FragmentSel, this, ID_FRAG_LIST);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &ZMatPanel::Sel_MatItem, this, ID_ZMAT_LIST);
    SetSizer(page);
    page->Fit(this);
    busy = 0;
}

void ZMatPanel::Clear_Atom(wxCommandEvent& event)
{
    if (!busy) owner_->Clear_Atom(event.GetId());
}

void ZMatPanel::Edit_Text(wxCommandEvent& event)
{
    if (!busy) owner_->Edit_Text(event.GetId(), event.GetString());
}

void ZMatPanel::Static(wxCommandEvent&)
{
    if (busy) return;
    // A click on one box reads all four again, so the handler need not know which one changed.
    // There is no Sync afterwards, because the boxes already show their new state.
    for (int r = 0; r < 3; ++r) owner_->form.SetStatic(r, statics[r]->GetValue());
    // The selected page can be null, and the single-bond choice is then not stored.
    if (ZMatPage* page = owner_->form.SelectedPage()) page->singleBonds = singleBonds->GetValue();
}

void ZMatPanel::FragmentOpen(wxCommandEvent&) { owner_->FragmentOpen(); }
void ZMatPanel::FragmentSel(wxListEvent& event) { owner_->FragmentSel(int(event.GetIndex())); }
void ZMatPanel::Sel_MatItem(wxListEvent& event) { owner_->Sel_MatItem(int(event.GetIndex())); }

// The page is not const because the focus request it carries is used up here.
void ZMatPanel::Sync(ZMatPage& s)
{
    // Makes the panel's own handlers ignore events that the updates below may raise.
    busy = 1;
    for (int f = 0; f < ZF_COUNT; ++f) {
        wxTextCtrl* c = fields[f];
        // While the user types, the core's text normally equals the field's, and skipping the
        // write keeps the cursor in place. ChangeValue also sends no text event.
        if (c->GetValue() != s.text[f]) c->ChangeValue(s.text[f]);
        c->Enable(s.enabled[f]);
        // The atom type can be edited whatever the page says; the other fields follow their flag.
        c->SetEditable(s.editable[f] || f == ZF_TYPE);
        // A null colour returns the field to the toolkit's own background.
        const wxColour back = s.highlighted[f] ? wxColour(s.highlight[f][0], s.highlight[f][1], s.highlight[f][2])
                                               : wxNullColour;
        if (c->GetBackgroundColour() != back) {
            c->SetBackgroundColour(back);
            c->Refresh();
        }
    }
    for (int r = 0; r < 3; ++r) {
        statics[r]->SetValue(s.staticOn[r]);
        statics[r]->Enable(s.staticEnabled[r]);
        if (valueLabels[r]->GetLabel() != s.valueLabel[r]) valueLabels[r]->SetLabel(s.valueLabel[r]);
    }
    singleBonds->SetValue(s.singleBonds);
    if (baseLabel->GetLabel() != s.baseLabel) baseLabel->SetLabel(s.baseLabel);
    accept->Enable(s.acceptEnabled);
    // The default button is only ever set here, not withdrawn when the flag is false.
    if (s.acceptDefault) accept->SetDefault();
    remove->Enable(s.deleteEnabled);
    clear->Enable(s.clearEnabled);
    ShowRows(lineList, s.rows, ZC_COUNT, [](const auto& rows, size_t r, int c) { return rows[r][size_t(c)]; });
    // The names are gathered first because the page holds pointers to fragments, while ShowRows
    // compares texts.
    std::vector<wxString> names;
    for (const _fragm_d* f : s.fragments) names.push_back(f->name);
    ShowRows(fragmentList, names, 1, [](const auto& rows, size_t r, int) { return rows[r]; });
    // A focus request is a field number; -1 or another number out of range leaves the focus where
    // it is. The text is then either selected whole or given the cursor at its end.
    if (s.focusField >= 0 && s.focusField < ZF_COUNT) {
        wxTextCtrl* c = fields[s.focusField];
        c->SetFocus();
        if (s.selectAll)
            c->SelectAll();
        else
            c->SetInsertionPointEnd();
    }
    // Cleared so that the request works once. Sync runs after each keystroke, and a request left
    // standing would pull the cursor back every time.
    s.focusField = -1;
    s.selectAll = false;
    busy = 0;
}

// ------------------------------------------------------------------ the dialog

NewMol::NewMol(kxWindowHost* frame, KorvixMolecule* doc, const wxString& title)
    : wxDialog(frame ? frame->HostWindow() : nullptr, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, kxToolDialogStyle),
      form(doc),
      document(doc),
      frame(frame)
{
    // The editor is started through a replaceable function. The default blocks until the editor is
    // closed, which Clear_Atom relies on.
    runEditor = [](wxDialog& editor) { editor.ShowModal(); };
    // Holds back page changes and button actions until the window is complete.
    form.busy = true;
    notebook = new wxNotebook(this, wxID_ANY);
    // Panel n shows page n of the core, and its tab counts from one, so page 0 is titled "ZMatrix
    // 1".
    for (size_t n = 0; n < form.pages.size(); ++n) {
        auto* panel = new ZMatPanel(this, notebook, int(n));
        panel->textInput->SetValue(true);
        panel->textInput->Disable();
        panels.push_back(panel);
        notebook->AddPage(panel, wxString::Format("ZMatrix %d", int(n) + 1), true);
    }
    // Adding a page with true selects it, which leaves the last one in front, so the core's own
    // choice is restored here.
    if (!panels.empty()) notebook->SetSelection(size_t(form.selected));
    auto* box = new wxBoxSizer(wxVERTICAL);
    box->Add(notebook, 1, wxEXPAND);
    SetSizer(box);
    box->Fit(this);
    box->SetSizeHints(this);
    Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &NewMol::Activate, this);
    if (frame) {
        SetPosition(frame->Get_OptPosition(GetSize().GetWidth(), GetSize().GetHeight()));
        // The builder lets go of a closing document and goes with it.
        closing_ = frame->SubscribeDocClosing([this](KorvixMolecule* closing) {
            // Closings of other documents are passed over.
            if (closing != document) return;
            Hide();
            if (document->newMol == this) document->newMol = nullptr;
            document = nullptr;
            // The window lives on until its delayed deletion, and this flag together with the
            // cleared document keeps its handlers quiet until then.
            form.busy = true;
            Destroy();
        });
    }
    // Works although the form is still busy, since Sync looks only at the document.
    Sync();
    form.busy = false;
}

NewMol::~NewMol()
{
    form.busy = true;
    if (frame && closing_) frame->UnsubscribeDocClosing(closing_);
    // A builder replaced by a new one leaves the new one's picking alone.
    if (document && (document->newMol == this || !document->newMol)) {
        // Reached only when the window goes while its document is still open, as the closing
        // callback clears the pointer. Ending the pick mode keeps the document from waiting for a
        // builder that is gone.
        document->zmatPicking = false;
        document->newMol = nullptr;
    }
}

void NewMol::Sync()
{
    if (!document) return;
    syncing_ = true;
    // All panels are updated, not just the one in front. A panel whose page no longer exists in
    // the core is skipped.
    for (ZMatPanel* panel : panels)
        if (size_t(panel->pageIndex) < form.pages.size()) panel->Sync(*form.pages[size_t(panel->pageIndex)]);
    syncing_ = false;
}

void NewMol::Clear_Atom(int id)
{
    if (form.busy || !document) return;
    switch (form.Clear_Atom(id)) {
    case ZMatPageCore::CR_HIDE:
        Hide();
        return;
    case ZMatPageCore::CR_OPEN_EDITOR: {
        // The editor lives on the stack, so runEditor must not return while it is still in use.
        // The Sync after the switch then shows what was changed in it.
        ZMatEdit editor(form.structure, document, frame);
        runEditor(editor);
        break;
    }
    case ZMatPageCore::CR_CLOSE_DOCUMENT:
        // The builder's own, still empty, document goes; this window goes with it.
        kxOps(frame).CloseDocument(document);
        // The window has been told to go and the document is no longer usable, so there must be no
        // Sync.
        return;
    default:
        break;
    }
    Sync();
}

void NewMol::Edit_Text(int id, const wxString& text)
{
    if (form.busy || syncing_ || !document) return;
    // Turns the control's identifier back into a field number: ID_ZMAT_ATOMTYPE itself gives 0 and
    // ID_ZMAT_ATOMTYPE + 3 gives 3.
    form.SetText(id - ID_ZMAT_ATOMTYPE, text);
    Sync();
}

void NewMol::Sel_MatItem(int row)
{
    if (form.busy || !document) return;
    form.DSel_MatItem(row);
    Sync();
}

void NewMol::FragmentOpen()
{
    if (!document) return;
    form.FragmentOpen();
    Sync();
}

void NewMol::FragmentSel(int row)
{
    if (!document) return;
    form.FragmentSel(row);
    Sync();
}

void NewMol::Activate(wxBookCtrlEvent& event)
{
    // Skipped before the guards, so that the notebook's own handling takes place even when this
    // handler returns early.
    event.Skip();
    if (form.busy || !document) return;
    const int n = notebook->GetSelection();
    // GetSelection gives -1 when no page is selected, and the core then keeps its page.
    if (n >= 0) form.SelectPage(n);
    Sync();
}

// Changes only the core; the controls follow at the next Sync.
void NewMol::DSetActualAtom(kvo_atom* atom) { form.DSetActualAtom(atom); }

bool NewMol::DCheck_Build(bool skip, int id)
{
    // The result is held back until Sync has run, so the window already shows the outcome when the
    // caller reads it.
    const bool ok = form.DCheck_Build(skip, id);
    Sync();
    return ok;
}

void NewMol::UpdateMatrix(kvo_atom* atom)
{
    if (form.busy || !document) return;
    form.UpdateMatrix(atom);
    Sync();
}

void NewMol::CloseBuilder()
{
    // Goes to the core directly and drops its answer, so whatever it returns, the window is hidden
    // and neither the editor nor a document closing is started from here.
    form.Clear_Atom(ID_NEWMOL_CLOSE);
    Hide();
}
