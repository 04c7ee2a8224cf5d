// The trajectory analyses against tests/data/traj/make_traj.py, which wrote the box trajectory
// (the first ten frames of a Li-Si run) and what ASE, pymatgen and numpy compute from it; and the
// rules of the analyses on small hand-made boxes whose answers are worked out in the tests.
#include <gtest/gtest.h>
#include <wx/filefn.h>

#include "analysis/TrajectoryAnalysis.h"
#include "document/FileOpen.h"
#include "export/ExportText.h"
#include "import/BuiltinImporters.h"
#include "model/FileType.h"
#include "model/GeometryFixture.h"
#include "model/PropData.h"
#include "model/kvo_cryst.h"
#include "model/kvogstep.h"
#include "plot/PropertyModel.h"
#include "support/LocaleSupport.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cmath>
#include <functional>
#include <fstream>
#include <locale>
#include <map>
#include <numeric>
#include <random>
#include <sstream>
#include <string>

namespace {

std::map<std::string, std::vector<double>> TrajectoryAnalysisLoadReferences()
{
    std::map<std::string, std::vector<double>> refs;
    std::ifstream in(TestData("traj/lisi.ref"));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string name;
        words >> name;
        double v;
        while (words >> v) refs[name].push_back(v);
    }
    return refs;
}

const std::map<std::string, std::vector<double>>& Refs()
{
    static const auto refs = TrajectoryAnalysisLoadReferences();
    return refs;
}

const std::vector<double>& Ref(const std::string& name)
{
    static const std::vector<double> none;
    auto it = Refs().find(name);
    EXPECT_NE(it, Refs().end()) << name;
    return it == Refs().end() ? none : it->second;
}

const std::vector<double>& Y(const kxAnalysisResult& r, int set = 0)
{
    return r.page.block->data.Item(size_t(set))->Get_Set(0, 0)->y;
}
const std::vector<double>& TrajectoryAnalysisX(const kxAnalysisResult& r, int set = 0)
{
    return r.page.block->data.Item(size_t(set))->Get_Set(0, 0)->x;
}

// The Li-Si trajectory opened as File > Open opens it, the active document with its census.
struct LiSiBox {
    explicit LiSiBox(const std::string& file = "traj/HISTORY-lisi")
    {
        kxRegisterBuiltinImporters(w.core.importers);
        EXPECT_TRUE(kxCharFileOpen(&w.core, wxString::FromUTF8(TestData(file)), 0));
        doc = w.core.Get_Actmol();
        record = doc ? doc->CurMol() : nullptr;
        if (!doc || !record) return;
        w.core.Get_AzTypes(doc);
        src = kxTrajSourceOf(&w.core, doc, record);
    }
    // The row of an element in the lists.
    int Row(int element) const
    {
        for (size_t i = 0; i < src.sorts.size(); ++i)
            if (src.sorts[i] == element) return int(i);
        return -1;
    }
    GeometryWorld w;
    KorvixMolecule* doc = nullptr;
    mol* record = nullptr;
    kxTrajSource src;
};

const int Li = 3, Si = 14;

// A cubic box of edge `a` around the world's structure.
void MakeCube(GeometryWorld& w, double a)
{
    auto cell = std::make_shared<cryst>();
    cell->SetXLatt(a);
    cell->SetYLatt(a);
    cell->SetZLatt(a);
    cell->SetAlpha(90);
    cell->SetBeta(90);
    cell->SetGamma(90);
    cell->SetBoxshape(2);
    w.structure->cell = cell;
}

kxTrajSource SourceOf(GeometryWorld& w)
{
    w.core.Get_AzTypes(&w.doc);
    return kxTrajSourceOf(&w.core, &w.doc, w.structure);
}

}  // namespace

TEST(TrajectoryRules, FoldsAndShiftsAsTheAnalysesNeedThem)
{
    ProbedSeparator separator;  // the fields are read as the dialogs read typed text
    struct Case {
        double in, loose;
    };
    // The loose fold keeps 0.5001 and folds just beyond it; whole cells go before.
    const Case loose[] = {{0.5001, 0.5001}, {0.50011, -0.49989}, {-0.5001, -0.5001}, {-0.9, 0.1},
                          {1.2, 0.2},       {2.7, -0.3},         {-3.6, 0.4},        {0.3, 0.3}};
    for (const Case& c : loose) EXPECT_NEAR(kxFoldLoose(c.in), c.loose, 1e-12) << c.in;

    struct Shift {
        double f, g, moved;
    };
    // One cell at most, only when the reference lies more than half a cell away.
    const Shift shifts[] = {{0.9, 0.1, -0.1}, {0.1, 0.9, 1.1}, {0.2, 0.7, 0.2}, {-0.8, 0.9, 0.2}, {2.9, 0.1, 1.9}};
    for (const Shift& s : shifts) EXPECT_NEAR(kxShiftToward(s.f, s.g), s.moved, 1e-12) << s.f << " " << s.g;

    // Half a box is not folded; 0.9 box becomes -0.1 box.
    EXPECT_DOUBLE_EQ(kxFoldBox(5.0, 10.0), 5.0);
    EXPECT_DOUBLE_EQ(kxFoldBox(-5.0, 10.0), -5.0);
    EXPECT_NEAR(kxFoldBox(9.0, 10.0), -1.0, 1e-12);
    EXPECT_NEAR(kxFoldBox(-9.0, 10.0), 1.0, 1e-12);
}

