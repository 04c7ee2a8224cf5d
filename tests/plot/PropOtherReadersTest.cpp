// The band and DOS files of LMTO, CRYSTAL, PWscf, DFTB+, ABINIT, SIESTA, WIEN2k, the
// extended-Hückel program and exciting, each from a small file made here whose values are worked
// out by hand in the table.
#include "plot/PropertyWorld.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The bare text of a refusal. Messages are compared whole, so a change of wording in the program
// must be repeated here. The extended-Hückel DOS cases expect this text with a digit added, "1" to
// "4", for a file that ends or goes wrong at successive early lines.
const wxString kPropOtherReadersCorrupt = "Corrupt File?\nAborting!";
// Must stay below the string it is built from: objects at namespace scope in one file are
// initialised in the order of their definition. "FILE" stands where the real message has the path,
// which Check swaps out.
const wxString kPropOtherReadersNothing = kPropOtherReadersCorrupt + "\nFILE: no property data could be read from it";
// The message of a refused file, with the line that names it and says why.
wxString Refused(const char* why) { return kPropOtherReadersCorrupt + "\nFILE: " + why; }
// The reason expected when a header's counts cannot fit in the text that follows, such as
// 900000000 LMTO bands in a file of one line. It goes through Refused, which puts the rest of the
// message in front.
const char* const kCounts = "the counts of its header are more than the file can hold.";

// One curve of a page: data set, row, column, and the values expected (x empty: not checked).
struct PropOtherReadersCurve {
    // Index into the page's data. For bands a set is one segment of the path, for CRYSTAL and
    // WIEN2k densities one projection.
    size_t set;
    // Passed to Get_Set as they stand, both from 0. On a band page the row is the band and the
    // column the spin: the SIESTA case with energies -5 and -6 at its one k-point expects -6 at
    // row 0, column 1. On a density page the row is the orbital part and the column again the
    // spin.
    int row, col;
    // y is the energy; x is the distance along the path for bands and the density for a DOS. The
    // two empty lists differ: an empty x skips the check of x, while an empty y demands a curve
    // without points, as the second segment of "bind without the k word" does.
    std::vector<double> y, x;
};

// The tables fill these fields by position, so their order here is the order of the braces in each
// row: moving or inserting a field means changing the rows of both tables.
struct PropOtherReadersCase {
    const char* what;
    int kind;
    std::string text;
    // What Add_Property must return. When it is false, Check stops after the messages and the page
    // count, so names and curves of such a row are not looked at.
    bool loaded;
    std::vector<wxString> names;
    std::vector<PropOtherReadersCurve> curves;
    // The complete list of messages in their order, not a selection. A row that loads with {}
    // therefore also demands that the reader said nothing, and "abinit empty" demands a refusal
    // without a message.
    std::vector<wxString> messages;
};

// Runs one row: writes its text to a file, reads it as c.kind, then compares messages, page and
// curves. It returns void because the ASSERT macros leave the function by a plain return; a failed
// ASSERT thus ends this row and the caller's loop goes on with the next. `subkind` is the plot
// class the page must carry.
void Check(const PropOtherReadersCase& c, int subkind)
{
    SCOPED_TRACE(c.what);
    // A new world for each row, so that messages and pages of an earlier row cannot be counted in
    // this one.
    PropertyWorld w;
    const std::string path = w.dir.file("file");
    WriteFile(path, c.text);
    kxPropertyModel& m = w.Model();
    EXPECT_EQ(m.Add_Property(path, wxArrayString(), c.kind), c.loaded);
    std::vector<wxString> said = w.rec.ui.Messages();
    // The path lies in a temporary folder and differs from run to run; with "FILE" in its place
    // the tables can hold fixed texts. The loop takes references because the strings are changed
    // where they are.
    for (wxString& t : said) t.Replace(wxString::FromUTF8(path), "FILE");
    EXPECT_EQ(said, c.messages);
    if (!c.loaded) {
        // A refusal must not leave a partly filled page behind, even when the fault comes late, as
        // in the second CRYSTAL block.
        EXPECT_EQ(m.PageCount(), 0);
        return;
    }
    // ASSERT and not EXPECT, since pages[0] is used next and must exist.
    ASSERT_EQ(m.PageCount(), 1);
    const kxPropPage& page = *m.pages[0];
    EXPECT_EQ(page.dataKind, c.kind);
    EXPECT_EQ(page.dataSubKind, subkind);
    const _ldospd& b = *page.propData;
    EXPECT_EQ(Names(b.setNames), c.names);
    for (const PropOtherReadersCurve& k : c.curves) {
        SCOPED_TRACE(testing::Message() << "set " << k.set << " row " << k.row << " col " << k.col);
        ASSERT_LT(k.set, b.data.size());
        const _datapoints* r = b.data.Item(k.set)->Get_Set(k.row, k.col);
        ASSERT_NE(r, nullptr);
        // The sizes must agree before the values are compared, because the loop indexes both lists
        // by the expected length.
        ASSERT_EQ(r->y.size(), k.y.size());
        for (size_t i = 0; i < k.y.size(); ++i) EXPECT_NEAR(r->y[i], k.y[i], 1e-9) << "y " << i;
        if (k.x.empty()) continue;
        ASSERT_EQ(r->x.size(), k.x.size());
        for (size_t i = 0; i < k.x.size(); ++i) EXPECT_NEAR(r->x[i], k.x[i], 1e-6) << "x " << i;
    }
}

