/*
 * Shows a VASP job record as dialog controls and carries the edits back into it. The constructor
 * makes the controls, lays them out, fills them from job.shown and only then binds the events.
 * From there Init_Vasp is the single path for control events: it reads all controls through
 * Controls, hands them to job.Take, and then acts on the id. Close hides the dialog, and the
 * closing of its document destroys it. The control arrays are indexed by the enumerations of the
 * job record, so their order has to agree with it.
 */
#include "export/gui/VaspJobDialog.h"

#include "base/kxUi.h"
#include "document/Korvix_molecule.h"
#include "document/gui/kxWindowHost.h"
#include "export/gui/ExportDialog.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// The export request of the VASP structure file; Save ALL makes it in its direct form.
constexpr int kVaspExportRequest = 6241;

}  // namespace

vaspExport* kxFindVaspJob(wxWindow* parent, KorvixMolecule* document)
{
    // A dialog whose document has closed has a null molecule, which a null argument would match.
    if (!parent || !document) return nullptr;
    for (wxWindow* w : parent->GetChildren())
        // A dialog replaced by a newer one waits for deletion and no longer counts.
        if (auto* d = dynamic_cast<vaspExport*>(w);
            d && d->molecule == document && !d->IsBeingDeleted() && !wxPendingDelete.Member(d))
            return d;
    return nullptr;
}

