// The phonon displacement set-up: the job folder beside a structure file, its POSCARs, the job
// file, and the job read back by the phonon reader with synthetic OUTCARs.
#include <gtest/gtest.h>

#include "export/ExportWorld.h"
#include "export/PhononSetup.h"
#include "import/Phonon.h"
#include "model/FileType.h"
#include "model/kvo_cryst.h"

#include <wx/filename.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <locale>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string l;
    while (std::getline(in, l)) out.push_back(l);
    return out;
}

std::vector<double> PhononSetupNumbers(const std::string& line)
{
    std::istringstream in(line);
    std::vector<double> v;
    double x;
    while (in >> x) v.push_back(x);
    return v;
}

// A POSCAR of CsCl-like Na and Cl in a cube of edge 4 with one more Na, beside its INCAR.
const char* const kPoscar = "NaCl test\n1.0\n4 0 0\n0 4 0\n0 0 4\nNa Cl\n2 1\nDirect\n"
                            "0 0 0\n0.5 0.5 0\n0.5 0.5 0.5\n";

struct JobFolder {
    explicit JobFolder(bool potcar = true)
    {
        WriteFile(dir.file("POSCAR"), kPoscar);
        WriteFile(dir.file("INCAR"), "ENCUT = 520\nNSW = 0\nMAGMOM = 3*1\n");
        if (potcar) WriteFile(dir.file("POTCAR"), "  PAW_PBE Na_pv\nline two\n");
        WriteFile(dir.file("KPOINTS"), "k\n0\nGamma\n4 4 4\n");
        doc = w.Open(dir.file("POSCAR"));
    }
    std::string Pcalc(const std::string& name = "") const
    {
        return dir.file("pcalc") + (name.empty() ? "" : "/" + name);
    }
    ExportWorld w;
    TempDir dir;
    KorvixMolecule* doc = nullptr;
};

TEST(PhononSetup, WritesTheRunsAndTheJobFile)
{
    JobFolder j;
    ASSERT_NE(j.doc, nullptr);
    kxPhononSetup setup(&j.w.core, j.doc);
    ASSERT_EQ(setup.locked, 0);
    ASSERT_TRUE(setup.Save());
    EXPECT_TRUE(j.w.rec.ui.Messages().empty());

    // Census order Na, Cl; within Na the order written is the export order backwards.
    const std::vector<std::string> o0 = LinesOf(ReadFile(j.Pcalc("O_0/POSCAR")));
    ASSERT_EQ(o0.size(), 10u);
    EXPECT_EQ(o0[0], "Achtung: Title of Simulation");
    EXPECT_EQ(o0[1], "   1.0000");
    EXPECT_EQ(o0[2], "   4.0000000000 0.0000000000 0.0000000000");
    EXPECT_EQ(o0[5], " 2 1");
    EXPECT_EQ(o0[6], "Direct");
    EXPECT_EQ(o0[9], "0.5000000000  0.5000000000  0.5000000000");
    const size_t atoms = o0.size() - 7;
    // spglib names this structure P4/mmm (123), Schoenflies D1_4h.
    EXPECT_EQ(setup.symLabel, "RG 123 (Sym: D_4h)");

    const std::string job = ReadFile(j.Pcalc("phonon"));
    EXPECT_EQ(job, "PHONON CALC VER. 2.1.0\n"
                   "SYM FOUND: " + setup.symLabel.utf8_string() + "\n"
                   "PROGRAM: VASP\nATOMSDISPLACE: 0.01\nATOMSCOUNT: 3\nATOM: 2 1\n"
                   "LATTICE: 4.0000000000 4.0000000000 4.0000000000\n"
                   "START_Q:\n0,0,0 - 1,0,0 G X 20\n1,0,0 - 1,1,0 X M 20\n1,1,0 - 0,0,0 M G 20\n"
                   "0,0,0 - 1,1,1 G R 20\nEND_Q\n");
    EXPECT_EQ(setup.jobText.utf8_string(), job);

    // O_0 and three runs per atom, four files each; a run differs from O_0 by 0.01 in its atom's
    // coordinate only.
    size_t folders = 0;
    for (const auto& e : fs::directory_iterator(j.Pcalc())) folders += e.is_directory();
    EXPECT_EQ(folders, 1 + 3 * atoms);
    const std::string incar = ReadFile(j.Pcalc("O_0/INCAR"));
    EXPECT_NE(incar.find("ENCUT = 520\n"), std::string::npos);
    EXPECT_NE(incar.find("MAGMOM = 3*1\n"), std::string::npos);
    for (size_t n = 1; n <= atoms; ++n)
        for (int d = 0; d < 3; ++d) {
            const std::string name = std::string(1, "XYZ"[d]) + "_" + std::to_string(n);
            SCOPED_TRACE(name);
            for (const char* f : {"POSCAR", "INCAR", "POTCAR", "KPOINTS"})
                EXPECT_TRUE(fs::exists(j.Pcalc(name + "/" + f))) << f;
            EXPECT_EQ(ReadFile(j.Pcalc(name + "/INCAR")), incar);
            EXPECT_EQ(ReadFile(j.Pcalc(name + "/POTCAR")), "  PAW_PBE Na_pv\nline two\n");
            EXPECT_EQ(ReadFile(j.Pcalc(name + "/KPOINTS")), "k\n0\nGamma\n4 4 4\n");
            const std::vector<std::string> run = LinesOf(ReadFile(j.Pcalc(name + "/POSCAR")));
            ASSERT_EQ(run.size(), o0.size());
            int differing = 0;
            for (size_t l = 0; l < run.size(); ++l) {
                if (run[l] == o0[l]) continue;
                ASSERT_GE(l, 7u);
                const std::vector<double> a = PhononSetupNumbers(o0[l]), b = PhononSetupNumbers(run[l]);
                for (int k = 0; k < 3; ++k) {
                    if (a[size_t(k)] == b[size_t(k)]) continue;
                    ++differing;
                    EXPECT_EQ(l, 7 + n - 1);
                    EXPECT_EQ(k, d);
                    EXPECT_NEAR(b[size_t(k)] - a[size_t(k)], 0.01, 1e-9);
                }
            }
            EXPECT_EQ(differing, 1);
        }
}

