// The Pelto set-up without its windows: the run settings read from a Pelto output, the keyword
// input (golden texts; the suite runs again under a decimal-comma locale), and the editors'
// buttons.
#include "export/PeltoSetup.h"

#include "import/ReadStructure.h"
#include "support/LocaleSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Given to kxPeltoKeywords as the way from an atomic number to the symbol it prints;
// PeltoSetupElement goes the other way for the reader.
wxString PeltoSetupSymbol(int z) { return kxElementSymbol(z); }

// Searches the symbols of elements 1 to 109 one by one. A symbol that matches none gives -1, which
// is how the pair "O Xx" ends up with atomB -1.
int PeltoSetupElement(const wxString& symbol)
{
    for (int z = 1; z < 110; ++z)
        if (kxElementSymbol(z) == symbol) return z;
    return -1;
}

// An output of a Fe-O run with one line for each setting the reader takes.
const char* const kPeltoSetupOutput =
    " Pelto Version 3.1\n"
    " GLOBAL = 10\n"
    " General Cutoff 9.5\n"
    " INTERACTION 26 8 pair of 5\n"
    "   (parameters follow)\n"
    "   Dist= 1.5 l= 0.3 Epot= 2.25\n"
    " INTERACTION 26 26 pair of 2\n"
    "   (parameters follow)\n"
    "   cut= 9.0 D1= 1.0 l1= 2.0 E1= 3.0\n"
    "   cn-> 4.0 D2= 5.0 l2= 6.0 E2= 7.0\n"
    " INTERACTION 8 8 pair of 6\n"
    "   (parameters follow)\n"
    "   r_0: 1.25 d_0: 0.5\n"
    " INTERACTION 26 8 pair of 3\n"
    "   (parameters follow)\n"
    "   r_0 as given\n"
    " INTERACTION 8 26 pair of 12\n"
    "   (parameters follow)\n"
    "   none\n"
    " INTERACTION END\n"
    " -->RDFDATA 2\n"
    "   pair> Fe O 8.0 400\n"
    "   pair> O Xx 6.5 300\n"
    " -->RDFSAVE\n"
    " RDF accounting starts at 100\n"
    " Stop RDF at 900\n"
    " Sum RDF every 10\n"
    " Print RDF every 50\n"
    " ALGORITHM: velocity verlet (2)\n"
    " Metallic Shielding: l=1.0 s=2.0 zmin=3.0\n"
    " Number of Steps in run: 5000\n"
    " Print info every 100 steps\n"
    " Simple Coulomb Accounting with 2 3 4 cutoff 12.5\n"
    " Ewald Summation is used for charges\n"
    "   vkmax = 8, alpha = 0.3, cutoff = 9.75,\n"
    " Save Restart every 500\n"
    " TProg at 300.0 K\n"
    " TProg at 350.0 K\n"
    " TScale at 310.0\n"
    " scale at temperature-diff of 15.0\n"
    " scale temperature every 20\n"
    " MAXCHARGE 2\n"
    "   element charge\n"
    "   q 1.5\n"
    "   z 26\n"
    "   q 0.7\n"
    "   z 79\n"
    " Simulation starts now...\n"
    " GLOBAL = 1\n"
    " Number of Steps in run: 7\n";

// Runs the reader over a text by way of a real file, since Read_PELData takes a path. The reader
// has to return true here, so malformed content counts as readable; a file that cannot be opened
// is tested separately.
kxPeltoSetup PeltoSetupReadText(const std::string& text, std::vector<int> census = {26, 8})
{
    TempDir dir;
    WriteFile(dir.file("run.out"), text);
    kxPeltoSetup s;
    // Set before reading: charges are kept by position in the census, and an element outside it
    // gets no slot.
    s.SetCensus(census);
    EXPECT_TRUE(Read_PELData(s, wxString::FromUTF8(dir.file("run.out")), PeltoSetupElement));
    return s;
}

std::vector<double> Params(const _potent_d& p) { return p.params; }

}  // namespace

