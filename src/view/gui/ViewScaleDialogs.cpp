/*
 * Implements the tool dialogs for the view's scale and for the scales of force, magnetic moment
 * and general arrows. Each pairs sliders with spin controls: a handler takes the value of the one
 * that moved, copies it to its partner and passes it to a kx function that acts on the host. The
 * arrow dialogs share a base class and must be built in order: base constructor, AddScaleRows, any
 * controls of their own, then Finish. The building flag is set first and cleared last, and
 * handlers return early while it is set or when there is no frame. Closing hides a dialog and does
 * not destroy it.
 */
#include "view/gui/ViewScaleDialogs.h"

#include "base/kxUi.h"
#include "document/Korvix_molecule.h"
#include "model/mol.h"
#include "view/gui/kxGLCanvas.h"
#include "view/gui/kxViewHost.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

const long kSliderStyle = wxSL_HORIZONTAL | wxSL_LABELS | wxSL_MIN_MAX_LABELS | wxSL_VALUE_LABEL;

// Every slider made here gets the same window name, so a slider has to be looked up by id, not by
// name. The page size makes a page step move it by 10 units.
wxSlider* ViewScaleDialogsSlider(wxWindow* parent, int id, int value, int lo, int hi)
{
    auto* s = new wxSlider(parent, id, value, lo, hi, wxDefaultPosition, wxSize(230, -1), kSliderStyle,
                           wxDefaultValidator, "Zoom");
    s->SetPageSize(10);
    return s;
}

// The style includes wxTE_PROCESS_ENTER because wxEVT_TEXT_ENTER is not sent without it.
wxSpinCtrl* ViewScaleDialogsSpin(wxWindow* parent, int id, int width, int lo, int hi, int value)
{
    auto* s = new wxSpinCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                             wxSP_ARROW_KEYS | wxTE_PROCESS_ENTER);
    // The range has to come before the value: a new spin control allows 0 to 100, so a larger
    // start value for a range such as 1 to 1000 would be cut to the old limit.
    s->SetRange(lo, hi);
    s->SetValue(value);
    // At least the width asked for, and never less than its arrows and digits need.
    const wxSize best = s->GetBestSize();
    if (width > best.x) s->SetMinSize(wxSize(width, -1));
    return s;
}

// The new row belongs to top, so callers fill it but must not delete it. The flags place the row
// as a whole within top.
wxBoxSizer* ViewScaleDialogsRow(wxSizer* top, int flags)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    top->Add(row, 0, flags);
    return row;
}

wxStaticText* ViewScaleDialogsLabel(wxWindow* parent, wxSizer* row, const wxString& text)
{
    auto* t = new wxStaticText(parent, wxID_ANY, text);
    row->Add(t, 0, wxALL, 2);
    return t;
}

// Call this when all rows are in top. Fit gives the dialog its natural size, that size becomes the
// minimum, and only then can a position be worked out from it. Without a frame the dialog stays
// where the platform puts it.
void ViewScaleDialogsPlace(wxDialog* d, wxSizer* top, kxViewHost* frame)
{
    d->SetSizer(top);
    top->Fit(d);
    d->SetMinSize(d->GetSize());
    const wxSize size = d->GetSize();
    if (frame) d->Move(frame->Get_OptPosition(size.GetWidth(), size.GetHeight()));
}

}  // namespace

// ------------------------------------------------------------------ zoom

