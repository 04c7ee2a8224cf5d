// The CRITIC2 reader: the real outputs of pymatgen's test files compared with the structure
// pymatgen reads from the file they were run on, the layout of atom and matrix blocks with labels
// and cells worked out by hand, the cube files beside an output, and broken outputs.
#include "import/QcFixture.h"
#include "base/kxConstants.h"

#include "model/FileType.h"
#include "model/VolumeData.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// Both print formats are compared with one reference, so a change to the reader that suits only
// one of them shows up under the file name in the trace.
TEST(Critic2Output, RealOutputsGiveTheStructureTheyWereRunOn)
{
    const kxSiteRef ref = LoadSiteRef(TestData("critic2/MoS2.ref"));
    for (const char* name : {"MoS2_critic2_stdout.txt", "MoS2_critic2_stdout_new_format.txt"}) {
        SCOPED_TRACE(name);
        QcWorld w;
        QcRead r(w, TestData(std::string("critic2/") + name), "critic2", 0);
        ASSERT_TRUE(r.Valid());
        // The outputs print positions to six places and the cell in Bohr to ten.
        EXPECT_EQ(CompareSites(r.m, ref, 1e-5), "");
        EXPECT_EQ(r.m->cell->GetSpaceGroup(), 0);
        EXPECT_EQ(r.m->info, "3 Atoms found\nSpcgrp T\n");
        EXPECT_TRUE(w.rec.ui.Messages().empty());
    }
}

// Here QcOpen is given no reader name, so the file has to be recognised by its content. The info
// then starts with a CRITIC2 line, which the direct read in the test above does not produce.
TEST(Critic2Output, OpenedByItsLines)
{
    QcWorld w;
    bool valid = false;
    auto doc = QcOpen(w, TestData("critic2/MoS2_critic2_stdout.txt"), &valid);
    ASSERT_TRUE(valid);
    mol* m = doc->CurMol();
    EXPECT_EQ(m->info, "CRITIC2\n3 Atoms found\nSpcgrp T\n");
    EXPECT_EQ(m->fileType, FMT_CRITIC2);
    EXPECT_TRUE(m->dataKind & DATA_BOX);
}

// Both block headers end in a line break, so a case can append its rows directly. The atom block
// takes fractional coordinates followed by a label.
const char* const kAtoms = "+ List of atoms in the unit cell (cryst):\n";
const char* const kMatrix = "+ Cartesian/crystallographic transformation matrices\n  Crys to car (xcar = B * xcrys)\n";

