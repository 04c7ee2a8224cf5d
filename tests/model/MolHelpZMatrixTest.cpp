// Z-matrix lines placed as Cartesian positions, structures measured into Z-matrices, and the angle
// and dihedral measures both rely on.
#include "model/GeometryFixture.h"
#include "model/GeometryTools.h"
#include "preferences/PrefsFixture.h"
#include "base/kxConstants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

double Rad(double deg) { return deg * kxDegToRad; }

// Compares the three coordinates one by one. A failure is reported at these lines, so looping
// callers add a trace to tell which case it was.
void ExpectAt(const veca& got, double x, double y, double z, double tol = 1e-9)
{
    EXPECT_NEAR(got.x, x, tol);
    EXPECT_NEAR(got.y, y, tol);
    EXPECT_NEAR(got.z, z, tol);
}

// References left out stay null, which is how the tests write a line that has fewer of them than
// its place in the matrix calls for.
_zmat MolHelpZMatrixLine(double dist, double angle, double dihed, kvo_atom* r1 = nullptr, kvo_atom* r2 = nullptr,
           kvo_atom* r3 = nullptr)
{
    _zmat z;
    z.dist = dist;
    z.angle = angle;
    z.dihed = dihed;
    z.refAtom1 = r1;
    z.refAtom2 = r2;
    z.refAtom3 = r3;
    return z;
}

TEST(AngleMeasures, HandCalculatedAnglesAndDihedrals)
{
    veca o(0, 0, 0), x(1, 0, 0), y(0, 2, 0), xy(1, 1, 0), far(3, 0, 0);
    // The middle argument is the vertex, so this is the angle at o between x and y.
    EXPECT_NEAR(Calc_Winkel(&x, &o, &y), 90.0, 1e-12);
    EXPECT_NEAR(Calc_Winkel(&x, &o, &xy), 45.0, 1e-12);
    EXPECT_NEAR(Calc_Winkel(&x, &o, &far), 0.0, 1e-12);
    // The vertex coincides with the first point, so one arm has no length and the angle is
    // undefined; the result is NaN rather than a number that looks valid.
    EXPECT_TRUE(std::isnan(Calc_Winkel(&o, &o, &x)));  // two points at one place

    struct Row {
        double torsion;  // degrees of the fourth point about the x axis from the first
        double expected;
    };
    // a = (0, 1, 0), b = origin, c = (1, 0, 0), d = c + (0, cos t, sin t): dihedral a-b-c-d is t,
    // a negative sense coming out between 180 and 360.
    for (const Row& r : {Row{0, 0}, Row{60, 60}, Row{-60, 300}, Row{180, 180}, Row{-0.004, -0.004}}) {
        veca a(0, 1, 0), b(0, 0, 0), c(1, 0, 0), d(1, std::cos(Rad(r.torsion)), std::sin(Rad(r.torsion)));
        // Negative angles come out with 360 added, as -60 gives 300, but one as close to zero as
        // -0.004 is returned as it is and not as 359.996.
        EXPECT_NEAR(Calc_Dihed(&a, &b, &c, &d), r.expected, 1e-9) << r.torsion;
    }
    veca a(0, 0, 0), b(1, 0, 0), c(2, 0, 0), d(2, 1, 0);  // a, b, c in a line: no plane
    // With a, b and c in a line the dihedral has no meaning, and 90 is the fixed answer for that
    // case.
    EXPECT_NEAR(Calc_Dihed(&a, &b, &c, &d), 90.0, 1e-12);
    EXPECT_EQ(gMIN(1.0, 2.0), 1.0);
    // The order of the arguments matters for NaN: as the second one it is passed on instead of
    // being ignored.
    EXPECT_TRUE(std::isnan(gMIN(1.0, std::nan(""))));
}

