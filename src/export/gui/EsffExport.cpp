/*
 * Puts up a force-field dialog whose buttons drive an engine built on the molecule's current
 * record, along with a small parameter editor. A calculation asks for its options first, hands
 * them to the engine, runs it, and then has the main window open its trajectory control through a
 * menu command. The energy is only written to a label, while the optimisation curve goes to a
 * separate property window that is reused until the caller takes it away. The dialogs hide instead
 * of closing for good, so their state lasts between uses.
 */
#include "export/gui/EsffExport.h"

#include "document/Korvix_molecule.h"
#include "document/gui/kxWindowHost.h"
#include "model/FileType.h"
#include "model/kvogstep.h"
#include "model/mol.h"
#include "plot/gui/Property.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/display.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// Shared by the buttons of both dialogs and of the option boxes. Controls sit at absolute
// positions that count on this size: a button at x = 10 ends at 140, just short of the energy
// label at 150, and rows 40 apart leave 10 between buttons. A larger size needs the positions
// changed too.
const wxSize kButton(130, 30);

}  // namespace

esffExport::esffExport(kxWindowHost* frame, KorvixMolecule* molecule, const wxString& title)
    : wxDialog(frame ? frame->HostWindow() : nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(400, 280),
               wxCAPTION),
      frame(frame),
      molecule(molecule)
{
    // The record is looked up once, here. The engine is built on this record's atoms and the bonds
    // of its current step, with null for whichever is absent, and nothing in this class points it
    // at another record later.
    mol* record = molecule ? molecule->CurMol() : nullptr;
    engine = std::make_unique<esffmod>(this, record ? record->atoms.get() : nullptr,
                                       record && record->curGStep ? record->curGStep->bonds.get() : nullptr);
    energyButton = new wxButton(this, ID_ESFF_ENERGY, "Calc Energy", wxPoint(10, 10), kButton);
    energyLabel = new wxStaticText(this, wxID_ANY, "E = ", wxPoint(150, 15), wxSize(-1, 30));
    optButton = new wxButton(this, ID_ESFF_GEOMOPT, "Geometry Optimization", wxPoint(10, 50), kButton);
    curveButton = new wxButton(this, ID_ESFF_CURVE, "Show Energy Curve", wxPoint(200, 50), kButton);
    mdButton = new wxButton(this, ID_ESFF_MDSIM, "Molecular Dynamics", wxPoint(10, 90), kButton);
    mdPropsButton = new wxButton(this, ID_ESFF_MDPROPS, "Show MD Properties", wxPoint(200, 90), kButton);
    paramButton = new wxButton(this, ID_ESFF_PARAMS, "Edit Parameters", wxPoint(10, 130), kButton);
    new wxButton(this, ID_ESFF_CLOSE, "Close", wxPoint(100, 200), kButton);
    // The engine has no curve, dynamics or dynamics properties to offer yet.
    for (wxButton* b : {curveButton, mdButton, mdPropsButton}) b->Disable();

    Bind(wxEVT_BUTTON, &esffExport::Do_Energy, this, ID_ESFF_ENERGY);
    Bind(wxEVT_BUTTON, &esffExport::Do_GeomOpt, this, ID_ESFF_GEOMOPT);
    Bind(wxEVT_BUTTON, &esffExport::Do_MDSim, this, ID_ESFF_MDSIM);
    Bind(wxEVT_BUTTON, &esffExport::Edit_Param, this, ID_ESFF_PARAMS);
    Bind(wxEVT_BUTTON, &esffExport::Panel_Action, this, ID_ESFF_CLOSE, ID_ESFF_MDPROPS);

    // This corner of the first display is the fallback position; with a frame, the next line
    // replaces it by one chosen for the dialog's size.
    Move(wxDisplay(0u).GetClientArea().GetTopLeft());
    if (frame) Move(frame->Get_OptPosition(GetSize().x, GetSize().y));
}

// The parameter editor, a child window, goes with the dialog.
esffExport::~esffExport() = default;

// Ownership passes to the caller and the member becomes null, so the next request for the curve
// builds a new window instead of adding to the one given away.
std::unique_ptr<Property> esffExport::TakeCurveWindow() { return std::move(curveWindow); }

void esffExport::Do_Energy(wxCommandEvent&)
{
    // The engine's energy is shown, never written into the step: a stored energy there belongs to
    // the calculation the structure came from.
    energyLabel->SetLabel(kxEsffEnergyText(engine->DoEnergy()));
}

