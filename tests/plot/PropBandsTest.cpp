// Band-structure files read into pages. The EIGENVAL, PROCAR and fat-band fixtures are pymatgen's
// test files, and their expected values come from pymatgen's readers
// (tests/data/plot/bands/make_band_fixtures.py); the small files of the other programs are made
// here and their values worked out by hand.
#include "plot/PropertyWorld.h"

#include "document/Korvix_molecule.h"
#include "model/BandPath.h"
#include "model/kvo_cryst.h"
#include "model/mol.h"

#include <gtest/gtest.h>

#include <cmath>
#include <locale>
#include <map>
#include <sstream>

namespace {

const wxString kPropBandsCorrupt = "Corrupt File?\nAborting!";

std::string Bands(const std::string& name) { return TestData("plot/bands/" + name); }
std::string Procars(const std::string& name) { return TestData("plot/procar/" + name); }

// The records of an expect file by their key: the tag and as many further words as make up the
// key of that tag ("B spin band", "P column", "F k band ion").
std::map<std::string, std::vector<double>> PropBandsReadExpect(const std::string& path, std::vector<std::string>* texts = nullptr)
{
    const std::map<std::string, int> keyWords = {{"B", 3}, {"P", 2}, {"F", 4}, {"FK", 3}};
    std::map<std::string, std::vector<double>> out;
    std::istringstream in(ReadFile(path));
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("N ", 0) == 0) {
            if (texts) texts->push_back(line.substr(2));
            continue;
        }
        std::istringstream words(line);
        words.imbue(std::locale::classic());
        std::string key, w;
        const std::string tag = line.substr(0, line.find(' '));
        const int n = keyWords.count(tag) ? keyWords.at(tag) : 1;
        for (int i = 0; i < n && words >> w; ++i) key += (i ? " " : "") + w;
        std::vector<double> values;
        double v;
        while (words >> v) values.push_back(v);
        out[key] = values;
    }
    return out;
}

// Band b of spin s over every segment of the page, in order. With `file` (the file's energies of
// that band), a segment's first point that only repeats the end of the one before where the file
// goes on to another point is the reader's copy of a corner (so that the curve runs on), and is
// left out; a point the file repeats itself (a line-mode path) stays.
std::vector<double> Concatenated(const _ldospd& block, int b, int s, const std::vector<double>* file = nullptr)
{
    std::vector<double> all;
    for (size_t c = 0; c < block.data.size(); ++c) {
        const _datapoints* r = block.data.Item(c)->Get_Set(b, s);
        size_t from = 0;
        if (file && !all.empty() && !r->y.empty() && r->y.front() == all.back() &&
            (all.size() >= file->size() || (*file)[all.size()] != r->y.front()))
            from = 1;
        all.insert(all.end(), r->y.begin() + long(from), r->y.end());
    }
    return all;
}

// The page read from `text` written as `name` in the world's folder (with `beside` files).
kxPropPage* PropBandsReadText(PropertyWorld& w, int kind, const std::string& name, const std::string& text,
                     const std::map<std::string, std::string>& beside = {})
{
    for (const auto& f : beside) WriteFile(w.dir.file(f.first), f.second);
    WriteFile(w.dir.file(name), text);
    kxPropertyModel& m = w.Model();
    const int before = m.PageCount();
    if (!m.Add_Property(w.dir.file(name), wxArrayString(), kind)) return nullptr;
    return m.PageCount() > before ? m.pages.back().get() : nullptr;
}

std::string Eigenval(int spins, int bands, const std::vector<std::vector<double>>& points)
{
    std::ostringstream o;
    o.imbue(std::locale::classic());
    o << "    2    2    1    " << spins << "\n  line2\n  line3\n  CAR\n  test\n     8 " << points.size() << " "
      << bands << "\n\n";
    int k = 0;
    for (const auto& p : points) {
        o << "  " << p[0] << " " << p[1] << " " << p[2] << " 0.1\n";
        for (int b = 0; b < bands; ++b) {
            o << "  " << b + 1;
            for (int s = 0; s < spins; ++s) o << "  " << (k * 10 + b + s * 0.5);
            o << "  1.0\n";
        }
        o << "\n";
        ++k;
    }
    return o.str();
}

}  // namespace

// ---------------------------------------------------------------- VASP EIGENVAL

