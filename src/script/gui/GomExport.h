// The output-template editor of Modules > "Configure GenericOutput": a list of template lines and a
// line dialog. It edits nothing: the list stays empty, the line dialog has no input, and "Save"
// and "Finish" only close windows. Templates are written as text files and loaded from the File
// menu.
#pragma once

#include <wx/dialog.h>

class KorvixMolecule;
class PrefsData;
class gomExportLine;
class kxWindowHost;
class molhelp;
class wxButton;
class wxListCtrl;
class wxListEvent;

enum {
    ID_GOM_NEW_LINE = 6668,
    ID_GOM_LINE_LIST = 6669,
    ID_GOM_SAVE = 6670,
    ID_GOM_LINE_FINISH = 6671,
    ID_GOM_CLOSE = 6672,
    ID_GOM_LINE_CLOSE = 6673,
};

class gomExport : public wxDialog {
public:
    gomExport(kxWindowHost* frame, KorvixMolecule* molecule, const wxString& title);
    // The line dialog stays (a child of the main window) but no longer calls back.
    ~gomExport() override;

    kxWindowHost* frame;
    KorvixMolecule* molecule;
    molhelp* molHelper;
    PrefsData* prefsData;
    wxListCtrl* lineList = nullptr;
    wxButton* newLineButton = nullptr;
    wxButton* saveButton = nullptr;
    gomExportLine* lineDialog = nullptr;
    int busy = 0;
    int selectedLine = -1;

    // "New Line", "Save" and "Close".
    void Init_GOM(wxCommandEvent& event);
    // An entry of the list activated: its line dialog.
    void List_GOM(wxListEvent& event);
    // "Save" and "New Line" can be pressed again.
    void EnableButtons();

private:
    void NewLineDialog(const wxString& text, int index);
};

class gomExportLine : public wxDialog {
public:
    gomExportLine(gomExport* parent, const wxString& text, int index);
    ~gomExportLine() override;

    gomExport* parent;
    int busy = 0;

    // "Finish" and "Close": the configuration dialog's buttons come back and this dialog hides.
    void GOMLine(wxCommandEvent& event);
    void GOMList(wxListEvent& event);
};
