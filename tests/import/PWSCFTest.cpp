// The PWscf output reader on a real output (compared with what ASE reads from it), on hand-written
// outputs with several position blocks and band listings, and on broken files.
#include "import/QcFixture.h"
#include "base/kxConstants.h"

#include "document/DocTestSupport.h"
#include "document/FileOpen.h"
#include "document/Korvix_molecule.h"
#include "import/BuiltinImporters.h"
#include "import/ExpectFile.h"
#include "import/PWSCF.h"
#include "model/FileType.h"
#include "model/GeometryFixture.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct PwStep {
    double cell[3][3];
    kxExpect atoms;
    double energy = 0;  // eV
};

std::vector<PwStep> LoadPwReference(const std::string& path)
{
    std::vector<PwStep> steps;
    int row = 0;
    ForEachReferenceLine(path, [&](const std::string& key, std::istream& l) {
        if (key == "step") steps.emplace_back(), row = 0;
        if (steps.empty()) return;
        PwStep& s = steps.back();
        if (key == "cell" && row < 3) {
            l >> s.cell[row][0] >> s.cell[row][1] >> s.cell[row][2];
            ++row;
        }
        if (key == "atom") s.atoms.atoms.push_back(ReadExpectAtom(l));
        if (key == "energy") l >> s.energy;
    });
    return steps;
}

// A hand-written output: a lattice parameter of 10 Bohr, a cubic cell of one lattice parameter,
// and the position blocks given, each followed by a total energy.
std::string PWSCFOutput(const std::vector<std::string>& blocks, const char* lattice = "(alat)")
{
    std::string s = "     Program PWSCF v.6 starts\n     lattice parameter " + std::string(lattice) +
                    "  =      10.0000  a.u.\n"
                    "     crystal axes: (cart. coord. in units of alat)\n"
                    "               a(1) = (   1.000000   0.000000   0.000000 )\n"
                    "               a(2) = (   0.000000   1.000000   0.000000 )\n"
                    "               a(3) = (   0.000000   0.000000   1.000000 )\n\n";
    int n = 0;
    for (const std::string& b : blocks) {
        s += "     site n.     atom                  positions (alat units)\n" + b + "\n";
        s += "!    total energy              =     -" + std::to_string(10 + n++) + ".5 Ry\n";
    }
    return s;
}

}  // namespace

TEST(PwscfOutput, SiliconReadAsAseReadsIt)
{
    QcWorld w;
    QcRead r(w, TestData("import/pwscf/Si.pwscf.out"), "PWSCF", 0);
    ASSERT_TRUE(r.Valid());
    const std::vector<PwStep> ref = LoadPwReference(TestData("import/pwscf/Si.pwscf.ref"));
    mol* m = r.m;
    EXPECT_EQ(m->fileType, 67);
    ASSERT_EQ(size_t(m->curStep), ref.size());
    ASSERT_EQ(m->steps->GetCount(), ref.size());
    EXPECT_EQ(m->atoms->GetCount(), ref.back().atoms.atoms.size());
    for (size_t s = 0; s < ref.size(); ++s) {
        SCOPED_TRACE(s);
        // ASE converts with its own Bohr (0.52917721067 A): the lengths agree to 1e-6.
        EXPECT_EQ(CompareWithExpect(r.Atoms(int(s)), ref[s].atoms, 1e-5), "");
        const cryst* cell = m->steps->Item(s)->cell.get();
        ASSERT_NE(cell, nullptr);
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(double(cell->boxVec[i][k]), ref[s].cell[i][k], 1e-5);
        // The energy stays in Rydberg; ASE's reader of these outputs takes 1 Ry as 13.60569193 eV.
        EXPECT_NEAR(m->steps->Item(s)->energy1 * 13.60569193, ref[s].energy, 1e-5);
    }
    EXPECT_EQ(m->energy1Name, "E(tot)");
    EXPECT_NE(m->info.Find("2 Atoms found\n"), wxNOT_FOUND);
}

