/*
 * Checks the two space-group tables, symdb and spacedb, and the parsing of what a user types for a
 * group. The symdb tests come first because the later ones rest on them: its rows are reached by
 * group number, and spacedb rows, which add settings and alternative spellings, must agree with
 * the row their number points to. GetSpcGrpNr then turns a number or symbol into a group plus its
 * setting through output arguments, which the Look helper gathers into one struct. Make_SymGrp is
 * tested alone, as text in and text out.
 */
#include "symmetry/Symetry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(Symdb, RowsAreIndexedByGroupNumber)
{
    // Other tests and spacedb use symdb[n] as group n, so a row inserted or dropped in the middle
    // would shift every group after it.
    for (int n = 0; n < SYMDB_ROWS; ++n)
        EXPECT_EQ(symdb[n].number, n);
    EXPECT_STREQ(symdb[0].symbol, "T");
    EXPECT_STREQ(symdb[0].schoenflies, "1");
    EXPECT_STREQ(symdb[231].symbol, "BCC");
    EXPECT_STREQ(symdb[233].symbol, "PCC");
    EXPECT_STREQ(symdb[232].schoenflies, "");
}

TEST(Symdb, KnownSymbols)
{
    struct Row { int n; const char* symbol; const char* schoenflies; };
    const Row rows[] = {
        {1, "P1", "1"},          {2, "P-1", "C1_i"},       {14, "P2_1/c", "C5_2h"},
        {39, "Abm2", "C15_2v"},  {41, "Aba2", "C17_2v"},   {64, "Cmca", "D18_2h"},
        {67, "Cmma", "D21_2h"},  {68, "Ccca", "D22_2h"},   {123, "P4/mmm", "D1_4h"},
        {142, "I4_1/acd", "D20_4h"}, {194, "P6_3/mmc", "D4_6h"}, {195, "P23", "T1"},
        {207, "P432", "O1"},     {225, "Fm-3m", "O5_h"},   {227, "Fd-3m", "O7_h"},
    };
    for (const Row& r : rows) {
        EXPECT_STREQ(symdb[r.n].symbol, r.symbol) << r.n;
        EXPECT_STREQ(symdb[r.n].schoenflies, r.schoenflies) << r.n;
    }
}

TEST(Symdb, ColumnsFollowTheCrystalSystem)
{
    for (int n = 0; n < SYMDB_ROWS; ++n) {
        const _spacegroup& g = symdb[n];
        // These seven groups have an R lattice, which can be described in hexagonal or
        // rhombohedral axes, hence an axisCount of 2 outside the monoclinic range 3 to 15.
        const bool rhombohedral = n == 146 || n == 148 || n == 155 || n == 160 || n == 161 ||
                                  n == 166 || n == 167;
        EXPECT_EQ(g.axisCount, (n >= 3 && n <= 15) || rhombohedral ? 2 : 0) << n;
        // The length count leaves out one length: a cubic cell, which still has one free edge,
        // stays at 0, and a triclinic one has 2, not 3. Rows outside 1 to 194 also stay at 0.
        int lengths = 0, angles = 0;
        if (n >= 1 && n <= 2) { lengths = 2; angles = 3; }
        else if (n >= 3 && n <= 15) { lengths = 2; angles = 1; }
        else if (n >= 16 && n <= 74) { lengths = 2; }
        else if (n >= 75 && n <= 194) { lengths = 1; }
        EXPECT_EQ(g.freeLengths, lengths) << n;
        EXPECT_EQ(g.freeAngles, angles) << n;
        // The 120 degrees cover trigonal and hexagonal groups alike, so the R groups are stored
        // with hexagonal axes as their default. Rows 0 to 2 hold 0, as no angle is fixed for them.
        const double gamma = n <= 2 ? 0 : (n >= 143 && n <= 194) ? 120 : 90;
        EXPECT_EQ(g.defGamma, gamma) << n;
        EXPECT_EQ(g.defAngle, n <= 2 ? 0 : 90) << n;
        if (n >= 1 && n <= 230) {
            EXPECT_GE(g.reciprocal, 1) << n;
        } else {
            EXPECT_EQ(g.reciprocal, 0) << n;
        }
    }
    // The texts are compared as stored, and they are not uniform: row 146 has "hexa." with a full
    // stop, row 155 has "hexa" without one.
    EXPECT_STREQ(symdb[3].axisName[0], "b");
    EXPECT_STREQ(symdb[15].axisName[1], "c");
    EXPECT_STREQ(symdb[146].axisName[0], "hexa.");
    EXPECT_STREQ(symdb[155].axisName[0], "hexa");
    EXPECT_STREQ(symdb[167].axisName[1], "rhomb.");
    EXPECT_STREQ(symdb[16].axisName[0], "");
}

