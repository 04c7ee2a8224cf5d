/*
 * Shows a document's GulpJob in a dialog of seven pages and writes the user's choices back to it.
 * The constructor makes the job if there is none and builds the pages; Init() then refills the job
 * from the structure and the controls from the job. Control events go through Action(), which
 * stores job type and library before doing what a button asks, and double clicks on the grid go to
 * GridAction(). The grid's table works straight on the job's rows. The busy counter keeps Init()
 * and Action() from running inside each other, and Job() turns null once the document is let go.
 */
#include "export/gui/GulpExport.h"

#include "base/kxUi.h"
#include "document/GulpJob.h"
#include "document/Korvix_molecule.h"
#include "document/gui/kxWindowHost.h"
#include "export/GulpForm.h"
#include "export/GulpInput.h"
#include "export/gui/GulpPotDial.h"
#include "model/mol.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// Grid columns in display order. COL_COUNT is their number, and kNames in GetColLabelValue() must
// list the titles in this same order.
enum { COL_CHARGE, COL_OCCUPANCY, COL_X, COL_Y, COL_Z, COL_SPECIES, COL_COUNT };

// The atoms the grid rows stand for: the independent atoms of the current step, else all atoms.
atomL* RowAtoms(mol* m)
{
    if (!m) return nullptr;
    // An empty list in the current step counts as none and falls back to the record's own atoms.
    // Grid row n is looked up as atom n of the list returned, so the job's rows must be in the
    // same order.
    if (m->curGStep && m->curGStep->atomLagen && !m->curGStep->atomLagen->IsEmpty())
        return m->curGStep->atomLagen.get();
    return m->atoms.get();
}

wxPanel* Page(wxNotebook* book, const wxString& name)
{
    auto* page = new wxPanel(book, wxID_ANY);
    book->AddPage(page, name);
    return page;
}

// Puts one or two controls side by side, centred vertically. The caller has to add the returned
// sizer to another one, which then owns it.
wxBoxSizer* GulpExportRow(wxWindow* a, wxWindow* b = nullptr)
{
    auto* r = new wxBoxSizer(wxHORIZONTAL);
    r->Add(a, 0, wxALL | wxALIGN_CENTER_VERTICAL, 4);
    if (b) r->Add(b, 0, wxALL | wxALIGN_CENTER_VERTICAL, 4);
    return r;
}

}  // namespace

// The element grid reads and writes the job's rows directly: a large structure opens without a
// copy of its rows.
class gulpExport::Table : public wxGridTableBase {
public:
    explicit Table(gulpExport* owner) : owner_(owner) {}
    int GetNumberRows() override { return int(Rows() ? Rows()->size() : 0); }
    int GetNumberCols() override { return COL_COUNT; }
    // Charge, occupancy and species come from the job's row as text. The coordinates are not
    // stored there but read from the structure at each call, so they follow the atoms. A row
    // outside the job, or an atom without position 0, gives an empty cell.
    wxString GetValue(int row, int col) override
    {
        GulpAtomRow* r = At(row);
        if (!r) return wxString();
        switch (col) {
        case COL_CHARGE: return r->charge;
        case COL_OCCUPANCY: return r->occupancy;
        case COL_SPECIES: return r->species;
        default: break;
        }
        atomL* atoms = RowAtoms(owner_->Record());
        kvo_atom* a = atoms ? atoms->Item(size_t(row)) : nullptr;
        if (!a || !a->HasPos(0)) return wxString();
        const veca* p = a->GetPosRef(0);
        // The switch has dealt with the text columns, so this is x, y or z. Four decimals with a
        // point in every locale: 1.23456 shows as 1.2346.
        return wxString::FromCDouble(col == COL_X ? p->x : col == COL_Y ? p->y : p->z, 4);
    }
    // Text is stored as typed, with no check that a charge or occupancy is a number. The
    // coordinate columns match none of the cases, so an edit there changes nothing and the cell
    // shows the atom's position again.
    void SetValue(int row, int col, const wxString& value) override
    {
        GulpAtomRow* r = At(row);
        if (!r) return;
        if (col == COL_CHARGE) r->charge = value;
        if (col == COL_OCCUPANCY) r->occupancy = value;
        if (col == COL_SPECIES) r->species = value;
    }
    bool IsEmptyCell(int row, int col) override { return GetValue(row, col).empty(); }
    wxString GetRowLabelValue(int row) override
    {
        GulpAtomRow* r = At(row);
        return r ? r->label : wxString();
    }
    wxString GetColLabelValue(int col) override
    {
        static const char* const kNames[] = {"Charge", "Occup.", "x", "y", "z", "Species"};
        return col >= 0 && col < COL_COUNT ? kNames[col] : "";
    }
    // Rows the grid was last told of.
    int shown = 0;

private:
    // Asks the dialog for the job on each call instead of keeping a pointer, so the table simply
    // has no rows once the document is gone.
    std::vector<GulpAtomRow>* Rows() const
    {
        GulpJob* job = owner_->Job();
        return job ? &job->rows : nullptr;
    }
    // The bounds check behind the reads and writes above. The job's rows can shrink before the
    // grid is told, so a row number from the grid may lie past the end. The pointer holds only
    // until the vector changes size.
    GulpAtomRow* At(int row) const
    {
        std::vector<GulpAtomRow>* rows = Rows();
        return rows && row >= 0 && size_t(row) < rows->size() ? &(*rows)[size_t(row)] : nullptr;
    }
    gulpExport* owner_;
};

