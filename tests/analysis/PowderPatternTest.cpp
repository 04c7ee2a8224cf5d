// The powder pattern against pymatgen's XRDCalculator (tests/data/diffraction/make_xrd_reference.py
// wrote the reference peaks of CIF files that the CIF reader reads here), the form-factor table
// against the atomic numbers, and the fields, refusals and listings of the pattern record.
#include <gtest/gtest.h>

#include "analysis/AtomForm.h"
#include "analysis/PowderPattern.h"
#include "document/FileOpen.h"
#include "document/ImporterRegistry.h"
#include "import/BuiltinImporters.h"
#include "model/AddHelp.h"
#include "model/PropData.h"
#include "model/import_func.h"
#include "model/kvo_cryst.h"
#include "model/GeometryFixture.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

struct RefPeak {
    double twoTheta, intensity, d;
    std::vector<std::array<int, 3>> hkls;
};

std::vector<RefPeak> LoadPeaks(const std::string& name)
{
    std::ifstream in(TestData("diffraction/" + name));
    std::vector<RefPeak> peaks;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        RefPeak p;
        words >> p.twoTheta >> p.intensity >> p.d;
        std::string family;
        while (words >> family) {
            std::array<int, 3> hkl{};
            std::sscanf(family.c_str(), "%d,%d,%d", &hkl[0], &hkl[1], &hkl[2]);
            p.hkls.push_back(hkl);
        }
        peaks.push_back(p);
    }
    return peaks;
}

// A crystal opened from a CIF file as File > Open opens it, the active document of the world.
struct CifCrystal {
    CifCrystal(GeometryWorld& w, const std::string& file)
    {
        kxRegisterBuiltinImporters(w.core.importers);
        EXPECT_TRUE(kxCharFileOpen(&w.core, wxString::FromUTF8(TestData(file)), 0)) << file;
        doc = w.core.Get_Actmol();
        structure = doc ? doc->CurMol() : nullptr;
        EXPECT_TRUE(structure && (structure->dataKind & DATA_CRYSTAL)) << file;
    }
    KorvixMolecule* doc = nullptr;
    mol* structure = nullptr;
};

// The reference peaks binned onto the pattern's grid, in percent of the strongest bin.
std::map<int, double> BinnedReference(const std::vector<RefPeak>& peaks, int n, double max2Theta)
{
    std::map<int, double> bins;
    for (const RefPeak& p : peaks) bins[int(n * (p.twoTheta / max2Theta))] += p.intensity;
    double top = 0;
    for (const auto& b : bins) top = std::max(top, b.second);
    for (auto& b : bins) b.second = b.second / top * 100;
    return bins;
}

// The reflection of the pattern with these indices, or null.
const kxReflection* PowderPatternFind(const PowderPattern& p, const std::array<int, 3>& hkl)
{
    for (const kxReflection& r : p.reflections)
        if (r.h == hkl[0] && r.k == hkl[1] && r.l == hkl[2]) return &r;
    return nullptr;
}

