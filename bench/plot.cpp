// Drawing a filled curve of 10^4 points with full-height spikes into a 400 x 300 pixel plot, on a
// target that only counts calls (the cost of the drawing itself, not of a toolkit): screen spans
// against the literal hundredth-pixel hatching, and the print outline.
//
//   build/bench/bench_plot [--benchmark_filter=...]
#include "plot/PlotData.h"

#include <benchmark/benchmark.h>

namespace {

// x = 0, 1, 2 ... and y alternating between 0 and 1, the ends of its range: every segment spans
// the whole stepping direction of the hatching (the 300 pixels of the height, or the 400 of the
// width in the flipped layout that densities of states beside band structures use).
plotdata Spikes(int n)
{
    plotdata c;
    for (int i = 0; i < n; ++i) c.SetXYValue(i, i % 2, -1, "");
    c.Set_Filled(true);
    return c;
}

void Draw(benchmark::State& state, bool flipped, bool literal, int printMode)
{
    const int n = static_cast<int>(state.range(0));
    plotdata c = Spikes(n);
    long lines = 0;
    for (auto _ : state) {
        kxRecordingTarget t;
        t.countOnly = true;
        t.literalHatching = literal;
        t.SetDeviceOrigin(70, 380);
        t.SetAxisOrientation(true, true);
        c.Draw_Data(t, 0, n, 0, 1, 400, 300, flipped, printMode, 0, 0, false, false, false);
        lines = t.lineCount;
    }
    state.counters["lines"] = static_cast<double>(lines);
}

void ScreenSpans(benchmark::State& state)
{
    Draw(state, false, false, 0);
}
void ScreenSpansFlipped(benchmark::State& state)
{
    Draw(state, true, false, 0);
}
void ScreenLiteral(benchmark::State& state)
{
    Draw(state, false, true, 0);
}
void PrintOutline(benchmark::State& state)
{
    Draw(state, false, false, 1);
}

}  // namespace

BENCHMARK(ScreenSpans)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(ScreenSpansFlipped)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(ScreenLiteral)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PrintOutline)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
