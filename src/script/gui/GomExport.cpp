/*
 * Shows a dialog with a line list and opens a second dialog for a new or activated line. Both are
 * windows of the main window, not of each other, and are linked by two plain pointers, lineDialog
 * and parent. Whichever goes first has to clear the other's pointer. While the line dialog for a
 * new line is up, "Save" and "New Line" are disabled, and its "Finish" or "Close" enables them
 * through EnableButtons.
 */
#include "script/gui/GomExport.h"

#include "document/gui/kxWindowHost.h"
#include "preferences/AtomPrefs.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

gomExport::gomExport(kxWindowHost* frame, KorvixMolecule* molecule, const wxString& title)
    : wxDialog(frame ? frame->HostWindow() : nullptr, wxID_ANY, title, wxPoint(10, 20), wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      frame(frame),
      molecule(molecule),
      molHelper(frame ? frame->helper.get() : nullptr),
      prefsData(frame && frame->atomPrefs ? frame->atomPrefs->prefsData.get() : nullptr)
{
    // Init_GOM ignores events while busy is 1, so nothing is acted on before the controls are
    // complete.
    busy = 1;
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxBoxSizer(wxHORIZONTAL));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    lineList = new wxListCtrl(this, ID_GOM_LINE_LIST, wxDefaultPosition, wxSize(450, 250), wxLC_LIST);
    row->Add(lineList, 0, wxALL, 3);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    newLineButton = new wxButton(this, ID_GOM_NEW_LINE, "New Line");
    saveButton = new wxButton(this, ID_GOM_SAVE, "Save");
    buttons->Add(newLineButton, 0, wxALL, 5);
    buttons->Add(saveButton, 0, wxALL, 5);
    buttons->Add(new wxButton(this, ID_GOM_CLOSE, "Close"), 0, wxALL, 5);
    row->Add(buttons);
    top->Add(row);
    SetSizerAndFit(top);
    SetMinSize(GetSize());
    if (frame) Move(frame->Get_OptPosition(GetSize().GetWidth(), GetSize().GetHeight()));
    Bind(wxEVT_BUTTON, &gomExport::Init_GOM, this);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &gomExport::List_GOM, this);
    busy = 0;
}

gomExport::~gomExport()
{
    // The line dialog can outlive this one, and its handler and destructor both use parent; null
    // makes them skip it.
    if (lineDialog) lineDialog->parent = nullptr;
}

void gomExport::NewLineDialog(const wxString& text, int index)
{
    if (lineDialog) {
        // The old dialog is cut off first because Destroy may delete it later, when lineDialog
        // already points to its successor.
        lineDialog->parent = nullptr;
        lineDialog->Destroy();
    }
    lineDialog = new gomExportLine(this, text, index);
}

void gomExport::Init_GOM(wxCommandEvent& event)
{
    if (busy == 1) return;
    busy = 1;
    // Both buttons go off for whichever button was pressed; EnableButtons is what turns them on
    // again.
    saveButton->Enable(false);
    newLineButton->Enable(false);
    switch (event.GetId()) {
    case ID_GOM_SAVE:
    case ID_GOM_CLOSE: Hide(); break;
    // Index -1 stands for a line not in the list, and the line dialog then shows no text.
    case ID_GOM_NEW_LINE: NewLineDialog(wxString(), -1); break;
    default: break;
    }
    busy = 0;
}

void gomExport::List_GOM(wxListEvent& event)
{
    busy = 1;
    // Unlike "New Line", activating an entry leaves the buttons enabled.
    selectedLine = int(event.GetIndex());
    NewLineDialog(lineList->GetItemText(event.GetIndex()), selectedLine);
    busy = 0;
}

void gomExport::EnableButtons()
{
    saveButton->Enable(true);
    newLineButton->Enable(true);
}

gomExportLine::gomExportLine(gomExport* parent, const wxString& text, int index)
    : wxDialog(parent && parent->frame ? parent->frame->HostWindow() : nullptr, wxID_ANY, "New Line", wxPoint(10, 10),
               wxSize(300, 300), wxDEFAULT_DIALOG_STYLE),
      parent(parent)
{
    busy = 1;
    auto* top = new wxBoxSizer(wxVERTICAL);
    // The text is shown for an existing entry, whose index is 0 or more.
    if (index >= 0) top->Add(new wxStaticText(this, wxID_ANY, text));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, ID_GOM_LINE_FINISH, "Finish"), 0, wxALL, 5);
    buttons->Add(new wxButton(this, ID_GOM_LINE_CLOSE, "Close"), 0, wxALL, 5);
    top->Add(buttons);
    SetSizerAndFit(top);
    SetMinSize(GetSize());
    if (parent && parent->frame) Move(parent->frame->Get_OptPosition(GetSize().GetWidth(), GetSize().GetHeight()));
    Bind(wxEVT_BUTTON, &gomExportLine::GOMLine, this);
    Bind(wxEVT_CHOICE, &gomExportLine::GOMLine, this);
    Bind(wxEVT_CHECKBOX, &gomExportLine::GOMLine, this);
    Bind(wxEVT_RADIOBOX, &gomExportLine::GOMLine, this);
    Bind(wxEVT_TEXT_ENTER, &gomExportLine::GOMLine, this);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &gomExportLine::GOMList, this);
    Show();
    busy = 0;
}

gomExportLine::~gomExportLine()
{
    // The comparison keeps a dialog that has been replaced from clearing the pointer to its
    // successor.
    if (parent && parent->lineDialog == this) parent->lineDialog = nullptr;
}

void gomExportLine::GOMLine(wxCommandEvent& event)
{
    if (busy == 1) return;
    // The handler is bound to several kinds of event without an identifier, so whatever does not
    // come from the two buttons is dropped here.
    if (event.GetId() != ID_GOM_LINE_FINISH && event.GetId() != ID_GOM_LINE_CLOSE) return;
    if (parent) parent->EnableButtons();
    // Hiding keeps the object alive: lineDialog still points to it until NewLineDialog destroys it
    // for the next line.
    Hide();
}

void gomExportLine::GOMList(wxListEvent&) {}
