/*
 * Parses fixture files and literal CML texts into a kxStructure, then looks at the structure or at
 * the error text. Whole molecules are compared with expectation files, while the texts written
 * inside the tests are checked atom by atom. Refused input is recognised by a fragment of its
 * message, so the wording around that fragment may change without breaking a test. Each row of a
 * table starts with a fresh structure and error string, so nothing carries over from one row to
 * the next.
 */
#include <gtest/gtest.h>

#include "import/CML.h"
#include "import/ExpectFile.h"
#include "support/TestSupport.h"

namespace {

TEST(CMLParse, FilesAgreeWithOpenBabel)
{
    struct Case {
        const char* file;
        const char* expect;
        bool crystal;
    };
    // The same molecule in three notations shares one expect file, so a difference between the
    // notations shows up as a failure of the row concerned. None of them has a cell, hence false
    // throughout.
    const Case cases[] = {
        {"cml/ethanol-atoms.cml", "cml/ethanol.expect", false},
        {"cml/ethanol-array.cml", "cml/ethanol.expect", false},
        {"cml/ethanol-cml1.cml", "cml/ethanol.expect", false},
    };
    for (const Case& c : cases) {
        kxStructure s;
        std::string err;
        ASSERT_TRUE(ParseFile(TestData(c.file), kxParseCML, s, &err)) << c.file << ": " << err;
        EXPECT_EQ(s.cellKind != kxCellKind::None, c.crystal) << c.file;
        // The comparison gives back a text that is empty when both sides agree, so a failure
        // prints what differs.
        EXPECT_EQ(CompareWithExpect(GotFromStructure(s), LoadExpect(TestData(c.expect))), "") << c.file;
    }
}

// CML 1 as this program writes it: each <atom> in the molecule itself, its element and place in
// children of their own.
TEST(CMLParse, AtomsOutsideAnAtomArray)
{
    const char* text = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                       "<!DOCTYPE molecule SYSTEM \"cml.dtd\" [\n<!ATTLIST list convention CDATA #IMPLIED>\n]>\n"
                       "<list convention=\"JMOL-ANIMATION\">\n<molecule id=\"FRAME0\">\n"
                       "<atom id=\"a1\">\n<string builtin=\"elementType\">O</string>\n"
                       "<coordinate3 builtin=\"xyz3\">  0.000   0.000   0.119</coordinate3>\n</atom>\n"
                       "<atom id=\"a2\">\n<string builtin=\"elementType\">H</string>\n"
                       "<coordinate3 builtin=\"xyz3\">  0.000   0.763  -0.477</coordinate3>\n</atom>\n"
                       "</molecule>\n</list>\n";
    kxStructure s;
    std::string err;
    ASSERT_TRUE(ParseText(text, kxParseCML, s, &err)) << err;
    ASSERT_EQ(s.AtomCount(), 2u);
    EXPECT_EQ(s.frames[0].sites[0].type, 8);
    EXPECT_EQ(s.frames[0].sites[1].type, 1);
    EXPECT_DOUBLE_EQ(s.frames[0].sites[1].pos[1], 0.763);
    EXPECT_DOUBLE_EQ(s.frames[0].sites[1].pos[2], -0.477);
    // An atom that lacks a coordinate is refused.
    std::string broken = text;
    // The first "xyz3" belongs to atom a1, so a1 loses its coordinates while a2 stays complete:
    // one bad atom is enough to refuse the file.
    broken.replace(broken.find("xyz3"), 4, "xy2");
    EXPECT_FALSE(ParseText(broken, kxParseCML, s, &err));
    EXPECT_NE(err.find("no coordinates"), std::string::npos) << err;
}

TEST(CMLParse, CrystalsKeepTheirSitesAndSymmetryMatrices)
{
    // What they expand to is checked against Open Babel where the record is filled.
    kxStructure s;
    std::string err;
    ASSERT_TRUE(ParseFile(TestData("cml/rutile-crystal.cml"), kxParseCML, s, &err)) << err;
    EXPECT_EQ(s.cellKind, kxCellKind::Constants);
    EXPECT_TRUE(s.fractional);
    EXPECT_EQ(s.AtomCount(), 2u);
    // The matrices of the file arrive as operator texts, with blanks between the three components
    // and the identity first. The two sites stay unexpanded beside them.
    ASSERT_EQ(s.symOps.size(), 16u);
    EXPECT_EQ(s.symOps[0], "x y z");
    EXPECT_EQ(s.symOps[1], "-x -y z");
}

TEST(CMLParse, BrokenFilesFailClearly)
{
    struct Case {
        const char* text;
        const char* message;
    };
    // The rows go from text that is not XML, over a document without a molecule, to single bad
    // values. In the array row x3 and z3 hold two numbers for "C C" but y3 only one. In the last
    // row 1e60 does parse as a number, so it has to be refused as a matrix coefficient.
    const Case cases[] = {
        {"<?xml version=\"1.0\"?>\n<molecule><atomArray><atom elementType=\"C\" x3=\"0\"", "well-formed"},
        {"not xml at all\n", "well-formed"},
        {"<?xml version=\"1.0\"?>\n<cml/>\n", "no <molecule>"},
        {"<molecule><atomArray><atom elementType=\"C\" x3=\"0\" y3=\"one\" z3=\"0\"/></atomArray></molecule>", "not a number"},
        {"<molecule><atomArray><atom elementType=\"Qq\" x3=\"0\" y3=\"0\" z3=\"0\"/></atomArray></molecule>", "no element"},
        {"<molecule><atomArray elementType=\"C C\" x3=\"0 1\" y3=\"0\" z3=\"0 0\"/></molecule>", "more or fewer"},
        {"<molecule><crystal><scalar title=\"a\">4</scalar></crystal><atomArray/></molecule>", "cell value b"},
        {"<molecule><atomArray/></molecule>", "no atoms"},
        {"<molecule><crystal><scalar title=\"a\">4</scalar><scalar title=\"b\">4</scalar><scalar title=\"c\">4</scalar>"
         "<scalar title=\"alpha\">90</scalar><scalar title=\"beta\">90</scalar><scalar title=\"gamma\">90</scalar>"
         "<symmetry><transform3>1e60 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</transform3></symmetry></crystal>"
         "<atomArray><atom elementType=\"C\" xFract=\"0\" yFract=\"0\" zFract=\"0\"/></atomArray></molecule>",
         "no symmetry operator has"},
    };
    for (const Case& c : cases) {
        kxStructure s;
        std::string err;
        EXPECT_FALSE(ParseText(c.text, kxParseCML, s, &err)) << c.text;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.text << " -> " << err;
    }
}

}  // namespace
