// Volumetric data of a structure record: registration by the importers, reading through the
// record's importer, and the read-all / draw-all pass; with real VASP files opened as documents.
#include "model/VolumeData.h"

#include "model/FileType.h"
#include "document/Korvix_molecule.h"
#include "model/import_func.h"
#include "document/kxCore.h"
#include "document/kxFrameOps.h"
#include "base/kxUi.h"
#include "model/mol.h"
#include "import/BuiltinImporters.h"
#include "import/VASP.h"
#include "import/VaspExpected.h"
#include "model/MolHelp.h"
#include "model/block_file.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/filename.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Counts the reads it is asked for and answers with the page's position in the order of reads.
class CountingReader : public import_func {
public:
    explicit CountingReader(mol* target) : import_func(target) {}
    int Read_IsoData(mol* record, kxGridPage* page) override
    {
        reads.push_back(page);
        page->nPoints = 8;
        return record == target ? 7 : -2;
    }
    std::vector<kxGridPage*> reads;
};

struct VolumeDataRecordingOps : kxFrameOps {
    std::vector<kxGridPage*> rendered;
    int shown = 0;
    void RenderSurfPage(KorvixMolecule*, kxGridPage* page) override { rendered.push_back(page); }
    void ShowVolumeData(KorvixMolecule*) override { ++shown; }
};

struct VolumeDataDoc {
    kxCore core;
    VolumeDataRecordingOps ops;
    KorvixMolecule doc{&core};
    mol* m;
    VolumeDataDoc()
    {
        core.ops = &ops;
        m = doc.Init_Molec(new mol);
        doc.mols.Append(m);
    }
};

// A page takes the sets of a read in file order and shows the chosen one; a choice past the end
// falls back to the first set, and a read that gave no set leaves the page without data.
TEST(VolumeData, PageTakesTheSetsOfAReadAndShowsTheChosenOne)
{
    auto set = [](const char* name, int nx, int kind, double lo, double hi) {
        auto s = std::make_shared<kxGridSet>();
        s->nx = nx;
        s->ny = 1;
        s->nz = 2;
        s->kind = kind;
        s->count = 2 * nx;
        s->values.assign(size_t(s->count), lo);
        s->minValue = lo;
        s->maxValue = hi;
        s->name = name;
        return s;
    };
    struct Row {
        int sets, curSet;
        int shown, kind, nx;
        double lo, hi;
    } rows[] = {
        {2, 1, 1, 3, 4, -1.0, 2.0},
        {2, 0, 0, 0, 3, 0.5, 1.5},
        {2, 7, 0, 0, 3, 0.5, 1.5},
        {2, -1, 0, 0, 3, 0.5, 1.5},
        {0, 0, 0, -1, 0, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.sets << " sets, choice " << r.curSet);
        std::vector<std::shared_ptr<kxGridSet>> sets;
        if (r.sets > 0) sets = {set("total", 3, 0, 0.5, 1.5), set("magnetisation", 4, 3, -1.0, 2.0)};
        kxGridPage page;
        page.curSet = r.curSet;
        EXPECT_EQ(page.TakeSets(std::move(sets)), r.kind);
        EXPECT_EQ(page.curSet, r.shown);
        EXPECT_EQ(page.setChoice.GetCount(), size_t(r.sets));
        EXPECT_EQ(page.gridSize[0], r.nx);
        if (r.sets == 0) {
            EXPECT_EQ(page.data, nullptr);
            EXPECT_EQ(page.nPoints, 0);
            continue;
        }
        EXPECT_EQ(page.setChoice[1], "magnetisation");
        EXPECT_EQ(page.data, page.dataSets[size_t(r.shown)]->values.data());
        EXPECT_EQ(page.nPoints, 2 * r.nx);
        EXPECT_EQ(page.gridSize[2], 2);
        EXPECT_EQ(page.dataMin, r.lo);
        EXPECT_EQ(page.dataMax, r.hi);
    }
}