TEST(Symdb, OriginChoices)
{
    const int three[] = {5, 7, 8, 9, 12, 13, 14, 15};
    const int two[] = {48, 50, 59, 68, 70, 85, 86, 88, 125, 126, 129, 130, 133, 134, 137, 138, 141,
                       142, 201, 203, 222, 224, 227, 228};
    int expected[SYMDB_ROWS];
    // Each group starts with a single choice; the two lists below then overwrite the exceptions.
    for (int& e : expected)
        e = 1;
    for (int n : three)
        expected[n] = 3;
    for (int n : two)
        expected[n] = 2;
    for (int n = 0; n < SYMDB_ROWS; ++n)
        EXPECT_EQ(symdb[n].originCount, expected[n]) << n;
    // These shifts are exact binary fractions, so plain equality holds without a tolerance. Row 14
    // shows that several choices do not imply a shift.
    EXPECT_EQ(symdb[201].originShift[0], -0.25);
    EXPECT_EQ(symdb[201].originShift[2], -0.25);
    EXPECT_EQ(symdb[70].originShift[1], 0.125);
    EXPECT_EQ(symdb[228].originShift[0], -0.375);
    EXPECT_EQ(symdb[14].originShift[0], 0.0);
}

TEST(Symdb, ReciprocalLatticeGroups)
{
    const int pairs[][2] = {
        {1, 1},     {2, 2},     {4, 3},     {14, 10},   {15, 12},   {20, 21},   {22, 23},
        {23, 22},   {62, 47},   {70, 71},   {88, 87},   {115, 115}, {119, 121}, {122, 119},
        {149, 150}, {158, 157}, {162, 164}, {163, 164}, {165, 162}, {167, 166}, {187, 189},
        {199, 196}, {202, 204}, {206, 202}, {227, 229}, {230, 225},
    };
    for (const auto& p : pairs)
        EXPECT_EQ(symdb[p[0]].reciprocal, p[1]) << p[0];
}

TEST(Spacedb, RowsAgreeWithTheirGroup)
{
    for (int i = 0; i < SPACEDB_ROWS; ++i) {
        const _spacegroup& s = spacedb[i];
        // Asserted rather than expected, because the number is used as an index into symdb just
        // below.
        ASSERT_GE(s.number, 1);
        ASSERT_LE(s.number, 233);
        const _spacegroup& g = symdb[s.number];
        EXPECT_EQ(s.axisCount, g.axisCount) << s.symbol;
        EXPECT_EQ(s.freeLengths, g.freeLengths) << s.symbol;
        EXPECT_EQ(s.freeAngles, g.freeAngles) << s.symbol;
        EXPECT_EQ(s.defGamma, g.defGamma) << s.symbol;
        // The tables write a single origin differently: symdb holds 1 where spacedb holds 0. From
        // 2 upwards the counts are equal.
        EXPECT_EQ(s.originCount, g.originCount > 1 ? g.originCount : 0) << s.symbol;
        if (s.uniqueAxis || s.cellChoice || s.settingNumber) {
            EXPECT_TRUE(s.number >= 3 && s.number <= 15) << s.symbol;
        }
    }
    EXPECT_STREQ(spacedb[0].symbol, "P1");
    EXPECT_STREQ(spacedb[SPACEDB_ROWS - 1].symbol, "PCC");
    EXPECT_EQ(spacedb[SPACEDB_ROWS - 4].number, 230);
    // An odd spelling kept as the table has it.
    bool found = false;
    for (const _spacegroup& s : spacedb)
        found = found || (std::strcmp(s.symbol, "P4(2)nm") == 0 && s.number == 102);
    EXPECT_TRUE(found);
}

namespace {

struct Lookup {
    int number, origin, axis, namedChoice, namedAxis;
    std::string code;
};

Lookup Look(const wxString& text)
{
    Lookup r;
    // The seed text shows that GetSpcGrpNr really clears the code, since an untouched buffer would
    // come back as "junk". The integers are not initialised either, so the call has to write them
    // even when it finds nothing.
    char code[8] = "junk";
    r.number = GetSpcGrpNr(text, &r.origin, &r.axis, code, &r.namedChoice, &r.namedAxis);
    r.code = code;
    return r;
}

} // namespace