TEST(PeltoReader, SettingsOfTheRun)
{
    const kxPeltoSetup s = PeltoSetupReadText(kPeltoSetupOutput);
    EXPECT_EQ(s.globalLevel, 10);  // the later "GLOBAL = 1" follows the line after the start
    EXPECT_DOUBLE_EQ(s.generalCutoff, 9.5);
    EXPECT_EQ(s.algorithm, 2);
    EXPECT_TRUE(s.shieldingUsed);
    EXPECT_DOUBLE_EQ(s.shieldL, 1.0);
    EXPECT_DOUBLE_EQ(s.shieldS, 2.0);
    EXPECT_DOUBLE_EQ(s.shieldZmin, 3.0);
    EXPECT_EQ(s.nSteps, 5000);
    EXPECT_EQ(s.printEvery, 100);
    EXPECT_EQ(s.restartEvery, 500);
    // The numbers of the simple sum stay stored although the Ewald block after them decides the
    // type.
    EXPECT_EQ(s.simpleH, 2);
    EXPECT_EQ(s.simpleK, 3);
    EXPECT_EQ(s.simpleL, 4);
    EXPECT_DOUBLE_EQ(s.simpleCutoff, 12.5);
    // The Ewald block comes later and wins.
    EXPECT_TRUE(s.coulombUsed);
    EXPECT_EQ(s.coulombType, 2);
    EXPECT_DOUBLE_EQ(s.ewaldVkmax, 8);
    EXPECT_DOUBLE_EQ(s.ewaldAlpha, 0.3);
    EXPECT_DOUBLE_EQ(s.ewaldCutoff, 9.75);
    EXPECT_TRUE(s.rdfSave);
    EXPECT_EQ(s.rdfStart, 100);
    EXPECT_EQ(s.rdfEnd, 900);
    EXPECT_EQ(s.rdfInterval, 10);
    EXPECT_EQ(s.rdfPrintout, 50);
    // Each "TProg at" line adds an entry. The lines name no step, so the step stays -1.
    ASSERT_EQ(s.tempProgram.size(), 2u);
    EXPECT_EQ(s.tempProgram[0]->step, -1);
    EXPECT_DOUBLE_EQ(s.tempProgram[0]->temp, 300.0);
    EXPECT_DOUBLE_EQ(s.tempProgram[1]->temp, 350.0);
    EXPECT_DOUBLE_EQ(s.scaleTemp, 310.0);
    EXPECT_DOUBLE_EQ(s.scaleDiff, 15.0);
    EXPECT_EQ(s.scaleEvery, 20);
    // Gold (79) is no element of the structure: only iron gets its maximum charge.
    EXPECT_EQ(s.chargeMode, (std::vector<int>{CHARGE_MAX, CHARGE_NONE}));
    // The output prints the value ahead of its element: "q 1.5" then "z 26" puts 1.5 in slot 0.
    // The 0.7 before "z 79" finds no slot, and oxygen keeps 0.
    EXPECT_EQ(s.chargeValue, (std::vector<double>{1.5, 0.0}));
}

TEST(PeltoReader, PotentialsAndRdfPairs)
{
    const kxPeltoSetup s = PeltoSetupReadText(kPeltoSetupOutput);
    ASSERT_TRUE(s.potList);
    // One row per interaction, in the order of the output. The UBER2 values are not stored as
    // printed: the 9.0 that comes first in the text sits fifth in the list, behind the 4.0 of the
    // line after it.
    const struct {
        int a, b, kind;
        std::vector<double> params;
        const char* name;
    } expected[] = {
        {26, 8, PELTO_POT_UBER, {1.5, 0.3, 2.25}, "UBER"},
        {26, 26, PELTO_POT_UBER2, {1.0, 2.0, 3.0, 4.0, 9.0, 5.0, 6.0, 7.0}, "UBER2"},
        {8, 8, PELTO_POT_BLBS_REP, {1.25, 0.5}, "BLBS_REP"},
        {26, 8, PELTO_POT_BLBS, {0.0}, "BLBS"},  // no values of its own: zeroed, one for the kind
        {8, 26, 12, {}, "?"},                    // a kind outside the table
    };
    // Asserted, because the loop below indexes the list by the table. "INTERACTION END" is a sixth
    // line with the keyword, but it must add no entry.
    ASSERT_EQ(s.potList->size(), std::size(expected));
    for (size_t k = 0; k < std::size(expected); ++k) {
        SCOPED_TRACE(k);
        const _potent_d& p = *(*s.potList)[k];
        EXPECT_EQ(p.atomA, expected[k].a);
        EXPECT_EQ(p.atomB, expected[k].b);
        EXPECT_EQ(p.kind, expected[k].kind);
        EXPECT_EQ(Params(p), expected[k].params);
        EXPECT_EQ(kxPeltoKindName(p.kind), expected[k].name);
    }
    ASSERT_TRUE(s.rdfList);
    // The pair with the unknown symbol is kept, not dropped, so both announced pairs are there.
    ASSERT_EQ(s.rdfList->size(), 2u);
    EXPECT_EQ((*s.rdfList)[0]->atomA, 26);
    EXPECT_EQ((*s.rdfList)[0]->atomB, 8);
    EXPECT_EQ(Params(*(*s.rdfList)[0]), (std::vector<double>{8.0, 400.0}));
    EXPECT_EQ((*s.rdfList)[1]->atomB, -1);  // "Xx" names no element
}

