// CrystDial: the crystal page of the crystal dialog, a panel in its notebook. The page is a thin
// shell over CrystPageCore: each event copies the controls into the core, calls the core and shows
// what the core holds afterwards. The page of an added crystal (ECrystDial) is the same panel made
// with `added` set.
#pragma once

#include "build/CrystPageCore.h"

#include <wx/panel.h>

#include <memory>

class KorvixMolecule;
class kxWindowHost;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxListCtrl;
class wxListEvent;
class wxTextCtrl;
class Crystal;

class CrystDial : public wxPanel {
public:
    // The page of record `molIndex` of `doc`, a child of `parent` (the dialog's notebook).
    CrystDial(Crystal* crystal, kxWindowHost* frame, KorvixMolecule* doc, wxWindow* parent, int molIndex,
              bool added = false);
    ~CrystDial() override;

    // Show the core's state (after the core was changed from outside the page).
    void Preset();
    void Update_Dialog();
    void Make_Me();
    void Update_Atomlist();

    // Event handlers; each copies the controls into the core first.
    void OnSelected(wxListEvent& event);
    void AddAtomList(wxCommandEvent& event);
    void RemoveAtomList(wxCommandEvent& event);
    void ProcessInput(wxCommandEvent& event);
    void ToggleCell(wxCommandEvent& event);
    void DuplexBox(wxCommandEvent&) {}

    // Copies the controls into the core, and the core into the controls.
    void SyncIn();
    void SyncOut();

    Crystal* crystal;
    kxWindowHost* frame;
    std::unique_ptr<CrystPageCore> core;

    wxTextCtrl* fields[CRYST_TEXT_COUNT] = {};  // null where the page has no such field
    wxButton* addButton = nullptr;
    wxButton* removeButton = nullptr;
    wxButton* makeButton = nullptr;
    wxButton* resetButton = nullptr;
    wxButton* convertButton = nullptr;
    wxButton* moduleButton = nullptr;
    wxChoice* axisChoice = nullptr;
    wxChoice* groupChoice = nullptr;
    wxCheckBox* molecularCheck = nullptr;
    wxListCtrl* atomList = nullptr;

private:
    wxWindow* Control(int which) const;
};
