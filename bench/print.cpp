// The vector print of a thousand atoms at the default segment factor 3: every ball cut into 864
// patches, split where close balls cross, sorted by depth and written as High EPS. The atoms fill
// a cube at the density of a thousand in 30 A; smaller counts keep that density. The counters
// crossings_s and crossings_cpu_s are the part the crossing tests take, peak the largest resident
// memory of the process so far. Only the patches that no nearer or crossing ball covers are made,
// each ball cut as finely as its size on the page needs. The structure cases also write the
// picture as XFig: fig_bytes and fig_s are its size and time.
//
//   build/bench/bench_print [--benchmark_filter=...]   (atoms or scene, split limit, style)
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "model/kvogstep.h"
#include "model/mol.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"
#include "print/korvixPrint.h"

#include <wx/init.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <sys/resource.h>
#include "base/kxConstants.h"

namespace {

// The time the crossing tests take: from the moment the "Processing" gauge gets its range to the
// moment it is full; on the clock and in processor time (which a loaded machine changes less).
class CrossingClock : public kxPrintProgress {
public:
    void SetRange(Gauge gauge, long range) override
    {
        if (gauge != PROCESSING) return;
        range_ = range;
        start_ = std::chrono::steady_clock::now();
        cpuStart_ = std::clock();
    }
    void SetValue(Gauge gauge, long value) override
    {
        if (gauge != PROCESSING || value != range_) return;
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        cpuSeconds = double(std::clock() - cpuStart_) / CLOCKS_PER_SEC;
    }
    double seconds = 0, cpuSeconds = 0;

private:
    long range_ = -1;
    std::chrono::steady_clock::time_point start_;
    std::clock_t cpuStart_ = 0;
};

// The peak resident memory of the process so far, in bytes; run one case per process
// (--benchmark_filter) to read it as that case's peak.
double PeakBytes()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) * 1024.0;
}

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
            state.counters["crossings_cpu_s"] = clock.cpuSeconds;
        }
        state.counters["bytes"] = double(std::filesystem::file_size(out));
        state.counters["peak"] = PeakBytes();
    }
    core.atomPrefs.reset();
    kxSetCore(previous);
    std::filesystem::remove_all(path);
}

