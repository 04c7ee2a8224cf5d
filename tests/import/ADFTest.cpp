// The ADF reader on excerpts of real outputs (compared with what pymatgen reads from the whole
// files), on hand-written blocks of each layout, and its TAPE41 and cube data pages.
#include "import/QcFixture.h"

#include "import/ADF.h"
#include "model/VolumeData.h"
#include "support/FrequencyFactors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Feeds ADF outputs to the reader and checks the molecule it builds: atoms per step, charges,
// vibrations and volume data. Texts come from stored excerpts with reference files beside them, or
// are written into the folder of a QcWorld; a QcRead then loads the file, and Valid tells whether
// it was accepted. Volume data takes two stages: loading only lists the pages, and Read_IsoData
// fetches the values of one page later, from its file on disk. The data files must therefore be in
// place before the output is loaded.
struct AdfReference {
    kxExpect atoms;
    std::vector<std::vector<double>> modes;  // frequency, then the displacements atom by atom
};

// Sorts the reference lines by their key. What follows "freq" is read until something is no
// number, so a mode of a four-atom molecule gives 13 values: the frequency, then x, y, z for each
// atom.
AdfReference LoadAdfReference(const std::string& path)
{
    AdfReference r;
    ForEachReferenceLine(path, [&](const std::string& key, std::istream& l) {
        if (key == "atom") r.atoms.atoms.push_back(ReadExpectAtom(l));
        if (key != "freq") return;
        std::vector<double> v;
        for (double x; l >> x;) v.push_back(x);
        r.modes.push_back(v);
    });
    return r;
}

// The step counts from 0, so callers pass the number of steps less one to get the last; the
// charges come in the order of the atom list.
std::vector<double> Charges(const mol* m, int step)
{
    std::vector<double> q;
    for (kvo_atom* a : *m->atoms) q.push_back(a->GetCharge1(step));
    return q;
}

}  // namespace

