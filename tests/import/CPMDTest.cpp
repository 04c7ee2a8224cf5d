// The CPMD reader: outputs, trajectory files, MOLVIB files and input files written here with the
// program's blanks, their positions, cells and vibrations worked out by hand; cube pages; broken
// files.
#include "import/QcFixture.h"
#include "base/kxConstants.h"

#include "model/FileType.h"
#include "document/ImportMode.h"
#include "model/VolumeData.h"
#include "support/FrequencyFactors.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

namespace {

// The texts written below give lengths in Bohr, and the expected positions are those lengths times
// this factor.
constexpr double kCPMDB = kxBohr;

// n must not be negative: the cast to size_t would turn it into a huge length.
std::string Blanks(int n) { return std::string(size_t(n), ' '); }
const std::string kStars = " " + std::string(64, '*') + "\n";

// Atom k of step s lies at (k + s / 100, k / 2, 1) Bohr; the symbols run C, H, O, N.
std::string AtomLine(int k, int s, bool gradient)
{
    static const char* symbols[] = {"C", "H", "O", "N"};
    char line[160];
    // Atoms are numbered from 1 in the file but from 0 here: k = 2, s = 1 gives number 3, symbol O
    // and the place 2.01, 1, 1. With gradients a line has 79 characters including its line end,
    // well within the buffer.
    std::snprintf(line, sizeof line, "%4d   %-2s %12.6f %12.6f %12.6f%s\n", k + 1, symbols[k % 4], k + s / 100.0, k / 2.0,
                  1.0, gradient ? "   1.0E-03  -2.0E-03   3.0E-04" : "");
    return line;
}

// The first structure of an output: a banner between two lines of stars, the atoms of step 0
// without gradients, and a closing line of stars.
std::string CoordinateBlock(int atoms)
{
    std::string s = kStars + " *" + Blanks(22) + "ATOMIC COORDINATES" + Blanks(21) + "*\n" + kStars;
    for (int k = 0; k < atoms; ++k) s += AtomLine(k, 0, false);
    return s + kStars;
}

// A later structure: each atom has its gradient behind its place, and x is shifted by step / 100
// Bohr so that the steps can be told apart.
std::string GradientBlock(int atoms, int step)
{
    std::string s = Blanks(3) + "ATOM" + Blanks(10) + "COORDINATES" + Blanks(16) + "GRADIENTS (-FORCES)\n";
    for (int k = 0; k < atoms; ++k) s += AtomLine(k, step, true);
    return s + kStars;
}

// The coordinate block counts as the first step, so steps = 25 writes 24 gradient blocks and steps
// = 1 writes none. The extra text goes before the atoms, where the cell and symmetry lines are
// wanted.
std::string CPMDOutput(int atoms, int steps, const std::string& extra = "")
{
    std::string s = "     PROGRAM CPMD STARTED AT: 2020-01-01\n\n" + extra + CoordinateBlock(atoms);
    for (int step = 1; step < steps; ++step) s += "\n" + GradientBlock(atoms, step);
    return s + "\n END OF JOB\n";
}

// The x that atom k should have at step s, both counted from 0: CPMDX(11, 24) is 11.24 Bohr times
// the factor.
double CPMDX(int k, int s) { return (k + s / 100.0) * kCPMDB; }

// Current CPMD versions print a "cp_groups:" line and their banner before the program line: the
// output is recognised there too, through detection.
TEST(CpmdOutput, ProgramLineAfterTheGroupsLineIsRecognised)
{
    for (const std::string& head : {std::string(), std::string(" cp_groups: we are using a 1 x 1 grid (groups x nprocs).\n\n"
                                                                "   ******  ******    ****  ****  ******\n\n")}) {
        SCOPED_TRACE(head.empty() ? "program line first" : "groups line first");
        QcWorld w;
        bool valid = false;
        // No module is named here, unlike in the tests using QcRead, so the lines of the file must
        // lead to the reader. The info text then begins with "CPMD", a line it lacks when the
        // module is named.
        auto doc = QcOpen(w, w.Put("run.out", head + CPMDOutput(3, 1)), &valid);
        ASSERT_TRUE(valid);
        mol* m = doc->CurMol();
        EXPECT_EQ(m->fileType, FMT_CPMD);
        EXPECT_TRUE(m->info.StartsWith("CPMD\n")) << m->info;
        ASSERT_EQ(m->atoms->GetCount(), 3u);
        EXPECT_NEAR(m->atoms->Item(2)->GetPosRef(0)->x, CPMDX(2, 0), 1e-9);
    }
}

TEST(CpmdOutput, OptimisationWithCubesBeside)
{
    QcWorld w;
    const std::string path = w.Put("opt.out", CPMDOutput(12, 25));
    w.Put("density.cube", "c\nc\n1 0 0 0\n1 1 0 0\n1 0 1 0\n1 0 0 1\n6 6 0 0 0\n1\n");
    w.Put("spin.cube", "c\nc\n1 0 0 0\n1 1 0 0\n1 0 1 0\n1 0 0 1\n6 6 0 0 0\n1\n");
    // An empty cube file must not become a page: of the three cubes beside the output only two are
    // listed and counted below.
    w.Put("empty.cube", "");
    w.rec.ui.yesNoAnswers = {false};
    QcRead r(w, path, "carparmd", CPMD_MODE_OUTPUT);
    ASSERT_TRUE(r.Valid());
    EXPECT_EQ(r.m->info, "12 Atoms found\n25 Steps found\nCPMD Cube-Module\nCPMD Cube-Module\n");
    // One question for the file, after it was read.
    ASSERT_EQ(w.rec.ui.Texts(kxRecorderUi::QUESTION).size(), 1u);
    EXPECT_EQ(w.rec.ui.entries[0].caption, "Your Choice");
    EXPECT_EQ(w.rec.ui.entries[0].text, "Use Trajectory File?");
    // curStep counts from 1 while GetPosRef counts from 0, so the last of the 25 steps is read
    // below with index 24.
    EXPECT_EQ(r.m->curStep, 25);
    EXPECT_TRUE(r.m->hasTrajectory);
    EXPECT_EQ(r.m->curGStep, r.m->steps->GetLast());
    EXPECT_EQ(r.m->cell, nullptr);
    // The first structure comes from the coordinate block, the second and the last from gradient
    // blocks. Only x moves with the step; y stays at 11 / 2 = 5.5 Bohr.
    for (int s : {0, 1, 24}) {
        EXPECT_NEAR(r.m->atoms->Item(11)->GetPosRef(s)->x, CPMDX(11, s), 1e-12) << s;
        EXPECT_NEAR(r.m->atoms->Item(11)->GetPosRef(s)->y, 5.5 * kCPMDB, 1e-12) << s;
    }
    EXPECT_EQ(kxElementSymbol(r.m->atoms->Item(2)->GetType()), std::string("O"));
    ASSERT_EQ(r.m->surfData->PageCount(), 2u);
    EXPECT_EQ(r.m->surfData->Page(0)->dataKind, 10);
    EXPECT_EQ(r.m->surfData->Page(0)->dataMode, 256);
}

TEST(CpmdOutput, OutputsAndInputsOpenedByTheirLines)
{
    struct Case {
        const char* name;
        std::string text;
        const char* info;
    };
    // The third row has an upper-case extension and no &CPMD section, so its &ATOMS section has to
    // be enough to recognise it.
    const Case cases[] = {
        {"run.out", CPMDOutput(3, 2), "CPMD\n3 Atoms found\n2 Steps found\n"},
        {"run.inp", "&CPMD\n OPTIMIZE GEOMETRY\n&END\n&ATOMS\n*O_MT\n 1\n 0 0 0\n&END\n", "CPMD\n1 Atoms found\n"},
        {"h2o.INP", "&ATOMS\n*O_MT\n 1\n 0 0 0\n&END\n", "CPMD\n1 Atoms found\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QcWorld w;
        w.rec.ui.yesNoAnswers = {false};
        bool valid = false;
        auto doc = QcOpen(w, w.Put(c.name, c.text), &valid);
        ASSERT_TRUE(valid);
        EXPECT_EQ(doc->CurMol()->info, c.info);
        EXPECT_EQ(doc->CurMol()->fileType, FMT_CPMD);
    }
}

TEST(CpmdOutput, TrajectoryIsReadOnceOnYes)
{
    // Two steps of two atoms, x = 10 and 20 Bohr for the first atom.
    const std::string trajectory = "1 10.0 1.0 2.0 0.1 0.1 0.1\n1 3.0 4.0 5.0 0 0 0\n2 20.0 1.0 2.0 0 0 0\n2 6.0 7.0 8.0 0 0 0\n";
    struct Case {
        const char* what;
        int blocks;               // steps of the output
        bool answer;
        const char* trajectory;   // null: no file beside the output
        int steps;
        int questions;
    };
    // With yes, the two trajectory steps are added to the three of the output, giving 5. Without a
    // TRAJECTORY file the program asks for one, and the cancelled chooser leaves 3. A trajectory
    // that ends after the first atom of its second step still counts both steps. An output with
    // the coordinate block alone raises no question, although the file is there.
    const Case cases[] = {
        {"yes", 3, true, trajectory.c_str(), 5, 1},
        {"no", 3, false, trajectory.c_str(), 3, 1},
        {"yes, no file, the chooser cancelled", 3, true, nullptr, 3, 1},
        {"cut inside a step", 3, true, "1 10.0 1.0 2.0\n1 3.0 4.0 5.0\n2 20.0 1.0 2.0\n", 5, 1},
        {"no gradient block, no question", 1, true, trajectory.c_str(), 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QcWorld w;
        const std::string path = w.Put("run.out", CPMDOutput(2, c.blocks));
        if (c.trajectory) w.Put("TRAJECTORY", c.trajectory);
        // The answer has to be in place before QcRead is built, because the question comes up
        // during the read.
        w.rec.ui.yesNoAnswers = {c.answer};
        QcRead r(w, path, "carparmd", CPMD_MODE_OUTPUT);
        ASSERT_TRUE(r.Valid());
        EXPECT_EQ(int(w.rec.ui.Texts(kxRecorderUi::QUESTION).size()), c.questions);
        EXPECT_EQ(int(r.m->steps->GetCount()), c.steps);
        EXPECT_EQ(r.m->curStep, c.steps);
        if (!c.trajectory && c.answer) {
            ASSERT_EQ(w.rec.ui.Texts(kxRecorderUi::OPEN_FILE).size(), 1u);
            EXPECT_EQ(w.rec.ui.entries.back().caption, "Open Trajectory File");
        }
        // The output fills the indices 0 to 2, so the trajectory's own steps are at 3 and 4.
        if (c.steps == 5) {
            // The trajectory's steps follow those of the output.
            EXPECT_NEAR(r.m->atoms->Item(0)->GetPosRef(3)->x, 10.0 * kCPMDB, 1e-12);
            EXPECT_NEAR(r.m->atoms->Item(1)->GetPosRef(3)->z, 5.0 * kCPMDB, 1e-12);
            EXPECT_NEAR(r.m->atoms->Item(0)->GetPosRef(4)->x, 20.0 * kCPMDB, 1e-12);
            const veca* last = r.m->atoms->Item(1)->GetPosRef(4);
            // In the cut file the second atom has no line for the last step, and its x is expected
            // to be 0 rather than the 3 Bohr of the step before.
            EXPECT_NEAR(last->x, std::string(c.what) == "yes" ? 6.0 * kCPMDB : 0.0, 1e-12);
        }
    }
}

TEST(CpmdOutput, CellAndSymmetryLines)
{
    // The first number is a in Bohr, the next two are b / a and c / a, and the last three are
    // cosines: 1.5 makes c 15 Bohr, and -0.5 makes gamma 120 degrees.
    const std::string cell = " CELL DIMENSION:  10.0000  1.0000  1.5000  0.00000  0.00000 -0.50000\n";
    const std::string cubicCell = " CELL DIMENSION:  10.0000  1.0000  1.0000  0.00000  0.00000  0.00000\n";
    auto symmetry = [](const char* what) { return std::string(" SYMMETRY :") + Blanks(30) + what + "\n"; };
    // The lattice type of a fresh cell, which a symmetry number without a code must leave as it
    // is.
    const int plainType = cryst().GetLatticeTyp();
    struct Case {
        const char* what;
        std::string lines;
        bool hasCell;
        double a, b, c, alpha, gamma;
        int type;
    };
    // The order of the two lines matters. A symmetry line after the cell line sets the type and
    // leaves the lengths at 0 with the 120 degrees in place. A cell line after the symmetry line
    // decides everything: its lengths, its right angles in spite of HEXAGONAL, and type 6.
    const Case cases[] = {
        // 10 and 15 Bohr of 0.5291772111941798 A.
        {"a cell line", cell, true, 5.291772111941798, 5.291772111941798, 7.937658167912697, 90, 120, 6},
        {"a cell line, then a symmetry line", cell + symmetry("HEXAGONAL"), true, 0, 0, 0, 90, 120, 4},
        {"a symmetry line, then a cell line", symmetry("HEXAGONAL") + cubicCell, true, 5.291772111941798, 5.291772111941798, 5.291772111941798,
         90, 90, 6},
        {"a number: the cell line's angles", cell + symmetry("14"), true, 0, 0, 0, 90, 120, 10},
        {"a number without a code", symmetry("9"), true, 0, 0, 0, 90, 90, plainType},
        {"body-centred", symmetry("BODY CENTERED CUBIC"), true, 0, 0, 0, 90, 90, 3},
        {"a symmetry line naming nothing", " SYMMETRY :\n", false, 0, 0, 0, 0, 0, 0},
        {"no cell", "", false, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QcWorld w;
        QcRead r(w, w.Put("run.out", CPMDOutput(2, 1, c.lines)), "carparmd", CPMD_MODE_OUTPUT);
        ASSERT_TRUE(r.Valid());
        ASSERT_EQ(r.m->cell != nullptr, c.hasCell);
        if (!c.hasCell) {
            // Without a cell the list of lattice atoms may be missing or empty; both count as
            // none.
            EXPECT_EQ(r.m->gitterAtoms ? r.m->gitterAtoms->GetCount() : 0u, 0u);
            continue;
        }
        const cryst* k = r.m->cell.get();
        EXPECT_NEAR(double(k->GetXLatt()), c.a, 1e-9);
        EXPECT_NEAR(double(k->GetYLatt()), c.b, 1e-9);
        EXPECT_NEAR(double(k->GetZLatt()), c.c, 1e-9);
        EXPECT_NEAR(double(k->GetAlpha()), c.alpha, 1e-9);
        // The table has no column for beta: it is 90 degrees in each row, as alpha is.
        EXPECT_NEAR(double(k->GetBeta()), c.alpha, 1e-9);
        EXPECT_NEAR(double(k->GetGamma()), c.gamma, 1e-9);
        EXPECT_EQ(k->GetLatticeTyp(), c.type);
    }
}

TEST(CpmdOutput, FrequenciesAndTheFirstMolvibFile)
{
    const std::string frequencies = " HARMONIC FREQUENCIES [cm**-1]:\n\n  100.0  200.0  300.0  400.0\n\n  500.0\n";
    // Seven modes of two atoms, one line per atom; the first line of each mode k is (0.1 k, -0.2, 0).
    std::string molvib = " &FCON\n";
    // The reader is expected to double the displacements: 0.1 k becomes 0.2 k, -0.2 becomes -0.4,
    // and the 0.5 of the second atom becomes 1.0.
    for (int k = 1; k <= 7; ++k) molvib += "  " + std::to_string(0.1 * k) + " -0.2 0.0\n  0.0 0.0 0.5\n";
    molvib += " &END\n";
    struct Case {
        const char* what;
        std::string extra;
        double freq[7];
    };
    // The empty line inside the block gives one 0; the seventh mode has none of the six values.
    const Case cases[] = {{"with frequencies", frequencies, {100, 200, 300, 400, 0, 500, 0}},
                          {"without frequencies", "", {0, 0, 0, 0, 0, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QcWorld w;
        // The frequencies are appended behind the whole output here, not passed as the extra text
        // that goes before the atoms.
        const std::string path = w.Put("run.out", CPMDOutput(2, 1) + c.extra);
        w.Put("MOLVIB_1", molvib);
        // This file holds a mode of its own, so reading it as well would show as a second set or
        // an eighth mode.
        w.Put("MOLVIB_2", " &FCON\n 1 1 1\n 1 1 1\n &END\n");
        QcRead r(w, path, "carparmd", CPMD_MODE_OUTPUT);
        ASSERT_TRUE(r.m->hasVibrations);
        ASSERT_EQ(r.m->freqSets.GetCount(), 1u);
        const _freq_set* set = r.m->freqSets.Item(0);
        EXPECT_EQ(set->title, "CPMD-Vibration");
        EXPECT_NEAR(set->q[1], FrequencyFactor("meV"), 1e-12);
        ASSERT_EQ(set->modes.GetCount(), 7u);
        EXPECT_EQ(r.m->nVib, 7);
        for (int k = 0; k < 7; ++k) {
            const _freqinfo* mode = set->modes.Item(size_t(k));
            EXPECT_EQ(mode->num, k + 1);
            EXPECT_EQ(mode->label, "--");
            EXPECT_DOUBLE_EQ(mode->freq, c.freq[k]) << k;
            ASSERT_EQ(mode->disp.GetCount(), 2u);
            EXPECT_NEAR(mode->disp.Item(0)->x, 0.2 * (k + 1), 1e-12);
            EXPECT_NEAR(mode->disp.Item(0)->y, -0.4, 1e-12);
            EXPECT_NEAR(mode->disp.Item(1)->z, 1.0, 1e-12);
        }
        // The vibrations must refer to the molecule's own atom list, not to a copy of it: the
        // pointers are compared.
        EXPECT_EQ(r.m->vibAtoms, r.m->atoms);
        EXPECT_TRUE(r.m->info.EndsWith("Atoms found\nVibrations found\n")) << r.m->info;
    }
}

TEST(CpmdOutput, BrokenOutputs)
{
    // The array holds zero bytes, at which a plain C string would end. The table therefore builds
    // its text from the size, less the closing zero.
    static const char kBinary[] = "PROGRAM CPMD \n\x01\xff\xfe\n\0\0\0\n";
    struct Case {
        const char* what;
        std::string text;
        bool valid;
        size_t atoms;
        int steps;
    };
    const std::string longer = GradientBlock(3, 1);
    const Case cases[] = {
        // The second atom's line is cut after its number: a first block the end of the file cuts
        // is no structure.
        {"cut inside a gradient block", "PROGRAM CPMD \n" + GradientBlock(3, 0).substr(0, 150), false, 0, 0},
        // A later block of another count of atoms ends the steps (and is told).
        {"a later block longer than the first", CPMDOutput(2, 2) + longer, true, 2, 2},
        {"a second coordinate block is passed over", CPMDOutput(2, 2) + CoordinateBlock(3), true, 2, 2},
        {"numbers that are no numbers", "PROGRAM CPMD \n" + Blanks(3) + "ATOM" + Blanks(10) + "COORDINATES" + Blanks(16) +
                                            "GRADIENTS\n   1  C  abc 1e999 --\n" + kStars,
         false, 0, 0},
        {"a frequency block the file ends inside", CPMDOutput(2, 1) + " HARMONIC FREQUENCIES [cm**-1]:\n", true, 2, 1},
        {"binary bytes", std::string(kBinary, sizeof kBinary - 1), false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QcWorld w;
        w.rec.ui.yesNoAnswers = {false};
        QcRead r(w, w.Put("run.out", c.text), "carparmd", CPMD_MODE_OUTPUT);
        ASSERT_EQ(r.Valid(), c.valid);
        EXPECT_EQ(r.m->atoms->GetCount(), c.atoms);
        // The list of steps may be missing altogether when nothing was read, which counts as 0
        // steps.
        EXPECT_EQ(int(r.m->steps ? r.m->steps->GetCount() : 0), c.steps);
        if (c.atoms == 1) {
            EXPECT_EQ(r.m->atoms->Item(0)->GetPosRef(0)->y, 0.0);
        }
    }
}

// ---------------------------------------------------------------- input files

TEST(CpmdInput, CellsAndAtoms)
{
    // One O and two H, three atoms in all. The H species has no LMAX line, so the count must be
    // found with and without one.
    const std::string atoms = "&ATOMS\n*O_MT_BLYP KLEINMAN-BYLANDER\n LMAX=P\n 1\n 1.0 2.0 3.0\n*H_MT_BLYP\n 2\n"
                              " 0.0 0.0 1.0\n 0.0 1.0 0.0\n&END\n";
    struct Case {
        const char* what;
        std::string text;
        double a, b, c, alpha, beta, gamma;
        double factor;  // of the atom positions
        int steps;
    };
    // Lengths behind the first are ratios unless ABSOLUTE is given: 4.0 1.0 2.0 means 4, 4, 8.
    // Under DEGREE the values 0 and -0.5 still come out as 90 and 120, the angles with these
    // cosines. ANGSTROM acts only on atoms that follow it. In the last row &SYSTEM has no &END of
    // its own, so the cell is kept but the atoms behind it give no step.
    const Case cases[] = {
        {"no cell line", "&CPMD\n OPTIMIZE GEOMETRY\n&END\n" + atoms, 0, 0, 0, 90, 90, 90, kCPMDB, 1},
        {"ratios and cosines in Bohr", "&SYSTEM\n CELL\n 10.0 1.0 1.0 0.0 0.0 0.0\n&END\n" + atoms, 5.291772111941798, 5.291772111941798,
         5.291772111941798, 90, 90, 90, kCPMDB, 1},
        {"absolute lengths and degrees in Angstrom",
         "&SYSTEM\n ANGSTROM\n CELL ABSOLUTE DEGREE\n 10.0 12.0 14.0 90 90 120\n&END\n" + atoms, 10, 12, 14, 90, 90, 120, 1.0,
         1},
        {"degrees of 0 and -0.5", "&SYSTEM\n ANGSTROM\n CELL DEGREE\n 4.0 1.0 2.0 90 0 -0.5\n&END\n" + atoms, 4, 4, 8, 90,
         90, 120, 1.0, 1},
        {"Angstrom after the atoms changes none of them", atoms + "&SYSTEM\n ANGSTROM\n&END\n", 0, 0, 0, 90, 90, 90, kCPMDB, 1},
        {"two sections, two steps", atoms + atoms, 0, 0, 0, 90, 90, 90, kCPMDB, 2},
        {"a section the file ends inside", "&ATOMS\n*O_MT\n 1\n 1.0 2.0 3.0\n", 0, 0, 0, 90, 90, 90, kCPMDB, 1},
        {"a species count larger than the file", "&ATOMS\n*O_MT\n 2000000000\n 1.0 2.0 3.0\n", 0, 0, 0, 90, 90, 90, kCPMDB, 1},
        {"a system section the file ends inside", "&SYSTEM\n CELL\n 10.0 1.0 1.0 0.0 0.0 0.0\n" + atoms, 5.291772111941798,
         5.291772111941798, 5.291772111941798, 90, 90, 90, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QcWorld w;
        QcRead r(w, w.Put("run.inp", c.text), "carparmd", CPMD_MODE_INPUT);
        // An input file gets a cell even without a CELL line, with lengths 0 and right angles,
        // whereas an output without cell lines gets none.
        ASSERT_TRUE(r.m->cell);
        const cryst* k = r.m->cell.get();
        EXPECT_NEAR(double(k->GetXLatt()), c.a, 1e-9);
        EXPECT_NEAR(double(k->GetYLatt()), c.b, 1e-9);
        EXPECT_NEAR(double(k->GetZLatt()), c.c, 1e-9);
        EXPECT_NEAR(double(k->GetAlpha()), c.alpha, 1e-9);
        EXPECT_NEAR(double(k->GetBeta()), c.beta, 1e-9);
        EXPECT_NEAR(double(k->GetGamma()), c.gamma, 1e-9);
        EXPECT_EQ(int(r.m->steps ? r.m->steps->GetCount() : 0), c.steps);
        if (c.steps == 0) {
            EXPECT_FALSE(r.Valid());
            continue;
        }
        // The table gives no atom count, so the info text is held against the number actually
        // read, and the check of the third atom runs only when there are three.
        const size_t n = r.m->atoms->GetCount();
        EXPECT_EQ(r.m->info, wxString::Format("%d Atoms found\n", int(n)));
        ASSERT_GE(n, 1u);
        EXPECT_EQ(kxElementSymbol(r.m->atoms->Item(0)->GetType()), std::string("O"));
        EXPECT_NEAR(r.m->atoms->Item(0)->GetPosRef(c.steps - 1)->z, 3.0 * c.factor, 1e-12);
        if (n == 3) {
            EXPECT_EQ(kxElementSymbol(r.m->atoms->Item(2)->GetType()), std::string("H"));
            EXPECT_NEAR(r.m->atoms->Item(2)->GetPosRef(c.steps - 1)->y, c.factor, 1e-12);
        }
    }
}

// ---------------------------------------------------------------- cube pages

TEST(CpmdCube, ValuesLandXFastestAndEachReadRestartsTheRange)
{
    // Value j is written as 20000 + j, five to a line, so each value found in the page tells its
    // place in the file. The count is given apart from the grid and has to match nx * ny * nz.
    auto cube = [](int nx, int ny, int nz, int count) {
        std::string s = "cube\ncomment\n1 0.0 0.0 0.0\n" + std::to_string(nx) + " 0.5 0 0\n" + std::to_string(ny) +
                        " 0 0.5 0\n" + std::to_string(nz) + " 0 0 0.5\n6 6.0 0 0 0\n";
        for (int j = 0; j < count; ++j) s += std::to_string(j + 20000) + (j % 5 == 4 ? "\n" : " ");
        return s + "\n";
    };
    QcWorld w;
    const std::string path = w.Put("run.out", CPMDOutput(2, 1));
    const std::string file = w.Put("d.cube", cube(2, 3, 4, 24));
    QcRead r(w, path, "carparmd", CPMD_MODE_OUTPUT);
    kxGridPage* page = r.m->surfData->Page(0);
    // The page exists once the output is read; this call fills it from the cube file. It returns 0
    // on success and -1 on failure, and can be repeated for the same page.
    EXPECT_EQ(r.importer->Read_IsoData(r.m, page), 0);
    ASSERT_EQ(page->nPoints, 24);
    // Value j of the file is the point ix = j / 12, iy = (j / 4) % 3, iz = j % 4: the second at index 6.
    EXPECT_EQ(page->data[6], 20001.0);
    // The file runs fastest along z, the page along x, at ix + 2 * (iy + 3 * iz). For j = 17 the
    // point is 1, 1, 1, which is index 1 + 2 * (1 + 3) = 9.
    for (int j = 0; j < 24; ++j) EXPECT_EQ(page->data[j / 12 + 2 * ((j / 4) % 3 + 3 * (j % 4))], 20000.0 + j) << j;
    // Every value lies above 10000: the range is that of the values.
    EXPECT_EQ(page->dataMin, 20000.0);
    EXPECT_EQ(page->dataMax, 20023.0);
    // The same page reads a smaller grid with the values 20000 and 20001. Its maximum must fall
    // from 20023 to 20001, which it would not if the old range were carried on.
    WriteFile(file, cube(1, 1, 2, 2));
    EXPECT_EQ(r.importer->Read_IsoData(r.m, page), 0);
    EXPECT_EQ(page->nPoints, 2);
    EXPECT_EQ(page->dataMax, 20001.0);

    // A count of 0 along the first axis has to be refused before any value is used.
    WriteFile(file, "c\nc\n1 0 0 0\n0 0.5 0 0\n4 0 0.5 0\n4 0 0 0.5\n6 6 0 0 0\n1 2 3\n");
    w.rec.ui.Clear();
    EXPECT_EQ(r.importer->Read_IsoData(r.m, page), -1);
    ASSERT_EQ(w.rec.ui.Messages().size(), 1u);
    EXPECT_EQ(w.rec.ui.Messages()[0], wxString(file) + ": grid counts of 0 or less");
    std::remove(file.c_str());
    EXPECT_EQ(r.importer->Read_IsoData(r.m, page), -1);
    // The message about the grid counts is still recorded, so the new one is taken from the end.
    EXPECT_EQ(w.rec.ui.Messages().back(), "Can not find file " + wxString(file) + "!\n");
}

}  // namespace