// For tests that look at a block directly. The text must be one that its reader accepts, since the
// last page is taken right after the call. The result refers to data held by the model of `w`, so
// `w` has to outlive it. Failure is reported with EXPECT because ASSERT cannot be used in a
// function that returns a value.
const _ldospd& ReadBlock(PropertyWorld& w, int kind, const std::string& text)
{
    const std::string path = w.dir.file("file");
    WriteFile(path, text);
    EXPECT_TRUE(w.Model().Add_Property(path, wxArrayString(), kind));
    return *w.Model().pages.back()->propData;
}

// A CRYSTAL band block: header with bands, k-points, step and Fermi energy in their columns.
std::string CrystalBand(const char* path, const char* energies)
{
    // 2 bands, 3 k-points, step 0.1, Fermi energy -0.25, then the energy limits -1 and 1.
    // "1.00000E-01-2.50000E-01" has no blank between its numbers, so fields must be cut by column.
    // Energies come k-point by k-point: from -0.5 0.2 -0.4 0.3 -0.3 0.4 the first band takes -0.5,
    // -0.4, -0.3, doubled to -1, -0.8, -0.6 at x = 0, 0.1, 0.2. `energies` must end with a line
    // break, or a block added behind it would not start on its own line.
    return std::string("-%-0BAND    2    3 0.00000E+00 1.00000E-01-2.50000E-01\n-1.00000E+00 1.00000E+00\n") + path +
           "\n" + energies;
}

// One CRYSTAL density block, numbered by `j` in its label so that the blocks can be told apart in
// the set names.
std::string CrystalDoss(int j)
{
    // 3 points, step 0.5, Fermi energy 0.1, first energy -1. Doubled, the energies are -2, -1, 0,
    // and the values 1, -0.5, 2 become 2, 0, 4, the negative one being set to 0. The tail "XYZW"
    // shows where the label is cut: "LABEL1XYZW" is expected as "LABEL1XY", eight characters after
    // the two blanks.
    return "-%-0DOSS    0    3 0.00000E+00 5.00000E-01 1.00000E-01\n            -1.00000E+00\n  LABEL" +
           std::to_string(j) + "XYZW\n 1.00000E+00-5.00000E-01 2.00000E+00\n";
}

// The energies at k-point n are -n and n, so a value in a curve tells which point it came from.
// The 9 after the second point is one value more than the 2 orbitals and must be passed over, as
// must the line "something". The segments use points 1 to 3, 4 and 5, 6 and 7; point 8 is left
// over and must not show in a curve or in the energy range.
const char* const kBind =
    "#BAND_DATA\ncomment\n4 Special points\n2 k points per segment\n2 orbitals\n"
    "G 0 0 0\nX 0.5 0 0\nM 0.5 0.5 0\nG 0 0 0\nsomething\n"
    "; K point 1: 0 0 0\n-1\n1\n; K point 2: 0.25 0 0\n-2\n2\n9\n; K point 3: 0.5 0 0\n-3\n3\n"
    "; K point 4: 0.5 0.25 0\n-4\n4\n; K point 5: 0.5 0.5 0\n-5\n5\n"
    "; K point 6: 0.25 0.25 0\n-6\n6\n; K point 7: 0 0 0\n-7\n7\n; K point 8: 0 0 0\n-8\n8\n";

}  // namespace

