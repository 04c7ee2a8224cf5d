// The trajectory analyses on Lennard-Jones runs made by LAMMPS when the benchmark starts: an fcc
// liquid of about 10^5 atoms (two atom types) for the radial distribution function, per pair and
// "Calc It All", and one of about 2000 atoms for the angular and dihedral distributions and the
// mean-square displacement. Each run writes a few frames; the figures are per frame.
//
// Without the lmp program (Debian package lammps) the benchmark says so and measures nothing.
#include "DocumentBench.h"
#include "analysis/TrajectoryAnalysis.h"
#include "base/kxRunProgram.h"
#include "model/kvo_cryst.h"
#include "model/kvogstep.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

std::string FindLammps()
{
    for (const char* p : {"/usr/bin/lmp", "/usr/bin/lmp_serial", "/usr/local/bin/lmp"})
        if (kxIsExecutableFile(p)) return p;
    return std::string();
}

// A LAMMPS input for an LJ liquid of 4 n^2 m atoms (fcc, density 0.8442), types 1 and 2 mixed,
// run `steps` steps and dumped every `every` steps as "id type x y z" in box units of sigma.
std::string LjInput(int n, int m, int steps, int every)
{
    std::ostringstream s;
    s << "units lj\natom_style atomic\nlattice fcc 0.8442\n"
      << "region box block 0 " << n << " 0 " << n << " 0 " << m << "\n"
      << "create_box 2 box\ncreate_atoms 1 box\nset type 1 type/fraction 2 0.5 12345\n"
      << "mass * 1.0\nvelocity all create 1.44 87287 loop geom\n"
      << "pair_style lj/cut 2.5\npair_coeff * * 1.0 1.0 2.5\nneighbor 0.3 bin\n"
      << "fix 1 all nve\nthermo 0\n"
      << "dump 1 all custom " << every << " run.dump id type x y z\ndump_modify 1 sort id\n"
      << "run " << steps << "\n";
    return s.str();
}

// The frames of the dump as geometry steps of the record: Si for type 1, Li for type 2, lengths
// in sigma taken as Angstrom.
bool ReadDump(const std::string& path, DocumentBench& w)
{
    std::ifstream in(path);
    std::string line;
    int frame = -1;
    std::vector<kvo_atom*> atoms;
    double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    while (std::getline(in, line)) {
        if (line.rfind("ITEM: TIMESTEP", 0) == 0) {
            ++frame;
            if (frame > 0) {
                auto* step = new _gstep;
                w.m->steps->Append(step);
            }
        } else if (line.rfind("ITEM: NUMBER OF ATOMS", 0) == 0) {
            std::getline(in, line);
            const size_t n = std::stoul(line);
            while (atoms.size() < n) {
                auto* a = new kvo_atom(atoms.size() % 2 ? 3 : 14);
                w.m->atoms->Append(a);
                atoms.push_back(a);
            }
        } else if (line.rfind("ITEM: BOX BOUNDS", 0) == 0) {
            for (int c = 0; c < 3; ++c) {
                std::getline(in, line);
                std::sscanf(line.c_str(), "%lf %lf", &lo[c], &hi[c]);
            }
        } else if (line.rfind("ITEM: ATOMS", 0) == 0) {
            for (size_t k = 0; k < atoms.size() && std::getline(in, line); ++k) {
                int id = 0, type = 0;
                double x = 0, y = 0, z = 0;
                std::sscanf(line.c_str(), "%d %d %lf %lf %lf", &id, &type, &x, &y, &z);
                if (id < 1 || size_t(id) > atoms.size()) return false;
                kvo_atom* a = atoms[size_t(id - 1)];
                a->SetType(type == 1 ? 14 : 3);
                // LAMMPS puts atoms back into the box only when it rebuilds its neighbour lists, so
                // a frame can hold some just outside; trajectories of VASP keep every atom inside.
                // The frames are wrapped to measure that common case.
                double p[3] = {x - lo[0], y - lo[1], z - lo[2]};
                for (int c = 0; c < 3; ++c) p[c] -= (hi[c] - lo[c]) * std::floor(p[c] / (hi[c] - lo[c]));
                a->SetPos(p[0], p[1], p[2], frame);
            }
        }
    }
    if (frame < 0) return false;
    auto cell = std::make_shared<cryst>();
    cell->SetXLatt(hi[0] - lo[0]), cell->SetYLatt(hi[1] - lo[1]), cell->SetZLatt(hi[2] - lo[2]);
    cell->SetAlpha(90), cell->SetBeta(90), cell->SetGamma(90);
    cell->SetBoxshape(BOXSHAPE_CONSTANTS);
    w.m->cell = cell;
    w.core.Get_AzTypes(w.doc);
    return true;
}

// One run, made once per process and size.
struct LjRun : DocumentBench {
    LjRun(int n, int m, int steps, int every)
    {
        const std::string lmp = FindLammps();
        if (lmp.empty()) return;
        kxPrivateFolder folder("kxbench-lj");
        std::ofstream(folder.File("in.lj")) << LjInput(n, m, steps, every);
        kxRunRequest run;
        run.argv = {lmp, "-in", "in.lj", "-log", "none", "-screen", "none"};
        run.workDir = folder.Path();
        if (!kxRunProgram(run).Succeeded()) return;
        ok = ReadDump(folder.File("run.dump"), *this);
    }
    kxTrajSource Source() { return kxTrajSourceOf(&core, doc, m); }
    int Frames() const { return int(m->steps->GetCount()); }
    bool ok = false;
};

