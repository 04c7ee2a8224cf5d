// The plain VASP readers against what ASE reads from the same files (tests/data/vasp/*.expected,
// written by tests/data/vasp/make_fixtures.py).
#include "import/VaspFiles.h"
#include "model/veca.h"

#include "support/TestSupport.h"
#include "import/VaspExpected.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <charconv>
#include <functional>
#include <random>

// In a namespace of its own, so that the names taken in here stay out of the files compiled
// after this one in a unity build.
namespace vaspfiles_test {

using namespace vaspfile;

namespace {

// An empty text is recorded as a failure but still returned, so the calling test goes on and its
// parser then meets the empty text too.
std::string Load(const std::string& name)
{
    std::string text = ReadFile(TestData("vasp/" + name));
    EXPECT_FALSE(text.empty()) << name;
    return text;
}

// The reference cell is flat, nine numbers row by row, so element (i, j) lies at 3*i + j: row 1,
// column 2 is want[5]. The size is asserted first because the loop reads all nine. A failed ASSERT
// leaves only this helper; the calling test carries on.
void ExpectCell(const Mat3& got, const std::vector<double>& want, const std::string& what)
{
    ASSERT_EQ(want.size(), 9u) << what;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(got[i][j], want[size_t(3 * i + j)], 1e-9) << what << " cell " << i << j;
}

// The equal-size assertion has to come before the loop, since one index walks both lists. Each row
// of want must hold at least three numbers. With tol the caller sets how far a component may
// differ, in absolute terms.
void ExpectVectors(const std::vector<Vec3>& got, const std::vector<std::vector<double>>& want, double tol,
                   const std::string& what)
{
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t a = 0; a < got.size(); ++a)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(got[a][j], want[a][size_t(j)], tol) << what << " atom " << a;
}

// ------------------------------------------------------------------ POSCAR

struct PoscarCase {
    const char* file;
    const char* expected;
    // The value Poscar::layout must have after parsing; the cases below expect 4, 5 or 6.
    int layout;
};

class PoscarLayouts : public ::testing::TestWithParam<PoscarCase> {};

// Parses the text alone first and then resolves the species with the file's folder, because a
// POSCAR of the older layout may not name its elements. Layout, symbols, cell and positions are
// then held against the reference.
TEST_P(PoscarLayouts, MatchesAse)
{
    const PoscarCase& c = GetParam();
    Expected want = Expected::Load(TestData(std::string("vasp/") + c.expected));
    std::string file = TestData(std::string("vasp/") + c.file);
    Poscar p;
    std::string err;
    ASSERT_TRUE(ParsePoscar(ReadFile(file), p, err)) << err;
    // The folder is the path up to its last slash, so vasp4-potcar/POSCAR is resolved inside
    // vasp4-potcar. This must happen before AtomSymbols is compared: without resolved species that
    // file yields "X" for its atoms, as the test further down shows.
    ResolveSpecies(p, file.substr(0, file.rfind('/')));
    EXPECT_EQ(p.layout, c.layout);
    EXPECT_EQ(p.AtomSymbols(), want.symbols);
    ExpectCell(p.lattice, want.steps[0].cell, c.file);
    ExpectVectors(p.positions, want.steps[0].positions, 1e-9, c.file);
    // Only a reference that lists movable flags asks for selective dynamics. The flags are
    // compared per atom and per axis, after the sizes are known to agree.
    if (!want.movable.empty()) {
        ASSERT_TRUE(p.selective);
        ASSERT_EQ(p.movable.size(), want.movable.size());
        for (size_t a = 0; a < p.movable.size(); ++a)
            for (int j = 0; j < 3; ++j) EXPECT_EQ(p.movable[a][size_t(j)], want.movable[a][size_t(j)]) << a;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Vasp, PoscarLayouts,
    ::testing::Values(PoscarCase{"POSCAR-vasp5-direct", "POSCAR-vasp5-direct.expected", 5},
                      PoscarCase{"POSCAR-vasp4-species-in-comment", "POSCAR-vasp4-species-in-comment.expected", 4},
                      PoscarCase{"vasp4-potcar/POSCAR", "vasp4-potcar-POSCAR.expected", 4},
                      PoscarCase{"POSCAR-vasp64-hash", "POSCAR-vasp64-hash.expected", 6},
                      PoscarCase{"POSCAR-selective-cartesian", "POSCAR-selective-cartesian.expected", 5},
                      PoscarCase{"POSCAR-scale-volume", "POSCAR-scale-volume.expected", 5},
                      PoscarCase{"POSCAR-scale-three", "POSCAR-scale-three.expected", 5}));

// Takes the same POSCAR that the suite above resolves from its own folder, but looks in the parent
// folder instead. The parse still succeeds, and the missing species show only in the false from
// ResolveSpecies and the placeholder symbol "X".
TEST(VaspPoscar, Vasp4WithoutSpeciesAnywhereHasUnknownSpecies)
{
    Poscar p;
    std::string err;
    ASSERT_TRUE(ParsePoscar(Load("vasp4-potcar/POSCAR"), p, err)) << err;
    EXPECT_TRUE(p.species.empty());
    EXPECT_FALSE(ResolveSpecies(p, TestData("vasp")));  // no POTCAR there
    EXPECT_EQ(p.AtomSymbols().front(), "X");
}

// Each text breaks one thing, and the error must contain words that point to it. The cell with
// rows 1 0 0 and 2 0 0 has parallel vectors and so a determinant of 0. With the counts "1 2" three
// positions are due, and the second one reads "x y z". The count 9999999 is followed by a single
// position, so the end of the text has to be reported.
TEST(VaspPoscar, BrokenFilesSayWhy)
{
    struct Case {
        std::string text;
        // A fragment looked for anywhere in the message, so the rest of the wording may change
        // without breaking the test.
        const char* words;
    } cases[] = {
        {Load("POSCAR-truncated"), "ends after"},
        {"", "ends before"},
        {"title\n1.0\n1 0 0\n0 1 0\n", "ends before"},
        {"title\n0\n1 0 0\n0 1 0\n0 0 1\n1\nDirect\n0 0 0\n", "scaling factor"},
        {"title\n1.0\n1 0 0\n2 0 0\n0 0 1\n1\nDirect\n0 0 0\n", "no volume"},
        {"title\n1.0\n1 0 0\n0 1 0\n0 0 1\nSi\nDirect\n0 0 0\n", "no numbers of atoms"},
        {"title\n1.0\n1 0 0\n0 1 0\n0 0 1\nSi O\n1 2\nDirect\n0 0 0\nx y z\n", "not an atom position"},
        {"title\n1.0\n1 0 0\n0 1 0\n0 0 1\nSi\n9999999\nDirect\n0 0 0\n", "ends before the 9999999 atom"},
    };
    // Structure and message are new for every case, so the words found can only come from this
    // refusal.
    for (const Case& c : cases) {
        Poscar p;
        std::string err;
        EXPECT_FALSE(ParsePoscar(c.text, p, err)) << c.text;
        EXPECT_NE(err.find(c.words), std::string::npos) << err;
    }
}

// ------------------------------------------------------------------ volumetric files

struct GridCase {
    const char* file;
    // The number of grids that both the parser and the reference must give; the loop over the sets
    // relies on it for its indices.
    size_t sets;
};

class VolumetricFiles : public ::testing::TestWithParam<GridCase> {};

// Compares structure and grids with the reference. A grid is checked by its dimensions, its
// extremes, its sum and a few sampled points: the sum notices a wrong value away from the samples,
// while the samples notice values in the wrong order, which leave the sum as it is.
TEST_P(VolumetricFiles, MatchesAse)
{
    const GridCase& c = GetParam();
    Expected want = Expected::Load(TestData(std::string("vasp/") + c.file + ".expected"));
    Volumetric v;
    std::string err;
    ASSERT_TRUE(ParseVolumetric(Load(c.file), v, err)) << err;
    EXPECT_FALSE(v.truncated);
    EXPECT_EQ(v.structure.AtomSymbols(), want.symbols);
    ExpectCell(v.structure.lattice, want.steps[0].cell, c.file);
    // Both set counts are asserted before the loop because s indexes v.sets and want.grids alike.
    ASSERT_EQ(v.sets.size(), c.sets);
    ASSERT_EQ(want.grids.size(), c.sets);
    for (size_t s = 0; s < c.sets; ++s) {
        const GridSet& g = v.sets[s];
        const Expected::Grid& w = want.grids[s];
        EXPECT_EQ(g.nx, w.n[0]);
        EXPECT_EQ(g.ny, w.n[1]);
        EXPECT_EQ(g.nz, w.n[2]);
        ASSERT_EQ(g.values.size(), size_t(w.n[0] * w.n[1] * w.n[2]));
        // The tolerance grows with the size of the value; the added 1e-12 leaves some room when
        // the extreme itself is 0.
        EXPECT_NEAR(g.minValue, w.min, 1e-9 * std::fabs(w.min) + 1e-12);
        EXPECT_NEAR(g.maxValue, w.max, 1e-9 * std::fabs(w.max) + 1e-12);
        double sum = 0;
        for (double x : g.values) sum += x;
        // Rounding errors add up over the grid, hence a wider tolerance than for a single value.
        // The +1 keeps it usable when positive and negative values nearly cancel, as they can in a
        // magnetization.
        EXPECT_NEAR(sum, w.sum, 1e-8 * (std::fabs(w.sum) + 1));
        for (const auto& sample : w.samples) {
            // The x index runs fastest, then y, then z, all counted from 0. With nx = 4 and ny = 3
            // the point (1, 2, 1) lies at 1 + 4 * (2 + 3 * 1) = 21.
            size_t k = size_t(sample.i) + size_t(g.nx) * (size_t(sample.j) + size_t(g.ny) * size_t(sample.k));
            EXPECT_NEAR(g.values[k], sample.value, 1e-9 * (std::fabs(sample.value) + 1)) << c.file << " set " << s;
        }
    }
    // Holds only for references that count augmentation lines. Such a file must have two sets,
    // because sets[1] is read below.
    if (want.augLines > 0) {
        // What lies between the sets stays with the first set, as written.
        const std::string& t = v.sets[0].trailer;
        // Every line of the trailer keeps its line end, so counting the line ends counts the
        // lines.
        EXPECT_EQ(size_t(std::count(t.begin(), t.end(), '\n')), size_t(want.augLines));
        EXPECT_EQ(t.substr(0, t.find('\n')), want.augFirst);
        EXPECT_NE(v.sets[1].trailer.find("augmentation occupancies   6"), std::string::npos);
        EXPECT_EQ(v.sets[0].name, "Total");
        EXPECT_EQ(v.sets[1].name, "Magnetization");
    }
    // The text before the first grid is the structure block, kept verbatim.
    ASSERT_TRUE(v.header.size() > 0);
    // The header must be a complete POSCAR by itself: it is parsed once more and has to give the
    // same number of atoms.
    Poscar again;
    ASSERT_TRUE(ParsePoscar(v.header, again, err)) << err;
    EXPECT_EQ(again.AtomCount(), v.structure.AtomCount());
}

INSTANTIATE_TEST_SUITE_P(Vasp, VolumetricFiles,
                         ::testing::Values(GridCase{"CHGCAR-spin", 2}, GridCase{"ELFCAR-spin", 2},
                                           GridCase{"LOCPOT", 1}, GridCase{"CHG-md-two-steps", 2}));

// CHGCAR-spin and CHG-md-two-steps both hold two sets, yet one pair is named by spin and the other
// by step. The number of sets therefore does not settle the names.
TEST(VaspVolumetric, SetNamesFollowSpinAndIonicSteps)
{
    struct Case {
        const char* file;
        std::vector<std::string> names;
    } cases[] = {
        {"CHGCAR-spin", {"Total", "Magnetization"}},
        {"LOCPOT", {"Total"}},
        {"CHG-md-two-steps", {"Step 1", "Step 2"}},
    };
    for (const Case& c : cases) {
        Volumetric v;
        std::string err;
        ASSERT_TRUE(ParseVolumetric(Load(c.file), v, err)) << err;
        std::vector<std::string> names;
        for (const GridSet& g : v.sets) names.push_back(g.name);
        EXPECT_EQ(names, c.names) << c.file;
    }
}

// A cut in the second set leaves the first one usable, so the parse succeeds and flags the
// truncation. A cut in the first set leaves no complete grid, and the parse is refused with a
// reason.
TEST(VaspVolumetric, TruncatedFileKeepsCompleteSetsOnly)
{
    Volumetric v;
    std::string err;
    ASSERT_TRUE(ParseVolumetric(Load("CHGCAR-truncated-second-set"), v, err)) << err;
    EXPECT_TRUE(v.truncated);
    EXPECT_EQ(v.sets.size(), 1u);
    EXPECT_FALSE(ParseVolumetric(Load("CHGCAR-truncated-first-set"), v, err));
    EXPECT_NE(err.find("ends inside its grid"), std::string::npos) << err;
}

TEST(VaspVolumetric, FortranNumberFormsAndHugeGridLine)
{
    // The smallest structure that will do, one H in a cube with edge 2, closed by the blank line
    // that comes before the grid line.
    const std::string head = "t\n1.0\n2 0 0\n0 2 0\n0 0 2\nH\n1\nDirect\n0 0 0\n\n";
    Volumetric v;
    std::string err;
    // Three-digit exponents lose their 'E'; negative values lose the leading zero.
    ASSERT_TRUE(ParseVolumetric(head + "  2  1  1\n 0.12500000000-104 -.50000000000E+01\n", v, err)) << err;
    ASSERT_EQ(v.sets.size(), 1u);
    // 0.12500000000-104 stands for 0.125e-104. The tolerance is about 1e-10 of that value, so a
    // result of 0, or one with the exponent dropped, would fail.
    EXPECT_NEAR(v.sets[0].values[0], 0.125e-104, 1e-115);
    EXPECT_DOUBLE_EQ(v.sets[0].values[1], -5.0);
    EXPECT_DOUBLE_EQ(v.sets[0].minValue, -5.0);
    // A grid line that promises far more values than the file holds is not allocated.
    EXPECT_FALSE(ParseVolumetric(head + " 99999 99999 99999\n 1.0 2.0\n", v, err));
    // A value that is not a number ends the set.
    EXPECT_FALSE(ParseVolumetric(head + "  2  1  1\n 1.0 *********\n", v, err));
}

namespace {

// A value as Fortran's E format writes it with `digits` digits: "0.12345E+01", "-.12345E+01".
std::string FortranE(double v, int digits)
{
    char buf[64];
    // Scientific form has one digit before the point, so digits - 1 decimals give the wanted
    // number of significant digits. For 12.345 with 5 digits the result is 1.2345e+01.
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, digits - 1);
    const std::string sci(buf, r.ptr);  // d.dddde+xx
    const size_t e = sci.find('e');
    // Drops the point: 1.2345e+01 becomes 12345. With a single digit to_chars writes no point, and
    // there is nothing to take from behind it.
    std::string mantissa = sci.substr(0, 1) + (digits > 1 ? sci.substr(2, e - 2) : "");
    // Fortran puts the point before the first digit, one place further left, so the exponent rises
    // by one: 1.2345e+01 turns into 0.12345E+02.
    int exponent = std::atoi(sci.c_str() + e + 1) + 1;
    // Zero has no leading digit to shift; without this line it would be written with E+01 instead
    // of E+00.
    if (v == 0) exponent = 0;
    // The minus sign takes the place of the leading zero, as in -.12345E+02, so both signs fill
    // the same width. The exponent has at least two digits.
    std::snprintf(buf, sizeof buf, "%s.%sE%c%02d", v < 0 ? "-" : "0", mantissa.c_str(), exponent < 0 ? '-' : '+',
                  std::abs(exponent));
    return buf;
}

// A volumetric text with the given words as its one grid, five to a line (now and then a tab
// between two), followed by a trailer.
std::string GridText(const std::vector<std::string>& words)
{
    // The grid is as long as the list of words and 1 by 1 across, so the values keep the order of
    // the words.
    std::string t = "t\n1.0\n2 0 0\n0 2 0\n0 0 2\nH\n1\nDirect\n0 0 0\n\n  " + std::to_string(words.size()) + "  1  1\n";
    // A tab stands before words 3, 10, 17 and so on, and a line ends after every fifth word. As 7
    // and 5 share no factor, the tab falls in changing places on the line.
    for (size_t i = 0; i < words.size(); ++i) t += (i % 7 == 3 ? "\t" : " ") + words[i] + (i % 5 == 4 ? "\n" : "");
    // A last line that is not full still needs its line end, or the trailer would continue the
    // line of values.
    return t + (words.size() % 5 ? "\n" : "") + "augmentation occupancies   1   4\n  0.1 0.2 0.3 0.4\n";
}

// Compares the bytes because == is too lenient here: it takes -0.0 for 0.0. A difference in the
// last bit also fails.
void ExpectSameBits(double got, double want, const std::string& what)
{
    EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << what << ": " << got << " != " << want;
}

// Asks for identical results, trailers, grid lines and names included, with no tolerance on the
// numbers. The counts are asserted before anything is indexed or handed to memcmp, which reads as
// many bytes from b as a has.
void ExpectSameVolumetric(const Volumetric& got, const Volumetric& want, const std::string& what)
{
    EXPECT_EQ(got.truncated, want.truncated) << what;
    EXPECT_EQ(got.header, want.header) << what;
    ASSERT_EQ(got.sets.size(), want.sets.size()) << what;
    for (size_t s = 0; s < got.sets.size(); ++s) {
        const GridSet& a = got.sets[s];
        const GridSet& b = want.sets[s];
        ASSERT_EQ(a.values.size(), b.values.size()) << what;
        EXPECT_EQ(std::memcmp(a.values.data(), b.values.data(), a.values.size() * sizeof(double)), 0) << what;
        ExpectSameBits(a.minValue, b.minValue, what + " min");
        ExpectSameBits(a.maxValue, b.maxValue, what + " max");
        EXPECT_EQ(a.trailer, b.trailer) << what;
        EXPECT_EQ(a.gridLine, b.gridLine) << what;
        EXPECT_EQ(a.name, b.name) << what;
    }
}

}  // namespace

// Grid values take a short way for the Fortran E form; every value must still be the double that
// the general number reader gives for its word, whatever its digits, exponent and neighbours.
TEST(VaspVolumetric, GridValuesAreWhatTheNumberReaderGives)
{
    // Edge cases chosen by hand: mantissas of different lengths, exponents near the ends of the
    // exact powers of ten, signs with and without the leading zero, D and lower-case e as exponent
    // letters, plain decimals, and a word with a carriage return attached.
    std::vector<std::string> words = {
        "0.12345678901E+01", "-.87818370924E+00", "0.00000000000E+00", "-.00000000000E+00",
        "0.99999999999E+22", "0.12345678901E+34", "0.12345678901E-11", "0.12345678901E-12",
        "0.1234567890123456E+01", "0.9999999999999999E+00", "0.12345678901234567E+01", "0.12345678E+01",
        "0.9142453601377893E+00", "-.9452150925636195E+02",  // more than 2^53: not exact as a double
        "0.1234567E+01", "0.123456789E+01", "0.12345E+01", ".5E+01", "-0.5E-01", "0.5e+01", "0.5E1",
        "0.5E+1", "+0.5E+01", "0.5D+01", "0.12345678901E+100", "1.5E+00", "12.5", "0.5", "-7",
        "0.4940656458E-323", "0.12345678901E+01\r"};
    // A fixed seed, so that a failing value turns up again in the next run with the same library.
    std::mt19937_64 rng(11);
    std::normal_distribution<double> value(0.0, 3.0);
    std::uniform_int_distribution<int> power(-30, 30);
    const int digits[] = {5, 8, 11, 15, 16, 17};
    // The six mantissa lengths take turns, which gives 1000 words of each. The power of ten
    // spreads the values over some sixty orders of magnitude.
    for (int i = 0; i < 6000; ++i) words.push_back(FortranE(value(rng) * std::pow(10.0, power(rng)), digits[i % 6]));
    const std::string text = GridText(words);

    // The reference: every word of the grid through ScanDouble.
    std::vector<double> want;
    {
        // Seven is the length of the searched text, so reading begins just behind the grid line.
        const size_t from = text.find("  1  1\n") + 7;
        const char* p = text.data() + from;
        // The reference stops before the trailer; otherwise its numbers would be read as further
        // grid values.
        const char* end = text.data() + text.find("\naugmentation");
        double x;
        while (ScanDouble(p, end, x)) want.push_back(x);
    }
    Volumetric v;
    std::string err;
    ASSERT_TRUE(ParseVolumetric(text, v, err)) << err;
    ASSERT_EQ(v.sets.size(), 1u);
    const std::vector<double>& got = v.sets[0].values;
    // This also notices a reference loop that ended early at some word, as want would then be
    // shorter than the grid.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) ExpectSameBits(got[i], want[i], "value " + std::to_string(i));
    ExpectSameBits(v.sets[0].minValue, *std::min_element(want.begin(), want.end()), "min");
    ExpectSameBits(v.sets[0].maxValue, *std::max_element(want.begin(), want.end()), "max");
    EXPECT_EQ(v.sets[0].trailer, "augmentation occupancies   1   4\n  0.1 0.2 0.3 0.4\n");
}

// A file's grid is read in pieces; wherever the pieces end, the result is that of the whole text.
TEST(VaspVolumetric, AFileReadInPiecesGivesWhatItsTextGives)
{
    // Pairs of a name for the messages and the text to read. Texts that must be refused are among
    // them, since a refusal may not depend on the pieces either.
    std::vector<std::pair<std::string, std::string>> files;
    for (const char* f : {"CHGCAR-spin", "CHG-md-two-steps", "CHGCAR-truncated-second-set", "CHGCAR-truncated-first-set"})
        files.emplace_back(f, Load(f));
    const std::string head = "t\n1.0\n2 0 0\n0 2 0\n0 0 2\nH\n1\nDirect\n0 0 0\n\n";
    std::string oneLine = head + "  40  1  1\n";
    // The values run from -17.5 to 21.5, so both signs occur. The last number ends with the text
    // itself, with no space or line end behind it.
    for (int i = 0; i < 40; ++i) oneLine += " " + FortranE(i - 17.5, 11);  // the grid on one line, no end
    files.emplace_back("one line", oneLine);
    files.emplace_back("CRLF", head + "  3  1  1\r\n 0.25E+01 -.5E+00\r\n 0.125E+01\r\nend\r\n");
    // This word has 306 characters, more than the pieces of up to 64 bytes tried below, so it
    // stretches over several of them.
    files.emplace_back("long word", head + "  3  1  1\n 0.25E+01 0." + std::string(300, '1') + "E+01 7\n");
    files.emplace_back("not a number", head + "  3  1  1\n 0.25E+01 -.5E+00 *********\n");
    files.emplace_back("ends early", head + "  3  1  1\n 0.25E+01 -.5E+00");
    files.emplace_back("bare-sign exponents", head + "  2  1  1\n 0.12500000000-104 0.5D+01\n");

    TempDir dir;
    for (const auto& [name, text] : files) {
        Volumetric want;
        std::string wantErr;
        // The result from the whole text in memory is the reference for every piece size, whether
        // it was accepted or refused.
        const bool wantOk = ParseVolumetric(text, want, wantErr);
        WriteFile(dir.file("grid"), text);
        TextBuffer buf;
        std::string err;
        ASSERT_TRUE(buf.Open(dir.file("grid"), err)) << err;
        // With a piece of one byte every number is split at each of its characters; the odd sizes
        // move the cuts to other places in the words and line ends.
        for (size_t piece : {size_t(1), size_t(2), size_t(7), size_t(19), size_t(64), size_t(1000), kGridPiece}) {
            const std::string what = name + " in pieces of " + std::to_string(piece);
            Volumetric got;
            std::string gotErr;
            // Verdict, message and contents all have to agree. The contents are compared after a
            // refusal as well, so what is left in the result must not depend on the pieces.
            EXPECT_EQ(ParseVolumetric(buf, got, gotErr, piece), wantOk) << what;
            EXPECT_EQ(gotErr, wantErr) << what;
            ExpectSameVolumetric(got, want, what);
        }
    }
}

// A grid value that is no usable number refuses the whole grid, wherever the pieces of the file
// end: it is not taken for the end of the data, and it is counted as it is met.
TEST(VaspVolumetric, ValuesThatAreNoNumbersRefuseTheGrid)
{
    // Two sets of four values with the occupancies between them.
    const auto spin = [](const std::string& first, const std::string& second) {
        // Each grid has 2 * 2 * 1 = 4 values, and the word under test is the second one, so usable
        // numbers stand on both sides of it.
        return "t\n1.0\n2 0 0\n0 2 0\n0 0 2\nH\n1\nDirect\n0 0 0\n\n  2  2  1\n 0.5E+00 " + first +
               " 0.25E+00 0.125E+00\naugmentation occupancies   1   1\n  0.1\n  2  2  1\n 1.0 " + second +
               " 3.0 4.0\n";
    };
    // The flag says whether the grid is to be accepted. Fitting into a double is not enough: 1e308
    // fits and is refused. 0.1E+101 is 1e100 and passes, while -0.1E+102 is -1e101 and does not,
    // so the limit on the magnitude lies between these two. Tiny values such as 0.4940656458E-323
    // are accepted.
    const std::pair<const char*, bool> words[] = {
        {"nan", false},      {"-nan", false},       {"inf", false},       {"-Infinity", false},
        {"1e308", false},    {"-0.1E+102", false},  {"0.17976931348E+309", false},  // beyond a double
        {"0.1E+101", true},  {"-0.1E+101", true},   {"0.4940656458E-323", true}};
    TempDir dir;
    for (const auto& [word, usable] : words) {
        // The word goes into the first set, then into the second. In the second it refuses the
        // file as well, unlike a cut there, which leaves the first set usable.
        for (const std::string& text : {spin(word, "2.0"), spin("0.5E+00", word)}) {
            SCOPED_TRACE(word);
            WriteFile(dir.file("grid"), text);
            TextBuffer buf;
            std::string err;
            ASSERT_TRUE(buf.Open(dir.file("grid"), err)) << err;
            // Pieces of three bytes split words such as -Infinity, so a part of a word must not be
            // judged as if it were the whole.
            for (size_t piece : {size_t(3), kGridPiece}) {
                // The counter is read anew before each parse, and only a change is asked for, not
                // by how much. An accepted grid must leave it as it was.
                const unsigned long before = kxUnusableNumbersNoted();
                Volumetric v;
                EXPECT_EQ(ParseVolumetric(buf, v, err, piece), usable) << err;
                EXPECT_EQ(v.unusable, !usable);
                EXPECT_EQ(kxUnusableNumbersNoted() != before, !usable);
            }
        }
    }
}

// Numbers read on the quick path are the nearest doubles, and end where from_chars ends them: the
// edges of that path by hand, then many values written as grids and tables write them.
TEST(VaspNumbers, NearestDoubleAndTheSameEnd)
{
    // 1e22 is the largest power of ten that a double holds exactly, so 1e22 and 1e23 lie on either
    // side of that edge. 9007199254740993 is 2^53 + 1, the first whole number a double cannot
    // hold. In "1e", "2E+" and "1.5x" the number ends before the word does, which tests the end
    // position.
    std::vector<std::string> words = {
        "0.12345678901E+01", "-.50000000000E+01", "1e22", "1e23", "1e-22", "1e-23", "9007199254740992",
        "9007199254740993", "1234567890123456789", "12345678901234567890", "-0.0", ".5", "5.", "17", "1E+0",
        "1e", "2E+", "3.5e12345", "0.1e-21", "4.9e-324", "1.7976931348623157e308", "0.00000000000000000001234",
        "123456789012345678901234567890e-30", "1.5x"};
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int> power(-40, 40), digits(1, 17);
    for (int i = 0; i < 20000; ++i) {
        const double x = unit(rng) * std::pow(10.0, power(rng));
        char buf[64];
        auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, digits(rng));
        words.emplace_back(buf, r.ptr);
        // Plain decimals need the most room: a sign, up to 41 digits, the point and 17 decimals
        // make 60 characters, which fits the buffer. Small values written with few decimals become
        // zeros here, some of them negative.
        r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, digits(rng));
        words.emplace_back(buf, r.ptr);
    }
    for (const std::string& w : words) {
        const char* end = w.data() + w.size();
        double want = 0;
        const auto ref = std::from_chars(w.data(), end, want);
        if (ref.ec != std::errc()) continue;  // out of range: taken the long way, tested elsewhere
        const char* p = w.data();
        // Starts at a value unlike most results, so that a reader that returns true without
        // storing anything is noticed.
        double got = -1;
        ASSERT_TRUE(ScanDouble(p, end, got)) << w;
        // Where reading stops matters as much as the value, since the next word is read from
        // there.
        EXPECT_EQ(p, ref.ptr) << w;
        EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << w << ": " << got << " != " << want;
    }
}

