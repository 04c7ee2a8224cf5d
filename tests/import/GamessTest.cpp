// The GAMESS-US and GAMESS-UK readers on outputs and input decks: steps, charges, energies,
// orbitals and vibrations as the programs print them, settings and Z-matrices of input decks, and
// files cut short or broken.
#include "import/QcFixture.h"
#include "base/kxConstants.h"

#include "document/ImportMode.h"
#include "import/Gamess_uk.h"
#include "import/Gamess_us.h"
#include "model/GeometryTools.h"
#include "support/FrequencyFactors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Factor from Bohr to Angstrom. Output coordinates in Bohr are compared after multiplying by it,
// so positions in the model are in Angstrom.
constexpr double kBohr = kxBohr;

// Takes the length from the array type, so the zero bytes inside the binary samples survive; N - 1
// drops only the terminator of the literal. The samples split a literal after a hex escape, as in
// "\x7f" "ELF", because E would otherwise be read as one more hex digit.
template <size_t N>
std::string GamessBytes(const char (&bytes)[N])
{
    return std::string(bytes, N - 1);
}

// Replaces the first occurrence only. A missing `from` is recorded as a failure but does not stop
// the test, and the text comes back unchanged, so the case tables that call this can still be
// built.
std::string GamessReplace(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Keeps everything up to the end of the marker's line plus `linesAfter` further lines, with the
// last newline. With 2, the marker line and the two below it stay. If the marker is missing or the
// text has fewer lines, the whole text comes back.
std::string GamessCut(const std::string& text, const std::string& marker, int linesAfter)
{
    size_t at = text.find(marker);
    EXPECT_NE(at, std::string::npos) << marker;
    at = text.find('\n', at);
    for (int i = 0; i < linesAfter && at != std::string::npos; ++i) at = text.find('\n', at + 1);
    return text.substr(0, at == std::string::npos ? text.size() : at + 1);
}

// ---------------------------------------------------------------- GAMESS-US output

TEST(GamessUSOutput, OptimisationGivesTheCyclesWithChargesEnergiesAndOrbitals)
{
    QcWorld w;
    QcRead r(w, TestData("gamess/us-water-opt.log"), "GamessUS", GAMESSUS_MODE_OUTPUT);
    ASSERT_TRUE(r.Valid());
    mol* m = r.m;
    // The Bohr block is replaced by the first of five Angstrom blocks.
    EXPECT_EQ(m->steps->GetCount(), 5u);
    // The current step is counted from 1, so 5 is the last of the five steps, while Item() on the
    // step list counts from 0.
    EXPECT_EQ(m->curStep, 5);
    EXPECT_TRUE(m->hasTrajectory);
    EXPECT_EQ(CompareWithExpect(r.Atoms(), LoadExpect(TestData("gamess/us-water-opt.last.expect"))), "");
    EXPECT_EQ(m->atoms->Item(0)->GetNum(), 0);
    EXPECT_EQ(m->atoms->Item(2)->GetNum(), 2);
    // Charges and energies are kept per step and must not be mixed up between cycles. At k = 4 the
    // energy is -74.964, the oxygen charge -0.37 and the hydrogen charge 0.185, so the molecule
    // stays neutral.
    for (int k = 0; k < 5; ++k) {
        EXPECT_DOUBLE_EQ(m->steps->Item(size_t(k))->energy1, -74.96 - 0.001 * k);
        EXPECT_DOUBLE_EQ(m->atoms->Item(0)->GetCharge1(k), -0.33 - 0.01 * k);
        EXPECT_DOUBLE_EQ(m->atoms->Item(1)->GetCharge1(k), 0.165 + 0.005 * k);
    }
    EXPECT_EQ(m->nBasis, 7);
    // The orbital count is a member of the concrete reader, not of the model, hence the cast from
    // the fixture's importer.
    auto* us = dynamic_cast<GamessUS*>(r.importer.get());
    EXPECT_EQ(us->orbitalCount, 7);
    ASSERT_EQ(m->orbitalSets.GetCount(), 1u);
    const _orbital_set* set = m->orbitalSets.Item(0);
    ASSERT_EQ(set->orbitals.GetCount(), 7u);
    EXPECT_EQ(set->first, -1);
    EXPECT_EQ(m->curOrbitalSet, 0);
    // The printout has five columns to a block, so the first five energies come from the first
    // block and the last two from the second. The sign changes after the fifth orbital, as water
    // has ten electrons in five pairs.
    const double energies[7] = {-20.2516, -1.2575, -0.5938, -0.4599, -0.3926, 0.5817, 0.6925};
    for (size_t i = 0; i < 7; ++i) {
        const _molec_orb* o = set->orbitals.Item(i);
        EXPECT_DOUBLE_EQ(o->energy, energies[i]);
        EXPECT_EQ(o->label, "N.A.");
        // Each value of aoIdx is ten times the shell number plus a digit for the type: 0 for s, 1
        // for x, 2 for y and 3 for z. The fifth row, a z function in shell 2, is therefore 23.
        ASSERT_EQ(o->coef.GetCount(), 7u);
        // Rows O s, O s, O x, O y, O z, H s, H s: the first s of an atom is shell 1, the second
        // shell 2 with its p functions; every atom starts again.
        EXPECT_EQ(std::vector<int>(o->aoIdx.begin(), o->aoIdx.end()), (std::vector<int>{10, 20, 21, 22, 23, 10, 10}));
        // Atoms are counted from 0 here: five rows belong to the oxygen and one to each hydrogen.
        EXPECT_EQ(std::vector<int>(o->atomIdx.begin(), o->atomIdx.end()), (std::vector<int>{0, 0, 0, 0, 0, 1, 2}));
    }
    EXPECT_DOUBLE_EQ(set->orbitals.Item(0)->coef[0], 0.9942);
    EXPECT_DOUBLE_EQ(set->orbitals.Item(5)->coef[5], -0.7691);  // second block, first column
    // Last row of the last column, which would be wrong if either block were short by a row or a
    // column.
    EXPECT_DOUBLE_EQ(set->orbitals.Item(6)->coef[6], 0.8145);
    // The summary is compared as a whole, so the order of its lines matters too. The line on steps
    // appears with five steps but not in the one-step texts of the next test.
    EXPECT_EQ(m->info,
              "3 Atoms found\n5 Steps found\n1 Orbital-Sets found\nwith 7 out of 7 Orbitals found\n"
              "Mulliken Charge\nSCF Energy\n");
}

TEST(GamessUSOutput, BlocksOfTheLayoutOneAtATime)
{
    // Two atoms and the blank line after them. Most cases below put their own lines behind this
    // block, so that there is a step which can take an energy.
    const std::string bohr =
        " ATOM      ATOMIC                      COORDINATES (BOHR)\n"
        "           CHARGE         X                   Y                   Z\n"
        " O           8.0     0.0000000000        0.0000000000       -0.1294688224\n"
        " H           1.0     0.0000000000       -1.4941751035        1.0274101418\n\n";
    struct Case {
        const char* what;
        std::string text;
        size_t steps;
        double energy;  // of the last step
        const char* info;
    };
    // An energy of 0.0 can mean two things, and the info text tells them apart. Without an energy
    // line after the geometry there is no "SCF Energy" in it; the line without '=' also leaves 0,
    // but counts as an energy that was read.
    const Case cases[] = {
        {"a Bohr block alone is one step", bohr, 1, 0.0, "2 Atoms found\n"},
        {"an energy before any geometry changes nothing", " TOTAL ENERGY = -1.5\n" + bohr, 1, 0.0,
         "2 Atoms found\n"},
        {"the SCF table gives its last iteration",
         bohr + " ITER EX DEM     TOTAL ENERGY        E CHANGE\n   1  0  0   -75.1   -75.1\n   2  1  0   -75.2  -0.1\n"
                "\n",
         1, -75.2, "2 Atoms found\nSCF Energy\n"},
        {"an energy line without '=' gives 0", bohr + " TOTAL ENERGY IS NOT CONVERGED\n", 1, 0.0,
         "2 Atoms found\nSCF Energy\n"},
        {"a heading not underlined is no printout, and its next line no geometry",
         " MOLECULAR ORBITALS\n ATOM      ATOMIC                      COORDINATES (BOHR)\n CHARGE\n O 8.0 0 0 0\n", 0,
         0.0, "0 Atoms found\n"},
    };
    for (const Case& c : cases) {
        QcWorld w;
        QcRead r(w, w.Put("out.log", c.text), "GamessUS", GAMESSUS_MODE_OUTPUT);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(r.m->steps->GetCount(), c.steps);
        // A text that gives no geometry leaves the step list empty, so there is no last step to
        // ask for its energy.
        if (c.steps) {
            EXPECT_DOUBLE_EQ(r.m->steps->GetLast()->energy1, c.energy);
        }
        EXPECT_EQ(r.m->info, c.info);
    }
    QcWorld w;
    // The plain Bohr block is read once more to check the conversion: y of the hydrogen is
    // -1.4941751035 Bohr, about -0.79 Angstrom.
    QcRead r(w, w.Put("out.log", bohr), "GamessUS", GAMESSUS_MODE_OUTPUT);
    EXPECT_DOUBLE_EQ(r.m->atoms->Item(1)->GetPosRef(0)->y, -1.4941751035 * kBohr);
    EXPECT_DOUBLE_EQ(r.m->atoms->Item(0)->GetPosRef(0)->z, -0.1294688224 * kBohr);
}

// An initial-guess list of `count` orbitals and a printout of them over `basis` rows; orbital j
// has the energy -2 + 0.25 j and in row r the coefficient r + j / 1000.
std::string UsOrbitals(int count, int basis, bool alphaBeta)
{
    std::ostringstream s;
    s << " ATOM      ATOMIC                      COORDINATES (BOHR)\n CHARGE X Y Z\n";
    s << " C 6.0 0 0 0\n H 1.0 0 0 2.0\n\n";
    // The number of rows in each orbital block is announced here, ahead of the printout; the tests
    // expect that many coefficients per orbital.
    s << " NUMBER OF CARTESIAN GAUSSIAN BASIS FUNCTIONS = " << basis << "\n";
    s << " SYMMETRIES FOR INITIAL GUESS ORBITALS FOLLOW.\n  ORBITALS ARE OCCUPIED\n";
    // Six entries to a line, with a line break after the last entry as well: 12 orbitals give two
    // full lines, 7 give a line of six and a line of one.
    for (int j = 1; j <= count; ++j) s << "    " << j << "=A" << ((j % 6 == 0 || j == count) ? "\n" : "  ");
    s << " ...... END OF INITIAL ORBITAL SELECTION ......\n\n";
    s << "          ------------\n          EIGENVECTORS\n          ------------\n\n";
    for (int set = 0; set < (alphaBeta ? 2 : 1); ++set) {
        // Only the alpha heading is written here. The beta heading follows the last alpha block at
        // the end of the first pass, so the second pass adds nothing.
        if (alphaBeta) s << (set == 0 ? " ** ALPHA SET **\n\n" : "");
        for (int first = 0; first < count; first += 5) {
            // The last block takes what is left: for 12 orbitals the blocks have 5, 5 and 2
            // columns.
            const int c = std::min(5, count - first);
            s << "      ";
            for (int k = 0; k < c; ++k) s << " " << first + k + 1;
            s << "\n      ";
            // Adding `set` puts each beta energy 1 above its alpha partner, so the two sets can't
            // be confused: the first orbital has -2 in alpha and -1 in beta.
            for (int k = 0; k < c; ++k) s << " " << -2 + 0.25 * (first + k) + set;
            s << "\n       A\n";
            for (int r = 0; r < basis; ++r) {
                s << "  " << r + 1 << "  C  1  " << (r % 2 ? "X" : "S");
                // Row and orbital can both be read off the value: row 2 of orbital 7, both counted
                // from 0, has 2.007. The few digits fit the stream's default precision of six, so
                // nothing is rounded away and the tests can compare with EXPECT_DOUBLE_EQ.
                for (int k = 0; k < c; ++k) s << " " << r + (first + k) / 1000.0;
                s << "\n";
            }
            s << "\n";
        }
        if (alphaBeta && set == 0) s << " ** BETA SET **\n\n";
    }
    s << " ...... END OF UHF CALCULATION ......\n";
    return s.str();
}

// Checks a set against the formulas of UsOrbitals; `shift` is 0 for alpha and 1 for beta. A failed
// ASSERT leaves only this function, and the calling test goes on.
void ExpectOrbitals(const _orbital_set* set, int count, int basis, double shift)
{
    ASSERT_EQ(set->orbitals.GetCount(), size_t(count));
    for (int j = 0; j < count; ++j) {
        const _molec_orb* o = set->orbitals.Item(size_t(j));
        EXPECT_DOUBLE_EQ(o->energy, -2 + 0.25 * j + shift) << j;
        ASSERT_EQ(o->coef.GetCount(), size_t(basis));
        for (int r = 0; r < basis; ++r) EXPECT_DOUBLE_EQ(o->coef[size_t(r)], r + j / 1000.0);
    }
}

TEST(GamessUSOutput, OrbitalPrintouts)
{
    {
        QcWorld w;  // twelve orbitals in blocks of 5, 5 and 2
        QcRead r(w, w.Put("out.log", UsOrbitals(12, 4, false)), "GamessUS", GAMESSUS_MODE_OUTPUT);
        ASSERT_EQ(r.m->orbitalSets.GetCount(), 1u);
        ExpectOrbitals(r.m->orbitalSets.Item(0), 12, 4, 0.0);
        EXPECT_NE(r.m->info.find("with 12 out of 12 Orbitals found\n"), wxString::npos);
    }
    {
        QcWorld w;  // alpha and beta sets
        QcRead r(w, w.Put("out.log", UsOrbitals(7, 3, true)), "GamessUS", GAMESSUS_MODE_OUTPUT);
        ASSERT_EQ(r.m->orbitalSets.GetCount(), 2u);
        ExpectOrbitals(r.m->orbitalSets.Item(0), 7, 3, 0.0);
        ExpectOrbitals(r.m->orbitalSets.Item(1), 7, 3, 1.0);
        EXPECT_NE(r.m->info.find("2 Orbital-Sets found\n"), wxString::npos);
    }
    {
        QcWorld w;  // more than 999 orbitals: none are read
        QcRead r(w, w.Put("out.log", UsOrbitals(1000, 2, false)), "GamessUS", GAMESSUS_MODE_OUTPUT);
        EXPECT_FALSE(r.m->hasOrbitals);
        EXPECT_EQ(r.m->orbitalSets.GetCount(), 0u);
        // Passing over the orbitals does not cost the geometry: the atoms are still there and
        // reported.
        EXPECT_EQ(r.m->info, "2 Atoms found\n");
    }
}

TEST(GamessUSOutput, FilesCutShortOrBroken)
{
    // Most cases are cut from the complete log that the first test reads, so changing that data
    // file moves the cuts and the counts below.
    const std::string log = ReadFile(TestData("gamess/us-water-opt.log"));
    struct Case {
        const char* what;
        std::string text;
        size_t steps;
        size_t atoms;
        size_t orbitalSets;
    };
    // NSERCH counts from 0, so two steps exist once block 1 is complete and four once block 3 is.
    // A cut inside block 2 leaves two steps: the half-read third one is not kept. The first
    // geometry differs, as a cut Bohr block still counts as a step with the one atom it gave.
    // Coordinates that are words do not remove their atom either.
    const Case cases[] = {
        {"inside the Bohr block", GamessCut(log, "COORDINATES (BOHR)", 2), 1, 1, 0},
        {"inside the symmetry list", GamessCut(log, "SYMMETRIES FOR INITIAL GUESS", 2), 1, 3, 0},
        {"inside an Angstrom block", GamessCut(log, "NSERCH:   2", 4), 2, 3, 0},
        {"inside the SCF table", GamessCut(log, "NSERCH:   1", 10), 2, 3, 0},
        {"inside the populations", GamessCut(log, "NSERCH:   3", 20), 4, 3, 0},
        {"inside the first orbital block", GamessCut(log, "EIGENVECTORS", 7), 5, 3, 0},
        {"inside the last orbital block", GamessCut(log, "EIGENVECTORS", 17), 5, 3, 0},
        {"with a basis larger than the file", GamessReplace(log, "FUNCTIONS =    7", "FUNCTIONS = 2147483647"), 5, 3, 0},
        {"of words where numbers belong", " ATOM      ATOMIC                      COORDINATES (BOHR)\n CHARGE\n O 8.0 x y z\n",
         1, 1, 0},
        {"of binary bytes", GamessBytes("\x7f" "ELF\x02\x01\x01\0\0\0ATOM      ATOMIC\xff\xfe\n\0\0\x80"), 0, 0, 0},
    };
    for (const Case& c : cases) {
        QcWorld w;
        QcRead r(w, w.Put("out.log", c.text), "GamessUS", GAMESSUS_MODE_OUTPUT);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(r.m->steps->GetCount(), c.steps);
        EXPECT_EQ(r.m->atoms->GetCount(), c.atoms);
        EXPECT_EQ(r.m->orbitalSets.GetCount(), c.orbitalSets);
        // The flag must agree with the list: a block begun but not finished may not leave it set
        // while there is no orbital set.
        EXPECT_EQ(r.m->hasOrbitals, c.orbitalSets > 0);
        for (const _orbital_set* set : r.m->orbitalSets)
            for (const _molec_orb* o : set->orbitals) EXPECT_EQ(o->coef.GetCount(), size_t(r.m->nBasis));
    }
}

// ---------------------------------------------------------------- GAMESS-US input decks

TEST(GamessUSInput, DecksWrittenByAseAndOpenBabel)
{
    for (const char* name : {"gamess/water-ase", "gamess/ethanol-obabel"}) {
        QcWorld w;
        QcRead r(w, TestData(std::string(name) + ".inp"), "GamessUS", GAMESSUS_MODE_INPUT);
        ASSERT_TRUE(r.Valid()) << name;
        EXPECT_EQ(CompareWithExpect(r.Atoms(0), LoadExpect(TestData(std::string(name) + ".expect"))), "") << name;
        EXPECT_EQ(r.m->atoms->Item(0)->GetNum(), 0);
        EXPECT_EQ(r.m->steps->GetCount(), 1u);
        EXPECT_FALSE(r.m->hasZMatrix);
    }
    // The ASE deck is read again by itself, because the loop checks only what both decks have in
    // common and the settings belong to this one.
    QcWorld w;
    QcRead r(w, TestData("gamess/water-ase.inp"), "GamessUS", GAMESSUS_MODE_INPUT);
    auto* us = dynamic_cast<GamessUS*>(r.importer.get());
    // These are the reader's own codes. The next test shows the same ones: run type 1 for ENERGY,
    // SCF type 1 for RHF.
    EXPECT_EQ(us->runTyp, 1);
    EXPECT_EQ(us->mult, 1);
    EXPECT_EQ(us->scfTyp, 1);
    EXPECT_EQ(us->gBasis, 2);
    EXPECT_EQ(us->nGauss, 3);
    EXPECT_EQ(us->title, "H2O");
    EXPECT_EQ(us->symmetry, "C1");
    EXPECT_EQ(r.m->info, "3 Atoms found\n");
}

// The test compares this as a row of ten ints. A new field must be an int, and the order must stay
// the same here, in the expected lists and in the list that collects the reader's values; the two
// lengths of 10 change with it.
struct GamessSettings {
    int scfTyp, runTyp, iCharg, mult, dftExchange, dftCorrelation, gBasis, maxIt, diffSp, diffS;
};

TEST(GamessUSInput, SettingsOfTheGroups)
{
    // The smallest geometry that makes a deck complete. It follows the tested groups, so each case
    // also shows that the reader finds $DATA after them.
    const std::string atoms = " $DATA\ntitle\nC1\nC 6.0 0.0 0.0 0.0\n $END\n";
    struct Case {
        std::string groups;
        GamessSettings want;
    };
    // 0 stands for a setting that is absent and also for a value without a code, as ROHF shows.
    // The cases also cover a group spread over several lines, a value that runs straight into $END
    // (MULT=3$END gives 3), and logical values: .TRUE. gives 1 and .FALSE. gives 0.
    const Case cases[] = {
        {" $CONTRL SCFTYP=UHF RUNTYP=OPTIMIZE ICHARG=-1 MULT=2 $END\n", {2, 2, -1, 2, 0, 0, 0, 0, 0, 0}},
        {" $CONTRL SCFTYP=RHF\n   RUNTYP=ENERGY MAXIT=30\n $END\n", {1, 1, 0, 0, 0, 0, 0, 30, 0, 0}},
        {" $CONTRL SCFTYP=QCISD(T) MULT=3$END\n", {9, 0, 0, 3, 0, 0, 0, 0, 0, 0}},
        {" $CONTRL SCFTYP=B3LYP $END\n", {18, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {" $CONTRL SCFTYP=ROHF $END\n", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {" $DFT DFTTYP=B3LYP $END\n", {0, 0, 0, 0, 3, 2, 0, 0, 0, 0}},
        {" $DFT DFTTYP=SVWN1 $END\n", {0, 0, 0, 0, 1, 7, 0, 0, 0, 0}},
        {" $DFT DFTTYP=PBE $END\n", {0, 0, 0, 0, 5, 0, 0, 0, 0, 0}},
        {" $BASIS GBASIS=N311 NGAUSS=6\n DIFFSP=.TRUE. DIFFS=.FALSE. $END\n", {0, 0, 0, 0, 0, 0, 4, 0, 1, 0}},
        {" $BASIS GBASIS=N31 $END\n", {0, 0, 0, 0, 0, 0, 3, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        QcWorld w;
        QcRead r(w, w.Put("deck.inp", c.groups + atoms), "GamessUS", GAMESSUS_MODE_INPUT);
        auto* us = dynamic_cast<GamessUS*>(r.importer.get());
        const GamessSettings got = {us->scfTyp, us->runTyp,      us->iCharg,         us->mult,   us->dftExchange,
                              us->dftCorrelation, us->gBasis, us->maxIt, us->diffSp, us->diffS};
        SCOPED_TRACE(c.groups);
        // Comparing all ten at once also catches a keyword that changes a setting it has nothing
        // to do with.
        EXPECT_EQ(std::vector<int>(&got.scfTyp, &got.scfTyp + 10), std::vector<int>(&c.want.scfTyp, &c.want.scfTyp + 10));
        ASSERT_EQ(r.m->atoms->GetCount(), 1u);
        EXPECT_EQ(r.m->atoms->Item(0)->GetType(), 6);
        EXPECT_EQ(r.m->atoms->Item(0)->GetNum(), 0);
    }
}

// The atoms of a Z-matrix deck: distances and angles among them.
struct GamessWater {
    double d1, d2, angle;
};
// Expects the oxygen first and the two hydrogens after it, so the caller must have checked for
// three atoms. The oxygen is the middle argument, the vertex of the angle, which comes back in
// degrees.
GamessWater Measure(mol* m)
{
    veca* o = m->atoms->Item(0)->GetPosRef(0);
    veca* h1 = m->atoms->Item(1)->GetPosRef(0);
    veca* h2 = m->atoms->Item(2)->GetPosRef(0);
    return {veca_distance(h1, o), veca_distance(h2, o), Calc_Winkel(h1, o, h2)};
}

TEST(GamessUSInput, ZMatrixDecks)
{
    // COORD=ZMT stands before $DATA and the first atom line holds a symbol only; the next test
    // shows that the setting after $DATA does not do. Each body starts with the second atom.
    const std::string head = " $CONTRL COORD=ZMT $END\n $DATA\nwater\nC1\nO\n";
    struct Case {
        const char* what;
        std::string body;
        GamessWater want;
    };
    // In "H 1 ROH 2 AHOH" the atom lies ROH from atom 1 and makes the angle AHOH with atom 2. A
    // distance of -1.5 puts the atom on the opposite side, still 1.5 away, and "-R" with R=-1.5
    // gives +1.5. The angle of 90 in these cases is its own supplement, so such a flip does not
    // show in it.
    const Case cases[] = {
        {"variables after a blank line", "H 1 ROH\nH 1 ROH 2 AHOH\n\nROH=0.96\nAHOH=104.5\n $END\n", {0.96, 0.96, 104.5}},
        {"blanks around the equals sign", "H 1 ROH\nH 1 ROH 2 AHOH\n\n ROH = 0.96\nAHOH= 104.5\n $END\n",
         {0.96, 0.96, 104.5}},
        {"a negative variable", "H 1 R\nH 1 0.9 2 A\n\nR=-1.5\nA=90\n $END\n", {1.5, 0.9, 90}},
        {"a name with a sign takes the value negated", "H 1 R\nH 1 -R 2 A\n\nR=-1.5\nA=90\n $END\n", {1.5, 1.5, 90}},
        {"numbers in the lines, $END right after", "H 1 0.97\nH 1 0.95 2 100.0\n $END\n", {0.97, 0.95, 100.0}},
    };
    for (const Case& c : cases) {
        QcWorld w;
        QcRead r(w, w.Put("water.inp", head + c.body), "GamessUS", GAMESSUS_MODE_INPUT);
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(r.Valid());
        ASSERT_EQ(r.m->atoms->GetCount(), 3u);
        const GamessWater got = Measure(r.m);
        // The atoms are placed by trigonometry and then measured again, so the results are
        // compared within a tolerance and not exactly.
        EXPECT_NEAR(got.d1, c.want.d1, 1e-9);
        EXPECT_NEAR(got.d2, c.want.d2, 1e-9);
        if (c.want.angle > 0) {
            EXPECT_NEAR(got.angle, c.want.angle, 1e-7);
        }
        EXPECT_TRUE(r.m->hasZMatrix);
        // This is an index into zmatList and not a count: it is 0 with one Z-matrix present, which
        // is the item taken next.
        ASSERT_EQ(r.m->nZMat, 0);
        const zmatL* z = r.m->zmatList.Item(0);
        ASSERT_EQ(z->GetCount(), 3u);
        // After reading, the lines hold no names of variables any more; the values have been put
        // in, and lines written with plain numbers look the same.
        for (const _zmat* line : *z) {
            EXPECT_EQ(line->nameText, nullptr);
            for (int k = 0; k < 3; ++k) EXPECT_EQ(line->valTexts[k], nullptr);
        }
        // The deck counts atoms from 1, while the lines point at the model's own atom objects:
        // reference 2 of the third line is Item(1).
        EXPECT_EQ(z->Item(1)->refAtom1, r.m->atoms->Item(0));
        EXPECT_EQ(z->Item(2)->refAtom2, r.m->atoms->Item(1));
        EXPECT_TRUE(r.m->info.EndsWith("3 Atoms found\nZ-Matrix\n")) << r.m->info;
    }
    {
        // A variable never given refuses the deck (taken as 0 it would place its atom where the
        // deck does not; the message that names it is checked through File > Open).
        QcWorld w;
        // ROH has its value and only AHOH lacks one, so a single missing name is enough.
        QcRead r(w, w.Put("water.inp", head + "H 1 ROH\nH 1 0.95 2 AHOH\n\nROH=0.96\n $END\n"), "GamessUS",
                 GAMESSUS_MODE_INPUT);
        EXPECT_FALSE(r.Valid());
    }
}

TEST(GamessUSInput, ZMatrixOnlyWhenTheFirstAtomLineIsShort)
{
    QcWorld w;
    // COORD=ZMT after $DATA does not turn a Cartesian first line into a Z-matrix.
    QcRead r(w, w.Put("deck.inp", " $DATA\nt\nC1\nC 6.0 0.0 0.0 0.0\nH 1.0 0.0 0.0 1.1\n $END\n $CONTRL COORD=ZMT $END\n"),
             "GamessUS", GAMESSUS_MODE_INPUT);
    ASSERT_EQ(r.m->atoms->GetCount(), 2u);
    EXPECT_FALSE(r.m->hasZMatrix);
    // A Cartesian deck is taken as Angstrom: 1.1 stays 1.1, without the Bohr factor of the
    // output's first block.
    EXPECT_DOUBLE_EQ(r.m->atoms->Item(1)->GetPosRef(0)->z, 1.1);

    struct Case {
        const char* what;
        std::string text;
    };
    // The second deck has its title and symmetry lines but no atom, and the third has $DATA
    // between bytes that are no text. None of them gives a geometry, so none may count as read.
    const Case broken[] = {
        {"no $DATA", " $CONTRL SCFTYP=RHF $END\n"},
        {"an empty $DATA", " $DATA\nt\nC1\n\n\n"},
        {"binary bytes", GamessBytes("\x01\x02$DATA\xff\n\x80\x81\n\0\0\0")},
    };
    for (const Case& c : broken) {
        QcWorld bw;
        QcRead b(bw, bw.Put("deck.inp", c.text), "GamessUS", GAMESSUS_MODE_INPUT);
        EXPECT_FALSE(b.Valid()) << c.what;
    }
}

TEST(GamessUSInput, AGroupNeverClosedEndsWithTheFile)
{
    QcWorld w;
    QcRead r(w, w.Put("deck.inp", " $CONTRL SCFTYP=UHF\n MULT=2\n"), "GamessUS", GAMESSUS_MODE_INPUT);
    auto* us = dynamic_cast<GamessUS*>(r.importer.get());
    // Both lines of the open group take effect, although no $END follows. The read still fails as
    // a whole, because the deck has no atoms.
    EXPECT_EQ(us->scfTyp, 2);
    EXPECT_EQ(us->mult, 2);
    EXPECT_FALSE(r.Valid());
}

TEST(GamessUSInput, ModeMinusOneReadsNothing)
{
    QcWorld w;
    // The same deck reads well in input mode, so the empty result comes from the mode alone.
    QcRead r(w, TestData("gamess/water-ase.inp"), "GamessUS", -1);
    EXPECT_FALSE(r.Valid());
    EXPECT_EQ(r.m->info, "");
}

// ---------------------------------------------------------------- GAMESS-UK output

TEST(GamessUKOutput, OptimisationStepsAndEnergies)
{
    QcWorld w;
    QcRead r(w, TestData("gamess/uk-water-opt.out"), "GamessUK", 0);
    ASSERT_TRUE(r.Valid());
    EXPECT_EQ(r.m->steps->GetCount(), 3u);
    EXPECT_EQ(r.m->curStep, 3);
    EXPECT_EQ(CompareWithExpect(r.Atoms(), LoadExpect(TestData("gamess/uk-water-opt.last.expect")), 1e-6), "");
    // One energy for each geometry, in order: the third step has -76.02545678.
    for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(r.m->steps->Item(size_t(k))->energy1, -76.02345678 - 0.001 * k);
    EXPECT_EQ(r.m->info, "3 Atoms found\n3 Steps found\nSCF Energy\n");
}

// Three atoms in atomic units between dashed lines. The tests below put it in front of their own
// text, so that there are atoms for charges, orbitals and vibrations to refer to.
const char* kUkGeometry =
    "           coordinates (a.u.) - prior to orientation\n"
    "          ----------\n             atom  x y z\n          ----------\n"
    "      1  o   0.0   0.0   0.2\n      2  h   0.0   1.4  -0.9\n      3  h   0.0  -1.4  -0.9\n"
    "          ----------\n";

// `end` is the line that closes the table, a row of '=' or a blank line; the next test expects the
// same result from both.
std::string UkTable(const std::vector<double>& energies, const char* end)
{
    std::ostringstream s;
    s << "       m.o.  irrep  orbital energy\n                   (hartree)\n       ----\n";
    for (size_t i = 0; i < energies.size(); ++i) s << "    " << i + 1 << "   1a1  " << energies[i] << "\n";
    s << end;
    return s.str();
}

TEST(GamessUKOutput, OrbitalEnergyTableChoosesWhatIsRead)
{
    const std::vector<double> ten = {-20.5, -1.3, -0.7, -0.6, -0.5, 0.2, 0.3, 0.35, 0.5, 0.9};
    struct Case {
        std::string table;
        int first, second, count, read;
    };
    // Of the ten energies, seven are to be read: the five negative ones, 0.2 and 0.3, all below
    // the limit of 0.31, while 0.35 is above it. With five negative energies orbFirst and
    // orbSecond are 5 and 6. In the last table no energy is negative: both stay -1 and all three
    // orbitals are read.
    const Case cases[] = {
        {UkTable(ten, " =====================\n"), 5, 6, 10, 7},
        {UkTable(ten, "\n"), 5, 6, 10, 7},
        {UkTable({0.4, 0.5, 0.6}, "\n"), -1, -1, 3, 3},
    };
    for (const Case& c : cases) {
        QcWorld w;
        QcRead r(w, w.Put("uk.out", std::string(kUkGeometry) + c.table), "GamessUK", 0);
        auto* uk = dynamic_cast<GamessUK*>(r.importer.get());
        EXPECT_EQ(uk->orbFirst, c.first);
        EXPECT_EQ(uk->orbSecond, c.second);
        EXPECT_EQ(uk->orbitalCount, c.count);
        // The length of the table also serves as the number of basis functions, whatever number of
        // orbitals is to be read.
        EXPECT_EQ(r.m->nBasis, c.count);
        EXPECT_EQ(uk->readCount, c.read);
    }
}

// An orbital printout of GAMESS-UK: one line, then per block the energy line, five lines, the
// rows (function, atom, symbol, type, coefficients) and two lines.
std::string UkOrbitals(int count)
{
    std::ostringstream s;
    s << "          molecular orbitals\n          ==================\n\n   vectors\n";
    // `count` is the number of orbitals and of rows alike, with up to twelve orbitals side by side
    // in a block.
    for (int first = 0; first < count; first += 12) {
        const int c = std::min(12, count - first);
        for (int k = 0; k < c; ++k) s << " " << -2 + 0.25 * (first + k);
        s << "\n\n  heading\n\n  more\n\n";
        for (int r = 0; r < count; ++r) {
            // The first half of the rows belongs to atom 1 and the rest to atom 2, and the types
            // repeat as s, X, y. With 12 rows, row 6 counted from 0 is the first of atom 2.
            s << "  " << r + 1 << "  " << (r < count / 2 ? 1 : 2) << "  o  " << (r % 3 == 0 ? "s" : r % 3 == 1 ? "X" : "y");
            for (int k = 0; k < c; ++k) s << " " << r + (first + k) / 1000.0;
            s << "\n";
        }
        s << "\n\n";
    }
    return s.str();
}

TEST(GamessUKOutput, TwelveOrbitalsInOneBlock)
{
    std::vector<double> energies;
    for (int j = 0; j < 12; ++j) energies.push_back(-2 + 0.25 * j);
    QcWorld w;
    QcRead r(w, w.Put("uk.out", std::string(kUkGeometry) + UkTable(energies, "\n") + UkOrbitals(12) + UkOrbitals(12)),
             "GamessUK", 0);
    ASSERT_EQ(r.m->orbitalSets.GetCount(), 1u);  // only the first printout
    // Orbital 9 has the energy 0.25 and orbital 10 already 0.5, so ten of the twelve columns are
    // kept, each with all 12 coefficients.
    ExpectOrbitals(r.m->orbitalSets.Item(0), 10, 12, 0.0);  // the energies below 0.31
    // The type digit is the last one, as for GAMESS-US: s opens shell 1 with 10, X becomes 15, y
    // becomes 12, and the s of the fourth row opens shell 2 with 20.
    const _molec_orb* o = r.m->orbitalSets.Item(0)->orbitals.Item(0);
    // Lower-case letters only: the upper-case X counts as another type.
    EXPECT_EQ(std::vector<int>(o->aoIdx.begin(), o->aoIdx.begin() + 4), (std::vector<int>{10, 15, 12, 20}));
    EXPECT_EQ(o->atomIdx[0], 0);
    EXPECT_EQ(o->atomIdx[11], 1);
    EXPECT_NE(r.m->info.find("1 Orbital-Sets found\n10 Orbitals found out of 12\n"), wxString::npos) << r.m->info;
}

const char* kUkFrequencies =
    "     ******    harmonic frequencies    **********\n l1\n l2\n l3\n l4\n l5\n"  // the caller's five lines
    " m1\n m2\n m3\n m4\n m5\n";                                                     // and Get_GAMVib's

// A frequency block of `c` modes from mode f: frequency f + k, displacements x = a + k / 10,
// y = -(a + k / 10), z = k / 100 for atom a.
std::string UkModes(int f, int c, int atoms)
{
    std::ostringstream s;
    for (int k = 0; k < c; ++k) s << " " << 100.0 * (f + k);
    s << "\n\n\n";
    for (int a = 0; a < atoms; ++a) {
        s << "  " << a + 1 << " o x";
        for (int k = 0; k < c; ++k) s << " " << a + k / 10.0;
        s << "\n  y";
        for (int k = 0; k < c; ++k) s << " " << -(a + k / 10.0);
        s << "\n  z";
        for (int k = 0; k < c; ++k) s << " " << k / 100.0;
        s << "\n";
    }
    // The blank lines belong to the block's layout, so the results of two calls can be joined to
    // form one printout of several blocks.
    s << "\n\n\n\n\n";
    return s.str();
}

TEST(GamessUKOutput, VibrationsDipoleAndPopulations)
{
    const std::string dipole = "          dipole moments\n\n    nuclear electronic total\n\n  x 0.0 0.3 0.3\n  y 0.0 -0.4 -0.4\n  z 1.2 1.2 2.4\n";
    const std::string populations =
        "   total gross population on atoms\n\n   1  o  8.0  8.33\n   2  h  1.0  0.835\n   3  h  1.0  0.835\n\n";
    // The first printout has nine modes in blocks of 8 and 1. A complete second printout follows,
    // to show that it neither adds a set nor replaces the first.
    const std::string text = std::string(kUkGeometry) + dipole + populations + kUkFrequencies + UkModes(1, 8, 3) +
                             UkModes(9, 1, 3) + kUkFrequencies + UkModes(1, 8, 3);
    QcWorld w;
    QcRead r(w, w.Put("uk.out", text), "GamessUK", 0);
    mol* m = r.m;
    EXPECT_TRUE(m->hasDipole);
    EXPECT_DOUBLE_EQ(m->dipole[0], 0.3);
    EXPECT_DOUBLE_EQ(m->dipole[1], -0.4);
    EXPECT_DOUBLE_EQ(m->dipole[2], 1.2);
    // The length of the vector: the root of 0.09 + 0.16 + 1.44 = 1.69 is 1.3.
    EXPECT_NEAR(m->dipoleAbs, 1.3, 1e-12);
    // The charge is the nuclear charge minus the gross population: 8.0 - 8.33 = -0.33 for the
    // oxygen and 1.0 - 0.835 = 0.165 for a hydrogen. The subtraction leaves a rounding error,
    // hence the tolerance.
    EXPECT_NEAR(m->atoms->Item(0)->GetCharge1(0), -0.33, 1e-12);
    EXPECT_NEAR(m->atoms->Item(2)->GetCharge1(0), 0.165, 1e-12);
    ASSERT_EQ(m->freqSets.GetCount(), 1u);  // the second printout is passed over
    const _freq_set* set = m->freqSets.Item(0);
    EXPECT_EQ(set->title, "Gamess-uk-Vibration");
    EXPECT_NEAR(set->q[1], FrequencyFactor("meV"), 1e-12);
    EXPECT_NEAR(set->q[2], FrequencyFactor("THz"), 1e-12);
    ASSERT_EQ(set->modes.GetCount(), 9u);
    EXPECT_EQ(m->nVib, 9);
    EXPECT_EQ(m->vibAtoms, m->atoms);
    for (int k = 0; k < 9; ++k) {
        const _freqinfo* mode = set->modes.Item(size_t(k));
        // This is the number of the first mode in the block and not the mode's own: 1 for the
        // first eight, 9 for the ninth.
        EXPECT_EQ(mode->num, k < 8 ? 1 : 9);
        EXPECT_EQ(mode->label, "--");
        EXPECT_DOUBLE_EQ(mode->freq, 100.0 * (k + 1));
        ASSERT_EQ(mode->disp.GetCount(), 3u);
        // UkModes counts its columns from 0 in each call, so the ninth mode has the displacements
        // of column 0. For k = 3, atom 2 has x = 2.3 and y = -2.3, and atom 1 has z = 0.03.
        const double kk = k < 8 ? k : 0;
        EXPECT_DOUBLE_EQ(mode->disp.Item(2)->x, 2 + kk / 10.0);
        EXPECT_DOUBLE_EQ(mode->disp.Item(2)->y, -(2 + kk / 10.0));
        EXPECT_DOUBLE_EQ(mode->disp.Item(1)->z, kk / 100.0);
    }
    EXPECT_EQ(m->atoms->Item(2)->GetVibNum(), 2);
    EXPECT_EQ(m->info, "3 Atoms found\n9 Vibrations found\nMulliken Charge\nDipole\n");

    // Cut inside the second frequency block: the modes of the first block stay.
    QcWorld cw;
    // Twenty characters of the second block hold the frequency 900, the x line of the first atom
    // and the start of its y line, before the value.
    const std::string cut = std::string(kUkGeometry) + kUkFrequencies + UkModes(1, 8, 3) + UkModes(9, 1, 3).substr(0, 20);
    QcRead c(cw, cw.Put("uk.out", cut), "GamessUK", 0);
    ASSERT_EQ(c.m->freqSets.GetCount(), 1u);
    EXPECT_EQ(c.m->freqSets.Item(0)->modes.GetCount(), 8u);
    EXPECT_EQ(c.m->nVib, 8);
}

TEST(GamessUKOutput, LinesWithADateAndBrokenFiles)
{
    QcWorld w;
    QcRead r(w, w.Put("uk.out", std::string(kUkGeometry) + " total energy = -76.5 date 3 jan\n total energy = -76.25\n"),
             "GamessUK", 0);
    // The line that mentions a date is passed over, so -76.25 from the second line is the energy
    // and not -76.5.
    EXPECT_DOUBLE_EQ(r.m->steps->Item(0)->energy1, -76.25);
    QcWorld w2;
    QcRead r2(w2, w2.Put("uk.out", std::string(kUkGeometry) + " total energy = -76.5 date 3 jan\n"), "GamessUK", 0);
    // With nothing but the dated line, no energy is recorded at all, instead of one with the value
    // 0.
    EXPECT_FALSE(r2.m->hasEnergy1);

    std::vector<double> energies(5, -1.0);
    struct Case {
        const char* what;
        std::string text;
        size_t atoms, sets;
    };
    // The first cut keeps the dashed line and one atom. The second ends in the first coefficient
    // row, after the atom number and before any coefficient, so no set is made. A table of 1000
    // lines leads to no orbital set either, even though a printout follows. In the last three the
    // geometry is unaffected or was never there.
    const Case cases[] = {
        {"cut in the geometry", GamessCut(kUkGeometry, "atom  x y z", 2), 1, 0},
        {"cut in the orbitals", std::string(kUkGeometry) + UkTable(energies, "\n") + UkOrbitals(5).substr(0, 120), 3, 0},
        {"a table of 1000 lines", std::string(kUkGeometry) + UkTable(std::vector<double>(1000, -1.0), "\n") + UkOrbitals(3),
         3, 0},
        {"binary bytes", GamessBytes("\x80\x81" "coordinates (a.u.) - prior\n\0\0\xff\n\x01"), 0, 0},
    };
    for (const Case& c : cases) {
        QcWorld cw;
        QcRead cr(cw, cw.Put("uk.out", c.text), "GamessUK", 0);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(cr.m->atoms->GetCount(), c.atoms);
        EXPECT_EQ(cr.m->orbitalSets.GetCount(), c.sets);
        EXPECT_EQ(cr.m->hasOrbitals, c.sets > 0);
    }
}

}  // namespace
