// The atom selection dialog ("Calc Atom") and the atom-key dialog: thin shells over the forms of
// AtomSelect.h and ShowAll.h. Each reads the active document afresh in every handler.
#pragma once

#include "view/AtomSelect.h"
#include "view/ShowAll.h"

#include <wx/dialog.h>

#include <vector>

class kxWindowHost;
class wxCheckBox;
class wxCommandEvent;
class wxListCtrl;
class wxRadioBox;
class wxTextCtrl;
class wxWindow;

enum {
    ID_ATOMDIALOG_MAKE = 6451,
    ID_ATOMDIALOG_SHIFT_ORIGIN = 6452,
    ID_ATOMDIALOG_SHIFT_ATOMS = 6453,
    ID_ATOMDIALOG_CENTER_PBC = 6454,
    ID_ATOMDIALOG_CENTER = 6455,
    ID_ATOMDIALOG_CLOSE = 6456,
};

class CalcAtom : public wxDialog {
public:
    CalcAtom(kxWindowHost* frame, const wxString& title);
    // Refills the element list, resets the range fields and boxes; the handlers act from then on.
    void Set_AtomDial();
    void Auto_Atom(wxCommandEvent& event);
    // The controls as a form.
    kxAtomSelectForm Form() const;

    int building = 1;
    wxListCtrl* typeList = nullptr;
    kxWindowHost* frame;
    wxCheckBox* useSelectedBox = nullptr;
    wxCheckBox *minXBox = nullptr, *maxXBox = nullptr, *minYBox = nullptr, *maxYBox = nullptr;
    wxCheckBox *minZBox = nullptr, *maxZBox = nullptr, *minRBox = nullptr, *maxRBox = nullptr;
    wxCheckBox* useAllBox = nullptr;
    wxCheckBox* exclusiveBox = nullptr;
    wxCheckBox *inXBox = nullptr, *inYBox = nullptr, *inZBox = nullptr;
    wxTextCtrl *minXText = nullptr, *maxXText = nullptr, *minYText = nullptr, *maxYText = nullptr;
    wxTextCtrl *minZText = nullptr, *maxZText = nullptr, *maxRText = nullptr, *minRText = nullptr;
    wxRadioBox* optionsBox = nullptr;
};

// The modal "Atom Key" dialog over the rows; true with the ticks in `rows` after "Apply".
bool kxRunAtomKeyDialog(wxWindow* parent, std::vector<kxAtomKeyRow>& rows);
