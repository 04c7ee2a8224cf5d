/*
 * Builds the Gaussian job dialog and composes the job text from its controls. Each bound event
 * goes to Init_G98, which reads the controls through Settings, has kxComposeDocumentGaussJob
 * compose the job, passes the returned settings to Show_Settings and puts the text into jobText.
 * Save follows the same path and then writes that freshly composed text. The constructor has to
 * create the controls first, since Settings and Show_Settings use their pointers unchecked.
 */
#include "export/gui/GaussExport.h"

#include "base/kxUi.h"
#include "build/QCModuleCore.h"
#include "document/Korvix_molecule.h"
#include "document/gui/kxWindowHost.h"
#include "export/ExportCore.h"
#include "model/mol.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// The order of the list is kept because Settings hands on positions, not names: the second entry
// of a choice or radio box is 1.
wxArrayString GaussExportItems(const std::vector<const char*>& list)
{
    wxArrayString items;
    for (const char* s : list) items.Add(s);
    return items;
}

}  // namespace

// A null frame gives a dialog without parent, preferences or computed position; a null document
// only skips the Z-matrix step here.
gaussExport::gaussExport(kxWindowHost* frame, KorvixMolecule* document, const wxString& title)
    : wxDialog(frame ? frame->HostWindow() : nullptr, wxID_ANY, title, wxPoint(10, 20), wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE),
      frame(frame),
      molecule(document),
      prefs(frame && frame->atomPrefs ? frame->atomPrefs->prefsData.get() : nullptr)
{
    // Makes Init_G98 return at once until the constructor is done, so no job is composed from
    // controls that are still being set up.
    initialising = 1;
    // Runs only for a current structure whose hasZMatrix is not set, so one that already has its
    // Z-matrix is left alone. It is done before any event can ask for a job.
    if (mol* record = document ? document->CurMol() : nullptr; record && !record->hasZMatrix)
        kxQCPrepareZMatrix(frame, record);

    // Adds a label and a choice, the two cells of one grid row. The first entry is selected so
    // that GetSelection gives 0, not wxNOT_FOUND, when the person never touches the choice.
    auto choice = [this](wxSizer* grid, const char* label, const std::vector<const char*>& list) {
        grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
        auto* c = new wxChoice(this, ID_GAUSS_CHOICE, wxDefaultPosition, wxDefaultSize, GaussExportItems(list));
        c->SetSelection(0);
        grid->Add(c, 0, wxALL, 2);
        return c;
    };
    auto check = [this](wxSizer* column, const char* label) {
        auto* c = new wxCheckBox(this, ID_GAUSS_CHECK, label);
        column->Add(c, 0, wxALL, 2);
        return c;
    };
    // The start value given here is what Settings returns until the person edits the field.
    // wxTE_PROCESS_ENTER is needed for the wxEVT_TEXT_ENTER bound below.
    auto text = [this](wxSizer* sizer, const char* label, const char* value, wxSize size) {
        sizer->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
        auto* t = new wxTextCtrl(this, ID_GAUSS_TEXT, value, wxDefaultPosition, size, wxTE_PROCESS_ENTER);
        sizer->Add(t, 0, wxALL, 2);
        return t;
    };
    // One column with wxRA_SPECIFY_COLS stacks the buttons vertically.
    auto radio = [this](wxSizer* row, const char* label, const std::vector<const char*>& list) {
        const wxArrayString items = GaussExportItems(list);
        auto* r = new wxRadioBox(this, ID_GAUSS_RADIO, label, wxDefaultPosition, wxDefaultSize, items, 1,
                                 wxRA_SPECIFY_COLS);
        row->Add(r, 0, wxALL, 5);
        return r;
    };

    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row1 = new wxBoxSizer(wxHORIZONTAL);
    auto* choices = new wxFlexGridSizer(2);
    methodChoice = choice(choices, "Method:", kGaussMethods);
    basisChoice = choice(choices, "Basis:", kGaussBases);
    runTypeChoice = choice(choices, "Runtype:", kGaussRunTypes);
    populationChoice = choice(choices, "Population:", kGaussPopulations);
    row1->Add(choices, 0, wxALL, 2);
    auto* c1 = new wxBoxSizer(wxVERTICAL);
    unrestrictedBox = check(c1, "Unrestricted");
    heavyPolBox = check(c1, "Heavy Pol.F.");
    hydrPolBox = check(c1, "Hydr. Pol.F.");
    scfTightBox = check(c1, "SCF Tight");
    fineGridBox = check(c1, "FineGrid");
    massageBox = check(c1, "Massage");
    // The order of the check calls sets the position in the column, not the meaning: Settings
    // reads each box through its own pointer, so boxes can be moved between columns freely.
    auto* c2 = new wxBoxSizer(wxVERTICAL);
    printBox = check(c2, "#P");
    heavyDifBox = check(c2, "Heavy Dif.F.");
    hydrDifBox = check(c2, "Hydr. Dif.F.");
    tsBox = check(c2, "TS");
    noVarAccBox = check(c2, "NoVarAcc");
    cubeBox = check(c2, "Cube");
    auto* c3 = new wxBoxSizer(wxVERTICAL);
    zMatrixBox = check(c3, "Z-Matrix");
    noRamanBox = check(c3, "NoRaman");
    noSymmBox = check(c3, "NoSymm");
    addRedundantBox = check(c3, "AddRedundant");
    testBox = check(c3, "Test");
    for (wxSizer* column : {c1, c2, c3}) row1->Add(column, 0, wxALL, 2);
    // Offered but not yet part of the job.
    for (wxCheckBox* box : {cubeBox, noRamanBox, noSymmBox, addRedundantBox, massageBox}) box->Disable();
    top->Add(row1);

    auto* row2 = new wxBoxSizer(wxHORIZONTAL);
    auto* fields = new wxFlexGridSizer(2);
    // Memory, processor count and multiplicity are kept as text, so "2MW" reaches the composing
    // with its unit.
    chkText = text(fields, "%chk=", "a.chk", wxSize(50, 25));
    memText = text(fields, "%MEM=", "2MW", wxSize(40, 25));
    nprocText = text(fields, "%NPROC=", "1", wxSize(30, 29));
    multiText = text(fields, "Multi:", "1", wxSize(30, 29));
    row2->Add(fields, 0, wxALL, 2);
    geomRadio = radio(row2, "Geom:", kGaussGeometries);
    guessRadio = radio(row2, "Guess:", kGaussGuesses);
    fcRadio = radio(row2, "FC:", kGaussForceConstants);
    top->Add(row2);

    auto* row3 = new wxBoxSizer(wxHORIZONTAL);
    chargeText = text(row3, "Charge:", "0", wxSize(30, 29));
    titleText = text(row3, "Title:", "Nothing important", wxSize(225, 30));
    top->Add(row3);

    auto* row4 = new wxBoxSizer(wxHORIZONTAL);
    // Carries wxID_ANY, so it raises nothing that Init_G98 is bound to. It stays empty until the
    // first control event, as the constructor composes no job.
    jobText = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(350, 150),
                             wxTE_MULTILINE | wxHSCROLL);
    row4->Add(jobText, 1, wxEXPAND | wxALL, 3);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(new wxButton(this, ID_GAUSS_SAVE, "Save"), 0, wxALL, 5);
    // Not bound to Init_G98: wxDialog handles wxID_CANCEL itself, so closing neither composes nor
    // saves.
    buttons->Add(new wxButton(this, wxID_CANCEL, "Close"), 0, wxALL, 5);
    row4->Add(buttons);
    top->Add(row4, 1, wxEXPAND);

    Bind(wxEVT_BUTTON, &gaussExport::Init_G98, this, ID_GAUSS_SAVE);
    Bind(wxEVT_CHOICE, &gaussExport::Init_G98, this, ID_GAUSS_CHOICE);
    Bind(wxEVT_CHECKBOX, &gaussExport::Init_G98, this, ID_GAUSS_CHECK);
    Bind(wxEVT_RADIOBOX, &gaussExport::Init_G98, this, ID_GAUSS_RADIO);
    // Only Enter in a field composes the job; plain typing does not. What was typed is still
    // picked up by the next event of any control, because Settings reads all the fields each time.
    Bind(wxEVT_TEXT_ENTER, &gaussExport::Init_G98, this, ID_GAUSS_TEXT);

    SetSizerAndFit(top);
    top->SetSizeHints(this);
    // The size is final only after the fit, and the position depends on it.
    if (frame) Move(frame->Get_OptPosition(GetSize().x, GetSize().y));
    initialising = 0;
}

