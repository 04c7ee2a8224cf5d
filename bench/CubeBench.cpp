// Reading a cube file of 200 x 200 x 200 points into its data page, as the volumetric-data window
// does: the figure that matters is the time of one read.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "ReaderBench.h"
#include "document/ImportMode.h"
#include "import/Gaussian.h"
#include "model/VolumeData.h"

namespace {

// The path carries the process id and the edge length, so runs side by side do not share a file.
// If the file cannot be opened, the path still comes back and FileBytes then gives 0.
std::string MakeCube(int n)
{
    std::string path = "/tmp/korvix_bench_cube_" + std::to_string(::getpid()) + "_" + std::to_string(n) + ".cube";
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return path;
    std::fprintf(f, " density\n written for the benchmark\n    3   -7.5   -7.5   -7.5\n");
    for (int k = 0; k < 3; ++k) std::fprintf(f, "%5d %12.6f %12.6f %12.6f\n", n, k == 0 ? 0.075 : 0.0, k == 1 ? 0.075 : 0.0, k == 2 ? 0.075 : 0.0);
    std::fprintf(f, "    8    8.000000    0.000000    0.000000    0.221000\n");
    std::fprintf(f, "    1    1.000000    0.000000    1.430000   -0.886000\n");
    std::fprintf(f, "    1    1.000000    0.000000   -1.430000   -0.886000\n");
    long count = 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k) {
                // k runs fastest and the values cycle through 0 to 0.999: i = 1, j = 2, k = 3
                // gives 7 + 6 + 3 = 16, written as 1.60000E-02.
                std::fprintf(f, " %12.5E", 1e-3 * ((i * 7 + j * 3 + k) % 1000));
                if (++count % 6 == 0) std::fputc('\n', f);
            }
    // 8,000,000 values at six to a line leave two over, so the last line is still open here.
    std::fputc('\n', f);
    std::fclose(f);
    return path;
}

void BM_CubePageRead(benchmark::State& state)
{
    const std::string path = MakeCube(int(state.range(0)));
    const long long bytes = FileBytes(path);
    BenchCore world;
    BenchDoc d(&world.core, path);
    mol* m = d.m;
    gaussian reader(m, &d.doc, GAUSSIAN_MODE_CUBE);
    for (auto _ : state) {
        kxGridPage* page = m->surfData->Page(0);
        // data is a plain pointer, so it is cleared before the sets it may point into; each pass
        // then starts on an empty page.
        page->data = nullptr;
        page->dataSets.clear();
        benchmark::DoNotOptimize(reader.Read_IsoData(m, page));
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["MB"] = double(bytes) / 1e6;
    std::remove(path.c_str());
}
BENCHMARK(BM_CubePageRead)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
