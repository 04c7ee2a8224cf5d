// Redrawing a DOS page: 20 shown slots of NEDOS 3001 points each, with and without smoothing
// ("0.1 eV", the widest kernel of the DOS widths). The redraw is what every unit, smoothing or
// range change costs.
// Run: build/bench/bench_PropertyDrawBench
#include "plot/PropertyModel.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

const int kNedos = 3001;
const int kSets = 20;

struct DosPage {
    DosPage()
    {
        auto block = std::make_shared<_ldospd>();
        block->nSets = kSets;
        block->nSub = 1;
        block->nSpin = 1;
        block->yMin = block->yMinShown = -20;
        block->yMax = block->yMaxShown = 20;
        std::mt19937 rng(3);
        std::uniform_real_distribution<double> u(0.0, 2.0);
        for (int k = 0; k < kSets; ++k) {
            block->setNames.Add(wxString::Format("A%d", k + 1));
            auto* set = new dataset(k, 1, 1);
            _datapoints* r = set->Get_Set(0, 0);
            for (int i = 0; i < kNedos; ++i) {
                r->x.push_back(u(rng));
                r->y.push_back(-20.0 + 40.0 * i / kNedos);
            }
            block->data.Append(set);
        }
        page = model.Add_Property("bench", block, FMT_VASP_DOSCAR, PLOTCLASS_DOS);
        for (int s = 0; s < kSets; ++s) {
            page->ui.slots[size_t(s)].classList.Select(s);
            page->ui.curveShown[size_t(s)] = 1;
        }
    }
    kxPropertyModel model{nullptr, nullptr};
    kxPropPage* page = nullptr;
};

void BM_RedrawDosPage(benchmark::State& state)
{
    DosPage p;
    p.page->ui.smoothCheck.checked = state.range(0) != 0;
    p.page->ui.smoothChoice.selection = 0;
    for (auto _ : state) {
        p.model.ClearPlot(p.page->plot);
        p.model.curPlot = p.page->plot;
        p.model.Draw_Props(p.page, true, 0);
        benchmark::DoNotOptimize(p.page->plot->curves.size());
    }
    state.SetLabel(state.range(0) ? "smoothed" : "raw");
}
BENCHMARK(BM_RedrawDosPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
