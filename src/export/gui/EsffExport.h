// The ESFF module dialog of a document: the energy of the current geometry, a geometry
// optimisation with its stop criteria, a molecular-dynamics run, the energy curve of the geometry
// steps and the parameter editor, in front of the engine of export/EsffModule.h.
#pragma once

#include "export/EsffModule.h"

#include <wx/dialog.h>

#include <functional>
#include <memory>

class KorvixMolecule;
class Property;
class esffDialog;
class kxWindowHost;
class wxButton;
class wxChoice;
class wxStaticText;
class wxTextCtrl;

enum {
    ID_ESFF_ENERGY = 12003,
    ID_ESFF_MDSIM = 12004,
    ID_ESFF_GEOMOPT = 12006,
    ID_ESFF_PARAMS = 12007,
    ID_ESFF_SHOWSET = 12010,
    ID_ESFF_DELETESET = 12011,
    ID_ESFF_CLOSE = 12013,
    ID_ESFF_CURVE = 12014,
    ID_ESFF_MDPROPS = 12015,
    ID_ESFF_ATOMTYPE = 12016,
    ID_ESFF_LOADSET = 12017,
};

// The main window's command that opens the trajectory step control of the active document.
constexpr int kxEsffTrajectoryCommand = 6179;

class esffExport : public wxDialog {
public:
    // Built hidden, with a new engine on the document's current structure.
    esffExport(kxWindowHost* frame, KorvixMolecule* molecule, const wxString& title);
    ~esffExport() override;

    // "Calc Energy": shows the engine's energy; the steps keep their own energies.
    void Do_Energy(wxCommandEvent& event);
    // "Geometry Optimization": the criteria asked for, then the engine's optimisation and the
    // trajectory step control.
    void Do_GeomOpt(wxCommandEvent& event);
    // "Molecular Dynamics": confirmed, then the engine's dynamics and the trajectory step control.
    void Do_MDSim(wxCommandEvent& event);
    // "Edit Parameters": lets the parameter editor go when there is one.
    void Edit_Param(wxCommandEvent& event);
    // "Close" hides the dialog, "Show Energy Curve" plots the step energies, "Show MD Properties"
    // does nothing.
    void Panel_Action(wxCommandEvent& event);

    // The property window of the energy curves, handed to the caller (null when none was made):
    // a curve window stays open after its dialog is replaced.
    std::unique_ptr<Property> TakeCurveWindow();

    // The modal option dialogs; null: the dialogs themselves (a test answers instead). True on OK.
    std::function<bool(kxEsffCriteria& criteria)> runOptimisationOptions;
    std::function<bool()> runDynamicsOptions;

    std::unique_ptr<Property> curveWindow;
    esffDialog* paramDialog = nullptr;
    kxWindowHost* frame;
    KorvixMolecule* molecule;
    std::unique_ptr<esffmod> engine;
    wxButton *energyButton, *optButton, *mdButton, *paramButton, *curveButton, *mdPropsButton;
    wxStaticText* energyLabel;

private:
    bool AskOptimisation(kxEsffCriteria& criteria);
    bool AskDynamics();
    void OpenTrajectoryControl();
    void ShowEnergyCurve();
};

// The ESFF parameter editor: an atom-type choice and the parameter-set buttons, which hold no
// parameter sets yet.
class esffDialog : public wxDialog {
public:
    explicit esffDialog(esffExport* owner);

    void LoadParamset() {}
    void DeleteParamset() {}
    // OK hides the editor; the atom-type choice sets which buttons can be used.
    void Panel_Action(wxCommandEvent& event);

    wxTextCtrl *bondSymbolText, *descriptionText;
    wxStaticText *infoLabel1, *infoLabel2;
    wxButton *loadButton, *deleteButton, *showButton;
    esffExport* owner;
    wxChoice* atomTypeChoice;
};