TEST(VolumeData, RegisteredFilesBecomePagesReadOnlyOnRequest)
{
    VolumeDataDoc d;
    // Nothing registered: neither reading nor drawing does anything.
    d.doc.Module_Dial(true);
    d.doc.Module_Dial(false);
    EXPECT_EQ(d.m->surfData, nullptr);
    EXPECT_EQ(d.ops.shown, 0);

    wxFileName first("/data/run/CHGCAR.dat"), second("/data/run/LOCPOT.dat");
    EXPECT_EQ(d.doc.Init_Module(2, &first, 512), 1);
    EXPECT_EQ(d.doc.Init_Module(5, &second, 1024), 1);
    ASSERT_TRUE(d.m->surfData);
    kxVolumeData& v = *d.m->surfData;
    ASSERT_EQ(v.PageCount(), 2u);
    EXPECT_EQ(v.selected, 1);
    EXPECT_FALSE(v.shown);
    EXPECT_EQ(v.Page(0)->title, "CHGCAR.dat");
    EXPECT_EQ(v.Page(1)->title, "LOCPOT");
    EXPECT_EQ(v.Page(1)->dataKind, 5);
    EXPECT_EQ(v.Page(1)->dataMode, 1024);
    EXPECT_EQ(v.Page(1)->dataFile, "/data/run/LOCPOT.dat");
    EXPECT_EQ(v.Page(0)->nPoints, 0);

    // A record made in the program has no importer: nothing can be read.
    EXPECT_EQ(d.doc.Read_SurfData(v.Page(0)), -1);

    auto* reader = new CountingReader(d.m);
    d.m->importer.reset(reader);
    struct Case {
        int fileType;
        int result;
    };
    const Case cases[] = {{FMT_VASP, 7}, {FMT_GAUSSIAN, 7}, {FMT_JANA, 7}, {FMT_FPLO, 7}, {FMT_EXCITING, 7},
                          {FMT_CRITIC2, 7}, {FMT_XMOL, -1}, {FMT_NATIVE, -1}, {0, -1}};
    for (const Case& c : cases) {
        d.m->fileType = c.fileType;
        EXPECT_EQ(d.doc.Read_SurfData(v.Page(0)), c.result) << c.fileType;
    }
    reader->reads.clear();

    // Each pass reads every page again, in order, and leaves the first page in front.
    d.m->fileType = FMT_VASP;
    d.doc.Module_Dial(false);
    d.doc.Module_Dial(false);
    std::vector<kxGridPage*> order = {v.Page(0), v.Page(1), v.Page(0), v.Page(1)};
    EXPECT_EQ(reader->reads, order);
    EXPECT_EQ(v.selected, 0);
    EXPECT_TRUE(v.shown);
    EXPECT_EQ(d.ops.shown, 2);
    EXPECT_EQ(v.Page(1)->readResult, 7);

    d.doc.Module_Dial(true);
    EXPECT_EQ(d.ops.rendered, (std::vector<kxGridPage*>{v.Page(0), v.Page(1)}));
    EXPECT_EQ(reader->reads.size(), 4u);
}

// A document opened from a VASP file knows its volumetric data at once; a page holds its grid only
// once the pages are read.
struct OpenCase {
    const char* fixture;
    const char* name;  // the file name the document is opened under
    int kind;
    int sets;
    int readResult;
};

class VaspVolume : public ::testing::TestWithParam<OpenCase> {};

