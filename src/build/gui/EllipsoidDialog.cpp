/*
 * Lets the user set a temperature and two options, passes them with the current picks to
 * kxCalc_VibSteps and redraws the view. Moving the slider or the spin control only stores the
 * temperature; Recalc or a change of option starts the calculation. Close clears the stored
 * displacements of the record's atoms and hides the window, while a closing document destroys it.
 * The busy flag holds back control events until the constructor is done.
 */
#include "build/gui/EllipsoidDialog.h"

#include "build/Ellipsoids.h"
#include "document/Korvix_molecule.h"
#include "model/mol.h"
#include "preferences/AtomPrefs.h"
#include "view/gui/kxViewHost.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

EllipsoidDialog::EllipsoidDialog(kxViewHost* frame, KorvixMolecule* molecule, mol* record, const wxString& title)
    : wxDialog(frame ? frame->HostWindow() : nullptr, wxID_ANY, title), record(record), molecule(molecule),
      frame(frame)
{
    auto* box = new wxBoxSizer(wxVERTICAL);
    auto* row1 = new wxBoxSizer(wxHORIZONTAL);
    recalcButton = new wxButton(this, ID_ELLIPSOID_RECALC, "Recalc");
    row1->Add(recalcButton, 0, wxALL, 5);
    row1->Add(new wxButton(this, ID_ELLIPSOID_EXPORT, "Export"), 0, wxALL, 5);
    box->Add(row1);
    auto* row2 = new wxBoxSizer(wxVERTICAL);
    row2->Add(new wxStaticText(this, wxID_ANY, "Temperatur:"), 0, wxALL, 2);
    box->Add(row2);
    auto* row3 = new wxBoxSizer(wxHORIZONTAL);
    // The start value and range must agree with the spin control below and with the member
    // temperature, which the first calculation uses.
    tempSlider = new wxSlider(this, ID_ELLIPSOID_TEMP_SLIDER, 270, 10, 1000, wxDefaultPosition, wxSize(130, -1),
                              wxSL_HORIZONTAL | wxSL_LABELS, wxDefaultValidator, "Geom");
    tempSlider->SetPageSize(10);
    row3->Add(tempSlider, 0, wxALL, 2);
    // GTK's spin buttons need more than 50 pixels for their arrows: the toolkit's own width.
    tempSpin = new wxSpinCtrl(this, ID_ELLIPSOID_TEMP_SPIN, "270", wxDefaultPosition, wxDefaultSize,
                              wxSP_ARROW_KEYS | wxALIGN_RIGHT, 10, 1000, 270);
    row3->Add(tempSpin, 0, wxALL, 2);
    box->Add(row3);
    auto* row4 = new wxBoxSizer(wxVERTICAL);
    // Both boxes share one identifier, so a single case in VibAction serves them, and
    // Calc_VibSteps reads their states directly.
    relativeBox = new wxCheckBox(this, ID_ELLIPSOID_OPTION, "Vib relative to selected Atom");
    relativeBox->SetValue(true);
    pointsBox = new wxCheckBox(this, ID_ELLIPSOID_OPTION, "Show Points only");
    // Small balls show as the dialog opens; points are an option.
    pointsBox->SetValue(false);
    row4->Add(relativeBox, 0, wxALL, 2);
    row4->Add(pointsBox, 0, wxALL, 2);
    box->Add(row4);
    // Said in the window when the record's modes give nothing to draw.
    if (!kxHasEllipsoidModes(record)) {
        // Added before Fit, so that the window's size includes the note.
        noModesText = new wxStaticText(this, wxID_ANY, "No vibration mode with displacements:\nno ellipsoid to draw.");
        box->Add(noModesText, 0, wxALL, 5);
    }
    auto* row5 = new wxBoxSizer(wxHORIZONTAL);
    closeButton = new wxButton(this, ID_ELLIPSOID_CLOSE, "Close");
    row5->Add(closeButton, 0, wxALL, 5);
    box->Add(row5);
    SetSizer(box);
    box->Fit(this);
    box->SetSizeHints(this);

    Bind(wxEVT_BUTTON, &EllipsoidDialog::VibAction, this);
    Bind(wxEVT_SLIDER, &EllipsoidDialog::VibAction, this);
    Bind(wxEVT_CHECKBOX, &EllipsoidDialog::VibAction, this);
    // Spin events have their own class, hence a second handler beside VibAction.
    Bind(wxEVT_SPINCTRL, &EllipsoidDialog::VibActionC, this);
    if (frame)
        closing_ = frame->SubscribeDocClosing([this](KorvixMolecule* doc) {
            // The members need this-> because the constructor's parameters have the same names and
            // are not captured.
            if (!doc || doc != this->molecule) return;
            Hide();
            // Destroy deletes a top-level window later, not at once. With both pointers cleared,
            // Calc_VibSteps returns early in the meantime and the destructor leaves the closed
            // document alone.
            this->molecule = nullptr;
            this->record = nullptr;
            doc->ellipsoidDialog = nullptr;
            Destroy();
        });

    // A direct call, so the busy flag does not stop it.
    Calc_VibSteps(temperature);
    if (frame) SetPosition(frame->Get_OptPosition(GetSize().GetWidth(), GetSize().GetHeight()));
    busy = 0;
    if (frame) frame->DrawFrame();
}

