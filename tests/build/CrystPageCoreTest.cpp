/*
 * Drives the crystal page of the dialog without a window and compares what it leaves in its
 * fields, in the cell and in the atom list with reference data. A test builds a NewCrystal world,
 * writes field texts or selections into the page and calls the page's handlers, as a user's Enter
 * or click would. The page writes through to the shared structure, so results are read from both
 * sides. Order matters: the group comes first, then the lattice, then the atoms. Entered crystals
 * are checked by ExpectSites against fixture files, and messages and questions go through a
 * recorder that also supplies the answers.
 */
#include "build/CrystPageCore.h"

#include "model/CrystalFixture.h"
#include "model/FileType.h"
#include "symmetry/Symetry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>

// In a namespace of its own, so that the names taken in here stay out of the files compiled
// after this one in a unity build.
namespace crystpagecore_test {

using namespace crystaltest;

namespace {

// A formatted text with the locale's decimal separator turned into a point.
wxString Dotted(wxString text)
{
    // Replaces all commas, so this suits the text of a single number: "4,0500" and "4.0500" both
    // compare as "4.0500". The parameter is a copy, so the page's own field keeps its separator.
    text.Replace(",", ".");
    return text;
}

// The world of a new crystal: an empty cell as the crystal dialog gives it, and the page made
// and refreshed as the dialog does, with its start of the entry.
struct NewCrystal : StartedWorld {
    NewCrystal()
    {
        structure->dataKind = DATA_CRYSTAL;
        structure->cell = std::make_shared<cryst>();
        structure->cell->SetOrigin(1);
        structure->cell->SetDisIso(0, 0, 0);
        structure->cell->SetBoxshape(BOXSHAPE_CONSTANTS);
        // The cell is already in the structure when the page is made, and the molecular flag is
        // set before the first refresh. The final input pass runs with an empty group field, which
        // leaves the input mask at 0.
        page = std::make_unique<CrystPageCore>(&core, &doc, 0, false, true);
        page->molecular = false;
        page->Update_Dialog();
        page->ProcessInput(ID_CRYST_INPUT);
    }
    // Follows the structure's pointer at each call, so a test would also see a cell object that
    // had been exchanged in the meantime.
    cryst& cell() { return *structure->cell; }
    // Works like typing into one field and pressing Enter. Where several fields have to be read in
    // one pass, the tests write the other texts directly and use this for the last one.
    void Enter(int field, const wxString& text)
    {
        page->text[field] = text;
        page->ProcessInput(ID_CRYST_INPUT);
    }
    // The item is an index into the axis list of the page, counted from 0; for group 14 the list
    // is "b", "c", so 1 picks "c".
    void PickSetting(int item)
    {
        page->axisSel = item;
        page->ProcessInput(ID_CRYST_AXIS);
    }
    // An accepted line empties the entry field, while a refused one stays there. A test that goes
    // on after a refusal has to clear or overwrite the text.
    void AddLine(const wxString& line)
    {
        page->text[CRYST_ATOM_ENTRY] = line;
        page->AddAtomList();
    }
    wxString Symbol(int z) { return prefs().Get_AtomSymbol(z, 0); }
    // Group, lattice (all six fields, then Enter in a) and the independent atoms of a fixture; the
    // second origin is taken with "Convert" without moving the atoms.
    void EnterCrystal(const Fixture& f, const wxString& groupText)
    {
        Enter(CRYST_GROUP, groupText);
        // The setting is picked before the lattice is typed, because switching a complete lattice
        // converts its numbers: in the round trip test below a = 5 becomes 5.2068. Fixtures with
        // axis 1 and a group below 143 keep the setting that the group text brought.
        if (f.axis == 1 && f.group >= 143) PickSetting(1);
        const int lattice[] = {CRYST_A, CRYST_B, CRYST_C, CRYST_ALPHA, CRYST_BETA, CRYST_GAMMA};
        // The six texts are placed first and read together by the one input pass that follows, so
        // no half filled lattice is processed.
        for (int k = 0; k < 6; ++k) page->text[lattice[k]] = wxString::Format("%.6f", f.cell[k]);
        page->ProcessInput(ID_CRYST_INPUT);
        // A failed ASSERT leaves this helper but not the calling test, which then goes on without
        // atoms. The macro also requires the function to return void.
        ASSERT_EQ(page->inputMask, 255) << groupText;
        if (f.origin == 2) {
            // The answer has to be queued first, since the question comes up inside ToggleCell. At
            // this point no atoms are entered, so the fixture's coordinates go in later exactly as
            // written for the second origin.
            rec.ui.yesNoAnswers.push_back(false);
            page->ToggleCell(ID_CRYST_CONVERT);
        }
        // Ten decimals keep a value such as 1/3 within 1e-10, far below the 1e-4 at which
        // ExpectSites tells sites apart. No occupation is given, and the page then fills in 1.0.
        for (const Site& s : f.independent)
            AddLine(Symbol(s.z) + wxString::Format(" %.10f %.10f %.10f", s.f[0], s.f[1], s.f[2]));
    }
    // A member of the derived class is destroyed before the base, so the page goes away while the
    // core and document whose addresses it was given still exist.
    std::unique_ptr<CrystPageCore> page;
};

// Brings a fractional coordinate into the range from 0 up to 1. For example -0.125 becomes 0.875.
// Rounding noise just below a whole number counts as 0: -1e-7 first becomes 0.9999999 and then 0.
double CrystPageCoreWrap(double v)
{
    v -= std::floor(v);
    return v > 1 - 1e-5 ? 0.0 : v;
}

// The atoms of the structure, folded into one cell, equal the expected sites.
void ExpectSites(mol* m, const cryst& cell, const std::vector<Site>& expected, int step, const std::string& what)
{
    // Collects the distinct sites, because the structure also holds images on the cell border. The
    // 14 atoms of an fcc cell fold to 4: the eight corners become one site and the six faces
    // become three.
    std::vector<Site> got;
    for (kvo_atom* a : *m->atoms) {
        // The step is counted from 0 here, so a structure whose curStep is 3 is checked with 2.
        veca f = CellCoords(a, cell, step);
        Site s{a->GetType(), {CrystPageCoreWrap(f.x), CrystPageCoreWrap(f.y), CrystPageCoreWrap(f.z)}};
        bool seen = false;
        for (const Site& g : got) {
            double d = 0;
            // The remainder gives the shortest distance across the cell border: 0.99998 and
            // 0.00001 differ by 0.00003, not by 0.99997. The largest of the three axis differences
            // decides.
            for (int k = 0; k < 3; ++k) d = std::max(d, std::fabs(std::remainder(g.f[k] - s.f[k], 1.0)));
            // The type has to agree too, so two elements on the same place stay two sites.
            seen = seen || (g.z == s.z && d < 1e-4);
        }
        if (!seen) got.push_back(s);
    }
    // The size catches surplus atoms and the loop below catches missing ones. Since the expected
    // sites are distinct, both together mean that the two sets are equal. Neither check stops the
    // test, so all missing sites are listed.
    EXPECT_EQ(got.size(), expected.size()) << what;
    for (const Site& e : expected) {
        bool found = false;
        for (const Site& g : got) {
            double d = 0;
            for (int k = 0; k < 3; ++k) d = std::max(d, std::fabs(std::remainder(g.f[k] - e.f[k], 1.0)));
            found = found || (g.z == e.z && d < 1e-4);
        }
        EXPECT_TRUE(found) << what << ": " << e.z << " " << e.f[0] << " " << e.f[1] << " " << e.f[2];
    }
}

// Reads a fixture as keywords followed by their values, in any order. Keywords that are absent
// leave the member as Fixture sets it up, and a file that cannot be opened acts like an empty one.
Fixture BuildFixture(const std::string& name)
{
    // The reference files of this folder have the layout of the symmetry fixtures.
    std::ifstream in(TestData("build/" + name));
    // The extra parentheses around the first argument are needed: without them the line would
    // declare a function instead of a string.
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Fixture c;
    std::istringstream text(all);
    // A stream takes over the global locale when it is made. With a decimal comma there, "0.25"
    // would stop at the point, so the classic locale is set before the first number is read.
    text.imbue(std::locale::classic());
    std::string word;
    // A list is its count followed by that many rows of type and three coordinates. The lambda
    // reads from the same stream as the loop below, so it continues right behind the keyword.
    auto sites = [&](std::vector<Site>& list) {
        size_t n;
        text >> n;
        for (size_t i = 0; i < n; ++i) {
            Site s;
            text >> s.z >> s.f[0] >> s.f[1] >> s.f[2];
            list.push_back(s);
        }
    };
    while (text >> word) {
        // The rest of a comment line is read into word merely to drop it; the loop condition
        // overwrites word afterwards.
        if (word[0] == '#') std::getline(text, word);
        else if (word == "group") text >> c.group;
        else if (word == "origin") text >> c.origin;
        else if (word == "axis") text >> c.axis;
        else if (word == "cell") for (double& v : c.cell) text >> v;
        else if (word == "independent") sites(c.independent);
        else if (word == "expected") sites(c.full);
    }
    return c;
}

// ---------------------------------------------------------------- a new crystal

TEST(CrystalPage, NewCrystalOffersOnlyTheGroupField)
{
    NewCrystal w;
    const CrystPageCore& p = *w.page;
    EXPECT_TRUE(p.enabled[CRYST_GROUP]);
    for (int c : {CRYST_ORIGIN, CRYST_AXIS, CRYST_A, CRYST_B, CRYST_C, CRYST_ALPHA, CRYST_BETA, CRYST_GAMMA,
                  CRYST_ATOM_ENTRY, CRYST_CONVERT, CRYST_ADD, CRYST_REMOVE, CRYST_MAKE, CRYST_RESET})
        EXPECT_FALSE(p.enabled[c]) << c;
    EXPECT_EQ(p.focus, CRYST_GROUP);
    EXPECT_EQ(p.text[CRYST_ORIGIN], "");
    EXPECT_EQ(p.inputMask, 0);
    EXPECT_EQ(w.cell().GetXLatt(), 0);
    EXPECT_EQ(w.cell().GetGamma(), 0);
    EXPECT_TRUE(w.rec.ui.entries.empty());
    // The group list: "--", then number and symbol of every group.
    wxArrayString items = kxCrystGroupItems();
    // 230 groups plus the "--" entry, which makes the index of an item equal to its group number.
    // The ASSERT protects the indexing below.
    ASSERT_EQ(items.size(), 231u);
    EXPECT_EQ(items[0], "--");
    EXPECT_EQ(items[14], "14 P2_1/c");
    EXPECT_EQ(items[230], "230 Ia-3d");
}

// ---------------------------------------------------------------- the group field

struct GroupCase {
    // A row with a single text leaves the second pointer null, and the loop in the test skips it.
    const char* typed[2];  // typed one after the other
    const char* field;     // the field afterwards
    int group, origin, axis;
    const char* code;
    const char* symbol;
    // 3 once the group is accepted, 0 when it is refused.
    int mask;
    bool message;
};

TEST(CrystalPage, GroupTextsAreReadAsTheTablesSay)
{
    const GroupCase cases[] = {
        {{"Fm-3m"}, "225 Fm-3m", 225, 1, 0, "", "", 3, false},
        {{"F m -3 m"}, "225 Fm-3m", 225, 1, 0, "", "", 3, false},
        {{"fm-3m"}, "225 Fm-3m", 225, 1, 0, "", "", 3, false},
        {{"225"}, "225 Fm-3m", 225, 1, 0, "", "", 3, false},
        // Two origins: the origin comes from the (disabled) origin field, empty for a new crystal.
        {{"Fd-3m"}, "227 Fd-3m", 227, 1, 0, "", "", 3, false},
        {{"P 21/c"}, "14 P2_1/c (P12_1/c1)", 14, 1, 0, "", "", 3, false},
        {{"Pbnm"}, "62 Pbnm", 62, 1, 0, "cab", "Pbnm", 3, false},
        // A standard symbol after a setting symbol brings the standard setting back.
        {{"Pbnm", "Pnma"}, "62 Pnma", 62, 1, 0, "", "", 3, false},
        // The page's own text of a setting keeps the setting.
        {{"Pbnm", "62 Pbnm"}, "62 Pbnm", 62, 1, 0, "cab", "Pbnm", 3, false},
        {{"XYZ"}, "XYZ", 0, 1, 0, "", "", 0, true},
        {{"0"}, "0", 0, 1, 0, "", "", 0, true},
        {{"231"}, "231", 231, 1, 0, "", "", 0, true},
        // Past the table: the same as a text that names nothing.
        {{"234"}, "234", 0, 1, 0, "", "", 0, true},
        {{"FCC"}, "FCC", 0, 1, 0, "", "", 0, true},
    };
    for (const GroupCase& c : cases) {
        // A fresh world for each row, so no setting symbol or message of an earlier row can reach
        // the next one.
        NewCrystal w;
        std::string what = c.typed[0];
        for (const char* typed : c.typed)
            if (typed) w.Enter(CRYST_GROUP, typed);
        EXPECT_EQ(w.page->text[CRYST_GROUP], c.field) << what;
        EXPECT_EQ(w.cell().GetSpaceGroup(), c.group) << what;
        EXPECT_EQ(w.cell().GetOrigin(), c.origin) << what;
        EXPECT_EQ(w.cell().GetNaxis(), c.axis) << what;
        EXPECT_EQ(w.cell().settingCode, c.code) << what;
        EXPECT_EQ(w.cell().groupSymbol, c.symbol) << what;
        EXPECT_EQ(w.page->inputMask, c.mask) << what;
        std::vector<wxString> messages = w.rec.ui.Messages();
        if (c.message) {
            ASSERT_EQ(messages.size(), 1u) << what;
            EXPECT_EQ(messages[0], "Illegal Spacegroup String or -number!\nNumber must be between 1 and 230!");
        } else {
            EXPECT_TRUE(messages.empty()) << what;
        }
    }
}

TEST(CrystalPage, GroupListPutsItsItemOrTheStoredSymbolIntoTheField)
{
    NewCrystal w;
    // The selection is a list index, which is the group number because "--" takes index 0.
    w.page->groupSel = 225;
    w.page->ProcessInput(ID_CRYST_SPACEGROUP);
    EXPECT_EQ(w.page->text[CRYST_GROUP], "225 Fm-3m");
    EXPECT_EQ(w.cell().GetSpaceGroup(), 225);
    // Pbnm leaves a stored setting symbol in the cell. That symbol then wins over the picked item
    // 12: the field shows it again and the group stays 62.
    w.Enter(CRYST_GROUP, "Pbnm");
    w.page->groupSel = 12;
    w.page->ProcessInput(ID_CRYST_SPACEGROUP);
    EXPECT_EQ(w.page->text[CRYST_GROUP], "62 Pbnm");
    EXPECT_EQ(w.cell().GetSpaceGroup(), 62);
}

// Every setting symbol of group 62 stores spglib's axis order of that setting.
TEST(CrystalPage, SettingSymbolsOfGroup62StoreSpglibsAxisOrder)
{
    std::ifstream in(TestData("build/group62-settings.txt"));
    std::string symbol, order;
    int rows = 0;
    while (in >> symbol >> order) {
        // Two words are already taken when the mark is seen, and getline drops the remainder. A
        // comment line in the file therefore needs at least two words, or the first word of the
        // next line would be taken as its order.
        if (symbol[0] == '#') {
            std::getline(in, symbol);
            continue;
        }
        NewCrystal w;
        w.Enter(CRYST_GROUP, symbol);
        EXPECT_EQ(w.cell().GetSpaceGroup(), 62) << symbol;
        // The file writes "-" for the standard setting, for which the cell keeps an empty code.
        EXPECT_EQ(w.cell().settingCode, order == "-" ? "" : order) << symbol;
        ++rows;
    }
    // Three axes can be ordered in six ways. The count also makes the test fail if the file is
    // absent, when the loop would not run at all.
    EXPECT_EQ(rows, 6);
}

// ---------------------------------------------------------------- lattice entry

TEST(CrystalPage, LatticeEntryFollowsTheFreeLengthsAndAngles)
{
    {   // cubic: only a is read; b and c follow it, the angles come from the table
        NewCrystal w;
        w.Enter(CRYST_GROUP, "225");
        EXPECT_TRUE(w.page->enabled[CRYST_A]);
        EXPECT_FALSE(w.page->enabled[CRYST_B]);
        w.Enter(CRYST_A, "4.05");
        // One length completes the mask, since b, c and the three angles of a cubic cell need no
        // entry of their own.
        EXPECT_EQ(w.page->inputMask, 255);
        EXPECT_EQ(w.page->text[CRYST_B], "4.05");
        EXPECT_EQ(w.page->text[CRYST_C], "4.05");
        EXPECT_EQ(Dotted(w.page->text[CRYST_GAMMA]), "90.0000");
        EXPECT_DOUBLE_EQ(double(w.cell().GetZLatt()), 4.05);
        EXPECT_TRUE(w.page->enabled[CRYST_ATOM_ENTRY]);
        EXPECT_EQ(w.page->focus, CRYST_ATOM_ENTRY);
        EXPECT_TRUE(w.page->enabled[CRYST_MAKE]);
    }
    {   // hexagonal: a, then c; gamma 120
        NewCrystal w;
        w.Enter(CRYST_GROUP, "194");
        w.Enter(CRYST_A, "2.47");
        EXPECT_EQ(w.page->text[CRYST_B], "2.47");
        EXPECT_TRUE(w.page->enabled[CRYST_C]);
        EXPECT_EQ(w.page->focus, CRYST_C);
        // 1 and 2 came with the group, 4 with a and 8 with the b that follows it. The next open
        // field is c with 16, and the angle bits wait behind it although these angles are fixed.
        EXPECT_EQ(w.page->inputMask, 1 | 2 | 4 | 8);
        w.Enter(CRYST_C, "6.8");
        EXPECT_EQ(w.page->inputMask, 255);
        EXPECT_EQ(Dotted(w.page->text[CRYST_GAMMA]), "120.0000");
    }
    {   // monoclinic, unique axis b: beta is asked for, swapping the setting swaps beta and gamma
        NewCrystal w;
        w.Enter(CRYST_GROUP, "14");
        // The temporary array lives until the end of the whole expression, long enough for
        // wxArrayString to copy both strings.
        EXPECT_EQ(w.page->axisItems, wxArrayString(2, std::array<wxString, 2>{"b", "c"}.data()));
        EXPECT_EQ(w.page->axisSel, 0);
        w.page->text[CRYST_A] = "5";
        w.page->text[CRYST_B] = "6";
        w.Enter(CRYST_C, "7");
        // All bits but 64, the one for beta: 255 - 64 = 191. Alpha and gamma are fixed by the
        // group and count as entered.
        EXPECT_EQ(w.page->inputMask, 1 | 2 | 4 | 8 | 16 | 32 | 128);
        EXPECT_TRUE(w.page->enabled[CRYST_BETA]);
        EXPECT_EQ(w.page->focus, CRYST_BETA);
        EXPECT_EQ(Dotted(w.page->text[CRYST_GAMMA]), "90.0000");
        w.Enter(CRYST_BETA, "100");
        EXPECT_EQ(w.page->inputMask, 255);
        w.page->text[CRYST_BETA] = "100";
        w.page->text[CRYST_GAMMA] = "90";
        w.PickSetting(1);
        EXPECT_EQ(w.cell().GetNaxis(), 1);
        // Cutting at the point and at the comma leaves the whole number, whichever separator the
        // locale uses.
        EXPECT_EQ(w.page->text[CRYST_GAMMA].BeforeFirst('.').BeforeFirst(','), "100");
    }
    {   // a length of 0 or below: no message, and nothing past the group is accepted
        NewCrystal w;
        w.Enter(CRYST_GROUP, "225");
        w.Enter(CRYST_A, "-3");
        EXPECT_EQ(w.page->inputMask, 3);
        EXPECT_TRUE(w.rec.ui.entries.empty());
        EXPECT_FALSE(w.page->enabled[CRYST_ATOM_ENTRY]);
    }
}

TEST(CrystalPage, RhombohedralAxesRoundTripInFourDecimals)
{
    NewCrystal w;
    w.Enter(CRYST_GROUP, "166");
    w.page->text[CRYST_A] = "5";
    w.Enter(CRYST_C, "13");
    w.Enter(CRYST_A, "5");
    ASSERT_EQ(w.page->inputMask, 255);
    EXPECT_EQ(w.cell().GetNaxis(), 0);
    w.PickSetting(1);
    EXPECT_EQ(w.cell().GetNaxis(), 1);
    for (int f : {CRYST_A, CRYST_B, CRYST_C}) EXPECT_EQ(Dotted(w.page->text[f]), "5.2068");
    for (int f : {CRYST_ALPHA, CRYST_BETA, CRYST_GAMMA}) EXPECT_EQ(Dotted(w.page->text[f]), "57.3889");
    // Hand check: a_r = sqrt(25/3 + 169/9) = 5.20683, alpha = acos(263/488) = 57.3889 degrees.
    EXPECT_NEAR(double(w.cell().GetXLatt()), 5.2068, 1e-9);
    EXPECT_NEAR(double(w.cell().GetGamma()), 57.3889, 1e-9);
    EXPECT_EQ(w.page->inputMask, 255);
    w.PickSetting(0);
    EXPECT_EQ(w.cell().GetNaxis(), 0);
    EXPECT_EQ(Dotted(w.page->text[CRYST_A]), "5.0000");
    // The way back starts from the rounded 5.2068 and 57.3889, so c ends at 12.9999 instead of 13.
    EXPECT_EQ(Dotted(w.page->text[CRYST_C]), "12.9999");
    EXPECT_NEAR(double(w.cell().GetAlpha()), 90, 1e-9);
    EXPECT_NEAR(double(w.cell().GetGamma()), 120, 1e-9);
}

// ---------------------------------------------------------------- crystals entered through the page

TEST(CrystalPage, EnteredCrystalsExpandAsASEDoes)
{
    struct Case {
        const char* fixture;
        const char* group;
    };
    // "227" is typed for both diamond files. The origin in the fixture decides whether
    // EnterCrystal also uses "Convert".
    const Case symmetry[] = {
        {"nacl-225.txt", "Fm-3m"},           {"diamond-227-origin1.txt", "227"},
        {"diamond-227-origin2.txt", "227"},  {"rutile-136.txt", "P4_2/mnm"},
        {"corundum-167-hexagonal.txt", "167"}, {"pnma-62.txt", "Pnma"},
        {"pnma-62-cab.txt", "Pbnm"},         {"pnma-62-bao.txt", "Pmnb"},
        {"p21c-14.txt", "P2_1/c"},
    };
    for (const Case& c : symmetry) {
        NewCrystal w;
        Fixture f = ReadFixture(c.fixture);
        w.EnterCrystal(f, c.group);
        EXPECT_EQ(w.cell().GetOrigin(), f.origin) << c.fixture;
        EXPECT_EQ(w.cell().settingCode, f.setting) << c.fixture;
        ExpectSites(w.structure, w.cell(), f.full, 0, c.fixture);
        EXPECT_TRUE(w.rec.ui.Messages().empty()) << c.fixture;
    }
    const Case build[] = {
        {"corundum-167-rhombohedral.txt", "R-3c"},
        {"cif-Li2O.txt", "225"},
        {"cif-LiFePO4.txt", "14"},
        {"cif-V2O3.txt", "167"},
        {"cif-Graphite.txt", "194"},
        {"cif-Fe3O4.txt", "63"},
    };
    for (const Case& c : build) {
        NewCrystal w;
        // BuildFixture reads no setting code, so these crystals are checked by their axis choice
        // instead.
        Fixture f = BuildFixture(c.fixture);
        w.EnterCrystal(f, c.group);
        EXPECT_EQ(w.cell().GetNaxis(), f.axis) << c.fixture;
        ExpectSites(w.structure, w.cell(), f.full, 0, c.fixture);
    }
}

// ---------------------------------------------------------------- the atom list

TEST(CrystalPage, AtomLinesAddChangeAndRemoveIndependentAtoms)
{
    NewCrystal w;
    w.Enter(CRYST_GROUP, "225");
    w.Enter(CRYST_A, "5.64");
    w.AddLine("Si 0 0 0");
    // This reference is used through all the edits below, so it relies on the page changing the
    // list in place and not putting another one into the step.
    atomL& lagen = *w.structure->curGStep->atomLagen;
    ASSERT_EQ(lagen.GetCount(), 1u);
    EXPECT_EQ(lagen.Item(0)->GetType(), 14);
    EXPECT_EQ(lagen.Item(0)->GetOccupation(), 1.0);
    EXPECT_EQ(lagen.Item(0)->GetLabel(), nullptr);
    ASSERT_EQ(w.page->rows.size(), 1u);
    EXPECT_EQ(w.page->rows[0], (CrystPageCore::Row{"Si", "0", "0", "0", "1.0"}));
    EXPECT_EQ(w.page->text[CRYST_ATOM_ENTRY], "");
    EXPECT_EQ(w.structure->atoms->GetCount(), 14u);  // the fcc cell with its face and corner images

    // The same line again, also written differently, is refused; another case is another name.
    for (const char* line : {"Si 0 0 0", "Si 0.0 0 0"}) {
        w.rec.ui.Clear();
        w.AddLine(line);
        EXPECT_EQ(w.rec.ui.Messages(), std::vector<wxString>{"Identical line exists already!"}) << line;
        EXPECT_EQ(w.page->text[CRYST_ATOM_ENTRY], line);
    }
    w.AddLine("si 0.5 0.5 0.5");
    EXPECT_EQ(lagen.GetCount(), 2u);
    // Three fields do nothing.
    w.rec.ui.Clear();
    w.AddLine("Fe1 0.5 0.5");
    EXPECT_EQ(lagen.GetCount(), 2u);
    EXPECT_TRUE(w.rec.ui.entries.empty());
    w.page->text[CRYST_ATOM_ENTRY].clear();

    // Activating a row and changing it: label and occupation follow the new name.
    w.page->OnSelected(1);
    EXPECT_EQ(w.page->addLabel, "CHANGE");
    EXPECT_TRUE(w.page->enabled[CRYST_REMOVE]);
    EXPECT_EQ(w.page->text[CRYST_ATOM_ENTRY], "si 0.5 0.5 0.5 1.0");
    w.AddLine("Fe1 0.5 0.5 0.5 0.5");
    EXPECT_EQ(w.page->addLabel, "ADD");
    ASSERT_EQ(lagen.GetCount(), 2u);
    EXPECT_EQ(lagen.Item(1)->GetType(), 26);
    // Stops the test before the next line would read through a null pointer.
    ASSERT_NE(lagen.Item(1)->GetLabel(), nullptr);
    EXPECT_EQ(*lagen.Item(1)->GetLabel(), "Fe1");
    w.page->OnSelected(1);
    w.AddLine("Fe 0 0 0.5 0.5");
    EXPECT_EQ(lagen.Item(1)->GetLabel(), nullptr);
    // Rebuilds the rows from the stored atoms. Until then a row shows what was typed, such as "0";
    // afterwards the numbers have four decimals and the occupation two.
    w.page->Update_Atomlist();
    EXPECT_EQ(w.page->rows[1][0], "Fe");
    EXPECT_EQ(Dotted(w.page->rows[1][3]), "0.5000");
    EXPECT_EQ(Dotted(w.page->rows[1][4]), "0.50");

    // Remove by the entry line, then the last one by selection: the structure is empty.
    w.rec.ui.Clear();
    w.page->text[CRYST_ATOM_ENTRY] = "Si 0.1 0 0";
    w.page->RemoveAtomList();
    EXPECT_EQ(w.rec.ui.Messages(), std::vector<wxString>{"No identical line found!"});
    // The line is matched by value and not by its text: 0.0 finds the row that was entered as 0.
    w.page->text[CRYST_ATOM_ENTRY] = "Si 0.0 0 0";
    w.page->RemoveAtomList();
    EXPECT_EQ(lagen.GetCount(), 1u);
    EXPECT_EQ(w.page->rows.size(), 1u);
    w.page->OnSelected(0);
    w.page->RemoveAtomList();
    EXPECT_EQ(lagen.GetCount(), 0u);
    EXPECT_TRUE(w.structure->atoms->IsEmpty());
    EXPECT_TRUE(w.structure->curGStep->bonds->IsEmpty());
}

TEST(CrystalPage, MolecularCrystalTakesTheListedAtomsAsTheyAre)
{
    NewCrystal w;
    w.Enter(CRYST_GROUP, "225");
    w.Enter(CRYST_A, "4");
    w.AddLine("Na 0 0 0");
    w.AddLine("Cl 0.5 0 0");
    w.AddLine("Cl 0 0.5 0");
    // Set by hand as the check box would do; ToggleCell then acts on the flag it finds.
    w.page->molecular = true;
    w.page->ToggleCell(ID_CRYST_MOLECULAR);
    // Counting from X_MIN to Z_MAX needs the six limit fields to have consecutive numbers.
    for (int c = CRYST_X_MIN; c <= CRYST_Z_MAX; ++c) EXPECT_FALSE(w.page->enabled[c]);
    ASSERT_EQ(w.structure->atoms->GetCount(), 3u);
    kvo_atom* cl = w.structure->atoms->Item(1);
    EXPECT_EQ(cl->GetType(), 17);
    EXPECT_NEAR(cl->GetPosRef(0)->x, 2.0, 1e-9);  // Cartesian: 0.5 of a = 4
    // Atom numbers start at 1, so the atom at index 1 has number 2.
    EXPECT_EQ(cl->GetNum(), 2);
    EXPECT_EQ(Dotted(w.page->text[CRYST_X_MAX]), "1.000000");
    w.page->molecular = false;
    w.page->ToggleCell(ID_CRYST_MOLECULAR);
    for (int c = CRYST_X_MIN; c <= CRYST_Z_MAX; ++c) EXPECT_TRUE(w.page->enabled[c]);
    EXPECT_GT(w.structure->atoms->GetCount(), 3u);
    EXPECT_TRUE(w.doc.undoList.IsEmpty());  // the switch registers no undo
}

// A crystal whose current step is not the first: a new atom expands at its own place.
TEST(CrystalPage, AtomsGoToTheStepTheBuildReads)
{
    NewCrystal w;
    w.NewStep();
    w.NewStep();
    ASSERT_EQ(w.structure->curStep, 3);
    w.Enter(CRYST_GROUP, "225");
    w.Enter(CRYST_A, "5.64");
    w.AddLine("Na 0 0 0");
    w.AddLine("Cl 0.5 0.5 0.5");
    Fixture nacl = ReadFixture("nacl-225.txt");
    ExpectSites(w.structure, w.cell(), nacl.full, 2, "step 3");
    // Emptied so that the rows checked below can come from nothing but Preset reading the current
    // step.
    w.page->rows.clear();
    w.page->Preset();
    ASSERT_EQ(w.page->rows.size(), 2u);
    EXPECT_EQ(Dotted(w.page->rows[1][1]), "0.5000");
}

// ---------------------------------------------------------------- cell actions and undo

TEST(CrystalPage, MakeTakesTheMultipliersAndOneUndoPutsThemBack)
{
    NewCrystal w;
    Fixture nacl = ReadFixture("nacl-225.txt");
    w.EnterCrystal(nacl, "225");
    const size_t oneCell = w.structure->atoms->GetCount();
    w.page->text[CRYST_X_MIN] = "0";
    w.page->text[CRYST_X_MAX] = "2";
    w.page->ToggleCell(ID_CRYST_MAKE);
    EXPECT_EQ(Dotted(w.page->text[CRYST_X_MIN]), "0.000000");
    EXPECT_EQ(Dotted(w.page->text[CRYST_X_MAX]), "2.000000");
    EXPECT_EQ(Dotted(w.page->text[CRYST_Y_MAX]), "1.000000");
    EXPECT_EQ(w.cell().GetOMX(), 2);
    const size_t twoCells = w.structure->atoms->GetCount();
    EXPECT_GT(twoCells, oneCell);
    // Exactly one entry also shows that typing the group, the lattice and the atoms registered no
    // undo.
    ASSERT_EQ(w.doc.undoList.GetCount(), 1u);

    // "Reset" writes one cell into the fields but does not rebuild.
    w.page->ToggleCell(ID_CRYST_RESET);
    EXPECT_EQ(Dotted(w.page->text[CRYST_X_MAX]), "1.000000");
    EXPECT_EQ(w.structure->atoms->GetCount(), twoCells);
    // Without this the field would already show 1 from "Reset", and the check after the undo could
    // not tell whether the undo wrote it.
    w.page->text[CRYST_X_MAX] = "2";

    w.doc.do_un();
    EXPECT_EQ(w.cell().GetOMX(), 1);
    EXPECT_EQ(Dotted(w.page->text[CRYST_X_MAX]), "1.000000");
    EXPECT_EQ(w.structure->atoms->GetCount(), oneCell);
    EXPECT_TRUE(w.doc.undoList.IsEmpty());
}

TEST(CrystalPage, ConvertMovesToTheNextOriginAndOneUndoTakesBothBack)
{
    Fixture origin1 = ReadFixture("diamond-227-origin1.txt");
    Fixture origin2 = ReadFixture("diamond-227-origin2.txt");
    {
        NewCrystal w;
        w.EnterCrystal(origin1, "Fd-3m");
        EXPECT_TRUE(w.page->enabled[CRYST_CONVERT]);
        w.rec.ui.yesNoAnswers.push_back(true);
        w.page->ToggleCell(ID_CRYST_CONVERT);
        EXPECT_EQ(w.rec.ui.Texts(kxRecorderUi::QUESTION), std::vector<wxString>{"Transform Atompositions also?"});
        EXPECT_EQ(w.cell().GetOrigin(), 2);
        EXPECT_EQ(w.page->text[CRYST_ORIGIN], "2");
        ASSERT_EQ(w.page->rows.size(), 1u);
        // The change of origin moves the atom from 0 to -1/8. The row shows the value unfolded,
        // while ExpectSites folds it to 0.875 before comparing.
        EXPECT_EQ(Dotted(w.page->rows[0][1]), "-0.1250");
        ExpectSites(w.structure, w.cell(), origin2.full, 0, "origin 2");
        ASSERT_EQ(w.doc.undoList.GetCount(), 1u);

        w.doc.do_un();
        EXPECT_EQ(w.cell().GetOrigin(), 1);
        EXPECT_EQ(w.page->text[CRYST_ORIGIN], "1");
        EXPECT_EQ(Dotted(w.page->rows[0][1]), "0.0000");
        // The stored position is checked besides the row, whose four decimals would hide a small
        // remaining shift.
        EXPECT_NEAR(w.structure->curGStep->atomLagen->Item(0)->GetPosRef(0)->x, 0.0, 1e-12);
        ExpectSites(w.structure, w.cell(), origin1.full, 0, "undone");
    }
    {
        NewCrystal w;
        w.EnterCrystal(origin1, "Fd-3m");
        w.rec.ui.yesNoAnswers.push_back(false);
        w.page->ToggleCell(ID_CRYST_CONVERT);
        EXPECT_EQ(w.cell().GetOrigin(), 2);
        EXPECT_EQ(Dotted(w.page->rows[0][1]), "0.0000");
        // With "no" the origin changes but the atom keeps its coordinates, so the same numbers now
        // describe another place in the crystal.
        EXPECT_NEAR(w.structure->curGStep->atomLagen->Item(0)->GetPosRef(0)->x, 0.0, 1e-12);
    }
}

TEST(CrystalPage, PresetShowsAnExistingCrystal)
{
    CrystalWorld w("rutile-136.txt");
    // The first three values are the lower limits and the last three the upper ones, so Preset has
    // to show 2 as the upper limit in x.
    w.cell->SetUOM(0, 0, 0, 2, 1, 1);
    // Declared after the world and therefore destroyed before it, so the core and document outlive
    // the page.
    CrystPageCore page(&w.core, &w.doc, 0, false, false);
    page.Preset();
    EXPECT_EQ(page.text[CRYST_GROUP], "136 P4_2/mnm");
    EXPECT_EQ(page.text[CRYST_ORIGIN], "1");
    EXPECT_EQ(page.inputMask, 255);
    EXPECT_FALSE(page.enabled[CRYST_CONVERT]);
    EXPECT_EQ(Dotted(page.text[CRYST_A]), "4.5940");
    EXPECT_EQ(Dotted(page.text[CRYST_X_MAX]), "2.0000");
    ASSERT_EQ(page.rows.size(), 2u);
    EXPECT_EQ(page.rows[1][0], "O");
    EXPECT_EQ(Dotted(page.rows[1][1]), "0.3049");
    EXPECT_EQ(Dotted(page.rows[1][4]), "1.00");
    // Without shift and rotation rows the page's fields stay disabled and nobody reads them.
    EXPECT_FALSE(page.withShiftRot);
    // The page lets go of its document when that closes.
    w.core.NotifyDocClosing(&w.doc);
    EXPECT_EQ(page.record, nullptr);
    // With the record gone, the call has to return without building or registering an undo.
    page.ToggleCell(ID_CRYST_MAKE);
    EXPECT_TRUE(w.doc.undoList.IsEmpty());
}

}  // namespace

}  // namespace crystpagecore_test