ZoomDialog::ZoomDialog(kxViewHost* host, const wxString& title)
    : wxDialog(host ? host->HostWindow() : nullptr, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, kxToolDialogStyle),
      frame(host)
{
    // Held until all controls exist and all events are bound, since the handlers use the member
    // pointers without testing them.
    building = 1;
    auto* top = new wxBoxSizer(wxVERTICAL);
    ViewScaleDialogsLabel(this, ViewScaleDialogsRow(top, wxALIGN_CENTER), "Zoom (%)");
    wxBoxSizer* row = ViewScaleDialogsRow(top, wxALIGN_CENTER);
    zoomSlider = ViewScaleDialogsSlider(this, ID_ZOOM_SLIDER, 10, 1, 500);
    zoomSpin = ViewScaleDialogsSpin(this, ID_ZOOM_SPIN, 60, 1, 500, 1);
    row->Add(zoomSlider, 0, wxALL, 5);
    row->Add(zoomSpin, 0, wxALL, 2);
    ViewScaleDialogsLabel(this, ViewScaleDialogsRow(top, wxALIGN_CENTER), "View Distance");
    row = ViewScaleDialogsRow(top, wxALIGN_CENTER);
    distanceSlider = ViewScaleDialogsSlider(this, ID_VIEW_DISTANCE_SLIDER, 1, 1, 100);
    distanceSpin = ViewScaleDialogsSpin(this, ID_VIEW_DISTANCE_SPIN, 50, 1, 100, 1);
    row->Add(distanceSlider, 0, wxALL, 5);
    row->Add(distanceSpin, 0, wxALL, 2);
    ViewScaleDialogsLabel(this, ViewScaleDialogsRow(top, wxALIGN_CENTER), "Coord.System Size");
    row = ViewScaleDialogsRow(top, wxALIGN_CENTER);
    axesSlider = ViewScaleDialogsSlider(this, ID_AXES_SIZE_SLIDER, 10, 1, 100);
    axesSpin = ViewScaleDialogsSpin(this, ID_AXES_SIZE_SPIN, 50, 1, 100, 10);
    row->Add(axesSlider, 0, wxALL, 5);
    row->Add(axesSpin, 0, wxALL, 2);

    row = ViewScaleDialogsRow(top, wxALIGN_LEFT);
    ViewScaleDialogsLabel(this, row, "Size of Frame");
    ViewScaleDialogsLabel(this, row, "X: ");
    wxWindow* main = frame ? frame->HostWindow() : nullptr;
    // The fields start with the outer size of the main window, or with 0 by 0 if there is none.
    const wxSize mainSize = main ? main->GetSize() : wxSize(0, 0);
    widthText = new wxTextCtrl(this, wxID_ANY, wxString::Format("%d", mainSize.GetWidth()), wxDefaultPosition,
                               wxSize(40, -1));
    row->Add(widthText, 0, wxALL, 2);
    ViewScaleDialogsLabel(this, row, "Y: ");
    heightText = new wxTextCtrl(this, wxID_ANY, wxString::Format("%d", mainSize.GetHeight()), wxDefaultPosition,
                                wxSize(40, -1));
    row->Add(heightText, 0, wxALL, 2);
    row->Add(new wxButton(this, ID_SET_FRAME_SIZE, "Set Size"), 0, wxALL, 10);

    row = ViewScaleDialogsRow(top, wxALIGN_LEFT);
    ViewScaleDialogsLabel(this, row, "View along: ");
    viewChoice = new wxChoice(this, ID_VIEW_ALONG);
    // The position in the list is what counts: Get_ZoomSlider passes the selected index to
    // kxViewAlong, so the entries must keep the order of kxViewAlongLabels.
    for (const char* label : kxViewAlongLabels) viewChoice->Append(label);
    viewChoice->SetSelection(0);
    row->Add(viewChoice, 0, wxALL, 2);

    KorvixMolecule* doc = frame ? frame->Get_Actmol() : nullptr;
    // Without a document the button gets the label for an origin that is not shifted.
    shiftButton = new wxButton(this, ID_SHIFT_ORIGIN, kxShiftOriginLabel(doc && doc->shiftOrigin));
    ViewScaleDialogsRow(top, wxALIGN_CENTER)->Add(shiftButton, 0, wxALL, 10);
    row = ViewScaleDialogsRow(top, wxALIGN_RIGHT);
    // The view as script lines, for a batch run to give the same picture.
    row->Add(new wxButton(this, ID_SAVE_ZOOM_SETTINGS, "Save Zoomsettings"), 0, wxALL, 10);
    row->Add(new wxButton(this, ID_ZOOM_CLOSE, "Close"), 0, wxALL, 10);
    ViewScaleDialogsPlace(this, top, frame);

    for (int id : {ID_ZOOM_SLIDER, ID_VIEW_DISTANCE_SLIDER, ID_AXES_SIZE_SLIDER}) {
        // The fold expression expands to one Bind call per event type passed in, so each slider
        // gets nine scroll bindings. The id is captured by value because the loop variable ends
        // with its pass.
        auto scroll = [this, id](const auto&... types) { (Bind(types, &ZoomDialog::Get_ZoomSliderS, this, id), ...); };
        scroll(wxEVT_SCROLL_TOP, wxEVT_SCROLL_BOTTOM, wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN, wxEVT_SCROLL_PAGEUP,
               wxEVT_SCROLL_PAGEDOWN, wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_CHANGED);
        // A single move of a slider can arrive as a scroll event and as this command event. Both
        // end in Changed, which sets values outright instead of adding steps, so a repeat does not
        // move the controls further.
        Bind(wxEVT_SLIDER, &ZoomDialog::Get_ZoomSliderS2, this, id);
    }
    for (int id : {ID_ZOOM_SPIN, ID_VIEW_DISTANCE_SPIN, ID_AXES_SIZE_SPIN})
        Bind(wxEVT_SPINCTRL, &ZoomDialog::Get_ZoomSliderC, this, id);
    for (int id : {ID_ZOOM_SPIN, ID_VIEW_DISTANCE_SPIN}) Bind(wxEVT_TEXT_ENTER, &ZoomDialog::Get_ZoomSlider, this, id);
    for (int id : {ID_ZOOM_CLOSE, ID_SHIFT_ORIGIN, ID_SET_FRAME_SIZE, ID_SAVE_ZOOM_SETTINGS})
        Bind(wxEVT_BUTTON, &ZoomDialog::Get_ZoomSlider, this, id);
    // Bound without an id, which is enough because the dialog has one choice control; the handler
    // still checks the id.
    Bind(wxEVT_CHOICE, &ZoomDialog::Get_ZoomSlider, this);
    building = 0;
}

