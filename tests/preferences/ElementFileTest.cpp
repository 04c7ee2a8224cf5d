#include <gtest/gtest.h>

#include "base/kxUi.h"
#include "preferences/PrefsFixture.h"

#include <cstdio>
#include <filesystem>

namespace {

const char* const HEADER_10 =
    "# Do not edit anything here! Do it over the Atompreferences Dialog\n"
    "# atom-symbol radius def.angle red green blue mass defbond charge EN fullname\n";

// The built-in file with its version line replaced.
std::string BuiltinWithVersion(const std::string& version)
{
    std::string text = ReadFile(TestData("prefs/korvix_atoms_pref-builtin"));
    const size_t at = text.find("#VERSION 1.1.0");
    return text.replace(at, 14, version);
}


}  // namespace

TEST(ElementFile, BuiltInFileIsWrittenExactlyAndPrivately)
{
    PrefsFolder folder;
    folder.Make(1);
    const std::string written = ReadFile(folder.file("korvix_atoms_pref"));
    EXPECT_EQ(written, ReadFile(TestData("prefs/korvix_atoms_pref-builtin")));
    EXPECT_EQ(Lines(written).size(), 113u);
    EXPECT_EQ(Mode(folder.file("korvix_atoms_pref")), 0600);
}

TEST(ElementFile, BuiltInFileReadsIntoTheTable)
{
    kxScopedRecorder rec;
    PrefsFolder folder;
    const PrefsData& d = *folder.Make(1).prefsData;
    EXPECT_TRUE(rec.ui.entries.empty());

    EXPECT_EQ(d.Get_AtomSymbol(1, 0), "H");
    EXPECT_EQ(d.Get_AtomRadius(1, 0), 0.5801);
    EXPECT_EQ(d.Get_ModAtomRadius(1, 0), 0.5801);
    EXPECT_EQ(d.Get_AtomWinkel(1, 0), 180.0);
    EXPECT_EQ(d.Get_AtomColor(1, 0).r, 0.9);
    EXPECT_EQ(d.Get_AtomColor(1, 0).b, 1.0);
    EXPECT_EQ(d.Get_AtomMass(1, 0), 1.008);
    EXPECT_EQ(d.Get_AtomBondDef(1, 0), 0.74);
    EXPECT_EQ(d.Get_AtomDefOx(1, 0), 1.0);
    EXPECT_EQ(d.Get_AtomEN(1, 0), 2.2);
    EXPECT_EQ(d.Get_FAtomSymbol(1, 0), "hydrogen");

    EXPECT_EQ(d.Get_AtomSymbol(26, 0), "Fe");
    EXPECT_EQ(d.Get_AtomRadius(26, 0), 1.16);
    EXPECT_EQ(d.Get_AtomColor(26, 0).g, 0.1);
    EXPECT_EQ(d.Get_AtomMass(26, 0), 55.85);
    EXPECT_EQ(d.Get_AtomBondDef(26, 0), 2.85);
    EXPECT_EQ(d.Get_AtomDefOx(26, 0), 2.0);
    EXPECT_EQ(d.Get_AtomEN(26, 0), 1.83);
    EXPECT_EQ(d.Get_FAtomSymbol(26, 0), "iron");
    EXPECT_EQ(d.Get_AtomDefOx(51, 0), -3.0);
    EXPECT_EQ(d.Get_AtomSymbol(109, 0), "Mt");
    EXPECT_EQ(d.Get_AtomMass(109, 0), 200.0);
    for (int i = 0; i < ELEMENT_COUNT; ++i) EXPECT_EQ(d.Get_AtomCharge(i, 0), 0.0) << i;  // no charge column
}