TEST(PeltoReader, FixtureAndBrokenFiles)
{
    kxPeltoSetup s;
    s.SetCensus({18});
    ASSERT_TRUE(Read_PELData(s, wxString::FromUTF8(TestData("import/pelto/argon.out")), PeltoSetupElement));
    EXPECT_EQ(s.nSteps, 200);
    EXPECT_EQ(s.printEvery, 100);
    // Without interactions the pointer stays null instead of holding an empty list, so a caller
    // has to test it before use.
    EXPECT_FALSE(s.potList);
    EXPECT_FALSE(s.coulombUsed);

    // Each text promises more than it holds or holds something else. The reader must get through
    // it, report success and leave the defaults standing.
    const struct {
        const char* what;
        std::string text;
    } broken[] = {
        {"counts beyond the end", " -->RDFDATA 100000\n   pair> Fe O 8 4\n MAXCHARGE 99999\n x\n q 1\n"},
        {"truncated interaction", " INTERACTION 26 26 pair of 2\n"},
        {"values that are no numbers", " GLOBAL = x\n Number of Steps in run: many\n Metallic Shielding:\n"},
        // One stray control byte a line reaches the reader (binary bytes are refused as the file
        // is opened).
        {"stray bytes", "\x01\xff INTERACTION\n\x7f\x80 MAXCHARGE 3\n"},
    };
    for (const auto& b : broken) {
        SCOPED_TRACE(b.what);
        const kxPeltoSetup r = PeltoSetupReadText(b.text);
        EXPECT_EQ(r.globalLevel, 0);
        // In the first text "q 1" has no "z" line after it, so the value belongs to no element and
        // both slots stay at 0.
        EXPECT_EQ(r.chargeMode, (std::vector<int>{0, 0}));
    }
    // A line is read whole, however long: a setting behind 5000 blanks is the output's.
    EXPECT_EQ(PeltoSetupReadText(std::string(5000, ' ') + " GLOBAL = 3\n").globalLevel, 3);
    kxPeltoSetup missing;
    missing.SetCensus({26});
    // A charge is planted beforehand, so that the check below can tell clearing from never having
    // been set.
    missing.chargeMode[0] = CHARGE_FIXED;
    EXPECT_FALSE(Read_PELData(missing, "/no/such/run.out", PeltoSetupElement));
    EXPECT_EQ(missing.chargeMode[0], CHARGE_NONE);  // cleared, as a fresh read would
}

TEST(PeltoKeywords, FreshMoleculeDialog)
{
    kxPeltoSetup s;
    kxPeltoControls c;
    c.algorithm = "velocity";
    // The basic keywords are written even when their fields are empty, each followed by a blank
    // line. BOXSIZE joins three empty fields with two blanks, and VERBOSE with nothing ticked is
    // only its closing 0. The optional blocks are absent altogether.
    EXPECT_EQ(kxPeltoKeywords(s, c, PeltoSetupSymbol),
              "GLOBAL\n\nALGORITHM\nvelocity\nCUTOFF\n\nNSTEP\n\nTSTEP\n\nRESTART\n\nPRINTSTEP\n\n"
              "BOXSIZE\n  \nVERBOSE\n0\n");
}

