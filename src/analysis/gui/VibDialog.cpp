/*
 * Builds a dialog that plays a molecule's vibrations by swapping precomputed displaced geometries
 * into the record. Calc_VibSteps has VibFrames::build make the frames of one mode, Set_VibGeometry
 * points record->curGStep at one of them and redraws, and a timer tick through Notify2 moves on by
 * one frame. Buttons, sliders and choices arrive in VibAction, spin controls in VibActionC, and
 * both change fields of the shared record (vibMode, vibFrame, vibAmplitude) before they rebuild or
 * redraw. Frames have to be built before they can be shown. When the document closes, the dialog
 * stops its timer, drops its pointers and destroys itself.
 */
#include "analysis/gui/VibDialog.h"

#include "analysis/VibFrames.h"
#include "document/Korvix_molecule.h"
#include "document/kxFrameOps.h"
#include "model/AddHelp.h"
#include "model/MolHelp.h"
#include "model/kvorecords.h"
#include "model/mol.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"
#include "view/gui/kxViewHost.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <algorithm>

namespace {

// Indexed by the picture choice's selection minus one, because entry 0 there is "---". The order
// has to follow the list of picture names in the constructor: selection 3, "as PNG", takes element
// 2, "png".
const char* const kPictureExt[] = {"bmp", "jpg", "png", "pnm", "pcx"};

// Index of the preference set of the window's active document, which need not be the document this
// dialog was opened for. Without a window or an active document it falls back to set 0.
int VibDialogActivePrefs(kxViewHost* frame)
{
    KorvixMolecule* active = frame ? frame->Get_Actmol() : nullptr;
    return active ? active->prefsIndex : 0;
}

}  // namespace