gulpExport::gulpExport(kxWindowHost* frame, KorvixMolecule* molecule, const wxString& title)
    : wxDialog(frame ? frame->HostWindow() : nullptr, wxID_ANY, title, wxPoint(10, 20), wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE),
      frame(frame),
      molecule(molecule),
      record(molecule ? molecule->CurMol() : nullptr)
{
    // Keeps Init() and Action() from doing anything while some controls are still null; released
    // at the end of the constructor.
    busy = 1;
    if (molecule) {
        // A job from an earlier dialog is kept with its settings and potentials, since it belongs
        // to the document. This has to come before the pages are built: the library choice, the
        // potential list and the grid read the job as they are made.
        if (!molecule->gulpJob) molecule->gulpJob = std::make_unique<GulpJob>();
        kxGulpOfferLibraries(*molecule->gulpJob, molecule);
    }
    auto* box = new wxBoxSizer(wxVERTICAL);
    notebook = new wxNotebook(this, 1000);
    generalPage = Page(notebook, "General");
    mdPage = Page(notebook, "Molecular Dynamics");
    optimisationPage = Page(notebook, "Optimization");
    optionsPage = Page(notebook, "Options");
    potentialsPage = Page(notebook, "Potentials");
    elementsPage = Page(notebook, "Elements");
    inputPage = Page(notebook, "Inputfile");
    BuildGeneral();
    BuildMd();
    BuildOptimisation();
    BuildPotentials();
    BuildElements();
    BuildInput();
    notebook->SetSelection(0);
    box->Add(notebook, 1, wxEXPAND | wxALL, 5);
    // wxID_CANCEL is not bound to Action(). The handling built into wxDialog hides the window, so
    // the job and the controls stay as they are.
    box->Add(new wxButton(this, wxID_CANCEL, "Close"), 0, wxALIGN_CENTER | wxALL, 5);
    // Both pages stay off until Action() has run and the page states from kxGulpPageStates() allow
    // them.
    mdPage->Disable();
    optimisationPage->Disable();

    Bind(wxEVT_BUTTON, &gulpExport::Action, this, ID_GULP_GUESS_TYPES);
    Bind(wxEVT_BUTTON, &gulpExport::Action, this, ID_GULP_GUESS_CHARGES);
    Bind(wxEVT_BUTTON, &gulpExport::Action, this, ID_GULP_RUN);
    Bind(wxEVT_BUTTON, &gulpExport::Action, this, ID_GULP_SAVE);
    Bind(wxEVT_BUTTON, &gulpExport::Action, this, ID_GULP_MAKE_INPUT);
    // One binding covers the ids 6919 to 6922, so the four must stay consecutive.
    Bind(wxEVT_BUTTON, &gulpExport::Action, this, ID_GULP_NEW_POT1, ID_GULP_NEW_POT4);
    // Bound without an id, so a change in any choice of the dialog reaches Action() and ends in
    // its default case, after job type and library have been stored.
    Bind(wxEVT_CHOICE, &gulpExport::Action, this);
    Bind(wxEVT_CHECKBOX, &gulpExport::Action, this);
    Bind(wxEVT_RADIOBOX, &gulpExport::Action, this);
    Bind(wxEVT_GRID_CELL_LEFT_DCLICK, &gulpExport::GridAction, this);

