// The "Print Options" dialog: four switches and the quality, over kxPrintOptions.
#pragma once

#include "print/korvixPrint.h"

class wxWindow;

// Shows the dialog modally with `options` set; on "Print" the choices go back into `options` and
// the result is true, on "Cancel" nothing changes.
bool kxRunPrintOptions(wxWindow* parent, kxPrintOptions& options);

// The progress of a print in the "Printing Progress" window, its four gauges repainted at once,
// since the print blocks the event loop.
class kxPrintProgressWindow : public kxPrintProgress {
public:
    explicit kxPrintProgressWindow(wxWindow* parent);
    ~kxPrintProgressWindow() override;
    void SetRange(Gauge gauge, long range) override;
    void SetValue(Gauge gauge, long value) override;

private:
    class Impl;
    Impl* impl_;
};
