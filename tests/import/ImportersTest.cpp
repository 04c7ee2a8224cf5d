// The importer classes on a document: they read the document's line reader into the structure
// record, the way the file-type detection constructs them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "document/ImportMode.h"
#include "base/kxConstants.h"
#include "document/ImporterRegistry.h"
#include "import/BuiltinImporters.h"
#include "document/Korvix_molecule.h"
#include "model/import_func.h"
#include "base/kxUi.h"
#include "import/CIF.h"
#include "import/ExpectFile.h"
#include "import/QcFixture.h"
#include "model/FileType.h"
#include "support/TestSupport.h"

namespace {

// A document with one initialised record, its reader opened on `path`.
struct ImportersDoc {
    // Passes no core, so these importers have to work on a document without one. The importer
    // keeps to the document and record given here, so this object must live longer than the
    // importer.
    explicit ImportersDoc(const std::string& path) : doc(nullptr)
    {
        m = doc.Init_Molec(new mol);
        doc.mols.Append(m);
        doc.inFile = std::make_unique<block_file>();
        opened = doc.inFile->ropen(wxString::FromUTF8(path));
    }
    KorvixMolecule doc;
    mol* m;
    bool opened;
};

// Creates the importer by its registered name, as a caller outside the tests would. The reading is
// done by the time this returns, so the record can be checked at once; the registry itself is no
// longer needed then. The frame is null as well.
std::unique_ptr<import_func> ImportersConstruct(const char* name, int mode, ImportersDoc& d)
{
    kxImporterRegistry registry;
    kxRegisterBuiltinImporters(registry);
    kxImportArgs args{nullptr, &d.doc, d.m, mode, nullptr};
    return std::unique_ptr<import_func>(registry.Create(name, args));
}

TEST(Importers, ReadFilesIntoTheRecordAsAseReadsThem)
{
    // Where a file holds several frames or models, the expect file names the one that the record
    // must show after reading: frame 2 of the XYZ file, model 2 of the PDB file, frame 3 of the
    // HISTORY file. crystal adds the checks for a filled cell and a list of independent atoms.
    struct Case {
        const char* importer;
        int mode;
        const char* file;
        const char* expect;
        bool crystal;
    };
    const Case cases[] = {
        {"xmol", 0, "xyz/ethanol-two-frames.xyz", "xyz/ethanol-two-frames.frame2.expect", false},
        {"xmol", 0, "xyz/nacl-triclinic.extxyz", "xyz/nacl-triclinic.expect", true},
        {"cif", 0, "cif/quartz-operators.cif", "cif/quartz.expect", true},
        {"cif", 0, "cif/rutile-ase.cif", "cif/rutile-ase.expect", true},
        {"pdb", 1, "pdb/cufe-monoclinic.pdb", "pdb/cufe-monoclinic.expect", true},
        {"pdb", 1, "pdb/benzene-two-models.pdb", "pdb/benzene-two-models.model2.expect", false},
        {"wienXX", 0, "wien2k/fesi-p.struct", "wien2k/fesi-p.expect", true},
        {"wienXX", 0, "wien2k/mg-h.struct", "wien2k/mg-h.expect", true},
        {"dl_poly", DLPOLY_MODE_CONFIG, "dlpoly/CONFIG-nacl", "dlpoly/CONFIG-nacl.expect", true},
        {"dl_poly", DLPOLY_MODE_CONFIG, "dlpoly/REVCON-si-levcfg2", "dlpoly/REVCON-si-levcfg2.expect", true},
        {"dl_poly", DLPOLY_MODE_HISTORY, "dlpoly/HISTORY-water", "dlpoly/HISTORY-water.frame3.expect", false},
        {"exciting", EXCITING_MODE_INPUT, "elk/gaas-elk.in", "elk/gaas-elk.expect", true},
        {"exciting", EXCITING_MODE_INPUT, "elk/exciting-scaled.in", "elk/exciting-scaled.expect", true},
        {"cml", 0, "cml/ethanol-array.cml", "cml/ethanol.expect", false},
        {"cml", 0, "cml/rutile-crystal.cml", "cml/rutile-crystal.expect", true},
    };
    for (const Case& c : cases) {
        ImportersDoc d(TestData(c.file));
        ASSERT_TRUE(d.opened) << c.file;
        auto importer = ImportersConstruct(c.importer, c.mode, d);
        // Asserted apart from IsValid, so that a name the registry does not give an importer for
        // fails here and not by a null pointer.
        ASSERT_TRUE(importer) << c.importer;
        ASSERT_TRUE(importer->IsValid()) << c.file;
        // Molecule rows skip this part, since they are not required to have a current geometry
        // step with independent atoms.
        if (c.crystal) {
            ASSERT_TRUE(d.m->curGStep) << c.file;
            EXPECT_FALSE(d.m->curGStep->atomLagen->IsEmpty()) << c.file;
            EXPECT_LT(d.m->cell->GetBoxshape(), 0) << c.file;
        }
        EXPECT_EQ(CompareWithExpect(GotFromRecord(d.m), LoadExpect(TestData(c.expect))), "") << c.file;
    }
}

TEST(Importers, DlPolyStoresItsCodeAndKind)
{
    ImportersDoc d(TestData("dlpoly/CONFIG-nacl"));
    auto importer = ImportersConstruct("dl_poly", DLPOLY_MODE_CONFIG, d);
    EXPECT_EQ(d.m->fileType, FMT_DLPOLY);
    EXPECT_EQ(d.m->dataKind, DATA_BOX);

    TempDir dir;
    // The header announces five atoms and only one follows, so the reader runs out of lines.
    WriteFile(dir.file("CONFIG"), "title\n0 0 5\nC 1\n0 0 0\n");
    // Must exist before the import, because the message is given while the importer is
    // constructed.
    kxScopedRecorder rec;
    ImportersDoc broken(dir.file("CONFIG"));
    auto none = ImportersConstruct("dl_poly", DLPOLY_MODE_CONFIG, broken);
    EXPECT_FALSE(none->IsValid());
    // Code and kind are still zero after the failure, so a refused file does not leave the record
    // marked as DL_POLY.
    EXPECT_EQ(broken.m->fileType, 0);
    EXPECT_EQ(broken.m->dataKind, 0);
    ASSERT_EQ(rec.ui.Messages().size(), 1u);
    EXPECT_TRUE(rec.ui.Messages()[0].StartsWith("DL_POLY file: The file is truncated"));
}

TEST(Importers, ReadersThatStoreTheirOwnCodeAndKind)
{
    // A code of 0 marks a row that must fail; kind is then 0 too.
    struct Case {
        const char* importer;
        int mode;
        const char* text;
        int code;
        int kind;
    };
    const Case cases[] = {
        {"exciting", EXCITING_MODE_INPUT, "avec\n 5 0 0\n 0 5 0\n 0 0 5\natoms\n 1\n'Fe.in'\n 1\n 0 0 0\n", FMT_EXCITING, DATA_CRYSTAL},
        {"cml", 0, "<molecule><atomArray><atom elementType=\"C\" x3=\"0\" y3=\"0\" z3=\"0\"/></atomArray></molecule>\n", FMT_CML,
         DATA_MOLECULE},
        {"siesta", 1,
         "%block ChemicalSpeciesLabel\n 1 6 C\n%endblock ChemicalSpeciesLabel\n%block AtomicCoordinatesAndAtomicSpecies\n 0 0 0 1\n"
         "%endblock AtomicCoordinatesAndAtomicSpecies\n",
         FMT_SIESTA, DATA_MOLECULE},
        {"siesta", 1, "SystemName nothing\n", 0, 0},
    };
    for (const Case& c : cases) {
        TempDir dir;
        WriteFile(dir.file("f"), c.text);
        kxScopedRecorder rec;
        ImportersDoc d(dir.file("f"));
        auto importer = ImportersConstruct(c.importer, c.mode, d);
        // The expected validity is derived from the code: the SIESTA text without any blocks has
        // code 0, so its importer must be invalid and both fields must stay untouched.
        EXPECT_EQ(importer->IsValid(), c.code != 0) << c.importer;
        EXPECT_EQ(d.m->fileType, c.code) << c.importer;
        EXPECT_EQ(d.m->dataKind, c.kind) << c.importer;
    }
}

TEST(Importers, DlPolyContinuesAfterATitleTheScanHasRead)
{
    ImportersDoc d(TestData("dlpoly/CONFIG-nacl"));
    // The reader writes its lines into this buffer, so it has to stay alive for as long as lines
    // are read through it.
    std::vector<char> buf(200);
    d.doc.inFile->SetLine(200, buf.data());
    // With the title used up, the importer has to carry on from the line the reader holds. Taking
    // the following line for the title would shift the header and the atoms by one line, and the
    // four atoms expected below would not come out.
    ASSERT_TRUE(d.doc.inFile->getline());  // the title line, as the content scan leaves it
    auto importer = ImportersConstruct("dl_poly", DLPOLY_MODE_CONFIG, d);
    EXPECT_TRUE(importer->IsValid());
    EXPECT_EQ(d.m->atoms->GetCount(), 4u);
}

TEST(Importers, BrokenFilesLeaveTheRecordEmptyWithAMessage)
{
    struct Case {
        const char* importer;
        const char* text;
        const char* prefix;
    };
    // Each text breaks in its own way: the XYZ file promises five atoms and gives one, the CIF has
    // a single cell length and no atoms, the PDB has a letter in a coordinate, and the WIEN2k file
    // ends after its lattice line.
    const Case cases[] = {
        {"xmol", "5\n\nC 0 0 0\n", "XYZ file: "},
        {"cif", "data_x\n_cell_length_a 5\n", "CIF file: "},
        {"pdb", "ATOM      1  C   MOL     1       1.000   x.000   3.000\n", "PDB file: "},
        {"wienXX", "title\nP   LATTICE,NONEQUIV.ATOMS:  1\n", "WIEN2k struct file: "},
    };
    for (const Case& c : cases) {
        TempDir dir;
        WriteFile(dir.file("f"), c.text);
        kxScopedRecorder rec;
        ImportersDoc d(dir.file("f"));
        auto importer = ImportersConstruct(c.importer, 0, d);
        EXPECT_FALSE(importer->IsValid()) << c.importer;
        // One message for each failure. The assertion also keeps the index on the next line within
        // bounds.
        ASSERT_EQ(rec.ui.Messages().size(), 1u) << c.importer;
        EXPECT_TRUE(rec.ui.Messages()[0].StartsWith(c.prefix)) << rec.ui.Messages()[0];
    }
}

TEST(Importers, CifLeavesTheReaderOnTheNextBlock)
{
    ImportersDoc d(TestData("cif/cif-two-blocks.cif"));
    // Constructed directly and not through the registry; the constructor already does the reading.
    cif reader(d.m, &d.doc, 0);
    EXPECT_TRUE(reader.IsValid());
    std::vector<char> buf(200);
    d.doc.inFile->SetLine(200, buf.data());
    // The reader finds the end of a block only by reading the header of the next one. re_getline
    // gives that line again, so whoever reads on starts at data_second and does not miss the
    // header.
    ASSERT_TRUE(d.doc.inFile->re_getline());
    EXPECT_STREQ(buf.data(), "data_second");
}

TEST(Importers, WienKeepsTheLatticeLetterAndBravaisMatrix)
{
    ImportersDoc d(TestData("wien2k/mg-h.struct"));
    auto importer = ImportersConstruct("wienXX", 0, d);
    ASSERT_TRUE(importer->IsValid());
    EXPECT_EQ(d.m->cell->latticeSymbol, "H");
    // The struct file gives lengths in bohr, while the record keeps them converted by kxBohr.
    const double a = 6.066021 * kxBohr;
    EXPECT_NEAR(double(d.m->cell->bravaisMat[1][1]), a, 1e-9);
    // First row of the matrix times first column of its inverse, which must give 1. The third
    // product is left out because in a hexagonal lattice the c axis is perpendicular to the other
    // two, so that term is zero.
    EXPECT_NEAR(double(d.m->cell->bravaisMat[0][0] * d.m->cell->invBravaisMat[0][0] +
                       d.m->cell->bravaisMat[0][1] * d.m->cell->invBravaisMat[1][0]),
                1.0, 1e-9);
}

}  // namespace