// ------------------------------------------------------------------ OUTCAR

class OutcarFiles : public ::testing::TestWithParam<const char*> {};

// Goes through the steps in order and compares each with the reference step of the same index.
// Cell and energy are looked at only after their flags are asserted.
TEST_P(OutcarFiles, MatchesAse)
{
    const std::string name = GetParam();
    Expected want = Expected::Load(TestData("vasp/" + name + ".expected"));
    Outcar o;
    std::string err;
    ASSERT_TRUE(ParseOutcar(Load(name), o, err)) << err;
    EXPECT_EQ(o.AtomSymbols(), want.symbols);
    ASSERT_EQ(o.steps.size(), want.steps.size());
    for (size_t s = 0; s < o.steps.size(); ++s) {
        const OutcarStep& g = o.steps[s];
        const Expected::Step& w = want.steps[s];
        ASSERT_TRUE(g.hasCell);
        ExpectCell(g.cell, w.cell, name);
        ExpectVectors(g.positions, w.positions, 1e-9, name);
        ExpectVectors(g.forces, w.forces, 1e-9, name);
        ASSERT_TRUE(g.hasEnergy);
        EXPECT_DOUBLE_EQ(g.freeEnergy, w.freeEnergy);
        EXPECT_NEAR(g.energyWithoutEntropy, w.energyWoEntropy, 1e-8);
        // Magnetic moments are compared only where the reference has them.
        if (!w.magmoms.empty()) {
            ASSERT_EQ(g.magX.size(), w.magmoms.size());
            for (size_t a = 0; a < g.magX.size(); ++a) EXPECT_DOUBLE_EQ(g.magX[a], w.magmoms[a]);
        }
        // Temperatures belong to the run and not to a step in the reference, with one entry per
        // step.
        if (!want.temperatures.empty()) {
            ASSERT_TRUE(g.hasTemperature);
            EXPECT_NEAR(g.temperature, want.temperatures[s], 1e-9);
        }
    }
    EXPECT_TRUE(o.hasInitialCell);
    EXPECT_FALSE(o.truncated);
    EXPECT_EQ(o.version.substr(0, 5), "vasp.");
}

