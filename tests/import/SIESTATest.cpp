/*
 * Runs the SIESTA input parser on small texts held in memory. One table holds inputs that must be
 * read, with the expected position, coordinate kind and presence of a cell; the other holds broken
 * inputs, with a piece of the error message and the line it must name. Both go through ParseText
 * with a fresh kxStructure for each case.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "import/ExpectFile.h"
#include "base/kxConstants.h"
#include "import/SIESTA.h"
#include "support/TestSupport.h"

namespace {

// Angstrom per Bohr, used to work out the expected lengths of input given in Bohr.
const double kSIESTAB = kxBohr;

TEST(SiestaParse, UnitsAndFormats)
{
    // The last number of a coordinate row picks a species by its index here, not by atomic number:
    // index 1 gives element 14 and index 2 gives element 8.
    const std::string species = "%block ChemicalSpeciesLabel\n 1 14 Si\n 2 8 O # oxygen\n%endblock ChemicalSpeciesLabel\n";
    struct Case {
        std::string text;
        double x;  // expected x of the second atom (Angstrom, or a fraction for fractional input)
        bool fractional;
        bool cell;
    };
    // Keys match whatever their case and despite dots, dashes or underscores in them.
    // ScaledCartesian multiplies by the lattice constant, 0.25 * 5.43 = 1.3575, while Fractional
    // keeps 0.5 as written and NotScaledCartesianAng keeps 1.5 despite the constant of 10 Bohr.
    const Case cases[] = {
        // Default: Cartesian Bohr, no lattice: a molecule.
        {species + "%block AtomicCoordinatesAndAtomicSpecies\n 0 0 0 1\n 2 0 0 2\n%endblock AtomicCoordinatesAndAtomicSpecies\n",
         2 * kSIESTAB, false, false},
        {"System_Name test\nLattice-Constant 5.43 Ang\nAtomic.Coordinates.Format ScaledCartesian\n" + species +
             "%Block atomiccoordinatesandatomicspecies\n 0 0 0 1\n 0.25 0.25 0.25 2\n%EndBlock atomiccoordinatesandatomicspecies\n",
         0.25 * 5.43, false, true},
        {"LatticeConstant 1.0 Ang\n%block LatticeVectors\n 3 0 0\n 0 4 0\n 0 0 5\n%endblock LatticeVectors\n"
         "AtomicCoordinatesFormat Fractional\nNumberOfAtoms 2\n" + species +
             "%block AtomicCoordinatesAndAtomicSpecies\n 0 0 0 1\n 0.5 0.5 0.5 2 2 O\n%endblock AtomicCoordinatesAndAtomicSpecies\n",
         0.5, true, true},
        {"LatticeConstant 10 Bohr\n%block LatticeParameters\n 1 1 1 90 90 60\n%endblock LatticeParameters\n"
         "AtomicCoordinatesFormat NotScaledCartesianAng\n" + species +
             "%block AtomicCoordinatesAndAtomicSpecies\n 0 0 0 1\n 1.5 0 0 2\n%endblock AtomicCoordinatesAndAtomicSpecies\n",
         1.5, false, true},
    };
    for (const Case& c : cases) {
        kxStructure s;
        std::string err;
        ASSERT_TRUE(ParseText(c.text, kxParseSiesta, s, &err)) << c.text << err;
        // Stops the test here on a wrong count, because the checks below index both sites.
        ASSERT_EQ(s.AtomCount(), 2u);
        EXPECT_EQ(s.frames[0].sites[0].type, 14);
        EXPECT_EQ(s.frames[0].sites[1].type, 8);
        EXPECT_NEAR(s.frames[0].sites[1].pos[0], c.x, 1e-12) << c.text;
        EXPECT_EQ(s.fractional, c.fractional);
        EXPECT_EQ(s.cellKind != kxCellKind::None, c.cell);
    }
    // LatticeParameters scaled by the lattice constant in Bohr.
    kxStructure s;
    std::string err;
    // Reads the fourth case again, as the structures of the loop are gone. Its a of 1 times 10
    // Bohr must come back as the first constant, and its gamma of 60 degrees as the last.
    ASSERT_TRUE(ParseText(cases[3].text, kxParseSiesta, s, &err));
    double k[6];
    kxConstantsFromCell(s.vectors, k);
    EXPECT_NEAR(k[0], 10 * kSIESTAB, 1e-9);
    EXPECT_NEAR(k[5], 60, 1e-9);
}

TEST(SiestaParse, BrokenFilesFailClearly)
{
    const std::string species = "%block ChemicalSpeciesLabel\n 1 14 Si\n%endblock ChemicalSpeciesLabel\n";
    const std::string coords = "%block AtomicCoordinatesAndAtomicSpecies\n 0 0 0 1\n%endblock AtomicCoordinatesAndAtomicSpecies\n";
    struct Case {
        std::string text;
        const char* message;
        int line;  // the line the refusal names; 0 where no line is to blame
    };
    // The atom count of 100000000 is refused against a single coordinate row. Fractional
    // coordinates without any lattice are blamed on the format line, whereas a lattice block short
    // of rows or a block never closed names no line.
    const Case cases[] = {
        {"SystemName nothing\n", "no block AtomicCoordinatesAndAtomicSpecies", 0},
        {species + "%block AtomicCoordinatesAndAtomicSpecies\n 0 x 0 1\n%endblock AtomicCoordinatesAndAtomicSpecies\n", "three numbers", 5},
        {species + "%block AtomicCoordinatesAndAtomicSpecies\n 0 0 0 7\n%endblock AtomicCoordinatesAndAtomicSpecies\n", "species", 5},
        {"NumberOfAtoms 100000000\n" + species + coords, "NumberOfAtoms", 1},
        {"LatticeConstant 5 parsecs\n" + species + coords, "LatticeConstant", 1},
        {species + "AtomicCoordinatesFormat Fractional\n" + coords, "cannot be used", 4},
        {"%block LatticeVectors\n 1 0 0\n%endblock LatticeVectors\nLatticeConstant 1 Ang\n" + species + coords, "LatticeVectors", 0},
        {"%block LatticeVectors\n 1 0 0\n 0 1 0\n 0 0 z\n%endblock LatticeVectors\nLatticeConstant 1 Ang\n" + species + coords,
         "LatticeVectors", 4},
        {species + "AtomicCoordinatesAndAtomicSpecies < coords.fdf\n", "another file", 4},
        {"%block ChemicalSpeciesLabel\n one 14 Si\n%endblock ChemicalSpeciesLabel\n" + coords, "ChemicalSpeciesLabel", 2},
        {species + "%block AtomicCoordinatesAndAtomicSpecies\n 0 0 0 1\n", "truncated", 0},
    };
    for (const Case& c : cases) {
        kxStructure s;
        std::string err;
        EXPECT_FALSE(ParseText(c.text, kxParseSiesta, s, &err)) << c.text;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.text << " -> " << err;
        if (c.line > 0) EXPECT_EQ(err.rfind("Line " + std::to_string(c.line) + ": ", 0), 0u) << c.text << " -> " << err;
        else EXPECT_EQ(err.rfind("Line ", 0), std::string::npos) << c.text << " -> " << err;
    }
}

}  // namespace
