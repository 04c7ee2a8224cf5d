// Property files read into pages and written back. Expected values of the DOSCAR, COHPCAR,
// COOPCAR and COPL fixtures come from pymatgen and ASE (tests/data/plot/property/
// make_property_fixtures.py); the rest are worked out in the tests.
#include "plot/PropertyWorld.h"

#include "preferences/PrefsData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <locale>
#include <map>
#include <random>
#include <sstream>
#include <tuple>

namespace {

// First line of the message a refused file gives. The tests append "\n", the path, ": " and in
// places the exact reason to it, so it has to match the reader's text character by character.
const wxString kPropertyReadersCorrupt = "Corrupt File?\nAborting!";

// Path of a fixture in the property folder of the test data. Adding ".expect" to the result gives
// the reference file that belongs to it.
std::string PropertyReadersFixture(const std::string& name) { return TestData("plot/property/" + name); }

// The reference values of a fixture: "KEY... v1 v2 ..." with as many key words as the tag needs.
std::map<std::string, std::vector<double>> PropertyReadersReadExpect(const std::string& path)
{
    // Number of words that form the key, the tag itself included: "PDOS 0 2s 1 0.3 0.4" has four
    // and is stored under "PDOS 0 2s 1". A tag absent from this table, or a blank line, makes at()
    // throw, so a new tag in a reference file needs an entry here first.
    const std::map<std::string, int> keyWords = {{"E", 1}, {"EFERMI", 1}, {"L", 1}, {"TOT", 2}, {"ITOT", 2}, {"PDOS", 4},
                                                 {"V", 3}, {"I", 3}, {"T", 2}, {"S", 3}};
    std::map<std::string, std::vector<double>> out;
    std::istringstream in(ReadFile(path));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string tag, key, w;
        words >> tag;
        key = tag;
        // Starts at 1 because the tag is already the first word of the key. For a tag with one key
        // word, such as "E", the loop does not run and all that follows is values.
        for (int i = 1; i < keyWords.at(tag); ++i) {
            words >> w;
            key += " " + w;
        }
        std::vector<double> values;
        // Each value is taken as a word and parsed in a stream of its own, so that the classic
        // locale can be set for the number. A word that is no number leaves its stream failed and
        // counts as 0, without ending the line.
        while (words >> w) {
            std::istringstream number(w);
            number.imbue(std::locale::classic());  // the reference files use a decimal point
            double v = 0;
            number >> v;
            values.push_back(v);
        }
        // A key that occurs twice keeps the values of its later line.
        out[key] = values;
    }
    return out;
}

// Compares two curves point by point. The size check comes first because the loop indexes both
// vectors by the length of the first. As it is an ASSERT in a helper, it leaves this function and
// not the calling test, which goes on to its next curve. A tolerance of 0 asks for equal numbers,
// and a NaN on either side fails.
void PropertyReadersExpectNear(const std::vector<double>& got, const std::vector<double>& want, double tol, const std::string& what)
{
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << what << " point " << i;
}

// Status texts by warning level, 0 for none up to 3 for the coarsest energy grid.
// PointDensityWarnings uses the second number of its pairs as index here. The texts are compared
// as a whole, spelling included, so a change of the program's wording has to be made here too.
const char* const kWarnDoscar[] = {
    "",
    "Warning: I think there are too less points in the DOSCAR for the choosen energy-range! Good luck with it.",
    "Warning: I think there are far too less points in the DOSCAR for the choosen energy-range! Use it on your own "
    "risk!",
    "Warning: I think there are MORE THAN FAR TOO LESS points in the DOSCAR for the choosen energy-range! Don't use "
    "this DOSCAR!",
};

}  // namespace

// ---------------------------------------------------------------- DOSCAR

TEST(PropertyDoscar, LobsterFilesGiveATotalPageAndAPagePerOrbitalList)
{
    for (int spins : {1, 2}) {
        SCOPED_TRACE(spins);
        PropertyWorld w;
        const std::string path = PropertyReadersFixture(spins == 1 ? "DOSCAR.lobster.nonspin" : "DOSCAR.lobster.spin");
        auto want = PropertyReadersReadExpect(path + ".expect");
        kxPropertyModel& m = w.Model();
        ASSERT_TRUE(m.Add_Property(path, wxArrayString(), FMT_VASP_DOSCAR));
        EXPECT_TRUE(w.rec.ui.Messages().empty());
        ASSERT_EQ(m.PageCount(), 3);

        // Expected sets and orbitals by page index. Sites with the same orbital list share a page:
        // the two F sites have four orbitals and the two K sites five, which makes two pages after
        // the total. The total page lists no orbital names, hence the empty first entry below.
        const std::vector<std::vector<wxString>> names = {{"TOTAL-DOS"}, {"F1", "F2"}, {"K1", "K2"}};
        const std::vector<std::vector<wxString>> orbitals = {
            {}, {"2s", "2p_y", "2p_z", "2p_x"}, {"3s", "3p_y", "3p_z", "3p_x", "4s"}};
        for (int p = 0; p < 3; ++p) {
            SCOPED_TRACE(p);
            const kxPropPage& page = *m.pages[size_t(p)];
            EXPECT_EQ(page.dataKind, FMT_VASP_DOSCAR);
            EXPECT_EQ(page.dataSubKind, PLOTCLASS_DOS);
            const _ldospd& b = *page.propData;
            EXPECT_EQ(Names(b.setNames), names[size_t(p)]);
            EXPECT_EQ(Names(b.names2), orbitals[size_t(p)]);
            EXPECT_EQ(b.nSpin, spins);
            EXPECT_EQ(b.nSets, int(names[size_t(p)].size()));
            EXPECT_DOUBLE_EQ(b.fermi, want["EFERMI"][0]);
            EXPECT_DOUBLE_EQ(b.yMinShown, -6.0);
            EXPECT_DOUBLE_EQ(b.yMaxShown, 4.0);
            ASSERT_EQ(b.data.GetCount(), names[size_t(p)].size());
        }
        const _ldospd& total = *m.pages[0]->propData;
        EXPECT_TRUE(total.data.Item(0)->hasIntegral);
        // The total page has one set with one row, so the spin is the sole index that changes. The
        // reference keeps the curve and its integral under separate tags, "TOT 1" and "ITOT 1" for
        // the second spin.
        for (int s = 0; s < spins; ++s) {
            const _datapoints* c = total.data.Item(0)->Get_Set(0, s);
            PropertyReadersExpectNear(c->y, want["E"], 1e-9, "energy");
            PropertyReadersExpectNear(c->x, want["TOT " + std::to_string(s)], 1e-9, "total");
            PropertyReadersExpectNear(c->integral, want["ITOT " + std::to_string(s)], 1e-9, "integral");
        }
        // Sites 0, 1 are F1, F2 (page 2), sites 2, 3 are K1, K2 (page 3).
        for (int site = 0; site < 4; ++site) {
            // The page index counts from 0 and skips the total at 0. Site 3 gives 1 + 3 / 2 = 2
            // for the page and 3 % 2 = 1 for the set, which is K2.
            const _ldospd& b = *m.pages[size_t(1 + site / 2)]->propData;
            const dataset* set = b.data.Item(size_t(site % 2));
            EXPECT_FALSE(set->hasIntegral);
            EXPECT_EQ(set->rows, int(b.names2.GetCount()));
            for (int r = 0; r < set->rows; ++r)
                for (int s = 0; s < spins; ++s) {
                    const std::string key = "PDOS " + std::to_string(site) + " " + b.names2[size_t(r)].utf8_string() +
                                            " " + std::to_string(s);
                    // Checked before the lookups below, because want[key] on an absent key would
                    // insert an empty curve and show up as a puzzling difference in size instead
                    // of naming the orbital that has no reference.
                    ASSERT_TRUE(want.count(key)) << key;
                    PropertyReadersExpectNear(set->Get_Set(r, s)->x, want[key], 1e-9, key);
                    PropertyReadersExpectNear(set->Get_Set(r, s)->y, want["E"], 1e-9, key);
                }
        }
    }
}

