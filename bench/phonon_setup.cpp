// The phonon job folder of a large cell: 500 atoms in a cubic P1 cell of 20 Angstrom (sodium and
// chlorine on a jittered 8 x 8 x 8 grid, the first 500 points), so 1 + 3 x 500 run folders, each
// with a POSCAR of 500 lines, the INCAR, a POTCAR copy of 256 KiB and the KPOINTS copy.
#include "DocumentBench.h"
#include "export/PhononSetup.h"
#include "model/kvo_cryst.h"
#include "model/kvogstep.h"

#include <benchmark/benchmark.h>

#include <wx/filename.h>

#include <fstream>
#include <random>

namespace {

void Write(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

struct World : DocumentBench {
    explicit World(int atoms)
    {
        m->dataKind = DATA_CRYSTAL;
        m->cell = std::make_shared<cryst>();
        m->cell->SetLattice(20, 20, 20, 90, 90, 90);
        m->cell->SetBoxshape(BOXSHAPE_CONSTANTS);
        core.helper->Generate_RotMat(m->cell.get());
        std::mt19937 random(7);
        std::uniform_real_distribution<double> jitter(-0.3, 0.3);
        for (int n = 0; n < atoms; ++n) {
            const int i = n / 64, j = (n / 8) % 8, k = n % 8;
            auto* a = new kvo_atom(n % 2 ? 17 : 11);
            const double x = 2.5 * i + 1.25 + jitter(random), y = 2.5 * j + 1.25 + jitter(random);
            a->SetPos(x, y, 2.5 * k + 1.25 + jitter(random), 0);
            a->SetNum(n + 1);
            m->atoms->Append(a);
        }
        m->fileName = std::make_unique<wxFileName>(wxString(dir) + "/POSCAR");
        Write(dir + "/POSCAR", "");
        Write(dir + "/INCAR", "ENCUT = 520\nIBRION = -1\nNSW = 0\nPREC = Accurate\n");
        Write(dir + "/KPOINTS", "Automatic mesh\n0\nGamma\n2 2 2\n0 0 0\n");
        Write(dir + "/POTCAR", std::string(256 * 1024, 'P'));
    }
};

void BM_PhononJobFolder(benchmark::State& state)
{
    World w(int(state.range(0)));
    kxPhononSetup setup(&w.core, w.doc);
    for (auto _ : state) setup.Save();
    state.counters["atoms"] = double(setup.AtomCount());
    state.counters["runs"] = double(1 + 3 * setup.AtomCount());
}
BENCHMARK(BM_PhononJobFolder)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