INSTANTIATE_TEST_SUITE_P(Vasp, OutcarFiles,
                         ::testing::Values("OUTCAR-vasp5-relax-spin", "OUTCAR-vasp6-md", "OUTCAR-vasp64-noncollinear"));

// One Outcar takes three files in turn, so the checks after each parse must see the values of that
// file alone.
TEST(VaspOutcar, DetailsOfTheRuns)
{
    Outcar o;
    std::string err;
    ASSERT_TRUE(ParseOutcar(Load("OUTCAR-vasp6-md"), o, err)) << err;
    EXPECT_EQ(o.ibrion, 0);
    EXPECT_DOUBLE_EQ(o.potim, 1.0);
    ASSERT_TRUE(ParseOutcar(Load("OUTCAR-vasp64-noncollinear"), o, err)) << err;
    EXPECT_EQ(o.species, (std::vector<std::string>{"Fe", "O"}));  // from "Fe_pv"
    ASSERT_EQ(o.steps[0].magZ.size(), 3u);
    EXPECT_DOUBLE_EQ(o.steps[0].magY[1], 0.3);
    EXPECT_DOUBLE_EQ(o.steps[0].magZ[2], -0.02);
    ASSERT_TRUE(ParseOutcar(Load("OUTCAR-vasp5-relax-spin"), o, err)) << err;
    // The reference is the input cell; the reciprocal rows are its inverse transposed.
    double dot = 0;
    // The reciprocal rows carry no factor of 2 pi: the first cell vector times the first
    // reciprocal vector gives 1.
    for (int j = 0; j < 3; ++j) dot += o.initialCell[0][j] * o.reciprocalCell[0][j];
    EXPECT_NEAR(dot, 1.0, 1e-6);
    EXPECT_EQ(o.initialPositions.size(), 4u);
}

