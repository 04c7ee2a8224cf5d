// Bond search and symmetry expansion on generated structures of 10^3 to 10^5 atoms.
//
//   build/bench/bench_geometry [--benchmark_filter=...]
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "model/mol.h"
#include "model/AddHelp.h"
#include "model/MolHelp.h"
#include "preferences/AtomPrefs.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

namespace {

// A main window with the built-in element table in a throw-away preference folder.
struct World {
    World()
    {
        char tmpl[] = "/tmp/kxbenchXXXXXX";
        dir = mkdtemp(tmpl);
        core.prefsDir = wxString(dir) + "/";
        core.atomPrefs = std::make_unique<AtomPrefs>(&core, 255, -1);
        kxSetCore(&core);
    }
    ~World()
    {
        kxSetCore(nullptr);
        std::filesystem::remove_all(dir);
    }
    std::string dir;
    kxCore core;
};

World& TheWorld()
{
    static World world;
    return world;
}

// N carbon atoms at random in a cube at the density of a liquid (0.1 atoms per cubic Angstrom).
std::unique_ptr<mol> RandomLiquid(int n)
{
    auto m = std::make_unique<mol>();
    m->InitRecord();
    auto* step = new _gstep;
    m->steps->Append(step);
    m->curGStep = step;
    m->curStep = 1;
    double edge = std::cbrt(n / 0.1);
    std::mt19937 gen(42);
    std::uniform_real_distribution<double> u(0.0, edge);
    for (int i = 0; i < n; ++i) {
        auto* a = new kvo_atom(6);
        a->SetPos(u(gen), u(gen), u(gen), 0);
        a->SetNum(i + 1);
        m->atoms->Append(a);
    }
    return m;
}

void BM_Calc_Bonds(benchmark::State& state)
{
    World& w = TheWorld();
    molhelp helper(&w.core);
    auto m = RandomLiquid(int(state.range(0)));
    for (auto _ : state) {
        helper.Clear_Bonds(m->curGStep->bonds.get(), true);
        helper.Calc_Bonds(m.get(), 1, 0, 1.01, nullptr, true, false, -1, false);
        benchmark::DoNotOptimize(m->curGStep->bonds->GetCount());
    }
    state.counters["bonds"] = double(m->curGStep->bonds->GetCount());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Calc_Bonds)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();

// The search that runs unasked as a structure opens (force 0), around its atom bound: it should
// cost about 10 ms at the bound, what the pairwise search of 50 atoms cost when that was the bound.
void BM_AutoBondSearch(benchmark::State& state)
{
    World& w = TheWorld();
    molhelp helper(&w.core);
    auto m = RandomLiquid(int(state.range(0)));
    for (auto _ : state) {
        helper.Clear_Bonds(m->curGStep->bonds.get(), true);
        helper.Calc_Bonds(m.get(), 0, 0, 1.01, nullptr, true, false, -1, false);
        benchmark::DoNotOptimize(m->curGStep->bonds->GetCount());
    }
    state.counters["bonds"] = double(m->curGStep->bonds->GetCount());
}
BENCHMARK(BM_AutoBondSearch)->Arg(50)->Arg(2000)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

// Expansion of `independent` random atoms in a group, in a cell holding ~10 A^3 per atom made.
void Expand(benchmark::State& state, int group, int multiplicity)
{
    World& w = TheWorld();
    molhelp helper(&w.core);
    int independent = int(state.range(0)) / multiplicity;
    double edge = std::cbrt(10.0 * state.range(0));
    auto cell = std::make_shared<cryst>();
    cell->SetLattice(edge, edge, edge, 90, 90, 90);
    cell->SetSpaceGroup(group);
    atomL in;
    in.DeleteContents(true);
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (int i = 0; i < independent; ++i) in.Append(new kvo_atom(6, u(gen), u(gen), u(gen)));
    atomL out;
    out.DeleteContents(true);
    for (auto _ : state) {
        cell->SetBoxshape(BOXSHAPE_CONSTANTS);
        helper.Create_AtomPos(&out, &in, cell.get(), 0.001, 0, true, false, true, false);
        benchmark::DoNotOptimize(out.GetCount());
    }
    state.counters["atoms"] = double(out.GetCount());
    state.SetComplexityN(state.range(0));
}

void BM_Create_AtomPos_P1(benchmark::State& state) { Expand(state, 1, 1); }
void BM_Create_AtomPos_Fm3m(benchmark::State& state) { Expand(state, 225, 192); }
BENCHMARK(BM_Create_AtomPos_P1)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Create_AtomPos_Fm3m)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
