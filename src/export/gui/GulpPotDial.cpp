/*
 * Asks for the parameters of one new potential and adds it to the job of the GULP dialog that
 * opened it. The controls are laid out from a page description chosen by body count and index, so
 * one class serves the different kinds of potential. On a change that matters, Read() collects the
 * controls into a state, a check function updates the state, and Apply() puts the enabled flags
 * back. Accept turns the last state into a potential, appends it to the job and the parent's list,
 * and closes the dialog.
 */
#include "export/gui/GulpPotDial.h"

#include "document/GulpJob.h"
#include "document/gui/kxWindowHost.h"
#include "export/gui/GulpExport.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

const char* const kSeparator = "------------------------------------------------";

}  // namespace

gulpPotDial::gulpPotDial(gulpExport* parent, int group, int index)
    : wxDialog(parent, wxID_ANY, "Potential Input", wxPoint(10, 10), wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      parent(parent),
      page(kxGulpPotPageOf(group, index))
{
    // Events are ignored until the constructor is done. Read() uses acceptButton without a null
    // check, and that button is made near the end.
    building = 1;
    auto* box = new wxBoxSizer(wxVERTICAL);
    auto text = [this](const wxString& s) { return new wxStaticText(this, wxID_ANY, s); };
    if (page.HasPage()) {
        // Without a title the formula is left out as well.
        if (!page.title.empty()) {
            box->Add(text(page.title), 0, wxALL, 3);
            box->Add(text(page.formula), 0, wxALL, 3);
        }
        if (!page.forms.empty() || !page.variantLabel.empty()) {
            auto* row = new wxBoxSizer(wxHORIZONTAL);
            if (!page.forms.empty()) {
                formChoice = new wxChoice(this, ID_GULP_POT_VALUE, wxDefaultPosition, wxDefaultSize, page.forms);
                formChoice->SetSelection(0);
                row->Add(formChoice, 0, wxALL, 3);
            }
            if (!page.variantLabel.empty()) {
                variantCheck = new wxCheckBox(this, ID_GULP_POT_VALUE, page.variantLabel);
                row->Add(variantCheck, 0, wxALL | wxALIGN_CENTER_VERTICAL, 3);
            }
            box->Add(row);
        }
        for (size_t r = 0; r < page.rows.size(); ++r) {
            auto* row = new wxBoxSizer(wxHORIZONTAL);
            // Each row lists field numbers, and a control is stored under its field number, not
            // its place on screen. Read() and Apply() can therefore match controls to fields
            // whatever the layout.
            for (int k : page.rows[r]) {
                const kxGulpPotField& f = page.fields[size_t(k)];
                row->Add(text(f.label), 0, wxALL | wxALIGN_CENTER_VERTICAL, 3);
                // The id decides what typing does: ID_GULP_POT_VALUE makes PotDialOk() check the
                // values again, while a generated id falls into its default case and the text is
                // just read later. Several controls share the one id, so they are reached through
                // their pointers.
                paramField[k] = new wxTextCtrl(this, f.sendsValue ? int(ID_GULP_POT_VALUE) : int(wxID_ANY), "");
                paramField[k]->Enable(f.startsEnabled);
                row->Add(paramField[k], 0, wxALL, 3);
            }
            box->Add(row);
            // The note goes below the first row if there are fields; a page without fields gets it
            // after the loop. The two conditions exclude each other, so it appears once at most.
            if (r == 0 && !page.note.empty() && !page.fields.empty()) box->Add(text(page.note), 0, wxALL, 3);
        }
        if (page.fields.empty() && !page.note.empty()) box->Add(text(page.note), 0, wxALL, 3);
    }
    if (page.energyUnit) {
        box->Add(text(kSeparator), 0, wxALL, 3);
        energyUnitChoice = new wxChoice(this, wxID_ANY);
        for (const char* s : {"Default (eV)", "kcal", "kJ/mol"}) energyUnitChoice->Append(s);
        // Item 0 is the default. Read() passes on the index and not the text, so the order of the
        // items matters here and in the correction choice below.
        energyUnitChoice->SetSelection(0);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(text("Energy Units for Potential:"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 3);
        row->Add(energyUnitChoice, 0, wxALL, 3);
        box->Add(row);
    }
    if (page.correction) {
        box->Add(text(kSeparator), 0, wxALL, 3);
        correctionChoice = new wxChoice(this, wxID_ANY);
        for (const char* s : {"Default (none)", "Energy", "Gradient"}) correctionChoice->Append(s);
        correctionChoice->SetSelection(0);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(text("Correction at Cutoff:"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 3);
        row->Add(correctionChoice, 0, wxALL, 3);
        box->Add(row);
    }
    if (page.cutoffs) {
        box->Add(text(kSeparator), 0, wxALL, 3);
        outerCut = new wxTextCtrl(this, ID_GULP_POT_CUTOFF, "");
        innerCut = new wxTextCtrl(this, ID_GULP_POT_CUTOFF, "");
        // Starts disabled; only Apply() enables it, once kxGulpPotCutoffCheck() has set
        // innerEnabled in the state.
        innerCut->Disable();
        // The first pair spells out its type because the type of the list is deduced from it; the
        // bare braces of the second could not supply it.
        for (auto [label, field] : {std::pair<const char*, wxTextCtrl*>{"outer cutoff (Angs):", outerCut},
                                    {"inner cutoff (Angs):", innerCut}}) {
            auto* row = new wxBoxSizer(wxHORIZONTAL);
            row->Add(text(label), 0, wxALL | wxALIGN_CENTER_VERTICAL, 3);
            row->Add(field, 0, wxALL, 3);
            box->Add(row);
        }
    }
    if (page.options) {
        const wxString scope[] = {"Nothing special", "Potential only between intermolecular atoms",
                                  "Potential only between intramolecular atoms"};
        const wxString bonding[] = {"Nothing special",
                                    "Potential only between bonded atoms",
                                    "Potential only between non-bonded atoms",
                                    "Potential only between non-bonded atoms or atoms separated by one bond",
                                    "Potential only between atoms separated by two bonds",
                                    "Potential only between atoms separated by three bonds"};
        // Neither box has an id that PotDialOk() acts on. Their selections, 0 to 2 and 0 to 5, are
        // picked up by Read() when another control calls for it or on Accept.
        scopeBox = new wxRadioBox(this, wxID_ANY, "Options", wxDefaultPosition, wxDefaultSize, 3, scope, 1,
                                  wxRA_SPECIFY_COLS);
        bondingBox = new wxRadioBox(this, wxID_ANY, "Options", wxDefaultPosition, wxDefaultSize, 6, bonding, 1,
                                    wxRA_SPECIFY_COLS);
        box->Add(scopeBox, 0, wxALL, 3);
        box->Add(bondingBox, 0, wxALL, 3);
    }
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    acceptButton = new wxButton(this, ID_GULP_POT_ACCEPT, "Accept");
    // Stays disabled until a value or cutoff check allows it through Apply().
    acceptButton->Disable();
    cancelButton = new wxButton(this, ID_GULP_POT_CANCEL, "Cancel");
    buttons->Add(acceptButton, 0, wxALL, 5);
    buttons->Add(cancelButton, 0, wxALL, 5);
    box->Add(buttons);

    // All events go to one handler, which tells them apart by control id.
    Bind(wxEVT_BUTTON, &gulpPotDial::PotDialOk, this);
    Bind(wxEVT_CHOICE, &gulpPotDial::PotDialOk, this);
    Bind(wxEVT_CHECKBOX, &gulpPotDial::PotDialOk, this);
    Bind(wxEVT_RADIOBOX, &gulpPotDial::PotDialOk, this);
    Bind(wxEVT_TEXT, &gulpPotDial::PotDialOk, this);
    SetSizer(box);
    box->Fit(this);
    box->SetSizeHints(this);
    if (parent && parent->frame)
        SetPosition(parent->frame->Get_OptPosition(GetSize().GetWidth(), GetSize().GetHeight()));
    // The dialog shows itself without being modal, so the parent stays usable while it is open.
    Show();
    building = 0;
}

// Starts from the page's initial state, so a setting whose control this page lacks keeps its start
// value. The enabled flags are read from the controls as well, since no state is kept between
// events.
kxGulpPotState gulpPotDial::Read() const
{
    kxGulpPotState s = kxGulpPotStart(page);
    for (size_t k = 0; k < page.fields.size() && k < 10; ++k) {
        if (!paramField[k]) continue;
        s.values[k] = paramField[k]->GetValue();
        s.enabled[k] = paramField[k]->IsEnabled();
    }
    if (innerCut) {
        s.inner = innerCut->GetValue();
        s.innerEnabled = innerCut->IsEnabled();
    }
    if (outerCut) s.outer = outerCut->GetValue();
    if (formChoice) s.form = formChoice->GetSelection();
    if (variantCheck) s.variant = variantCheck->GetValue();
    if (energyUnitChoice) s.energyUnit = energyUnitChoice->GetSelection();
    if (correctionChoice) s.correction = correctionChoice->GetSelection();
    if (scopeBox) s.scope = scopeBox->GetSelection();
    if (bondingBox) s.bonding = bondingBox->GetSelection();
    s.acceptEnabled = acceptButton->IsEnabled();
    return s;
}

// Sets enabled flags only and leaves the text alone. Writing text here would send new text events
// and lead back into PotDialOk().
void gulpPotDial::Apply(const kxGulpPotState& s)
{
    for (size_t k = 0; k < page.fields.size() && k < 10; ++k)
        if (paramField[k]) paramField[k]->Enable(s.enabled[k]);
    if (innerCut) innerCut->Enable(s.innerEnabled);
    acceptButton->Enable(s.acceptEnabled);
}

void gulpPotDial::PotDialOk(wxCommandEvent& event)
{
    if (building) return;
    switch (event.GetId()) {
    case ID_GULP_POT_CANCEL:
        Hide();
        Destroy();
        break;
    case ID_GULP_POT_ACCEPT: {
        GulpJob* job = parent ? parent->Job() : nullptr;
        // Without a job, as when the document has closed, nothing is added and the dialog stays
        // open.
        if (!job || !acceptButton->IsEnabled()) break;
        wxArrayString types;
        // The types are taken from the parent at this moment, not when the dialog was opened, so a
        // change made there in between counts. All four are passed, whatever the body count.
        for (wxChoice* c : parent->atomTypeChoice) types.Add(c->GetStringSelection());
        wxString line;
        // The potential goes to the end of the job's list and its line to the end of the parent's,
        // which keeps both in the same order.
        job->potList.push_back(kxGulpPotAccept(page, Read(), types, &line));
        parent->potListCtrl->InsertItem(parent->potListCtrl->GetItemCount(), line);
        Hide();
        Destroy();
        break;
    }
    case ID_GULP_POT_CUTOFF: {
        // The check changes only this local state; the controls follow when Apply() is called.
        kxGulpPotState s = Read();
        kxGulpPotCutoffCheck(page, s);
        Apply(s);
        break;
    }
    case ID_GULP_POT_VALUE: {
        kxGulpPotState s = Read();
        kxGulpPotValueCheck(page, s);
        Apply(s);
        break;
    }
    default:
        break;
    }
}
