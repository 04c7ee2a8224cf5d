// The GULP readers: an output of pymatgen-test-files against pymatgen's own reading of it, a
// two-configuration output, an input written by pymatgen, archives written by ASE (each against
// what ASE reads back), layouts written here for the edge cases, and broken files.
#include "import/QcFixture.h"

#include "document/FileOpen.h"
#include "document/ImportMode.h"
#include "document/kxList.h"
#include "import/GULP.h"
#include "model/FileType.h"
#include "model/GeometryFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

// A text with the zero bytes it holds.
template <size_t N>
std::string GULPBytes(const char (&s)[N])
{
    // N includes the zero that ends the literal, hence N - 1. Building from the pointer alone
    // would stop at the first embedded zero byte and drop what follows it.
    return std::string(s, N - 1);
}

// Matches the beginning of a recorded message, so a test can leave out the tail of a long one.
bool GULPTold(const QcWorld& w, const char* start)
{
    for (const wxString& m : w.rec.ui.Messages())
        if (m.StartsWith(start)) return true;
    return false;
}

// The sections of a reference that holds several structures ("config n" or "frame n" lines).
std::vector<std::string> Sections(const std::string& path, const char* marker)
{
    std::vector<std::string> out;
    std::istringstream in(ReadFile(path));
    for (std::string line; std::getline(in, line);) {
        // A marker line opens a new section and is itself dropped; lines before the first marker
        // belong to no section. With the marker "config", the lines "config 1", "a", "b", "config
        // 2", "c" give two sections, "a b" and "c", each with its line ends.
        if (line.rfind(marker, 0) == 0) {
            out.emplace_back();
            continue;
        }
        if (!out.empty()) out.back() += line + "\n";
    }
    return out;
}

std::string Section(const std::string& path, const char* marker, size_t k, const TempDir& dir)
{
    const std::string file = dir.file("section.ref");
    // The section is written to a file because LoadSiteRef takes a path. The name is the same for
    // every k, so a second call with the same dir overwrites the first section: load one before
    // asking for the next. An index past the last section throws from at().
    WriteFile(file, Sections(path, marker).at(k));
    return file;
}

std::string GULPSymbol(const kvo_atom* a) { return kxElementSymbol(a->GetType()); }

// A GULP output table of one configuration, in the layout GULP prints.
std::string OutputWith(const std::string& body)
{
    return "*                       GENERAL UTILITY LATTICE PROGRAM                        *\n"
           "*  Input for Configuration =   1                                               *\n" +
           body;
}

// Ends with the dashed line above the rows. A case adds its rows and then the closing dashes, and
// leaves those dashes out to imitate a file that was cut short.
const char* const kFracTable =
    "  Final fractional coordinates of atoms :\n\n"
    "--------------------------------------------------------------------------------\n"
    "   No.  Atomic        x           y          z          Radius\n"
    "        Label       (Frac)      (Frac)     (Frac)       (Angs) \n"
    "--------------------------------------------------------------------------------\n";

}  // namespace

// ---------------------------------------------------------------- output

TEST(GulpOutput, Example21HoldsTheRelaxedStructurePymatgenReads)
{
    QcWorld w;
    bool valid = false;
    auto doc = QcOpen(w, TestData("gulp/example21.gout"), &valid);
    ASSERT_TRUE(valid);
    mol* m = doc->CurMol();
    EXPECT_EQ(m->fileType, FMT_GULP);
    EXPECT_TRUE(m->dataKind & DATA_CRYSTAL);
    EXPECT_EQ(CompareSites(m, LoadSiteRef(TestData("gulp/example21.ref")), 1e-6), "");
    // The final table holds the eight cores as the independent atoms, in the order printed.
    const kxSiteRef ref = LoadSiteRef(TestData("gulp/example21.ref"));
    atomL* indep = m->curGStep->atomLagen.get();
    // Stops the test here if the counts differ, as the loop below indexes both lists with the same
    // k.
    ASSERT_EQ(indep->GetCount(), ref.sites.size());
    for (size_t k = 0; k < ref.sites.size(); ++k) {
        kvo_atom* a = indep->Item(k);
        EXPECT_EQ(GULPSymbol(a), ref.sites[k].symbol);
        const veca* p = a->GetPosRef(0);
        const double f[3] = {p->x, p->y, p->z};
        // The independent atoms keep fractional coordinates, so they compare directly with the
        // reference fractions without going through the cell.
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(f[j], ref.sites[k].f[j], 1e-9);
        // The final table has no occupancy column: whole atoms.
        EXPECT_DOUBLE_EQ(a->GetOccupation(), 1.0);
    }
    // Its "Radius" column is no charge: the charges are those of the input table.
    EXPECT_NEAR(indep->Item(0)->GetCharge1(0), 1.0, 1e-12);
    EXPECT_NEAR(indep->Item(1)->GetCharge1(0), 2.0, 1e-12);
    // Item 4 is the first oxygen core. Its 0.86902 and the -2.86902 of its shell add up to -2, so
    // mixing up the two rows would show in either check.
    EXPECT_NEAR(indep->Item(4)->GetCharge1(0), 0.86902, 1e-12);
    // Each oxygen core carries its shell as the partner on its site.
    for (size_t k = 4; k < 8; ++k) {
        const kvo_atom* shell = indep->Item(k)->siteNext;
        ASSERT_NE(shell, nullptr) << k;
        EXPECT_EQ(shell->Get_CSType(), CSTYPE_SHELL);
        EXPECT_EQ(shell->GetType(), 8);
        EXPECT_NEAR(shell->GetCharge1(0), -2.86902, 1e-12);
    }
    EXPECT_EQ(indep->Item(0)->siteNext, nullptr);
    // The GULP job of the document has one row per independent atom.
    ASSERT_NE(doc->gulpJob, nullptr);
    // Shells get no row: the count stays at the eight cores although four of them carry a shell.
    EXPECT_EQ(doc->gulpJob->rows.size(), 8u);
    // The rows hold text, so the number of decimals matters here: an occupancy of 1 is expected as
    // 1.0000.
    EXPECT_EQ(doc->gulpJob->rows[4].charge, "0.86902");
    EXPECT_EQ(doc->gulpJob->rows[4].occupancy, "1.0000");
}