// Where a run breaks off decides what is kept. Complete steps stay, a bare header still gives the
// input structure, and a text without ion counts is refused.
TEST(VaspOutcar, TruncatedFiles)
{
    Expected want = Expected::Load(TestData("vasp/OUTCAR-truncated-step.expected"));
    Outcar o;
    std::string err;
    ASSERT_TRUE(ParseOutcar(Load("OUTCAR-truncated-step"), o, err)) << err;
    EXPECT_TRUE(o.truncated);
    ASSERT_EQ(o.steps.size(), want.steps.size());
    ExpectVectors(o.steps[0].positions, want.steps[0].positions, 1e-9, "truncated");
    // Only the header: no step, but the input structure.
    ASSERT_TRUE(ParseOutcar(Load("OUTCAR-header-only"), o, err)) << err;
    EXPECT_TRUE(o.steps.empty());
    EXPECT_TRUE(o.hasInitialCell);
    EXPECT_EQ(o.initialPositions.size(), 4u);
    // A header that promises millions of ions: nothing is allocated for them.
    ASSERT_TRUE(ParseOutcar("   ions per type =  9000000\n POSITION          TOTAL-FORCE\n ---\n 1 2 3 4 5 6\n", o, err));
    EXPECT_TRUE(o.truncated);
    EXPECT_TRUE(o.steps.empty());
    // A POTIM line and a TOTEN line without their '=': no value is read from beyond the line.
    ASSERT_TRUE(ParseOutcar(Load("OUTCAR-values-without-equals"), o, err)) << err;
    EXPECT_EQ(o.potim, 0.0);
    ASSERT_EQ(o.steps.size(), 1u);
    // Only the energy whose line lacks the sign is missing. The step stays, and its other two
    // energies are still read.
    EXPECT_FALSE(o.steps[0].hasEnergy);
    EXPECT_EQ(o.steps[0].energyWithoutEntropy, -10.4);
    EXPECT_EQ(o.steps[0].energySigma0, -10.45);
    // Not an OUTCAR at all.
    EXPECT_FALSE(ParseOutcar(Load("POSCAR-vasp5-direct"), o, err));
    EXPECT_NE(err.find("ions per type"), std::string::npos);
}