// Real structures at the default settings (segment factor 3), seen unturned, with their bonds,
// orthographic or ("persp" 1) in the view's perspective, in the display style "style" (2 ball and stick, the default, balls of half the element radius;
// 4 spacefill, balls of the element radius, which cross their neighbours): scene 0 is silicon in
// the diamond structure, 5 x 5 x 5 cubic cells of 5.431 A (1000 atoms, the bonds of 2.35 A inside
// the block); scene 1 ten parallel zig-zag chains of C33H68 4.5 A apart (1010 atoms, C-C 1.54 A,
// C-H 1.09 A); scenes 2 and 3 are small parts of them (2 x 2 x 2 cells, 64 atoms; one chain, 101
// atoms); scene 4 is strontium titanate, 1 x 1 x 3 cells (15 atoms). A patch is made only where no
// other ball covers it, and split only where another ball's or tube's outline crosses it, so the
// split limit "iter" changes the count of pieces little. Run one case per process
// (--benchmark_filter) to read "peak" as its own. wall_s and cpu_s are the whole print; the same
// print from the main window, with its progress window, is bench/gui/PrintWindow.cpp.
void BM_PrintStructure(benchmark::State& state)
{
    char dir[] = "/tmp/kxprintXXXXXX";
    const std::string path = mkdtemp(dir);
    kxCore core;
    core.prefsDir = wxString(path) + "/";
    kxCore* previous = kxSetCore(&core);
    core.atomPrefs = std::make_unique<AtomPrefs>(&core, 255, -1);
    core.atomPrefs->prefsData->Return_Prefs(0)->print_segnum = 3;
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
        std::vector<kvo_atom*> atoms;
        auto add = [&](int type, double x, double y, double z) {
            auto* a = new kvo_atom(type);
            a->SetPos(x, y, z, 0);
            a->SetNum(int(atoms.size()) + 1);
            m->atoms->Append(a);
            atoms.push_back(a);
        };
        auto bond = [&](size_t i, size_t j) {
            auto* b = new kvo_bond;
            b->SetAtomi(atoms[i]);
            b->SetAtomj(atoms[j]);
            b->SetType(BOND_SINGLE);
            step->bonds->Append(b);
        };
        double bondLength = 0;
        const int scene = int(state.range(0));
        if (scene == 4) {
            // Strontium titanate, three cubic cells of 3.905 A stacked along z: 15 atoms, the
            // Ti-O bonds of 1.95 A.
            const double a = 3.905;
            for (int k = 0; k < 3; ++k) {
                add(38, 0, 0, k * a);
                add(22, a / 2, a / 2, (k + 0.5) * a);
                add(8, a / 2, a / 2, k * a);
                add(8, a / 2, 0, (k + 0.5) * a);
                add(8, 0, a / 2, (k + 0.5) * a);
            }
            bondLength = 2.0;
        } else if (scene == 0 || scene == 2) {
            const int n = scene == 0 ? 5 : 2;
            const double a = 5.431;
            const double basis[8][3] = {{0, 0, 0},          {0, 0.5, 0.5},       {0.5, 0, 0.5},       {0.5, 0.5, 0},
                                        {0.25, 0.25, 0.25}, {0.25, 0.75, 0.75}, {0.75, 0.25, 0.75}, {0.75, 0.75, 0.25}};
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j)
                    for (int k = 0; k < n; ++k)
                        for (const auto& b : basis) add(14, (i + b[0]) * a, (j + b[1]) * a, (k + b[2]) * a);
            bondLength = 2.4;
        } else {
            // Zig-zag carbon backbone along x in the x-y plane, two hydrogens per carbon above and
            // below it (three at the ends), chains side by side along z and y.
            const double dx = 1.54 * std::sin(109.5 / 2 * kxDegToRad), dy = 1.54 * std::cos(109.5 / 2 * kxDegToRad);
            for (int c = 0; c < (scene == 1 ? 10 : 1); ++c) {
                const double y0 = 4.5 * (c % 2), z0 = 4.5 * (c / 2);
                for (int k = 0; k < 33; ++k) {
                    const double x = k * dx, y = y0 + (k % 2 ? dy : 0);
                    add(6, x, y, z0);
                    const double out = k % 2 ? 1 : -1;
                    add(1, x, y + out * 0.63, z0 + 0.89);
                    add(1, x, y + out * 0.63, z0 - 0.89);
                    if (k == 0) add(1, x - 1.03, y - 0.36, z0);
                    if (k == 32) add(1, x + 1.03, y + 0.36 * out, z0);
                }
            }
            bondLength = 1.6;
        }
        double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
        for (kvo_atom* a : atoms) {
            const veca* p = a->GetPosRef(0);
            const double v[3] = {p->x, p->y, p->z};
            for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], v[k]), hi[k] = std::max(hi[k], v[k]);
        }
        for (size_t i = 0; i < atoms.size(); ++i)
            for (size_t j = i + 1; j < atoms.size(); ++j) {
                const veca *p = atoms[i]->GetPosRef(0), *q = atoms[j]->GetPosRef(0);
                const double d = std::hypot(p->x - q->x, p->y - q->y, p->z - q->z);
                // Hydrogen bonds only to its carbon; strontium bonds to nothing.
                const bool hydrogen = atoms[i]->GetType() == 1 || atoms[j]->GetType() == 1;
                const bool strontium = atoms[i]->GetType() == 38 || atoms[j]->GetType() == 38;
                if (d < (hydrogen ? 1.2 : bondLength) && !(atoms[i]->GetType() == 1 && atoms[j]->GetType() == 1) &&
                    !strontium)
                    bond(i, j);
            }
        for (int k = 0; k < 3; ++k) {
            doc->extent[2 * k] = lo[k];
            doc->extent[2 * k + 1] = hi[k];
            doc->extentSize[k] = hi[k] - lo[k];
        }
        doc->viewSize = 1.1 * std::max({doc->extentSize[0], doc->extentSize[1], doc->extentSize[2]});
        // The element radii and colours a document gets when it is read, and the display style
        // the third argument names.
        for (int t = 0; t < kNumElements; ++t) {
            m->atomRadius[t] = core.atomPrefs->prefsData->Get_AtomRadius(t, 0);
            m->modAtomRadius[t] = core.atomPrefs->prefsData->Get_ModAtomRadius(t, 0);
            const rgbcolor c = core.atomPrefs->prefsData->Get_AtomColor(t, 0);
            m->atomColor[t][0] = c.r, m->atomColor[t][1] = c.g, m->atomColor[t][2] = c.b;
        }
        m->displayStyle = int(state.range(2));
        const std::string out = path + "/print.eps";
        // KX_PRINT_ALL=1 writes the faces that nearer ones cover too, as the print once did, to
        // compare the pictures; KX_PRINT_KEEP=DIR keeps the EPS and XFig files there.
        const char* all = std::getenv("KX_PRINT_ALL");
        const bool hideCovered = !(all && std::string(all) == "1");
        // KX_PRINT_OUTLINE=POINTS sets how far a ball's or tube's outline may fall inside its
        // circle on the page (0: every ball cut by the segment factor alone, as the print once did).
        // KX_PRINT_FINEST=POINTS sets the edge below which a piece is not split further.
        const char* outline = std::getenv("KX_PRINT_OUTLINE");
        for (auto _ : state) {
            korvixPrint p(&core);
            CrossingClock clock;
            p.progress = &clock;
            p.hideCovered = hideCovered;
            if (outline) p.outlinePoints = std::atof(outline);
            if (const char* finest = std::getenv("KX_PRINT_FINEST")) p.finestPiece = std::atof(finest);
            kxPrintOptions o = kxPrintOptions::FromPrefs(p.prefs);
            o.qualityIndex = 2;
            o.perspective = state.range(3) != 0;
            p.Set_Options(o);
            const auto start = std::chrono::steady_clock::now();
            const std::clock_t cpu = std::clock();
            benchmark::DoNotOptimize(p.Do_Printing(wxString::FromUTF8(out), m, p.quality));
            state.counters["wall_s"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            state.counters["cpu_s"] = double(std::clock() - cpu) / CLOCKS_PER_SEC;
            state.counters["entries"] = double(p.count);
            state.counters["crossings_s"] = clock.seconds;
            state.counters["crossings_cpu_s"] = clock.cpuSeconds;
        }
        state.counters["atoms"] = double(atoms.size());
        state.counters["bonds"] = double(step->bonds->GetCount());
        state.counters["bytes"] = double(std::filesystem::file_size(out));
        state.counters["peak"] = PeakBytes();
        // The same picture as XFig, outside the timed loop; fig_s is the time it takes.
        const std::string fig = path + "/print.fig";
        {
            const auto start = std::chrono::steady_clock::now();
            korvixPrint p(&core);
            p.hideCovered = hideCovered;
            if (outline) p.outlinePoints = std::atof(outline);
            kxPrintOptions o = kxPrintOptions::FromPrefs(p.prefs);
            o.qualityIndex = 3;
            o.perspective = state.range(3) != 0;
            p.Set_Options(o);
            p.Do_Printing(wxString::FromUTF8(fig), m, p.quality);
            state.counters["fig_s"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        state.counters["fig_bytes"] = double(std::filesystem::file_size(fig));
        if (const char* keep = std::getenv("KX_PRINT_KEEP")) {
            const std::string name = "scene" + std::to_string(scene) + "-iter" + std::to_string(state.range(1)) +
                                     "-style" + std::to_string(state.range(2)) + "-persp" + std::to_string(state.range(3));
            std::filesystem::copy_file(out, std::string(keep) + "/" + name + ".eps",
                                       std::filesystem::copy_options::overwrite_existing);
            std::filesystem::copy_file(fig, std::string(keep) + "/" + name + ".fig",
                                       std::filesystem::copy_options::overwrite_existing);
        }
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
BENCHMARK(BM_PrintStructure)
    ->ArgNames({"scene", "iter", "style", "persp"})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 4}, {2, 4}, {0}})
    ->Args({0, 4, 2, 1})
    ->Args({0, 4, 4, 1})
    ->Args({1, 4, 2, 1})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

int main(int argc, char** argv)
{
    wxInitializer wx;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
