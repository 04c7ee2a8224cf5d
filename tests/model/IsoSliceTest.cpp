// Slices through a page's grid: the plane frame, the colour-index rules, the raster sizes, and
// the two rasters checked pixel by pixel against the grid points their samples must meet.
#include "model/IsoSurface.h"
#include "model/VolumeData.h"

#include "base/kxUi.h"
#include "support/FakeGLResources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(IsoSlice, AnglesComeIntoTheCircle)
{
    const struct {
        double in, out;
    } rows[] = {{-30, 330}, {370, 10}, {360, 360}, {0, 0}, {-360, 0}, {725, 5}};
    for (const auto& r : rows) EXPECT_DOUBLE_EQ(CIsoSurface::SliceAngle(r.in), r.out) << r.in;
}

TEST(IsoSlice, TextureSizeFollowsThePointCount)
{
    const struct {
        double points;
        int limit, size;
    } rows[] = {
        {125, 4096, 128},     // 5 x 5 x 5: the smallest power of two from 8 not below 125
        {8, 4096, 8},         {9, 4096, 16},  {3, 4096, 8},
        {1e6, 4096, 2048},    // more points than half the limit: half the limit
        {2048, 4096, 2048},
    };
    for (const auto& r : rows)
        EXPECT_EQ(CIsoSurface::SliceTextureSize(r.points, r.limit), r.size) << r.points << " " << r.limit;
}

TEST(IsoSlice, ColourIndexRules)
{
    const struct {
        double x, lo, hi;
        bool symmetric;
        int index;
    } rows[] = {
        // plain: lo gives 0, below lo 0, 256 steps over the range, the top step and above 255
        {0.0, 0, 1, false, 0},
        {-0.1, 0, 1, false, 0},
        {0.5, 0, 1, false, 128},
        {1 - 1.0 / 256, 0, 1, false, 255},
        {1.0, 0, 1, false, 255},
        {7.0, 0, 1, false, 255},
        {3.0, 2, 6, false, 64},
        // a flat range has nothing to spread
        {2.0, 2, 2, false, 0},
        {2.0, 2, 2, true, 0},
        // symmetric with lo = 0: -hi .. 0 onto 0 .. 128, 0 .. hi onto 128 .. 255
        {-1.0, 0, 1, true, 0},
        {-0.5, 0, 1, true, 64},
        {0.0, 0, 1, true, 128},
        {0.25, 0, 1, true, 160},
        {1.0, 0, 1, true, 255},
        // symmetric: a positive value under a positive lo is left out (index 0)
        {0.1, 0.2, 1, true, 0},
    };
    for (const auto& r : rows)
        EXPECT_EQ(CIsoSurface::ColourIndex(r.x, r.lo, r.hi, r.symmetric), r.index)
            << r.x << " in " << r.lo << ".." << r.hi << (r.symmetric ? " symmetric" : "");
}

TEST(IsoSlice, MaxRangeStretchesTheCrossedIndices)
{
    // Samples that met x indices 10 .. 20 of a 100-point axis: scale 100 div 10, so 0 .. 100 in
    // steps of 10, the top one kept inside the grid.
    for (int g = 10; g <= 20; ++g)
        EXPECT_EQ(CIsoSurface::StretchIndex(g, 10, 20, 100), std::min((g - 10) * 10, 99)) << g;
    // Indices above 255 are carried whole: a 300-point axis crossed from 250 to 299.
    EXPECT_EQ(CIsoSurface::StretchIndex(270, 250, 299, 300), 120);
    EXPECT_EQ(CIsoSurface::StretchIndex(299, 250, 299, 300), 294);
    // One index only: that index itself, unstretched.
    EXPECT_EQ(CIsoSurface::StretchIndex(7, 7, 7, 12), 7);
}

// A page with one piece over an nx × ny × nz grid whose value at point p is (code(p) + 0.5)/256:
// in plain mode over 0 .. 1 that is colour index code(p), so every pixel can be checked.
struct SlicePage {
    kxGridPage page;
    std::vector<double> field;
    CIsoSurface piece{nullptr, &page};
    unsigned n[3];

    static int Code(size_t p) { return int((p * 37 + 11) % 256); }

    SlicePage(unsigned nx, unsigned ny, unsigned nz) : n{nx, ny, nz}
    {
        field.resize(size_t(nx) * ny * nz);
        for (size_t p = 0; p < field.size(); ++p) field[p] = (Code(p) + 0.5) / 256.0;
        piece.GenerateIsoSurface(field.data(), 0.5, nx, ny, nz, 1, 1, 1, 0, 0, 0, 0, 0.0, 1.0, 0, 0, 0, nullptr);
    }
    const IsoSlice& slice() const { return page.slices[0]; }

