/*
 * Describes the entry page of each GULP potential kind, keeps track of which of its fields are
 * usable and whether the entry may be accepted, and turns a filled page into a potential record. A
 * page is looked up by body count and index, a blank state is made to fit it, the two checks
 * update that state as values change, and accepting copies the state into a _gulp_pot. The
 * functions share nothing but the page and state handed to them, so both must belong to the same
 * kind. The order of a page's fields is also the storage order that kxGulpPotentialLine reads by
 * position; moving a field here changes the GULP line written there.
 */
#include "export/GulpPotForm.h"

#include "import/ImportKit.h"

#include <string>

namespace {

double GulpPotFormNum(const wxString& text) { return kxNumber(std::string_view(text.utf8_str())); }

// A field label; a leading "~" marks a field whose changes run no check, a leading "!" one that
// starts disabled.
kxGulpPotField GulpPotFormF(const char* spec)
{
    // The marks may come in either order and both are stripped. Other leading characters stay, so
    // "!\trho2 (rad):" starts disabled and keeps its tab in the label.
    kxGulpPotField f;
    wxString s(spec);
    while (s.StartsWith("~") || s.StartsWith("!")) {
        if (s[0] == '~') f.sendsValue = false;
        if (s[0] == '!') f.startsEnabled = false;
        s.Remove(0, 1);
    }
    f.label = s;
    return f;
}

wxArrayString Items(std::initializer_list<const char*> items)
{
    wxArrayString a;
    for (const char* s : items) a.Add(s);
    return a;
}

void GulpPotFormFields(kxGulpPotPage& p, std::initializer_list<const char*> specs)
{
    for (const char* s : specs) p.fields.push_back(GulpPotFormF(s));
}

// One row per field, in storage order.
void OneRowEach(kxGulpPotPage& p)
{
    // Rows hold indices into fields, so they arrange the display without touching the storage
    // order.
    for (size_t k = 0; k < p.fields.size(); ++k) p.rows.push_back({int(k)});
}

// Tests for text, not for a number: "0" counts as filled here, although kxGulpPotentialLine may
// still refuse it, as it does for a spring constant of zero. An index past the end counts as not
// filled.
bool Filled(const kxGulpPotState& s, std::initializer_list<int> fields)
{
    for (int k : fields)
        if (size_t(k) >= s.values.size() || s.values[size_t(k)].empty()) return false;
    return true;
}

// Changes the enabled flag only. The text of a disabled field stays in values and is still stored
// by kxGulpPotAccept.
void Enable(kxGulpPotState& s, std::initializer_list<int> fields, bool on)
{
    for (int k : fields)
        if (size_t(k) < s.enabled.size()) s.enabled[size_t(k)] = on;
}

// An empty outer cut-off, or one not above 1e-5, counts as none; the inner one is then not
// compared with it.
bool OuterSet(const kxGulpPotState& s) { return !s.outer.empty() && GulpPotFormNum(s.outer) > 1e-5; }

}  // namespace

