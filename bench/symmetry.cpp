// The element tests of the space-group finder, every code in the order of its element search (387
// tests and the reduced cell), on crystals of about 500 atoms: an orthorhombic one with the point group mmm and a hexagonal one with 6/mmm,
// both made of random points and all their images, so that the tests that hold walk every atom.
//
//   build/bench/bench_symmetry [--benchmark_filter=...]
#include "model/Matrix_Ops.h"
#include "model/MolHelp.h"
#include "symmetry/FCrysSymCore.h"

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
    for (int i = 0; i < points; ++i) {
        const double x = u(gen), y = u(gen), z = u(gen);
        for (const Op& op : ops) {
            double f[3];
            op(x, y, z, f);
            for (double& v : f) v -= std::floor(v);
            veca r;
            Mult_PosRot(static_cast<long double>(f[0]), static_cast<long double>(f[1]),
                        static_cast<long double>(f[2]), c->cell->cellMat, &r);
            auto* a = new kvo_atom();
            a->SetType(6 + i % 3);
            a->SetPos(r.x, r.y, r.z, 0);
            c->atoms.Append(a);
        }
    }
    return c;
}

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

// Every element test at every code, in the order the finder's element search runs them.
int RunSequence(FCrysSymCore& core, atomL* w, cryst* cell)
{
    int held = 0;
    for (int code = 1; code <= 256; code *= 2) held += core.Test_Invers(w, cell, code) != 0;
    for (int code = 1; code <= 16; code *= 2) held += core.Test_C4_Achse(w, cell, code, 'z');
    for (int code = 1; code <= 512; code *= 2) held += core.Test_C41_Achse(w, cell, code, 'z', 0.5);
    for (int code = 1; code <= 32; code *= 2) held += core.Test_C42_Achse(w, cell, code, 'z', 0.5);
    for (int code = 1; code <= 512; code *= 2) held += core.Test_C43_Achse(w, cell, code, 'z', 0.5);
    for (int code = 1; code <= 128; code *= 2) held += core.Test_C4bar_Achse(w, cell, code, 'z', 0.5);
    const std::pair<int, double> shifted[] = {{8, 0.25}, {16, 0.25}, {64, 0.375}, {128, 0.375}, {64, 0.125}, {128, 0.125}};
    for (const auto& [code, h] : shifted) held += core.Test_C4bar_Achse(w, cell, code, 'z', h);
    for (int code = 1; code <= 1024; code *= 2) held += core.Test_C2_Achse(w, cell, code, 'z');
    for (int code = 1; code <= 8192; code *= 2) held += core.Test_C21_Achse(w, cell, code, 'z', 1);
    for (int code = 1; code <= 1024; code *= 2)
        held += core.Test_C2_Achse(w, cell, code, 'y') + core.Test_C2_Achse(w, cell, code, 'x');
    held += core.Test_FD_C21_Achse(w, cell, 1);
    held += core.Test_C21_Achse(w, cell, 8, 'x', 1.0 / 3) + core.Test_C21_Achse(w, cell, 16, 'x', 2.0 / 3) +
            core.Test_C21_Achse(w, cell, 8, 'y', 1.0 / 3) + core.Test_C21_Achse(w, cell, 16, 'y', 2.0 / 3);
    for (char letter : {'n', 'd', 'e', 'f', 'g', 'h', 'i', 'j'})
        for (int code = 8; code <= 256; code *= 2) held += core.Test_FD_GleitSpiegelebene(w, cell, code, letter);
    for (int code = 1; code <= 8192; code *= 2) held += core.Test_C21_Achse(w, cell, code, 'y', 1);
    for (int code = 1; code <= 16; code *= 2)
        held += core.Test_C4_Achse(w, cell, code, 'y') + core.Test_C4_Achse(w, cell, code, 'x');
    for (int code = 1; code <= 512; code *= 2)
        held += core.Test_C41_Achse(w, cell, code, 'y', 0.5) + core.Test_C41_Achse(w, cell, code, 'x', 0.5);
    for (int code = 1; code <= 32; code *= 2)
        held += core.Test_C42_Achse(w, cell, code, 'y', 0.5) + core.Test_C42_Achse(w, cell, code, 'x', 0.5);
    for (int code = 1; code <= 512; code *= 2)
        held += core.Test_C43_Achse(w, cell, code, 'y', 0.5) + core.Test_C43_Achse(w, cell, code, 'x', 0.5);
    for (char axis : {'y', 'x'})
        for (int code = 1; code <= 128; code *= 2) held += core.Test_C4bar_Achse(w, cell, code, axis, 0.5);
    for (int code = 1; code <= 8192; code *= 2) held += core.Test_C21_Achse(w, cell, code, 'x', 1);
    for (int code = 1; code <= 32; code *= 2) held += core.Test_Spiegelebene(w, cell, code);
    for (int code = 8; code <= 256; code *= 2) held += core.Test_FD_Spiegelebene(w, cell, code);
    for (int code = 8; code <= 64; code *= 2) held += core.Test_RD_C3(w, cell, code);

    fcsym cand;
    const size_t n = core.Make_CellAtoms(nullptr, w, cell, &cand);
    core.Add_CellImages(&cand);
    const char* letters[3] = {"bcnd", "acnd", "abnd"};
    for (int p = 0; p < 3; ++p)
        for (int code = 1; code <= 8; code *= 2)
            for (int g = 0; g < 4; ++g) held += core.Test_GleitSpiegelebene(w, cell, code, letters[p][g], 1 << p);
    const char* eighth[3] = {"bcnd", "abnd", "abnd"};
    for (int p = 0; p < 3; ++p)
        for (int g = 0; g < 4; ++g) held += core.Test_GleitSpiegelebene(w, cell, 16, eighth[p][g], 1 << p);
    atomL* ext = &cand.cellAtoms;
    for (int code = 1; code <= 4; code *= 2) held += core.Test_C3(ext, cell, code);
    for (int code = 1; code <= 64; code *= 2) held += core.Test_C31(ext, cell, code) + core.Test_C32(ext, cell, code);
    held += core.Test_C6(ext, cell, 1) + core.Test_C61(ext, cell, 1) + core.Test_C62(ext, cell, 1) +
            core.Test_C63(ext, cell, 1) + core.Test_C64(ext, cell, 1) + core.Test_C65(ext, cell, 1);
    for (double h : {1.0, 0.5})
        for (int code = 1; code <= 8; code *= 2) held += core.Test_C6i(ext, cell, code, h);
    for (double h : {1.0, 0.5})
        for (int code = 1; code <= 8; code *= 2) held += core.Test_C3i(ext, cell, code, h);
    for (int code = 1; code <= 2048; code *= 2) held += core.Test_FD_C2(w, cell, code);
    core.Drop_CellImages(&cand, n);
    return held;
}

void Sequence(benchmark::State& state, const double constants[6], std::vector<Op> (*ops)(), int points)
{
    molhelp helper(nullptr);
    FCrysSymCore core(nullptr, &helper);
    auto crystal = Make(helper, constants, ops(), points);
    int held = 0;
    for (auto _ : state) held = RunSequence(core, &crystal->atoms, crystal->cell.get());
    state.counters["atoms"] = double(crystal->atoms.GetCount());
    state.counters["held"] = held;
}

const double kOrtho[6] = {17.1, 19.3, 21.7, 90, 90, 90};
const double kHex[6] = {19.1, 19.1, 21.3, 90, 90, 120};

void BM_SequenceMmm(benchmark::State& state) { Sequence(state, kOrtho, Mmm, 63); }
void BM_Sequence6mmm(benchmark::State& state) { Sequence(state, kHex, SixMmm, 21); }

}  // namespace

BENCHMARK(BM_SequenceMmm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sequence6mmm)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
