// The importer `vasp`: what each VASP file puts into a structure record, against what ASE reads
// from the same file (tests/data/vasp/*.expected, written by tests/data/vasp/make_fixtures.py).
#include "import/VASP.h"

#include "import/BuiltinImporters.h"
#include "document/FileOpen.h"
#include "document/kxList.h"
#include "model/GeometryFixture.h"
#include "model/PropData.h"
#include "plot/PropertyModel.h"

#include "model/FileType.h"
#include "document/ImportMode.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "base/kxUi.h"
#include "model/mol.h"
#include "import/ExpectFile.h"
#include "import/VaspExpected.h"
#include "model/kvo_cryst.h"
#include "support/PropertyOpenWindow.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

namespace {

// A document with one fresh record whose source file is `path`.
struct VASPDoc {
    kxCore core;
    KorvixMolecule doc{&core};
    mol* m;
    explicit VASPDoc(const std::string& path)
    {
        m = doc.Init_Molec(new mol);
        doc.mols.Append(m);
        m->fileName = std::make_unique<wxFileName>(wxString::FromUTF8(path));
    }
    std::unique_ptr<vasp> Read(int mode)
    {
        auto v = std::make_unique<vasp>(&core, &doc, m, mode);
        return v;
    }
};

struct ImportCase {
    const char* file;
    int mode;
    int dataKind;
    bool forces;
    const char* said = nullptr;  // the one message, for a file that is read only in part
};

class VaspImport : public ::testing::TestWithParam<ImportCase> {};

// The atoms, steps, cells, forces, moments and energies of a record against what ASE read.
void ExpectRecordAsRead(mol* m, const Expected& want, bool forces)
{
    ASSERT_EQ(int(m->atoms->GetCount()), want.natoms);
    ASSERT_EQ(m->steps->GetCount(), want.steps.size());
    EXPECT_EQ(m->curStep, int(want.steps.size()));
    EXPECT_EQ(m->curGStep, m->steps->GetLast());
    EXPECT_EQ(m->hasTrajectory, want.steps.size() > 1);
    size_t i = 0;
    for (kvo_atom* a : *m->atoms) {
        EXPECT_STREQ(vaspfile::ElementSymbol(a->GetType()), want.symbols[i].c_str());
        EXPECT_EQ(a->GetNum(), int(i) + 1);
        for (size_t s = 0; s < want.steps.size(); ++s) {
            const veca* p = a->GetPosRef(int(s));
            const auto& w = want.steps[s].positions[i];
            EXPECT_NEAR(p->x, w[0], 1e-9);
            EXPECT_NEAR(p->y, w[1], 1e-9);
            EXPECT_NEAR(p->z, w[2], 1e-9);
            if (forces) {
                const kvo_bond* f = a->GetArrow(int(s));
                ASSERT_NE(f, nullptr);
                EXPECT_NEAR(f->GetDX(), want.steps[s].forces[i][0], 1e-9);
                EXPECT_NEAR(f->GetDY(), want.steps[s].forces[i][1], 1e-9);
                EXPECT_NEAR(f->GetDZ(), want.steps[s].forces[i][2], 1e-9);
                EXPECT_EQ(f->GetStNr(), int(s));
            }
            if (!want.steps[s].magmoms.empty()) {
                EXPECT_DOUBLE_EQ(a->GetMagMom1(int(s)), want.steps[s].magmoms[i]);
            }
        }
        ++i;
    }
    size_t s = 0;
    for (_gstep* g : *m->steps) {
        const Expected::Step& w = want.steps[s];
        const cryst* cell = m->cellPerStep ? g->cell.get() : m->cell.get();
        ASSERT_NE(cell, nullptr);
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(double(cell->cellMat[r][k]), w.cell[size_t(3 * r + k)], 1e-9);
        if (w.hasFreeEnergy) {
            EXPECT_DOUBLE_EQ(g->energy1, w.freeEnergy);
        }
        if (w.hasWoEntropy) {
            EXPECT_NEAR(g->energy2, w.energyWoEntropy, 1e-8);
        }
        if (!want.temperatures.empty()) {
            EXPECT_NEAR(g->temperature, want.temperatures[s], 1e-9);
        }
        ++s;
    }
    EXPECT_EQ(m->hasEnergy1, want.steps.back().hasFreeEnergy);
}

Expected ExpectedOf(const std::string& fixture)
{
    std::string name = fixture;
    for (char& ch : name)
        if (ch == '/') ch = '-';
    return Expected::Load(TestData("vasp/" + name + ".expected"));
}

TEST_P(VaspImport, RecordHoldsWhatAseReads)
{
    const ImportCase& c = GetParam();
    VASPDoc d(TestData(std::string("vasp/") + c.file));
    kxScopedRecorder rec;
    auto v = d.Read(c.mode);
    ASSERT_TRUE(v->IsValid());
    EXPECT_EQ(d.m->fileType, FMT_VASP);
    EXPECT_EQ(d.m->dataKind, c.dataKind);
    if (c.said) {
        ASSERT_EQ(rec.ui.Messages().size(), 1u);
        EXPECT_EQ(rec.ui.Messages()[0], c.said);
    } else {
        EXPECT_TRUE(rec.ui.Messages().empty());
    }
    ExpectRecordAsRead(d.m, ExpectedOf(c.file), c.forces);
}

INSTANTIATE_TEST_SUITE_P(
    Vasp, VaspImport,
    ::testing::Values(ImportCase{"POSCAR-vasp5-direct", VASP_MODE_POSCAR, DATA_CRYSTAL, false},
                      ImportCase{"vasp4-potcar/POSCAR", VASP_MODE_POSCAR, DATA_CRYSTAL, false},
                      ImportCase{"POSCAR-vasp64-hash", VASP_MODE_POSCAR, DATA_CRYSTAL, false},
                      ImportCase{"CHGCAR-spin", VASP_MODE_POSCAR, DATA_CRYSTAL, false},
                      ImportCase{"OUTCAR-vasp5-relax-spin", VASP_MODE_OUTCAR, DATA_CRYSTAL, true},
                      ImportCase{"OUTCAR-vasp6-md", VASP_MODE_OUTCAR, DATA_BOX, true},
                      ImportCase{"OUTCAR-vasp64-noncollinear", VASP_MODE_OUTCAR, DATA_CRYSTAL, true},
                      ImportCase{"OUTCAR-truncated-step", VASP_MODE_OUTCAR, DATA_CRYSTAL, true,
                                 "Frame 2 of the trajectory cannot be read (the file ends inside it); the frame before "
                                 "it is shown."},
                      ImportCase{"vasprun-vasp5-relax.xml", VASP_MODE_VASPRUN, DATA_CRYSTAL, true},
                      ImportCase{"vasprun-vasp6-single.xml", VASP_MODE_VASPRUN, DATA_CRYSTAL, true},
                      ImportCase{"neb/INCAR", VASP_MODE_INCAR, DATA_CRYSTAL, false}));

// Lines in memory have no name: the first line that names VASP sends them to the OUTCAR reading,
// which takes a POSCAR among them as the structure it is.
TEST(VaspFromLines, DocumentOfLinesHoldsWhatAseReads)
{
    struct Case {
        const char* file;
        const char* firstLine;  // replaces the file's first line when set
        bool opens;
        int dataKind;
        bool forces;
    };
    const std::string longComment = "rutile sheared, written by VASP " + std::string(700, 'x');
    const Case cases[] = {
        {"POSCAR-vasp5-direct", "rutile sheared, written by VASP", true, DATA_CRYSTAL, false},
        {"POSCAR-vasp5-direct", longComment.c_str(), true, DATA_CRYSTAL, false},
        {"OUTCAR-vasp5-relax-spin", nullptr, true, DATA_CRYSTAL, true},
        {"OUTCAR-vasp6-md", nullptr, true, DATA_BOX, true},
        {"POSCAR-truncated", "VASP", false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        wxArrayString lines;
        std::ifstream in(TestData(std::string("vasp/") + c.file));
        for (std::string line; std::getline(in, line);) lines.Add(wxString::FromUTF8(line));
        ASSERT_FALSE(lines.empty());
        if (c.firstLine) lines[0] = c.firstLine;
        kxCore core;
        kxRegisterBuiltinImporters(core.importers);
        kxScopedRecorder rec;
        bool ok = false;
        KorvixMolecule doc(&core, lines, 0, &ok, 0, 0);
        mol* m = doc.CurMol();
        if (!c.opens) {
            EXPECT_EQ(m->fileType, 0);
            EXPECT_EQ(m->dataKind, 0);
            continue;
        }
        EXPECT_EQ(m->fileType, FMT_VASP);
        EXPECT_EQ(m->dataKind, c.dataKind);
        EXPECT_TRUE(rec.ui.Messages().empty());
        ExpectRecordAsRead(m, ExpectedOf(c.file), c.forces);
        // Lines reach the reader whole, however long.
        if (c.firstLine) { EXPECT_EQ(m->remark, c.firstLine); }
    }
}

TEST(VaspImportDetails, OutcarCellsReferenceAndMoments)
{
    VASPDoc d(TestData("vasp/OUTCAR-vasp5-relax-spin"));
    auto v = d.Read(VASP_MODE_OUTCAR);
    mol* m = d.m;
    // A variable-cell run: each step has its cell, the record shows the last one.
    EXPECT_TRUE(m->cellPerStep);
    EXPECT_EQ(m->cell, m->steps->GetLast()->cell);
    EXPECT_TRUE(m->hasMagMom1);
    EXPECT_EQ(m->energy1Name, "Free Energy");
    ASSERT_NE(m->recCell, nullptr);
    // The input cell in a bare reference record: its cell and the eight corners.
    ASSERT_NE(d.doc.refMol, nullptr);
    ASSERT_NE(d.doc.refMol->cell, nullptr);
    EXPECT_NEAR(double(d.doc.refMol->cell->boxVec[1][0]), 0.10, 1e-12);
    ASSERT_EQ(d.doc.refMol->gitterAtoms->GetCount(), 8u);
    const veca* far = d.doc.refMol->gitterAtoms->Item(7)->GetPosRef(0);
    EXPECT_NEAR(far->x, 4.30 + 0.10, 1e-12);
    EXPECT_NEAR(far->z, 4.31, 1e-12);

    VASPDoc nc(TestData("vasp/OUTCAR-vasp64-noncollinear"));
    auto w = nc.Read(VASP_MODE_OUTCAR);
    const kvo_bond* arrow = nc.m->atoms->Item(2)->GetMArrow(0);
    ASSERT_NE(arrow, nullptr);
    EXPECT_DOUBLE_EQ(arrow->GetDZ(), -0.02);
    EXPECT_FALSE(nc.m->cellPerStep);

    VASPDoc md(TestData("vasp/OUTCAR-vasp6-md"));
    auto x = md.Read(VASP_MODE_OUTCAR);
    EXPECT_TRUE(md.m->hasTemperature);
    EXPECT_NEAR(md.m->tempMin, 98.9, 1e-9);
    EXPECT_NEAR(md.m->tempMax, 3 * 98.9, 1e-9);
    EXPECT_DOUBLE_EQ(md.m->timeStep, 0.001);

    // Reading a record a second time (the detection may try two rules) starts afresh.
    auto again = md.Read(VASP_MODE_OUTCAR);
    EXPECT_EQ(md.m->steps->GetCount(), 3u);
    EXPECT_EQ(md.m->atoms->GetCount(), 4u);

    // An OUTCAR cut before its first ionic step shows the input structure.
    VASPDoc head(TestData("vasp/OUTCAR-header-only"));
    auto y = head.Read(VASP_MODE_OUTCAR);
    ASSERT_TRUE(y->IsValid());
    EXPECT_EQ(head.m->steps->GetCount(), 1u);
    EXPECT_EQ(head.m->atoms->GetCount(), 4u);
}

TEST(VaspImportDetails, NothingFoundLeavesZeroAndZero)
{
    struct Case {
        const char* file;
        int mode;
    } cases[] = {
        {"POSCAR-truncated", VASP_MODE_POSCAR},        {"CHGCAR-truncated-first-set", VASP_MODE_OUTCAR},
        {"OUTCAR-vasp5-relax-spin", VASP_MODE_POSCAR}, {"POSCAR-vasp5-direct", VASP_MODE_OUTCAR},
        {"POSCAR-vasp5-direct", VASP_MODE_VASPRUN},    {"vasprun-truncated-atominfo.xml", VASP_MODE_VASPRUN},
        {"POSCAR-vasp5-direct", VASP_MODE_INCAR},      {"no-such-file", VASP_MODE_POSCAR},
        {"make_fixtures.py", VASP_MODE_POSCAR},
    };
    for (const Case& c : cases) {
        VASPDoc d(TestData(std::string("vasp/") + c.file));
        d.m->fileType = 77;
        d.m->dataKind = 5;
        kxScopedRecorder rec;
        auto v = d.Read(c.mode);
        EXPECT_FALSE(v->IsValid()) << c.file;
        EXPECT_EQ(d.m->fileType, 0) << c.file;
        EXPECT_EQ(d.m->dataKind, 0) << c.file;
        EXPECT_TRUE(v->DataFiles().empty());
    }
}

// The energies of one band and spin channel of a band block, over its segments in order.
std::vector<double> BandEnergies(const _ldospd& block, int band, int spin)
{
    std::vector<double> out;
    for (const dataset* set : block.data) {
        const _datapoints* cell = set->Get_Set(band, spin);
        if (cell) out.insert(out.end(), cell->y.begin(), cell->y.end());
    }
    return out;
}

TEST(VaspImportDetails, VasprunDensitiesAndEigenvaluesBecomePagesOfTheDocument)
{
    // Values as the fixtures' <dos> and <eigenvalues> blocks hold them.
    struct Case {
        const char* file;
        std::vector<int> kinds;             // the pages, in order
        double fermi;
        double firstTotal;                  // the total DOS of the last channel at its first energy
        int band, spin;
        std::vector<double> bandEnergies;   // that band at the two k-points
        const char* told = "";              // the one message, when the file is damaged
    } cases[] = {
        {"vasprun-vasp6-single.xml", {FMT_VASP_DOSCAR, FMT_VASP_DOSCAR, FMT_VASP_EIGENVAL}, 3.25, 0.5901, 0, 0,
         {-1.6796, -8.5529}},
        {"vasprun-vasp5-relax.xml", {FMT_VASP_DOSCAR, FMT_VASP_EIGENVAL}, 5.62297616, 0.2217, 3, 1, {2.2678, 6.0575}},
        {"vasprun-truncated.xml", {}, 0, 0, 0, 0, {},
         "Frame 3 of the trajectory cannot be read (the file ends inside it); the 2 frames before it are shown."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        VASPDoc d(TestData(std::string("vasp/") + c.file));
        kxScopedRecorder rec;
        auto v = d.Read(VASP_MODE_VASPRUN);
        ASSERT_TRUE(v->IsValid());
        if (*c.told) EXPECT_EQ(rec.ui.Messages(), std::vector<wxString>{c.told});
        else EXPECT_TRUE(rec.ui.Messages().empty());
        if (c.kinds.empty()) {
            EXPECT_EQ(d.doc.propWindow, nullptr);
            continue;
        }
        ASSERT_NE(d.doc.propWindow, nullptr);
        EXPECT_EQ(d.core.curProperty, d.doc.propWindow.get());
        kxPropertyModel* window = d.doc.propWindow->PropModel();
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(window->pages.size(), c.kinds.size());
        for (size_t k = 0; k < c.kinds.size(); ++k) {
            const kxPropPage& page = *window->pages[k];
            EXPECT_EQ(page.propKind, c.kinds[k]);
            EXPECT_EQ(page.dataSubKind, c.kinds[k] == FMT_VASP_DOSCAR ? PLOTCLASS_DOS : PLOTCLASS_BAND);
            EXPECT_TRUE(page.name.EndsWith(c.file));
        }
        const _ldospd& total = *window->pages[0]->propData;
        EXPECT_DOUBLE_EQ(total.fermi, c.fermi);
        EXPECT_DOUBLE_EQ(total.data.Item(0)->Get_Set(0, total.nSpin - 1)->x[0], c.firstTotal);
        EXPECT_EQ(window->pages[0]->ui.titleText.text, "TOTAL DOS");
        const kxPropPage& bands = *window->pages.back();
        EXPECT_EQ(bands.ui.titleText.text, "BANDS");
        EXPECT_EQ(BandEnergies(*bands.propData, c.band, c.spin), c.bandEnergies);
    }
}

TEST(VaspImportDetails, VolumetricGridIsRegisteredAndReadLater)
{
    TempDir dir;
    std::string file = dir.file("CHGCAR");
    std::filesystem::copy_file(TestData("vasp/CHGCAR-spin"), file);
    VASPDoc d(file);
    auto v = d.Read(VASP_MODE_POSCAR);
    ASSERT_TRUE(v->IsValid());
    ASSERT_EQ(v->DataFiles().size(), 1u);
    EXPECT_EQ(v->DataFiles()[0].kind, SURF_CHGCAR);
    EXPECT_EQ(v->DataFiles()[0].dataMode, 512);

    Expected want = Expected::Load(TestData("vasp/CHGCAR-spin.expected"));
    vaspGridPage page;
    page.dataKind = SURF_CHGCAR;
    page.dataFile = wxString::FromUTF8(file);
    EXPECT_EQ(v->Read_IsoData(d.m, &page), 0);
    EXPECT_DOUBLE_EQ(page.isoValue, 0.5);
    ASSERT_EQ(page.setChoice.size(), 2u);
    EXPECT_EQ(page.setChoice[1], "Magnetization");
    EXPECT_EQ(page.gridSize[0], 6);
    EXPECT_EQ(page.nPoints, 120);
    EXPECT_NEAR(page.dataMax, want.grids[0].max, 1e-9);
    EXPECT_NEAR(page.data[0], want.grids[0].samples[0].value, 1e-9);
    EXPECT_NE(page.dataSets[0]->trailer.find("augmentation occupancies   1"), std::string::npos);
    // Another set of a page that has its sets is taken without reading the file again.
    std::filesystem::remove(file);
    page.curSet = 1;
    EXPECT_EQ(v->Read_IsoData(d.m, &page), 0);
    EXPECT_NEAR(page.dataMin, want.grids[1].min, 1e-9);
    // A CHG page always reads its file: here it is gone, which is said.
    kxScopedRecorder rec;
    page.dataKind = SURF_CHG;
    EXPECT_EQ(v->Read_IsoData(d.m, &page), -1);
    ASSERT_EQ(rec.ui.Messages().size(), 1u);
    EXPECT_TRUE(rec.ui.Messages()[0].StartsWith("Could not read the volumetric data"));

    struct KindCase {
        const char* name;
        int kind;
    } kinds[] = {{"/r/CHGCAR", 2}, {"/r/PARCHG.0042", 2}, {"/r/ELFCAR", 1}, {"/r/CHG", 3},
                 {"/r/LOCPOT", 5}, {"/r/CHGx", 0},        {"/r/POSCAR", 0}};
    for (const KindCase& k : kinds) EXPECT_EQ(vasp::VolumetricKind(k.name), k.kind) << k.name;
}

TEST(VaspImportDetails, ScanIncarGivesMomentsAndRadii)
{
    VASPDoc d(TestData("vasp/neb/INCAR"));
    auto v = d.Read(VASP_MODE_INCAR);
    ASSERT_TRUE(v->IsValid());
    d.m->curStep = 2;
    v->ScanINCAR(d.m);
    EXPECT_TRUE(d.m->hasMagMom2);
    const double want[] = {3.0, 3.0, -1.5, 0, 0, 0};
    size_t i = 0;
    for (kvo_atom* a : *d.m->atoms) {
        EXPECT_DOUBLE_EQ(a->GetMagMom2(1), want[i]);
        ASSERT_NE(a->GetMArrow(1), nullptr);
        EXPECT_DOUBLE_EQ(a->GetMArrow(1)->GetDZ(), want[i]);
        ++i;
    }
    EXPECT_DOUBLE_EQ(d.m->modAtomRadius[22], 1.30);  // Ti
    EXPECT_DOUBLE_EQ(d.m->modAtomRadius[8], 0.82);   // O

    TempDir dir;
    std::filesystem::copy_file(TestData("vasp/POSCAR-vasp5-direct"), dir.file("POSCAR"));
    VASPDoc lone(dir.file("POSCAR"));
    auto w = lone.Read(VASP_MODE_POSCAR);
    kxScopedRecorder rec;
    w->ScanINCAR(lone.m);
    ASSERT_EQ(rec.ui.Messages().size(), 1u);
    EXPECT_EQ(rec.ui.Messages()[0], "No INCAR found!");
    EXPECT_FALSE(lone.m->hasMagMom2);
}

}  // namespace

namespace {

TEST(VaspImportDetails, ChgOfAnMdRunHasOneSetPerIonicStep)
{
    TempDir dir;
    std::string file = dir.file("CHG");
    std::filesystem::copy_file(TestData("vasp/CHG-md-two-steps"), file);
    Expected want = Expected::Load(TestData("vasp/CHG-md-two-steps.expected"));
    VASPDoc d(file);
    auto v = d.Read(VASP_MODE_POSCAR);
    ASSERT_TRUE(v->IsValid());
    ASSERT_EQ(v->DataFiles().size(), 1u);
    EXPECT_EQ(v->DataFiles()[0].kind, SURF_CHG);
    vaspGridPage page;
    page.dataKind = SURF_CHG;
    page.dataFile = wxString::FromUTF8(file);
    EXPECT_EQ(v->Read_IsoData(d.m, &page), 3);
    ASSERT_EQ(page.setChoice.size(), 2u);
    EXPECT_EQ(page.setChoice[1], "Step 2");
    // A CHG page reads its file for every set it shows.
    page.curSet = 1;
    EXPECT_EQ(v->Read_IsoData(d.m, &page), 3);
    EXPECT_NEAR(page.dataMax, want.grids[1].max, 1e-6 * std::fabs(want.grids[1].max));
}

}  // namespace

namespace {

// `text` with the first `from` replaced by `to`.
std::string WithReplaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// A volumetric file opened through File > Open has its grid read as it opens: its page shows the
// values ASE reads from the file even when the file is gone by the time the page is shown, and a
// grid cut short is told then, as it always was.
TEST(VaspVolumetricOpen, ThePageShowsTheGridReadWhenTheFileOpened)
{
    const std::string spin = ReadFile(TestData("vasp/CHGCAR-spin"));
    struct Case {
        const char* what;
        const char* name;
        std::string text;
        const char* expected;  // the .expected file of the values
        size_t sets;
        int result;
        const char* message;   // the end of the one message the page gives; none when null
    };
    const Case cases[] = {
        {"spin density", "CHGCAR", spin, "CHGCAR-spin", 2, 0, nullptr},
        // The occupancies between the sets are kept as text, not read as grid values.
        {"nan among the augmentation occupancies", "CHGCAR",
         WithReplaced(spin, " 5.0000000E-01 2.5000000E-01", " nan 2.5000000E-01"), "CHGCAR-spin", 2, 0, nullptr},
        {"magnetisation cut short", "CHGCAR", ReadFile(TestData("vasp/CHGCAR-truncated-second-set")), "CHGCAR-spin",
         1, 0, "ends inside its data; only the complete data sets are shown."},
        {"localisation function", "ELFCAR", ReadFile(TestData("vasp/ELFCAR-spin")), "ELFCAR-spin", 2, 0, nullptr},
        {"density per ionic step", "CHG", ReadFile(TestData("vasp/CHG-md-two-steps")), "CHG-md-two-steps", 2, 3,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GeometryWorld w;
        kxRegisterBuiltinImporters(w.core.importers);
        const std::string path = w.dir.file(c.name);
        WriteFile(path, c.text);
        w.rec.ui.Clear();

        ASSERT_TRUE(kxCharFileOpen(&w.core, wxString::FromUTF8(path), 0));
        ASSERT_EQ(w.core.docList->CountItems(), 2);
        EXPECT_TRUE(w.rec.ui.entries.empty());
        KorvixMolecule* doc = w.core.Get_Actmol();
        ASSERT_NE(doc, &w.doc);
        mol* m = doc->CurMol();
        ASSERT_TRUE(m->surfData);
        kxGridPage* page = m->surfData->Page(0);
        ASSERT_NE(page, nullptr);

        // Another program overwrites the file: what was read when it opened is what is shown.
        WriteFile(path, "overwritten\n");
        doc->Module_Dial(false);

        EXPECT_EQ(page->readResult, c.result);
        ASSERT_EQ(page->dataSets.size(), c.sets);
        EXPECT_EQ(page->setChoice.size(), c.sets);
        if (c.message) {
            ASSERT_EQ(w.rec.ui.entries.size(), 1u);
            EXPECT_TRUE(w.rec.ui.entries[0].text.EndsWith(c.message)) << w.rec.ui.entries[0].text;
        } else {
            EXPECT_TRUE(w.rec.ui.entries.empty()) << w.rec.ui.entries[0].text;
        }
        const Expected want = Expected::Load(TestData(std::string("vasp/") + c.expected + ".expected"));
        ASSERT_GE(want.grids.size(), c.sets);
        for (size_t s = 0; s < c.sets; ++s) {
            SCOPED_TRACE(s);
            const Expected::Grid& g = want.grids[s];
            const kxGridSet& set = *page->dataSets[s];
            EXPECT_EQ(set.kind, c.result);
            ASSERT_EQ(set.nx, g.n[0]);
            ASSERT_EQ(set.ny, g.n[1]);
            ASSERT_EQ(set.nz, g.n[2]);
            ASSERT_EQ(set.values.size(), size_t(g.n[0]) * size_t(g.n[1]) * size_t(g.n[2]));
            const double scale = std::max(std::fabs(g.min), std::fabs(g.max));
            EXPECT_NEAR(set.minValue, g.min, 1e-9 * scale);
            EXPECT_NEAR(set.maxValue, g.max, 1e-9 * scale);
            double sum = 0;
            for (double v : set.values) sum += v;
            EXPECT_NEAR(sum, g.sum, 1e-9 * scale * double(set.values.size()));
            for (const Expected::Sample& p : g.samples)
                EXPECT_NEAR(set.values[size_t(p.i + g.n[0] * (p.j + g.n[1] * p.k))], p.value, 1e-9 * scale);
        }
        // The page shows the first set.
        EXPECT_EQ(page->data, page->dataSets[0]->values.data());
        EXPECT_EQ(page->nPoints, page->dataSets[0]->count);
        EXPECT_EQ(page->dataMax, page->dataSets[0]->maxValue);
    }
}

}  // namespace

// Element names that are no element symbol never lose atoms (tests/data/vasp/
// make_unknown_elements.py): a vasprun.xml naming zirconium "r" or "X" takes the element from the
// pseudopotential title, as pymatgen does, and opens all five atoms; one whose title names none
// either, an OUTCAR whose pseudopotential names none, and a POSCAR species "Zz" are refused in one
// message naming the name and its line.
TEST(VaspOpen, UnknownElementNamesNeverDropAtoms)
{
    // The OUTCAR names iron in its TITEL line (line 21) and its POTCAR lines: with the TITEL
    // alone renamed the POTCAR lines still name it; with all of them renamed nothing does.
    TempDir dir;
    const std::string outcar = ReadFile(TestData("vasp/OUTCAR-vasp5-relax-spin"));
    std::string allText = outcar;
    for (size_t at = allText.find("PAW_PBE Fe"); at != std::string::npos; at = allText.find("PAW_PBE Fe", at))
        allText.replace(at, 10, "PAW_PBE Qq");
    WriteFile(dir.file("OUTCAR"), allText);
    std::filesystem::create_directories(dir.file("titel"));
    std::string titelText = outcar;
    const size_t titel = titelText.find("TITEL  = PAW_PBE Fe");
    ASSERT_NE(titel, std::string::npos);
    titelText.replace(titel, 19, "TITEL  = PAW_PBE Qq");
    WriteFile(dir.file("titel/OUTCAR"), titelText);
    struct Case {
        std::string path;
        const char* expect;   // pymatgen's reading, or nullptr for a refused file
        std::string message;  // part of the one message of a refused file
    };
    const Case cases[] = {
        {TestData("vasp/vasprun-element-r.xml"), "vasp/vasprun-element-r.expect", ""},
        {TestData("vasp/vasprun-element-x.xml"), "vasp/vasprun-element-r.expect", ""},
        {TestData("vasp/vasprun-element-unnamed.xml"), nullptr, "Line 544: the element \"r\" is no element symbol"},
        {TestData("vasp/POSCAR-unknown-element"), nullptr, "Line 6: the species \"Zz\" is no element symbol."},
        {dir.file("OUTCAR"), nullptr, "Line 21: the pseudopotential \"Qq\" names no element."},
        {dir.file("titel/OUTCAR"), "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        GeometryWorld w;
        kxRegisterBuiltinImporters(w.core.importers);
        const bool opened = kxCharFileOpen(&w.core, wxString::FromUTF8(c.path), 0);
        KorvixMolecule* doc = w.core.Get_Actmol();
        if (!c.expect) {
            ASSERT_EQ(w.rec.ui.Messages().size(), 1u);
            EXPECT_NE(w.rec.ui.Messages()[0].find(c.message), std::string::npos) << w.rec.ui.Messages()[0];
            EXPECT_TRUE(!opened || doc == &w.doc);
            continue;
        }
        ASSERT_TRUE(opened);
        ASSERT_NE(doc, &w.doc);
        EXPECT_TRUE(w.rec.ui.Messages().empty()) << w.rec.ui.Messages()[0];
        if (*c.expect) {
            EXPECT_EQ(CompareWithExpect(GotFromRecord(doc->CurMol()), LoadExpect(TestData(c.expect)), 1e-5), "");
        } else {
            // Two iron and two oxygen atoms, as the unchanged file opens.
            std::map<int, int> counts;
            for (kvo_atom* a : *doc->CurMol()->atoms) ++counts[a->GetType()];
            EXPECT_EQ(counts, (std::map<int, int>{{8, 2}, {26, 2}}));
        }
    }
}

// A run that computed only dielectric functions (vasprun.xml.dielectric_5.4.4 of
// pymatgen-test-files, cut short): its calculation holds no structure and the file no initial
// one; File > Open shows the structure it ends with, as pymatgen reads it, and no property page
// (the file holds no band or DOS), without a word.
TEST(VasprunOpen, ARunOfDielectricFunctionsOnlyOpensItsStructureWithNoPage)
{
    kxTestOpenWindow w;
    const std::string path = w.dir.file("vasprun.xml");
    WriteFile(path, ReadFile(TestData("vasp/vasprun-dielectric-only.xml")));
    kxScopedRecorder rec;
    ASSERT_TRUE(kxCharFileOpen(&w.core, wxString::FromUTF8(path), 0))
        << (rec.ui.Messages().empty() ? wxString() : rec.ui.Messages()[0]);
    EXPECT_TRUE(rec.ui.Messages().empty()) << rec.ui.Messages()[0];
    ASSERT_EQ(w.Count(), 1);
    KorvixMolecule* doc = w.core.docList->ItemAt(0);
    EXPECT_FALSE(doc->propWindow);
    EXPECT_EQ(CompareWithExpect(GotFromRecord(doc->CurMol()), LoadExpect(TestData("vasp/vasprun-dielectric-only.expect")), 1e-5),
              "");
}
