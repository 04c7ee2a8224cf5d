/*
 * Checks the PDB parser by running it on files and on short texts and looking at the kxStructure
 * it fills. Whole files are compared with stored expectations, frame by frame, while the short
 * texts pin single rules about columns and errors. A successful parse is asserted before the
 * structure is used, and the parser's error text is printed if it fails.
 */
#include <gtest/gtest.h>

#include "import/ExpectFile.h"
#include "import/PDB.h"
#include "support/TestSupport.h"

namespace {

TEST(PDBParse, CrystalAgreesWithAse)
{
    kxStructure s;
    std::string err;
    ASSERT_TRUE(ParseFile(TestData("pdb/cufe-monoclinic.pdb"), kxParsePDB, s, &err)) << err;
    EXPECT_EQ(s.cellKind, kxCellKind::Constants);
    EXPECT_EQ(s.group, 1);
    EXPECT_EQ(CompareWithExpect(GotFromStructure(s), LoadExpect(TestData("pdb/cufe-monoclinic.expect")), 1e-6), "");
}

TEST(PDBParse, ModelsBecomeSteps)
{
    kxStructure s;
    std::string err;
    ASSERT_TRUE(ParseFile(TestData("pdb/benzene-two-models.pdb"), kxParsePDB, s, &err)) << err;
    ASSERT_EQ(s.frames.size(), 2u);
    EXPECT_EQ(s.cellKind, kxCellKind::None);
    EXPECT_EQ(CompareWithExpect(GotFromStructure(s, 0), LoadExpect(TestData("pdb/benzene-two-models.expect"))), "");
    EXPECT_EQ(CompareWithExpect(GotFromStructure(s, 1), LoadExpect(TestData("pdb/benzene-two-models.model2.expect"))), "");
}

// These lines stop before the element columns, so the columns of the atom name decide. FE starts
// in the first of them and is iron; CA starts one column later and is carbon; 1HB has a digit
// first and is hydrogen.
TEST(PDBParse, ElementFromTheAtomNameWhenColumnsEndEarly)
{
    const char* text =
        "HETATM    1 FE   HEM A   1      10.000  11.000  12.000  0.50\n"
        "ATOM      2  CA  ALA A   2       1.000   2.000   3.000\n"
        "ATOM      3 1HB  ALA A   2       1.500   2.000   3.000  1.00\n";
    kxStructure s;
    std::string err;
    ASSERT_TRUE(ParseText(text, kxParsePDB, s, &err)) << err;
    ASSERT_EQ(s.AtomCount(), 3u);
    EXPECT_EQ(s.frames[0].sites[0].type, 26);
    EXPECT_DOUBLE_EQ(s.frames[0].sites[0].occupancy, 0.5);
    EXPECT_EQ(s.frames[0].sites[1].type, 6);  // C alpha, not calcium
    EXPECT_EQ(s.frames[0].sites[2].type, 1);
}

TEST(PDBParse, BrokenFilesFailClearly)
{
    struct Case {
        const char* text;
        const char* message;
    };
    // A missing coordinate is an error and does not count as 0, and a bad CRYST1 line refuses the
    // file even though its atom is good.
    const Case cases[] = {
        {"HEADER    nothing\nREMARK   1\n", "no ATOM"},
        {"ATOM      1  C   MOL     1       1.000   2.0x0   3.000\n", "not a number"},
        {"ATOM      1  C   MOL     1       1.000\n", "not a number"},
        {"CRYST1    abc\nATOM      1  C   MOL     1       1.000   2.000   3.000\n", "CRYST1"},
        {"ATOM      1 QQ   MOL     1       1.000   2.000   3.000\n", "Line 1: \"QQ\" is no element."},
    };
    for (const Case& c : cases) {
        kxStructure s;
        std::string err;
        EXPECT_FALSE(ParseText(c.text, kxParsePDB, s, &err)) << c.text;
        // Only a part of the message is looked for, so its wording may change around that part;
        // the unknown element alone pins the line number.
        EXPECT_NE(err.find(c.message), std::string::npos) << c.text << " -> " << err;
    }
}

}  // namespace
