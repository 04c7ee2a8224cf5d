// The molecule-format export of large structures: sorted atom list, species census and text, for
// 10^5 atoms in random order, already sorted by height (the worst input of the plain quicksort)
// and in the layers of a crystal (many equal heights); the VASP file of that crystal; and the
// POV-Ray scene of it with a bond from every site to its neighbour.
//
//   build/bench/bench_export [--benchmark_filter=...]
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "document/kxList.h"
#include "export/ExportAtoms.h"
#include "export/ExportCore.h"
#include "model/MolHelp.h"
#include "model/kvo_cryst.h"
#include "model/mol.h"
#include "preferences/AtomPrefs.h"

#include <benchmark/benchmark.h>

#include <wx/debug.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

namespace {

enum Order { RANDOM, PRESORTED, LAYERS };

// A document is a timer, and there is no event loop here to run one: its complaints are not
// what is measured.
const bool kQuiet = (wxSetAssertHandler(nullptr), true);

struct World {
    explicit World(int n, Order order) : doc(NewDocument(core))
    {
        char tmpl[] = "/tmp/kxbenchXXXXXX";
        dir = mkdtemp(tmpl);
        core.prefsDir = wxString(dir) + "/";
        core.atomPrefs = std::make_unique<AtomPrefs>(&core, 255, -1);
        previous = kxSetCore(&core);
        auto* record = new mol;
        doc.Init_Molec(record);
        record->name = std::make_unique<wxString>("bench");
        auto* step = new _gstep;
        record->steps->Append(step);
        record->curGStep = step;
        record->curStep = 1;
        doc.mols.Append(record);
        std::mt19937 gen(7);
        std::uniform_real_distribution<double> u(0.0, 100.0);
        const int side = 47;  // 47^3 > 10^5 sites of a simple cubic grid
        for (int i = 0; i < n; ++i) {
            double x = u(gen), y = u(gen), z = u(gen);
            if (order == PRESORTED) z = 0.001 * i;
            if (order == LAYERS) x = (i % side) * 2.0, y = (i / side % side) * 2.0, z = (i / (side * side)) * 2.0;
            // On the grid the element repeats with the cell (46 steps), so that an atom on an upper
            // face is the image of one of its own element.
            const int type = order == LAYERS ? ((i % side % 46 + i / side % side % 46 + i / (side * side) % 46) % 3 == 0 ? 8 : 14)
                                             : (i % 3 == 0 ? 8 : 14);
            auto* a = new kvo_atom(type, x, y, z);
            a->SetNum(i + 1);
            record->atoms->Append(a);
        }
        if (order == LAYERS) {
            // The grid of layers as a cubic crystal of one cell, for the VASP file and the other
            // inputs; its last layers lie on the upper faces, images of the first ones.
            record->dataKind = 2;
            record->cell = std::make_shared<cryst>();
            const double edge = (side - 1) * 2.0;
            record->cell->SetLattice(edge, edge, edge, 90, 90, 90);
            record->cell->SetBoxshape(BOXSHAPE_CONSTANTS);
            core.helper->Generate_RotMat(record->cell.get());
            // Every site independent, for the writers that list the independent atoms.
            step->atomLagen = std::make_unique<atomL>();
            for (kvo_atom* a : *record->atoms) {
                const veca* p = a->GetPosRef(0);
                step->atomLagen->Append(new kvo_atom(a->GetType(), p->x / edge, p->y / edge, p->z / edge));
            }
        }
        core.canvas->actMolIndex = 0;
        core.canvas->actMol = &doc;
    }
    ~World()
    {
        kxSetCore(previous);
        std::filesystem::remove_all(dir);
    }
    std::string dir;
    kxCore core;
    kxCore* previous = nullptr;
    KorvixMolecule& doc;  // listed in the core's documents, which own it

