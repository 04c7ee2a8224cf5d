/*
 * Lets the user pick a molecular orbital and shows it as simple lobes on the atoms. Checkbox,
 * button and slider events all arrive in Set_ActiveOrbital, which changes the choice, empties the
 * lobe lists of the atoms and calls Calc_SimpleOrbPos to make new lobes, update the text fields
 * and redraw. The chosen orbital is lobes.curOrbital, counted from 0; the orbital set and the
 * opacity are kept in the record, the colours in the preferences. Events have no effect until
 * constructing is 0, nor once the record is gone.
 */
#include "analysis/gui/OrbitDialog.h"

#include "base/kxUi.h"
#include "document/Korvix_molecule.h"
#include "model/FileType.h"
#include "model/kvorecords.h"
#include "model/mol.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"
#include "view/gui/kxViewHost.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <vector>

namespace {

// Gives null when the frame or its atom preferences are absent, so callers must test the result.
PrefsData* OrbitDialogPrefsOf(kxViewHost* frame)
{
    return frame && frame->atomPrefs ? frame->atomPrefs->prefsData.get() : nullptr;
}

// The preference set is that of the frame's active molecule, which need not be this dialog's
// document. No active molecule, or a negative index, falls back to set 0.
unsigned OrbitDialogActivePrefs(kxViewHost* frame)
{
    KorvixMolecule* active = frame ? frame->Get_Actmol() : nullptr;
    return active ? unsigned(std::max(0, active->prefsIndex)) : 0;
}

// Colour parts run from 0 to 1 and must stay there, since a byte holds only 0 to 255 after
// scaling. The cast drops the fraction, so 0.5 gives 127.
wxColour Colour(const rgbcolor& c)
{
    return wxColour(static_cast<unsigned char>(255 * c.r), static_cast<unsigned char>(255 * c.g),
                    static_cast<unsigned char>(255 * c.b));
}

// A slider of the dialog: horizontal, 160 wide, with its value and limits shown.
wxSlider* OrbitDialogSlider(wxWindow* parent, int id, int value, int min, int max)
{
    return new wxSlider(parent, id, value, min, max, wxDefaultPosition, wxSize(160, -1),
                        wxSL_HORIZONTAL | wxSL_LABELS);
}

}  // namespace