TEST(PowderPattern, MatchesPymatgenForCopperRadiation)
{
    // monoc_1028.cif is triclinic with gamma 90.000000041; the cell the CIF reader makes of it
    // differs from pymatgen's lattice by about 1e-9 relative, which moves its angles by up to
    // 1e-7 degrees.
    const struct {
        const char* name;
        double angleTolerance;
    } cases[] = {{"Fe", 1e-9},         {"Cu", 1e-9},   {"Cu2O", 1e-9}, {"FeO", 1e-9},
                 {"C-hex", 1e-9},      {"CuCl", 1e-9}, {"monoc_1028", 1e-7}, {"olivine-mixed", 1e-9}};
    for (const auto& c : cases) {
        const char* name = c.name;
        SCOPED_TRACE(name);
        GeometryWorld w;
        CifCrystal crystal(w, std::string("diffraction/") + name + ".cif");
        PowderPattern p(&w.core, crystal.doc, crystal.structure);
        p.pointsText = "9000";  // 0.01 degree per point
        ASSERT_DOUBLE_EQ(p.Wavelength(), 1.540598);
        ASSERT_TRUE(p.Calc_Intensity(p.Wavelength()));
        EXPECT_TRUE(w.rec.ui.Messages().empty());

        const std::vector<RefPeak> peaks = LoadPeaks(std::string(name) + "-Cu.xrd");
        ASSERT_FALSE(peaks.empty());
        // Every reflection of every merged family sits where pymatgen puts the peak.
        for (const RefPeak& peak : peaks)
            for (const auto& hkl : peak.hkls) {
                const kxReflection* r = PowderPatternFind(p, hkl);
                ASSERT_NE(r, nullptr) << hkl[0] << " " << hkl[1] << " " << hkl[2];
                EXPECT_NEAR(r->twoTheta, peak.twoTheta, c.angleTolerance);
                EXPECT_NEAR(r->d, peak.d, 1e-7);
            }
        // Binned intensities within 3 % + 0.5, and the same points carry a peak above 0.5 %.
        const std::map<int, double> bins = BinnedReference(peaks, 9000, 90);
        for (const auto& b : bins)
            EXPECT_NEAR(p.intensity[size_t(b.first)], b.second, 0.03 * b.second + 0.5) << "point " << b.first;
        for (size_t i = 1; i < p.intensity.size(); ++i)
            if (p.intensity[i] > 0.5) {
                EXPECT_TRUE(bins.count(int(i))) << "point " << i << " " << p.intensity[i];
            }
    }
}

// A mixed site: the CIF lists magnesium and iron at one place, half each. Both elements stay in the
// cell with their occupations; only copies of one independent atom are merged. The olivine cell
// holds 4 places of each metal site (4a and 4c), each with a magnesium and an iron atom, 4 silicon
// and 16 oxygen atoms (4c, 4c and 8d): 36 atoms.
TEST(PowderPattern, MixedSitesKeepEveryElement)
{
    GeometryWorld w;
    CifCrystal crystal(w, "diffraction/olivine-mixed.cif");
    PowderPattern p(&w.core, crystal.doc, crystal.structure);
    p.pointsText = "9000";
    ASSERT_TRUE(p.Calc_Intensity(p.Wavelength()));
    std::map<int, int> count;
    std::map<int, double> occupied;
    for (const kxCellAtom& a : p.cellAtoms) {
        ++count[a.type];
        occupied[a.type] += a.occupation;
    }
    EXPECT_EQ(p.cellAtoms.size(), 36u);
    EXPECT_EQ(count, (std::map<int, int>{{8, 16}, {12, 8}, {14, 4}, {26, 8}}));
    EXPECT_NEAR(occupied[12], 4.0, 1e-9);
    EXPECT_NEAR(occupied[26], 4.0, 1e-9);
    bool bothAtOrigin[2] = {false, false};
    for (const kxCellAtom& a : p.cellAtoms)
        if (std::fabs(a.frac.x) + std::fabs(a.frac.y) + std::fabs(a.frac.z) < 1e-9) {
            if (a.type == 12) bothAtOrigin[0] = true;
            if (a.type == 26) bothAtOrigin[1] = true;
        }
    EXPECT_TRUE(bothAtOrigin[0] && bothAtOrigin[1]);
}

TEST(PowderPattern, MolybdenumToNinetyDegreesMissesNoReflection)
{
    // The index box once ended at the lattice constants in Angstrom, which lost the reflections of
    // a short wavelength far out.
    for (const char* name : {"monoc_1028", "CuCl"}) {
        SCOPED_TRACE(name);
        const double angleTolerance = name == std::string("CuCl") ? 1e-9 : 1e-7;
        GeometryWorld w;
        CifCrystal crystal(w, std::string("diffraction/") + name + ".cif");
        PowderPattern p(&w.core, crystal.doc, crystal.structure);
        p.wavelengthChoice = 5;
        p.pointsText = "9000";
        ASSERT_DOUBLE_EQ(p.Wavelength(), 0.7093);
        ASSERT_TRUE(p.Calc_Intensity(p.Wavelength()));
        for (const RefPeak& peak : LoadPeaks(std::string(name) + "-Mo.xrd"))
            for (const auto& hkl : peak.hkls) {
                const kxReflection* r = PowderPatternFind(p, hkl);
                ASSERT_NE(r, nullptr) << peak.twoTheta;
                EXPECT_NEAR(r->twoTheta, peak.twoTheta, angleTolerance);
            }
    }
}

