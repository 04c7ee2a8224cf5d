// The potentials dialog without its widgets: the page each kind of potential shows, the checks
// that enable its fields and its Accept button, and the record Accept stores.
#pragma once

#include "document/GulpJob.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <memory>
#include <vector>

struct kxGulpPotField {
    wxString label;
    bool sendsValue = true;     // a change runs the value check
    bool startsEnabled = true;
};

// What the page of one kind holds. A kind without a page has an empty keyword and no fields.
struct kxGulpPotPage {
    int bodies = 0;
    int potIndex = 0;
    wxString keyword;  // shown at the head of the list line
    wxString title;    // first line; empty for the Coulomb page
    wxString formula;  // second line, possibly empty
    wxString note;     // a remark under the first row of fields
    std::vector<kxGulpPotField> fields;     // in storage order
    std::vector<std::vector<int>> rows;     // fields by row, in the order shown
    wxArrayString forms;                    // items of the form choice; empty: none
    wxString variantLabel;                  // the check box; empty: none
    bool cutoffs = false;
    bool energyUnit = true;
    bool correction = false;
    bool options = false;
    bool HasPage() const { return !keyword.empty(); }
};

kxGulpPotPage kxGulpPotPageOf(int bodies, int potIndex);

// The values the person typed and chose, and what the checks enabled.
struct kxGulpPotState {
    std::vector<wxString> values;
    std::vector<bool> enabled;
    wxString inner, outer;
    bool innerEnabled = false;
    int form = 0;
    bool variant = false;
    int energyUnit = 0, correction = 0, scope = 0, bonding = 0;
    bool acceptEnabled = false;
};

// A fresh page: empty fields, their starting states, Accept disabled.
kxGulpPotState kxGulpPotStart(const kxGulpPotPage& page);
// After a change of a field that sends its value, the form or the variant: enables the fields
// that depend on them, then Accept when every field the kind needs holds text. Accept stays
// disabled for a kind without a page and while the inner cut-off is larger than the outer one.
void kxGulpPotValueCheck(const kxGulpPotPage& page, kxGulpPotState& state);
// After a change of a cut-off: the inner field is usable only with an outer cut-off; an inner
// cut-off larger than the outer one disables Accept, else the value check runs.
void kxGulpPotCutoffCheck(const kxGulpPotPage& page, kxGulpPotState& state);
// The record of the potential and its line in the list ("buckingham Na/core O/shel"), with the
// atom types chosen in the GULP dialog (the first `bodies` are taken).
std::unique_ptr<_gulp_pot> kxGulpPotAccept(const kxGulpPotPage& page, const kxGulpPotState& state,
                                           const wxArrayString& atomTypes, wxString* listLine);