TEST_P(VaspVolume, OpeningRegistersTheGridAndReadingFillsIt)
{
    const OpenCase& c = GetParam();
    TempDir dir;
    std::string file = dir.file(c.name);
    std::filesystem::copy_file(TestData(std::string("vasp/") + c.fixture), file);
    kxCore core;
    kxRegisterBuiltinImporters(core.importers);
    kxScopedRecorder rec;
    bool valid = false;
    KorvixMolecule doc(&core, wxString::FromUTF8(file), 0, &valid, 0, 0);
    ASSERT_TRUE(valid);
    mol* m = doc.CurMol();
    EXPECT_EQ(m->fileType, FMT_VASP);
    EXPECT_TRUE(rec.ui.Messages().empty());
    if (c.kind == 0) {
        EXPECT_EQ(m->surfData, nullptr);
        return;
    }
    ASSERT_TRUE(m->surfData);
    ASSERT_EQ(m->surfData->PageCount(), 1u);
    kxGridPage* page = m->surfData->Page(0);
    EXPECT_EQ(page->dataKind, c.kind);
    EXPECT_EQ(page->dataMode, 512);
    EXPECT_EQ(page->title, wxString::FromUTF8(c.name));
    EXPECT_EQ(page->nPoints, 0);
    EXPECT_TRUE(page->dataSets.empty());

    doc.Module_Dial(false);
    EXPECT_EQ(page->readResult, c.readResult);
    EXPECT_EQ(int(page->setChoice.size()), c.sets);
    Expected want = Expected::Load(TestData(std::string("vasp/") + c.fixture + ".expected"));
    ASSERT_FALSE(want.grids.empty());
    EXPECT_EQ(page->gridSize[0], want.grids[0].n[0]);
    EXPECT_EQ(page->nPoints, int64_t(want.grids[0].n[0]) * want.grids[0].n[1] * want.grids[0].n[2]);
    EXPECT_NEAR(page->dataMax, want.grids[0].max, 1e-9);
    EXPECT_DOUBLE_EQ(page->isoValue, 0.5);
    EXPECT_TRUE(rec.ui.Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, VaspVolume,
    ::testing::Values(OpenCase{"CHGCAR-spin", "CHGCAR", SURF_CHGCAR, 2, 0},
                      OpenCase{"CHGCAR-spin", "PARCHG.0042", SURF_CHGCAR, 2, 0},
                      OpenCase{"ELFCAR-spin", "ELFCAR", SURF_ELFCAR, 2, 0},
                      OpenCase{"LOCPOT", "LOCPOT", SURF_LOCPOT, 1, 0},
                      OpenCase{"CHG-md-two-steps", "CHG", SURF_CHG, 2, 3},
                      OpenCase{"POSCAR-vasp5-direct", "POSCAR", 0, 0, 0}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (!isalnum((unsigned char)ch)) ch = '_';
        return n;
    });

TEST(VaspVolume, TruncatedGridOpensButReadsWithAMessage)
{
    TempDir dir;
    std::string file = dir.file("CHGCAR");
    std::filesystem::copy_file(TestData("vasp/CHGCAR-truncated-first-set"), file);
    kxCore core;
    kxScopedRecorder rec;
    bool valid = false;
    KorvixMolecule doc(&core, wxString::FromUTF8(file), 0, &valid, 0, 0);
    mol* m = doc.CurMol();
    if (!valid || m->fileType != FMT_VASP) {
        // Refused as a whole: the detection's report, and nothing registered.
        EXPECT_EQ(m->surfData, nullptr);
        return;
    }
    ASSERT_TRUE(m->surfData);
    doc.Module_Dial(false);
    EXPECT_EQ(m->surfData->Page(0)->readResult, -1);
    EXPECT_FALSE(rec.ui.Messages().empty());
}

// vasprun.xml is recognised by its program line, read from where the reader stands.
TEST(VaspXml, ProgramLineDecidesAndTheDocumentOpens)
{
    for (const char* name : {"vasprun-vasp5-relax.xml", "vasprun-vasp6-single.xml"}) {
        block_file reader;
        ASSERT_TRUE(reader.ropen(wxString::FromUTF8(TestData(std::string("vasp/") + name))));
        KorvixMolecule probe(nullptr);
        EXPECT_EQ(probe.Find_XML_Type(&reader), FMT_VASP) << name;
        // The reader stays where the program line was found: read to the end, nothing is left.
        EXPECT_EQ(probe.Find_XML_Type(&reader), 0) << name;

        TempDir dir;
        std::string file = dir.file("vasprun.xml");
        std::filesystem::copy_file(TestData(std::string("vasp/") + name), file);
        kxCore core;
        kxRegisterBuiltinImporters(core.importers);
        kxScopedRecorder rec;
        bool valid = false;
        KorvixMolecule doc(&core, wxString::FromUTF8(file), 0, &valid, 0, 0);
        ASSERT_TRUE(valid) << name;
        mol* m = doc.CurMol();
        EXPECT_EQ(m->fileType, FMT_VASP);
        EXPECT_TRUE(m->info.StartsWith("VASP-XML-File\n")) << m->info;
        Expected want = Expected::Load(TestData(std::string("vasp/") + name + ".expected"));
        EXPECT_EQ(m->steps->GetCount(), want.steps.size());
        EXPECT_EQ(int(m->atoms->GetCount()), want.natoms);
    }
    // The same content under a name without ".xml" is not taken for a vasprun file by its name.
    TempDir dir;
    std::string other = dir.file("run.txt");
    std::filesystem::copy_file(TestData("vasp/vasprun-vasp6-single.xml"), other);
    kxCore core;
    kxScopedRecorder rec;
    bool valid = false;
    KorvixMolecule doc(&core, wxString::FromUTF8(other), 0, &valid, 0, 0);
    EXPECT_FALSE(doc.CurMol()->info.StartsWith("VASP-XML-File\n"));
}

}  // namespace

