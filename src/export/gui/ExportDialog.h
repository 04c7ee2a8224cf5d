// korvixExport: the export dialog. One is made for the active document by each export request
// (menu entry, Generic Output entry, script line); the main window keeps the last one. This part
// builds the generic-output panel: the preview of the template's text, "Save to File" and the
// standard-output action that scripts send.
#pragma once

#include "export/ExportCore.h"

#include <wx/dialog.h>

class korvixFrame;
class wxButton;
class wxTextCtrl;

// Identifiers of the dialog's buttons and of the standard-output action no control carries.
enum {
    ID_EXPORT_SHOW_ATOMS = 6930,
    ID_EXPORT_APPLY = 6931,
    ID_EXPORT_CLOSE = 6932,
    ID_EXPORT_SAVE = 6933,
    ID_EXPORT_STDOUT = 6934,
};

class korvixExport : public wxDialog, public kxExportCore {
public:
    // `id` is the identifier of the export request; a Generic Output entry builds the panel of
    // its template, any other identifier an empty dialog that is not shown.
    korvixExport(korvixFrame* frame, KorvixMolecule* molecule, int id, bool saveNow);

    korvixFrame* mainFrame;
    wxTextCtrl* previewText = nullptr;
    wxButton* saveButton = nullptr;
    wxButton* showAtomsButton = nullptr;

    // The panel of the template at `index` (from 0): preview and buttons, the template's text in
    // the preview, shown unless the main window runs hidden.
    void Do_GenericOutput(int index);
    // Runs the template into outText and the preview and enables the preview's buttons.
    void Make_GOMFile(int index);
    // The writer of an export code; output templates have none.
    void Make_File(int code, bool flag);
    void Export_Evt(wxCommandEvent& event);
    // To standard output, or to a file asked for with the dialog "Save Exportfile".
    void SaveFile(int code, const wxString& text, bool toStdout);
    using kxExportCore::SaveFile;
};