TEST(GulpOutput, EveryConfigurationOpensAsADocumentOfItsOwn)
{
    GeometryWorld w;
    kxRegisterBuiltinImporters(w.core.importers);
    w.rec.ui.Clear();
    // The world may already hold documents, so the new ones are found relative to this count:
    // configuration k is the document at before + k.
    const int before = w.core.docList->CountItems();
    EXPECT_TRUE(kxCharFileOpen(&w.core, wxString::FromUTF8(TestData("gulp/two-configs.gout")), 0));
    // Two documents must have been added before the loop asks for them by index.
    ASSERT_EQ(w.core.docList->CountItems(), before + 2);
    TempDir dir;
    for (size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        mol* m = w.core.docList->ItemAt(before + int(k))->CurMol();
        EXPECT_EQ(m->fileType, FMT_GULP);
        EXPECT_EQ(CompareSites(m, LoadSiteRef(Section(TestData("gulp/two-configs.ref"), "config", k, dir)), 1e-6), "");
    }
}

TEST(GulpOutput, ConfigurationIndex)
{
    QcWorld w;
    const std::string path = TestData("gulp/two-configs.gout");
    // The index goes in as the configuration wanted and comes out changed if another one follows.
    // The file holds two: asking for 0 returns 1, asking for 1 leaves 1 because it is the last,
    // and 5 is past the end, so it stays 5 and the read is refused. An element of -1 marks that
    // refusal.
    struct Case {
        int index;     // on entry
        int after;     // on return
        int element;   // of the first atom
    } cases[] = {{0, 1, 12}, {1, 1, 22}, {5, 5, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // The document is put together by hand, with its record appended and its file open, since
        // the reader takes both from it and the index has to be passed in directly.
        KorvixMolecule doc(&w.core);
        mol* m = doc.Init_Molec(new mol);
        doc.mols.Append(m);
        doc.inFile = std::make_unique<block_file>();
        ASSERT_TRUE(doc.inFile->ropen(wxString::FromUTF8(path)));
        int index = c.index;
        std::unique_ptr<import_func> r(new GULP(m, &doc, GULP_MODE_OUTPUT, &index));
        // The reading happens in the constructor, so the index and the validity can be checked
        // straight after it.
        EXPECT_EQ(index, c.after);
        EXPECT_EQ(r->IsValid(), c.element > 0);
        if (c.element > 0) {
            EXPECT_EQ(m->curGStep->atomLagen->Item(0)->GetType(), c.element);
        }
    }
}

TEST(GulpOutput, TablesAndBrokenFiles)
{
    // A cube of 5 A. Cases that add other vectors use a different length, so the edge shows which
    // block was used.
    const std::string cubic = "  Dimensionality = 3               :  Bulk   \n"
                              "  Cartesian lattice vectors (Angstroms) :\n\n"
                              "        5.000000    0.000000    0.000000\n"
                              "        0.000000    5.000000    0.000000\n"
                              "        0.000000    0.000000    5.000000\n";
    // Three rows but two atoms: the third is a shell at the position of the Cl core and has to
    // join it, not count as an atom.
    const std::string rows = "     1  Na    c     0.000000    0.000000    0.000000    0.000000\n"
                             "     2  Cl    c     0.500000    0.500000    0.500000    0.000000\n"
                             "     3  Cl    s     0.500000    0.500000    0.500000    0.000000\n";
    const std::string dashes = "--------------------------------------------------------------------------------\n";
    struct Case {
        const char* name;
        std::string text;
        bool valid;
        // Left null for texts that must be refused; the loop moves on before it would be called.
        std::function<void(mol*)> check;
    };
    // In the first case the final vectors of 6 A come after the 5 A ones and must replace them.
    // The refused texts each break one thing: no closing dashes, no rows, a number with letters in
    // it, no table at all, or a configuration number of 99999999999999, far above the 2147483647 a
    // 32-bit int can hold.
    const Case cases[] = {
        {"final vectors win",
         OutputWith(cubic + "  Final Cartesian lattice vectors (Angstroms) :\n\n 6 0 0\n 0 6 0\n 0 0 6\n" + kFracTable + rows + dashes),
         true, [](mol* m) { EXPECT_NEAR(double(m->cell->GetXLatt()), 6.0, 1e-12); }},
        {"no lattice vectors: unit cell", OutputWith(std::string(kFracTable) + rows + dashes), true,
         [](mol* m) {
             // Without vectors the cell falls back to edges of 1 and right angles, which leaves
             // the fractions unchanged as coordinates.
             EXPECT_NEAR(double(m->cell->GetZLatt()), 1.0, 1e-12);
             EXPECT_NEAR(double(m->cell->GetBeta()), 90.0, 1e-9);
         }},
        {"input table then final table",
         OutputWith(cubic +
                    "  Fractional coordinates of asymmetric unit :\n\n" + dashes +
                    "   No.  Atomic       x           y          z         Charge      Occupancy\n"
                    "        Label      (Frac)      (Frac)     (Frac)        (e)         (Frac)  \n" + dashes +
                    "      1 K     c    0.100000 *  0.000000 *  0.000000 *   1.00000    0.500000    \n" + dashes +
                    kFracTable + "     1  K     c     0.200000    0.000000    0.000000    0.000000\n" + dashes),
         true,
         [](mol* m) {
             // Both tables describe the same atom, so the result is one atom in one step. Its x
             // comes from the final table, 0.2 in place of 0.1, while the charge of 1.0 stays from
             // the input table because the final one has no charge column.
             ASSERT_EQ(m->curGStep->atomLagen->GetCount(), 1u);
             EXPECT_EQ(m->steps->GetCount(), 1u);
             EXPECT_EQ(m->curStep, 1);
             EXPECT_NEAR(m->curGStep->atomLagen->Item(0)->GetPosRef(0)->x, 0.2, 1e-12);
             EXPECT_NEAR(m->curGStep->atomLagen->Item(0)->GetCharge1(0), 1.0, 1e-12);
         }},
        {"input table with flags and occupancy",
         OutputWith(cubic + "  Fractional coordinates of asymmetric unit :\n\n" + dashes +
                    "   No.  Atomic       x           y          z         Charge      Occupancy\n"
                    "        Label      (Frac)      (Frac)     (Frac)        (e)         (Frac)  \n" + dashes +
                    "      1 K     c    0.100000 *  0.200000 *  0.300000 *   1.00000    0.500000    \n" + dashes),
         true,
         [](mol* m) {
             // The asterisks stand between the numbers as words of their own. If they were counted
             // as columns, y and z would come from the wrong places; y = 0.2 and z = 0.3 show that
             // they are skipped.
             kvo_atom* a = m->curGStep->atomLagen->Item(0);
             EXPECT_NEAR(a->GetPosRef(0)->y, 0.2, 1e-12);
             EXPECT_NEAR(a->GetPosRef(0)->z, 0.3, 1e-12);
             EXPECT_DOUBLE_EQ(a->GetOccupation(), 0.5);
         }},
        {"molecule from a Cartesian table",
         OutputWith("  Dimensionality = 0               :  Cluster\n"
                    "  Final cartesian coordinates of atoms :\n\n" + dashes +
                    "   No.  Atomic        x           y          z          Radius\n"
                    "        Label       (Angs)      (Angs)     (Angs)       (Angs) \n" + dashes +
                    "     1  O     c     0.000000    0.000000    0.100000    0.000000\n"
                    "     2  H     c     0.000000    0.750000   -0.500000    0.000000\n"
                    "     3  O     s     0.000000    0.000000    0.100000    0.000000\n" + dashes),
         true,
         [](mol* m) {
             // Dimensionality 0 gives no cell at all, yet showCell is still expected to be set.
             EXPECT_EQ(m->cell, nullptr);
             EXPECT_TRUE(m->dataKind & DATA_MOLECULE);
             EXPECT_TRUE(m->showCell);
             // Of the three rows the last is the oxygen's shell, so two atoms remain and the shell
             // hangs on the first through siteNext.
             ASSERT_EQ(m->atoms->GetCount(), 2u);
             EXPECT_NEAR(m->atoms->Item(1)->GetPosRef(0)->y, 0.75, 1e-12);
             ASSERT_NE(m->atoms->Item(0)->siteNext, nullptr);
             EXPECT_EQ(m->atoms->Item(0)->siteNext->Get_CSType(), CSTYPE_SHELL);
         }},
        {"shells of a fractional table", OutputWith(cubic + kFracTable + rows + dashes), true,
         [](mol* m) {
             // The same pairing as in the molecule, now with fractional positions: the shell
             // belongs to the second atom, the Cl core.
             ASSERT_EQ(m->curGStep->atomLagen->GetCount(), 2u);
             EXPECT_NE(m->curGStep->atomLagen->Item(1)->siteNext, nullptr);
         }},
        {"truncated table", OutputWith(cubic + kFracTable + rows), false, nullptr},
        {"table with no rows", OutputWith(cubic + kFracTable + dashes), false, nullptr},
        {"non-numeric coordinates",
         OutputWith(cubic + kFracTable + "     1  Na    c     0.0abc    0.000000    0.000000    0.000000\n" + dashes), false,
         nullptr},
        {"huge configuration number",
         "*  Input for Configuration =   99999999999999                                *\n" + cubic + kFracTable + rows +
             dashes + "*  Input for Configuration =   99999999999998                                *\n",
         false, nullptr},
        {"no table", OutputWith(cubic), false, nullptr},
        {"binary", GULPBytes("GENERAL UTILITY\0\xff\xfe Final fractional coordinates of atoms :\n\x01\x02"), false,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QcWorld w;
        QcRead r(w, w.Put("x.gout", c.text), "GULP", GULP_MODE_OUTPUT);
        ASSERT_EQ(r.Valid(), c.valid);
        // A refused read must leave the record unmarked, with file type and data kind still 0.
        // Otherwise a caller could take it for a loaded structure.
        if (!c.valid) {
            EXPECT_EQ(r.m->fileType, 0);
            EXPECT_EQ(r.m->dataKind, 0);
            continue;
        }
        EXPECT_EQ(r.m->fileType, FMT_GULP);
        c.check(r.m);
    }
}

TEST(GulpOutput, SecondReaderNameStoresItsOwnType)
{
    QcWorld w;
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        KorvixMolecule doc(&w.core);
        mol* m = doc.Init_Molec(new mol);
        doc.mols.Append(m);
        doc.inFile = std::make_unique<block_file>();
        ASSERT_TRUE(doc.inFile->ropen(wxString::FromUTF8(TestData("gulp/example21.gout"))));
        // A fresh index for each mode, since a read may change it.
        int index = 0;
        CASTEP r(m, &doc, mode, &index);
        // Mode 0 reads nothing; the others read the output as the GULP reader does.
        EXPECT_EQ(r.IsValid(), mode != 0);
        EXPECT_EQ(m->fileType, mode != 0 ? FMT_CASTEP : 0);
        // Even when the output is read, this reader leaves the document without a GULP job, unlike
        // the GULP reader on the same file.
        EXPECT_EQ(doc.gulpJob, nullptr);
    }
}

// ---------------------------------------------------------------- input

TEST(GulpInput, PymatgenInputReadsToItsStructure)
{
    QcWorld w;
    bool valid = false;
    auto doc = QcOpen(w, TestData("gulp/mgo-shells.gin"), &valid);
    ASSERT_TRUE(valid);
    mol* m = doc->CurMol();
    EXPECT_EQ(m->fileType, FMT_GULP);
    // The group number has to survive as well as the sites: a file read as a plain list of atoms
    // could match the positions and still lose its symmetry.
    EXPECT_EQ(m->cell->GetSpaceGroup(), 225);
    EXPECT_EQ(CompareSites(m, LoadSiteRef(TestData("gulp/mgo-shells.ref")), 1e-6), "");
    // Eight cores; each oxygen's shell shares its site.
    atomL* indep = m->curGStep->atomLagen.get();
    // Shells are not counted as independent atoms; the loop below finds them through siteNext on
    // the oxygens and expects none on the other cores.
    ASSERT_EQ(indep->GetCount(), 8u);
    for (kvo_atom* a : *indep) {
        EXPECT_EQ(a->Get_CSType(), CSTYPE_CORE);
        if (a->GetType() == 8) {
            ASSERT_NE(a->siteNext, nullptr);
            EXPECT_EQ(a->siteNext->Get_CSType(), CSTYPE_SHELL);
        } else {
            EXPECT_EQ(a->siteNext, nullptr);
        }
    }
    ASSERT_NE(doc->gulpJob, nullptr);
    EXPECT_EQ(doc->gulpJob->keywordLine, "opti conp");
    // The job type is taken from the keyword line: "opti" makes it an optimisation.
    EXPECT_EQ(doc->gulpJob->jobType, GULP_JOB_OPTIMISE);
    EXPECT_EQ(doc->gulpJob->rows.size(), 8u);
    // The kinds offered as potential atom types.
    ASSERT_EQ(doc->gulpJob->atomTypes.size(), 3u);
    // A kind is the element and core or shel joined by a slash, listed once however many atoms
    // share it.
    EXPECT_EQ(doc->gulpJob->atomTypes[2], "O/shel");
}

TEST(GulpInput, Lines)
{
    struct Case {
        const char* name;
        std::string text;
        bool valid;
        std::function<void(mol*, const GulpJob&)> check;
    };
    // The cases cover the order and form of input lines. Options may follow the coordinates, a tab
    // can separate words, and the kind word may be missing, so that the numbers start right after
    // the symbol. A file without coordinates is refused, whether the block is absent or empty.
    const Case cases[] = {
        {"cartesian core and shell, connect, species, library, output",
         "# made by hand\n"
         "conp\n"
         "cartesian\n"
         "O1 core 0.0 0.0 0.1 0.9\n"
         "O1 shel 0.0 0.0 0.1 -2.9\n"
         "H\tcore 0.0 0.75 -0.5\n"
         "H core 0.0 -0.75 -0.5\n"
         "connect 1 3 resonant\n"
         "connect 1 4 single\n"
         "connect 2 4\n"
         "connect 1 9 single\n"
         "species\n"
         "O core 0.9\n"
         "O shel -2.9\n"
         "library catlow\n"
         "output xyz water\n"
         "output arc water\n"
         "dump every water.res\n",
         true,
         [](mol* m, const GulpJob& job) {
             EXPECT_EQ(m->cell, nullptr);
             EXPECT_TRUE(m->dataKind & DATA_MOLECULE);
             // Four coordinate rows make three atoms, because the shell row joins O1.
             ASSERT_EQ(m->atoms->GetCount(), 3u);
             kvo_atom* o = m->atoms->Item(0);
             EXPECT_EQ(*o->GetLabel(), "O1");
             ASSERT_NE(o->siteNext, nullptr);
             EXPECT_EQ(o->siteNext->Get_CSType(), CSTYPE_SHELL);
             EXPECT_NEAR(o->siteNext->GetCharge1(0), -2.9, 1e-12);
             EXPECT_TRUE(m->hasCharge1);
             EXPECT_EQ(m->charge1Name, "Elementar Charge");
             EXPECT_NEAR(o->GetCharge1(0), 0.9, 1e-12);
             // Atoms keep their numbers in the file (the shell is number 2): the bonds to 3 and 4
             // are kept, the one to the shell and the one to a missing atom dropped.
             bondL* bonds = m->curGStep->bonds.get();
             ASSERT_EQ(bonds->GetCount(), 2u);
             // The word resonant is stored as bond type 7 and single as type 1.
             EXPECT_EQ(bonds->Item(0)->GetType(), 7);
             // Number 3 in the file is the first hydrogen. It is the second item of the list, as
             // the shell used up number 2 without becoming an atom; looking up item 3 minus 1
             // would give the other hydrogen.
             EXPECT_EQ(bonds->Item(0)->GetAtomj(), m->atoms->Item(1));
             EXPECT_EQ(bonds->Item(1)->GetType(), 1);
             EXPECT_EQ(job.keywordLine, "conp");
             EXPECT_EQ(job.libraryName, "catlow");
             // The output lines are kept whole and in order, each with a line end. The dump line
             // is not among them.
             EXPECT_EQ(job.outputLines, "output xyz water\noutput arc water\n");
             ASSERT_EQ(job.speciesOrder.size(), 2u);
             // The species rows keep the order of the file, core first and then shel, with the
             // charge as the text that was written.
             EXPECT_EQ(job.speciesOrder[1].species, "O");
             EXPECT_EQ(job.speciesOrder[1].kind, "shel");
             EXPECT_EQ(job.speciesOrder[1].charge, "-2.9");
         }},
        {"symbol, comment in block, second cell ignored",
         "single\ncell\n5 5 5 90 90 90\nfrac\nNa core 0 0 0\n# a comment\nCl core 0.5 0.5 0.5\n"
         "cell\n9 9 9 90 90 90\nspace\nF m -3 m\n",
         true,
         [](mol* m, const GulpJob& job) {
             // The symbol written with spaces, "F m -3 m", stands after the coordinates and still
             // resolves to 225.
             EXPECT_EQ(m->cell->GetSpaceGroup(), 225);
             // The first cell of 5 A wins over the later one of 9 A.
             EXPECT_NEAR(double(m->cell->GetXLatt()), 5.0, 1e-12);
             // The comment line between the two atoms does not end the block, or Cl would be
             // missing.
             EXPECT_EQ(m->curGStep->atomLagen->GetCount(), 2u);
             EXPECT_EQ(job.jobType, GULP_JOB_SINGLE);
         }},
        {"space group number", "cell\n4 4 4 90 90 90\nspace\n221\nfrac\nCs core 0 0 0\nCl core 0.5 0.5 0.5\n", true,
         [](mol* m, const GulpJob&) { EXPECT_EQ(m->cell->GetSpaceGroup(), 221); }},
        {"two occupants of a site share it",
         "cell\n4 4 4 90 90 90\nfrac\nFe core 0 0 0 2.0 0.5\nNi core 0.0001 0 0 2.0 0.5\nO core 0.5 0.5 0.5\n", true,
         [](mol* m, const GulpJob&) {
             // Fe and Ni are 0.0001 of a 4 A edge apart, 0.0004 A, and count as one site; with O
             // that makes two independent atoms, and Ni is reached through siteNext. The next case
             // shows the limit is a length: 0.01 of a 20 A edge is 0.2 A, and those atoms stay
             // separate.
             ASSERT_EQ(m->curGStep->atomLagen->GetCount(), 2u);
             ASSERT_NE(m->curGStep->atomLagen->Item(0)->siteNext, nullptr);
             EXPECT_EQ(m->curGStep->atomLagen->Item(0)->siteNext->GetType(), 28);
         }},
        {"atoms 0.2 A apart in a large cell stay apart",
         "cell\n20 20 20 90 90 90\nfrac\nO core 0 0 0\nH core 0.01 0 0\n", true,
         [](mol* m, const GulpJob&) { EXPECT_EQ(m->curGStep->atomLagen->GetCount(), 2u); }},
        {"no kind word", "cartesian\nAr 1.0 2.0 3.0\n", true,
         [](mol* m, const GulpJob&) { EXPECT_NEAR(m->atoms->Item(0)->GetPosRef(0)->z, 3.0, 1e-12); }},
        {"no coordinate block", "opti\ncell\n4 4 4 90 90 90\n", false, nullptr},
        {"block without atoms", "frac\nspecies\n", false, nullptr},
        {"binary", GULPBytes("frac\0\xff\xfe\x01\n\x02\x03"), false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QcWorld w;
        QcRead r(w, w.Put("x.gin", c.text), "GULP", GULP_MODE_INPUT);
        ASSERT_EQ(r.Valid(), c.valid);
        if (!c.valid) {
            EXPECT_EQ(r.m->fileType, 0);
            continue;
        }
        // The checks receive the job by reference, so it must exist before it is dereferenced.
        ASSERT_NE(r.doc.gulpJob, nullptr);
        c.check(r.m, *r.doc.gulpJob);
    }
}

TEST(GulpInput, UnknownGroupIsToldAndRefused)
{
    // Two ways to fail, each with its own message: text that matches no group name, and a number
    // outside the 230 space groups.
    struct Case {
        const char* group;
        const char* message;
    } cases[] = {{"Q 9 z", "GULP input: no space group is named \"Q 9 z\"."},
                 {"999", "Couldn't find specified spacegroup symmetries!"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        QcWorld w;
        // The group stands ahead of an otherwise valid coordinate block, so the refusal comes from
        // the group and not from missing atoms.
        QcRead r(w, w.Put("x.gin", std::string("cell\n4 4 4 90 90 90\nspace\n") + c.group + "\nfrac\nNa core 0 0 0\n"),
                 "GULP", GULP_MODE_INPUT);
        EXPECT_FALSE(r.Valid());
        EXPECT_TRUE(GULPTold(w, c.message));
    }
}

// ---------------------------------------------------------------- archives

TEST(GulpArchive, FramesAreThoseAseReadsBack)
{
    struct Case {
        const char* file;
        bool periodic;
    } cases[] = {{"quartz-traj", true}, {"water-traj", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        QcWorld w;
        bool valid = false;
        auto doc = QcOpen(w, TestData(std::string("gulp/") + c.file + ".arc"), &valid);
        ASSERT_TRUE(valid);
        mol* m = doc->CurMol();
        const std::vector<std::string> frames = Sections(TestData(std::string("gulp/") + c.file + ".ref"), "frame");
        // The loop below indexes steps and reference frames with the same f, so their numbers have
        // to agree first.
        ASSERT_EQ(m->steps->GetCount(), frames.size());
        EXPECT_TRUE(m->hasTrajectory);
        // Masks out the other bits: the comparison is about the crystal flag alone and ignores
        // what else is set.
        EXPECT_EQ(m->dataKind & DATA_CRYSTAL, c.periodic ? DATA_CRYSTAL : 0);
        for (size_t f = 0; f < frames.size(); ++f) {
            SCOPED_TRACE(f);
            std::vector<kxExpectAtom> want;
            double constants[6] = {0, 0, 0, 0, 0, 0};
            std::istringstream in(frames[f]);
            // Picks the atom and cell lines out of the frame's section and passes over other keys.
            for (std::string line; std::getline(in, line);) {
                std::istringstream l(line);
                l.imbue(std::locale::classic());
                std::string key;
                l >> key;
                if (key == "atom") want.push_back(ReadExpectAtom(l));
                if (key == "cell")
                    for (double& v : constants) l >> v;
            }
            ASSERT_EQ(m->atoms->GetCount(), want.size());
            for (size_t k = 0; k < want.size(); ++k) {
                kvo_atom* a = m->atoms->Item(k);
                EXPECT_EQ(GULPSymbol(a), want[k].symbol);
                // The frames share one set of atoms, and each atom holds a position per frame, so
                // frame f is read from the same object as frame 0.
                const veca* p = a->GetPosRef(int(f));
                EXPECT_NEAR(p->x, want[k].pos[0], 1e-6);
                EXPECT_NEAR(p->y, want[k].pos[1], 1e-6);
                EXPECT_NEAR(p->z, want[k].pos[2], 1e-6);
            }
            // A step can carry a cell of its own; if it has none, the cell of the record applies
            // to it.
            const cryst* cell = m->steps->Item(f)->cell ? m->steps->Item(f)->cell.get() : m->cell.get();
            // The molecule trajectory leaves here, before the check that would demand a cell.
            if (!c.periodic) continue;
            ASSERT_NE(cell, nullptr);
            const double got[6] = {double(cell->GetXLatt()), double(cell->GetYLatt()), double(cell->GetZLatt()),
                                   double(cell->GetAlpha()), double(cell->GetBeta()), double(cell->GetGamma())};
            // Edges in Angstrom and angles in degrees share one tolerance, looser than the 1e-6
            // for positions.
            for (int k = 0; k < 6; ++k) EXPECT_NEAR(got[k], constants[k], 1e-4);
        }
    }
}

TEST(GulpArchive, Layouts)
{
    // The second atom row stops after its coordinates, so the columns behind them have to be
    // optional.
    const std::string frame = "!DATE\nAr1 1.0 2.0 3.0 XXXX 1 xx Ar 0.000\nAr2 4.0 5.0 6.0\nend\nend\n";
    struct Case {
        const char* name;
        std::string text;
        int steps;  // 0: refused
        bool periodic;
    };
    // A frame counts once it is closed. In the cut case the first frame is complete and the second
    // ends with the file before its end lines, so one step is expected and the file is still
    // accepted. A missing PBC line is read like PBC=OFF, and the value may be in lower case.
    const Case cases[] = {
        {"PBC=OFF, two frames", "!BIOSYM archive 3\nPBC=OFF\n t -1.5\n" + frame + " t -2.5\n" + frame, 2, false},
        {"pbc off in lower case", "!BIOSYM archive 3\nPBC=off\n\n" + frame, 1, false},
        {"no PBC line: a molecule", "!BIOSYM archive 3\n\n\n" + frame, 1, false},
        {"periodic with a group", "!BIOSYM archive 3\nPBC=ON\n\n!DATE\nPBC 5 5 5 90 90 90 (P1)\nAr1 1 1 1\nend\nend\n",
         1, true},
        {"frame cut by the end of the file", "!BIOSYM archive 3\nPBC=OFF\n\n" + frame + "\n!DATE\nAr1 1 2 3\n", 1, false},
        {"a long frame", "!BIOSYM archive 3\nPBC=OFF\n\n!DATE\n" + [] {
             std::string s;
             // Forty atoms C1 to C40 in a row, with x running from 0 to 39.
             for (int k = 0; k < 40; ++k) s += "C" + std::to_string(k + 1) + " " + std::to_string(k) + " 0 0\n";
             return s + "end\nend\n";
         }(), 1, false},
        {"no frame", "!BIOSYM archive 3\nPBC=OFF\n", 0, false},
        {"binary", GULPBytes("!BIOSYM archive\0\xff\n\x01\x02\x03"), 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QcWorld w;
        QcRead r(w, w.Put("x.arc", c.text), "GULP", GULP_MODE_ARCHIVE);
        // A step count of 0 stands for a refused file, so one field gives both the validity and
        // the number of steps.
        ASSERT_EQ(r.Valid(), c.steps > 0);
        if (!c.steps) {
            EXPECT_EQ(r.m->fileType, 0);
            continue;
        }
        EXPECT_EQ(int(r.m->steps->GetCount()), c.steps);
        EXPECT_EQ(r.m->cell != nullptr, c.periodic);
        // The name of the energy is set even for frames whose title line is blank and holds no
        // energy.
        EXPECT_EQ(r.m->energy1Name, "E(tot)");
    }
}

TEST(GulpArchive, EnergiesSetTheColourScale)
{
    QcWorld w;
    std::string text = "!BIOSYM archive 3\nPBC=OFF\n";
    // The energy is the last word of the line above !DATE. The lowest value is put in the middle
    // frame, so a scale built from just the first and last frames would give -11.0 as its minimum.
    for (const char* e : {"-10.5", "-12.0", "-11.0"}) text += std::string("frame ") + e + "\n!DATE\nAr1 0 0 0\nend\nend\n";
    QcRead r(w, w.Put("x.arc", text), "GULP", GULP_MODE_ARCHIVE);
    ASSERT_TRUE(r.Valid());
    EXPECT_DOUBLE_EQ(r.m->steps->Item(1)->energy1, -12.0);
    // The limits span all frames: -12.0 from the second and -10.5 from the first.
    EXPECT_DOUBLE_EQ(r.doc.colScaleMin, -12.0);
    EXPECT_DOUBLE_EQ(r.doc.colScaleMax, -10.5);
    EXPECT_TRUE(r.m->info.Contains("3 Steps found\n"));
}

// An input of about 4 kB whose 60 sites lie outside a 4.2 A cell of group 225 expands to
// thousands of atoms crowded into it: it opens through detection, and the bond search gives no
// atom more bonds than real coordination has room for (a bond to every other atom would be
// millions of bonds); rock salt keeps its bonds.
TEST(GulpInput, CrowdedSitesGetABoundedNumberOfBonds)
{
    std::string crowded = "opti conp\ncell\n4.2 4.2 4.2 90 90 90\nfrac\n";
    for (int k = 0; k < 60; ++k) {
        char line[96];
        // The fractions run in x from 1.0 to 1.7729, in y from -0.9 to -0.4811 and in z from 2.0
        // to 2.3127 as k goes from 0 to 59, so each site has to be wrapped into the cell. Mg and O
        // alternate, which puts unlike atoms close together.
        std::snprintf(line, sizeof line, "%s core %.5f %.5f %.5f\n", k % 2 ? "O" : "Mg", 1.0 + 0.0131 * k,
                      -0.9 + 0.0071 * k, 2.0 + 0.0053 * k);
        crowded += line;
    }
    // Group 225 has 192 operations in its conventional cell, so 60 sites can grow to at most 60 *
    // 192 = 11520 atoms.
    crowded += "space\n225\n";
    const struct {
        const char* what;
        std::string text;
        // The largest number of bonds one atom may have. Rock salt allows exactly its six
        // neighbours of the other element; the crowded cell gets a wider limit of 24.
        size_t mostBonds;
    } cases[] = {
        {"crowded", crowded, 24},
        {"rock salt", "cell\n4.212 4.212 4.212 90 90 90\nfrac\nMg core 0 0 0\nO core 0.5 0.5 0.5\nspace\n225\n", 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GeometryWorld w;
        // The file is opened by path without naming a reader, so the importers have to be
        // registered before the call.
        kxRegisterBuiltinImporters(w.core.importers);
        TempDir dir;
        WriteFile(dir.file("x.gin"), c.text);
        ASSERT_TRUE(kxCharFileOpen(&w.core, wxString::FromUTF8(dir.file("x.gin")), 0));
        mol* m = w.core.Get_Actmol()->CurMol();
        ASSERT_TRUE(m->curGStep);
        // The bonds of the step and those of the crystal shown.
        std::map<const kvo_atom*, size_t> bonds;
        for (_gstep* step : *m->steps)
            for (kvo_bond* b : *step->bonds) {
                // A bond counts for both of its ends, so the map holds the number of bonds at each
                // atom and not the number of bonds in total.
                ++bonds[b->GetAtomi()];
                ++bonds[b->GetAtomj()];
            }
        // This list may be absent, in which case the bonds of the steps are all there is to count.
        if (m->gitterBonds)
            for (kvo_bond* b : *m->gitterBonds) {
                ++bonds[b->GetAtomi()];
                ++bonds[b->GetAtomj()];
            }
        size_t most = 0;
        for (const auto& [atom, n] : bonds) most = std::max(most, n);
        // At least one bond must exist; otherwise a search that found nothing would pass the upper
        // limit below.
        EXPECT_GE(most, 1u);
        EXPECT_LE(most, c.mostBonds);
        // Confirms that the symmetry expansion took place. With just the 60 listed sites the limit
        // on bonds would prove little.
        if (std::string(c.what) == "crowded") EXPECT_GT(m->atoms->GetCount(), 1000u);
    }
}