    // The grid point sample (row i, column j) of an N × N raster must meet: the frame's plane
    // point scaled by the point counts, rounded (fast) or cut (high quality), wrapped into the
    // grid. False when a coordinate lies within rounding of a grid line either way.
    bool Expected(int i, int j, int N, bool nearest, size_t* point) const
    {
        const double p = -3 + 6.0 * j / (N - 1), q = -3 + 6.0 * i / (N - 1);
        size_t at = 0;
        for (int c = 2; c >= 0; --c) {
            const double* row = piece.m_sliceMatrix[c];
            const double G = n[c] * (row[3] + p * row[0] + q * row[1]) + (nearest ? 0.5 : 0.0);
            if (std::fabs(G - std::round(G)) < 1e-6) return false;
            long g = long(std::floor(G)) % long(n[c]);
            if (g < 0) g += long(n[c]);
            at = at * n[c] + size_t(g);
        }
        *point = at;
        return true;
    }
};

TEST(IsoSlice, FrameAndPolygonOfTheAbPlane)
{
    SlicePage s(4, 3, 5);
    kxSliceContext context;
    // Offset 0.5 on the range 0 .. 1: the box corners project to -0.5 .. 0.5, w = 1e-5.
    s.piece.slice2d(0, 0, 0.5, 0, 0, 0, context);
    const double want[3][4] = {{1, 0, 0, 0.5}, {0, 1, 0, 0.5}, {0, 0, 1, 0.5 + 1e-5}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(s.piece.m_sliceMatrix[r][c], want[r][c], 1e-12) << r << c;
    // The square -3 .. 3 cut to the cell: its corners at the cell's, the texture coordinates
    // of the plane points -0.5 and 0.5 (2.5/6 and 3.5/6).
    const IsoSlice& slice = s.slice();
    ASSERT_EQ(slice.vertexCount, 4);
    for (int k = 0; k < 4; ++k) {
        const SliceVertex& v = slice.vertex[k];
        EXPECT_NEAR(v.z, 0.5 + 1e-5, 1e-12);
        EXPECT_NEAR(std::fabs(v.x - 0.5), 0.5, 1e-5);
        EXPECT_NEAR(std::fabs(v.y - 0.5), 0.5, 1e-5);
        EXPECT_NEAR(v.s, (v.x + 2.5) / 6.0, 1e-6);
        EXPECT_NEAR(v.t, (v.y + 2.5) / 6.0, 1e-6);
    }
    // The labels as start-up's numeric locale writes them (the suite also runs under a comma).
    wxString low = s.page.scaleMinText, high = s.page.scaleMaxText;
    low.Replace(",", ".");
    high.Replace(",", ".");
    EXPECT_EQ(low, "0.000");
    EXPECT_EQ(high, "1.000");
    EXPECT_EQ(s.page.curSlice, 0);
    EXPECT_TRUE(slice.active);

    // Offset 1 (taken a hair further) stops short of the outermost corner; offset 0 lies a hair
    // above the lowest one.
    s.piece.slice2d(0, 0, 1.0, 0, 0, 0, context);
    EXPECT_NEAR(s.piece.m_sliceMatrix[2][3], 0.5 + 0.5 - 1e-4, 1e-12);
    s.piece.slice2d(0, 0, 0.0, 0, 0, 0, context);
    EXPECT_NEAR(s.piece.m_sliceMatrix[2][3], 1e-5, 1e-12);
    s.piece.ViewSetSlice(0, 0, -0.5, context);
    EXPECT_NEAR(s.piece.m_sliceMatrix[2][3], 0.0, 1e-12);
    // A turned plane keeps an orthonormal frame.
    s.piece.ViewSetSlice(-30, 50, 0.3, context);
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) {
            double dot = 0;
            for (int r = 0; r < 3; ++r) dot += s.piece.m_sliceMatrix[r][a] * s.piece.m_sliceMatrix[r][b];
            EXPECT_NEAR(dot, a == b ? 1.0 : 0.0, 1e-12);
        }
}

