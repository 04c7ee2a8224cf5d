/*
 * Searches for chains of space groups that lead from a start group to an end group and hands a
 * chosen group to kxMaze_ShowMe. The constructor presets both ends from the record's cell and
 * reads the relation file; until that has worked, notReady makes the handlers return at once. A
 * search fills the path choice, ShowChain splits the selected path into rows, and ShowMe passes on
 * the selected row. Changing a system or group throws the found chains away, since they belong to
 * the earlier pair.
 */
#include "build/gui/ZerazazOded.h"

#include "document/Korvix_molecule.h"
#include "model/AddHelp.h"
#include "model/mol.h"
#include "view/gui/kxViewHost.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/tokenzr.h>

// clang-format off
wxBEGIN_EVENT_TABLE(ZerazazOded, wxDialog)
    EVT_CHOICE(ID_MAZE_START_SYSTEM, ZerazazOded::Do_Event)
    EVT_CHOICE(ID_MAZE_END_SYSTEM, ZerazazOded::Do_Event)
    EVT_CHOICE(ID_MAZE_START_GROUP, ZerazazOded::Do_Event)
    EVT_CHOICE(ID_MAZE_END_GROUP, ZerazazOded::Do_Event)
    EVT_CHOICE(ID_MAZE_PATH, ZerazazOded::Do_Event)
    EVT_BUTTON(ID_MAZE_SEARCH, ZerazazOded::Do_Event)
    EVT_BUTTON(ID_MAZE_SHOW_ME, ZerazazOded::Do_Event)
    EVT_BUTTON(ID_MAZE_CLOSE, ZerazazOded::Do_Event)
    EVT_LIST_ITEM_ACTIVATED(ID_MAZE_GROUP_LIST, ZerazazOded::OnSelected)
    EVT_LIST_ITEM_SELECTED(ID_MAZE_GROUP_LIST, ZerazazOded::OnSelected)
wxEND_EVENT_TABLE()
// clang-format on

namespace {

}  // namespace

