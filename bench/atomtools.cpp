// Bonds between two elements on generated structures of 10^3 to 10^6 atoms: the helper's Do_Bond
// on a structure without bonds and again with every bond already there (each pair then looks its
// bond up through its atoms), and the bond-pair dialog's Draw with its form check; the atom
// selection dialog's Make around every oxygen (distance shell inside and outside, a box of three
// axis ranges) and around one picked atom.
//
//   build/bench/bench_atomtools [--benchmark_filter=...]
#include "DocumentBench.h"
#include "view/AtomSelect.h"
#include "view/BondForms.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

namespace {

// A main window with the built-in element table and one active document whose structure is
// n atoms, silicon and oxygen alternating, at random at 0.07 atoms per cubic Angstrom.
struct World : DocumentBench {
    explicit World(int n)
    {
        const double edge = std::cbrt(n / 0.07);
        std::mt19937 gen(25);
        std::uniform_real_distribution<double> u(0.0, edge);
        for (int i = 0; i < n; ++i) {
            auto* a = new kvo_atom(i % 2 ? 8 : 14);
            a->SetPos(u(gen), u(gen), u(gen), 0);
            a->SetNum(i + 1);
            m->atoms->Append(a);
        }
        core.Get_AzTypes(doc);
    }
};

// Si-O pairs between 1.0 and 1.8 A.
void DoBond(benchmark::State& state, bool bondsPresent)
{
    World w(int(state.range(0)));
    bondL* bonds = w.m->curGStep->bonds.get();
    if (bondsPresent) w.core.helper->Do_Bond(14, 8, false, false, false, false, 2, 1.0, 1.0, 1.8, 1, nullptr, 0);
    for (auto _ : state) {
        if (!bondsPresent) {
            state.PauseTiming();
            w.core.helper->Clear_Bonds(bonds, true);
            state.ResumeTiming();
        }
        w.core.helper->Do_Bond(14, 8, false, false, false, false, 2, 1.0, 1.0, 1.8, 1, nullptr, 0);
        benchmark::DoNotOptimize(bonds->GetCount());
    }
    state.counters["bonds"] = double(bonds->GetCount());
    state.SetComplexityN(state.range(0));
}

void BM_Do_Bond_New(benchmark::State& state) { DoBond(state, false); }
void BM_Do_Bond_Present(benchmark::State& state) { DoBond(state, true); }
BENCHMARK(BM_Do_Bond_New)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_Do_Bond_Present)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond)->Complexity();

// The dialog's Draw between the two elements, the default window 0.5 to 3.0 A.
void BM_PairDraw(benchmark::State& state)
{
    World w(int(state.range(0)));
    kxBondPairForm form;
    form.fromRow = 0;
    form.toRow = 1;
    bondL* bonds = w.m->curGStep->bonds.get();
    for (auto _ : state) {
        state.PauseTiming();
        w.core.helper->Clear_Bonds(bonds, true);
        state.ResumeTiming();
        kxBondPairDraw(w.core, form, 2);
        benchmark::DoNotOptimize(bonds->GetCount());
    }
    state.counters["bonds"] = double(bonds->GetCount());
}
BENCHMARK(BM_PairDraw)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

// Make with the option Line (the same atoms each round) around every O atom, or around a picked
// atom: 0 the default shell 0.5 to 3.0 A, 1 the same shell exclusive, 2 a box 0.5 to 2.5 A along
// each axis, 3 the shell around the picked atom.
void BM_AtomSelectMake(benchmark::State& state)
{
    World w(int(state.range(0)));
    const int kind = int(state.range(1));
    kxAtomSelectForm form;
    form.option = ATOMOPT_LINE;
    form.elementRow = 1;  // O (Si comes first)
    form.exclusive = kind == 1;
    if (kind == 2) {
        form.minR = form.maxR = false;
        form.minX = form.maxX = form.minY = form.maxY = form.minZ = form.maxZ = true;
        form.maxXText = form.maxYText = form.maxZText = "2.5";
    }
    if (kind == 3) {
        form.useSelected = true;
        w.doc->pickAtom[0] = w.m->atoms->Item(0);
    }
    kxAtomRegion region;
    kxCheckAtomSelectForm(form, w.doc, w.doc->azTypes, &region);
    size_t chosen = 0;
    for (auto _ : state) {
        kxAtomSelectMake(w.core, form);
        state.PauseTiming();
        chosen = kxAtomSelection(w.m, 0, region).size();
        state.ResumeTiming();
    }
    state.counters["chosen"] = double(chosen);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_AtomSelectMake)
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // A document is a timer, which needs the library's base set up.
    wxInitializer wx;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