// Counts larger than the file are treated differently by the readers, and the rows fix this: LMTO,
// ABINIT and SIESTA refuse the file, while PWscf with a stated 99999999999 points loads the one
// point that is there.
TEST(PropertyOtherBands, FilesOfEachProgram)
{
    // Length of the last step in kBind, from (0.25, 0.25, 0) to (0, 0, 0): the root of 0.0625 +
    // 0.0625. x is a distance in all three coordinates, not the change of one.
    const double d = std::sqrt(0.125);
    // How a row is worked out, with the first: "2 0.25 0 1" gives 2 bands and "3 G X" a segment of
    // 3 points. At x = 0, 0.5 and 1 the first band has -1, -0.5, 0 and the second 2, 2.5, 3,
    // whether the two energies share a line or not. The next segment runs from (1, 0, 0) to (1, 1,
    // 0), and its x starts at 0 again.
    const PropOtherReadersCase cases[] = {
        // LMTO: energies continue on the next lines; a header with "X X" ends the segments.
        {"lmto", FMT_LMTO_BAND,
         "2 0.25 0 1\n3 G X\n0 0 0\n-1.0 2.0\n0.5 0 0\n-0.5\n2.5\n1 0 0\n0.0 3.0\n2 X M\n1 0 0\n0.1 3.1\n1 1 0\n0.2 3.2\nX X\n",
         true, {"G X", "X M"},
         {{0, 0, 0, {-1, -0.5, 0}, {0, 0.5, 1}}, {0, 1, 0, {2, 2.5, 3}, {}}, {1, 0, 0, {0.1, 0.2}, {0, 1}}}, {}},
        {"lmto without the closing line", FMT_LMTO_BAND, "1 0 0 1\n2 G X\n0 0 0\n-1\n0.5 0 0\n-2\n", true, {"G X"},
         {{0, 0, 0, {-1, -2}, {0, 0.5}}}, {}},
        {"lmto stray bytes", FMT_LMTO_BAND, "\x01\xff\n\xfe\xfd", false, {}, {}, {kPropOtherReadersNothing}},
        {"lmto counts beyond the file", FMT_LMTO_BAND, "900000000 0 0 900000000\n", false, {}, {}, {Refused(kCounts)}},
        // A count of 0 bounds nothing: the bands are still listed for every curve slot.
        {"lmto band count beyond the file, no spin", FMT_LMTO_BAND, "900000000 0 0 0\n", false, {}, {}, {Refused(kCounts)}},
        {"lmto k-points without a column", FMT_LMTO_BAND, "1 0 0 0\n2000000000 G X\nX X\n", false, {}, {}, {kPropOtherReadersNothing}},
        // No segment at all: nothing to show.
        {"lmto without a segment", FMT_LMTO_BAND, "1 0.25 0 1\nX X\n", false, {}, {}, {kPropOtherReadersNothing}},
        // CRYSTAL: two blocks named by their third lines; energies doubled as the Fermi energy is.
        {"crystal", FMT_CRYSTAL_BAND,
         CrystalBand("     0     0     0     1     0     0",
                     "-5.00000E-01 2.00000E-01-4.00000E-01 3.00000E-01\n-3.00000E-01 4.00000E-01\n") +
             CrystalBand("     1     0     0     1     1     0",
                         "-1.00000E-01 1.00000E-01 0.00000E+00 2.00000E-01 1.00000E-01 3.00000E-01\n"),
         true, {"     0     0     0     1     0     0", "     1     0     0     1     1     0"},
         {{0, 0, 0, {-1, -0.8, -0.6}, {0, 0.1, 0.2}}, {0, 1, 0, {0.4, 0.6, 0.8}, {}}, {1, 0, 0, {-0.2, 0, 0.2}, {}}},
         {}},
        {"crystal cut after a header", FMT_CRYSTAL_BAND,
         CrystalBand("     0     0     0     1     0     0", "-5.00000E-01 2.00000E-01-4.00000E-01 3.00000E-01\n"
                                                           "-3.00000E-01 4.00000E-01\n") +
             "-%-0BAND    2    3 0.00000E+00 1.00000E-01-2.50000E-01\n",
         false, {}, {}, {Refused("the file ends inside the header of band block 2 of 2.")}},
        // PWscf: (0.5, 0, 0) inside a segment ends it with X (built-in table); written once, X
        // starts the next one too, so that its first step keeps its length; ended by no label,
        // that one gets "2 ".
        {"pwscf", FMT_PWSCF_BAND,
         "title\n6\n0.0 0.0 0.0 -1.0 1.0\n0.2 0.0 0.0 -0.9 1.1\n0.5 0.0 0.0 -0.8 1.2\n0.5 0.1 0.0 -0.7 1.3\n"
         "0.5 0.2 0.0 -0.6 1.4\n0.5 0.3 0.0 -0.5 1.5\n",
         true, {"G X ", "X 2 "},
         {{0, 0, 0, {-1, -0.9, -0.8}, {0, 0.2, 0.5}}, {1, 1, 0, {1.2, 1.3, 1.4, 1.5}, {0, 0.1, 0.2, 0.3}}},
         {}},
        {"pwscf without points", FMT_PWSCF_BAND, "title\n0\n", false, {}, {}, {kPropOtherReadersNothing}},
        {"pwscf huge count", FMT_PWSCF_BAND, "t\n99999999999\n0 0 0 1\n", true, {"G 2 "}, {{0, 0, 0, {1}, {0}}}, {}},
        // DFTB+: one point per line; a value beyond the bands of line 1 has no band.
        {"dftb", FMT_DFTB_BAND, "0.0 -1.0 2.0\n0.5 -0.5 2.5 9.9\n\n1.0 0.0 3.0\n", true, {"BAND 1"},
         {{0, 0, 0, {-1, -0.5, 0}, {0, 0.5, 1}}, {0, 1, 0, {2, 2.5, 3}, {0, 0.5, 1}}}, {}},
        {"dftb empty first line", FMT_DFTB_BAND, "\n0.0 1.0\n", false, {}, {}, {Refused("line 1, the first k-point, is empty.")}},
        // ABINIT: G at the first point, X inside (shared by both sets), a last point without a
        // label; energies wrapped over two lines.
        {"abinit", FMT_ABINIT_BAND,
         " Eigenvalues (hartree) for nkpt=   4  k points:\n"
         " kpt#   1, nband=  3, wtk=  0.25000, kpt=  0.0000  0.0000  0.0000 (reduced coord)\n  -0.1   0.2\n   0.3\n"
         " kpt#   2, nband=  3, wtk=  0.25000, kpt=  0.2000  0.0000  0.0000 (reduced coord)\n  -0.11   0.21   0.31\n"
         " kpt#   3, nband=  3, wtk=  0.25000, kpt=  0.5000  0.0000  0.0000 (reduced coord)\n  -0.12   0.22   0.32\n"
         " kpt#   4, nband=  3, wtk=  0.25000, kpt=  0.5000  0.2000  0.0000 (reduced coord)\n  -0.13   0.23   0.33\n",
         true, {"G X", "X e"},
         {{0, 0, 0, {-0.1, -0.11, -0.12}, {0, 0.2, 0.5}}, {0, 2, 0, {0.3, 0.31, 0.32}, {}},
          {1, 0, 0, {-0.12, -0.13}, {0, 0.2}}},
         {}},
        {"abinit without labels", FMT_ABINIT_BAND,
         " nkpt= 2\n kpt#   1, nband=  1, wtk=  0.5, kpt=  0.1 0.0 0.0\n 1.0\n kpt#   2, nband=  1, wtk=  0.5, kpt= 0.2 0 0\n 2.0\n",
         true, {"BAND 1"}, {{0, 0, 0, {1, 2}, {0, 0.1}}}, {}},
        {"abinit truncated", FMT_ABINIT_BAND, " nkpt= 1000000\n kpt#   1, nband=  2, wtk= 1, kpt= 0 0 0\n -0.1\n", false,
         {}, {}, {Refused("the file ends after 0 of the 1000000 k-points its header states.")}},
        {"abinit band count beyond the file", FMT_ABINIT_BAND,
         " nkpt= 1\n kpt#   1, nband= 999999999, wtk= 1, kpt= 0 0 0\n", false, {}, {}, {Refused(kCounts)}},
        // SIESTA: per k-point its position, then its energies band by band, wrapped; the labels after.
        {"siesta", FMT_SIESTA_BAND, "  -2.5\n   0.0   2.0\n   2   1   2\n   0.000  -5.0  1.0\n   1.000  -4.0\n   2.0\n"
         "    2\n 0.0 'G'\n 1.0 'X'\n",
         true, {"'G'", "'X'"}, {{0, 0, 0, {-5, -4}, {0, 1}}, {0, 1, 0, {1, 2}, {0, 1}}}, {}},
        {"siesta two spins", FMT_SIESTA_BAND, "0\n0 1\n1 2 1\n 0.0 -5 -6\n", true, {}, {{0, 0, 1, {-6}, {0}}}, {}},
        {"siesta empty first line", FMT_SIESTA_BAND, "\n0 1\n1 1 1\n", false, {}, {}, {Refused("line 1, the Fermi energy, is empty.")}},
        {"siesta short", FMT_SIESTA_BAND, "1.0\n0 1\n", false, {}, {}, {Refused("the file ends in its header, at line 3.")}},
        {"siesta counts beyond the file", FMT_SIESTA_BAND, "1.0\n0 1\n99999999 99999999 1\n", false, {}, {}, {Refused(kCounts)}},
        {"siesta band count beyond the file, no spin", FMT_SIESTA_BAND, "1.0\n0 1\n99999999 0 1\n", false, {}, {},
         {Refused(kCounts)}},
        // Extended Hückel: 4 special points are 3 segments of 3, 2 and 2 points; nothing after them.
        {"bind", FMT_BIND_BAND, kBind, true, {"G X", "X M", "M G"},
         {{0, 0, 0, {-1, -2, -3}, {0, 0.25, 0.5}}, {1, 1, 0, {4, 5}, {0, 0.25}}, {2, 0, 0, {-6, -7}, {0, d}}}, {}},
        {"bind without the k word", FMT_BIND_BAND,
         "#BAND_DATA\nc\n3 Special\n1 points\n1 orbitals\nG\nX\nM\n; K point 1: 0 0 0\n-1\n; K point 2: 0.5 0 0\n-2\n"
         "; K point 3: 0.5 0.5 0\n-3\n",
         true, {"G X", "X M"}, {{0, 0, 0, {-1, -2, -3}, {0, 0.5, 1}}, {1, 0, 0, {}, {}}}, {}},
        {"bind counts with a leading zero are decimal", FMT_BIND_BAND,
         "#BAND_DATA\nc\n2 Special\n1 k\n010 orbitals\nG\nX\n; K point 1: 0 0 0\n-1\n-2\n-3\n-4\n-5\n-6\n-7\n-8\n-9\n-10\n"
         "; K point 2: 0.5 0 0\n-1\n-2\n-3\n-4\n-5\n-6\n-7\n-8\n-9\n-20\n",
         true, {"G X"}, {{0, 9, 0, {-10, -20}, {0, 0.5}}}, {}},
        {"bind without a k-point", FMT_BIND_BAND, "#BAND_DATA\nc\n2 Special\n1 k\n1 orbitals\nG\nX\n", false, {}, {},
         {Refused("no line of a k-point (\"; K point\") follows the special points.")}},
        {"bind without its mark", FMT_BIND_BAND, "#DOS DATA\nc\n2 Special\n1 k\n1 orbitals\n", false, {}, {}, {Refused("line 1 does not name a band file (#BAND_DATA).")}},
        {"bind short", FMT_BIND_BAND, "#BAND_DATA\nc\n2 Special\n", false, {}, {}, {Refused("the file ends in its header.")}},
        // exciting band files have the extended-Hückel layout.
        {"exciting band", FMT_EXCITING_BAND, kBind, true, {"G X", "X M", "M G"}, {{1, 0, 0, {-4, -5}, {0, 0.25}}}, {}},
    };
    for (const PropOtherReadersCase& c : cases) Check(c, PLOTCLASS_BAND);
}

