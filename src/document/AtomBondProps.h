// The atom and bond property dialogs without their widgets: what the fields show when the dialog
// opens, and what pressing "Apply" (atom) or "OK" (bond) writes back. The dialogs themselves
// (AtomBondPropsDialog.cpp) only move these values in and out of their controls.
#pragma once

#include "model/veca.h"

#include <wx/string.h>

class kvo_atom;
class kvo_bond;

// The element table as the atom dialog needs it (a preference set of PrefsData in the program).
class kxElementLookup {
public:
    virtual ~kxElementLookup() = default;
    virtual wxString Symbol(int type) = 0;  // "X" for 0, empty outside 0..109
    virtual double Radius(int type) = 0;
    virtual rgbcolor Color(int type) = 0;
    virtual int Ident(const wxString& text) = 0;  // element type named by a symbol, -1 none
};

// The style entries of the atom dialog: "Hide", "Lines", "Ball&Stick", "mod.Ball&Stick",
// "Spacefill", "Spezial", and the display-style code each writes.
extern const char* const kxAtomStyleNames[6];
extern const int kxAtomStyleCodes[6];

// The texts of the atom dialog's fields.
struct kxAtomFields {
    wxString symbol, label, charge1, charge2;
    wxString pos[3], disp[3], color[3];
    wxString radius;
    int style = -1;  // selected entry, -1 none
};

// What the dialog fixed when it opened.
struct kxAtomShown {
    int step = 0;          // geometry step index (current step - 1)
    int styleIndex = 0;    // the shown style index
    rgbcolor color;        // own colour, or the element colour
    double elemRadius = 0; // E
    double radius = 0;     // R
    kxAtomFields fields;   // the texts put into the fields
};

// Fills the fields for `atom` at geometry step `step`; `recordStyle` is the display style of the
// structure record, used when the atom follows it.
kxAtomShown kxAtomDialogOpen(kvo_atom* atom, int step, int recordStyle, kxElementLookup& elements);

// Writes back what the person changed. A field whose text is as it was shown changes nothing, so
// applying without edits rounds no charge and no position. A symbol that names no element shows
// "Wrong Atomic Symbol!" and keeps the type; every other field is still applied.
void kxAtomDialogApply(kvo_atom* atom, const kxAtomShown& shown, const kxAtomFields& edited,
                       kxElementLookup& elements);

// The type entries of the bond dialog and the codes they write.
extern const char* const kxBondTypeNames[7];
extern const int kxBondTypeCodes[7];
// The entry shown for a bond type code ("Single" for every code not in the table).
int kxBondTypeIndex(int code);

struct kxBondFields {
    int thickness = 100;  // slider value, 10..500 (radius scale x 100)
    bool dynamic = false;
    bool dashed = false, line = false, periodic = false;
    int typeIndex = 0;    // -1 none selected
    bool setColor = false;
};

kxBondFields kxBondDialogOpen(const kvo_bond* bond);
// Writes thickness, dynamic flag, form and type. The colour is chosen by the dialog afterwards.
void kxBondDialogApply(kvo_bond* bond, const kxBondFields& fields);

class PrefsData;

// The element table of a preference set of the program's preferences.
class kxPrefsElements : public kxElementLookup {
public:
    kxPrefsElements(PrefsData* prefs, unsigned set) : prefs_(prefs), set_(set) {}
    wxString Symbol(int type) override;
    double Radius(int type) override;
    rgbcolor Color(int type) override;
    int Ident(const wxString& text) override;

private:
    PrefsData* prefs_;
    unsigned set_;
};