TEST(PeltoKeywords, EveryBlock)
{
    kxPeltoSetup s;
    // A fresh set-up has no list, so one must exist before the lambda below pushes into it.
    s.potList = std::make_unique<potentL>();
    auto add = [&s](int a, int b, int kind, std::vector<double> params) {
        auto p = std::make_unique<_potent_d>();
        p->atomA = a;
        p->atomB = b;
        p->kind = kind;
        p->params = std::move(params);
        s.potList->push_back(std::move(p));
    };
    add(26, 8, PELTO_POT_UBER, {1, 2, 3});
    // The writer prints the values in the order they are stored, so 8 and 7 come fourth and fifth
    // in the "Fe Fe" line. The number of decimals depends on the place: 4, 3, 6, 3, 3, 4, 3, 6.
    add(26, 26, PELTO_POT_UBER2, {1, 2, 3, 8, 7, 4, 5, 6});
    add(8, 8, PELTO_POT_BLBS, {1.25});
    add(8, 8, PELTO_POT_BLBS_REP, {1.25, 0.5});
    // This kind and the 12 after it have no line format of their own. Each is written as "what?"
    // and still counts, so the 6 after INTERACT agrees with the number of lines below it.
    add(26, 8, PELTO_POT_COULOMB, {});
    add(26, 8, 12, {});
    // A list that is present but empty writes "RDFDATA 0".
    s.rdfList = std::make_unique<potentL>();
    s.SetCensus({26, 8, 14});
    s.chargeMode = {CHARGE_MAX, CHARGE_FIXED, CHARGE_NONE};
    // The 4 belongs to silicon, whose mode is CHARGE_NONE, so it must not show in the first text.
    // It appears as "Si 4.00" once the mode becomes CHARGE_FIXED further down.
    s.chargeValue = {1.5, -1.25, 4};
    kxPeltoControls c;
    c.global = "1";
    c.algorithm = "verlet";
    c.cutoff = "9.5";
    c.steps = "1000";
    c.stepSize = "0.002";
    c.restartStep = "100";
    c.printStep = "10";
    c.boxX = "12";
    c.boxY = "12";
    c.boxZ = "15";
    // Ticked boxes become words, here "general" and "ewald", and the 0 closes the list.
    c.verbose[0] = c.verbose[5] = true;
    c.coulomb = true;
    c.coulombType = 1;
    // Filled in although the Ewald form is chosen: the first text must leave it out, and the
    // second, with type 0, must print it.
    c.simpleH = "2";
    c.ewaldVkmax = "8";
    c.ewaldAlpha = "0.3";
    c.ewaldCutoff = "9.5";
    c.shielding = true;
    // Type 1 ends the METALLSHIELD line with "dynamic" and the 50 of shieldSteps; type 0 ends it
    // with the 30 of shieldZmax. Both fields are filled to show that only the fitting one is used.
    c.shieldType = 1;
    c.shieldL = "1";
    c.shieldS = "2";
    c.shieldZmin = "3";
    c.shieldZmax = "30";
    c.shieldSteps = "50";
    c.rdfSave = true;
    c.rdfStart = "100";
    c.rdfEnd = "900";
    c.rdfInterval = "10";
    c.rdfPrintout = "50";
    // Compared whole, because the order of the blocks matters as much as their content. Text from
    // the controls is copied as typed, such as 0.002, while numbers from the lists are formatted
    // with a fixed count of decimals and a point. Maximum charges get six decimals, fixed ones
    // two.
    EXPECT_EQ(kxPeltoKeywords(s, c, PeltoSetupSymbol),
              "GLOBAL\n1\nALGORITHM\nverlet\nCUTOFF\n9.5\n"
              "INTERACT 6\n"
              "Fe O UBER 1.0000 2.000 3.000000\n"
              "Fe Fe UBER2 1.0000 2.000 3.000000 8.000 7.000 4.0000 5.000 6.000000\n"
              "O O BLBS 1.2500\n"
              "O O BLBS_REP 1.2500 0.5000\n"
              "what?\n"
              "what?\n"
              "NSTEP\n1000\nTSTEP\n0.002\nRESTART\n100\nPRINTSTEP\n10\nBOXSIZE\n12 12 15\n"
              "VERBOSE\ngeneral ewald 0\n"
              "RDFDATA 0\nRDFSAVE\nRDFSTART\n100\nRDFEND\n900\nRDFINTERVAL\n10\nRDFOUT\n50\n"
              "EWALD3D\n8 0.3 9.5\n"
              "METALLSHIELD\n1 2 3 dynamic 50\n"
              "MAXCHARGE 1\nFe 1.500000\n"
              "CHARGE 1\nO -1.25\n");

    // The other Coulomb and shielding forms, RDF pairs, and fixed charges only.
    s.potList.reset();
    auto pair = std::make_unique<_potent_d>();
    pair->atomA = 14;
    pair->atomB = 8;
    // The second value is written as a whole number, rounded and not cut: 400.6 becomes 401.
    pair->params = {8, 400.6};
    s.rdfList->push_back(std::move(pair));
    s.chargeMode = {CHARGE_FIXED, CHARGE_NONE, CHARGE_FIXED};
    c.coulombType = 0;
    c.simpleK = "3";
    c.simpleL = "4";
    c.simpleCutoff = "12.5";
    c.shieldType = 0;
    c.rdfSave = false;
    const wxString text = kxPeltoKeywords(s, c, PeltoSetupSymbol);
    // RDFSTART follows the pair directly, which also shows that RDFSAVE is gone now that its box
    // is cleared.
    EXPECT_NE(text.Find("RDFDATA 1\nSi O 8.000 401\nRDFSTART\n"), wxNOT_FOUND);
    EXPECT_NE(text.Find("SIMPLECOULOMB\n2 3 4 12.5\nMETALLSHIELD\n1 2 3 30\n"), wxNOT_FOUND);
    EXPECT_TRUE(text.EndsWith("CHARGE 2\nFe 1.50\nSi 4.00\n"));
    // Needed beside the check above, since a text ending in "MAXCHARGE 2" and the same lines would
    // satisfy that one too.
    EXPECT_EQ(text.Find("MAXCHARGE"), wxNOT_FOUND);
    EXPECT_EQ(text.Find("INTERACT"), wxNOT_FOUND);
}

