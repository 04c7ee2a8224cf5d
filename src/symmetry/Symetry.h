// The built-in space-group tables: `symdb`, one row per space group (indexed by group number, with
// a placeholder row 0 and the pseudo groups "BCC", "FCC" and "PCC" as rows 231 to 233), and
// `spacedb`, every symbol spelling the program recognises with the group and setting it names.
// Both are generated data (scripts/symmetry/make_symdb.py writes SymetryData.cpp).
#pragma once

#include <wx/string.h>

struct _spacegroup {
    int uniqueAxis;       // (spacedb) unique axis named by a monoclinic symbol, plus one: 1 b, 2 c
    int cellChoice;       // (spacedb) cell choice 1 to 3 named by a monoclinic symbol; 0 none
    int settingNumber;    // (spacedb) 10 x (cell choice - 1) + unique axis; 0 for a short symbol
    int axisCount;        // number of axis settings of the group: 2 or 0
    int originCount;      // origin or cell choices (symdb 1 to 3; spacedb 0 where symdb has 1)
    int number;           // space-group number
    int reciprocal;       // (symdb) space group of the reciprocal lattice
    char symbol[20];      // Hermann-Mauguin symbol, "_" before a screw subscript, "-" for a bar
    char schoenflies[12]; // (symdb) Schoenflies symbol, "C5_2h"
    int freeLengths;      // free lattice lengths minus one: 2 (a, b, c), 1 (a, c), 0 (a)
    int freeAngles;       // free cell angles: 3, 1 (beta) or 0
    double defAngle;      // default alpha and beta, degrees
    double defGamma;      // default gamma, degrees
    double originShift[3];   // (symdb) shift of positions from origin choice 1 to origin choice 2
    char axisName[2][8];     // (symdb) names of axis settings 0 and 1
    char settingCode[4];     // (spacedb) axis-order code of a non-standard setting; empty: standard
};

constexpr int SYMDB_ROWS = 234;
constexpr int SPACEDB_ROWS = 614;

extern const _spacegroup symdb[SYMDB_ROWS];
extern const _spacegroup spacedb[SPACEDB_ROWS];

// Turns a space group given as a number or as a symbol in any spelling of `spacedb` into a group
// number (0 when unknown). `code` must hold at least four characters. Outputs: the default origin
// or cell choice (1 to 3) and axis setting (0 or 1), the setting code of the matched spelling, and
// the cell choice and unique axis (0 b, 1 c) that the symbol names, -1 where it names none.
int GetSpcGrpNr(wxString text, int* origin, int* axis, char* code, int* namedChoice, int* namedAxis);

// The group a Hermann-Mauguin symbol names for a reader that builds orthorhombic groups in any of
// their six axis orders and every other group in its standard setting only: the group number (1 to
// 230) and, for an orthorhombic setting, its axis-order code. 0 with a message naming the symbol
// when it names no group, or a setting the reader cannot build (a monoclinic symbol naming the c
// axis or another cell choice).
int kxGroupOfSetting(const wxString& symbol, wxString* settingCode, wxString* message);

// Normalises the spelling of a symbol: blanks dropped, the first character upper case, the others
// lower case, of its first kxSymbolCharsRead characters only.
constexpr size_t kxSymbolCharsRead = 8;
wxString Make_SymGrp(const wxString& text);

// The group's symbol as a file read through Make_SymGrp names it: the table's own spelling, or,
// where that is longer than such a reader reads (P2_12_12_1 would come back as P2_12_12, another
// group), the same symbol without its subscript marks.
std::string kxSymbolReadWhole(int group);
