// The GULP dialog of a document: job type, potential library, hand-made potentials, the charge,
// occupancy and species of every atom, and the input text, which it saves or runs GULP on. It is
// a view of the document's GulpJob; the work is done by the functions of export/GulpForm.h.
#pragma once

#include <wx/dialog.h>
#include <wx/grid.h>

#include <functional>

class KorvixMolecule;
class kxWindowHost;
class mol;
struct GulpJob;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxListCtrl;
class wxNotebook;
class wxPanel;
class wxRadioBox;
class wxStaticText;
class wxTextCtrl;

enum {
    ID_GULP_RUN = 6658,
    ID_GULP_SAVE = 6659,
    ID_GULP_POT_LIST = 6918,
    ID_GULP_NEW_POT1 = 6919,
    ID_GULP_NEW_POT2 = 6920,
    ID_GULP_NEW_POT3 = 6921,
    ID_GULP_NEW_POT4 = 6922,
    ID_GULP_MAKE_INPUT = 6923,
    ID_GULP_GUESS_CHARGES = 6928,
    ID_GULP_GUESS_TYPES = 6929,
};

class gulpExport : public wxDialog {
public:
    // Built hidden, offering the libraries of the library folder.
    gulpExport(kxWindowHost* frame, KorvixMolecule* molecule, const wxString& title);
    ~gulpExport() override;

    // Refills the atom types, the element grid, the library choice and the potentials page from
    // the structure and the job.
    void Init();
    // Every button, choice, check box and radio box of the dialog.
    void Action(wxCommandEvent& event);
    // A double click on the element grid: the species chooser of the Species column.
    void GridAction(wxGridEvent& event);
    // Composes the input into the Inputfile page; Save is enabled when it was composed.
    void Make_InputFile();
    // Lets go of the document and goes (a replaced dialog, a closing document).
    void Discard();

    // The document's job; null once the document is gone.
    GulpJob* Job() const;
    // The structure record the dialog was made for (the current one, should it have gone).
    mol* Record() const;

    // The species chooser: the items offered ("Please Choose" first) and the one preselected;
    // returns the chosen item, or -1 when cancelled. Null: the modal chooser (a test answers).
    std::function<int(const wxArrayString& items, int preselect)> runSpeciesChooser;

    kxWindowHost* frame;
    KorvixMolecule* molecule;
    mol* record;
    int busy = 1;

    wxNotebook* notebook = nullptr;
    wxPanel* generalPage = nullptr;
    wxPanel* mdPage = nullptr;
    wxPanel* optimisationPage = nullptr;
    wxPanel* optionsPage = nullptr;
    wxPanel* potentialsPage = nullptr;
    wxPanel* elementsPage = nullptr;
    wxPanel* inputPage = nullptr;

    wxRadioBox* jobTypeBox = nullptr;
    wxCheckBox* gradientsCheck = nullptr;
    wxCheckBox* minImageCheck = nullptr;
    wxCheckBox* propertiesCheck = nullptr;
    wxChoice* libraryChoice = nullptr;
    wxListCtrl* potListCtrl = nullptr;
    wxChoice* atomTypeChoice[4] = {};
    wxChoice* potKindChoice[4] = {};
    wxButton* newPotButton[4] = {};
    wxStaticText* libraryLabel = nullptr;
    wxGrid* speciesGrid = nullptr;
    wxChoice* coreShellChoice = nullptr;
    wxButton* saveButton = nullptr;
    wxButton* runButton = nullptr;
    wxTextCtrl* inputText = nullptr;

private:
    void BuildGeneral();
    void BuildMd();
    void BuildOptimisation();
    void BuildPotentials();
    void BuildElements();
    void BuildInput();
    void FillLibraryChoice();
    // Brings the grid's row count in line with the job's rows and redraws it.
    void RefreshGrid();
    // Takes over a cell edit still in progress.
    void CommitGridEdit();
    int ChooseSpecies(const wxArrayString& items, int preselect);

    class Table;
    Table* table_ = nullptr;
    int closing_ = 0;
};