TEST(PwscfOutput, PositionBlocksAreStepsOfTheSameAtoms)
{
    const std::string two = "         1           O   tau(   1) = (   0.1000000   0.0000000   0.0000000  )\n"
                            "         2           H   tau(   2) = (   0.2000000   0.0000000   0.0000000  )\n";
    const std::string moved = "         1           O   tau(   1) = (   0.1500000   0.0000000   0.0000000  )\n"
                              "         2           H   tau(   2) = (   0.2500000   0.0000000   0.0000000  )\n";
    struct Case {
        const char* name;
        std::string text;
        int steps;           // 0: refused
        double lastX;        // x of the first atom at the last step, Angstrom
        double lastEnergy;   // Rydberg
        // Refused for a row whose numbers cannot be read: the refusal names the last row's line.
        bool rowRefused = false;
    };
    const double a = 10 * kxBohr;
    const Case cases[] = {
        {"one block", PWSCFOutput({two}), 1, 0.1 * a, -10.5},
        {"two blocks", PWSCFOutput({two, moved}), 2, 0.15 * a, -11.5},
        // A parameter named a_0 is read the same way.
        {"older name", PWSCFOutput({two}, "(a_0)"), 1, 0.1 * a, -10.5},
        {"a block before any cell", "     site n.     atom    positions (alat units)\n" + two, 1, 0.1, 0},
        {"no positions", PWSCFOutput({}), 0, 0, 0},
        // A row cut short, or of no numbers, is no atom: nothing is shown moved or at 0.
        {"block cut by the end of the file", PWSCFOutput({}) + "     site n.     atom  positions (alat units)\n"
                                                          "         1           O   tau(   1) = (   0.1000000",
         0, 0, 0, true},
        {"huge k-point count", PWSCFOutput({two}) + "     number of k points= 2000000000\n"
                                               "          k = 0.0000 0.0000 0.0000 (  1 PWs)   bands (ev):\n\n   1.0\n",
         1, 0.1 * a, -10.5},
        {"non-numeric", PWSCFOutput({"         1           O   tau(   1) = (   x   y   z  )\n"}), 0, 0, 0, true},
        {"binary", std::string("\x01\x02\n\xff\0site n.     atom\n\0\0\0\n", 26), 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QcWorld w;
        QcRead r(w, w.Put("run.out", c.text), "PWSCF", 0);
        if (c.steps == 0) {
            EXPECT_FALSE(r.Valid());
            ASSERT_EQ(w.rec.ui.Messages().size(), 1u);
            const size_t row = c.text.rfind("tau(");
            const std::string said = c.rowRefused
                ? "Line " + std::to_string(1 + std::count(c.text.begin(), c.text.begin() + row, '\n')) + ": "
                : std::string("is a PWSCF-OUT file");
            EXPECT_NE(w.rec.ui.Messages()[0].find(said), std::string::npos) << w.rec.ui.Messages()[0];
            continue;
        }
        ASSERT_TRUE(r.Valid());
        mol* m = r.m;
        EXPECT_EQ(m->curStep, c.steps);
        EXPECT_EQ(int(m->steps->GetCount()), c.steps);
        EXPECT_EQ(m->hasTrajectory, c.steps > 1);
        EXPECT_NEAR(m->atoms->Item(0)->GetPosRef(c.steps - 1)->x, c.lastX, 1e-9);
        EXPECT_DOUBLE_EQ(m->steps->Item(size_t(c.steps - 1))->energy1, c.lastEnergy);
    }
}

TEST(PwscfOutput, BandsGoToTheDocumentRead)
{
    const std::string text = PWSCFOutput({"         1          Si   tau(   1) = (   0.0000000   0.0000000   0.0000000  )\n"}) +
                             "     number of k points=     2\n"
                             "          k = 0.0000 0.0000 0.0000 (  1211 PWs)   bands (ev):\n\n"
                             "    -5.8127   6.0347\n\n"
                             "          k =-0.1667 0.1667-0.1667 (  1173 PWs)   bands (ev):\n\n"
                             "    -5.4566   3.6649\n\n"
                             "     the Fermi energy is     6.5000 ev\n";
    QcWorld w;
    RecordingOps ops;
    w.core.ops = &ops;
    QcRead r(w, w.Put("si.out", text), "PWSCF", 0);
    ASSERT_TRUE(r.Valid());
    const auto* pw = dynamic_cast<const PWSCF*>(r.importer.get());
    ASSERT_NE(pw, nullptr);
    const wxArrayString& bands = pw->BandLines();
    ASSERT_EQ(bands.GetCount(), 4u);
    EXPECT_EQ(bands[0], "6.500000 fermi\n");
    EXPECT_EQ(bands[1], "2 Nb. of bands\n");
    EXPECT_EQ(bands[2], "0.000000 0.000000 0.000000     -5.8127   6.0347 \n");
    // The fields are seven characters wide, so "-0.1667" and "0.1667-" run together in the file.
    EXPECT_EQ(bands[3], "-0.166700 0.166700 -0.166700     -5.4566   3.6649 \n");
    // The property window took them; the record read stays what it is.
    EXPECT_EQ(ops.calls, (std::vector<std::string>{"property window 100"}));
    EXPECT_EQ(r.m->fileType, 67);
    EXPECT_NE(r.m->dataKind & DATA_BOX, 0);
    EXPECT_EQ(r.m->propType, 100);
    EXPECT_EQ(r.doc.inFile->GetPath(), wxString::FromUTF8(w.dir.file("si.out")));

    // A failed read hands nothing over.
    QcWorld w2;
    RecordingOps ops2;
    w2.core.ops = &ops2;
    QcRead failed(w2, w2.Put("none.out", "     number of k points=     1\n          k = 0.0 0.0 0.0 bands (ev):\n\n 1.0\n"),
                  "PWSCF", 0);
    EXPECT_FALSE(failed.Valid());
    EXPECT_TRUE(ops2.calls.empty());
}

// Older versions list the start positions twice, in units of the lattice parameter and then in
// crystal coordinates (tests/data/import/pwscf/make_older_positions.py): one geometry, whichever
// spelling the headers have; a crystal block alone is taken as fractions of the cell.
TEST(PwscfOpen, PositionsInBothUnitsAreOneGeometry)
{
    for (const char* name : {"older-both-blocks.out", "later-both-blocks.out", "crystal-block-only.out"}) {
        SCOPED_TRACE(name);
        GeometryWorld w;
        kxRegisterBuiltinImporters(w.core.importers);
        ASSERT_TRUE(kxCharFileOpen(&w.core, wxString::FromUTF8(TestData(std::string("import/pwscf/") + name)), 0));
        KorvixMolecule* doc = w.core.Get_Actmol();
        ASSERT_NE(doc, &w.doc);
        mol* m = doc->CurMol();
        EXPECT_EQ(m->fileType, FMT_PWSCF);
        EXPECT_EQ(m->curStep, 1);
        EXPECT_EQ(m->steps->GetCount(), 1u);
        EXPECT_EQ(CompareWithExpect(GotFromRecord(m), LoadExpect(TestData("import/pwscf/slab-positions.expect")), 1e-5),
                  "");
    }
}
