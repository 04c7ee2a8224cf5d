// Occupation: the random-occupation dialog of the crystal dialog's record. When made it runs the
// space-group search quietly; only when that yields a result does it get its controls and act.
// It lists the sites of fractional or shared occupation (element, place, occupation), takes the
// tolerance, and "Occupy" (the filling, Do_Occupy) draws one arrangement of whole atoms from the
// site list and shows what the cell then holds. It hides and lets go of its document when that
// closes.
#pragma once

#include "model/kvoatom.h"

#include <wx/dialog.h>

class Crystal;
class KorvixMolecule;
class kxViewHost;
class mol;
class wxListCtrl;
class wxStaticText;
class wxTextCtrl;

class Occupation : public wxDialog {
public:
    Occupation(Crystal* crystal, kxViewHost* frame, KorvixMolecule* doc);
    ~Occupation() override;

    void ToggleCell(wxCommandEvent& event);
    void Do_Occupy();
    bool test_pos(atomL* list, veca* position, int sortNumber, double tolerance);

    KorvixMolecule* doc;
    mol* mol_;
    kxViewHost* frame;
    Crystal* crystal;
    atomL siteList;
    int notReady = 1;
    wxTextCtrl* toleranceText = nullptr;
    wxListCtrl* siteRows = nullptr;     // the sites of fractional or shared occupation
    wxStaticText* resultText = nullptr;  // the atoms of the last filling by element

private:
    wxString Symbol(int type, unsigned set) const;
    int closing_ = 0;
};
