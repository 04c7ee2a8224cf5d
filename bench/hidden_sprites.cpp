// Finding the sphere sprites that no pixel shows, for a box of random atoms seen whole in an
// 800 x 575 view (as a 200,000-atom XYZ opens) and for a thin layer where most atoms are seen.
//
//   build/bench/bench_hidden_sprites [--benchmark_filter=...]
#include "view/HiddenSprites.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// `count` atoms of radius 0.35 in a box of edge `edge` by `edge` by `depth`, centred, seen in an
// orthographic view whose half-height is 75.
std::vector<float> Box(size_t count, double edge, double depth)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-0.5, 0.5);
    std::vector<float> s;
    s.reserve(8 * count);
    for (size_t i = 0; i < count; ++i)
        s.insert(s.end(), {float(edge * u(rng)), float(edge * u(rng)), float(depth * u(rng)), 0.35f, 0.5f, 0.5f, 0.5f, 1.0f});
    return s;
}

kxSpriteScreen Screen()
{
    kxSpriteScreen screen;
    const double w = 800, h = 575, half = 75.0, aspect = w / h;
    for (double& v : screen.projection) v = 0;
    screen.projection[0] = 1.0 / (half * aspect);
    screen.projection[5] = 1.0 / half;
    screen.projection[10] = -2.0 / 400.0;
    screen.projection[15] = 1.0;
    screen.modelview[14] = -200.0;
    screen.viewport[2] = int(w);
    screen.viewport[3] = int(h);
    return screen;
}

void Run(benchmark::State& state, double depth)
{
    const std::vector<float> sprites = Box(size_t(state.range(0)), 130.0, depth);
    const kxSpriteScreen screen = Screen();
    kxHiddenSpriteWork work;
    size_t dropped = 0;
    for (auto _ : state) {
        dropped = kxFindHiddenSprites(sprites, screen, work);
        benchmark::DoNotOptimize(work.hidden.data());
    }
    state.counters["dropped"] = double(dropped);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_DeepBox(benchmark::State& state) { Run(state, 130.0); }
void BM_ThinLayer(benchmark::State& state) { Run(state, 2.0); }

}  // namespace

BENCHMARK(BM_DeepBox)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThinLayer)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
