// The V_Sim phonon reader on files phonopy wrote for copper (compared with the modes phonopy
// computes), on the layout's own example, and on broken files.
#include "import/QcFixture.h"

#include "import/VSIM.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Feeds V_Sim texts to the importer under the format name "v_sim" and checks the molecule that
// comes out. The copper test reads an .ascii file beside a .ref file of the same name and compares
// cell, atoms and frequencies directly, but the modes through Alignment, since their complex
// factor is free. The hand-written test stores each text in a QcWorld and compares the result with
// its table row. The last test calls kxVSimMultiplier alone, the rule behind doubling a cell for q
// = 1/2.
struct VSimReference {
    double cell[3] = {0, 0, 0};
    kxExpect atoms;
    std::vector<double> freqs;
    std::vector<std::vector<std::complex<double>>> modes;  // x, y, z of each atom in turn
};

// A "mode" line holds its frequency, then pairs of real and imaginary parts until the line runs
// out. Both lists grow by one on such a line, so freqs[k] and modes[k] belong together.
VSimReference LoadVSimReference(const std::string& path)
{
    VSimReference r;
    ForEachReferenceLine(path, [&](const std::string& key, std::istream& l) {
        if (key == "cell") l >> r.cell[0] >> r.cell[1] >> r.cell[2];
        if (key == "atom") r.atoms.atoms.push_back(ReadExpectAtom(l));
        if (key != "mode") return;
        double f, re, im;
        l >> f;
        r.freqs.push_back(f);
        std::vector<std::complex<double>> v;
        while (l >> re >> im) v.emplace_back(re, im);
        r.modes.push_back(v);
    });
    return r;
}

// 1 when the two complex vectors differ only by a complex factor.
double Alignment(const std::vector<std::complex<double>>& u, const std::vector<std::complex<double>>& v)
{
    // The conjugate makes this a Hermitian product: for v = i*u, dot is i*uu, its squared size
    // uu*uu, and the result 1. Without it, u = v = (1, i) would sum to 1 - 1 = 0. Vectors that
    // truly differ score lower: (1, 0) and (1, 1) give 1 / (1 * 2) = 0.5.
    std::complex<double> dot = 0;
    double uu = 0, vv = 0;
    // Components beyond the shorter vector are ignored, so the caller has to compare the lengths
    // first.
    for (size_t i = 0; i < u.size() && i < v.size(); ++i) {
        dot += std::conj(u[i]) * v[i];
        uu += std::norm(u[i]);
        vv += std::norm(v[i]);
    }
    // A zero vector has no direction; 0 avoids dividing 0 by 0 and makes a comparison with 1 fail.
    return uu > 0 && vv > 0 ? std::norm(dot) / (uu * vv) : 0.0;
}

}  // namespace