TEST(ZMatrixPlace, FirstSecondAndThirdLines)
{
    GeometryWorld w;
    kvo_atom* first = w.AddAtom(8, 0, 0, 0);
    kvo_atom* onX = w.AddAtom(1, 1.2, 0, 0);
    kvo_atom* onZ = w.AddAtom(1, 0, 0, 1.5);
    veca p;
    struct Row {
        const char* what;
        int number;
        _zmat line;
        double x, y, z;
    };
    // The angle of 109.5 is measured at the first atom from the x axis, where the second atom
    // lies, so the point is (cos, 0, sin) with a negative x.
    const double c = std::cos(Rad(109.5)), s = std::sin(Rad(109.5));
    const Row rows[] = {
        {"line 1 stands where its numbers say", 1, MolHelpZMatrixLine(1, 2, 3), 1, 2, 3},
        {"line 1 with 180.005 snaps", 1, MolHelpZMatrixLine(1, 180.005, 7), 1, 180, 0},
        {"line 2 above its reference", 2, MolHelpZMatrixLine(1.5, 0, 0, first), 0, 0, 1.5},
        {"line 2 with a negative distance", 2, MolHelpZMatrixLine(-1.5, 0, 0, first), 0, 0, -1.5},
        {"line 2 without a reference", 2, MolHelpZMatrixLine(-1.5, 0, 0), 0, 0, 1.5},
        {"line 3 on the side of the point above atom 2", 3, MolHelpZMatrixLine(1.0, 109.5, 0, first, onX), c, 0, s},
        {"line 3 with 179.995 lies straight", 3, MolHelpZMatrixLine(0.9, 179.995, 40, first, onX), -0.9, 0, 0},
        {"line 3 hanging on the first atom only", 3, MolHelpZMatrixLine(2.0, 30, 0, first), 1.0, 0, 2.0 * std::cos(Rad(30))},
        {"line 3 hanging on another atom only", 3, MolHelpZMatrixLine(2.0, 30, 0, onZ), 1.0, 0, 1.5 - 2.0 * std::cos(Rad(30))},
        {"line 3 without references", 3, MolHelpZMatrixLine(2.0, 30, 0), 0, 0, 0},
        {"line 4 short of a reference", 4, MolHelpZMatrixLine(2.0, 30, 10, first, onX), 0, 0, 0},
    };
    for (const Row& r : rows) {
        // The helper takes a pointer to a line it may change, so it is given a copy of the
        // constant row.
        _zmat line = r.line;
        // The same p serves all rows, so the rows expecting the origin also show that the position
        // is written and does not keep the value of the row before.
        w.helper.Calc_ZMatricPos(&line, &p, w.structure, r.number, true);
        SCOPED_TRACE(r.what);
        ExpectAt(p, r.x, r.y, r.z);
    }
}

TEST(ZMatrixPlace, ReferencesAlongZKeepDistanceAndAngle)
{
    GeometryWorld w;
    kvo_atom* a = w.AddAtom(6, 0.3, -0.2, 0.1);
    kvo_atom* b = w.AddAtom(6, 0.3, -0.2, 1.6);
    // The direction between the references is parallel to z, so the point above the second atom
    // lies on the same line and fixes no plane. The side is therefore left open, and just the
    // distance and the angle are checked.
    _zmat line = MolHelpZMatrixLine(1.1, 111.0, 0, a, b);
    veca p;
    w.helper.Calc_ZMatricPos(&line, &p, w.structure, 3, true);
    EXPECT_NEAR(veca_distance(&p, a->GetPosRef(0)), 1.1, 1e-9);
    EXPECT_NEAR(Calc_Winkel(&p, a->GetPosRef(0), b->GetPosRef(0)), 111.0, 1e-7);
}

// Placing and measuring must agree: the new point is put down with a distance, an angle and a
// dihedral, and the three are measured again from the positions.
TEST(ZMatrixPlace, LaterLinesFollowTheDihedralSign)
{
    GeometryWorld w;
    kvo_atom* p1 = w.AddAtom(6, 0.1, 0.2, -0.3);
    kvo_atom* p2 = w.AddAtom(6, 1.4, 0.5, 0.2);
    kvo_atom* p3 = w.AddAtom(6, 2.0, 1.7, -0.4);
    for (double t : {0.0, 75.0, 300.0, 180.0}) {
        _zmat line = MolHelpZMatrixLine(1.3, 104.0, t, p1, p2, p3);
        veca p;
        w.helper.Calc_ZMatricPos(&line, &p, w.structure, 4, true);
        EXPECT_NEAR(veca_distance(&p, p1->GetPosRef(0)), 1.3, 1e-9) << t;
        EXPECT_NEAR(Calc_Winkel(&p, p1->GetPosRef(0), p2->GetPosRef(0)), 104.0, 1e-7) << t;
        double measured = Calc_Dihed(&p, p1->GetPosRef(0), p2->GetPosRef(0), p3->GetPosRef(0));
        // The remainder brings the difference into -180 to 180, so a measured 359.9999999 counts
        // as equal to 0.
        EXPECT_NEAR(std::remainder(measured - t, 360.0), 0.0, 1e-6) << t;
    }
    // -60 and 300 are one place.
    _zmat minus = MolHelpZMatrixLine(1.3, 104.0, -60, p1, p2, p3), plus = MolHelpZMatrixLine(1.3, 104.0, 300, p1, p2, p3);
    veca a, b;
    w.helper.Calc_ZMatricPos(&minus, &a, w.structure, 4, true);
    w.helper.Calc_ZMatricPos(&plus, &b, w.structure, 4, true);
    ExpectAt(a, b.x, b.y, b.z, 1e-9);
}

