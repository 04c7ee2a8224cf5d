// The Gaussian job composed from the dialog's settings and a structure: the route line, the Link 0
// lines, the title, the Cartesian and the Z-matrix geometry, and the numbers under a decimal-comma
// locale.
#include "build/QCModuleCore.h"
#include "export/ExportStructures.h"
#include "export/ExportWorld.h"
#include "export/GaussianJob.h"
#include "import/ExpectFile.h"
#include "model/kvorecords.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <locale>
#include <sstream>

namespace {

std::string Job(const kxGaussSettings& s, mol* record, ExportWorld& w)
{
    return kxComposeGaussJob(s, record, w.core.atomPrefs->prefsData.get(), 0).text.ToStdString();
}

std::string LineStarting(const std::string& text, const std::string& start)
{
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(start, 0) == 0) return line;
    return "(none)";
}

// A new current Z-matrix of the record.
zmatL* NewZMatrix(mol* r)
{
    auto* lines = new zmatL;
    r->zmatList.Append(lines);
    r->nZMat = int(r->zmatList.GetCount()) - 1;
    r->hasZMatrix = true;
    return lines;
}

_zmat* AddLine(zmatL* lines, const kvo_atom* atom, kvo_atom* r1, double dist, kvo_atom* r2, double angle,
               kvo_atom* r3, double dihed)
{
    auto* z = new _zmat;
    z->type = atom->GetType();
    z->num = atom->GetNum();
    z->refAtom1 = r1, z->dist = dist;
    z->refAtom2 = r2, z->angle = angle;
    z->refAtom3 = r3, z->dihed = dihed;
    lines->Append(z);
    return z;
}

// The dialog's start settings with run type Opt and the Z-Matrix box ticked: the job writes the
// record's Z-matrix.
kxGaussSettings ZMatrixSettings()
{
    kxGaussSettings s;
    s.runType = 1;
    s.zMatrix = true;
    return s;
}

}  // namespace

// The generator script (tests/data/export/make_qc_inputs.py) wrote the water of ASE and checked
// the committed job with ASE's gaussian-in reader. With KORVIX_WRITE_GOLDEN set to a folder the
// job is written there instead of compared.
TEST(GaussianJob, CartesianWaterAseReadsBack)
{
    ExportWorld w;
    KorvixMolecule* doc = w.Open(TestData("export/water.xyz"));
    ASSERT_NE(doc, nullptr);
    mol* r = doc->CurMol();
    ASSERT_FALSE(r->hasZMatrix);
    const std::string job = Job(kxGaussSettings(), r, w);
    if (const char* golden = std::getenv("KORVIX_WRITE_GOLDEN")) {
        WriteFile(std::string(golden) + "/water-cartesian.gjf", job);
        return;
    }
    EXPECT_EQ(job, ReadFile(TestData("export/water-cartesian.gjf")));
    // The atoms are labelled by element and number, and ASE found the elements and positions.
    EXPECT_NE(job.find("\nO1 0.000000 0.000000 0.119262\nH2 0.000000 0.763239 -0.477047\nH3 "), std::string::npos);
    const kxExpect read = LoadExpect(TestData("export/water-cartesian.gjf.ase.expect"));
    ASSERT_EQ(read.atoms.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        const veca* p = r->atoms->Item(k)->GetPosRef(0);
        EXPECT_NEAR(std::hypot(p->x - read.atoms[k].pos[0], p->y - read.atoms[k].pos[1], p->z - read.atoms[k].pos[2]),
                    0, 1e-6);
    }
    EXPECT_EQ(read.atoms[0].symbol, "O");
    EXPECT_EQ(read.atoms[2].symbol, "H");
    EXPECT_EQ(ReadFile(TestData("export/water-cartesian.gjf.ase.params")), "charge 0\nmult 1\n");
}

