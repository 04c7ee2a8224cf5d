/*
 * Builds the input text of a PELTO run from one main dialog and four editor dialogs, which cover
 * pair interactions, charges, temperature and RDF. The main dialog owns the setup record and
 * creates the editors as its children; they reach the record, the census of elements and the
 * element symbols through their module pointer. Data enters from the molecule's own file when that
 * is a PELTO file, is changed by the editors through the kxPelto functions, and leaves through
 * KeywordText, which joins the setup with the texts in the controls, and Build_PELTO, which saves
 * the result. Table rows are plain indexes into the census or into a list of the setup, so a table
 * has to be refilled after its list changes. Each dialog sets building while its constructor runs,
 * and its handlers return at once until that is cleared.
 */
#include "export/gui/PeltoSim.h"

#include "base/kxUi.h"
#include "document/Korvix_molecule.h"
#include "document/gui/kxWindowHost.h"
#include "export/ExportCore.h"
#include "import/ImportKit.h"
#include "model/FileType.h"
#include "model/kvo_cryst.h"
#include "model/mol.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// The numbers from ID_TEMP_NEW to ID_TEMP_ACCEPT and from ID_RDF_NEW to ID_RDF_ACCEPT must stay
// contiguous and free of other controls, because each run is bound to its handler as one id range.
// The constructors also use literal ids: 5 to 8 in the main dialog, 16 and 17 in the RDF editor,
// 6386 and 6387 in the interaction editor.
enum {
    ID_PELTO_INTERACTIONS = 0,
    ID_PELTO_TEMPERATURE = 1,
    ID_PELTO_RDF = 2,
    ID_PELTO_CHARGE = 3,
    ID_PELTO_BUILD = 24,
    ID_POT_NEW = 9,
    ID_POT_DELETE = 11,
    ID_POT_PAIRS = 13,
    ID_POT_KIND = 14,
    ID_POT_ACCEPT = 15,
    ID_RDF_PAIRS = 18,
    ID_RDF_NEW = 20,
    ID_RDF_DELETE = 21,
    ID_RDF_ACCEPT = 22,
    ID_CHARGE_LIST = 19,
    ID_CHARGE_ACCEPT = 26,
    ID_CHARGE_DELETE = 27,
    ID_TEMP_LIST = 28,
    ID_TEMP_METHOD = 29,
    ID_TEMP_NEW = 30,
    ID_TEMP_DELETE = 31,
    ID_TEMP_ACCEPT = 32,
    ID_TEMP_USE = 34,
};

// Editors sit at the top-left corner of the usable screen.
wxPoint Corner() { return wxGetClientDisplayRect().GetTopLeft(); }

// Columns are numbered from 0 in the order given, and the fill methods address them by that number
// in SetItem, so reordering a caller's column list means changing its SetItem calls too. Single
// selection is what lets PeltoSimSelected answer with one row.
wxListCtrl* List(wxWindow* parent, int id, wxSize size, std::initializer_list<std::pair<const char*, int>> columns)
{
    auto* l = new wxListCtrl(parent, id, wxDefaultPosition, size, wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_SUNKEN);
    int c = 0;
    for (const auto& [name, width] : columns) l->InsertColumn(c++, name, wxLIST_FORMAT_LEFT, width);
    return l;
}

// Starting from -1 makes the search begin at the first row. The result is also -1 when no row is
// selected, and callers hand that on to the kxPelto functions unchanged.
long PeltoSimSelected(wxListCtrl* l) { return l->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); }

// The returned sizer belongs to nobody until the caller adds it to another sizer. The controls in
// it belong to their parent window, not to the sizer.
wxBoxSizer* PeltoSimRow(std::initializer_list<wxWindow*> items)
{
    auto* r = new wxBoxSizer(wxHORIZONTAL);
    for (wxWindow* w : items) r->Add(w, 0, wxALL | wxALIGN_CENTER_VERTICAL, 3);
    return r;
}

// An empty text means there was nothing to refuse, so callers can pass the result of a kxPelto
// function straight in without testing it first.
void Message(const wxString& text)
{
    if (!text.empty()) kxGetUi().Message(text);
}

}  // namespace

// Finds the set-up dialog already open for a document, or null. It looks through the direct
// children of parent only, so parent has to be the window the dialog was created under.
PELTOSimModule* kxFindPeltoModule(wxWindow* parent, KorvixMolecule* document)
{
    if (!parent || !document) return nullptr;
    // Destroy on a dialog is carried out later, so a dialog on its way out can still be among the
    // children; the IsBeingDeleted test keeps it from being returned. A dialog whose document has
    // closed holds a null document and cannot match either.
    for (wxWindow* w : parent->GetChildren())
        if (auto* m = dynamic_cast<PELTOSimModule*>(w); m && m->document == document && !m->IsBeingDeleted())
            return m;
    return nullptr;
}

// ================================================================== set-up dialog

