/*
 * Lets the user step through or play the geometry steps of one document. Button, slider, checkbox
 * and Enter events go to StepAction, spin changes to StepActionC and timer ticks to Notify2. A
 * step chosen by hand goes through Set_StepGeometry, which first copies three of the boxes into
 * the player; the player's onShown callback moves the step slider and spin control in turn. The
 * handlers share busy and record and do nothing while the first is nonzero or the second is null.
 * The timer is started only where player.playing is true.
 */
#include "analysis/gui/MStepDialog.h"

#include "analysis/VibFrames.h"
#include "document/Korvix_molecule.h"
#include "document/kxFrameOps.h"
#include "model/MolHelp.h"
#include "model/mol.h"
#include "view/gui/kxViewHost.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <algorithm>

// The initialisers read the constructor's parameters, not the members of the same name, so the
// player can be built from doc although that member is declared after it. Without a frame the
// dialog has no parent window; without a document record is null and the handlers return at once.
MStepDialog::MStepDialog(kxViewHost* frame, KorvixMolecule* doc, const wxString& title)
    : wxDialog(frame ? frame->HostWindow() : nullptr, wxID_ANY, title), player(frame, doc, doc ? doc->CurMol() : nullptr),
      doc(doc), frame(frame), record(doc ? doc->CurMol() : nullptr)
{
    timer = new wxTimer(this, wxID_ANY);
    // A player without steps still counts as one here, because the spin control runs from 1 to n
    // and its upper limit must not fall below the lower.
    const int n = std::max(1, player.StepCount());
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, wxID_ANY, "Step Number"), 0, wxALIGN_CENTER | wxALL, 2);
    auto* row2 = new wxBoxSizer(wxHORIZONTAL);
    stepSlider = new wxSlider(this, ID_MSTEP_STEP_SLIDER, 1, 1, std::max(2, n), wxDefaultPosition, wxSize(130, -1),
                              wxSL_HORIZONTAL | wxSL_LABELS, wxDefaultValidator, "Step Nr.");
    stepSlider->SetTickFreq(10);
    row2->Add(stepSlider, 0, wxALL, 5);
    stepSpin = new wxSpinCtrl(this, ID_MSTEP_STEP_SPIN, "1", wxDefaultPosition, wxDefaultSize,
                              wxSP_ARROW_KEYS | wxSP_WRAP | wxTE_PROCESS_ENTER, 1, n, 1);
    row2->Add(stepSpin, 0, wxALL, 2);
    column->Add(row2);
    column->Add(new wxStaticText(this, wxID_ANY, "Speed (fps)"), 0, wxALIGN_CENTER | wxALL, 0);
    auto* row4 = new wxBoxSizer(wxHORIZONTAL);
    // Integer division turns the timer period in milliseconds into frames per second, for example
    // 100 ms into 10. The period must not be 0, and only 48 to 1000 ms gives a rate within the 1
    // to 20 of both speed controls.
    const int fps = 1000 / player.interval;
    speedSlider = new wxSlider(this, ID_MSTEP_SPEED_SLIDER, fps, 1, 20, wxDefaultPosition, wxSize(130, -1),
                               wxSL_HORIZONTAL | wxSL_LABELS, wxDefaultValidator, "Speed");
    speedSlider->SetTickFreq(2);
    speedSlider->SetPageSize(1);
    row4->Add(speedSlider, 0, wxALL, 5);
    speedSpin = new wxSpinCtrl(this, ID_MSTEP_SPEED_SPIN, wxString::Format("%d", fps), wxDefaultPosition,
                               wxDefaultSize, wxSP_ARROW_KEYS | wxTE_PROCESS_ENTER, 1, 20, fps);
    row4->Add(speedSpin, 0, wxALL, 2);
    column->Add(row4);

    auto* row5 = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* right = new wxBoxSizer(wxVERTICAL);
    // Hands the button back so that it can be kept in a member; the dialog is its parent window
    // and deletes it.
    auto button = [this](wxBoxSizer* side, int id, const char* label) {
        auto* b = new wxButton(this, id, label);
        side->Add(b, 0, wxALL, 4);
        return b;
    };
    auto box = [this](wxBoxSizer* side, int id, const char* label, bool on) {
        auto* b = new wxCheckBox(this, id, label);
        b->SetValue(on);
        side->Add(b, 0, wxALL, 2);
        return b;
    };
    playButton = button(left, ID_MSTEP_PLAY, "Play");
    firstButton = button(left, ID_MSTEP_FIRST, "First");
    nextButton = button(left, ID_MSTEP_NEXT, "Next");
    ignoreFirstBox = box(left, ID_MSTEP_IGNORE_FIRST, "Ignore First Step", false);
    // The box starts as the reverse of noBonds. Its handler flips the flag without reading the
    // box, so the two have to agree from the start. With no record it is ticked.
    showBondsBox = box(left, ID_MSTEP_SHOW_BONDS, "Show Bonds", !(record && record->noBonds));
    stopAtEndBox = box(left, wxID_ANY, "Stop at End", false);
    generateBondsBox = box(left, wxID_ANY, "Generate Bonds", false);
    // Ticked, the step on show gets its bonds at once, not only the next one.
    generateBondsBox->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
        // Set_StepGeometry reads the boxes first, so the player already knows the new tick when it
        // shows the step again.
        if (record && generateBondsBox->GetValue()) Set_StepGeometry(unsigned(record->curStep));
        event.Skip();
    });
    const wxString pictures[] = {"---", "as BMP", "as JPEG", "as PNG", "as PPM", "as PCX"};
    pictureChoice = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 6, pictures);
    pictureChoice->SetSelection(0);
    // The choice stays locked until SetIdle(true) or the end of a series enables it. Its index is
    // what Play hands to StartSeries.
    pictureChoice->Disable();
    left->Add(pictureChoice, 0, wxALL, 5);
    stopButton = button(right, ID_MSTEP_STOP, "Stop");
    lastButton = button(right, ID_MSTEP_LAST, "Last");
    prevButton = button(right, ID_MSTEP_PREV, "Prev");
    trackAtomsBox = box(right, ID_MSTEP_TRACK_ATOMS, "Track Atoms", record && record->trackAtoms);
    dontFlipBox = box(right, ID_MSTEP_DONT_FLIP, "Dont Flip", record && record->useFlipPos != 0);
    bounceBackBox = box(right, wxID_ANY, "Bounce Back", false);
    dynamicBondsBox = box(right, ID_ALL_BONDS_DYNAMIC, "All Bonds Dynamic", false);
    row5->Add(left);
    row5->Add(right);
    column->Add(row5);
    column->Add(new wxButton(this, ID_MSTEP_CLOSE, "Close"), 0, wxALIGN_CENTER | wxALL, 5);
    SetSizer(column);
    column->Fit(this);
    column->SetSizeHints(this);

    // Moving the controls from this callback does not start another round, because SetValue on a
    // slider or spin control sends no slider or spin event.
    player.onShown = [this](int step) { Set_SlidPosition(step); };
    // The controls' events travel up to the dialog and are sorted there by id. Enter in a spin
    // control arrives as wxEVT_TEXT_ENTER in StepAction, while its arrows send wxEVT_SPINCTRL to
    // StepActionC, so both methods handle the two spin ids.
    Bind(wxEVT_BUTTON, &MStepDialog::StepAction, this);
    Bind(wxEVT_SLIDER, &MStepDialog::StepAction, this);
    Bind(wxEVT_CHECKBOX, &MStepDialog::StepAction, this);
    Bind(wxEVT_TEXT_ENTER, &MStepDialog::StepAction, this);
    Bind(wxEVT_SPINCTRL, &MStepDialog::StepActionC, this);
    Bind(wxEVT_TIMER, &MStepDialog::Notify2, this);
    // Only the closing of this dialog's own document counts. The player holds its own pointers to
    // the document and record, so they are cleared as well. Destroy deletes a top-level window
    // later, from the event loop, so the callback can still finish.
    if (frame)
        closing_ = frame->SubscribeDocClosing([this](KorvixMolecule* closing) {
            if (!closing || closing != this->doc) return;
            // The timer stops before the dialog lets go of the document its ticks would show.
            timer->Stop();
            player.playing = false;
            Hide();
            this->doc = nullptr;
            this->record = nullptr;
            player.doc = nullptr;
            player.record = nullptr;
            Destroy();
        });
    if (frame) SetPosition(frame->Get_OptPosition(GetSize().GetWidth(), GetSize().GetHeight()));
    // busy starts at 1, so events raised while the controls are being built do nothing; from here
    // on the handlers may act.
    busy = 0;
}

