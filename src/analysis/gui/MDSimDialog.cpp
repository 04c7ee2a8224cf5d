/*
 * Shows a trajectory module in a window and carries text and commands between the two. The module
 * holds the state: typed text goes straight into its field array, ShowFields copies that array
 * back, and the buttons end in its Command with their own id. Controls are made to suit the record
 * at construction, so a control may be absent and its pointer null. The factory at the end ties
 * the parts together in a fixed order, and a small wrapper lets the module handle analysis dialogs
 * that may vanish before it does.
 */
#include "analysis/gui/MDSimDialog.h"

#include "base/kxUi.h"
#include "document/Korvix_molecule.h"
#include "document/gui/FCrysSymDialog.h"
#include "document/gui/kxWindowHost.h"
#include "model/FileType.h"
#include "model/mol.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// The "Select Pair" dialog of GenProps: the entry chosen, or -1.
int RunSelectPair(wxWindow* parent, const wxArrayString& choices)
{
    // The dialog lives on the stack and, as their parent, deletes the controls made with new when
    // it goes out of scope.
    wxDialog dialog(parent, wxID_ANY, "Select Pair", wxDefaultPosition, wxSize(400, 400));
    new wxButton(&dialog, wxID_OK, "Do It", wxPoint(10, 330), wxSize(100, 30));
    new wxButton(&dialog, wxID_CANCEL, "Cancel", wxPoint(290, 330), wxSize(100, 30));
    new wxStaticText(&dialog, wxID_ANY, "Atoms:", wxPoint(10, 10), wxSize(100, 30));
    auto* choice = new wxChoice(&dialog, wxID_ANY, wxPoint(115, 10), wxSize(130, 30), choices);
    // The first entry is preselected, so pressing "Do It" at once gives 0 rather than no
    // selection.
    choice->SetSelection(0);
    if (dialog.ShowModal() != wxID_OK) return -1;
    return choice->GetSelection();
}

}  // namespace

// Two handlers share the command buttons and do the same forwarding. Close has its own because it
// must still hide the window when the module is gone.
wxBEGIN_EVENT_TABLE(MDSimDialog, wxDialog)
    EVT_BUTTON(ID_MDSIM_MAKE, MDSimDialog::ToggleCell)
    EVT_BUTTON(ID_MDSIM_TOGGLE_CELL, MDSimDialog::ToggleCell)
    EVT_BUTTON(ID_MDSIM_SHOW_CELL, MDSimDialog::ToggleCell)
    EVT_BUTTON(ID_MDSIM_RESET, MDSimDialog::ToggleCell)
    EVT_BUTTON(ID_MDSIM_RDF, MDSimDialog::CalcMOD)
    EVT_BUTTON(ID_MDSIM_ADF, MDSimDialog::CalcMOD)
    EVT_BUTTON(ID_MDSIM_DDF, MDSimDialog::CalcMOD)
    EVT_BUTTON(ID_MDSIM_MSD, MDSimDialog::CalcMOD)
    EVT_BUTTON(ID_MDSIM_DIST, MDSimDialog::CalcMOD)
    EVT_BUTTON(ID_MDSIM_VIB, MDSimDialog::CalcMOD)
    EVT_BUTTON(ID_MDSIM_IR, MDSimDialog::CalcMOD)
    EVT_BUTTON(ID_MDSIM_GENPROPS, MDSimDialog::CalcMOD)
    EVT_BUTTON(ID_MDSIM_PLOT_ENERGY, MDSimDialog::ToggleCell)
    EVT_BUTTON(ID_MDSIM_MODULES, MDSimDialog::ToggleCell)
    EVT_BUTTON(ID_MDSIM_PROPERTIES, MDSimDialog::ToggleCell)
    EVT_BUTTON(ID_MDSIM_TO_P1, MDSimDialog::ToggleCell)
    EVT_BUTTON(ID_MDSIM_TO_ZMATRIX, MDSimDialog::ToggleCell)
    EVT_BUTTON(ID_MDSIM_SCAN_INCAR, MDSimDialog::ToggleCell)
    EVT_BUTTON(ID_MDSIM_TO_CRYSTAL, MDSimDialog::ToggleCell)
    EVT_BUTTON(ID_MDSIM_CLOSE, MDSimDialog::Close_ModuleDialog)
wxEND_EVENT_TABLE()