TEST(TrajectoryRules, StepWalkUsesEveryDiffThStepUpToTheLastOneThereIs)
{
    ProbedSeparator separator;  // the fields are read as the dialogs read typed text
    struct Case {
        int start, stop, diff, count;
        std::vector<int> steps;
    };
    const Case cases[] = {
        {1, 10, 2, 10, {1, 3, 5, 7, 9}},
        {2, 10, 3, 10, {2, 5, 8}},
        {5, 5, 1, 10, {5}},
        {8, 20, 1, 10, {8, 9, 10}},
        {1, 10, 0, 10, {}},
        {0, 10, 1, 10, {}},
        {11, 12, 1, 10, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kxWalkSteps(c.start, c.stop, c.diff, c.count), c.steps) << c.start << ".." << c.stop << "/" << c.diff;
}

TEST(TrajectoryFixture, TheBoxTrajectoryReadsAsTenStepsOfLiAndSi)
{
    ProbedSeparator separator;  // the fields are read as the dialogs read typed text
    LiSiBox b;
    ASSERT_TRUE(b.record);
    ASSERT_EQ(b.record->steps->GetCount(), 10u);
    ASSERT_EQ(b.record->atoms->GetCount(), 76u);
    EXPECT_EQ(b.src.sorts, (std::vector<int>{Li, Si}));
    EXPECT_EQ(b.src.steps, b.record);
    ASSERT_TRUE(b.record->cell);
    const kxStepFrame f = kxFrameOfCell(kxCellOfStep(b.record, 4), b.src.helper);
    EXPECT_NEAR(f.a, 10.805799, 1e-9);
    EXPECT_NEAR(f.a * f.b * f.c, std::pow(10.805799, 3), 1e-6);
}

TEST(RadialDistribution, AgreesWithAseBinByBinUpToTheMappingFactor)
{
    ProbedSeparator separator;  // the fields are read as the dialogs read typed text
    LiSiBox b;
    ASSERT_TRUE(b.record);
    kxRdfForm form;
    form.maxDist = "5.0";
    form.bins = "100";
    form.stop = "10";
    struct Case {
        int a, b;
        const char* ref;
        double factor;  // N / nB: ASE's partial function takes the density of all atoms
    };
    const Case cases[] = {{Li, Si, "rdf_LiSi", 2.0}, {Li, Li, "rdf_LiLi", 2.0}};
    for (const Case& c : cases) {
        form.rowA = b.Row(c.a);
        form.rowB = b.Row(c.b);
        const kxAnalysisResult r = kxMakeRDF(form, b.src);
        ASSERT_FALSE(r.Refused()) << r.message;
        EXPECT_EQ(r.nS, 10);
        const std::vector<double>& ase = Ref(c.ref);
        ASSERT_EQ(Y(r).size(), ase.size());
        int nonZero = 0;
        for (size_t i = 0; i < ase.size(); ++i) {
            if (ase[i] == 0) {
                EXPECT_EQ(Y(r)[i], 0) << c.ref << " bin " << i;
                continue;
            }
            ++nonZero;
            EXPECT_NEAR(Y(r)[i] / ase[i], c.factor, 1e-12) << c.ref << " bin " << i;
        }
        EXPECT_GT(nonZero, 40) << c.ref;
    }

    // "Calc It All": the pair sets as one pair, and all atoms together are ASE's total function.
    const kxAnalysisResult all = kxMakeAllRDF(form, b.src);
    ASSERT_FALSE(all.Refused()) << all.message;
    const _ldospd& block = *all.page.block;
    ASSERT_EQ(block.nSets, 4);
    EXPECT_EQ(block.setNames[0], "RDF Li Li");
    EXPECT_EQ(block.setNames[1], "RDF Li Si");
    EXPECT_EQ(block.setNames[2], "RDF Si Si");
    EXPECT_EQ(block.setNames[3], "RDF All to All");
    const std::pair<int, const char*> sets[] = {{0, "rdf_LiLi"}, {1, "rdf_LiSi"}};
    for (const auto& s : sets)
        for (size_t i = 0; i < Ref(s.second).size(); ++i)
            if (Ref(s.second)[i] != 0) {
                EXPECT_NEAR(Y(all, s.first)[i] / Ref(s.second)[i], 2.0, 1e-12) << s.second << i;
            }
    const std::vector<double>& total = Ref("rdf_all");
    for (size_t i = 0; i < total.size(); ++i) EXPECT_NEAR(Y(all, 3)[i], total[i], 1e-12 * (1 + total[i]));
}

// The cells of tests/data/traj/make_rdf_cells.py, whose axes are not at right angles: primitive
// fcc cells, hexagonal ones and a monoclinic box of water. Below half the height of the cell g is
// ASE's; beyond it every image of the cell counts, as numpy counts them over a supercell, so that
// a one-atom fcc cell has its twelve neighbours and g tends to 1. The running coordination number
// is the mean count of neighbours of the other sort: one O per H and two H per O within the O-H
// bond, 42 Cu within 4.5 A of a Cu.
TEST(RadialDistribution, CellsAgreeWithAseAndCountEveryImageBeyondHalfTheirHeight)
{
    ProbedSeparator separator;  // the fields are read as the dialogs read typed text
    struct Curve {
        std::string file, a, b;
        int bins = 0;
        std::string maxDist;
        std::vector<double> lo, g, n;
    };
    std::vector<Curve> curves;
    {
        std::istringstream in(ReadFile(TestData("traj/rdf-cells.ref")));
        in.imbue(std::locale::classic());
        std::string word;
        while (in >> word) {
            if (word[0] == '#') {
                std::getline(in, word);
            } else if (word == "case") {
                Curve c;
                in >> c.file >> c.a >> c.b >> c.bins >> c.maxDist;
                c.file = "traj/HISTORY-" + c.file;
                curves.push_back(c);
            } else {
                // The bin's start is read as the stream reads, with a point whatever the locale.
                std::istringstream start(word);
                start.imbue(std::locale::classic());
                double lo = 0, g, n;
                start >> lo;
                in >> g >> n;
                curves.back().lo.push_back(lo);
                curves.back().g.push_back(g);
                curves.back().n.push_back(n);
            }
        }
    }
    ASSERT_EQ(curves.size(), 10u);
    const std::map<std::string, int> z = {{"H", 1}, {"O", 8}, {"Mg", 12}, {"Cu", 29}};
    // Where the count stands still for a while after a shell, the integral of g has caught up with
    // it; its sum over the bins differs from the exact shell volumes by about a bin width over r.
    auto checkCoordination = [](const std::vector<double>& got, const Curve& c) {
        int plateaus = 0;
        for (size_t i = 5; i + 5 < c.n.size(); ++i) {
            if (c.n[i] == 0 || c.n[i - 5] != c.n[i] || c.n[i + 5] != c.n[i] || c.n[i - 6] == c.n[i]) continue;
            ++plateaus;
            const double width = c.lo[1] - c.lo[0];
            EXPECT_NEAR(got[i] / c.n[i], 1.0, std::max(0.015, 1.5 * width / c.lo[i]))
                << c.file << " " << c.a << "-" << c.b << " bin " << i;
        }
        EXPECT_GT(plateaus, 0) << c.file << " " << c.a << "-" << c.b;
    };
    for (const Curve& c : curves) {
        SCOPED_TRACE(c.file + " " + c.a + "-" + c.b + " to " + c.maxDist);
        LiSiBox b(c.file);
        ASSERT_TRUE(b.record);
        kxRdfForm form;
        form.maxDist = c.maxDist;
        form.bins = std::to_string(c.bins);
        form.stop = "1";
        form.rowA = b.Row(z.at(c.a));
        form.rowB = b.Row(z.at(c.b));
        const kxAnalysisResult r = kxMakeRDF(form, b.src);
        ASSERT_FALSE(r.Refused()) << r.message;
        ASSERT_EQ(Y(r).size(), c.g.size());
        for (size_t i = 0; i < c.g.size(); ++i) {
            EXPECT_NEAR(TrajectoryAnalysisX(r)[i], c.lo[i] + 0.5 * (c.lo[1] - c.lo[0]), 1e-9);
            EXPECT_NEAR(Y(r)[i], c.g[i], 1e-9 * (1 + c.g[i])) << "bin " << i;
        }
        checkCoordination(r.page.block->data.Item(0)->Get_Set(0, 0)->integral, c);

        // "Calc It All" gives the pair of the two sorts in census order the same numbers.
        if (c.a == c.b || form.rowA > form.rowB) continue;
        const kxAnalysisResult all = kxMakeAllRDF(form, b.src);
        ASSERT_FALSE(all.Refused()) << all.message;
        ASSERT_EQ(all.page.block->setNames[1], wxString("RDF " + c.a + " " + c.b));
        for (size_t i = 0; i < c.g.size(); ++i) EXPECT_NEAR(Y(all, 1)[i], c.g[i], 1e-9 * (1 + c.g[i]));
        checkCoordination(all.page.block->data.Item(1)->Get_Set(0, 0)->integral, c);
    }
}

TEST(RadialDistribution, CountsPairsAcrossTheBoundaryAndNormalisesByHand)
{
    ProbedSeparator separator;  // the fields are read as the dialogs read typed text
    // Two Li and one Si in an 8 A cube, two steps. Li 1 and Li 2 lie 6.945 A apart along a
    // (1.055 A through the boundary); Si sits 3.0 A from Li 1 along b and farther from Li 2. The
    // window reaches beyond half the cell, so both images of the Li pair count.
    GeometryWorld w;
    MakeCube(w, 8.0);
    w.NewStep();
    const double at[3][3] = {{0.5, 4, 5}, {7.445, 4, 5}, {0.5, 7, 5}};
    for (int i = 0; i < 3; ++i) {
        kvo_atom* a = w.AddAtom(i < 2 ? Li : Si, at[i][0], at[i][1], at[i][2]);
        a->SetPos(at[i][0], at[i][1], at[i][2], 1);
    }
    kxTrajSource src = SourceOf(w);
    kxRdfForm form;  // defaults: 0 .. 7 A, 700 bins
    form.stop = "2";
    form.rowA = 0;
    form.rowB = 0;
    const kxAnalysisResult r = kxMakeRDF(form, src);
    ASSERT_FALSE(r.Refused()) << r.message;
    // Both ordered pairs of the Li atoms, two steps: H = 2 * 2 * 2 = 8 in the bins of 1.05 A and
    // of 6.94 A.
    EXPECT_EQ(r.histogram[105], 8.0);
    EXPECT_EQ(r.histogram[694], 8.0);
    EXPECT_EQ(r.nA, 2);
    EXPECT_EQ(r.nB, 2);
    EXPECT_EQ(r.nS, 2);
    // g = (H / 2) 3N / ((rhi^3 - rlo^3) rho 4pi nA nB nS) with N = 3 and V = 512.
    const double shell = std::pow(1.06, 3) - std::pow(1.05, 3);
    EXPECT_NEAR(Y(r)[105], 4.0 * 3 * 3 / (shell * (3 / 512.0) * 4 * M_PI * 2 * 2 * 2), 1e-9);
    ASSERT_EQ(TrajectoryAnalysisX(r).size(), 700u);
    // g stands at the centres of the bins, the count n at their upper edges.
    EXPECT_NEAR(TrajectoryAnalysisX(r)[0], 0.005, 1e-12);
    EXPECT_NEAR(TrajectoryAnalysisX(r)[1], 0.015, 1e-12);
    EXPECT_NEAR(TrajectoryAnalysisX(r)[699], 6.995, 1e-12);
    const std::vector<double>& nAt = r.page.block->data.Item(0)->Get_Set(0, 0)->integralX;
    ASSERT_EQ(nAt.size(), 700u);
    EXPECT_NEAR(nAt[0], 0.01, 1e-12);
    EXPECT_NEAR(nAt[699], 7.0, 1e-12);
    // The coordination number runs up to 4 pi nB / V * S with the integral of the Li pair: about
    // one neighbour per Li from 1.06 A, two from 6.95 A.
    const std::vector<double>& n = r.page.block->data.Item(0)->Get_Set(0, 0)->integral;
    EXPECT_EQ(n[104], 0.0);
    EXPECT_NEAR(n[105], 1.0, 0.02);
    EXPECT_DOUBLE_EQ(n[693], n[105]);
    EXPECT_NEAR(n[699], 2.0, 0.02);
    EXPECT_EQ(r.page.block->setNames[0], "RDF Li Li");
    EXPECT_EQ(r.page.xMaxText, "7.000000");

    // The distance window bounds the pair on both sides.
    kxRdfForm edge = form;
    edge.maxDist = "1.05";
    edge.bins = "105";
    EXPECT_EQ(kxMakeRDF(edge, src).histogram, std::vector<double>(105, 0.0));
    edge = form;
    edge.minDist = "1.06";
    edge.maxDist = "2.0";
    for (double h : kxMakeRDF(edge, src).histogram) EXPECT_EQ(h, 0.0);

    // Li-Si: one ordered pair per step at 3.0 A (bin 300), H = 2 * 2.
    form.rowB = 1;
    EXPECT_EQ(kxMakeRDF(form, src).histogram[300], 4.0);
    // The z window keeps a pair only with both atoms strictly inside it, and the volume becomes
    // (zmax - zmin) a b.
    form.useZ = true;
    form.minZ = "4.0";
    form.maxZ = "6.0";
    const kxAnalysisResult z = kxMakeRDF(form, src);
    EXPECT_EQ(z.histogram[300], 4.0);
    EXPECT_DOUBLE_EQ(z.volume, 128.0);
    form.maxZ = "5.0";
    EXPECT_EQ(kxMakeRDF(form, src).histogram[300], 0.0);
}

TEST(RadialDistribution, ALargeBoxCountsThePairsOfTheMinimumImage)
{
    ProbedSeparator separator;  // the fields are read as the dialogs read typed text
    // 600 atoms of two sorts scattered over an orthorhombic box and half a box beyond it on every
    // side, so that the pairs are found through cells of the box; the histogram is the count of
    // the ordered pairs by their minimum-image distance in the box, counted here pair by pair.
    GeometryWorld w;
    const double L[3] = {20.0, 22.0, 24.0};
    auto cell = std::make_shared<cryst>();
    cell->SetXLatt(L[0]), cell->SetYLatt(L[1]), cell->SetZLatt(L[2]);
    cell->SetAlpha(90), cell->SetBeta(90), cell->SetGamma(90);
    cell->SetBoxshape(2);
    w.structure->cell = cell;
    std::vector<std::array<double, 3>> at;
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / double(1u << 24);
    };
    for (int i = 0; i < 600; ++i) {
        std::array<double, 3> p;
        for (int c = 0; c < 3; ++c) p[size_t(c)] = (next() * 2.0 - 0.5) * L[c];
        at.push_back(p);
        w.AddAtom(i % 3 ? Li : Si, p[0], p[1], p[2]);
    }
    kxTrajSource src = SourceOf(w);
    kxRdfForm form;
    form.maxDist = "6.0";
    form.bins = "60";
    form.stop = "1";
    form.rowA = 0;  // Si first in the list
    form.rowB = 1;
    const kxAnalysisResult r = kxMakeRDF(form, src);
    ASSERT_FALSE(r.Refused()) << r.message;
    std::vector<double> expect(60, 0.0);
    for (size_t i = 0; i < at.size(); ++i) {
        if (i % 3) continue;
        for (size_t j = 0; j < at.size(); ++j) {
            if (!(j % 3)) continue;
            double r2 = 0;
            for (int c = 0; c < 3; ++c) {
                double d = at[j][size_t(c)] - at[i][size_t(c)];
                d -= L[c] * std::round(d / L[c]);
                r2 += d * d;
            }
            if (r2 < 36.0) expect[size_t(std::sqrt(r2) * 10)] += 2.0;
        }
    }
    EXPECT_EQ(r.histogram, expect);
    double pairs = 0;
    for (double h : expect) pairs += h;
    EXPECT_GT(pairs, 1000);
}

