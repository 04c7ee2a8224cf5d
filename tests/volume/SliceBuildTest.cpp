// A slice built by the document for a page read from a CHGCAR: the default plane cuts one grid
// plane, sample for sample the numbers ASE reads (times the volume), repeating in x and y; and
// the cases where there is nothing to cut.
#include "import/QcFixture.h"

#include "document/kxFrameOps.h"
#include "model/VolumeData.h"
#include "support/FakeGLResources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

class TextureOps : public kxFrameOps {
public:
    FakeGLResources gl;
    kxGLResources* GLResources() override { return &gl; }
};

struct SliceBuildCut {
    int n[3] = {0, 0, 0};
    int plane = -1;
    std::vector<double> values;  // x fastest
};

SliceBuildCut LoadCut(const std::string& path)
{
    SliceBuildCut c;
    std::ifstream in(path);
    in.imbue(std::locale::classic());
    std::string word;
    in >> word >> c.n[0] >> c.n[1] >> c.n[2] >> word >> c.plane;
    for (double v; in >> v;) c.values.push_back(v);
    return c;
}

struct SlabDocument {
    QcWorld w;
    TextureOps ops;
    std::unique_ptr<KorvixMolecule> doc;
    kxGridPage* page = nullptr;

    SlabDocument()
    {
        const std::string path = w.dir.file("CHGCAR");
        std::filesystem::copy_file(TestData("slice/CHGCAR-slab"), path);
        bool valid = false;
        doc = QcOpen(w, path, &valid);
        if (!valid || !doc->CurMol() || !doc->CurMol()->surfData) return;
        doc->Module_Dial(false);
        page = doc->CurMol()->surfData->Page(0);
        w.core.ops = &ops;
    }
    ~SlabDocument() { w.core.ops = nullptr; }
};

TEST(SliceBuild, DefaultPlaneCutsOneGridPlaneOfTheFile)
{
    SlabDocument s;
    ASSERT_NE(s.page, nullptr);
    ASSERT_NE(s.page->data, nullptr);
    const SliceBuildCut cut = LoadCut(TestData("slice/slab-cut.txt"));
    ASSERT_EQ(cut.values.size(), size_t(cut.n[0]) * cut.n[1]);
    const int* n = s.page->gridSize;
    ASSERT_EQ(n[0], cut.n[0]);
    ASSERT_EQ(n[2], cut.n[2]);
    // The plane the page's default settings give: azimuth = polar = 0, offset 0.5.
    EXPECT_EQ(cut.plane, int(std::floor(n[2] * (0.5 + 1e-5) + 0.5)) % n[2]);

    ASSERT_TRUE(s.doc->Create_Isosurface(s.page, 0));
    s.doc->clientSize[0] = 300;
    s.doc->clientSize[1] = 200;
    s.doc->Create_Slice(0, 0, 0.5, 0, s.page->dataMin, s.page->dataMax, 0, 0, s.page);
    EXPECT_TRUE(s.doc->showSliceScale);
    const IsoSlice& slice = s.page->slices[0];
    ASSERT_TRUE(slice.valid);
    EXPECT_EQ(s.ops.gl.calls.size(), 2u);
    const int N = slice.sampleCount;
    ASSERT_GT(N, 8);
    // Sample (i, j) lies at plane point (−3 + 6j/(N−1), −3 + 6i/(N−1)) round the cell's centre:
    // grid x = nx·(0.5 + p) rounded, y likewise, both repeating.
    int checked = 0, wrapped = 0;
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) {
            const double gx = n[0] * (0.5 - 3 + 6.0 * j / (N - 1)) + 0.5, gy = n[1] * (0.5 - 3 + 6.0 * i / (N - 1)) + 0.5;
            if (std::fabs(gx - std::round(gx)) < 1e-6 || std::fabs(gy - std::round(gy)) < 1e-6) continue;
            const long fx = long(std::floor(gx)), fy = long(std::floor(gy));
            const long x = ((fx % n[0]) + n[0]) % n[0], y = ((fy % n[1]) + n[1]) % n[1];
            if (x != fx || y != fy) ++wrapped;
            EXPECT_NEAR(slice.Value(j, i), cut.values[size_t(y) * n[0] + size_t(x)], 1e-9 * std::fabs(cut.values[0]))
                << "sample " << i << " " << j;
            ++checked;
        }
    EXPECT_GT(checked, N * N * 9 / 10);
    EXPECT_GT(wrapped, N * N / 2);  // most of the square lies in the repeats round the cell
}

TEST(SliceBuild, NothingToCutIsSaid)
{
    const char* message = "Cannot generate valid Slice!";
    {
        // No page.
        SlabDocument s;
        kxScopedRecorder rec;
        s.doc->Create_Slice(0, 0, 0.5, 0, 0, 1, 0, 0, nullptr);
        ASSERT_EQ(rec.ui.Messages().size(), 1u);
        EXPECT_EQ(rec.ui.Messages()[0], message);
        EXPECT_FALSE(s.doc->showSliceScale);
    }
    {
        // No isosurface piece built yet.
        SlabDocument s;
        ASSERT_NE(s.page, nullptr);
        kxScopedRecorder rec;
        s.doc->Create_Slice(0, 0, 0.5, 0, 0, 1, 0, 0, s.page);
        ASSERT_EQ(rec.ui.Messages().size(), 1u);
        EXPECT_EQ(rec.ui.Messages()[0], message);
        EXPECT_FALSE(s.page->slices[0].active);
    }
    {
        // The record lost its cell after the pieces were built.
        SlabDocument s;
        ASSERT_NE(s.page, nullptr);
        ASSERT_TRUE(s.doc->Create_Isosurface(s.page, 0));
        s.doc->CurMol()->cell.reset();
        kxScopedRecorder rec;
        s.doc->Create_Slice(0, 0, 0.5, 0, 0, 1, 0, 0, s.page);
        ASSERT_EQ(rec.ui.Messages().size(), 1u);
        EXPECT_EQ(rec.ui.Messages()[0], message);
        EXPECT_TRUE(s.ops.gl.calls.empty());
    }
}

TEST(SliceBuild, RebuildTakesEachShownSliceWithItsOwnSettings)
{
    SlabDocument s;
    ASSERT_NE(s.page, nullptr);
    ASSERT_TRUE(s.doc->Create_Isosurface(s.page, 0));
    s.doc->Create_Slice(30, 40, 0.25, 0, 0, 5, 0, 0, s.page);
    const IsoSlice& slice = s.page->slices[0];
    ASSERT_TRUE(slice.active);
    // index −1: the stored angles and offset, whatever is passed.
    s.doc->Create_Slice(0, 0, 0.9, 1, 0, 5, 0, -1, s.page);
    EXPECT_EQ(slice.azimuth, 30);
    EXPECT_EQ(slice.polar, 40);
    EXPECT_EQ(slice.offset, 0.25);
    EXPECT_EQ(slice.highQuality, 0);
    // A slice that is not shown is left alone.
    s.page->slices[0].active = false;
    const size_t before = s.ops.gl.calls.size();
    s.doc->Create_Slice(0, 0, 0.9, 1, 0, 5, 0, -1, s.page);
    EXPECT_EQ(s.ops.gl.calls.size(), before);
}

}  // namespace
