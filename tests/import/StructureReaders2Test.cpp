// The readers of ABINIT, ASW, bind, FPLO, JANA2000, molstruct, MPQC and CRYSTAL files, constructed
// on a document the way the file-type detection constructs them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/FileType.h"
#include "document/FileOpen.h"
#include "document/ImportMode.h"
#include "document/kxList.h"
#include "model/GeometryFixture.h"
#include "document/ImporterRegistry.h"
#include "import/BuiltinImporters.h"
#include "document/Korvix_molecule.h"
#include "model/import_func.h"
#include "base/kxUi.h"
#include "import/ABINIT.h"
#include "import/ExpectFile.h"
#include "support/TestSupport.h"

namespace {

// A document with one initialised record named after `path`, its reader opened on it.
struct StructureReaders2Doc {
    // The document is built with a null core, which is enough for readers that are constructed
    // directly. Tests that go through the whole file opening use GeometryWorld instead.
    explicit StructureReaders2Doc(const std::string& path) : doc(nullptr)
    {
        m = doc.Init_Molec(new mol);
        doc.mols.Append(m);
        m->fileName = std::make_unique<wxFileName>(wxString::FromUTF8(path));
        doc.inFile = std::make_unique<block_file>();
        // The result is kept rather than asserted, because a constructor cannot stop the test. A
        // caller that needs the file to be open checks `opened` itself.
        opened = doc.inFile->ropen(wxString::FromUTF8(path));
    }
    KorvixMolecule doc;
    mol* m;
    bool opened;
};

// Looks the reader up by its registered name and returns it after construction, when the tests can
// already ask IsValid(). The registry is local and gone on return, so the reader must not depend
// on it. The arguments point into `d`, which therefore has to be declared before the reader and
// outlive it.
std::unique_ptr<import_func> StructureReaders2Construct(const char* name, int mode, StructureReaders2Doc& d)
{
    kxImporterRegistry registry;
    kxRegisterBuiltinImporters(registry);
    kxImportArgs args{nullptr, &d.doc, d.m, mode, nullptr};
    return std::unique_ptr<import_func>(registry.Create(name, args));
}

// Each row runs one reader on one file and compares the resulting record with stored values. bind
// and molstruct share water.expect, so two formats must lead to the same molecule, while the MPQC
// row is held against the second step of its file.
TEST(StructureReaders2, ReadTheirFilesToTheAtomsAndCellOfAse)
{
    struct Case {
        const char* importer;
        int mode;
        const char* file;
        const char* expect;
        // When set, the record must also have a current step with atoms in atomLagen and a cell
        // whose box shape is negative.
        bool crystal;
    };
    const Case cases[] = {
        {"abinit", 0, "abinit/gaas-relax.abo", "abinit/gaas-relax.expect", true},
        {"asw", 1, "asw/CTRL.si", "asw/si.expect", true},
        {"bynd", 0, "bind/water.out", "bind/water.expect", false},
        {"fplo", 0, "fplo/si.out", "fplo/si.expect", true},
        {"jana", 0, "jana/rutile/rutile.m50", "jana/rutile.expect", true},
        {"molstruct", 0, "molstruct/water.mst", "bind/water.expect", false},
        {"mpqc", 0, "mpqc/water-opt.out", "mpqc/water-opt.step2.expect", false},
        {"pcrystal", PCRYSTAL_MODE_TORINO, "crystal/nacl-p1.d12", "crystal/nacl-p1.expect", true},
        {"pcrystal", PCRYSTAL_MODE_TORINO, "crystal/external/rutile.d12", "crystal/rutile-external.expect", true},
        {"pcrystal", PCRYSTAL_MODE_CRYSTAL06, "crystal/nacl-crystal06.out", "crystal/nacl-crystal06.expect", true},
    };
    for (const Case& c : cases) {
        // Installed before the reader is constructed, since reading happens there and a message
        // given earlier than the recorder would be missed.
        kxScopedRecorder rec;
        StructureReaders2Doc d(TestData(c.file));
        ASSERT_TRUE(d.opened) << c.file;
        auto importer = StructureReaders2Construct(c.importer, c.mode, d);
        // A null reader has to end the test here, because the next line dereferences it. An ASSERT
        // inside the loop ends the whole test, so later rows are not run after such a failure.
        ASSERT_TRUE(importer) << c.importer;
        ASSERT_TRUE(importer->IsValid()) << c.file;
        EXPECT_TRUE(rec.ui.Messages().empty()) << c.file;
        if (c.crystal) {
            ASSERT_TRUE(d.m->curGStep) << c.file;
            EXPECT_FALSE(d.m->curGStep->atomLagen->IsEmpty()) << c.file;
            EXPECT_LT(d.m->cell->GetBoxshape(), 0) << c.file;
        }
        // The comparison returns a text that is empty on a match, so a failure prints the
        // difference itself.
        EXPECT_EQ(CompareWithExpect(GotFromRecord(d.m), LoadExpect(TestData(c.expect))), "") << c.file;
    }
}

TEST(StructureReaders2, MpqcMakesOneStepPerPrintedMolecule)
{
    StructureReaders2Doc d(TestData("mpqc/water-opt.out"));
    auto importer = StructureReaders2Construct("mpqc", 0, d);
    ASSERT_TRUE(importer->IsValid());
    EXPECT_EQ(d.m->steps->GetCount(), 2u);
    // curStep counts from 1, so 2 is the last of two steps, whereas GetPosRef below counts steps
    // from 0.
    EXPECT_EQ(d.m->curStep, 2);
    // The first molecule is in Angstrom as ASE builds it: O on the z axis.
    veca* o = d.m->atoms->Item(0)->GetPosRef(0);
    // The tolerance separates the units: 0.119262 Angstrom is about 0.225373 Bohr, so a conversion
    // left out or applied twice would fail here.
    EXPECT_NEAR(o->z, 0.119262, 1e-6);
}

TEST(StructureReaders2, AbinitAndBindStoreTheirCodeAndKind)
{
    struct Case {
        const char* importer;
        const char* file;
        int code;
        int kind;
    };
    const Case cases[] = {
        {"abinit", "abinit/gaas-relax.abo", FMT_ABINIT, DATA_CRYSTAL},
        {"bynd", "bind/water.out", FMT_BIND, DATA_MOLECULE},
    };
    for (const Case& c : cases) {
        StructureReaders2Doc d(TestData(c.file));
        auto importer = StructureReaders2Construct(c.importer, 0, d);
        EXPECT_EQ(d.m->fileType, c.code) << c.importer;
        EXPECT_EQ(d.m->dataKind, c.kind) << c.importer;

        TempDir dir;
        // One text serves both rows: its first line carries the names of both programs, and
        // nothing after it can be read as a structure.
        WriteFile(dir.file("f"), "ABINIT BIND_OUTPUT\nnothing here\n");
        kxScopedRecorder rec;
        StructureReaders2Doc empty(dir.file("f"));
        // Values no reader would leave by chance. Finding 0 afterwards proves that a failed read
        // resets both fields instead of leaving them untouched.
        empty.m->fileType = 99;
        empty.m->dataKind = 99;
        auto none = StructureReaders2Construct(c.importer, 0, empty);
        EXPECT_FALSE(none->IsValid()) << c.importer;
        EXPECT_EQ(empty.m->fileType, 0) << c.importer;
        EXPECT_EQ(empty.m->dataKind, 0) << c.importer;
    }
}

TEST(StructureReaders2, BindContinuesFromTheLineTheScanHasRead)
{
    StructureReaders2Doc d(TestData("bind/water.out"));
    std::vector<char> buf(200);
    // The file reads lines into this buffer through the pointer, so the buffer must stay alive
    // while lines are read into it.
    d.doc.inFile->SetLine(200, buf.data());
    ASSERT_TRUE(d.doc.inFile->getline());  // "#BIND_OUTPUT ...", as the content scan leaves it
    auto importer = StructureReaders2Construct("bynd", 0, d);
    EXPECT_TRUE(importer->IsValid());
    // A water molecule has three atoms; the line already consumed must not cost any of them.
    EXPECT_EQ(d.m->atoms->GetCount(), 3u);
}

TEST(StructureReaders2, AbinitReadsTheInputLayoutAseWrites)
{
    // Variables on a line of their own, values below, lengths in Angstrom, xcart in Bohr.
    kxStructure s;
    std::string error;
    // Calls the parser directly, without document, record or registry, so a failure here points at
    // the parsing and not at the filling of a record.
    ASSERT_TRUE(ParseFile(TestData("abinit/si-ase-input.abi"), kxParseAbinitOut, s, &error)) << error;
    EXPECT_EQ(CompareWithExpect(GotFromStructure(s), LoadExpect(TestData("abinit/si-ase-input.expect"))), "");
}

TEST(StructureReaders2, CrystalInputKeepsTheIndependentAtomsOfItsGroup)
{
    StructureReaders2Doc d(TestData("crystal/nacl.d12"));
    auto importer = StructureReaders2Construct("pcrystal", PCRYSTAL_MODE_TORINO, d);
    ASSERT_TRUE(importer->IsValid());
    EXPECT_EQ(d.m->cell->GetSpaceGroup(), 225);
    EXPECT_NEAR(double(d.m->cell->GetXLatt()), 5.64, 1e-12);
    // Group 225 is cubic, so c must equal a and gamma must be 90 degrees.
    EXPECT_NEAR(double(d.m->cell->GetZLatt()), 5.64, 1e-12);
    EXPECT_NEAR(double(d.m->cell->GetGamma()), 90.0, 1e-12);
    atomL* lagen = d.m->curGStep->atomLagen.get();
    // Two atoms are the independent ones, sodium (11) and chlorine (17). The full cubic cell of
    // rock salt would hold eight.
    ASSERT_EQ(lagen->GetCount(), 2u);
    EXPECT_EQ(lagen->Item(0)->GetType(), 11);
    EXPECT_EQ(lagen->Item(1)->GetType(), 17);
    // The position is a fraction of the cell edge: half of 5.64 Angstrom would read 2.82 if it
    // were stored as a length.
    EXPECT_DOUBLE_EQ(lagen->Item(1)->GetPosRef(0)->y, 0.5);
}

TEST(StructureReaders2, MissingCompanionFilesAreToldAndInvalid)
{
    struct Case {
        const char* importer;
        int mode;
        const char* name;
        const char* fixture;
        const char* says;
    };
    const Case cases[] = {
        {"jana", 0, "rutile.m50", "jana/rutile/rutile.m50", "rutile.m40 was not found"},
        {"pcrystal", PCRYSTAL_MODE_TORINO, "rutile.d12", "crystal/external/rutile.d12", "fort.34 named by EXTERNAL was not found"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // Copies just the main file into an empty directory, so its companion cannot be found. The
        // name is kept because the expected message for JANA derives rutile.m40 from rutile.m50.
        WriteFile(dir.file(c.name), ReadFile(TestData(c.fixture)));
        kxScopedRecorder rec;
        StructureReaders2Doc d(dir.file(c.name));
        auto importer = StructureReaders2Construct(c.importer, c.mode, d);
        EXPECT_FALSE(importer->IsValid()) << c.importer;
        // Exactly one message is required, and the ASSERT also protects the index on the next
        // line.
        ASSERT_EQ(rec.ui.Messages().size(), 1u) << c.importer;
        EXPECT_TRUE(rec.ui.Messages()[0].Contains(c.says)) << rec.ui.Messages()[0];
    }
}

TEST(StructureReaders2, BrokenFilesGiveAClearMessageAndNoAtoms)
{
    struct Case {
        const char* importer;
        int mode;
        // A std::string rather than a char pointer, because the binary text contains NUL bytes.
        std::string text;
        const char* prefix;
    };
    // The literal is split after \x7f because a hex escape takes every hex digit that follows, and
    // the E of ELF is one.
    static const char kBinary[] = "\x7f" "ELF\x02\x01\x01\0\0\0\xff\xfe\n\x01\x02\x03";
    // The explicit length keeps the bytes after the first NUL and drops the terminator: 16 bytes
    // in all, where a plain conversion would stop after 7.
    const std::string binary(kBinary, sizeof kBinary - 1);
    // Most rows break one count or range. In the first, typat lists two atoms, which need six xred
    // numbers, but three are given. Space group 231 is one past the last of the 230 groups. A bare
    // prefix leaves the rest of the message open.
    const Case cases[] = {
        {"abinit", 0, ".Version 9 of ABINIT\n  typat 1 2\n  znucl 31 33\n  xred 0 0 0\n", "ABINIT output: xred holds 3"},
        {"abinit", 0, binary, "ABINIT output: "},
        {"asw", 1, "HEADER x\nVERS ASW-2\nSTRUC ALAT=10 PLAT=0 .5 .5\nSITE ATOM=Si POS=0 0 0\n", "ASW control file: Line 3: STRUC needs"},
        {"asw", 1, "HEADER x\nVERS ASW-2\nSTRUC ALAT=10 PLAT=1 0 0 0 1 0 0 0 1\nSITE ATOM=Si POS=0 0\n", "ASW control file: "},
        {"bynd", 0, "#BIND_OUTPUT version: 3.0\nPositions of atoms (in Angstroms)\n3 atoms\n   1  O 0 0 0\n", "bind output: "},
        {"bynd", 0, binary, "bind output: "},
        {"fplo", 0, " lattice vectors\n a1 : 1 0 0\n a2 : 0 1 0\n", "FPLO output: "},
        {"fplo", 0, " lattice vectors\n a1 : 9 0 0\n a2 : 0 9 0\n a3 : 0 0 9\n Number of sites :  2\n No. Element\n  1  Si  001  1  0 0 0\n",
         "FPLO output: "},
        {"jana", 0, "Version JANA2000\ncell 4 4\n", "JANA2000 file: "},
        {"molstruct", 0, "molstruct\nwater\n3\nO 0 0 0\nH 0 0\n", "molstruct file: "},
        {"molstruct", 0, binary, "molstruct file: "},
        {"mpqc", 0, "MPQC: Massively Parallel Quantum Chemistry\n { n atoms geometry }={\n 1 O [ 0 0 0 ]\n", "MPQC output: "},
        {"mpqc", 0, "MPQC: Massively Parallel Quantum Chemistry\n\n\n", "MPQC output: "},
        {"pcrystal", PCRYSTAL_MODE_TORINO, "NaCl crystal torino\nCRYSTAL\n0 0 0\n225\n5.64\n2\n11 0.0 0.0 0.0\n", "CRYSTAL input: "},
        {"pcrystal", PCRYSTAL_MODE_TORINO, "NaCl crystal torino\nCRYSTAL\n0 0 0\n231\n5.64\n", "CRYSTAL input: "},
        {"pcrystal", PCRYSTAL_MODE_TORINO, "x crystal torino\nSLAB\n", "CRYSTAL input: "},
        {"pcrystal", PCRYSTAL_MODE_CRYSTAL06,
         " CRYSTAL06\n LATTICE PARAMETERS (ANGSTROMS AND DEGREES) - PRIMITIVE CELL\n A B C ALPHA BETA GAMMA\n"
         " 4 4 4 60 60 60\n ATOMS IN THE ASYMMETRIC UNIT 2 - ATOMS IN THE UNIT CELL:    2\n   1 T 11 NA 0 0 0\n",
         "CRYSTAL06 output: "},
        {"pcrystal", PCRYSTAL_MODE_CRYSTAL06, binary, "CRYSTAL06 output: "},
    };
    for (const Case& c : cases) {
        TempDir dir;
        WriteFile(dir.file("f"), c.text);
        kxScopedRecorder rec;
        StructureReaders2Doc d(dir.file("f"));
        auto importer = StructureReaders2Construct(c.importer, c.mode, d);
        EXPECT_FALSE(importer->IsValid()) << c.importer << ": " << c.text;
        ASSERT_EQ(rec.ui.Messages().size(), 1u) << c.importer << ": " << c.text;
        EXPECT_TRUE(rec.ui.Messages()[0].StartsWith(c.prefix)) << rec.ui.Messages()[0];
    }
}

TEST(StructureReaders2, ControlFilesOfBothProgramsOpenWithoutAWord)
{
    // Both programs name their control file CTRL: the name tries the LMTO reader first, and an
    // ASW file must reach its own reader without a message about a cell the LMTO reader could
    // not build.
    const struct {
        const char* file;
        int code;
        size_t atoms;
    } cases[] = {
        {"asw/CTRL.si", FMT_ASW, 2},
        {"lmto/CTRL", FMT_LMTO, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        GeometryWorld w;
        // Opening by name picks a reader from the core's own registry, so the readers must be
        // registered before the file is opened.
        kxRegisterBuiltinImporters(w.core.importers);
        TempDir dir;
        // A name without an extension, as a run leaves it.
        WriteFile(dir.file("CTRL"), ReadFile(TestData(c.file)));
        // Drops whatever was recorded while the world was set up, so that the check below sees
        // messages from this opening alone.
        w.rec.ui.Clear();
        ASSERT_TRUE(kxCharFileOpen(&w.core, wxString::FromUTF8(dir.file("CTRL")), 0));
        // The streamed index is evaluated only when the check fails, and then the list has at
        // least one entry.
        EXPECT_TRUE(w.rec.ui.Messages().empty()) << w.rec.ui.Messages()[0];
        // The world starts with a document of its own, so the opened file is the second, at index
        // 1. The ASSERT guards that access.
        ASSERT_EQ(w.core.docList->CountItems(), 2);
        const mol* m = w.core.docList->ItemAt(1)->CurMol();
        EXPECT_EQ(m->fileType, c.code);
        EXPECT_EQ(m->curGStep->atomLagen->GetCount(), c.atoms);
        ASSERT_TRUE(m->cell);
    }
}

}  // namespace