EllipsoidDialog::~EllipsoidDialog()
{
    if (frame && closing_) frame->UnsubscribeDocClosing(closing_);
    // The pointer is reset only while it names this dialog, so another dialog registered in its
    // place stays registered.
    if (molecule && molecule->ellipsoidDialog == this) molecule->ellipsoidDialog = nullptr;
}

// The argument is unnamed and unused. The calculation takes the member temperature, which callers
// must set first.
void EllipsoidDialog::Calc_VibSteps(int)
{
    if (!record) return;
    // The picks of the active document of the current view.
    KorvixMolecule* active = frame ? frame->Get_Actmol() : nullptr;
    // Four empty picks are passed when there is no active document, so the call gets an array
    // either way.
    kvo_atom* none[4] = {nullptr, nullptr, nullptr, nullptr};
    const PrefsData* prefs = frame && frame->atomPrefs ? frame->atomPrefs->prefsData.get() : nullptr;
    kxCalc_VibSteps(record, temperature, relativeBox->GetValue(), pointsBox->GetValue(),
                    active ? active->pickAtom : none, prefs);
    if (frame) frame->DrawFrame();
}

void EllipsoidDialog::VibAction(wxCommandEvent& event)
{
    if (busy) return;
    switch (event.GetId()) {
    case ID_ELLIPSOID_RECALC:
        Calc_VibSteps(temperature);
        break;
    case ID_ELLIPSOID_CLOSE:
        // The atoms lose their displacements before the redraw below. The temperature and options
        // stay, and a later Recalc fills the displacements again.
        if (record && record->vibAtoms)
            for (kvo_atom* a : *record->vibAtoms) a->vibDispL.Clear();
        Hide();
        if (frame) frame->DrawFrame();
        break;
    case ID_ELLIPSOID_TEMP_SLIDER:
        // Dragging to 300 stores 300 and shows 300 in the spin control, but the ellipsoids keep
        // the old temperature until the next calculation.
        temperature = tempSlider->GetValue();
        tempSpin->SetValue(temperature);
        break;
    case ID_ELLIPSOID_OPTION:
        Calc_VibSteps(temperature);
        // Calc_VibSteps returns before its own redraw when there is no record, and then this is
        // the only one.
        if (frame) frame->DrawFrame();
        break;
    default:
        break;
    }
}

void EllipsoidDialog::VibActionC(wxSpinEvent& event)
{
    if (busy || event.GetId() != ID_ELLIPSOID_TEMP_SPIN) return;
    temperature = tempSpin->GetValue();
    tempSlider->SetValue(temperature);
}
