// Time of one pick in the 3D view at 10^3, 10^4 and 10^5 atoms in an 800 x 600 window: the atom
// under the pointer alone, and a whole pick click (atom, bond and face picks, then the decision).
// Run under Xvfb with Mesa's software GL:
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1024x768x24" build/bench/bench_CanvasPick
#include "app/gui/korvixFrame.h"
#include "app/gui/kxApp.h"
#include "support/ShownView.h"
#include "document/Korvix_molecule.h"
#include "view/Extents.h"
#include "view/gui/kxGLCanvas.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <GL/gl.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <unordered_map>

namespace {

struct Scene {
    kxAppMenus menus;
    korvixFrame* frame = nullptr;
    kxGLCanvas* view = nullptr;
    KorvixMolecule* doc = nullptr;  // listed in (owned by) the main window

    explicit Scene(int atoms)
    {
        frame = new korvixFrame(nullptr, &menus, "Korvix", wxDefaultPosition, wxSize(850, 700));
        menus.frame = frame;
        view = kxShowMainView(menus, frame, wxSize(800, 600));
        frame->perspective = false;

        doc = new KorvixMolecule(frame);
        mol* m = new mol;
        doc->Init_Molec(m);
        doc->mols.Append(m);
        m->steps->Append(new _gstep);
        m->curGStep = m->steps->Item(0);
        m->curStep = 1;
        m->perspective = false;
        m->showCoordSys = false;
        m->showSymbols = m->showCrystSymbols = m->showNumbers = false;
        m->displayStyle = DISPLAY_BALL_STICK;
        for (int i = 0; i < 4; ++i) m->rotQuat[i] = i == 3 ? 1.0f : 0.0f;
        m->quatChanged = true;
        for (int t = 0; t < kNumElements; ++t) {
            m->atomRadius[t] = 0.77;
            m->atomColor[t][0] = 0.2 + 0.1 * (t % 8);
            m->atomColor[t][1] = 0.5;
            m->atomColor[t][2] = 0.9 - 0.1 * (t % 8);
        }
        doc->appliedPerspective = true;
        // A random liquid of about one atom per 12 cubic Angstrom, bonds below 1.6 Angstrom.
        const double edge = std::cbrt(12.0 * atoms);
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> u(0.0, edge);
        std::unordered_map<long, std::vector<kvo_atom*>> grid;
        auto key = [](int i, int j, int k) { return (long(i) * 1000 + j) * 1000 + k; };
        const double cellSize = 1.6;
        for (int n = 0; n < atoms; ++n) {
            kvo_atom* a = new kvo_atom(6 + n % 3);
            const double x = u(rng), y = u(rng), z = u(rng);
            a->SetPos(x, y, z, 0);
            a->SetNum(n + 1);
            m->atoms->Append(a);
            const int ci = int(x / cellSize), cj = int(y / cellSize), ck = int(z / cellSize);
            for (int di = -1; di <= 1; ++di)
                for (int dj = -1; dj <= 1; ++dj)
                    for (int dk = -1; dk <= 1; ++dk) {
                        auto it = grid.find(key(ci + di, cj + dj, ck + dk));
                        if (it == grid.end()) continue;
                        for (kvo_atom* b : it->second) {
                            const veca* p = b->GetPosRef(0);
                            const double d2 = (p->x - x) * (p->x - x) + (p->y - y) * (p->y - y) + (p->z - z) * (p->z - z);
                            if (d2 > cellSize * cellSize) continue;
                            kvo_bond* bond = new kvo_bond;
                            bond->SetAtomi(b);
                            bond->SetAtomj(a);
                            bond->SetType(BOND_SINGLE);
                            m->curGStep->bonds->Append(bond);
                        }
                    }
            grid[key(ci, cj, ck)].push_back(a);
        }
        frame->docList->Append(std::unique_ptr<KorvixMolecule>(doc));
        view->actMolIndex = 0;
        view->actMol = doc;
        kxCalculateExtents(doc);
    }
    ~Scene()
    {
        menus.drawEnabled = false;
        wxGLContext* context = frame->glContext;
        frame->Destroy();
        wxYield();
        delete context;
    }
};

// Pointer positions spread over the middle of the view, so that most picks meet atoms.
const int kPoints[][2] = {{400, 300}, {350, 280}, {460, 330}, {300, 350}, {500, 250}, {420, 200}, {380, 400}};

void BM_PickAtom(benchmark::State& state)
{
    Scene scene(int(state.range(0)));
    scene.view->MakeCurrent();
    scene.doc->DrawMolecule(-1);
    glFinish();
    long hits = 0;
    size_t i = 0;
    for (auto _ : state) {
        const int* p = kPoints[i++ % std::size(kPoints)];
        double depth = 0.0;
        if (scene.view->pickScene(scene.doc, p[0], p[1], &depth)) ++hits;
    }
    state.counters["hits"] = double(hits);
}

// The redraw that ends a click is left out (drawing is switched off), so this is the five picks
// and the decision.
void BM_PickClick(benchmark::State& state)
{
    Scene scene(int(state.range(0)));
    scene.view->MakeCurrent();
    scene.doc->DrawMolecule(-1);
    glFinish();
    scene.menus.drawEnabled = false;
    size_t i = 0;
    for (auto _ : state) {
        const int* p = kPoints[i++ % std::size(kPoints)];
        scene.view->doPick(p[0], p[1]);
    }
}

BENCHMARK(BM_PickAtom)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_PickClick)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

int main(int argc, char** argv)
{
    wxEntryStart(argc, argv);
    wxTheApp->CallOnInit();
    wxInitAllImageHandlers();
    kxInitGlut();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    wxEntryCleanup();
    return 0;
}