// ------------------------------------------------------------------ vasprun.xml

class VasprunFiles : public ::testing::TestWithParam<const char*> {};

// The truncated file belongs to this suite too: the steps read from it must match the reference
// like those of a complete run.
TEST_P(VasprunFiles, MatchesAse)
{
    const std::string name = GetParam();
    Expected want = Expected::Load(TestData("vasp/" + name + ".expected"));
    Vasprun r;
    std::string err;
    ASSERT_TRUE(ParseVasprun(Load(name), r, err)) << err;
    EXPECT_EQ(r.program, "vasp");
    EXPECT_EQ(r.atomSymbols, want.symbols);
    ASSERT_EQ(r.steps.size(), want.steps.size());
    for (size_t s = 0; s < r.steps.size(); ++s) {
        const VasprunStep& g = r.steps[s];
        const Expected::Step& w = want.steps[s];
        ExpectCell(g.cell, w.cell, name);
        ExpectVectors(g.positions, w.positions, 1e-9, name);
        ExpectVectors(g.forces, w.forces, 1e-9, name);
        ASSERT_TRUE(g.hasEnergy);
        EXPECT_DOUBLE_EQ(g.freeEnergy, w.freeEnergy);
        // The reference does not always have an energy without entropy; its flag tells whether
        // there is one to compare.
        if (w.hasWoEntropy) {
            EXPECT_NEAR(g.energyWithoutEntropy, w.energyWoEntropy, 1e-8);
        }
    }
    EXPECT_TRUE(r.hasInitial);
}

