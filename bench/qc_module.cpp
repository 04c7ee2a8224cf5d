// The Z-matrix the QC module measures from a bonded molecule of 10^3 to 10^5 atoms: a planar
// zig-zag chain of carbons (1.54 A bonds) with a hydrogen on every carbon, its bonds listed
// before timing. The references of every line are looked up along the bonds, so the cost should
// grow linearly.
//
//   build/bench/bench_qc_module [--benchmark_filter=...]
#include "DocumentBench.h"
#include "build/QCModuleCore.h"
#include "model/kvobond.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>

namespace {

struct World : DocumentBench {
    explicit World(int carbons)
    {
        kvo_atom* previous = nullptr;
        for (int i = 0; i < carbons; ++i) {
            const double side = (i % 2) ? 1.0 : -1.0;
            kvo_atom* carbon = nullptr;
            for (int hydrogen = 0; hydrogen < 2; ++hydrogen) {
                auto* a = new kvo_atom(hydrogen ? 1 : 6);
                a->SetPos(1.26 * i, side * (0.445 + hydrogen * 1.09), 0.0, 0);
                a->SetNum(int(m->atoms->GetCount()) + 1);
                a->SetDShow(1, 0, true);
                m->atoms->Append(a);
                if (hydrogen) Bond(carbon, a);
                else carbon = a;
            }
            if (previous) Bond(previous, carbon);
            previous = carbon;
        }
    }
    void Bond(kvo_atom* a, kvo_atom* b)
    {
        auto* bond = new kvo_bond;
        bond->SetAtomi(a);
        bond->SetAtomj(b);
        m->curGStep->bonds->Append(bond);
    }
};

void BM_Convert2ZMat(benchmark::State& state)
{
    World w(int(state.range(0)) / 2);
    for (auto _ : state) {
        const bool made = kxConvert_2_ZMat(w.m, 0);
        benchmark::DoNotOptimize(made);
    }
    state.counters["atoms"] = double(w.m->atoms->GetCount());
    state.counters["bonds"] = double(w.m->curGStep->bonds->GetCount());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Convert2ZMat)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();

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
