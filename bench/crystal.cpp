// Reduction of a full cell to its independent positions, and cell-coordinate copies with the
// duplicate filter, on generated crystals of 10^3 to 10^5 atoms.
//
//   build/bench/bench_crystal [--benchmark_filter=...]
#include "document/kxCore.h"
#include "model/MolHelp.h"
#include "preferences/AtomPrefs.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

namespace {

struct World {
    World()
    {
        // mkdtemp writes the folder's final name over the six X, so this must be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/kxbenchXXXXXX";
        dir = mkdtemp(tmpl);
        core.prefsDir = wxString(dir) + "/";
        core.atomPrefs = std::make_unique<AtomPrefs>(&core, 255, -1);
        kxSetCore(&core);
    }
    ~World()
    {
        // The global pointer is cleared here because core, a member, is destroyed right after this
        // body.
        kxSetCore(nullptr);
        std::filesystem::remove_all(dir);
    }
    std::string dir;
    kxCore core;
};

World& TheWorld()
{
    // Built on the first call and shared by both benchmarks; its folder is removed at normal
    // program exit.
    static World world;
    return world;
}

// The full cell (cell coordinates) of random independent atoms of Fm-3m, about n atoms.
std::shared_ptr<cryst> FullCell(molhelp& helper, int n, atomL* full)
{
    // Ten cubic Angstrom per atom: n = 1000 gives an edge of about 21.5.
    double edge = std::cbrt(10.0 * n);
    auto cell = std::make_shared<cryst>();
    cell->SetLattice(edge, edge, edge, 90, 90, 90);
    cell->SetBoxshape(BOXSHAPE_CONSTANTS);
    cell->SetSpaceGroup(225);
    atomL in;
    in.DeleteContents(true);
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    // A general position of this group has 192 images in the full cell, so n = 1000 takes 1000 /
    // 192 + 1 = 6 atoms and yields about 1152; the + 1 keeps at least one atom for a small n.
    for (int i = 0; i < n / 192 + 1; ++i) in.Append(new kvo_atom(6, u(gen), u(gen), u(gen)));
    atomL out;
    out.DeleteContents(true);
    helper.Create_AtomPos(&out, &in, cell.get(), 0.001, 0, true, false, false, false);
    for (kvo_atom* a : out) {
        veca f;
        Mult_PosRot(a->GetPosRef(0), cell->invCellMat, &f);
        // Subtracting the floor moves an atom into the cell at the origin: -0.25 becomes 0.75 and
        // 1.25 becomes 0.25. The atoms are made anew because out releases its own on return.
        full->Append(new kvo_atom(6, f.x - std::floor(f.x), f.y - std::floor(f.y), f.z - std::floor(f.z)));
    }
    return cell;
}

void BM_Reduce_Lagen(benchmark::State& state)
{
    World& w = TheWorld();
    molhelp helper(&w.core);
    atomL full;
    full.DeleteContents(true);
    auto cell = FullCell(helper, int(state.range(0)), &full);
    size_t kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        atomL list;
        // The reduction alters the list it is given, so each round gets fresh copies of the full
        // cell, made while the clock is stopped.
        for (kvo_atom* a : full) list.Append(new kvo_atom(6, a->GetPosRef(0)->x, a->GetPosRef(0)->y, a->GetPosRef(0)->z));
        state.ResumeTiming();
        helper.Reduce_Lagen(&list, cell.get());
        kept = list.GetCount();
        // Set only after the reduction, so that the list releases the atoms still in it when the
        // round ends.
        list.DeleteContents(true);
    }
    // The real size, which lies somewhat above the requested one because of the rounding in
    // FullCell.
    state.counters["atoms"] = double(full.GetCount());
    state.counters["kept"] = double(kept);
}
BENCHMARK(BM_Reduce_Lagen)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);

void BM_Make_RevUnitCell(benchmark::State& state)
{
    World& w = TheWorld();
    molhelp helper(&w.core);
    atomL full;
    full.DeleteContents(true);
    auto cell = FullCell(helper, int(state.range(0)), &full);
    // Done once, before the clock starts; every round then copies from this same list.
    helper.Make_UnitCell(&full, cell.get(), 0);
    for (auto _ : state) {
        atomL target;
        // The target is new in each round and owns its copies, so the duplicate filter never meets
        // those of an earlier round; releasing them is part of the time.
        target.DeleteContents(true);
        helper.Make_RevUnitCell(nullptr, &full, &target, cell.get(), 0.01, 0, 0, true, true, true, false, false);
        benchmark::DoNotOptimize(target.GetCount());
    }
    state.counters["atoms"] = double(full.GetCount());
}
BENCHMARK(BM_Make_RevUnitCell)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