// Where the energy range comes from differs by program. CRYSTAL takes the limits of its header,
// doubled from -1 and 1 to -2 and 2; SIESTA takes 0.5 and 1.5 from its second line although the
// only energy is -5. LMTO, PWscf and extended Hückel use the energies read.
TEST(PropertyOtherBands, RangesAndFermiEnergies)
{
    struct Expect {
        int kind;
        std::string text;
        // The shown limits have fields of their own because they need not equal the full range:
        // the PWscf row expects 0 and 0 beside a range of -3 to 2.
        double fermi, yMin, yMax, yMinShown, yMaxShown;
    };
    const Expect cases[] = {
        {FMT_LMTO_BAND, "1 0.25 0 1\n2 G X\n0 0 0\n-1\n0.5 0 0\n3\nX X\n", 0.25, -1, 3, -1, 3},
        {FMT_CRYSTAL_BAND,
         CrystalBand("path", "-5.00000E-01 2.00000E-01-4.00000E-01 3.00000E-01\n-3.00000E-01 4.00000E-01\n"), -0.5, -2, 2,
         -2, 2},
        // The whole file's energies, not the last segment's.
        {FMT_PWSCF_BAND, "t\n2\n0 0 0 -3 1\n0.5 0 0 0 2\n0.5 0.1 0 -1 1\n", 0, -3, 2, 0, 0},
        {FMT_SIESTA_BAND, "-2.5\n0.5 1.5\n1 1 1\n0 -5\n", -2.5, 0.5, 1.5, 0.5, 1.5},
        {FMT_BIND_BAND, kBind, 0, -7, 7, -7, 7},
    };
    for (const Expect& c : cases) {
        SCOPED_TRACE(c.text);
        PropertyWorld w;
        const _ldospd& b = ReadBlock(w, c.kind, c.text);
        EXPECT_EQ(b.fermi, c.fermi);
        EXPECT_EQ(b.yMin, c.yMin);
        EXPECT_EQ(b.yMax, c.yMax);
        EXPECT_EQ(b.yMinShown, c.yMinShown);
        EXPECT_EQ(b.yMaxShown, c.yMaxShown);
        // The same for each program here, whatever the length of the path.
        EXPECT_EQ(b.xMin, -10);
        EXPECT_EQ(b.xMax, 10);
    }
}