PELTOSimModule::PELTOSimModule(kxWindowHost* frame, KorvixMolecule* document, const wxString& title)
    : wxDialog(frame ? frame->HostWindow() : nullptr, wxID_ANY, title, Corner(), wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE),
      frame(frame),
      document(document)
{
    // Makes the Open_ handlers return early, since the four editors they use are not created until
    // near the end of this constructor.
    building = 1;
    auto text = [this](const char* s) { return new wxStaticText(this, wxID_ANY, s); };
    auto field = [this](int width = 80) { return new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(width, -1)); };
    auto* box = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);

    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* global = new wxStaticBoxSizer(wxVERTICAL, this, "&Global Section");
    globalChoice = new wxChoice(this, wxID_ANY);
    globalChoice->Append("1");
    globalChoice->Append("10");
    algorithmChoice = new wxChoice(this, wxID_ANY);
    for (const char* a : {"verlet", "velocity", "beeman"}) algorithmChoice->Append(a);
    global->Add(PeltoSimRow({text("Global:"), globalChoice}));
    global->Add(PeltoSimRow({text("Algorithm:"), algorithmChoice}));
    left->Add(global, 0, wxALL | wxEXPAND, 3);
    auto* verbose = new wxStaticBoxSizer(wxVERTICAL, this, "&Verbose");
    // The position of a name is its index in verboseBox and in the verbose array that KeywordText
    // fills, so the order here fixes which flag each box sets.
    const char* const names[7] = {"General", "Algorithm", "Force", "Charge", "Property", "Ewald", "Everything"};
    auto* grid = new wxFlexGridSizer(2);
    for (int k = 0; k < 7; ++k) verboseBox[k] = new wxCheckBox(this, wxID_ANY, names[k]);
    // The grid has two columns and fills row by row, so this order makes the boxes read downwards:
    // 0, 1, 2, 3 (General to Charge) on the left and 4, 5, 6 (Property to Everything) on the
    // right.
    for (int k : {0, 4, 1, 5, 2, 6, 3}) grid->Add(verboseBox[k], 0, wxALL, 2);
    verbose->Add(grid);
    left->Add(verbose, 0, wxALL | wxEXPAND, 3);
    auto* boxSize = new wxStaticBoxSizer(wxVERTICAL, this, "&Boxsize");
    boxXText = field();
    boxYText = field();
    boxZText = field();
    boxSize->Add(PeltoSimRow({text("X:"), boxXText}));
    boxSize->Add(PeltoSimRow({text("Y:"), boxYText}));
    boxSize->Add(PeltoSimRow({text("Z:"), boxZText}));
    left->Add(boxSize, 0, wxALL | wxEXPAND, 3);
    top->Add(left);

    auto* right = new wxBoxSizer(wxVERTICAL);
    auto* steps = new wxStaticBoxSizer(wxVERTICAL, this, "&Steps");
    stepsText = field();
    stepSizeText = field();
    printStepText = field();
    restartStepText = field();
    steps->Add(PeltoSimRow({text("Number:"), stepsText}));
    steps->Add(PeltoSimRow({text("Size (ps):"), stepSizeText}));
    steps->Add(text("Output:"));
    steps->Add(PeltoSimRow({text("every Step:"), printStepText}));
    steps->Add(text("Restart:"));
    steps->Add(PeltoSimRow({text("every Step:"), restartStepText}));
    right->Add(steps, 0, wxALL | wxEXPAND, 3);
    auto* complex = new wxStaticBoxSizer(wxVERTICAL, this, "&Complex");
    complex->Add(PeltoSimRow({new wxButton(this, ID_PELTO_INTERACTIONS, "Interactions"), new wxButton(this, ID_PELTO_CHARGE, "Charge")}));
    complex->Add(PeltoSimRow({new wxButton(this, ID_PELTO_TEMPERATURE, "Temperature"), new wxButton(this, ID_PELTO_RDF, "RDF")}));
    cutoffText = field();
    complex->Add(PeltoSimRow({text("Cutoff:"), cutoffText}));
    right->Add(complex, 0, wxALL | wxEXPAND, 3);
    top->Add(right);
    box->Add(top);

    coulombBox = new wxCheckBox(this, 5, "Use Coulomb");
    box->Add(coulombBox, 0, wxALL, 3);
    // Entry 0 stands for coulombType 1 in the setup and entry 1 for coulombType 2; Update_PELTO
    // does the conversion and also picks the editable group of fields by this index.
    const wxString coulombTypes[] = {"Simple Coulomb", "Ewald (3D)"};
    coulombTypeBox = new wxRadioBox(this, 6, "Type", wxDefaultPosition, wxDefaultSize, 2, coulombTypes, 2,
                                    wxRA_SPECIFY_ROWS);
    simpleHText = field(30);
    simpleKText = field(30);
    simpleLText = field(30);
    simpleCutoffText = field(50);
    ewaldVkmaxText = field(40);
    ewaldAlphaText = field(60);
    ewaldCutoffText = field(50);
    auto* coulomb = new wxBoxSizer(wxHORIZONTAL);
    coulomb->Add(coulombTypeBox, 0, wxALL, 3);
    auto* coulombFields = new wxBoxSizer(wxVERTICAL);
    coulombFields->Add(PeltoSimRow({text("H:"), simpleHText, text("K:"), simpleKText, text("L:"), simpleLText, text("Cutoff:"),
                            simpleCutoffText}));
    coulombFields->Add(PeltoSimRow({text("vkmax:"), ewaldVkmaxText, text("alpha:"), ewaldAlphaText, text("Cutoff:"),
                            ewaldCutoffText}));
    coulomb->Add(coulombFields);
    box->Add(coulomb);

    shieldingBox = new wxCheckBox(this, 7, "Metallic Shielding");
    auto* shielding = new wxStaticBoxSizer(wxVERTICAL, this, " ");
    shielding->Add(shieldingBox, 0, wxALL, 3);
    shieldLText = field(40);
    shieldSText = field(50);
    shieldZminText = field(60);
    // The order matters: Update_PELTO opens the zmax field for entry 0 and the steps field for
    // entry 1, and the two fields are stacked beside the radio box in the same order.
    const wxString shieldTypes[] = {"fixed zmax:", "dynamically Steps:"};
    shieldTypeBox = new wxRadioBox(this, 8, "Type", wxDefaultPosition, wxDefaultSize, 2, shieldTypes, 2,
                                   wxRA_SPECIFY_ROWS);
    shieldZmaxText = field(60);
    shieldStepsText = field(50);
    auto* shieldRow = PeltoSimRow({text("l:"), shieldLText, text("s:"), shieldSText, text("zmin:"), shieldZminText, shieldTypeBox});
    auto* shieldEnds = new wxBoxSizer(wxVERTICAL);
    shieldEnds->Add(shieldZmaxText, 0, wxALL, 2);
    shieldEnds->Add(shieldStepsText, 0, wxALL, 2);
    shieldRow->Add(shieldEnds);
    shielding->Add(shieldRow);
    box->Add(shielding, 0, wxALL | wxEXPAND, 3);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, ID_PELTO_BUILD, "Build"), 0, wxALL, 5);
    buttons->AddStretchSpacer();
    // wxID_OK needs no handler of its own: wxDialog answers it by hiding a dialog shown without a
    // modal loop. The object, its texts and its setup live on and reappear when it is shown again.
    // The Close buttons of the editors work the same way.
    buttons->Add(new wxButton(this, wxID_OK, "Close"), 0, wxALL, 5);
    box->Add(buttons, 0, wxEXPAND);

    Bind(wxEVT_BUTTON, &PELTOSimModule::Open_Interaction, this, ID_PELTO_INTERACTIONS);
    Bind(wxEVT_BUTTON, &PELTOSimModule::Open_RDF, this, ID_PELTO_RDF);
    Bind(wxEVT_BUTTON, &PELTOSimModule::Open_Charge, this, ID_PELTO_CHARGE);
    Bind(wxEVT_BUTTON, &PELTOSimModule::Open_Temp, this, ID_PELTO_TEMPERATURE);
    Bind(wxEVT_BUTTON, &PELTOSimModule::Build_PELTO, this, ID_PELTO_BUILD);
    SetSizer(box);
    box->Fit(this);
    box->SetSizeHints(this);

    // Fills the census once before the editors exist, so they find it in the setup from the start.
    // It relies on frame and document, which the initialiser list has already set.
    TakeCensus();
    // All four editors are created here and stay hidden until an Open_ handler shows them. They
    // are children of this dialog, so wxWidgets deletes them along with it. KeywordText reads
    // controls of rdfEditor even when that editor was not opened, so it must exist for the whole
    // life of the dialog.
    rdfEditor = new PELTOSim_RDF(this);
    potEditor = new PELTOSim_Pot(this);
    tempEditor = new PELTOSim_TEMP(this);
    chargeEditor = new PELTOSim_CHARGE(this);
    mol* r = document ? document->CurMol() : nullptr;
    // The setup is read back only from a molecule that came from a PELTO file and still knows its
    // file name; otherwise it keeps its initial values.
    if (r && r->fileType == FMT_PELTO && r->fileName) {
        const PrefsData* prefs = frame && frame->atomPrefs ? frame->atomPrefs->prefsData.get() : nullptr;
        // A negative prefsIndex is turned into 0 before the cast, because unsigned(-1) would
        // become 4294967295 and name a set that cannot exist.
        const unsigned set = unsigned(document->prefsIndex > 0 ? document->prefsIndex : 0);
        // Translates a symbol found in the file into an element through the document's preference
        // set, and answers -1 when there are no preferences to look in.
        Read_PELData(setup, r->fileName->GetFullPath(), [prefs, set](const wxString& symbol) {
            return prefs && prefs->GetCount() > 0 ? prefs->ident_atom(symbol, set) : -1;
        });
    }
    // The callback hears of every closing document, so it first checks that the document is its
    // own. It clears the member before Destroy because the dialog object outlives that call for a
    // while, and the methods that use the document test it for null. The member is written as
    // this->document since the bare name would mean the constructor's parameter, which the lambda
    // does not capture.
    if (frame)
        closing_ = frame->SubscribeDocClosing([this](KorvixMolecule* doc) {
            if (doc != this->document) return;
            Hide();
            this->document = nullptr;
            Destroy();
        });
    building = 0;
}

