// The Atom Preferences dialog: the element table as a list of 110 rows, edited one row at a time.
// Made once by the main window and hidden, never destroyed, until the main window goes. The rows
// and what its buttons do are AtomPrefRows (the dialog holds no document: Apply looks up the
// current record when it runs).
#pragma once

#include "preferences/AtomPrefRows.h"

#include <wx/dialog.h>

class AtomPrefs;
class preference;
class wxButton;
class wxListCtrl;
class wxListEvent;
class wxTextCtrl;

enum AtomPrefDialId {
    ID_ATOMPREFS_CLOSE = 6495,
    ID_ATOMPREFS_SAVE = 6496,
    ID_ATOMPREFS_COLOR = 6497,
    ID_ATOMPREFS_LIST = 6498,
    ID_ATOMPREFS_ACCEPT = 6499,
    ID_ATOMPREFS_DISCARD = 6500,
    ID_ATOMPREFS_APPLY = 6501,
};

class AtomPrefDial : public wxDialog {
public:
    // `smallScreen` above 0 gives the list less height. Does not show the dialog.
    AtomPrefDial(wxWindow* frame, AtomPrefs* prefs, int smallScreen);

    void OnSelected(wxListEvent& event);
    void AcceptChoice(wxCommandEvent& event);
    void ChooseColor(wxCommandEvent& event);
    void ApplyChoice(wxCommandEvent& event);
    void Close_AtPrefDial(wxCommandEvent& event);

    wxListCtrl* list = nullptr;
    int selRow = -1;
    int setIndex = 0;
    AtomPrefs* prefs = nullptr;
    wxTextCtrl *symbolText = nullptr, *nameText = nullptr, *chargeText = nullptr, *enText = nullptr,
               *angleText = nullptr, *radiusText = nullptr, *bondDefText = nullptr, *defOxText = nullptr,
               *massText = nullptr, *redText = nullptr, *blueText = nullptr, *greenText = nullptr;
    wxButton *saveButton = nullptr, *applyButton = nullptr, *acceptButton = nullptr, *discardButton = nullptr;
    preference* prefSet = nullptr;
    // The texts the list shows, row by row.
    std::vector<AtomPrefRow> rows;

private:
    // The edit field of each column.
    wxTextCtrl* Field(int column) const;
    void ShowRow(int row);
    void SetEditing(bool editing);

    wxDECLARE_EVENT_TABLE();
};
