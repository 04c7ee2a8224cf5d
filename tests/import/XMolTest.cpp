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

// Atoms of one species text share a kind, whatever order the species come in; a later frame is
// checked like the first and a species that names no element ends the steps before it.
TEST(XMolParse, SpeciesKindsInFileOrder)
{
    kxStructure s;
    std::string err;
    ASSERT_TRUE(ParseText("4\n\nC 0 0 0\nH 1 0 0\nC 2 0 0\n8 3 0 0\n4\n\nC 0 0 1\nH 1 0 1\nC 2 0 1\n8 3 0 1\n"
                          "4\n\nC 0 0 2\nQq 1 0 2\nC 2 0 2\n8 3 0 2\n",
                          kxParseXYZ, s, &err))
        << err;
    EXPECT_EQ(s.frames.size(), 2u);
    ASSERT_EQ(s.AtomCount(), 4u);
    EXPECT_EQ(s.kinds.size(), 3u);
    const int types[] = {6, 1, 6, 8};
    const char* labels[] = {"C", "H", "C", "8"};
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(s.Site(k).type, types[k]) << k;
        EXPECT_EQ(s.Site(k).label, labels[k]) << k;
        EXPECT_EQ(kxFramePos(s.frames[0], k)[0], double(k)) << k;
        EXPECT_EQ(kxFramePos(s.frames[1], k)[2], 1.0) << k;
    }
}

// Many species texts, short and long, met in turns: each atom keeps the kind of its own text.
TEST(XMolParse, ManySpeciesTextsInTurns)
{
    std::vector<std::string> texts;
    for (int z = 1; z <= 20; ++z) texts.push_back(std::to_string(z));
    texts.push_back("0000000006");  // longer than a short text, element 6
    texts.push_back("000000006");
    texts.push_back("H");
    const size_t n = 3 * texts.size() + 1;
    std::string file = std::to_string(n) + "\n\n";
    for (size_t k = 0; k < n; ++k) file += texts[(k * 7) % texts.size()] + " " + std::to_string(k) + " 0 0\n";
    kxStructure s;
    std::string err;
    ASSERT_TRUE(ParseText(file, kxParseXYZ, s, &err)) << err;
    ASSERT_EQ(s.AtomCount(), n);
    EXPECT_EQ(s.kinds.size(), texts.size());
    for (size_t k = 0; k < n; ++k) {
        const std::string& text = texts[(k * 7) % texts.size()];
        EXPECT_EQ(s.Site(k).label, text) << k;
        EXPECT_EQ(s.Site(k).type, text == "H" ? 1 : std::stoi(text)) << k;
        EXPECT_EQ(kxFramePos(s.frames[0], k)[0], double(k)) << k;
    }
}

}  // namespace