// The subscribed callback holds this pointer, so it has to be withdrawn before the object goes;
// otherwise the next closing document would call into a deleted dialog.
PELTOSimModule::~PELTOSimModule()
{
    if (frame && closing_) frame->UnsubscribeDocClosing(closing_);
}

// Refreshes the document's element types and copies them into the setup, so that changes made to
// the molecule while the dialog is open are seen. Without a frame or document, the last census
// stays in place.
void PELTOSimModule::TakeCensus()
{
    if (!frame || !document) return;
    frame->Get_AzTypes(document);
    setup.SetCensus(document->azTypes);
}

// Gives the symbol of an element from the document's preference set. The result is an empty string
// when preferences or document are absent, so tables then show blank cells instead of failing.
wxString PELTOSimModule::Symbol(int element) const
{
    const PrefsData* prefs = frame && frame->atomPrefs ? frame->atomPrefs->prefsData.get() : nullptr;
    if (!prefs || prefs->GetCount() == 0 || !document) return wxString();
    return prefs->Get_AtomSymbol(element, unsigned(document->prefsIndex > 0 ? document->prefsIndex : 0));
}

// Brings the controls in line with the setup. With refresh 0 the number fields are filled from the
// setup and the box size from the cell; with another value those texts are left as they stand. The
// check boxes and the editable states are updated in both cases.
void PELTOSimModule::Update_PELTO(int refresh)
{
    mol* r = document ? document->CurMol() : nullptr;
    coulombBox->SetValue(setup.coulombUsed);
    shieldingBox->SetValue(setup.shieldingUsed);
    // The setup counts Coulomb types from 1 and the radio box from 0, so type 2 selects entry 1,
    // "Ewald (3D)". A type outside 1 to 2 leaves the selection alone.
    if (setup.coulombUsed && setup.coulombType >= 1 && setup.coulombType <= 2)
        coulombTypeBox->SetSelection(setup.coulombType - 1);
    if (r && r->fileType == FMT_PELTO && refresh == 0) {
        // The time step comes from the molecule itself, while the other run values below come from
        // the setup.
        stepSizeText->SetValue(kxFixed(r->timeStep, 6));
        stepsText->SetValue(wxString::Format("%ld", setup.nSteps));
        printStepText->SetValue(wxString::Format("%ld", setup.printEvery));
        restartStepText->SetValue(wxString::Format("%ld", setup.restartEvery));
        cutoffText->SetValue(kxFixed(setup.generalCutoff, 6));
        if (setup.shieldingUsed) {
            shieldLText->SetValue(kxFixed(setup.shieldL, 6));
            shieldSText->SetValue(kxFixed(setup.shieldS, 6));
            shieldZminText->SetValue(kxFixed(setup.shieldZmin, 6));
        }
        if (setup.coulombUsed && setup.coulombType == 1) {
            simpleHText->SetValue(wxString::Format("%d", setup.simpleH));
            simpleKText->SetValue(wxString::Format("%d", setup.simpleK));
            simpleLText->SetValue(wxString::Format("%d", setup.simpleL));
            simpleCutoffText->SetValue(kxFixed(setup.simpleCutoff, 6));
        } else if (setup.coulombUsed && setup.coulombType == 2) {
            ewaldVkmaxText->SetValue(kxFixed(setup.ewaldVkmax, 6));
            ewaldAlphaText->SetValue(kxFixed(setup.ewaldAlpha, 6));
            ewaldCutoffText->SetValue(kxFixed(setup.ewaldCutoff, 6));
        }
        // Algorithms are numbered from 1 in the setup: 3 becomes entry 2, "beeman". The range test
        // keeps a number without an entry from reaching the control.
        if (setup.algorithm >= 1 && setup.algorithm <= 3) algorithmChoice->SetSelection(setup.algorithm - 1);
        if (setup.globalLevel == 1) globalChoice->SetSelection(0);
    } else {
        algorithmChoice->SetSelection(1);
    }
    if (r && r->cell && refresh == 0) {
        const cryst* c = r->cell.get();
        // Each edge is the lattice value times the difference of the two range values on that
        // axis. With GetXLatt() 4, GetOMX() 2 and GetUMX() -1 the field gets 8 - (-4) = 12.
        boxXText->SetValue(kxFixed(double(c->GetXLatt() * c->GetOMX() - c->GetXLatt() * c->GetUMX()), 3));
        boxYText->SetValue(kxFixed(double(c->GetYLatt() * c->GetOMY() - c->GetYLatt() * c->GetUMY()), 3));
        boxZText->SetValue(kxFixed(double(c->GetZLatt() * c->GetOMZ() - c->GetZLatt() * c->GetUMZ()), 3));
    }
    // From here on the editable states follow the check boxes and radio selections, so this has to
    // come after those were set above. The fields are made read-only rather than disabled: their
    // text stays visible, and KeywordText still collects it.
    wxTextCtrl* simple[] = {simpleHText, simpleKText, simpleLText, simpleCutoffText};
    wxTextCtrl* ewald[] = {ewaldVkmaxText, ewaldAlphaText, ewaldCutoffText};
    coulombTypeBox->Enable(setup.coulombUsed);
    for (wxTextCtrl* t : simple) t->SetEditable(setup.coulombUsed && coulombTypeBox->GetSelection() == 0);
    for (wxTextCtrl* t : ewald) t->SetEditable(setup.coulombUsed && coulombTypeBox->GetSelection() == 1);
    shieldTypeBox->Enable(setup.shieldingUsed);
    for (wxTextCtrl* t : {shieldLText, shieldSText, shieldZminText}) t->SetEditable(setup.shieldingUsed);
    shieldZmaxText->SetEditable(setup.shieldingUsed && shieldTypeBox->GetSelection() == 0);
    shieldStepsText->SetEditable(setup.shieldingUsed && shieldTypeBox->GetSelection() == 1);
}

