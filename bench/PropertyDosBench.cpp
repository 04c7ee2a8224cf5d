// Speed of the DOSCAR reader on a generated spin-polarised, lm-resolved file of about 200 MB
// (nothing is committed), next to the time of just reading the file's bytes and finding its
// line ends. KORVIX_BENCH_DOSCAR names a DOSCAR to read instead (bench/doscar_read.sh writes one
// and puts the figure next to cat's).
// Run: build/bench/bench_PropertyDosBench
#include "plot/PropertyModel.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

const int kNedos = 3001;
const int kAtoms = 290;

const std::string& DoscarFile()
{
    static std::string path;
    if (!path.empty()) return path;
    if (const char* given = std::getenv("KORVIX_BENCH_DOSCAR")) return path = given;
    path = (std::filesystem::temp_directory_path() / "korvix-bench-DOSCAR").string();
    FILE* f = std::fopen(path.c_str(), "w");
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(0.0, 2.0);
    std::fprintf(f, "%4d%4d   1   0\n  0.1E+02  0.3E-09\n  1.0E-004\n  CAR\n generated\n", kAtoms, kAtoms);
    const char* head = "     20.00000000    -20.00000000   3001      4.50000000      1.00000000\n";
    std::fputs(head, f);
    for (int i = 0; i < kNedos; ++i)
        std::fprintf(f, " %9.3f  %.4E  %.4E  %.4E  %.4E\n", -20.0 + 40.0 * i / kNedos, u(rng), u(rng), u(rng), u(rng));
    for (int a = 0; a < kAtoms; ++a) {
        std::fputs(head, f);
        for (int i = 0; i < kNedos; ++i) {
            std::fprintf(f, " %9.3f", -20.0 + 40.0 * i / kNedos);
            for (int c = 0; c < 18; ++c) std::fprintf(f, "  %.4E", u(rng));
            std::fputc('\n', f);
        }
    }
    std::fclose(f);
    return path;
}

void SetBytes(benchmark::State& state, size_t bytes)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
    state.counters["MB"] = double(bytes) / 1e6;
}

void BM_TouchBytes(benchmark::State& state)
{
    const std::string& path = DoscarFile();
    size_t bytes = 0;
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        size_t lines = 0;
        for (const char* p = text.data(); (p = static_cast<const char*>(
                                               std::memchr(p, '\n', size_t(text.data() + text.size() - p))));
             ++p)
            ++lines;
        benchmark::DoNotOptimize(lines);
        bytes = text.size();
    }
    SetBytes(state, bytes);
}

void BM_Doscar(benchmark::State& state)
{
    const std::string& path = DoscarFile();
    for (auto _ : state) {
        kxPropertyModel model(nullptr, nullptr);
        if (!model.Add_Property(path, wxArrayString(), FMT_VASP_DOSCAR) || model.PageCount() != 2)
            state.SkipWithError("the file did not read as two pages");
        benchmark::DoNotOptimize(model.pages.data());
    }
    SetBytes(state, size_t(std::filesystem::file_size(path)));
}

}  // namespace

BENCHMARK(BM_TouchBytes)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Doscar)->Unit(benchmark::kMillisecond)->MinTime(2.0);
// The first read of a program that has read nothing before: its curves take memory the process
// never had (run alone, in a fresh process, for that).
BENCHMARK(BM_Doscar)->Name("BM_DoscarFirstRead")->Unit(benchmark::kMillisecond)->Iterations(1);
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!std::getenv("KORVIX_BENCH_DOSCAR"))
        std::remove((std::filesystem::temp_directory_path() / "korvix-bench-DOSCAR").c_str());
    return 0;
}