ZerazazOded::ZerazazOded(kxViewHost* frame, KorvixMolecule* doc, const wxString& title, bool)
    : wxDialog(frame ? frame->HostWindow() : nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(200, 200), kxToolDialogStyle),
      doc(doc), mol_(doc ? doc->CurMol() : nullptr), frame(frame)
{
    // The callback clears mol_ along with doc, because the record belongs to the document; ShowMe
    // tests doc before using it.
    if (frame)
        closing_ = frame->SubscribeDocClosing([this](KorvixMolecule* d) {
            if (d != this->doc) return;
            Hide();
            this->doc = nullptr;
            mol_ = nullptr;
        });
    // Start and end begin alike. When there is no record or the call fails, the members keep their
    // initial values.
    if (mol_ && kxMazeCore::Calc_AktData(mol_->cell.get(), &startSystem, &startGroupIndex)) {
        endSystem = startSystem;
        endGroupIndex = startGroupIndex;
    }

    auto* main = new wxBoxSizer(wxVERTICAL);
    // Stacks two windows in a column. Four such columns side by side give a grid with the start
    // controls in the upper line and the end controls in the lower one.
    auto pair = [&](wxSizer* row, wxWindow* top, wxWindow* bottom) {
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(top, 0, wxALL, 2);
        column->Add(bottom, 0, wxALL, 2);
        row->Add(column, 0);
    };
    auto label = [&](const char* text) { return new wxStaticText(this, wxID_ANY, text, wxDefaultPosition, wxSize(70, 30)); };
    auto choice = [&](int id, int width) { return new wxChoice(this, id, wxDefaultPosition, wxSize(width, 30)); };

    auto* selectors = new wxBoxSizer(wxHORIZONTAL);
    startSystemChoice = choice(ID_MAZE_START_SYSTEM, 100);
    endSystemChoice = choice(ID_MAZE_END_SYSTEM, 100);
    // The position in systemNames serves as the system number: the selected index is what
    // FillGroups later receives, so the order of the entries matters.
    for (const char* name : kxMazeCore::systemNames) {
        startSystemChoice->Append(name);
        endSystemChoice->Append(name);
    }
    startGroupChoice = choice(ID_MAZE_START_GROUP, 120);
    endGroupChoice = choice(ID_MAZE_END_GROUP, 120);
    pair(selectors, label("Start Crystal System"), label("End Crystal System"));
    pair(selectors, startSystemChoice, endSystemChoice);
    pair(selectors, label("Start Space Group"), label("End Space Group"));
    pair(selectors, startGroupChoice, endGroupChoice);
    main->Add(selectors, 0, wxALIGN_RIGHT);

    main->Add(new wxButton(this, ID_MAZE_SEARCH, "Search"), 0, wxALIGN_CENTER | wxALL, 5);
    pathChoice = choice(ID_MAZE_PATH, 320);
    main->Add(pathChoice, 0, wxALIGN_CENTER | wxALL, 2);

    auto* listRow = new wxBoxSizer(wxHORIZONTAL);
    groupList = new wxListCtrl(this, ID_MAZE_GROUP_LIST, wxDefaultPosition, wxSize(200, 300),
                               wxLC_REPORT | wxSUNKEN_BORDER);
    groupList->InsertColumn(0, "SpaceGroups", wxLIST_FORMAT_LEFT, 41);
    groupList->SetColumnWidth(0, 142);
    listRow->Add(groupList, 0, wxALL, 2);
    auto* actions = new wxBoxSizer(wxVERTICAL);
    showButton = new wxButton(this, ID_MAZE_SHOW_ME, "Show Me!");
    secondWindowCheck = new wxCheckBox(this, wxID_ANY, "Use Second Window");
    actions->Add(showButton, 0, wxALL, 5);
    actions->Add(secondWindowCheck, 0, wxALL, 5);
    listRow->Add(actions, 0);
    main->Add(listRow, 0, wxALIGN_RIGHT);
    main->Add(new wxButton(this, ID_MAZE_CLOSE, "Close"), 0, wxALIGN_RIGHT | wxALL, 5);

    // Both group choices start with the groups of the record's system.
    FillGroups(startGroupChoice, startSystem);
    FillGroups(endGroupChoice, startSystem);
    // Selections are set after filling, since FillGroups empties the choice. SetSelection sends no
    // event, so Do_Event is not triggered here.
    startSystemChoice->SetSelection(startSystem);
    endSystemChoice->SetSelection(endSystem);
    startGroupChoice->SetSelection(startGroupIndex);
    endGroupChoice->SetSelection(endGroupIndex);
    // These controls make sense only with a found chain and stay disabled until ShowChain has rows
    // to offer.
    for (wxWindow* w : std::initializer_list<wxWindow*>{pathChoice, groupList, showButton, secondWindowCheck})
        w->Disable();

    SetSizer(main);
    main->Fit(this);
    main->SetSizeHints(this);
    if (frame) {
        SetPosition(frame->Get_OptPosition(GetSize().GetWidth(), GetSize().GetHeight()));
        // The one place where notReady is cleared: it takes a frame, for the folder, and a
        // relation file that could be read.
        if (core.Read(frame->prefsDir + CRYST_RELATION_FILE)) notReady = 0;
    }
}

ZerazazOded::~ZerazazOded()
{
    // The callback refers to this dialog, so the subscription ends with it.
    if (frame && closing_) frame->UnsubscribeDocClosing(closing_);
}

// Replaces the entries and leaves nothing selected; the callers set the selection afterwards.
void ZerazazOded::FillGroups(wxChoice* choice, int system)
{
    choice->Clear();
    for (const wxString& name : kxMazeCore::GroupNames(system)) choice->Append(name);
}

// Brings the lower half of the dialog back to its state before a search, so that no chain stays on
// show for groups that are no longer selected.
void ZerazazOded::ForgetChains()
{
    pathChoice->Clear();
    pathChoice->Disable();
    groupList->DeleteAllItems();
    groupList->Disable();
    showButton->Disable();
    secondWindowCheck->Disable();
}