    SetSizer(box);
    box->Fit(this);
    box->SetSizeHints(this);
    if (frame) {
        SetPosition(frame->Get_OptPosition(GetSize().GetWidth(), GetSize().GetHeight()));
        // The constructor's parameter hides the member of the same name, hence this->molecule.
        // Closing some other document of the frame leaves this dialog alone.
        closing_ = frame->SubscribeDocClosing([this](KorvixMolecule* doc) {
            if (doc && doc == this->molecule) Discard();
        });
    }
    busy = 0;
}

// The callback of the subscription holds this, so it must be removed before the dialog goes. The
// document's pointer is cleared only if it still names this dialog, because a newer one may have
// taken its place.
gulpExport::~gulpExport()
{
    if (frame && closing_) frame->UnsubscribeDocClosing(closing_);
    if (molecule && molecule->gulpDialog == this) molecule->gulpDialog = nullptr;
}

// Destroy() leaves the deletion to the event loop, so events may still arrive in between; with
// molecule null, Job() and Record() return null and the handlers do nothing. The document's
// pointer is cleared first, as it can't be reached once molecule is null.
void gulpExport::Discard()
{
    Hide();
    if (molecule && molecule->gulpDialog == this) molecule->gulpDialog = nullptr;
    molecule = nullptr;
    record = nullptr;
    Destroy();
}

GulpJob* gulpExport::Job() const { return molecule ? molecule->gulpJob.get() : nullptr; }

// The stored pointer is only compared with the document's records, not followed, because that
// record may have been deleted since. If it is not found, the current record is used and the
// member stays as it was.
mol* gulpExport::Record() const
{
    if (!molecule) return nullptr;
    for (size_t i = 0; i < molecule->mols.GetCount(); ++i)
        if (molecule->mols.Item(i) == record) return record;
    return molecule->CurMol();
}

void gulpExport::BuildGeneral()
{
    auto* box = new wxBoxSizer(wxVERTICAL);
    // The item order is the meaning of jobType: Action() stores the index, from 0 for Single Point
    // to 2 for Molecular Dynamics, and Init() selects it again.
    const wxString jobs[] = {"Single Point", "Optimization", "Molecular Dynamics"};
    jobTypeBox = new wxRadioBox(generalPage, wxID_ANY, "Jobtype", wxDefaultPosition, wxDefaultSize, 3, jobs, 1,
                                wxRA_SPECIFY_ROWS);
    box->Add(jobTypeBox, 0, wxALL, 4);
    gradientsCheck = new wxCheckBox(generalPage, wxID_ANY, "Calculate Gradients");
    minImageCheck = new wxCheckBox(generalPage, wxID_ANY, "Use Minimum Image Convention");
    propertiesCheck = new wxCheckBox(generalPage, wxID_ANY, "Calculate Properties");
    for (wxCheckBox* c : {gradientsCheck, minImageCheck, propertiesCheck}) box->Add(c, 0, wxALL, 4);
    libraryChoice = new wxChoice(generalPage, wxID_ANY);
    FillLibraryChoice();
    box->Add(GulpExportRow(new wxStaticText(generalPage, wxID_ANY, "Library to use: "), libraryChoice));
    generalPage->SetSizer(box);
}