// Reads the twelve boxes that can be ticked; the five disabled in the constructor have no setting.
// To bring one of those into the job, it must be read here as well as enabled.
kxGaussSettings gaussExport::Settings() const
{
    kxGaussSettings s;
    s.method = methodChoice->GetSelection();
    s.basis = basisChoice->GetSelection();
    s.runType = runTypeChoice->GetSelection();
    s.population = populationChoice->GetSelection();
    s.geometry = geomRadio->GetSelection();
    s.guess = guessRadio->GetSelection();
    s.forceConstants = fcRadio->GetSelection();
    s.unrestricted = unrestrictedBox->GetValue();
    s.print = printBox->GetValue();
    s.heavyPol = heavyPolBox->GetValue();
    s.heavyDif = heavyDifBox->GetValue();
    s.hydrPol = hydrPolBox->GetValue();
    s.hydrDif = hydrDifBox->GetValue();
    s.ts = tsBox->GetValue();
    s.noVarAcc = noVarAccBox->GetValue();
    s.zMatrix = zMatrixBox->GetValue();
    s.scfTight = scfTightBox->GetValue();
    s.fineGrid = fineGridBox->GetValue();
    s.test = testBox->GetValue();
    s.chk = chkText->GetValue();
    s.mem = memText->GetValue();
    s.nproc = nprocText->GetValue();
    s.multi = multiText->GetValue();
    s.charge = chargeText->GetValue();
    s.title = titleText->GetValue();
    // One box stands for all four function boxes, because Show_Settings enables or disables them
    // together. They start enabled, so the first job is composed with true.
    s.functionsEnabled = heavyPolBox->IsEnabled();
    return s;
}