TEST(GaussianJob, RouteLineAndTheBoxesItSets)
{
    ExportWorld w;
    mol* r = w.NewDocument("empty")->CurMol();
    struct Case {
        const char* what;
        std::function<void(kxGaussSettings&)> set;
        const char* route;
        bool enabled, heavyPol, heavyDif;
    };
    const Case cases[] = {
        {"defaults", [](kxGaussSettings&) {}, "# RHF/STO-3G SCF ", true, false, false},
        {"both hydrogen boxes tick both heavy-atom boxes",
         [](kxGaussSettings& s) { s.basis = 2, s.hydrDif = s.hydrPol = true; }, "# RHF/6-31++G** SCF ", true, true,
         true},
        {"heavy-atom boxes alone", [](kxGaussSettings& s) { s.basis = 3, s.heavyDif = s.heavyPol = true; },
         "# RHF/6-311+G* SCF ", true, true, true},
        {"LANL2DZ takes no functions",
         [](kxGaussSettings& s) { s.basis = 6, s.hydrDif = s.heavyPol = true; }, "# RHF/LANL2DZ SCF ", false, true,
         false},
        {"run-type options",
         [](kxGaussSettings& s) { s.runType = 1, s.ts = s.zMatrix = true, s.forceConstants = 2; },
         "# RHF/STO-3G Opt(TS,Z-Matrix,CalcFC) ", true, false, false},
        {"restart first",
         [](kxGaussSettings& s) { s.runType = 1, s.geometry = 2, s.ts = s.zMatrix = true, s.forceConstants = 2; },
         "# RHF/STO-3G Opt(Restart,TS,Z-Matrix,CalcFC) ", true, false, false},
        {"both SCF options", [](kxGaussSettings& s) { s.noVarAcc = s.scfTight = true; },
         "# RHF/STO-3G SCF SCF=(NoVarAcc,Tight) ", true, false, false},
        {"tight alone", [](kxGaussSettings& s) { s.scfTight = true; }, "# RHF/STO-3G SCF SCF=Tight ", true, false,
         false},
        {"keyword order",
         [](kxGaussSettings& s) { s.population = 5, s.guess = 1, s.fineGrid = s.test = s.noVarAcc = true, s.geometry = 1; },
         "# RHF/STO-3G SCF POP=NBO Guess=Read Int=FineGrid Geom=Chk SCF=NoVarAcc TEST ", true, false, false},
        {"print and unrestricted DFT", [](kxGaussSettings& s) { s.print = s.unrestricted = true, s.method = 13; },
         "#P UB3LYP/STO-3G SCF ", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kxGaussSettings s;
        c.set(s);
        const kxGaussJob job = kxComposeGaussJob(s, r, w.core.atomPrefs->prefsData.get(), 0);
        EXPECT_EQ(LineStarting(job.text.ToStdString(), "#"), c.route);
        EXPECT_EQ(job.controls.functionsEnabled, c.enabled);
        EXPECT_EQ(job.controls.heavyPol, c.heavyPol);
        EXPECT_EQ(job.controls.heavyDif, c.heavyDif);
    }
}

TEST(GaussianJob, LinkZeroTitleAndChargeLines)
{
    ExportWorld w;
    mol* r = w.NewDocument("empty")->CurMol();
    kxGaussSettings s;
    // A structure without atoms or Z-matrix gives the text up to the charge line.
    EXPECT_EQ(Job(s, r, w), "%chk=a.chk\n%mem=2MW\n# RHF/STO-3G SCF \n\nNothing important\n\n0 1\n\n");
    struct Case {
        std::function<void(kxGaussSettings&)> set;
        const char* head;
    };
    const Case cases[] = {
        {[](kxGaussSettings& s) { s.nproc = "4"; }, "%chk=a.chk\n%mem=2MW\n%nproc=4\n#"},
        {[](kxGaussSettings& s) { s.chk = "", s.mem = ""; }, "# RHF"},
        {[](kxGaussSettings& s) { s.title = ""; }, "%chk=a.chk\n%mem=2MW\n# RHF/STO-3G SCF \n\nNo title\n\n0 1\n"},
        {[](kxGaussSettings& s) { s.title = "W"; }, "%chk=a.chk\n%mem=2MW\n# RHF/STO-3G SCF \n\nNo title\n\n0 1\n"},
        {[](kxGaussSettings& s) { s.title = "Wa", s.charge = "-1", s.multi = "2"; },
         "%chk=a.chk\n%mem=2MW\n# RHF/STO-3G SCF \n\nWa\n\n-1 2\n"},
    };
    for (const Case& c : cases) {
        kxGaussSettings changed;
        c.set(changed);
        const std::string job = Job(changed, r, w);
        EXPECT_EQ(job.substr(0, std::string(c.head).size()), c.head) << job;
    }
}

// Water from a Z-matrix: O1; H2 at 0.96 A from O1; H3 at 0.96 A from O1 with the angle H3-O1-H2
// of 104.5 degrees held fixed (its flag is the third).
TEST(GaussianJob, ZMatrixWithVariablesAndStatics)
{
    ExportWorld w;
    mol* r = w.NewDocument("water")->CurMol();
    kvo_atom* o = ExportWorld::AddAtom(r, 8, 0, 0, 0);
    kvo_atom* h2 = ExportWorld::AddAtom(r, 1, 0.96, 0, 0);
    kvo_atom* h3 = ExportWorld::AddAtom(r, 1, -0.24, 0.93, 0);
    zmatL* lines = NewZMatrix(r);
    AddLine(lines, o, nullptr, 0, nullptr, 0, nullptr, 0);
    AddLine(lines, h2, o, 0.96, nullptr, 0, nullptr, 0);
    AddLine(lines, h3, o, 0.96, h2, 104.5, nullptr, 0)->vary[2] = true;
    EXPECT_EQ(Job(ZMatrixSettings(), r, w),
              "%chk=a.chk\n%mem=2MW\n# RHF/STO-3G Opt(Z-Matrix) \n\nNothing important\n\n0 1\n"
              "O1\nH2 O1 RBA2 \nH3 O1 RCA3  H2 WCA3\n"
              "Variables:\nRBA2= 0.960000\nRCA3= 0.960000\nStatic:\nWCA3= 104.500000\n\n");
    // With the box unticked the same record is written in Cartesian coordinates.
    EXPECT_EQ(Job(kxGaussSettings(), r, w),
              "%chk=a.chk\n%mem=2MW\n# RHF/STO-3G SCF \n\nNothing important\n\n0 1\n"
              "O1 0.000000 0.000000 0.000000\nH2 0.960000 0.000000 0.000000\nH3 -0.240000 0.930000 0.000000\n\n");
}

// 27 carbon atoms along a zig-zag, each line after the third referring to the three atoms before it.
TEST(GaussianJob, TwentySeventhLineCarriesSuffixAB27)
{
    ExportWorld w;
    mol* r = w.NewDocument("chain")->CurMol();
    std::vector<kvo_atom*> atoms;
    for (int k = 0; k < 27; ++k) atoms.push_back(ExportWorld::AddAtom(r, 6, 1.25 * k, 0.8 * (k % 2), 0));
    zmatL* lines = NewZMatrix(r);
    for (int k = 0; k < 27; ++k) {
        kvo_atom* a = k >= 1 ? atoms[size_t(k - 1)] : nullptr;
        kvo_atom* b = k >= 2 ? atoms[size_t(k - 2)] : nullptr;
        kvo_atom* c = k >= 3 ? atoms[size_t(k - 3)] : nullptr;
        AddLine(lines, atoms[size_t(k)], a, 1.5, b, 114.0, c, 180.0)->vary[1] = true;
    }
    const std::string job = Job(ZMatrixSettings(), r, w);
    EXPECT_EQ(LineStarting(job, "C27 "), "C27 C26 RAB27  C25 WAB27 C24 DAB27");
    EXPECT_EQ(LineStarting(job, "C26 "), "C26 C25 RZA26  C24 WZA26 C23 DZA26");
    EXPECT_EQ(LineStarting(job, "RAB27="), "RAB27= 1.500000");
    // Dihedrals have their flag set: they close the job after "Static:".
    EXPECT_EQ(job.substr(job.size() - 20), "\nDAB27= 180.000000\n\n");
    EXPECT_LT(job.find("Variables:\nRBA2= 1.500000\n"), job.find("Static:\nDDA4= 180.000000\n"));
}

TEST(GaussianJob, NumbersCarryAPointUnderADecimalCommaLocale)
{
    ExportWorld w;
    mol* r = w.NewDocument("water")->CurMol();
    kvo_atom* o = ExportWorld::AddAtom(r, 8, 0.5, 0.25, -0.125);
    kvo_atom* h = ExportWorld::AddAtom(r, 1, 1.46, 0.25, -0.125);
    ExportWorld::AddAtom(r, 1, 0, 0, 0)->SetDShow(0, 0, false);  // hidden: not written
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    const std::string cartesian = Job(kxGaussSettings(), r, w);
    zmatL* lines = NewZMatrix(r);
    AddLine(lines, o, nullptr, 0, nullptr, 0, nullptr, 0);
    AddLine(lines, h, o, 0.96, nullptr, 0, nullptr, 0);
    const std::string zmatrix = Job(ZMatrixSettings(), r, w);
    std::setlocale(LC_NUMERIC, previous.c_str());
    if (!comma) { GTEST_SKIP() << "no de_DE.UTF-8 locale"; }
    EXPECT_NE(cartesian.find("\nO1 0.500000 0.250000 -0.125000\nH2 1.460000 0.250000 -0.125000\n\n"),
              std::string::npos)
        << cartesian;
    EXPECT_EQ(cartesian.find("H3"), std::string::npos);
    EXPECT_NE(zmatrix.find("RBA2= 0.960000\n"), std::string::npos) << zmatrix;
}

// A crystal's job holds the atoms of its cell, each once, not the copies on the faces of the drawn
// box (NaCl 8 atoms, not 27; corundum 30, not 46; the counts of ASE's cells), in Cartesian
// coordinates whether the Z-Matrix box is ticked or not: opened through file detection, given its Z-matrix as the dialog gives it,
// and written by the dialog's core. The places are those ASE built for the crystal
// (tests/data/export/readback/make_readback.py wrote NAME.ref).
TEST(GaussianJob, CrystalJobHoldsTheAtomsOfItsCellOnce)
{
    using namespace kxExportStructures;
    const struct {
        const char* name;
        size_t atoms;
    } cases[] = {{"nacl", 8}, {"corundum", 30}, {"zno", 4}, {"zro2", 12}, {"quartz", 12}};
    for (const auto& c : cases) {
        for (const bool zMatrix : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (zMatrix ? " with the Z-Matrix box" : ""));
            ExportWorld w;
            KorvixMolecule* doc = w.Open(TestData(std::string("export/readback/") + c.name + "-asym.cif"));
            ASSERT_NE(doc, nullptr);
            kxQCPrepareZMatrix(&w.core, doc->CurMol());
            kxGaussSettings s = zMatrix ? ZMatrixSettings() : kxGaussSettings();
            const std::string job = kxComposeDocumentGaussJob(s, &w.core, doc).text.utf8_string();
            EXPECT_EQ(job.find("Variables:"), std::string::npos) << job;
            std::istringstream in(job.substr(job.find("\n0 1\n") + 5));
            Structure written;
            written.periodic = true;
            const Structure program = ProgramStructure(w, doc);
            for (int k = 0; k < 3; ++k) written.vectors[k] = program.vectors[k];
            for (std::string line; std::getline(in, line) && !line.empty();) {
                std::istringstream words(line);
                words.imbue(std::locale::classic());
                std::string label;
                ExportReadbackVec p{};
                words >> label >> p[0] >> p[1] >> p[2];
                written.symbols.push_back(label.substr(0, label.find_first_of("0123456789")));
                written.places.push_back(p);
            }
            EXPECT_EQ(written.places.size(), c.atoms) << job;
            const Structure reference = ReadStructure(TestData(std::string("export/readback/") + c.name + ".ref"));
            const std::vector<std::string> faults = CrystalFaults(reference, written, 1e-4);
            EXPECT_TRUE(faults.empty()) << faults.size() << " faults, first: " << (faults.empty() ? "" : faults[0]);
        }
    }
}

