// Speed of the VASP readers on generated files (nothing is committed):
//   - a CHGCAR with a 200^3 grid (about 145 MB), reported as MB/s;
//   - an OUTCAR of a long relaxation (about 120 MB), next to the time of just reading its lines;
//   - a vasprun.xml of about 190 MB.
// Run: build/bench/bench_VaspFilesBench
#include "import/VaspFiles.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

using namespace vaspfile;

namespace {

// The writers and the clean-up in main both build their paths here, so a file is removed under the
// name it was written with.
std::string TempPath(const char* name)
{
    return (std::filesystem::temp_directory_path() / (std::string("korvix-bench-") + name)).string();
}

// The counts, 4 Si and 4 O, must add up to the eight coordinate lines, since the grid header
// follows directly after them in the CHGCAR.
const char* kPoscar =
    "generated\n   1.0\n    10.0 0.0 0.0\n    0.0 10.0 0.0\n    0.0 0.0 10.0\n   Si   O\n     4     4\nDirect\n"
    "  0.0 0.0 0.0\n  0.5 0.5 0.0\n  0.5 0.0 0.5\n  0.0 0.5 0.5\n"
    "  0.25 0.25 0.25\n  0.75 0.75 0.25\n  0.75 0.25 0.75\n  0.25 0.75 0.75\n";

// Fortran E17.11 as VASP writes it.
void FortranE(char* out, double v)
{
    char tmp[40];
    // Formatting the absolute value keeps every digit at a fixed place: tmp[0] is the leading
    // digit, tmp[2] to tmp[11] the decimals and tmp + 13 the signed exponent.
    std::snprintf(tmp, sizeof tmp, "%.10E", v < 0 ? -v : v);  // d.ddddddddddE+xx
    // The mantissa starts after the point here, so the point moves one place left and the exponent
    // rises by one: 5.0 is 5.0000000000E+00 in tmp and becomes 0.50000000000E+01.
    int e = std::atoi(tmp + 13) + 1;
    char mant[12];
    mant[0] = tmp[0];
    for (int i = 0; i < 10; ++i) mant[i + 1] = tmp[2 + i];
    mant[11] = 0;
    // Zero has no leading digit to shift, so the added one is taken back and it prints with
    // exponent +00.
    if (v == 0) e = 0;
    // The minus sign takes the place of the leading zero, so both forms are 18 characters wide
    // with a two-digit exponent: -2.5 gives " -.25000000000E+01". The bound of 20 means the
    // caller's buffer must hold at least that many characters.
    std::snprintf(out, 20, v < 0 ? " -.%sE%+03d" : " 0.%sE%+03d", mant, e);
}

const std::string& ChgcarFile()
{
    static std::string path;
    // The file is written on the first call only; both CHGCAR benchmarks, and every repeat the
    // library makes of them, then share it. The path is static, so the returned reference stays
    // valid.
    if (!path.empty()) return path;
    path = TempPath("CHGCAR");
    FILE* f = std::fopen(path.c_str(), "w");
    std::fputs(kPoscar, f);
    const int n = 200;
    std::fprintf(f, "\n  %d  %d  %d\n", n, n, n);
    std::mt19937 rng(1);
    // With mean 5 and deviation 3 about one value in twenty is negative, so both number forms
    // occur in the grid.
    std::normal_distribution<double> d(5.0, 3.0);
    char buf[24];
    long total = long(n) * n * n;
    for (long i = 0; i < total; ++i) {
        FortranE(buf, d(rng));
        std::fputs(buf, f);
        // Five values go on a line. 200^3 divides by five, so the last grid line is closed and the
        // augmentation text starts on a line of its own; an edge length whose cube does not divide
        // by five would need an extra line end.
        if (i % 5 == 4) std::fputc('\n', f);
    }
    std::fputs("augmentation occupancies   1   4\n  0.1 0.2 0.3 0.4\n", f);
    std::fclose(f);
    return path;
}

const std::string& OutcarFile()
{
    static std::string path;
    if (!path.empty()) return path;
    path = TempPath("OUTCAR");
    FILE* f = std::fopen(path.c_str(), "w");
    // This count goes into the NIONS header and also sets the number of position and force rows in
    // each step, so the two agree.
    const int natoms = 64;
    std::fprintf(f, " vasp.6.3.2 27Jun22 (build Jul 19 2022 13:36:42) complex\n POTCAR:    PAW_PBE Si 05Jan2001\n"
                    " POTCAR:    PAW_PBE Si 05Jan2001\n   TITEL  = PAW_PBE Si 05Jan2001\n"
                    "   number of dos      NEDOS =    301   number of ions     NIONS =     %d\n"
                    "   ions per type =              %d\n",
                 natoms, natoms);
    std::mt19937 rng(2);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int step = 1; step <= 1500; ++step) {
        std::fprintf(f, "--------------------------------------- Iteration %6d(   1)  ---------------------------------------\n",
                     step);
        // Every SCF cycle prints energies too, with the same figures each time. The reader thus
        // meets twelve such blocks per step before the closing energy.
        for (int scf = 0; scf < 12; ++scf) {
            std::fprintf(f, "    POTLOK:  cpu time    0.0193: real time    0.0193\n"
                            "    SETDIJ:  cpu time    0.0035: real time    0.0035\n"
                            "    EDDAV:  cpu time    0.1201: real time    0.1203\n"
                            "    DOS:  cpu time    0.0011: real time    0.0011\n"
                            "    --------------------------------------------\n"
                            "      LOOP:  cpu time    0.1592: real time    0.1596\n\n"
                            " eigenvalue-minimisations  :   192\n"
                            " total energy-change (2. order) :-0.1234567E-03  (-0.3456789E-05)\n"
                            " number of electron     256.0000000 magnetization       0.0000000\n\n"
                            "  free energy    TOTEN  =      -345.12345678 eV\n\n"
                            "  energy without entropy =     -345.12345678  energy(sigma->0) =     -345.12345678\n\n");
        }
        // The eigenvalues of each k-point, as a run with NWRITE = 2 prints them every step.
        std::fputs(" spin component 1\n\n", f);
        // These tables make up most of the file: 20 k-points of 100 bands at 33 bytes a line are
        // about 66 kB per step, or some 99 MB over 1500 steps.
        for (int k = 1; k <= 20; ++k) {
            std::fprintf(f, " k-point %5d :       0.0000    0.0000    0.0000\n  band No.  band energies     occupation \n", k);
            // Bands 1 to 59 are filled with 2.0 and the rest are empty.
            for (int b = 1; b <= 100; ++b) std::fprintf(f, "  %5d %11.4f %12.5f\n", b, -10 + 0.2 * b, b < 60 ? 2.0 : 0.0);
            std::fputs("\n", f);
        }
        std::fputs("      direct lattice vectors                 reciprocal lattice vectors\n", f);
        // The left three columns are the 10 A cubic cell and the right three its reciprocal, 1/10
        // on the diagonal.
        for (int i = 0; i < 3; ++i)
            std::fprintf(f, "    %12.9f %12.9f %12.9f    %12.9f %12.9f %12.9f\n", i == 0 ? 10.0 : 0.0,
                         i == 1 ? 10.0 : 0.0, i == 2 ? 10.0 : 0.0, i == 0 ? 0.1 : 0.0, i == 1 ? 0.1 : 0.0,
                         i == 2 ? 0.1 : 0.0);
        std::fputs(" POSITION                                       TOTAL-FORCE (eV/Angst)\n"
                   " -----------------------------------------------------------------------------------\n",
                   f);
        // u runs from -1 to 1, so positions fall between 0 and 10, inside the cell, and force
        // components between -1 and 1.
        for (int a = 0; a < natoms; ++a)
            std::fprintf(f, " %12.5f %12.5f %12.5f   %13.6f %13.6f %13.6f\n", 5 + 5 * u(rng), 5 + 5 * u(rng),
                         5 + 5 * u(rng), u(rng), u(rng), u(rng));
        std::fputs(" -----------------------------------------------------------------------------------\n\n"
                   "  FREE ENERGIE OF THE ION-ELECTRON SYSTEM (eV)\n  ---------------------------------------------------\n",
                   f);
        // The closing energy is spelled with two blanks in "free  energy", unlike the SCF line
        // above, so keep the spacing when editing either. It falls by 0.0001 per step, from
        // -345.0001 to -345.15, which makes each step's value distinct.
        std::fprintf(f, "  free  energy   TOTEN  =      %14.8f eV\n\n  energy  without entropy=  %14.8f  energy(sigma->0) =  %14.8f\n\n",
                     -345.0 - step * 1e-4, -345.0 - step * 1e-4, -345.0 - step * 1e-4);
    }
    std::fclose(f);
    return path;
}