TEST(PropertyOtherBands, PwscfDosIsNotRead)
{
    PropertyWorld w;
    const std::string path = w.dir.file("dos");
    WriteFile(path, "1 2\n3 4\n");
    EXPECT_FALSE(w.Model().Add_Property(path, wxArrayString(), FMT_PWSCF_DOS));
    // Exactly one message, checked with ASSERT because the next line reads the first.
    ASSERT_EQ(w.rec.ui.Messages().size(), 1u);
    EXPECT_TRUE(w.rec.ui.Messages()[0].StartsWith("NOT YET IMPLEMENTED!\nPlease send DOS-file to"));
    EXPECT_EQ(w.Model().PageCount(), 0);
}

TEST(PropertyOtherDos, FilesOfEachProgram)
{
    std::string crystal;
    for (int j = 1; j <= 3; ++j) crystal += CrystalDoss(j);
    // In these rows y is still the energy and x the density. "bind dos" traced: with STEP 0.1 the
    // jump from -19.8 to 5.0 gets zeros at -19.7 and 4.9, one step inside each end; the density -2
    // at -19.9 becomes 0, and the line at 6.0 lies beyond EMAX and is dropped. In "abinit local
    // DOS columns" row 1 is the second density column, 0.2 and 0.5.
    const PropOtherReadersCase cases[] = {
        // ABINIT: two spin blocks after a comment; the DOS in column 2, its integral in column 3.
        {"abinit spin", FMT_ABINIT_DOS,
         "# ABINIT package : DOS file\n#\n# nsppol =  2, nkpt =  10, nband(1)=   8\n# Fermi energy :       0.20000\n"
         "# energy(Ha)     DOS  integrated DOS\n   -0.10   1.0   0.5\n   0.00    2.0   1.5\n#\n# spin down\n"
         "   -0.20   3.0   0.7\n   0.10    4.0   1.7\n",
         true, {"TOTAL-DOS"}, {{0, 0, 0, {-0.1, 0}, {1, 2}}, {0, 0, 1, {-0.2, 0.1}, {3, 4}}}, {}},
        {"abinit local DOS columns", FMT_ABINIT_DOS,
         "# Fermi energy :       0.1\n# Local DOS (columns 2-4) and integrated local DOS (columns 5-7)\n"
         "  -1.0  0.1 0.2 0.3  1.1 1.2 1.3\n   0.0  0.4 0.5 0.6  1.4 1.5 1.6\n",
         true, {"TOTAL-DOS"}, {{0, 1, 0, {-1, 0}, {0.2, 0.5}}, {0, 2, 0, {-1, 0}, {0.3, 0.6}}}, {}},
        {"abinit empty", FMT_ABINIT_DOS, "", false, {}, {}, {}},
        {"abinit non-numeric", FMT_ABINIT_DOS, "# x\nabc def\n", false, {}, {}, {kPropOtherReadersNothing}},
        {"abinit column numbers at the int limit", FMT_ABINIT_DOS,
         "# Local DOS (columns 0-2147483647) and integrated local DOS (columns -2147483647-2147483647)\n  -1.0 0.5\n",
         true, {"TOTAL-DOS"}, {{0, 0, 0, {-1}, {0.5}}}, {}},
        {"abinit line of blanks", FMT_ABINIT_DOS, "# nsppol =\n     \n  -1.0 0.5 0.25\n", true, {"TOTAL-DOS"},
         {{0, 0, 0, {-1}, {0.5}}}, {}},
        // CRYSTAL: three blocks, values doubled and negative ones 0, energies on the block's grid.
        {"crystal", FMT_CRYSTAL_DOS, crystal, true, {"DOS_1 LABEL1XY", "DOS_2 LABEL2XY", "DOS_3 LABEL3XY"},
         {{0, 0, 0, {-2, -1, 0}, {2, 0, 4}}, {2, 0, 0, {-2, -1, 0}, {2, 0, 4}}}, {}},
        {"crystal cut after a header", FMT_CRYSTAL_DOS, CrystalDoss(1) + "-%-0DOSS    0    3\n", false, {}, {}, {Refused("the file ends inside the header of DOSS block 2 of 2.")}},
        // WIEN2k: two sets of three points; each set's value is followed by a word passed over.
        {"wien2k", FMT_WIEN_DOS,
         " TITLE\n  IATOM=  1  FERMI ENERGY=   0.45\n EMIN= -0.5  EMAX=  1.5\n DE=  0.01  NDOS=   2\n"
         " ENERGY CHANNEL: 1 to 3\n#  ENERGY  total  Ti\n smearing 0.1\n"
         "  -0.5  1.0 9  2.0 9\n   0.0  1.5 9  2.5 9\n   0.5  1.7 9  2.7 9\n",
         true, {"1  ", "Ti"}, {{0, 0, 0, {-0.5, 0, 0.5}, {1, 1.5, 1.7}}, {1, 0, 0, {-0.5, 0, 0.5}, {2, 2.5, 2.7}}}, {}},
        {"wien2k huge set count", FMT_WIEN_DOS, " DE= 1 NDOS= 99999999\n#  ENERGY  x\n 1 2 3\n", false, {}, {},
         {kPropOtherReadersNothing}},
        {"wien2k header only", FMT_WIEN_DOS, " NDOS= 1 NDOS= 5\n", false, {}, {}, {kPropOtherReadersNothing}},
        // Extended Hückel DOS: a gap gets two zero points; the line at eMax is the last.
        {"bind dos", FMT_BIND_DOS,
         "#DOS DATA\nEMIN -20.0\nEMAX 5.0\nSTEP 0.1\nx\n1.0 -20.0\n-2.0 -19.9\n3.0 -19.8\n4.0 5.0\n9.0 6.0\n"
         "fermi_energy: -8.5\n",
         true, {"1 2 "}, {{0, 0, 0, {-20, -19.9, -19.8, -19.7, 4.9, 5}, {1, 0, 3, 0, 0, 4}}}, {}},
        {"bind dos empty", FMT_BIND_DOS, "", false, {}, {}, {kPropOtherReadersCorrupt + "1"}},
        {"bind dos other mark", FMT_BIND_DOS, "#COOP DATA\n", false, {}, {}, {kPropOtherReadersCorrupt + "2"}},
        {"bind dos one line", FMT_BIND_DOS, "#DOS DATA\n", false, {}, {}, {kPropOtherReadersCorrupt + "3"}},
        {"bind dos two lines", FMT_BIND_DOS, "#DOS DATA\nEMIN -1\n", false, {}, {}, {kPropOtherReadersCorrupt + "4"}},
        {"bind dos four lines", FMT_BIND_DOS, "#DOS DATA\nEMIN -1\nEMAX 1\nSTEP 0.1\n", false, {}, {}, {kPropOtherReadersCorrupt}},
        // exciting PDOS: three blocks per spin channel; the second channel's densities are negative.
        {"exciting pdos", FMT_EXCITING_PDOS,
         "  -0.500000   1.000000\n\n  -0.400000   3.000000\n\n  -0.300000   4.000000\n\n"
         "  -0.500000  -5.000000\n\n  -0.400000  -6.000000\n\n  -0.300000  -7.000000\n\n",
         true, {"Class 1"}, {{0, 0, 0, {-0.5}, {1}}, {0, 2, 0, {-0.3}, {4}}, {0, 1, 1, {-0.4}, {6}}}, {}},
        {"exciting pdos one channel", FMT_EXCITING_PDOS,
         "   0.100000   1.000000\n\n   0.200000   2.000000\n\n   0.400000   3.000000\n\n", true, {"Class 1"},
         {{0, 2, 0, {0.4}, {3}}, {0, 4, 0, {}, {}}, {0, 0, 1, {}, {}}}, {}},
        {"exciting pdos negative first line", FMT_EXCITING_PDOS, "  -0.500000  -1.000000\nx\n", true, {"Class 1"},
         {{0, 0, 1, {}, {}}}, {}},
    };
    for (const PropOtherReadersCase& c : cases) {
        const int subkind = c.kind == FMT_BIND_COOP ? PLOTCLASS_COHP : PLOTCLASS_DOS;
        Check(c, subkind);
    }
}

