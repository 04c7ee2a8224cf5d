// GULP inputs of 10^5 atoms (cores with shells on every third atom, species, connect lines): the
// reading of the input and the writing of the input text back from the GulpJob.
//
//   build/bench/bench_gulp_input [--benchmark_filter=...]
#include "document/GulpJob.h"
#include "document/ImportMode.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "document/kxList.h"
#include "export/GulpInput.h"
#include "import/GULP.h"
#include "model/block_file.h"
#include "model/mol.h"
#include "preferences/AtomPrefs.h"

#include <benchmark/benchmark.h>

#include <wx/debug.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

namespace {

// The comma expression runs wxSetAssertHandler(nullptr) during static initialisation, so wxWidgets
// assertions are already off when main starts and cannot interrupt a timing.
const bool kQuiet = (wxSetAssertHandler(nullptr), true);

struct World {
    explicit World(int n)
    {
        // mkdtemp overwrites the X's in place, so the template has to be a writable array.
        char tmpl[] = "/tmp/kxbenchXXXXXX";
        dir = mkdtemp(tmpl);
        core.prefsDir = wxString(dir) + "/";
        core.atomPrefs = std::make_unique<AtomPrefs>(&core, 255, -1);
        previous = kxSetCore(&core);
        // The fixed seed gives repeated runs of one build the same atoms, so their timings
        // compare.
        std::mt19937 gen(7);
        std::uniform_real_distribution<double> u(0.0, 150.0);
        std::ofstream out(dir + "/big.gin");
        out << "opti conp\ncartesian\n";
        char line[128];
        for (int i = 0; i < n; ++i) {
            const bool oxygen = i % 3 == 0;
            const double x = u(gen), y = u(gen), z = u(gen);
            std::snprintf(line, sizeof line, "%s core %.6f %.6f %.6f\n", oxygen ? "O" : "Si", x, y, z);
            out << line;
            // The shell takes the coordinates of its core; i = 0, 3, ... 99999 gives 33334 shells
            // for 100000 cores.
            if (oxygen) {
                std::snprintf(line, sizeof line, "O shel %.6f %.6f %.6f\n", x, y, z);
                out << line;
            }
        }
        // Atom numbers start at 1 and i + 4 stays below n: pairs 1-5, 8-12 and so on, 14285 lines
        // for n = 100000.
        for (int i = 1; i + 4 < n; i += 7) out << "connect " << i << " " << i + 4 << " single\n";
        out << "species\nSi core 4.0\nO core 0.86902\nO shel -2.86902\n";
        // The stream is flushed and closed when the constructor returns, hence before Read can
        // open the file.
        path = dir + "/big.gin";
    }
    ~World()
    {
        // Members are destroyed after this body, so the global pointer leaves core while core
        // still exists. Documents from Read were given &core and must be gone before the World.
        kxSetCore(previous);
        std::filesystem::remove_all(dir);
    }
    std::unique_ptr<KorvixMolecule> Read()
    {
        auto doc = std::make_unique<KorvixMolecule>(&core);
        mol* m = doc->Init_Molec(new mol);
        doc->mols.Append(m);
        doc->inFile = std::make_unique<block_file>();
        doc->inFile->ropen(wxString::FromUTF8(path));
        // Nothing is called on the reader afterwards, so the input file has to be open before this
        // construction.
        GULP reader(m, doc.get(), GULP_MODE_INPUT, nullptr);
        return doc;
    }

    std::string dir, path;
    kxCore core;
    kxCore* previous = nullptr;
};

void ReadInput(benchmark::State& state)
{
    World w(int(state.range(0)));
    // The document dies at the end of each pass, so its destruction is timed along with the
    // reading.
    for (auto _ : state) {
        auto doc = w.Read();
        benchmark::DoNotOptimize(doc->CurMol()->atoms->GetCount());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

void WriteInput(benchmark::State& state)
{
    World w(int(state.range(0)));
    // Reading once outside the loop keeps the parsing out of the measured time.
    auto doc = w.Read();
    wxString text;
    for (auto _ : state) {
        Make_InputFile(*doc->gulpJob, doc.get(), doc->CurMol(), &text);
        benchmark::DoNotOptimize(text.length());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

}  // namespace

BENCHMARK(ReadInput)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteInput)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
