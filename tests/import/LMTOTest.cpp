// The LMTO-ASA reader: control files (real ones from pymatgen's test files and one written by
// pymatgen, compared with what pymatgen reads from them), keyword files written here with their
// settings worked out by hand, the grid files beside them, and broken grids.
#include "import/QcFixture.h"

#include "model/FileType.h"
#include "document/ImportMode.h"
#include "model/VolumeData.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Each control file is read in CTRL mode and checked against the .ref file beside it. The reader
// must also stay silent, so a warning on a good file fails the test.
TEST(LmtoControlFile, FilesReadAsPymatgenReadsThem)
{
    struct Case {
        const char* name;
        const char* groupLine;  // the space-group line of the summary
        size_t emptySpheres;    // distinct sites of the classes with Z=0, which pymatgen leaves out
    };
    // CTRL names Im-3m for the primitive vectors of body-centred iron: that setting does not fit
    // the cell, which then holds the sites as listed. CTRL-wurtzite, as pymatgen writes it, names
    // no group.
    const Case cases[] = {{"CTRL", "Spcgrp P1\n", 0}, {"CTRL.BiSe", "Spcgrp P-3m1\n", 9}, {"CTRL-wurtzite", "Spcgrp T\n", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QcWorld w;
        QcRead r(w, TestData(std::string("lmto/") + c.name), "lmto", LMTO_MODE_CTRL);
        ASSERT_TRUE(r.Valid());
        EXPECT_TRUE(r.m->info.EndsWith(c.groupLine)) << r.m->info;
        EXPECT_EQ(CompareSites(r.m, LoadSiteRef(TestData(std::string("lmto/") + c.name + ".ref")), 1e-6), "");
        // The count with 0 takes in the Z=0 sites and the count with 1 leaves them out, so the
        // difference is the number of empty spheres: 9 for CTRL.BiSe and 0 for the other two.
        EXPECT_EQ(DistinctSites(r.m, 0).size() - DistinctSites(r.m, 1).size(), c.emptySpheres);
        EXPECT_TRUE(w.rec.ui.Messages().empty());
    }
}

TEST(LmtoControlFile, OpenedByItsName)
{
    QcWorld w;
    bool valid = false;
    // Neither a format nor a mode is passed here, unlike in the tests that use QcRead, so the
    // reader has to be found from the file itself.
    auto doc = QcOpen(w, TestData("lmto/CTRL.BiSe"), &valid);
    ASSERT_TRUE(valid);
    mol* m = doc->CurMol();
    EXPECT_EQ(m->info, "LMTO-ASA CTRL\n40 Atoms found\nSpcgrp P-3m1\n");
    EXPECT_EQ(m->fileType, FMT_LMTO);
    EXPECT_TRUE(m->dataKind & DATA_CRYSTAL);
    EXPECT_NE(m->importer, nullptr);
}

// Sites in Cartesian units of ALAT, turned into cell coordinates by hand: with PLAT (1, 0, 0),
// (-0.5, 0.8660254, 0), (0, 0, 1.6), the point (0.5, 0.28867513, 0.8) is (2/3, 1/3, 1/2).
TEST(LmtoControlFile, ClassesSitesAndLattice)
{
    // The rows of PLAT are in units of ALAT, which is in Bohr. The second row has length sqrt(0.25
    // + 0.75) = 1, so a and b are both 5 Bohr and the angle between them is 120 degrees.
    const std::string lattice = "STRUC     ALAT=5.0\n          PLAT=1.0 0.0 0.0\n               -0.5 0.8660254 0.0\n"
                                "               0.0 0.0 1.6\n";
    struct Case {
        const char* what;
        std::string text;
        size_t atoms;  // distinct sites
    };
    // 120 classes, one site each at the cell coordinates (i / 12, j / 10, 0).
    std::string many = "CLASS     ATOM=C0 Z=6\n", manySites = "SITE      ATOM=C0 POS=0 0 0\n";
    // Starts at 1 because class C0 and its site already stand in the two strings, next to the
    // CLASS and SITE keywords that may appear only at the head of each table.
    for (int k = 1; k < 120; ++k) {
        // The division k / 12 is meant to be an integer one: k = 25 gives f1 = 1/12 and f2 = 2/10.
        // The 12 by 10 combinations all differ, so no two of the 120 sites fall together and the
        // distinct count equals the class count.
        const double f1 = (k % 12) / 12.0, f2 = (k / 12) / 10.0;
        many += "          ATOM=C" + std::to_string(k) + " Z=6\n";
        // Turns cell coordinates into the Cartesian ones a SITE line holds, using the first two
        // rows of PLAT: x = f1 - 0.5 f2 and y = 0.8660254 f2. For k = 25 that is x = -0.016667 and
        // y = 0.173205.
        manySites += "          ATOM=C" + std::to_string(k) + " POS=" + std::to_string(f1 - 0.5 * f2) + " " +
                     std::to_string(0.8660254 * f2) + " 0\n";
    }
    const Case cases[] = {
        {"classes A and B, sites A, A, B, option lines after the classes",
         lattice + "CLASS     ATOM=A Z=14 R=2.5\n          IDMOD=0 0 0\n          ATOM=B Z= 8 R=2.1\n"
                   "          IDMOD=0 0 0\nSITE      ATOM=A POS=0 0 0\n          ATOM=A POS=0.5 0.28867513 0.8\n"
                   "          ATOM=B POS=0 0 0.4\nSCALE     SCLWSR=T\n",
         3},
        {"more than a hundred classes", lattice + many + manySites, 120},
        {"the lattice after the sites", "CLASS     ATOM=A Z=14\nSITE      ATOM=A POS=0.5 0.28867513 0.8\n" + lattice, 1},
        {"a class table the file ends inside", lattice + "CLASS     ATOM=A Z=14\n          ATOM=B Z=8\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QcWorld w;
        QcRead r(w, w.Put("CTRL", c.text), "lmto", LMTO_MODE_CTRL);
        // An expected count of 0 also means that the read must be refused, as for the class table
        // without sites. There is then no cell to look at, so the other checks are skipped.
        EXPECT_EQ(r.Valid(), c.atoms > 0);
        if (!c.atoms) continue;
        const cryst* cell = r.m->cell.get();
        // a = 5.0 * 0.5291772111941798, c = 1.6 a.
        EXPECT_NEAR(double(cell->GetXLatt()), 2.645886055970899, 1e-6);
        EXPECT_NEAR(double(cell->GetYLatt()), 2.645886055970899, 1e-6);
        EXPECT_NEAR(double(cell->GetZLatt()), 4.233417689553438, 1e-6);
        // Looser than the check of alpha because 0.8660254 is rounded to seven decimals, which
        // moves the angle slightly off 120; the right angles come from exact zeros.
        EXPECT_NEAR(double(cell->GetGamma()), 120.0, 1e-5);
        EXPECT_NEAR(double(cell->GetAlpha()), 90.0, 1e-9);
        const std::vector<kxSite3> sites = DistinctSites(r.m);
        ASSERT_EQ(sites.size(), c.atoms);
        // Only the first case has three sites, so the count is enough to pick it out. Its second
        // site is the A atom away from the origin, and the third takes oxygen from the Z= 8 of
        // class B, written with a blank after the equals sign.
        if (c.atoms == 3) {
            EXPECT_EQ(sites[1].symbol, "Si");
            EXPECT_NEAR(sites[1].f[0], 2.0 / 3, 1e-6);
            EXPECT_NEAR(sites[1].f[1], 1.0 / 3, 1e-6);
            EXPECT_NEAR(sites[1].f[2], 0.5, 1e-6);
            EXPECT_EQ(sites[2].symbol, "O");
        }
    }
}

TEST(LmtoKeywordFile, SettingsConstantsAndAtoms)
{
    struct Case {
        const char* what;
        const char* text;
        int group;
        double a, c, alpha, gamma;
        size_t sites;
        const char* groupLine;
        double occupation;  // of the first atom
    };
    const Case cases[] = {
        // Cubic: b and c follow a; 10 Bohr is 5.291772111941798 Angstrom.
        {"cubic in Bohr", "SPCGRP=225 IORIGIN=1 ATUNITS=T A=10.0\nATOM=Na1 Z=11 POS= 0 0 0\n", 225, 5.291772111941798, 5.291772111941798,
         90, 90, 4, "Spcgrp Fm-3m\n", 1.0},
        {"keywords in any case, an occupation mark", "spcgrp=225 a=4.0\nATOM=Na1 Z=11 POS= 0 0 0 [0.5\natom=Cl Z=17 POS= .5 .5 .5\n",
         225, 4.0, 4.0, 90, 90, 4, "Spcgrp Fm-3m\n", 0.5},
        {"an angle before the group is the table's", "GAMMA=100 SPCGRP=225 A=4\nATOM=Na Z=11 POS= 0 0 0\n", 225, 4.0, 4.0, 90,
         90, 4, "Spcgrp Fm-3m\n", 1.0},
        {"an angle after the group wins", "SPCGRP=194 GAMMA=100 A=3 C=5 ATUNITS=F\nATOM=Mg Z=12 POS= 0 0 0\n", 194, 3.0,
         5.0, 90, 100, 2, "Spcgrp P6_3/mmc\n", 1.0},
        {"second origin", "SPCGRP=227 IORIGIN=2 A=5.43\nATOM=Si Z=14 POS= 0.125 0.125 0.125\n", -227, 5.43, 5.43, 90, 90, 8,
         "Spcgrp Fd-3m\n", 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QcWorld w;
        QcRead r(w, w.Put("lmto.dat", c.text), "lmto", LMTO_MODE_SPCGRP);
        ASSERT_TRUE(r.Valid());
        const cryst* cell = r.m->cell.get();
        // The sign carries the origin: IORIGIN=2 with group 227 is expected as -227, while
        // IORIGIN=1 or no IORIGIN leaves the number positive.
        EXPECT_EQ(cell->GetSpaceGroup(), c.group);
        EXPECT_NEAR(double(cell->GetXLatt()), c.a, 1e-9);
        // None of the texts gives B, and both the cubic and the hexagonal groups used here require
        // b = a, so a is the expected value for b too.
        EXPECT_NEAR(double(cell->GetYLatt()), c.a, 1e-9);
        EXPECT_NEAR(double(cell->GetZLatt()), c.c, 1e-9);
        EXPECT_NEAR(double(cell->GetAlpha()), c.alpha, 1e-9);
        EXPECT_NEAR(double(cell->GetGamma()), c.gamma, 1e-9);
        // Counts the sites after the symmetry has been applied: Mg at the origin of P6_3/mmc
        // becomes 2. The silicon case also proves the origin choice, since 0.125 0.125 0.125 is an
        // 8-fold position of Fd-3m in the second origin but a 16-fold one in the first.
        EXPECT_EQ(DistinctSites(r.m).size(), c.sites);
        EXPECT_TRUE(r.m->info.EndsWith(c.groupLine)) << r.m->info;
        // The number after the bracket in "[0.5" is the occupation, and the bracket need not be
        // closed. An atom without the mark counts as fully occupied, 1.0.
        EXPECT_DOUBLE_EQ(r.m->curGStep->atomLagen->Item(0)->GetOccupation(), c.occupation);
    }
}

// Fm-3m has a single origin in the tables, so IORIGIN=2 asks for a setting that does not exist.
// The reader must refuse it with one message and not fall back to the first origin.
TEST(LmtoKeywordFile, SecondOriginOfAGroupWithOneIsToldAndGivesNoCrystal)
{
    QcWorld w;
    QcRead r(w, w.Put("lmto.dat", "SPCGRP=225 IORIGIN=2 A=4\nATOM=Na Z=11 POS= 0 0 0\n"), "lmto", LMTO_MODE_SPCGRP);
    EXPECT_FALSE(r.Valid());
    ASSERT_EQ(w.rec.ui.Messages().size(), 1u);
    EXPECT_TRUE(w.rec.ui.Messages()[0].StartsWith("Couldn't find specified spacegroup symmetries!"));
}

TEST(LmtoFiles, BrokenFiles)
{
    // An array and not a pointer, so that sizeof gives its full length. The string is later built
    // with that length less the closing NUL; built from the pointer alone it would stop at the NUL
    // inside the ATOM line.
    static const char kBinary[] = "SPCGRP=225\n\x01\xff\nATOM=\xfe\x00\n";
    struct Case {
        const char* what;
        std::string text;
        int mode;
        bool valid;
    };
    // Valid means only that atoms were kept, not that their numbers make sense: words in place of
    // coordinates still give an atom. A site whose class is not listed has no Z to take, and as
    // the only site it leaves nothing to show.
    const Case cases[] = {
        {"control file cut after ALAT", "CLASS     ATOM=A Z=14\nSITE      ATOM=A POS=0 0 0\nSTRUC     ALAT=5.0\n", LMTO_MODE_CTRL, true},
        {"control file cut inside the sites", "CLASS     ATOM=A Z=14\n          ATOM=B Z=8\nSITE      ATOM=A POS=0 0", LMTO_MODE_CTRL,
         true},
        {"words for numbers", "CLASS     ATOM=A Z=abc\nSITE      ATOM=A POS=x y z\nSTRUC     ALAT=q\n PLAT=a b c\n", LMTO_MODE_CTRL,
         true},
        {"a site of no class", "CLASS     ATOM=A Z=14\nSITE      ATOM=Q POS=0 0 0\n", LMTO_MODE_CTRL, false},
        {"keyword file with words for numbers", "SPCGRP=221 A=x\nATOM=Cs Z=zz POS= a b c\n", LMTO_MODE_SPCGRP, true},
        // The text ends before the line that holds a NUL byte: no atom is left to read.
        {"binary bytes", std::string(kBinary, sizeof kBinary - 1), LMTO_MODE_SPCGRP, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QcWorld w;
        QcRead r(w, w.Put("CTRL", c.text), "lmto", c.mode);
        EXPECT_EQ(r.Valid(), c.valid);
        if (c.valid) { EXPECT_GE(r.m->atoms->GetCount(), 1u); }
    }
}

// ---------------------------------------------------------------- grid files

const char* const kCell = "SPCGRP=221 A=4\nATOM=Cs Z=55 POS= 0 0 0\n";

// Reading the structure also looks for grid files in the same folder and adds a page for each
// usable one. The values themselves are loaded later by Read_IsoData.
TEST(LmtoGrid, FilesBesideBecomePages)
{
    QcWorld w;
    const std::string path = w.Put("lmto.dat", kCell);
    w.Put("ELF1", "2 2 2\nx\n1 2 3 4 5 6 7 8\n");
    w.Put("RHO1", "2 2 2\nx\n1 2 3 4 5 6 7 8\n");
    // An empty grid file gets no page, which is why three files give two pages.
    w.Put("RHO2", "");
    QcRead r(w, path, "lmto", LMTO_MODE_SPCGRP);
    ASSERT_TRUE(r.m->surfData);
    ASSERT_EQ(r.m->surfData->PageCount(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        EXPECT_EQ(r.m->surfData->Page(k)->dataKind, 8);
        EXPECT_EQ(r.m->surfData->Page(k)->dataMode, 4096);
    }
    // Each page adds its own line after the space group, so the same line is expected twice.
    EXPECT_TRUE(r.m->info.EndsWith("Spcgrp Pm-3m\nLMTO CHAGRE-Module\nLMTO CHAGRE-Module\n")) << r.m->info;
}

TEST(LmtoGrid, ValuesLandXFastestAndEachReadRestartsTheRange)
{
    QcWorld w;
    // The second line is free text and is passed over. The values are split over lines of uneven
    // length because line breaks among them must not matter.
    const std::string grid = w.Put("RHO1", "2 3 4\nanything at all\n0 1 2 3 4 5 6 7 8 9\n10 11 12\n13 14 15 16 17 18 19 20 21 22 23\n");
    QcRead r(w, w.Put("lmto.dat", kCell), "lmto", LMTO_MODE_SPCGRP);
    kxGridPage* page = r.m->surfData->Page(0);
    // The structure read has only made the page; this call fills it and returns 0 on success.
    ASSERT_EQ(r.importer->Read_IsoData(r.m, page), 0);
    // nz = 2, ny = 3, nx = 4: value j of the file is the point ix = j / 6, iy = (j / 2) % 3, iz = j % 2.
    ASSERT_EQ(page->nPoints, 24);
    EXPECT_EQ(page->gridSize[0], 4);
    EXPECT_EQ(page->gridSize[2], 2);
    // Value 1 of the file is one step along z, which in memory is a whole xy layer of 4 * 3 = 12
    // points further on.
    EXPECT_EQ(page->data[12], 1.0);
    // The file runs fastest along z and the array fastest along x, so the index is ix + nx * (iy +
    // ny * iz). Value 9 has ix = 1, iy = 1, iz = 1 and lands at 1 + 4 * (1 + 3) = 17.
    for (int j = 0; j < 24; ++j) EXPECT_EQ(page->data[j / 6 + 4 * ((j / 2) % 3 + 3 * (j % 2))], double(j)) << j;
    EXPECT_EQ(page->dataMin, 0.0);
    EXPECT_EQ(page->dataMax, 23.0);
    // Read again from other values: the range is theirs alone, and the first array goes.
    WriteFile(grid, "1 1 2\nx\n-0.5 0.25\n");
    ASSERT_EQ(r.importer->Read_IsoData(r.m, page), 0);
    EXPECT_EQ(page->nPoints, 2);
    EXPECT_EQ(page->dataMin, -0.5);
    // This is the check that shows a stale range: if the limits of the first read were kept, the
    // maximum would still be 23.
    EXPECT_EQ(page->dataMax, 0.25);
}

TEST(LmtoGrid, BrokenFiles)
{
    struct Case {
        const char* what;
        std::string text;
        int result;
        int64_t index;
        double value;
    };
    // For the refused cases index and value are unused. 100000 cubed is 10^15 points, which must
    // be turned down before memory is asked for. A file with good counts but too few or unreadable
    // values is still accepted.
    const Case cases[] = {
        {"counts of 0", "0 4 4\nx\n1 2 3\n", -1, 0, 0},
        {"negative counts", "2 -2 2\nx\n1 2 3\n", -1, 0, 0},
        {"counts larger than the file", "100000 100000 100000\nx\n1 2 3\n", -1, 0, 0},
        {"non-numeric counts", "two three four\nx\n1 2 3\n", -1, 0, 0},
        {"binary bytes", std::string("\x01\x02\xff\n\0\0\n", 7), -1, 0, 0},
        {"cut short: the rest is 0", "1 1 4\nx\n1 2\n", 0, 3, 0.0},
        {"words among the values read as 0", "1 1 3\nx\n1 abc 3\n", 0, 1, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QcWorld w;
        w.Put("RHO1", c.text);
        QcRead r(w, w.Put("lmto.dat", kCell), "lmto", LMTO_MODE_SPCGRP);
        // The page exists even when the counts are broken, because they are judged only when the
        // values are read.
        kxGridPage* page = r.m->surfData->Page(0);
        EXPECT_EQ(r.importer->Read_IsoData(r.m, page), c.result);
        if (c.result < 0) {
            EXPECT_EQ(page->data, nullptr);
            // Exactly one message over both reads, so reading the structure beside a broken grid
            // must itself say nothing.
            EXPECT_EQ(w.rec.ui.Messages().size(), 1u);
        } else {
            ASSERT_LT(c.index, page->nPoints);
            // The first two counts are 1 in these cases, so the grid extends along x alone and the
            // index is simply the place of the value in the file.
            EXPECT_EQ(page->data[c.index], c.value);
        }
    }
}

TEST(LmtoGrid, MissingFileIsToldAndLeavesThePageEmpty)
{
    QcWorld w;
    const std::string grid = w.Put("ELF1", "1 1 1\nx\n1\n");
    QcRead r(w, w.Put("lmto.dat", kCell), "lmto", LMTO_MODE_SPCGRP);
    // Removed after the page was made and before its values are asked for, as when a grid file
    // disappears while the document is open.
    std::remove(grid.c_str());
    kxGridPage* page = r.m->surfData->Page(0);
    EXPECT_EQ(r.importer->Read_IsoData(r.m, page), -1);
    EXPECT_EQ(page->data, nullptr);
    ASSERT_EQ(w.rec.ui.Messages().size(), 1u);
    EXPECT_EQ(w.rec.ui.Messages()[0], "Can not find file " + wxString(grid) + "!\n");
}

}  // namespace