// Applies only what is listed here: the two heavy-atom boxes and the enabled state of the four
// function boxes. A change the composing makes to another setting would not appear in the dialog
// unless it is added.
void gaussExport::Show_Settings(const kxGaussSettings& s)
{
    // Setting a box from here raises no event.
    heavyPolBox->SetValue(s.heavyPol);
    heavyDifBox->SetValue(s.heavyDif);
    // The hydrogen boxes keep their ticks while disabled, so the person's choice is still there
    // when they are enabled again.
    for (wxCheckBox* box : {heavyPolBox, heavyDifBox, hydrPolBox, hydrDifBox}) box->Enable(s.functionsEnabled);
}

// The event is used only for its identifier, which tells Save from the other controls.
void gaussExport::Init_G98(wxCommandEvent& event)
{
    if (initialising) return;
    const kxGaussJob job = kxComposeDocumentGaussJob(Settings(), frame, molecule);
    // Shown before the next event reads the controls, so a box changed by the composing enters the
    // following job with its new value.
    Show_Settings(job.controls);
    jobText->ChangeValue(job.text);
    // Save comes this far only after composing, so a field edited without pressing Enter is still
    // in the file. Other events stop here, which also keeps the note from popping up at every
    // change of a control.
    if (event.GetId() != ID_GAUSS_SAVE) return;
    // The note informs only: the save goes ahead once the message has been shown.
    if (!job.note.empty()) kxGetUi().Message(job.note);
    // A file that could not be written keeps the dialog open, with the message about it.
    if (kxSaveAskedText(job.text) != kxSaved::Failed) Hide();
}
