/*
 * Checks the reading of WIEN2k struct files, with texts put together in memory and with files
 * whose contents as read by ASE stand beside them. Parse fits the reader to the signature that
 * ParseFile and ParseText take, and passes the lattice name out through a variable shared by the
 * whole file, so a test must look at it right after its own parse. Struct builds a complete text
 * around the lattice letter, the constants and the positions that a test wants to vary. One test
 * opens files through the application instead and compares the molecule that becomes active.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "document/FileOpen.h"
#include "document/Korvix_molecule.h"
#include "import/BuiltinImporters.h"
#include "import/ExpectFile.h"
#include "import/WIEN2k.h"
#include "model/GeometryFixture.h"
#include "support/TestSupport.h"

namespace {

wxString lattice;

bool Parse(kxLineSource& src, kxStructure& s, wxString* err) { return kxParseWien2k(src, s, &lattice, err); }

// What follows the positions of an atom: its name, its radii and nuclear charge, and its rotation
// matrix. Iron with Z 26 is why the tests below expect site type 26.
const char* kAtomTail =
    "Fe1        NPT=  781  R0=0.00005000 RMT=    2.0000   Z: 26.0\n"
    "LOCAL ROT MATRIX:    1.0000000 0.0000000 0.0000000\n"
    "                     0.0000000 1.0000000 0.0000000\n"
    "                     0.0000000 0.0000000 1.0000000\n";

// The letter must be padded to four characters. The text up to the colon then ends in column 27,
// and the count of atoms falls into columns 28-30, where the reader looks for it.
std::string Struct(const char* letter, const char* constants, const char* positions)
{
    return std::string("title\n") + letter + "LATTICE,NONEQUIV.ATOMS:  1 225 Fm-3m\nMODE OF CALC=RELA unit=bohr\n" + constants + "\n" +
           positions + kAtomTail;
}

TEST(Wien2kParse, FilesAgreeWithAse)
{
    for (const char* name : {"wien2k/fesi-p", "wien2k/mg-h"}) {
        kxStructure s;
        std::string err;
        ASSERT_TRUE(ParseFile(TestData(std::string(name) + ".struct"), Parse, s, &err)) << name << ": " << err;
        // The comparison returns a description of the differences, so an empty string means
        // agreement and anything else appears in the failure message.
        EXPECT_EQ(CompareWithExpect(GotFromStructure(s), LoadExpect(TestData(std::string(name) + ".expect"))), "") << name;
    }
}

// Files in WIEN2k's own columns (tests/data/wien2k/make_wien2k_columns.py): line 2 with or
// without a colon and with text behind the count, touching cell numbers, every lattice letter;
// opened as the user opens them, each holds what ASE reads (centred cells made conventional).
TEST(Wien2kOpen, FilesInWien2ksColumnsOpenAsAseReadsThem)
{
    for (const char* name : {"nacl-f", "w-b", "mg-h-newformat", "touching-p", "monoclinic-p", "cxy", "cyz", "cxz", "bi2te3-r",
                             "old-columns-f", "abc-only-h", "abc-only-p"}) {
        SCOPED_TRACE(name);
        GeometryWorld w;
        // The importers have to be registered before the file is opened, since this world is new
        // for every file.
        kxRegisterBuiltinImporters(w.core.importers);
        ASSERT_TRUE(kxCharFileOpen(&w.core, wxString::FromUTF8(TestData(std::string("wien2k/") + name + ".struct")), 0));
        KorvixMolecule* doc = w.core.Get_Actmol();
        // Opening must make a new molecule active and not fill the one the fixture began with.
        ASSERT_NE(doc, &w.doc);
        ASSERT_TRUE(doc->CurMol()->cell);
        EXPECT_EQ(CompareWithExpect(GotFromRecord(doc->CurMol()), LoadExpect(TestData(std::string("wien2k/") + name + ".expect")),
                                    1e-5),
                  "");
    }
}

TEST(Wien2kParse, LineTwoByItsColumns)
{
    const char* cube = "  6.822000  6.822000  6.822000 90.000000 90.000000 90.000000";
    const std::string pos = "ATOM  -1: X=0.00000000 Y=0.00000000 Z=0.00000000\n          MULT= 1          ISPLIT= 2\n";
    struct Case {
        const char* line2;
        const char* lattice;
    };
    // The count in columns 28-30 whatever stands around it; elsewhere after the colon.
    const Case cases[] = {
        {"P   LATTICE,NONEQUIV. ATOMS  1225_Fm-3m", "P"},
        {"CXZ                          1", "CXZ"},
        {"P LATTICE,NONEQUIV.ATOMS: 1", "P"},
        {"B   LATTICE,NONEQUIV.ATOMS:  1 229_Im-3m", "B"},
    };
    // In the first case the count 1 and the space group 225 touch as 1225, and only the columns
    // tell them apart. The third line ends in column 27, before the count columns begin, so its
    // count has to be found behind the colon.
    for (const Case& c : cases) {
        kxStructure s;
        std::string err;
        const std::string text = std::string("title\n") + c.line2 + "\nMODE OF CALC=RELA unit=ang\n" + cube + "\n" + pos + kAtomTail;
        ASSERT_TRUE(ParseText(text, Parse, s, &err)) << c.line2 << ": " << err;
        EXPECT_EQ(lattice, c.lattice);
        // The constants are Bohr, whatever unit line 3 names.
        EXPECT_NEAR(s.constants[0], 6.822 * kxBohr, 1e-12);
    }
}

TEST(Wien2kParse, CentredLatticesAndMultiplicity)
{
    const char* cube = "  6.822000  6.822000  6.822000 90.000000 90.000000 90.000000";
    struct Case {
        const char* letter;
        const char* positions;
        // Atoms in the conventional cell, the listed positions times the lattice points: F gives 1
        // * 4, B with two positions gives 2 * 2, and CXY gives 1 * 2.
        size_t atoms;
    };
    const Case cases[] = {
        {"F   ", "ATOM  -1: X=0.00000000 Y=0.00000000 Z=0.00000000\n          MULT= 1          ISPLIT= 2\n", 4},
        {"B   ", "ATOM  -1: X=0.25000000 Y=0.00000000 Z=0.00000000\n          MULT= 2          ISPLIT= 2\n"
               "      -1: X=0.75000000 Y=0.00000000 Z=0.00000000\n", 4},
        {"CXY ", "ATOM  -1: X=0.00000000 Y=0.00000000 Z=0.00000000\n          MULT= 1          ISPLIT= 2\n", 2},
    };
    for (const Case& c : cases) {
        kxStructure s;
        std::string err;
        ASSERT_TRUE(ParseText(Struct(c.letter, cube, c.positions), Parse, s, &err)) << c.letter << err;
        EXPECT_EQ(s.AtomCount(), c.atoms) << c.letter;
        EXPECT_EQ(s.frames[0].sites[0].type, 26);
        EXPECT_NEAR(s.constants[0], 6.822 * kxBohr, 1e-12);
    }
}

TEST(Wien2kParse, RhombohedralLatticeGetsPrimitiveVectors)
{
    // The last two angles touch, as 120.000000 fills its whole field, so the line can only be
    // split by its columns.
    const char* hex = " 10.000000 10.000000 30.000000 90.000000 90.000000120.000000";
    kxStructure s;
    std::string err;
    ASSERT_TRUE(ParseText(Struct("R   ", hex, "ATOM  -1: X=0.00000000 Y=0.00000000 Z=0.00000000\n          MULT= 1          ISPLIT= 2\n"),
                          Parse, s, &err))
        << err;
    EXPECT_EQ(lattice, "R");
    EXPECT_EQ(s.cellKind, kxCellKind::Vectors);
    const double a = 10 * kxBohr, c = 30 * kxBohr;
    // The edge of the primitive cell from the hexagonal constants: with a = 10 and c = 30 Bohr it
    // is sqrt(100/3 + 900/9), about 11.547 Bohr. All three edges must have this length, and the
    // three angles must be equal.
    const double ar = std::sqrt(a * a / 3 + c * c / 9);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(s.constants[i], ar, 1e-9);
    EXPECT_NEAR(s.constants[3], s.constants[4], 1e-9);
    EXPECT_NEAR(s.constants[3], s.constants[5], 1e-9);
}

// Every text has one defect, and the message must contain a word that points to it. Two of them
// announce more than they hold: 999999999 atoms with nothing behind them, and a MULT of 99999 with
// a single position. Both must end in an error.
TEST(Wien2kParse, BrokenFilesFailClearly)
{
    const char* cube = "  6.822000  6.822000  6.822000 90.000000 90.000000 90.000000";
    const std::string pos = "ATOM  -1: X=0.00000000 Y=0.00000000 Z=0.00000000\n          MULT= 1          ISPLIT= 2\n";
    struct Case {
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"title\nnothing here\n", "lattice"},
        {Struct("Q   ", cube, pos.c_str()), "unknown"},
        {Struct("P   ", cube, pos.c_str()).substr(0, Struct("P   ", cube, pos.c_str()).find("Fe1")), "truncated"},
        {Struct("P   ", cube, "ATOM  -1: X=0.0000000a Y=0.00000000 Z=0.00000000\n          MULT= 1          ISPLIT= 2\n"), "position"},
        {Struct("P   ", "  6.822000  six  6.822000 90.000000 90.000000 90.000000", pos.c_str()), "the cell constants"},
        {"title\nP   LATTICE,NONEQUIV.ATOMS:999999999\nMODE\n", "truncated"},
        {Struct("P   ", cube, "ATOM  -1: X=0.00000000 Y=0.00000000 Z=0.00000000\n          MULT= 99999      ISPLIT= 2\n"), "MULT="},
    };
    for (const Case& c : cases) {
        kxStructure s;
        std::string err;
        EXPECT_FALSE(ParseText(c.text, Parse, s, &err)) << c.text;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.text << " -> " << err;
    }
}

}  // namespace
