/*
 * Builds the GAMESS-US input dialog and keeps its controls and its input text in step. A control
 * event goes to Init, which reads the controls through Settings, has kxComposeDocumentGamessInput
 * compose the input, and puts the returned settings back with Show_Settings before the text is
 * replaced. Saving takes another branch of Init and writes the text box as it stands. Settings and
 * Show_Settings use the control pointers unchecked, so the constructor has to create the controls
 * before either runs.
 */
#include "export/gui/GamssExport.h"

#include "base/kxUi.h"
#include "document/Korvix_molecule.h"
#include "document/gui/kxWindowHost.h"
#include "export/ExportCore.h"
#include "model/MolHelp.h"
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

// Items keep the order of the list, so a selection number read from a control is a position in
// that list: picking the third entry gives 2.
wxArrayString GamssExportItems(const std::vector<const char*>& list)
{
    wxArrayString items;
    for (const char* s : list) items.Add(s);
    return items;
}

}  // namespace

// Both frame and molecule may be null here: without a frame the dialog has no parent and helper
// and prefs are null, and without a molecule the start settings are made from a null structure.
gamssExport::gamssExport(kxWindowHost* frame, KorvixMolecule* molecule, const wxString& title)
    : wxDialog(frame ? frame->HostWindow() : nullptr, wxID_ANY, title, wxPoint(10, 20), wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE),
      frame(frame),
      molecule(molecule),
      helper(frame ? frame->helper.get() : nullptr),
      prefs(frame && frame->atomPrefs ? frame->atomPrefs->prefsData.get() : nullptr)
{
    // Stays set until the last line, so an event raised while the dialog is being put together
    // leaves Init at once instead of composing from half-filled controls.
    building = 1;
    auto label = [this](wxSizer* sizer, const char* text, int flags) {
        sizer->Add(new wxStaticText(this, wxID_ANY, text), 0, flags | wxALIGN_CENTER_VERTICAL | wxALL, 2);
    };
    // Each call fills two cells of a two-column grid, so one call makes one row. The choices share
    // an identifier and one binding; Init need not know which one moved, because Settings reads
    // them all. Selecting the first entry makes GetSelection return 0 rather than wxNOT_FOUND
    // before anything is picked.
    auto choice = [&](wxSizer* grid, const char* text, const std::vector<const char*>& list) {
        label(grid, text, wxALIGN_RIGHT);
        auto* c = new wxChoice(this, ID_GAMESS_CHOICE, wxDefaultPosition, wxDefaultSize, GamssExportItems(list));
        c->SetSelection(0);
        grid->Add(c, 0, wxALL, 2);
        return c;
    };
    auto check = [this](wxSizer* column, const char* text) {
        auto* c = new wxCheckBox(this, ID_GAMESS_CHECK, text);
        column->Add(c, 0, wxALL, 2);
        return c;
    };
    // Without wxTE_PROCESS_ENTER the field would raise no wxEVT_TEXT_ENTER. The fields start empty
    // and get their contents from Show_Settings at the end of the constructor.
    auto field = [&](wxSizer* row, const char* text, wxSize size) {
        label(row, text, 0);
        auto* t = new wxTextCtrl(this, ID_GAMESS_TEXT, wxEmptyString, wxDefaultPosition, size, wxTE_PROCESS_ENTER);
        row->Add(t, 0, wxALL, 2);
        return t;
    };

    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row1 = new wxBoxSizer(wxHORIZONTAL);
    auto* choices = new wxFlexGridSizer(2);
    methodChoice = choice(choices, "Method:", kGamessMethods);
    basisChoice = choice(choices, "Basis:", kGamessBases);
    dftExchChoice = choice(choices, "DFT Exc.:", kGamessDftExchange);
    dftCorrChoice = choice(choices, "DFT Cor.:", kGamessDftCorrelation);
    row1->Add(choices, 0, wxALL, 2);
    auto* c1 = new wxBoxSizer(wxVERTICAL);
    unrestrictedBox = check(c1, "Unrestricted");
    heavyPolBox = check(c1, "Heavy Pol.F.");
    hydrPolBox = check(c1, "Hydr. Pol.F.");
    auto* c2 = new wxBoxSizer(wxVERTICAL);
    zmatBox = check(c2, "Z-Matrix");
    heavyDifBox = check(c2, "Heavy Dif.F.");
    hydrDifBox = check(c2, "Hydr. Dif.F.");
    row1->Add(c1, 0, wxALL, 2);
    row1->Add(c2, 0, wxALL, 2);
    guessBox = new wxRadioBox(this, ID_GAMESS_GUESS, "Orbital Guess:", wxDefaultPosition, wxDefaultSize,
                              GamssExportItems(kGamessGuesses), 1, wxRA_SPECIFY_COLS);
    row1->Add(guessBox, 0, wxALL, 5);
    top->Add(row1);

    auto* row2 = new wxBoxSizer(wxHORIZONTAL);
    label(row2, "Runtype:", 0);
    runTypeChoice = new wxChoice(this, ID_GAMESS_CHOICE, wxDefaultPosition, wxDefaultSize, GamssExportItems(kGamessRunTypes));
    runTypeChoice->SetSelection(0);
    row2->Add(runTypeChoice, 0, wxALL, 2);
    coreText = field(row2, "# of core electrons:", wxSize(35, 30));
    top->Add(row2);

    auto* row3 = new wxBoxSizer(wxHORIZONTAL);
    titleText = field(row3, "Title:", wxSize(225, 30));
    multText = field(row3, "Multipl.:", wxSize(30, 29));
    chargeText = field(row3, "Charge:", wxSize(30, 29));
    symText = field(row3, "Sym:", wxSize(50, 29));
    top->Add(row3);

    auto* row4 = new wxBoxSizer(wxHORIZONTAL);
    // Has wxID_ANY and not ID_GAMESS_TEXT, so typing here does not reach Init; with the shared
    // identifier a keystroke would compose the input again and wipe out the edit. wxHSCROLL keeps
    // long input lines from being wrapped.
    inputText = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(460, 150),
                               wxTE_MULTILINE | wxHSCROLL);
    row4->Add(inputText, 1, wxEXPAND | wxALL, 3);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(new wxButton(this, ID_GAMESS_SAVE, "Save"), 0, wxALL, 5);
    // wxID_CANCEL is left to wxDialog's own handling, so Close does not pass through Init and
    // saves nothing.
    buttons->Add(new wxButton(this, wxID_CANCEL, "Close"), 0, wxALL, 5);
    row4->Add(buttons);
    top->Add(row4, 1, wxEXPAND);

    Bind(wxEVT_BUTTON, &gamssExport::Init, this, ID_GAMESS_SAVE);
    Bind(wxEVT_CHOICE, &gamssExport::Init, this, ID_GAMESS_CHOICE);
    Bind(wxEVT_CHECKBOX, &gamssExport::Init, this, ID_GAMESS_CHECK);
    Bind(wxEVT_RADIOBOX, &gamssExport::Init, this, ID_GAMESS_GUESS);
    Bind(wxEVT_TEXT_ENTER, &gamssExport::Init, this, ID_GAMESS_TEXT);
    // Raised at each change of a field, so the input follows the typing without waiting for Enter.
    Bind(wxEVT_TEXT, &gamssExport::Init, this, ID_GAMESS_TEXT);

    // Has to come after the last control is created. It fills the controls only; inputText stays
    // empty.
    Show_Settings(kxGamessStartSettings(molecule ? molecule->CurMol() : nullptr, helper));

    SetSizerAndFit(top);
    top->SetSizeHints(this);
    // Comes after the fit, because the position is worked out from the final size.
    if (frame) Move(frame->Get_OptPosition(GetSize().x, GetSize().y));
    building = 0;
}