INSTANTIATE_TEST_SUITE_P(Vasp, VasprunFiles,
                         ::testing::Values("vasprun-vasp5-relax.xml", "vasprun-vasp6-single.xml",
                                           "vasprun-truncated.xml"));

TEST(VaspVasprun, EigenvaluesAndDensityOfStates)
{
    Vasprun r;
    std::string err;
    ASSERT_TRUE(ParseVasprun(Load("vasprun-vasp5-relax.xml"), r, err)) << err;
    EXPECT_FALSE(r.truncated);
    EXPECT_EQ(r.ionsPerType, (std::vector<int>{2, 2}));
    EXPECT_EQ(r.typeSymbols, (std::vector<std::string>{"Fe", "O"}));
    EXPECT_EQ(r.incar.at("IBRION"), "2");
    ASSERT_EQ(r.kpoints.size(), 2u);
    EXPECT_DOUBLE_EQ(r.kpoints[1][0], 0.5);
    const Eigenvalues& e = r.eigenvalues;
    ASSERT_EQ(e.nspin, 2);
    ASSERT_EQ(e.nkpoints, 2);
    ASSERT_EQ(e.nbands, 5);
    // The reference energies form one flat list in the order of e.energies. If the list runs out,
    // v stays 0 and any nonzero energy then fails.
    std::istringstream in(Load("vasprun-vasp5-relax.eigen"));
    for (size_t i = 0; i < e.energies.size(); ++i) {
        double v = 0;
        in >> v;
        EXPECT_DOUBLE_EQ(e.energies[i], v) << i;
    }
    EXPECT_EQ(e.occupations[0], 1.0);
    ASSERT_TRUE(r.dos.present);
    EXPECT_DOUBLE_EQ(r.dos.efermi, 5.62297616);
    EXPECT_EQ(r.dos.total.fields, (std::vector<std::string>{"energy", "total", "integrated"}));
    EXPECT_EQ(r.dos.total.nspin, 2);
    EXPECT_EQ(r.dos.total.npoints, 6);
    // Two spins, six points and three fields make 36 numbers in one flat array. The energy is the
    // first field, so element 0 is the energy of the first point.
    EXPECT_EQ(r.dos.total.values.size(), 2u * 6u * 3u);
    EXPECT_DOUBLE_EQ(r.dos.total.values[0], -10.0);
    EXPECT_TRUE(r.dos.partial.empty());

    ASSERT_TRUE(ParseVasprun(Load("vasprun-vasp6-single.xml"), r, err)) << err;
    ASSERT_EQ(r.dos.partial.size(), 3u);
    EXPECT_EQ(r.dos.partial[2].fields, (std::vector<std::string>{"energy", "s", "p", "d"}));
    EXPECT_EQ(r.dos.partial[2].npoints, 6);
    EXPECT_EQ(r.dos.partial[2].values.size(), 6u * 4u);
    EXPECT_EQ(r.eigenvalues.nspin, 1);
}