OrbitDialog::OrbitDialog(kxViewHost* frame, KorvixMolecule* doc, mol* record, const wxString& title)
    : wxDialog(frame ? frame->HostWindow() : nullptr, wxID_ANY, title), lobes(record), record(record), doc(doc),
      frame(frame)
{
    const int sets = record ? int(record->orbitalSets.GetCount()) : 0;
    const int orbitals = lobes.OrbitalCount();
    auto* column = new wxBoxSizer(wxVERTICAL);
    // The box shares its id with the orbital number slider, so a click on it runs the same case:
    // the slider is read again and the lobes are rebuilt.
    simpleBox = new wxCheckBox(this, ID_ORBITAL_NUMBER, "Use Simple Orbitals");
    column->Add(simpleBox, 0, wxALL, 2);
    auto labelled = [&](const char* label, wxSlider* slider) {
        column->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALL, 2);
        column->Add(slider, 0, wxALL, 2);
        return slider;
    };
    scaleSlider = labelled("Scale-Factor", OrbitDialogSlider(this, ID_ORBITAL_SCALE, 10, 1, 100));
    levelSlider = labelled("Surf-Level", OrbitDialogSlider(this, ID_ORBITAL_LEVEL, 30, 1, 100));
    opacitySlider = labelled("Opactity", OrbitDialogSlider(this, ID_ORBITAL_OPACITY, 30, 1, 100));
    // A slider needs two different limits, so with fewer than two sets it gets 1 to 2 and is
    // disabled further down. The orbital slider is treated the same way.
    setSlider = labelled("Orb.-Set.", sets >= 2 ? OrbitDialogSlider(this, ID_ORBITAL_SET, 1, 1, sets)
                                                : OrbitDialogSlider(this, ID_ORBITAL_SET, 1, 1, 2));
    // Stores the two new buttons through the pointers, so one call fills two members. Both start
    // disabled when there is nothing to choose between.
    auto pair = [&](int idA, const char* a, int idB, const char* b, wxButton** first, wxButton** second, bool on) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        *first = new wxButton(this, idA, a);
        *second = new wxButton(this, idB, b);
        (*first)->Enable(on);
        (*second)->Enable(on);
        row->Add(*first, 0, wxALL, 2);
        row->Add(*second, 0, wxALL, 2);
        column->Add(row);
    };
    pair(ID_ORBITAL_SET_PREV, "Prev", ID_ORBITAL_SET_NEXT, "Next", &setPrevButton, &setNextButton, sets >= 2);
    numberSlider = labelled("Orb.Num.", orbitals >= 2 ? OrbitDialogSlider(this, ID_ORBITAL_NUMBER, 1, 1, orbitals)
                                                      : OrbitDialogSlider(this, ID_ORBITAL_NUMBER, 1, 1, 2));
    pair(ID_ORBITAL_PREV, "Prev", ID_ORBITAL_NEXT, "Next", &prevButton, &nextButton, orbitals >= 2);
    auto* row14 = new wxBoxSizer(wxHORIZONTAL);
    row14->Add(new wxStaticText(this, wxID_ANY, "Orb.Sym."), 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    labelText = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(80, 30));
    row14->Add(labelText, 0, wxALL, 2);
    row14->Add(new wxStaticText(this, wxID_ANY, "Orb.Energy"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    energyText = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(80, 30));
    row14->Add(energyText, 0, wxALL, 2);
    column->Add(row14);
    pair(ID_ORBITAL_HOMO, "HOMO", ID_ORBITAL_LUMO, "LUMO", &homoButton, &lumoButton, orbitals >= 2);
    pair(ID_ORBITAL_POS_COLOUR, "Pos.Color", ID_ORBITAL_NEG_COLOUR, "Neg.Color", &posColourButton, &negColourButton,
         true);
    if (const PrefsData* prefs = OrbitDialogPrefsOf(frame)) {
        posColourButton->SetBackgroundColour(Colour(prefs->Get_SurfaceColor(OrbitDialogActivePrefs(frame))));
        negColourButton->SetBackgroundColour(Colour(prefs->Get_NegSurfaceColor(OrbitDialogActivePrefs(frame))));
    }
    column->Add(new wxButton(this, ID_ORBITAL_CLOSE, "Close"), 0, wxALL, 2);
    // A slider without a choice shows 0 and does not move.
    if (sets < 2) {
        setSlider->SetValue(0);
        setSlider->Disable();
    } else {
        setSlider->SetTickFreq(10);
    }
    if (orbitals < 2) {
        numberSlider->SetValue(0);
        numberSlider->Disable();
    } else {
        numberSlider->SetTickFreq(10);
    }
    const bool bind = record && record->fileType == FMT_BIND;
    simpleBox->Enable(!bind);
    levelSlider->Disable();
    SetSizer(column);
    column->Fit(this);
    column->SetSizeHints(this);
    Bind(wxEVT_CHECKBOX, &OrbitDialog::Set_ActiveOrbital, this);
    Bind(wxEVT_BUTTON, &OrbitDialog::Set_ActiveOrbital, this);
    Bind(wxEVT_SLIDER, &OrbitDialog::Set_ActiveOrbital, this);
    if (frame) {
        SetPosition(frame->Get_OptPosition(GetSize().GetWidth(), GetSize().GetHeight()));
        // lobes has its own pointer to the record and must lose it together with the dialog.
        // Destroy deletes the window later, from the event loop, so the callback can still finish.
        closing_ = frame->SubscribeDocClosing([this](KorvixMolecule* closing) {
            if (!closing || closing != this->doc) return;
            Hide();
            this->doc = nullptr;
            this->record = nullptr;
            lobes.record = nullptr;
            Destroy();
        });
    }
    // Events may be handled from here on. The box and the level slider get their first state
    // below, since SetBoxStates runs only after an event.
    constructing = 0;
    // Without an orbital surface the lobes are what the view shows, but not for Bind structures.
    const bool surface = record && record->orbTriangles && !record->orbTriangles->IsEmpty();
    simpleBox->SetValue(!surface && !bind);
    simpleBox->Disable();
    levelSlider->Enable(surface && bind);
}

// The subscribed callback holds a pointer to this dialog, so it must not stay with the frame after
// the dialog is gone.
OrbitDialog::~OrbitDialog()
{
    if (frame && closing_) frame->UnsubscribeDocClosing(closing_);
}

void OrbitDialog::Make_SimpleOrb()
{
    lobes.Make_SimpleOrb();
    if (frame) frame->DrawFrame();
}

// Leaves the controls and the view as they are when lobes reports that it could not build the
// orbital.
void OrbitDialog::Calc_SimpleOrbPos()
{
    if (!record) return;
    // The slider counts in tenths: its starting value 10 means a scale of 1.0, and its range gives
    // 0.1 to 10.
    lobes.scale = scaleSlider->GetValue() / 10.0;
    if (!lobes.Calc_SimpleOrbPos()) return;
    // The slider counts from 1, so orbital 0 shows as 1. SetValue sends no slider event, so this
    // does not lead back into Set_ActiveOrbital.
    if (numberSlider->IsEnabled()) numberSlider->SetValue(lobes.curOrbital + 1);
    labelText->SetValue(lobes.LabelText());
    energyText->SetValue(lobes.EnergyText());
    if (frame) frame->DrawFrame();
}

// Runs after each handled event, so a surface that has appeared or gone since the last one is
// noticed. For a Bind record with a surface the box is cleared and locked and the level slider
// opened; for other records with a surface the box is left to the user.
void OrbitDialog::SetBoxStates()
{
    const bool surface = record && record->orbTriangles && !record->orbTriangles->IsEmpty();
    const bool bind = record && record->fileType == FMT_BIND;
    if (!surface) {
        simpleBox->Disable();
    } else if (bind) {
        simpleBox->SetValue(false);
        simpleBox->Disable();
        levelSlider->Enable();
    } else {
        simpleBox->Enable();
    }
}