// Shows a given zoom and distance without applying them to the view, as setting the controls from
// code sends no slider or spin event. The distance loses its decimals, so 45.9 is shown as 45.
void ZoomDialog::Set_Slider(double zoom, double distance)
{
    zoomSlider->SetValue(kxZoomPercent(zoom));
    zoomSpin->SetValue(kxZoomPercent(zoom));
    distanceSlider->SetValue(int(distance));
    distanceSpin->SetValue(int(distance));
    // The size fields are refreshed only if the host's canvas is a kxGLCanvas; otherwise they keep
    // their text. The size taken is the client area of the view.
    if (auto* view = frame ? dynamic_cast<kxGLCanvas*>(frame->canvas) : nullptr) {
        const wxSize size = view->GetClientSize();
        widthText->SetValue(wxString::Format("%d", size.GetWidth()));
        heightText->SetValue(wxString::Format("%d", size.GetHeight()));
    }
}

// Common end of the slider and spin handlers. Either id of a pair leads to the same branch, which
// sets both controls, so the one that did not move follows. It uses frame without a test, so
// callers must have checked it.
void ZoomDialog::Changed(int id, int value)
{
    switch (id) {
    case ID_ZOOM_SLIDER:
    case ID_ZOOM_SPIN:
        zoomSlider->SetValue(value);
        zoomSpin->SetValue(value);
        kxSetZoom(*frame, value);
        break;
    case ID_VIEW_DISTANCE_SLIDER:
    case ID_VIEW_DISTANCE_SPIN:
        distanceSlider->SetValue(value);
        distanceSpin->SetValue(value);
        // The projection is rebuilt only if kxSetViewAngle returns true. The order matters: the GL
        // context must be current before Change_Persp, and the picture is drawn last. Passing the
        // present perspective value back in keeps the projection mode as it is.
        if (kxSetViewAngle(*frame, value)) {
            // The projection takes the new angle for the view's own size.
            if (auto* view = dynamic_cast<kxGLCanvas*>(frame->canvas)) view->MakeCurrent();
            frame->Change_Persp(frame->perspective);
            frame->DrawFrame();
        }
        break;
    case ID_AXES_SIZE_SLIDER:
    case ID_AXES_SIZE_SPIN:
        axesSlider->SetValue(value);
        axesSpin->SetValue(value);
        kxSetAxesSize(*frame, value);
        break;
    default:
        break;
    }
}

void ZoomDialog::Get_ZoomSliderS(wxScrollEvent& event)
{
    if (building || !frame) return;
    // The position is taken from the event itself, so dragging updates the view before the thumb
    // is released.
    Changed(event.GetId(), event.GetPosition());
}

