// The angle functions against ASE, the marker lines built from them, and the bond switch of a pair.
#include "model/GeometryTools.h"

#include "document/AtomSwitches.h"
#include "model/GeometryFixture.h"
#include "model/mol.h"

#include <gtest/gtest.h>

#include <cmath>
#include <locale>
#include <sstream>
#include "base/kxConstants.h"

namespace {

veca GeometryToolsV(double x, double y, double z)
{
    veca v;
    v.x = x;
    v.y = y;
    v.z = z;
    return v;
}

}  // namespace

// tests/data/atomtools/angles.txt: chains of four points with ASE's get_angle and get_dihedral
// (make_atomtools_reference.py); ASE's dihedral runs from 0 to 360 like Calc_Dihed.
TEST(GeometryTools, AnglesAgreeWithAse)
{
    std::istringstream in(ReadFile(TestData("atomtools/angles.txt")));
    in.imbue(std::locale::classic());
    double v[15];
    int rows = 0;
    while (in >> v[0]) {
        for (int k = 1; k < 15; ++k) in >> v[k];
        veca p[4];
        for (int i = 0; i < 4; ++i) p[i] = GeometryToolsV(v[3 * i], v[3 * i + 1], v[3 * i + 2]);
        EXPECT_NEAR(Calc_Winkel(&p[0], &p[1], &p[2]), v[12], 1e-9) << rows;
        EXPECT_NEAR(Calc_Winkel(&p[1], &p[2], &p[3]), v[13], 1e-9) << rows;
        EXPECT_NEAR(Calc_Dihed(&p[0], &p[1], &p[2], &p[3]), v[14], 1e-7) << rows;
        ++rows;
    }
    EXPECT_EQ(rows, 14);
}

TEST(GeometryTools, DihedralEdgeRows)
{
    // a-b-c fixed, d turned about the b-c axis (z) by +t or -t from the cis position.
    const veca a = GeometryToolsV(1, 0, 0), b = GeometryToolsV(0, 0, 0), c = GeometryToolsV(0, 0, 1);
    auto dihed = [&](double deg) {
        const double t = deg * kxDegToRad;
        const veca d = GeometryToolsV(std::cos(t), std::sin(t), 1);
        return Calc_Dihed(&a, &b, &c, &d);
    };
    // One sense of 60 degrees comes out as 60, the other as 300.
    const double plus = dihed(60), minus = dihed(-60);
    EXPECT_NEAR(std::min(plus, minus), 60.0, 1e-9);
    EXPECT_NEAR(std::max(plus, minus), 300.0, 1e-9);
    // In the sense that gives 300, 0.004 degrees stays negative (printed -0.00), not 359.996.
    const double tiny = plus > minus ? dihed(0.004) : dihed(-0.004);
    EXPECT_NEAR(tiny, -0.004, 1e-9);
    EXPECT_TRUE(wxString::Format("%7.2f", tiny).StartsWith("  -0"));  // "-0.00", or "-0,00" by the locale
    // Three points in a line: zero normals, cosine 0, 90 degrees.
    const veca e = GeometryToolsV(0, 0, 2);
    EXPECT_NEAR(Calc_Dihed(&b, &c, &e, &a), 90.0, 1e-12);
    // Two coinciding points: no angle.
    EXPECT_TRUE(std::isnan(Calc_Winkel(&a, &a, &c)));
    EXPECT_EQ(gMAX(1, 1), 1);
    EXPECT_TRUE(std::isnan(gMIN(1, std::nan(""))));  // the second argument
    EXPECT_EQ(gMIN(std::nan(""), 2), 2);
}

TEST(GeometryTools, RightAngleMarker)
{
    GeometryWorld w;
    kvo_atom* a = w.AddAtom(6, 1, 0, 0);
    kvo_atom* b = w.AddAtom(6, 0, 0, 0);
    kvo_atom* c = w.AddAtom(6, 0, 2, 0);
    _angle* m = kxSwitchAngle(w.structure, a, b, c, BOND_MARK_ANGLE, 1);
    ASSERT_NE(m, nullptr);
    EXPECT_DOUBLE_EQ(m->value, 90.0);
    ASSERT_EQ(m->bonds.GetCount(), 3u);
    EXPECT_NEAR(m->bonds.Item(0)->GetScale(), 0.7, 1e-12);  // leg towards A (length 1)
    EXPECT_NEAR(m->bonds.Item(1)->GetScale(), 1.4, 1e-12);  // leg towards C (length 2)
    const kvo_bond* close = m->bonds.Item(2);
    EXPECT_EQ(close->GetType(), BOND_MARK_ANGLE_VALUE);
    EXPECT_NEAR(close->GetAtomi()->GetPosRef(0)->x, 0.7, 1e-12);
    EXPECT_NEAR(close->GetAtomj()->GetPosRef(0)->y, 1.4, 1e-12);
    EXPECT_DOUBLE_EQ(close->GetAtomi()->GetWinkelM(), 90.0);
    // A-C-B has another vertex: another marker; C-B-A is the same one and removes it.
    kxSwitchAngle(w.structure, a, c, b, BOND_MARK_ANGLE, 1);
    EXPECT_EQ(w.structure->angles->GetCount(), 2u);
    kxSwitchAngle(w.structure, c, b, a, BOND_MARK_ANGLE, 1);
    EXPECT_EQ(w.structure->angles->GetCount(), 1u);
}