// The references each line of a measured Z-matrix names, as atom numbers.
std::vector<std::vector<int>> MolHelpZMatrixReferences(mol* m)
{
    std::vector<std::vector<int>> out;
    // nZMat selects which of the structure's Z-matrices is read, so it must be the index of an
    // existing one.
    for (const _zmat* z : *m->zmatList.Item(size_t(m->nZMat))) {
        std::vector<int> r;
        // Missing references are left out, which makes the length of an inner list the number of
        // references that line has.
        for (const kvo_atom* a : {z->refAtom1, z->refAtom2, z->refAtom3})
            if (a) r.push_back(a->GetNum());
        out.push_back(r);
    }
    return out;
}

// Radii come from the element table, read with the decimal flags start-up sets.
struct Measured : ScopedDecimalProbe, GeometryWorld {
    // ScopedDecimalProbe is the first base and therefore constructed before GeometryWorld, so its
    // setting is in place when the world is built. The radii are set here to make the bonds
    // independent of the values in the table: two carbon atoms reach 0.77 + 0.77 = 1.54.
    Measured()
    {
        prefs().Set_AtomRadius(6, 0, 0.77);
        prefs().Set_AtomRadius(1, 0, 0.32);
        // An empty Z-matrix is put in place first, and Measure has it filled as number 0.
        structure->zmatList.Append(new zmatL);
        structure->nZMat = 0;
    }
    void Measure() { helper.Construct_ZMatrix(structure, &core, 0); }
};

TEST(ZMatrixMeasure, ReferencesFollowTheBonds)
{
    {
        Measured w;  // a zig-zag chain 1-2-3-4
        w.AddAtom(6, 0, 0, 0);
        w.AddAtom(6, 1.54, 0, 0);
        w.AddAtom(6, 2.05, 1.45, 0);
        w.AddAtom(6, 3.59, 1.45, 0.2);
        w.Measure();
        // Bonded neighbours are about 1.54 apart and atoms 1 and 3 about 2.5, so the references
        // run back along the chain, the nearest one first.
        EXPECT_EQ(MolHelpZMatrixReferences(w.structure), (std::vector<std::vector<int>>{{}, {1}, {2, 1}, {3, 2, 1}}));
    }
    {
        Measured w;  // the third atom bonded to the first only
        w.AddAtom(6, 0, 0, 0);
        w.AddAtom(6, 1.54, 0, 0);
        w.AddAtom(6, -0.5, 1.45, 0);
        w.Measure();
        // The third atom is 1.53 from the first and 2.5 from the second. Its distance is therefore
        // taken to atom 1, and atom 2 serves for the angle.
        EXPECT_EQ(MolHelpZMatrixReferences(w.structure), (std::vector<std::vector<int>>{{}, {1}, {1, 2}}));
        const _zmat* third = w.structure->zmatList.Item(0)->Item(2);
        EXPECT_NEAR(third->dist, std::hypot(0.5, 1.45), 1e-9);
        // The angle is measured at the first reference, between the atom itself and the second
        // reference.
        EXPECT_NEAR(third->angle, Calc_Winkel(w.structure->atoms->Item(2)->GetPosRef(0),
                                              w.structure->atoms->Item(0)->GetPosRef(0),
                                              w.structure->atoms->Item(1)->GetPosRef(0)),
                    1e-12);
    }
    {
        Measured w;  // a fourth atom far from everything hangs on the third
        w.AddAtom(6, 0, 0, 0);
        w.AddAtom(6, 1.54, 0, 0);
        w.AddAtom(6, 2.05, 1.45, 0);
        w.AddAtom(1, 9, 9, 9);
        w.Measure();
        // With no bond to follow, the line falls back on the atom before it and takes over that
        // atom's own references, 2 and 1.
        EXPECT_EQ(MolHelpZMatrixReferences(w.structure)[3], (std::vector<int>{3, 2, 1}));
    }
}

