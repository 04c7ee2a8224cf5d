/*
 * Runs the two Elk parsers, one for input files and one for info output, over fixture files and
 * inline text. A parse goes through ParseFile or ParseText into a fresh kxStructure plus an error
 * string; the tests then compare the structure with a stored reference or fixed numbers, or look
 * for a phrase in the error.
 */
#include <gtest/gtest.h>

#include "import/Exciting.h"
#include "base/kxConstants.h"
#include "import/ExpectFile.h"
#include "support/TestSupport.h"

namespace {

TEST(ElkParse, InputsAgreeWithAse)
{
    for (const char* name : {"elk/gaas-elk", "elk/exciting-scaled"}) {
        kxStructure s;
        std::string err;
        ASSERT_TRUE(ParseFile(TestData(std::string(name) + ".in"), kxParseElkInput, s, &err)) << name << ": " << err;
        EXPECT_EQ(CompareWithExpect(GotFromStructure(s), LoadExpect(TestData(std::string(name) + ".expect"))), "") << name;
    }
}

TEST(ElkParse, CartesianPositionsAndInfoOut)
{
    kxStructure s;
    std::string err;
    ASSERT_TRUE(ParseText("avec\n 10 0 0\n 0 10 0\n 0 0 10\ncartesian\n .true.\natoms\n 1 : nspecies\n'Fe.in'\n 1\n 5.0 0 0\n",
                          kxParseElkInput, s, &err))
        << err;
    // The .true. under cartesian makes the positions lengths in bohr, so 5.0 becomes 5.0 * kxBohr
    // and not five cell lengths.
    EXPECT_FALSE(s.fractional);
    EXPECT_NEAR(s.frames[0].sites[0].pos[0], 5.0 * kxBohr, 1e-12);

    const char* info =
        "+----------------------------+\n| Elk version 8.4.21 started |\n+----------------------------+\n\n"
        "Lattice vectors :\n    5.400000000       0.000000000       0.000000000\n"
        "    0.000000000       5.400000000       0.000000000\n    0.000000000       0.000000000       5.400000000\n\n"
        "Species :    1 (Fe)\n parameters loaded from : Fe.in\n name : iron\n"
        " atomic positions (lattice), magnetic fields (Cartesian) :\n"
        "   1 :   0.00000000  0.00000000  0.00000000    0.00000000  0.00000000  0.00000000\n"
        "   2 :   0.50000000  0.50000000  0.50000000    0.00000000  0.00000000  0.00000000\n\n"
        "Lattice vectors :\n    6.0 0 0\n 0 6 0\n 0 0 6\n";
    kxStructure o;
    // The text holds two lattice blocks, 5.4 and 6.0 bohr. The expected cell is the first, so a
    // later block must not replace it.
    ASSERT_TRUE(ParseText(info, kxParseElkInfo, o, &err)) << err;
    ASSERT_EQ(o.AtomCount(), 2u);
    EXPECT_EQ(o.frames[0].sites[1].type, 26);
    EXPECT_DOUBLE_EQ(o.frames[0].sites[1].pos[2], 0.5);
    EXPECT_NEAR(o.vectors[0][0], 5.4 * kxBohr, 1e-12);
}

TEST(ElkParse, BrokenFilesFailClearly)
{
    const std::string avec = "avec\n 10 0 0\n 0 10 0\n 0 0 10\n";
    struct Case {
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"avec\n 1 0 0\n 0 1\n", "avec"},
        {avec + "atoms\n 1\n'Fe.in'\n 2\n 0 0 0\n", "truncated"},
        {avec + "atoms\n 1\n'Fe.in'\n 1\n 0 zero 0\n", "three numbers"},
        {avec + "atoms\n 1\n'Fe.in'\n 900000000\n 0 0 0\n", "truncated"},
        {avec + "atoms\n 1\n'Qq.in'\n 1\n 0 0 0\n", "Line 7: \"Qq\" is no element."},
        {"atoms\n 1\n'Fe.in'\n 1\n 0 0 0\n", "no avec"},
        {avec, "no atoms block"},
    };
    for (const Case& c : cases) {
        kxStructure s;
        std::string err;
        EXPECT_FALSE(ParseText(c.text, kxParseElkInput, s, &err)) << c.text;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.text << " -> " << err;
    }
    kxStructure s;
    std::string err;
    EXPECT_FALSE(ParseText("Lattice vectors :\n 1 2\n", kxParseElkInfo, s, &err));
    EXPECT_NE(err.find("three lattice vectors"), std::string::npos) << err;
}

}  // namespace
