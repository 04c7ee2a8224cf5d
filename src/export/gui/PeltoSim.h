// The Pelto set-up dialog and its four editors (pair potentials, charges, temperature program,
// RDF sampling). The data and what the buttons do are those of export/PeltoSetup.h; the dialogs
// show them. Every editor works on the census of the set-up's own document.
#pragma once

#include "export/PeltoSetup.h"

#include <wx/dialog.h>

class KorvixMolecule;
class kxWindowHost;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxListCtrl;
class wxListEvent;
class wxRadioBox;
class wxStaticText;
class wxTextCtrl;
class PELTOSimModule;

class PELTOSim_Pot : public wxDialog {
public:
    explicit PELTOSim_Pot(PELTOSimModule* module);
    void Build_Interact();
    void Update_Pot();
    void Edit_Pot(wxListEvent& event);
    void POT_Action(wxCommandEvent& event);

    PELTOSimModule* module;
    kxPeltoPotEditor editor;
    int building = 1;
    wxListCtrl* listA = nullptr;
    wxListCtrl* listB = nullptr;
    wxListCtrl* pairList = nullptr;
    wxChoice* kindChoice = nullptr;
    wxTextCtrl* paramText[9] = {};   // fields 1 to 9
    wxStaticText* paramLabel[9] = {};
};

class PELTOSim_CHARGE : public wxDialog {
public:
    explicit PELTOSim_CHARGE(PELTOSimModule* module);
    void Update_Charge();
    void Edit_Charge(wxListEvent& event);
    void Charge_Action(wxCommandEvent& event);

    PELTOSimModule* module;
    kxPeltoChargeEditor editor;
    int building = 1;
    wxListCtrl* chargeList = nullptr;
    wxTextCtrl* symbolText = nullptr;
    wxTextCtrl* chargeText = nullptr;
    wxCheckBox* maxChargeBox = nullptr;
};

class PELTOSim_TEMP : public wxDialog {
public:
    explicit PELTOSim_TEMP(PELTOSimModule* module);
    void Build_Temp();
    void Edit_Temp(wxListEvent& event);
    void Temp_Action(wxCommandEvent& event);

    PELTOSimModule* module;
    int building = 1;
    int selRow = -1;
    wxTextCtrl* temperatureText = nullptr;
    wxTextCtrl* tStepText = nullptr;
    wxTextCtrl* tDiffText = nullptr;
    wxTextCtrl* entryStepText = nullptr;
    wxTextCtrl* entryTempText = nullptr;
    wxListCtrl* programList = nullptr;
    wxRadioBox* methodBox = nullptr;
    wxCheckBox* useProgramBox = nullptr;
};

class PELTOSim_RDF : public wxDialog {
public:
    explicit PELTOSim_RDF(PELTOSimModule* module);
    void Build_Rdf();
    void Update_Rdf();
    void Edit_Rdf(wxListEvent& event);
    void Rdf_Action(wxCommandEvent& event);

    PELTOSimModule* module;
    kxPeltoRdfEditor editor;
    int building = 1;
    wxListCtrl* listA = nullptr;
    wxListCtrl* listB = nullptr;
    wxListCtrl* pairList = nullptr;
    wxTextCtrl* distText = nullptr;
    wxTextCtrl* nbinText = nullptr;
    wxTextCtrl* startText = nullptr;
    wxTextCtrl* endText = nullptr;
    wxTextCtrl* intervalText = nullptr;
    wxTextCtrl* printoutText = nullptr;
    wxCheckBox* saveBox = nullptr;
};

class PELTOSimModule : public wxDialog {
public:
    PELTOSimModule(kxWindowHost* frame, KorvixMolecule* document, const wxString& title);
    ~PELTOSimModule() override;

    // Copies the run settings into the controls (0: a new dialog) and sets which fields can be
    // edited.
    void Update_PELTO(int refresh);
    void Open_Interaction(wxCommandEvent& event);
    void Open_Temp(wxCommandEvent& event);
    void Open_Charge(wxCommandEvent& event);
    void Open_RDF(wxCommandEvent& event);
    // Writes the keyword input to a file the person chooses; hides the dialog once it is written.
    void Build_PELTO(wxCommandEvent& event);
    // The keyword input of the controls and the editors as they stand.
    wxString KeywordText();
    // The element symbol of an element number in the document's preference set.
    wxString Symbol(int element) const;
    // Refreshes the census of the dialog's own document into the set-up.
    void TakeCensus();

    kxWindowHost* frame;
    KorvixMolecule* document;
    int building = 1;
    kxPeltoSetup setup;

    wxChoice* globalChoice = nullptr;
    wxChoice* algorithmChoice = nullptr;
    wxCheckBox* verboseBox[7] = {};  // general, algorithm, force, charge, property, ewald, everything
    wxCheckBox* coulombBox = nullptr;
    wxCheckBox* shieldingBox = nullptr;
    wxTextCtrl* stepsText = nullptr;
    wxTextCtrl* stepSizeText = nullptr;
    wxTextCtrl* printStepText = nullptr;
    wxTextCtrl* restartStepText = nullptr;
    wxTextCtrl* boxXText = nullptr;
    wxTextCtrl* boxYText = nullptr;
    wxTextCtrl* boxZText = nullptr;
    wxTextCtrl* cutoffText = nullptr;
    wxTextCtrl* simpleHText = nullptr;
    wxTextCtrl* simpleKText = nullptr;
    wxTextCtrl* simpleLText = nullptr;
    wxTextCtrl* simpleCutoffText = nullptr;
    wxTextCtrl* ewaldVkmaxText = nullptr;
    wxTextCtrl* ewaldAlphaText = nullptr;
    wxTextCtrl* ewaldCutoffText = nullptr;
    wxTextCtrl* shieldLText = nullptr;
    wxTextCtrl* shieldSText = nullptr;
    wxTextCtrl* shieldZminText = nullptr;
    wxTextCtrl* shieldZmaxText = nullptr;
    wxTextCtrl* shieldStepsText = nullptr;
    wxRadioBox* coulombTypeBox = nullptr;
    wxRadioBox* shieldTypeBox = nullptr;

    PELTOSim_RDF* rdfEditor = nullptr;
    PELTOSim_Pot* potEditor = nullptr;
    PELTOSim_TEMP* tempEditor = nullptr;
    PELTOSim_CHARGE* chargeEditor = nullptr;

private:
    int closing_ = 0;
};

// The set-up dialog a document has open, if any.
PELTOSimModule* kxFindPeltoModule(wxWindow* parent, KorvixMolecule* document);
