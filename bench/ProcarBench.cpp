// Reading a generated PROCAR of about 1 GB (KORVIX_BENCH_PROCAR_MB sets another size; nothing is
// committed, the file goes to the temporary folder and is removed afterwards): the time, and the
// memory the k-point records take, next to the file's size. The records keep the projections as
// floats, so they must take well under the file.
// Run: build/bench/bench_ProcarBench
#include "plot/Procar.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

const int kBands = 96;
const int kIons = 32;

// Resident memory of the process in bytes.
double Resident()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE));
}

struct ProcarFile {
    ProcarFile()
    {
        const char* mb = std::getenv("KORVIX_BENCH_PROCAR_MB");
        const double target = (mb ? std::atof(mb) : 1024.0) * 1024 * 1024;
        path = (std::filesystem::temp_directory_path() / "korvix-bench-PROCAR").string();
        FILE* f = std::fopen(path.c_str(), "w");
        std::vector<char> buffer(1 << 22);
        std::setvbuf(f, buffer.data(), _IOFBF, buffer.size());
        // One k-point's bands, written again for every k-point under its own header.
        std::string bands;
        char line[256];
        for (int b = 0; b < kBands; ++b) {
            std::snprintf(line, sizeof line, "band %3d # energy %13.8f # occ.  1.00000000\n \n", b + 1, -20.0 + 0.3 * b);
            bands += line;
            bands += "ion      s     py     pz     px    dxy    dyz    dz2    dxz    dx2    tot\n";
            for (int i = 0; i < kIons; ++i) {
                const double s = 0.001 * ((b * 7 + i * 3) % 500);
                std::snprintf(line, sizeof line, "%3d  %5.3f  %5.3f  %5.3f  %5.3f  %5.3f  %5.3f  %5.3f  %5.3f  %5.3f  %5.3f\n",
                              i + 1, s, s / 2, s / 3, s / 4, s / 5, s / 6, s / 7, s / 8, s / 9, s * 2.9);
                bands += line;
            }
            bands += "tot  0.000  0.000  0.000  0.000  0.000  0.000  0.000  0.000  0.000  0.000\n \n";
        }
        kpoints = int(target / double(bands.size() + 100)) + 1;
        std::fprintf(f, "PROCAR lm decomposed\n# of k-points:  %d         # of bands:  %d         # of ions:  %d\n\n",
                     kpoints, kBands, kIons);
        for (int k = 0; k < kpoints; ++k) {
            std::fprintf(f, " k-point %5d :    %10.8f %10.8f %10.8f     weight = 0.00100000\n\n", k + 1,
                         0.5 * k / kpoints, 0.0, 0.0);
            std::fwrite(bands.data(), 1, bands.size(), f);
        }
        std::fclose(f);
        bytes = double(std::filesystem::file_size(path));
    }
    ~ProcarFile() { std::filesystem::remove(path); }
    std::string path;
    int kpoints = 0;
    double bytes = 0;
};

void BM_ReadProcar(benchmark::State& state)
{
    static ProcarFile file;
    for (auto _ : state) {
        const double before = Resident();
        std::vector<_PROCAR_VASP_KPOINT> records;
        kxReadProcar(wxString::FromUTF8(file.path), records);
        const double taken = Resident() - before;
        state.counters["file_MB"] = file.bytes / 1048576;
        state.counters["records_MB"] = taken / 1048576;
        state.counters["records_per_file"] = taken / file.bytes;
        state.counters["kpoints"] = double(records.size());
        benchmark::DoNotOptimize(records.data());
    }
}
BENCHMARK(BM_ReadProcar)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