// A POSCAR has no independent atoms of its own: opened through detection, every atom of its cell
// stands for itself, and its pattern is its CIF's (make_poscar_twins.py wrote the POSCARs from the
// CIFs with ASE; Cu2O in cell coordinates, the triclinic monoc_1028 in Cartesian ones).
TEST(PowderPattern, PoscarGivesThePatternOfItsCif)
{
    for (const char* name : {"Cu2O", "monoc_1028"}) {
        SCOPED_TRACE(name);
        std::vector<kxReflection> fromCif, fromPoscar;
        std::vector<double> cifIntensity;
        for (const char* ext : {".cif", ".poscar"}) {
            GeometryWorld w;
            CifCrystal crystal(w, std::string("diffraction/") + name + ext);
            ASSERT_NE(crystal.structure, nullptr);
            PowderPattern p(&w.core, crystal.doc, crystal.structure);
            p.pointsText = "9000";
            ASSERT_TRUE(p.Calc_Intensity(p.Wavelength()));
            EXPECT_TRUE(w.rec.ui.Messages().empty());
            if (ext == std::string(".cif")) {
                fromCif = p.reflections;
                cifIntensity = p.intensity;
                continue;
            }
            fromPoscar = p.reflections;
            ASSERT_EQ(p.intensity.size(), cifIntensity.size());
            double top = 0;
            for (size_t i = 0; i < p.intensity.size(); ++i) {
                EXPECT_NEAR(p.intensity[i], cifIntensity[i], 1e-6) << "point " << i;
                top = std::max(top, p.intensity[i]);
            }
            EXPECT_NEAR(top, 100, 1e-9);
        }
        ASSERT_FALSE(fromCif.empty());
        ASSERT_EQ(fromPoscar.size(), fromCif.size());
        for (const kxReflection& r : fromCif) {
            auto q = std::find_if(fromPoscar.begin(), fromPoscar.end(), [&](const kxReflection& o) {
                return o.h == r.h && o.k == r.k && o.l == r.l;
            });
            ASSERT_NE(q, fromPoscar.end()) << r.h << " " << r.k << " " << r.l;
            EXPECT_NEAR(q->twoTheta, r.twoTheta, 1e-6);
            EXPECT_NEAR(q->f2, r.f2, 1e-6 * std::max(1.0, r.f2));
        }
    }
}

TEST(PowderPattern, NeutralFormFactorsAtZeroAngleAreTheAtomicNumber)
{
    std::set<int> seen;
    for (size_t row = 0; row < kxAtomFormRows; ++row) {
        const kxAtomForm& f = kxAtomFormTable[row];
        if (!seen.insert(f.element).second) continue;  // the ion row after its neutral atom
        const double f0 = f.coef[0] + f.coef[2] + f.coef[4] + f.coef[6] + f.coef[8];
        EXPECT_NEAR(f0, f.element, 0.01 * f.element) << f.label;
    }
    // Every element from He to Lw, in order, each first with its neutral row.
    EXPECT_EQ(seen.size(), 102u);
    EXPECT_EQ(*seen.begin(), 2);
    EXPECT_EQ(*seen.rbegin(), 103);
    EXPECT_LT(kxAtomFormRows, 180u);
}

