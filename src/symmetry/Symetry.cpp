/*
 * Resolves space-group numbers and symbols against the built-in tables and keeps nothing between
 * calls. GetSpcGrpNr tries the text as a number first, then as a spelling in spacedb;
 * kxGroupOfSetting calls it and passes on only what its reader can build. Make_SymGrp and
 * kxSymbolReadWhole share the limit kxSymbolCharsRead, which keeps a written symbol readable as
 * the same group.
 */
#include "symmetry/Symetry.h"

#include "model/AddHelp.h"
#include "model/kvo_cryst.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace {

// A word counts as a number when it is digits with an optional leading sign (an empty word too).
bool IsIntegerWord(const wxString& word)
{
    size_t i = 0;
    if (i < word.length() && (word[i] == '+' || word[i] == '-'))
        ++i;
    for (; i < word.length(); ++i)
        if (word[i] < '0' || word[i] > '9')
            return false;
    return true;
}

std::string SymetryUpper(const char* s)
{
    std::string u(s);
    // The cast keeps a negative char from reaching toupper, where it would be undefined.
    for (char& c : u)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

} // namespace

int GetSpcGrpNr(wxString text, int* origin, int* axis, char* code, int* namedChoice, int* namedAxis)
{
    *namedChoice = -1;
    *namedAxis = -1;
    text.Trim(true).Trim(false);
    *origin = 1;
    *axis = 0;
    code[0] = '\0';

    const wxString word = text.BeforeFirst(' ');
    if (IsIntegerWord(word)) {
        const int64_t n = matoi(text);
        return (n < 1 || n > 234) ? 0 : static_cast<int>(n);
    }

    wxString compact;
    for (wxUniChar c : text)
        if (c != ' ')
            compact += c;
    const std::string wanted = compact.Upper().ToStdString();

    // Blanks and case no longer count: "p 21/c" is compared as "P21/C". The first match wins, and
    // the first row above 230 ends the search, so ordinary groups must stand before such rows.
    for (const _spacegroup& row : spacedb) {
        if (row.number > 230)
            break;
        if (SymetryUpper(row.symbol) != wanted)
            continue;
        std::strcpy(code, row.settingCode);
        if (row.uniqueAxis > 0)
            *namedAxis = row.uniqueAxis - 1;
        if (row.cellChoice > 0)
            *namedChoice = row.cellChoice;
        if (row.axisCount > 0)
            *axis = 1;
        // A count of 0 leaves origin at 1, 1 or 2 gives 2, and 3 gives 3 and also takes back the
        // axis setting made just above.
        if (row.originCount > 0) {
            *origin = 2;
            if (row.originCount > 2) {
                *origin = 3;
                *axis = 0;
            }
        }
        return row.number;
    }
    return 0;
}

int kxGroupOfSetting(const wxString& symbol, wxString* settingCode, wxString* message)
{
    int origin = 1, axis = 0, choice = -1, namedAxis = -1;
    char code[8] = {};
    const wxString text = symbol.Strip(wxString::both);
    const int group = GetSpcGrpNr(text, &origin, &axis, code, &choice, &namedAxis);
    settingCode->clear();
    if (group < 1 || group > 230) {
        *message = "The space group symbol \"" + text + "\" names no space group.";
        return 0;
    }
    const bool orthorhombic = group >= 16 && group <= 74;
    // A symbol naming the b axis (namedAxis 0) or cell choice 1 still passes, as does one naming
    // neither (-1).
    if (!orthorhombic && (code[0] != '\0' || namedAxis > 0 || choice > 1)) {
        *message = "The space group symbol \"" + text +
                   "\" names a setting that is not built; give the group in its standard setting.";
        return 0;
    }
    *settingCode = wxString::FromUTF8(code);
    return group;
}

wxString Make_SymGrp(const wxString& text)
{
    wxString result;
    if (text.empty())
        return result;
    wxString t = text;
    t.Trim(true).Trim(false);
    // The limit counts blanks as well: of "P 21 21 21" the first eight characters give "P2121".
    for (size_t pos = 0; pos < t.length() && pos < kxSymbolCharsRead; ++pos) {
        const wxUniChar c = t[pos];
        if (c == '\n' || c == '\r')
            break;
        if (c == ' ')
            continue;
        result += (pos == 0) ? wxString(c).Upper() : wxString(c).Lower();
    }
    return result;
}

std::string kxSymbolReadWhole(int group)
{
    if (group < 1 || group >= SYMDB_ROWS) return std::string();
    std::string symbol = symdb[group].symbol;
    // For P2_12_12_1 this cuts ten characters to seven; a symbol of exactly eight keeps its marks.
    if (symbol.size() > kxSymbolCharsRead) symbol.erase(std::remove(symbol.begin(), symbol.end(), '_'), symbol.end());
    return symbol;
}

// The cell record answers from the group table here, beside the table, so that the records below
// the symmetry layer need not see it.
int cryst::GetReciprocalSpaceGroup() const
{
    const int group = GetSpaceGroup();
    if (group < 0 || group >= SYMDB_ROWS) return 0;
    return symdb[group].reciprocal;
}
