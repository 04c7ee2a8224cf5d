// ZerazazOded: the space-group relations explorer ("Crystal Maze") of a crystal dialog. The person
// picks a start and an end group, each through its crystal system; "Search" adds the shortest
// chain of subgroup links between them to the chain choice; choosing a chain lists its groups,
// and "Show Me!" describes the dialog's crystal anew in the group of the activated row, as a new
// document. The logic is kxMazeCore (build/SpaceGroupMaze.h); this is its window.
#pragma once

#include "build/SpaceGroupMaze.h"

#include <wx/dialog.h>

#include <vector>

class KorvixMolecule;
class kxViewHost;
class mol;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxListCtrl;
class wxListEvent;

enum {
    ID_MAZE_CLOSE = 6758,
    ID_MAZE_SEARCH = 6759,
    ID_MAZE_START_SYSTEM = 6760,
    ID_MAZE_END_SYSTEM = 6761,
    ID_MAZE_START_GROUP = 6762,
    ID_MAZE_END_GROUP = 6763,
    ID_MAZE_PATH = 6764,
    ID_MAZE_SHOW_ME = 6765,
    ID_MAZE_GROUP_LIST = 6766,
};

class ZerazazOded : public wxDialog {
public:
    // Builds the window for the document's current record and reads the relation file of the
    // preference folder; not shown. `flag` has no effect.
    ZerazazOded(kxViewHost* frame, KorvixMolecule* doc, const wxString& title, bool flag);
    ~ZerazazOded() override;

    // Called before every showing; the window keeps its choices and chains between showings.
    void Preset() {}
    void Do_Event(wxCommandEvent& event);
    void OnSelected(wxListEvent& event);

    int notReady = 1;
    KorvixMolecule* doc;
    mol* mol_;
    kxViewHost* frame;
    wxListCtrl* groupList = nullptr;
    wxChoice* startGroupChoice = nullptr;
    wxChoice* endGroupChoice = nullptr;
    wxChoice* startSystemChoice = nullptr;
    wxChoice* endSystemChoice = nullptr;
    wxChoice* pathChoice = nullptr;
    wxCheckBox* secondWindowCheck = nullptr;
    wxButton* showButton = nullptr;
    int startGroupIndex = 0;
    int endGroupIndex = 0;
    int startSystem = 0;
    int endSystem = 0;
    kxMazeCore core;

private:
    void FillGroups(wxChoice* choice, int system);
    // A system or group changed: the chains found and the list no longer apply.
    void ForgetChains();
    // Lists the groups of the chosen chain, however it was chosen, with the end group's row
    // selected for "Show Me!".
    void ShowChain();
    void ShowMe();

    int closing_ = 0;
    wxDECLARE_EVENT_TABLE();
};
