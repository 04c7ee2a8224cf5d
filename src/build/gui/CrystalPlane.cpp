/*
 * Lays out a dialog that takes three plane indices, an opacity, an extent and a side, and hands
 * them to CrystalPlaneCore. The handlers share a fixed order: SyncIn copies the controls into the
 * core, a core method acts, and SyncOut shows the result. A value the core changes becomes visible
 * only through SyncOut. The busy flag stays nonzero while the constructor runs, so events raised
 * during layout go nowhere.
 */
#include "build/gui/CrystalPlane.h"

#include "document/gui/kxWindowHost.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

}  // namespace

CrystalPlane::CrystalPlane(kxWindowHost* frame, KorvixMolecule* doc, mol* structure, const wxString& title)
    : wxDialog(frame ? frame->HostWindow() : nullptr, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, kxToolDialogStyle),
      core(frame, doc, structure), frame_(frame)
{
    auto* main = new wxBoxSizer(wxVERTICAL);
    auto* millers = new wxBoxSizer(wxHORIZONTAL);
    // Builds one label and entry pair and returns the entry, which is kept for SyncIn. It captures
    // locals by reference, so it must not outlive the constructor.
    auto field = [&](const char* label) {
        millers->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
        auto* t = new wxTextCtrl(this, wxID_ANY, "1", wxDefaultPosition, wxSize(30, 30));
        millers->Add(t, 0, wxALL, 2);
        return t;
    };
    hText = field("h:");
    kText = field("k:");
    lText = field("l:");
    main->Add(millers, 0, wxALIGN_CENTER);
    main->AddSpacer(10);

    main->Add(new wxStaticText(this, wxID_ANY, "Opacity value (%)"), 0, wxALIGN_CENTER);
    auto* opacityRow = new wxBoxSizer(wxHORIZONTAL);
    const long sliderStyle = wxSL_HORIZONTAL | wxSL_LABELS | wxSL_AUTOTICKS;
    opacitySlider = new wxSlider(this, ID_CPLANE_OPACITY, 50, 0, 100, wxDefaultPosition, wxSize(155, -1), sliderStyle);
    opacitySlider->SetTickFreq(10);
    // GTK's spin buttons need more than 50 pixels for their arrows: the toolkit's own width.
    opacitySpin = new wxSpinCtrl(this, ID_CPLANE_OPACITY_SPIN, "0", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                                 0, 100, 0);
    opacityRow->Add(opacitySlider, 0, wxALL, 2);
    opacityRow->Add(opacitySpin, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    main->Add(opacityRow, 0, wxALIGN_CENTER);
    main->AddSpacer(10);
    // No handler is bound to this slider. Its value reaches the core when another control's event
    // runs SyncIn, and SyncOut does not write it back, so 100 stands until the user moves it.
    extentSlider = new wxSlider(this, wxID_ANY, 100, 0, 200, wxDefaultPosition, wxSize(155, -1), sliderStyle);
    extentSlider->SetTickFreq(10);
    main->Add(extentSlider, 0, wxALIGN_CENTER);

    auto* active = new wxBoxSizer(wxHORIZONTAL);
    active->Add(new wxStaticText(this, wxID_ANY, "Active Plane:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    planeChoice = new wxChoice(this, ID_CPLANE_SELECT);
    planeChoice->Append("none");
    planeChoice->SetSelection(0);
    active->Add(planeChoice, 0, wxALL, 2);
    main->Add(active, 0, wxALIGN_CENTER);
    main->AddSpacer(10);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    makeButton = new wxButton(this, ID_CPLANE_MAKE, "Make");
    removeButton = new wxButton(this, ID_CPLANE_REMOVE, "Remove");
    colorButton = new wxButton(this, ID_CPLANE_COLOR, "Color");
    for (wxButton* b : {makeButton, removeButton, colorButton}) buttons->Add(b, 0, wxALL, 2);
    main->Add(buttons, 0, wxALIGN_RIGHT);
    main->AddSpacer(10);

    auto* sideRow = new wxBoxSizer(wxHORIZONTAL);
    sideRow->Add(new wxStaticText(this, wxID_ANY, "Direction of surface normal: "), 0,
                 wxALIGN_CENTER_VERTICAL | wxALL, 2);
    sideChoice = new wxChoice(this, ID_CPLANE_SIDE, wxDefaultPosition, wxSize(100, 30));
    sideChoice->Append("positiv");
    sideChoice->Append("negativ");
    sideChoice->SetSelection(0);
    sideRow->Add(sideChoice, 0, wxALL, 2);
    main->Add(sideRow, 0, wxALIGN_CENTER);
    auto* generate = new wxBoxSizer(wxHORIZONTAL);
    surfaceButton = new wxButton(this, ID_CPLANE_SURFACE, "Generate Surface");
    supercellButton = new wxButton(this, ID_CPLANE_SUPERCELL, "Generate Supercell");
    generate->Add(surfaceButton, 0, wxALL, 2);
    generate->Add(supercellButton, 0, wxALL, 2);
    main->Add(generate, 0, wxALIGN_CENTER);
    main->AddSpacer(10);
    main->Add(new wxButton(this, ID_PLANE_CLOSE, "Close"), 0, wxALIGN_CENTER | wxALL, 2);

    SetSizer(main);
    // The window gets its final size here, before Get_OptPosition is given that width and height.
    main->Fit(this);
    main->SetSizeHints(this);
    if (frame) SetPosition(frame->Get_OptPosition(GetSize().GetWidth(), GetSize().GetHeight()));

    // Bound without an identifier, so the Close button arrives here too and the core tells the
    // buttons apart by the identifier it is passed.
    Bind(wxEVT_BUTTON, &CrystalPlane::Make_Plane, this);
    Bind(wxEVT_CHOICE, &CrystalPlane::Make_Plane, this, ID_CPLANE_SELECT);
    Bind(wxEVT_SLIDER, &CrystalPlane::Shift_Slider, this, ID_CPLANE_OPACITY);
    Bind(wxEVT_SPINCTRL, &CrystalPlane::Shift_SliderC, this, ID_CPLANE_OPACITY_SPIN);
    // The callback captures this, so the destructor has to cancel it. Without a frame closing_
    // stays 0, which means there is nothing to cancel.
    if (frame)
        closing_ = frame->SubscribeDocClosing([this](KorvixMolecule* d) {
            // The core lets go of the record itself; the window only hides.
            if (d && d == core.doc) Hide();
        });
    // Replaces the starting numbers of the opacity controls, 50 and 0, by the core's values.
    // Passing false leaves the plane's actions as they are, so they are disabled separately below.
    SyncOut(false);
    // The opacity controls start open; the first button decides by the active plane.
    for (wxWindow* w : std::initializer_list<wxWindow*>{removeButton, colorButton, surfaceButton, supercellButton,
                                                        sideChoice})
        w->Disable();
    busy = 0;
}

CrystalPlane::~CrystalPlane()
{
    if (frame_ && closing_) frame_->UnsubscribeDocClosing(closing_);
}

void CrystalPlane::SyncIn()
{
    core.hText = hText->GetValue();
    core.kText = kText->GetValue();
    core.lText = lText->GetValue();
    core.opacity = opacitySlider->GetValue();
    core.opacitySpin = opacitySpin->GetValue();
    core.extent = extentSlider->GetValue();
    // Gives wxNOT_FOUND, which is -1, when no entry is chosen, so the core can receive a negative
    // selection.
    core.selection = planeChoice->GetSelection();
    core.side = sideChoice->GetSelection();
}

void CrystalPlane::SyncOut(bool closingStep)
{
    opacitySlider->SetValue(core.opacity);
    opacitySpin->SetValue(core.opacitySpin);
    // Refilling the list drops its selection, so the selection is set afterwards. An index outside
    // the list selects nothing: with three entries, 2 is the last one accepted and 3 becomes
    // wxNOT_FOUND.
    if (planeChoice->GetStrings() != core.planes) planeChoice->Set(core.planes);
    planeChoice->SetSelection(core.selection >= 0 && core.selection < int(core.planes.GetCount()) ? core.selection
                                                                                               : wxNOT_FOUND);
    // Without a cell (or after the document closed) nothing can be made.
    makeButton->Enable(core.HasCell());
    // A moved opacity control stops here, so it cannot change which actions are available.
    if (!closingStep) return;
    const bool on = core.actionsEnabled && core.HasCell();
    // The list type is spelled out because the controls have different classes, from which a plain
    // braced list could not deduce a common pointer type.
    for (wxWindow* w : std::initializer_list<wxWindow*>{opacitySpin, opacitySlider, removeButton, colorButton,
                                                        surfaceButton, supercellButton, sideChoice})
        w->Enable(on);
}

void CrystalPlane::Make_Plane(wxCommandEvent& event)
{
    if (busy) return;
    SyncIn();
    // Cleared before the call, so that a true value afterwards can only come from this action.
    core.hidden = false;
    core.Make_Plane(event.GetId());
    // SyncOut still runs after hiding, so the controls match the core when the window is shown
    // again.
    if (core.hidden) Hide();
    SyncOut(true);
}

void CrystalPlane::Shift_Slider(wxCommandEvent&)
{
    if (busy) return;
    SyncIn();
    core.Shift_Slider(opacitySlider->GetValue());
    SyncOut(false);
}

void CrystalPlane::Shift_SliderC(wxSpinEvent&)
{
    if (busy) return;
    SyncIn();
    core.Shift_SliderC(opacitySpin->GetValue());
    SyncOut(false);
}
