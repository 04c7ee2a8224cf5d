// The vector print of a thousand atoms at the default segment factor 3: every ball cut into 864
// patches, split where close balls cross, sorted by depth and written as High EPS. The atoms fill
// a cube at the density of a thousand in 30 A; smaller counts keep that density. The counter
// crossings_s is the part the crossing tests take. At the default split limit 4 such a scene
// makes some 45 000 pieces per atom and the print about 400 bytes per piece: the thousand atoms
// need some 18 GB, so the 300 atoms show the rate where memory is short.
//
//   build/bench/bench_print [--benchmark_filter=...]   (atoms, split limit)
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "model/kvogstep.h"
#include "model/mol.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"
#include "print/korvixPrint.h"

#include <wx/init.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

namespace {

// The time the crossing tests take: from the moment the "Processing" gauge gets its range to the
// moment it is full.
class CrossingClock : public kxPrintProgress {
public:
    void SetRange(Gauge gauge, long range) override
    {
        if (gauge != PROCESSING) return;
        range_ = range;
        start_ = std::chrono::steady_clock::now();
    }
    void SetValue(Gauge gauge, long value) override
    {
        if (gauge == PROCESSING && value == range_)
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }
    double seconds = 0;

private:
    long range_ = -1;
    std::chrono::steady_clock::time_point start_;
};

void BM_PrintAtoms(benchmark::State& state)
{
    char dir[] = "/tmp/kxprintXXXXXX";
    const std::string path = mkdtemp(dir);
    kxCore core;
    core.prefsDir = wxString(path) + "/";
    kxCore* previous = kxSetCore(&core);
    core.atomPrefs = std::make_unique<AtomPrefs>(&core, 255, -1);
    core.atomPrefs->prefsData->Return_Prefs(0)->print_segnum = 3;
    // The split limit of the crossing tests (4 by default): each level can cut a piece in nine.
    core.atomPrefs->prefsData->Return_Prefs(0)->print_iter = int(state.range(1));
    {
        auto owned = std::make_unique<KorvixMolecule>(&core);
        KorvixMolecule* doc = owned.get();
        core.docList->Append(std::move(owned));
        core.canvas->actMolIndex = core.docList->ItemNr(doc);
        core.canvas->actMol = doc;
        mol* m = new mol;
        doc->Init_Molec(m);
        doc->mols.Append(m);
        doc->curMol = 0;
        auto* step = new _gstep;
        m->steps->Append(step);
        m->curGStep = step;
        m->curStep = 1;
        for (int i = 0; i < 4; ++i) m->rotQuat[i] = i == 3 ? 1.0f : 0.0f;
        std::mt19937 random(7);
        const int atoms = int(state.range(0));
        const double edge = 30 * std::cbrt(atoms / 1000.0);
        std::uniform_real_distribution<double> at(0, edge);
        for (int i = 0; i < atoms; ++i) {
            auto* a = new kvo_atom(6 + i % 3);
            a->SetPos(at(random), at(random), at(random), 0);
            a->SetNum(i + 1);
            m->atoms->Append(a);
        }
        for (int k = 0; k < 3; ++k) {
            doc->extent[2 * k] = 0;
            doc->extent[2 * k + 1] = edge;
            doc->extentSize[k] = edge;
        }
        doc->viewSize = 1.1 * edge;
        const std::string out = path + "/print.eps";
        for (auto _ : state) {
            korvixPrint p(&core);
            CrossingClock clock;
            p.progress = &clock;
            kxPrintOptions o = kxPrintOptions::FromPrefs(p.prefs);
            o.qualityIndex = 2;
            o.fillIso = true;
            p.Set_Options(o);
            benchmark::DoNotOptimize(p.Do_Printing(wxString::FromUTF8(out), m, p.quality));
            state.counters["entries"] = double(p.count);
            state.counters["crossings_s"] = clock.seconds;
        }
        state.counters["bytes"] = double(std::filesystem::file_size(out));
    }
    core.atomPrefs.reset();
    kxSetCore(previous);
    std::filesystem::remove_all(path);
}

}  // namespace

BENCHMARK(BM_PrintAtoms)
    ->ArgNames({"atoms", "iter"})
    ->Args({30, 4})
    ->Args({300, 4})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Args({1000, 4})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

int main(int argc, char** argv)
{
    wxInitializer wx;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