// Cut behind the atom information, the file still gives a result with the truncated flag. Cut
// inside it, the atoms are not known and the parse is refused.
TEST(VaspVasprun, TruncatedFiles)
{
    Vasprun r;
    std::string err;
    ASSERT_TRUE(ParseVasprun(Load("vasprun-truncated.xml"), r, err)) << err;
    EXPECT_TRUE(r.truncated);
    EXPECT_FALSE(ParseVasprun(Load("vasprun-truncated-atominfo.xml"), r, err));
    EXPECT_NE(err.find("atom information"), std::string::npos) << err;
}

// ------------------------------------------------------------------ INCAR

TEST(VaspIncar, TagsRepeatsAndMoments)
{
    Incar in;
    // Tags are found in upper case however they are written, a semicolon separates two tags on a
    // line, and both # and ! begin a comment. The repeats 2*3.0 -1.5 3*0 expand to six moments,
    // enough for six atoms but not for seven.
    ParseIncar("System = test # comment\n ispin=2 ; MAGMOM = 2*3.0 -1.5 3*0 ! why\nLSORBIT = .FALSE.\n", in);
    EXPECT_EQ(in.Get("SYSTEM"), "test");
    EXPECT_EQ(in.Get("ISPIN"), "2");
    MagneticMoments m;
    ASSERT_TRUE(IncarMagmom(in, 6, m));
    EXPECT_FALSE(m.noncollinear);
    EXPECT_EQ(m.values, (std::vector<double>{3, 3, -1.5, 0, 0, 0}));
    EXPECT_FALSE(IncarMagmom(in, 7, m));  // too few values

    // Without collinear spins every atom takes three numbers. The list expands to 0 0 2 1 1 1,
    // which is (0, 0, 2) and (1, 1, 1) for two atoms; values holds their lengths, 2 and the square
    // root of 3.
    ParseIncar("LNONCOLLINEAR = .TRUE.\nMAGMOM = 0 0 2  3*1.0\n", in);
    ASSERT_TRUE(IncarMagmom(in, 2, m));
    EXPECT_TRUE(m.noncollinear);
    EXPECT_DOUBLE_EQ(m.values[0], 2.0);
    EXPECT_DOUBLE_EQ(m.values[1], std::sqrt(3.0));
    EXPECT_DOUBLE_EQ(m.moments[1][2], 1.0);

    std::vector<double> v;
    EXPECT_FALSE(ExpandNumbers("2*x", v));
    EXPECT_FALSE(ExpandNumbers("1.0 abc", v));
    // A repeat count of zero is valid and adds nothing, so only 0.1 remains.
    ASSERT_TRUE(ExpandNumbers("0*5 1e-1", v));
    EXPECT_EQ(v, (std::vector<double>{0.1}));
}