void ZoomDialog::Get_ZoomSliderS2(wxCommandEvent& event)
{
    if (building || !frame) return;
    // Finds the control from the event's id, so one handler serves all three sliders. If the id
    // does not belong to a slider, the cast gives null and nothing happens.
    if (auto* s = dynamic_cast<wxSlider*>(FindWindow(event.GetId()))) Changed(event.GetId(), s->GetValue());
}

void ZoomDialog::Get_ZoomSliderC(wxSpinEvent& event)
{
    if (building || !frame) return;
    if (auto* s = dynamic_cast<wxSpinCtrl*>(FindWindow(event.GetId()))) Changed(event.GetId(), s->GetValue());
}

// Handles the buttons, the view choice and the Enter key in the spin controls. For Enter, the
// value is read from the control and goes through Changed like any other move.
void ZoomDialog::Get_ZoomSlider(wxCommandEvent& event)
{
    if (building || !frame) return;
    switch (event.GetId()) {
    case ID_ZOOM_SPIN: Changed(ID_ZOOM_SPIN, zoomSpin->GetValue()); break;
    case ID_VIEW_DISTANCE_SPIN: Changed(ID_VIEW_DISTANCE_SPIN, distanceSpin->GetValue()); break;
    case ID_SET_FRAME_SIZE: {
        const kxFrameSize s = kxFrameSizeFromFields(widthText->GetValue(), heightText->GetValue());
        // A message means the entries were not accepted: it is shown, and both the fields and the
        // window keep their state.
        if (!s.message.empty()) {
            kxGetUi().Message(s.message);
            break;
        }
        // The result holds two sizes, one for the fields and one for the window. The fields are
        // rewritten with theirs, so they show the size in use even where it differs from what was
        // typed.
        widthText->SetValue(wxString::Format("%d", s.fieldWidth));
        heightText->SetValue(wxString::Format("%d", s.fieldHeight));
        frame->HostWindow()->SetSize(s.width, s.height);
        frame->DrawFrame();
        break;
    }
    case ID_VIEW_ALONG: kxViewAlong(*frame, viewChoice->GetSelection()); break;
    case ID_SHIFT_ORIGIN: {
        const wxString label = kxToggleShiftOrigin(*frame);
        // An empty label means that the button text stays as it is.
        if (!label.empty()) shiftButton->SetLabel(label);
        break;
    }
    case ID_SAVE_ZOOM_SETTINGS: kxSaveZoomSettings(*frame); break;
    case ID_ZOOM_CLOSE: Show(false); break;
    default: break;
    }
}

// ------------------------------------------------------------------ arrow scales

kxArrowScaleDialog::kxArrowScaleDialog(kxViewHost* host, const wxString& title, kxArrowKind kind, int sliderId,
                                       int spinId, int spinWidth, int showId, int closeId)
    : wxDialog(host ? host->HostWindow() : nullptr, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, kxToolDialogStyle),
      frame(host), kind_(kind), sliderId_(sliderId), spinId_(spinId), spinWidth_(spinWidth), showId_(showId),
      closeId_(closeId)
{
    // Only Finish clears this, so a derived constructor must end with Finish or the handlers stay
    // blocked.
    building = 1;
    // The first opening starts the current structure's arrows at scale 10.
    if (frame) kxResetArrowScale(*frame, kind_);
}

// The ids and the spin width come from the members set by the base constructor. Slider and spin
// control share the range 1 to 1000 and the start value 10, which matches the scale set on
// opening.
void kxArrowScaleDialog::AddScaleRows(wxSizer* top)
{
    ViewScaleDialogsLabel(this, ViewScaleDialogsRow(top, wxALIGN_CENTER), "Zoom (%)");
    wxBoxSizer* row = ViewScaleDialogsRow(top, wxALIGN_CENTER);
    zoomSlider = ViewScaleDialogsSlider(this, sliderId_, 10, 1, 1000);
    zoomSpin = ViewScaleDialogsSpin(this, spinId_, spinWidth_, 1, 1000, 10);
    row->Add(zoomSlider, 0, wxALL, 10);
    row->Add(zoomSpin, 0, wxALL, 2);
}