void ZerazazOded::Do_Event(wxCommandEvent& event)
{
    if (notReady) return;
    switch (event.GetId()) {
    case ID_MAZE_CLOSE:
        Hide();
        break;
    case ID_MAZE_SEARCH: {
        // The search takes group numbers, which matoi gets from the text of the selected entries.
        core.Search_Path(int(matoi(startGroupChoice->GetStringSelection())),
                         int(matoi(endGroupChoice->GetStringSelection())));
        if (core.pathCount > 0) {
            for (const wxString& path : core.paths) pathChoice->Append(path);
            pathChoice->SetSelection(0);
            pathChoice->Enable();
            // The choice selects a chain without telling itself: its groups are listed here.
            ShowChain();
        } else {
            pathChoice->Disable();
            showButton->Disable();
            secondWindowCheck->Disable();
        }
        break;
    }
    case ID_MAZE_START_SYSTEM:
    case ID_MAZE_END_SYSTEM: {
        const bool start = event.GetId() == ID_MAZE_START_SYSTEM;
        const int s = (start ? startSystemChoice : endSystemChoice)->GetSelection();
        int& system = start ? startSystem : endSystem;
        // Picking the same system again changes nothing and keeps the group and the chains; a
        // negative index means no selection.
        if (s == system || s < 0) break;
        // system is a reference, so this writes to startSystem or endSystem. If the start goes
        // from 2 to 5, startSystem becomes 5, the start groups are listed anew and the first is
        // selected, while the end side keeps its own choice.
        system = s;
        wxChoice* groups = start ? startGroupChoice : endGroupChoice;
        FillGroups(groups, s);
        groups->SetSelection(0);
        ForgetChains();
        Refresh(true);
        break;
    }
    case ID_MAZE_START_GROUP:
    case ID_MAZE_END_GROUP:
        ForgetChains();
        break;
    case ID_MAZE_PATH:
        ShowChain();
        break;
    case ID_MAZE_SHOW_ME:
        ShowMe();
        break;
    default:
        break;
    }
}

// Splits the selected path at each "+" and makes one row of each piece. "A + B + C" gives the rows
// "A ", "B " and "C": leading blanks are cut, trailing ones stay. The end group's symbol is the
// text after the first dash of its entry, so a symbol with a dash of its own survives: "2-P-1"
// yields "P-1".
void ZerazazOded::ShowChain()
{
    const wxString chain = pathChoice->GetStringSelection();
    groupList->DeleteAllItems();
    groupList->Enable();
    wxStringTokenizer pieces(chain, "+", wxTOKEN_STRTOK);
    while (pieces.HasMoreTokens()) {
        wxString row = pieces.GetNextToken();
        row.Trim(false);
        groupList->InsertItem(groupList->GetItemCount(), row);
    }
    const int rows = groupList->GetItemCount();
    // An empty selection yields no pieces, so there is no row to select and the controls are
    // switched off again.
    if (rows == 0) {
        groupList->Disable();
        showButton->Disable();
        secondWindowCheck->Disable();
        return;
    }
    // The end group is the row "Show Me!" starts on; another row is a click away.
    const wxString endSymbol = endGroupChoice->GetStringSelection().AfterFirst('-').Trim(false).Trim();
    // Row 0 is the fallback when no row matches, and it exists because the empty case has returned
    // above. With several matches the last one wins.
    long chosen = 0;
    // The row text is trimmed for the comparison, because its trailing blank was kept when it was
    // inserted.
    for (long i = 0; i < rows; ++i)
        if (wxString(groupList->GetItemText(i)).Trim() == endSymbol) chosen = i;
    groupList->SetItemState(chosen, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                            wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    showButton->Enable();
    secondWindowCheck->Enable();
}

// Serves both selecting and activating a row; either one gives ShowMe a row to work on.
void ZerazazOded::OnSelected(wxListEvent&)
{
    if (notReady) return;
    showButton->Enable();
    secondWindowCheck->Enable();
}

void ZerazazOded::ShowMe()
{
    // Starting from -1 finds the first selected row, which matters as the list allows several; the
    // result is -1 when none is selected.
    const long row = groupList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (row < 0 || !doc || !frame) return;
    kxMaze_ShowMe(frame, doc, groupList->GetItemText(row));
}
