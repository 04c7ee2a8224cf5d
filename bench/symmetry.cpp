// The searches of the space-group finder. The element search (387 element tests, the reduced cell,
// the centring and the decision) on crystals of about 500 atoms, and the brute-force search on
// about 200: an orthorhombic crystal with the point group mmm and a hexagonal one with 6/mmm, both
// made of random points and all their images, so that the tests that hold walk every atom and the
// brute force tries every group of the families above the one it finds. The point-group finder on
// molecules: an icosahedron, C60, random atoms and a copper cluster of about 1000 atoms.
//
//   build/bench/bench_symmetry [--benchmark_filter=...]
#include "document/FCrysSymBase.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "model/Matrix_Ops.h"
#include "model/MolHelp.h"
#include "model/kvogstep.h"
#include "model/mol.h"
#include "preferences/AtomPrefs.h"
#include "symmetry/FCrysSymCore.h"
#include "symmetry/schoenflies.h"

#include <array>
#include <algorithm>
#include <filesystem>
#include <wx/init.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace {

using Op = std::function<void(double, double, double, double*)>;

struct Crystal {
    std::unique_ptr<cryst> cell;
    atomL atoms{true};
};

std::unique_ptr<Crystal> Make(molhelp& helper, const double constants[6], const std::vector<Op>& ops, int points)
{
    auto c = std::make_unique<Crystal>();
    c->cell = std::make_unique<cryst>();
    c->cell->SetLattice(constants[0], constants[1], constants[2], constants[3], constants[4], constants[5]);
    c->cell->SetBoxshape(BOXSHAPE_CONSTANTS);
    helper.Generate_RotMat(c->cell.get());
    std::mt19937 gen(11);
    std::uniform_real_distribution<double> u(0.02, 0.98);
    // Points whose images all keep 0.03 of the cell from every other image, as atoms of a real
    // crystal keep their distance.
    std::vector<std::array<double, 3>> taken;
    auto images = [&](double x, double y, double z) {
        std::vector<std::array<double, 3>> out;
        for (const Op& op : ops) {
            double f[3];
            op(x, y, z, f);
            for (double& v : f) v -= std::floor(v);
            out.push_back({f[0], f[1], f[2]});
        }
        return out;
    };
    auto apart = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
        for (int k = 0; k < 3; ++k) {
            double d = std::fabs(a[k] - b[k]);
            if (std::min(d, 1 - d) >= 0.03) return true;
        }
        return false;
    };
    for (int i = 0; i < points;) {
        const double x = u(gen), y = u(gen), z = u(gen);
        std::vector<std::array<double, 3>> mine = images(x, y, z);
        bool ok = true;
        for (size_t a = 0; a < mine.size() && ok; ++a) {
            for (const auto& t : taken) ok = ok && apart(mine[a], t);
            for (size_t b = a + 1; b < mine.size() && ok; ++b) ok = apart(mine[a], mine[b]);
        }
        if (!ok) continue;
        taken.insert(taken.end(), mine.begin(), mine.end());
        for (const auto& f : mine) {
            veca r;
            Mult_PosRot(static_cast<long double>(f[0]), static_cast<long double>(f[1]),
                        static_cast<long double>(f[2]), c->cell->cellMat, &r);
            auto* a = new kvo_atom();
            a->SetType(6 + i % 3);
            a->SetPos(r.x, r.y, r.z, 0);
            c->atoms.Append(a);
        }
        ++i;
    }
    return c;
}

// A main window with the built-in element table and setting records, read from a fresh
// preference folder that is removed afterwards.
struct TempPrefs {
    TempPrefs()
    {
        char dir[] = "/tmp/kxbenchXXXXXX";
        path = mkdtemp(dir);
        core.prefsDir = wxString(path) + "/";
        previous = kxSetCore(&core);
        core.atomPrefs = std::make_unique<AtomPrefs>(&core, 255, -1);
    }
    ~TempPrefs()
    {
        core.atomPrefs.reset();
        kxSetCore(previous);
        std::filesystem::remove_all(path);
    }
    std::string path;
    kxCore core;
    kxCore* previous = nullptr;
};

std::vector<Op> Mmm()
{
    std::vector<Op> ops;
    for (int s = 0; s < 8; ++s)
        ops.push_back([s](double x, double y, double z, double* f) {
            f[0] = s & 1 ? -x : x;
            f[1] = s & 2 ? -y : y;
            f[2] = s & 4 ? -z : z;
        });
    return ops;
}