namespace {

// A cell of three vectors (rows), with lattice constants to match.
std::shared_ptr<cryst> VectorCell(const double v[3][3])
{
    auto cell = std::make_shared<cryst>();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) cell->boxVec[i][j] = v[i][j];
    cell->SetXLatt(std::sqrt(v[0][0] * v[0][0] + v[0][1] * v[0][1] + v[0][2] * v[0][2]));
    cell->SetYLatt(std::sqrt(v[1][0] * v[1][0] + v[1][1] * v[1][1] + v[1][2] * v[1][2]));
    cell->SetZLatt(std::sqrt(v[2][0] * v[2][0] + v[2][1] * v[2][1] + v[2][2] * v[2][2]));
    cell->SetBoxshape(BOXSHAPE_VECTORS);
    return cell;
}

// The histogram of every ordered pair (P of `a`, Q of `b`, P != Q) over the steps, counted pair
// by pair: the fractional difference in the step's frame, folded, turned Cartesian, binned.
std::vector<double> PlainPairHistogram(GeometryWorld& w, const std::vector<kvo_atom*>& a, const std::vector<kvo_atom*>& b,
                                       int steps, double min, double max, int nbins, bool useZ, double zmin, double zmax)
{
    std::vector<double> H(size_t(nbins), 0.0);
    const double scale = nbins / (max - min);  // the program's order of the operations
    for (int step = 1; step <= steps; ++step) {
        const kxStepFrame frame = kxFrameOfCell(kxCellOfStep(w.structure, step), &w.helper);
        for (kvo_atom* P : a)
            for (kvo_atom* Q : b) {
                const double* p = kxPosAt(P, step);
                const double* q = kxPosAt(Q, step);
                if (P == Q || !p || !q) continue;
                if (useZ && !(p[2] > zmin && p[2] < zmax && q[2] > zmin && q[2] < zmax)) continue;
                double fp[3], fq[3], d[3], e[3];
                frame.Frac(p, fp);
                frame.Frac(q, fq);
                for (int c = 0; c < 3; ++c) d[c] = kxFoldLoose(fq[c] - fp[c]);
                frame.Cart(d, e);
                const double r2 = e[0] * e[0] + e[1] * e[1] + e[2] * e[2];
                if (r2 > min * min && r2 < max * max)
                    H[size_t(std::min(int((std::sqrt(r2) - min) * scale), nbins - 1))] += 2.0;
            }
    }
    return H;
}

}  // namespace