    static KorvixMolecule& NewDocument(kxCore& core)
    {
        auto made = std::make_unique<KorvixMolecule>(&core);
        KorvixMolecule& listed = *made;
        core.docList->Append(std::move(made));
        return listed;
    }
};

void Export(benchmark::State& state, Order order, kxWritten (kxExportCore::*writer)(bool))
{
    World w(int(state.range(0)), order);
    kxExportCore ex(&w.core, &w.doc);
    for (auto _ : state) {
        (ex.*writer)(false);
        benchmark::DoNotOptimize(ex.outText.length());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

// The VASP file with the panel's defaults: grouped by element, cell coordinates, images on the
// faces left out.
void Poscar(benchmark::State& state)
{
    World w(int(state.range(0)), LAYERS);
    kxExportCore ex(&w.core, &w.doc);
    kxExportOptions& o = ex.options;
    o.randomDispText = "0.0";
    o.toleranceText = "0.001";
    for (auto& b : o.pbcBox) b = true;
    o.crystCoordBox = o.directCoordBox = o.vasp5Box = true;
    o.digitsChoice = 10;
    for (auto _ : state) {
        ex.Make_VASPFile(false);
        benchmark::DoNotOptimize(ex.outText.length());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

// The inputs of the other calculation programs with the options their panels open with: the
// periodic boxes ticked (the image test runs for every atom on a face), cell coordinates.
void CalcInput(benchmark::State& state, kxWritten (kxExportCore::*writer)(bool))
{
    World w(int(state.range(0)), LAYERS);
    kxExportCore ex(&w.core, &w.doc);
    kxExportOptions& o = ex.options;
    o.randomDispText = "0.0";
    o.initTempText = "300.";
    o.toleranceText = "0.01";
    for (auto& f : o.fixedDispText) f = "0.0";
    for (auto& b : o.pbcBox) b = true;
    o.crystCoordBox = o.directCoordBox = true;
    o.digitsChoice = 10;
    for (auto _ : state) {
        (ex.*writer)(false);
        benchmark::DoNotOptimize(ex.outText.length());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

// The POV-Ray scene of the grid of layers, turned, with its cell frame shown and a bond from
// every site to the next one along its row (the plain and the complex form).
void PovScene(benchmark::State& state, bool complex)
{
    World w(int(state.range(0)), LAYERS);
    mol* record = w.doc.CurMol();
    record->rotQuat[0] = 0.3f;
    record->rotQuat[1] = 0.2f;
    record->rotQuat[3] = std::sqrt(1.0f - 0.13f);
    w.core.helper->Create_Gitter(record);
    record->showCell = true;
    kvo_atom* previous = nullptr;
    for (kvo_atom* a : *record->atoms) {
        if (previous && a->GetNum() % 47 != 1) {
            auto* bond = new kvo_bond;
            bond->SetAtomi(previous);
            bond->SetAtomj(a);
            bond->SetType(1);
            record->curGStep->bonds->Append(bond);
        }
        previous = a;
    }
    kxExportCore ex(&w.core, &w.doc);
    ex.options.pbcBox[1] = complex;
    for (auto _ : state) {
        ex.Make_PovScene();
        benchmark::DoNotOptimize(ex.outText.length());
    }
    state.counters["bonds"] = double(record->curGStep->bonds->GetCount());
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

void Sort(benchmark::State& state, Order order)
{
    World w(int(state.range(0)), order);
    for (auto _ : state) {
        kxSort_Atoms(&w.core, &w.doc, false, true, true, true, false);
        benchmark::DoNotOptimize(w.core.sortIndex.data());
    }
}

}  // namespace

BENCHMARK_CAPTURE(Sort, random, RANDOM)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Sort, presorted, PRESORTED)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Sort, layers, LAYERS)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Export, pdb_random, RANDOM, &kxExportCore::Make_PDBFile)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Export, pdb_presorted, PRESORTED, &kxExportCore::Make_PDBFile)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Export, pdb_layers, LAYERS, &kxExportCore::Make_PDBFile)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Export, xyz_layers, LAYERS, &kxExportCore::Make_XYZFile)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Export, cml_layers, LAYERS, &kxExportCore::Make_CMLFile)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK(Poscar)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CalcInput, exciting, &kxExportCore::Make_EXCITEFile)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CalcInput, abinit, &kxExportCore::Make_ABINITFile)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CalcInput, espresso, &kxExportCore::Make_QESPRESSOFile)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CalcInput, dlpoly, &kxExportCore::Make_DLPOLYFile)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CalcInput, conquest, &kxExportCore::Make_CONQUESTFile)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CalcInput, siesta, &kxExportCore::Make_SIESTAFile)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CalcInput, nwchem, &kxExportCore::Make_NWCHEMFile)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CalcInput, fplo, &kxExportCore::Make_FPLOFile)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(PovScene, plain, false)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PovScene, complex, true)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
