// The Z-matrix the quantum-chemistry module makes from a structure: along the bonds, without bonds,
// with hidden atoms, and the limit on measuring large structures.
#include "build/QCModuleCore.h"
#include "export/GamessInput.h"
#include "export/GaussianJob.h"
#include "build/ZMatBuilderWorld.h"
#include "import/QcFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <locale>
#include <map>
#include <set>
#include <sstream>
#include <utility>
#include "base/kxConstants.h"

// In a namespace of its own, so that the names taken in here stay out of the files compiled
// after this one in a unity build.
namespace qcmodulecore_test {

using namespace zmattest;

namespace {

zmatL& Current(mol* m) { return *m->zmatList.Item(size_t(m->nZMat)); }

int QCModuleCoreIndexOf(mol* m, const kvo_atom* a)
{
    for (size_t i = 0; i < m->atoms->GetCount(); ++i)
        if (m->atoms->Item(i) == a) return int(i);
    return -1;
}

// Every line refers only to atoms before its own, to distinct ones, and carries the distance,
// angle and torsion of its atom to them.
void ExpectMeasuredLines(mol* m)
{
    const int s = m->curStep - 1;
    auto pos = [&](const kvo_atom* a) { return *const_cast<kvo_atom*>(a)->GetPosRef(s); };
    for (const _zmat* line : Current(m)) {
        SCOPED_TRACE(line->num);
        const int self = line->num - 1;
        const veca x = pos(m->atoms->Item(size_t(self)));
        const kvo_atom* refs[3] = {line->refAtom1, line->refAtom2, line->refAtom3};
        for (int k = 0; k < 3; ++k) {
            if (!refs[k]) continue;
            EXPECT_LT(QCModuleCoreIndexOf(m, refs[k]), self);
            for (int l = 0; l < k; ++l) EXPECT_NE(refs[k], refs[l]);
        }
        if (refs[0]) {
            EXPECT_NEAR(line->dist, Length(x, pos(refs[0])), 1e-9);
        }
        if (refs[1]) {
            EXPECT_NEAR(line->angle, Angle(x, pos(refs[0]), pos(refs[1])), 1e-6);
        }
        if (refs[2]) {
            EXPECT_NEAR(AngleGap(line->dihed, Torsion(x, pos(refs[0]), pos(refs[1]), pos(refs[2]))), 0, 1e-6);
        }
    }
}

struct ConvertWorld : crystaltest::StartedWorld {
    ConvertWorld() { core.helper = std::make_unique<molhelp>(&core); }
    void Bond(int i, int j)
    {
        auto* b = new kvo_bond;
        b->SetAtomi(structure->atoms->Item(size_t(i)));
        b->SetAtomj(structure->atoms->Item(size_t(j)));
        bonds().Append(b);
    }
    void Shown() { core.Do_Input_Defaults(&doc, 0, 1, 0); }
};

}  // namespace

TEST(QCModuleZMatrix, BenzeneFromXyzFollowsItsBonds)
{
    QcWorld w;
    w.core.helper = std::make_unique<molhelp>(&w.core);
    bool valid = false;
    auto doc = QcOpen(w, TestData("build/benzene.xyz"), &valid);
    ASSERT_TRUE(valid);
    mol* m = doc->CurMol();
    ASSERT_EQ(m->atoms->GetCount(), 12u);
    ASSERT_LT(m->nZMat, 0);
    kxQCPrepareZMatrix(&w.core, m);
    ASSERT_TRUE(kxHasZMatLines(m));
    ASSERT_EQ(Current(m).GetCount(), 12u);
    EXPECT_TRUE(m->hasZMatrix);

    // The bonded pairs by ASE (tests/data/build/make_qc_fixtures.py).
    std::set<std::pair<int, int>> bonded;
    std::istringstream in(ReadFile(TestData("build/benzene-bonds.txt")));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream pair(line);
        int i, j;
        pair >> i >> j;
        bonded.insert({i - 1, j - 1});
        bonded.insert({j - 1, i - 1});
    }
    auto isBonded = [&](const kvo_atom* a, const kvo_atom* b) {
        return bonded.count({QCModuleCoreIndexOf(m, a), QCModuleCoreIndexOf(m, b)}) != 0;
    };
    for (size_t i = 3; i < 12; ++i) {
        const _zmat* z = Current(m).Item(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(z->num, int(i) + 1);
        EXPECT_TRUE(isBonded(m->atoms->Item(i), z->refAtom1));
        EXPECT_TRUE(isBonded(z->refAtom1, z->refAtom2));
    }
    ExpectMeasuredLines(m);
}

TEST(QCModuleZMatrix, WithoutBondsTheFirstThreeAtomsAreTheReferences)
{
    ConvertWorld w;
    const double at[6][3] = {{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {0, 3, 3}, {5, 5, 5}, {-4, 2, 1}};
    for (const auto& p : at) w.AddAtom(6, p[0], p[1], p[2]);
    w.Shown();
    w.bonds().Clear();
    ASSERT_TRUE(kxConvert_2_ZMat(w.structure, 0));
    zmatL& z = Current(w.structure);
    ASSERT_EQ(z.GetCount(), 6u);
    for (size_t i = 3; i < 6; ++i) {
        EXPECT_EQ(z.Item(i)->refAtom1, w.structure->atoms->Item(2));
        EXPECT_EQ(z.Item(i)->refAtom2, w.structure->atoms->Item(1));
        EXPECT_EQ(z.Item(i)->refAtom3, w.structure->atoms->Item(0));
    }
    ExpectMeasuredLines(w.structure);
}

TEST(QCModuleZMatrix, NoLineRefersToItsOwnAtom)
{
    // A chain 1-2-3 and a pair 4-5 far from it: atom 5's distance reference, atom 4, has no
    // earlier bonded atom than atom 5 itself.
    ConvertWorld w;
    const double at[5][3] = {{0, 0, 0}, {1.5, 0, 0}, {2.0, 1.4, 0}, {10, 10, 10}, {11.5, 10, 10}};
    for (const auto& p : at) w.AddAtom(6, p[0], p[1], p[2]);
    w.Shown();
    w.bonds().Clear();
    w.Bond(0, 1);
    w.Bond(1, 2);
    w.Bond(3, 4);
    ASSERT_TRUE(kxConvert_2_ZMat(w.structure, 0));
    const _zmat* last = Current(w.structure).Item(4);
    EXPECT_EQ(last->refAtom1, w.structure->atoms->Item(3));
    EXPECT_EQ(last->refAtom2, w.structure->atoms->Item(2));
    EXPECT_EQ(last->refAtom3, w.structure->atoms->Item(1));
    ExpectMeasuredLines(w.structure);
}

TEST(QCModuleZMatrix, HiddenAtomsLeaveGaps)
{
    ConvertWorld w;
    const double at[5][3] = {{0, 0, 0}, {1.5, 0, 0}, {2.0, 1.4, 0}, {3.5, 1.4, 0}, {4.0, 2.8, 0}};
    for (const auto& p : at) w.AddAtom(6, p[0], p[1], p[2]);
    w.Shown();
    w.structure->atoms->Item(1)->SetDShow(0, 0, false);
    // An existing current Z-matrix is emptied and stays listed.
    w.structure->zmatList.Append(new zmatL);
    w.structure->nZMat = 0;
    Current(w.structure).Append(new _zmat);
    ASSERT_TRUE(kxConvert_2_ZMat(w.structure, 0));
    EXPECT_EQ(w.structure->nZMat, 1);
    EXPECT_TRUE(w.structure->zmatList.Item(0)->IsEmpty());
    zmatL& z = Current(w.structure);
    ASSERT_EQ(z.GetCount(), 4u);
    const int numbers[4] = {1, 3, 4, 5};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(z.Item(i)->num, numbers[i]);
    EXPECT_EQ(z.Item(1)->refAtom1, w.structure->atoms->Item(0));
}

TEST(QCModuleZMatrix, LargeStructuresAreNotMeasured)
{
    for (const int count : {99, 150}) {
        SCOPED_TRACE(count);
        ConvertWorld w;
        // A helix of carbons, every atom shown.
        for (int i = 0; i < count; ++i)
            w.AddAtom(6, 1.2 * std::cos(i * 1.9), 1.2 * std::sin(i * 1.9), 0.9 * i);
        w.Shown();
        w.structure->zmatList.Append(new zmatL);
        w.structure->nZMat = 0;
        kxQCPrepareZMatrix(&w.core, w.structure);
        EXPECT_EQ(kxHasZMatLines(w.structure), count <= QC_MAX_MEASURED_ATOMS);
        EXPECT_EQ(w.structure->nZMat, 0);
    }
}

namespace {

struct QCModuleCoreVec {
    double x = 0, y = 0, z = 0;
};
QCModuleCoreVec operator-(const QCModuleCoreVec& a, const QCModuleCoreVec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
QCModuleCoreVec operator+(const QCModuleCoreVec& a, const QCModuleCoreVec& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
QCModuleCoreVec operator*(double s, const QCModuleCoreVec& a) { return {s * a.x, s * a.y, s * a.z}; }
double Dot(const QCModuleCoreVec& a, const QCModuleCoreVec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
QCModuleCoreVec QCModuleCoreCross(const QCModuleCoreVec& a, const QCModuleCoreVec& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
QCModuleCoreVec Unit(const QCModuleCoreVec& a) { return (1.0 / std::sqrt(Dot(a, a))) * a; }

// The positions of an XYZ file, read as plain numbers.
std::vector<QCModuleCoreVec> XyzPositions(const std::string& text)
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    int count = 0;
    in >> count;
    std::string line;
    std::getline(in, line);
    std::getline(in, line);
    std::vector<QCModuleCoreVec> out;
    for (int k = 0; k < count && std::getline(in, line); ++k) {
        std::istringstream words(line);
        words.imbue(std::locale::classic());
        std::string element;
        QCModuleCoreVec p;
        words >> element >> p.x >> p.y >> p.z;
        out.push_back(p);
    }
    return out;
}

// The molecule section of a Gaussian job with a Z-matrix, built back into positions the way
// Gaussian and Open Babel build it: the first atom at the origin, the second on z, the third in
// the x-z plane, every later one from its distance, angle and torsion (natural extension of the
// reference frame). A torsion whose three references lie on one line has no plane: where the atom's
// place depends on it (its angle is not straight) the Z-matrix cannot be built, and the result is
// empty. The result follows the order of the Z-matrix lines.
std::vector<QCModuleCoreVec> RebuildZMatrix(const std::string& job, std::vector<std::string>* labelsOut)
{
    std::istringstream in(job);
    std::string line;
    // Up to the charge and multiplicity line, the one after the title's blank line.
    int blanks = 0;
    while (blanks < 2 && std::getline(in, line))
        if (line.empty()) ++blanks;
    std::getline(in, line);
    std::vector<std::vector<std::string>> rows;
    while (std::getline(in, line) && line != "Variables:") {
        std::istringstream words(line);
        std::vector<std::string> row;
        for (std::string w; words >> w;) row.push_back(w);
        rows.push_back(row);
    }
    std::map<std::string, double> values;
    while (std::getline(in, line) && !line.empty()) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::istringstream number(line.substr(eq + 1));
        number.imbue(std::locale::classic());
        double v = 0;
        number >> v;
        values[line.substr(0, eq)] = v;
    }
    std::map<std::string, QCModuleCoreVec> at;
    std::vector<QCModuleCoreVec> out;
    const double rad = kxDegToRad;
    for (const auto& row : rows) {
        QCModuleCoreVec p;
        if (row.size() >= 3) {
            const QCModuleCoreVec b = at.at(row[1]);
            const double r = values.at(row[2]);
            if (row.size() < 5) {
                p = b + QCModuleCoreVec{0, 0, r};
            } else {
                const QCModuleCoreVec c = at.at(row[3]);
                const double angle = values.at(row[4]) * rad;
                const QCModuleCoreVec bc = Unit(c - b);
                QCModuleCoreVec n;
                if (row.size() < 7) {
                    n = QCModuleCoreCross(bc, QCModuleCoreVec{0, 1, 0});
                } else {
                    const QCModuleCoreVec d = at.at(row[5]);
                    n = QCModuleCoreCross(d - c, bc);
                }
                if (Dot(n, n) < 1e-12) {
                    // Undefined torsion: fatal unless the atom lies on the reference line itself.
                    if (row.size() >= 7 && std::fabs(std::sin(angle)) > 1e-6) return {};
                    n = QCModuleCoreCross(bc, std::fabs(bc.x) < 0.9 ? QCModuleCoreVec{1, 0, 0} : QCModuleCoreVec{0, 1, 0});
                }
                n = Unit(n);
                const QCModuleCoreVec m = QCModuleCoreCross(bc, n);  // with -bc and n a right-handed frame at b
                const double torsion = row.size() < 7 ? 0.0 : values.at(row[6]) * rad;
                // From b, at `angle` to c, turned by `torsion` about b-c from the plane of d.
                p = b + r * (std::cos(angle) * bc + std::sin(angle) * std::cos(torsion) * m +
                             std::sin(angle) * std::sin(torsion) * n);
            }
        }
        at[row[0]] = p;
        // A dummy atom X places others but is no atom of the molecule.
        if (!row.empty() && row[0][0] == 'X') continue;
        out.push_back(p);
        if (labelsOut) labelsOut->push_back(row[0]);
    }
    return out;
}

// The positions of the atoms in the order of the job's labels ("F4" is the fourth atom).
std::vector<QCModuleCoreVec> InLineOrder(const std::vector<QCModuleCoreVec>& atoms, const std::vector<std::string>& labels)
{
    std::vector<QCModuleCoreVec> out;
    for (const std::string& label : labels) {
        const size_t digits = label.find_first_of("0123456789");
        const size_t number = digits == std::string::npos ? 0 : size_t(std::stoi(label.substr(digits)));
        out.push_back(number >= 1 && number <= atoms.size() ? atoms[number - 1] : QCModuleCoreVec{1e9, 1e9, 1e9});
    }
    return out;
}

// The largest distance between `moved`, superposed onto `fixed` by the best proper rotation and
// shift (Horn's quaternion method, its 4x4 eigenproblem solved by Jacobi sweeps).
double SuperposedDeviation(std::vector<QCModuleCoreVec> moved, std::vector<QCModuleCoreVec> fixed)
{
    const size_t n = moved.size();
    QCModuleCoreVec cm, cf;
    for (size_t k = 0; k < n; ++k) {
        cm = cm + (1.0 / n) * moved[k];
        cf = cf + (1.0 / n) * fixed[k];
    }
    double S[3][3] = {};
    for (size_t k = 0; k < n; ++k) {
        const QCModuleCoreVec a = moved[k] - cm, b = fixed[k] - cf;
        const double av[3] = {a.x, a.y, a.z}, bv[3] = {b.x, b.y, b.z};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) S[i][j] += av[i] * bv[j];
    }
    double N[4][4] = {
        {S[0][0] + S[1][1] + S[2][2], S[1][2] - S[2][1], S[2][0] - S[0][2], S[0][1] - S[1][0]},
        {S[1][2] - S[2][1], S[0][0] - S[1][1] - S[2][2], S[0][1] + S[1][0], S[2][0] + S[0][2]},
        {S[2][0] - S[0][2], S[0][1] + S[1][0], -S[0][0] + S[1][1] - S[2][2], S[1][2] + S[2][1]},
        {S[0][1] - S[1][0], S[2][0] + S[0][2], S[1][2] + S[2][1], -S[0][0] - S[1][1] + S[2][2]}};
    double V[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    for (int sweep = 0; sweep < 100; ++sweep)
        for (int p = 0; p < 4; ++p)
            for (int q = p + 1; q < 4; ++q) {
                if (std::fabs(N[p][q]) < 1e-300) continue;
                const double theta = (N[q][q] - N[p][p]) / (2 * N[p][q]);
                const double t = (theta >= 0 ? 1 : -1) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
                const double c = 1 / std::sqrt(t * t + 1), s = t * c;
                for (int k = 0; k < 4; ++k) {
                    const double kp = N[k][p], kq = N[k][q];
                    N[k][p] = c * kp - s * kq;
                    N[k][q] = s * kp + c * kq;
                }
                for (int k = 0; k < 4; ++k) {
                    const double pk = N[p][k], qk = N[q][k];
                    N[p][k] = c * pk - s * qk;
                    N[q][k] = s * pk + c * qk;
                }
                for (int k = 0; k < 4; ++k) {
                    const double kp = V[k][p], kq = V[k][q];
                    V[k][p] = c * kp - s * kq;
                    V[k][q] = s * kp + c * kq;
                }
            }
    int best = 0;
    for (int k = 1; k < 4; ++k)
        if (N[k][k] > N[best][best]) best = k;
    const double w = V[0][best], x = V[1][best], y = V[2][best], z = V[3][best];
    const double R[3][3] = {{w * w + x * x - y * y - z * z, 2 * (x * y - w * z), 2 * (x * z + w * y)},
                            {2 * (x * y + w * z), w * w - x * x + y * y - z * z, 2 * (y * z - w * x)},
                            {2 * (x * z - w * y), 2 * (y * z + w * x), w * w - x * x - y * y + z * z}};
    double worst = 0;
    for (size_t k = 0; k < n; ++k) {
        const QCModuleCoreVec a = moved[k] - cm;
        const QCModuleCoreVec turned{R[0][0] * a.x + R[0][1] * a.y + R[0][2] * a.z, R[1][0] * a.x + R[1][1] * a.y + R[1][2] * a.z,
                         R[2][0] * a.x + R[2][1] * a.y + R[2][2] * a.z};
        const QCModuleCoreVec d = turned + cf - fixed[k];
        worst = std::max(worst, std::sqrt(Dot(d, d)));
    }
    return worst;
}

// A molecule of tests/data/build/zmat-NAME.xyz opened through file detection, and the Gaussian job
// the dialog's core writes for it as the dialog opens, with run type Opt and the Z-Matrix box
// ticked or not; no document when the file did not open.
struct ZMatJob {
    std::unique_ptr<KorvixMolecule> doc;
    std::string file;
    std::string job;
};

ZMatJob ZMatJobOf(QcWorld& w, const char* name, bool zMatrix = true)
{
    ZMatJob out;
    w.core.helper = std::make_unique<molhelp>(&w.core);
    out.file = TestData(std::string("build/zmat-") + name + ".xyz");
    bool valid = false;
    out.doc = QcOpen(w, out.file, &valid);
    if (!valid || !out.doc) {
        out.doc.reset();
        return out;
    }
    mol* m = out.doc->CurMol();
    kxQCPrepareZMatrix(&w.core, m);
    kxGaussSettings settings;
    settings.runType = 1;  // Opt
    settings.zMatrix = zMatrix;
    out.job = kxComposeDocumentGaussJob(settings, &w.core, out.doc.get()).text.ToStdString();
    return out;
}

}  // namespace

// The Z-matrix of a Gaussian job made from Cartesian atoms builds the molecule back: where the
// first reference atoms lie on one line (SF6, allene, the chain), other references are taken, so
// that no torsion hangs on a straight angle. The molecules come from
// tests/data/build/make_zmatrix_molecules.py; each is opened through file detection, its job
// written, and its Z-matrix built back and superposed onto the file's own positions.
TEST(QCModuleZMatrix, GaussianJobRebuildsEveryMolecule)
{
    for (const char* name : {"SF6", "allene", "propyne", "acetylene", "CO2", "benzene", "chain"}) {
        SCOPED_TRACE(name);
        QcWorld w;
        const ZMatJob opened = ZMatJobOf(w, name);
        ASSERT_TRUE(opened.doc);
        mol* m = opened.doc->CurMol();
        ASSERT_TRUE(kxHasZMatLines(m));
        const std::string& file = opened.file;
        const std::string& job = opened.job;
        EXPECT_EQ(job.find("nan"), std::string::npos) << job;

        const std::vector<QCModuleCoreVec> original = XyzPositions(ReadFile(file));
        std::vector<std::string> labels;
        const std::vector<QCModuleCoreVec> rebuilt = RebuildZMatrix(job, &labels);
        ASSERT_EQ(rebuilt.size(), original.size()) << job;
        EXPECT_LT(SuperposedDeviation(rebuilt, InLineOrder(original, labels)), 1e-4) << job;

        // Every torsion of the job hangs on references whose angle is clearly not straight, unless
        // all atoms before the line lie on one line (a straight molecule: nothing else could be
        // chosen). The record's own Z-matrix keeps line n for atom n.
        const int s = m->curStep - 1;
        auto P = [&](const kvo_atom* a) { return *const_cast<kvo_atom*>(a)->GetPosRef(s); };
        bool linearSoFar = true;
        for (size_t i = 0; i < Current(m).GetCount(); ++i) EXPECT_EQ(Current(m).Item(i)->num, int(i) + 1);
        std::unique_ptr<zmatL> holder;
        const zmatL& lines = *kxBuildableZMat(m, holder);
        for (size_t i = 0; i < lines.GetCount(); ++i) {
            const _zmat* z = lines.Item(i);
            if (i >= 3) {
                const veca x = P(m->atoms->Item(size_t(z->num - 1)));
                const veca b = P(z->refAtom1), c = P(z->refAtom2), d = P(z->refAtom3);
                if (!linearSoFar) {
                    EXPECT_GT(Angle(x, b, c), 5.0) << z->num;
                    EXPECT_LT(Angle(x, b, c), 175.0) << z->num;
                    EXPECT_GT(Angle(b, c, d), 5.0) << z->num;
                    EXPECT_LT(Angle(b, c, d), 175.0) << z->num;
                }
            }
            if (i >= 2) {
                const veca a0 = P(m->atoms->Item(size_t(lines.Item(0)->num - 1)));
                const veca a1 = P(m->atoms->Item(size_t(lines.Item(1)->num - 1)));
                const double bend = Angle(P(m->atoms->Item(size_t(z->num - 1))), a0, a1);
                linearSoFar = linearSoFar && (bend < 1e-3 || bend > 180 - 1e-3);
            }
        }
    }
}

// The Gaussian jobs of molecules with three or more atoms in a row on one line (CO2, acetylene,
// butadiyne, cyanogen, HCN, a 20-atom chain with a bent tail, a cluster of 40 such molecules) and of
// SF6, allene and propyne, whose first three atoms lie on one line, with the Z-Matrix box ticked and
// unticked, are the ones committed in tests/data/build: make_zmatrix_obabel.py checked each by the rules of
// Gaussian's manual (every angle strictly between 0 and 180 degrees, every dihedral about three
// atoms off one line, dummy atoms X only to place others) and wrote zmat-NAME[.cart].built.xyz,
// the molecule Open Babel (Z-matrix) or ASE (Cartesian) builds from it, its atoms in the file's
// order. Built back, it is the molecule within 1e-4 A. (KORVIX_WRITE_GOLDEN=<folder> writes the
// jobs there instead of comparing them.)
TEST(QCModuleZMatrix, OpenBabelBuildsTheJobBack)
{
    for (const char* name :
         {"SF6", "allene", "propyne", "CO2", "acetylene", "butadiyne", "cyanogen", "HCN", "bent20", "cluster140"}) {
        for (const bool zMatrix : {true, false}) {
            const std::string stem = std::string("build/zmat-") + name + (zMatrix ? "" : ".cart");
            SCOPED_TRACE(stem);
            QcWorld w;
            const ZMatJob opened = ZMatJobOf(w, name, zMatrix);
            ASSERT_TRUE(opened.doc);
            const std::string& job = opened.job;
            // KORVIX_WRITE_GOLDEN=<folder> writes the jobs there for the generator script.
            if (const char* golden = std::getenv("KORVIX_WRITE_GOLDEN")) {
                std::ofstream(std::string(golden) + "/" + stem.substr(6) + ".gjf", std::ios::binary) << job;
                continue;
            }
            EXPECT_EQ(job, ReadFile(TestData(stem + ".gjf")));
            EXPECT_EQ(job.find("Variables:") != std::string::npos, zMatrix) << job;
            const std::vector<QCModuleCoreVec> original = XyzPositions(ReadFile(opened.file));
            const std::vector<QCModuleCoreVec> built = XyzPositions(ReadFile(TestData(stem + ".built.xyz")));
            ASSERT_EQ(built.size(), original.size());
            EXPECT_LT(SuperposedDeviation(built, original), 1e-4);
            if (!zMatrix) continue;
            // The same built by this test's own reading of the Z-matrix.
            std::vector<std::string> labels;
            const std::vector<QCModuleCoreVec> rebuilt = RebuildZMatrix(job, &labels);
            ASSERT_EQ(rebuilt.size(), original.size()) << job;
            EXPECT_LT(SuperposedDeviation(rebuilt, InLineOrder(original, labels)), 1e-4) << job;
        }
    }
}

// Twenty CO2 and twenty acetylene molecules in one document (tests/data/build/zmat-cluster140.xyz):
// each molecule's references stay within it once it has lines, and the angles that tie one molecule
// to the others stay far from straight, so the 140 atoms build back as they stand.
TEST(QCModuleZMatrix, SeparateMoleculesBuildBack)
{
    QcWorld w;
    const ZMatJob opened = ZMatJobOf(w, "cluster140");
    ASSERT_TRUE(opened.doc);
    const std::string& job = opened.job;
    ASSERT_NE(job.find("Variables:"), std::string::npos);
    const std::vector<QCModuleCoreVec> original = XyzPositions(ReadFile(opened.file));
    std::vector<std::string> labels;
    const std::vector<QCModuleCoreVec> rebuilt = RebuildZMatrix(job, &labels);
    ASSERT_EQ(rebuilt.size(), original.size()) << job;
    EXPECT_LT(SuperposedDeviation(rebuilt, InLineOrder(original, labels)), 1e-3);
}

namespace {

// The $DATA group of a GAMESS-US input with COORD=ZMT as the Gaussian job's molecule section: each
// line labelled by its element and its line number (a dummy atom keeps its X), references by those
// labels, the values after the lines under "Variables:".
std::string GamessAsGaussianJob(const std::string& input)
{
    std::istringstream in(input);
    std::string line;
    while (std::getline(in, line) && line != "C1") {
    }
    std::vector<std::vector<std::string>> rows;
    while (std::getline(in, line) && !line.empty()) {
        std::istringstream words(line);
        std::vector<std::string> row;
        for (std::string word; words >> word;) row.push_back(word);
        rows.push_back(row);
    }
    std::string out = "# job\n\ntitle\n\n0 1\n";
    auto label = [&](size_t j) { return rows[j][0] + std::to_string(j + 1); };
    for (size_t j = 0; j < rows.size(); ++j) {
        out += label(j);
        for (size_t k = 1; k + 1 < rows[j].size(); k += 2)
            out += " " + label(size_t(std::stoi(rows[j][k]) - 1)) + " " + rows[j][k + 1];
        out += "\n";
    }
    out += "Variables:\n";
    while (std::getline(in, line) && line != " $end")
        if (line.find('=') != std::string::npos) out += line + "\n";
    return out + "\n";
}

}  // namespace

// The GAMESS-US input with the Z-Matrix box ticked writes the Z-matrix the Gaussian job writes:
// the molecules with three atoms in a row (CO2, acetylene, propyne, the 20-atom chain) and those
// whose first atoms lie on one line (SF6, allene) get clear angles and dummy atoms, and build back.
// The inputs are the ones committed in tests/data/build (KORVIX_WRITE_GOLDEN=<folder> writes them
// there), which make_zmatrix_obabel.py checks by the rules of GAMESS-US's Z-matrix input and builds
// back independently.
TEST(QCModuleZMatrix, GamessInputBuildsBack)
{
    for (const char* name : {"CO2", "acetylene", "SF6", "allene", "propyne", "bent20"}) {
        SCOPED_TRACE(name);
        QcWorld w;
        const ZMatJob opened = ZMatJobOf(w, name);
        ASSERT_TRUE(opened.doc);
        mol* m = opened.doc->CurMol();
        kxGamessSettings settings;
        settings.zMatrix = true;
        const std::string input =
            kxComposeDocumentGamessInput(settings, &w.core, opened.doc.get()).text.ToStdString();
        const std::string stem = std::string("build/zmat-") + name + ".inp";
        if (const char* golden = std::getenv("KORVIX_WRITE_GOLDEN")) {
            std::ofstream(std::string(golden) + "/" + stem.substr(6), std::ios::binary) << input;
            continue;
        }
        EXPECT_EQ(input, ReadFile(TestData(stem)));
        EXPECT_EQ(input.find("nan"), std::string::npos) << input;
        const std::vector<QCModuleCoreVec> original = XyzPositions(ReadFile(opened.file));
        const std::vector<QCModuleCoreVec> rebuilt = RebuildZMatrix(GamessAsGaussianJob(input), nullptr);
        ASSERT_EQ(rebuilt.size(), original.size()) << input;
        // The lines follow the order of the Z-matrix written, whose line n places atom z->num.
        std::unique_ptr<zmatL> holder;
        const zmatL& lines = *kxBuildableZMat(m, holder);
        std::vector<QCModuleCoreVec> ordered;
        for (const _zmat* z : lines) ordered.push_back(original[size_t(z->num - 1)]);
        EXPECT_LT(SuperposedDeviation(rebuilt, ordered), 1e-4) << input;
    }
}

// Hidden atoms get no line, and so are no line's reference either: along the bonds of a chain
// whose second atom is hidden, no line refers to it.
TEST(QCModuleZMatrix, HiddenAtomsAreNoReferences)
{
    ConvertWorld w;
    const double at[6][3] = {{0, 0, 0}, {1.5, 0, 0}, {2.0, 1.4, 0}, {3.5, 1.4, 0.3}, {4.0, 2.8, -0.4}, {5.5, 2.9, 0}};
    for (const auto& p : at) w.AddAtom(6, p[0], p[1], p[2]);
    w.Shown();
    w.bonds().Clear();
    for (int k = 0; k + 1 < 6; ++k) w.Bond(k, k + 1);
    kvo_atom* hidden = w.structure->atoms->Item(1);
    hidden->SetDShow(0, 0, false);
    ASSERT_TRUE(kxConvert_2_ZMat(w.structure, 0));
    const zmatL& z = Current(w.structure);
    ASSERT_EQ(z.GetCount(), 5u);
    for (const _zmat* line : z) {
        SCOPED_TRACE(line->num);
        EXPECT_NE(line->refAtom1, hidden);
        EXPECT_NE(line->refAtom2, hidden);
        EXPECT_NE(line->refAtom3, hidden);
    }
    ExpectMeasuredLines(w.structure);
}

}  // namespace qcmodulecore_test
