/*
 * Turns clicks in the symmetry dialog into calls on form and copies the results back into labels
 * and list rows. SymAction sends a click on to the search or the vibration questions, and
 * ListAction hands an activated row to form for drawing. The dialog and its document point at each
 * other through molecule and symmetryModule, so whichever goes first has to clear the link; the
 * closing callback and the destructor do this between them. Handlers ask the document for its
 * current structure at each event and do not store it.
 */
#include "document/gui/SymmetryModule.h"

#include "document/Korvix_molecule.h"
#include "document/gui/kxWindowHost.h"
#include "document/kxFrameOps.h"
#include "model/mol.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/progdlg.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/stopwatch.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <memory>

namespace {

// Gives null for a null document, so callers can ask even after the closing callback has cleared
// molecule.
mol* SymmetryModuleCurrent(KorvixMolecule* doc) { return doc ? doc->CurMol() : nullptr; }

// A point-group search shows its progress once it has run this long.
constexpr long kQuietMs = 400;

}  // namespace

// The parameters hide the members of the same name inside the body. The member busy starts at 1
// and drops to 0 on the last line, so SymAction ignores clicks until the dialog is complete.
SymmetryModule::SymmetryModule(kxWindowHost* frame, KorvixMolecule* molecule, const wxString& title)
    : wxDialog(frame ? frame->HostWindow() : nullptr, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, kxToolDialogStyle),
      molecule(molecule),
      frame(frame),
      form(frame ? frame->helper.get() : nullptr)
{
    auto* box = new wxBoxSizer(wxVERTICAL);
    auto row = [&](wxWindow* a, wxWindow* b = nullptr, int border = 5) {
        auto* r = new wxBoxSizer(wxHORIZONTAL);
        r->Add(a, 0, wxALL, border);
        if (b) r->Add(b, 0, wxALL, border);
        box->Add(r, 0, wxALIGN_CENTER);
    };
    molButton = new wxButton(this, ID_SYMMETRY_MOLECULE, "Molecular Symmetry");
    crystButton = new wxButton(this, ID_SYMMETRY_CRYSTAL, "Crystal Symmetry");
    vibButton = new wxButton(this, ID_SYMMETRY_VIBRATION, "Vibration Symmetry");
    row(molButton);
    row(crystButton);
    row(vibButton);
    mol* m = SymmetryModuleCurrent(molecule);
    const int vibs = m ? m->nVib : 0;
    // The upper end is at least 2, which keeps the range from shrinking to a single value: 12
    // vibrations give 1 to 12, while 0 or 1 give 1 to 2.
    vibSlider = new wxSlider(this, ID_SYMMETRY_VIB_NUMBER, 1, 1, vibs > 1 ? vibs : 2, wxDefaultPosition, wxSize(160, -1),
                             wxSL_HORIZONTAL | wxSL_LABELS | wxSL_MIN_MAX_LABELS, wxDefaultValidator, "Vib Nr.");
    row(vibSlider, nullptr, 0);
    freqLabel = new wxStaticText(this, wxID_ANY, "Vib.Freq:");
    freqText = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(80, 30));
    row(freqLabel, freqText);
    groupText = new wxStaticText(this, wxID_ANY, "", wxDefaultPosition, wxSize(80, 30));
    row(new wxStaticText(this, wxID_ANY, "Sym.Group (Schoenflies):"), groupText);
    classText = new wxStaticText(this, wxID_ANY, "", wxDefaultPosition, wxSize(80, 30));
    row(new wxStaticText(this, wxID_ANY, "Sym.Class (H.-M.) :"), classText);
    auto* listBox = new wxBoxSizer(wxVERTICAL);
    listBox->Add(new wxStaticText(this, wxID_ANY, "Sym.Elements:"), 0, wxALL, 5);
    elemList = new wxListCtrl(this, ID_SYMMETRY_ELEMENTS, wxDefaultPosition, wxSize(300, 120),
                              wxLC_REPORT | wxBORDER_SUNKEN);
    elemList->InsertColumn(0, "Sym.Element", wxLIST_FORMAT_LEFT, 290);
    listBox->Add(elemList, 0, wxALL, 5);
    box->Add(listBox, 0, wxALIGN_CENTER);
    row(new wxButton(this, ID_SYMMETRY_CLOSE, "Close"), nullptr, 15);

    crystButton->Disable();
    const bool vibrations = m && m->hasVibrations && m->nVib > 0;
    // The casts give the braced list one element type, which the loop needs to deduce it.
    for (wxWindow* w : {static_cast<wxWindow*>(vibButton), static_cast<wxWindow*>(vibSlider),
                        static_cast<wxWindow*>(freqLabel), static_cast<wxWindow*>(freqText)})
        w->Enable(vibrations);

    Bind(wxEVT_BUTTON, &SymmetryModule::SymAction, this);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &SymmetryModule::ListAction, this);
    SetSizer(box);
    box->Fit(this);
    box->SetSizeHints(this);
    if (frame) {
        SetPosition(frame->Get_OptPosition(GetSize().GetWidth(), GetSize().GetHeight()));
        // The module lets go of a closing document and goes with it.
        closing_ = frame->SubscribeDocClosing([this](KorvixMolecule* doc) {
            // The member is compared here, not the constructor's parameter, so another document's
            // closing leaves this dialog alone.
            if (doc != this->molecule) return;
            Hide();
            // Both links are cut before Destroy, which may delete a dialog later, at idle time.
            // The destructor then finds molecule null and does not touch the document that has
            // closed.
            this->molecule = nullptr;
            doc->symmetryModule = nullptr;
            Destroy();
        });
    }
    busy = 0;
}