// The images must come in the order of the reference steps. The file list shows which file each
// one was read from: POSCAR for the first image and CONTCAR for the second.
TEST(VaspIncar, ImagesBesideTheIncar)
{
    Expected want = Expected::Load(TestData("vasp/neb-INCAR.expected"));
    Incar in;
    ParseIncar(Load("neb/INCAR"), in);
    std::vector<Poscar> images;
    std::vector<std::string> files;
    std::string err;
    ASSERT_TRUE(ReadImages(TestData("vasp/neb"), in, images, files, err)) << err;
    ASSERT_EQ(images.size(), want.steps.size());
    EXPECT_NE(files[1].find("CONTCAR"), std::string::npos);
    EXPECT_NE(files[0].find("POSCAR"), std::string::npos);
    for (size_t i = 0; i < images.size(); ++i) {
        EXPECT_EQ(images[i].AtomSymbols(), want.symbols);
        ExpectVectors(images[i].positions, want.steps[i].positions, 1e-9, "image");
    }
    // The same tags with a folder that holds no images must fail with a message.
    TempDir empty;
    EXPECT_FALSE(ReadImages(empty.path(), in, images, files, err));
    EXPECT_NE(err.find("No image folders"), std::string::npos);
}

// ------------------------------------------------------------------ hostile input

TEST(VaspFiles, BinaryInputIsRefusedAndCutInputExplainsItself)
{
    // Each parser's verdict on a text: accepted, or refused with a reason.
    struct Verdict {
        bool ok;
        std::string reason;
    };
    // Wrapping the parsers in one signature lets every text go through all four, so each also
    // meets files of the other formats.
    const std::pair<const char*, std::function<Verdict(const std::string&)>> parsers[] = {
        {"POSCAR", [](const std::string& s) { Poscar p; std::string e; bool ok = ParsePoscar(s, p, e); return Verdict{ok, e}; }},
        {"volumetric", [](const std::string& s) { Volumetric v; std::string e; bool ok = ParseVolumetric(s, v, e); return Verdict{ok, e}; }},
        {"OUTCAR", [](const std::string& s) { Outcar o; std::string e; bool ok = ParseOutcar(s, o, e); return Verdict{ok, e}; }},
        {"vasprun", [](const std::string& s) { Vasprun r; std::string e; bool ok = ParseVasprun(s, r, e); return Verdict{ok, e}; }},
    };
    // The bytes come straight from the generator, whose sequence the C++ standard fixes, so every
    // platform tests the same input.
    std::mt19937 rng(5);
    for (int k = 0; k < 20; ++k) {
        std::string bytes(size_t(rng() % 4000), '\0');
        for (char& c : bytes) c = char(rng() & 0xff);
        for (const auto& [name, parse] : parsers) {
            const Verdict v = parse(bytes);
            EXPECT_FALSE(v.ok) << name << " took random bytes " << k;
            EXPECT_FALSE(v.reason.empty()) << name << " refused random bytes " << k << " without a reason";
        }
        Incar in;
        ParseIncar(bytes, in);  // keeps what looks like tags; nothing to refuse
    }
    // Every prefix length class of real files: what a parser refuses, it says why.
    for (const char* f : {"CHGCAR-spin", "OUTCAR-vasp5-relax-spin", "vasprun-vasp5-relax.xml", "POSCAR-selective-cartesian"}) {
        const std::string t = Load(f);
        // Starts with the empty text and takes at most about 97 cuts, however long the file is.
        // For 970 bytes the step is 11, which gives 89 cuts.
        for (size_t cut = 0; cut < t.size(); cut += 1 + t.size() / 97)
            for (const auto& [name, parse] : parsers) {
                const Verdict v = parse(t.substr(0, cut));
                // A shortened text may well be accepted, so only a refusal is held to the rule
                // that it gives a reason.
                if (!v.ok) {
                    EXPECT_FALSE(v.reason.empty()) << name << " on " << f << " cut at " << cut;
                }
            }
    }
}

}  // namespace

}  // namespace vaspfiles_test
