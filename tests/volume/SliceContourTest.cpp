// Contour lines on a slice: levels by repeated addition over the sampled range, each traced line
// painted into a fresh image in its level's colour, the image uploaded as the slice's texture.
#include "volume/SliceContour.h"

#include "model/VolumeData.h"
#include "support/FakeGLResources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

// A page whose slice holds N × N samples rising along u from lo to hi.
struct SampledPage {
    kxGridPage page;
    explicit SampledPage(int N, double lo = 0, double hi = 1, int count = 4)
    {
        page.curSlice = 0;
        IsoSlice& s = page.slices[0];
        s.sampleCount = N;
        s.valueMin = lo;
        s.valueMax = hi;
        s.values.resize(size_t(N) * N);
        for (int j = 0; j < N; ++j)
            for (int i = 0; i < N; ++i) s.values[size_t(j) * N + i] = lo + (hi - lo) * j / (N - 1);
        s.valid = true;
        s.hasTexture = true;
        s.texture = 7;
        page.controls.contourCount = count;
    }
    IsoSlice& slice() { return page.slices[0]; }
    const unsigned char* Pixel(int x, int y) { return &slice().image[(size_t(slice().sampleCount) * y + x) * 4]; }
};

bool Same(const unsigned char* a, const unsigned char* b) { return std::equal(a, a + 4, b); }

TEST(SliceContour, LevelsArePaintedInTheirColoursWhereTheyCross)
{
    const int N = 33;
    SampledPage p(N);
    FakeGLResources gl;
    KorvixContour contour(&p.page, &gl);
    EXPECT_EQ(contour.imageSize, N);
    // Four levels: a quarter, a half, three quarters and the whole range.
    ASSERT_EQ(contour.GetNPlanes(), 4u);
    for (unsigned k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(contour.GetPlane(k), 0.25 * (k + 1));
    EXPECT_EQ(gl.calls, (std::vector<std::string>{"delete 7", "create 1", "upload 1 33"}));
    EXPECT_EQ(gl.uploaded, p.slice().image);
    EXPECT_TRUE(p.slice().valid);
    // Node i reads the sample i·(N − 1)/(N + 1): a level L crosses near x = L(N − 1)(N + 1)/(N − 1).
    std::map<int, std::pair<int, int>> columns;  // plane -> lowest, highest painted x
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            const unsigned char* px = p.Pixel(x, y);
            if (px[3] == 0) continue;
            int plane = -1;
            for (int k = 0; k < 4; ++k)
                if (Same(px, p.page.colorTable[64 * k])) plane = k;
            ASSERT_GE(plane, 0) << x << " " << y;
            auto it = columns.emplace(plane, std::make_pair(x, x)).first;
            it->second.first = std::min(it->second.first, x);
            it->second.second = std::max(it->second.second, x);
        }
    // The top level, at the largest value, marks nothing: no node is above it.
    ASSERT_EQ(columns.size(), 3u);
    for (const auto& [plane, range] : columns) {
        const double at = 0.25 * (plane + 1) * (N + 1);
        EXPECT_GE(range.first, at - 2) << plane;
        EXPECT_LE(range.second, at + 2) << plane;
    }
}

TEST(SliceContour, FlatSliceGivesAnEmptyPicture)
{
    SampledPage p(9, 0.5, 0.5);
    FakeGLResources gl;
    KorvixContour contour(&p.page, &gl);
    EXPECT_EQ(contour.GetNPlanes(), 0u);
    for (unsigned char b : p.slice().image) ASSERT_EQ(b, 0);
    EXPECT_EQ(p.slice().image.size(), 9u * 9 * 4);
    EXPECT_EQ(gl.uploadedEdge, 9);
}

TEST(SliceContour, NothingToContourLeavesTheSlice)
{
    SampledPage p(9);
    p.slice().values.clear();
    p.slice().image.assign(4, 42);
    FakeGLResources gl;
    KorvixContour contour(&p.page, &gl);
    EXPECT_TRUE(gl.calls.empty());
    EXPECT_EQ(p.slice().image, std::vector<unsigned char>(4, 42));
    EXPECT_TRUE(p.slice().hasTexture);
    KorvixContour none(nullptr, &gl);
    EXPECT_TRUE(gl.calls.empty());
}

TEST(SliceContour, SegmentsMarkTheCornersOfTheirBox)
{
    SampledPage p(8, 0.5, 0.5);  // no levels: a clear picture to paint on
    KorvixContour contour(&p.page, nullptr);
    const unsigned char black[4] = {0, 0, 0, 255}, white[4] = {255, 255, 255, 255};
    const struct {
        int plane, x1, y1, x2, y2;
        std::vector<std::pair<int, int>> painted;
        const unsigned char* colour;
    } rows[] = {
        {4, 3, 5, 4, 5, {{3, 5}, {4, 5}}, black},                 // the fifth level: black
        {8, 1, 1, 2, 2, {{1, 1}, {1, 2}, {2, 1}, {2, 2}}, white},  // inverted grey starts white
        {12, 6, 0, 7, 0, {{6, 0}, {7, 0}}, black},                // past the tables: the last entry
        {0, 7, 2, 8, 3, {{7, 2}, {7, 3}}, nullptr},               // node 8 lies outside the image
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.plane);
        std::fill(p.slice().image.begin(), p.slice().image.end(), 0);
        contour.ExportLine(r.plane, r.x1, r.y1, r.x2, r.y2);
        const unsigned char* colour = r.colour ? r.colour : p.page.colorTable[0];
        int marked = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const bool want = std::find(r.painted.begin(), r.painted.end(), std::make_pair(x, y)) != r.painted.end();
                if (want) { EXPECT_TRUE(Same(p.Pixel(x, y), colour)) << x << " " << y; }
                marked += p.Pixel(x, y)[3] != 0;
            }
        EXPECT_EQ(marked, int(r.painted.size()));
    }
}

}  // namespace