TEST(VSimFile, PhonopyFilesOfCopper)
{
    struct Case {
        const char* name;
        // The "half" file doubles 3.6 to 7.2, while "third" keeps 3.6 and reports a message
        // instead of growing to 10.8.
        double a;          // the cell along a after reading
        bool message;      // q needs three cells along a
    };
    for (const Case& c : {Case{"gamma", 3.6, false}, Case{"half", 7.2, false}, Case{"third", 3.6, true}}) {
        SCOPED_TRACE(c.name);
        QcWorld w;
        QcRead r(w, TestData(std::string("import/vsim/cu-") + c.name + ".ascii"), "v_sim", 0);
        ASSERT_TRUE(r.Valid());
        const VSimReference ref = LoadVSimReference(TestData(std::string("import/vsim/cu-") + c.name + ".ref"));
        mol* m = r.m;
        EXPECT_EQ(m->fileType, 110);
        EXPECT_NE(m->dataKind & DATA_BOX, 0);
        EXPECT_EQ(w.rec.ui.Messages().size(), c.message ? 1u : 0u);
        ASSERT_TRUE(m->cell);
        EXPECT_NEAR(double(m->cell->GetXLatt()), c.a, 1e-9);
        EXPECT_NEAR(double(m->cell->GetYLatt()), ref.cell[1], 1e-9);
        EXPECT_NEAR(double(m->cell->GetGamma()), 90.0, 1e-9);
        EXPECT_EQ(CompareWithExpect(r.Atoms(0), ref.atoms, 1e-5), "");

        ASSERT_EQ(m->freqSets.GetCount(), 1u);
        const _freq_set* set = m->freqSets.Item(0);
        // Has to stop the test on a mismatch, because the loop below indexes the modes by the
        // reference's count.
        ASSERT_EQ(set->modes.GetCount(), ref.freqs.size());
        EXPECT_EQ(m->nVib, int(ref.freqs.size()));
        EXPECT_TRUE(m->hasVibrations);
        EXPECT_EQ(m->vibAtoms, m->atoms);
        for (size_t k = 0; k < ref.freqs.size(); ++k) {
            SCOPED_TRACE(k);
            const _freqinfo* mode = set->modes.Item(k);
            EXPECT_EQ(mode->num, int(k));
            EXPECT_NEAR(mode->freq, ref.freqs[k], 2e-6);
            // Each atom moves by its vector pair (real and imaginary part); phonopy's pattern is
            // the same up to one complex factor per mode.
            std::vector<std::complex<double>> got;
            for (kvo_atom* a : *m->atoms) {
                // A negative number turns into a huge size_t here, so the one upper bound check
                // below catches it too.
                const size_t v = size_t(a->GetVibNum());
                ASSERT_LT(v, mode->disp.GetCount());
                const veca* re = mode->disp.Item(v);
                const veca* im = mode->disp2.Item(v);
                // Real parts come from disp and imaginary parts from disp2, in the x, y, z order
                // per atom that the reference uses; any other order would pair unrelated
                // components in Alignment.
                got.emplace_back(re->x, im->x);
                got.emplace_back(re->y, im->y);
                got.emplace_back(re->z, im->z);
            }
            ASSERT_EQ(got.size(), ref.modes[k].size());
            EXPECT_NEAR(Alignment(ref.modes[k], got), 1.0, 1e-4);
        }
    }
}