vaspExport::vaspExport(kxWindowHost* frame, KorvixMolecule* molecule, const wxString& title)
    : wxDialog(frame ? frame->HostWindow() : nullptr, wxID_ANY, title, wxPoint(10, 20), wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE),
      frame(frame),
      molecule(molecule),
      job(frame, molecule)
{
    // Init_Vasp returns at once while this is set, so no half-built set of controls is copied into
    // the record.
    building = 1;
    auto label = [this](const char* text) { return new wxStaticText(this, wxID_ANY, text); };

    // The labels are matched to the flags by position alone, so a change in the order of the flags
    // needs the same change here.
    static const char* const flagLabels[VASP_FLAGS] = {"Charge Dens", "LOCPOT Dens", "ELF Dens",
                                                       "LPETIM",      "LREAL",       "LCORR"};
    for (int f = 0; f < VASP_FLAGS; ++f) flagBoxes[size_t(f)] = new wxCheckBox(this, ID_VASPJOB_CHECK, flagLabels[f]);
    // The position of an item in its list is the selection index that the record stores, so the
    // items are appended in the order given.
    for (int c = 0; c < VASP_CHOICES; ++c) {
        wxChoice* choice = new wxChoice(this, ID_VASPJOB_CHOICE);
        for (const char* item : kxVaspChoiceItems(kxVaspChoice(c))) choice->Append(item);
        choice->SetSelection(0);
        choices[size_t(c)] = choice;
    }
    // These four share an id and process Enter, so pressing Enter in one reaches Init_Vasp. The
    // three entries below and the k-point field send no event that is bound here; their text is
    // picked up with the next event that is handled. The two loops together have to create every
    // entry, because the filling loop further down uses each pointer unchecked.
    for (int e : {VASP_ENCUT, VASP_EDIFF, VASP_POTIM, VASP_SIGMA})
        entries[size_t(e)] = new wxTextCtrl(this, ID_VASPJOB_ENTRY, "0", wxDefaultPosition, wxSize(60, 29),
                                            wxTE_PROCESS_ENTER);
    for (int e : {VASP_EMIN, VASP_EMAX, VASP_RWIGS})
        entries[size_t(e)] = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(80, 30));
    kMeshText = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(80, 30));
    nonGammaBox = new wxCheckBox(this, wxID_ANY, "Non-Gamma-centered");

    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* boxes = new wxBoxSizer(wxHORIZONTAL);
    // Each column pairs flag c with flag c + 3: column 0 has "Charge Dens" above "LPETIM", and
    // column 2 has "ELF Dens" above "LCORR".
    for (int column = 0; column < 3; ++column) {
        auto* col = new wxBoxSizer(wxVERTICAL);
        col->Add(flagBoxes[size_t(column)], 0, wxALL, 2);
        col->Add(flagBoxes[size_t(column + 3)], 0, wxALL, 2);
        boxes->Add(col);
    }
    top->Add(boxes, 0, wxALIGN_CENTER);

    auto* middle = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    // The order here is just that of the display, since each row names the choice it shows. ICHARG
    // and NPAR are left out because they share one row below.
    const struct {
        kxVaspChoice choice;
        const char* text;
    } rows[] = {{VASP_IALGO, "IALGO:"},   {VASP_ISYM, "ISYM:"},       {VASP_ISIF, "ISIF:"}, {VASP_IBRION, "IBrion:"},
                {VASP_ISMEAR, "ISMEAR:"}, {VASP_PREC, "PRECISION:"}, {VASP_SPIN, "Spin:"},
                {VASP_WAVEPRED, "WavePrediction:"}};
    for (const auto& r : rows) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(label(r.text), 0, wxALL | wxALIGN_CENTER_VERTICAL, 4);
        row->Add(choices[r.choice], 0, wxALL, 4);
        left->Add(row, 0, wxALIGN_RIGHT);
    }
    auto* last = new wxBoxSizer(wxHORIZONTAL);
    last->Add(label("ICHARG:"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 4);
    last->Add(choices[VASP_ICHARG], 0, wxALL, 4);
    last->Add(label("NPAR:"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 4);
    last->Add(choices[VASP_NPAR], 0, wxALL, 4);
    left->Add(last, 0, wxALIGN_RIGHT);
    middle->Add(left);

    auto* right = new wxBoxSizer(wxVERTICAL);
    const struct {
        kxVaspEntry entry;
        const char* text;
    } shortRows[] = {{VASP_ENCUT, "ENCUT:"}, {VASP_EDIFF, "EDIFF:"}, {VASP_POTIM, "POTIM:"}, {VASP_SIGMA, "SIGMA:"}};
    for (const auto& r : shortRows) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(label(r.text), 0, wxALL | wxALIGN_CENTER_VERTICAL, 3);
        row->Add(entries[r.entry], 0, wxALL, 2);
        right->Add(row, 0, wxALIGN_RIGHT);
    }
    right->Add(label("KPoint-Line:"), 0, wxALL, 3);
    right->Add(kMeshText, 0, wxALL, 3);
    right->Add(nonGammaBox, 0, wxALL, 3);
    const struct {
        kxVaspEntry entry;
        const char* text;
    } longRows[] = {{VASP_EMIN, "EMIN (for DOSCAR):"}, {VASP_EMAX, "EMAX (for DOSCAR):"}, {VASP_RWIGS, "RWIGS:"}};
    for (const auto& r : longRows) {
        right->Add(label(r.text), 0, wxALL, 3);
        right->Add(entries[r.entry], 0, wxALL, 3);
    }
    middle->Add(right);
    top->Add(middle);

    auto* saves = new wxBoxSizer(wxHORIZONTAL);
    saves->Add(new wxButton(this, ID_VASPJOB_SAVE_INCAR, "Save INCAR"), 0, wxALL, 5);
    saves->Add(new wxButton(this, ID_VASPJOB_SAVE_ALL, "Save ALL"), 0, wxALL, 5);
    top->Add(saves, 0, wxALIGN_CENTER);
    auto* runs = new wxBoxSizer(wxHORIZONTAL);
    runs->Add(new wxButton(this, ID_VASPJOB_SUBMIT, "Submit Job"), 0, wxALL, 5);
    runs->Add(new wxButton(this, wxID_CANCEL, "Close"), 0, wxALL, 5);
    top->Add(runs, 0, wxALIGN_CENTER);
    SetSizer(top);
    top->Fit(this);
    top->SetSizeHints(this);

    // The controls from the record; a value a choice has no entry for shows no entry.
    const kxVaspJobControls& s = job.shown;
    // SetValue of a check box, SetSelection and ChangeValue send no events, so filling the
    // controls does not look like an edit by the user.
    for (int f = 0; f < VASP_FLAGS; ++f) flagBoxes[size_t(f)]->SetValue(s.flags[size_t(f)]);
    for (int c = 0; c < VASP_CHOICES; ++c) choices[size_t(c)]->SetSelection(s.choices[size_t(c)]);
    for (int e = 0; e < VASP_ENTRIES; ++e) entries[size_t(e)]->ChangeValue(s.entries[size_t(e)]);
    kMeshText->ChangeValue(s.mesh);
    nonGammaBox->SetValue(s.nonGamma);

    // Bound without an id, so all four buttons arrive, Close included; the controls are therefore
    // copied into the record before the dialog hides.
    Bind(wxEVT_BUTTON, &vaspExport::Init_Vasp, this);
    Bind(wxEVT_CHOICE, &vaspExport::Init_Vasp, this, ID_VASPJOB_CHOICE);
    Bind(wxEVT_CHECKBOX, &vaspExport::Init_Vasp, this, ID_VASPJOB_CHECK);
    Bind(wxEVT_RADIOBOX, &vaspExport::Init_Vasp, this, ID_VASPJOB_RADIO);
    Bind(wxEVT_TEXT_ENTER, &vaspExport::Init_Vasp, this, ID_VASPJOB_ENTRY);
    // The title bar hides the dialog directly, without passing through Init_Vasp.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Hide(); });

    if (frame) {
        const wxSize size = GetSize();
        Move(frame->Get_OptPosition(size.x, size.y));
        // The callback captures this and is removed in the destructor through the number kept in
        // closing_.
        closing_ = frame->SubscribeDocClosing([this](KorvixMolecule* doc) {
            if (doc != this->molecule) return;
            Hide();
            this->molecule = nullptr;
            // The job holds its own pointer to the document. Both are cleared because Destroy
            // deletes the window later, and neither may be followed in the meantime.
            job.molecule = nullptr;
            Destroy();
        });
    }
    building = 0;
}