// The editor object is reused each time it is opened, so its tables are rebuilt before it is
// shown; otherwise they would show the elements and pairs of the last visit. The other Open_
// methods follow the same order.
void PELTOSimModule::Open_Interaction(wxCommandEvent&)
{
    if (building) return;
    potEditor->Build_Interact();
    potEditor->Show(true);
}

void PELTOSimModule::Open_Temp(wxCommandEvent&)
{
    if (building) return;
    tempEditor->Build_Temp();
    tempEditor->Show(true);
}

void PELTOSimModule::Open_Charge(wxCommandEvent&)
{
    if (building) return;
    chargeEditor->Update_Charge();
    chargeEditor->Show(true);
}

void PELTOSimModule::Open_RDF(wxCommandEvent&)
{
    if (building) return;
    rdfEditor->Build_Rdf();
    rdfEditor->Show(true);
}

// Collects the raw texts and choices of the controls and lets kxPeltoKeywords turn them, with the
// setup, into the input text. Nothing is checked or converted here, so an empty field is passed on
// as an empty string. The census is renewed first because the molecule may have changed since an
// editor last did so.
wxString PELTOSimModule::KeywordText()
{
    TakeCensus();
    kxPeltoControls c;
    c.global = globalChoice->GetStringSelection();
    c.algorithm = algorithmChoice->GetStringSelection();
    c.cutoff = cutoffText->GetValue();
    c.steps = stepsText->GetValue();
    c.stepSize = stepSizeText->GetValue();
    c.restartStep = restartStepText->GetValue();
    c.printStep = printStepText->GetValue();
    c.boxX = boxXText->GetValue();
    c.boxY = boxYText->GetValue();
    c.boxZ = boxZText->GetValue();
    for (int k = 0; k < 7; ++k) c.verbose[k] = verboseBox[k]->GetValue();
    c.coulomb = coulombBox->GetValue();
    // This is the radio index, counted from 0, unlike coulombType in the setup, which counts from
    // 1. shieldType below is an index of the same sort.
    c.coulombType = coulombTypeBox->GetSelection();
    c.simpleH = simpleHText->GetValue();
    c.simpleK = simpleKText->GetValue();
    c.simpleL = simpleLText->GetValue();
    c.simpleCutoff = simpleCutoffText->GetValue();
    c.ewaldVkmax = ewaldVkmaxText->GetValue();
    c.ewaldAlpha = ewaldAlphaText->GetValue();
    c.ewaldCutoff = ewaldCutoffText->GetValue();
    c.shielding = shieldingBox->GetValue();
    c.shieldType = shieldTypeBox->GetSelection();
    c.shieldL = shieldLText->GetValue();
    c.shieldS = shieldSText->GetValue();
    c.shieldZmin = shieldZminText->GetValue();
    c.shieldZmax = shieldZmaxText->GetValue();
    c.shieldSteps = shieldStepsText->GetValue();
    // The sampling values are taken straight from the controls of the RDF editor, so what is typed
    // there counts without a press of its Accept button, which handles only the pair being edited.
    c.rdfSave = rdfEditor->saveBox->GetValue();
    c.rdfStart = rdfEditor->startText->GetValue();
    c.rdfEnd = rdfEditor->endText->GetValue();
    c.rdfInterval = rdfEditor->intervalText->GetValue();
    c.rdfPrintout = rdfEditor->printoutText->GetValue();
    // The symbol lookup goes in as a function, so the text builder needs to know nothing of the
    // document or its preferences.
    return kxPeltoKeywords(setup, c, [this](int z) { return Symbol(z); });
}

// Makes the input text, asks for a path and writes the file. The text is complete before the file
// dialog appears, so it shows the controls as they were when Build was pressed.
void PELTOSimModule::Build_PELTO(wxCommandEvent&)
{
    const wxString text = KeywordText();
    const wxString path = kxGetUi().ChooseSaveFile("Save Input-File", wxString(), wxString(), "*", true);
    // A cancelled or failed save keeps the dialog open with everything typed.
    if (path.empty()) return;
    wxString failure;
    if (!kxExportCore::SaveFile(path, text, false, &failure)) {
        kxGetUi().WriteFailed(failure);
        return;
    }
    // Hides instead of destroying: the setup and the typed values remain, and kxFindPeltoModule
    // can still find the dialog for its document.
    Hide();
}

// ================================================================== interactions

