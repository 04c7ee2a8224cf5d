// The rows of the Atom Preferences dialog: the element table as texts, one row of twelve columns
// per element, edited one row at a time. The dialog (AtomPrefDial) shows the rows and its edit
// fields; these functions do what its buttons ask.
#pragma once

#include "preferences/PrefsData.h"

#include <wx/string.h>

#include <array>
#include <vector>

class AtomPrefs;
class mol;

// Columns, in list order.
enum AtomPrefColumn {
    COL_SYMBOL = 0,   // "Atom"
    COL_RADIUS,       // "r(A)"
    COL_ANGLE,        // "w(Grad)"
    COL_RED,          // "R"
    COL_GREEN,        // "G"
    COL_BLUE,         // "B"
    COL_MASS,         // "Mass"
    COL_BONDDEF,      // "BondDef"
    COL_CHARGE,       // "Charge"
    COL_DEFOX,        // "DefOx"
    COL_EN,           // "EN"
    COL_NAME,         // "Full Name"
    ATOMPREF_COLUMNS
};
using AtomPrefRow = std::array<wxString, ATOMPREF_COLUMNS>;

// Headings and widths (pixels) of the list's columns.
struct AtomPrefHeading {
    const char* text;
    int width;
};
extern const AtomPrefHeading atomPrefHeadings[ATOMPREF_COLUMNS];

// The rows of elements 0 to 109 of set `set`, in the texts the list shows ("X" and "ghost" for 0).
std::vector<AtomPrefRow> AtomPref_Rows(const PrefsData& prefs, unsigned set);

// Accept Changes: takes the edit fields (`fields`, in column order) into `row`. A number field that
// is empty or not a number is refused with its own message and its column keeps its text; the
// others are taken as typed. The full name is taken as it is; the symbol not at all.
void AtomPref_Accept(AtomPrefRow& row, const AtomPrefRow& fields);

// Apply: every row into the element table of set `set` (numbers by matof; the modified radius
// stays), and the symbol, radius and colour of each element into `current`, the current
// structure record of the active document, when there is one.
void AtomPref_Apply(const std::vector<AtomPrefRow>& rows, PrefsData& prefs, unsigned set, mol* current);

// Save: the rows' texts as they stand, one element line each, through the element-file writer.
bool AtomPref_Save(const std::vector<AtomPrefRow>& rows, AtomPrefs& prefs);

// Color: lets the person choose the colour of element `element` of set `set`; on OK the three
// texts ("%.2f" of each byte / 255) go to `red`, `green`, `blue`. False when cancelled.
bool AtomPref_ChooseColour(const PrefsData& prefs, unsigned set, int element, wxString* red, wxString* green,
                           wxString* blue);