TEST(RadialDistribution, BinnedCountsEqualThePlainCountOfEveryPair)
{
    ProbedSeparator separator;
    struct Untune {
        ~Untune() { kxSetRdfTuning(kxRdfTuning()); }
    } untune;
    // Random boxes of three sorts over two steps, the histograms of "Calc It" (two sorts, one sort
    // with itself) and of every set of "Calc It All" against the count of every ordered pair.
    // The atoms lie in the cell, a little beyond it (a difference then needs a fold of more than
    // half a cell), or far beyond it; some sit exactly 0.5001 cell apart, where the fold leaves the
    // difference as it is, and 0.50011, where it folds.
    const double cube[3][3] = {{12, 0, 0}, {0, 12, 0}, {0, 0, 12}};
    const double sixteen[3][3] = {{16, 0, 0}, {0, 16, 0}, {0, 0, 16}};
    const double skew[3][3] = {{13, 0, 0}, {-3.5, 13.5, 0}, {2.0, -2.5, 14}};
    struct Case {
        const char* name;
        const double (*cell)[3];
        const double (*secondCell)[3];  // the second step's own cell, or null
        double lo, hi;                  // fractional coordinates drawn from [lo, hi)
        int atoms;
        double min, max;
        int bins;
        bool useZ;
    };
    const Case cases[] = {
        {"cube, atoms in the cell", cube, nullptr, 0.0, 1.0, 400, 0.0, 3.9, 39, false},
        {"skewed cell", skew, nullptr, 0.0, 1.0, 500, 0.5, 3.5, 60, false},
        {"own cell on the second step", cube, skew, 0.0, 1.0, 400, 0.0, 3.5, 35, false},
        {"a little beyond the cell", cube, nullptr, -0.2, 1.2, 500, 0.0, 3.9, 78, false},
        {"far beyond the cell", cube, nullptr, -0.6, 1.6, 400, 0.0, 3.9, 39, false},
        {"z window", cube, nullptr, 0.0, 1.0, 500, 1.0, 3.9, 29, true},
        {"exactly at the fold", sixteen, nullptr, 0.0, 1.0, 300, 0.0, 5.0, 50, false},
    };
    const int sorts[3] = {Si, Li, 8};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GeometryWorld w;
        w.structure->cell = VectorCell(c.cell);
        w.NewStep();
        if (c.secondCell) w.structure->steps->Item(1)->cell = VectorCell(c.secondCell);
        std::mt19937 gen(17);
        std::uniform_real_distribution<double> frac(c.lo, c.hi);
        std::vector<kvo_atom*> all, of[3];
        for (int i = 0; i < c.atoms; ++i) {
            kvo_atom* a = nullptr;
            for (int step = 1; step <= 2; ++step) {
                const double(*v)[3] = step == 2 && c.secondCell ? c.secondCell : c.cell;
                double f[3] = {frac(gen), frac(gen), frac(gen)};
                if (std::string(c.name) == "exactly at the fold" && i < 60) {
                    // Pairs 0.5001 and 0.50011 apart along one axis, the rest of the difference
                    // exact as well (the cell's edge is a power of two).
                    const double along[2] = {0.5001, 0.50011};
                    f[0] = 0.25 + (i % 2 ? along[(i / 2) % 2] : 0.0);
                    f[1] = 0.125 * ((i / 4) % 8);
                    f[2] = 0.0625 * (i / 32);
                }
                const double x = f[0] * v[0][0] + f[1] * v[1][0] + f[2] * v[2][0];
                const double y = f[0] * v[0][1] + f[1] * v[1][1] + f[2] * v[2][1];
                const double z = f[0] * v[0][2] + f[1] * v[1][2] + f[2] * v[2][2];
                if (!a) a = w.AddAtom(sorts[i % 3], x, y, z, step - 1);
                else a->SetPos(x, y, z, step - 1);
            }
            all.push_back(a);
            of[i % 3].push_back(a);
        }
        kxTrajSource src = SourceOf(w);
        ASSERT_EQ(src.sorts, (std::vector<int>{Si, Li, 8}));
        kxRdfForm form;
        form.minDist = wxString::FromCDouble(c.min);
        form.maxDist = wxString::FromCDouble(c.max);
        form.bins = wxString::Format("%d", c.bins);
        form.stop = "2";
        form.useZ = c.useZ;
        form.minZ = "2.5";
        form.maxZ = "9.5";
        auto plain = [&](const std::vector<kvo_atom*>& a, const std::vector<kvo_atom*>& b) {
            return PlainPairHistogram(w, a, b, 2, c.min, c.max, c.bins, c.useZ, 2.5, 9.5);
        };
        std::vector<double> expect[2];
        for (int k = 0; k < 2; ++k) {
            expect[k] = plain(of[k], of[1]);
            EXPECT_GT(std::accumulate(expect[k].begin(), expect[k].end(), 0.0), 100.0);
        }
        std::vector<std::vector<double>> expectAll;
        for (int j = 0; j < 3; ++j)
            for (int m = j; m < 3; ++m) expectAll.push_back(plain(of[j], of[m]));
        expectAll.push_back(plain(all, all));
        // One thread two doubles wide, and several threads with the widest vectors there are.
        for (const kxRdfTuning tuning : {kxRdfTuning{1, 2}, kxRdfTuning{3, 0}}) {
            SCOPED_TRACE(tuning.threads);
            kxSetRdfTuning(tuning);
            for (int k = 0; k < 2; ++k) {
                form.rowA = k;  // Si with Li, Li with itself
                form.rowB = 1;
                const kxAnalysisResult r = kxMakeRDF(form, src);
                ASSERT_FALSE(r.Refused()) << r.message;
                EXPECT_EQ(r.histogram, expect[k]) << "row " << k;
            }
            const kxAnalysisResult all3 = kxMakeAllRDF(form, src);
            ASSERT_FALSE(all3.Refused()) << all3.message;
            EXPECT_EQ(all3.setHistograms, expectAll);
            EXPECT_EQ(all3.histogram, expectAll.back());
        }
    }
}