VibDialog::VibDialog(kxViewHost* frame, KorvixMolecule* doc, mol* record, const wxString& title)
    : wxDialog(frame ? frame->HostWindow() : nullptr, wxID_ANY, title), record(record), doc(doc), frame(frame)
{
    timer = new wxTimer(this, wxID_ANY);
    // At least 1, so the mode slider has a usable range even without a record. The slider's
    // maximum is raised further to 2, and VibAction turns a value above record->nVib back into
    // mode 1.
    const int nVib = std::max(1, record ? record->nVib : 1);
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* row1 = new wxBoxSizer(wxHORIZONTAL);
    row1->Add(new wxStaticText(this, wxID_ANY, "Vib.Set:"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    setChoice = new wxChoice(this, wxID_ANY);
    if (record) {
        int i = 0;
        for (const _freq_set* set : record->freqSets) setChoice->Append(wxString::Format("Set %d - ", i++) + set->title);
    }
    setChoice->SetSelection(0);
    row1->Add(setChoice, 0, wxALL, 2);
    column->Add(row1);
    column->Add(new wxStaticText(this, wxID_ANY, "Vib Number"), 0, wxALL, 2);
    modeSlider = new wxSlider(this, ID_VIB_MODE_SLIDER, 1, 1, std::max(2, nVib), wxDefaultPosition, wxSize(180, -1),
                              wxSL_HORIZONTAL | wxSL_LABELS);
    modeSlider->SetTickFreq(10);
    modeSlider->SetPageSize(1);
    column->Add(modeSlider, 0, wxALL, 2);
    column->Add(new wxStaticText(this, wxID_ANY, "Speed (fps)"), 0, wxALL, 2);
    speedSlider = new wxSlider(this, ID_VIB_SPEED, 1000 / period, 1, 20, wxDefaultPosition, wxSize(130, -1),
                               wxSL_HORIZONTAL | wxSL_LABELS);
    speedSlider->SetTickFreq(2);
    speedSlider->SetPageSize(1);
    column->Add(speedSlider, 0, wxALL, 2);
    auto* row6 = new wxBoxSizer(wxHORIZONTAL);
    playButton = new wxButton(this, ID_VIB_PLAY, "Play");
    stopButton = new wxButton(this, ID_VIB_STOP, "Stop");
    row6->Add(playButton, 0, wxALL, 2);
    row6->Add(stopButton, 0, wxALL, 2);
    column->Add(row6);
    auto* row7 = new wxBoxSizer(wxHORIZONTAL);
    frameSlider = new wxSlider(this, ID_VIB_FRAME_SLIDER, 0, 0, 20, wxDefaultPosition, wxSize(130, -1),
                               wxSL_HORIZONTAL | wxSL_LABELS);
    frameSlider->SetPageSize(1);
    frameSpin = new wxSpinCtrl(this, ID_VIB_FRAME_SPIN, "0", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0,
                               20, 0);
    row7->Add(frameSlider, 0, wxALL, 2);
    row7->Add(frameSpin, 0, wxALL, 2);
    column->Add(row7);
    auto* row8 = new wxBoxSizer(wxHORIZONTAL);
    row8->Add(new wxStaticText(this, wxID_ANY, "Number of steps:"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    // 10 to 50 steps. Calc_VibSteps adds one for the starting frame, so the default of 20 gives 21
    // frames, numbered 0 to 20.
    stepsSpin = new wxSpinCtrl(this, ID_VIB_STEPS, "20", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 10, 50,
                               20);
    row8->Add(stepsSpin, 0, wxALL, 2);
    column->Add(row8);
    auto* row9 = new wxBoxSizer(wxHORIZONTAL);
    // The mode and unit choices share one identifier on purpose: either one lands in the same case
    // of VibAction, which reads both.
    modeChoice = new wxChoice(this, ID_VIB_CHOICE);
    // The position in this list is the unit number handed to kxVibUnitFactor, so the order
    // matters.
    const wxString units[] = {"Raw", "cm-1", "mev", "THz"};
    unitChoice = new wxChoice(this, ID_VIB_CHOICE, wxDefaultPosition, wxDefaultSize, 4, units);
    intensityText = new wxTextCtrl(this, wxID_ANY, "Intensity", wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    row9->Add(modeChoice, 0, wxALL, 2);
    row9->Add(unitChoice, 0, wxALL, 2);
    row9->Add(intensityText, 0, wxALL, 2);
    column->Add(row9);
    auto* row10 = new wxBoxSizer(wxHORIZONTAL);
    prevButton = new wxButton(this, ID_VIB_PREV, "Prev");
    nextButton = new wxButton(this, ID_VIB_NEXT, "Next");
    row10->Add(prevButton, 0, wxALL, 2);
    row10->Add(nextButton, 0, wxALL, 2);
    column->Add(row10);
    column->Add(new wxStaticText(this, wxID_ANY, "Amplitude scaling:"), 0, wxALL, 2);
    auto* row12 = new wxBoxSizer(wxHORIZONTAL);
    ampSlider = new wxSlider(this, ID_VIB_AMPLITUDE, 10, 1, 100, wxDefaultPosition, wxSize(130, -1),
                             wxSL_HORIZONTAL | wxSL_LABELS);
    ampSlider->SetPageSize(10);
    ampSpin = new wxSpinCtrl(this, ID_VIB_AMPLITUDE_SPIN, "10", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1,
                             100, 10);
    row12->Add(ampSlider, 0, wxALL, 2);
    row12->Add(ampSpin, 0, wxALL, 2);
    column->Add(row12);
    auto* row13 = new wxBoxSizer(wxHORIZONTAL);
    row13->Add(new wxStaticText(this, wxID_ANY, "Max. Amplitude (A):"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    maxAmpText = new wxTextCtrl(this, wxID_ANY, "0.0");
    row13->Add(maxAmpText, 0, wxALL, 2);
    column->Add(row13);
    auto* row14 = new wxBoxSizer(wxHORIZONTAL);
    const wxString pictures[] = {"---", "as BMP", "as JPEG", "as PNG", "as PPM", "as PCX"};
    pictureChoice = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 6, pictures);
    pictureChoice->SetSelection(0);
    row14->Add(pictureChoice, 0, wxALL, 2);
    row14->Add(new wxButton(this, ID_VIB_CLOSE, "Close"), 0, wxALL, 2);
    column->Add(row14);

    // The unit the preference set lists frequencies in, with the factor of the structure's last set.
    const PrefsData* prefs = frame && frame->atomPrefs ? frame->atomPrefs->prefsData.get() : nullptr;
    const preference* set = prefs ? prefs->Return_Prefs(unsigned(VibDialogActivePrefs(frame))) : nullptr;
    // def_freq counts from the entry after "Raw": 0 selects "cm-1" and 2 selects "THz". Without a
    // preference set the unit is "cm-1", and the clamp keeps a stray value inside the four
    // entries.
    const int unit = set ? set->def_freq + 1 : 1;
    unitChoice->SetSelection(std::clamp(unit, 0, 3));
    const _freq_set* last =
        record && !record->freqSets.IsEmpty() ? record->freqSets.Item(record->freqSets.GetCount() - 1) : nullptr;
    unitFactor = last ? kxVibUnitFactor(last, unitChoice->GetSelection()) : 1.0;
    SetSizer(column);
    column->Fit(this);
    column->SetSizeHints(this);

    // Command events of the child controls propagate up to the dialog, so one handler per event
    // class is enough and the control's identifier picks the case. Spin controls send wxSpinEvent
    // and therefore need a handler of their own.
    Bind(wxEVT_BUTTON, &VibDialog::VibAction, this);
    Bind(wxEVT_SLIDER, &VibDialog::VibAction, this);
    Bind(wxEVT_CHOICE, &VibDialog::VibAction, this);
    Bind(wxEVT_SPINCTRL, &VibDialog::VibActionC, this);
    Bind(wxEVT_TIMER, &VibDialog::Notify2, this);
    if (frame)
        closing_ = frame->SubscribeDocClosing([this](KorvixMolecule* closing) {
            if (!closing || closing != this->doc) return;
            // The timer stops before the dialog lets go of the document its ticks would show.
            timer->Stop();
            animating = false;
            Hide();
            // Destroy() defers the deletion of a top-level window, so events may still arrive
            // after this. With record null the handlers return at once instead of touching a
            // closed document.
            this->doc = nullptr;
            this->record = nullptr;
            Destroy();
        });

    if (record) {
        record->vibAmplitude = 1.0;
        record->vibMode = 1;
        // A few modes are all built at once; many only when chosen.
        if (record->nVib <= 14)
            for (int m = 1; m <= record->nVib; ++m) Calc_VibSteps(m);
        // Mode 1 is built last, after the loop has ended on the highest mode, so the most recent
        // build agrees with the vibMode set above.
        Calc_VibSteps(1);
        record->vibAmplitude = 1.0;
        record->vibFrame = 0;
    }
    FillModeChoice();
    if (record && record->curFreq)
        modeChoice->SetStringSelection(wxString::Format("%f", record->curFreq->freq * unitFactor));
    else
        modeChoice->SetStringSelection("-");
    ShowIntensity();
    if (frame) SetPosition(frame->Get_OptPosition(GetSize().GetWidth(), GetSize().GetHeight()));
    // Until here the handlers and Set_SlidPosition return early, so events raised while the
    // controls are being set up change nothing.
    constructing = 0;
}

// The subscription's callback captures this dialog, so it must be removed before the object is
// gone. The window has to outlive the dialog for that call.
VibDialog::~VibDialog()
{
    if (timer) timer->Stop();
    delete timer;
    if (frame && closing_) frame->UnsubscribeDocClosing(closing_);
}

// Clearing also drops the selection, so callers select an entry again afterwards.
void VibDialog::FillModeChoice()
{
    modeChoice->Clear();
    modeChoice->Append(kxVibModeList(record, unitFactor));
}

void VibDialog::ShowIntensity()
{
    if (record && record->curFreq)
        intensityText->SetValue(wxString::Format("%f", record->curFreq->value2));
    else
        intensityText->SetValue("-");
}

// Builds the frames of one mode from the current controls: step count, maximum amplitude and
// frequency set, with the amplitude taken from the record. An unselected set (-1) counts as set 0.
// It does not redraw; callers do that where needed.
void VibDialog::Calc_VibSteps(int mode)
{
    if (!record || !frame) return;
    frameCount = stepsSpin->GetValue() + 1;
    VibFrames::build(record, frame->helper.get(), mode, frameCount, record->vibAmplitude,
                     matof(maxAmpText->GetValue()), std::max(0, setChoice->GetSelection()), VibDialogActivePrefs(frame));
}

// Shows frame n of the current mode. An n out of range becomes 0, and Notify2 relies on this to
// loop: with 21 frames, 20 + 1 = 21 is past the last index and playback starts over. If no frames
// are built it returns early and leaves vibFrame unchanged.
void VibDialog::Set_VibGeometry(int n)
{
    if (!record || !record->curFreq || !record->curFreq->animSteps) return;
    if (n > frameCount - 1 || n < 0) n = 0;
    record->vibFrame = n;
    record->curGStep = record->curFreq->animSteps->Item(size_t(n));
    // Runs only for a frame whose lowest state bit is clear, and only if both hooks are set and
    // the first one answers true.
    if (record->curGStep && !(record->curGStep->state & 1) && hooks.hasMDModule && hooks.hasMDModule() &&
        hooks.duplexMDBox)
        hooks.duplexMDBox(2, true, record->curStep);
    if (frame) frame->DrawFrame();
    Set_GeomSlid(n);
    if (frame) kxOps(frame).UpdatePickInfo();
}

// Setting these values from code sends no slider or spin event, so this does not call back into
// the handlers.
void VibDialog::Set_GeomSlid(int n)
{
    frameSlider->SetValue(n);
    frameSpin->SetValue(n);
}

// Brings the mode slider, mode list and intensity in line with the record. List positions equal
// mode numbers, so mode 3 is entry 3 and entry 0 stands for no mode.
void VibDialog::Set_SlidPosition(int mode)
{
    if (constructing) return;
    modeSlider->SetValue(mode);
    if (record && record->curFreq) {
        FillModeChoice();
        modeChoice->SetSelection(mode);
    } else {
        modeChoice->SetStringSelection("-");
    }
    ShowIntensity();
}

void VibDialog::Rebuild()
{
    if (record) Calc_VibSteps(record->vibMode);
}

// Needs a non-null record, which VibAction checks first. The build precedes Set_SlidPosition
// because that reads record->curFreq.
void VibDialog::NewMode(int v)
{
    record->vibMode = v;
    Calc_VibSteps(v);
    Set_SlidPosition(v);
}

void VibDialog::VibAction(wxCommandEvent& event)
{
    if (constructing || !record) return;
    switch (event.GetId()) {
    case ID_VIB_PLAY:
        // The maximum amplitude and set choice have no case of their own here, so Play picks up
        // their latest values by rebuilding.
        Rebuild();
        pictureSel = pictureChoice->GetSelection();
        if (pictureSel >= 1 && pictureSel <= 5) {
            // The starting frame is saved here, before the first tick, and Notify2 saves the rest.
            // Starting at frame 5 of 21, it writes 5, then 6 to 20 and 0 to 4, and ends on
            // reaching 5 again.
            saveStart = record->vibFrame;
            saving = 1;
            pictureExt = kPictureExt[pictureSel - 1];
            if (hooks.savePicture) hooks.savePicture(kxStepPlayer::PictureName(record->vibFrame, pictureExt));
        } else {
            saving = 0;
        }
        if (doc) doc->vibShown = true;
        animating = true;
        stopButton->SetDefault();
        timer->Start(period, wxTIMER_CONTINUOUS);
        break;
    case ID_VIB_STOP:
        if (doc) doc->vibShown = false;
        animating = false;
        timer->Stop();
        playButton->SetDefault();
        break;
    case ID_VIB_CLOSE:
        animating = false;
        if (doc) doc->vibShown = false;
        // Puts the record back on its real geometry in place of a vibration frame. curStep counts
        // from 1 while the array counts from 0, and the maximum keeps a curStep of 0 on the first
        // entry.
        if (record->steps) record->curGStep = record->steps->Item(size_t(std::max(0, record->curStep - 1)));
        if (frame) kxOps(frame).UpdatePickInfo();
        Hide();
        break;
    case ID_VIB_MODE_SLIDER: {
        int v = modeSlider->GetValue();
        if (v > record->nVib) v = 1;
        NewMode(v);
        if (frame) frame->DrawFrame();
        break;
    }
    case ID_VIB_SPEED:
        period = kxTimerPeriod(speedSlider->GetValue());
        // A running timer keeps its old interval, so it is restarted to take the new one. When
        // idle, the stored period waits for the next Play.
        if (animating) {
            timer->Stop();
            timer->Start(period, wxTIMER_CONTINUOUS);
        }
        break;
    case ID_VIB_NEXT:
    case ID_VIB_PREV: {
        const bool next = event.GetId() == ID_VIB_NEXT;
        if (animating) timer->Stop();
        int v = record->vibMode + (next ? 1 : -1);
        // Modes wrap at both ends: with 9 modes, Next from 9 gives 1 and Prev from 1 gives 9.
        if (next && v > record->nVib) v = 1;
        if (!next && v < 1) v = record->nVib;
        NewMode(v);
        (next ? nextButton : prevButton)->SetDefault();
        // During playback the next tick draws the new mode; otherwise it has to be drawn here.
        if (animating)
            timer->Start(period, wxTIMER_CONTINUOUS);
        else if (frame)
            frame->DrawFrame();
        break;
    }
    case ID_VIB_FRAME_SLIDER:
        Rebuild();
        record->vibFrame = frameSlider->GetValue();
        animating = record->vibFrame != 0;
        Set_VibGeometry(record->vibFrame);
        break;
    case ID_VIB_AMPLITUDE:
        // The controls count in tenths: 10 is an amplitude of 1.0, and the range 1 to 100 gives
        // 0.1 to 10.0.
        record->vibAmplitude = ampSlider->GetValue() / 10.0;
        ampSpin->SetValue(ampSlider->GetValue());
        Rebuild();
        break;
    case ID_VIB_CHOICE: {
        const int set = std::max(0, setChoice->GetSelection());
        const double factor = kxVibUnitFactor(record->freqSets.Item(size_t(set)), unitChoice->GetSelection());
        if (factor != unitFactor) {
            unitFactor = factor;
            // Refilling the list with the new unit's values loses the selection, so the chosen
            // mode is remembered by position, which does not depend on the unit.
            const int keep = modeChoice->GetSelection();
            FillModeChoice();
            modeChoice->SetSelection(keep);
        }
        if (modeChoice->GetSelection() > 0) record->vibMode = modeChoice->GetSelection();
        Set_SlidPosition(record->vibMode);
        break;
    }
    default:
        break;
    }
}

void VibDialog::VibActionC(wxSpinEvent& event)
{
    if (constructing || !record) return;
    switch (event.GetId()) {
    case ID_VIB_AMPLITUDE_SPIN:
        record->vibAmplitude = ampSpin->GetValue() / 10.0;
        ampSlider->SetValue(ampSpin->GetValue());
        Rebuild();
        break;
    case ID_VIB_STEPS:
        frameCount = stepsSpin->GetValue() + 1;
        frameSlider->SetRange(0, frameCount);
        frameSpin->SetRange(0, frameCount);
        Set_GeomSlid(0);
        Rebuild();
        break;
    case ID_VIB_FRAME_SPIN:
        record->vibFrame = frameSpin->GetValue();
        animating = record->vibFrame != 0;
        if (doc) doc->vibShown = animating;
        Set_VibGeometry(record->vibFrame);
        if (doc) doc->vibShown = false;
        break;
    default:
        break;
    }
}

// Set_VibGeometry runs first, so vibFrame is already wrapped and drawn when it is compared with
// saveStart or used in a picture's name. While saving, returning to the start frame ends the run
// without writing that frame twice. If no frames exist, vibFrame stays at saveStart and saving
// stops on the first tick.
void VibDialog::Notify2(wxTimerEvent&)
{
    if (constructing || !animating || !record) return;
    Set_VibGeometry(record->vibFrame + 1);
    if (!saving) return;
    if (record->vibFrame == saveStart) {
        animating = false;
        timer->Stop();
        Set_VibGeometry(record->vibFrame);
        return;
    }
    if (hooks.savePicture) hooks.savePicture(kxStepPlayer::PictureName(record->vibFrame, pictureExt));
}