// Unsubscribing keeps the callback, which holds this, from being called on a deleted dialog. The
// document's pointer is cleared only while it still names this dialog, so a different module
// registered there stays.
SymmetryModule::~SymmetryModule()
{
    if (frame && closing_) frame->UnsubscribeDocClosing(closing_);
    if (molecule && molecule->symmetryModule == this) molecule->symmetryModule = nullptr;
}

// Identifiers without a case, such as that of the crystal button, do nothing.
void SymmetryModule::SymAction(wxCommandEvent& event)
{
    if (busy) return;
    switch (event.GetId()) {
    case ID_SYMMETRY_VIBRATION:
        Do_VibSym();
        break;
    case ID_SYMMETRY_MOLECULE:
        Do_MolSym();
        break;
    case ID_SYMMETRY_CLOSE:
        kxSymmetryForm::Clear_Display(SymmetryModuleCurrent(molecule));
        Hide();
        break;
    default:
        break;
    }
}

void SymmetryModule::Do_MolSym()
{
    mol* m = SymmetryModuleCurrent(molecule);
    // A search that lasts shows how far it has come, with a button that stops it.
    std::unique_ptr<wxProgressDialog> shown;
    wxStopWatch clock;
    // Returning true lets the search go on; once the progress dialog exists, Update returns false
    // after the user aborts. A call at 399 ms stays quiet, and the first one at 400 ms or later
    // opens the dialog.
    form.progress = [&](double done) {
        if (!shown && clock.Time() < kQuietMs) return true;
        if (!shown)
            shown = std::make_unique<wxProgressDialog>("Point group", "Looking for symmetry axes...", 1000, this,
                                                       wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_ELAPSED_TIME);
        // The fraction is clamped to the dialog's range and scaled to it, so 0.25 becomes 250 of
        // 1000.
        return shown->Update(int(std::clamp(done, 0.0, 1.0) * 1000));
    };
    const bool found = form.Do_MolSym(m);
    // The callback refers to the local variables shown and clock, so it must not outlive this
    // call.
    form.progress = nullptr;
    shown.reset();
    // Without a result the labels and the list keep what they showed before.
    if (!found) return;
    groupText->SetLabel(form.groupText);
    classText->SetLabel(form.classText);
    // Element i goes in at row i, and ListAction passes that row number on to Draw_Element.
    for (size_t i = 0; i < form.finder->elemText.GetCount(); ++i) elemList->InsertItem(long(i), form.finder->elemText[i]);
}

void SymmetryModule::ListAction(wxListEvent& event)
{
    mol* m = SymmetryModuleCurrent(molecule);
    // Draw_Element comes first in the condition, so it runs even without a frame; the view is
    // redrawn only when it reports success.
    if (form.Draw_Element(m, event.GetIndex()) && frame) kxOps(frame).DrawFrame();
}

// Each question has its own block, so the first dialog is destroyed before the second is made.
// ShowModal's result is not checked, so the second appears however the first was closed. The OK
// buttons need no handler, because wxDialog itself ends a modal run on wxID_OK.
void SymmetryModule::Do_VibSym()
{
    {
        wxDialog ask(this, wxID_ANY, "Atome", wxPoint(10, 20), wxSize(400, 200), kxToolDialogStyle);
        auto* box = new wxBoxSizer(wxVERTICAL);
        box->Add(new wxStaticText(&ask, wxID_ANY, "Atomnummern der schwingenden Atome:"), 0, wxALL, 5);
        auto* field = new wxTextCtrl(&ask, wxID_ANY, "", wxDefaultPosition, wxSize(200, 30));
        box->Add(field, 0, wxALL, 5);
        auto* ok = new wxButton(&ask, wxID_OK, "OK", wxDefaultPosition, wxSize(200, 30));
        box->Add(ok, 0, wxALL | wxALIGN_RIGHT, 5);
        ask.SetSizer(box);
        ok->SetDefault();
        field->SetFocus();
        ask.ShowModal();
    }
    {
        wxDialog ask(this, wxID_ANY, "Symetry", wxPoint(10, 20), wxSize(400, 200), kxToolDialogStyle);
        auto* box = new wxBoxSizer(wxVERTICAL);
        box->Add(new wxStaticText(&ask, wxID_ANY, "Symetry of atoms:"), 0, wxALL, 5);
        wxArrayString groups;
        for (const char* g : {"C1", "Cu", "Duh", "Dud", "C2v", "C3v", "C2h", "D2h", "D2d", "C3", "C4", "C5"}) groups.Add(g);
        auto* choice = new wxChoice(&ask, wxID_ANY, wxDefaultPosition, wxSize(200, 30), groups);
        // Preselecting the first entry, C1, means the choice does not start out empty.
        choice->SetSelection(0);
        box->Add(choice, 0, wxALL, 5);
        auto* ok = new wxButton(&ask, wxID_OK, "OK", wxDefaultPosition, wxSize(200, 30));
        box->Add(ok, 0, wxALL | wxALIGN_RIGHT, 5);
        ask.SetSizer(box);
        ok->SetDefault();
        ask.ShowModal();
    }
}