// A wxTimer is not a window, so it is not deleted with the dialog's child controls. The
// subscription has to end too, because its callback holds a pointer to this dialog.
MStepDialog::~MStepDialog()
{
    if (timer) timer->Stop();
    delete timer;
    if (frame && closing_) frame->UnsubscribeDocClosing(closing_);
}

// The slider's page size grows with the width of the range, and each limit must be exceeded: 1 to
// 500 has width 499 and pages by 10, while 1 to 51 has width 50 and still pages by 1.
void MStepDialog::Set_StepSliderRange(int min, int max)
{
    // A slider needs two values to move between; the spin control takes the range as it is.
    stepSlider->SetRange(min, std::max(min + 1, max));
    stepSpin->SetRange(min, max);
    const int width = max - min;
    stepSlider->SetPageSize(width > 1000 ? 20 : width > 100 ? 10 : width > 50 ? 5 : 1);
}

// The upper limit is applied first and the lower one last, so a player without steps still gives
// 1. With 10 steps, 12 becomes 10 and 0 becomes 1.
void MStepDialog::Set_SlidPosition(int step)
{
    const int n = player.StepCount();
    step = std::max(1, std::min(step, n));
    stepSlider->SetValue(step);
    stepSpin->SetValue(step);
}

// The player works on its own copies of these switches, so this must run before it shows a step or
// handles a tick.
void MStepDialog::ReadSwitches()
{
    player.bounceBack = bounceBackBox->GetValue();
    player.stopAtEnd = stopAtEndBox->GetValue();
    player.generateBonds = generateBondsBox->GetValue();
}