// Starts from the colour in force. If the chooser returns false, neither the button nor the
// preferences change. The redraw with the new colour comes from Set_ActiveOrbital after this
// returns.
void OrbitDialog::ChooseColour(bool positive)
{
    PrefsData* prefs = OrbitDialogPrefsOf(frame);
    if (!prefs) return;
    const unsigned set = OrbitDialogActivePrefs(frame);
    const rgbcolor now = positive ? prefs->Get_SurfaceColor(set) : prefs->Get_NegSurfaceColor(set);
    kxRgb colour{static_cast<unsigned char>(255 * now.r), static_cast<unsigned char>(255 * now.g),
                 static_cast<unsigned char>(255 * now.b)};
    std::vector<kxRgb> custom;
    // The custom palette is a row of greys from 0 to 240 in steps of 16, all of which fit in a
    // byte. The current colour then takes the first place.
    for (int m = 0; m < 16; ++m)
        custom.push_back(kxRgb{static_cast<unsigned char>(16 * m), static_cast<unsigned char>(16 * m),
                               static_cast<unsigned char>(16 * m)});
    custom[0] = colour;
    if (!kxGetUi().ChooseColour("Choose the Bond-Color", colour, custom)) return;
    (positive ? posColourButton : negColourButton)->SetBackgroundColour(wxColour(colour.r, colour.g, colour.b));
    // The bytes go back to the 0 to 1 scale of the preferences, so 51 is stored as 0.2.
    if (positive)
        prefs->Set_SurfaceColor(set, colour.r / 255.0, colour.g / 255.0, colour.b / 255.0);
    else
        prefs->Set_NegSurfaceColor(set, colour.r / 255.0, colour.g / 255.0, colour.b / 255.0);
}

void OrbitDialog::Set_ActiveOrbital(wxCommandEvent& event)
{
    if (constructing || !record) return;
    // rebuild becomes false only when Prev or Next is already at its end. The scale slider has no
    // case of its own, because the rebuild reads its value.
    bool rebuild = true;
    const int sets = int(record->orbitalSets.GetCount());
    if (record->curOrbitalSet >= 0 && record->curOrbitalSet < sets - 1) setSlider->SetValue(record->curOrbitalSet + 1);
    switch (event.GetId()) {
    case ID_ORBITAL_HOMO:
        lobes.Homo();
        lumoButton->SetDefault();
        break;
    case ID_ORBITAL_LUMO:
        lobes.Lumo();
        homoButton->SetDefault();
        break;
    case ID_ORBITAL_CLOSE:
        Hide();
        break;
    case ID_ORBITAL_PREV:
        // At the first orbital the index drops to -1 and is put back to 0; nothing has changed, so
        // the rebuild is skipped.
        if (--lobes.curOrbital < 0) {
            lobes.curOrbital = 0;
            rebuild = false;
        }
        prevButton->SetDefault();
        break;
    case ID_ORBITAL_NEXT:
        // With 5 orbitals, Next at index 4 reaches 5, goes back to 4 and skips the rebuild.
        if (++lobes.curOrbital == lobes.OrbitalCount()) {
            --lobes.curOrbital;
            rebuild = false;
        }
        nextButton->SetDefault();
        break;
    case ID_ORBITAL_SET_PREV:
        // The record counts sets from 0 and the slider from 1. The decrement comes first, so going
        // back from index 2 stores 1 and shows 2.
        if (record->curOrbitalSet >= 1) setSlider->SetValue(--record->curOrbitalSet + 1);
        break;
    case ID_ORBITAL_SET_NEXT:
        if (record->curOrbitalSet < sets - 1) setSlider->SetValue(++record->curOrbitalSet + 1);
        break;
    case ID_ORBITAL_SET:
        record->curOrbitalSet = setSlider->GetValue() - 1;
        break;
    case ID_ORBITAL_NUMBER:
        // A disabled slider may stand at 0, which would give -1, so the index is held at 0 or
        // above.
        lobes.curOrbital = std::max(0, numberSlider->GetValue() - 1);
        nextButton->SetDefault();
        break;
    case ID_ORBITAL_OPACITY:
        // The percentage is stored as a fraction, 30 becoming 0.3. The size of the lobes goes into
        // lobes.scale instead.
        record->orbScale = opacitySlider->GetValue() / 100.0;
        break;
    case ID_ORBITAL_POS_COLOUR:
    case ID_ORBITAL_NEG_COLOUR:
        ChooseColour(event.GetId() == ID_ORBITAL_POS_COLOUR);
        break;
    default:
        break;
    }
    if (rebuild) {
        // The old lobes go first, so none of the previous orbital remain even if the new ones
        // cannot be built.
        if (record->atoms)
            for (kvo_atom* a : *record->atoms) a->orbitalL.Clear();
        Calc_SimpleOrbPos();
        // Calc_SimpleOrbPos redraws only on success; this call also shows the emptied lists when
        // it stopped early.
        if (frame) frame->DrawFrame();
    }
    SetBoxStates();
}
