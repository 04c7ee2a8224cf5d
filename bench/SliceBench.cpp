// A slice-offset move on a 200 x 200 x 200 grid, as the page rebuilds its slice: colour indices
// of the whole grid, the fast raster for a 1000 x 800 view, and the upload (to a stand-in that
// copies the raster, as a driver would). The isosurface pieces that host the slice are built
// once, before the timing.
#include <benchmark/benchmark.h>

#include "ReaderBench.h"
#include "base/kxGLResources.h"
#include "document/kxFrameOps.h"

#include <cmath>
#include <vector>

namespace {

class CopyingTextures : public kxGLResources {
public:
    std::vector<unsigned char> copy;
    unsigned next = 1;
    int MaxTextureSize() override { return 16384; }
    int MaxClipPlanes() override { return 6; }
    unsigned CreateTexture() override { return next++; }
    void DeleteTexture(unsigned) override {}
    void Upload(unsigned, const unsigned char* rgba, int edge, bool) override
    {
        copy.assign(rgba, rgba + size_t(edge) * size_t(edge) * 4);
    }
};

class TextureOps : public kxFrameOps {
public:
    CopyingTextures gl;
    kxGLResources* GLResources() override { return &gl; }
};

void BM_SliceOffsetMove(benchmark::State& state)
{
    const int n = int(state.range(0));
    BenchCore world;
    TextureOps ops;
    world.core.ops = &ops;
    std::vector<double> grid(size_t(n) * n * n);
    for (size_t p = 0; p < grid.size(); ++p) grid[p] = std::sin(0.001 * double(p)) + 1.0;
    BenchGridDoc g(&world.core, grid, n, 2.0);
    KorvixMolecule& doc = g.doc;
    kxGridPage* page = g.page;
    page->isoValue = 0.5;
    doc.Create_Isosurface(page, 512);
    doc.clientSize[0] = 1000;
    doc.clientSize[1] = 800;
    int step = 0;
    for (auto _ : state) {
        doc.Create_Slice(20, 30, 0.3 + 0.01 * (step++ % 40), 0, 0, 2, 0, 0, page);
        benchmark::DoNotOptimize(ops.gl.copy.data());
    }
    state.counters["raster"] = page->slices[0].sampleCount;
    world.core.ops = nullptr;
}
BENCHMARK(BM_SliceOffsetMove)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
