/*
 * Turns one set of the element table into rows of text for editing and takes the edited rows back.
 * AtomPref_Rows formats the stored values, and AtomPref_Accept merges typed fields into one row
 * without touching the table. From there the rows go two separate ways: AtomPref_Apply parses them
 * into PrefsData and the current structure, while AtomPref_Save hands the texts to the file
 * writer. Neither calls the other, so applying leaves the file alone and saving leaves the table
 * alone. A row carries no element number; its position in the vector is the element.
 */
#include "preferences/AtomPrefRows.h"

#include "base/kxUi.h"
#include "model/AddHelp.h"
#include "model/mol.h"
#include "preferences/AtomPrefs.h"
#include "preferences/OptionsTake.h"

#include <cmath>

// Entries stand in AtomPrefColumn order, so a new column needs its heading at the same position.
const AtomPrefHeading atomPrefHeadings[ATOMPREF_COLUMNS] = {
    {"Atom", 40},  {"r(A)", 60},    {"w(Grad)", 60}, {"R", 50},     {"G", 50},  {"B", 50},
    {"Mass", 60},  {"BondDef", 60}, {"Charge", 60},  {"DefOx", 60}, {"EN", 60}, {"Full Name", 100},
};

namespace {

// The number fields in the order Accept takes them, with the message of a refused one.
struct CheckedColumn {
    int column;
    const char* message;
};
// Array order is the order in which refusals are reported; charge is checked before the bond
// default although its column comes later.
const CheckedColumn checkedColumns[] = {
    {COL_RADIUS, "Illegal value for radius!"},
    {COL_ANGLE, "Illegal value for angle!"},
    {COL_RED, "Illegal value for red!"},
    {COL_GREEN, "Illegal value for green!"},
    {COL_BLUE, "Illegal value for blue!"},
    {COL_MASS, "Illegal value for atomic mass!"},
    {COL_CHARGE, "Illegal value for atomic charge!"},
    {COL_BONDDEF, "Illegal value for bond default!"},
    {COL_DEFOX, "Illegal value for oxidation number!"},
    {COL_EN, "Illegal value for atomic EN!"},
};

}  // namespace

std::vector<AtomPrefRow> AtomPref_Rows(const PrefsData& d, unsigned set)
{
    std::vector<AtomPrefRow> rows(ELEMENT_COUNT);
    for (int i = 0; i < ELEMENT_COUNT; ++i) {
        AtomPrefRow& r = rows[size_t(i)];
        const rgbcolor c = d.Get_AtomColor(i, set);
        r[COL_SYMBOL] = d.Get_AtomSymbol(i, set);
        // The row keeps only the printed digits: a radius of 1.23456 becomes "1.2346", and
        // applying the row stores that rounded number.
        r[COL_RADIUS] = wxString::Format("%.4f", d.Get_AtomRadius(i, set));
        r[COL_ANGLE] = wxString::Format("%.2f", d.Get_AtomWinkel(i, set));
        r[COL_RED] = wxString::Format("%.2f", c.r);
        r[COL_GREEN] = wxString::Format("%.2f", c.g);
        r[COL_BLUE] = wxString::Format("%.2f", c.b);
        r[COL_MASS] = wxString::Format("%.4f", d.Get_AtomMass(i, set));
        r[COL_BONDDEF] = wxString::Format("%.4f", d.Get_AtomBondDef(i, set));
        r[COL_CHARGE] = wxString::Format("%.4f", d.Get_AtomCharge(i, set));
        r[COL_DEFOX] = wxString::Format("%.4f", d.Get_AtomDefOx(i, set));
        r[COL_EN] = wxString::Format("%.4f", d.Get_AtomEN(i, set));
        r[COL_NAME] = d.Get_FAtomSymbol(i, set);
    }
    return rows;
}

void AtomPref_Accept(AtomPrefRow& row, const AtomPrefRow& fields)
{
    for (const CheckedColumn& c : checkedColumns) {
        // Each field is judged alone, so one refusal doesn't stop the later fields from being
        // taken.
        if (IsNumberText(fields[size_t(c.column)]))
            row[size_t(c.column)] = fields[size_t(c.column)];
        else
            kxGetUi().Message(c.message);
    }
    row[COL_NAME] = fields[COL_NAME];
}

void AtomPref_Apply(const std::vector<AtomPrefRow>& rows, PrefsData& d, unsigned set, mol* current)
{
    // Surplus rows are ignored, and with too few rows the remaining elements keep their values.
    for (size_t n = 0; n < rows.size() && n < size_t(ELEMENT_COUNT); ++n) {
        const AtomPrefRow& r = rows[n];
        const int i = static_cast<int>(n);
        d.Set_AtomSymbol(i, set, r[COL_SYMBOL]);
        d.Set_FAtomSymbol(i, set, r[COL_NAME]);
        d.Set_AtomRadius(i, set, matof(r[COL_RADIUS]));
        d.Set_AtomWinkel(i, set, matof(r[COL_ANGLE]));
        d.Set_AtomColor(i, set, matof(r[COL_RED]), matof(r[COL_GREEN]), matof(r[COL_BLUE]));
        d.Set_AtomMass(i, set, matof(r[COL_MASS]));
        d.Set_AtomBondDef(i, set, matof(r[COL_BONDDEF]));
        d.Set_AtomCharge(i, set, matof(r[COL_CHARGE]));
        d.Set_AtomDefOx(i, set, matof(r[COL_DEFOX]));
        d.Set_AtomEN(i, set, matof(r[COL_EN]));
        if (current) {
            // Read back from the table after the setters, so the structure shows what the table
            // now holds.
            current->atomSymbol[i] = d.Get_AtomSymbol(i, set);
            current->atomRadius[i] = d.Get_AtomRadius(i, set);
            const rgbcolor c = d.Get_AtomColor(i, set);
            current->atomColor[i][0] = c.r;
            current->atomColor[i][1] = c.g;
            current->atomColor[i][2] = c.b;
        }
    }
}

bool AtomPref_Save(const std::vector<AtomPrefRow>& rows, AtomPrefs& prefs)
{
    std::vector<wxString> lines;
    for (const AtomPrefRow& r : rows) {
        wxString line;
        for (int k = 0; k < ATOMPREF_COLUMNS; ++k) {
            // Two blanks precede red (column 3) and mass (column 6); Read_AtomFile counts a run of
            // blanks as one separator.
            if (k > 0) line += (k == COL_ANGLE + 1 || k == COL_BLUE + 1) ? "  " : " ";
            line += r[size_t(k)];
        }
        lines.push_back(line);
    }
    return prefs.Write_AtomFile(lines);
}

bool AtomPref_ChooseColour(const PrefsData& d, unsigned set, int element, wxString* red, wxString* green,
                           wxString* blue)
{
    // The chooser starts from the stored colour, so a change not yet applied isn't its starting
    // point.
    const rgbcolor c = d.Get_AtomColor(element, set);
    kxRgb colour{ColourByte(c.r), ColourByte(c.g), ColourByte(c.b)};
    // Cancelling returns before the outputs are written, so the caller's texts stay. A chosen byte
    // of 128 gives 128 / 255 = 0.50196, written as "0.50".
    if (!kxGetUi().ChooseColour("Color", colour, {colour})) return false;
    *red = wxString::Format("%.2f", colour.r / 255.0);
    *green = wxString::Format("%.2f", colour.g / 255.0);
    *blue = wxString::Format("%.2f", colour.b / 255.0);
    return true;
}
