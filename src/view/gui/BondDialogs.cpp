/*
 * Offers two dialogs for making bonds: CalcABond works from a radius scale, CalcBond from a pair
 * of elements and a distance range. Both lay out their controls in the constructor, with the
 * building flag set until the end, and take values from the active document in Set_BondDial. User
 * events then meet in the Auto_Bond of each class, which switches on the control id and calls a
 * kxAutoBond or kxBondPair function with the host and the current control values. CalcBond also
 * keeps the chosen bond colour between clicks, as an optional that is empty while no colour is
 * set.
 */
#include "view/gui/BondDialogs.h"

#include "base/kxUi.h"
#include "document/Korvix_molecule.h"
#include "document/gui/kxWindowHost.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// Call it only after the sizer has been fitted, because the position depends on the final size.
// Without a host the dialog stays where the window system puts it.
void BondDialogsPlace(wxDialog* d, kxWindowHost* frame)
{
    const wxSize size = d->GetSize();
    if (frame) d->Move(frame->Get_OptPosition(size.GetWidth(), size.GetHeight()));
}

wxButton* BondDialogsButton(wxWindow* parent, wxSizer* row, int id, const wxString& label)
{
    auto* b = new wxButton(parent, id, label);
    row->Add(b, 0, wxALL, 5);
    return b;
}

// Shared by the "From" and "To" lists so that they look and behave alike. Single selection
// matters, since BondDialogsSelected reports just the first selected row.
wxListCtrl* ElementList(wxWindow* parent, const wxString& heading)
{
    auto* list = new wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxSize(60, 120),
                                wxLC_REPORT | wxLC_SINGLE_SEL | wxSUNKEN_BORDER);
    list->InsertColumn(0, heading, wxLIST_FORMAT_LEFT, 51);
    return list;
}

// Gives the row index, or -1 when nothing is selected.
int BondDialogsSelected(const wxListCtrl* list) { return int(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)); }

}  // namespace

// ------------------------------------------------------------------ automatic bonds

CalcABond::CalcABond(kxWindowHost* host, const wxString& title)
    : wxDialog(host ? host->HostWindow() : nullptr, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, kxToolDialogStyle),
      frame(host)
{
    // The event handler tests this flag, so nothing is acted on while the controls are still being
    // created.
    building = 1;
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* label = new wxBoxSizer(wxHORIZONTAL);
    label->Add(new wxStaticText(this, wxID_ANY, "Radii-Scale-Factor (%):"), 0, wxALL, 5);
    top->Add(label, 0, wxALIGN_RIGHT);
    auto* sliderRow = new wxBoxSizer(wxHORIZONTAL);
    // The slider counts in percent from 1 to 500 and starts at 100, so zero cannot be chosen.
    scaleSlider = new wxSlider(this, wxID_ANY, 100, 1, 500, wxDefaultPosition, wxSize(180, -1),
                               wxSL_HORIZONTAL | wxSL_LABELS);
    sliderRow->Add(scaleSlider, 0, wxALL, 2);
    top->Add(sliderRow, 0, wxALIGN_RIGHT);
    auto* boxes = new wxBoxSizer(wxVERTICAL);
    makeLinesBox = new wxCheckBox(this, wxID_ANY, "Make Lines");
    dynamicBox = new wxCheckBox(this, wxID_ANY, "Dynamic Bond");
    boxes->Add(makeLinesBox, 0, wxALL, 5);
    boxes->Add(dynamicBox, 0, wxALL, 5);
    top->Add(boxes);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    BondDialogsButton(this, buttons, ID_BONDDIALOG_DRAW, "Draw");
    BondDialogsButton(this, buttons, ID_BONDDIALOG_DANGLING, "Dangling");
    BondDialogsButton(this, buttons, ID_BONDDIALOG_REMOVE, "Remove All");
    top->Add(buttons, 0, wxALIGN_CENTER);
    auto* close = new wxBoxSizer(wxHORIZONTAL);
    BondDialogsButton(this, close, ID_BONDDIALOG_CLOSE, "Close");
    top->Add(close, 0, wxALIGN_CENTER);
    SetSizer(top);
    top->Fit(this);
    top->SetSizeHints(this);
    BondDialogsPlace(this, frame);
    // Neither binding names an id, so every button and check box of the dialog arrives in
    // Auto_Bond. The two boxes have automatic ids that match no case there; their state is simply
    // read when "Draw" is pressed.
    Bind(wxEVT_BUTTON, &CalcABond::Auto_Bond, this);
    Bind(wxEVT_CHECKBOX, &CalcABond::Auto_Bond, this);
    building = 0;
}