TEST(ElementFile, WriteFlagsChooseTheBuiltInFiles)
{
    const struct {
        int flags;
        bool atoms, relations;
    } cases[] = {{1, true, false}, {2, false, false}, {4, false, true}, {5, true, true}, {255, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        PrefsFolder folder;
        AtomPrefs& prefs = folder.Make(1);
        std::remove(folder.file("korvix_atoms_pref").c_str());
        prefs.Write_Start_Atom(c.flags);
        EXPECT_EQ(Exists(folder.file("korvix_atoms_pref")), c.atoms);
        EXPECT_EQ(Exists(folder.file("cryst_rel_pref")), c.relations);
    }
}

TEST(ElementFile, AnOldVersionIsReadAndRewrittenWithCharges)
{
    kxScopedRecorder rec;
    PrefsFolder folder;
    WriteFile(folder.file("korvix_atoms_pref"), BuiltinWithVersion("#VERSION 1.0.5"));
    folder.Make(2);
    EXPECT_TRUE(rec.ui.entries.empty());

    const std::vector<std::string> lines = Lines(ReadFile(folder.file("korvix_atoms_pref")));
    ASSERT_EQ(lines.size(), 113u);
    EXPECT_EQ(lines[1], "# atom-symbol radius def.angle red green blue mass fullname");
    EXPECT_EQ(lines[2], "#VERSION 1.1.0");
    EXPECT_EQ(lines[3].substr(0, 2), "X ");
    EXPECT_EQ(lines[3].substr(lines[3].size() - 6), " ghost");
    for (size_t i = 3; i < lines.size(); ++i) {
        WordCutter cut(lines[i]);
        wxString word;
        int fields = 0;
        while (cut.Next(" ", &word)) ++fields;
        EXPECT_EQ(fields, 12) << lines[i];
    }

    // Read again, the charges now come from their column; the rest is as before.
    PrefsFolder again;
    WriteFile(again.file("korvix_atoms_pref"), ReadFile(folder.file("korvix_atoms_pref")));
    const std::string before = ReadFile(again.file("korvix_atoms_pref"));
    PrefsData& d = *again.Make(2).prefsData;
    EXPECT_EQ(ReadFile(again.file("korvix_atoms_pref")), before);  // 1.1.0: not rewritten
    EXPECT_EQ(d.Get_AtomMass(26, 0), 55.85);
    EXPECT_EQ(d.Get_AtomDefOx(26, 0), 2.0);
    EXPECT_EQ(d.Get_AtomEN(26, 0), 1.83);
    EXPECT_EQ(d.Get_FAtomSymbol(26, 0), "iron");
    EXPECT_EQ(d.Get_AtomSymbol(0, 0), "X");
}

// A version line decides whether the file is read as it is or rewritten; one that names no
// version (a major number not above 0, garbled, missing) marks a damaged file, which is told once
// and left as it is while the built-in table serves.
TEST(ElementFile, VersionLinesDecideBetweenReadingRewritingAndTheBuiltInTable)
{
    const struct {
        const char* version;
        bool damaged, rewritten;
    } cases[] = {
        {"#VERSION 1.0.0", false, true}, {"#VERSION 1.2.0", false, false}, {"#VERSION 2.0.0", false, false},
        {"#VERSION 1.1.-1", false, true}, {"# no version", false, false}, {"#VERSION 0.9.0", true, false},
        {"#VERSION", true, false},        {"#VERSION x.1.0", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        kxScopedRecorder rec;
        PrefsFolder folder;
        const std::string text = BuiltinWithVersion(c.version);
        WriteFile(folder.file("korvix_atoms_pref"), text);
        folder.Make(2);
        EXPECT_TRUE(rec.ui.Texts(kxRecorderUi::FATAL).empty());
        EXPECT_EQ(rec.ui.Messages().size(), c.damaged ? 1u : 0u);
        if (c.damaged) {
            EXPECT_TRUE(rec.ui.Messages()[0].Contains("is empty or damaged")) << rec.ui.Messages()[0];
        }
        EXPECT_EQ(ReadFile(folder.file("korvix_atoms_pref")) != text, c.rewritten);
        EXPECT_EQ(folder.core.atomPrefs->prefsData->Get_AtomSymbol(26, 0), "Fe");
    }
}

TEST(ElementFile, LineFormAndOrderComeFromTheFile)
{
    PrefsFolder folder;
    std::string text = HEADER_10;
    text += "#VERSION 1.1.0\n";
    text += "Q 0.1 90 0.1 0.2 0.3 1.5 0.2 0.7 4.0 1.1 quux\n";  // 12 fields: the file has charges
    text += "H 0.5801 180.00  0.90 0.90 1.00  1.0080 0.74 1.0 2.2 hydrogen\n";  // read as 12 fields too
    text += "abc\n";                                                             // too short: skipped
    text += "He 1,22 180 1 1 1 4,003 0.01 0.5 0.0 2.6 helium gas\n";          // decimal commas; name's first word
    text += std::string(250, 'W') + "\n";                                       // too long: skipped
    text += "Li 1.2 180 0.80 0.50 0.30 0 1.23\n";                               // no charge, EN or name
    // The other elements as the built-in file has them: a table needs a line for each.
    const std::vector<std::string> builtin = Lines(ReadFile(TestData("prefs/korvix_atoms_pref-builtin")));
    for (size_t i = 3 + 4; i < builtin.size(); ++i) text += builtin[i] + "\n";
    WriteFile(folder.file("korvix_atoms_pref"), text);
    kxScopedRecorder rec;
    PrefsData& d = *folder.Make(2).prefsData;
    EXPECT_TRUE(rec.ui.entries.empty());

    EXPECT_EQ(d.Get_AtomCharge(0, 0), 0.7);
    EXPECT_EQ(d.Get_AtomDefOx(0, 0), 4.0);
    EXPECT_EQ(d.Get_FAtomSymbol(1, 0), "");  // "hydrogen" stands where the EN belongs
    EXPECT_EQ(d.Get_AtomCharge(1, 0), 1.0);   // the oxidation-number field lands in the charge
    EXPECT_EQ(d.Get_AtomDefOx(1, 0), 2.2);
    EXPECT_EQ(d.Get_AtomEN(1, 0), 0.0);
    EXPECT_EQ(d.Get_AtomSymbol(2, 0), "He");
    EXPECT_EQ(d.Get_AtomRadius(2, 0), 1.22);
    EXPECT_EQ(d.Get_AtomMass(2, 0), 4.003);
    EXPECT_EQ(d.Get_FAtomSymbol(2, 0), "helium");
    EXPECT_EQ(d.Get_AtomSymbol(3, 0), "Li");
    EXPECT_EQ(d.Get_AtomRadius(3, 0), 1.2);
    EXPECT_EQ(d.Get_AtomMass(3, 0), 0.0);
    EXPECT_EQ(d.Get_FAtomSymbol(3, 0), "");
    EXPECT_EQ(d.Get_AtomSymbol(4, 0), "Be");
    EXPECT_EQ(d.ident_atom("Li", 0), 3);
}

TEST(ElementFile, MoreThanOneHundredTenLinesStopAtTheTableEnd)
{
    PrefsFolder folder;
    std::string text = ReadFile(TestData("prefs/korvix_atoms_pref-builtin"));
    for (int i = 0; i < 50; ++i) text += "Zz 9.0 180.00  1.00 1.00 0.50  300.0000 0.01 3.0 1.3 extra\n";
    WriteFile(folder.file("korvix_atoms_pref"), text);
    PrefsData& d = *folder.Make(2).prefsData;
    EXPECT_EQ(d.Get_AtomSymbol(109, 0), "Mt");
    EXPECT_EQ(d.ident_atom("Zz", 0), -1);
}

TEST(ElementFile, UnreadableOrBrokenFilesAreReportedNotFatal)
{
    {
        kxScopedRecorder rec;
        PrefsFolder folder;
        std::filesystem::create_directory(folder.file("korvix_atoms_pref"));  // exists, cannot be read
        PrefsData& d = *folder.Make(2).prefsData;
        ASSERT_EQ(rec.ui.Messages().size(), 1u);
        EXPECT_EQ(rec.ui.Messages()[0], "The element table " + wxString(folder.file("korvix_atoms_pref")) +
                                            " cannot be read: the built-in element table is used instead.");
        EXPECT_EQ(d.Get_AtomSymbol(26, 0), "Fe");
    }
    {
        kxScopedRecorder rec;
        PrefsFolder folder;
        std::string binary;
        for (int i = 0; i < 20000; ++i) binary += static_cast<char>((i * 7919) % 256);
        WriteFile(folder.file("korvix_atoms_pref"), binary);
        folder.Make(2);  // whatever it reads, it reads within the table
        EXPECT_TRUE(rec.ui.Texts(kxRecorderUi::FATAL).empty());
    }
    // A table emptied, cut short or overwritten would leave elements without symbols in the view
    // and in every export: it is told once, and the built-in table is used in its place.
    const std::string builtin = ReadFile(TestData("prefs/korvix_atoms_pref-builtin"));
    const struct {
        const char* what;
        std::string text;
    } broken[] = {
        {"empty", ""},
        {"comments only", HEADER_10},
        {"cut short", builtin.substr(0, builtin.find("\nFe "))},
        {"symbols overwritten", std::string(20000, '\x01')},
        {"a line of digits", builtin.substr(0, builtin.find("\nC ")) + "\n12 0.77 109.47  0.40 0.40 0.40  12.0110 1.54 4.0 2.55 carbon" +
                                 builtin.substr(builtin.find("\nN ", builtin.find("\nC ")))},
        {"a radius of nan", builtin.substr(0, builtin.find("\nC ")) + "\nC nan 109.47  0.40 0.40 0.40  12.0110 1.54 4.0 2.55 carbon" +
                                builtin.substr(builtin.find("\nN ", builtin.find("\nC ")))},
        {"a radius of 1e300", builtin.substr(0, builtin.find("\nC ")) + "\nC 1e300 109.47  0.40 0.40 0.40  12.0110 1.54 4.0 2.55 carbon" +
                                  builtin.substr(builtin.find("\nN ", builtin.find("\nC ")))},
        {"a colour of inf", builtin.substr(0, builtin.find("\nC ")) + "\nC 0.77 109.47  inf 0.40 0.40  12.0110 1.54 4.0 2.55 carbon" +
                                builtin.substr(builtin.find("\nN ", builtin.find("\nC ")))},
    };
    for (const auto& c : broken) {
        SCOPED_TRACE(c.what);
        kxScopedRecorder rec;
        PrefsFolder folder;
        WriteFile(folder.file("korvix_atoms_pref"), c.text);
        PrefsData& d = *folder.Make(2).prefsData;
        ASSERT_EQ(rec.ui.entries.size(), 1u);
        EXPECT_EQ(rec.ui.entries[0].text, "The element table " + wxString(folder.file("korvix_atoms_pref")) +
                                              " is empty or damaged: the built-in element table is used instead.");
        EXPECT_EQ(d.Get_AtomSymbol(0, 0), "X");
        EXPECT_EQ(d.Get_AtomSymbol(6, 0), "C");
        EXPECT_EQ(d.Get_AtomSymbol(26, 0), "Fe");
        EXPECT_EQ(d.Get_AtomSymbol(109, 0), "Mt");
        EXPECT_EQ(d.Get_AtomMass(26, 0), 55.85);
        EXPECT_EQ(d.ident_atom("O", 0), 8);
        EXPECT_EQ(ReadFile(folder.file("korvix_atoms_pref")), c.text);  // the person's file is left as it was
    }
    {
        kxScopedRecorder rec;
        kxCore core;
        core.prefsDir = "/nonexistent-korvix-folder/prefs/";
        AtomPrefs prefs(&core, 255, -1);
        // Said once in the run, however many files could not be written; the built-in table serves.
        EXPECT_EQ(rec.ui.Messages(),
                  std::vector<wxString>{"Can not save default prefs. Please make me do it!.\nCould not write "
                                        "\"/nonexistent-korvix-folder/prefs/korvix_atoms_pref\": the folder "
                                        "\"/nonexistent-korvix-folder/prefs\" does not exist."});
        EXPECT_EQ(prefs.prefsData->Get_AtomSymbol(26, 0), "Fe");
        EXPECT_FALSE(prefs.Close_AtPrefDial(ID_PREFS_SAVE_QUIET));
        EXPECT_EQ(rec.ui.Messages().size(), 1u);
    }
}
