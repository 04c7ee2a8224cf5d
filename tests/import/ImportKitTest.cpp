// The parts the quantum-chemistry readers share: tokens, numbers, the files beside a record's
// file, and Z-matrices whose values name variables, placed and measured again.
#include "import/ImportKit.h"
#include "import/QcFixture.h"

#include "model/GeometryTools.h"
#include "model/MolHelp.h"

#include <gtest/gtest.h>

#include <jama_svd.h>
#include <tnt_array2d.h>

#include <array>
#include <cmath>
#include <fstream>
#include <sstream>

namespace {

TEST(ImportKit, TokensTellAMissingTokenFromZero)
{
    ScopedDecimalProbe probe;
    // Seven tokens, numbered from one: O, 8.0, 1, 0, -1.5e-1, 1.0D+01 and x. Index 0 is therefore
    // no token and gives an empty word.
    kxTokens t("  O   8.0\t1   0  -1.5e-1\t\t1.0D+01  x \t");
    ASSERT_EQ(t.Count(), 7u);  // a tab is a blank
    EXPECT_EQ(t.Word(2), "8.0");
    EXPECT_EQ(t.Word(3), "1");
    // Starts at 7 so that the zero of token 4 must really be written. Token 8 lies past the end
    // and leaves 0 as well, so only the return value tells a missing number from a zero.
    double v = 7;
    EXPECT_TRUE(t.Real(4, &v));
    EXPECT_EQ(v, 0.0);
    EXPECT_FALSE(t.Real(8, &v));
    EXPECT_EQ(v, 0.0);
    EXPECT_EQ(t.Word(0), "");
    EXPECT_DOUBLE_EQ(t.Real(5), -0.15);
    // The Fortran exponent letter D counts as E: 1.0D+01 is 10.
    EXPECT_DOUBLE_EQ(t.Real(6), 10.0);
    // Token 7 is the word x; the form without an out parameter gives 0 for it and so cannot report
    // a failure.
    EXPECT_EQ(t.Real(7), 0.0);
    EXPECT_EQ(kxTokens("").Count(), 0u);
    EXPECT_EQ(kxTokens("   ").Count(), 0u);
    EXPECT_EQ(kxTokens(" \t ").Count(), 0u);
}

TEST(ImportKit, NumbersAndIntegers)
{
    ScopedDecimalProbe probe;
    struct Row {
        const char* text;
        double value;
    };
    // A comma is taken as the decimal point, 1/4 as a quotient, and a closing bracket after the
    // digits is ignored. -0.7661D+02 is -0.7661 times 100, so -76.61. Text that does not start as
    // a number gives 0, the same as a real zero, so a caller who must tell them apart needs
    // another check.
    for (const Row& r : {Row{"-74.9600000000", -74.96}, Row{"+2.5", 2.5}, Row{" 1.5 ", 1.5}, Row{"1,5", 1.5},
                         Row{"1/4", 0.25}, Row{"0.96)", 0.96}, Row{"-0.7661D+02", -76.61}, Row{"abc", 0},
                         Row{"--1", 0}, Row{"", 0}})
        EXPECT_DOUBLE_EQ(kxNumber(r.text), r.value) << r.text;
    // Values that are no finite numbers stay so, for the record they reach to be refused.
    for (const char* text : {"nan", "inf", "-inf"}) EXPECT_FALSE(std::isfinite(kxNumber(text))) << text;
    struct IntRow {
        const char* text;
        int value;
    };
    // A leading zero does not mean octal, so 010 is ten and not eight. Reading stops at the first
    // character that does not fit, as in 42x, and 99999999999, too large for a 32-bit int, gives 0
    // instead of a wrapped value.
    for (const IntRow& r : {IntRow{"6.0", 6}, IntRow{"010", 10}, IntRow{"-1", -1}, IntRow{"  42x", 42}, IntRow{"x", 0},
                            IntRow{"99999999999", 0}, IntRow{"", 0}})
        EXPECT_EQ(kxInteger(r.text), r.value) << r.text;
}

TEST(ImportKit, LineBufferGivesEmptyLinesAtTheEndAndLongLinesWhole)
{
    QcWorld w;
    // The middle line has 250 characters, more than the 200 that other tests give the reader as a
    // line buffer.
    const std::string path = w.Put("lines.txt", "first\n" + std::string(250, 'x') + "\nlast\n");
    block_file file;
    ASSERT_TRUE(file.ropen(wxString::FromUTF8(path)));
    kxLineBuffer lines(&file);
    EXPECT_TRUE(lines.Next());
    EXPECT_STREQ(lines.Text(), "first");
    EXPECT_TRUE(lines.Next());
    EXPECT_EQ(lines.View(), std::string(250, 'x'));  // whole, however long
    EXPECT_FALSE(lines.Exhausted());
    EXPECT_TRUE(lines.Next());
    EXPECT_TRUE(lines.Has("last"));
    // Having read the last line does not yet count as exhausted; that shows only after one more
    // Next. A loop that tests Exhausted after each Next therefore still handles the last line.
    EXPECT_FALSE(lines.Exhausted());
    lines.Next();  // the empty line after the last one
    EXPECT_TRUE(lines.Exhausted());
    // Skipping past the end is harmless: it returns false and leaves an empty line behind.
    EXPECT_FALSE(lines.Skip(3));
    EXPECT_EQ(lines.Length(), 0u);
    EXPECT_TRUE(lines.Ended());
}

TEST(ImportKit, CompanionFilesBesideTheRecordFile)
{
    QcWorld w;
    // b.cube is written before a.cube, yet the result is expected in name order. empty.cube
    // matches the pattern but has no content and is left out; the other two names do not match.
    for (const char* name : {"b.cube", "a.cube", "empty.cube", "notes.txt", "water.log"})
        w.Put(name, std::string(name) == "empty.cube" ? "" : "data\n");
    wxFileName record(wxString::FromUTF8(w.dir.file("water.log")));
    std::vector<wxFileName> found;
    ASSERT_TRUE(kxCompanionFiles(&record, "*.cube", &found));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].GetFullName(), "a.cube");
    EXPECT_EQ(found[1].GetFullName(), "b.cube");
    EXPECT_TRUE(w.rec.ui.Messages().empty());

    // A relative folder gets "./" in front.
    wxFileName relative("sub/water.log");
    std::vector<wxFileName> none;
    // The folder sub holds no such files here, so the call fails with one message. It also changes
    // the name it was given, which is why the path is read back from relative itself.
    EXPECT_FALSE(kxCompanionFiles(&relative, "*.cube", &none));
    EXPECT_EQ(relative.GetPath(), "./sub");
    ASSERT_EQ(w.rec.ui.Messages().size(), 1u);
    EXPECT_EQ(w.rec.ui.Messages()[0], "Whats wrong with the dir I just read files from?");
}