// Brings the slider in line with the active document and leaves the two check boxes alone. The
// document pointer is passed on as it comes, null included.
void CalcABond::Set_BondDial()
{
    if (frame) scaleSlider->SetValue(kxAutoBondSliderValue(*frame, frame->Get_Actmol()));
}

void CalcABond::Auto_Bond(wxCommandEvent& event)
{
    if (building || !frame) return;
    switch (event.GetId()) {
    case ID_BONDDIALOG_DRAW:
        // The slider goes over as a whole percentage, 100 for the unscaled radii, without
        // conversion here.
        kxAutoBondDraw(*frame, scaleSlider->GetValue(), makeLinesBox->GetValue(), dynamicBox->GetValue());
        break;
    case ID_BONDDIALOG_REMOVE:
        kxAutoBondRemoveAll(*frame);
        break;
    case ID_BONDDIALOG_CLOSE:
        // The dialog is only hidden, so its slider and boxes are as the user left them when it is
        // shown again.
        Hide();
        break;
    default:
        break;
    }
}

// ------------------------------------------------------------------ bonds between two elements

CalcBond::CalcBond(kxWindowHost* host, const wxString& title)
    : wxDialog(host ? host->HostWindow() : nullptr, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, kxToolDialogStyle),
      frame(host)
{
    // Keeps Auto_Bond from acting until all members it reads have been created; it is cleared as
    // the last step.
    building = 1;
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* row1 = new wxBoxSizer(wxHORIZONTAL);
    fromList = ElementList(this, "From");
    toList = ElementList(this, "To");
    row1->Add(fromList, 0, wxALL, 5);
    row1->Add(toList, 0, wxALL, 5);
    auto* options = new wxBoxSizer(wxVERTICAL);
    useSelectedBox = new wxCheckBox(this, wxID_ANY, "Use Selected Atom as \"From\"");
    setThicknessBox = new wxCheckBox(this, wxID_ANY, "Set Thickness for Selected");
    setColorBox = new wxCheckBox(this, wxID_ANY, "Set Color for Selected");
    setDynamicBox = new wxCheckBox(this, wxID_ANY, "Set Dynamic for Selected");
    options->Add(useSelectedBox, 0, wxALL, 5);
    options->Add(new wxStaticText(this, wxID_ANY, "Other Options:"), 0, wxALL, 5);
    options->Add(setThicknessBox, 0, wxALL, 5);
    options->Add(setColorBox, 0, wxALL, 5);
    options->Add(setDynamicBox, 0, wxALL, 5);
    row1->Add(options);
    top->Add(row1);

    auto* row2 = new wxBoxSizer(wxHORIZONTAL);
    row2->Add(new wxStaticText(this, wxID_ANY, "Bond thickness (%):", wxDefaultPosition, wxSize(130, -1)), 0, wxALL, 5);
    // This slider has no id of its own and its movement is not bound, so a new thickness takes
    // effect only when a button hands the form over.
    thicknessSlider = new wxSlider(this, wxID_ANY, 100, 1, 500, wxDefaultPosition, wxSize(130, -1),
                                   wxSL_HORIZONTAL | wxSL_LABELS);
    row2->Add(thicknessSlider, 0, wxALL, 5);
    BondDialogsButton(this, row2, ID_BONDDIALOG_APPLY, "Apply Options");
    top->Add(row2, 0, wxALIGN_RIGHT);

    auto* row3 = new wxBoxSizer(wxHORIZONTAL);
    auto* labels = new wxBoxSizer(wxVERTICAL);
    labels->Add(new wxStaticText(this, wxID_ANY, "min dist"), 0, wxALL, 5);
    labels->Add(new wxStaticText(this, wxID_ANY, "max dist"), 0, wxALL, 5);
    row3->Add(labels);
    auto* fields = new wxBoxSizer(wxVERTICAL);
    minDistText = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(60, 30));
    maxDistText = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(60, 30));
    fields->Add(minDistText, 0, wxALL, 5);
    fields->Add(maxDistText, 0, wxALL, 5);
    row3->Add(fields);
    row3->Add(new wxStaticText(this, wxID_ANY, "  ", wxDefaultPosition, wxSize(30, 30)), 0, wxALL, 5);
    auto* colours = new wxBoxSizer(wxVERTICAL);
    // This button is kept as a member because its background doubles as the display of the chosen
    // colour; light grey stands for no colour set.
    colorButton = BondDialogsButton(this, colours, ID_BONDDIALOG_SET_COLOR, "Set Color");
    colorButton->SetBackgroundColour(*wxLIGHT_GREY);
    BondDialogsButton(this, colours, ID_BONDDIALOG_CLEAR_COLOR, "Clear Color");
    row3->Add(colours);
    top->Add(row3);

    auto* row4 = new wxBoxSizer(wxHORIZONTAL);
    makeLinesBox = new wxCheckBox(this, wxID_ANY, "Make Lines");
    // This box has a fixed id, unlike its neighbours, because a click on it acts at once through
    // Auto_Bond.
    coloredBox = new wxCheckBox(this, ID_BONDDIALOG_COLORED, "Colored Bond");
    dynamicBox = new wxCheckBox(this, wxID_ANY, "Dynamic Bond");
    KorvixMolecule* doc = frame ? frame->Get_Actmol() : nullptr;
    // Start from the state of the current structure, if there is one, so that the first click
    // toggles what is really shown. SetValue raises no check box event.
    if (mol* m = doc ? doc->CurMol() : nullptr) coloredBox->SetValue(m->coloredBonds);
    for (wxCheckBox* b : {makeLinesBox, coloredBox, dynamicBox}) row4->Add(b, 0, wxALL, 5);
    top->Add(row4);

    auto* row5 = new wxBoxSizer(wxHORIZONTAL);
    row5->Add(new wxStaticText(this, wxID_ANY, "General Bond scale (%):", wxDefaultPosition, wxSize(170, -1)), 0,
              wxALL, 5);
    bondScaleSlider = new wxSlider(this, ID_BONDDIALOG_BOND_SCALE, 100, 1, 500, wxDefaultPosition, wxSize(130, -1),
                                   wxSL_HORIZONTAL | wxSL_LABELS);
    row5->Add(bondScaleSlider, 0, wxALL, 2);
    top->Add(row5);

    auto* row6 = new wxBoxSizer(wxHORIZONTAL);
    BondDialogsButton(this, row6, ID_BONDDIALOG_DRAW, "Draw");
    BondDialogsButton(this, row6, ID_BONDDIALOG_DANGLING, "Dangling");
    BondDialogsButton(this, row6, ID_BONDDIALOG_REMOVE, "Remove");
    top->Add(row6, 0, wxALIGN_CENTER);
    auto* row7 = new wxBoxSizer(wxHORIZONTAL);
    BondDialogsButton(this, row7, ID_BONDDIALOG_CLOSE, "Close");
    top->Add(row7, 0, wxALIGN_CENTER);

    SetSizer(top);
    top->Fit(this);
    top->SetSizeHints(this);
    BondDialogsPlace(this, frame);
    Bind(wxEVT_BUTTON, &CalcBond::Auto_Bond, this);
    Bind(wxEVT_CHECKBOX, &CalcBond::Auto_Bond, this);
    // Limited to the general scale slider, which therefore rescales the bonds while it is being
    // moved.
    Bind(wxEVT_SLIDER, &CalcBond::Auto_Bond, this, ID_BONDDIALOG_BOND_SCALE);
    building = 0;
}