TEST(AdfOutput, ExcerptsReadAsPymatgenReadsTheOutputs)
{
    struct Case {
        const char* run;
        size_t steps;
        std::vector<std::string> symbols;  // as the output names them
        std::vector<double> charges;       // the "Gross Charges per Atom" line of the file
        bool modes;                        // the excerpt holds the normal-mode table
        // A negative value is a switch, not a tolerance: positions are then compared with
        // lastBlock to 1e-12 instead of with the reference file.
        double tolerance;                  // pymatgen's positions against the four decimals printed
    };
    const Case cases[] = {
        {"sp", 1, {"N", "H", "H", "H"}, {-0.3190, 0.1063, 0.1063, 0.1063}, false, 5e-5},
        {"numerical_freq", 1, {"N", "H", "H", "H"}, {-0.3185, 0.1062, 0.1062, 0.1062}, true, 1e-6},
        // pymatgen takes the final geometry of this run from its log file; the output's last
        // geometry is its last Cartesian block, compared below.
        {"analytical_freq", 3, {"O", "H", "H"}, {-0.6935, 0.3468, 0.3468}, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run);
        QcWorld w;
        QcRead r(w, TestData(std::string("import/adf/") + c.run + ".out"), "adf", 0);
        ASSERT_TRUE(r.Valid());
        const AdfReference ref = LoadAdfReference(TestData(std::string("import/adf/") + c.run + ".ref"));
        mol* m = r.m;
        EXPECT_EQ(m->steps->GetCount(), c.steps);
        const kxGotAtoms got = r.Atoms(int(c.steps) - 1);
        ASSERT_EQ(got.atoms.size(), c.symbols.size());
        ASSERT_EQ(got.atoms.size(), ref.atoms.atoms.size());
        // Used only by rows with a negative tolerance. It has three rows, so such a case must have
        // exactly three atoms.
        const double lastBlock[3][3] = {{0.0, 0.0, 0.003355}, {0.0, -0.759163, -0.605129}, {0.0, 0.759163, -0.605129}};
        for (size_t i = 0; i < got.atoms.size(); ++i) {
            EXPECT_EQ(got.atoms[i].symbol, c.symbols[i]) << i;
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(got.atoms[i].pos[k], c.tolerance > 0 ? ref.atoms.atoms[i].pos[k] : lastBlock[i][k],
                            c.tolerance > 0 ? c.tolerance : 1e-12)
                    << i;
        }
        EXPECT_TRUE(m->hasCharge1);
        EXPECT_EQ(m->charge1Name, "Gross Charge");
        const std::vector<double> q = Charges(m, int(c.steps) - 1);
        ASSERT_EQ(q.size(), c.charges.size());
        for (size_t i = 0; i < q.size(); ++i) EXPECT_DOUBLE_EQ(q[i], c.charges[i]) << i;
        EXPECT_EQ(m->hasVibrations, c.modes);
        // Only the numerical_freq row goes on from here; the checks below rely on its mode table.
        if (!c.modes) continue;
        ASSERT_EQ(m->freqSets.GetCount(), 1u);
        const _freq_set* set = m->freqSets.Item(0);
        EXPECT_EQ(set->title, "ADF-Vibration");
        EXPECT_NEAR(set->q[1], FrequencyFactor("meV"), 1e-12);
        ASSERT_EQ(set->modes.GetCount(), ref.modes.size());
        EXPECT_EQ(m->nVib, int(ref.modes.size()));
        for (size_t k = 0; k < ref.modes.size(); ++k) {
            const _freqinfo* mode = set->modes.Item(k);
            EXPECT_NEAR(mode->freq, ref.modes[k][0], 1e-9);
            // The modes of one printed block of three share the index of its first mode.
            EXPECT_EQ(mode->num, int(k / 3 * 3));
            // One frequency and three components an atom: four atoms need 4 * 3 + 1 = 13 reference
            // values. Checking the size first keeps the indices below in range.
            ASSERT_EQ(mode->disp.GetCount() * 3 + 1, ref.modes[k].size());
            for (size_t a = 0; a < mode->disp.GetCount(); ++a) {
                EXPECT_NEAR(mode->disp.Item(a)->x, ref.modes[k][1 + 3 * a], 1e-9);
                EXPECT_NEAR(mode->disp.Item(a)->y, ref.modes[k][2 + 3 * a], 1e-9);
                EXPECT_NEAR(mode->disp.Item(a)->z, ref.modes[k][3 + 3 * a], 1e-9);
            }
        }
        // The 6 is that of ammonia, 3 * 4 - 6 modes for four atoms out of line, so a further case
        // with modes would need its own number here.
        EXPECT_NE(m->info.Find("6 Vibrations found\n"), wxNOT_FOUND) << m->info;
    }
}