// Checks how the columns of a VASP DOSCAR are dealt out to orbitals and spins, for one spin with
// lm-resolved projections and for two spins with spd projections. The references are stored by
// column number, so the test does the mapping itself and compares it with the cells of the page.
TEST(PropertyDoscar, VaspFilesFollowTheColumnLayouts)
{
    // The expected layout of a file: spins of the total block, then orbitals and spins of each
    // atom's block. The product of the last two is the number of projected columns, 9 * 1 for the
    // first file and 3 * 2 = 6 for the second.
    struct Case {
        const char* file;
        int totalSpin;
        int siteSub, siteSpin;
    };
    for (const Case& c : {Case{"DOSCAR.lm.nonspin", 1, 9, 1}, Case{"DOSCAR.spd.spin", 2, 3, 2}}) {
        SCOPED_TRACE(c.file);
        PropertyWorld w;
        auto want = PropertyReadersReadExpect(PropertyReadersFixture(c.file) + ".expect");
        kxPropertyModel& m = w.Model();
        ASSERT_TRUE(m.Add_Property(PropertyReadersFixture(c.file), wxArrayString(), FMT_VASP_DOSCAR));
        ASSERT_EQ(m.PageCount(), 2);
        const _ldospd& total = *m.pages[0]->propData;
        EXPECT_EQ(total.nSpin, c.totalSpin);
        EXPECT_EQ(total.nSub, 1);
        EXPECT_DOUBLE_EQ(total.fermi, 1.2345);
        for (int s = 0; s < c.totalSpin; ++s) {
            const _datapoints* cell = total.data.Item(0)->Get_Set(0, s);
            PropertyReadersExpectNear(cell->y, want["T 0"], 1e-12, "energy");  // not shifted: no LOBSTER line
            PropertyReadersExpectNear(cell->x, want["T " + std::to_string(1 + s)], 1e-12, "dos");
            // Column 0 is the energy, then come the DOS columns of all spins, then their
            // integrals. With two spins the DOS lies in columns 1 and 2 and the integrals in 3 and
            // 4, so spin 1 has its integral in 1 + 2 + 1 = 4.
            PropertyReadersExpectNear(cell->integral, want["T " + std::to_string(1 + c.totalSpin + s)], 1e-12, "integral");
        }
        const _ldospd& sites = *m.pages[1]->propData;
        EXPECT_EQ(Names(sites.setNames), (std::vector<wxString>{"DOS1", "DOS2"}));
        EXPECT_EQ(sites.nSub, c.siteSub);
        EXPECT_EQ(sites.nSpin, c.siteSpin);
        for (int a = 0; a < 2; ++a)
            for (int col = 1; col <= c.siteSub * c.siteSpin; ++col) {
                // Column 0 is left out of the loop, so col - 1 counts the projected values. The
                // spins of one orbital lie side by side: with two spins, column 4 gives orbital (4
                // - 1) / 2 = 1 and spin (4 - 1) % 2 = 1.
                const std::string key = "S " + std::to_string(a) + " " + std::to_string(col);
                const _datapoints* cell =
                    sites.data.Item(size_t(a))->Get_Set((col - 1) / c.siteSpin, (col - 1) % c.siteSpin);
                PropertyReadersExpectNear(cell->x, want[key], 1e-12, key);
            }
    }
}

namespace {

// A VASP DOSCAR with only a total block of `stored` + 1 lines (the last is read but not kept),
// energies from -10 to 10 over the stored points.
std::string TotalOnlyDoscar(int stored)
{
    std::ostringstream out;
    out << " 1 1 1 0\n x\n x\n CAR\n system\n";
    // The header states the upper energy before the lower one, then the number of lines, a Fermi
    // energy of 0.5 and a weight. The count is one more than the stored points, to allow for the
    // line that is read but dropped.
    out << "  10.0 -10.0 " << stored + 1 << " 0.5 1.0\n";
    for (int i = 0; i <= stored; ++i) out << " " << (-10.0 + 20.0 * i / (stored - 1)) << " 0.5 " << i << "\n";
    return out.str();
}

}  // namespace

// The warning depends on the energy step and not on the bare number of points. All cases share the
// range of 20 eV, so the point count alone sets the step here.
TEST(PropertyDoscar, PointDensityWarnings)
{
    // Stored total from -10 to 10 eV: the step is 20 / points.
    const std::pair<int, int> cases[] = {{401, 0}, {201, 1}, {41, 2}, {21, 3}};
    // The steps are about 0.05, 0.0995, 0.49 and 0.95 eV for the four cases. The 201 points stay
    // just below 0.1 eV and give the first warning, while the LMTO files further down, with 0.1015
    // eV, are expected to give the second.
    for (auto [points, warning] : cases) {
        SCOPED_TRACE(points);
        PropertyWorld w;
        const std::string path = w.dir.file("DOSCAR");
        WriteFile(path, TotalOnlyDoscar(points));
        kxPropertyModel& m = w.Model();
        ASSERT_TRUE(m.Add_Property(path, wxArrayString(), FMT_VASP_DOSCAR));
        ASSERT_EQ(m.PageCount(), 1);  // only a total block
        EXPECT_EQ(m.pages[0]->propData->data.Item(0)->Get_Set(0, 0)->x.size(), size_t(points));
        EXPECT_EQ(m.statusText, kWarnDoscar[warning]);
        // The colour is checked for the warning levels alone. Level 0 expects an empty status
        // text, and its colour is left open.
        if (warning) {
            EXPECT_EQ(m.statusColour.r, 255);
            EXPECT_EQ(m.statusColour.g, 0);
        }
    }
}

// The same text as a DOSCAR total block, read as another kind. The kind decides the label of the
// set, the plot class (COHP in place of DOS) and the file name inside the warning, while the step
// of 0.0995 eV still gives the first warning level.
TEST(PropertyDoscar, DensityOfEnergyPages)
{
    PropertyWorld w;
    const std::string path = w.dir.file("DensityOfEnergy.lobster");
    WriteFile(path, TotalOnlyDoscar(201));
    kxPropertyModel& m = w.Model();
    ASSERT_TRUE(m.Add_Property(path, wxArrayString(), FMT_LOBSTER_DOE));
    ASSERT_EQ(m.PageCount(), 1);
    EXPECT_EQ(m.pages[0]->dataKind, FMT_LOBSTER_DOE);
    EXPECT_EQ(m.pages[0]->dataSubKind, PLOTCLASS_COHP);
    EXPECT_EQ(m.pages[0]->propData->setNames[0], "TOTAL-DOE");
    EXPECT_EQ(m.statusText, "Warning: I think there are too less points in the DOE-File for the choosen "
                            "energy-range! Good luck with it.");
}

// Reads one page of a file without the pages before it, as opposed to Add_Property, which makes
// all of them. The page has to come out with the same names, curves and value range as in the
// whole file.
TEST(PropertyDoscar, APageReadOnItsOwnMatchesThatPageOfTheWholeFile)
{
    PropertyWorld w;
    const std::string path = PropertyReadersFixture("DOSCAR.lobster.spin");
    kxPropertyModel& whole = w.Model();
    ASSERT_TRUE(whole.Add_Property(path, wxArrayString(), FMT_VASP_DOSCAR));
    ASSERT_EQ(whole.PageCount(), 3);
    // Blocks consumed before pages 2 and 3: the total, then the total and two atoms.
    for (auto [consumed, index] : {std::pair{1, 1}, std::pair{3, 2}}) {
        SCOPED_TRACE(consumed);
        kxPropertyModel alone(&w.core, nullptr);
        // Has to be set before Import_Props, since it tells the reader how many blocks lie before
        // the wanted page. The atoms of that page need no count of their own: reading from block 1
        // has to give both F atoms, as the comparison of the set names shows.
        alone.blocksRead = consumed;
        kxPropPage page;
        // The page belongs to the caller and is not put into the model's list. Import_Props takes
        // the kind to read from propKind and leaves the result in propData.
        page.propKind = FMT_VASP_DOSCAR;
        ASSERT_TRUE(alone.Import_Props(path, &page, 0, wxArrayString()));
        const _ldospd& a = *page.propData;
        const _ldospd& b = *whole.pages[size_t(index)]->propData;
        EXPECT_EQ(Names(a.setNames), Names(b.setNames));
        EXPECT_EQ(Names(a.names2), Names(b.names2));
        ASSERT_EQ(a.data.GetCount(), b.data.GetCount());
        // The curves are compared for equality without a tolerance, because both models parse the
        // same characters.
        for (size_t m = 0; m < a.data.GetCount(); ++m)
            for (int r = 0; r < a.nSub; ++r)
                for (int s = 0; s < a.nSpin; ++s)
                    EXPECT_EQ(a.data.Item(m)->Get_Set(r, s)->x, b.data.Item(m)->Get_Set(r, s)->x);
        EXPECT_EQ(a.xMin, b.xMin);
        EXPECT_EQ(a.xMax, b.xMax);
    }
}

