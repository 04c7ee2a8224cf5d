// Reading a large generated output file line by line and parsing its numbers, as importers do.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "model/AddHelp.h"
#include "model/block_file.h"

namespace {

// A file of `lines` lines of three coordinates and three forces, made once per size.
std::string MakeFile(int lines)
{
    // The process id and the line count keep the files of two concurrent runs, and of the three
    // sizes, apart.
    std::string path = "/tmp/korvix_bench_block_file_" + std::to_string(::getpid()) + "_" + std::to_string(lines);
    if (FILE* f = std::fopen(path.c_str(), "w")) {
        for (int i = 0; i < lines; ++i)
            std::fprintf(f, "  %11.5f %11.5f %11.5f    %11.6f %11.6f %11.6f\n", i * 0.001, -i * 0.002, 3.25, 0.1, -0.2,
                         1e-3 * (i % 97));
        std::fclose(f);
    }
    return path;
}

void BM_ReadAndParse(benchmark::State& state)
{
    const int lines = static_cast<int>(state.range(0));
    const std::string path = MakeFile(lines);
    ProbeDecimalSeparator();
    char buffer[200];
    for (auto _ : state) {
        // Each round opens the file anew, so the time includes opening it as well as reading and
        // parsing.
        block_file f;
        f.ropen(path);
        // Each getline refills this one buffer; a generated line is 76 characters and its line
        // end, well within 200.
        f.SetLine(sizeof buffer, buffer);
        double sum = 0;
        while (f.getline()) {
            char* save = nullptr;
            // strtok_r cuts the line up in place, which is harmless because the next getline
            // overwrites it; the six numbers of a line give six matof calls.
            for (char* tok = strtok_r(buffer, " ", &save); tok; tok = strtok_r(nullptr, " ", &save)) sum += matof(tok);
        }
        benchmark::DoNotOptimize(sum);
    }
    // Items are lines, not numbers.
    state.SetItemsProcessed(state.iterations() * lines);
    // The file can go only after the last round, since every round reads it again.
    std::remove(path.c_str());
}
BENCHMARK(BM_ReadAndParse)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_Matof(benchmark::State& state)
{
    ProbeDecimalSeparator();
    const wxString texts[] = {"1.2345", "-0.5e-3", "1/3", "0.5+0.25", "1.0D+02", "  42  "};
    for (auto _ : state)
        for (const wxString& t : texts) benchmark::DoNotOptimize(matof(t));
    // The 6 is the number of entries in texts and has to change with them, or the rate comes out
    // wrong.
    state.SetItemsProcessed(state.iterations() * 6);
}
BENCHMARK(BM_Matof);

}  // namespace

BENCHMARK_MAIN();