TEST(PeltoEditors, InteractionEditor)
{
    ProbedSeparator probe;  // typed numbers are read as start-up sets the reading up
    kxPeltoSetup s;
    s.SetCensus({26, 8});
    // The editor's selRow carries the state between calls: -10 means nothing is chosen, -1 a new
    // pair not yet accepted, and 0 or more the row being edited.
    kxPeltoPotEditor e;
    wxString fields[9];
    // Nothing chosen: Accept and Delete do nothing.
    EXPECT_EQ(kxPeltoPotAccept(e, s, PELTO_POT_UBER, fields), "");
    kxPeltoPotDelete(e, s);
    EXPECT_FALSE(s.potList);

    // The atoms are given as positions in the census, with -1 for no choice. A refused New returns
    // the message to show and leaves the editor idle.
    EXPECT_EQ(kxPeltoPotNew(e, s, -1, 0), "Select Atom Sort A First!\n");
    EXPECT_EQ(kxPeltoPotNew(e, s, 0, -1), "Select Atom Sort B First!\n");
    EXPECT_EQ(e.selRow, -10);

    // UBER2 fields 1 to 8 hold 1 to 8: stored in the writer's order.
    ASSERT_EQ(kxPeltoPotNew(e, s, 0, 1), "");
    for (int k = 0; k < 9; ++k) fields[k] = wxString::Format("%d", k + 1);
    EXPECT_EQ(kxPeltoPotAccept(e, s, PELTO_POT_UBER2, fields), "");
    ASSERT_TRUE(s.potList);
    // Fields 8 and 7 move ahead of fields 4 to 6. The ninth field holds 9, but this kind has only
    // eight, so it is dropped.
    EXPECT_EQ((*s.potList)[0]->params, (std::vector<double>{1, 2, 3, 8, 7, 4, 5, 6}));
    EXPECT_EQ(e.selRow, -10);

    // The same pair again, either order: refused for the same kind, taken for another.
    ASSERT_EQ(kxPeltoPotNew(e, s, 1, 0), "");
    EXPECT_EQ(kxPeltoPotAccept(e, s, PELTO_POT_UBER2, fields), "Potential Type for Atoms already exist!\n");
    // A refusal keeps the new pair open, so the next Accept can try another kind without a second
    // New.
    EXPECT_EQ(e.selRow, -1);
    EXPECT_EQ(kxPeltoPotAccept(e, s, PELTO_POT_UBER, fields), "");
    // Accept with no kind shown stores NONE.
    ASSERT_EQ(kxPeltoPotNew(e, s, 0, 0), "");
    EXPECT_EQ(kxPeltoPotAccept(e, s, -1, fields), "");
    ASSERT_EQ(s.potList->size(), 3u);
    EXPECT_EQ((*s.potList)[2]->kind, PELTO_POT_NONE);
    EXPECT_TRUE((*s.potList)[2]->params.empty());

    // Editing: the fields come back in their places; another kind keeps or replaces the values.
    wxString shown[9];
    EXPECT_EQ(kxPeltoPotEdit(e, s, 0, shown), PELTO_POT_UBER2);
    // The stored order is undone on the way back: the 8 kept in fourth place returns to the eighth
    // field.
    EXPECT_EQ(shown[7], "8.000000");
    EXPECT_EQ(shown[8], "");
    EXPECT_EQ(kxPeltoPotEdit(e, s, 1, shown), PELTO_POT_UBER);
    // COULOMB has no fields of its own, so the three values of the former UBER stay in place. BLBS
    // below reads one field and replaces them with that single value.
    EXPECT_EQ(kxPeltoPotAccept(e, s, PELTO_POT_COULOMB, shown), "");
    EXPECT_EQ((*s.potList)[1]->params, (std::vector<double>{1, 2, 3}));
    // Accept closed the edit, so the row has to be opened again before it can be changed.
    kxPeltoPotEdit(e, s, 1, shown);
    wxString one[9] = {"2.5"};
    EXPECT_EQ(kxPeltoPotAccept(e, s, PELTO_POT_BLBS, one), "");
    EXPECT_EQ((*s.potList)[1]->params, (std::vector<double>{2.5}));

    // Delete the edited pair.
    kxPeltoPotEdit(e, s, 0, shown);
    kxPeltoPotDelete(e, s);
    EXPECT_EQ(s.potList->size(), 2u);
    EXPECT_EQ(e.selRow, -10);

    wxString labels[9];
    bool open[9];
    ASSERT_TRUE(kxPeltoPotFields(PELTO_POT_UBER2, labels, open));
    EXPECT_EQ(labels[6], "cn:");
    EXPECT_TRUE(open[7]);
    EXPECT_FALSE(open[8]);
    // A kind without fields returns false but still sets the flags, so nothing of the UBER2 answer
    // is left in them.
    EXPECT_FALSE(kxPeltoPotFields(PELTO_POT_COULOMB, labels, open));
    EXPECT_FALSE(open[0]);
}

