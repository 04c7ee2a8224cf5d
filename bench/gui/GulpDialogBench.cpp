// Opening the GULP dialog's element grid on a molecule of 10^4 and 10^5 atoms: the refill of
// the job's rows, the atom types and the grid, which reads the rows without copying them; and the
// whole opening as Modules > GULP does it, from a new job and a new dialog to the Elements page
// painted. Run under Xvfb:
//   xvfb-run -a build/bench/bench_GulpDialogBench
#include "app/gui/korvixFrame.h"
#include "app/gui/kxApp.h"
#include "document/GulpJob.h"
#include "document/Korvix_molecule.h"
#include "export/gui/GulpExport.h"
#include "model/mol.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/notebook.h>
#include <wx/utils.h>

#include <random>

namespace {

struct Scene {
    kxAppMenus menus;
    korvixFrame* frame = nullptr;
    KorvixMolecule* doc = nullptr;
    gulpExport* dialog = nullptr;

    explicit Scene(int atoms)
    {
        frame = new korvixFrame(nullptr, &menus, "Korvix", wxDefaultPosition, wxSize(800, 600));
        menus.frame = frame;
        doc = new KorvixMolecule(frame);
        mol* m = new mol;
        doc->Init_Molec(m);
        doc->mols.Append(m);
        m->steps->Append(new _gstep);
        m->curGStep = m->steps->Item(0);
        m->curStep = 1;
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> u(0.0, 100.0);
        for (int n = 0; n < atoms; ++n) {
            kvo_atom* a = new kvo_atom(n % 3 == 0 ? 8 : 14);
            a->SetPos(u(rng), u(rng), u(rng), 0);
            a->SetNum(n + 1);
            m->atoms->Append(a);
        }
        frame->docList->Append(std::unique_ptr<KorvixMolecule>(doc));
        doc->gulpJob = std::make_unique<GulpJob>();
        dialog = new gulpExport(frame, doc, "GULP: bench");
        doc->gulpDialog = dialog;
        dialog->Show();
    }
    ~Scene()
    {
        frame->app = nullptr;  // the menus go with this scene, before the window is deleted
        frame->Destroy();
        wxYield();
    }
};

void BM_OpenElementGrid(benchmark::State& state)
{
    Scene scene(int(state.range(0)));
    for (auto _ : state) {
        scene.dialog->Init();
        scene.dialog->speciesGrid->Update();
        benchmark::DoNotOptimize(scene.dialog->speciesGrid->GetNumberRows());
    }
    state.counters["rows"] = double(scene.dialog->speciesGrid->GetNumberRows());
}
BENCHMARK(BM_OpenElementGrid)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_OpenDialogOnElements(benchmark::State& state)
{
    Scene scene(int(state.range(0)));
    scene.dialog->Destroy();
    scene.doc->gulpDialog = nullptr;
    wxYield();
    for (auto _ : state) {
        scene.doc->gulpJob = std::make_unique<GulpJob>();
        auto* dialog = new gulpExport(scene.frame, scene.doc, "GULP: bench");
        scene.doc->gulpDialog = dialog;
        dialog->Init();
        dialog->Show();
        dialog->notebook->SetSelection(size_t(dialog->notebook->FindPage(dialog->elementsPage)));
        dialog->Update();
        wxYield();
        benchmark::DoNotOptimize(dialog->speciesGrid->GetNumberRows());
        state.PauseTiming();
        state.counters["rows"] = double(dialog->speciesGrid->GetNumberRows());
        dialog->Destroy();
        scene.doc->gulpDialog = nullptr;
        wxYield();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenDialogOnElements)->Arg(100)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    wxEntryStart(argc, argv);
    wxTheApp->CallOnInit();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    wxEntryCleanup();
    return 0;
}