// 6/mmm in hexagonal axes: the six turns about c, each also after the swap of x and y, each
// with z and -z.
std::vector<Op> SixMmm()
{
    std::vector<Op> ops;
    for (int k = 0; k < 6; ++k)
        for (int swap = 0; swap < 2; ++swap)
            for (int flip = 0; flip < 2; ++flip)
                ops.push_back([k, swap, flip](double x, double y, double z, double* f) {
                    double u = swap ? y : x, v = swap ? x : y;
                    for (int t = 0; t < k; ++t) {
                        const double nu = u - v, nv = u;
                        u = nu;
                        v = nv;
                    }
                    f[0] = u;
                    f[1] = v;
                    f[2] = flip ? -z : z;
                });
    return ops;
}

void Sequence(benchmark::State& state, const double constants[6], std::vector<Op> (*ops)(), int points)
{
    molhelp helper(nullptr);
    FCrysSymCore core(nullptr, &helper);
    auto crystal = Make(helper, constants, ops(), points);
    fcsym cand;
    for (auto _ : state) {
        state.PauseTiming();
        for (kvo_atom* a : crystal->atoms) cand.atoms.Append(new kvo_atom(a, 0, 0));
        state.ResumeTiming();
        core.Find_SymElement(crystal->cell.get(), &cand);
    }
    state.counters["atoms"] = double(crystal->atoms.GetCount());
    state.counters["group"] = core.groupNr;
}

// The brute-force search of a document's structure: the atoms made from random points by the
// operators given, read as a list in P1, so that every group of the cell's families is tried down
// to the one found.
void Brute(benchmark::State& state, const double constants[6], std::vector<Op> (*ops)(), int points)
{
    TempPrefs prefs;
    molhelp& helper = *prefs.core.helper;
    auto crystal = Make(helper, constants, ops(), points);
    KorvixMolecule doc(&prefs.core);
    auto* m = new mol;
    doc.Init_Molec(m);
    doc.mols.Append(m);
    doc.curMol = 0;
    auto* step = new _gstep;
    m->steps->Append(step);
    m->curGStep = step;
    m->curStep = 1;
    m->cell = std::make_shared<cryst>(crystal->cell.get());
    m->cell->SetSpaceGroup(1);
    for (kvo_atom* a : crystal->atoms) {
        veca f;
        Mult_PosRot(a->GetPosRef(0), crystal->cell->invCellMat, &f);
        step->atomLagen->Append(new kvo_atom(a->GetType(), f.x, f.y, f.z));
    }
    m->atoms->DeleteContents(true);
    helper.Create_AtomPos(m->atoms.get(), step->atomLagen.get(), m->cell.get(), 0.001, 0, true, false, true, false);
    int found = 0;
    for (auto _ : state) {
        FCrysSymBase finder(&prefs.core, &doc, m, "bench", true);
        finder.Brute_ForceFind();
        found = finder.searchCell ? finder.searchCell->GetOSpaceGroup() : 0;
    }
    state.counters["atoms"] = double(m->atoms->GetCount());
    state.counters["group"] = found;
}

const double kOrtho[6] = {17.1, 19.3, 21.7, 90, 90, 90};
const double kHex[6] = {19.1, 19.1, 21.3, 90, 90, 120};

void BM_SequenceMmm(benchmark::State& state) { Sequence(state, kOrtho, Mmm, 63); }
void BM_Sequence6mmm(benchmark::State& state) { Sequence(state, kHex, SixMmm, 21); }
// The point group of dodecahedrane's carbon cage: 20 atoms on the corners of a dodecahedron
// (group Ih), so that many candidate axes hold and every test walks every atom.
// Finds the point group of `m` once per iteration; the atom count and the group go to the report.
void FindPointGroup(benchmark::State& state, molhelp& helper, mol& m)
{
    wxString name, hm;
    for (auto _ : state) {
        schoenflies finder(&helper, &m);
        finder.Find_Schoenflies(&name, &hm, 0);
    }
    state.counters["atoms"] = double(m.atoms->GetCount());
    state.SetLabel(name.ToStdString());
}