// Each data line holds one value per set and the energy last, so "0.5 -0.5 -1.0" gives 0.5 to the
// first set and -0.5 to the second at energy -1. Unlike the density file of the same program,
// negative values stay, and the jump from -1 to 0 gets no zero points although STEP is 0.1.
TEST(PropertyOtherDos, HuckelCoopKeepsSignsAndTheLastFermiLine)
{
    PropertyWorld w;
    const _ldospd& b = ReadBlock(w, FMT_BIND_COOP,
                                 "#COOP DATA\nEMIN -2\nEMAX 2\nSTEP 0.1\nx\n0.5 -0.5 -1.0\n-0.3 0.2 0.0\n# end\n"
                                 "#FERMI_ENERGY: -0.7\n#FERMI_ENERGY: -0.4\n");
    EXPECT_EQ(w.Model().pages[0]->dataSubKind, PLOTCLASS_COHP);
    EXPECT_EQ(Names(b.setNames), (std::vector<wxString>{"0 1", "1 2"}));
    EXPECT_EQ(b.data.Item(0)->setType, 1);
    EXPECT_EQ(b.data.Item(0)->Get_Set(0, 0)->x, (std::vector<double>{0.5, -0.3}));
    EXPECT_EQ(b.data.Item(1)->Get_Set(0, 0)->x, (std::vector<double>{-0.5, 0.2}));
    EXPECT_EQ(b.data.Item(1)->Get_Set(0, 0)->y, (std::vector<double>{-1.0, 0.0}));
    // Both Fermi lines stand after the data; -0.7 is replaced by the later -0.4.
    EXPECT_EQ(b.fermi, -0.4);
    // The limits are EMIN and EMAX of the header; the energies read span just -1 to 0.
    EXPECT_EQ(b.yMin, -2);
    EXPECT_EQ(b.yMax, 2);
}