// Both lists are filled from one vector, so row n means the same element in "From" and "To", and
// Form can pass plain row numbers. The check boxes, sliders and bond colour keep their values.
// With no active document the lists end up empty, while the distances are reset all the same.
void CalcBond::Set_BondDial()
{
    fromList->DeleteAllItems();
    toList->DeleteAllItems();
    KorvixMolecule* doc = frame ? frame->Get_Actmol() : nullptr;
    // The preferences may be absent at two levels, the host's atomPrefs and its data; either way
    // the pointer is null and the lists fall back to numbers.
    const PrefsData* prefs = frame && frame->atomPrefs ? frame->atomPrefs->prefsData.get() : nullptr;
    if (doc && frame) {
        const std::vector<int> types = kxBondPairElements(*frame, doc);
        for (size_t n = 0; n < types.size(); ++n) {
            const wxString symbol =
                prefs ? prefs->Get_AtomSymbol(types[n], unsigned(doc->prefsIndex < 0 ? 0 : doc->prefsIndex))
                      : wxString::Format("%d", types[n]);
            fromList->InsertItem(long(n), symbol);
            toList->InsertItem(long(n), symbol);
        }
    }
    minDistText->SetValue("0.5");
    maxDistText->SetValue("3.0");
}

// The distances stay text, and a row is -1 when its list has no selection, so the receiving
// functions have to deal with both. The colour is passed even when "Set Color for Selected" is
// off; setColour tells them apart.
kxBondPairForm CalcBond::Form() const
{
    kxBondPairForm f;
    f.minText = minDistText->GetValue();
    f.maxText = maxDistText->GetValue();
    f.fromRow = BondDialogsSelected(fromList);
    f.toRow = BondDialogsSelected(toList);
    f.useSelected = useSelectedBox->GetValue();
    f.makeLines = makeLinesBox->GetValue();
    f.setDynamic = setDynamicBox->GetValue();
    f.setColour = setColorBox->GetValue();
    f.setThickness = setThicknessBox->GetValue();
    f.thicknessSlider = thicknessSlider->GetValue();
    f.colour = bondColor;
    return f;
}