TEST(VSimFile, HandWrittenLayouts)
{
    // The layout's own example: a mode at q = (1/2, 0, 0) doubles a and adds images moving the
    // other way.
    const std::string nacl = "title\n4.0 0.0 4.0\n0.0 0.0 4.0\n0.0 0.0 0.0 Na\n2.0 2.0 2.0 Cl\n"
                             "#metaData: qpt=[0.5;0.0;0.0;3.1 \\\n#; 0.1; 0.0; 0.0; 0.0; 0.0; 0.0 \\\n"
                             "#; -0.1; 0.0; 0.0; 0.0; 0.0; 0.0 \\\n# ]\n";
    struct Case {
        const char* name;
        std::string text;
        int atoms;  // -1: refused
        // A first length of 0 means the cell is not checked.
        double cell[3];
        std::vector<std::string> positions;  // "Symbol x y z first-vector-x" of each atom
        const char* title;
    };
    // In "example" q = 1/2 turns a = 4 into 8 and two atoms into four. The phase of the next cell
    // is exp(2*pi*i/2) = -1, so Na moving by 0.1 at x = 0 has an image at x = 4 moving by -0.1.
    // The reduced row scales by the cell: 0.5 of 4, 5 and 6 gives 2, 2.5 and 3. The binary text
    // passes its length, 10, since a plain literal would end at the first zero byte.
    const Case cases[] = {
        {"example", nacl, 4, {8, 4, 4}, {"Na 0 0 0 0.1", "Cl 2 2 2 -0.1", "Na 4 0 0 -0.1", "Cl 6 2 2 0.1"},
         "q 0.50 0.00 0.00"},
        {"reduced input with constants", "t\n4 5 6\n90 90 90\n#keyword: reduced angdeg\n0.5 0.5 0.5 Si\n", 1,
         {4, 5, 6}, {"Si 2 2.5 3 0"}, "ANIME V_SIM"},
        {"reduced input doubled", "t\n4 0 4\n0 0 4\n#keyword: reduced\n0.5 0 0 Si\n"
                                  "#metaData: qpt=[0;0;-0.5;1.0 \\\n#; 0; 0; 0.2; 0; 0; 0 \\\n# ]\n",
         2, {4, 4, 8}, {"Si 2 0 0 0", "Si 2 0 4 0"}, "q 0.00 0.00 -0.50"},
        {"mode cut by the end of the file", "t\n4 0 4\n0 0 4\n0 0 0 Cu\n#metaData: qpt=[0;0;0;2.0 \\\n#; 0.3; 0; 0", 1,
         {4, 4, 4}, {"Cu 0 0 0 0.3"}, "q 0.00 0.00 0.00"},
        {"non-numeric", "t\nx y z\n0 0 4\nu v w Cu\n", 1, {0, 0, 0}, {}, "ANIME V_SIM"},
        {"no atoms", "t\n4 0 4\n0 0 4\n# nothing\n", -1, {0, 0, 0}, {}, ""},
        {"binary", std::string("\x01\x02\n\xff\xfe\0\0\n\x03\n", 10), -1, {0, 0, 0}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QcWorld w;
        QcRead r(w, w.Put("anime.ascii", c.text), "v_sim", 0);
        // A refused text has no molecule to look at, so the row ends here.
        if (c.atoms < 0) {
            EXPECT_FALSE(r.Valid());
            continue;
        }
        ASSERT_TRUE(r.Valid());
        mol* m = r.m;
        ASSERT_EQ(int(m->atoms->GetCount()), c.atoms);
        // A frequency set is expected even for texts without a qpt entry; its title is then the
        // fixed "ANIME V_SIM".
        EXPECT_EQ(m->freqSets.Item(0)->title, c.title);
        if (c.cell[0] > 0) {
            EXPECT_NEAR(double(m->cell->GetXLatt()), c.cell[0], 1e-9);
            EXPECT_NEAR(double(m->cell->GetYLatt()), c.cell[1], 1e-9);
            EXPECT_NEAR(double(m->cell->GetZLatt()), c.cell[2], 1e-9);
        }
        for (size_t i = 0; i < c.positions.size(); ++i) {
            std::istringstream want(c.positions[i]);
            // Keeps "2.5" readable when the global locale uses a decimal comma.
            want.imbue(std::locale::classic());
            std::string symbol;
            double x, y, z, dx;
            want >> symbol >> x >> y >> z >> dx;
            kvo_atom* a = m->atoms->Item(i);
            EXPECT_EQ(kxElementSymbol(a->GetType()), symbol) << i;
            const veca* p = a->GetPosRef(0);
            EXPECT_NEAR(p->x, x, 1e-9) << i;
            EXPECT_NEAR(p->y, y, 1e-9) << i;
            EXPECT_NEAR(p->z, z, 1e-9) << i;
            // Rows without a mode still write a fourth number, which goes unused.
            if (m->nVib > 0) {
                const _freqinfo* mode = m->freqSets.Item(0)->modes.Item(0);
                ASSERT_LT(size_t(a->GetVibNum()), mode->disp.GetCount());
                EXPECT_NEAR(mode->disp.Item(size_t(a->GetVibNum()))->x, dx, 1e-12) << i;
            }
        }
    }
}

TEST(VSimFile, CellMultiplierOfAWaveVector)
{
    // The expected result is the smallest count of cells that makes q times the count whole: 0.4 *
    // 5 = 2 gives 5, and the sign does not matter. 0 stands for no multiplier, both for q = 0 and
    // for 0.123, which would need 1000 cells. Values such as 1e-14 have to count as zero, and 1/3
    // has to give 3 although it is not exact in binary.
    const std::pair<double, int> cases[] = {{0.0, 0}, {0.5, 2}, {-0.5, 2}, {0.25, 4}, {0.4, 5},
                                            {1.0 / 3.0, 3}, {1.0, 1}, {0.123, 0},
                                            {1e-14, 0}, {-1e-14, 0}, {1e-300, 0}};
    for (const auto& c : cases) EXPECT_EQ(kxVSimMultiplier(c.first), c.second) << c.first;
}