vaspExport::~vaspExport()
{
    if (frame && closing_) frame->UnsubscribeDocClosing(closing_);
}

// Reads every control as it stands, without checking or converting: numbers stay text, and a
// choice with no entry selected gives wxNOT_FOUND (-1).
kxVaspJobControls vaspExport::Controls() const
{
    kxVaspJobControls now;
    for (int f = 0; f < VASP_FLAGS; ++f) now.flags[size_t(f)] = flagBoxes[size_t(f)]->GetValue();
    for (int c = 0; c < VASP_CHOICES; ++c) now.choices[size_t(c)] = choices[size_t(c)]->GetSelection();
    for (int e = 0; e < VASP_ENTRIES; ++e) now.entries[size_t(e)] = entries[size_t(e)]->GetValue();
    now.mesh = kMeshText->GetValue();
    now.nonGamma = nonGammaBox->GetValue();
    return now;
}

void vaspExport::Init_Vasp(wxCommandEvent& event)
{
    if (building) return;
    // Taken before the switch so that saving and submitting work with the latest edits, including
    // text in fields that sent no event of their own.
    job.Take(Controls());
    switch (event.GetId()) {
    case wxID_CANCEL: Hide(); break;
    case ID_VASPJOB_SAVE_INCAR: {
        const wxString path = kxGetUi().ChooseSaveFile("Save Exportfile", wxString(), wxString(), "*", true);
        // An empty path means no file was chosen, and nothing is written.
        if (!path.empty()) job.SaveIncar(path);
        break;
    }
    case ID_VASPJOB_SAVE_ALL: {
        // The document may have closed while the dialog waits for deletion, and the export needs
        // one.
        if (!molecule) break;
        // The POSCAR (and POTCAR beside it) as the VASP export writes them; when that save is
        // cancelled nothing else is written.
        auto* poscar = new korvixExport(frame, molecule, kVaspExportRequest, true);
        // The export has done its work by the time its constructor returns. The path is copied out
        // before Destroy, after which the export dialog must not be used.
        const wxString path = poscar->lastSavedPath;
        poscar->Destroy();
        job.SaveBeside(path);
        break;
    }
    case ID_VASPJOB_SUBMIT: job.Submit(job.jobFolder); break;
    // Choices, check boxes and Enter in an entry need nothing more than the Take above.
    default: break;
    }
}