TEST(RadialDistribution, SortsWhoseProductPassesTheIntegerRangeAreCounted)
{
    ProbedSeparator separator;
    // 36^3 = 46656 Si on a grid of 3 A and a Li 1.2 A beside each: 46656 * 46656 pairs of sorts
    // is beyond 2^31, and each Si has its own Li as its one partner within 1.5 A (the next Li is
    // 1.8 A away), so every ordered pair lands in the last of three bins of 0.5 A: 2 * 46656 counts.
    GeometryWorld w;
    const int n = 36;
    MakeCube(w, 3.0 * n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k) {
                w.AddAtom(Si, 3.0 * i, 3.0 * j, 3.0 * k);
                w.AddAtom(Li, 3.0 * i + 1.2, 3.0 * j, 3.0 * k);
            }
    kxRdfForm form;
    form.maxDist = "1.5";
    form.bins = "3";
    form.stop = "1";
    form.rowA = 0;  // Si first in the list
    form.rowB = 1;
    const kxAnalysisResult r = kxMakeRDF(form, SourceOf(w));
    ASSERT_FALSE(r.Refused()) << r.message;
    EXPECT_EQ(r.nA, 46656);
    EXPECT_EQ(r.histogram, (std::vector<double>{0, 0, 2.0 * 46656}));
}

TEST(RadialDistribution, RefusesWhatCannotBeComputedWithOneMessage)
{
    ProbedSeparator separator;  // the fields are read as the dialogs read typed text
    GeometryWorld w;
    MakeCube(w, 10.0);
    w.AddAtom(Li, 1, 1, 1);
    w.AddAtom(Si, 2, 2, 2);
    kxTrajSource src = SourceOf(w);
    kxRdfForm good;
    good.stop = "1";
    good.rowA = 0;
    good.rowB = 1;
    ASSERT_FALSE(kxMakeRDF(good, src).Refused());

    struct Case {
        const char* what;
        std::function<void(kxRdfForm&, kxTrajSource&)> change;
        const char* message;
    };
    const Case cases[] = {
        {"stop below start", [](kxRdfForm& f, kxTrajSource&) { f.start = "5"; f.stop = "4"; },
         "Start Step is higher than Stop Step!\n"},
        {"min equals max", [](kxRdfForm& f, kxTrajSource&) { f.minDist = "7.0"; },
         "Minimal Distance is higher than Maximal Distance!\n"},
        {"no sort A", [](kxRdfForm& f, kxTrajSource&) { f.rowA = -1; }, "Select Atom Sort A First!\n"},
        {"no sort B", [](kxRdfForm& f, kxTrajSource&) { f.rowB = -1; }, "Select Atom Sort B First!\n"},
        {"no bins", [](kxRdfForm& f, kxTrajSource&) { f.bins = "0"; },
         "The number of bins must lie between 1 and 10000000!\n"},
        {"diff 0", [](kxRdfForm& f, kxTrajSource&) { f.diff = "0"; }, "Diff. Step must be at least 1!\n"},
        {"start 0", [](kxRdfForm& f, kxTrajSource&) { f.start = "0"; },
         "Start Step must name one of the geometry steps!\n"},
        {"start beyond", [](kxRdfForm& f, kxTrajSource&) { f.start = "2"; f.stop = "3"; },
         "Start Step must name one of the geometry steps!\n"},
        {"more images than fit in memory", [](kxRdfForm& f, kxTrajSource&) { f.maxDist = "100000"; },
         "The maximal distance reaches too many images of this cell!\n"},
        {"census of another record", [](kxRdfForm& f, kxTrajSource& s) { s.sorts = {Li, 8}; },
         "The structure holds no atoms of a chosen sort!\n"},
    };
    for (const Case& c : cases) {
        kxRdfForm f = good;
        kxTrajSource s = src;
        c.change(f, s);
        const kxAnalysisResult r = kxMakeRDF(f, s);
        EXPECT_EQ(r.message, c.message) << c.what;
        EXPECT_FALSE(r.page.block) << c.what;
        EXPECT_TRUE(r.fileText.empty()) << c.what;
    }
    // One atom of a sort with itself meets its own images only: none within 7 A of a 10 A cube.
    kxRdfForm self = good;
    self.rowB = 0;
    const kxAnalysisResult alone = kxMakeRDF(self, src);
    ASSERT_FALSE(alone.Refused()) << alone.message;
    EXPECT_EQ(alone.nB, 1);
    EXPECT_EQ(alone.histogram, std::vector<double>(700, 0.0));
    w.structure->cell.reset();
    EXPECT_EQ(kxMakeRDF(good, src).message, "This structure has no cell!\n");
    EXPECT_EQ(kxMakeAllRDF(good, src).message, "This structure has no cell!\n");
}

TEST(RadialDistribution, SaveWritesTwelveColumnsPerBinAndCancelWritesNothing)
{
    ProbedSeparator separator;  // the fields are read as the dialogs read typed text
    GeometryWorld w;
    MakeCube(w, 10.0);
    w.AddAtom(Li, 1, 1, 1);
    w.AddAtom(Si, 1, 1, 2.75);
    kxTrajSource src = SourceOf(w);
    kxRdfForm form;
    form.stop = "1";
    form.bins = "4";
    form.maxDist = "2.0";
    form.rowA = 0;
    form.rowB = 1;
    form.save = true;
    const kxAnalysisResult r = kxMakeRDF(form, src);
    ASSERT_TRUE(r.toFile);
    EXPECT_FALSE(r.page.block);
    EXPECT_EQ(r.saveTitle, "Save RDF");
    // Bin 3 (1.5 .. 2.0 A) holds the pair: H = 2, g = (2 / 2) * 3 * 2 / ((8 - 3.375) * 0.002 * 4 pi).
    const double g3 = 1.0 * 3 * 2 / ((8 - 3.375) * (2 / 1000.0) * 12.566370614359172 * 1 * 1 * 1);
    // n = nB 4 pi / V times g over the shell, (2^3 - 1.5^3) / 3: the one Si within 2 A.
    const double n3 = 1 * 12.566370614359172 / 1000 * (g3 * (8 - 3.375) / 3);
    // g stands at the bin's centre (the first column), n is the count within its upper edge (the
    // ninth).
    const std::string last = kxFormatC("%f %f %f %f %d %d %d %f %f %f %f %d\n", 1.75, g3, n3, 2.0, 1, 1, 2, 1.5, 2.0,
                                       0.002, 1000.0, 1);
    EXPECT_EQ(r.fileText, std::string("0.250000 0.000000 0.000000 0.000000 1 1 2 0.000000 0.500000 0.002000 "
                                      "1000.000000 1\n"
                                      "0.750000 0.000000 0.000000 0.000000 1 1 2 0.500000 1.000000 0.002000 "
                                      "1000.000000 1\n"
                                      "1.250000 0.000000 0.000000 0.000000 1 1 2 1.000000 1.500000 0.002000 "
                                      "1000.000000 1\n") +
                              last);

    // The chooser enters the chosen folder, which goes with the test; the suite goes on where it was.
    struct KeepFolder {
        wxString folder = wxGetCwd();
        ~KeepFolder() { wxSetWorkingDirectory(folder); }
    } keep;
    const std::string path = w.dir.file("rdf.txt");
    w.rec.ui.fileAnswers.push_back(wxString::FromUTF8(path));
    EXPECT_TRUE(kxSaveAnalysisFile(r));
    EXPECT_EQ(ReadFile(path), r.fileText);
    EXPECT_EQ(w.rec.ui.entries.back().text, "Save RDF");
    // Cancelled: nothing written, nothing said.
    w.rec.ui.Clear();
    EXPECT_FALSE(kxSaveAnalysisFile(r));
    EXPECT_TRUE(w.rec.ui.Messages().empty());
    // A folder that is not there: the failure is told.
    w.rec.ui.fileAnswers.push_back(wxString::FromUTF8(w.dir.file("missing/rdf.txt")));
    EXPECT_FALSE(kxSaveAnalysisFile(r));
    ASSERT_EQ(w.rec.ui.Messages().size(), 1u);
}