void MStepDialog::Set_StepGeometry(unsigned step)
{
    if (!record) return;
    ReadSwitches();
    player.Set_StepGeometry(step);
}

// Stop is enabled exactly when Play is not. "Stop at End" is missing from the list, so it can be
// changed during play, and Notify2 picks it up at the next tick.
void MStepDialog::SetIdle(bool idle, bool withFlip)
{
    stopButton->Enable(!idle);
    playButton->Enable(idle);
    pictureChoice->Enable(idle);
    for (wxCheckBox* b : {trackAtomsBox, ignoreFirstBox, dynamicBondsBox, showBondsBox, bounceBackBox, generateBondsBox})
        b->Enable(idle);
    if (withFlip) dontFlipBox->Enable(idle);
}

// The flag is cleared along with the timer, so that Notify2 turns down a tick that is already
// waiting. Callers set the controls themselves through SetIdle.
void MStepDialog::StopPlaying()
{
    if (!player.playing) return;
    player.playing = false;
    timer->Stop();
}

// Gives a running timer the new period at once. When nothing is playing, the new interval waits
// for the next Play.
void MStepDialog::Restart()
{
    if (!player.playing) return;
    timer->Stop();
    timer->Start(player.interval, wxTIMER_CONTINUOUS);
}

// The step buttons end playback and restore the idle controls before they show a step, whereas the
// sliders and switches leave playback running. record->curStep counts from 1.
void MStepDialog::StepAction(wxCommandEvent& event)
{
    if (busy || !record) return;
    const int n = player.StepCount();
    switch (event.GetId()) {
    case ID_MSTEP_PLAY:
        // The timer rests while the series is prepared. playing is set before it starts again,
        // because Notify2 ignores ticks without that flag.
        timer->Stop();
        pictureSel = pictureChoice->GetSelection();
        player.dynamicBonds = dynamicBondsBox->GetValue();
        if (pictureSel >= 1) {
            stopButton->SetDefault();
            Refresh();
        }
        player.StartSeries(pictureSel);
        SetIdle(false);
        player.playing = true;
        timer->Start(player.interval, wxTIMER_CONTINUOUS);
        break;
    case ID_MSTEP_STOP:
        StopPlaying();
        SetIdle(true);
        playButton->SetDefault();
        Set_StepGeometry(unsigned(record->curStep - 1));
        break;
    case ID_MSTEP_FIRST:
        StopPlaying();
        player.dynamicBonds = dynamicBondsBox->GetValue();
        SetIdle(true);
        lastButton->SetDefault();
        Set_StepGeometry(1);
        break;
    case ID_MSTEP_LAST:
        StopPlaying();
        player.dynamicBonds = dynamicBondsBox->GetValue();
        // "Dont Flip" keeps whatever state it has here; the other calls of SetIdle switch it too.
        SetIdle(true, false);
        firstButton->SetDefault();
        Set_StepGeometry(unsigned(n));
        break;
    case ID_MSTEP_NEXT:
        if (player.playing) {
            StopPlaying();
            SetIdle(true);
        }
        // The box is read directly, since the player's copy is only as fresh as the last
        // ReadSwitches.
        if (stopAtEndBox->GetValue() && record->curStep == n) break;
        player.dynamicBonds = dynamicBondsBox->GetValue();
        nextButton->SetDefault();
        Set_StepGeometry(unsigned(record->curStep + 1));
        break;
    case ID_MSTEP_PREV: {
        if (player.playing) {
            StopPlaying();
            SetIdle(true);
        }
        if (stopAtEndBox->GetValue() && record->curStep == player.FirstPlayable()) break;
        player.dynamicBonds = dynamicBondsBox->GetValue();
        int step = record->curStep - 1;
        // Going back from step 1 wraps round to the last one: with 20 steps, 1 gives 0 and so 20.
        if (step < 1) step = n;
        prevButton->SetDefault();
        Set_StepGeometry(unsigned(step));
        break;
    }
    case ID_MSTEP_CLOSE:
        StopPlaying();
        SetIdle(true);
        // The dialog lives on while hidden, so playback is ended and the controls are idle when it
        // is shown again.
        Hide();
        break;
    case ID_MSTEP_STEP_SLIDER:
        stepSpin->SetValue(stepSlider->GetValue());
        Set_StepGeometry(unsigned(stepSlider->GetValue()));
        dontFlipBox->Enable();
        break;
    case ID_MSTEP_SPEED_SLIDER:
        // The control holds frames per second, but the timer needs the time between ticks. Restart
        // then applies it to a running timer.
        player.interval = kxTimerPeriod(speedSlider->GetValue());
        speedSpin->SetValue(speedSlider->GetValue());
        Restart();
        dontFlipBox->Enable();
        break;
    case ID_MSTEP_STEP_SPIN:
        stepSlider->SetValue(stepSpin->GetValue());
        Set_StepGeometry(unsigned(stepSpin->GetValue()));
        dontFlipBox->Enable();
        break;
    case ID_MSTEP_SPEED_SPIN:
        player.interval = kxTimerPeriod(speedSpin->GetValue());
        speedSlider->SetValue(speedSpin->GetValue());
        Restart();
        dontFlipBox->Enable();
        break;
    case ID_MSTEP_IGNORE_FIRST:
        player.ignoreFirst = !player.ignoreFirst;
        Set_StepGeometry(unsigned(record->curStep));
        dontFlipBox->Enable();
        break;
    case ID_MSTEP_SHOW_BONDS:
        record->noBonds = !record->noBonds;
        if (frame) kxOps(frame).Adjust_Menus();
        if (record->noBonds) {
            if (record->curGStep && frame && frame->helper)
                frame->helper->Clear_Bonds(record->curGStep->bonds.get(), false, nullptr);
        } else if (record->steps) {
            // The state is set on every step, not only on the one in view, because noBonds holds
            // for the whole record.
            for (_gstep* s : *record->steps) s->state = 1;
        }
        Set_StepGeometry(unsigned(record->curStep));
        break;
    case ID_MSTEP_DONT_FLIP:
        kxSetFlipPositions(record, record->useFlipPos == 0);
        Set_StepGeometry(unsigned(record->curStep));
        break;
    case ID_MSTEP_TRACK_ATOMS:
        record->trackAtoms = !record->trackAtoms;
        Set_StepGeometry(unsigned(record->curStep));
        dontFlipBox->Enable();
        break;
    case ID_ALL_BONDS_DYNAMIC:
        player.dynamicBonds = dynamicBondsBox->GetValue();
        break;
    default:
        break;
    }
}

