// The CRYSTAL deck and CRYSTAL14 listing reader on hand-written decks and listing excerpts of rock
// salt and corundum; the expected cells and atoms are worked out by hand in the cases.
#include "import/QcFixture.h"

#include "document/FileOpen.h"
#include "document/ImportMode.h"
#include "document/Korvix_molecule.h"
#include "import/BuiltinImporters.h"
#include "import/CRYSTAL14.h"
#include "import/ExpectFile.h"
#include "model/GeometryFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

struct CRYSTAL14CrystalWorld : QcWorld {
    // The setting records of the space groups, as the main window builds them at start-up.
    CRYSTAL14CrystalWorld() { core.atomPrefs->Write_SymGroup(); }
};

std::map<std::string, int> CountElements(const mol* m)
{
    std::map<std::string, int> n;
    for (kvo_atom* a : *m->atoms) ++n[kxElementSymbol(a->GetType())];
    return n;
}

const char* kNaClDeck = "rock salt\nCRYSTAL\n0 0 0\n225\n5.64\n2\n11 0.0 0.0 0.0\n17 0.5 0.5 0.5\nEND\n";

// A CRYSTAL14 listing of rock salt printing the conventional and the primitive cell.
const char* kNaClListing =
    "                               CRYSTAL14\n"
    " SPACE GROUP (CENTROSYMMETRIC) : F M 3 M\n"
    " LATTICE PARAMETERS  (ANGSTROMS AND DEGREES) - CONVENTIONAL CELL\n"
    "        A              B              C           ALPHA      BETA       GAMMA\n"
    "     5.64000000     5.64000000     5.64000000    90.000000  90.000000  90.000000\n"
    " NUMBER OF IRREDUCIBLE ATOMS IN THE CONVENTIONAL CELL:    2\n"
    " INPUT COORDINATES\n"
    " ATOM AT. N.              COORDINATES\n"
    "   1  11     0.000000000000E+00  0.000000000000E+00  0.000000000000E+00\n"
    "   2  17     5.000000000000E-01  5.000000000000E-01  5.000000000000E-01\n"
    " TOTAL ENERGY(DFT)(AU)(  1) -6.2100000000000E+02 DE-1.0E+00 tester\n"
    " LATTICE PARAMETERS  (ANGSTROMS AND DEGREES) - PRIMITIVE CELL\n"
    "        A              B              C           ALPHA      BETA       GAMMA\n"
    "     3.98808225     3.98808225     3.98808225    60.000000  60.000000  60.000000\n"
    " ATOMS IN THE ASYMMETRIC UNIT    2 - ATOMS IN THE UNIT CELL:    2\n"
    "     ATOM                 X/A                 Y/B                 Z/C\n"
    " *******************************************************************************\n"
    "   1 T  11 NA    0.000000000000E+00  0.000000000000E+00  0.000000000000E+00\n"
    "   2 T  17 CL   -5.000000000000E-01 -5.000000000000E-01 -5.000000000000E-01\n"
    " TOTAL ENERGY(DFT)(AU)(  5) -6.2150000000000E+02 DE-1.0E-04 tester\n"
    " TOTAL ENERGY(DFT)(AU)(  9) -6.2188979364456E+02 DE-1.5E-08 tester\n"
    " TOTAL ATOMIC CHARGES:\n"
    "  10.0945\n"
    "  17.9055  4.0\n"
    " TOTAL ATOMIC SPINS  :\n"
    "   0.0000   0.5000\n";

}  // namespace

