// The line language of output templates: one template line, made of items such as a(xyz), c(m3),
// n(at) or s(text), expanded for one geometry step of a structure.
//
// A line is cut at every ")" into pieces (empty pieces dropped); the first character of a piece is
// its kind, the text after its first "(" its argument. A line of more than two pieces that holds
// "a(" or "e(" anywhere is repeated once per listed atom (atom-line form); any other line is
// written once (whole-line form), where atom items write a block of one line per listed atom.
#pragma once

#include <wx/arrstr.h>
#include <wx/dynarray.h>
#include <wx/string.h>

#include <array>
#include <functional>

#include "model/kvoatom.h"

class cryst;

// What f and u items change; it lasts for one run of a template over all its lines and steps.
struct kxGomState {
    wxString realFormat = "%.10f";   // one real value
    wxString longFormat = "%.10Lf";  // one long-double value (cell quantities)
    double lengthFactor = 1.0;       // Angstrom to the unit of the u item
};

// What one line is expanded for.
struct kxGomInput {
    atomL* atoms = nullptr;                      // in list order
    int step = 0;                                // geometry step index, from 0
    const wxArrayInt* included = nullptr;        // per atom: 1 when it takes part in this step
    const wxArrayInt* speciesTypes = nullptr;    // runs of included atoms of one element
    const wxArrayInt* speciesCounts = nullptr;
    cryst* cell = nullptr;                       // the step's cell; null for a molecule
    std::function<wxString(int)> symbol;         // element symbol of an element number
    // The whole blocks of cells an included atom outside the block is moved by to be written
    // inside it; none when unset.
    std::function<std::array<int, 3>(const kvo_atom*)> wrap;
};

// Expands one template line and appends the text to `out`; f and u items change `state`. A format
// text that is not a single real conversion is refused with a message and changes nothing.
void kxGomLineOut(const wxString& line, const kxGomInput& in, kxGomState& state, wxString& out);

// True when `format` holds exactly one conversion of a real value (with `longReal` one of a long
// double, written with the L modifier) with optional flags, width and precision, besides plain
// text and "%%".
bool kxGomFormatOk(const wxString& format, bool longReal);