void BM_PointGroup20(benchmark::State& state)
{
    molhelp helper(nullptr);
    mol m;
    const double g = (1 + std::sqrt(5.0)) / 2, s = 1.1;
    std::vector<std::array<double, 3>> corners;
    for (int x : {-1, 1})
        for (int y : {-1, 1})
            for (int z : {-1, 1}) corners.push_back({double(x), double(y), double(z)});
    for (int a : {-1, 1})
        for (int b : {-1, 1}) {
            corners.push_back({0, a / g, b * g});
            corners.push_back({a / g, b * g, 0});
            corners.push_back({a * g, 0, b / g});
        }
    for (const auto& c : corners) {
        auto* a = new kvo_atom(6);
        a->SetPos(s * c[0] + 0.3, s * c[1] - 0.2, s * c[2] + 0.1, 0);
        m.atoms->Append(a);
    }
    FindPointGroup(state, helper, m);
}

// The point group of a molecule without symmetry: N atoms of four elements at random places in a
// box of 4 A per atom^(1/3). Its shells hold few atoms, so there are few candidate axes; the
// mirror searches of the classification walk every pair.
void BM_PointGroupRandom(benchmark::State& state)
{
    molhelp helper(nullptr);
    mol m;
    std::mt19937 random(7);
    const int n = int(state.range(0));
    std::uniform_real_distribution<double> place(0, 4 * std::cbrt(double(n)));
    for (int k = 0; k < n; ++k) {
        auto* a = new kvo_atom(1 + k % 4 * 5);
        a->SetPos(place(random), place(random), place(random), 0);
        m.atoms->Append(a);
    }
    FindPointGroup(state, helper, m);
}

// C60: the 60 corners of a truncated icosahedron (the cyclic permutations of (0, +-1, +-3g),
// (+-1, +-(2 + g), +-2g) and (+-g, +-2, +-(2g + 1)), g the golden ratio) with 1.4 A edges, off the
// origin. All atoms form one shell, so every triple of it gives a candidate normal.
void BM_PointGroupC60(benchmark::State& state)
{
    molhelp helper(nullptr);
    mol m;
    const double g = (1 + std::sqrt(5.0)) / 2;
    const double base[3][3] = {{0, 1, 3 * g}, {1, 2 + g, 2 * g}, {g, 2, 2 * g + 1}};
    for (const auto& b : base)
        for (int signs = 0; signs < 8; ++signs) {
            double v[3];
            bool repeated = false;
            for (int c = 0; c < 3; ++c) {
                v[c] = (signs >> c & 1 ? -1 : 1) * b[c];
                repeated = repeated || (b[c] == 0 && (signs >> c & 1));
            }
            if (repeated) continue;
            for (int turn = 0; turn < 3; ++turn) {
                auto* a = new kvo_atom(6);
                a->SetPos(0.7 * v[turn] + 0.3, 0.7 * v[(turn + 1) % 3] - 0.2, 0.7 * v[(turn + 2) % 3] + 0.1, 0);
                m.atoms->Append(a);
            }
        }
    FindPointGroup(state, helper, m);
}

// A copper cluster: the 1055 sites of fcc (a = 3.61 A) within 14.3 A of one of them, point group
// Oh. Its shells hold up to 48 atoms, and its 13 axes and 9 mirrors hold, so their tests walk
// every atom.
void BM_PointGroupCluster(benchmark::State& state)
{
    molhelp helper(nullptr);
    mol m;
    const double a = 3.61, reach = 14.3;
    for (int i = -8; i <= 8; ++i)
        for (int j = -8; j <= 8; ++j)
            for (int k = -8; k <= 8; ++k) {
                if ((i + j + k) % 2) continue;  // the fcc sites of a half-edge grid
                const double x = i * a / 2, y = j * a / 2, z = k * a / 2;
                if (x * x + y * y + z * z > reach * reach) continue;
                auto* at = new kvo_atom(29);
                at->SetPos(x + 0.3, y - 0.2, z + 0.1, 0);
                m.atoms->Append(at);
            }
    FindPointGroup(state, helper, m);
}

void BM_BruteForceMmm(benchmark::State& state) { Brute(state, kOrtho, Mmm, 25); }
void BM_BruteForce6mmm(benchmark::State& state) { Brute(state, kHex, SixMmm, 9); }

}  // namespace

BENCHMARK(BM_SequenceMmm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sequence6mmm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BruteForceMmm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BruteForce6mmm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointGroup20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointGroupRandom)->Arg(12)->Arg(20)->Arg(30)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointGroupC60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointGroupCluster)->Unit(benchmark::kMillisecond);
int main(int argc, char** argv)
{
    wxInitializer wx;  // documents start timers
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
