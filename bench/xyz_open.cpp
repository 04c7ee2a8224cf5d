// Opening big XYZ files without drawing: the text read into a structure (kxParseXYZ) and the
// structure stored as atoms of a record (kxStoreStructure), each timed on its own and both
// together as opening does them (where the atoms' storage is made beside the reading), for one frame of
// 200,000 atoms and for an extended XYZ trajectory of 100 frames of 10,000 atoms (the files of
// bench/open_files.sh, made here with the same layout).
#include "ReaderBench.h"

#include "import/ImportRecord.h"
#include "import/ReadStructure.h"
#include "import/XMol.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <unistd.h>

namespace {

const char* const kSymbols[] = {"C", "H", "O", "N", "Si"};

std::string MakeBig()
{
    const std::string path = "/tmp/korvix_bench_big_" + std::to_string(::getpid()) + ".xyz";
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> u(0, 130);
    FILE* f = std::fopen(path.c_str(), "w");
    const int n = 200000;
    std::fprintf(f, "%d\nbig box\n", n);
    for (int i = 0; i < n; ++i) {
        const double x = u(rng), y = u(rng), z = u(rng);
        std::fprintf(f, "%-2s %21.12f %21.12f %21.12f\n", kSymbols[i % 5], x, y, z);
    }
    std::fclose(f);
    return path;
}

std::string MakeTrajectory()
{
    const std::string path = "/tmp/korvix_bench_traj_" + std::to_string(::getpid()) + ".xyz";
    std::mt19937_64 rng(12);
    std::uniform_real_distribution<double> u(0, 48);
    const int n = 10000, frames = 100;
    std::vector<double> base(3 * n);
    for (double& v : base) v = u(rng);
    FILE* f = std::fopen(path.c_str(), "w");
    for (int k = 0; k < frames; ++k) {
        std::fprintf(f, "%d\nLattice=\"48.0 0.0 0.0 0.0 48.0 0.0 0.0 0.0 48.0\" Properties=species:S:1:pos:R:3 step=%d pbc=\"T T T\"\n", n, k);
        const double d = 0.01 * k;
        for (int i = 0; i < n; ++i)
            std::fprintf(f, "%-2s %15.8f %15.8f %15.8f\n", kSymbols[i % 5], base[3 * i] + d, base[3 * i + 1] - d,
                         base[3 * i + 2] + 0.5 * d);
    }
    std::fclose(f);
    return path;
}

struct Files {
    Files() : big(MakeBig()), traj(MakeTrajectory()) {}
    ~Files()
    {
        std::remove(big.c_str());
        std::remove(traj.c_str());
    }
    std::string big, traj;
};

Files& TheFiles()
{
    static Files files;
    return files;
}

BenchCore& Core()
{
    static BenchCore core;
    return core;
}

const std::string& PathOf(int which) { return which == 0 ? TheFiles().big : TheFiles().traj; }

void Parse(benchmark::State& state)
{
    const std::string& path = PathOf(int(state.range(0)));
    for (auto _ : state) {
        BenchDoc d(&Core().core, path);
        kxLineSource src(d.doc.inFile.get());
        kxStructure s;
        wxString error;
        if (!kxParseXYZ(src, s, &error)) state.SkipWithError("not read");
        benchmark::DoNotOptimize(s.frames.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * FileBytes(path));
}

void Store(benchmark::State& state)
{
    const std::string& path = PathOf(int(state.range(0)));
    kxStructure s;
    {
        BenchDoc d(&Core().core, path);
        kxLineSource src(d.doc.inFile.get());
        wxString error;
        kxParseXYZ(src, s, &error);
    }
    for (auto _ : state) {
        BenchDoc d(&Core().core, path);
        if (!kxStoreStructure(d.m, s, &Core().core)) state.SkipWithError("not stored");
        state.PauseTiming();  // the atoms are let go outside the measured part
        d.m->atoms.reset();
        d.m->steps.reset();
        state.ResumeTiming();
    }
    state.counters["atoms"] = double(s.AtomCount());
    state.counters["frames"] = double(s.frames.size());
}

// Both, as opening the file does them.
void Open(benchmark::State& state)
{
    const std::string& path = PathOf(int(state.range(0)));
    for (auto _ : state) {
        BenchDoc d(&Core().core, path);
        xmol(d.m, &d.doc, 0);
        if (!d.m->atoms || d.m->atoms->IsEmpty()) state.SkipWithError("not read");
        state.PauseTiming();
        d.m->atoms.reset();
        d.m->steps.reset();
        state.ResumeTiming();
    }
}

}  // namespace

// 0: one frame of 200,000 atoms; 1: 100 frames of 10,000 atoms.
BENCHMARK(Parse)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Store)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Open)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