// `c` supplies the starting values and receives the answers. The three limits come back as typed
// text beside their check boxes; nothing is parsed here. Cancelling the box returns false and
// leaves `c` as it was.
bool esffExport::AskOptimisation(kxEsffCriteria& c)
{
    // When set, this callback stands in for the modal box and its answer is returned unchanged.
    if (runOptimisationOptions) return runOptimisationOptions(c);
    // The box lives on the stack and owns the controls created on it, so their values have to be
    // read before this function returns.
    wxDialog options(this, wxID_ANY, "Options", wxPoint(10, 10), wxSize(400, 330), GetWindowStyle());
    const wxSize size(100, 30);
    auto* steps = new wxCheckBox(&options, wxID_ANY, "Maximum # of Steps:", wxPoint(5, 10), size);
    auto* stepsText = new wxTextCtrl(&options, wxID_ANY, c.stepsText, wxPoint(110, 10), size);
    auto* gradient = new wxCheckBox(&options, wxID_ANY, "Gradient Cutoff:", wxPoint(5, 50), size);
    auto* gradientText = new wxTextCtrl(&options, wxID_ANY, c.gradientText, wxPoint(110, 50), size);
    auto* deltaE = new wxCheckBox(&options, wxID_ANY, "Delta E Cutoff:", wxPoint(5, 90), size);
    auto* deltaEText = new wxTextCtrl(&options, wxID_ANY, c.deltaEText, wxPoint(110, 90), size);
    steps->SetValue(c.steps);
    gradient->SetValue(c.gradient);
    deltaE->SetValue(c.deltaE);
    new wxButton(&options, wxID_CANCEL, "Cancel", wxPoint(10, 260), kButton);
    new wxButton(&options, wxID_OK, "OK", wxPoint(260, 260), kButton);
    if (frame) options.Move(frame->Get_OptPosition(options.GetSize().x, options.GetSize().y));
    if (options.ShowModal() != wxID_OK) return false;
    c.steps = steps->GetValue();
    c.gradient = gradient->GetValue();
    c.deltaE = deltaE->GetValue();
    c.stepsText = stepsText->GetValue();
    c.gradientText = gradientText->GetValue();
    c.deltaEText = deltaEText->GetValue();
    return true;
}

// Works like the optimisation question, callback included, but collects no values: only the choice
// between OK and Cancel comes back.
bool esffExport::AskDynamics()
{
    if (runDynamicsOptions) return runDynamicsOptions();
    wxDialog options(this, wxID_ANY, "Options", wxPoint(10, 10), wxSize(400, 530), GetWindowStyle());
    new wxButton(&options, wxID_CANCEL, "Cancel", wxPoint(10, 460), kButton);
    new wxButton(&options, wxID_OK, "OK", wxPoint(260, 460), kButton);
    if (frame) options.Move(frame->Get_OptPosition(options.GetSize().x, options.GetSize().y));
    return options.ShowModal() == wxID_OK;
}

void esffExport::OpenTrajectoryControl()
{
    wxWindow* main = frame ? frame->HostWindow() : nullptr;
    if (!main) return;
    wxCommandEvent event(wxEVT_MENU, kxEsffTrajectoryCommand);
    event.SetEventObject(main);
    // The event is handled synchronously, so the main window's handler has run by the time this
    // returns. Without a host window no event is sent.
    main->GetEventHandler()->ProcessEvent(event);
}

void esffExport::Do_GeomOpt(wxCommandEvent&)
{
    // Made afresh for each run, so the box opens with the structure's defaults and not with the
    // previous run's entries. The criteria must reach the engine before the optimisation starts.
    kxEsffCriteria criteria;
    if (!AskOptimisation(criteria)) return;
    kxEsffApplyCriteria(*engine, criteria);
    engine->DoGeomOpt();
    curveButton->Disable();
    OpenTrajectoryControl();
}

void esffExport::Do_MDSim(wxCommandEvent&)
{
    if (!AskDynamics()) return;
    engine->DoMolDyn();
    OpenTrajectoryControl();
}

void esffExport::Edit_Param(wxCommandEvent&)
{
    if (!paramDialog) return;
    paramDialog->Hide();
    // For a dialog wxWidgets delays the actual deletion until pending events are done; clearing
    // the pointer keeps later code from reaching the dying window.
    paramDialog->Destroy();
    paramDialog = nullptr;
}