// The case number is bodies * 100 + potIndex, the same key kxGulpPotentialLine switches on: two
// bodies with index 4 give 204, Morse. A kind without a case comes back with no keyword, fields or
// rows.
kxGulpPotPage kxGulpPotPageOf(int bodies, int potIndex)
{
    kxGulpPotPage p;
    p.bodies = bodies;
    p.potIndex = potIndex;
    // These flags also fix the layout of the stored record: with cutoffs set, the inner and outer
    // values take positions 0 and 1 and push everything else back by two. Torsion has scope and
    // bonding options but no cut-offs, so its values begin with the form.
    p.cutoffs = bodies == 2 || (bodies == 3 && potIndex >= 0 && potIndex <= 2);
    p.correction = bodies == 2;
    p.options = bodies == 2 || (bodies == 3 && potIndex >= 0 && potIndex <= 2) || (bodies == 4 && potIndex == 0);
    switch (bodies * 100 + potIndex) {
    case 100:
        p.keyword = "spring";
        p.title = "Spring Potential:";
        GulpPotFormFields(p, {"Parameter K2 (energy/Angs**2):", "Parameter K4 (energy/Angs**4):"});
        break;
    case 101:
        p.keyword = "boselfenergy";
        p.title = "Bond Order Selfenergy Potential:";
        GulpPotFormFields(p, {"Parameter Kq (eV):", "Parameter rho (Optional, a.u.):", "Parameter q0 (a.u.):"});
        break;
    case 102:
        p.keyword = "bsm";
        p.title = "BSM Potential:";
        p.forms = Items({"harmonic", "exponential", "single_exponential"});
        GulpPotFormFields(p, {"Parameter K (energy*Angs**-2):", "Parameter r0 (Angs):", "!Parameter rho (Angs**-1):"});
        break;
    case 103:
        p.keyword = "cosh-spring";
        p.title = "Cosh-Spring Potential:";
        GulpPotFormFields(p, {"Parameter K2 (energy/Angs**2):", "Parameter d (Angs):"});
        break;
    case 104:
        p.keyword = "uff1";
        p.title = "UFF1 Potential:";
        GulpPotFormFields(p, {"Parameter r (Angs):", "Parameter x (Angs):", "Parameter theta (Angs):", "Parameter zeta (Angs):",
                   "Parameter D (energy):", "Parameter tor (energy):", "Parameter Koop (energy):",
                   "Parameter Chi (energy):", "Parameter Zeff (a.u.):", "Parameter Thetaoop (Angs):"});
        p.rows = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {8, 9}};
        break;
    case 200:
        p.keyword = "Lennard-Jones";
        p.title = "Lennard-Jones Potential:";
        p.formula = "E=epsilon*((sigma/r)**m - (sigma/r)**n)";
        p.note = "Defaults for m/n are 12/6";
        GulpPotFormFields(p, {"~m:", "~n:", "Parameter epsilon (energy):", "Parameter sigma (Angs):"});
        p.rows = {{0, 1}, {2}, {3}};
        break;
    case 201:
        p.keyword = "Coulomb";
        p.note = "No Parameters to specify here\nDon't forget to check the atomic charges\nin the Element section!";
        p.energyUnit = false;
        p.correction = false;
        break;
    case 202:
        p.keyword = "buckingham";
        p.title = "Buckingham Potential:";
        p.formula = "E=A.exp(-r/rho) - C/r**6";
        GulpPotFormFields(p, {"~Parameter A (energy):", "Parameter rho (Angs):", "Parameter C (energy*Angs**6):"});
        break;
    case 203:
        p.keyword = "general";
        p.title = "General Potential:";
        p.formula = "E=A*exp(-r/rho)/r**m - C/r**n";
        p.note = "Defaults for m/n are 0/6";
        GulpPotFormFields(p, {"~m:", "~n:", "Parameter A:", "Parameter rho:", "Parameter C:"});
        p.rows = {{0, 1}, {2}, {3}, {4}};
        break;
    case 204:
        p.keyword = "morse";
        p.title = "Morse Potential:";
        p.formula = "E=De*((1-exp(-a/(r-r0)))**2 - 1.0)";
        GulpPotFormFields(p, {"Parameter De:", "Parameter a:", "Parameter r0:"});
        break;
    case 205:
        p.keyword = "harmonic";
        p.title = "Harmonic Potential:";
        p.formula = "E= 1/2 K2*(r-r0)**2 + 1/6 K3*(r-r0)**3 + 1/24 K4*(r-r0)**4 -coul*qi*qj/r";
        GulpPotFormFields(p, {"~Parameter r0 (Angs):", "~Parameter coul (optional):", "Parameter K2 (energy*Angs**-2):",
                   "Parameter K3 (optional, energy*Angs**-3):", "Parameter K4 (optional, energy*Angs**-4):"});
        p.rows = {{0, 1}, {2}, {3}, {4}};
        break;
    case 206:
        p.keyword = "sw2";
        p.title = "Stilling-Weber Two-Body Potential:";
        p.variantLabel = "Jiang/Brown Variant";
        GulpPotFormFields(p, {"Parameter A (energy):", "Parameter rho (Angs):", "Parameter B (Angs**4):",
                   "!Parameter Q (a.u.):"});
        break;
    case 300:
        p.keyword = "three-body";
        p.title = "Three-Body Potential:";
        p.forms = Items({"harmonic", "exponential", "vessal", "cosine"});
        GulpPotFormFields(p, {"Parameter K (energy*rad**-2):", "Parameter k3 (optional, energy*rad**-3):",
                   "Parameter k4 (optional, energy*rad**-4):", "Parameter theta0 (rad):", "!Parameter rho1 (rad):",
                   "!\trho2 (rad):", "!Parameter rmax13:", "!\trmin13 (optional):", "Parameter rmax23:",
                   "\trmin23 (optional):"});
        p.rows = {{0}, {1}, {2}, {3}, {4, 5}, {6, 7}, {8, 9}};
        break;
    case 301:
        p.keyword = "exponential";
        p.title = "Exponential Three-Body Potential:";
        GulpPotFormFields(p, {"Parameter K (energy):", "Parameter rho1 (Angs**-1):", "Parameter rho2 (Angs**-1):",
                   "Parameter rho3 (Angs**-1):", "Parameter rmax13:", "\trmin13 (optional):", "Parameter rmax23:",
                   "\trmin23 (optional):"});
        p.rows = {{0}, {1}, {2}, {3}, {4, 5}, {6, 7}};
        break;
    case 302:
        p.keyword = "sw3";
        p.title = "Stilling-Weber Three-Body Potential:";
        p.variantLabel = "Jiang/Brown Variant";
        GulpPotFormFields(p, {"Parameter K (energy):", "Parameter theta0 (Angs):", "Parameter rho1 (Angs):",
                   "Parameter rho2 (Angs):", "Parameter rmax13:", "\trmin13 (optional):", "Parameter rmax23:",
                   "\trmin23 (optional):", "!Parameter Q (a.u.):"});
        // Q is shown after rho2 but stored last.
        p.rows = {{0}, {1}, {2}, {3}, {8}, {4, 5}, {6, 7}};
        break;
    case 400:
        p.keyword = "torsion";
        p.title = "Torsion Potential:";
        p.forms = Items({"default", "esff"});
        p.variantLabel = "Dreiding";
        GulpPotFormFields(p, {"Parameter K(K1 in esff) (energy):", "Parameter n:", "Parameter phi0(K2 in esff):",
                   "Parameter rmax12:", "\trmax23:", "Parameter rmax34:", "\trmax41:"});
        p.rows = {{0}, {1}, {2}, {3, 4}, {5, 6}};
        break;
    default:
        break;
    }
    // Pages that gave no rows of their own get one field per row; without fields, as for Coulomb,
    // the rows stay empty.
    if (p.rows.empty()) OneRowEach(p);
    return p;
}