TEST(PropertyBands, EigenvalFilesEqualPymatgenBandByBand)
{
    struct Case {
        const char* file;
        int spins, bands, kpoints;
    };
    // pymatgen's EIGENVAL lists 122 weighted points of the self-consistent grid before a path of
    // 193 points of weight 0: the path alone is drawn.
    for (const Case& c : {Case{"EIGENVAL", 1, 12, 193}, Case{"EIGENVAL.ispin2", 2, 840, 1}}) {
        SCOPED_TRACE(c.file);
        PropertyWorld w;
        auto want = PropBandsReadExpect(Bands(std::string(c.file) + ".expect"));
        kxPropertyModel& m = w.Model();
        ASSERT_TRUE(m.Add_Property(Bands(c.file), wxArrayString(), FMT_VASP_EIGENVAL));
        EXPECT_TRUE(w.rec.ui.Messages().empty());
        const kxPropPage& page = *m.pages[0];
        EXPECT_EQ(page.dataKind, FMT_VASP_EIGENVAL);
        EXPECT_EQ(page.dataSubKind, PLOTCLASS_BAND);
        const _ldospd& b = *page.propData;
        EXPECT_EQ(b.nSub, c.bands);
        EXPECT_EQ(b.nSpin, c.spins);
        EXPECT_EQ(b.xMin, 0);
        EXPECT_EQ(b.xMax, c.kpoints);
        EXPECT_EQ(b.yMinShown, -10);
        EXPECT_EQ(b.yMaxShown, 10);
        EXPECT_EQ(int(b.setNames.size()), b.nSets);
        for (int s = 0; s < c.spins; ++s)
            for (int band = 0; band < c.bands; ++band) {
                const std::vector<double>& e = want["B " + std::to_string(s) + " " + std::to_string(band)];
                ASSERT_EQ(Concatenated(b, band, s, &e), e) << "band " << band << " spin " << s;
            }
        // Every segment's path coordinate starts at 0.
        for (size_t c2 = 0; c2 < size_t(b.nSets); ++c2) EXPECT_EQ(b.data.Item(c2)->Get_Set(0, 0)->x.front(), 0.0);
    }
}

TEST(PropertyBands, LineModeFileTakesItsSegmentNamesFromKpoints)
{
    PropertyWorld w;
    std::vector<std::string> names;
    auto want = PropBandsReadExpect(Bands("EIGENVAL.band.expect"), &names);
    kxPropertyModel& m = w.Model();
    ASSERT_TRUE(m.Add_Property(Bands("EIGENVAL.band"), wxArrayString(), FMT_VASP_EIGENVAL));
    const _ldospd& b = *m.pages[0]->propData;
    // "\Gamma" is kept whole; each name is its two labels, each followed by a blank.
    ASSERT_EQ(names.size(), 2u);
    std::vector<wxString> expected;
    for (const std::string& n : names) expected.push_back(wxString::FromUTF8(n + " "));
    EXPECT_EQ(Names(b.setNames), expected);
    ASSERT_EQ(b.nSets, 2);
    EXPECT_EQ(Names(m.kLabels), (std::vector<wxString>{"\\Gamma", "M", "M", "K"}));
    for (int band = 0; band < b.nSub; ++band) ASSERT_EQ(Concatenated(b, band, 0), want["B 0 " + std::to_string(band)]);
    // Both segments start at 0 and grow with the distance between the k-points.
    const _datapoints* first = b.data.Item(0)->Get_Set(0, 0);
    const _datapoints* second = b.data.Item(1)->Get_Set(0, 0);
    ASSERT_TRUE(first && second && !first->x.empty() && !second->x.empty());
    EXPECT_EQ(first->x.front(), 0.0);
    EXPECT_NEAR(first->x.back(), 0.5, 1e-6);
    EXPECT_EQ(second->x.front(), 0.0);
    EXPECT_NEAR(second->x.back(), std::hypot(0.5 - 1.0 / 3, 1.0 / 3), 1e-6);

    // The page of a crystal document runs through its reciprocal cell instead: for a cube of
    // 5 Angstrom each coordinate step of 1 is 2 pi / 5 long.
    KorvixMolecule doc(&w.core);
    mol* crystal = doc.Init_Molec(new mol);
    doc.mols.Append(crystal);
    crystal->cell = std::make_shared<cryst>();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) crystal->cell->boxVec[i][j] = i == j ? 5 : 0;
    kxPropertyModel inCrystal(&w.core, &doc);
    ASSERT_TRUE(inCrystal.Add_Property(Bands("EIGENVAL.band"), wxArrayString(), FMT_VASP_EIGENVAL));
    const _ldospd& c = *inCrystal.pages[0]->propData;
    ASSERT_EQ(c.nSets, 2);
    const double unit = 2 * M_PI / 5;
    EXPECT_NEAR(c.data.Item(0)->Get_Set(0, 0)->x.back(), 0.5 * unit, 1e-6);
    EXPECT_NEAR(c.data.Item(1)->Get_Set(0, 0)->x.back(), std::hypot(0.5 - 1.0 / 3, 1.0 / 3) * unit, 1e-6);
}