void gulpExport::BuildMd()
{
    auto* box = new wxBoxSizer(wxVERTICAL);
    const wxString ensembles[] = {"NVE", "NVT", "NPT"};
    box->Add(new wxRadioBox(mdPage, wxID_ANY, "Ensemble", wxDefaultPosition, wxDefaultSize, 3, ensembles, 1,
                            wxRA_SPECIFY_ROWS),
             0, wxALL, 4);
    const wxString integrators[] = {"velocity verlet", "leapfrog", "predictor corrector (NVE only)"};
    auto* integrator = new wxChoice(mdPage, wxID_ANY, wxDefaultPosition, wxDefaultSize, 3, integrators);
    integrator->SetSelection(0);
    box->Add(integrator, 0, wxALL, 4);
    for (const char* label : {"timestep lentgh:", "steps for equilibration:", "productions steps:",
                              "sample frequencies:", "Temperature:", "Scalingsteps:", "Startstep of Scaling:",
                              "Pressure (GPa):"})
        box->Add(GulpExportRow(new wxStaticText(mdPage, wxID_ANY, label), new wxTextCtrl(mdPage, wxID_ANY, "")));
    mdPage->SetSizer(box);
}

void gulpExport::BuildOptimisation()
{
    auto* box = new wxBoxSizer(wxVERTICAL);
    for (const char* label : {"Parameter Tolerance", "Gradient Tolerance", "Function Tolerance", "Max Number of cycles"})
        box->Add(GulpExportRow(new wxStaticText(optimisationPage, wxID_ANY, label),
                     new wxTextCtrl(optimisationPage, wxID_ANY, "")));
    const wxString optimisers[] = {"Broyden", "David-Fletcher-Powell", "Conjugate Gradient", "Limited Memory BFGS"};
    auto* optimiser = new wxChoice(optimisationPage, wxID_ANY, wxDefaultPosition, wxDefaultSize, 4, optimisers);
    optimiser->SetSelection(0);
    box->Add(optimiser, 0, wxALL, 4);
    optimisationPage->SetSizer(box);
}

void gulpExport::BuildPotentials()
{
    auto* box = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    potListCtrl = new wxListCtrl(potentialsPage, ID_GULP_POT_LIST, wxDefaultPosition, wxSize(320, 300),
                                 wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_SUNKEN);
    potListCtrl->InsertColumn(0, "Potential", wxLIST_FORMAT_LEFT, 320);
    if (GulpJob* job = Job()) {
        // Potentials accepted before (a dialog made again for a GULP document) are listed.
        for (const auto& pot : job->potList) {
            if (!pot) continue;
            const kxGulpPotPage page = kxGulpPotPageOf(pot->bodies, pot->potIndex);
            wxString line = page.keyword + " ";
            // Types are parted by single spaces after the keyword: for types A and B the line is
            // the keyword followed by " A B".
            for (size_t k = 0; k < pot->atomTypes.size(); ++k) line += (k ? " " : "") + pot->atomTypes[k];
            potListCtrl->InsertItem(potListCtrl->GetItemCount(), line);
        }
    }
    top->Add(potListCtrl, 0, wxALL, 4);
    auto* types = new wxBoxSizer(wxVERTICAL);
    for (int k = 0; k < 4; ++k) {
        types->Add(new wxStaticText(potentialsPage, wxID_ANY, wxString::Format("Atom Type %d:", k + 1)), 0, wxALL, 2);
        // Empty for now; Init() fills the four lists from the job's atom types.
        atomTypeChoice[k] = new wxChoice(potentialsPage, wxID_ANY);
        types->Add(atomTypeChoice[k], 0, wxALL | wxEXPAND, 2);
    }
    top->Add(types, 0, wxALL, 4);
    box->Add(top);
    // One list for each body count from 1 to 4. The index picked here is handed to gulpPotDial and
    // on to kxGulpPotPageOf(), so a new or moved item must agree with the numbering used there.
    const std::vector<std::vector<const char*>> kinds = {
        {"spring", "bond order self energy", "breathing shell model", "cosh-spring", "uff1"},
        {"lennard-jones", "coulomb", "buckingham", "general potential", "morse", "harmonic",
         "stilling-weber two body"},
        {"three body", "exponential", "stilling-weber three body", "hydrogen-bond", "uff3"},
        {"torsion", "uff4"},
    };
    for (int k = 0; k < 4; ++k) {
        potKindChoice[k] = new wxChoice(potentialsPage, wxID_ANY);
        for (const char* item : kinds[size_t(k)]) potKindChoice[k]->Append(item);
        // The id carries the body count: k = 2 gives 6921, which Action() turns back into 6921 -
        // 6919 + 1 = 3.
        newPotButton[k] = new wxButton(potentialsPage, ID_GULP_NEW_POT1 + k,
                                       wxString::Format("for new %d body interaction", k + 1));
        box->Add(GulpExportRow(potKindChoice[k], newPotButton[k]));
    }
    libraryLabel = new wxStaticText(potentialsPage, wxID_ANY, "");
    box->Add(libraryLabel, 0, wxALL, 4);
    potentialsPage->SetSizer(box);
}