TEST(CrystalFile, DecksAndListings)
{
    const std::string listing = kNaClListing;
    auto cut = [&](const char* at) { return listing.substr(0, listing.find(at)); };
    struct Case {
        const char* name;
        std::string text;
        int mode;
        std::map<std::string, int> elements;  // empty: refused
        double a, c, gamma;
        const char* group;
        bool message;
    };
    const Case cases[] = {
        // The cubic cell is shown with the atoms on its faces, edges and corners: Na at the 8
        // corners and 6 face centres, Cl at the 12 edge centres and the body centre.
        {"deck by number", kNaClDeck, CRYSTAL_MODE_INPUT, {{"Na", 14}, {"Cl", 13}}, 5.64, 5.64, 90, "Fm-3m", false},
        {"deck by symbol", "rock salt\nCRYSTAL\n1 0 0\nF M 3 M\n5.64\n2\n11 0 0 0\n17 1/2 1/2 1/2\n",
         CRYSTAL_MODE_INPUT, {{"Na", 14}, {"Cl", 13}}, 5.64, 5.64, 90, "Fm-3m", false},
        // Corundum given on rhombohedral axes (a = 5.1285, alpha = 55.288) is built in the
        // hexagonal cell of a = 4.759, c = 12.991: 12 Al and 18 O, which with the images on
        // the cell's faces and edges are the 24 Al and 22 O that pymatgen's from_spacegroup
        // gives for Al (0,0,0.352) and O (0.306,0,1/4).
        {"corundum on rhombohedral axes", "corundum\nCRYSTAL\n0 1 0\n167\n5.1285 55.288\n2\n13 0.352 0.352 0.352\n"
                                          "8 0.556 -0.056 0.25\n",
         CRYSTAL_MODE_INPUT, {{"Al", 24}, {"O", 22}}, 4.759, 12.991, 120, "R-3c", false},
        // A deck short of the rows its count gives is refused, and told: no atom is made up.
        {"deck cut in its atoms", "rock salt\nCRYSTAL\n0 0 0\n225\n5.64\n2\n11 0.0 0.0 0.0\n", CRYSTAL_MODE_INPUT,
         {}, 0, 0, 0, "", true},
        {"deck with a huge count", "rock salt\nCRYSTAL\n0 0 0\n225\n5.64\n2000000000\n11 0 0 0\n",
         CRYSTAL_MODE_INPUT, {}, 0, 0, 0, "", true},
        {"second origin of a group with one", "rock salt\nCRYSTAL\n0 0 1\n225\n5.64\n1\n11 0 0 0\n",
         CRYSTAL_MODE_INPUT, {}, 0, 0, 0, "", true},
        // A flag above 1 announces an origin shift on a line of its own, which would be read as
        // the cell; the largest int is no origin choice either.
        {"origin shift on a line of its own", "rock salt\nCRYSTAL\n0 0 2\n225\n0 0 12\n5.64\n1\n11 0 0 0\n",
         CRYSTAL_MODE_INPUT, {}, 0, 0, 0, "", false},
        {"origin flag at the int limit", "rock salt\nCRYSTAL\n0 0 2147483647\n225\n5.64\n1\n11 0 0 0\n",
         CRYSTAL_MODE_INPUT, {}, 0, 0, 0, "", false},
        {"group number at the int limit, second origin", "rock salt\nCRYSTAL\n0 0 1\n2147483647\n5.64\n1\n11 0 0 0\n",
         CRYSTAL_MODE_INPUT, {}, 0, 0, 0, "", true},
        {"no geometry keyword", "rock salt\nCrystal\n0 0 0\n225\n", CRYSTAL_MODE_INPUT, {}, 0, 0, 0, "", false},
        {"binary deck", std::string("\x01\x02\n\xff\0CRY\n\0\0\n", 12), CRYSTAL_MODE_INPUT, {}, 0, 0, 0, "", false},
        // The primitive cell comes last: P1 with the two atoms of the last table, Na shown at
        // the 8 corners.
        {"listing", listing, CRYSTAL_MODE_OUTPUT, {{"Na", 8}, {"Cl", 1}}, 3.98808225, 3.98808225, 60, "P1", false},
        {"listing cut before the input table", cut(" ATOM AT. N."), CRYSTAL_MODE_OUTPUT, {}, 0, 0, 0, "", false},
        // A table the end of the file cuts after a whole one keeps the whole one, with its own
        // cell, and is told.
        {"listing cut before the primitive table", cut(" ****"), CRYSTAL_MODE_OUTPUT, {{"Na", 14}, {"Cl", 13}}, 5.64,
         5.64, 90, "Fm-3m", true},
        {"listing cut after the conventional atoms", cut(" TOTAL ENERGY"), CRYSTAL_MODE_OUTPUT,
         {{"Na", 14}, {"Cl", 13}}, 5.64, 5.64, 90, "Fm-3m", false},
        {"listing with non-numeric values", "CRYSTAL14\n LATTICE PARAMETERS  (ANGSTROMS AND DEGREES) - PRIMITIVE CELL\n"
                                            "\n x y z a b c\n ATOMS IN THE ASYMMETRIC UNIT    1 - ATOMS IN THE UNIT CELL: x\n",
         CRYSTAL_MODE_OUTPUT, {}, 0, 0, 0, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRYSTAL14CrystalWorld w;
        QcRead r(w, w.Put("run.d12", c.text), "crystal", c.mode);
        EXPECT_EQ(!w.rec.ui.Messages().empty(), c.message);
        if (c.elements.empty()) {
            EXPECT_FALSE(r.Valid());
            continue;
        }
        ASSERT_TRUE(r.Valid());
        mol* m = r.m;
        EXPECT_EQ(CountElements(m), c.elements);
        EXPECT_TRUE(m->showCell);
        ASSERT_TRUE(m->cell);
        EXPECT_NEAR(double(m->cell->GetXLatt()), c.a, 2e-3);
        EXPECT_NEAR(double(m->cell->GetZLatt()), c.c, 2e-3);
        EXPECT_NEAR(double(m->cell->GetGamma()), c.gamma, 1e-6);
        EXPECT_TRUE(m->info.EndsWith(wxString::Format("%d Atoms found\nSpcgrp %s\n", int(m->atoms->GetCount()), c.group)))
            << m->info;
    }
}

TEST(CrystalFile, CorundumPositionsOnHexagonalAxes)
{
    CRYSTAL14CrystalWorld w;
    QcRead r(w, w.Put("corundum.d12", "corundum\nCRYSTAL\n0 1 0\n167\n5.1285 55.288\n2\n13 0.352 0.352 0.352\n"
                                      "8 0.556 -0.056 0.25\n"),
             "crystal", CRYSTAL_MODE_INPUT);
    ASSERT_TRUE(r.Valid());
    const atomL* independent = r.m->curGStep->atomLagen.get();
    ASSERT_EQ(independent->GetCount(), 2u);
    const veca* al = independent->Item(0)->GetPosRef(0);
    const veca* o = independent->Item(1)->GetPosRef(0);
    EXPECT_NEAR(al->x, 0.0, 1e-12);
    EXPECT_NEAR(al->y, 0.0, 1e-12);
    EXPECT_NEAR(al->z, 0.352, 1e-12);
    EXPECT_NEAR(o->x, 0.306, 1e-12);
    EXPECT_NEAR(o->y, 0.0, 1e-12);
    EXPECT_NEAR(o->z, 0.25, 1e-12);
}

TEST(CrystalFile, ListingEnergiesChargesAndSpins)
{
    CRYSTAL14CrystalWorld w;
    QcRead r(w, w.Put("nacl.out", kNaClListing), "crystal", CRYSTAL_MODE_OUTPUT);
    ASSERT_TRUE(r.Valid());
    mol* m = r.m;
    // The first energy line is energy 1, the last of the later ones energy 2.
    EXPECT_TRUE(m->hasEnergy1);
    EXPECT_TRUE(m->hasEnergy2);
    EXPECT_EQ(m->energy1Name, "E(DFT/AU)");
    EXPECT_EQ(m->energy2Name, "E(DFT/AU)");
    EXPECT_DOUBLE_EQ(m->curGStep->energy1, -621.0);
    EXPECT_DOUBLE_EQ(m->curGStep->energy2, -621.88979364456);
    // Charges are the atomic number less the population, read across the line break; the value
    // past the last atom stays unread.
    const atomL* independent = m->curGStep->atomLagen.get();
    ASSERT_EQ(independent->GetCount(), 2u);
    EXPECT_EQ(m->charge1Name, "total atomic charge");
    EXPECT_NEAR(independent->Item(0)->GetCharge1(0), 11 - 10.0945, 1e-12);
    EXPECT_NEAR(independent->Item(1)->GetCharge1(0), 17 - 17.9055, 1e-12);
    EXPECT_TRUE(m->hasMagMom2);
    EXPECT_DOUBLE_EQ(independent->Item(1)->GetMagMom2(0), 0.5);
}

// Decks that name their group by a symbol in another setting (tests/data/crystal/
// make_setting_decks.py): aragonite in Pmcn ("P M C N") opens in that setting as pymatgen expands
// it, whichever reader takes the deck; a setting that is not built is refused naming its symbol,
// and a SLAB cut, which is not applied, is told in one message while the bulk is shown.
TEST(CrystalOpen, SymbolsOfAnotherSettingAndCutsOfTheBulk)
{
    struct Case {
        const char* file;
        const char* message;  // the one message, or "" for none
        bool opens;
    };
    const Case cases[] = {
        {"crystal/aragonite-pmcn.d12", "", true},
        {"crystal/aragonite/INPUT", "", true},
        {"crystal/aragonite-slab.d12", "The SLAB keyword of the geometry is not applied: the bulk crystal is shown.", true},
        {"crystal/monoclinic-c-axis.d12", "\"P 1 1 21/B\"", false},
        // A chain (POLYMER: rod group, one lattice constant) is said to be one, not unrecognised.
        {"crystal/polymer/INPUT", "line 2: the geometry keyword \"POLYMER\"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        GeometryWorld w;
        kxRegisterBuiltinImporters(w.core.importers);
        const bool opened = kxCharFileOpen(&w.core, wxString::FromUTF8(TestData(c.file)), 0);
        const std::vector<wxString> messages = w.rec.ui.Messages();
        if (*c.message) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_NE(messages[0].Find(c.message), wxNOT_FOUND) << messages[0];
        } else {
            EXPECT_TRUE(messages.empty()) << messages[0];
        }
        KorvixMolecule* doc = w.core.Get_Actmol();
        if (!c.opens) {
            EXPECT_TRUE(!opened || doc == &w.doc || !doc->CurMol()->cell || doc->CurMol()->atoms->IsEmpty());
            continue;
        }
        ASSERT_TRUE(opened);
        ASSERT_NE(doc, &w.doc);
        ASSERT_TRUE(doc->CurMol()->cell);
        EXPECT_EQ(CompareWithExpect(GotFromRecord(doc->CurMol()), LoadExpect(TestData("crystal/aragonite-pmcn.expect")), 1e-4),
                  "");
    }
}

// A monoclinic deck given by its group number has b unique, and its one free angle is beta; a
// triclinic group named with a centring letter ("C -1") keeps the centred cell, every atom of it.
// Both as pymatgen expands the same cell and atoms (tests/data/crystal/make_monoclinic_decks.py).
TEST(CrystalOpen, MonoclinicAngleAndCentredTriclinicCell)
{
    // Each deck twice: by its title and by its name, which two different readers take.
    const char* const cases[][2] = {
        {"crystal/natrite-c2m.d12", "crystal/natrite.expect"},
        {"crystal/natrite-c2m/INPUT", "crystal/natrite.expect"},
        {"crystal/pyrophyllite-c-1.d12", "crystal/pyrophyllite-c-1.expect"},
        {"crystal/pyrophyllite-c-1/INPUT", "crystal/pyrophyllite-c-1.expect"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        GeometryWorld w;
        kxRegisterBuiltinImporters(w.core.importers);
        ASSERT_TRUE(kxCharFileOpen(&w.core, wxString::FromUTF8(TestData(c[0])), 0));
        EXPECT_TRUE(w.rec.ui.Messages().empty());
        KorvixMolecule* doc = w.core.Get_Actmol();
        ASSERT_NE(doc, &w.doc);
        ASSERT_TRUE(doc->CurMol()->cell);
        EXPECT_EQ(CompareWithExpect(GotFromRecord(doc->CurMol()), LoadExpect(TestData(c[1])), 1e-4), "");
    }
}