TEST(AdfOutput, HandWrittenBlocks)
{
    const std::string header = " *   Amsterdam Density Functional  (ADF)         2014   *\n";
    // Builds one geometry block in which only the carbon moves. The classic locale keeps the
    // decimal point a "." whatever global locale the program has set, since a new stream starts
    // with the global one.
    auto cycle = [](double x) {
        std::ostringstream s;
        s.imbue(std::locale::classic());
        s << " Coordinates in Geometry Cycle 1\n Atom   X   Y   Z\n"
          << "   1.C   " << x << "  0.0  0.0\n   2.Cl   1.7  0.0  0.0\n >>>> next\n";
        return s.str();
    };
    struct Case {
        const char* name;
        std::string text;
        int atoms;     // -1: refused
        int steps;
        std::vector<std::string> symbols;
        double lastX;  // x of the first atom at the last step
    };
    // Each block is titled "Cycle 1", so the five steps expected must come from counting blocks,
    // not from the printed number. The last block has x = 0.1 * 4 = 0.4.
    std::string five;
    for (int i = 0; i < 5; ++i) five += cycle(0.1 * i);
    // The title holds the key words of two layouts. The atom row carries two triples, and the
    // expected x of 1.5 is the first number of the second triple, which shows that the row was
    // read in the Cartesian layout.
    const std::string cartesian = " Coordinates in Geometry Cycle and Coordinates (Cartesian)\n =====\n\n Atom\n X\n ----\n"
                                  "  1 C.1  0.0 0.0 0.0 1.5 2.5 3.5\n ----------------------\n";
    // The binary text needs its explicit length of 30: 3 odd bytes, 24 characters of title, a line
    // feed and two NULs. Built from the bare literal, the string would end at the first NUL.
    const Case cases[] = {
        {"five optimisation cycles", header + five, 2, 5, {"C", "Cl"}, 0.4},
        {"the later test of a line wins", header + cartesian, 1, 1, {"C"}, 1.5},
        {"no geometry", header + " nothing here\n", -1, 0, {}, 0},
        {"cycle cut by the end of the file", header + " Coordinates in Geometry Cycle 1\n Atom\n   1.C   0.5  0.0",
         -1, 1, {}, 0},
        // A coordinate that is no number is no atom at 0: the file is refused with its line.
        {"non-numeric coordinates", header + " Coordinates in Geometry Cycle 1\n Atom\n 1.O x y z\n >>>>\n", -1, 0, {}, 0},
        {"binary", header + std::string("\x01\x02\xff Coordinates (Cartesian)\n\0\0\n", 30), -1, 1, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QcWorld w;
        QcRead r(w, w.Put("run.out", c.text), "adf", 0);
        // A refused file is checked no further, so the step counts given in those rows are not
        // compared with anything.
        if (c.atoms < 0) {
            EXPECT_FALSE(r.Valid());
            continue;
        }
        ASSERT_TRUE(r.Valid());
        EXPECT_EQ(int(r.m->atoms->GetCount()), c.atoms);
        EXPECT_EQ(int(r.m->steps->GetCount()), c.steps);
        // Atoms counts steps from 0 while curStep below counts from 1: with five cycles the last
        // step is 4 here and 5 there.
        const kxGotAtoms got = r.Atoms(c.steps - 1);
        for (size_t i = 0; i < c.symbols.size(); ++i) EXPECT_EQ(got.atoms[i].symbol, c.symbols[i]);
        EXPECT_NEAR(got.atoms[0].pos[0], c.lastX, 1e-12);
        if (c.steps > 1) {
            EXPECT_EQ(r.m->curStep, c.steps);
            EXPECT_NE(r.m->info.Find(wxString::Format("%d Steps found\n", c.steps)), wxNOT_FOUND);
        }
    }
}

// The two helpers cover opposite label orders. Rule A strips a leading number, "12.Cl" to "Cl",
// and leaves "Cl.2" whole; rule B keeps the name before the dot, "C.1" to "C", and gives an empty
// string for "1.C".
TEST(AdfOutput, LabelRules)
{
    for (const auto& c : std::vector<std::pair<const char*, const char*>>{{"1.C", "C"}, {"12.Cl", "Cl"}, {"C", "C"},
                                                                            {"Cl.2", "Cl.2"}, {"", ""}})
        EXPECT_EQ(kxAdfLabelA(c.first), c.second) << c.first;
    for (const auto& c : std::vector<std::pair<const char*, const char*>>{{"C.1", "C"}, {"Cl", "Cl"}, {"1.C", ""}})
        EXPECT_EQ(kxAdfLabelB(c.first), c.second) << c.first;
}

TEST(AdfOutput, ChargesAndModesOfSmallMolecules)
{
    const std::string geometry = " *   Amsterdam Density Functional  (ADF)   *\n"
                                 " G E O M E T R Y  ***  Linear Molecule  ***\n ATOMS\n   (Angstrom)\n  ---\n"
                                 "    1  C   0.0 0.0 0.0\n    2  O   0.0 0.0 1.13\n    3  H   0.0 0.0 2.0\n\n";
    // Printed one per line, every atom takes its own charge.
    {
        QcWorld w;
        QcRead r(w, w.Put("q.out", geometry + " Gross Charges per Atom\n =====\n  0.25\n -0.5\n  0.25\n Net Total: 0\n"),
                 "adf", 0);
        ASSERT_TRUE(r.Valid());
        // The three charges are exact in binary, so the vectors can be compared with == and no
        // tolerance.
        const std::vector<double> q = Charges(r.m, 0);
        EXPECT_EQ(q, (std::vector<double>{0.25, -0.5, 0.25}));
    }
    // A diatomic molecule has one mode, in a block of one column.
    {
        // Two atoms on a line have 3 * 2 - 5 = 1 vibration, so the block has one column where
        // larger molecules print up to three.
        const std::string text = " *   Amsterdam Density Functional  (ADF)   *\n"
                                 " G E O M E T R Y  ***  Linear Molecule  ***\n ATOMS\n   (Angstrom)\n  ---\n"
                                 "    1  C   0.0 0.0 0.0\n    2  O   0.0 0.0 1.13\n\n"
                                 " Vibrations and Normal Modes\n =====\n\n text\n text\n\n\n"
                                 "      2143.5\n   -------\n  1.C  0.0 0.0 0.7\n  2.O  0.0 0.0 -0.5\n";
        QcWorld w;
        QcRead r(w, w.Put("co.out", text), "adf", 0);
        ASSERT_TRUE(r.Valid());
        EXPECT_EQ(r.m->nVib, 1);
        ASSERT_EQ(r.m->freqSets.GetCount(), 1u);
        ASSERT_EQ(r.m->freqSets.Item(0)->modes.GetCount(), 1u);
        const _freqinfo* mode = r.m->freqSets.Item(0)->modes.Item(0);
        EXPECT_DOUBLE_EQ(mode->freq, 2143.5);
        EXPECT_DOUBLE_EQ(mode->disp.Item(1)->z, -0.5);
        EXPECT_EQ(r.m->vibMode, 1);
    }
    // A table cut by the end of the file keeps no half-read mode.
    {
        QcWorld w;
        QcRead r(w, w.Put("cut.out", geometry + " Vibrations and Normal Modes\n =====\n\n\n\n\n\n  100 200 300\n ---\n  1.C 0 0 1"),
                 "adf", 0);
        ASSERT_TRUE(r.Valid());
        // The heading promises three modes but the text stops in the row of the first atom. The
        // set stays in the list without modes while nVib reads 1, so nVib is no measure of how
        // many modes can be indexed.
        EXPECT_EQ(r.m->freqSets.Item(0)->modes.GetCount(), 0u);
        EXPECT_EQ(r.m->nVib, 1);
    }
}

TEST(AdfOutput, DataPages)
{
    QcWorld w;
    const std::string out = w.Put("run.out", " *   Amsterdam Density Functional  (ADF)   *\n"
                                             " G E O M E T R Y  ***  3D  Molecule  ***\n (Angstrom)\n ---\n"
                                             "    1  He   0.0 0.0 0.0\n\n");
    // A TAPE41 dump: the origin on line 4, the counts on lines 8, 12 and 16, the step vectors on
    // lines 24, 28 and 32, the values two lines after "Density". Steps of 1.889726 Bohr are 1 A.
    std::ostringstream dump;
    // Lines the reader should pass over hold "x", which is no number, so a read one line off its
    // place would not find a plausible value.
    for (int line = 1; line <= 32; ++line) {
        if (line == 4) dump << "-9 -9 -9\n";
        else if (line == 8 || line == 12 || line == 16) dump << "10\n";
        else if (line == 24) dump << "1.889726 0 0\n";
        else if (line == 28) dump << "0 1.889726 0\n";
        else if (line == 32) dump << "0 0 1.889726\n";
        else dump << "x\n";
    }
    dump << "SCF\nDensity\n(values)\n";
    // Ten counts in each direction make 10 * 10 * 10 = 1000 values, ten to a line; value i is i *
    // 0.001, so the last is 0.999.
    for (int i = 0; i < 1000; ++i) dump << i * 0.001 << (i % 10 == 9 ? "\n" : " ");
    w.Put("run.out.t41", dump.str());
    // One atom and 2 x 2 x 2 points, with the values 1 to 8, which gives the maximum of 8 checked
    // below.
    w.Put("orbital.cube", "cube\nfile\n 1 0.0 0.0 0.0\n 2 1.0 0.0 0.0\n 2 0.0 1.0 0.0\n 2 0.0 0.0 1.0\n"
                          " 2 2.0 0.0 0.0 0.0\n 1 2 3 4 5 6 7 8\n");
    QcRead r(w, out, "adf", 0);
    ASSERT_TRUE(r.Valid());
    ASSERT_TRUE(r.m->surfData);
    ASSERT_EQ(r.m->surfData->PageCount(), 2u);
    EXPECT_TRUE(r.m->info.EndsWith("ADF T41-Module\nCPMD Cube-Module\n")) << r.m->info;
    kxGridPage* t41 = r.m->surfData->Page(0);
    EXPECT_EQ(t41->dataKind, 6);
    EXPECT_EQ(t41->dataMode, 1024);
    // Before this call the page is only announced; success returns 1, fills data and changes
    // dataMode from 1024 to 1.
    ASSERT_EQ(r.importer->Read_IsoData(r.m, t41), 1);
    EXPECT_EQ(t41->nPoints, 1000);
    EXPECT_EQ(t41->dataMode, 1);
    EXPECT_DOUBLE_EQ(t41->isoValue, 0.5);
    EXPECT_NEAR(t41->data[999], 0.999, 1e-12);
    // -9 Bohr is -9 x 0.5291772111941798 A.
    EXPECT_NEAR(t41->gridOrigin[0], -4.762594900747618, 1e-9);
    ASSERT_TRUE(r.m->cell);
    // Ten steps of 1 A give an edge of 10 A: the cell spans as many steps as there are points, not
    // one fewer.
    EXPECT_NEAR(double(r.m->cell->GetXLatt()), 10.0, 1e-5);
    EXPECT_NEAR(double(r.m->cell->GetZLatt()), 10.0, 1e-5);
    EXPECT_NEAR(double(r.m->cell->GetAlpha()), 90.0, 1e-9);

    kxGridPage* cube = r.m->surfData->Page(1);
    EXPECT_EQ(cube->dataKind, 10);
    EXPECT_EQ(cube->dataMode, 256);
    ASSERT_EQ(r.importer->Read_IsoData(r.m, cube), 1);
    EXPECT_EQ(cube->nPoints, 8);
    EXPECT_DOUBLE_EQ(cube->dataMax, 8);

    // A dump gone since the loading is told, not fatal; so is one cut in its values.
    const struct {
        // An empty text means that the file is deleted. The first 200 characters of the dump hold
        // 128 of heading and then 13 of the 1000 values, 0 to 0.012.
        const char* name;
        std::string text;
    } broken[] = {{"gone", ""}, {"cut", dump.str().substr(0, 200)}, {"huge count", [&] {
                      std::string s = dump.str();
                      return s.replace(s.find("10\n"), 3, "2000000000\n");
                  }()}};
    for (const auto& b : broken) {
        SCOPED_TRACE(b.name);
        // The page is reused from the successful read above, so its values are dropped before each
        // attempt.
        t41->data = nullptr;
        t41->dataSets.clear();
        if (b.text.empty())
            wxRemoveFile(wxString::FromUTF8(w.dir.file("run.out.t41")));
        else
            w.Put("run.out.t41", b.text);
        // Cleared for each row, so that exactly one message belongs to the read that follows.
        w.rec.ui.Clear();
        EXPECT_EQ(r.importer->Read_IsoData(r.m, t41), -1);
        EXPECT_EQ(w.rec.ui.Messages().size(), 1u);
    }
}

TEST(AdfOutput, CubeValuesWidenTheRangeGiven)
{
    QcWorld w;
    QcRead r(w, w.Put("values.txt", " 1.5 -2.0\n 3.0\n 4.0 99\n"), "adf", -1);
    auto* reader = dynamic_cast<adf*>(r.importer.get());
    ASSERT_NE(reader, nullptr);
    int nx = 2, ny = 2;
    long count = 4;
    // Both limits go in and come out, so a caller must set them first: they are widened by the
    // values read, never started afresh.
    double maximum = 100, minimum = 0;
    const std::vector<double> values = reader->Read_OneCubeData(&nx, &ny, &count, &maximum, &minimum, r.doc.inFile.get());
    // Four values in file order; the maximum given stays, the minimum takes -2.
    EXPECT_EQ(values, (std::vector<double>{1.5, -2.0, 3.0, 4.0}));
    EXPECT_EQ(maximum, 100);
    EXPECT_EQ(minimum, -2.0);
    // A file that ends first gives what it holds.
    count = 1000000000;
    // Back to the start of the file, since the first call stopped after four numbers. With a
    // thousand million asked for, the five present come back, 99 included.
    r.doc.inFile->seekg();
    EXPECT_EQ(reader->Read_OneCubeData(&nx, &ny, &count, &maximum, &minimum, r.doc.inFile.get()).size(), 5u);
}