MDSimDialog::MDSimDialog(kxWindowHost* frame, MDSimModule* module, const wxString& title)
    : wxDialog(frame ? frame->HostWindow() : nullptr, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, kxToolDialogStyle),
      frame(frame),
      module(module)
{
    // While this is set the command handlers return at once, so nothing reaches the module from a
    // half-built window.
    building = 1;
    mol* r = module ? module->record : nullptr;
    auto* top = new wxBoxSizer(wxVERTICAL);
    // Makes a control with the module's current text and files it under the field's index.
    // ShowFields and OnText find it by that index, so a control made without this helper would not
    // be kept in step with the module.
    auto field = [&](wxWindow* parent, int which, int w) {
        auto* t = new wxTextCtrl(parent, wxID_ANY, module ? module->field[which] : wxString(), wxDefaultPosition,
                                 wxSize(w, 30));
        text[which] = t;
        return t;
    };
    auto label = [&](const wxString& s) { return new wxStaticText(this, wxID_ANY, s); };
    auto button = [&](int id, const wxString& s) { return new wxButton(this, id, s); };

    // Cell: three columns of a constant and an angle.
    auto* cellRow = new wxBoxSizer(wxHORIZONTAL);
    const char* cellLabels[3][2] = {{"lattice a (A)", "alpha"}, {"lattice b (A)", "beta"}, {"lattice c (A)", "gamma"}};
    for (int k = 0; k < 3; ++k) {
        auto* col = new wxBoxSizer(wxVERTICAL);
        col->Add(label(cellLabels[k][0]), 0, wxALL, 2);
        // Adding k to the first index relies on the a, b, c fields following one another in the
        // field enumeration; the angles, the energies and the multiplier bounds below rely on the
        // same.
        col->Add(field(this, MD_LAT_A + k, 50), 0, wxALL, 2);
        col->Add(label(cellLabels[k][1]), 0, wxALL, 2);
        col->Add(field(this, MD_ALPHA + k, 50), 0, wxALL, 2);
        cellRow->Add(col, 0, wxALL, 2);
    }
    top->Add(cellRow, 0);

    auto* tempRow = new wxBoxSizer(wxHORIZONTAL);
    tempRow->Add(label("Temperature:"), 0, wxALL, 2);
    tempRow->Add(field(this, MD_TEMPERATURE, 70), 0, wxALL, 2);
    top->Add(tempRow, 0);

    auto* energyRow = new wxBoxSizer(wxHORIZONTAL);
    for (int k = 0; k < 2; ++k) {
        auto* col = new wxBoxSizer(wxVERTICAL);
        // Without the energy no control is made and its slot in text stays null, which is why the
        // loops over text test each pointer.
        const bool has = r && (k == 0 ? r->hasEnergy1 : r->hasEnergy2);
        if (has) {
            col->Add(label(k == 0 ? r->energy1Name : r->energy2Name), 0, wxALL, 2);
            col->Add(field(this, MD_ENERGY1 + k, 80), 0, wxALL, 2);
        }
        energyRow->Add(col, 0, wxALL, 2);
    }
    top->Add(energyRow, 0);

    // The analyses; a button whose window is not available stays disabled.
    auto* analysisRow = new wxBoxSizer(wxHORIZONTAL);
    const std::pair<int, const char*> analyses[] = {
        {ID_MDSIM_RDF, "RDF"}, {ID_MDSIM_MSD, "MSD"}, {ID_MDSIM_ADF, "ADF"}, {ID_MDSIM_DDF, "DDF"},
        {ID_MDSIM_DIST, "Dist.+And."}};
    for (const auto& a : analyses) {
        wxButton* b = button(a.first, a.second);
        // Presence is tested before at(), which throws for a missing key, and the last test
        // catches an entry holding an empty maker. The state is read once, so the makers must be
        // registered before the window is built.
        b->Enable(module && module->windowMakers.count(a.first) && module->windowMakers.at(a.first));
        analysisRow->Add(b, 0, wxALL, 2);
    }
    top->Add(analysisRow, 0);

    auto* dataRow = new wxBoxSizer(wxHORIZONTAL);
    if (r && (r->hasEnergy1 || r->hasEnergy2)) dataRow->Add(button(ID_MDSIM_PLOT_ENERGY, "Plot Energy"), 0, wxALL, 2);
    if (r && r->surfData) dataRow->Add(button(ID_MDSIM_MODULES, "Modules"), 0, wxALL, 2);
    if (frame && frame->curProperty) dataRow->Add(button(ID_MDSIM_PROPERTIES, "Properties"), 0, wxALL, 2);
    top->Add(dataRow, 0);

    auto* propsRow = new wxBoxSizer(wxHORIZONTAL);
    propsRow->Add(button(ID_MDSIM_GENPROPS, "GenProps"), 0, wxALL, 2);
    // The spectra of a record with vibrations; IR only where the reader found intensities.
    if (r && !r->freqSets.IsEmpty()) {
        propsRow->Add(button(ID_MDSIM_VIB, "VIB"), 0, wxALL, 2);
        if (r->spectrumKind & 32) propsRow->Add(button(ID_MDSIM_IR, "IR"), 0, wxALL, 2);
    }
    top->Add(propsRow, 0);

    auto* boxBlock = new wxBoxSizer(wxVERTICAL);
    const char* mult[3] = {"A Mult", "B Mult", "C Mult"};
    const std::pair<int, const char*> boxButtons[4] = {
        {ID_MDSIM_MAKE, "Make"}, {ID_MDSIM_RESET, "Reset"}, {ID_MDSIM_TOGGLE_CELL, "Toggle Cell"},
        {ID_MDSIM_SHOW_CELL, "SHOW Cell"}};
    wxButton* make = nullptr;
    for (int k = 0; k < 4; ++k) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        // The first three rows hold the lower and upper bound of one cell direction; the fourth
        // holds the tolerance. Each row also takes one of the four buttons.
        if (k < 3) {
            row->Add(label(mult[k]), 0, wxALL, 2);
            row->Add(field(this, MD_A_LOWER + k, 50), 0, wxALL, 2);
            row->Add(field(this, MD_A_UPPER + k, 50), 0, wxALL, 2);
        } else {
            row->Add(label("Tolerance:"), 0, wxALL, 2);
            row->Add(field(this, MD_TOLERANCE, 50), 0, wxALL, 2);
        }
        wxButton* b = button(boxButtons[k].first, boxButtons[k].second);
        if (k == 0) make = b;
        row->Add(b, 0, wxALL, 2);
        boxBlock->Add(row, 0);
    }
    top->Add(boxBlock, 0);
    // Enter in the dialog now triggers "Make".
    make->SetDefault();

    auto* convertRow = new wxBoxSizer(wxHORIZONTAL);
    convertRow->Add(button(ID_MDSIM_TO_CRYSTAL, "Convert to Crystal"), 0, wxALL, 5);
    p1Button = button(ID_MDSIM_TO_P1, "Convert to P1");
    convertRow->Add(p1Button, 0, wxALL, 5);
    top->Add(convertRow, 0, wxALIGN_CENTER_HORIZONTAL);

    auto* moreRow = new wxBoxSizer(wxHORIZONTAL);
    if (r && r->fileType == FMT_VASP) {
        incarButton = button(ID_MDSIM_SCAN_INCAR, "Scan INCAR");
        moreRow->Add(incarButton, 0, wxALL, 5);
    }
    zmatButton = button(ID_MDSIM_TO_ZMATRIX, "Convert to ZMatrix");
    moreRow->Add(zmatButton, 0, wxALL, 5);
    top->Add(moreRow, 0, wxALIGN_CENTER_HORIZONTAL);

    auto* closeRow = new wxBoxSizer(wxHORIZONTAL);
    closeRow->Add(button(ID_MDSIM_CLOSE, "Close"), 0, wxALL, 5);
    top->Add(closeRow, 0, wxALIGN_CENTER_HORIZONTAL);

    // Binding comes after all controls have their first text, so filling them cannot be taken for
    // typing and written back to the module.
    for (wxTextCtrl* t : text)
        if (t) t->Bind(wxEVT_TEXT, &MDSimDialog::OnText, this);

    SetAutoLayout(true);
    SetSizer(top);
    // The window is fitted first because the position is worked out from its final size.
    top->Fit(this);
    top->SetSizeHints(this);
    if (frame) SetPosition(frame->Get_OptPosition(GetSize().GetWidth(), GetSize().GetHeight()));
    building = 0;
}

