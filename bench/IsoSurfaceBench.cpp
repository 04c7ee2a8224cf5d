// An isosurface of a 200 x 200 x 200 periodic grid, as "Show Isosurface" builds it for a page: the
// mesh of the whole cell (marching cubes, welding, normals) mapped through the cell. The grid is
// a density of eight atoms in a 10 A cubic cell, so the surface is large and busy.
#include <benchmark/benchmark.h>

#include "ReaderBench.h"
#include <cmath>
#include <vector>

namespace {

std::vector<double> Density(int n)
{
    const double centres[8][3] = {{0.1, 0.1, 0.1}, {0.6, 0.1, 0.2}, {0.1, 0.6, 0.3}, {0.6, 0.6, 0.45},
                                  {0.3, 0.35, 0.6}, {0.8, 0.35, 0.7}, {0.3, 0.85, 0.85}, {0.85, 0.85, 0.95}};
    std::vector<double> v(size_t(n) * n * n, 0.0);
    for (int z = 0; z < n; ++z)
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                double sum = 0;
                for (const auto& c : centres) {
                    double d2 = 0;
                    const double f[3] = {double(x) / n, double(y) / n, double(z) / n};
                    for (int k = 0; k < 3; ++k) {
                        double d = std::fabs(f[k] - c[k]);
                        d = std::min(d, 1 - d) * 10.0;  // periodic, in A
                        d2 += d * d;
                    }
                    sum += std::exp(-d2 / 0.8);
                }
                v[(size_t(z) * n + y) * n + x] = sum;
            }
    return v;
}

void BM_IsoSurface(benchmark::State& state)
{
    const int n = int(state.range(0));
    BenchCore world;
    const std::vector<double> grid = Density(n);
    BenchGridDoc g(&world.core, grid, n, 1.0);
    KorvixMolecule& doc = g.doc;
    kxGridPage* page = g.page;
    page->isoValue = 0.3;
    for (auto _ : state) benchmark::DoNotOptimize(doc.Create_Isosurface(page, 512));
    const CIsoSurface& s = *page->surfaces.front();
    state.counters["triangles"] = s.m_triangleCount;
    state.counters["vertices"] = s.m_vertexCount;
}
BENCHMARK(BM_IsoSurface)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