TEST(PowderPattern, FormFactorLookupHydrogenAndUnknownElements)
{
    GeometryWorld w;
    PowderPattern p(&w.core, &w.doc, w.structure);
    // The carbon row as stored, at q = 0.25 / A^2: a hand sum of its Gaussians.
    const double q = 0.25, lambda = 1.5;
    const double carbon = 1.93019 * std::exp(-12.7188 * q) + 1.87812 * std::exp(-28.6498 * q) +
                          1.57415 * std::exp(-0.59645 * q) + 0.37108 * std::exp(-65.0337 * q) + 0.24637;
    EXPECT_NEAR(p.Read_AtomForm(6, lambda, q * lambda * lambda), carbon, 1e-5);
    // Oxygen takes its neutral row, not "O-1".
    EXPECT_NEAR(p.Read_AtomForm(8, lambda, 0), 2.95648 + 2.4524 + 1.5051 + 0.78135 + 0.30413, 1e-5);
    EXPECT_EQ(p.Read_AtomForm(1, lambda, 0.1), 0.0);
    EXPECT_EQ(p.Read_AtomForm(0, lambda, 0.1), 0.0);
    EXPECT_TRUE(w.rec.ui.Messages().empty());
    EXPECT_EQ(p.Read_AtomForm(110, lambda, 0.1), 0.0);
    EXPECT_EQ(p.Read_AtomForm(110, lambda, 0.2), 0.0);
    ASSERT_EQ(w.rec.ui.Messages().size(), 1u);
    EXPECT_EQ(w.rec.ui.Messages()[0], "Can not find atom type 110 for Diffraction!");
}

TEST(PowderPattern, BraggAngleFromTheGeneralMetric)
{
    GeometryWorld w;
    PowderPattern p(&w.core, &w.doc, w.structure);
    cryst cell;
    cell.SetXLatt(3), cell.SetYLatt(4), cell.SetZLatt(5);
    cell.SetAlpha(90), cell.SetBeta(90), cell.SetGamma(120);
    p.cell = &cell;
    // Hexagonal-type metric by hand: 1/d^2 = 4/3 (h^2/a^2 + hk/(ab) + k^2/b^2) / ... with a != b:
    // 1/d^2 = [h^2/a^2 + k^2/b^2 + 2hk cos(60)/(ab) ... ] / sin^2(gamma) + l^2/c^2.
    const double h = 1, k = 1, l = 2, lambda = 1.54;
    const double inv = (h * h / 9 + k * k / 16 + 2 * h * k * 0.5 / 12) / 0.75 + l * l / 25;
    EXPECT_NEAR(p.Get_Theta(1, 1, 2, lambda), lambda * lambda * inv / 4, 1e-12);
    // d below lambda / 2 cannot diffract.
    EXPECT_EQ(p.Get_Theta(9, 0, 0, lambda), 0.0);
}