void gulpExport::BuildElements()
{
    auto* box = new wxBoxSizer(wxVERTICAL);
    speciesGrid = new wxGrid(elementsPage, wxID_ANY, wxDefaultPosition, wxSize(520, 300));
    table_ = new Table(this);
    // The true makes the grid the owner of the table, which it deletes; table_ is just a second
    // pointer to it. SetTable() also takes over the row count, which shown records below.
    speciesGrid->SetTable(table_, true);
    for (int c = 0; c < COL_COUNT; ++c) speciesGrid->SetColSize(c, c == COL_SPECIES ? 80 : 60);
    table_->shown = table_->GetNumberRows();
    box->Add(speciesGrid, 1, wxALL | wxEXPAND, 4);
    const wxString kinds[] = {"core", "shell", "core+shell"};
    coreShellChoice = new wxChoice(elementsPage, wxID_ANY, wxDefaultPosition, wxDefaultSize, 3, kinds);
    coreShellChoice->SetSelection(2);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxButton(elementsPage, ID_GULP_GUESS_CHARGES, "Guess Charges"), 0, wxALL, 4);
    row->Add(new wxButton(elementsPage, ID_GULP_GUESS_TYPES, "Guess Types"), 0, wxALL, 4);
    row->Add(coreShellChoice, 0, wxALL, 4);
    box->Add(row);
    elementsPage->SetSizer(box);
}

void gulpExport::BuildInput()
{
    auto* box = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxButton(inputPage, ID_GULP_MAKE_INPUT, "Make Inputfile"), 0, wxALL, 4);
    saveButton = new wxButton(inputPage, ID_GULP_SAVE, "Save");
    // There is nothing to save until Make_InputFile() has composed an input.
    saveButton->Disable();
    row->Add(saveButton, 0, wxALL, 4);
    runButton = new wxButton(inputPage, ID_GULP_RUN, "Run and Reopen");
    row->Add(runButton, 0, wxALL, 4);
    box->Add(row);
    inputText = new wxTextCtrl(inputPage, wxID_ANY, "", wxDefaultPosition, wxSize(400, 500),
                               wxTE_MULTILINE | wxTE_READONLY | wxVSCROLL);
    box->Add(inputText, 1, wxALL | wxEXPAND, 4);
    inputPage->SetSizer(box);
}

// Item 0 stands for no library, so library k of the job is item k + 1. The job's librarySel uses
// this same numbering.
void gulpExport::FillLibraryChoice()
{
    libraryChoice->Clear();
    libraryChoice->Append("None selected");
    GulpJob* job = Job();
    if (job)
        for (size_t k = 0; k < job->libraries.size(); ++k) libraryChoice->Append(job->LibraryTitle(k));
    const int sel = job ? job->librarySel : 0;
    // With two libraries the choice has three items, so a librarySel of 3, or a negative one,
    // shows "None selected". The job's value is not changed here.
    libraryChoice->SetSelection(sel >= 0 && sel < int(libraryChoice->GetCount()) ? sel : 0);
}

// wxGrid keeps its own row count and has to be told when the table's changes. The rows it knew are
// reported as deleted and the present ones as appended: with shown at 5 and 3 rows now, it hears
// of 5 removed, then 3 added. If shown did not match what the grid was last told, the grid's count
// would go wrong.
void gulpExport::RefreshGrid()
{
    if (!speciesGrid || !table_) return;
    const int now = table_->GetNumberRows();
    // Holds back repainting until both messages are in, as the grid's count does not fit the table
    // in between.
    speciesGrid->BeginBatch();
    if (table_->shown > 0) {
        wxGridTableMessage gone(table_, wxGRIDTABLE_NOTIFY_ROWS_DELETED, 0, table_->shown);
        speciesGrid->ProcessTableMessage(gone);
    }
    if (now > 0) {
        wxGridTableMessage added(table_, wxGRIDTABLE_NOTIFY_ROWS_APPENDED, now);
        speciesGrid->ProcessTableMessage(added);
    }
    table_->shown = now;
    speciesGrid->EndBatch();
    speciesGrid->ForceRefresh();
}