TEST(ImportKit, VariableLines)
{
    // blankForm allows a blank in place of the equals sign, so "R 0.96" is refused without it and
    // accepted with it. Words after the value are ignored, and a line that lacks the name or the
    // value is refused in either form.
    struct Row {
        const char* line;
        bool blankForm;
        bool ok;
        const char* name;
        double value;
    };
    const Row rows[] = {
        {"ROH=0.96", false, true, "ROH", 0.96},    {" R = 0.96", false, true, "R", 0.96},
        {"R=-1.5", false, true, "R", -1.5},        {"A= 104.5 extra", false, true, "A", 104.5},
        {"R 0.96", false, false, "", 0},           {"R 0.96", true, true, "R", 0.96},
        {"R -0.5 F", true, true, "R", -0.5},        {"R=", false, false, "", 0},
        {"=1.0", false, false, "", 0},             {"R", true, false, "", 0},
    };
    for (const Row& r : rows) {
        wxString name;
        double value = 0;
        EXPECT_EQ(kxZMatVariable(r.line, r.blankForm, &name, &value), r.ok) << r.line;
        // For a refused line name and value are not looked at, so callers should not rely on them.
        if (!r.ok) continue;
        EXPECT_EQ(name, r.name) << r.line;
        EXPECT_DOUBLE_EQ(value, r.value) << r.line;
    }
    EXPECT_TRUE(kxZMatIsNumber("1.5"));
    EXPECT_TRUE(kxZMatIsNumber("-1.5"));
    // A sign alone does not make a number: -D1 is a variable used with its sign turned, and must
    // not be read as a value.
    EXPECT_FALSE(kxZMatIsNumber("-D1"));
    EXPECT_FALSE(kxZMatIsNumber("ROH"));
}

// ---------------------------------------------------------------- Z-matrices of Open Babel

