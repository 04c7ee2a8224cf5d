// Random occupation of a unit cell of 10^3 to 10^4 atoms: half in unlabelled sites of occupation
// 0.5 with three copies each, half in labelled pairs sharing a place (0.5 each) spread over a few
// labels, so that the place test runs for every labelled draw.
//
//   build/bench/bench_occupation [--benchmark_filter=...]
#include "base/Random.h"
#include "build/OccupationCore.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

void FillCell(atomL& list, int n)
{
    std::mt19937 gen(11);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    int num = 0;
    // Unlabelled sites: one atom and three copies.
    while (num < n / 2) {
        const int parent = ++num;
        auto* a = new kvo_atom(8, u(gen), u(gen), u(gen));
        a->SetNum(parent);
        a->SetParentNum(-1);
        a->SetOccupation(0.5);
        list.Append(a);
        for (int c = 0; c < 3; ++c) {
            auto* b = new kvo_atom(8, u(gen), u(gen), u(gen));
            b->SetNum(++num);
            b->SetParentNum(parent);
            b->SetOccupation(0.5);
            list.Append(b);
        }
    }
    // Labelled pairs on one place, over five labels.
    while (num < n) {
        const double x = u(gen), y = u(gen), z = u(gen);
        const int label = 1 + num % 5;
        for (int k = 0; k < 2; ++k) {
            auto* a = new kvo_atom(k ? 26 : 27, x, y, z);
            a->SetNum(++num);
            a->SetParentNum(-1);
            a->SetSortNum(label);
            a->SetOccupation(0.5);
            list.Append(a);
        }
    }
}

void BM_DrawOccupation(benchmark::State& state)
{
    atomL list(true);
    FillCell(list, int(state.range(0)));
    SeedRandom(1);
    for (auto _ : state) kxDrawOccupation(list, 0.001);
    state.counters["atoms"] = double(list.GetCount());
}
BENCHMARK(BM_DrawOccupation)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