// A Z-matrix typed as a builder holds it for a linear molecule (HCCH: the angles 180 degrees, the
// last dihedral about three atoms in a line) is written with a dummy atom on each inner atom: every
// angle strictly between 0 and 180 degrees, the rebuilt atoms where the lines put them.
TEST(GaussianJob, TypedLinearZMatrixGetsDummyAtoms)
{
    ExportWorld w;
    mol* r = w.NewDocument("acetylene")->CurMol();
    kvo_atom* h1 = ExportWorld::AddAtom(r, 1, 0, 0, -1.66);
    kvo_atom* c2 = ExportWorld::AddAtom(r, 6, 0, 0, -0.60);
    kvo_atom* c3 = ExportWorld::AddAtom(r, 6, 0, 0, 0.60);
    kvo_atom* h4 = ExportWorld::AddAtom(r, 1, 0, 0, 1.66);
    zmatL* lines = NewZMatrix(r);
    AddLine(lines, h1, nullptr, 0, nullptr, 0, nullptr, 0);
    AddLine(lines, c2, h1, 1.06, nullptr, 0, nullptr, 0);
    AddLine(lines, c3, c2, 1.20, h1, 180.0, nullptr, 0);
    AddLine(lines, h4, c3, 1.06, c2, 180.0, h1, 0.0);
    const std::string job = Job(ZMatrixSettings(), r, w);
    EXPECT_NE(job.find("\nX5 C2 RCA3  H1 WCA3\nC3 C2 RDA4  X5 WDA4 H1 DDA4\n"
                       "X6 C3 REA5  C2 WEA5 X5 DEA5\nH4 C3 RFA6  X6 WFA6 C2 DFA6\nVariables:\n"),
              std::string::npos)
        << job;
    std::istringstream in(job.substr(job.find("Variables:")));
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] != 'W') continue;
        const double angle = std::stod(line.substr(line.find('=') + 1));
        EXPECT_GT(angle, 0.0) << line;
        EXPECT_LT(angle, 180.0) << line;
    }
    EXPECT_NE(job.find("RDA4= 1.200000\n"), std::string::npos) << job;
    EXPECT_NE(job.find("DFA6= 180.000000\n"), std::string::npos) << job;
}