PELTOSim_Pot::PELTOSim_Pot(PELTOSimModule* module)
    : wxDialog(module, wxID_ANY, "Interaction", Corner(), wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      module(module)
{
    building = 1;
    auto* box = new wxBoxSizer(wxVERTICAL);
    // These two lists need no handler. Their selections are read when NEW is pressed, and their
    // rows are filled by Build_Interact.
    listA = List(this, 6386, wxSize(60, 120), {{"Atom A", 41}});
    listB = List(this, 6387, wxSize(60, 120), {{"Atom B", 41}});
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(listA, 0, wxALL, 3);
    top->Add(listB, 0, wxALL, 3);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(new wxButton(this, ID_POT_NEW, "NEW"), 0, wxALL, 3);
    buttons->Add(new wxButton(this, wxID_OK, "Close"), 0, wxALL, 3);
    top->Add(buttons);
    box->Add(top);
    pairList = List(this, ID_POT_PAIRS, wxSize(140, 120), {{"A", 35}, {"B", 35}, {"Type", 70}});
    box->Add(PeltoSimRow({pairList, new wxButton(this, ID_POT_DELETE, "Delete")}));
    auto* edit = new wxStaticBoxSizer(wxVERTICAL, this, "&Edit");
    kindChoice = new wxChoice(this, ID_POT_KIND);
    // The index of an entry is the kind number given to kxPeltoPotFields and kxPeltoPotAccept and
    // received from kxPeltoPotEdit, so entries must not be reordered or inserted here alone. Entry
    // 0, "NONE", is the idle state that Update_Pot returns to.
    for (const char* k : {"NONE", "LJ126", "UBER2", "BLBS", "COULOMB", "UBER", "BLBS_REP"}) kindChoice->Append(k);
    edit->Add(PeltoSimRow({kindChoice, new wxButton(this, ID_POT_ACCEPT, "Accept")}));
    auto* fields = new wxFlexGridSizer(6);
    // Starting labels only; Update_Pot replaces them with those of the chosen kind.
    const char* const labels[9] = {"Dist:", "2:", "3:", "4:", "5:", "6:", "7:", "8:", "9:"};
    for (int k = 0; k < 9; ++k) {
        paramLabel[k] = new wxStaticText(this, wxID_ANY, labels[k]);
        paramText[k] = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(50, -1));
    }
    // Fields 1 to 3 in the first column, 4 to 6 in the second, 7 to 9 in the third.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            // The grid fills row by row while the parameters run down the columns, hence row + 3 *
            // col: row 1, column 2 gives index 7, the field labelled "8:". Six grid columns hold
            // three pairs of label and field.
            fields->Add(paramLabel[row + 3 * col], 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
            fields->Add(paramText[row + 3 * col], 0, wxALL, 2);
        }
    edit->Add(fields);
    box->Add(edit, 0, wxALL | wxEXPAND, 3);
    Bind(wxEVT_BUTTON, &PELTOSim_Pot::POT_Action, this, ID_POT_NEW);
    Bind(wxEVT_BUTTON, &PELTOSim_Pot::POT_Action, this, ID_POT_DELETE);
    Bind(wxEVT_CHOICE, &PELTOSim_Pot::POT_Action, this, ID_POT_KIND);
    Bind(wxEVT_BUTTON, &PELTOSim_Pot::POT_Action, this, ID_POT_ACCEPT);
    // Editing starts on activation, a double click or Enter, not on mere selection. The row to
    // edit or delete is therefore editor.selRow and not the highlighted row of the table.
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &PELTOSim_Pot::Edit_Pot, this, ID_POT_PAIRS);
    SetSizerAndFit(box);
    building = 0;
}

// Refills the element lists and the pair table from the setup. Row i of both element lists is
// census entry i, which is how a selected row can stand for an element when a pair is created.
void PELTOSim_Pot::Build_Interact()
{
    module->TakeCensus();
    const kxPeltoSetup& s = module->setup;
    listA->DeleteAllItems();
    listB->DeleteAllItems();
    for (size_t i = 0; i < s.census.size(); ++i) {
        listA->InsertItem(long(i), module->Symbol(s.census[i]));
        listB->InsertItem(long(i), module->Symbol(s.census[i]));
    }
    // Without a pair list there is nothing to show, and the pair table is left untouched.
    if (!s.potList) return;
    pairList->DeleteAllItems();
    for (size_t i = 0; i < s.potList->size(); ++i) {
        // Table row i shows entry i of potList, and editor.selRow is used as an index into both,
        // so the two must keep the same order and length.
        const _potent_d& p = *(*s.potList)[i];
        pairList->InsertItem(long(i), module->Symbol(p.atomA));
        pairList->SetItem(long(i), 1, module->Symbol(p.atomB));
        pairList->SetItem(long(i), 2, kxPeltoKindName(p.kind));
    }
}

// Resets the parameter fields to suit the current kind and editing state. A selRow below -1 means
// that no pair is being edited, -1 a pair that Accept takes but Delete does not, and 0 or more a
// row of the table. The texts are always cleared, so a caller that wants values shown must write
// them afterwards.
void PELTOSim_Pot::Update_Pot()
{
    for (wxTextCtrl* t : paramText) t->SetEditable(false);
    if (editor.selRow < -1) kindChoice->SetSelection(0);
    for (wxTextCtrl* t : paramText) t->ChangeValue("");
    wxString labels[9];
    bool open[9];
    // When kxPeltoPotFields answers false, labels and open are not used: the old labels stay and
    // all nine fields remain locked from the first loop.
    if (kxPeltoPotFields(kindChoice->GetSelection(), labels, open))
        for (int k = 0; k < 9; ++k) {
            paramLabel[k]->SetLabel(labels[k]);
            paramText[k]->SetEditable(open[k]);
        }
}

// Loads the activated pair into the fields. The kind is selected first because Update_Pot reads it
// to choose labels and open fields, and the values come last because Update_Pot empties the
// fields. SetSelection sends no choice event, so Update_Pot has to be called by hand.
void PELTOSim_Pot::Edit_Pot(wxListEvent& event)
{
    if (building) return;
    wxString fields[9];
    const int kind = kxPeltoPotEdit(editor, module->setup, int(event.GetIndex()), fields);
    kindChoice->SetSelection(kind);
    Update_Pot();
    for (int k = 0; k < 9; ++k) paramText[k]->ChangeValue(fields[k]);
}