TEST(PowderPattern, ForbiddenReflectionsSumToZero)
{
    // fcc copper: 100 and 110 are extinct; bcc iron: 100 and 111.
    struct Case {
        const char* file;
        std::array<int, 3> extinct[2];
        std::array<int, 3> allowed;
    };
    const Case cases[] = {
        {"diffraction/Cu.cif", {{{1, 0, 0}}, {{1, 1, 0}}}, {{1, 1, 1}}},
        {"diffraction/Fe.cif", {{{1, 0, 0}}, {{1, 1, 1}}}, {{1, 1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        GeometryWorld w;
        CifCrystal crystal(w, c.file);
        PowderPattern p(&w.core, crystal.doc, crystal.structure);
        ASSERT_TRUE(p.Calc_Intensity(1.540598));
        // The expansion lists face atoms once per face; the cell holds 4 and 2 atoms.
        EXPECT_EQ(p.cellAtoms.size(), c.file == std::string("diffraction/Cu.cif") ? 4u : 2u);
        for (const auto& hkl : c.extinct) {
            const kxReflection* r = PowderPatternFind(p, hkl);
            ASSERT_NE(r, nullptr);
            EXPECT_LT(r->f2, 1e-20);
        }
        const kxReflection* r = PowderPatternFind(p, c.allowed);
        ASSERT_NE(r, nullptr);
        EXPECT_GT(r->f2, 100.0);
        EXPECT_EQ(PowderPatternFind(p, {{0, 0, 0}}), nullptr);
        EXPECT_FALSE(p.Check_HKL(0, 0, 0, 0, 0, 0, 0));
        EXPECT_TRUE(p.Check_Spezial_HKL(nullptr, 1, 0, 0, 0, 1, 0, 0));
    }
}

TEST(PowderPattern, FieldsFallBackToTheirDefaults)
{
    // The fields are read as the program reads typed numbers: the flags follow the locale.
    const bool saved[3] = {need_coma_replace, need_point_replace, need_output_coma_replace};
    ProbeDecimalSeparator();
    GeometryWorld w;
    PowderPattern p(&w.core, &w.doc, w.structure);
    struct Case {
        const char* text;
        int points;
        double max2Theta;
    };
    const Case cases[] = {
        {"0", 100000, 90}, {"-5", 100000, 90}, {"abc", 100000, 90}, {"", 100000, 90},
        {"1000", 1000, 90}, {"5", 5, 90}, {"200", 200, 90}, {"120", 120, 120},
        {"99999999999", PowderPattern::kMaxPoints, 90},
    };
    for (const Case& c : cases) {
        p.pointsText = c.text;
        p.max2ThetaText = c.text;
        EXPECT_EQ(p.Points(), c.points) << c.text;
        EXPECT_EQ(p.Max2Theta(), c.max2Theta) << c.text;
    }
    const double lines[] = {0, 1.540598, 1.788965, 2.2897, 1.936042, 0.7093, 0.559407};
    for (int i = 1; i < 7; ++i) {
        p.wavelengthChoice = i;
        EXPECT_DOUBLE_EQ(p.Wavelength(), lines[i]) << i;
    }
    p.wavelengthChoice = 0;
    p.manualText = "1.2345";
    EXPECT_DOUBLE_EQ(p.Wavelength(), 1.2345);
    SetNeedComaReplace(saved[0]);
    SetNeedPointReplace(saved[1]);
    SetNeedOutputComaReplace(saved[2]);
}

TEST(PowderPattern, PeriodicBoxTakesTheCellOfTheGroupFound)
{
    // Rock-salt FeO as a periodic box of its eight atoms: the pattern is computed over the cell
    // and the cell atoms the symmetry finder gives, and is pymatgen's pattern of FeO.
    const double a = 4.307;
    GeometryWorld w;
    auto cell = std::make_shared<cryst>();
    cell->SetLattice(a, a, a, 90, 90, 90);
    cell->SetBoxshape(BOXSHAPE_CONSTANTS);
    cell->SetSpaceGroup(1);
    w.helper.Generate_RotMat(cell.get());
    w.structure->cell = cell;
    w.structure->name = std::make_unique<wxString>("FeO");
    w.structure->dataKind = DATA_BOX;
    const double fcc[4][3] = {{0, 0, 0}, {0, 0.5, 0.5}, {0.5, 0, 0.5}, {0.5, 0.5, 0}};
    for (const auto& f : fcc) {
        w.AddAtom(26, a * f[0], a * f[1], a * f[2]);
        w.AddAtom(8, a * (f[0] > 0 ? 0 : 0.5), a * (f[1] > 0 ? 0 : 0.5), a * (f[2] > 0 ? 0 : 0.5));
    }
    PowderPattern p(&w.core, &w.doc, w.structure);
    p.pointsText = "9000";
    ASSERT_TRUE(p.Calc_Intensity(p.Wavelength()));
    EXPECT_TRUE(w.rec.ui.Messages().empty());
    ASSERT_NE(p.cell, nullptr);
    EXPECT_NEAR(double(p.cell->GetXLatt()), 4.307, 1e-9);
    const std::vector<RefPeak> peaks = LoadPeaks("FeO-Cu.xrd");
    for (const RefPeak& peak : peaks)
        for (const auto& hkl : peak.hkls) {
            const kxReflection* r = PowderPatternFind(p, hkl);
            ASSERT_NE(r, nullptr) << hkl[0] << " " << hkl[1] << " " << hkl[2];
            EXPECT_NEAR(r->twoTheta, peak.twoTheta, 1e-9);
        }
    const std::map<int, double> bins = BinnedReference(peaks, 9000, 90);
    for (const auto& b : bins)
        EXPECT_NEAR(p.intensity[size_t(b.first)], b.second, 0.03 * b.second + 0.5) << "point " << b.first;
    for (size_t i = 1; i < p.intensity.size(); ++i)
        if (p.intensity[i] > 0.5) {
            EXPECT_TRUE(bins.count(int(i))) << "point " << i << " " << p.intensity[i];
        }
}

TEST(PowderPattern, RefusesWhatItCannotComputeWithoutAPattern)
{
    struct Case {
        bool crystal;
        double wavelength;
        const char* message;
    };
    const Case cases[] = {
        {false, 1.54, "Sorry, I cant do that (yet)!"},
        {true, 0, "Please give a wavelength above 0 Angstrom!"},
        {true, -1, "Please give a wavelength above 0 Angstrom!"},
    };
    for (const Case& c : cases) {
        GeometryWorld w;
        std::unique_ptr<CifCrystal> crystal;
        if (c.crystal) crystal = std::make_unique<CifCrystal>(w, "diffraction/Fe.cif");
        else w.AddAtom(6, 0, 0, 0);
        PowderPattern p(&w.core, crystal ? crystal->doc : &w.doc, crystal ? crystal->structure : w.structure);
        p.pointsText = "50";
        EXPECT_FALSE(p.Calc_Intensity(c.wavelength));
        ASSERT_EQ(w.rec.ui.Messages().size(), 1u);
        EXPECT_EQ(w.rec.ui.Messages()[0], c.message);
        EXPECT_EQ(p.intensity, std::vector<double>(50, 0.0));
        EXPECT_EQ(p.intensityLabels.size(), 50u);
    }
}

TEST(PowderPattern, BlockAndListingsOfTheLastPattern)
{
    GeometryWorld w;
    CifCrystal crystal(w, "diffraction/Fe.cif");
    PowderPattern p(&w.core, crystal.doc, crystal.structure);
    p.pointsText = "1000";
    ASSERT_TRUE(p.Calc_Intensity(p.Wavelength()));
    const auto block = p.MakeBlock();
    EXPECT_EQ(block->xMin, 10);
    EXPECT_EQ(block->xMax, 90);
    EXPECT_EQ(block->yMaxShown, 1);
    ASSERT_EQ(block->setNames.size(), 2u);
    EXPECT_EQ(block->setNames[1], "Xray");
    const _datapoints* pts = block->data.Item(0)->Get_Set(0, 0);
    ASSERT_EQ(pts->x.size(), 1000u);
    EXPECT_EQ(pts->x[0], 0);
    EXPECT_DOUBLE_EQ(pts->x[1], 0.09);
    EXPECT_EQ(pts->names.size(), pts->x.size());

    // pymatgen's three peaks; the listing gives each within a point of 0.09 degree, with the
    // indices of one reflection of its family, |F| and d.
    const std::vector<RefPeak> peaks = LoadPeaks("Fe-Cu.xrd");
    std::istringstream lines(p.PrintLines());
    std::string line;
    size_t found = 0;
    while (std::getline(lines, line)) {
        double angle = 0, intensity = 0, F = 0, d = 0;
        int h = 0, k = 0, l = 0;
        std::istringstream words(line);
        ASSERT_TRUE(words >> angle >> intensity >> h >> k >> l >> F >> d) << line;
        std::array<int, 3> hkl{std::abs(h), std::abs(k), std::abs(l)};
        std::sort(hkl.begin(), hkl.end(), std::greater<int>());
        for (const RefPeak& peak : peaks) {
            if (std::fabs(peak.twoTheta - angle) > 0.09) continue;
            ++found;
            std::array<int, 3> ref = peak.hkls[0];
            std::sort(ref.begin(), ref.end(), std::greater<int>());
            EXPECT_EQ(hkl, ref) << line;
            EXPECT_NEAR(d, peak.d, 1e-3);
            EXPECT_NEAR(intensity, peak.intensity, 0.03 * peak.intensity + 0.5);
        }
    }
    EXPECT_EQ(found, peaks.size());

    // allprint: one line per point, angles 0, 0.09, ...
    const std::string all = p.AllPrintLines();
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 1000);
    EXPECT_EQ(all.substr(0, all.find('\n')), "0.000000 0.000000");
    // A count larger than the pattern reads no further than the pattern.
    p.pointsText = "5000";
    const std::string capped = p.AllPrintLines();
    EXPECT_EQ(std::count(capped.begin(), capped.end(), '\n'), 1000);
}

}  // namespace