std::vector<std::array<double, 3>> ImportKitPoints(const std::vector<veca>& v)
{
    std::vector<std::array<double, 3>> out;
    for (const veca& p : v) out.push_back({p.x, p.y, p.z});
    return out;
}

// Root-mean-square distance of two point sets after the best rotation and translation (Kabsch).
double KabschRmsd(const std::vector<std::array<double, 3>>& p, const std::vector<std::array<double, 3>>& q)
{
    // Points are paired by index, so both sets need the same length and the same order. An empty
    // set has no mean; the result would be 0/0, which is not a number and fails every less-than
    // check.
    const size_t n = p.size();
    double cp[3] = {0, 0, 0}, cq[3] = {0, 0, 0};
    for (size_t i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) {
            cp[k] += p[i][k] / double(n);
            cq[k] += q[i][k] / double(n);
        }
    // Covariance of the centred sets, with p on the rows and q on the columns. This orientation
    // decides that V times U transposed, and not its inverse, turns p onto q.
    TNT::Array2D<double> h(3, 3, 0.0);
    for (size_t i = 0; i < n; ++i)
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) h[a][b] += (p[i][a] - cp[a]) * (q[i][b] - cq[b]);
    JAMA::SVD<double> svd(h);
    TNT::Array2D<double> u, v;
    svd.getU(u);
    svd.getV(v);
    auto det = [](const TNT::Array2D<double>& m) {
        return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
               m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    };
    // A negative product of the determinants means that the best orthogonal fit is a reflection.
    // Turning the sign of the third column gives the best proper rotation instead, and costs least
    // because the SVD sorts its singular values in descending order. Without it a molecule built
    // as its own mirror image would pass as a perfect fit.
    const double d = det(u) * det(v) < 0 ? -1.0 : 1.0;
    double r[3][3];
    // V times diag(1, 1, d) times U transposed, written out by columns.
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) r[a][b] = v[a][0] * u[b][0] + v[a][1] * u[b][1] + d * v[a][2] * u[b][2];
    double sum = 0;
    for (size_t i = 0; i < n; ++i)
        for (int a = 0; a < 3; ++a) {
            // Moves p to its own centre, rotates it and shifts it to the centre of q, so that
            // neither the origin nor the orientation of the two sets counts.
            double x = cq[a];
            for (int b = 0; b < 3; ++b) x += r[a][b] * (p[i][b] - cp[b]);
            sum += (x - q[i][a]) * (x - q[i][a]);
        }
    return std::sqrt(sum / double(n));
}

// Reads the molecule of an Open Babel Gaussian Z-matrix with the kit into the record.
void ReadGzmat(const std::string& path, mol* m)
{
    std::ifstream in(path);
    std::string line;
    // Stops at the first line with exactly two tokens, such as "0 1", and uses it up, so the next
    // line read is the first atom. No earlier line of the file may have two tokens.
    while (std::getline(in, line) && kxTokens(line).Count() != 2) {  // up to charge and multiplicity
    }
    auto* lines = new zmatL;
    // n is both the line's number, counted from one, and the measure of how many references it
    // has. The Variables: line ends the loop and is used up by the test.
    for (int n = 1; std::getline(in, line) && line.find("Variables:") == std::string::npos; ++n) {
        kxTokens t(line);
        auto* z = new _zmat;
        z->num = n;
        z->type = kxElementBySymbol(t.Text(1));
        z->nameText = new wxString(t.Text(1));
        // The first atom has no reference, the second a distance, the third also an angle, and
        // from the fourth on there are three pairs. Token 1 is the element, so pair k sits at
        // tokens 2k+2 and 2k+3: distance at 2 and 3, angle at 4 and 5, dihedral at 6 and 7.
        for (int k = 0; k < std::min(n - 1, 3); ++k) {
            z->refTexts[k] = new wxString(t.Text(size_t(2 * k + 2)));
            kxZMatSetValue(z, k, t.Word(size_t(2 * k + 3)));
        }
        lines->Append(z);
    }
    // The values stand after the atoms that use them, so each one is assigned by name to the lines
    // already collected. Lines that are no variable, such as blank ones, are passed over.
    while (std::getline(in, line)) {
        wxString name;
        double value;
        if (kxZMatVariable(line, true, &name, &value)) kxZMatAssign(lines, name, value);
    }
    m->zmatList.Append(lines);
    // Index of the list just appended, which holds as long as the record had no Z-matrix before.
    m->nZMat = 0;
    // The kit works out the positions and calls back once it has one; the callback creates the
    // atom, adds it to the record and hands it back. i counts from zero, the atom number from one.
    kxZMatPlace(m, lines, true, [&](size_t i, const veca& p) {
        auto* a = new kvo_atom(lines->Item(i)->type);
        a->SetPosU(p, 0);
        a->SetNum(int(i) + 1);
        m->atoms->Append(a);
        return a;
    });
    // Has to come last: the references were stored only as text above, and the placement needs
    // them to find its atoms.
    kxZMatDropTexts(lines);
}