TEST(GeometryTools, DihedralMarkerLegsRunFromTheOuterAtoms)
{
    GeometryWorld w;
    kvo_atom* p[4] = {w.AddAtom(6, 1, 0, 0), w.AddAtom(6, 0, 0, 0), w.AddAtom(6, 0, 0, 1.5), w.AddAtom(6, 0, 1, 1.5)};
    _dihed* m = kxSwitchDihedral(w.structure, p[0], p[1], p[2], p[3], BOND_MARK_DIHEDRAL, 1);
    ASSERT_NE(m, nullptr);
    const veca q[4] = {*p[0]->GetPosRef(0), *p[1]->GetPosRef(0), *p[2]->GetPosRef(0), *p[3]->GetPosRef(0)};
    EXPECT_DOUBLE_EQ(m->value, Calc_Dihed(&q[0], &q[1], &q[2], &q[3]));
    EXPECT_EQ(m->bonds.Item(0)->GetAtomi(), p[0]);
    EXPECT_EQ(m->bonds.Item(1)->GetAtomi(), p[3]);
    const kvo_bond* close = m->bonds.Item(2);
    // Ends at p0 + 0.7 (p1 - p0) and p3 + 0.7 (p2 - p3).
    EXPECT_NEAR(close->GetAtomi()->GetPosRef(0)->x, 0.3, 1e-12);
    EXPECT_NEAR(close->GetAtomj()->GetPosRef(0)->y, 0.3, 1e-12);
    EXPECT_EQ(close->GetAtomi()->GetDShow(0), DSHOW_ATOM);
    // A-B-D-C is another marker; D-C-B-A removes the first.
    kxSwitchDihedral(w.structure, p[0], p[1], p[3], p[2], BOND_MARK_DIHEDRAL, 1);
    EXPECT_EQ(w.structure->diheds->GetCount(), 2u);
    kxSwitchDihedral(w.structure, p[3], p[2], p[1], p[0], BOND_MARK_DIHEDRAL, 1);
    EXPECT_EQ(w.structure->diheds->GetCount(), 1u);
    EXPECT_EQ(w.structure->diheds->Item(0)->atom[2], p[3]);
}

TEST(GeometryTools, BondSwitchOfAPair)
{
    struct Row {
        const char* what;
        int existing;  // type of the bond already there, 0 for none
        int type, action;
        int after;  // type of the pair's bond afterwards, 0 for none
        size_t lines;  // entries of the step's list afterwards
    } rows[] = {
        {"toggle adds", 0, 1, 1, 1, 1},
        {"toggle removes", 1, 1, 1, 0, 0},
        {"toggle retypes a double bond", 4, 1, 1, 1, 1},
        {"add keeps", 1, 1, 2, 1, 1},
        {"add retypes", 4, 1, 2, 1, 1},
        {"remove of nothing", 0, 1, 3, 0, 0},
        {"remove leaves a bond of another type", 4, 1, 3, 4, 1},
        {"a marker line between them stays", -1, 1, 1, 1, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        GeometryWorld w;
        kvo_atom* a = w.AddAtom(6, 0, 0, 0);
        kvo_atom* b = w.AddAtom(6, 1.5, 0, 0);
        if (r.existing) {
            kxHandle_Bond(w.structure, a, b, r.existing, 2, false, false, false, 0, nullptr, 0);
            w.structure->pickBond = w.bonds().Item(0);
        }
        kvo_bond* now = kxHandle_Bond(w.structure, b, a, r.type, r.action, false, false, false, 0, nullptr, 0);
        EXPECT_EQ(now ? now->GetType() : 0, r.after);
        EXPECT_EQ(w.bonds().GetCount(), r.lines);
        // A removed bond leaves both atoms and the picked bond.
        if (r.existing && r.lines == 0) {
            EXPECT_EQ(a->Get_BondCount(), 0);
            EXPECT_EQ(b->Get_BondCount(), 0);
            EXPECT_EQ(w.structure->pickBond, nullptr);
        }
    }
}
