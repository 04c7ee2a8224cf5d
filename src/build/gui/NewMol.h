// The Z-matrix builder window of a document ("New Molecule"): a notebook with one page per
// Z-matrix of the document's first structure record. Everything the pages do is done by
// ZMatPageCore (src/build); the window mirrors its state into the controls after every action
// and hands the person's typing, clicks and list choices back to it.
#pragma once

#include "build/ZMatPageCore.h"

#include <wx/dialog.h>
#include <wx/panel.h>

#include <functional>
#include <vector>

class KorvixMolecule;
class kvo_atom;
class kxWindowHost;
class wxBookCtrlEvent;
class wxButton;
class wxCheckBox;
class wxListCtrl;
class wxListEvent;
class wxNotebook;
class wxStaticText;
class wxTextCtrl;

class NewMol;

// One page of the builder.
class ZMatPanel : public wxPanel {
public:
    ZMatPanel(NewMol* owner, wxNotebook* notebook, int pageIndex);

    // Shows the page's state; writes texts without raising text events.
    void Sync(ZMatPage& state);

    int pageIndex;
    int busy = 1;
    wxTextCtrl* fields[ZF_COUNT] = {};
    wxCheckBox* statics[3] = {};
    wxCheckBox* textInput = nullptr;
    wxCheckBox* singleBonds = nullptr;
    wxStaticText* valueLabels[3] = {};
    wxStaticText* baseLabel = nullptr;
    wxButton* accept = nullptr;
    wxButton* remove = nullptr;
    wxButton* clear = nullptr;
    wxListCtrl* lineList = nullptr;
    wxListCtrl* fragmentList = nullptr;

private:
    void Clear_Atom(wxCommandEvent& event);
    void Edit_Text(wxCommandEvent& event);
    void Static(wxCommandEvent& event);
    void FragmentOpen(wxCommandEvent& event);
    void FragmentSel(wxListEvent& event);
    void Sel_MatItem(wxListEvent& event);

    NewMol* owner_;
};

class NewMol : public wxDialog {
public:
    NewMol(kxWindowHost* frame, KorvixMolecule* doc, const wxString& title);
    ~NewMol() override;

    ZMatPageCore form;
    wxNotebook* notebook = nullptr;
    std::vector<ZMatPanel*> panels;
    KorvixMolecule* document;
    kxWindowHost* frame;
    // Runs the Z-Matrix Editor; a test answers for the person.
    std::function<void(wxDialog& editor)> runEditor;

    // The handlers the pages forward to.
    void Clear_Atom(int id);
    void Edit_Text(int id, const wxString& text);
    void Sel_MatItem(int row);
    void FragmentOpen();
    void FragmentSel(int row);
    void Activate(wxBookCtrlEvent& event);

    // What the view hands over while the builder takes picks.
    void DSetActualAtom(kvo_atom* atom);
    bool DCheck_Build(bool skip, int id);
    void UpdateMatrix(kvo_atom* atom);
    // Hides the builder as the main window's closing of module dialogs does.
    void CloseBuilder();

    // Shows the state of every page.
    void Sync();

private:
    int closing_ = 0;
    bool syncing_ = false;
};