TEST(Critic2Output, AtomAndMatrixBlocks)
{
    struct Case {
        const char* what;
        std::string text;
        // There is no beta here, and the checks below leave that angle out.
        double a, b, c, alpha, gamma;
        std::string symbols;  // of the atoms read, in order
    };
    // In the hexagonal case b has the length sqrt(4 + 12) = 4, and a·b = -8 gives cos gamma = -8 /
    // 16 = -0.5, hence 120 degrees. Reading the rows of B as vectors instead would give a =
    // sqrt(16 + 4) = 4.47. The short matrix has two numbers in its second row and no third row,
    // and the expected cell is the same as with no matrix at all.
    const Case cases[] = {
        {"labels with numbers behind an underscore", std::string(kAtoms) +
             "0.0 0.0 0.0 Si_1 x\n0.25 0.25 0.25 Si_10\n0.5 0.5 0.0 C_1\n0.5 0.0 0.5 C\n\n" + kMatrix +
             "5.43 0.0 0.0\n0.0 5.43 0.0\n0.0 0.0 5.43\n\n",
         5.43, 5.43, 5.43, 90, 90, "Si Si C C"},
        // The columns of B are the cell vectors: a = (4, 0, 0), b = (-2, 2 sqrt 3, 0), c = (0, 0, 6).
        {"a hexagonal cell", std::string(kAtoms) + "0 0 0 Zn\n\n" + kMatrix +
             "4.0 -2.0 0.0\n0.0 3.4641016151377544 0.0\n0.0 0.0 6.0\n",
         4.0, 4.0, 6.0, 90, 120, "Zn"},
        {"no matrix block: constants 0, right angles", std::string(kAtoms) + "0 0 0 Na\n", 0, 0, 0, 90, 90, "Na"},
        {"a matrix cut short keeps the cell unread", std::string(kAtoms) + "0 0 0 Na\n\n" + kMatrix + "5 0 0\n0 5\n", 0, 0,
         0, 90, 90, "Na"},
        {"a short atom line is passed over", std::string(kAtoms) + "0 0 0 Na\n0.5 0.5\n", 0, 0, 0, 90, 90, "Na"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QcWorld w;
        QcRead r(w, w.Put("critic.out", c.text), "critic2", 0);
        // A failed ASSERT leaves the whole test, so the later cases do not run either. It has to
        // come first because the lines below dereference the molecule and its cell.
        ASSERT_TRUE(r.Valid());
        std::string symbols;
        for (kvo_atom* a : *r.m->curGStep->atomLagen) symbols += std::string(symbols.empty() ? "" : " ") + kxElementSymbol(a->GetType());
        EXPECT_EQ(symbols, c.symbols);
        const cryst* cell = r.m->cell.get();
        EXPECT_NEAR(double(cell->GetXLatt()), c.a, 1e-9);
        EXPECT_NEAR(double(cell->GetYLatt()), c.b, 1e-9);
        EXPECT_NEAR(double(cell->GetZLatt()), c.c, 1e-9);
        EXPECT_NEAR(double(cell->GetAlpha()), c.alpha, 1e-9);
        EXPECT_NEAR(double(cell->GetGamma()), c.gamma, 1e-9);
    }
}

TEST(Critic2Output, BrokenOutputs)
{
    // The array holds zero bytes, so its length must come from sizeof, less the terminator. Built
    // from the pointer alone, the string would end before the atom header, and the case would no
    // longer test an intact header followed by unreadable rows.
    static const char kBinary[] = "\x01\x02\xff\n\0\0\n+ List of atoms in the unit cell (cryst):\n\xfe\xfe\xfe\xfe\n";
    struct Case {
        const char* what;
        std::string text;
        bool valid;
    };
    // An atom row with too few fields yields no atom and the file is refused, as it is when only
    // the matrix is present. A row with enough fields is kept even if its numbers cannot be used:
    // "a" and the overflowing 1e999 are both expected as 0.
    const Case cases[] = {
        {"cut inside the atom block", std::string(kAtoms) + "0.0 0.0", false},
        {"no atom block", std::string(kMatrix) + "5 0 0\n0 5 0\n0 0 5\n", false},
        {"binary bytes", std::string(kBinary, sizeof kBinary - 1), false},
        {"numbers that are no numbers", std::string(kAtoms) + "a b 1e999 Si\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QcWorld w;
        QcRead r(w, w.Put("critic.out", c.text), "critic2", 0);
        ASSERT_EQ(r.Valid(), c.valid);
        if (c.valid) {
            veca* p = r.m->curGStep->atomLagen->Item(0)->GetPosRef(0);
            EXPECT_EQ(p->x, 0.0);
            EXPECT_EQ(p->z, 0.0);
        }
    }
}

// ---------------------------------------------------------------- cube files

// Three atoms inside a cubic cell of 5.43 Angstrom.
const std::string kCRITICOutput = std::string(kAtoms) + "0.1 0.2 0.3 Si\n0.6 0.2 0.3 Si\n0.4 0.7 0.8 O\n\n" + kMatrix +
                            "5.43 0 0\n0 5.43 0\n0 0 5.43\n";

// A cube of nx x ny x nz points 0.5 Bohr apart whose file lists `values` in order, with the atoms
// O at (1, 0, 0) and H at (0, 1, 0) Bohr; with `orbitals` the orbital line "orbitals 5 6 ...".
std::string Cube(int nx, int ny, int nz, const std::vector<double>& values, int orbitals = 0)
{
    // The classic locale keeps the decimal point a point, whatever the global locale of the test
    // program is.
    std::ostringstream s;
    s.imbue(std::locale::classic());
    // In the cube format a negative atom count announces the orbital line after the atoms, so -2
    // still means two atoms. With orbitals = 3 that line reads "3 5 6 7".
    s << "cube\ncomment\n" << (orbitals ? -2 : 2) << " 0.0 0.0 0.0\n" << nx << " 0.5 0 0\n" << ny << " 0 0.5 0\n" << nz
      << " 0 0 0.5\n8 8.0 1.0 0.0 0.0\n1 1.0 0.0 1.0 0.0\n";
    if (orbitals) {
        s << orbitals;
        for (int k = 0; k < orbitals; ++k) s << " " << 5 + k;
        s << "\n";
    }
    // Values are broken into lines of six, as cube files usually are.
    for (size_t k = 0; k < values.size(); ++k) s << values[k] << ((k + 1) % 6 ? " " : "\n");
    s << "\n";
    return s.str();
}

// The cubes must be on disk before the output is read, since the pages are made during that read.
// Of the three files only two become pages: the empty one is passed over without a line in the
// info.
TEST(Critic2Cube, CubesBesideBecomePages)
{
    QcWorld w;
    const std::string out = w.Put("critic.out", kCRITICOutput);
    w.Put("a.cube", Cube(1, 1, 1, {1}));
    w.Put("b.cube", Cube(1, 1, 1, {1}));
    w.Put("empty.cube", "");
    QcRead r(w, out, "critic2", 0);
    ASSERT_TRUE(r.m->surfData);
    ASSERT_EQ(r.m->surfData->PageCount(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        EXPECT_EQ(r.m->surfData->Page(k)->dataKind, 11);
        // This is the mode of a page whose values have not been loaded; after Read_IsoData the
        // next test expects 1.
        EXPECT_EQ(r.m->surfData->Page(k)->dataMode, 256);
    }
    EXPECT_EQ(r.m->info, "3 Atoms found\nSpcgrp T\nGaussian Cube-Module\nGaussian Cube-Module\n");
}

TEST(Critic2Cube, GridValuesRangesAndTheStructure)
{
    std::vector<double> values;
    // Each value is its own position in the file, so a misplaced point can be recognised by its
    // number.
    for (int j = 0; j < 24; ++j) values.push_back(j);
    QcWorld w;
    w.Put("grid.cube", Cube(2, 3, 4, values));
    QcRead r(w, w.Put("critic.out", kCRITICOutput), "critic2", 0);
    kxGridPage* page = r.m->surfData->Page(0);
    ASSERT_EQ(r.importer->Read_IsoData(r.m, page), 1);
    ASSERT_EQ(page->nPoints, 24);
    // The file runs through z fastest, the page through x fastest. Point (1, 0, 0) is value 12 in
    // the file and lands in data[1]; point (0, 0, 1) is value 1 and lands in data[6].
    for (int ix = 0; ix < 2; ++ix)
        for (int iy = 0; iy < 3; ++iy)
            for (int iz = 0; iz < 4; ++iz) EXPECT_EQ(page->data[ix + 2 * iy + 6 * iz], 12 * ix + 4 * iy + iz);
    EXPECT_EQ(page->dataMode, 1);
    // The grid is the cell now: 2 x 0.5 Bohr by 3 x 0.5 by 4 x 0.5.
    EXPECT_NEAR(double(r.m->cell->GetXLatt()), kxBohr, 1e-12);
    EXPECT_NEAR(double(r.m->cell->GetZLatt()), 2 * kxBohr, 1e-12);
    // The first two atoms take the cube's; the third stays where it was.
    EXPECT_EQ(r.m->atoms->Item(0)->GetType(), 8);
    EXPECT_NEAR(r.m->atoms->Item(0)->GetPosRef(0)->x, kxBohr, 1e-12);
    EXPECT_EQ(r.m->atoms->Item(1)->GetType(), 1);
    EXPECT_NEAR(r.m->atoms->Item(1)->GetPosRef(0)->y, kxBohr, 1e-12);
    EXPECT_EQ(r.m->atoms->Item(2)->GetType(), 8);
    // The expected z is 4.344, from the fraction 0.8 in the old cell of 5.43. Replacing the cell
    // must not rescale an atom the cube does not cover.
    EXPECT_NEAR(r.m->atoms->Item(2)->GetPosRef(0)->z, 0.8 * 5.43, 1e-9);

    struct Range {
        std::vector<double> values;
        double min, max;
    };
    // With a negative value present the range is expected symmetric about zero: -0.3 to 0.3,
    // although the largest value is 0.2. The all-positive grid keeps its own limits, 0.1 and 0.5.
    for (const Range& c : {Range{{-0.3, 0.2, 0.1, 0.0}, -0.3, 0.3}, Range{{0.1, 0.5, 0.2, 0.3}, 0.1, 0.5}}) {
        QcWorld v;
        v.Put("r.cube", Cube(1, 2, 2, c.values));
        QcRead rr(v, v.Put("critic.out", kCRITICOutput), "critic2", 0);
        kxGridPage* p = rr.m->surfData->Page(0);
        ASSERT_EQ(rr.importer->Read_IsoData(rr.m, p), 1);
        EXPECT_DOUBLE_EQ(p->dataMin, c.min);
        EXPECT_DOUBLE_EQ(p->dataMax, c.max);
    }
}

TEST(Critic2Cube, OrbitalsBecomePagesAndAPageIsReadOnce)
{
    // Three orbitals of 1 x 1 x 2 points: the values of a point follow one another.
    QcWorld w;
    w.Put("orb.cube", Cube(1, 1, 2, {1, 2, 3, 4, 5, 6}, 3));
    QcRead r(w, w.Put("critic.out", kCRITICOutput), "critic2", 0);
    // This pointer is used again after the read has set up the orbital pages, so the page must
    // keep its address.
    kxGridPage* page = r.m->surfData->Page(0);
    ASSERT_EQ(r.importer->Read_IsoData(r.m, page), 1);
    ASSERT_EQ(r.m->surfData->PageCount(), 3u);
    for (int k = 0; k < 3; ++k) {
        const kxGridPage* p = r.m->surfData->Page(size_t(k));
        // The file lists 1 2 3 for the first point and 4 5 6 for the second, so page k holds 1 + k
        // and 4 + k.
        EXPECT_EQ(p->data[0], 1 + k);
        EXPECT_EQ(p->data[1], 4 + k);
    }
    // A second read must succeed without allocating the values anew or adding the orbital pages
    // again.
    const double* first = page->data;
    EXPECT_EQ(r.importer->Read_IsoData(r.m, page), 1);
    EXPECT_EQ(page->data, first);
    EXPECT_EQ(r.m->surfData->PageCount(), 3u);
}

TEST(Critic2Cube, BrokenAndMissingCubes)
{
    struct Case {
        const char* what;
        std::string text;  // empty: the file is gone when the page is read
        const char* message;
    };
    // The large grid asks for 900 x 900 x 900 = 729,000,000 values from a file of a few dozen
    // bytes, and must be refused with no data left on the page.
    const Case cases[] = {
        {"counts of 0", "c\nc\n1 0 0 0\n0 0.5 0 0\n2 0 0.5 0\n2 0 0 0.5\n8 8 0 0 0\n1 2\n", "grid counts of 0 or less"},
        {"a header cut short", "c\nc\n1 0 0 0\n2 0.5 0 0\n", "the file ends inside its grid axes"},
        {"a grid larger than the file", "c\nc\n1 0 0 0\n900 0.5 0 0\n900 0 0.5 0\n900 0 0 0.5\n8 8 0 0 0\n1\n",
         "a grid of more values than the file can hold"},
        {"no atom count before the end", "c\nc\n0\n0\n", "the file ends before its atom count"},
        {"gone", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QcWorld w;
        // The "gone" case first writes a good cube, because an empty file would get no page to
        // read. The broken cubes do get one, so their faults are told only when the values are
        // asked for.
        const std::string cube = w.Put("x.cube", c.text.empty() ? Cube(1, 1, 1, {1}) : c.text);
        QcRead r(w, w.Put("critic.out", kCRITICOutput), "critic2", 0);
        // Removal has to wait until the output is read and the page exists.
        if (c.text.empty()) std::remove(cube.c_str());
        kxGridPage* page = r.m->surfData->Page(0);
        EXPECT_EQ(r.importer->Read_IsoData(r.m, page), -1);
        EXPECT_EQ(page->data, nullptr);
        ASSERT_EQ(w.rec.ui.Messages().size(), 1u);
        // Faults inside a cube are told as path, colon and reason; a missing file has a sentence
        // of its own, ending in a line break.
        EXPECT_EQ(w.rec.ui.Messages()[0],
                  c.message ? wxString(cube) + ": " + c.message : "Can not find file " + wxString(cube) + "!\n");
    }
}

}  // namespace