// Places the current Z-matrix line by line into new atoms, each line referring to the atoms made
// for the lines it names.
std::vector<veca> PlaceAgain(GeometryWorld& w)
{
    std::vector<std::unique_ptr<kvo_atom>> made;
    std::vector<veca> out;
    const zmatL& z = *w.structure->zmatList.Item(size_t(w.structure->nZMat));
    // Translates a reference from the measured structure to the copy through its index. A null
    // reference, or one to an atom not placed yet, gives null, so a line can lean only on lines
    // before it.
    auto fresh = [&](const kvo_atom* old) -> kvo_atom* {
        int i = old ? w.structure->atoms->IndexOf(old) : -1;
        return i >= 0 && size_t(i) < made.size() ? made[size_t(i)].get() : nullptr;
    };
    for (size_t i = 0; i < z.GetCount(); ++i) {
        _zmat line = MolHelpZMatrixLine(z.Item(i)->dist, z.Item(i)->angle, z.Item(i)->dihed, fresh(z.Item(i)->refAtom1),
                          fresh(z.Item(i)->refAtom2), fresh(z.Item(i)->refAtom3));
        veca p;
        // Lines are numbered from 1, and the number selects the special placing of the first
        // three.
        w.helper.Calc_ZMatricPos(&line, &p, w.structure, int(i) + 1, true);
        // The element is 1 throughout because only the positions of the copy are used.
        made.push_back(std::make_unique<kvo_atom>(1, p.x, p.y, p.z));
        out.push_back(p);
    }
    return out;
}

// The copy may be shifted and turned as a whole, so coordinates cannot be compared directly.
// Distances between atoms do not change under such a motion and are compared for all pairs
// instead.
TEST(ZMatrixMeasure, MeasuredMoleculesPlaceBackUpToARigidMotion)
{
    struct Atom {
        int z;
        double x, y, z_;
    };
    const std::vector<std::vector<Atom>> molecules = {
        {{8, 0.1, 0.2, 0.3}, {1, 1.05, 0.25, 0.3}, {1, -0.15, 1.12, 0.35}},
        // methanol, a little out of shape, so that no two dihedrals agree
        {{6, -0.047, 0.664, 0.0}, {8, -0.047, -0.758, 0.02}, {1, -1.086, 0.975, 0.05}, {1, 0.860, -1.086, -0.01},
         {1, 0.437, 1.080, 0.892}, {1, 0.437, 1.080, -0.892}},
    };
    for (const auto& atoms : molecules) {
        Measured w;
        // Set before measuring, since the radius of oxygen decides which atoms count as bonded to
        // it.
        w.prefs().Set_AtomRadius(8, 0, 0.73);
        for (const Atom& a : atoms) w.AddAtom(a.z, a.x, a.y, a.z_);
        w.Measure();
        // The pairs below index the placed copy by atom, so the matrix must have one line per
        // atom.
        ASSERT_EQ(w.structure->zmatList.Item(0)->GetCount(), atoms.size());
        const std::vector<veca> placed = PlaceAgain(w);
        for (size_t i = 0; i < atoms.size(); ++i)
            for (size_t j = 0; j < i; ++j)
                EXPECT_NEAR(veca_distance(&placed[i], &placed[j]),
                            veca_distance(w.structure->atoms->Item(i)->GetPosRef(0), w.structure->atoms->Item(j)->GetPosRef(0)),
                            1e-9)
                    << i << "-" << j;
        // A rigid motion keeps the handedness: a dihedral of the copy equals the original's.
        if (atoms.size() >= 4) {
            // Distances are the same in a mirror image, so they would miss a dihedral placed with
            // the wrong sign. The dihedral over the first four atoms catches it; the water
            // molecule has three atoms and is passed over.
            auto* m = w.structure->atoms.get();
            EXPECT_NEAR(Calc_Dihed(&placed[3], &placed[2], &placed[1], &placed[0]),
                        Calc_Dihed(m->Item(3)->GetPosRef(0), m->Item(2)->GetPosRef(0), m->Item(1)->GetPosRef(0), m->Item(0)->GetPosRef(0)),
                        1e-7);
        }
    }
}

}  // namespace
