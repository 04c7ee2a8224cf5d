#include <gtest/gtest.h>

#include "import/ExpectFile.h"
#include "import/XMol.h"
#include "support/TestSupport.h"

namespace {

TEST(XMolParse, FramesAgreeWithAse)
{
    kxStructure s;
    std::string err;
    ASSERT_TRUE(ParseFile(TestData("xyz/ethanol-two-frames.xyz"), kxParseXYZ, s, &err)) << err;
    ASSERT_EQ(s.frames.size(), 2u);
    EXPECT_EQ(s.cellKind, kxCellKind::None);
    EXPECT_EQ(CompareWithExpect(GotFromStructure(s, 0), LoadExpect(TestData("xyz/ethanol-two-frames.expect"))), "");
    EXPECT_EQ(CompareWithExpect(GotFromStructure(s, 1), LoadExpect(TestData("xyz/ethanol-two-frames.frame2.expect"))), "");
}

TEST(XMolParse, ExtendedXyzCellAndColumns)
{
    kxStructure s;
    std::string err;
    ASSERT_TRUE(ParseFile(TestData("xyz/nacl-triclinic.extxyz"), kxParseXYZ, s, &err)) << err;
    EXPECT_EQ(s.cellKind, kxCellKind::Vectors);
    EXPECT_EQ(CompareWithExpect(GotFromStructure(s), LoadExpect(TestData("xyz/nacl-triclinic.expect"))), "");
}

TEST(XMolParse, BrokenFilesFailClearly)
{
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"3\ncomment\nH 0 0 0\nH 1 0 0\n", "truncated"},
        {"2\ncomment\nH 0 0 0\nH 1 zero 0\n", "\"zero\" is not a number"},
        {"2000000000\ncomment\nH 0 0 0\n", "truncated"},
        {"99999999999999999999\n\nH 0 0 0\n", "atom count"},
        {"hello world\n", "atom count"},
        {"2\ncomment\nQq 0 0 0\nH 1 0 0\n", "no element"},
        {"1\nLattice=\"1 0 0 0 1\"\nH 0 0 0\n", "Lattice"},
        {"", "no atoms"},
    };
    for (const Case& c : cases) {
        kxStructure s;
        std::string err;
        EXPECT_FALSE(ParseText(c.text, kxParseXYZ, s, &err)) << c.text;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.text << " -> " << err;
    }
}

TEST(XMolParse, FrameOfAnotherSizeEndsTheSteps)
{
    kxStructure s;
    std::string err;
    ASSERT_TRUE(ParseText("1\n\nH 0 0 0\n1\n\nH 0 0 1\n2\n\nH 0 0 0\nH 0 0 1\n", kxParseXYZ, s, &err)) << err;
    EXPECT_EQ(s.frames.size(), 2u);
}

}  // namespace
