// The "Z-Matrix Editor": a table of Z-matrix lines above one row of fields per value. As it
// stands it edits nothing: the table stays empty, the fields and boxes are disabled, the
// "Change" buttons do nothing and "Close" ends it.
#pragma once

#include <wx/dialog.h>

class KorvixMolecule;
class kxWindowHost;
class mol;
class wxButton;
class wxCheckBox;
class wxListCtrl;
class wxListEvent;
class wxTextCtrl;

enum {
    ID_ZMATEDIT_CLOSE = 6721,
    ID_ZMATEDIT_LIST = 6724,
    ID_ZMATEDIT_CHANGE_DIST = 6725,
    ID_ZMATEDIT_CHANGE_ANGLE = 6726,
    ID_ZMATEDIT_CHANGE_DIHED = 6727,
};

class ZMatEdit : public wxDialog {
public:
    ZMatEdit(mol* structure, KorvixMolecule* doc, kxWindowHost* frame);

    void UpdateMat();

    int busy = 1;
    KorvixMolecule* doc;
    mol* structure;
    wxListCtrl* table = nullptr;
    wxTextCtrl* fields[7] = {};
    wxCheckBox* statics[3] = {};
    wxButton* change[3] = {};

private:
    void Respond_Action(wxCommandEvent& event);
    void Respond_ActionL(wxListEvent& event);
};
