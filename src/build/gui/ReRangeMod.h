// ReRangeMod: the re-range module window, a thin shell over ReRangeCore: two element lists, the
// steps field, Strip Cell, Close and Make. Made anew at every opening; without a cell its actions
// are disabled. It hides and lets go of its document when that closes.
#pragma once

#include <wx/dialog.h>

class KorvixMolecule;
class kxWindowHost;
class wxButton;
class wxListCtrl;
class wxListEvent;
class wxTextCtrl;

class ReRangeMod : public wxDialog {
public:
    ReRangeMod(kxWindowHost* frame, KorvixMolecule* doc);
    ~ReRangeMod() override;

    void Panel_Action(wxCommandEvent& event);
    void Panel_Action2(wxListEvent& event);
    void ReRangeMe();

    kxWindowHost* frame;
    KorvixMolecule* doc;
    wxListCtrl* centerList = nullptr;
    wxListCtrl* cornerList = nullptr;
    wxTextCtrl* stepsText = nullptr;
    wxButton* stripButton = nullptr;
    wxButton* makeButton = nullptr;

private:
    int closing_ = 0;
    void UpdateMake();
};