// Values and enabled flags get one entry per field, in field order, as the index lists in
// kxGulpPotValueCheck expect.
kxGulpPotState kxGulpPotStart(const kxGulpPotPage& page)
{
    kxGulpPotState s;
    s.values.assign(page.fields.size(), wxString());
    for (const kxGulpPotField& f : page.fields) s.enabled.push_back(f.startsEnabled);
    return s;
}

void kxGulpPotValueCheck(const kxGulpPotPage& page, kxGulpPotState& s)
{
    if (!page.HasPage()) {
        s.acceptEnabled = false;
        return;
    }
    // Starts from the present setting because one path below, a field count without a rule, must
    // leave it unchanged.
    bool accept = s.acceptEnabled;
    switch (page.bodies * 100 + page.potIndex) {
    case 102:  // bsm
        Enable(s, {2}, s.form != 0);
        // The harmonic form (0) needs K and r0; both exponential forms need rho as well.
        accept = Filled(s, {0, 1}) && (s.form == 0 || Filled(s, {2}));
        break;
    case 300:  // three-body, by form
        // Each of the three branches sets all fields except K (0) and theta0 (3), which stay
        // enabled throughout. Whatever the previous form switched off is therefore set anew when
        // the form changes.
        if (s.form == 0) {
            Enable(s, {1, 2, 6, 7, 8, 9}, true);
            Enable(s, {4, 5}, false);
            accept = Filled(s, {0, 3});
        } else if (s.form == 1 || s.form == 2) {
            Enable(s, {1, 2, 7, 9}, false);
            Enable(s, {4, 5, 6, 8}, true);
            accept = Filled(s, {0, 3, 4, 5, 6, 8});
        } else {
            Enable(s, {1, 2, 4, 5, 6, 7, 8, 9}, false);
            accept = Filled(s, {0, 3});
        }
        break;
    case 400:  // torsion
        // Only the esff form (1) insists on field 2, which then holds K2; in the default form phi0
        // may stay empty.
        accept = s.form == 1 ? Filled(s, {0, 1, 2, 3, 4, 5, 6}) : Filled(s, {0, 1, 3, 4, 5, 6});
        break;
    case 206:  // sw2
        Enable(s, {3}, s.variant);
        accept = Filled(s, {0, 1, 2}) && (!s.variant || Filled(s, {3}));
        break;
    case 302:  // sw3
        Enable(s, {8}, s.variant);
        // Fields 5 and 7, the optional inner distances, are not asked for. The outer cut-off must
        // have text, and Q (8) counts only for the variant.
        accept = Filled(s, {0, 1, 2, 4, 6}) && !s.outer.empty() && (!s.variant || Filled(s, {8}));
        break;
    default: {
        const size_t n = page.fields.size();
        // Eight fields is the exponential three-body page and none is Coulomb: both are accepted
        // whatever the fields hold. Pages of one to five fields need text in every one.
        if (n == 0 || n == 8)
            accept = true;
        else if (n <= 5) {
            accept = true;
            for (const wxString& v : s.values) accept = accept && !v.empty();
        }
        break;  // any other count (UFF1) leaves Accept as it is
    }
    }
    // A potential whose inner cut-off lies beyond its outer one cannot be stored.
    if (page.cutoffs && OuterSet(s) && GulpPotFormNum(s.inner) > GulpPotFormNum(s.outer)) accept = false;
    s.acceptEnabled = accept;
}

