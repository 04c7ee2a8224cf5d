// OrbitDialog: picks one molecular orbital of a structure (set, number, HOMO, LUMO) and shows it as
// simple lobes, a thin shell over kxOrbitalLobes; it also sets the lobes' size and opacity and the
// colours of positive and negative lobes. Close only hides it; it lets go of its document and goes
// when the document closes.
#pragma once

#include "analysis/OrbitalLobes.h"

#include <wx/dialog.h>

class KorvixMolecule;
class kxViewHost;
class mol;
class wxButton;
class wxCheckBox;
class wxSlider;
class wxTextCtrl;

enum {
    ID_ORBITAL_HOMO = 2,
    ID_ORBITAL_LUMO = 3,
    ID_ORBITAL_CLOSE = 6511,
    ID_ORBITAL_PREV = 6512,
    ID_ORBITAL_NEXT = 6513,
    ID_ORBITAL_SET_PREV = 6514,
    ID_ORBITAL_SET_NEXT = 6515,
    ID_ORBITAL_SET = 6516,
    ID_ORBITAL_NUMBER = 6517,
    ID_ORBITAL_SCALE = 6518,
    ID_ORBITAL_OPACITY = 6519,
    ID_ORBITAL_LEVEL = 6520,
    ID_ORBITAL_POS_COLOUR = 6894,
    ID_ORBITAL_NEG_COLOUR = 6895,
};

class OrbitDialog : public wxDialog {
public:
    OrbitDialog(kxViewHost* frame, KorvixMolecule* doc, mol* record, const wxString& title);
    ~OrbitDialog() override;

    // Rebuilds the sums, the orbital slider, the label and energy fields and every atom's lobes.
    void Calc_SimpleOrbPos();
    // Fills mol::orbGrid for the current orbital and redraws.
    void Make_SimpleOrb();
    void Set_ActiveOrbital(wxCommandEvent& event);

    wxSlider* numberSlider = nullptr;
    wxSlider* setSlider = nullptr;
    wxSlider* scaleSlider = nullptr;
    wxSlider* opacitySlider = nullptr;
    wxSlider* levelSlider = nullptr;
    kxOrbitalLobes lobes;  // curOrbital and the lobe makers
    wxCheckBox* simpleBox = nullptr;
    int constructing = 1;
    mol* record;
    KorvixMolecule* doc;
    kxViewHost* frame;
    wxButton* homoButton = nullptr;
    wxButton* lumoButton = nullptr;
    wxButton* nextButton = nullptr;
    wxButton* prevButton = nullptr;
    wxButton* setPrevButton = nullptr;
    wxButton* setNextButton = nullptr;
    wxButton* negColourButton = nullptr;
    wxButton* posColourButton = nullptr;
    wxTextCtrl* labelText = nullptr;
    wxTextCtrl* energyText = nullptr;

private:
    void ChooseColour(bool positive);
    void SetBoxStates();
    int closing_ = 0;
};