TEST(IsoSlice, FastRasterMeetsTheNearestGridPoints)
{
    // With "Max Range" every axis the square crosses is met from its first index to its last
    // (the square is six cells wide): the stretch leaves each index where it is.
    const struct {
        bool bw, invert, hide, maxRange;
        double azimuth, polar, offset;
    } rows[] = {
        {false, false, false, false, 0, 0, 0.5},   {true, false, false, false, 0, 0, 0.5},
        {true, true, false, false, 0, 0, 0.5},     {false, false, true, false, 0, 0, 0.5},
        {true, false, true, false, 0, 0, 0.5},     {false, false, false, false, 35, 20, 0.3},
        {false, false, false, false, 300, 95, 0.8}, {false, false, false, true, 35, 20, 0.3},
        {false, false, false, true, 90, 0, 0.6},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.bw << r.invert << r.hide << r.maxRange << " " << r.azimuth << " "
                                        << r.polar);
        SlicePage s(5, 4, 6);
        FakeGLResources gl;
        kxSliceContext context;
        context.gl = &gl;
        context.viewWidth = context.viewHeight = 40;
        context.bwScale = r.bw;
        context.invertBW = r.invert;
        context.hideOutside = r.hide;
        context.maxRange = r.maxRange;
        s.piece.slice2d(r.azimuth, r.polar, r.offset, 0, 0, 0, context);
        const IsoSlice& slice = s.slice();
        ASSERT_TRUE(slice.valid);
        // 120 points: texture 128, raster 64 (its half is within the view's 40).
        EXPECT_EQ(slice.texSize, 128);
        const int N = slice.sampleCount;
        ASSERT_EQ(N, 64);
        ASSERT_EQ(slice.image.size(), size_t(N) * N * 4);
        ASSERT_EQ(gl.calls, (std::vector<std::string>{"create 1", "upload 1 64"}));
        EXPECT_EQ(gl.uploaded, slice.image);
        const unsigned char(*table)[4] = r.bw ? (r.invert ? s.page.invBwTable : s.page.bwTable) : s.page.colorTable;
        int checked = 0;
        double lo = 2, hi = -2;
        for (int i = 0; i < N; ++i)
            for (int j = 0; j < N; ++j) {
                size_t p;
                if (!s.Expected(i, j, N, true, &p)) continue;
                ++checked;
                const unsigned char* want = table[SlicePage::Code(p)];
                const unsigned char none[4] = {0, 0, 0, 0};
                const bool end = !r.bw && (SlicePage::Code(p) == 0 || SlicePage::Code(p) == 255);
                if (r.hide && end) want = none;
                const unsigned char* got = &slice.image[(size_t(i) * N + j) * 4];
                ASSERT_TRUE(std::equal(want, want + 4, got)) << "pixel " << i << " " << j;
                ASSERT_EQ(slice.Value(j, i), s.field[p]) << "sample " << i << " " << j;
            }
        EXPECT_GT(checked, N * N * 9 / 10);
        for (double v : slice.values) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        EXPECT_EQ(slice.valueMin, lo);
        EXPECT_EQ(slice.valueMax, hi);
    }
}

TEST(IsoSlice, FastRasterEdgeFollowsTheView)
{
    const struct {
        double view;
        int edge;
    } rows[] = {{40, 64}, {10, 16}, {0, 2}, {1000, 64}};
    for (const auto& r : rows) {
        SlicePage s(5, 5, 5);
        kxSliceContext context;
        context.viewWidth = context.viewHeight = r.view;
        s.piece.slice2d(0, 0, 0.5, 0, 0, 0, context);
        EXPECT_EQ(s.slice().sampleCount, r.edge) << r.view;
        EXPECT_EQ(s.slice().values.size(), size_t(r.edge) * r.edge);
    }
}

TEST(IsoSlice, HighQualityRaster)
{
    // One value everywhere: every interpolation gives that table entry; the values are the
    // grid's; "Hide outside Values" clears pixels whose eight corners are all 0 or all 255,
    // whatever the table.
    const struct {
        double value;
        bool bw, hide;
        bool clear;
    } rows[] = {{0.6, false, false, false}, {0.6, false, true, false}, {0.0, true, true, true},
                {1.0, false, true, true},   {1.0, true, false, false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.value << r.bw << r.hide);
        SlicePage s(3, 3, 3);
        std::fill(s.field.begin(), s.field.end(), r.value);
        FakeGLResources gl;
        kxSliceContext context;
        context.gl = &gl;
        context.bwScale = r.bw;
        context.hideOutside = r.hide;
        s.piece.slice2d(20, 10, 0.4, 1, 0, 0, context);
        const IsoSlice& slice = s.slice();
        ASSERT_TRUE(slice.valid);
        EXPECT_EQ(slice.highQuality, 1);
        const int N = slice.texSize;
        EXPECT_EQ(N, 32);
        EXPECT_EQ(slice.sampleCount, N);
        ASSERT_EQ(gl.calls, (std::vector<std::string>{"create 1", "upload 1 32 mipmap"}));
        const int index = CIsoSurface::ColourIndex(r.value, 0, 1, false);
        const unsigned char* entry = r.bw ? s.page.bwTable[index] : s.page.colorTable[index];
        for (size_t px = 0; px < size_t(N) * N; ++px) {
            for (int ch = 0; ch < 4; ++ch)
                ASSERT_EQ(slice.image[px * 4 + ch], r.clear ? 0 : entry[ch]) << px;
            ASSERT_EQ(slice.values[px], r.value);
        }
    }
}

