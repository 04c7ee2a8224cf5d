/*
 * Asks for the print options in a modal dialog and shows the progress of a running print in a
 * second window. The dialog works on the caller's kxPrintOptions through pointers and writes to it
 * only after "Print". The progress window is painted by direct Update calls, and SetValue drops
 * calls that come too soon after the last repaint. Values are clamped to the range SetRange last
 * gave the gauge, 1000 at the start.
 */
#include "print/gui/PrintOptionsDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <chrono>

bool kxRunPrintOptions(wxWindow* parent, kxPrintOptions& options)
{
    wxDialog dlg(parent, wxID_ANY, "Print Options");
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* boxes = new wxBoxSizer(wxVERTICAL);
    // Ties a label to its field in `options` and to its check box. The same table fills the boxes
    // and reads them back, so a new switch needs just one more row.
    struct Switch {
        const char* label;
        bool* value;
        wxCheckBox* box;
    } switches[] = {
        {"Perspective", &options.perspective, nullptr},
        {"Shaded Balls", &options.shadedBalls, nullptr},
        {"Reduced Radii", &options.reducedRadii, nullptr},
        {"Fill Iso", &options.fillIso, nullptr},
    };
    for (Switch& s : switches) {
        s.box = new wxCheckBox(&dlg, wxID_ANY, s.label);
        s.box->SetValue(*s.value);
        boxes->Add(s.box, 0, wxALL, 5);
    }
    row->Add(boxes);
    wxArrayString qualities;
    for (const char* q : kxPrintOptions::kQualityLabels) qualities.Add(q);
    auto* quality = new wxRadioBox(&dlg, wxID_ANY, "Quality", wxDefaultPosition, wxDefaultSize, qualities, 1,
                                   wxRA_SPECIFY_COLS);
    // The labels went in by the order of kQualityLabels, so the row number is qualityIndex itself:
    // row 2 is "High EPS".
    quality->SetSelection(options.qualityIndex);
    row->Add(quality, 0, wxALL, 5);
    top->Add(row);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(&dlg, wxID_OK, "Print"), 0, wxALL, 5);
    buttons->Add(new wxButton(&dlg, wxID_CANCEL, "Cancel"), 0, wxALL, 5);
    top->Add(buttons, 0, wxALIGN_CENTER);
    dlg.SetSizerAndFit(top);
    if (dlg.ShowModal() != wxID_OK) return false;
    for (Switch& s : switches) *s.value = s.box->GetValue();
    options.qualityIndex = quality->GetSelection();
    return true;
}

class kxPrintProgressWindow::Impl {
public:
    explicit Impl(wxWindow* parent) : dialog(parent, wxID_ANY, "Printing Progress")
    {
        auto* box = new wxBoxSizer(wxVERTICAL);
        const char* labels[4] = {"Generating", "Processing", "Sorting", "Writing"};
        for (int i = 0; i < 4; ++i) {
            box->Add(new wxStaticText(&dialog, wxID_ANY, labels[i]), 0, wxALL, 5);
            gauges[i] = new wxGauge(&dialog, wxID_ANY, 1000, wxDefaultPosition, wxSize(200, 30), wxGA_HORIZONTAL);
            box->Add(gauges[i], 0, wxALL, 5);
        }
        dialog.SetSizerAndFit(box);
        dialog.Show();
        dialog.Update();
    }
    wxDialog dialog;
    wxGauge* gauges[4] = {};
    std::chrono::steady_clock::time_point shown;  // the last repaint of a gauge
};

kxPrintProgressWindow::kxPrintProgressWindow(wxWindow* parent) : impl_(new Impl(parent)) {}

kxPrintProgressWindow::~kxPrintProgressWindow()
{
    // The gauges are children of the dialog, which is a member of Impl, so the delete takes them
    // down too.
    impl_->dialog.Hide();
    delete impl_;
}

void kxPrintProgressWindow::SetRange(Gauge gauge, long range)
{
    // A range of 0 becomes 1, so that the gauge never gets an empty range.
    impl_->gauges[gauge]->SetRange(int(std::max(1L, range)));
}

void kxPrintProgressWindow::SetValue(Gauge gauge, long value)
{
    wxGauge* g = impl_->gauges[gauge];
    const int v = int(std::min<long>(std::max(0L, value), g->GetRange()));
    // A print reports each of its pieces; repainting the gauge for each would cost more than the
    // print. A few repaints a second show the progress, and the full gauge always shows.
    const auto now = std::chrono::steady_clock::now();
    // With a range of 500, a value of 700 was clamped to 500 and so skips the wait. One time
    // serves all four gauges: a repaint of one holds back the others too.
    if (v < g->GetRange() && now - impl_->shown < std::chrono::milliseconds(200)) return;
    impl_->shown = now;
    g->SetValue(v);
    g->Update();
}