TEST(PropertyImport, FileAndItsLinesGiveTheSamePages)
{
    // A file's plain lines are taken where they lie and its other lines through the line buffer;
    // lines in memory always go through the buffer. The pages must not tell the difference: one
    // DOSCAR has a system line with non-ASCII letters between its plain lines.
    TempDir dir;
    std::string accented = ReadFile(PropertyReadersFixture("DOSCAR.lobster.spin"));
    size_t line5 = 0;
    for (int i = 0; i < 4; ++i) line5 = accented.find('\n', line5) + 1;
    accented.insert(line5, " Fe\xe2\x82\x82O\xe2\x82\x83");
    WriteFile(dir.file("DOSCAR.accented"), accented);
    // One entry per reading path: LOBSTER and VASP DOSCARs, a DOSCAR read as DOE file, a COHPCAR
    // and a COPL. The same kind is given to both models, so a file may be read as a kind other
    // than its own as long as the reader takes it.
    const std::pair<std::string, int> cases[] = {
        {PropertyReadersFixture("DOSCAR.lobster.spin"), FMT_VASP_DOSCAR}, {PropertyReadersFixture("DOSCAR.spd.spin"), FMT_VASP_DOSCAR},
        {dir.file("DOSCAR.accented"), FMT_VASP_DOSCAR},   {PropertyReadersFixture("DOSCAR.lm.nonspin"), FMT_LOBSTER_DOE},
        {PropertyReadersFixture("COHPCAR.lobster"), FMT_LOBSTER_COHPCAR}, {PropertyReadersFixture("COPL"), FMT_LMTO_COHP},
    };
    for (const auto& [path, kind] : cases) {
        SCOPED_TRACE(path);
        wxArrayString lines;
        std::istringstream in(ReadFile(path));
        for (std::string line; std::getline(in, line);) lines.Add(wxString::FromUTF8(line));
        lines.Add("");  // the empty line a file's reader gives after the last
        PropertyWorld w;
        kxPropertyModel fromFile(&w.core, nullptr), fromLines(&w.core, nullptr);
        // An empty line array makes the model read the path. The second model gets the same path
        // but with lines, and is expected to take its data from them.
        ASSERT_TRUE(fromFile.Add_Property(path, wxArrayString(), kind));
        ASSERT_TRUE(fromLines.Add_Property(path, lines, kind));
        ASSERT_EQ(fromFile.PageCount(), fromLines.PageCount());
        for (size_t p = 0; p < fromFile.pages.size(); ++p) {
            const _ldospd& a = *fromFile.pages[p]->propData;
            const _ldospd& b = *fromLines.pages[p]->propData;
            EXPECT_EQ(Names(a.setNames), Names(b.setNames));
            EXPECT_EQ(Names(a.names2), Names(b.names2));
            EXPECT_EQ(a.fermi, b.fermi);
            EXPECT_EQ(a.xMin, b.xMin);
            EXPECT_EQ(a.xMax, b.xMax);
            ASSERT_EQ(a.data.GetCount(), b.data.GetCount());
            // COHP pages have nSub 0 and still keep their curves in row 0. Without the max() in
            // the loop below, their rows would be skipped and the test would pass with no curve
            // compared.
            for (size_t m = 0; m < a.data.GetCount(); ++m)
                for (int r = 0; r < std::max(a.nSub, 1); ++r)
                    for (int s = 0; s < a.nSpin; ++s) {
                        const _datapoints* x = a.data.Item(m)->Get_Set(r, s);
                        const _datapoints* y = b.data.Item(m)->Get_Set(r, s);
                        // Both pointers are checked before use, because Get_Set can be asked for a
                        // cell that a page does not have. The comparisons below are exact,
                        // integrals included.
                        ASSERT_TRUE(x && y);
                        EXPECT_EQ(x->x, y->x);
                        EXPECT_EQ(x->y, y->y);
                        EXPECT_EQ(x->integral, y->integral);
                    }
        }
    }
}

