// Heap bytes that atom records cost: n atoms made the way the structure readers make them (element
// type, a shared site label, one position and display word per step), held in a structure's atom
// list, for 1, 10 and 100 steps; and the time to make and release them. The counters give bytes
// per atom and, beyond the first step, bytes per atom per further step.
//
//   build-rel/bench/bench_atom_bytes [--benchmark_filter=...]
#include "model/kvoatom.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <random>

namespace {

// Bytes the heap has handed out, small blocks and mapped ones alike.
size_t HeapInUse()
{
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Resident bytes of the process: what a person's system monitor shows.
size_t Resident()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return size_t(resident) * size_t(sysconf(_SC_PAGESIZE));
}

// n atoms of five elements with `steps` positions each, appended to a structure's atom list the
// way the structure readers fill it: room for the atoms and their steps is made once.
void Fill(atomL* list, int n, int steps)
{
    static const int kTypes[5] = {6, 1, 8, 7, 14};
    static const wxString kLabels[5] = {"C", "H", "O", "N", "Si"};
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> u(0.0, 100.0);
    std::vector<kvo_atom*> made;
    made.reserve(size_t(n));
    list->Reserve(list->GetCount() + size_t(n));
    for (int i = 0; i < n; ++i) {
        auto* a = new kvo_atom(kTypes[i % 5]);
        a->SetCLabel(kLabels[i % 5]);
        if (steps > 1) a->ReserveSteps(steps);
        list->Append(a);
        made.push_back(a);
    }
    for (int s = 0; s < steps; ++s)
        for (kvo_atom* a : made) a->SetPos(u(gen), u(gen), u(gen), s);
}

void BM_AtomBytes(benchmark::State& state)
{
    const int n = int(state.range(0));
    const int steps = int(state.range(1));
    double bytes = 0, resident = -1;
    for (auto _ : state) {
        const size_t before = HeapInUse();
        const size_t residentBefore = Resident();
        auto list = std::make_unique<atomL>(true);
        Fill(list.get(), n, steps);
        bytes = double(HeapInUse() - before);
        // Later rounds reuse the pages of the first: only its growth tells.
        if (resident < 0) resident = double(Resident()) - double(residentBefore);
        list.reset();
    }
    state.counters["bytes_per_atom"] = bytes / n;
    state.counters["resident_per_atom"] = resident / n;
    if (steps > 1) {
        // What one step alone costs, from the same structure with its first step only.
        auto one = std::make_unique<atomL>(true);
        const size_t before = HeapInUse();
        Fill(one.get(), n, 1);
        const double first = double(HeapInUse() - before) / n;
        one.reset();
        state.counters["bytes_per_atom_step"] = (bytes / n - first) / (steps - 1);
    }
}
BENCHMARK(BM_AtomBytes)
    ->Args({200000, 1})
    ->Args({10000, 10})
    ->Args({10000, 100})
    ->Unit(benchmark::kMillisecond);

// Position reads of one step of every atom, as a renderer makes them each frame.
void BM_StepRead(benchmark::State& state)
{
    const int n = 10000;
    const int steps = int(state.range(0));
    atomL list(true);
    Fill(&list, n, steps);
    int step = 0;
    for (auto _ : state) {
        double sum = 0;
        for (kvo_atom* a : list) sum += a->GetPosRef(step)->x;
        benchmark::DoNotOptimize(sum);
        step = (step + 1) % steps;
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
}
BENCHMARK(BM_StepRead)->Arg(1)->Arg(100);

}  // namespace

BENCHMARK_MAIN();