// Fields are passed on as the raw strings typed, with no check here that a charge or multiplicity
// is a number. inputText is not read, so hand edits never flow back into the settings.
kxGamessSettings gamssExport::Settings() const
{
    kxGamessSettings s;
    s.method = methodChoice->GetSelection();
    s.basis = basisChoice->GetSelection();
    s.runType = runTypeChoice->GetSelection();
    s.dftExchange = dftExchChoice->GetSelection();
    s.dftCorrelation = dftCorrChoice->GetSelection();
    s.guess = guessBox->GetSelection();
    s.unrestricted = unrestrictedBox->GetValue();
    s.zMatrix = zmatBox->GetValue();
    s.heavyPol = heavyPolBox->GetValue();
    s.heavyDif = heavyDifBox->GetValue();
    s.hydrPol = hydrPolBox->GetValue();
    s.hydrDif = hydrDifBox->GetValue();
    s.coreElectrons = coreText->GetValue();
    s.title = titleText->GetValue();
    s.mult = multText->GetValue();
    s.charge = chargeText->GetValue();
    s.symmetry = symText->GetValue();
    // A disabled control still returns its value, so the enabled states travel separately, and
    // Show_Settings can apply the ones that come back.
    s.zMatrixEnabled = zmatBox->IsEnabled();
    s.dftExchangeEnabled = dftExchChoice->IsEnabled();
    s.dftCorrelationEnabled = dftCorrChoice->IsEnabled();
    s.coreEnabled = coreText->IsEnabled();
    return s;
}

