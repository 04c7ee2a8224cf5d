#include "analysis/gui/diffract.h"

#include "analysis/TrajectoryAnalysis.h"
#include "document/Korvix_molecule.h"
#include "document/gui/kxWindowHost.h"
#include "document/kxFrameOps.h"
#include "model/FileType.h"
#include "model/mol.h"
#include "plot/PropertyModel.h"
#include "plot/gui/Property.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

wxBEGIN_EVENT_TABLE(diffract, wxDialog)
    EVT_BUTTON(wxID_ANY, diffract::Do_Action)
    EVT_CHOICE(wxID_ANY, diffract::Do_Action)
wxEND_EVENT_TABLE()

diffract::diffract(kxWindowHost* frameArg, KorvixMolecule* doc, mol* structureArg, bool show)
    : wxDialog(frameArg->HostWindow(), wxID_ANY, "Diffraction Control", wxDefaultPosition, wxSize(400, 330),
               kxToolDialogStyle),
      frame(frameArg),
      structure(structureArg),
      pattern(frameArg, doc, structureArg)
{
    new wxStaticText(this, wxID_ANY, "Wavelength:", wxPoint(10, 15), wxSize(100, 30));
    wavelengthChoice = new wxChoice(this, ID_DIFFRACT_WAVELENGTH, wxPoint(120, 10), wxSize(160, 30),
                                    PowderPattern::WavelengthEntries());
    new wxStaticText(this, wxID_ANY, "or by hand:", wxPoint(10, 55), wxSize(100, 30));
    manualText = new wxTextCtrl(this, wxID_ANY, "", wxPoint(120, 50), wxSize(120, 30));
    wavelengthChoice->SetSelection(1);
    manualText->Enable(false);
    new wxStaticText(this, wxID_ANY, "Number of Points:", wxPoint(10, 115), wxSize(130, 30));
    pointsText = new wxTextCtrl(this, wxID_ANY, "100000", wxPoint(140, 110), wxSize(100, 30));
    new wxStaticText(this, wxID_ANY, "Max 2Theta:", wxPoint(10, 205), wxSize(130, 30));
    max2ThetaText = new wxTextCtrl(this, wxID_ANY, "90.0", wxPoint(140, 200), wxSize(100, 30));
    // GTK needs more than 150 pixels for the box and its label; it takes its own width.
    overlayCheck = new wxCheckBox(this, wxID_ANY, "Overlay with actual pattern", wxPoint(10, 160), wxSize(-1, 30));
    overlayCheck->Enable(false);
    new wxButton(this, ID_DIFFRACT_CALCULATE, "Calculate", wxPoint(260, 260), wxSize(120, 30));
    new wxButton(this, ID_DIFFRACT_CLOSE, "Close", wxPoint(10, 260), wxSize(120, 30));
    const wxSize size = GetSize();
    Move(frame->Get_OptPosition(size.GetWidth(), size.GetHeight()));
    // The record goes with its document: the dialog then hides and computes nothing more.
    closingSubscription_ = frame->SubscribeDocClosing([this](KorvixMolecule* closing) {
        if (closing != pattern.doc) return;
        pattern.doc = nullptr;
        pattern.structure = nullptr;
        structure = nullptr;
        // Its window goes with the document.
        propWindow = nullptr;
        Hide();
    });
    building_ = 0;
    if (show) Show();
}

diffract::~diffract()
{
    if (closingSubscription_ >= 0) frame->UnsubscribeDocClosing(closingSubscription_);
}

void diffract::ReadControls()
{
    pattern.wavelengthChoice = wavelengthChoice->GetSelection();
    pattern.manualText = manualText->GetValue();
    pattern.pointsText = pointsText->GetValue();
    pattern.max2ThetaText = max2ThetaText->GetValue();
}

void diffract::Do_Action(wxCommandEvent& event)
{
    if (building_) return;
    switch (event.GetId()) {
    case ID_DIFFRACT_CLOSE:
        Hide();
        break;
    case ID_DIFFRACT_CALCULATE:
        ShowDiffProp();
        break;
    case ID_DIFFRACT_WAVELENGTH:
        manualText->Enable(wavelengthChoice->GetSelection() == 0);
        break;
    default:
        break;
    }
}

void diffract::ShowDiffProp()
{
    KorvixMolecule* doc = pattern.doc;
    if (!structure || !doc) return;
    ReadControls();
    // A structure the pattern cannot be computed for gets no page.
    if (!pattern.Calc_Intensity(pattern.Wavelength())) return;
    kxPropPage* page = nullptr;
    if (!propWindow) {
        const wxString name = structure->name ? *structure->name : wxString();
        auto window = std::make_unique<Property>(frame, doc, name, FMT_XRAY_DIFFRACTION, wxArrayString(), 0,
                                                 FMT_ENERGY_CURVE, pattern.MakeBlock());
        page = window->Model().Page(0);
        propWindow = window.get();
        doc->analysisWindows.push_back(std::move(window));
        // Modules > PROPERTY shows the pattern's window again once it was closed, as it shows a
        // property file's; the document lets go of it when it closes.
        if (frame && !frame->curProperty) frame->curProperty = propWindow;
    } else {
        page = propWindow->Add_Property("Diffraction", pattern.MakeBlock(), FMT_XRAY_DIFFRACTION, FMT_ENERGY_CURVE);
    }
    kxPropertyModel* model = propWindow->PropModel();
    if (!page || !model) return;
    page->propData->names2.Add("xray");
    page->propKind = FMT_XRAY_DIFFRACTION;
    // The curve list is filled by the set-up of kind code 0 only; without it the pattern could
    // not be chosen for drawing.
    model->Set_Propdial(0, page);
    model->Set_Propdial(FMT_XRAY_DIFFRACTION, page);
    page->ui.titleText.text = "Diffractogramm";
    page->ui.yLabelText.text = "rel.Intensity";
    page->ui.xLabelText.text = "2 Theta";
    model->xDimText = "780";
    model->yDimText = "500";
    kxShowPageSets(page, 1);
    // The redraw sizes every plot to the entries and shows the page's texts.
    model->Prop_Thing(-1);
    propWindow->Show();
    if (frame) kxOps(frame).Adjust_Menus();
}