TEST(PeltoEditors, ChargeEditor)
{
    ProbedSeparator probe;  // typed numbers are read as start-up sets the reading up
    kxPeltoSetup s;
    s.SetCensus({26, 8});
    kxPeltoChargeEditor e;
    kxPeltoChargeAccept(e, s, "1", true);  // nothing chosen
    EXPECT_EQ(s.chargeMode, (std::vector<int>{0, 0}));

    wxString charge;
    // Starts as true so that the false below proves Edit wrote it.
    bool max = true;
    kxPeltoChargeEdit(e, s, 1, &charge, &max);
    EXPECT_EQ(charge, "0.00");
    EXPECT_FALSE(max);
    // An empty field is taken as a fixed charge of 0, which is not the same as having no charge:
    // the mode becomes CHARGE_FIXED.
    kxPeltoChargeAccept(e, s, "", false);
    EXPECT_EQ(s.chargeMode[1], CHARGE_FIXED);
    kxPeltoChargeEdit(e, s, 0, &charge, &max);
    kxPeltoChargeAccept(e, s, "1.5", true);
    EXPECT_EQ(s.chargeMode, (std::vector<int>{CHARGE_MAX, CHARGE_FIXED}));
    EXPECT_EQ(s.chargeValue, (std::vector<double>{1.5, 0.0}));
    kxPeltoChargeEdit(e, s, 0, &charge, &max);
    EXPECT_EQ(charge, "1.50");
    EXPECT_TRUE(max);
    kxPeltoChargeDelete(e, s);
    EXPECT_EQ(s.chargeMode[0], CHARGE_NONE);
    EXPECT_EQ(e.selRow, -10);

    // A grown census keeps the charges and adds uncharged elements.
    s.SetCensus({26, 8, 14});
    EXPECT_EQ(s.chargeMode, (std::vector<int>{CHARGE_NONE, CHARGE_FIXED, CHARGE_NONE}));
}