// Writes back everything Settings reads, so a value or state changed by the composing becomes
// visible. Setting a selection or a check box from code raises no event, so Init is not entered
// again. A field is written only when its text differs, since replacing it would disturb the
// insertion point.
void gamssExport::Show_Settings(const kxGamessSettings& s)
{
    methodChoice->SetSelection(s.method);
    basisChoice->SetSelection(s.basis);
    runTypeChoice->SetSelection(s.runType);
    dftExchChoice->SetSelection(s.dftExchange);
    dftCorrChoice->SetSelection(s.dftCorrelation);
    guessBox->SetSelection(s.guess);
    unrestrictedBox->SetValue(s.unrestricted);
    zmatBox->SetValue(s.zMatrix);
    heavyPolBox->SetValue(s.heavyPol);
    heavyDifBox->SetValue(s.heavyDif);
    hydrPolBox->SetValue(s.hydrPol);
    hydrDifBox->SetValue(s.hydrDif);
    // ChangeValue raises no text event, so a keystroke is not undone under the cursor.
    for (auto [text, value] : {std::pair{coreText, &s.coreElectrons}, {titleText, &s.title}, {multText, &s.mult},
                               {chargeText, &s.charge}, {symText, &s.symmetry}})
        if (text->GetValue() != *value) text->ChangeValue(*value);
    zmatBox->Enable(s.zMatrixEnabled);
    dftExchChoice->Enable(s.dftExchangeEnabled);
    dftCorrChoice->Enable(s.dftCorrelationEnabled);
    coreText->Enable(s.coreEnabled);
}

void gamssExport::Init(wxCommandEvent& event)
{
    if (building) return;
    if (event.GetId() == ID_GAMESS_SAVE) {
        // Composed here for its note alone; the text of this result is dropped. The message is
        // shown first and does not stop the save.
        const wxString note = kxComposeDocumentGamessInput(Settings(), frame, molecule).note;
        if (!note.empty()) kxGetUi().Message(note);
        // What the person sees is what is written, edits included.
        if (kxSaveAskedText(inputText->GetValue()) != kxSaved::Failed) Hide();
        // Leaves before the composing below, which would replace the hand edits; they are still in
        // the box if the write failed and the dialog stayed open.
        return;
    }
    const kxGamessInput input = kxComposeDocumentGamessInput(Settings(), frame, molecule);
    // Takes the settings that came back, not the ones read before, so the controls agree with the
    // text set next.
    Show_Settings(input.controls);
    // Replaces the whole text, so hand edits last only until the next control event.
    inputText->ChangeValue(input.text);
}