const std::string& VasprunFile()
{
    static std::string path;
    if (!path.empty()) return path;
    path = TempPath("vasprun.xml");
    FILE* f = std::fopen(path.c_str(), "w");
    const int natoms = 128;
    std::fputs("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<modeling>\n <generator>\n"
               "  <i name=\"program\" type=\"string\">vasp </i>\n </generator>\n <atominfo>\n",
               f);
    std::fprintf(f, "  <atoms>%8d </atoms>\n  <array name=\"atoms\" >\n   <set>\n", natoms);
    for (int a = 0; a < natoms; ++a) std::fputs("    <rc><c>Si</c><c>   1</c></rc>\n", f);
    std::fputs("   </set>\n  </array>\n </atominfo>\n", f);
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(0, 1);
    // The positions and forces dominate the size: 128 lines of 64 bytes and 128 of 63 come to
    // about 16 kB per step, or some 163 MB over 10,000 steps.
    for (int step = 0; step < 10000; ++step) {
        std::fputs(" <calculation>\n", f);
        // The energy names inside an scstep are the same as those of the final energy block, so
        // only the nesting tells the ten SCF entries from the result of the step.
        for (int scf = 0; scf < 10; ++scf)
            std::fputs("  <scstep>\n   <energy>\n    <i name=\"e_fr_energy\">   -345.12345678 </i>\n"
                       "    <i name=\"e_wo_entrp\">   -345.12345678 </i>\n    <i name=\"e_0_energy\">   -345.12345678 </i>\n"
                       "   </energy>\n  </scstep>\n",
                       f);
        std::fputs("  <structure>\n   <crystal>\n    <varray name=\"basis\" >\n"
                   "     <v>      10.00000000       0.00000000       0.00000000 </v>\n"
                   "     <v>       0.00000000      10.00000000       0.00000000 </v>\n"
                   "     <v>       0.00000000       0.00000000      10.00000000 </v>\n    </varray>\n   </crystal>\n"
                   "   <varray name=\"positions\" >\n",
                   f);
        // Positions are fractions of the cell between 0 and 1; the forces below are shifted by 0.5
        // so that they take both signs.
        for (int a = 0; a < natoms; ++a)
            std::fprintf(f, "    <v> %16.8f %16.8f %16.8f </v>\n", u(rng), u(rng), u(rng));
        std::fputs("   </varray>\n  </structure>\n  <varray name=\"forces\" >\n", f);
        for (int a = 0; a < natoms; ++a)
            std::fprintf(f, "   <v> %16.8f %16.8f %16.8f </v>\n", u(rng) - 0.5, u(rng) - 0.5, u(rng) - 0.5);
        std::fputs("  </varray>\n  <energy>\n   <i name=\"e_fr_energy\">   -345.12345678 </i>\n"
                   "   <i name=\"e_wo_entrp\">   -345.12345678 </i>\n   <i name=\"e_0_energy\">   -345.12345678 </i>\n"
                   "  </energy>\n </calculation>\n",
                   f);
    }
    std::fputs("</modeling>\n", f);
    std::fclose(f);
    return path;
}