// "Draw" and "Remove" go through the same function with the same form and differ only in the last
// argument, 2 or 3, so both act on the same element pair and distance range.
void CalcBond::Auto_Bond(wxCommandEvent& event)
{
    if (building || !frame) return;
    switch (event.GetId()) {
    case ID_BONDDIALOG_DRAW: kxBondPairDraw(*frame, Form(), 2); break;
    case ID_BONDDIALOG_REMOVE: kxBondPairDraw(*frame, Form(), 3); break;
    case ID_BONDDIALOG_APPLY: kxBondPairApply(*frame, Form()); break;
    case ID_BONDDIALOG_DANGLING: kxBondPairDangling(*frame); break;
    case ID_BONDDIALOG_BOND_SCALE: kxBondPairScale(*frame, bondScaleSlider->GetValue()); break;
    case ID_BONDDIALOG_COLORED: kxBondPairColoured(*frame, coloredBox->GetValue()); break;
    case ID_BONDDIALOG_CLOSE: Hide(); break;
    case ID_BONDDIALOG_SET_COLOR: {
        kxRgb start;
        // The stored colour runs from 0 to 1 and the chooser works in bytes. The cast cuts off the
        // fraction: 0.5 gives 127.5 and so 127. With no colour stored, the default kxRgb is used.
        if (bondColor)
            start = kxRgb{static_cast<unsigned char>(bondColor->r * 255), static_cast<unsigned char>(bondColor->g * 255),
                          static_cast<unsigned char>(bondColor->b * 255)};
        std::vector<kxRgb> custom(16);
        for (int k = 0; k < 16; ++k) {
            // The palette is a grey ramp in steps of 16, from 16 at k = 1 to 240 at k = 15; slot 0
            // is then replaced by the starting colour.
            const auto grey = static_cast<unsigned char>(16 * k);
            custom[size_t(k)] = kxRgb{grey, grey, grey};
        }
        custom[0] = start;
        // The choice comes back in start. On cancel the case ends here, so the stored colour and
        // the button stay unchanged.
        if (!kxGetUi().ChooseColour("Choose the Bond-Color", start, custom)) break;
        bondColor = rgbcolor{start.r / 255.0, start.g / 255.0, start.b / 255.0};
        colorButton->SetBackgroundColour(wxColour(start.r, start.g, start.b));
        break;
    }
    case ID_BONDDIALOG_CLEAR_COLOR:
        // Emptying the optional, rather than storing grey, lets the form say that no colour is
        // set; the button returns to its initial look to match.
        bondColor.reset();
        colorButton->SetBackgroundColour(*wxLIGHT_GREY);
        break;
    default:
        break;
    }
}
