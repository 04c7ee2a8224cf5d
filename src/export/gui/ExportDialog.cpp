#include "export/gui/ExportDialog.h"

#include "app/gui/korvixFrame.h"
#include "app/EventId.h"
#include "base/kxUi.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

korvixExport::korvixExport(korvixFrame* frame, KorvixMolecule* molecule, int id, bool)
    : wxDialog(frame, wxID_ANY, "Export", wxDefaultPosition, wxDefaultSize, wxCAPTION | wxCLIP_CHILDREN),
      kxExportCore(frame, molecule),
      mainFrame(frame)
{
    if (frame) SetPosition(frame->GetPosition() + wxPoint(20, 20));
    for (int button : {ID_EXPORT_SHOW_ATOMS, ID_EXPORT_APPLY, ID_EXPORT_CLOSE, ID_EXPORT_SAVE})
        Bind(wxEVT_BUTTON, &korvixExport::Export_Evt, this, button);
    const int templates = frame ? int(frame->gomTemplates.size()) : 0;
    if (id >= ID_GOM_FIRST && id < ID_GOM_FIRST + templates) Do_GenericOutput(id - ID_GOM_FIRST);
}

void korvixExport::Do_GenericOutput(int index)
{
    if (!molecule || !mainFrame || index < 0 || size_t(index) >= mainFrame->gomTemplates.size()) return;
    SetTitle("GOM: " + mainFrame->gomTemplates[size_t(index)]->title);

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* right = new wxBoxSizer(wxVERTICAL);
    auto* leftButtons = new wxBoxSizer(wxHORIZONTAL);
    leftButtons->Add(new wxButton(this, ID_EXPORT_APPLY, "Apply"), 0, wxALL, 5);
    leftButtons->Add(new wxButton(this, ID_EXPORT_CLOSE, "Close"), 0, wxALL, 5);
    left->Add(leftButtons, 0, wxALIGN_CENTER);
    auto* previewRow = new wxBoxSizer(wxHORIZONTAL);
    previewText = new wxTextCtrl(this, wxID_ANY, outText, wxPoint(1, 1), wxSize(450, 350),
                                 wxTE_MULTILINE | wxTE_RICH | wxTE_DONTWRAP);
    previewRow->Add(previewText, 0, wxALL, 5);
    right->Add(previewRow, 0, wxALIGN_CENTER);
    auto* rightButtons = new wxBoxSizer(wxHORIZONTAL);
    saveButton = new wxButton(this, ID_EXPORT_SAVE, "Save to File");
    showAtomsButton = new wxButton(this, ID_EXPORT_SHOW_ATOMS, "Show Atoms");
    rightButtons->Add(saveButton, 0, wxALL, 5);
    rightButtons->Add(showAtomsButton, 0, wxALL, 5);
    right->Add(rightButtons, 0, wxALIGN_CENTER);
    top->Add(left, 0, wxALIGN_CENTER);
    top->Add(right, 0, wxALIGN_CENTER);
    saveButton->Enable(false);
    showAtomsButton->Enable(false);
    SetAutoLayout(true);
    SetSizer(top);
    top->Fit(this);
    top->SetSizeHints(this);

    exportCode = FMT_GOM;
    Make_GOMFile(index);
    if (!mainFrame->hideWindow) Show(true);
}

void korvixExport::Make_GOMFile(int index)
{
    if (!Run_GOM(index)) return;
    if (previewText) previewText->SetValue(outText);
    if (saveButton) saveButton->Enable(true);
    if (showAtomsButton) showAtomsButton->Enable(true);
}

void korvixExport::Make_File(int, bool)
{
    // The structure formats bring their writers; a generic output is written when its dialog is
    // made, so Apply has nothing to run again.
}

void korvixExport::Export_Evt(wxCommandEvent& event)
{
    const wxString text = previewText ? previewText->GetValue() : outText;
    switch (event.GetId()) {
    case ID_EXPORT_APPLY: Make_File(exportCode, false); break;
    case ID_EXPORT_CLOSE: Show(false); break;
    case ID_EXPORT_SAVE: SaveFile(exportCode, text, false); break;
    case ID_EXPORT_STDOUT: SaveFile(exportCode, text, true); break;
    default: break;  // "Show Atoms" has no action
    }
}

void korvixExport::SaveFile(int code, const wxString& text, bool toStdout)
{
    if (toStdout) {
        kxExportCore::SaveFile(wxString(), text, true);
        return;
    }
    // The structure formats propose a name of their own; output templates propose none.
    (void)code;
    const wxString path = kxGetUi().ChooseSaveFile("Save Exportfile", wxString(), wxString(), "*");
    if (path.empty()) return;
    if (!kxExportCore::SaveFile(path, text, false)) kxGetUi().Message("Could not write \"" + path + "\".");
}