LjRun& Big()
{
    static LjRun run(30, 28, 20, 10);  // 100800 atoms, 3 frames
    return run;
}
LjRun& Small()
{
    static LjRun run(8, 8, 40, 10);  // 2048 atoms, 5 frames
    return run;
}

void PerFrame(benchmark::State& state, LjRun& run)
{
    state.counters["atoms"] = double(run.m->atoms->GetCount());
    // The time of one frame (an inverted rate of frames, shown with its unit).
    state.counters["per_frame"] = benchmark::Counter(run.Frames(), benchmark::Counter::kIsIterationInvariantRate |
                                                                       benchmark::Counter::kInvert);
}

bool Skip(benchmark::State& state, LjRun& run)
{
    if (run.ok) return false;
    state.SkipWithError(FindLammps().empty() ? "lmp not found (Debian package lammps): nothing measured"
                                             : "the LAMMPS run failed: nothing measured");
    return true;
}

// A refused calculation measures nothing; a computed one shows how much it counted.
bool Refused(benchmark::State& state, const kxAnalysisResult& r)
{
    if (!r.Refused()) {
        double counted = 0;
        for (double h : r.histogram) counted += h;
        state.counters["counted"] = counted;
        return false;
    }
    state.SkipWithError((std::string("refused: ") + r.message.ToStdString()).c_str());
    return true;
}

// The counting of the radial histograms as the arguments ask: threads (0: as many as pay) and
// vector width (0: the widest the processor has, 2: two doubles). The time is the wall time, the
// threads' work included.
void Tune(benchmark::State& state)
{
    kxRdfTuning t;
    t.threads = int(state.range(0));
    t.vectorWidth = int(state.range(1));
    kxSetRdfTuning(t);
    state.SetLabel((t.threads ? std::to_string(t.threads) + " thread(s)" : std::string("threads as they pay")) +
                   (t.vectorWidth == 2 ? ", 2 doubles wide" : ", widest vectors"));
}

// Processor seconds of the whole process (every thread) so far.
double ProcessSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

// Runs the calculation for every iteration and tells, besides the wall time, the processor time
// of all threads per frame: on a busy machine the threads wait for cores, and that figure shows
// the work that remains.
template <class Calc>
void TimeFrames(benchmark::State& state, LjRun& run, Calc calc)
{
    const double before = ProcessSeconds();
    for (auto _ : state) benchmark::DoNotOptimize(calc());
    const double used = ProcessSeconds() - before;
    state.counters["cpu_per_frame"] = used / double(state.iterations() * run.Frames());
}

void RdfArgs(benchmark::internal::Benchmark* b)
{
    b->Args({1, 2})->Args({1, 0})->Args({2, 0})->Args({0, 0});
    b->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
}

void BM_RdfPairPerFrame(benchmark::State& state)
{
    LjRun& run = Big();
    if (Skip(state, run)) return;
    Tune(state);
    kxRdfForm form;
    form.maxDist = "2.5";
    form.bins = "250";
    form.stop = std::to_string(run.Frames());
    form.rowA = 0;
    form.rowB = 1;
    const kxTrajSource src = run.Source();
    if (Refused(state, kxMakeRDF(form, src))) return;
    TimeFrames(state, run, [&] { return kxMakeRDF(form, src); });
    PerFrame(state, run);
}
BENCHMARK(BM_RdfPairPerFrame)->Apply(RdfArgs);

void BM_RdfAllPerFrame(benchmark::State& state)
{
    LjRun& run = Big();
    if (Skip(state, run)) return;
    Tune(state);
    kxRdfForm form;
    form.maxDist = "2.5";
    form.bins = "250";
    form.stop = std::to_string(run.Frames());
    const kxTrajSource src = run.Source();
    if (Refused(state, kxMakeAllRDF(form, src))) return;
    TimeFrames(state, run, [&] { return kxMakeAllRDF(form, src); });
    PerFrame(state, run);
}
BENCHMARK(BM_RdfAllPerFrame)->Apply(RdfArgs);

void BM_AdfDdfMsd(benchmark::State& state)
{
    LjRun& run = Small();
    if (Skip(state, run)) return;
    kxAngleForm angles;
    angles.maxDist = "1.5";
    angles.bins = "180";
    angles.stop = std::to_string(run.Frames());
    angles.rowA = angles.rowB = angles.rowC = angles.rowD = 0;
    kxMsdForm msd;
    msd.stop = angles.stop;
    const kxTrajSource src = run.Source();
    const int which = int(state.range(0));
    if (which == 0 && Refused(state, kxMakeADF(angles, src))) return;
    for (auto _ : state) {
        if (which == 0) benchmark::DoNotOptimize(kxMakeADF(angles, src));
        if (which == 1) benchmark::DoNotOptimize(kxMakeDDF(angles, src));
        if (which == 2) benchmark::DoNotOptimize(kxMakeAllMSD(msd, src));
    }
    state.SetLabel(which == 0 ? "ADF" : which == 1 ? "DDF" : "MSD all");
    PerFrame(state, run);
}
BENCHMARK(BM_AdfDdfMsd)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