TEST(PeltoEditors, TemperatureProgramAndRdfPairs)
{
    ProbedSeparator probe;  // typed numbers are read as start-up sets the reading up
    kxPeltoSetup s;
    // With -1 an accepted entry is added; a row number makes it replace that row.
    int sel = -1;
    const struct {
        const char *step, *temp;
    } typed[] = {{"100", "300"}, {"200", "310"}, {"50", "290"}, {"100", "305"}, {"-1", "300"},
                 {"7", "-0.0001"}, {"010", "-0.00005"}};
    for (const auto& t : typed) kxPeltoTempAccept(s, &sel, t.step, t.temp);
    std::vector<long> steps;
    for (const auto& e : s.tempProgram) steps.push_back(e->step);
    // The program is kept with the highest step first. "-1" is refused as a step and -0.0001 as a
    // temperature, while -0.00005 is still taken. A leading 0 means octal, so "010" is step 8.
    EXPECT_EQ(steps, (std::vector<long>{200, 100, 100, 50, 8}));
    // Entries of equal step keep the order of typing: 300 stays in row 1 and 305 goes behind it.
    EXPECT_DOUBLE_EQ(s.tempProgram[2]->temp, 305);
    sel = 1;
    // "0x10" is read as hexadecimal 16. The 100 with 300 degrees goes, and the new entry lands
    // between 50 and 8, not in row 1.
    kxPeltoTempAccept(s, &sel, "0x10", "1");  // replaces row 1 at its sorted place
    steps.clear();
    for (const auto& e : s.tempProgram) steps.push_back(e->step);
    EXPECT_EQ(steps, (std::vector<long>{200, 100, 50, 16, 8}));

    s.SetCensus({8, 14, 13});
    kxPeltoRdfEditor r;
    // With no pair chosen Accept is silent and does not even create the list.
    EXPECT_EQ(kxPeltoRdfAccept(r, s, "1", "1"), "");
    EXPECT_FALSE(s.rdfList);
    ASSERT_EQ(kxPeltoRdfNew(r, s, 1, 0), "");
    EXPECT_EQ(kxPeltoRdfAccept(r, s, "8", "400"), "");
    // The same two elements the other way round count as the same pair, so Accept refuses them.
    ASSERT_EQ(kxPeltoRdfNew(r, s, 0, 1), "");
    EXPECT_EQ(kxPeltoRdfAccept(r, s, "8", "400"), "RDF Type for Atoms exist already!\n");
    ASSERT_EQ(kxPeltoRdfNew(r, s, 0, 0), "");
    // Empty fields are stored as zeros, not refused.
    EXPECT_EQ(kxPeltoRdfAccept(r, s, "", ""), "");
    ASSERT_EQ(s.rdfList->size(), 2u);
    EXPECT_EQ((*s.rdfList)[1]->params, (std::vector<double>{0, 0}));
    r.selRow = 0;
    kxPeltoRdfDelete(r, s);
    // The remaining pair has moved up to row 0, so the same row is chosen again.
    r.selRow = 0;
    kxPeltoRdfDelete(r, s);
    ASSERT_TRUE(s.rdfList);  // emptied, still there
    EXPECT_TRUE(s.rdfList->empty());
}