// Adds the button row last, so it ends up below the rows of the derived dialog, and then fixes
// size and position. Controls added to top after this call would not be counted in the minimum
// size.
void kxArrowScaleDialog::Finish(wxSizer* top)
{
    wxBoxSizer* row = ViewScaleDialogsRow(top, wxALIGN_RIGHT);
    showButton = new wxButton(this, showId_, "Show");
    row->Add(showButton, 0, wxALL, 10);
    row->Add(new wxButton(this, closeId_, "Close"), 0, wxALL, 10);
    ViewScaleDialogsPlace(this, top, frame);
    Bind(wxEVT_SCROLL_THUMBTRACK, &kxArrowScaleDialog::Get_ZoomSliderS, this, sliderId_);
    Bind(wxEVT_SLIDER, &kxArrowScaleDialog::Get_ZoomSliderS2, this, sliderId_);
    Bind(wxEVT_SPINCTRL, &kxArrowScaleDialog::Get_ZoomSliderC, this, spinId_);
    // Enter and both buttons share one handler, which separates them by id.
    auto dispatch = [this](wxCommandEvent& e) { Get_ZoomSlider(e); };
    Bind(wxEVT_TEXT_ENTER, dispatch, spinId_);
    Bind(wxEVT_BUTTON, dispatch, showId_);
    Bind(wxEVT_BUTTON, dispatch, closeId_);
    building = 0;
}

// Stores the scale in the current structure as well as showing it. The controls take whole numbers
// only, so 12.7 is shown as 12 while the structure keeps 12.7. AddScaleRows must have run before,
// and without a structure only the controls change.
void kxArrowScaleDialog::Set_Slider(double scale)
{
    zoomSlider->SetValue(int(scale));
    zoomSpin->SetValue(int(scale));
    KorvixMolecule* doc = frame ? frame->Get_Actmol() : nullptr;
    if (mol* r = doc ? doc->CurMol() : nullptr) kxArrowScale(*r, kind_) = scale;
}

// Follows the thumb while it is dragged. Only the spin control needs setting, since the slider is
// already at the event's position.
void kxArrowScaleDialog::Get_ZoomSliderS(wxScrollEvent& event)
{
    if (building || !frame) return;
    zoomSpin->SetValue(event.GetPosition());
    kxSetArrowScale(*frame, kind_, event.GetPosition());
}

void kxArrowScaleDialog::Get_ZoomSliderS2(wxCommandEvent&)
{
    if (building || !frame) return;
    zoomSpin->SetValue(zoomSlider->GetValue());
    kxSetArrowScale(*frame, kind_, zoomSlider->GetValue());
}

// The reverse direction: the spin control has the new value and the slider follows. Setting the
// slider from code sends no event, so the two do not trigger each other.
void kxArrowScaleDialog::Get_ZoomSliderC(wxSpinEvent&)
{
    if (building || !frame) return;
    zoomSlider->SetValue(zoomSpin->GetValue());
    kxSetArrowScale(*frame, kind_, zoomSpin->GetValue());
}

void kxArrowScaleDialog::Get_ZoomSlider(wxCommandEvent& event)
{
    if (building || !frame) return;
    // The ids are members that differ between the dialogs and not constants, so they cannot be
    // case labels of a switch.
    if (event.GetId() == showId_) {
        const wxString label = kxToggleArrows(*frame, kind_);
        if (!label.empty()) showButton->SetLabel(label);
    } else if (event.GetId() == closeId_) {
        Show(false);
    }
}

ForceZoomDialog::ForceZoomDialog(kxViewHost* host, const wxString& title)
    : kxArrowScaleDialog(host, title, ARROWS_FORCE, ID_ARROWZOOM_SLIDER, ID_ARROWZOOM_SPIN, 70, ID_ARROWZOOM_SHOW,
                         ID_ARROWZOOM_CLOSE)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    AddScaleRows(top);
    wxBoxSizer* row = ViewScaleDialogsRow(top, wxALIGN_CENTER);
    ViewScaleDialogsLabel(this, row, "Directions:");
    KorvixMolecule* doc = frame ? frame->Get_Actmol() : nullptr;
    const mol* r = doc ? doc->CurMol() : nullptr;
    checkX = new wxCheckBox(this, ID_FORCE_DIRECTION, "X");
    checkY = new wxCheckBox(this, ID_FORCE_DIRECTION, "Y");
    checkZ = new wxCheckBox(this, ID_FORCE_DIRECTION, "Z");
    checkMajor = new wxCheckBox(this, ID_FORCE_DIRECTION, "Major");
    // Without a structure r is null and every box starts unchecked. The order X, Y, Z, Major must
    // be the same in on, boxes and the array read in Get_ZoomSlider, because only the position
    // tells the directions apart.
    const bool on[4] = {r && r->forceX, r && r->forceY, r && r->forceZ, r && r->forceMajor};
    wxCheckBox* boxes[4] = {checkX, checkY, checkZ, checkMajor};
    for (int k = 0; k < 4; ++k) {
        boxes[k]->SetValue(on[k]);
        row->Add(boxes[k], 0, wxALL, 2);
    }
    // The four boxes share one id, so this single binding covers them all. It is made before
    // Finish, while the building flag still blocks the handler.
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& e) { Get_ZoomSlider(e); }, ID_FORCE_DIRECTION);
    Finish(top);
}