void PELTOSim_Pot::POT_Action(wxCommandEvent& event)
{
    if (building) return;
    kxPeltoSetup& s = module->setup;
    switch (event.GetId()) {
    case ID_POT_NEW:
        module->TakeCensus();
        // Rows without a selection arrive as -1. A refusal comes back as text and is shown; an
        // empty text shows nothing.
        Message(kxPeltoPotNew(editor, s, int(PeltoSimSelected(listA)), int(PeltoSimSelected(listB))));
        break;
    case ID_POT_ACCEPT: {
        // No pair is being edited, so there is nothing to accept.
        if (editor.selRow < -1) break;
        wxString fields[9];
        for (int k = 0; k < 9; ++k) fields[k] = paramText[k]->GetValue();
        const wxString refused = kxPeltoPotAccept(editor, s, kindChoice->GetSelection(), fields);
        Message(refused);
        // After a refusal the fields keep what was typed, so the user can correct it and press
        // Accept again. Going on to Update_Pot would wipe them.
        if (!refused.empty()) break;
        Update_Pot();
        Build_Interact();
        break;
    }
    case ID_POT_KIND:
        // Another kind has other parameters, so choosing one empties the fields as well as
        // relabelling them.
        Update_Pot();
        break;
    case ID_POT_DELETE:
        if (!s.potList || editor.selRow < 0) break;
        // The row is removed from the table first, while editor.selRow still names it, since
        // kxPeltoPotDelete is given the same editor and may change it. This case does not call
        // Build_Interact, so the table row has to be taken out here to keep rows and list entries
        // in step.
        pairList->DeleteItem(editor.selRow);
        kxPeltoPotDelete(editor, s);
        Update_Pot();
        break;
    default:
        break;
    }
}

// ================================================================== charges

PELTOSim_CHARGE::PELTOSim_CHARGE(PELTOSimModule* module)
    : wxDialog(module, wxID_ANY, "Charges", Corner(), wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      module(module)
{
    building = 1;
    auto* box = new wxBoxSizer(wxVERTICAL);
    // Update_Charge writes the charge to column 1 and the mark for a maximum charge to column 2;
    // column 0 is the element.
    chargeList = List(this, ID_CHARGE_LIST, wxSize(150, 120), {{"Atom", 40}, {"Charge", 60}, {"Max?", 50}});
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(new wxButton(this, wxID_OK, "Close"), 0, wxALL, 3);
    buttons->Add(new wxButton(this, ID_CHARGE_DELETE, "Delete"), 0, wxALL, 3);
    buttons->Add(new wxButton(this, ID_CHARGE_ACCEPT, "Accept"), 0, wxALL, 3);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(chargeList, 0, wxALL, 3);
    top->Add(buttons);
    box->Add(top);
    auto* edit = new wxStaticBoxSizer(wxHORIZONTAL, this, "&Edit");
    symbolText = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(40, -1));
    // The symbol only shows which element is being edited and stays read-only; the element is
    // chosen by activating its row.
    symbolText->SetEditable(false);
    chargeText = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(50, -1));
    maxChargeBox = new wxCheckBox(this, wxID_ANY, "Maxcharge");
    edit->Add(PeltoSimRow({symbolText, new wxStaticText(this, wxID_ANY, "Charge:"), chargeText, maxChargeBox}));
    box->Add(edit, 0, wxALL | wxEXPAND, 3);
    Bind(wxEVT_BUTTON, &PELTOSim_CHARGE::Charge_Action, this, ID_CHARGE_ACCEPT);
    Bind(wxEVT_BUTTON, &PELTOSim_CHARGE::Charge_Action, this, ID_CHARGE_DELETE);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &PELTOSim_CHARGE::Edit_Charge, this, ID_CHARGE_LIST);
    SetSizerAndFit(box);
    building = 0;
}

// Redraws the charge table and sets the edit fields by editor.selRow. A negative row empties and
// locks them; otherwise the charge field is opened and its text left alone, which lets Edit_Charge
// fill it before calling this.
void PELTOSim_CHARGE::Update_Charge()
{
    chargeList->DeleteAllItems();
    module->TakeCensus();
    const kxPeltoSetup& s = module->setup;
    for (size_t i = 0; i < s.census.size(); ++i) {
        chargeList->InsertItem(long(i), module->Symbol(s.census[i]));
        // chargeMode and chargeValue run parallel to the census, with the same index for an
        // element in all three. An element in mode CHARGE_MAX gets both the "x" and its value, one
        // in CHARGE_NONE gets neither.
        if (s.chargeMode[i] == CHARGE_MAX) chargeList->SetItem(long(i), 2, "x");
        if (s.chargeMode[i] != CHARGE_NONE) chargeList->SetItem(long(i), 1, kxFixed(s.chargeValue[i], 2));
    }
    symbolText->SetEditable(false);
    if (editor.selRow < 0) {
        chargeText->SetEditable(false);
        symbolText->ChangeValue("");
        chargeText->ChangeValue("");
    } else {
        chargeText->SetEditable(true);
    }
}

void PELTOSim_CHARGE::Edit_Charge(wxListEvent& event)
{
    if (building) return;
    module->TakeCensus();
    const int row = int(event.GetIndex());
    wxString charge;
    bool max = false;
    kxPeltoChargeEdit(editor, module->setup, row, &charge, &max);
    // kxPeltoChargeEdit records an accepted row in editor.selRow. Any other value means the row
    // was not taken, and it must not be used as a census index below.
    if (editor.selRow != row) return;
    symbolText->ChangeValue(module->Symbol(module->setup.census[size_t(row)]));
    chargeText->ChangeValue(charge);
    maxChargeBox->SetValue(max);
    Update_Charge();
}

// Passes the edit on to the setup and redraws the table. Neither function returns a refusal text,
// so the redrawn table is what shows the user the outcome.
void PELTOSim_CHARGE::Charge_Action(wxCommandEvent& event)
{
    if (building) return;
    if (event.GetId() == ID_CHARGE_ACCEPT)
        kxPeltoChargeAccept(editor, module->setup, chargeText->GetValue(), maxChargeBox->GetValue());
    else if (event.GetId() == ID_CHARGE_DELETE)
        kxPeltoChargeDelete(editor, module->setup);
    Update_Charge();
}

// ================================================================== temperature

