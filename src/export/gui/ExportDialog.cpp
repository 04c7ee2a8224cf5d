#include "export/gui/ExportDialog.h"

#include "base/kxUi.h"
#include "document/DocumentMenuIds.h"
#include "document/gui/kxWindowHost.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

korvixExport::korvixExport(kxWindowHost* frame, KorvixMolecule* molecule, int id, bool)
    : wxDialog(frame ? frame->HostWindow() : nullptr, wxID_ANY, "Export", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxCLIP_CHILDREN),
      kxExportCore(frame, molecule),
      mainFrame(frame)
{
    if (frame) {
        SetPosition(frame->HostWindow()->GetPosition() + wxPoint(20, 20));
        closingSubscription_ = frame->SubscribeDocClosing([this](KorvixMolecule* doc) { DocumentClosing(doc); });
    }
    topSizer = new wxBoxSizer(wxHORIZONTAL);
    for (int button : {ID_EXPORT_SHOW_ATOMS, ID_EXPORT_APPLY, ID_EXPORT_CLOSE, ID_EXPORT_SAVE})
        Bind(wxEVT_BUTTON, &korvixExport::Export_Evt, this, button);
    Bind(wxEVT_CHECKBOX, &korvixExport::Export_Evt, this);

    const int templates = frame ? int(frame->gomTemplates.size()) : 0;
    if (id >= ID_GOM_FIRST && id < ID_GOM_FIRST + templates) {
        Do_GenericOutput(id - ID_GOM_FIRST);
        return;
    }
    const kxExportPanelRow* row = kxFindExportPanel(id);
    if (!row || !row->built) return;
    switch (row->panel) {
    case PANEL_PREVIEW:
    case PANEL_PREVIEW_XYZ: Do_PreviewOut(*row); break;
    default: break;
    }
}

void korvixExport::AddPreviewColumn(wxBoxSizer* column)
{
    auto* previewRow = new wxBoxSizer(wxHORIZONTAL);
    previewText = new wxTextCtrl(this, wxID_ANY, outText, wxPoint(1, 1), wxSize(450, 350),
                                 wxTE_MULTILINE | wxTE_RICH | wxTE_DONTWRAP);
    previewRow->Add(previewText, 0, wxALL, 5);
    column->Add(previewRow, 0, wxALIGN_CENTER);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    saveButton = new wxButton(this, ID_EXPORT_SAVE, "Save to File");
    showAtomsButton = new wxButton(this, ID_EXPORT_SHOW_ATOMS, "Show Atoms");
    buttons->Add(saveButton, 0, wxALL, 5);
    buttons->Add(showAtomsButton, 0, wxALL, 5);
    column->Add(buttons, 0, wxALIGN_CENTER);
    saveButton->Enable(false);
    showAtomsButton->Enable(false);
}

void korvixExport::FinishLayout(wxBoxSizer* top)
{
    SetAutoLayout(true);
    SetSizer(top);
    top->Fit(this);
    top->SetSizeHints(this);
}

void korvixExport::Do_PreviewOut(const kxExportPanelRow& row)
{
    if (!molecule) return;
    if (row.title) SetTitle(row.title);
    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* right = new wxBoxSizer(wxVERTICAL);
    if (row.panel == PANEL_PREVIEW_XYZ) {
        auto* boxRow = new wxBoxSizer(wxHORIZONTAL);
        auto* oriented = new wxCheckBox(this, wxID_ANY, "Use Displayorientation");
        boxRow->Add(oriented, 0, wxALL, 5);
        left->Add(boxRow, 0, wxALIGN_CENTER);
        Register(oriented, options.pbcBox[1]);
    }
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, ID_EXPORT_APPLY, "Apply"), 0, wxALL, 5);
    buttons->Add(new wxButton(this, ID_EXPORT_CLOSE, "Close"), 0, wxALL, 5);
    left->Add(buttons, 0, wxALIGN_CENTER);
    AddPreviewColumn(right);
    topSizer->Add(left, 0, wxALIGN_CENTER);
    topSizer->Add(right, 0, wxALIGN_CENTER);
    FinishLayout(topSizer);
    exportCode = row.code;
    Make_File(exportCode, false);
    Show(true);
}

korvixExport::~korvixExport()
{
    if (mainFrame) mainFrame->UnsubscribeDocClosing(closingSubscription_);
}

void korvixExport::Do_GenericOutput(int index)
{
    if (!molecule || !mainFrame || index < 0 || size_t(index) >= mainFrame->gomTemplates.size()) return;
    SetTitle("GOM: " + mainFrame->gomTemplates[size_t(index)]->title);
    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* right = new wxBoxSizer(wxVERTICAL);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, ID_EXPORT_APPLY, "Apply"), 0, wxALL, 5);
    buttons->Add(new wxButton(this, ID_EXPORT_CLOSE, "Close"), 0, wxALL, 5);
    left->Add(buttons, 0, wxALIGN_CENTER);
    AddPreviewColumn(right);
    topSizer->Add(left, 0, wxALIGN_CENTER);
    topSizer->Add(right, 0, wxALIGN_CENTER);
    FinishLayout(topSizer);
    exportCode = FMT_GOM;
    Make_GOMFile(index);
    if (!mainFrame->hideWindow) Show(true);
}

void korvixExport::Make_GOMFile(int index)
{
    if (Run_GOM(index)) ShowResult(kxWritten::Text);
}

void korvixExport::Make_File(int code, bool flag)
{
    ReadOptions();
    ShowResult(kxExportCore::Make_File(code, flag));
}

void korvixExport::ShowResult(kxWritten result)
{
    if (result == kxWritten::Nothing || !previewText) return;
    // A very long text shows only its beginning, and then cannot be edited: Save writes it whole.
    previewText->SetValue(PreviewText());
    previewText->SetEditable(!PreviewCut());
    if (result != kxWritten::Text) return;
    if (saveButton) saveButton->Enable(true);
    if (showAtomsButton) showAtomsButton->Enable(true);
}

void korvixExport::Export_Evt(wxCommandEvent& event)
{
    const int id = event.GetId();
    if (id == ID_EXPORT_CLOSE) {
        Show(false);
        return;
    }
    if (id == ID_EXPORT_APPLY) {
        Make_File(exportCode, false);
        return;
    }
    // "Show Atoms" and the option check boxes do nothing of their own.
    ShowResult(Export_Action(id, previewText ? previewText->GetValue() : outText));
}

void korvixExport::DocumentClosing(KorvixMolecule* closing)
{
    if (!closing || closing != molecule) return;
    Show(false);
    ForgetDocument(closing);
}

void korvixExport::Register(wxCheckBox* box, std::optional<bool>& slot)
{
    boxes_.emplace_back(box, &slot);
    slot = box->GetValue();
}

void korvixExport::Register(wxTextCtrl* entry, std::optional<wxString>& slot)
{
    entries_.emplace_back(entry, &slot);
    slot = entry->GetValue();
}

void korvixExport::Register(wxChoice* choice, std::optional<int>& slot)
{
    choices_.emplace_back(choice, &slot);
    slot = choice->GetSelection();
}

void korvixExport::ReadOptions()
{
    for (auto& [box, slot] : boxes_) *slot = box->GetValue();
    for (auto& [entry, slot] : entries_) *slot = entry->GetValue();
    for (auto& [choice, slot] : choices_) *slot = choice->GetSelection();
}