TEST(RadialDistribution, ThePageCarriesItsKindsLabelsAndRanges)
{
    ProbedSeparator separator;  // the fields are read as the dialogs read typed text
    LiSiBox b;
    ASSERT_TRUE(b.record);
    kxRdfForm form;
    form.stop = "2";
    form.rowA = b.Row(Si);
    form.rowB = b.Row(Si);
    const kxAnalysisResult r = kxMakeRDF(form, b.src);
    ASSERT_FALSE(r.Refused()) << r.message;
    kxPropertyModel window(&b.w.core, b.doc);
    kxPropPage* page = window.Add_Property(r.page.windowName, r.page.block, r.page.propKind, r.page.dataKind);
    ASSERT_TRUE(page);
    kxApplyAnalysisPage(window, page, r.page);
    EXPECT_EQ(page->propKind, FMT_RDF);
    EXPECT_EQ(page->dataSubKind, FMT_ENERGY_CURVE);
    EXPECT_EQ(window.xDimText, "780");
    EXPECT_EQ(window.yDimText, "500");
    EXPECT_EQ(page->ui.titleText.text, "RadialDistributionFunction");
    EXPECT_EQ(page->ui.xLabelText.text, "Distance (A)");
    EXPECT_EQ(page->ui.yLabelText.text, "RDF");
    EXPECT_EQ(page->ui.xMinText.text, "0.000000");
    EXPECT_EQ(page->ui.xMaxText.text, "7.000000");
    EXPECT_EQ(page->ui.yMinText.text, "0.000000");
    EXPECT_EQ(page->ui.yMaxText.text, wxString(kxFormatC("%f", r.page.block->yMax)));
    EXPECT_GT(r.page.block->yMax, 0);
    EXPECT_EQ(r.page.pageName, "RDF");
    EXPECT_EQ(r.page.windowName, *b.record->name + "-RDF");
}

TEST(AngularDistribution, AgreesWithAseNeighbourListsUnderTheCountingRules)
{
    ProbedSeparator separator;  // the fields are read as the dialogs read typed text
    LiSiBox b;
    ASSERT_TRUE(b.record);
    struct Case {
        int a, b, c, d;  // d 0: angles
        const char* minDist;
        const char* maxDist;
        const char* bins;
        const char* start;
        const char* diff;
        const char* stop;
        const char* ref;
    };
    const Case cases[] = {
        {Si, Si, Si, 0, "0.0", "2.6", "180", "1", "1", "3", "adf_SiSiSi"},
        {Li, Si, Si, 0, "0.0", "2.8", "180", "1", "2", "3", "adf_LiSiSi"},
        {Si, Si, Si, Si, "0.0", "2.5", "180", "1", "1", "2", "ddf_SiSiSiSi"},
        {Li, Si, Li, Si, "0.0", "2.6", "90", "2", "1", "2", "ddf_LiSiLiSi"},
        // Windows wider than a third of the box: every atom is offered, not only the neighbours.
        {Si, Li, Si, 0, "2.0", "3.7", "90", "1", "1", "1", "adf_SiLiSi_wide"},
        {Si, Si, Li, Li, "2.0", "3.7", "90", "1", "1", "1", "ddf_SiSiLiLi_wide"},
    };
    for (const Case& c : cases) {
        kxAngleForm form;
        form.minDist = c.minDist;
        form.maxDist = c.maxDist;
        form.bins = c.bins;
        form.start = c.start;
        form.diff = c.diff;
        form.stop = c.stop;
        form.rowA = b.Row(c.a);
        form.rowB = b.Row(c.b);
        form.rowC = b.Row(c.c);
        form.rowD = c.d ? b.Row(c.d) : -1;
        const kxAnalysisResult r = c.d ? kxMakeDDF(form, b.src) : kxMakeADF(form, b.src);
        ASSERT_FALSE(r.Refused()) << r.message;
        EXPECT_EQ(r.histogram, Ref(c.ref)) << c.ref;
        double total = 0;
        for (double v : r.histogram) total += v;
        EXPECT_GT(total, 20) << c.ref;
    }
}

TEST(AngularDistribution, ChainsAtTheEdgesOfTheCountingRules)
{
    ProbedSeparator separator;  // the fields are read as the dialogs read typed text
    // A chain H-C-N-O (sorts A, B, C, D) in a 16 A cube: B at the centre, C 1.5 A above it, A 1 A
    // along x from B, and D 1 A from C in the direction (dx, dy, 0), so that the dihedral is the
    // angle of that direction from x; or A on the B-C line.
    const int H = 1, Cc = 6, N = 7, O = 8;
    struct Case {
        const char* what;
        bool straightA;
        double dx, dy;
        const char* bins;
        int dihedralBin;  // -1: not counted
    };
    const double h = std::sqrt(3.0) / 2;
    // 90 degrees lies on a bin edge of 700 bins; 7 bins put it inside bin 3.
    const Case cases[] = {{"+60", false, 0.5, h, "700", 233}, {"-60", false, 0.5, -h, "700", -1},
                          {"0", false, 1, 0, "700", -1},      {"180", false, -1, 0, "700", -1},
                          {"A on B-C", true, 0.5, h, "7", 3}};
    for (const Case& c : cases) {
        GeometryWorld w;
        MakeCube(w, 16.0);  // cell coordinates and back are exact in binary: the line stays a line
        if (c.straightA)
            w.AddAtom(H, 8, 8, 7);
        else
            w.AddAtom(H, 9, 8, 8);
        w.AddAtom(Cc, 8, 8, 8);
        w.AddAtom(N, 8, 8, 9.5);
        w.AddAtom(O, 8 + c.dx, 8 + c.dy, 9.5);
        kxTrajSource src = SourceOf(w);
        ASSERT_EQ(src.sorts, (std::vector<int>{H, Cc, N, O}));
        kxAngleForm form;
        form.stop = "1";
        form.rowA = 0;
        form.rowB = 1;
        form.rowC = 2;
        form.rowD = 3;
        form.bins = c.bins;
        const kxAnalysisResult r = kxMakeDDF(form, src);
        ASSERT_FALSE(r.Refused()) << r.message;
        std::vector<double> expect(size_t(std::atoi(c.bins)), 0.0);
        if (c.dihedralBin >= 0) expect[size_t(c.dihedralBin)] = 1;
        EXPECT_EQ(r.histogram, expect) << c.what;
    }

    // Angles: 90 degrees at B (A along x, C along z) in bin 350; a straight A-B-C is not counted.
    for (bool straight : {false, true}) {
        GeometryWorld w;
        MakeCube(w, 20.0);
        w.AddAtom(H, straight ? 9.0 : 11.0, 10, 10);
        w.AddAtom(Cc, 10, 10, 10);
        w.AddAtom(H, straight ? 11.0 : 10.0, 10, straight ? 10.0 : 11.5);
        kxTrajSource src = SourceOf(w);
        kxAngleForm form;
        form.stop = "1";
        form.rowA = 0;
        form.rowB = 1;
        form.rowC = 0;
        const kxAnalysisResult r = kxMakeADF(form, src);
        ASSERT_FALSE(r.Refused()) << r.message;
        double total = 0;
        for (double v : r.histogram) total += v;
        EXPECT_EQ(total, straight ? 0.0 : 1.0);
        EXPECT_EQ(r.histogram[350], straight ? 0.0 : 1.0);
        EXPECT_EQ(r.page.title, "AngularDistributionFunction");
        EXPECT_EQ(r.page.xMaxText, "180.000000");
    }
}