MDSimDialog::~MDSimDialog()
{
    if (symWindow) symWindow->Destroy();
    symWindow = nullptr;
    // The module's view is cleared only if it still points here, so a window that replaced this
    // one stays registered.
    if (module && module->view == this) module->view = nullptr;
}

// Called when the module goes. The pointer is cleared first because Destroy deletes a top-level
// window later, not at once: events arriving until then, and the destructor, find null and leave
// the module alone.
void MDSimDialog::ModuleGone()
{
    module = nullptr;
    Hide();
    Destroy();
}

void MDSimDialog::ShowFields()
{
    if (!module) return;
    // ChangeValue sends no text event, so the update does not come back through OnText. Controls
    // that already show the right text are skipped, which leaves the cursor alone in the one being
    // typed in.
    for (int k = 0; k < MD_FIELD_COUNT; ++k)
        if (text[k] && text[k]->GetValue() != module->field[k]) text[k]->ChangeValue(module->field[k]);
}

void MDSimDialog::OnText(wxCommandEvent& event)
{
    if (!module) return;
    // The sender is matched by pointer, so only the field whose control changed is copied.
    for (int k = 0; k < MD_FIELD_COUNT; ++k)
        if (text[k] && text[k] == event.GetEventObject()) module->field[k] = text[k]->GetValue();
}

