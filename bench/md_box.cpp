// The supercell box of a trajectory: a cubic box of 20 Angstrom holding 10^3 atoms (a jittered
// 10 x 10 x 10 grid of two elements) over 10^3 steps in which every atom wanders a little, built
// with the default limits (one cell, tolerance 0.01) as the module does when the box is read (the
// fields, then the box over every step) and once more as Make does.
#include "DocumentBench.h"
#include "analysis/MDSimModule.h"
#include "model/kvo_cryst.h"
#include "model/kvogstep.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <random>

namespace {

struct World : DocumentBench {
    World(int perAxis, int steps)
    {
        m->dataKind = DATA_BOX;
        m->hasTrajectory = steps > 1;
        m->cell = std::make_shared<cryst>();
        cryst* c = m->cell.get();
        c->SetBoxshape(BOXSHAPE_CONSTANTS);
        c->SetSpaceGroup(1);
        c->SetXLatt(20), c->SetYLatt(20), c->SetZLatt(20);
        c->SetAlpha(90), c->SetBeta(90), c->SetGamma(90);
        core.helper->Generate_RotMat(c);
        for (int s = 1; s < steps; ++s) {
            auto* g = new _gstep;
            m->steps->Append(g);
        }
        std::mt19937 random(11);
        std::uniform_real_distribution<double> jitter(-0.3, 0.3);
        int n = 0;
        for (int i = 0; i < perAxis; ++i)
            for (int j = 0; j < perAxis; ++j)
                for (int k = 0; k < perAxis; ++k) {
                    auto* a = new kvo_atom(n % 2 ? 8 : 14);
                    a->SetNum(++n);
                    double x = (i + 0.5) * 20.0 / perAxis, y = (j + 0.5) * 20.0 / perAxis,
                           z = (k + 0.5) * 20.0 / perAxis;
                    for (int s = 0; s < steps; ++s) {
                        x += 0.05 * jitter(random), y += 0.05 * jitter(random), z += 0.05 * jitter(random);
                        a->SetPos(x, y, z, s);
                    }
                    m->atoms->Append(a);
                }
    }
};

void BM_MDBox(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<World>(int(state.range(0)), int(state.range(1)));
        auto module = std::make_unique<MDSimModule>(&w->core, w->doc);
        state.ResumeTiming();
        module->Update_MDSim();
        module->DuplexMDBox(1, true, 1, nullptr);
        module->DuplexMDBox(0, true, 1, nullptr);
        state.counters["atoms"] = double(w->m->atoms->GetCount());
        state.PauseTiming();
        module.reset();
        w.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MDBox)->Args({10, 1000})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    wxInitializer wx;  // the document's timers need the library set up
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
