// Volumetric grids of the FPLO, JANA and exciting/ELK readers: the grid file of a page read into the plain grid
// record, checked against the values the fixture script wrote; broken grid files fail with a
// message and leave the page as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "document/ImporterRegistry.h"
#include "document/Korvix_molecule.h"
#include "base/kxUi.h"
#include "document/ImportMode.h"
#include "import/Exciting.h"
#include "import/FPLO.h"
#include "import/GridFiles.h"
#include "import/JANA.h"
#include "support/TestSupport.h"

namespace {

// Runs the three grid readers end to end and compares the page they fill with reference numbers or
// expected messages. ReadGrid first builds a document around a structure file, lets the matching
// importer parse it, then has that same importer read the grid named in the page's dataFile. The
// tests therefore set dataFile, and curSet where it matters, before the call, and look at the page
// and the recorded messages afterwards. A return of 0 stands for success and -1 for a refused
// file.
struct RefSet {
    std::string name;
    int n[3];
    double min, max;
    std::vector<double> values;
};

// The reference written by the fixture script: per set "name nx ny nz", "min max", the values.
std::vector<RefSet> LoadGridReference(const std::string& path)
{
    std::istringstream in(ReadFile(path));
    // The classic locale keeps the point as decimal separator and forbids digit grouping, whatever
    // global locale the test process runs under.
    in.imbue(std::locale::classic());
    std::vector<RefSet> sets;
    RefSet s;
    while (in >> s.name >> s.n[0] >> s.n[1] >> s.n[2] >> s.min >> s.max) {
        // The cast comes first so that the whole product is computed in size_t and not in int. One
        // RefSet is reused for all sets; push_back copies it, so resizing here does not touch sets
        // already stored.
        s.values.resize(size_t(s.n[0]) * s.n[1] * s.n[2]);
        for (double& v : s.values) in >> v;
        sets.push_back(s);
    }
    return sets;
}

// The document an importer works on: a molecule registered in its list and the structure file open
// for reading. It has to outlive the importer, which is handed pointers into it; ReadGrid declares
// it first, so it is destroyed last.
struct GridFilesDoc {
    explicit GridFilesDoc(const std::string& path) : doc(nullptr)
    {
        m = doc.Init_Molec(new mol);
        doc.mols.Append(m);
        m->fileName = std::make_unique<wxFileName>(wxString::FromUTF8(path));
        doc.inFile = std::make_unique<block_file>();
        doc.inFile->ropen(wxString::FromUTF8(path));
    }
    KorvixMolecule doc;
    mol* m;
};

// Reads the grid of a page through the importer that read the structure file.
int ReadGrid(const std::string& reader, const std::string& structure, vaspGridPage* page)
{
    GridFilesDoc d(structure);
    if (reader == "fplo") {
        // The checks here are EXPECT because the ASSERT macros return without a value and do not
        // compile in a function returning int.
        fplo f(d.m, &d.doc, 0);
        EXPECT_TRUE(f.IsValid());
        return f.Read_IsoData(page);
    }
    if (reader == "exciting") {
        exciting e(nullptr, &d.doc, d.m, EXCITING_MODE_INPUT);
        EXPECT_TRUE(e.IsValid());
        return e.Read_IsoData(page);
    }
    // Any reader name other than "fplo" and "exciting" ends up here, so a misspelt name in a case
    // table runs the JANA reader.
    jana j(nullptr, &d.doc, d.m, 0);
    EXPECT_TRUE(j.IsValid());
    return j.Read_IsoData(page);
}

TEST(GridFiles, PagesTakeTheGridsOfTheirFiles)
{
    struct Case {
        const char* reader;
        const char* structure;
        const char* grid;
        const char* reference;
        // Zero-based index of the set to show; the FPLO case asks for 1, the second set, so a
        // reader that ignores the choice and shows the first is caught.
        int chosen;
    };
    const Case cases[] = {
        {"fplo", "fplo/si.out", "fplo/si-grids.xsf", "fplo/si-grids.grid", 1},
        {"jana", "jana/rutile/rutile.m50", "jana/rutile/rutile-map.xsf", "jana/rutile-map.grid", 0},
        {"exciting", "elk/gaas-elk.in", "elk/RHO3D.OUT", "elk/RHO3D.grid", 0},
    };
    for (const Case& c : cases) {
        kxScopedRecorder rec;
        vaspGridPage page;
        page.dataFile = wxString::FromUTF8(TestData(c.grid));
        page.curSet = c.chosen;
        ASSERT_EQ(ReadGrid(c.reader, TestData(c.structure), &page), 0) << c.grid;
        EXPECT_TRUE(rec.ui.Messages().empty()) << c.grid;

        std::vector<RefSet> want = LoadGridReference(TestData(c.reference));
        // Sizes are ASSERTed because the loop below indexes dataSets and setChoice by the
        // reference's count.
        ASSERT_EQ(page.dataSets.size(), want.size()) << c.grid;
        ASSERT_EQ(page.setChoice.size(), want.size());
        for (size_t k = 0; k < want.size(); ++k) {
            const vaspGridSet& got = *page.dataSets[k];
            const RefSet& w = want[k];
            EXPECT_EQ(page.setChoice[k], w.name);
            EXPECT_EQ(got.name, w.name);
            // The far faces of the general grid are dropped: the periodic grid remains.
            EXPECT_EQ(got.nx, w.n[0]);
            EXPECT_EQ(got.ny, w.n[1]);
            EXPECT_EQ(got.nz, w.n[2]);
            ASSERT_EQ(got.count, int64_t(w.values.size()));
            ASSERT_EQ(got.values.size(), w.values.size());
            // The tolerance is relative: a reference of 5.0 allows a difference of 5e-12, while a
            // reference of 0 allows none.
            for (size_t i = 0; i < w.values.size(); ++i)
                ASSERT_NEAR(got.values[i], w.values[i], 1e-12 * std::fabs(w.values[i])) << c.grid << " value " << i;
            EXPECT_DOUBLE_EQ(got.minValue, w.min);
            EXPECT_DOUBLE_EQ(got.maxValue, w.max);
        }
        // The page shows the set it asked for.
        const vaspGridSet& shown = *page.dataSets[size_t(c.chosen)];
        // Pointer equality: the page shows the set's own storage, not a copy, so that vector must
        // not be reallocated while the page points to it.
        EXPECT_EQ(page.data, shown.values.data());
        EXPECT_EQ(page.gridSize[0], shown.nx);
        EXPECT_EQ(page.gridSize[1], shown.ny);
        EXPECT_EQ(page.gridSize[2], shown.nz);
        EXPECT_EQ(page.nPoints, shown.count);
        EXPECT_EQ(page.dataMin, shown.minValue);
        EXPECT_EQ(page.dataMax, shown.maxValue);
    }
}

TEST(GridFiles, BrokenGridFilesFailWithTheirReasonAndKeepThePage)
{
    // A complete header for 2 x 2 x 2 = 8 values: the counts, the origin and three spanning
    // vectors. Each case appends its own values, so only the data part is at fault.
    const std::string head = "BEGIN_BLOCK_DATAGRID_3D\n x\n BEGIN_DATAGRID_3D_a\n 2 2 2\n 0 0 0\n 1 0 0\n 0 1 0\n 0 0 1\n";
    // The literal is split after \x7f because a hex escape takes every hex digit that follows, and
    // E is one. The zero bytes inside are why the case passes an explicit length, less the closing
    // zero: built from the bare pointer, the string would stop after 7 bytes.
    static const char kBinary[] = "\x7f" "ELF\x02\x01\x01\0\0\0\xff\xfe\n\x01\x02\x03";
    struct Case {
        std::string text;
        const char* says;
    };
    // The size case asks for 100000 cubed, or 1e15, values from a file holding two, so it must be
    // refused from the counts alone. At least 2 points per direction are needed because the far
    // face repeats the first: 2 points leave 1 in the periodic grid, 1 would leave none.
    const Case cases[] = {
        {head + " 1 2 3 4 5 6 7\n", "ends after 7 of 8 values"},
        {head + " 1 2 3 4 5 6 7 8\n", "not closed by END_DATAGRID_3D"},
        {head + " 1 2 3 four 5 6 7 8\n END_DATAGRID_3D\n", "\"four\" is not a number"},
        {head + " 1 2 3 4 5 6 7 8 9\n END_DATAGRID_3D\n", "more than its 8 values"},
        {head + " 1 2 3 nan 5 6 7 8\n END_DATAGRID_3D\n", "\"nan\" is not a number"},
        {"BEGIN_DATAGRID_3D_a\n 100000 100000 100000\n 0 0 0\n 1 0 0\n 0 1 0\n 0 0 1\n 1 2\nEND_DATAGRID_3D\n",
         "larger than the file can hold"},
        {"BEGIN_DATAGRID_3D_a\n 1 2 2\n 0 0 0\n 1 0 0\n 0 1 0\n 0 0 1\n 1 2 3 4\nEND_DATAGRID_3D\n", "at least 2"},
        {"BEGIN_DATAGRID_3D_a\n 2 2 2\n 0 0 0\nEND_DATAGRID_3D\n", "header"},
        {"CRYSTAL\nPRIMVEC\n 1 0 0\n 0 1 0\n 0 0 1\n", "no 3-D data grid"},
        {std::string(kBinary, sizeof kBinary - 1), "the file holds binary content (byte 0x"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        WriteFile(dir.file("map.xsf"), c.text);
        kxScopedRecorder rec;
        vaspGridPage page;
        page.dataFile = wxString::FromUTF8(dir.file("map.xsf"));
        // A marker value: if a failing read wrote its header into the page before it had checked
        // the data, the 7 would be gone.
        page.gridSize[0] = 7;
        ASSERT_EQ(ReadGrid("fplo", TestData("fplo/si.out"), &page), -1) << c.text;
        // Exactly one message is required, and the ASSERT also guards the indexing with [0] below.
        ASSERT_EQ(rec.ui.Messages().size(), 1u) << c.text;
        EXPECT_TRUE(rec.ui.Messages()[0].StartsWith("FPLO grid file: ")) << rec.ui.Messages()[0];
        EXPECT_TRUE(rec.ui.Messages()[0].Contains(c.says)) << rec.ui.Messages()[0];
        EXPECT_TRUE(page.dataSets.empty());
        EXPECT_EQ(page.gridSize[0], 7);
        EXPECT_EQ(page.data, nullptr);
    }
}

TEST(GridFiles, BrokenPlotFilesFailWithTheirReason)
{
    struct Case {
        std::string text;
        const char* says;
    };
    // Here each point has its own line of x, y, z and value, so "2 1 1" promises two lines. One
    // point per direction is accepted, unlike in the XSF grids, and 0 is refused. 2000 cubed is
    // 8e9 points, more than a 32-bit count can hold.
    const Case cases[] = {
        {"     2     1     1 : grid size\n 0 0 0 1.5\n", "ends after 1 of 2 points"},
        {"     2     1     1 : grid size\n 0 0 0 1.5\n 1 0 0 x\n", "\"x\" is not a number"},
        {"     2     1     1 : grid size\n 0 0 0 1.5\n 1 0 0\n", "\"x y z value\" was expected"},
        {"  2000  2000  2000 : grid size\n 0 0 0 1.5\n", "larger than the file can hold"},
        {"     0     1     1 : grid size\n", "at least 1"},
        {"grid size\n 0 0 0 1\n", "does not give the grid size"},
        {"", "does not give the grid size"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        WriteFile(dir.file("RHO3D.OUT"), c.text);
        kxScopedRecorder rec;
        vaspGridPage page;
        page.dataFile = wxString::FromUTF8(dir.file("RHO3D.OUT"));
        ASSERT_EQ(ReadGrid("exciting", TestData("elk/gaas-elk.in"), &page), -1) << c.text;
        ASSERT_EQ(rec.ui.Messages().size(), 1u) << c.text;
        EXPECT_TRUE(rec.ui.Messages()[0].StartsWith("exciting/ELK 3-D grid: ")) << rec.ui.Messages()[0];
        EXPECT_TRUE(rec.ui.Messages()[0].Contains(c.says)) << rec.ui.Messages()[0];
        EXPECT_TRUE(page.dataSets.empty());
    }
}

TEST(GridFiles, AMissingGridFileIsTold)
{
    // Nothing is written into the directory, so the path below names a file that does not exist
    // while the structure file itself is valid.
    TempDir dir;
    kxScopedRecorder rec;
    vaspGridPage page;
    page.dataFile = wxString::FromUTF8(dir.file("rutile.xsf"));
    EXPECT_EQ(ReadGrid("jana", TestData("jana/rutile/rutile.m50"), &page), -1);
    ASSERT_EQ(rec.ui.Messages().size(), 1u);
    EXPECT_TRUE(rec.ui.Messages()[0].StartsWith("JANA density map: the grid file ")) << rec.ui.Messages()[0];
    // Only the start and the end of the message are compared, as the directory between them is a
    // temporary one.
    EXPECT_TRUE(rec.ui.Messages()[0].EndsWith("rutile.xsf was not found.")) << rec.ui.Messages()[0];
    EXPECT_TRUE(page.dataSets.empty());
}

}  // namespace