TEST(GetSpcGrpNr, Numbers)
{
    struct Case { const char* text; int number; };
    // A leading zero means octal: "010" is 8, and "08" stops after the zero because 8 is no octal
    // digit. Text behind the number is ignored, and a value below 0 or above 234 gives 0.
    const Case cases[] = {
        {"225", 225}, {"  225  ", 225}, {"225 Fm-3m", 225}, {"0", 0},  {"235", 0},
        {"-5", 0},    {"", 0},          {"010", 8},         {"08", 0}, {"234", 234},
        {"231", 231}, {"233", 233},
    };
    for (const Case& c : cases) {
        const Lookup r = Look(c.text);
        EXPECT_EQ(r.number, c.number) << c.text;
        // A number says nothing about the setting, so the defaults come back even for a group with
        // several choices: "010" gives group 8 with origin 1, though symdb lists three for it.
        EXPECT_EQ(r.origin, 1) << c.text;
        EXPECT_EQ(r.axis, 0) << c.text;
        EXPECT_EQ(r.code, "") << c.text;
        EXPECT_EQ(r.namedChoice, -1) << c.text;
        EXPECT_EQ(r.namedAxis, -1) << c.text;
    }
}

TEST(GetSpcGrpNr, Symbols)
{
    struct Case { const char* text; int number, origin, axis, namedChoice, namedAxis; const char* code; };
    // Unlike a number, a symbol sets origin to the group's originCount, as 3 for "C2/c" and 2 for
    // "Pnnn". Only a full monoclinic symbol may name a choice: "P112_1/b" yields choice 3 and axis
    // 1, the second axis name, c. A permuted spelling such as "Pbnm" keeps number 62 and reports
    // its setting in code. "BCC" is refused as a symbol, although 231 is accepted as a number.
    const Case cases[] = {
        {"Pnma", 62, 1, 0, -1, -1, ""},
        {"pnma", 62, 1, 0, -1, -1, ""},
        {" P n m a ", 62, 1, 0, -1, -1, ""},
        {"Pbnm", 62, 1, 0, -1, -1, "cab"},
        {"Pmnb", 62, 1, 0, -1, -1, "bao"},
        {"Pnnn", 48, 2, 0, -1, -1, ""},
        {"C2/c", 15, 3, 0, -1, 0, ""},
        {"C12/c1", 15, 3, 0, 1, 0, ""},
        {"P112_1/b", 14, 3, 0, 3, 1, ""},
        {"R-3m", 166, 1, 1, -1, -1, ""},
        {"P12/m1", 10, 1, 1, -1, 0, "anc"},
        {"Fd-3m", 227, 2, 0, -1, -1, ""},
        {"BCC", 0, 1, 0, -1, -1, ""},
        {"FCC", 0, 1, 0, -1, -1, ""},
        {"PCC", 0, 1, 0, -1, -1, ""},
        {"Xyz", 0, 1, 0, -1, -1, ""},
    };
    for (const Case& c : cases) {
        const Lookup r = Look(c.text);
        EXPECT_EQ(r.number, c.number) << c.text;
        EXPECT_EQ(r.origin, c.origin) << c.text;
        EXPECT_EQ(r.axis, c.axis) << c.text;
        EXPECT_EQ(r.namedChoice, c.namedChoice) << c.text;
        EXPECT_EQ(r.namedAxis, c.namedAxis) << c.text;
        EXPECT_EQ(r.code, c.code) << c.text;
    }
}

TEST(GetSpcGrpNr, EverySymbolOfTheGroupTableIsFound)
{
    for (int n = 1; n <= 230; ++n)
        EXPECT_EQ(Look(symdb[n].symbol).number, n) << symdb[n].symbol;
}

TEST(Make_SymGrp, NormalisesSpelling)
{
    struct Case { const char* in; const char* out; };
    // Blanks go, the first letter is raised and the rest lowered, and the result is cut at eight
    // characters. A line break ends the symbol: were it only skipped, "p2_1/c\nrest" would become
    // "P2_1/cre".
    const Case cases[] = {
        {"  pn-3M  ", "Pn-3m"}, {"F m -3 m", "Fm-3m"}, {"abcdefghij", "Abcdefgh"},
        {"", ""},               {"p2_1/c\nrest", "P2_1/c"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Make_SymGrp(c.in), c.out) << c.in;
}
