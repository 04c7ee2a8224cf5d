// EllipsoidDialog: the thermal-ellipsoid dialog of a structure with vibrations, a thin shell over
// kxCalc_VibSteps: the temperature (slider and spin kept equal), "Recalc", the two options and
// Close. It computes once when made; Close empties the displacement points. It hides, lets go of
// its document and goes when the document closes.
#pragma once

#include <wx/dialog.h>

class KorvixMolecule;
class kxViewHost;
class mol;
class wxButton;
class wxStaticText;
class wxCheckBox;
class wxSlider;
class wxSpinCtrl;
class wxSpinEvent;

enum {
    ID_ELLIPSOID_RECALC = 6329,
    ID_ELLIPSOID_CLOSE = 6331,
    ID_ELLIPSOID_EXPORT = 6334,
    ID_ELLIPSOID_TEMP_SLIDER = 6338,
    ID_ELLIPSOID_TEMP_SPIN = 6339,
    ID_ELLIPSOID_OPTION = 6341,
};

class EllipsoidDialog : public wxDialog {
public:
    EllipsoidDialog(kxViewHost* frame, KorvixMolecule* molecule, mol* record, const wxString& title);
    ~EllipsoidDialog() override;

    void Calc_VibSteps(int temperature);
    void VibAction(wxCommandEvent& event);
    void VibActionC(wxSpinEvent& event);

    wxSlider* tempSlider = nullptr;
    wxCheckBox* relativeBox = nullptr;
    wxCheckBox* pointsBox = nullptr;
    int busy = 1;
    int temperature = 270;
    mol* record;
    KorvixMolecule* molecule;
    wxButton* recalcButton = nullptr;
    wxButton* closeButton = nullptr;
    // The note that nothing can be drawn; null when the record's modes give ellipsoids.
    wxStaticText* noModesText = nullptr;
    wxSpinCtrl* tempSpin = nullptr;
    kxViewHost* frame;

private:
    int closing_ = 0;
};
