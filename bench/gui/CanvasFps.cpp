// Frames per second of the 3D view at 10^3, 10^4 and 10^5 atoms in an 800 x 600 window, with
// bonds, the scene turning a little every frame. Run under Xvfb with Mesa's software GL:
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1024x768x24" build/bench/bench_CanvasFps
#include "app/gui/korvixFrame.h"
#include "app/gui/kxApp.h"
#include "support/ShownView.h"
#include "document/Korvix_molecule.h"
#include "view/Extents.h"
#include "view/Quaternion.h"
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
#include "base/kxConstants.h"

namespace {

// Builds a main window with one generated molecule, then times how fast its view redraws while the
// molecule turns. Each benchmark run makes one Scene, draws an untimed first frame and repeats
// turn, draw and glFinish in the timed loop. The Scene destructor takes the window down again
// before the next size starts. Because main starts and ends wxWidgets by hand around the
// benchmarks, a Scene may exist only between those two steps.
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
        // Identity rotation, with the scalar part at index 3: (0, 0, 0, 1).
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
        // The fixed seed repeats the same atoms for a given count, so runs can be compared.
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> u(0.0, edge);
        std::unordered_map<long, std::vector<kvo_atom*>> grid;
        // Distinct cells get distinct keys while indices stay well below 1000. For 100000 atoms
        // the edge is about 106.3, giving cells 0 to 66 and neighbours -1 to 67.
        auto key = [](int i, int j, int k) { return (long(i) * 1000 + j) * 1000 + k; };
        // Serves as both cell width and bond limit, so every partner in reach lies in the 27 cells
        // around an atom.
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
            // Filed only after its own search, so an atom never meets itself and each pair is
            // bonded once, from the later atom.
            grid[key(ci, cj, ck)].push_back(a);
        }
        frame->docList->Append(std::unique_ptr<KorvixMolecule>(doc));
        view->actMolIndex = 0;
        kxCalculateExtents(doc);
    }
    ~Scene()
    {
        menus.drawEnabled = false;
        // Copied out first, since the frame may be gone once wxYield has run the deletion that
        // Destroy queued.
        wxGLContext* context = frame->glContext;
        frame->Destroy();
        wxYield();
        delete context;
    }
};

void BM_ViewFrame(benchmark::State& state)
{
    Scene scene(int(state.range(0)));
    mol* m = scene.doc->mols.Item(0);
    // A quaternion holds half the angle: 0.5 degree here turns the scene by 1 degree about y, with
    // step about (0, 0.0087, 0, 0.99996).
    const float half = float(0.5 * kxDegToRad);
    const float step[4] = {0, std::sin(half), 0, std::cos(half)};
    long bonds = long(m->curGStep->bonds->GetCount());
    // The first frame gathers the scene into GL buffers; the frames after it only turn it.
    scene.view->MakeCurrent();
    scene.doc->DrawMolecule(-1);
    glFinish();
    for (auto _ : state) {
        kx_add_quats(step, m->rotQuat, m->rotQuat);
        m->quatChanged = true;
        scene.view->MakeCurrent();
        scene.doc->DrawMolecule(-1);
        // Waits for the drawing to complete; otherwise the loop could time little more than
        // issuing the commands.
        glFinish();
    }
    // The rate divides iterations by elapsed time, wall time here because of UseRealTime: 40
    // frames in 2 s give 20.
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["bonds"] = double(bonds);
}

BENCHMARK(BM_ViewFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);
BENCHMARK(BM_ViewFrame)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

int main(int argc, char** argv)
{
    wxEntryStart(argc, argv);
    wxTheApp->CallOnInit();
    wxInitAllImageHandlers();
    kxInitGlut();
    kxKeepFrameMemory();  // as the program does at start-up
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    wxEntryCleanup();
    return 0;
}