namespace {

// A spin-polarised, lm-resolved DOSCAR (18 values a line) of `atoms` atoms and `nedos` lines per
// block, with now and then a word in another form among the values.
std::string LmSpinDoscar(int atoms, int nedos)
{
    // Words that a quick parser for plain numbers may treat differently from the general one:
    // signed zero, a leading plus sign, an exponent beyond the range of a double, hexadecimal,
    // nan, an integer and a mantissa with more digits than a double holds.
    const char* const odd[] = {"-0.0000E+00", "+1.5000E+00", "1.0E+400", "0x10",       "nan",
                               "7",           "1.2345678901234567890E-01", "2.5e-3", "-1.0000E-30"};
    // The fixed seed gives the same file on each run, so a difference that was found once can be
    // found again.
    std::mt19937 rng(47);
    std::uniform_real_distribution<double> u(0.0, 2.0);
    std::string text;
    // Shared buffer for the file's first lines and for single numbers. The five lines printed next
    // take 52 characters and the closing zero as long as the atom count has at most four digits.
    // Longer text in that format needs a larger buffer, since snprintf would cut it without
    // notice.
    char word[64];
    std::snprintf(word, sizeof word, "%4d%4d   1   0\n  0.1E+02\n  1.0E-004\n  CAR\n system\n", atoms, atoms);
    text += word;
    // The same header line goes before the total block and before each atom's block. It is one of
    // the nedos + 1 lines of a block, which the line arithmetic of
    // BlocksTakenAtOnceMatchLinesReadOneByOne relies on.
    const std::string head =
        "     10.00000000    -10.00000000   " + std::to_string(nedos) + "      1.50000000      1.00000000\n";
    long count = 0;
    // Block 0 is the total with 4 values a line, DOS and integral for two spins. Blocks 1 to
    // `atoms` have 18, nine orbitals with two spins each.
    for (int block = 0; block <= atoms; ++block) {
        text += head;
        for (int i = 0; i < nedos; ++i) {
            std::snprintf(word, sizeof word, "%10.3f", -10.0 + 20.0 * i / nedos);
            text += word;
            for (int v = 0; v < (block == 0 ? 4 : 18); ++v) {
                // The counter runs on across lines and blocks, and each 97th value is replaced. As
                // 97 shares no factor with 18, the odd words move through the columns. The first
                // one is value 97 and takes entry 97 / 97 = 1, "+1.5000E+00"; value 873 is the
                // ninth and takes entry 9 % 9 = 0.
                if (++count % 97 == 0) {
                    text += std::string("  ") + odd[(count / 97) % std::size(odd)];
                } else {
                    std::snprintf(word, sizeof word, "  %.4E", u(rng));
                    text += word;
                }
            }
            text += "\n";
        }
    }
    return text;
}

// Compares the bytes of the numbers. With == a nan would differ from itself and -0.0 would equal
// 0.0, and the generated file holds both words. Empty vectors are settled before memcmp, because
// their data() may be null.
bool PropertyReadersSameBits(const std::vector<double>& a, const std::vector<double>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

bool PropertyReadersSameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

// Large blocks of plain lines are taken at once and parsed on several threads, lines in memory one
// by one: the pages are the same to the last bit, also where a block is broken or cut short and
// the reading falls back to single lines in the middle of a page.
TEST(PropertyDoscar, BlocksTakenAtOnceMatchLinesReadOneByOne)
{
    // Five lines come first, then ten blocks of 402 lines, the total and nine atoms: 4025 lines in
    // all. The offsets below are all worked out on this text.
    const std::string whole = LmSpinDoscar(9, 401);
    // The start of the `n`-th line (from 0).
    auto lineAt = [&](int n) {
        // Steps over n line breaks, so n = 0 gives 0. The text must have that many lines: past the
        // end find() returns npos, and adding 1 would start again at 0. The furthest line asked
        // for here is 2015 + 4 * 402 + 200 = 3823 of 4025.
        size_t at = 0;
        for (int i = 0; i < n; ++i) at = whole.find('\n', at) + 1;
        return at;
    };
    // Counted from 0: five lines, then the blocks of the total and of four atoms, 5 * 402 lines,
    // which makes 2015. Adding another 4 * 402 gives the header of the ninth and last atom, where
    // the cut case is made.
    const int atom5 = 5 + 5 * 402;  // header line of the fifth atom's block
    std::string shortLine = whole, accented = whole;
    {
        const size_t at = lineAt(atom5 + 100), end = whole.find('\n', at);
        // The energy takes 10 characters and each value 12, two blanks included. The 60 characters
        // kept are thus 10 + 4 * 12 = 58 and two blanks. None of the odd words falls on this line,
        // so the widths hold.
        shortLine.erase(at + 60, end - at - 60);  // a line with four values left
        // Looks past the 10 characters of the energy for the first value of the line. Offsets
        // found in `whole` fit both copies because each of them is changed once, at this one line.
        const size_t first = whole.find_first_not_of(' ', at + 10);
        accented.replace(first, whole.find(' ', first) - first, "\xC3\xA9");  // a value that reads as 0 either way
    }
    // Pages and sets of the atoms' page where they are known; a short line shifts the lines that
    // the reader takes for headers, and so the rest of the file.
    const struct {
        const char* what;
        std::string text;
        // A 0 here or in `sets` means the number is not known, and the check for it is skipped
        // further down. Both ways of reading still have to agree on it.
        int pages;
        int sets;
    } cases[] = {
        {"whole", whole, 2, 9},
        {"a value beyond ASCII in the fifth atom", accented, 2, 9},
        {"cut in the last block", whole.substr(0, lineAt(atom5 + 4 * 402 + 200) + 30), 2, 8},
        {"a short line in the fifth atom", shortLine, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PropertyWorld w;
        const std::string path = w.dir.file("DOSCAR");
        WriteFile(path, c.text);
        wxArrayString lines;
        std::istringstream in(c.text);
        for (std::string line; std::getline(in, line);) lines.Add(wxString::FromUTF8(line));
        lines.Add("");
        kxPropertyModel fromFile(&w.core, nullptr), fromLines(&w.core, nullptr);
        ASSERT_TRUE(fromFile.Add_Property(path, wxArrayString(), FMT_VASP_DOSCAR));
        ASSERT_TRUE(fromLines.Add_Property(path, lines, FMT_VASP_DOSCAR));
        ASSERT_EQ(fromFile.PageCount(), fromLines.PageCount());
        // The checks that follow look into pages[1], so a file that gave the total page alone has
        // to stop the case here.
        ASSERT_GE(fromFile.PageCount(), 2);
        if (c.pages) {
            EXPECT_EQ(fromFile.PageCount(), c.pages);
        }
        if (c.sets) {
            EXPECT_EQ(fromFile.pages[1]->propData->nSets, c.sets);
        }
        EXPECT_GE(fromFile.pages[1]->propData->nSets, 4);  // the atoms before the fifth
        for (size_t p = 0; p < fromFile.pages.size(); ++p) {
            SCOPED_TRACE(p);
            const _ldospd& a = *fromFile.pages[p]->propData;
            const _ldospd& b = *fromLines.pages[p]->propData;
            EXPECT_EQ(Names(a.setNames), Names(b.setNames));
            EXPECT_EQ(Names(a.names2), Names(b.names2));
            EXPECT_EQ(Names(a.names3), Names(b.names3));
            EXPECT_EQ(a.nSets, b.nSets);
            EXPECT_EQ(a.nSub, b.nSub);
            EXPECT_EQ(a.nSpin, b.nSpin);
            // The value range is compared bit by bit like the curves. It is derived from all
            // values of the page, so it also shows a difference in how separately parsed parts are
            // put together.
            EXPECT_TRUE(PropertyReadersSameBits(a.xMin, b.xMin) && PropertyReadersSameBits(a.xMax, b.xMax)) << a.xMin << " " << a.xMax;
            ASSERT_EQ(a.data.GetCount(), b.data.GetCount());
            for (size_t m = 0; m < a.data.GetCount(); ++m) {
                EXPECT_EQ(a.data.Item(m)->setNo, b.data.Item(m)->setNo);
                EXPECT_EQ(a.data.Item(m)->hasIntegral, b.data.Item(m)->hasIntegral);
                for (int r = 0; r < a.nSub; ++r)
                    for (int s = 0; s < a.nSpin; ++s) {
                        const _datapoints* x = a.data.Item(m)->Get_Set(r, s);
                        const _datapoints* y = b.data.Item(m)->Get_Set(r, s);
                        ASSERT_TRUE(x && y);
                        // The header states 401 lines and the last one of a block is not kept,
                        // which leaves 400. This holds for the damaged files too: a set is there
                        // with all its points or not at all.
                        EXPECT_EQ(x->x.size(), 400u);
                        EXPECT_TRUE(PropertyReadersSameBits(x->x, y->x)) << "set " << m << " cell " << r << "," << s;
                        EXPECT_TRUE(PropertyReadersSameBits(x->y, y->y));
                        EXPECT_TRUE(PropertyReadersSameBits(x->integral, y->integral));
                    }
            }
        }
    }
}

// Input that must not leave a half-filled page behind: Add_Property returns false, the model stays
// without pages and one message is given. The count of 2147483647 is the largest 32-bit int, so it
// must be checked against the file before it is used for a size or increased.
TEST(PropertyDoscar, BrokenFilesGiveNoPage)
{
    struct Case {
        const char* what;
        std::string text;
        bool message;
    };
    std::string binary;
    // As 37 is odd, the bytes run through all 256 values before they repeat, zero and control
    // bytes included, and the 600 bytes cover the whole set twice.
    for (int i = 0; i < 600; ++i) binary += char((i * 37 + 11) % 256);
    const std::string good = TotalOnlyDoscar(21);
    const Case cases[] = {
        {"empty", "", true},
        {"four lines", " 1\n 2\n 3\n 4\n", true},
        {"truncated total block", good.substr(0, good.size() / 2), true},
        {"non-numeric header", " 1\n x\n x\n CAR\n s\n abc def ghi jkl\n 1 2 3\n", true},
        {"huge count", " 1\n x\n x\n CAR\n s\n 10 -10 2147483647 0\n 1 2 3\n 2 3 4\n", true},
        {"binary", binary, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PropertyWorld w;
        const std::string path = w.dir.file("DOSCAR");
        WriteFile(path, c.text);
        EXPECT_FALSE(w.Model().Add_Property(path, wxArrayString(), FMT_VASP_DOSCAR));
        EXPECT_EQ(w.Model().PageCount(), 0);
        const auto messages = w.rec.ui.Messages();
        // Binary bytes are refused as the file is opened, before the reader sees them.
        if (c.text == binary) {
            // The text decides which message is expected. Binary input has to give the message of
            // the file opener with the path and cause, and the other cases the message of the
            // reader.
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_TRUE(messages[0].StartsWith("Can not open file for reading!\n" + path + ": the file holds binary content"))
                << messages[0];
        } else if (c.message) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_TRUE(messages[0].StartsWith(kPropertyReadersCorrupt)) << messages[0];
        } else
            EXPECT_TRUE(messages.empty());
    }
}

// A DOSCAR cut among its projected blocks keeps the total DOS and the atoms before the cut, as
// the whole file gives them, and says which atoms the pages hold: cut inside the block of atom 2,
// cut just before it, cut inside its last line.
TEST(PropertyDoscar, CutAmongTheAtomsKeepsTheAtomsBeforeAndSaysSo)
{
    const std::string text = ReadFile(PropertyReadersFixture("DOSCAR.spd.spin"));
    // The second projected block starts at the file's third header line.
    size_t second = 0;
    // The header text occurs once per block: total, atom 1, atom 2. Searching from second + 1
    // keeps a round from finding the same place again, so after three rounds the offset is where
    // the header of atom 2 begins.
    for (int i = 0; i < 3; ++i) second = text.find("  6.00000000  -8.00000000", second + 1);
    ASSERT_NE(second, std::string::npos);
    const struct {
        const char* what;
        std::string text;
        const char* says;
    } cases[] = {
        {"inside the block of atom 2", text.substr(0, second + 200), "the file ends inside the projected DOS of atom 2 of 2"},
        {"before the block of atom 2", text.substr(0, second), "the file ends after the projected DOS of atom 1 of 2"},
        {"inside its last line", text.substr(0, text.size() - 3), "the file ends inside a line after the projected DOS of atom 2"},
    };
    // The undamaged file, read once as reference. It has to outlive the loop, because `sound`
    // refers into a page that this model owns.
    PropertyWorld whole;
    ASSERT_TRUE(whole.Model().Add_Property(PropertyReadersFixture("DOSCAR.spd.spin"), wxArrayString(), FMT_VASP_DOSCAR));
    ASSERT_EQ(whole.Model().PageCount(), 2);
    const _ldospd& sound = *whole.Model().pages[1]->propData;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PropertyWorld w;
        const std::string path = w.dir.file("DOSCAR");
        WriteFile(path, c.text);
        kxPropertyModel& m = w.Model();
        ASSERT_TRUE(m.Add_Property(path, wxArrayString(), FMT_VASP_DOSCAR));
        const auto messages = w.rec.ui.Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].Contains(c.says)) << messages[0];
        // The label of the case picks the expected number of atoms, so renaming it changes what is
        // checked. Three characters less damage just the last line of atom 2's block, a line that
        // is not kept as a point, so both atoms remain.
        const size_t atoms = std::string(c.what) == "inside its last line" ? 2 : 1;
        EXPECT_TRUE(messages[0].EndsWith(atoms == 1 ? "the pages show the total DOS and atom 1 only."
                                                    : "the pages show the total DOS and atoms 1 to 2 only."))
            << messages[0];
        ASSERT_EQ(m.PageCount(), 2);
        const _ldospd& got = *m.pages[1]->propData;
        ASSERT_EQ(got.data.size(), atoms);
        const std::vector<wxString> soundNames = Names(sound.setNames);
        // The names of the kept atoms are the first ones of the whole file. For one atom that is
        // the range from begin() to begin() + 1.
        EXPECT_EQ(Names(got.setNames), std::vector<wxString>(soundNames.begin(), soundNames.begin() + long(atoms)));
        for (size_t a = 0; a < atoms; ++a)
            for (int r = 0; r < got.nSub; ++r)
                for (int s = 0; s < got.nSpin; ++s)
                    EXPECT_EQ(got.data.Item(a)->Get_Set(r, s)->x, sound.data.Item(a)->Get_Set(r, s)->x);
    }
}

