// Coordination polyhedra on generated rock-salt blocks of 10^3 to 10^4 atoms (Na and Cl
// alternating on a grid of 2.82 A, every position rattled by up to 0.01 A): regular octahedra
// around every Na (centred search) and tetrahedra among the Cl (the tetrahedral holes of their
// close packing, plain search), with the polyhedra dialog's defaults.
//
//   build/bench/bench_polyhedra [--benchmark_filter=...]
#include "build/PolyhedronCore.h"
#include "DocumentBench.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "model/MolHelp.h"
#include "model/mol.h"
#include "preferences/AtomPrefs.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

namespace {

struct World : DocumentBench {
    explicit World(int n)
    {
        // Rounding up makes the grid large enough: 1000 atoms need a side of 10, while 10000 have
        // a cube root of 21.54 and need 22.
        const int side = int(std::ceil(std::cbrt(double(n))));
        std::mt19937 gen(57);
        std::uniform_real_distribution<double> u(-0.01, 0.01);
        int made = 0;
        // Testing made in all three loops stops the block at exactly n atoms. With side 22 a layer
        // holds 484, so 10000 atoms fill 20 layers and put 320 in the next.
        for (int i = 0; i < side && made < n; ++i)
            for (int j = 0; j < side && made < n; ++j)
                for (int k = 0; k < side && made < n; ++k, ++made) {
                    // The parity of i + j + k flips with one step along any axis, so nearest grid
                    // neighbours are always of different elements.
                    auto* a = new kvo_atom((i + j + k) % 2 ? 17 : 11);
                    a->SetPos(2.82 * i + u(gen), 2.82 * j + u(gen), 2.82 * k + u(gen), 0);
                    a->SetNum(made + 1);
                    m->atoms->Append(a);
                }
    }
    // Fills the search inputs directly. The squared limits are separate fields and must change
    // together with the plain ones: 4.0 gives 16.0, and twice that is 32.0. On the unrattled grid
    // Cl-Cl neighbours are 2.82 x sqrt(2) = 3.988 apart, just inside 4.0.
    void Gather(PolyhedronCore& p, int corner, int centre, int mode)
    {
        p.centreMode = mode;
        p.minDist = 0.1;
        p.minDist2 = 0.01;
        p.maxDist = 4.0;
        p.maxDist2 = 16.0;
        p.maxDist2x2 = 32.0;
        for (kvo_atom* a : *m->atoms) {
            if (a->GetType() == corner) {
                p.cornerAtoms.push_back(a);
                // Atoms and positions are appended in pairs, so one index serves both lists. The
                // atom pointers belong to the molecule, so the World must outlive the core's use
                // of them.
                p.cornerPos.push_back(a->GetPosRef(0));
            }
            if (a->GetType() == centre) {
                p.centreAtoms.push_back(a);
                p.centrePos.push_back(a->GetPosRef(0));
            }
        }
    }
};

void BM_OctahedraAroundNa(benchmark::State& state)
{
    World w(int(state.range(0)));
    PolyhedronCore p;
    w.Gather(p, 17, 11, POLY_CENTRE_TYPES);
    for (auto _ : state) {
        // Emptying the list before each pass stops faces from piling up, so the counter below
        // reports one pass, not the sum of all.
        w.doc->triangles->Clear();
        p.Make_RegularOctaederC(1);
    }
    state.counters["faces"] = double(w.doc->triangles->GetCount());
}
BENCHMARK(BM_OctahedraAroundNa)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_TetrahedraAmongCl(benchmark::State& state)
{
    World w(int(state.range(0)));
    PolyhedronCore p;
    // No atom here has type -1, so both centre lists stay empty and only the chlorine corners are
    // passed.
    w.Gather(p, 17, -1, POLY_CENTRE_ANY);
    for (auto _ : state) {
        w.doc->triangles->Clear();
        p.Make_Tetraeder(1);
    }
    state.counters["faces"] = double(w.doc->triangles->GetCount());
}
BENCHMARK(BM_TetrahedraAmongCl)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Lives until main returns, so the library is initialised before the first World is built.
    wxInitializer wx;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
