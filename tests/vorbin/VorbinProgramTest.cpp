// vorbin as a whole: POSCAR and OUTCAR in, the table and the messages out.
#include "Vorbin.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

// In a namespace of its own, so that the names taken in here stay out of the files compiled
// after this one in a unity build.
namespace vorbinprogram_test {

using namespace vorbin;

namespace {

struct Outcome {
    int status = -1;
    std::string out, err;
};

Outcome runIn(const std::string& dir, const std::string& typed = "")
{
    std::istringstream in(typed);
    std::ostringstream out, err;
    Outcome r;
    r.status = runVorbin(dir, in, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// vorbin in a copy of the run in `dir` (its POSCAR and OUTCAR): the whole table the damaged
// copies of the OUTCAR are compared with.
Outcome RunOnCopyOf(const std::string& dir)
{
    TempDir sound;
    WriteFile(sound.file("POSCAR"), ReadFile(dir + "/POSCAR"));
    WriteFile(sound.file("OUTCAR"), ReadFile(dir + "/OUTCAR"));
    return runIn(sound.path());
}

const char kHeader[] = "  step       energy      d_energy      |F|      max{Fi}     max{d}\n";

// A one-atom POSCAR with selective dynamics in a cubic cell of 10 Å, written as lattice lines
// 10/5/2 with one scale factor per direction.
std::string cubePoscar(const char* flags = "T T T")
{
    return std::string("cube\n1.0 2.0 5.0\n10 0 0\n0 5 0\n0 0 2\nX\n1\nSelective dynamics\nCartesian\n0 0 0 ") +
           flags + "\n";
}

std::string forceBlock(const char* atomLine)
{
    return std::string(" POSITION                                       TOTAL-FORCE (eV/Angst)\n"
                       " -----------------------------------------------------------------------------------\n") +
           atomLine + "\n -----------------------------------------------------------------------------------\n";
}

std::string energyBlock(const char* sigmaZero)
{
    return std::string("  FREE ENERGIE OF THE ION-ELECTRON SYSTEM (eV)\n"
                       "  ---------------------------------------------------\n"
                       "  free  energy   TOTEN  =       -1.00000000 eV\n"
                       "\n"
                       "  energy  without entropy=      -1.00000000  energy(sigma->0) =") +
           sigmaZero + "\n";
}

}  // namespace

// Each fixture pair was written by make_fixtures.py; its "expected" table by make_expected.py
// from what ASE reads of the same files.
TEST(VorbinProgram, PrintsWhatAseReadsFromTheFixtures)
{
    struct Case { const char* name; int status; } cases[] = {
        {"relax_vasp5_selective", kExitOk},
        {"relax_vasp4_old_energy_layout", kExitOk},
        {"relax_vasp6_hashed_species", kExitOk},
        {"md_run", kExitOk},
        {"variable_cell_relax", kExitOk},
        {"truncated_final_step", kExitFatalRead},  // cut inside a force block: rows so far, then the report
    };
    for (const auto& c : cases) {
        const std::string dir = TestData(std::string("vorbin/") + c.name);
        const Outcome r = runIn(dir);
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(r.out, ReadFile(dir + "/expected")) << c.name;
        EXPECT_EQ(r.err.empty(), c.status == kExitOk) << c.name << ": " << r.err;
    }
}

TEST(VorbinProgram, UsesThePoscarCellWithTheNearestImageAndFlagsOverflow)
{
    TempDir dir;
    WriteFile(dir.file("POSCAR"), cubePoscar());
    // The atom crosses the x face between the steps: 9.9 -> 0.1 is a move of 0.2 Å, not 9.8.
    WriteFile(dir.file("OUTCAR"), forceBlock("  9.9 0 0   0.3 -0.4 0") + energyBlock("  -1.0") +
                                      forceBlock("  0.1 0 0   0 0 0.25") + energyBlock("  -10000.5"));
    const Outcome r = runIn(dir.path());
    EXPECT_EQ(r.status, kExitOk);
    EXPECT_EQ(r.out, std::string(kHeader) +
                         "    1       -1.000000               0.500000   0.400000\n"
                         "    2    ************-9999.500000   0.250000   0.250000   0.200000\n");
}

TEST(VorbinProgram, AtomsWithoutAFreeDirectionDoNotCount)
{
    TempDir dir;
    WriteFile(dir.file("POSCAR"), cubePoscar("F F F"));
    WriteFile(dir.file("OUTCAR"), forceBlock("  1 1 1   3 4 0") + energyBlock(" -2.5") +
                                      forceBlock("  2 1 1   3 4 0") + energyBlock(" -2.75"));
    const Outcome r = runIn(dir.path());
    EXPECT_EQ(r.out, std::string(kHeader) +
                         "    1       -2.500000            -100.000000-100.000000\n"
                         "    2       -2.750000   -0.250000-100.000000-100.000000   0.000000\n");
}

// A row is printed at the energy of a step and shows the force block that came before it; steps
// without a force block count but print nothing, and a force block without its energy (a run that
// is still going) prints nothing either.
TEST(VorbinProgram, PairsEachEnergyWithTheForceBlockBeforeIt)
{
    TempDir dir;
    WriteFile(dir.file("POSCAR"), cubePoscar());
    WriteFile(dir.file("OUTCAR"), energyBlock(" -1.0") +
                                      forceBlock("  1 0 0   3 4 0") + energyBlock(" -2.0") +
                                      forceBlock("  1.5 0 0   0 0 1") + forceBlock("  2 0 0   0 0 2") + energyBlock(" -2.5") +
                                      forceBlock("  7 0 0   9 9 9"));
    const Outcome r = runIn(dir.path());
    EXPECT_EQ(r.status, kExitOk);
    EXPECT_EQ(r.out, std::string(kHeader) +
                         "    2       -2.000000   -2.000000   5.000000   4.000000   0.000000\n"
                         "    3       -2.500000   -0.500000   2.000000   2.000000   0.500000\n");
}

TEST(VorbinProgram, AnUnreadableEnergyEndsTheScanQuietly)
{
    TempDir dir;
    WriteFile(dir.file("POSCAR"), cubePoscar());
    WriteFile(dir.file("OUTCAR"), forceBlock("  1 1 1   3 4 0") + energyBlock(" -2.5") +
                                      forceBlock("  1 1 1   3 4 0") + energyBlock(" ******") +
                                      forceBlock("  1 1 1   3 4 0") + energyBlock(" -2.75"));
    const Outcome r = runIn(dir.path());
    EXPECT_EQ(r.status, kExitOk);
    EXPECT_EQ(r.out, std::string(kHeader) + "    1       -2.500000               5.000000   4.000000\n");
}

// A stray control byte in a heading vorbin looks for, in the energy it reads or in a row of a
// cell (a variable-cell run that make_fixtures.py wrote): the line is bad data, named, with the
// rows of the steps before it printed. Passed over, a step was left out of the table or paired
// with another step's energy, or the table ended there quietly. A byte in a part of a line vorbin
// does not read changes nothing.
TEST(VorbinProgram, AStrayControlByteInAHeadingOrAValueIsBadDataOnItsLine)
{
    const std::string dir = TestData("vorbin/variable_cell_relax");
    const std::string outcar = ReadFile(dir + "/OUTCAR");
    const Outcome whole = RunOnCopyOf(dir);
    ASSERT_EQ(whole.status, kExitOk);
    ASSERT_EQ(whole.out, ReadFile(dir + "/expected"));
    const struct {
        const char* line;  // the first (or last) line that holds this
        bool last;
        const char* word;  // the byte goes before this word of the line, plus `shift` bytes
        int shift;
        bool bad;
    } rows[] = {
        {"  free  energy   TOTEN", false, "free", 0, true},
        {"  free  energy   TOTEN", false, "TOTEN", 2, true},
        {"  free  energy   TOTEN", true, "TOTEN", 5, false},
        {"  energy  without entropy=", true, "energy(sigma->0)", 1, true},
        {"  energy  without entropy=", false, "energy(sigma->0) =", 18, true},
        {" POSITION", false, "POSITION", 0, true},
        {" POSITION", true, "POSITION", 8, true},
        {" POSITION", true, "TOTAL-FORCE", 5, false},
        {"      direct lattice vectors", true, "lattice", 3, true},
        {"      direct lattice vectors", true, "reciprocal", 0, false},
    };
    for (const auto& row : rows) {
        size_t at = row.last ? outcar.rfind(std::string("\n") + row.line) : outcar.find(std::string("\n") + row.line);
        ASSERT_NE(at, std::string::npos) << row.line;
        ++at;
        const size_t put = outcar.find(row.word, at) + size_t(row.shift);
        const long long line = std::count(outcar.begin(), outcar.begin() + long(at), '\n') + 1;
        SCOPED_TRACE(std::string(row.line) + (row.last ? " (last)" : " (first)") + ", line " + std::to_string(line) +
                     ", byte at " + row.word + "+" + std::to_string(row.shift));
        TempDir d;
        WriteFile(d.file("POSCAR"), ReadFile(dir + "/POSCAR"));
        WriteFile(d.file("OUTCAR"), outcar.substr(0, put) + "\a" + outcar.substr(put));
        const Outcome r = runIn(d.path());
        if (!row.bad) {
            EXPECT_EQ(r.status, kExitOk);
            EXPECT_EQ(r.out, whole.out);
            EXPECT_EQ(r.err, "");
            continue;
        }
        EXPECT_EQ(r.status, kExitFatalRead);
        EXPECT_EQ(r.err, "vorbin: bad data while reading unit 2 (OUTCAR, line " + std::to_string(line) + ")\n");
        EXPECT_EQ(whole.out.compare(0, r.out.size(), r.out), 0) << r.out;
    }
    {
        // A byte before the first number of a cell's row.
        const size_t heading = outcar.rfind("\n      direct lattice vectors");
        const size_t rowStart = outcar.find('\n', heading + 1) + 1;
        const size_t put = outcar.find_first_not_of(' ', rowStart);
        const long long line = std::count(outcar.begin(), outcar.begin() + long(rowStart), '\n') + 1;
        TempDir d;
        WriteFile(d.file("POSCAR"), ReadFile(dir + "/POSCAR"));
        WriteFile(d.file("OUTCAR"), outcar.substr(0, put) + "\a" + outcar.substr(put));
        const Outcome r = runIn(d.path());
        EXPECT_EQ(r.status, kExitFatalRead);
        EXPECT_EQ(r.err, "vorbin: bad data while reading unit 2 (OUTCAR, line " + std::to_string(line) + ")\n");
        EXPECT_EQ(whole.out.compare(0, r.out.size(), r.out), 0) << r.out;
        EXPECT_LT(r.out.size(), whole.out.size());
    }
}

// Zeros over the text (a killed job's, or a disk's: a run of NUL bytes in place of what was
// written, line ends included) hide the lines they cover. Over a step's energy heading, over its
// energy line, or from inside a line before them, the table ends with "bad data" on the line the
// zeros begin in, after the rows of the whole steps before it: no row shows another step's energy.
// Zeros at the end of the file, after the last step, end the same way after every row.
TEST(VorbinProgram, ZerosOverAStepsEnergyAreBadDataAfterTheLastWholeStep)
{
    const std::string dir = TestData("vorbin/variable_cell_relax");
    const std::string outcar = ReadFile(dir + "/OUTCAR");
    const Outcome whole = RunOnCopyOf(dir);
    ASSERT_EQ(whole.status, kExitOk);
    // The rows of the whole table: its header, then one per step.
    std::vector<std::string> rows;
    for (size_t at = 0; at < whole.out.size();) {
        const size_t end = whole.out.find('\n', at);
        rows.push_back(whole.out.substr(at, end + 1 - at));
        at = end + 1;
    }
    ASSERT_EQ(rows.size(), 5u);
    // Where step `step`'s energy heading (from 1) and its energy line begin.
    auto heading = [&outcar](int step) {
        size_t at = 0;
        for (int k = 0; k < step; ++k) at = outcar.find("\n  free  energy   TOTEN", at + 1);
        return at + 1;
    };
    auto energyLine = [&outcar, &heading](int step) { return outcar.find("\n  energy  without", heading(step)) + 1; };
    const struct {
        const char* what;
        size_t from;
        size_t bytes;
        size_t rowsKept;  // whole steps before the zeros
    } cells[] = {
        {"233 zeros from step 2's energy heading on", heading(2), 233, 1},
        {"zeros over step 3's energy line alone", energyLine(3), outcar.find('\n', energyLine(3)) - energyLine(3), 2},
        {"zeros from inside the line before step 3's heading", heading(3) - 20, 60, 2},
        {"zeros over step 4's heading, in the last 64 bytes' block", heading(4) + 2, 30, 3},
        {"zeros after the last step", outcar.size(), 4096, 4},
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(c.what);
        std::string damaged = outcar;
        if (c.from >= damaged.size()) damaged += std::string(c.bytes, '\0');
        else damaged.replace(c.from, c.bytes, std::string(c.bytes, '\0'));
        const long long line = std::count(damaged.begin(), damaged.begin() + long(c.from), '\n') + 1;
        TempDir d;
        WriteFile(d.file("POSCAR"), ReadFile(dir + "/POSCAR"));
        WriteFile(d.file("OUTCAR"), damaged);
        const Outcome r = runIn(d.path());
        EXPECT_EQ(r.status, kExitFatalRead);
        EXPECT_EQ(r.err, "vorbin: bad data while reading unit 2 (OUTCAR, line " + std::to_string(line) + ")\n");
        std::string kept;
        for (size_t i = 0; i <= c.rowsKept; ++i) kept += rows[i];
        EXPECT_EQ(r.out, kept);
    }
}

TEST(VorbinProgram, ErrorMessagesAndExitStatus)
{
    const std::string outcar = forceBlock("  1 1 1   3 4 0") + energyBlock(" -2.5");
    struct Case { const char* what; std::string poscar; int status; const char* out; } cases[] = {
        {"no POSCAR", "", kExitError, "ERROR : cannot open POSCAR\n"},
        {"no line 2", "title\n", kExitError, "ERROR : cannot open POSCAR\n"},
        {"two scale items", "t\n1.0 2.0\n1 0 0\n0 1 0\n0 0 1\n1\nS\nC\n0 0 0 T T T\n", kExitError,
         " ERROR: there must be 1 or 3 items on line 2 of POSCAR\n"},
        {"a word on line 2", "t\nscale\n", kExitError, " ERROR: there must be 1 or 3 items on line 2 of POSCAR\n"},
        {"no count line", "t\n1.0\n1 0 0\n0 1 0\n0 0 1\n", kExitError, "ERROR : cannot open POSCAR\n"},
        {"missing flags", "t\n1.0\n1 0 0\n0 1 0\n0 0 1\n2\nSelective\nC\n0 0 0\n1 1 1\n", kExitFatalRead, ""},
        {"lattice cut short", "t\n1.0\n1 0 0\n0 1 0\n", kExitFatalRead, ""},
    };
    for (const auto& c : cases) {
        TempDir dir;
        if (!c.poscar.empty()) WriteFile(dir.file("POSCAR"), c.poscar);
        WriteFile(dir.file("OUTCAR"), outcar);
        const Outcome r = runIn(dir.path());
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(r.out, c.out) << c.what;
        EXPECT_EQ(r.err.empty(), c.status != kExitFatalRead) << c.what;
        if (c.status == kExitFatalRead) {
            EXPECT_NE(r.err.find("POSCAR"), std::string::npos) << c.what;
        }
    }
}

TEST(VorbinProgram, AsksForAnotherFileWhenThereIsNoOutcar)
{
    TempDir dir;
    WriteFile(dir.file("POSCAR"), cubePoscar());
    WriteFile(dir.file("run.out"), forceBlock("  1 1 1   3 4 0") + energyBlock(" -2.5"));
    const std::string question = " OUTCAR does not exist, different filename ?\n";
    struct Case { const char* typed; int status; std::string out; } cases[] = {
        {"\n  run.out other words\n", kExitOk,
         question + kHeader + "    1       -2.500000               5.000000   4.000000\n"},
        {"'run.out'\n", kExitOk, question + kHeader + "    1       -2.500000               5.000000   4.000000\n"},
        {"a_rather_long_missing_file_name\n", kExitError, question + "ERROR : cannot open a_rather_long_missing_\n"},
        {"missing/part\n", kExitError, question + "ERROR : cannot open missing               \n"},
        {"", kExitFatalRead, question},
    };
    for (const auto& c : cases) {
        const Outcome r = runIn(dir.path(), c.typed);
        EXPECT_EQ(r.status, c.status) << c.typed;
        EXPECT_EQ(r.out, c.out) << c.typed;
    }
}

TEST(VorbinPoscar, ScaleFactorsSpeciesLinesAndSelectiveDynamics)
{
    struct Case {
        const char* what;
        const char* text;
        double diagonal[3];
        long long atoms;
        bool selective;
    } cases[] = {
        {"one factor", "t\n2.0\n1 0 0\n0 2 0\n0 0 4\n1 2\nS\nD\n0 0 0 T F T\n0 0 0 F F F\n0 0 0 T T T\n",
         {2, 4, 8}, 3, true},
        {"three factors", "t\n1.0 2.0 3.0\n1 0 0\n0 1 0\n0 0 1\n1\nD\n0 0 0\n", {1, 2, 3}, 1, false},
        {"a negative factor is the volume", "t\n-64\n1 0 0\n0 2 0\n0 0 4\n1\nD\n0 0 0\n", {2, 4, 8}, 1, false},
        {"repeat items", "t\n3*1.5\n1 0 0\n0 1 0\n0 0 1\n2*2 1\nD\n", {1.5, 1.5, 1.5}, 5, false},
        {"species names", "t\n1\n1 0 0\n0 1 0\n0 0 1\n  Si  O\n 2 4\nselective\nDirect\n"
                          "0 0 0 T T T\n0 0 0 T T T\n0 0 0 T T T\n0 0 0 T T T\n0 0 0 T T T\n0 0 0 T T T\n",
         {1, 1, 1}, 6, true},
        {"species with hashes", "t\n1\n1 0 0\n0 1 0\n0 0 1\nSi/4b1c2d O/99aa00\n1 1\nD\n", {1, 1, 1}, 2, false},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteFile(dir.file("POSCAR"), c.text);
        Poscar p;
        std::ostringstream out;
        ASSERT_EQ(readPoscar(dir.file("POSCAR"), p, out), kExitOk) << c.what << out.str();
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(p.cell[k][k], c.diagonal[k], 1e-12) << c.what;
        EXPECT_EQ(p.atoms, c.atoms) << c.what;
        EXPECT_EQ(p.selective, c.selective) << c.what;
        if (c.selective) {
            EXPECT_EQ(p.free.size(), static_cast<std::size_t>(c.atoms)) << c.what;
        }
    }
    TempDir dir;
    WriteFile(dir.file("POSCAR"), cases[0].text);
    Poscar p;
    std::ostringstream out;
    ASSERT_EQ(readPoscar(dir.file("POSCAR"), p, out), kExitOk);
    EXPECT_EQ(p.free[0], (std::array<bool, 3>{true, false, true}));
    EXPECT_EQ(p.free[1], (std::array<bool, 3>{false, false, false}));
}

}  // namespace vorbinprogram_test