// Writing one page gives a complete DOSCAR: a total block and one block per set of the page. The F
// page, second of three in its source, thus comes back as the second page of two. The total in the
// new file covers the two F atoms alone and is not the total of the source file.
TEST(PropertyDoscar, WrittenFileReadsBackAsThePage)
{
    PropertyWorld w;
    kxPropertyModel& m = w.Model();
    ASSERT_TRUE(m.Add_Property(PropertyReadersFixture("DOSCAR.lobster.spin"), wxArrayString(), FMT_VASP_DOSCAR));
    kxPropPage* fluorine = m.pages[1].get();
    const _ldospd& src = *fluorine->propData;
    const std::string out = w.dir.file("DOSCAR.save");
    ASSERT_TRUE(m.Write_Props(fluorine, out));

    kxPropertyModel back(&w.core, nullptr);
    ASSERT_TRUE(back.Add_Property(out, wxArrayString(), FMT_VASP_DOSCAR));
    EXPECT_TRUE(w.rec.ui.Messages().empty());
    ASSERT_EQ(back.PageCount(), 2);
    const _ldospd& total = *back.pages[0]->propData;
    const _ldospd& sets = *back.pages[1]->propData;
    EXPECT_EQ(Names(sets.setNames), (std::vector<wxString>{"F1", "F2"}));
    EXPECT_EQ(Names(sets.names2), Names(src.names2));
    EXPECT_DOUBLE_EQ(sets.fermi, src.fermi);
    ASSERT_EQ(total.nSpin, 2);
    // All sets of the page share one energy grid, so the length of one curve serves for the total
    // and for the projected blocks. The file read back must have as many points, although the
    // reader drops the last line of each block.
    const size_t n = src.data.Item(0)->Get_Set(0, 0)->x.size();  // every point
    for (int s = 0; s < 2; ++s) {
        const _datapoints* t = total.data.Item(0)->Get_Set(0, s);
        ASSERT_EQ(t->x.size(), n);
        for (size_t j = 0; j < n; ++j) {
            double sum = 0;  // both sets, all orbitals, this spin
            for (const dataset* set : src.data)
                for (int r = 0; r < src.nSub; ++r) sum += set->Get_Set(r, s)->x[j];
            EXPECT_NEAR(t->x[j], sum, 1e-5) << "spin " << s << " point " << j;
            EXPECT_NEAR(t->y[j], src.data.Item(0)->Get_Set(0, 0)->y[j], 1e-5);  // where the page had them
        }
    }
    for (size_t m2 = 0; m2 < 2; ++m2)
        for (int r = 0; r < src.nSub; ++r)
            for (int s = 0; s < 2; ++s) {
                // The projected values have to come back to 1e-9, while the total, which is a sum
                // made by the writer, is held to 1e-5 above.
                const auto& a = src.data.Item(m2)->Get_Set(r, s)->x;
                const auto& b = sets.data.Item(m2)->Get_Set(r, s)->x;
                PropertyReadersExpectNear(b, std::vector<double>(a.begin(), a.begin() + long(n)), 1e-9, "projected");
            }
}

// ---------------------------------------------------------------- COHP and COOP