TEST(PhononSetup, MissingCompanionsAndRefusedCells)
{
    {
        // Without POTCAR the runs hold the other three files.
        JobFolder j(false);
        kxPhononSetup setup(&j.w.core, j.doc);
        ASSERT_TRUE(setup.Save());
        EXPECT_FALSE(fs::exists(j.Pcalc("X_1/POTCAR")));
        EXPECT_TRUE(fs::exists(j.Pcalc("X_1/KPOINTS")));
    }
    {
        // Without INCAR: the message, and the set-up stays locked.
        JobFolder j;
        fs::remove(j.dir.file("INCAR"));
        kxPhononSetup setup(&j.w.core, j.doc);
        EXPECT_EQ(setup.locked, 1);
        ASSERT_EQ(j.w.rec.ui.Messages().size(), 1u);
        EXPECT_EQ(j.w.rec.ui.Messages()[0], "Sorry, no suitable INCAR file found in the current directory!\n"
                                            "But I need it for the next calculations!");
        EXPECT_FALSE(setup.Save());
        EXPECT_FALSE(fs::exists(j.Pcalc()));
    }
    {
        // A hexagonal cell: told before anything is written.
        ExportWorld w;
        TempDir dir;
        WriteFile(dir.file("INCAR"), "ENCUT = 400\n");
        WriteFile(dir.file("POSCAR"), "hex\n1.0\n3 0 0\n-1.5 2.598076 0\n0 0 5\nC\n1\nDirect\n0 0 0\n");
        KorvixMolecule* doc = w.Open(dir.file("POSCAR"));
        ASSERT_NE(doc, nullptr);
        kxPhononSetup setup(&w.core, doc);
        EXPECT_FALSE(setup.Save());
        ASSERT_EQ(w.rec.ui.Messages().size(), 1u);
        EXPECT_TRUE(w.rec.ui.Messages()[0].Contains("x, y and z"));
        EXPECT_FALSE(fs::exists(dir.file("pcalc")));
    }
}

