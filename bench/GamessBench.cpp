// Reading a large GAMESS-US optimisation output into a structure record, as the document does:
// per cycle a geometry block, an SCF table, the energy and the populations of 200 atoms, and an
// orbital printout at the end. The figure that matters is the bytes per second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "ReaderBench.h"
#include "import/Gamess_us.h"

namespace {

// The number of cycles sets the length of the file, while the orbital printout at the end has a
// fixed size. The cycle count is also part of the name, so each benchmark argument gets its own
// file.
std::string MakeOutput(int atoms, int cycles)
{
    std::string path = "/tmp/korvix_bench_gamess_" + std::to_string(::getpid()) + "_" + std::to_string(cycles) + ".log";
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return path;
    const int basis = 400, orbitals = 300;
    std::fprintf(f, " ----- GAMESS execution script\n NUMBER OF CARTESIAN GAUSSIAN BASIS FUNCTIONS = %d\n", basis);
    std::fprintf(f, " SYMMETRIES FOR INITIAL GUESS ORBITALS FOLLOW.\n     5 ORBITALS ARE OCCUPIED\n");
    // Eight orbitals go on a line, and the test on the last one closes a short line: 300 orbitals
    // make 37 full lines and one of four.
    for (int j = 1; j <= orbitals; ++j) std::fprintf(f, "%6d=A %s", j, j % 8 == 0 || j == orbitals ? "\n" : "  ");
    std::fprintf(f, " ...... END OF INITIAL ORBITAL SELECTION ......\n\n");
    for (int c = 0; c < cycles; ++c) {
        std::fprintf(f, " NSERCH:  %d\n COORDINATES OF ALL ATOMS ARE (ANGS)\n   ATOM   CHARGE       X              Y              Z\n", c);
        std::fprintf(f, " ------------------------------------------------------------\n");
        // Every third atom is a carbon, starting with the first, which makes 67 C and 133 H of
        // 200. Only y depends on the cycle, moving by 0.01 each time, so successive geometries
        // differ.
        for (int a = 0; a < atoms; ++a)
            std::fprintf(f, " %-10s%5.1f%15.10f%15.10f%15.10f\n", a % 3 ? "H" : "C", a % 3 ? 1.0 : 6.0, 0.1 * a,
                         0.01 * c - 0.2 * a, 1.5 + 0.001 * a);
        std::fprintf(f, "\n ITER EX DEM     TOTAL ENERGY        E CHANGE  DENSITY CHANGE    DIIS ERROR\n");
        for (int i = 1; i <= 15; ++i)
            std::fprintf(f, "  %2d  0  0   %16.10f %16.10f   %.9f   %.9f\n", i, -1000.0 - 0.01 * i, -0.01, 0.001 / i, 0.0);
        // The final energy lies below the whole SCF table, which ends at -1000.15, and falls by
        // 0.001 per cycle, so each step has an energy of its own.
        std::fprintf(f, "\n                       TOTAL ENERGY =    %16.10f\n\n", -1000.2 - 0.001 * c);
        std::fprintf(f, "          TOTAL MULLIKEN AND LOWDIN ATOMIC POPULATIONS\n       ATOM         MULL.POP.    CHARGE          LOW.POP.     CHARGE\n");
        for (int a = 0; a < atoms; ++a)
            std::fprintf(f, "  %3d %-10s%12.6f%12.6f%16.6f%12.6f\n", a + 1, a % 3 ? "H" : "C", 1.0, 0.01 * (a % 7), 1.0, 0.0);
        std::fprintf(f, "\n");
    }
    std::fprintf(f, "          ------------\n          EIGENVECTORS\n          ------------\n\n");
    // Orbitals are printed in blocks of five columns, each block repeating all the basis rows: 300
    // orbitals over 400 functions give 60 blocks and 24,000 rows. The bound on first + k in the
    // loops below keeps a last block narrower when the count is not a multiple of five.
    for (int first = 0; first < orbitals; first += 5) {
        std::fprintf(f, "                  ");
        for (int k = 0; k < 5 && first + k < orbitals; ++k) std::fprintf(f, "%11d", first + k + 1);
        std::fprintf(f, "\n                  ");
        for (int k = 0; k < 5 && first + k < orbitals; ++k) std::fprintf(f, "%11.4f", -1.0 + 0.01 * (first + k));
        std::fprintf(f, "\n                      A\n");
        for (int r = 0; r < basis; ++r) {
            // Five functions share an atom number, one S followed by four X: r = 7 is printed as
            // row 8, atom 2, X.
            std::fprintf(f, "%5d  C%4d  %-4s", r + 1, r / 5 + 1, r % 5 ? "X" : "S");
            for (int k = 0; k < 5 && first + k < orbitals; ++k) std::fprintf(f, "%11.6f", 0.001 * (r - k));
            std::fprintf(f, "\n");
        }
        std::fprintf(f, "\n");
    }
    std::fclose(f);
    return path;
}

void BM_GamessUSOutput(benchmark::State& state)
{
    const std::string path = MakeOutput(200, int(state.range(0)));
    const long long bytes = FileBytes(path);
    BenchCore world;
    size_t steps = 0;
    for (auto _ : state) {
        // Each pass gets a new document, because the reader fills the record it is given; opening
        // the file is therefore part of the measured time.
        auto doc = std::make_unique<BenchDoc>(&world.core, path);
        mol* m = doc->m;
        // Constructing the reader does the whole read: no other method is called, and the steps
        // and orbital sets are taken from the record straight afterwards.
        GamessUS reader(m, &doc->doc, 0);
        steps = m->steps->GetCount();
        benchmark::DoNotOptimize(m->orbitalSets.GetCount());
        // Letting the document go is not part of reading it.
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["MB"] = double(bytes) / 1e6;
    state.counters["steps"] = double(steps);
    std::remove(path.c_str());
}
BENCHMARK(BM_GamessUSOutput)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