TEST(PropertyCohp, FilesReadAsTheirCheckerReadsThem)
{
    // What a file must give: spins, points per curve, set labels and status text. `shift` is added
    // to the reference energies before they are compared. It is 9.75576 for the two LOBSTER files
    // and 0 for the COPL file, whose energies stay as the reference has them.
    struct Case {
        const char* file;
        int kind;
        int spins;
        size_t points;
        double shift;
        std::vector<wxString> labels;
        const char* warning;
    };
    const Case cases[] = {
        {"COHPCAR.lobster", FMT_LOBSTER_COHPCAR, 2, 301, 9.75576, {"Average", "No.1:Fe8->Fe7", "No.2:Fe8->Fe9"},
         "Warning: I think there are too less points in the COHPCAR for the choosen energy-range! Good luck with it."},
        {"COOPCAR.lobster", FMT_LOBSTER_COOPCAR, 1, 301, 9.75576, {"Average", "No.1:Fe8->Fe7", "No.2:Fe8->Fe9"},
         "Warning: I think there are too less points in the COOPCAR for the choosen energy-range! Good luck with it."},
        // (3.2 + 0.8) Ry * 13.60569 / 801 = 0.0679 eV per point
        {"COPL", FMT_LMTO_COHP, 1, 801, 0.0, {"Fe-1/Fe-1", "Fe-1/Fe-1"},
         "Warning: I think there are too less points in the COHP-file for the choosen energy-range! Good luck with "
         "it."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        PropertyWorld w;
        auto want = PropertyReadersReadExpect(PropertyReadersFixture(c.file) + ".expect");
        kxPropertyModel& m = w.Model();
        ASSERT_TRUE(m.Add_Property(PropertyReadersFixture(c.file), wxArrayString(), c.kind));
        ASSERT_EQ(m.PageCount(), 1);
        const kxPropPage& page = *m.pages[0];
        EXPECT_EQ(page.dataKind, c.kind);
        EXPECT_EQ(page.dataSubKind, PLOTCLASS_COHP);
        const _ldospd& b = *page.propData;
        EXPECT_EQ(Names(b.setNames), c.labels);
        EXPECT_EQ(b.nSpin, c.spins);
        // These pages have no orbitals, so nSub is 0, and the curves are read from row 0 with the
        // spin as column. Code that loops over rows has to allow for this.
        EXPECT_EQ(b.nSub, 0);
        EXPECT_DOUBLE_EQ(b.fermi, want["EFERMI"][0]);
        ASSERT_EQ(want["E"].size(), c.points);
        std::vector<double> energies = want["E"];
        // Moves the reference energies onto the scale of the page once, before the loop over the
        // sets, since all curves share the same energies.
        for (double& e : energies) e += c.shift;
        for (size_t j = 0; j < c.labels.size(); ++j) {
            const dataset* set = b.data.Item(j);
            EXPECT_TRUE(set->hasIntegral);
            EXPECT_EQ(set->setType, 1);
            for (int s = 0; s < c.spins; ++s) {
                // Set and spin, completed by the tag: "V 1 0" is the value curve of the second
                // label for the first spin and "I 1 0" its integral.
                const std::string key = std::to_string(j) + " " + std::to_string(s);
                const _datapoints* cell = set->Get_Set(0, s);
                PropertyReadersExpectNear(cell->y, energies, 1e-9, "energy " + key);
                PropertyReadersExpectNear(cell->x, want["V " + key], 1e-12, "value " + key);
                PropertyReadersExpectNear(cell->integral, want["I " + key], 1e-12, "integral " + key);
            }
        }
        EXPECT_EQ(m.statusText, c.warning);
        EXPECT_EQ(m.statusColour.r, 255);
    }
}

// Builds small COHPCARs in memory, with an empty path, to check two rules on the text: what is cut
// from a bond label, and which title makes the reader add the Fermi energy to the energies.
TEST(PropertyCohp, LabelsAndShiftMarker)
{
    struct Case {
        const char* title;
        const char* label;
        // The expected label. From "Fe1-Fe2-tr(1)" the whole ending goes. With a blank before the
        // bracket, as in "Co1-O2-tr (3.1 A)", the dash before "tr" stays. A leading bracket is
        // dropped, and a label without these parts is left as it is.
        const char* want;
        double energy;
    };
    // Fermi energy 2.5; the energy is shifted only when the title holds both phrases as written.
    const Case cases[] = {
        {"LOBSTER: the Fermi level lies at 0 eV", "Fe1-Fe2-tr(1)", "Fe1-Fe2", -0.5},
        {"LOBSTER only", "Co1-O2-tr (3.1 A)", "Co1-O2-", -3.0},
        {"lobster: the fermi level lies at 0 ev", "(Fe1(2.4)", "Fe1", -3.0},
        {"x", "Average", "Average", -3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PropertyWorld w;
        wxArrayString lines;
        lines.Add(c.title);
        // One bond, one spin, two points, the range from -3 to 3 and the Fermi energy 2.5. With
        // the marker in the title the first energy becomes -3.0 + 2.5 = -0.5, otherwise it stays
        // -3.0. The third case shows that letter case matters.
        lines.Add(" 1 1 2 -3.0 3.0 2.5");
        lines.Add(c.label);
        lines.Add("-3.0 0.1 0.2");
        lines.Add("3.0 0.3 0.4");
        // Stands for the empty line that reading a file gives after its last line.
        lines.Add("");
        kxPropertyModel& m = w.Model();
        ASSERT_TRUE(m.Add_Property(wxString(), lines, FMT_LOBSTER_COHPCAR));
        const _ldospd& b = *m.pages[0]->propData;
        EXPECT_EQ(b.setNames[0], c.want);
        EXPECT_DOUBLE_EQ(b.data.Item(0)->Get_Set(0, 0)->y[0], c.energy);
    }
}

TEST(PropertyCohp, BrokenFilesGiveNoPage)
{
    std::string binary;
    for (int i = 0; i < 900; ++i) binary += char((i * 53 + 7) % 256);
    // Two bonds, one spin and three points, followed by a label for each bond. A data line
    // therefore needs 1 + 2 * 1 * 2 = 5 numbers: the energy, then a value and an integral per bond
    // and spin. The short line below has 3, and its message names both numbers.
    const std::string head = "title\n 2 1 3 -1.0 1.0 0.0\nA\nB\n";
    const char* const counts = "the counts of line 2 (bonds, spins, points) do not fit the file.";
    // Name, text and expected reason of each case. The reason is compared word for word after the
    // path. It stays empty for the binary case, which is recognised by its text and checked
    // against the opener's message instead.
    const std::tuple<const char*, std::string, const char*> cases[] = {
        {"truncated", head + "-1.0 0.1 0.2 0.3 0.4\n0.0 0.1 0.2 0.3 0.4\n", "the file ends after 2 of the 3 energies line 2 states."},
        {"short data line", head + "-1.0 0.1 0.2 0.3 0.4\n0.0 0.1 0.2\n1.0 0.1 0.2 0.3 0.4\n",
         "the line of energy 2 holds 3 numbers where 5 are needed."},
        {"non-numeric counts", "title\n a b c d e f\nA\n", counts},
        {"too few fields", "title\n 1 1 1\nA\n0 0 0\n",
         "line 2 does not give the bonds, spins, points, energy range and Fermi energy."},
        {"huge count", "title\n 2000000000 2000000000 3 -1 1 0\nA\n", counts},
        {"binary", binary, ""},
    };
    for (const auto& [what, text, why] : cases) {
        SCOPED_TRACE(what);
        PropertyWorld w;
        const std::string path = w.dir.file("COHPCAR");
        WriteFile(path, text);
        EXPECT_FALSE(w.Model().Add_Property(path, wxArrayString(), FMT_LOBSTER_COHPCAR));
        EXPECT_EQ(w.Model().PageCount(), 0);
        // Binary bytes are refused as the file is opened, before the reader sees them.
        const std::vector<wxString> said = w.rec.ui.Messages();
        if (text == binary) {
            ASSERT_EQ(said.size(), 1u);
            EXPECT_TRUE(said[0].StartsWith("Can not open file for reading!\n" + path + ": the file holds binary content"))
                << said[0];
        } else {
            ASSERT_EQ(said.size(), 1u);
            EXPECT_EQ(said[0], kPropertyReadersCorrupt + "\n" + path + ": " + why) << said[0];
        }
    }
}

// Writes a page and reads it back as the same kind, for the LOBSTER and the LMTO writer. Labels,
// spins, energies, values and integrals have to survive, and the text must not depend on the
// locale.
TEST(PropertyCohp, WrittenFilesReadBackAsThePage)
{
    for (auto [file, kind] : {std::pair{"COHPCAR.lobster", int(FMT_LOBSTER_COHPCAR)}, std::pair{"COPL", int(FMT_LMTO_COHP)}}) {
        SCOPED_TRACE(file);
        PropertyWorld w;
        kxPropertyModel& m = w.Model();
        ASSERT_TRUE(m.Add_Property(PropertyReadersFixture(file), wxArrayString(), kind));
        _ldospd& src = *m.pages[0]->propData;
        // Changes the page in the model before it is written. The range read back is -5.5, so the
        // writer takes the range shown and not the yMin found in the data. The points themselves
        // are not cut to that range, as the equal curve lengths below show.
        src.yMinShown = -5.5;  // an edited range is what the file carries
        const std::string out = w.dir.file("saved");
        ASSERT_TRUE(m.Write_Props(m.pages[0].get(), out));
        const std::string text = ReadFile(out);
        // The first line of the written file. The title of the source is not repeated there.
        EXPECT_EQ(text.substr(0, 7), "ESCALE\n");
        EXPECT_EQ(text.find(','), std::string::npos);  // a decimal point in every locale

        kxPropertyModel back(&w.core, nullptr);
        ASSERT_TRUE(back.Add_Property(out, wxArrayString(), kind));
        const _ldospd& b = *back.pages[0]->propData;
        EXPECT_DOUBLE_EQ(b.yMin, -5.5);
        EXPECT_NEAR(b.fermi, src.fermi, 1e-5);
        EXPECT_EQ(Names(b.setNames), Names(src.setNames));
        ASSERT_EQ(b.nSpin, src.nSpin);
        for (size_t j = 0; j < src.data.GetCount(); ++j)
            for (int s = 0; s < src.nSpin; ++s) {
                const _datapoints* a = src.data.Item(j)->Get_Set(0, s);
                const _datapoints* r = b.data.Item(j)->Get_Set(0, s);
                ASSERT_EQ(r->x.size(), a->x.size());
                // The tolerance for energies grows with their size. An energy of 12.3 is written
                // as 1.230000e+01, which is off by up to 5e-6 after rounding, and 1e-6 * 12.3
                // allows for that where a fixed 1e-6 would not.
                for (size_t i = 0; i < a->x.size(); ++i) {
                    // "%e" keeps seven significant digits; the energies are not shifted twice
                    EXPECT_NEAR(r->y[i], a->y[i], 1e-6 * std::max(1.0, std::fabs(a->y[i])));
                    EXPECT_NEAR(r->x[i], a->x[i], 1e-6);
                    EXPECT_NEAR(r->integral[i], a->integral[i], 1e-6);
                }
            }
    }
}

// COOPCAR files can be read but not written. The page is refused with a message, before a file is
// created.
TEST(PropertyCohp, CoopPagesHaveNoWriter)
{
    PropertyWorld w;
    kxPropertyModel& m = w.Model();
    ASSERT_TRUE(m.Add_Property(PropertyReadersFixture("COOPCAR.lobster"), wxArrayString(), FMT_LOBSTER_COOPCAR));
    const std::string out = w.dir.file("saved");
    // The result is true although nothing was written. A caller that needs to know whether there
    // is a file has to look for it, or for a message.
    EXPECT_TRUE(m.Write_Props(m.pages[0].get(), out));
    EXPECT_EQ(w.rec.ui.Messages(), std::vector<wxString>{"Sorry, file type not yet supported!"});
    EXPECT_FALSE(wxFileExists(out));
}

// The way from a page to a file name, for each kind that has a writer: an empty name opens the
// save dialog with the title of the kind, a given name is used at once. Cancelling and failing to
// write both return true.
TEST(PropertyCohp, WritersAskForANameAndReportAFileTheyCannotWrite)
{
    struct Case {
        const char* file;
        int kind;
        const char* title;
        const char* defaultName;
    };
    const Case cases[] = {
        {"COHPCAR.lobster", FMT_LOBSTER_COHPCAR, "Save COHPCAR", "COHPCAR.save"},
        {"COPL", FMT_LMTO_COHP, "Save COPL", "COPL.save"},
        {"DOSCAR.lm.nonspin", FMT_VASP_DOSCAR, "Save DOSCAR", "DOSCAR.save"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        PropertyWorld w;
        kxPropertyModel& m = w.Model();
        ASSERT_TRUE(m.Add_Property(PropertyReadersFixture(c.file), wxArrayString(), c.kind));
        // Drops what reading the file may have recorded, so that the save dialog is the one entry
        // expected below.
        w.rec.ui.Clear();
        // No name: the dialog is asked; cancelled, nothing is written.
        EXPECT_TRUE(m.Write_Props(m.pages[0].get(), wxString()));
        ASSERT_EQ(w.rec.ui.entries.size(), 1u);
        EXPECT_EQ(w.rec.ui.entries[0].kind, kxRecorderUi::SAVE_FILE);
        EXPECT_EQ(w.rec.ui.entries[0].caption, c.title);
        // The chosen name is written.
        const std::string chosen = w.dir.file(c.defaultName);
        // Queues the answer for the next save dialog. The call before this one had no answer
        // waiting, and the recorder took that as cancelled.
        w.rec.ui.fileAnswers.push_back(chosen);
        EXPECT_TRUE(m.Write_Props(m.pages[0].get(), wxString()));
        EXPECT_TRUE(wxFileExists(chosen));
        // A folder that does not exist: the message naming the file and why, and true all the same.
        w.rec.ui.Clear();
        EXPECT_TRUE(m.Write_Props(m.pages[0].get(), w.dir.file("no/such/file")));
        EXPECT_EQ(w.rec.ui.Messages(), std::vector<wxString>{"Could not write \"" + w.dir.file("no/such/file") +
                                                             "\": the folder \"" + w.dir.file("no/such") +
                                                             "\" does not exist."});
    }
}

// ---------------------------------------------------------------- LMTO DOS

TEST(PropertyLmto, BinaryFilesWithEitherMarkerGiveTheSamePage)
{
    // The reference keeps the curves of the file end to end under the single tag "L": 2 classes, 3
    // orbitals, 2 spins and 201 points make 2412 numbers.
    const std::vector<double> written = PropertyReadersReadExpect(PropertyReadersFixture("DOS.lmto.expect"))["L"];
    ASSERT_EQ(written.size(), 2u * 3 * 2 * 201);
    // `kind` is what the caller asks for and `dataKind` what the page reports after reading. The
    // third case asks for the plain LMTO kind with READMODE_LMTO64 and has to end as the 64-bit
    // kind, just as if that had been asked for.
    struct Case {
        const char* file;
        int kind;
        int mode;
        int dataKind;
    };
    const Case cases[] = {
        {"DOS.lmto4", FMT_LMTO_DOS, 0, FMT_LMTO_DOS},
        {"DOS.lmto8", FMT_LMTO64_DOS, 0, FMT_LMTO64_DOS},
        {"DOS.lmto8", FMT_LMTO_DOS, READMODE_LMTO64, FMT_LMTO64_DOS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        PropertyWorld w;
        kxPropertyModel& m = w.Model();
        kxPropPage page;
        page.propKind = c.kind;
        ASSERT_TRUE(m.Import_Props(PropertyReadersFixture(c.file), &page, c.mode, wxArrayString()));
        EXPECT_EQ(page.dataKind, c.dataKind);
        EXPECT_EQ(page.dataSubKind, PLOTCLASS_DOS);
        const _ldospd& b = *page.propData;
        EXPECT_EQ(b.lmtoMode, 3);
        // The labels have a fixed width of four characters and keep their trailing blanks.
        EXPECT_EQ(Names(b.setNames), (std::vector<wxString>{"Fe1 ", "O2  "}));
        EXPECT_EQ(b.nSub, 3);
        EXPECT_EQ(b.nSpin, 2);
        EXPECT_DOUBLE_EQ(b.yMinShown, -1.0);
        EXPECT_DOUBLE_EQ(b.yMaxShown, 0.5);
        EXPECT_DOUBLE_EQ(b.fermi, -0.1);
        EXPECT_EQ(b.xMax, 100.0);
        // Faulty values (below -0.01 or above 10000) become 0, with one message.
        std::vector<double> want = written;
        // The two values planted outside the limits, which the page must show as 0. Index 5,
        // checked below, holds -0.005: negative but above the limit of -0.01, so it stays as it
        // is.
        want[7] = 0.0;
        want[11] = 0.0;
        EXPECT_DOUBLE_EQ(want[5], -0.005);
        // Runs through the reference in the order of the file: class, orbital, spin, then the
        // points. The last curve, with set 1, orbital 2 and spin 1, starts at (5 * 2 + 1) * 201 =
        // 2211 and ends at 2412.
        size_t at = 0;
        for (int set = 0; set < 2; ++set)
            for (int o = 0; o < 3; ++o)
                for (int s = 0; s < 2; ++s, at += 201) {
                    const _datapoints* cell = b.data.Item(size_t(set))->Get_Set(o, s);
                    PropertyReadersExpectNear(cell->x, std::vector<double>(want.begin() + long(at), want.begin() + long(at + 201)),
                               0.0, "curve");
                    EXPECT_EQ(cell->y.size(), 201u);
                }
        // Two values were replaced, yet one message is expected: it is given once per file and not
        // per value.
        EXPECT_EQ(w.rec.ui.Messages(), std::vector<wxString>{"Some Values were faulty! Set them to zero..."});
        // 1.5 Ry * 13.60569 / 201 points = 0.1015 eV per point
        EXPECT_EQ(m.statusText, "Warning: I think there are far too less points in the DOS-file for the choosen "
                                "energy-range! Use it on your own risk!");
    }
}

// Damages a good binary file in its length or its counts. The counts are 4-byte integers at fixed
// offsets, overwritten in place so that the rest of the file stays as it was. Each case must end
// in one message and no page.
TEST(PropertyLmto, BrokenBinaryFilesGiveTheMessageAndNoPage)
{
    const std::string whole = ReadFile(PropertyReadersFixture("DOS.lmto4"));
    std::string huge = whole;
    // With 4 bytes a value, 2^30 of them make 2^32 bytes, which is 0 in 32-bit arithmetic. A size
    // check worked out in an int would let this count pass.
    const int32_t many = 1 << 30;
    std::memcpy(&huge[16], &many, 4);  // the class count
    std::string negative = whole;
    const int32_t minus = -3;
    std::memcpy(&negative[28], &minus, 4);  // the point count
    // No class: no value to read, but the orbitals and spins are still listed for each curve slot.
    std::string noClass = whole;
    const int32_t none = 0;
    // With a class count of 0 the product of all counts is 0, however large the orbital and spin
    // counts at 20 and 24 are. Checking the product against the file size is not enough, so each
    // count has to be held to a limit as well.
    std::memcpy(&noClass[16], &none, 4);
    std::memcpy(&noClass[20], &many, 4);
    std::memcpy(&noClass[24], &many, 4);
    std::string binary;
    for (int i = 0; i < 300; ++i) binary += char((i * 91 + 5) % 256);
    const std::pair<const char*, std::string> cases[] = {
        {"ends in the header", whole.substr(0, 40)},
        {"ends in the labels", whole.substr(0, 66)},
        {"ends in the values", whole.substr(0, whole.size() - 9)},
        {"huge count", huge},
        {"negative count", negative},
        {"huge counts beside a count of 0", noClass},
        {"binary", binary},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        PropertyWorld w;
        const std::string path = w.dir.file("DOS");
        WriteFile(path, bytes);
        EXPECT_FALSE(w.Model().Add_Property(path, wxArrayString(), FMT_LMTO_DOS));
        EXPECT_EQ(w.Model().PageCount(), 0);
        // One message, naming the file and why it is refused.
        ASSERT_EQ(w.rec.ui.Messages().size(), 1u);
        // Here the binary case gets the reader's own message, unlike in the DOSCAR and COHPCAR
        // tests. This kind is binary by nature, so such bytes are not refused when the file is
        // opened.
        EXPECT_TRUE(w.rec.ui.Messages()[0].StartsWith(kPropertyReadersCorrupt + "\n" + path + ": ")) << w.rec.ui.Messages()[0];
    }
    PropertyWorld w;
    // A path that does not exist is reported in the same form as a damaged file, with the path and
    // a reason, and not with the message that the text kinds give.
    EXPECT_FALSE(w.Model().Add_Property(w.dir.file("missing"), wxArrayString(), FMT_LMTO_DOS));
    ASSERT_EQ(w.rec.ui.Messages().size(), 1u);
    EXPECT_TRUE(w.rec.ui.Messages()[0].StartsWith(kPropertyReadersCorrupt + "\n" + w.dir.file("missing") + ": "))
        << w.rec.ui.Messages()[0];
}

TEST(PropertyLmto, AsciiFiles)
{
    // NPTS 100 from -1 to 1 Ry: y = -1, -0.98, ..., 0.98 for every curve.
    std::ostringstream good;
    // Mode 7, then one class, one orbital, two spins, 100 points, the range from -1 to 1 and the
    // Fermi energy 0.2. Of the label line the first word is kept, so "Mn1 extra" becomes "Mn1".
    good << "7\n 1 1 2 100 -1.0 1.0 0.2\nMn1 extra\n";
    // One value a line, the 100 points of spin 0 before those of spin 1. The fourth value lies
    // above the limit of 10000 and has to come back as 0 with a message.
    for (int i = 0; i < 200; ++i) good << (i == 3 ? 20000.0 : 0.01 * i) << "\n";
    PropertyWorld w;
    const std::string path = w.dir.file("dos.asc");
    WriteFile(path, good.str());
    kxPropertyModel& m = w.Model();
    ASSERT_TRUE(m.Add_Property(path, wxArrayString(), FMT_LMTO_ADOS));
    const _ldospd& b = *m.pages[0]->propData;
    EXPECT_EQ(m.pages[0]->dataKind, FMT_LMTO_ADOS);
    EXPECT_EQ(b.lmtoMode, 7);
    EXPECT_EQ(Names(b.setNames), std::vector<wxString>{"Mn1"});
    for (int s = 0; s < 2; ++s) {
        const _datapoints* cell = b.data.Item(0)->Get_Set(0, s);
        ASSERT_EQ(cell->y.size(), 100u);
        EXPECT_DOUBLE_EQ(cell->y[0], -1.0);
        EXPECT_NEAR(cell->y[1], -0.98, 1e-12);
        EXPECT_NEAR(cell->y[99], 0.98, 1e-12);
        // The value of a point gives its place in the file away: point 50 of spin 1 is value 150
        // and so reads 1.5. Mixed-up spins or a shift by one point would show here.
        EXPECT_NEAR(cell->x[50], 0.01 * (100 * s + 50), 1e-12);
    }
    EXPECT_EQ(b.data.Item(0)->Get_Set(0, 0)->x[3], 0.0);
    EXPECT_EQ(w.rec.ui.Messages(), std::vector<wxString>{"Some Values were faulty! Set them to zero..."});

    const std::string text = good.str();
    // The counts of the second text are within an int one by one, but their product 100000 *
    // 100000 = 1e10 is beyond 32 bits.
    const std::pair<const char*, std::string> broken[] = {
        {"truncated", text.substr(0, text.size() / 2)},
        {"huge count", "7\n 100000 100000 2 100 -1 1 0\nA\n1\n"},
        {"no header", "7\n"},
    };
    for (const auto& [what, bytes] : broken) {
        SCOPED_TRACE(what);
        PropertyWorld v;
        WriteFile(v.dir.file("dos.asc"), bytes);
        EXPECT_FALSE(v.Model().Add_Property(v.dir.file("dos.asc"), wxArrayString(), FMT_LMTO_ADOS));
        ASSERT_EQ(v.rec.ui.Messages().size(), 1u);
        EXPECT_TRUE(v.rec.ui.Messages()[0].StartsWith(kPropertyReadersCorrupt + "\n" + v.dir.file("dos.asc") + ": "))
            << v.rec.ui.Messages()[0];
    }
}

// ---------------------------------------------------------------- DFTB+ and FPLO DOS

TEST(PropertyOtherDos, DftbAndFploFiles)
{
    // A text and the curve it must give. An empty `dos` marks a text that has to be refused, and
    // the energies and ranges of such a case are not looked at.
    struct Case {
        const char* what;
        int kind;
        const char* text;
        std::vector<double> energies;  // y of the curve (DFTB+ only)
        std::vector<double> dos;       // x of the curve
        double yMin, yMax, xMin, xMax;
    };
    // Cases of the two formats. In the second DFTB+ text the blank line does not end the data,
    // numbers after the second are ignored, and the two lines for -2.5, one with a tab and one
    // with a blank, leave one point between them.
    const Case cases[] = {
        // DFTB+: every line with two numbers is a point; a header of two words is none.
        {"dftb", FMT_DFTB_DOS, "Energy DOS\n-1.0 0.5\n0.0 2.0\n1.0 1.0\n", {-1, 0, 1}, {0.5, 2, 1}, -1, 1, 0.5, 2},
        {"dftb extra columns and blank lines", FMT_DFTB_DOS, "  3.5 0.3 9 9\n\n -2.5\t0.1\n -2.5 0.1\n",
         {3.5, -2.5}, {0.3, 0.1}, -2.5, 3.5, 0.1, 0.3},
        {"dftb without numbers", FMT_DFTB_DOS, "abc def\n1.0\n\x01 \xff\xfe\n", {}, {}, 0, 0, 0, 0},
        // FPLO: the lines after the header that are longer than 10 characters; no energy per point.
        {"fplo", FMT_FPLO_DOS, "# fplo dos\n  -1.0000  0.2500\n   0.0000  1.5000\n   1.0000  0.7500\n", {},
         {0.25, 1.5, 0.75}, -1, 1, 0.25, 1.5},
        {"fplo short line ends the data", FMT_FPLO_DOS,
         "# fplo dos\n  -1.0000  0.2500\n   0.0000  1.5000\nshort\n   1.0000  0.7500\n", {}, {0.25, 1.5}, -1, 0,
         0.25, 1.5},
        {"fplo header only", FMT_FPLO_DOS, "# fplo dos\n", {}, {}, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PropertyWorld w;
        const std::string path = w.dir.file("dos");
        WriteFile(path, c.text);
        kxPropertyModel& m = w.Model();
        if (c.dos.empty()) {
            // Nothing read is told, and no empty page stands for the file.
            EXPECT_FALSE(m.Add_Property(path, wxArrayString(), c.kind));
            EXPECT_EQ(m.PageCount(), 0);
            ASSERT_EQ(w.rec.ui.Messages().size(), 1u);
            EXPECT_TRUE(w.rec.ui.Messages()[0].EndsWith(": no property data could be read from it"));
            continue;
        }
        ASSERT_TRUE(m.Add_Property(path, wxArrayString(), c.kind));
        ASSERT_EQ(m.PageCount(), 1);
        EXPECT_EQ(m.pages[0]->dataKind, c.kind);
        EXPECT_EQ(m.pages[0]->dataSubKind, PLOTCLASS_DOS);
        const _ldospd& b = *m.pages[0]->propData;
        EXPECT_EQ(Names(b.setNames), std::vector<wxString>{c.kind == FMT_DFTB_DOS ? "DOS 1" : "DOS"});
        ASSERT_EQ(b.data.GetCount(), 1u);
        const _datapoints* curve = b.data.Item(0)->Get_Set(0, 0);
        EXPECT_EQ(curve->x, c.dos);
        // For FPLO the expected energies are empty: the curve has values but no y of its own. The
        // energies of the file show up in yMin and yMax instead, as -1 and 1 in the first FPLO
        // case.
        EXPECT_EQ(curve->y, c.energies);
        EXPECT_EQ(b.yMin, c.yMin);
        EXPECT_EQ(b.yMax, c.yMax);
        EXPECT_EQ(b.yMinShown, c.yMin);
        EXPECT_EQ(b.yMaxShown, c.yMax);
        EXPECT_EQ(b.xMin, c.xMin);
        EXPECT_EQ(b.xMax, c.xMax);
        EXPECT_EQ(b.fermi, 0.0);
        EXPECT_TRUE(w.rec.ui.Messages().empty());
    }
    // A DFTB+ line longer than the other DOS files' lines is still read.
    PropertyWorld w;
    const std::string path = w.dir.file("DOS.DAT");
    // The line has 10 + 1500 + 1 = 1511 characters. The number at its end is a third column and is
    // ignored, so one point with the value 4 is expected.
    WriteFile(path, "  2.0  4.0" + std::string(1500, ' ') + "7\n");
    ASSERT_TRUE(w.Model().Add_Property(path, wxArrayString(), FMT_DFTB_DOS));
    EXPECT_EQ(w.Model().pages[0]->propData->data.Item(0)->Get_Set(0, 0)->x, std::vector<double>{4.0});
}

// ---------------------------------------------------------------- import and pages

TEST(PropertyImport, KindsWithoutReaderAndUnreadableFiles)
{
    PropertyWorld w;
    kxPropertyModel& m = w.Model();
    // A kind without a reader is refused in silence, whereas a path that cannot be opened and the
    // two kinds in the loop below give one message each.
    EXPECT_FALSE(m.Add_Property(PropertyReadersFixture("COPL"), wxArrayString(), FMT_FPLO_BAND));
    EXPECT_TRUE(w.rec.ui.Messages().empty());
    EXPECT_FALSE(m.Add_Property(w.dir.file("missing"), wxArrayString(), FMT_VASP_DOSCAR));
    EXPECT_EQ(w.rec.ui.Messages().size(), 1u);
    EXPECT_EQ(m.PageCount(), 0);
    // Simple x-y and LMTO fat-band files are not read: they say so and give no page.
    for (int kind : {FMT_SIMPLE_XYZ, FMT_LMTO_FATBAND}) {
        w.rec.ui.Clear();
        EXPECT_FALSE(m.Add_Property(PropertyReadersFixture("COPL"), wxArrayString(), kind));
        ASSERT_EQ(w.rec.ui.Messages().size(), 1u);
        EXPECT_TRUE(w.rec.ui.Messages()[0].StartsWith("Nothing read"));
    }
    EXPECT_EQ(m.PageCount(), 0);
    // The model still holds no page after four refused calls. LastPageKind has an answer in that
    // state too, and it is none of the three kinds that were asked for last.
    EXPECT_EQ(m.LastPageKind(), FMT_FPLO_BAND);
}

// The size of the plot comes from the preferences of the page's class. The size set there counts
// if the group is in use and the number is above 0. Otherwise the defaults of 300 by 600 apply, as
// for 0 and -5 in the second case and for the unused group in the third.
TEST(PropertyImport, PlotSizeFromThePreferenceGroupOfTheKind)
{
    struct Case {
        int inUse, sizeX, sizeY;
        int wantX, wantY;
    };
    const Case cases[] = {{1, 500, 700, 500, 700}, {1, 0, -5, 300, 600}, {0, 500, 700, 300, 600}};
    for (const Case& c : cases) {
        PropertyWorld w;
        // The group is changed before the file is added, because the plot size is expected to be
        // in place as soon as Add_Property returns.
        preference* set = w.core.atomPrefs->prefsData->Return_Prefs(0);
        set->cohp_plot.inUse = c.inUse;
        set->cohp_plot.sizeX = c.sizeX;
        set->cohp_plot.sizeY = c.sizeY;
        set->dos_plot.inUse = 1;
        set->dos_plot.sizeX = 111;  // another group: not taken
        kxPropertyModel& m = w.Model();
        ASSERT_TRUE(m.Add_Property(PropertyReadersFixture("COPL"), wxArrayString(), FMT_LMTO_COHP));
        EXPECT_EQ(m.plotSizeX, c.wantX);
        EXPECT_EQ(m.plotSizeY, c.wantY);
    }
}

// Data that is already in memory becomes a page through the overload that takes a shared block. It
// needs no path and no reader, and the caller names the kind and the plot class itself.
TEST(PropertyImport, MemoryBlocksAreSharedByTheirPage)
{
    PropertyWorld w;
    kxPropertyModel& m = w.Model();
    auto block = std::make_shared<_ldospd>();
    block->nSets = 1;
    block->data.Append(new dataset(0, 1, 1));
    kxPropPage* page = m.Add_Property("RDF", block, FMT_RDF, PLOTCLASS_XY);
    // Compares the pointers: the page refers to the caller's block and not to a copy, so a later
    // change to the block is seen by both.
    EXPECT_EQ(page->propData, block);
    EXPECT_EQ(page->dataKind, FMT_RDF);
    EXPECT_EQ(page->dataSubKind, PLOTCLASS_XY);
    // The page counts as loaded from the start, since its data came with the call.
    EXPECT_TRUE(page->loaded);
    EXPECT_EQ(m.PageCount(), 1);
    EXPECT_EQ(m.LastPageKind(), FMT_RDF);
}