void MDSimDialog::ToggleCell(wxCommandEvent& event)
{
    if (building || !module) return;
    module->Command(event.GetId());
}

void MDSimDialog::CalcMOD(wxCommandEvent& event)
{
    if (building || !module) return;
    module->Command(event.GetId());
}

// With a module, closing is the module's decision and goes through its Command; without one the
// window just hides itself.
void MDSimDialog::Close_ModuleDialog(wxCommandEvent& event)
{
    if (!module) {
        Hide();
        return;
    }
    module->Command(ID_MDSIM_CLOSE);
}

void MDSimDialog::OpenSymmetryFinder()
{
    if (!module) return;
    // A finder still on screen is refused with a message. One that was only hidden is destroyed
    // and replaced, so the new one starts from the module's present record.
    if (symWindow && symWindow->IsShown()) {
        kxGetUi().Message("The Dialog is already open!\nPlease close him first!");
        return;
    }
    if (symWindow) symWindow->Destroy();
    mol* r = module->record;
    symWindow = new FCrysSym(frame, module->doc, r, r && r->name ? *r->name : wxString(), false);
    symWindow->Show();
}

// ------------------------------------------------------------------ making the module

MDSimModule* kxMDModuleOf(kxWindowHost* frame, KorvixMolecule* doc, const wxString& title)
{
    if (!doc) return nullptr;
    // A document that already has its module gets it back unchanged; the title is then not used.
    if (auto* module = dynamic_cast<MDSimModule*>(doc->mdModule.get())) return module;
    auto* module = new MDSimModule(frame, doc);
    // From here the document owns the module, and the bare pointer is only borrowed for the rest
    // of the setup.
    doc->mdModule.reset(module);
    module->building = 1;
    // This must precede the window, whose constructor enables the analysis buttons according to
    // the makers it finds.
    kxRegisterMDAnalyses(*module, frame);
    auto* window = new MDSimDialog(frame, module, title);
    module->view = window;
    // Both callbacks keep the window as a bare pointer, so they may only be called while that
    // window exists.
    module->runSelectPair = [window](const wxArrayString& choices) { return RunSelectPair(window, choices); };
    module->openSymmetryFinder = [window] { window->OpenSymmetryFinder(); };
    module->building = 0;
    return module;
}

MDSimDialog* kxMDWindowOf(MDSimModule* module)
{
    // The module knows its view by the interface only; the cast gives null when there is no view
    // or it is of another class.
    return module ? dynamic_cast<MDSimDialog*>(module->view) : nullptr;
}

// ------------------------------------------------------------------ analysis windows

kxMDDialogWindow::kxMDDialogWindow(wxDialog* dialog, std::function<void()> refill)
    : dialog_(dialog), refill_(std::move(refill))
{
}

// The weak reference turns null when the dialog is destroyed elsewhere, for example along with its
// parent window, so it is not destroyed a second time here.
kxMDDialogWindow::~kxMDDialogWindow()
{
    if (wxDialog* d = dialog_.get()) {
        d->Hide();
        d->Destroy();
    }
}

void kxMDDialogWindow::ShowWindow()
{
    if (wxDialog* d = dialog_.get()) d->Show();
}

void kxMDDialogWindow::HideWindow()
{
    if (wxDialog* d = dialog_.get()) d->Hide();
}

void kxMDDialogWindow::Refill()
{
    // The refill function may hold its own bare pointer to the dialog, as those from the makers
    // do, so it runs only while the weak reference shows the dialog still exists. An analysis with
    // nothing to refill passes an empty function, which is skipped.
    if (dialog_.get() && refill_) refill_();
}