void SetBytes(benchmark::State& state, size_t bytes)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
    state.counters["MB"] = double(bytes) / 1e6;
}

// Reading the bytes of a file and nothing else: the yardstick for the OUTCAR reader.
void BM_TouchBytes(benchmark::State& state, const std::string& (*file)())
{
    // The generator runs before the timed loop, so writing the file is not counted even when this
    // is its first use.
    const std::string& path = file();
    size_t bytes = 0;
    for (auto _ : state) {
        TextBuffer buf;
        std::string err;
        buf.Open(path, err);
        std::string_view v = buf.View();
        unsigned long sum = 0;
        // One byte in every 64, the usual cache line, is enough to bring all the pages of the file
        // in without the cost of adding up every byte.
        for (size_t i = 0; i < v.size(); i += 64) sum += static_cast<unsigned char>(v[i]);
        // memchr over every line end, as the line reader does
        size_t lines = 0;
        // The step past each line end keeps memchr from finding the same one again, and the length
        // shrinks with it. After a final line end the length is 0, memchr returns null and the
        // loop stops.
        for (const char* p = v.data(); (p = static_cast<const char*>(std::memchr(p, '\n', size_t(v.data() + v.size() - p))));
             ++p)
            ++lines;
        // Using both results keeps the compiler from dropping the two loops.
        benchmark::DoNotOptimize(sum + lines);
        bytes = v.size();
    }
    SetBytes(state, bytes);
}

