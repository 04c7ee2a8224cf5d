/*
 * Answers the program's requests for messages, questions and file names with modal dialogs over
 * parent_, each call returning only once the dialog is closed. The file choosers report a cancel
 * as an empty string, so callers must test for that before using the path.
 */
#include "app/kxWidgetUi.h"

#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/dialog.h>
#include <wx/button.h>
#include <wx/utils.h>

#include <cstdlib>

void kxWidgetUi::Message(const wxString& text, const wxString& caption)
{
    wxMessageBox(text, caption, wxOK | wxCENTRE, parent_);
}

bool kxWidgetUi::AskYesNo(const wxString& text, const wxString& caption, bool defaultYes)
{
    // wxMessageBox preselects Yes by itself, so only a default of No needs a flag.
    long style = wxYES_NO | wxCENTRE | (defaultYes ? 0 : wxNO_DEFAULT);
    return wxMessageBox(text, caption, style, parent_) == wxYES;
}

void kxWidgetUi::LastLines(const wxString& title, const wxArrayString& lines)
{
    wxDialog dlg(parent_, wxID_ANY, title, wxDefaultPosition, wxSize(600, 400),
                 wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    wxString all;
    for (const wxString& l : lines) all << l << "\n";
    // The dialog lives on the stack and deletes its child controls and sizer when it goes, so
    // these are made with new and never deleted here.
    auto* text = new wxTextCtrl(&dlg, wxID_ANY, all, wxDefaultPosition, wxDefaultSize,
                                wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // Proportion 1 gives the text all the extra room on resizing, while the buttons keep their
    // height.
    sizer->Add(text, 1, wxEXPAND | wxALL, 5);
    sizer->Add(dlg.CreateButtonSizer(wxOK), 0, wxALIGN_CENTER | wxALL, 5);
    dlg.SetSizer(sizer);
    dlg.CentreOnParent();
    dlg.ShowModal();
}

wxString kxWidgetUi::ChooseOpenFile(const wxString& title, const wxString& dir, const wxString& wildcard)
{
    wxFileDialog dlg(parent_, title, dir, wxString(), wildcard.empty() ? wxString("*") : wildcard,
                     wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    return dlg.ShowModal() == wxID_OK ? dlg.GetPath() : wxString();
}

wxString kxWidgetUi::ChooseSaveFile(const wxString& title, const wxString& dir, const wxString& name,
                                    const wxString& wildcard)
{
    wxFileDialog dlg(parent_, title, dir, name, wildcard.empty() ? wxString("*") : wildcard,
                     wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    return dlg.ShowModal() == wxID_OK ? dlg.GetPath() : wxString();
}

void kxWidgetUi::BeginBusy() { wxBeginBusyCursor(); }

void kxWidgetUi::EndBusy()
{
    // An end without a matching begin is ignored; nested calls are counted by the toolkit.
    if (wxIsBusy()) wxEndBusyCursor();
}

void kxWidgetUi::Fatal(const wxString& text, int exitCode)
{
    wxMessageBox(text, "Message", wxOK | wxCENTRE, parent_);
    // Runs exit handlers and static destructors, but not the destructors of the callers' local
    // objects.
    std::exit(exitCode);
}
