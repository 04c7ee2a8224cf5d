// CompareCryst: compares the crystals of all open documents pair by pair ("Compare All") and
// takes the second crystal of a chosen pair into the first document ("Assimilate"), a thin shell
// over kxCompareCrystals and kxAssimilateCrystal. "Close" only hides it. It hides and lets go of
// its document when that closes.
#pragma once

#include "build/CrystalCompare.h"

#include <wx/dialog.h>

#include <vector>

class KorvixMolecule;
class kxViewHost;
class wxButton;
class wxCheckBox;
class wxChoice;

enum {
    ID_COMPARE_CLOSE = 6937,
    ID_COMPARE_ALL = 6938,
    ID_COMPARE_ASSIMILATE = 6940,
};

class CompareCryst : public wxDialog {
public:
    CompareCryst(kxViewHost* frame, KorvixMolecule* doc);
    ~CompareCryst() override;

    void CompAction(wxCommandEvent& event);

    KorvixMolecule* doc;
    kxViewHost* frame;
    wxButton* closeButton = nullptr;
    wxChoice* pairChoice = nullptr;
    wxCheckBox* sortedCheck = nullptr;
    wxCheckBox* assimilatedCheck = nullptr;
    wxCheckBox* useFirstCheck = nullptr;

private:
    void Compare_All();
    void Assimilate();

    // The pairs of the last "Compare All", in the order the choice lists them (entry k + 1).
    std::vector<kxCrystalPair> offered_;
    int closing_ = 0;
};
