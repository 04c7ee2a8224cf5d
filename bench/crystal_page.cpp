// The crystal page rebuilds the structure after every change of its entry: the time of one change
// of an independent atom on a box of rock salt of about n atoms (11 x 11 x 11 cells hold some
// 10^4), and of one Make.
#include "DocumentBench.h"
#include "build/CrystPageCore.h"
#include "document/kxList.h"
#include "model/kvogstep.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

struct World : DocumentBench {
    explicit World(int cells)
    {
        m->dataKind = DATA_CRYSTAL;
        m->cell = std::make_shared<cryst>();
        m->cell->SetOrigin(1);
        m->cell->SetBoxshape(BOXSHAPE_CONSTANTS);
        page = std::make_unique<CrystPageCore>(&core, doc, 0, false, true);
        page->molecular = false;
        page->text[CRYST_GROUP] = "225";
        page->ProcessInput(ID_CRYST_INPUT);
        page->text[CRYST_A] = "5.64";
        page->ProcessInput(ID_CRYST_INPUT);
        for (int c : {CRYST_X_MAX, CRYST_Y_MAX, CRYST_Z_MAX}) page->text[c] = std::to_string(cells);
        page->ToggleCell(ID_CRYST_MAKE);
        page->text[CRYST_ATOM_ENTRY] = "Na 0 0 0";
        page->AddAtomList();
        page->text[CRYST_ATOM_ENTRY] = "Cl 0.5 0.5 0.5";
        page->AddAtomList();
    }
    ~World() { page.reset(); }
    std::unique_ptr<CrystPageCore> page;
};

void BM_ChangeAtom(benchmark::State& state)
{
    World w(int(state.range(0)));
    int i = 0;
    for (auto _ : state) {
        // Moves the chlorine site a little back and forth; every change rebuilds the box.
        w.page->AddLatticeCoord("Cl", (i++ % 2) ? "0.5" : "0.49", "0.5", "0.5", "1.0", 1);
    }
    state.counters["atoms"] = double(w.m->atoms->GetCount());
}
BENCHMARK(BM_ChangeAtom)->Arg(5)->Arg(11)->Unit(benchmark::kMillisecond);

void BM_Make(benchmark::State& state)
{
    World w(int(state.range(0)));
    for (auto _ : state) w.page->ToggleCell(ID_CRYST_MAKE);
    state.counters["atoms"] = double(w.m->atoms->GetCount());
}
BENCHMARK(BM_Make)->Arg(11)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