TEST(AngularDistribution, SavesTwoColumnsAndRefusesMissingSorts)
{
    ProbedSeparator separator;  // the fields are read as the dialogs read typed text
    // H-C-H at a right angle with 1 A legs, in a 16 A cube (coordinates exact in binary).
    GeometryWorld w;
    MakeCube(w, 16.0);
    w.AddAtom(1, 9, 8, 8);
    w.AddAtom(6, 8, 8, 8);
    w.AddAtom(1, 8, 9, 8);
    kxTrajSource src = SourceOf(w);
    kxAngleForm form;
    form.stop = "1";
    form.bins = "4";
    form.rowA = 0;
    form.rowB = 1;
    form.rowC = 0;
    form.save = true;
    const kxAnalysisResult r = kxMakeADF(form, src);
    EXPECT_EQ(r.saveTitle, "Save ADF");
    EXPECT_EQ(r.fileText, "0.000000 0.000000\n45.000000 0.000000\n90.000000 1.000000\n135.000000 0.000000\n");

    // The window test uses squares: -3 .. 2 is refused, -1 .. 2 counts distances from 1 to 2.
    form.save = false;
    form.minDist = "-3";
    form.maxDist = "2";
    EXPECT_EQ(kxMakeADF(form, src).message, "Minimal Distance is higher than Maximal Distance!\n");
    form.minDist = "-1";
    EXPECT_EQ(kxMakeADF(form, src).histogram[2], 0.0);
    form.minDist = "0.5";
    EXPECT_EQ(kxMakeADF(form, src).histogram[2], 1.0);
    form.rowC = -1;
    EXPECT_EQ(kxMakeADF(form, src).message, "Select Atom Sort C First!\n");
    form.rowD = -1;
    form.rowC = 0;
    EXPECT_EQ(kxMakeDDF(form, src).message, "Select Atom Sort D First!\n");
}

TEST(DistancePlots, FollowThePickedAtomsAsAseMeasuresThem)
{
    ProbedSeparator separator;  // the fields are read as the dialogs read typed text
    LiSiBox b;
    ASSERT_TRUE(b.record);
    const int far = int(Ref("far_atom").at(0));
    const kvo_atom* atom[4] = {b.record->atoms->Item(0), b.record->atoms->Item(1), b.record->atoms->Item(2),
                               b.record->atoms->Item(size_t(far - 1))};
    kxDistForm form;
    form.stop = "10";
    form.picks[0] = atom[0];
    form.picks[1] = atom[3];
    for (bool pbc : {true, false}) {
        form.pbc = pbc;
        const kxAnalysisResult r = kxMakeDistPlots(form, b.src);
        ASSERT_FALSE(r.Refused()) << r.message;
        ASSERT_EQ(r.page.block->nSets, 1);
        const std::vector<double>& ref = Ref(pbc ? "dist_1_far_mic" : "dist_1_far_plain");
        ASSERT_EQ(Y(r).size(), ref.size());
        for (size_t i = 0; i < ref.size(); ++i) EXPECT_NEAR(Y(r)[i], ref[i], 1e-9) << i;
        EXPECT_EQ(r.page.yMinText, "0.000000");
        EXPECT_EQ(r.page.yMaxText, wxString(kxFormatC("%f", *std::max_element(ref.begin(), ref.end()))));
    }

    form.pbc = false;
    form.picks[1] = atom[1];
    form.picks[2] = atom[2];
    form.picks[3] = atom[3];
    const kxAnalysisResult r = kxMakeDistPlots(form, b.src);
    ASSERT_EQ(r.page.block->nSets, 11);
    EXPECT_EQ(r.page.block->setNames[3], "Angle A-B-C");
    EXPECT_EQ(r.page.block->setNames[10], "Dihed A-B-C-D");
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_NEAR(Y(r, 3)[i], Ref("angle_1_2_3")[i], 1e-9);
        EXPECT_NEAR(Y(r, 10)[i], Ref("dihedral_1_2_3_far")[i], 1e-9);
    }
    EXPECT_EQ(r.page.title, "DistanceAngleDihedFunction");
    EXPECT_EQ(r.page.pageName, "RDF");
    EXPECT_EQ(r.page.xMaxText, "10.000000");
}

TEST(DistancePlots, StepsPicksAndTheSaveFile)
{
    ProbedSeparator separator;  // the fields are read as the dialogs read typed text
    GeometryWorld w;
    MakeCube(w, 10.0);
    for (int s = 1; s < 5; ++s) w.NewStep();
    kvo_atom* a = w.AddAtom(1, 0, 0, 0);
    kvo_atom* b = w.AddAtom(1, 1, 0, 0);
    kvo_atom* c = w.AddAtom(1, 2, 0, 0);
    for (int s = 1; s < 5; ++s) {
        a->SetPos(0, 0, 0, s);
        b->SetPos(1 + s, 0, 0, s);
        c->SetPos(2 + 2 * s, 0, 0, s);
    }
    kxTrajSource src = SourceOf(w);
    kxDistForm form;
    form.stop = "5";
    form.diff = "2";
    form.picks[0] = a;
    form.picks[1] = b;
    kxAnalysisResult r = kxMakeDistPlots(form, src);
    EXPECT_EQ(TrajectoryAnalysisX(r), (std::vector<double>{1, 3, 5}));
    EXPECT_EQ(Y(r), (std::vector<double>{1, 3, 5}));
    EXPECT_EQ(r.page.xMinText, "1.000000");

    form.picks[2] = c;
    form.stop = "9";  // beyond the last step: the plot ends at step 5
    form.diff = "1";
    r = kxMakeDistPlots(form, src);
    ASSERT_EQ(r.page.block->nSets, 4);
    EXPECT_EQ(TrajectoryAnalysisX(r, 3).size(), 5u);
    // A, B, C on one line with B between: 180 degrees.
    EXPECT_NEAR(Y(r, 3)[0], 180.0, 1e-9);

    form.save = true;
    form.stop = "2";
    r = kxMakeDistPlots(form, src);
    EXPECT_EQ(r.fileText, "1 1.000000 1.000000 2.000000 180.000000\n2 2.000000 2.000000 4.000000 180.000000\n");

    form.picks[1] = nullptr;
    EXPECT_EQ(kxMakeDistPlots(form, src).message, "Need at least 2 atoms selected!");
    form.picks[1] = b;
    form.picks[2] = nullptr;
    form.picks[3] = c;
    EXPECT_EQ(kxMakeDistPlots(form, src).message, "Pick a third atom before the fourth!");
}