void MStepDialog::StepActionC(wxSpinEvent& event)
{
    if (busy || !record) return;
    // busy shuts out StepAction, Notify2 and a nested call of this method while the step is shown,
    // should that let further events through. Every path below has to reach the matching
    // decrement.
    ++busy;
    const int n = player.StepCount();
    if (event.GetId() == ID_MSTEP_STEP_SPIN) {
        int v = stepSpin->GetValue();
        // With the first step ignored the lowest value is 2, so the spin control wrapping from the
        // last step to 1 ends on 2.
        if (unsigned(v) <= 1 && player.ignoreFirst) {
            v = 2;
            stepSpin->SetValue(2);
        } else if (v > n) {
            v = n;
            stepSpin->SetValue(n);
        }
        stepSlider->SetValue(v);
        Set_StepGeometry(unsigned(v));
        dontFlipBox->Enable();
    } else if (event.GetId() == ID_MSTEP_SPEED_SPIN) {
        player.interval = kxTimerPeriod(speedSpin->GetValue());
        speedSlider->SetValue(speedSpin->GetValue());
        Restart();
        dontFlipBox->Enable();
    }
    --busy;
}

void MStepDialog::Notify2(wxTimerEvent&)
{
    // A tick can still be waiting when playback stops or the document closes, so the state is
    // tested again here.
    if (busy || !player.playing || !record) return;
    timer->Stop();
    ReadSwitches();
    const kxStepPlayer::Tick tick = player.Notify();
    if (tick == kxStepPlayer::Tick::SeriesDone) {
        for (wxWindow* w : {static_cast<wxWindow*>(pictureChoice), static_cast<wxWindow*>(bounceBackBox),
                            static_cast<wxWindow*>(trackAtomsBox), static_cast<wxWindow*>(showBondsBox),
                            static_cast<wxWindow*>(ignoreFirstBox), static_cast<wxWindow*>(dynamicBondsBox)})
            w->Enable();
        dontFlipBox->Disable();
    }
    // The period runs from the end of this tick's work; a halt at the end leaves the timer stopped.
    if (player.playing && tick != kxStepPlayer::Tick::HaltAtEnd) timer->Start(player.interval, wxTIMER_CONTINUOUS);
}
