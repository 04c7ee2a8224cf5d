// The Z-matrix builder on a chain of 10^2 and 10^3 carbons (zig-zag, 1.54 A, 112 degrees, 180
// degrees): line 2 is chosen in the list, its distance changed and accepted, which places every
// later atom again and looks for their bonds.
//
//   build/bench/bench_zmatrix [--benchmark_filter=...]
#include "DocumentBench.h"
#include "build/ZMatPageCore.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <memory>

namespace {

// A main window with the built-in element table and one active document whose structure is the
// chain, written as a Z-matrix and placed line by line.
struct World : DocumentBench {
    explicit World(int n)
    {
        auto* z = new zmatL;
        m->zmatList.Append(z);
        m->nZMat = 0;
        for (int i = 0; i < n; ++i) {
            auto* line = new _zmat;
            line->type = 6;
            line->num = i + 1;
            auto atom = [&](int k) { return k >= 0 ? m->atoms->Item(size_t(k)) : nullptr; };
            if (i > 0) line->dist = 1.54;
            if (i > 1) line->angle = 112.0;
            if (i > 2) line->dihed = 180.0;
            line->refAtom1 = atom(i - 1);
            line->refAtom2 = i > 1 ? atom(i - 2) : nullptr;
            line->refAtom3 = i > 2 ? atom(i - 3) : nullptr;
            z->Append(line);
            veca p;
            core.helper->Calc_ZMatricPos(line, &p, m, i + 1, true);
            auto* a = new kvo_atom(6);
            a->SetPos(p.x, p.y, p.z, 0);
            a->SetNum(i + 1);
            m->atoms->Append(a);
        }
        core.helper->Calc_Bonds(m, 1, 0, 1.01, nullptr, true, false, -1, false);
        builder = std::make_unique<ZMatPageCore>(doc);
    }
    ~World() { builder.reset(); }
    std::unique_ptr<ZMatPageCore> builder;
};

void BM_EditSecondLine(benchmark::State& state)
{
    World w(int(state.range(0)));
    bool longer = false;
    for (auto _ : state) {
        w.builder->DSel_MatItem(1);
        longer = !longer;
        w.builder->SetText(ZF_DIST, longer ? "1.60" : "1.54");
        w.builder->Clear_Atom(ID_ZMAT_ACCEPT);
        benchmark::DoNotOptimize(w.m->atoms->GetLast()->GetPosRef(0)->x);
    }
    state.counters["bonds"] = double(w.m->curGStep->bonds->GetCount());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_EditSecondLine)->RangeMultiplier(10)->Range(100, 1000)->Unit(benchmark::kMillisecond)->Complexity();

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
