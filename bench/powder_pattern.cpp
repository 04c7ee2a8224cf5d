// The powder pattern of a large cell: a cubic P1 cell of 20 Angstrom holding 10^3 atoms (copper,
// oxygen and iron on a jittered 10 x 10 x 10 grid), Cu K-alpha1 up to 2-theta = 90 degrees over
// 100000 points: the reflections inside the sphere times the atoms of the cell.
#include "DocumentBench.h"
#include "analysis/PowderPattern.h"
#include "model/kvo_cryst.h"
#include "model/kvogstep.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <random>

namespace {

struct World : DocumentBench {
    explicit World(int perAxis)
    {
        m->dataKind = DATA_CRYSTAL;
        m->cell = std::make_shared<cryst>();
        cryst* c = m->cell.get();
        c->SetOrigin(1);
        c->SetBoxshape(BOXSHAPE_CONSTANTS);
        c->SetSpaceGroup(1);
        c->SetXLatt(20), c->SetYLatt(20), c->SetZLatt(20);
        c->SetAlpha(90), c->SetBeta(90), c->SetGamma(90);
        core.helper->Generate_RotMat(c);
        m->curGStep->atomLagen = std::make_unique<atomL>();
        m->curGStep->atomLagen->DeleteContents(true);
        std::mt19937 random(7);
        std::uniform_real_distribution<double> jitter(-0.02, 0.02);
        const int types[] = {29, 8, 26};
        int n = 0;
        for (int i = 0; i < perAxis; ++i)
            for (int j = 0; j < perAxis; ++j)
                for (int k = 0; k < perAxis; ++k) {
                    auto* a = new kvo_atom(types[n++ % 3]);
                    a->SetPos((i + 0.5) / perAxis + jitter(random), (j + 0.5) / perAxis + jitter(random),
                              (k + 0.5) / perAxis + jitter(random), 0);
                    m->curGStep->atomLagen->Append(a);
                }
    }
};

void BM_PowderPattern(benchmark::State& state)
{
    World w(int(state.range(0)));
    PowderPattern p(&w.core, w.doc, w.m);
    for (auto _ : state) p.Calc_Intensity(p.Wavelength());
    state.counters["atoms"] = double(p.cellAtoms.size());
    state.counters["reflections"] = double(p.reflections.size());
}
BENCHMARK(BM_PowderPattern)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    wxInitializer wx;  // the document's timers need the library set up
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
