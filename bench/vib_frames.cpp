// The 21 frames of one vibration mode (20 steps, maximum amplitude 0.5 A, so both passes run) on a
// generated block of 10^3 and 10^4 water-like atoms (O and H on a grid of 0.95 A, every position
// rattled by up to 0.05 A), every atom moving along its own random vector, with the bonds of
// frame 0 searched and given to every frame.
//
//   build/bench/bench_vib_frames [--benchmark_filter=...]
#include "analysis/VibFrames.h"
#include "DocumentBench.h"
#include "model/kvorecords.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <cmath>
#include <random>

namespace {

struct World : DocumentBench {
    explicit World(int n)
    {
        const int side = int(std::ceil(std::cbrt(double(n))));
        std::mt19937 gen(55);
        std::uniform_real_distribution<double> u(-0.05, 0.05);
        auto* set = new _freq_set;
        set->q[0] = 1.0;
        auto* mode = new _freqinfo;
        mode->freq = 1600;
        int made = 0;
        for (int i = 0; i < side && made < n; ++i)
            for (int j = 0; j < side && made < n; ++j)
                for (int k = 0; k < side && made < n; ++k, ++made) {
                    auto* a = new kvo_atom(made % 3 ? 1 : 8);
                    a->SetPos(0.95 * i + u(gen), 0.95 * j + u(gen), 0.95 * k + u(gen), 0);
                    a->SetNum(made + 1);
                    m->atoms->Append(a);
                    mode->disp.Append(new veca(u(gen), u(gen), u(gen)));
                }
        set->modes.Append(mode);
        m->freqSets.Append(set);
        m->vibAtoms = m->atoms;
        m->nVib = 1;
        m->hasVibrations = true;
    }
};

void BM_VibFramesOfAMode(benchmark::State& state)
{
    World w(int(state.range(0)));
    size_t bonds = 0;
    for (auto _ : state) {
        VibFrames::build(w.m, w.core.helper.get(), 1, 21, 1.0, 0.5, 0, 0);
        bonds = w.m->curFreq->animSteps->Item(0)->extraBonds->GetCount();
    }
    state.counters["bonds per frame"] = double(bonds);
}
BENCHMARK(BM_VibFramesOfAMode)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    wxInitializer wx;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