void BM_Chgcar(benchmark::State& state)
{
    const std::string& path = ChgcarFile();
    size_t bytes = 0;
    for (auto _ : state) {
        // The buffer, like the parsed result, is made anew in each pass, so opening and releasing
        // the file belong to the measured time.
        TextBuffer buf;
        std::string err;
        buf.Open(path, err);
        Volumetric v;
        // As the importer reads it: the grid from the file in pieces.
        if (!ParseVolumetric(buf, v, err)) state.SkipWithError(err.c_str());
        benchmark::DoNotOptimize(v.sets.data());
        bytes = buf.View().size();
    }
    SetBytes(state, bytes);
}

// The same grid read through the file's mapping, its pages let go behind the reader: what reading
// in pieces saves.
void BM_ChgcarThroughMapping(benchmark::State& state)
{
    const std::string& path = ChgcarFile();
    size_t bytes = 0;
    for (auto _ : state) {
        TextBuffer buf;
        std::string err;
        buf.Open(path, err);
        Volumetric v;
        // This overload takes the text view instead of the buffer. The callback receives how far
        // the parser has come and hands it to Forget, which is the one difference from BM_Chgcar.
        if (!ParseVolumetric(buf.View(), v, err, [&buf](size_t done) { buf.Forget(done); }))
            state.SkipWithError(err.c_str());
        benchmark::DoNotOptimize(v.sets.data());
        bytes = buf.View().size();
    }
    SetBytes(state, bytes);
}

void BM_Outcar(benchmark::State& state)
{
    const std::string& path = OutcarFile();
    size_t bytes = 0;
    for (auto _ : state) {
        TextBuffer buf;
        std::string err;
        buf.Open(path, err);
        // A new Outcar per pass keeps the steps of one read from mixing with those of the next.
        Outcar o;
        if (!ParseOutcar(buf.View(), o, err)) state.SkipWithError(err.c_str());
        benchmark::DoNotOptimize(o.steps.data());
        bytes = buf.View().size();
    }
    SetBytes(state, bytes);
}

void BM_Vasprun(benchmark::State& state)
{
    const std::string& path = VasprunFile();
    size_t bytes = 0;
    for (auto _ : state) {
        TextBuffer buf;
        std::string err;
        buf.Open(path, err);
        Vasprun r;
        // A parse failure marks the benchmark as failed with the parser's own message, so a broken
        // read is not reported as a fast one.
        if (!ParseVasprun(buf.View(), r, err)) state.SkipWithError(err.c_str());
        benchmark::DoNotOptimize(r.steps.data());
        bytes = buf.View().size();
    }
    SetBytes(state, bytes);
}

}  // namespace

BENCHMARK(BM_Chgcar)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ChgcarThroughMapping)->Unit(benchmark::kMillisecond)->MinTime(2.0);
// The generator is passed as a function and called inside the benchmark. This yardstick reads the
// same OUTCAR as BM_Outcar, so their MB/s can be compared directly.
BENCHMARK_CAPTURE(BM_TouchBytes, outcar, OutcarFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Outcar)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Vasprun)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The generated files serve several benchmarks and can only be removed once all have run, which is
// why there is a main here in place of BENCHMARK_MAIN.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A filtered run may not have written all three files; remove then just returns an error,
    // which is ignored.
    std::remove(TempPath("CHGCAR").c_str());
    std::remove(TempPath("OUTCAR").c_str());
    std::remove(TempPath("vasprun.xml").c_str());
    return 0;
}