TEST(ZMatrixKit, OpenBabelZMatricesGiveTheAseGeometryBackAndMeasureAgain)
{
    for (const char* name : {"zmatrix/benzene", "zmatrix/ethanol"}) {
        SCOPED_TRACE(name);
        QcWorld w;
        KorvixMolecule doc(&w.core);
        mol* m = doc.Init_Molec(new mol);
        doc.mols.Append(m);
        auto* step = new _gstep;
        m->steps->Append(step);
        m->curGStep = step;
        ReadGzmat(TestData(std::string(name) + ".gzmat"), m);

        const kxExpect ase = LoadExpect(TestData(std::string(name) + ".expect"));
        // The loop below and KabschRmsd pair atoms by index, so a different count must end the
        // test here.
        ASSERT_EQ(m->atoms->GetCount(), ase.atoms.size());
        std::vector<std::array<double, 3>> want;
        std::vector<veca> placed;
        for (size_t i = 0; i < ase.atoms.size(); ++i) {
            EXPECT_EQ(kxElementSymbol(m->atoms->Item(i)->GetType()), ase.atoms[i].symbol);
            want.push_back({ase.atoms[i].pos[0], ase.atoms[i].pos[1], ase.atoms[i].pos[2]});
            placed.push_back(*m->atoms->Item(i)->GetPosRef(0));
        }
        // Open Babel writes lengths to 1e-4 A and angles to 0.01 degree.
        EXPECT_LT(KabschRmsd(ImportKitPoints(placed), want), 5e-3);
        for (const _zmat* z : *m->zmatList.Item(0)) EXPECT_EQ(z->nameText, nullptr);

        // Measured into a Z-matrix of our own and placed again line by line.
        molhelp helper(&w.core);
        // The measured matrix is then read from index 0, the place of the one read from the file.
        helper.Construct_ZMatrix(m, &w.core, 0);
        const zmatL& own = *m->zmatList.Item(0);
        ASSERT_EQ(own.GetCount(), placed.size());
        // Each atom is held by its own pointer, so addresses given out as references stay valid
        // while the vector grows.
        std::vector<std::unique_ptr<kvo_atom>> again;
        std::vector<veca> second;
        // Maps an atom of the record to the new atom with the same index. It gives null where a
        // line has no reference, and also where the reference has not been placed yet.
        auto fresh = [&](const kvo_atom* old) -> kvo_atom* {
            int i = old ? m->atoms->IndexOf(old) : -1;
            return i >= 0 && size_t(i) < again.size() ? again[size_t(i)].get() : nullptr;
        };
        for (size_t i = 0; i < own.GetCount(); ++i) {
            _zmat line;
            line.dist = own.Item(i)->dist;
            line.angle = own.Item(i)->angle;
            line.dihed = own.Item(i)->dihed;
            // References go to the newly placed atoms and not to the record's, so a wrong
            // distance, angle or dihedral carries on into the later atoms and shows in the fit.
            line.refAtom1 = fresh(own.Item(i)->refAtom1);
            line.refAtom2 = fresh(own.Item(i)->refAtom2);
            line.refAtom3 = fresh(own.Item(i)->refAtom3);
            veca p;
            helper.Calc_ZMatricPos(&line, &p, m, int(i) + 1, true);
            // Each atom gets the same type, since only positions are compared from here on.
            again.push_back(std::make_unique<kvo_atom>(1, p.x, p.y, p.z));
            second.push_back(p);
        }
        // Measuring and placing again loses nothing but rounding, hence the far tighter limit than
        // against the ASE geometry, where the digits written in the file set the bound.
        EXPECT_LT(KabschRmsd(ImportKitPoints(second), ImportKitPoints(placed)), 1e-9);
        EXPECT_LT(KabschRmsd(ImportKitPoints(second), want), 5e-3);
    }
}

}  // namespace
