// PSPlotDCC, FIGPlotDCC, XYPlotDCC: the plot devices as widget drawing contexts.
//
// Each is a wxDC whose implementation forwards every drawing call, in logical coordinates and
// unconverted, to the core text writer it owns (PSPlotDC, FIGPlotDC, XYPlotDC), so that code that
// holds a wxDC can draw into a plot export. Destroying the context destroys the writer, which then
// appends its closing lines.
#pragma once

#include "plot/PlotDevices.h"

#include <wx/dc.h>

#include <memory>

class PSPlotDCC : public wxDC {
public:
    // A device bound to no main window, for the class registry only; it is never drawn on.
    PSPlotDCC();
    PSPlotDCC(kxCore* frame, int printMode);
    kxPlotWriter& Writer();

private:
    wxDECLARE_DYNAMIC_CLASS(PSPlotDCC);
};

class FIGPlotDCC : public wxDC {
public:
    FIGPlotDCC();
    FIGPlotDCC(kxCore* frame, int printMode);
    kxPlotWriter& Writer();

private:
    wxDECLARE_DYNAMIC_CLASS(FIGPlotDCC);
};

class XYPlotDCC : public wxDC {
public:
    XYPlotDCC();
    XYPlotDCC(kxCore* frame, int printMode);
    kxPlotWriter& Writer();

private:
    wxDECLARE_DYNAMIC_CLASS(XYPlotDCC);
};