// For a change of either cut-off. The inner one is usable only while an outer one is set. With
// inner 6 and outer 5 accepting is switched off; raising the outer to 7 runs the full value check,
// which can allow it again. Equal cut-offs pass.
void kxGulpPotCutoffCheck(const kxGulpPotPage& page, kxGulpPotState& s)
{
    if (!OuterSet(s)) {
        s.innerEnabled = false;
        return;
    }
    s.innerEnabled = true;
    if (GulpPotFormNum(s.inner) > GulpPotFormNum(s.outer))
        s.acceptEnabled = false;
    else
        kxGulpPotValueCheck(page, s);
}

// Copies the state without looking at acceptEnabled, so the caller must have checked that first.
std::unique_ptr<_gulp_pot> kxGulpPotAccept(const kxGulpPotPage& page, const kxGulpPotState& s,
                                           const wxArrayString& atomTypes, wxString* listLine)
{
    auto pot = std::make_unique<_gulp_pot>();
    pot->bodies = page.bodies;
    pot->potIndex = page.potIndex;
    // Counts the fields and cut-offs but not the form or variant entry: sw3 gives 9 + 2 = 11 while
    // values holds 12.
    pot->valueCount = int(page.fields.size());
    if (page.cutoffs) {
        pot->values.push_back(s.inner);
        pot->values.push_back(s.outer);
        pot->valueCount += 2;
    }
    // Options are a flat list of code and value pairs. Unit and correction are stored even when 0,
    // which OptionWord turns into no word; scope and bonding are left out when nothing is chosen.
    if (page.energyUnit) pot->options.insert(pot->options.end(), {GULP_POTOPT_ENERGY_UNIT, s.energyUnit});
    if (page.correction) pot->options.insert(pot->options.end(), {GULP_POTOPT_CUT_CORRECTION, s.correction});
    if (page.options && s.scope > 0) pot->options.insert(pot->options.end(), {GULP_POTOPT_SCOPE, s.scope});
    if (page.options && s.bonding > 0) pot->options.insert(pot->options.end(), {GULP_POTOPT_BONDING, s.bonding});
    // The form goes before the variant and both before the fields: torsion has them at 0 and 1 and
    // its K at 2. For sw3, Q is field 8 and lands at 2 + 1 + 8 = 11, where kxGulpPotentialLine
    // reads it. Keep the suffixes, since that function compares the torsion variant with the whole
    // text "1 CB".
    if (!page.forms.empty()) pot->values.push_back(wxString::Format("%d CH", s.form));
    if (!page.variantLabel.empty()) pot->values.push_back(wxString::Format("%d CB", s.variant ? 1 : 0));
    for (size_t k = 0; k < page.fields.size(); ++k) pot->values.push_back(k < s.values.size() ? s.values[k] : "");
    wxString line = page.keyword + " ";
    for (int k = 0; k < page.bodies; ++k) {
        // The record gets exactly one type per body, empty where the caller gave too few. Types A
        // and B on the Morse page make the list line "morse A B".
        const wxString type = size_t(k) < atomTypes.size() ? atomTypes[size_t(k)] : wxString();
        pot->atomTypes.push_back(type);
        line += (k > 0 ? " " : "") + type;
    }
    if (listLine) *listLine = line;
    return pot;
}