void ForceZoomDialog::Get_ZoomSlider(wxCommandEvent& event)
{
    if (building || !frame) return;
    // All four boxes are read again for every event, as their common id does not tell which one
    // changed. Both the toggle and the direction change therefore get the complete set.
    const bool directions[4] = {checkX->GetValue(), checkY->GetValue(), checkZ->GetValue(), checkMajor->GetValue()};
    switch (event.GetId()) {
    case ID_ARROWZOOM_SHOW: {
        const wxString label = kxToggleArrows(*frame, ARROWS_FORCE, directions);
        if (!label.empty()) showButton->SetLabel(label);
        break;
    }
    case ID_FORCE_DIRECTION: kxSetForceDirections(*frame, directions); break;
    // Ids that this dialog does not treat itself, such as its Close button, go on to the base
    // class.
    default: kxArrowScaleDialog::Get_ZoomSlider(event); break;
    }
}

MagMomZoomDialog::MagMomZoomDialog(kxViewHost* host, const wxString& title)
    : kxArrowScaleDialog(host, title, ARROWS_MAGMOM, ID_MAGMOM_SLIDER, ID_MAGMOM_SPIN, 50, ID_MAGMOM_SHOW,
                         ID_MAGMOM_CLOSE)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    AddScaleRows(top);
    const wxString axes[] = {"X", "Y", "Z"};
    orientationBox = new wxRadioBox(this, ID_MAGMOM_ORIENTATION, "Pos/Neg-Orientation", wxDefaultPosition,
                                    wxDefaultSize, 3, axes, 3, wxRA_SPECIFY_COLS);
    // Index 2 is "Z", the last of the three entries.
    orientationBox->SetSelection(2);
    ViewScaleDialogsRow(top, wxALIGN_CENTER)->Add(orientationBox, 0, wxALL, 10);
    valueCheck = new wxCheckBox(this, ID_MAGMOM_VALUE, "Show Value");
    ViewScaleDialogsRow(top, wxALIGN_CENTER)->Add(valueCheck, 0, wxALL, 10);
    auto dispatch = [this](wxCommandEvent& e) { Get_ZoomSlider(e); };
    // Bound for any check box of the dialog; the id is sorted out in the handler.
    Bind(wxEVT_CHECKBOX, dispatch);
    Bind(wxEVT_RADIOBOX, dispatch, ID_MAGMOM_ORIENTATION);
    Finish(top);
}

void MagMomZoomDialog::Get_ZoomSlider(wxCommandEvent& event)
{
    if (building || !frame) return;
    switch (event.GetId()) {
    case ID_MAGMOM_ORIENTATION:
        // The renderer reads the choice itself.
        frame->DrawFrame();
        break;
    case ID_MAGMOM_VALUE: kxToggleMagMomValue(*frame); break;
    default: kxArrowScaleDialog::Get_ZoomSlider(event); break;
    }
}

// Needs no rows of its own, so Finish follows AddScaleRows directly and the base handlers do all
// the work. It uses the same control ids as the force dialog; the arrow kind passed to the base
// tells them apart.
ArrowZoomDialog::ArrowZoomDialog(kxViewHost* host, const wxString& title)
    : kxArrowScaleDialog(host, title, ARROWS_GENERAL, ID_ARROWZOOM_SLIDER, ID_ARROWZOOM_SPIN, 70, ID_ARROWZOOM_SHOW,
                         ID_ARROWZOOM_CLOSE)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    AddScaleRows(top);
    Finish(top);
}