TEST(MeanSquareDisplacement, AgreesWithAseAndNumpy)
{
    ProbedSeparator separator;  // the fields are read as the dialogs read typed text
    LiSiBox b;
    ASSERT_TRUE(b.record);
    kxMsdForm form;
    form.start = "3";
    form.stop = "10";
    const kxAnalysisResult all = kxMakeAllMSD(form, b.src);
    ASSERT_FALSE(all.Refused()) << all.message;
    ASSERT_EQ(all.page.block->nSets, 2);
    const std::pair<int, const char*> sets[] = {{0, "msd_Li_from3"}, {1, "msd_Si_from3"}};
    for (const auto& s : sets) {
        const std::vector<double>& ref = Ref(s.second);
        ASSERT_EQ(Y(all, s.first).size(), ref.size());
        for (size_t k = 0; k < ref.size(); ++k) {
            EXPECT_NEAR(Y(all, s.first)[k], ref[k], 1e-9) << s.second << " " << k;
            EXPECT_EQ(TrajectoryAnalysisX(all, s.first)[k], double(k + 1));
        }
    }
    EXPECT_EQ(all.page.block->setNames[0], "MSD Li");
    EXPECT_EQ(all.page.block->setNames[1], "MSD Si");
    EXPECT_EQ(all.page.xMaxText, "8.000000");
    EXPECT_EQ(all.page.yMaxText, "500.000000");
    EXPECT_TRUE(all.markProperty);

    form.start = "1";
    form.diff = "3";
    form.sqrtLengths = true;
    form.row = b.Row(Li);
    const kxAnalysisResult one = kxMakeMSD(form, b.src);
    ASSERT_FALSE(one.Refused()) << one.message;
    const std::vector<double>& ref = Ref("msd_Li_diff3_sqrt");
    ASSERT_EQ(one.histogram.size(), ref.size());
    for (size_t k = 0; k < ref.size(); ++k) EXPECT_NEAR(one.histogram[k], ref[k], 1e-9) << k;
    EXPECT_EQ(one.page.block->setNames[0], "MSD");
}

TEST(MeanSquareDisplacement, FoldsLongMovesAndKeepsItsRangeAndFile)
{
    ProbedSeparator separator;  // the fields are read as the dialogs read typed text
    // One atom in a 10 A cube moving 0.6 cells along a by step 2 and 1.2 cells by step 3: 0.4
    // and 0.2 cells after the fold, 16 and 4 A^2.
    GeometryWorld w;
    MakeCube(w, 10.0);
    w.NewStep();
    w.NewStep();
    kvo_atom* a = w.AddAtom(3, 1, 5, 5);
    a->SetPos(7, 5, 5, 1);
    a->SetPos(13, 5, 5, 2);
    kxTrajSource src = SourceOf(w);
    kxMsdForm form;
    form.stop = "3";
    form.row = 0;
    kxAnalysisResult r = kxMakeMSD(form, src);
    ASSERT_FALSE(r.Refused()) << r.message;
    ASSERT_EQ(r.histogram.size(), 3u);
    EXPECT_NEAR(r.histogram[1], 16.0, 1e-9);
    EXPECT_NEAR(r.histogram[2], 4.0, 1e-9);
    EXPECT_EQ(r.page.yMinText, "0.000000");
    EXPECT_EQ(r.page.yMaxText, "500.000000");
    EXPECT_EQ(r.page.title, "MeanSquareDisplacements");

    form.save = true;
    r = kxMakeMSD(form, src);
    EXPECT_EQ(r.saveTitle, "Save MSD");
    ASSERT_EQ(r.fileText.substr(0, 18), "1.000000 0.000000\n");

    // Start equals stop: one point (1, 0).
    form.save = false;
    form.start = "2";
    form.stop = "2";
    r = kxMakeMSD(form, src);
    EXPECT_EQ(TrajectoryAnalysisX(r), std::vector<double>{1});
    EXPECT_EQ(Y(r), std::vector<double>{0});

    struct Case {
        const char* start;
        const char* stop;
        const char* diff;
        int row;
        const char* message;
    };
    const Case refused[] = {
        {"3", "2", "1", 0, "Start Step +1  is higher than Stop Step!\n"},
        {"1", "3", "1", -1, "Select Atom Sort A First!\n"},
        {"1", "3", "0", 0, "Diff. Step must be at least 1!\n"},
        {"0", "3", "1", 0, "Start Step must name one of the geometry steps!\n"},
        {"4", "5", "1", 0, "Start Step must name one of the geometry steps!\n"},
    };
    for (const Case& c : refused) {
        kxMsdForm f;
        f.start = c.start;
        f.stop = c.stop;
        f.diff = c.diff;
        f.row = c.row;
        EXPECT_EQ(kxMakeMSD(f, src).message, c.message) << c.start << " " << c.stop << " " << c.diff;
    }
    src.sorts.push_back(14);
    EXPECT_EQ(kxMakeAllMSD(form, src).message, "The structure holds no atoms of a chosen sort!\n");
}

// The running coordination number at the upper edge of a bin is the mean count of neighbours
// within that distance, for any bin width: in fcc copper (a = 3.615 A, the conventional cell of
// four atoms) 12 within 3.0 A and 12 + 6 + 24 = 42 within 5.0 A (shells at a/sqrt 2, a,
// a sqrt(3/2) and a sqrt 2 = 5.11 A), as a count over the images below says too.
TEST(RadialDistribution, RunningCoordinationIsTheNeighbourCountAtEachBinEdge)
{
    ProbedSeparator separator;  // the fields are read as the dialogs read typed text
    const double a = 3.615;
    const double basis[4][3] = {{0, 0, 0}, {0, 0.5, 0.5}, {0.5, 0, 0.5}, {0.5, 0.5, 0}};
    auto within = [&](double r) {
        int count = 0;
        for (int i = -3; i <= 3; ++i)
            for (int j = -3; j <= 3; ++j)
                for (int k = -3; k <= 3; ++k)
                    for (const auto& b : basis) {
                        const double d = a * std::sqrt((i + b[0]) * (i + b[0]) + (j + b[1]) * (j + b[1]) +
                                                       (k + b[2]) * (k + b[2]));
                        if (d > 0 && d < r) ++count;
                    }
        return count;
    };
    ASSERT_EQ(within(3.0), 12);
    ASSERT_EQ(within(5.0), 42);
    const int Cu = 29;
    for (const char* bins : {"60", "120", "24"}) {
        SCOPED_TRACE(bins);
        GeometryWorld w;
        MakeCube(w, a);
        for (const auto& b : basis) w.AddAtom(Cu, a * b[0], a * b[1], a * b[2]);
        kxRdfForm form;
        form.maxDist = "6";
        form.bins = bins;
        form.stop = "1";
        form.rowA = 0;
        form.rowB = 0;
        const kxAnalysisResult r = kxMakeRDF(form, SourceOf(w));
        ASSERT_FALSE(r.Refused()) << r.message;
        const std::vector<double>& n = r.page.block->data.Item(0)->Get_Set(0, 0)->integral;
        const double width = 6.0 / std::atoi(bins);
        for (double edge : {3.0, 5.0}) {
            const size_t bin = size_t(std::lround(edge / width)) - 1;
            ASSERT_LT(bin, n.size());
            EXPECT_NEAR(n[bin], within(edge), 1e-9) << edge;
        }
    }
}