// A value being typed reaches the table only when the cell editor is saved or closed. Without this
// call the job's rows would still hold the old text.
void gulpExport::CommitGridEdit()
{
    if (speciesGrid && speciesGrid->IsCellEditControlEnabled()) speciesGrid->SaveEditControlValue();
}

// The job is refilled first, because the controls below are filled from what that leaves in it.
// The constructor does not call this, so the atom type lists are empty until it has run.
void gulpExport::Init()
{
    if (busy) return;
    GulpJob* job = Job();
    if (!job) return;
    ++busy;
    kxGulpRefill(*job, molecule, Record());
    // A job type outside 0 to 2 is shown as Single Point.
    jobTypeBox->SetSelection(job->jobType >= 0 && job->jobType <= 2 ? job->jobType : 0);
    // The new list may hold other types at the same positions, so earlier picks are dropped and
    // each choice goes back to item 0, "not selected".
    for (wxChoice* c : atomTypeChoice) {
        c->Clear();
        c->Append("not selected");
        c->Append(job->atomTypes);
        c->SetSelection(0);
    }
    RefreshGrid();
    FillLibraryChoice();
    const kxGulpPages pages = kxGulpPageStates(*job);
    potentialsPage->Enable(pages.potentials);
    libraryLabel->SetLabel(pages.libraryLabel);
    --busy;
}

// Takes in an open cell edit first, so the input contains the value the user sees in the grid.
void gulpExport::Make_InputFile()
{
    GulpJob* job = Job();
    if (!job) return;
    ++busy;
    CommitGridEdit();
    wxString text;
    // The leading :: names the free function that composes the text; without it the call would
    // look up this method. The text is shown whether or not composing succeeded.
    const bool composed = ::Make_InputFile(*job, molecule, Record(), &text);
    inputText->SetValue(text);
    // A potential that could not be written leaves no input to save.
    saveButton->Enable(composed);
    --busy;
}

// Job type and library are read from the controls on every event, whichever control sent it, so
// the steps below work on the current settings. An event that arrives while another is being
// handled, for instance during a message, is dropped.
void gulpExport::Action(wxCommandEvent& event)
{
    GulpJob* job = Job();
    if (busy || !job) return;
    ++busy;
    job->jobType = jobTypeBox->GetSelection();
    const int library = libraryChoice->GetSelection();
    // Both item 0 and the -1 of an empty selection mean no library. Item 2 is stored as 2 and
    // stands for libraries[1].
    job->librarySel = library > 0 ? library : 0;
    mdPage->Disable();
    optimisationPage->Disable();
    // Worked out after the two settings are stored, so the states fit the new choice. The copy is
    // used again at the end of the method.
    const kxGulpPages pages = kxGulpPageStates(*job);
    potentialsPage->Enable(pages.potentials);
    libraryLabel->SetLabel(pages.libraryLabel);

    const int id = event.GetId();
    switch (id) {
    case ID_GULP_MAKE_INPUT:
        Make_InputFile();
        break;
    case ID_GULP_SAVE:
        // Writes the text as last composed; settings changed since then are not in it.
        kxGulpSaveInput(inputText->GetValue());
        break;
    case ID_GULP_RUN:
        // Composes afresh, so the run gets the current settings. Whether Save is enabled
        // afterwards tells if that worked.
        Make_InputFile();
        if (saveButton->IsEnabled() && frame) kxGulpRun(frame, molecule, inputText->GetValue());
        break;
    case ID_GULP_NEW_POT1:
    case ID_GULP_NEW_POT2:
    case ID_GULP_NEW_POT3:
    case ID_GULP_NEW_POT4: {
        const int group = id - ID_GULP_NEW_POT1 + 1;
        int selections[4];
        for (int k = 0; k < 4; ++k) selections[k] = atomTypeChoice[k]->GetSelection();
        const wxString missing = kxGulpAtomTypesMissing(group, selections);
        // The new dialog is not kept in a variable: it shows itself, is not modal, and destroys
        // itself on Accept or Cancel. The group counts from 1, the array of choices from 0.
        if (!missing.empty())
            kxGetUi().Message(missing);
        else
            new gulpPotDial(this, group, potKindChoice[group - 1]->GetSelection());
        break;
    }
    case ID_GULP_GUESS_CHARGES:
        // Puts a half-typed cell into the rows before the guess works on the job.
        CommitGridEdit();
        kxGulpGuessCharges(*job);
        speciesGrid->ForceRefresh();
        break;
    case ID_GULP_GUESS_TYPES: {
        CommitGridEdit();
        const wxString refused = kxGulpGuessTypes(*job);
        if (!refused.empty()) kxGetUi().Message(refused);
        speciesGrid->ForceRefresh();
        break;
    }
    default:
        break;
    }
    // The run may have closed this dialog's document.
    if (Job()) {
        mdPage->Enable(pages.md);
        optimisationPage->Enable(pages.optimisation);
    }
    --busy;
}