namespace {

// A new page: titles of the data kinds, the three colour tables of 256 entries, one slice record
// not yet built, and the initial range and opacity.
TEST(VolumeData, NewPageTitlesTablesAndSlice)
{
    const std::pair<int, const char*> titles[] = {{SURF_ELFCAR, "ELFCAR"},        {SURF_LMTO_CHARGE, "LMTO CHAGRE"},
                                                  {SURF_GAUSSIAN_CUBE, "Gaussian Cube"}, {SURF_PARCHG, "PARCHG"},
                                                  {SURF_EXCITING, "Unkwn"},       {12, "Unkwn"}};
    for (const auto& [kind, title] : titles) {
        kxGridPage page;
        page.dataKind = kind;
        EXPECT_EQ(page.Get_Title(), title) << kind;
    }
    kxGridPage page;
    const unsigned char white[4] = {255, 255, 255, 255}, black[4] = {0, 0, 0, 255};
    EXPECT_TRUE(std::equal(white, white + 4, page.invBwTable[0]));
    EXPECT_TRUE(std::equal(black, black + 4, page.invBwTable[255]));
    EXPECT_TRUE(std::equal(black, black + 4, page.bwTable[0]));
    const unsigned char blue[4] = {0, 0, 255, 255}, red[4] = {255, 0, 0, 255};
    EXPECT_TRUE(std::equal(blue, blue + 4, page.colorTable[0]));
    EXPECT_TRUE(std::equal(red, red + 4, page.colorTable[255]));
    ASSERT_EQ(page.slices.size(), 1u);
    EXPECT_FALSE(page.slices[0].active);
    EXPECT_FALSE(page.slices[0].valid);
    EXPECT_EQ(page.opacity, 0.6);
    EXPECT_EQ(page.rangeMin, -100000);
    EXPECT_EQ(page.controls.offset, 500);
    EXPECT_EQ(page.controls.maximum, 1000);
    // A preset moves the controls to the integer parts and starts nothing.
    page.Preset_Dialog(true, false, 42.7, 55.2, 300.9, 10.5, 20.5);
    EXPECT_EQ(page.controls.iso, 42);
    EXPECT_EQ(page.controls.offset, 300);
    EXPECT_EQ(page.isoValue, 42.7);
    EXPECT_TRUE(page.controls.showIso);
    EXPECT_TRUE(page.surfaces.empty());
}

TEST(VolumeData, ReserveOrbMemLeavesExactlyNZeros)
{
    mol m;
    for (int n : {5, 5, 0}) {
        molhelp::Reserve_OrbMem(&m, n);
        for (const wxArrayDouble& a : m.orbGrid) {
            EXPECT_EQ(a.GetCount(), size_t(n));
            for (double v : a) EXPECT_EQ(v, 0.0);
        }
    }
}

}  // namespace