void esffExport::ShowEnergyCurve()
{
    // Reads the record that is current at this moment, which may differ from the one the engine
    // was given at construction.
    mol* record = molecule ? molecule->CurMol() : nullptr;
    if (!record) return;
    std::shared_ptr<_ldospd> block = kxEsffEnergyCurve(record);
    // An existing window is shown again and gets the new curve as a further property; otherwise
    // one is created with the curve as its first content.
    if (curveWindow) {
        curveWindow->Show();
        curveWindow->Add_Property("Energy-Curve", block, FMT_ENERGY_CURVE, FMT_ENERGY_CURVE);
    } else {
        curveWindow = std::make_unique<Property>(frame, molecule, "Energy Curve GeomOpt", FMT_ENERGY_CURVE,
                                                 wxArrayString(), 0, FMT_ENERGY_CURVE, block);
    }
    kxPropertyModel& model = curveWindow->Model();
    // Everything below acts on the selected page, and without one the window is left as it is.
    kxPropPage* page = model.Page(model.selectedPage);
    if (!page) return;
    page->propKind = page->dataKind = FMT_ENERGY_CURVE;
    // Each configuration may set the captions of its own; the curve keeps these.
    auto captions = [page] {
        page->ui.titleText.text = "Energy";
        page->ui.xLabelText.text = "Step";
        page->ui.yLabelText.text = "E (kJ/mol)";
    };
    model.Set_Propdial(FMT_ENERGY_CURVE, page);
    captions();
    // The size is set twice, as text for the model's fields and as numbers for the plot. Keep both
    // pairs equal, or the fields would show a size the plot does not have.
    model.xDimText = "780";
    model.yDimText = "500";
    if (page->plot) page->plot->ReSize(780, 500);
    captions();
    model.Set_Propdial(0, page);
    captions();
    curveWindow->SyncPages(page);
    model.RefreshAll(true);
}

void esffExport::Panel_Action(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case ID_ESFF_CLOSE:
        // Hiding keeps the dialog object, and with it the engine and the curve window, for the
        // next showing.
        Hide();
        break;
    case ID_ESFF_CURVE:
        ShowEnergyCurve();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- parameter editor

esffDialog::esffDialog(esffExport* owner)
    : wxDialog(owner, wxID_ANY, "Edit Parameters", wxPoint(100, 100), wxSize(500, 430), wxDEFAULT_DIALOG_STYLE),
      owner(owner)
{
    const wxSize label(100, 30), entry(120, 30);
    new wxStaticText(this, wxID_ANY, "Atom Type:", wxPoint(10, 25), label);
    const wxString first[] = {"Please Select"};
    atomTypeChoice = new wxChoice(this, ID_ESFF_ATOMTYPE, wxPoint(115, 20), entry, 1, first);
    atomTypeChoice->SetSelection(0);
    atomTypeChoice->Disable();
    new wxStaticText(this, wxID_ANY, "Bondsymbol:", wxPoint(10, 55), label);
    bondSymbolText = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxPoint(115, 50), entry);
    bondSymbolText->Disable();
    new wxStaticText(this, wxID_ANY, "Description:", wxPoint(10, 85), label);
    descriptionText = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxPoint(115, 80), entry);
    descriptionText->Disable();
    infoLabel1 = new wxStaticText(this, wxID_ANY, wxEmptyString, wxPoint(10, 150), wxSize(480, 40));
    infoLabel2 = new wxStaticText(this, wxID_ANY, wxEmptyString, wxPoint(10, 190), wxSize(480, 40));
    loadButton = new wxButton(this, ID_ESFF_LOADSET, "Load Parameterset", wxPoint(10, 300), kButton);
    showButton = new wxButton(this, ID_ESFF_SHOWSET, "Show Parameterset", wxPoint(150, 300), kButton);
    deleteButton = new wxButton(this, ID_ESFF_DELETESET, "Delete Parameterset", wxPoint(300, 300), kButton);
    showButton->Disable();
    deleteButton->Disable();
    new wxButton(this, wxID_OK, "OK", wxPoint(360, 360), kButton);
    if (owner && owner->molecule) owner->molecule->RefreshAzTypes();
    // Bound without an id, so every button and choice in this dialog arrives at the one handler,
    // which tells them apart by id.
    Bind(wxEVT_BUTTON, &esffDialog::Panel_Action, this);
    Bind(wxEVT_CHOICE, &esffDialog::Panel_Action, this);
    if (owner && owner->frame) Move(owner->frame->Get_OptPosition(GetSize().x, GetSize().y));
}

void esffDialog::Panel_Action(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case wxID_OK:
    // There is no Cancel button here; this id arrives when the title bar's close box is used. As
    // the event is not skipped, wxDialog's own handling of OK and Cancel does not run, and the
    // dialog is merely hidden.
    case wxID_CANCEL:
        Hide();
        break;
    case ID_ESFF_ATOMTYPE:
        // Index 0 is the "Please Select" entry and -1 means no selection, so both count as no atom
        // type and empty the bond symbol.
        if (atomTypeChoice->GetSelection() <= 0) bondSymbolText->Clear();
        // Until parameter sets are kept, only loading one is offered, whatever the type.
        loadButton->Enable();
        deleteButton->Disable();
        showButton->Disable();
        break;
    case ID_ESFF_LOADSET:
        LoadParamset();
        break;
    default:
        break;
    }
}