int gulpExport::ChooseSpecies(const wxArrayString& items, int preselect)
{
    if (runSpeciesChooser) return runSpeciesChooser(items, preselect);
    wxDialog chooser(this, wxID_ANY, "Select Species", wxPoint(100, 100), wxSize(400, 430));
    auto* box = new wxBoxSizer(wxVERTICAL);
    // The label is that of the cursor's row, so GridAction() has to move the cursor before it
    // calls this.
    const wxString label = speciesGrid->GetRowLabelValue(speciesGrid->GetGridCursorRow());
    box->Add(new wxStaticText(&chooser, wxID_ANY, "Select Species for Atom " + label), 0, wxALL, 10);
    auto* choice = new wxChoice(&chooser, wxID_ANY, wxDefaultPosition, wxSize(200, 30), items);
    choice->SetSelection(preselect);
    box->Add(choice, 0, wxALL, 10);
    box->AddStretchSpacer();
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(&chooser, wxID_OK, "Accept", wxDefaultPosition, wxSize(130, 30));
    ok->SetDefault();
    buttons->Add(ok, 0, wxALL, 10);
    buttons->Add(new wxButton(&chooser, wxID_CANCEL, "Cancel", wxDefaultPosition, wxSize(130, 30)), 0, wxALL, 10);
    box->Add(buttons);
    chooser.SetSizer(box);
    // The -1 for Cancel keeps it apart from 0, which is "Please Choose" accepted as it stands.
    return chooser.ShowModal() == wxID_OK ? choice->GetSelection() : -1;
}

void gulpExport::GridAction(wxGridEvent& event)
{
    GulpJob* job = Job();
    if (!job) return;
    // Checked ahead of the column, so the user gets this message on a double click in any column.
    // Otherwise clicks outside Species are ignored.
    const wxString refused = kxGulpChooserRefusal(*job);
    if (!refused.empty()) {
        kxGetUi().Message(refused);
        return;
    }
    const int row = event.GetRow();
    if (event.GetCol() != COL_SPECIES || row < 0 || size_t(row) >= job->rows.size()) return;
    if (size_t(job->librarySel) > job->libraries.size()) return;
    // librarySel counts from 1, so library 2 is entry 1. This needs a value of at least 1; the
    // line above only stops values that are too large.
    const wxArrayString& lines = job->libraries[size_t(job->librarySel - 1)].speciesLines;
    wxArrayString items;
    items.Add("Please Choose");
    for (const wxString& l : lines) items.Add(l);
    speciesGrid->SetGridCursor(row, COL_SPECIES);
    const int chosen = ChooseSpecies(items, kxGulpChooserPreselect(lines, job->rows[size_t(row)].species) + 1);
    if (chosen < 0) return;
    if (chosen == 0 || size_t(chosen) > lines.size()) {
        kxGetUi().Message("You didnt select a species!");
        return;
    }
    job->rows[size_t(row)].species = kxGulpChooserSpecies(lines[size_t(chosen - 1)]);
    // The row was changed directly in the job, not through the grid, so the grid has to be told to
    // redraw.
    speciesGrid->ForceRefresh();
}