// WIEN2k takes its energy range from EMIN and EMAX, so it reaches 1.5 though the last point is at
// 0.5. exciting takes the energies read but keeps 0 inside: points at 0.1 and 0.4 give 0 to 0.4.
// The value range follows the data for ABINIT, 0.5 to 2.5, and is fixed for the others, 0 to 100
// for WIEN2k and 0 to 10 for CRYSTAL and exciting.
TEST(PropertyOtherDos, RangesAndFermiEnergies)
{
    struct Expect {
        int kind;
        std::string text;
        double fermi, yMin, yMax, xMin, xMax;
    };
    const Expect cases[] = {
        {FMT_ABINIT_DOS, "# Fermi energy :  0.2\n# nsppol = 1\n  -1.0 0.5 0\n  1.0 2.5 0\n", 0.2, -1, 1, 0.5, 2.5},
        {FMT_CRYSTAL_DOS, CrystalDoss(1), 0.2, -2, 1, 0, 10},
        {FMT_WIEN_DOS,
         " TITLE\n  IATOM=  1  FERMI ENERGY=   0.45\n EMIN= -0.5  EMAX=  1.5\n DE=  0.01  NDOS=   1\n"
         " ENERGY CHANNEL: 1 to 3\n#  ENERGY  total\n smearing 0.1\n  -0.5  1.0 9\n   0.0  1.5 9\n   0.5  1.7 9\n",
         0.45, -0.5, 1.5, 0, 100},
        {FMT_EXCITING_PDOS, "   0.100000   1.000000\n   0.400000   1.000000\n", 0, 0, 0.4, 0, 10},
        {FMT_EXCITING_PDOS, "  -0.500000   1.000000\n   0.300000   1.000000\n", 0, -0.5, 0.3, 0, 10},
    };
    for (const Expect& c : cases) {
        SCOPED_TRACE(c.text);
        PropertyWorld w;
        const _ldospd& b = ReadBlock(w, c.kind, c.text);
        // A tolerance because decimals such as 0.2 and 0.45 have no exact binary form. The ranges
        // below are compared exactly.
        EXPECT_NEAR(b.fermi, c.fermi, 1e-12);
        EXPECT_EQ(b.yMin, c.yMin);
        EXPECT_EQ(b.yMax, c.yMax);
        // These readers show the full range at first, so one pair of expected limits serves both
        // checks.
        EXPECT_EQ(b.yMinShown, c.yMin);
        EXPECT_EQ(b.yMaxShown, c.yMax);
        EXPECT_EQ(b.xMin, c.xMin);
        EXPECT_EQ(b.xMax, c.xMax);
    }
}