TEST(PhononSetup, FarFaceImagesAreWrittenOnce)
{
    ExportWorld w;
    TempDir dir;
    WriteFile(dir.file("INCAR"), "ENCUT = 400\n");
    // Na at the origin with images on three faces, an edge and the far corner; one atom near the
    // far face that is not an image (0.998), one within the tolerance (0.9995) of Na at y = 0.5.
    KorvixMolecule* doc = w.Cube(4, {{11, veca(0, 0, 0)}, {11, veca(1, 0, 0)}, {11, veca(0, 1, 0)},
                                     {11, veca(1, 1, 0)}, {11, veca(1, 1, 1)}, {11, veca(0, 0.5, 0)},
                                     {11, veca(0.9995, 0.5, 0)}, {17, veca(0.998, 0.25, 0.25)}},
                                 "faces");
    doc->CurMol()->fileName = std::make_unique<wxFileName>(wxString::FromUTF8(dir.file("POSCAR")));
    WriteFile(dir.file("POSCAR"), "");
    w.core.Get_AzTypes(doc);
    const std::vector<int> censusBefore = doc->azNum;
    kxPhononSetup setup(&w.core, doc);
    setup.Init_Phon();
    EXPECT_EQ(setup.AtomCount(), 3u);
    const std::vector<std::string> lines = LinesOf(setup.PoscarText(-1, 0));
    EXPECT_EQ(lines[5], " 2 1");
    EXPECT_EQ(lines.size(), 7u + 3u);
    EXPECT_TRUE(setup.jobText.Contains("ATOMSCOUNT: 3\n"));
    // The document keeps its atoms, census and cell.
    EXPECT_EQ(doc->CurMol()->atoms->GetCount(), 8u);
    for (kvo_atom* a : *doc->CurMol()->atoms) EXPECT_TRUE(a->GetBDShow(DSHOW_ATOM, 0));
    EXPECT_EQ(doc->azNum, censusBefore);
    EXPECT_TRUE(w.rec.ui.Messages().empty());
}

// An atom on a far face where an atom of another element stands at the near one (0.002 A away on
// a 20 A axis, 0.005 A on a 3,476 A axis) is left out and told; 0.4 and 2.5 A from it on the long
// axis it is an atom of its own.
TEST(PhononSetup, AnotherElementOnAFarFaceIsTold)
{
    const struct {
        double length;
        double at;
        size_t atoms;
        bool told;
    } rows[] = {{20, 0.9999, 2, true},
              {3476, 1 - 0.005 / 3476, 2, true},
              {3476, 1 - 0.4 / 3476, 3, false},
              {3476, 1 - 2.5 / 3476, 3, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.length);
        ExportWorld w;
        TempDir dir;
        WriteFile(dir.file("INCAR"), "ENCUT = 400\n");
        std::ostringstream poscar;
        poscar.imbue(std::locale::classic());
        poscar.precision(17);
        poscar << "clash\n1.0\n5 0 0\n0 5 0\n0 0 " << row.length << "\nNa Cl\n2 1\nDirect\n0.25 0.25 0\n0.5 0.5 0.5\n"
               << "0.25 0.25 " << row.at << "\n";
        WriteFile(dir.file("POSCAR"), poscar.str());
        KorvixMolecule* doc = w.Open(dir.file("POSCAR"));
        ASSERT_NE(doc, nullptr);
        kxPhononSetup setup(&w.core, doc);
        w.rec.ui.Clear();
        setup.Init_Phon();
        EXPECT_EQ(setup.AtomCount(), row.atoms);
        if (row.told) {
            ASSERT_EQ(w.rec.ui.Messages().size(), 1u);
            EXPECT_EQ(w.rec.ui.Messages()[0],
                      "Found two different Atoms\non the same crystallographic spot!\nThats bad! Please check.");
        } else {
            EXPECT_TRUE(w.rec.ui.Messages().empty());
        }
    }
}

TEST(PhononSetup, GroupLabels)
{
    EXPECT_EQ(kxPhononGroupLabel(225), "RG 225 (Sym: O_h)");  // O5_h
    EXPECT_EQ(kxPhononGroupLabel(2), "RG 2 (Sym: C_i)");      // C1_i
    EXPECT_EQ(kxPhononGroupLabel(1), "RG 1 (Sym: 1_)");      // "1" has no "_"
    EXPECT_EQ(kxPhononGroupLabel(500), "RG 500 (Sym: ?)");
    EXPECT_EQ(kxPhononCompanion("/a/b/vasprun.xml", "INCAR"), "/a/b/INCAR.xml");
    EXPECT_EQ(kxPhononCompanion("/a/b/POSCAR", "INCAR"), "/a/b/INCAR");
}