// An ICSD export writes a zero as "." (and an unknown value as "?") in coordinates, occupancies
// and displacements: opened through detection, such a CIF gives the crystal ASE builds from the
// same sites (make_icsd_dots.py; ASE itself does not read the dots). A word that is no number is
// still refused with its message.
TEST(Importers, IcsdDotsReadAsZeroThroughDetection)
{
    {
        QcWorld w;
        bool valid = false;
        // No importer is named here: the file type has to be found from the file, which the check
        // for FMT_CIF confirms.
        auto doc = QcOpen(w, TestData("cif/rutile-icsd-dots.cif"), &valid);
        ASSERT_TRUE(valid);
        mol* m = doc->CurMol();
        EXPECT_EQ(m->fileType, FMT_CIF);
        EXPECT_TRUE(w.rec.ui.entries.empty());
        EXPECT_EQ(CompareWithExpect(GotFromRecord(m), LoadExpect(TestData("cif/rutile-icsd-dots.expect"))), "");
        for (kvo_atom* a : *m->curGStep->atomLagen) EXPECT_EQ(a->GetOccupation(), 1.0);
    }
    const std::string text = ReadFile(TestData("cif/rutile-icsd-dots.cif"));
    std::string garbage = text;
    // The 16 characters are exactly the searched text, so only the first dot of that site becomes
    // abc and the second stays. No line is added, so the line number in the message still fits the
    // file. If the data file loses this row, find gives npos and replace throws, so the test
    // cannot pass without the broken word.
    garbage.replace(garbage.find("Ti1 Ti4+ 2 a . ."), 16, "Ti1 Ti4+ 2 a abc .");
    QcWorld w;
    bool valid = true;
    auto doc = QcOpen(w, w.Put("rutile.cif", garbage), &valid);
    // Another reader may still accept the file after the CIF reader has refused it; only success
    // as a CIF is ruled out. The record is looked at only when valid is true.
    EXPECT_FALSE(valid && doc->CurMol()->fileType == FMT_CIF);
    const std::vector<wxString> said = w.rec.ui.Messages();
    ASSERT_FALSE(said.empty());
    // Only the first message is fixed, since further attempts at the file may add their own.
    EXPECT_EQ(said[0], "CIF file: Line 31: atom site Ti1: the coordinate \"abc\" is not a number.");
}
