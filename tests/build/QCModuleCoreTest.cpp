// The Z-matrix the quantum-chemistry module makes from a structure: along the bonds, without bonds,
// with hidden atoms, and the limit on measuring large structures.
#include "build/QCModuleCore.h"
#include "build/ZMatBuilderWorld.h"
#include "import/QcFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <utility>

using namespace zmattest;

namespace {

zmatL& Current(mol* m) { return *m->zmatList.Item(size_t(m->nZMat)); }

int IndexOf(mol* m, const kvo_atom* a)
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
            EXPECT_LT(IndexOf(m, refs[k]), self);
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
        return bonded.count({IndexOf(m, a), IndexOf(m, b)}) != 0;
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