// Synthetic OUTCARs for the written job: the reference run and, for each displaced run, a force
// of -k u on the moved atom and +k u / 2 on the other two (u the displacement in Angstrom).
using PhononSetupRows = std::vector<std::array<double, 3>>;
std::string Outcar(const PhononSetupRows& positions, const PhononSetupRows& forces)
{
    std::string t = " VRHFIN =Na: p6s1\n   POMASS =   22.990; ZVAL   =    7.000    mass and valenz\n"
                    " VRHFIN =Cl: s2p5\n   POMASS =   35.453; ZVAL   =    7.000    mass and valenz\n"
                    "      direct lattice vectors                 reciprocal lattice vectors\n"
                    "     4.000000000  0.000000000  0.000000000     0.250000000  0.000000000  0.000000000\n"
                    "     0.000000000  4.000000000  0.000000000     0.000000000  0.250000000  0.000000000\n"
                    "     0.000000000  0.000000000  4.000000000     0.000000000  0.000000000  0.250000000\n"
                    " POSITION                                       TOTAL-FORCE (eV/Angst)\n"
                    " -----------------------------------------------------------------------------------\n";
    for (size_t i = 0; i < positions.size(); ++i) {
        char line[200];
        std::snprintf(line, sizeof line, "   %12.5f %12.5f %12.5f    %14.8f %14.8f %14.8f\n", positions[i][0],
                      positions[i][1], positions[i][2], forces[i][0], forces[i][1], forces[i][2]);
        t += line;
    }
    return t + " -----------------------------------------------------------------------------------\n";
}

TEST(PhononSetup, TheJobOpensAsADispersion)
{
    JobFolder j;
    kxPhononSetup setup(&j.w.core, j.doc);
    ASSERT_TRUE(setup.Save());
    const auto folder = [&](const std::string& name) { return j.Pcalc(name); };
    auto positionsOf = [](const std::string& poscar) {
        std::vector<std::array<double, 3>> p;
        const std::vector<std::string> l = LinesOf(poscar);
        for (size_t k = 7; k < l.size(); ++k) {
            const std::vector<double> f = PhononSetupNumbers(l[k]);
            p.push_back({4 * f[0], 4 * f[1], 4 * f[2]});
        }
        return p;
    };
    const auto reference = positionsOf(ReadFile(folder("O_0/POSCAR")));
    const size_t n = reference.size();
    WriteFile(folder("O_0/OUTCAR"), Outcar(reference, std::vector<std::array<double, 3>>(n, {0, 0, 0})));
    for (size_t a = 0; a < n; ++a)
        for (int d = 0; d < 3; ++d) {
            const std::string run = std::string(1, "XYZ"[d]) + "_" + std::to_string(a + 1);
            std::vector<std::array<double, 3>> forces(n, {0, 0, 0});
            const double k = 2.0, u = 0.04;
            for (size_t s = 0; s < n; ++s) forces[s][size_t(d)] = s == a ? -k * u : k * u / 2;
            WriteFile(folder(run + "/OUTCAR"), Outcar(positionsOf(ReadFile(folder(run + "/POSCAR"))), forces));
        }
    KorvixMolecule* opened = j.w.Open(j.Pcalc("phonon"));
    ASSERT_NE(opened, nullptr);
    ASSERT_NE(opened, j.doc);
    EXPECT_EQ(opened->CurMol()->fileType, FMT_PHONON_JOB);
    auto* p = dynamic_cast<phonon*>(opened->CurMol()->importer.get());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->atomsCount, n);
    EXPECT_EQ(p->totalAtoms, int(n));
    // 4 segments of 20 points and the end point; 3N curves.
    ASSERT_EQ(p->dispersion.frequencies.size(), 81u);
    EXPECT_EQ(p->dispersion.frequencies[0].size(), 3 * n);
    EXPECT_NE(p->property, nullptr);
}

}  // namespace