// A card whose half texture limit is 8192 would give a full-quality raster of 8192 x 8192 samples
// (a gigabyte with its values); it stops at 2048, and, like the fast raster, it keeps the range of
// the values it met for the contour levels: here those of the plane z = 1 of a grid rising by 1
// per point along z, 10 x 10 x 10 + 0.1 x.
TEST(IsoSlice, HighQualityRasterIsBoundedAndKeepsItsRange)
{
    SlicePage s(20, 20, 20);
    for (size_t p = 0; p < s.field.size(); ++p) s.field[p] = 10.0 * double(p / 400) + 0.1 * double(p % 20);
    FakeGLResources gl;
    gl.maxSize = 16384;
    kxSliceContext context;
    context.gl = &gl;
    s.piece.slice2d(0, 0, 0.55, 1, 0, 0, context);
    const IsoSlice& slice = s.slice();
    ASSERT_TRUE(slice.valid);
    EXPECT_EQ(slice.texSize, 8192);
    EXPECT_EQ(slice.sampleCount, 2048);
    EXPECT_EQ(slice.values.size(), size_t(2048) * 2048);
    // Offset 0.55 puts the plane at c = 0.55 + 1e-5: grid plane z = floor(20 * 0.55...) = 11.
    EXPECT_DOUBLE_EQ(slice.valueMin, 110.0);
    EXPECT_DOUBLE_EQ(slice.valueMax, 111.9);
}

TEST(IsoSlice, HighQualityRasterInterpolatesBetweenPoints)
{
    // Values along x only, colour indices 0, 128 and 255 at x = 0, 1, 2: with the plane turned by
    // 0 (u along a), sample j sits at x fraction G = 3 (−3 + 6j/(N−1) + 0.5) and its colour lies
    // between the entries of its two neighbouring points, weighted by the fraction.
    SlicePage s(3, 2, 2);
    const double at[3] = {0.5 / 256, 128.5 / 256, 255.5 / 256};
    for (size_t p = 0; p < s.field.size(); ++p) s.field[p] = at[p % 3];
    kxSliceContext context;
    context.bwScale = true;  // grey: all three channels the index itself
    s.piece.slice2d(0, 0, 0.5, 1, 0, 0, context);
    const IsoSlice& slice = s.slice();
    const int N = slice.sampleCount;
    const int index[3] = {0, 128, 255};
    int checked = 0;
    for (int j = 0; j < N; ++j) {
        const double G = 3 * (0.5 - 3 + 6.0 * j / (N - 1));
        const double fraction = G - std::floor(G);
        if (fraction < 1e-6 || fraction > 1 - 1e-6) continue;
        long g = long(std::floor(G)) % 3;
        if (g < 0) g += 3;
        const double a = index[g], b = index[(g + 1) % 3];
        const double want = a + (b - a) * fraction;
        EXPECT_NEAR(slice.image[size_t(j) * 4], want, 1.0) << j;
        EXPECT_EQ(slice.image[size_t(j) * 4 + 3], 255);
        ++checked;
    }
    EXPECT_GT(checked, N / 2);
}

TEST(IsoSlice, TextureIsReplacedEveryBuildWhateverItsName)
{
    // Names of 100 and above are live textures like any other.
    SlicePage s(3, 3, 3);
    FakeGLResources gl;
    gl.next = 150;
    kxSliceContext context;
    context.gl = &gl;
    context.viewWidth = context.viewHeight = 100;
    s.piece.slice2d(0, 0, 0.5, 0, 0, 0, context);
    s.piece.slice2d(0, 0, 0.6, 1, 0, 0, context);
    EXPECT_EQ(gl.calls, (std::vector<std::string>{"create 150", "upload 150 16", "delete 150", "create 151",
                                                  "upload 151 32 mipmap"}));
    EXPECT_TRUE(s.slice().hasTexture);
    EXPECT_EQ(s.slice().texture, 151u);
    EXPECT_TRUE(s.piece.IsSliceValid());
}

TEST(IsoSlice, NoSliceIndexOutsideThePage)
{
    SlicePage s(3, 3, 3);
    kxSliceContext context;
    s.piece.slice2d(0, 0, 0.5, 0, 0, 1, context);
    EXPECT_EQ(s.page.curSlice, -1);
    EXPECT_FALSE(s.piece.IsSliceValid());
    EXPECT_FALSE(s.slice().active);
}

}  // namespace
