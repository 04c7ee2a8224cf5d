// Random occupation of a unit cell of 10^3 to 10^4 atoms: half in unlabelled sites of occupation
// 0.5 with three copies each, half in labelled pairs sharing a place (0.5 each) spread over a few
// labels, so that the place test runs for every labelled draw. The whole filling of a record (the
// expansion of its sites into the cell, the drawing, the new atoms and their bonds) on a crystal of
// group Fm-3m whose cell holds about 10^3 to 10^4 atoms.
//
//   build/bench/bench_occupation [--benchmark_filter=...]
#include "base/Random.h"
#include "build/OccupationCore.h"
#include "document/kxCore.h"
#include "model/MolHelp.h"
#include "model/mol.h"
#include "preferences/AtomPrefs.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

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

struct World {
    World()
    {
        char tmpl[] = "/tmp/kxbenchXXXXXX";
        dir = mkdtemp(tmpl);
        core.prefsDir = wxString(dir) + "/";
        core.atomPrefs = std::make_unique<AtomPrefs>(&core, 255, -1);
        kxSetCore(&core);
    }
    ~World()
    {
        kxSetCore(nullptr);
        std::filesystem::remove_all(dir);
    }
    std::string dir;
    kxCore core;
};

// Independent sites in general positions of Fm-3m (192 images each): half unlabelled with
// occupation 0.5, half in iron-cobalt pairs sharing a place (0.5 each, one label per pair).
void BM_FillRecord(benchmark::State& state)
{
    static World world;
    molhelp helper(&world.core);
    const int n = int(state.range(0));
    const int independent = n / 192;
    const double edge = std::cbrt(12.0 * n);
    mol m;
    m.cell = std::make_shared<cryst>();
    m.cell->SetLattice(edge, edge, edge, 90, 90, 90);
    m.cell->SetBoxshape(BOXSHAPE_CONSTANTS);
    m.cell->SetSpaceGroup(225);
    helper.Generate_RotMat(m.cell.get());
    helper.Get_NSymOpsStr(m.cell.get(), 225, nullptr, nullptr, 1, 0, false);
    auto* step = new _gstep;
    m.steps->Append(step);
    m.curGStep = step;
    m.curStep = 1;

    atomL sites(true);
    std::mt19937 gen(5);
    std::uniform_real_distribution<double> u(0.03, 0.47);
    int label = 0;
    while (int(sites.GetCount()) < independent) {
        const double x = u(gen), y = u(gen), z = u(gen);
        if (sites.GetCount() % 4 < 2) {
            auto* a = new kvo_atom(8, x, y, z);
            a->SetOccupation(0.5);
            sites.Append(a);
            continue;
        }
        ++label;
        for (int element : {26, 27}) {
            auto* a = new kvo_atom(element, x, y, z);
            a->SetOccupation(0.5);
            a->SetSortNum(label);
            sites.Append(a);
        }
    }
    SeedRandom(1);
    for (auto _ : state) kxDo_Occupy(helper, &m, &sites, 0.001, 0);
    state.counters["shown"] = double(m.atoms->GetCount());
}
BENCHMARK(BM_FillRecord)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