PELTOSim_TEMP::PELTOSim_TEMP(PELTOSimModule* module)
    : wxDialog(module, wxID_ANY, "Temperatur", Corner(), wxDefaultSize, wxDEFAULT_DIALOG_STYLE), module(module)
{
    building = 1;
    auto* box = new wxBoxSizer(wxVERTICAL);
    auto field = [this](int width) { return new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(width, -1)); };
    temperatureText = field(60);
    tStepText = field(50);
    tDiffText = field(50);
    box->Add(PeltoSimRow({new wxStaticText(this, wxID_ANY, "Temperature:"), temperatureText,
                  new wxStaticText(this, wxID_ANY, "TStep:"), tStepText, new wxStaticText(this, wxID_ANY, "TDiff:"),
                  tDiffText}));
    box->Add(new wxStaticText(this, wxID_ANY, "Scaling Method"), 0, wxALL, 3);
    // The index is stored unchanged as scaleMethod in the setup, so "hard" is 0 and "soft" is 1.
    const wxString methods[] = {"hard", "soft"};
    methodBox = new wxRadioBox(this, ID_TEMP_METHOD, "Method", wxDefaultPosition, wxDefaultSize, 2, methods, 1,
                               wxRA_SPECIFY_ROWS);
    box->Add(methodBox, 0, wxALL, 3);
    useProgramBox = new wxCheckBox(this, ID_TEMP_USE, "Use Temp.Program");
    box->Add(useProgramBox, 0, wxALL, 3);
    auto* program = new wxStaticBoxSizer(wxVERTICAL, this, "&Temperature Program");
    programList = List(this, ID_TEMP_LIST, wxSize(160, 120), {{"Step", 80}, {"Temp", 80}});
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(new wxButton(this, ID_TEMP_NEW, "New"), 0, wxALL, 2);
    buttons->Add(new wxButton(this, ID_TEMP_DELETE, "Delete"), 0, wxALL, 2);
    buttons->Add(new wxButton(this, ID_TEMP_ACCEPT, "Accept"), 0, wxALL, 2);
    auto* listRow = new wxBoxSizer(wxHORIZONTAL);
    listRow->Add(programList, 0, wxALL, 3);
    listRow->Add(buttons);
    program->Add(listRow);
    entryStepText = field(80);
    entryTempText = field(80);
    program->Add(PeltoSimRow({new wxStaticText(this, wxID_ANY, "Step"), entryStepText,
                      new wxStaticText(this, wxID_ANY, "Temperatur"), entryTempText}));
    box->Add(program, 0, wxALL | wxEXPAND, 3);
    box->Add(new wxButton(this, wxID_OK, "Close"), 0, wxALL | wxALIGN_RIGHT, 3);
    Bind(wxEVT_RADIOBOX, &PELTOSim_TEMP::Temp_Action, this, ID_TEMP_METHOD);
    Bind(wxEVT_CHECKBOX, &PELTOSim_TEMP::Temp_Action, this, ID_TEMP_USE);
    // Binds New, Delete and Accept in one call through the id range 30 to 32; a new button id
    // between them would land in the same handler.
    Bind(wxEVT_BUTTON, &PELTOSim_TEMP::Temp_Action, this, ID_TEMP_NEW, ID_TEMP_ACCEPT);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &PELTOSim_TEMP::Edit_Temp, this, ID_TEMP_LIST);
    SetSizerAndFit(box);
    building = 0;
}

// Fills the dialog from the setup and ends any edit: the entry fields are emptied and locked and
// selRow becomes -1. Since Delete and Accept both finish here, a row number from before the change
// cannot be applied to the changed program.
void PELTOSim_TEMP::Build_Temp()
{
    const kxPeltoSetup& s = module->setup;
    temperatureText->ChangeValue(kxFixed(s.scaleTemp, 3));
    tStepText->ChangeValue(wxString::Format("%ld", s.scaleEvery));
    tDiffText->ChangeValue(kxFixed(s.scaleDiff, 1));
    programList->DeleteAllItems();
    for (size_t i = 0; i < s.tempProgram.size(); ++i) {
        programList->InsertItem(long(i), wxString::Format("%ld", s.tempProgram[i]->step));
        programList->SetItem(long(i), 1, kxFixed(s.tempProgram[i]->temp, 3));
    }
    entryStepText->ChangeValue("");
    entryTempText->ChangeValue("");
    entryStepText->SetEditable(false);
    entryTempText->SetEditable(false);
    selRow = -1;
}

void PELTOSim_TEMP::Edit_Temp(wxListEvent& event)
{
    if (building) return;
    const long row = event.GetIndex();
    // Taken by reference, so the test below and the values shown refer to the program in the setup
    // itself. Row i of the table is entry i of it; an event without a valid row is ignored before
    // it can be used as an index.
    const longbufL& program = module->setup.tempProgram;
    if (row < 0 || size_t(row) >= program.size()) return;
    selRow = int(row);
    entryStepText->ChangeValue(wxString::Format("%ld", program[size_t(row)]->step));
    entryTempText->ChangeValue(kxFixed(program[size_t(row)]->temp, 3));
    entryStepText->SetEditable(true);
    entryTempText->SetEditable(true);
}

void PELTOSim_TEMP::Temp_Action(wxCommandEvent& event)
{
    if (building) return;
    switch (event.GetId()) {
    case ID_TEMP_METHOD:
        // The method goes into the setup as soon as it is clicked, with no Accept needed.
        module->setup.scaleMethod = methodBox->GetSelection();
        break;
    case ID_TEMP_NEW:
        entryStepText->ChangeValue("");
        entryTempText->ChangeValue("");
        entryStepText->SetEditable(true);
        entryTempText->SetEditable(true);
        break;
    case ID_TEMP_DELETE:
        // Row -1 means that no entry has been activated since the last Build_Temp, so there is
        // nothing to delete.
        if (selRow < 0) break;
        kxPeltoTempDelete(module->setup, &selRow);
        Build_Temp();
        break;
    case ID_TEMP_ACCEPT:
        // The texts are passed as typed, and selRow goes along by pointer to tell which entry they
        // belong to. Build_Temp then shows the program as it has become, whatever was accepted.
        kxPeltoTempAccept(module->setup, &selRow, entryStepText->GetValue(), entryTempText->GetValue());
        Build_Temp();
        break;
    default:
        break;
    }
}

// ================================================================== RDF