TEST(PropertyBands, HandMadeEigenvalCases)
{
    const std::string gxm = "kpoints\n3\nLine-mode\nreciprocal\n 0.0 0.0 0.0 ! G\n 0.5 0.0 0.0 ! X\n\n"
                            " 0.5 0.0 0.0 ! X\n 0.5 0.5 0.0 ! M\n";
    struct Case {
        const char* what;
        std::string text;
        std::string kpoints;  // written beside the file when not empty
        std::vector<wxString> names;
        std::vector<size_t> points;  // per data set, of band 0
        double length = -1;          // of the whole path when not negative (coordinates as written)
    };
    const Case cases[] = {
        {"G X M path with KPOINTS", Eigenval(1, 2, {{0, 0, 0}, {0.25, 0, 0}, {0.5, 0, 0}, {0.5, 0, 0}, {0.5, 0.5, 0}}), gxm,
         {"G X ", "X M "}, {3, 2}},
        // Without KPOINTS the built-in table: (0.5, 0.5, 0) is L, (0, 0, -0.5) is Z by its absolute
        // values. L is written once: it also starts the next segment, whose first step keeps its length.
        {"built-in table", Eigenval(1, 1, {{0, 0, 0}, {0.1, 0.1, 0}, {0.5, 0.5, 0}, {0.3, 0.1, 0}, {0, 0, -0.5}}), "",
         {"G L ", "L Z "}, {3, 3}, std::hypot(0.5, 0.5) + std::hypot(0.2, 0.4) + std::hypot(0.3, 0.1, 0.5)},
        {"one unlabelled k-point", Eigenval(1, 1, {{0.1, 0.2, 0.3}}), "", {"1 2 "}, {1}},
        {"(0.25, 0, 0) inside ends a segment with K", Eigenval(1, 1, {{0.1, 0, 0}, {0.25, 0, 0}, {0.3, 0, 0}}), "",
         {"1 K ", "K 2 "}, {2, 2}, 0.2},
        // An explicit list names its corners after the weights, with or without the mark. X is
        // followed by another corner: a jump to M, no step between them; R is written once and
        // starts the last segment as well.
        {"explicit list with labels after the weights",
         Eigenval(1, 1, {{0, 0, 0}, {0.25, 0, 0}, {0.5, 0, 0}, {0.5, 0.5, 0}, {0.5, 0.5, 0.5}, {0.4, 0.4, 0.4}}),
         "explicit\n6\nReciprocal\n 0 0 0 1 \\Gamma\n 0.25 0 0 1\n 0.5 0 0 1 ! X\n 0.5 0.5 0 1 !M\n"
         " 0.5 0.5 0.5 1 R\n 0.4 0.4 0.4 1\n",
         {"\\Gamma X ", "M R ", "R 2 "}, {3, 2, 2}, 0.5 + 0.5 + std::sqrt(3 * 0.01)},
        // A point written with a minus in KPOINTS never matches (only the file's point is made absolute).
        {"negative KPOINTS point", Eigenval(1, 1, {{0.1, 0, 0}, {0.5, 0, 0}, {0.6, 0, 0}}),
         "k\n2\nLine\nrec\n -0.5 0.0 0.0 ! X\n 0.7 0.0 0.0 ! Q\n", {"1 2 "}, {3}},
        // A line-mode file without labels is one segment; the sets prepared for the repeats stay empty.
        {"repeats without labels", Eigenval(1, 1, {{0.1, 0, 0}, {0.2, 0, 0}, {0.2, 0, 0}, {0.3, 0, 0}}), "",
         {"1 2 "}, {4, 0}},
        {"label words kept whole", Eigenval(1, 1, {{0, 0, 0}, {0.1, 0, 0}, {0.5, 0, 0}}),
         "k\n2\nLine\nrec\n 0.0 0.0 0.0 ! GAMMA\n 0.5 0.0 0.0 ! X_1\n", {"GAMMA X_1 "}, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PropertyWorld w;
        std::map<std::string, std::string> beside;
        if (!c.kpoints.empty()) beside["KPOINTS"] = c.kpoints;
        kxPropPage* page = PropBandsReadText(w, FMT_VASP_EIGENVAL, "EIGENVAL", c.text, beside);
        ASSERT_NE(page, nullptr);
        const _ldospd& b = *page->propData;
        EXPECT_EQ(Names(b.setNames), c.names);
        EXPECT_EQ(b.nSets, int(c.names.size()));
        ASSERT_EQ(b.data.size(), c.points.size());
        double length = 0;
        for (size_t i = 0; i < c.points.size(); ++i) {
            const _datapoints* r = b.data.Item(i)->Get_Set(0, 0);
            EXPECT_EQ(r->y.size(), c.points[i]);
            if (!r->x.empty()) length += r->x.back();
        }
        if (c.length >= 0) {
            EXPECT_NEAR(length, c.length, 1e-9);
        }
        EXPECT_TRUE(w.rec.ui.Messages().empty());
    }
}

TEST(PropertyBands, SpinColumnsAndBandLinesWithOccupations)
{
    PropertyWorld w;
    kxPropPage* page = PropBandsReadText(w, FMT_VASP_EIGENVAL, "EIGENVAL", Eigenval(2, 2, {{0.1, 0, 0}, {0.2, 0, 0}}));
    ASSERT_NE(page, nullptr);
    const _ldospd& b = *page->propData;
    ASSERT_EQ(b.nSpin, 2);
    EXPECT_EQ(b.data.Item(0)->Get_Set(1, 0)->y, (std::vector<double>{1, 11}));
    EXPECT_EQ(b.data.Item(0)->Get_Set(1, 1)->y, (std::vector<double>{1.5, 11.5}));
    EXPECT_NEAR(b.data.Item(0)->Get_Set(1, 1)->x[1], 0.1, 1e-12);
}

TEST(PropertyBands, BrokenEigenvalFiles)
{
    struct Case {
        const char* what;
        std::string text;
        bool loaded;
    };
    const std::string good = Eigenval(1, 2, {{0, 0, 0}, {0.5, 0, 0}});
    const Case cases[] = {
        {"fewer than seven lines", "    2    2    1    1\n  a\n  b\n  CAR\n", false},
        {"empty first line", "\n" + good.substr(good.find('\n') + 1), false},
        {"band count beyond the file", "    2    2    1    1\n a\n b\n c\n d\n  8 1 900000000\n\n 0 0 0 1\n", false},
        // The counts of the header are what the file must hold: a cut or a wrong line is told.
        {"truncated in a band list", good.substr(0, good.size() - 12), false},
        {"cut inside its last number", good.substr(0, good.size() - 3), false},
        {"non-numeric energies", "    2    2    1    1\n a\n b\n c\n d\n  8 1 2\n\n x y z\n 1 abc\n 2 -\n", false},
        {"spin count not 1 or 2", "    2    2    1    0\n a\n b\n c\n d\n  8 1 1\n\n 0 0 0 1\n 1 -5\n", false},
        {"binary", std::string("\x01\x02\xff\xfe\n\0\0\x7f", 8) + std::string(300, '\xfa'), false},
        // Text after the last k-point is no part of the file: the bands are kept, the line told.
        {"a junk line after the whole file", good + "\n  some note left here\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PropertyWorld w;
        kxPropPage* page = PropBandsReadText(w, FMT_VASP_EIGENVAL, "EIGENVAL", c.text);
        EXPECT_EQ(page != nullptr, c.loaded);
        if (c.loaded) {
            ASSERT_EQ(w.rec.ui.Messages().size(), 1u);
            EXPECT_TRUE(w.rec.ui.Messages()[0].StartsWith("Line 17 follows the 2 k-points the header states"))
                << w.rec.ui.Messages()[0];
            // The page is the whole file's.
            PropertyWorld v;
            kxPropPage* sound = PropBandsReadText(v, FMT_VASP_EIGENVAL, "EIGENVAL", good);
            ASSERT_TRUE(sound);
            for (int b = 0; b < 2; ++b) EXPECT_EQ(Concatenated(*page->propData, b, 0), Concatenated(*sound->propData, b, 0));
        }
        // Binary bytes are refused as the file is opened, before the reader sees them.
        if (!c.loaded && std::string(c.what) == "binary") {
            ASSERT_EQ(w.rec.ui.Messages().size(), 1u);
            EXPECT_TRUE(w.rec.ui.Messages()[0].Contains(": the file holds binary content")) << w.rec.ui.Messages()[0];
        } else if (!c.loaded) {
            ASSERT_EQ(w.rec.ui.Messages().size(), 1u);
            EXPECT_TRUE(w.rec.ui.Messages()[0].StartsWith(kPropBandsCorrupt)) << w.rec.ui.Messages()[0];
        }
    }
}

TEST(PropertyBands, SpecialPointsOfTheBuiltInTable)
{
    struct Case {
        double x, y, z, t;
        const char* label;
    };
    const Case cases[] = {
        {0, 0, 0, 1e-4, "G"},     {0.5, 0, 0, 1e-4, "X"},      {0.5, 0.5, 0, 1e-4, "L"},  {-1.0 / 3, 1.0 / 3, 0, 1e-4, "K"},
        {0, 0, -0.5, 1e-4, "Z"},  {0.25, 0.25, 0.25, 1e-4, "P"}, {0, 0.75, 0, 1e-4, "Q"}, {0.50005, 0, 0, 1e-4, "X"},
        {0.50005, 0, 0, 1e-5, ""}, {0.3, 0.1, 0, 1e-4, ""},
    };
    PropertyWorld w;
    for (const Case& c : cases) EXPECT_EQ(w.Model().Find_SpecialPoint(c.x, c.y, c.z, c.t), c.label) << c.x << " " << c.t;
}

// The special points of a crystal's own lattice, found in whatever setting its cell is given:
// the standard primitive cells (a point of the fcc zone such as (0.5, 0, 0) is L there, not the
// X of the built-in table), a conventional cubic cell, a hexagonal cell with its axes at 120 or
// at 60 degrees (K is (1/3, 1/3, 0) in one and (2/3, 1/3, 0) in the other), and a tetragonal cell,
// whose points no table names.
TEST(PropertyBands, SpecialPointsOfTheCrystalsOwnLattice)
{
    using Cell = std::array<std::array<double, 3>, 3>;
    const double a = 5.43, h = std::sqrt(3.0) / 2;
    struct Case {
        const char* what;
        Cell cell;
        kxLatticeTable::Kind kind;
        std::vector<std::pair<std::array<double, 3>, const char*>> points;
    };
    const Case cases[] = {
        {"fcc primitive",
         {{{0, a / 2, a / 2}, {a / 2, 0, a / 2}, {a / 2, a / 2, 0}}},
         kxLatticeTable::FACE_CENTRED_CUBIC,
         {{{0, 0, 0}, "G"}, {{0.5, 0, 0.5}, "X"}, {{0.5, 0, 0}, "L"}, {{0.5, 0.5, 0.5}, "L"}, {{0.5, 0.25, 0.75}, "W"},
          {{0.375, 0.375, 0.75}, "K"}, {{0.625, 0.25, 0.625}, "U"}, {{-0.375, -0.375, -0.75}, "K"}, {{0.25, 0, 0}, ""}}},
        {"fcc, another primitive cell",
         {{{a / 2, a / 2, 0}, {0, a / 2, a / 2}, {a / 2, 0, a / 2}}},
         kxLatticeTable::FACE_CENTRED_CUBIC,
         {{{0.5, 0.5, 0}, "X"}, {{0.5, 0.5, 0.5}, "L"}, {{0.3, 0.1, 0}, ""}}},
        {"bcc primitive",
         {{{-a / 2, a / 2, a / 2}, {a / 2, -a / 2, a / 2}, {a / 2, a / 2, -a / 2}}},
         kxLatticeTable::BODY_CENTRED_CUBIC,
         {{{0.5, -0.5, 0.5}, "H"}, {{0, 0, 0.5}, "N"}, {{0.25, 0.25, 0.25}, "P"}}},
        {"simple cubic",
         {{{a, 0, 0}, {0, a, 0}, {0, 0, a}}},
         kxLatticeTable::SIMPLE_CUBIC,
         {{{0, 0.5, 0}, "X"}, {{0.5, 0.5, 0}, "M"}, {{0.5, 0.5, 0.5}, "R"}, {{0.25, 0, 0}, ""}}},
        {"hexagonal, 120 degrees",
         {{{3, 0, 0}, {-1.5, 3 * h, 0}, {0, 0, 5}}},
         kxLatticeTable::HEXAGONAL,
         {{{0.5, 0, 0}, "M"}, {{0, 0.5, 0}, "M"}, {{1.0 / 3, 1.0 / 3, 0}, "K"}, {{0, 0, 0.5}, "A"},
          {{1.0 / 3, 1.0 / 3, 0.5}, "H"}, {{0.5, 0, -0.5}, "L"}, {{0.25, 0, 0}, ""}}},
        {"hexagonal, 60 degrees",
         {{{3, 0, 0}, {1.5, 3 * h, 0}, {0, 0, 5}}},
         kxLatticeTable::HEXAGONAL,
         {{{0.5, 0, 0}, "M"}, {{2.0 / 3, 1.0 / 3, 0}, "K"}, {{1.0 / 3, 1.0 / 3, 0}, ""}}},
        {"tetragonal", {{{4, 0, 0}, {0, 4, 0}, {0, 0, 6}}}, kxLatticeTable::NONE, {{{0.5, 0, 0}, ""}, {{0, 0, 0}, ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kxLatticeTable lattice;
        EXPECT_EQ(kxLatticeOf(c.cell, &lattice), c.kind != kxLatticeTable::NONE);
        EXPECT_EQ(lattice.kind, c.kind);
        for (const auto& [f, label] : c.points)
            EXPECT_EQ(kxLatticeSpecialPoint(lattice, f[0], f[1], f[2], 1e-5), label) << f[0] << " " << f[1] << " " << f[2];
    }
    // A flat cell is no lattice.
    kxLatticeTable flat;
    EXPECT_FALSE(kxLatticeOf({{{1, 0, 0}, {2, 0, 0}, {0, 0, 1}}}, &flat));
}

// ---------------------------------------------------------------- PROCAR

TEST(PropertyProcar, ProjectionsEqualPymatgenColumnByColumn)
{
    struct Case {
        const char* file;
        size_t kpoints, bands, ions, columns;
    };
    const Case cases[] = {
        {"PROCAR", 18, 49, 8, 9},
        {"PROCAR.simple", 10, 10, 3, 3},
        {"PROCAR.new_format_5.4.4", 13, 20, 4, 9},
        {"PROCAR.phase", 60, 12, 3, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto want = PropBandsReadExpect(Procars(std::string(c.file) + ".expect"));
        std::vector<_PROCAR_VASP_KPOINT> kps;
        ASSERT_TRUE(kxReadProcar(Procars(c.file), kps));
        ASSERT_EQ(kps.size(), c.kpoints);
        std::vector<double> sum(c.columns, 0), weighted(c.columns, 0);
        size_t index = 0;
        for (size_t k = 0; k < kps.size(); ++k) {
            EXPECT_EQ(kps[k].kIndex, int(k + 1));
            ASSERT_EQ(kps[k].bands.size(), c.bands);
            for (size_t b = 0; b < c.bands; ++b) {
                const _vband& band = kps[k].bands[b];
                EXPECT_EQ(band.bandNo, int(b + 1));
                ASSERT_EQ(band.Ions(), c.ions);
                for (size_t ion = 0; ion < c.ions; ++ion, ++index) {
                    EXPECT_EQ(band.IonNo(ion), int(ion + 1));
                    double columnSum = 0;
                    for (size_t col = 0; col < c.columns; ++col) {
                        const double v = band.Proj(int(col + 1), ion);
                        sum[col] += v;
                        weighted[col] += v * double(index % 97 + 1);
                        columnSum += v;
                    }
                    // The file's total column is the sum of its orbital columns, each rounded.
                    if (c.columns == 9) { EXPECT_NEAR(band.Proj(0, ion), columnSum, 9 * 0.0005); }
                    const auto whole = want.find("F " + std::to_string(k) + " " + std::to_string(b) + " " + std::to_string(ion));
                    if (whole != want.end()) {
                        for (size_t col = 0; col < c.columns; ++col)
                            EXPECT_NEAR(band.Proj(int(col + 1), ion), whole->second[col], 5e-7);
                    }
                }
            }
        }
        for (size_t col = 0; col < c.columns; ++col) {
            const std::vector<double>& p = want["P " + std::to_string(col)];
            ASSERT_EQ(p.size(), 2u);
            EXPECT_NEAR(sum[col], p[0], 1e-4) << "column " << col;
            EXPECT_NEAR(weighted[col], p[1], 1e-2) << "column " << col;
        }
    }
}

TEST(PropertyProcar, RecordsOfTheFileAsWritten)
{
    std::vector<_PROCAR_VASP_KPOINT> kps;
    ASSERT_TRUE(kxReadProcar(Procars("PROCAR"), kps));
    const _vband& band = kps[0].bands[0];
    EXPECT_DOUBLE_EQ(band.energy, -51.69067761);
    EXPECT_EQ(band.occupation, 1);
    EXPECT_DOUBLE_EQ(kps[0].kVec.x, 0.08333333);
    // Signs that run the coordinates together.
    kps.clear();
    ASSERT_TRUE(kxReadProcar(Procars("PROCAR.new_format_5.4.4"), kps));
    EXPECT_DOUBLE_EQ(kps[1].kVec.x, 0.25);
    EXPECT_EQ(kps[1].kVec.y, 0.0);
    EXPECT_DOUBLE_EQ(kps[5].kVec.x, -0.25);
    EXPECT_DOUBLE_EQ(kps[5].kVec.y, 0.25);
    // "s p d tot": the fourth column is the total, also kept as px.
    kps.clear();
    ASSERT_TRUE(kxReadProcar(Procars("PROCAR.simple"), kps));
    const _vband& simple = kps[0].bands[0];
    EXPECT_FLOAT_EQ(simple.Proj(0, 2), 0.741f);
    EXPECT_FLOAT_EQ(simple.Value(_vband::kPx, 2), 0.741f);
    EXPECT_FLOAT_EQ(simple.Value(_vband::kS, 2), 0.741f);
}

TEST(PropertyProcar, BrokenFilesStopAtTheirEnd)
{
    const std::string head = "PROCAR lm decomposed\n# of k-points:  2   # of bands:  2   # of ions:  2\n\n";
    const std::string band = "band   1 # energy  -5.0 # occ.  1.0\n\nion s py pz px tot\n"
                             "  1  0.1  0.2  0.0  0.0  0.3\n  2  0.4  0.0  0.0  0.1  0.5\n";
    struct Case {
        const char* what;
        std::string text;
        size_t kpoints;
        size_t bandsOfLast;
    };
    const Case cases[] = {
        {"whole", head + " k-point 1 : 0 0 0 weight = 1\n\n" + band + band + " k-point 2 : 0.5 0 0\n" + band + band, 2, 2},
        {"ends in a band", head + " k-point 1 : 0 0 0\n" + band + "band 2 # energy -1 # occ. 0\n\nion\n  1 0.5", 1, 2},
        {"no second k-point", head + " k-point 1 : 0 0 0\n" + band + band, 1, 2},
        {"no k-point at all", head + "nothing here\n", 0, 0},
        {"huge counts", "P\n# of k-points: 2000000000 # of bands: 2000000000 # of ions: 2000000000\n\n k-point 1 : 0 0 0\n" + band, 1, 1},
        {"non-numeric", head + " k-point x : a b c\nband x # energy y # occ. z\n\n\n  a b c\n  d e\n", 1, 1},
        {"binary", std::string("\xff\xfe\x01\n\0\0", 6) + std::string(5000, '\x80'), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        WriteFile(dir.file("PROCAR"), c.text);
        std::vector<_PROCAR_VASP_KPOINT> kps;
        ASSERT_TRUE(kxReadProcar(dir.file("PROCAR"), kps));
        ASSERT_EQ(kps.size(), c.kpoints);
        if (c.kpoints) { EXPECT_EQ(kps.back().bands.size(), c.bandsOfLast); }
    }
    std::vector<_PROCAR_VASP_KPOINT> none;
    EXPECT_FALSE(kxReadProcar("/nonexistent/PROCAR", none));
}

// The PROCAR of the EIGENVAL's run gives the page its projections; one of another run (other
// k-points, bands or ions than the EIGENVAL states) is told and left out.
TEST(PropertyProcar, ReadBesideTheEigenval)
{
    PropertyWorld w;
    kxPropPage* page = PropBandsReadText(w, FMT_VASP_EIGENVAL, "EIGENVAL.x", ReadFile(Bands("EIGENVAL.simple")),
                                         {{"PROCAR.x", ReadFile(Procars("PROCAR.simple"))}});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->procarKPoints.size(), 10u);
    EXPECT_TRUE(w.rec.ui.Messages().empty());
    kxPropPage* other = PropBandsReadText(w, FMT_VASP_EIGENVAL, "EIGENVAL.z", ReadFile(Bands("EIGENVAL.simple")),
                                          {{"PROCAR.z", ReadFile(Procars("PROCAR"))}});
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(other->procarKPoints.empty());
    ASSERT_EQ(w.rec.ui.Messages().size(), 1u);
    EXPECT_TRUE(w.rec.ui.Messages()[0].StartsWith("The PROCAR beside the EIGENVAL is of another run: it holds 18 "
                                                  "k-points, 49 bands and 8 ions where the EIGENVAL holds 10, 10 and 3"))
        << w.rec.ui.Messages()[0];
    w.rec.ui.Clear();
    // Without one the page has no projections.
    kxPropPage* plain = PropBandsReadText(w, FMT_VASP_EIGENVAL, "EIGENVAL.y", Eigenval(1, 2, {{0.1, 0, 0}}));
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->procarKPoints.empty());
}

// ---------------------------------------------------------------- LOBSTER fat bands

TEST(PropertyFatBands, FatbandFilesKeepTheirWeights)
{
    for (const char* file : {"FATBAND_si1_3p.lobster", "FATBAND_o4_2s.lobster"}) {
        SCOPED_TRACE(file);
        PropertyWorld w;
        kxPropertyModel& m = w.Model();
        ASSERT_TRUE(m.Add_Property(Bands(file), wxArrayString(), FMT_LOBSTER_FATBAND));
        const kxPropPage& page = *m.pages[0];
        EXPECT_EQ(page.dataSubKind, PLOTCLASS_FATBAND);
        const _ldospd& b = *page.propData;
        EXPECT_EQ(b.nSub, 36);
        EXPECT_EQ(Names(b.setNames), std::vector<wxString>{"FATBAND"});
        // The file's own numbers: row r of k-point block k is its (k * 37 + r)-th data line.
        std::istringstream in(ReadFile(Bands(file)));
        in.imbue(std::locale::classic());
        std::string line;
        std::vector<std::vector<double>> rows;
        while (std::getline(in, line)) {
            if (line.find('#') != std::string::npos) continue;
            std::istringstream words(line);
            words.imbue(std::locale::classic());
            double k, e, weight;
            if (words >> k >> e >> weight) rows.push_back({k, e, weight});
        }
        ASSERT_EQ(rows.size() % 36, 0u);
        const dataset* set = b.data.Item(0);
        for (int r = 0; r < 36; ++r) {
            const _datapoints* p = set->Get_Set(r, 0);
            ASSERT_EQ(p->b.size(), rows.size() / 36);
            for (size_t k = 0; k < p->b.size(); ++k) {
                EXPECT_EQ(p->y[k], rows[k * 36 + size_t(r)][1]);
                EXPECT_EQ(p->b[k], rows[k * 36 + size_t(r)][2]);
            }
        }
        EXPECT_EQ(b.xMax, double(rows.size() / 36));
    }
}

// A spin-polarised run's fat-band file holds at each k-point the bands of spin up, then those of
// spin down, twice the count line 1 states: a page of two spins, as pymatgen's Fatband reads it
// (36 bands, 71 k-points). With the KPOINTS of the path beside it, the file cut where a k-point
// ends keeps its whole k-points, each as in the whole file, and says it holds fewer than the path;
// cut inside a k-point (among either spin's bands, or inside a line) it is refused.
TEST(PropertyFatBands, SpinPolarisedFatbandFilesEqualPymatgen)
{
    const std::string text = ReadFile(Bands("spin/FATBAND_si1_3p.lobster"));
    const auto expect = PropBandsReadExpect(Bands("spin/FATBAND_si1_3p.lobster.expect"));
    // The offset of k-point k's "#" line (k from 0); the file's length after the last.
    auto kpointAt = [&text](size_t k) {
        size_t at = 0;
        for (size_t i = 0; i <= k; ++i) {
            at = text.find("# K-Point", at + 1);
            if (at == std::string::npos) return text.size();
        }
        return at;
    };
    const size_t lineOf72 = kpointAt(36) + text.substr(kpointAt(36)).find('\n') + 1;
    auto afterLines = [&text](size_t from, int n) {
        for (int i = 0; i < n; ++i) from = text.find('\n', from) + 1;
        return from;
    };
    const struct {
        const char* what;
        size_t size;
        size_t kpoints;     // kept; 0: refused
        const char* says;   // part of the one message, or none
    } cases[] = {
        {"whole", text.size(), 71, nullptr},
        {"cut where k-point 37 begins", kpointAt(36), 36, "lists 71 k-points along the path; the file holds 36"},
        {"cut among the spin-up bands of k-point 37", afterLines(lineOf72, 10), 0, "k-point 37 ends after 10 of its 36 bands of spin 1"},
        {"cut among the spin-down bands of k-point 37", afterLines(lineOf72, 50), 0, "k-point 37 ends after 14 of its 36 bands of spin 2"},
        {"cut inside a line", afterLines(lineOf72, 50) + 7, 0, "ends inside"},
    };
    PropertyWorld whole;
    const _ldospd* sound = nullptr;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PropertyWorld w;
        kxPropPage* page = PropBandsReadText(w, FMT_LOBSTER_FATBAND, "FATBAND_si1_3p.lobster", text.substr(0, c.size),
                                             {{"KPOINTS", ReadFile(Bands("spin/KPOINTS"))}});
        const std::vector<wxString> said = w.rec.ui.Messages();
        if (!c.says) {
            EXPECT_TRUE(said.empty()) << said[0];
        } else {
            ASSERT_EQ(said.size(), 1u);
            EXPECT_TRUE(said[0].Contains(c.says)) << said[0];
        }
        if (c.kpoints == 0) {
            EXPECT_EQ(page, nullptr);
            ASSERT_FALSE(said.empty());
            EXPECT_TRUE(said[0].StartsWith(kPropBandsCorrupt)) << said[0];
            continue;
        }
        ASSERT_NE(page, nullptr);
        const _ldospd& b = *page->propData;
        ASSERT_EQ(b.nSub, 36);
        ASSERT_EQ(b.nSpin, 2);
        EXPECT_EQ(b.xMax, double(c.kpoints));
        EXPECT_EQ(page->ui.slots[0].spinList.entries.size(), 2u);
        for (int s = 0; s < 2; ++s)
            for (int r = 0; r < 36; ++r) {
                const _datapoints* p = b.data.Item(0)->Get_Set(r, s);
                ASSERT_EQ(p->y.size(), c.kpoints);
                ASSERT_EQ(p->b.size(), c.kpoints);
                const std::vector<double>& want = expect.at("FK " + std::to_string(s) + " " + std::to_string(r));
                EXPECT_NEAR(p->y.front(), want[0], 1e-9);
                EXPECT_NEAR(p->b.front(), want[2], 1e-9);
                if (c.kpoints == 71) {
                    EXPECT_NEAR(p->y.back(), want[1], 1e-9);
                    EXPECT_NEAR(p->b.back(), want[3], 1e-9);
                    double e = 0, weight = 0;
                    for (size_t k = 0; k < p->y.size(); ++k) e += p->y[k], weight += p->b[k];
                    EXPECT_NEAR(e, want[4], 1e-6);
                    EXPECT_NEAR(weight, want[5], 1e-6);
                } else {
                    // What is kept is the whole file's page up to the cut, value for value.
                    ASSERT_TRUE(sound);
                    const _datapoints* q = sound->data.Item(0)->Get_Set(r, s);
                    EXPECT_EQ(p->y, std::vector<double>(q->y.begin(), q->y.begin() + long(c.kpoints)));
                    EXPECT_EQ(p->b, std::vector<double>(q->b.begin(), q->b.begin() + long(c.kpoints)));
                }
            }
        if (c.kpoints == 71) {
            ASSERT_TRUE(whole.Model().Add_Property(Bands("spin/FATBAND_si1_3p.lobster"), wxArrayString(), FMT_LOBSTER_FATBAND));
            sound = whole.Model().pages[0]->propData.get();
        }
    }
}

TEST(PropertyFatBands, HandMadeFatbandFiles)
{
    struct Case {
        const char* what;
        std::string text;
        std::vector<wxString> names;
        int rows;
        double fermi;
        std::vector<double> weights;  // of row 0 of the last set
    };
    const Case cases[] = {
        {"named sets and Fermi energy",
         "LOBSTER FATBAND: Si1_3s Si1_3p\nFERMI: -1.5\n# K-Point 1\n1 -3.0 0.1 0.2\n1 -2.0 0.3 0.4\n"
         "# K-Point 2\n2 -3.5 0.5 0.6\n2 -2.5 0.7 0.8\n",
         {"Si1_3s", "Si1_3p"}, 2, -1.5, {0.2, 0.6}},
        {"no closing mark", "# FATBAND\n# K-Point 1\n1 -3 0.1\n1 -2 0.2\n", {"FATBAND"}, 2, 0, {0.1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PropertyWorld w;
        kxPropPage* page = PropBandsReadText(w, FMT_LOBSTER_FATBAND, "FATBAND.lobster", c.text);
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(w.rec.ui.Messages().empty());
        const _ldospd& b = *page->propData;
        EXPECT_EQ(Names(b.setNames), c.names);
        EXPECT_EQ(b.nSub, c.rows);
        EXPECT_EQ(b.fermi, c.fermi);
        if (!c.names.empty() && c.rows > 0) { EXPECT_EQ(b.data.Item(b.data.size() - 1)->Get_Set(0, 0)->b, c.weights); }
    }
}

// A fat-band file is what its first line names, with the band count it states in every k-point
// and the k-point, the energy and a weight on every band line: anything else is told, no page.
TEST(PropertyFatBands, BrokenFatbandFilesGiveNoPage)
{
    const std::string good = "# FATBAND for si 3p NBANDS 2\n# K-Point 1 : 0 0 0\n1 -3 0.1\n1 -2 0.2\n"
                             "# K-Point 2 : 0.1 0 0\n2 -3.5 0.5\n2 -2.5 0.7\n";
    const struct {
        const char* what;
        std::string text;
        const char* says;
    } cases[] = {
        {"empty", "", "the file is empty."},
        {"first line names no fat bands", "data_Li2O\n_cell_length_a 4.6\n", "line 1 does not name"},
        {"non-numeric", "# FATBAND\n# K\nx y z\n", "line 3 should be band 1 of k-point 1"},
        {"fewer bands than line 1 states", "# FATBAND for si 3p NBANDS 3\n# K\n1 -3 0.1\n1 -2 0.2\n# K\n",
         "holds 2 bands where line 1 states 3"},
        {"cut inside the last k-point", good.substr(0, good.size() - 12), "k-point 2 ends after 1 of its 2 bands"},
        {"header only", "# FATBAND for si 3p NBANDS 2\n# K-Point 1 : 0 0 0\n", "holds no band"},
        {"header without a colon names no curve", "LOBSTER FATBAND\n# K\n1 2 3\n", "no property data could be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PropertyWorld w;
        EXPECT_EQ(PropBandsReadText(w, FMT_LOBSTER_FATBAND, "FATBAND.lobster", c.text), nullptr);
        ASSERT_EQ(w.rec.ui.Messages().size(), 1u);
        EXPECT_TRUE(w.rec.ui.Messages()[0].StartsWith(kPropBandsCorrupt)) << w.rec.ui.Messages()[0];
        EXPECT_TRUE(w.rec.ui.Messages()[0].Contains(c.says)) << w.rec.ui.Messages()[0];
    }
    PropertyWorld w;
    EXPECT_NE(PropBandsReadText(w, FMT_LOBSTER_FATBAND, "FATBAND.lobster", good), nullptr);
    EXPECT_TRUE(w.rec.ui.Messages().empty());
}