PELTOSim_RDF::PELTOSim_RDF(PELTOSimModule* module)
    : wxDialog(module, wxID_ANY, "RDF Calc", Corner(), wxDefaultSize, wxDEFAULT_DIALOG_STYLE), module(module)
{
    building = 1;
    auto* box = new wxBoxSizer(wxVERTICAL);
    listA = List(this, 16, wxSize(60, 120), {{"Atom A", 41}});
    listB = List(this, 17, wxSize(60, 120), {{"Atom B", 41}});
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(new wxButton(this, ID_RDF_NEW, "NEW"), 0, wxALL, 3);
    buttons->Add(new wxButton(this, wxID_OK, "Close"), 0, wxALL, 3);
    box->Add(PeltoSimRow({listA, listB}));
    box->Add(buttons);
    // The last two columns are the first and second parameter of a pair, in the order in which
    // Build_Rdf writes them and Edit_Rdf loads them.
    pairList = List(this, ID_RDF_PAIRS, wxSize(210, 190), {{"A", 35}, {"B", 35}, {"Dist", 70}, {"Nbin", 70}});
    box->Add(pairList, 0, wxALL, 3);
    auto* edit = new wxStaticBoxSizer(wxVERTICAL, this, "&Edit");
    distText = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(50, -1));
    nbinText = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(50, -1));
    edit->Add(PeltoSimRow({new wxButton(this, ID_RDF_DELETE, "Delete"), new wxButton(this, ID_RDF_ACCEPT, "Accept")}));
    edit->Add(PeltoSimRow({new wxStaticText(this, wxID_ANY, "Dist:"), distText, new wxStaticText(this, wxID_ANY, "Nbin:"),
                   nbinText}));
    box->Add(edit, 0, wxALL | wxEXPAND, 3);
    auto* sampling = new wxStaticBoxSizer(wxVERTICAL, this, "&Sampling");
    auto field = [this] { return new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(70, -1)); };
    startText = field();
    endText = field();
    intervalText = field();
    printoutText = field();
    sampling->Add(PeltoSimRow({new wxStaticText(this, wxID_ANY, "Start:"), startText,
                       new wxStaticText(this, wxID_ANY, "Interval:"), intervalText}));
    sampling->Add(PeltoSimRow({new wxStaticText(this, wxID_ANY, "End:"), endText,
                       new wxStaticText(this, wxID_ANY, "Printout:"), printoutText}));
    saveBox = new wxCheckBox(this, wxID_ANY, "Save in File");
    sampling->Add(saveBox, 0, wxALL, 3);
    box->Add(sampling, 0, wxALL | wxEXPAND, 3);
    // One binding covers ids 20 to 22: NEW, Delete and Accept. Rdf_Action tells them apart by id.
    Bind(wxEVT_BUTTON, &PELTOSim_RDF::Rdf_Action, this, ID_RDF_NEW, ID_RDF_ACCEPT);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &PELTOSim_RDF::Edit_Rdf, this, ID_RDF_PAIRS);
    SetSizerAndFit(box);
    building = 0;
}

// Refills the element lists, the pair table and the sampling fields from the setup. Unlike the
// interaction editor, it clears the pair table before testing for a list, so a missing list leaves
// an empty table.
void PELTOSim_RDF::Build_Rdf()
{
    module->TakeCensus();
    const kxPeltoSetup& s = module->setup;
    listA->DeleteAllItems();
    listB->DeleteAllItems();
    for (size_t i = 0; i < s.census.size(); ++i) {
        listA->InsertItem(long(i), module->Symbol(s.census[i]));
        listB->InsertItem(long(i), module->Symbol(s.census[i]));
    }
    pairList->DeleteAllItems();
    if (s.rdfList)
        for (size_t i = 0; i < s.rdfList->size(); ++i) {
            const _potent_d& p = *(*s.rdfList)[i];
            pairList->InsertItem(long(i), module->Symbol(p.atomA));
            pairList->SetItem(long(i), 1, module->Symbol(p.atomB));
            // A pair may hold fewer than two parameters, and a missing one is shown as 0: a pair
            // with the single parameter 8.5 appears with distance 8.5 and 0 in the Nbin column.
            pairList->SetItem(long(i), 2, kxFixed(p.params.size() > 0 ? p.params[0] : 0.0, 3));
            pairList->SetItem(long(i), 3, kxFixed(p.params.size() > 1 ? p.params[1] : 0.0, 0));
        }
    // This only ever ticks the box. A tick set by the user survives a rebuild even when the setup
    // has no such flag.
    if (s.rdfSave) saveBox->SetValue(true);
    startText->ChangeValue(wxString::Format("%ld", s.rdfStart));
    endText->ChangeValue(wxString::Format("%ld", s.rdfEnd));
    intervalText->ChangeValue(wxString::Format("%ld", s.rdfInterval));
    printoutText->ChangeValue(wxString::Format("%ld", s.rdfPrintout));
}

// Opens or locks the two edit fields. A selRow of -1 or more counts as an edit in progress, as in
// the interaction editor. The texts are emptied only when no edit is in progress, so values in an
// open edit are kept.
void PELTOSim_RDF::Update_Rdf()
{
    const bool open = editor.selRow >= -1;
    if (!open) {
        distText->ChangeValue("");
        nbinText->ChangeValue("");
    }
    distText->SetEditable(open);
    nbinText->SetEditable(open);
}

void PELTOSim_RDF::Edit_Rdf(wxListEvent& event)
{
    if (building) return;
    const kxPeltoSetup& s = module->setup;
    const long row = event.GetIndex();
    // The list may be absent, and the row has to lie within it before it is stored, because Delete
    // and Accept later work on editor.selRow.
    if (!s.rdfList || row < 0 || size_t(row) >= s.rdfList->size()) return;
    editor.selRow = int(row);
    Update_Rdf();
    const _potent_d& p = *(*s.rdfList)[size_t(row)];
    // The fields get six decimals where the table shows three and none. Accept reads the values
    // back from these fields, so the coarser table format would round a pair that was merely
    // opened and accepted.
    distText->ChangeValue(kxFixed(p.params.size() > 0 ? p.params[0] : 0.0, 6));
    nbinText->ChangeValue(kxFixed(p.params.size() > 1 ? p.params[1] : 0.0, 6));
}

void PELTOSim_RDF::Rdf_Action(wxCommandEvent& event)
{
    if (building) return;
    kxPeltoSetup& s = module->setup;
    switch (event.GetId()) {
    case ID_RDF_NEW: {
        module->TakeCensus();
        const wxString refused = kxPeltoRdfNew(editor, s, int(PeltoSimSelected(listA)), int(PeltoSimSelected(listB)));
        Message(refused);
        // A refused pair changes nothing on screen: the tables keep their selections, so the user
        // can choose again. The same holds for a refused Accept below, where the typed values stay
        // in the fields.
        if (!refused.empty()) break;
        Update_Rdf();
        Build_Rdf();
        break;
    }
    case ID_RDF_DELETE:
        // Only a pair that is in the list can be deleted; -1 and lower values name none.
        if (!s.rdfList || editor.selRow < 0) break;
        kxPeltoRdfDelete(editor, s);
        Update_Rdf();
        Build_Rdf();
        break;
    case ID_RDF_ACCEPT: {
        // Below -1 no pair is being edited and the fields are locked, so Accept does nothing.
        if (editor.selRow < -1) break;
        const wxString refused = kxPeltoRdfAccept(editor, s, distText->GetValue(), nbinText->GetValue());
        Message(refused);
        if (!refused.empty()) break;
        Update_Rdf();
        Build_Rdf();
        break;
    }
    default:
        break;
    }
}
