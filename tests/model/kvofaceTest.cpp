/*
 * Checks the triangle and four-corner faces: their empty state, the normals worked out from the
 * corners, the arrow built from a normal, and who owns colours and list entries. Corners have to
 * be set before Calc_Normal, which fills both a raw normal (Get_CuNorm) and a unit one
 * (Get_CNorm). The arrow is derived from the normal in turn, so it comes last.
 */
#include "model/kvocubeplane.h"
#include "model/kvotriang.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The default tolerance leaves room for float rounding; callers that expect an untouched or
// degenerate normal pass 0 to demand exact zeros.
void ExpectNormal(const float* n, double x, double y, double z, double tol = 1e-5)
{
    EXPECT_NEAR(n[0], x, tol);
    EXPECT_NEAR(n[1], y, tol);
    EXPECT_NEAR(n[2], z, tol);
}

}  // namespace

TEST(KvoFace, NewFaces)
{
    kvo_triangles t;
    kvo_cubeplanes p;
    EXPECT_EQ(t.Get_Atom(0), nullptr);
    // Index 3 is one past a triangle's last corner, as 4 is for a four-corner face; the answer is
    // null.
    EXPECT_EQ(t.Get_Atom(3), nullptr);
    EXPECT_EQ(p.Get_Atom(4), nullptr);
    EXPECT_EQ(t.Get_Type(), 0);
    EXPECT_EQ(p.Get_Opac(), 0.0);
    EXPECT_TRUE(t.Get_Valid());
    EXPECT_FALSE(p.Get_ShowNormal());
    EXPECT_EQ(t.Get_Color(), nullptr);
    ExpectNormal(t.Get_CuNorm(), 0, 0, 0, 0);
    // A triangle has no corner 5: the store is ignored and corner 0 still reads 0.
    t.Set_Verts(veca(1, 2, 3), 5);
    EXPECT_EQ(t.Get_Verts(0, 0), 0.0f);
}

TEST(KvoFace, TriangleNormalDoesNotDependOnCornerOrder)
{
    const double s = 1.0 / std::sqrt(3.0);
    for (bool reversed : {false, true}) {
        kvo_triangles t;
        if (reversed)
            t.Set_Verts(veca(0, 0, 1), veca(0, 1, 0), veca(1, 0, 0));
        else
            t.Set_Verts(veca(1, 0, 0), veca(0, 1, 0), veca(0, 0, 1));
        t.Calc_Normal();
        // The corners lie on x + y + z = 1, and the raw normal solves n . x = -1 for each of them,
        // which only (-1, -1, -1) does. Corner order does not enter that equation, so the reversed
        // triangle gives the same result.
        ExpectNormal(t.Get_CuNorm(), -1, -1, -1);
        ExpectNormal(t.Get_CNorm(), -s, -s, -s);
    }
}

// A plane through the coordinate origin has no raw normal of the n . x = -1 kind; the face still
// gets a finite unit normal, right-handed over its corners.
TEST(KvoFace, TriangleThroughOriginGetsFiniteNormal)
{
    kvo_triangles t;
    // The edges from the first corner give (2, 0, 0) x (0, 3, 0) = (0, 0, 6), hence the unit
    // normal (0, 0, 1).
    t.Set_Verts(veca(0, 0, 0), veca(2, 0, 0), veca(0, 3, 0));
    t.Calc_Normal();
    ExpectNormal(t.Get_CNorm(), 0, 0, 1);
    ExpectNormal(t.Get_CuNorm(), 0, 0, 1);

    // Corners on one line span no plane, so no particular direction is expected, only that neither
    // the normal nor the arrow angles derived from it become NaN or infinite.
    kvo_triangles collinear;
    collinear.Set_Verts(veca(1, 1, 1), veca(2, 2, 2), veca(3, 3, 3));
    collinear.Calc_Normal();
    for (int c = 0; c < 3; ++c) EXPECT_TRUE(std::isfinite(collinear.Get_CNorm(c)));
    kvo_bond* arrow = collinear.Get_NormVec();
    EXPECT_TRUE(std::isfinite(arrow->GetAlpha()));
    EXPECT_TRUE(std::isfinite(arrow->GetBeta()));
}

TEST(KvoFace, FourCornerNormalFollowsCornerOrder)
{
    kvo_cubeplanes p;
    p.Set_Verts(veca(0, 0, 0), veca(1, 0, 0), veca(1, 1, 0), veca(0, 1, 0));
    p.Calc_Normal();
    ExpectNormal(p.Get_CNorm(), 0, 0, 1);
    ExpectNormal(p.Get_CuNorm(), 0, 0, 1);
    // The same square with its corners reversed: unlike the triangle above, the normal turns over.
    kvo_cubeplanes r;
    r.Set_Verts(veca(0, 1, 0), veca(1, 1, 0), veca(1, 0, 0), veca(0, 0, 0));
    r.Calc_Normal();
    ExpectNormal(r.Get_CNorm(), 0, 0, -1);
    // With the first three corners equal there is no direction to find, and the normal stays
    // exactly zero.
    kvo_cubeplanes same;
    same.Set_Verts(veca(1, 1, 1), veca(1, 1, 1), veca(1, 1, 1), veca(0, 0, 0));
    same.Calc_Normal();
    ExpectNormal(same.Get_CNorm(), 0, 0, 0, 0);
}

TEST(KvoFace, NormalArrowAlongZ)
{
    kvo_cubeplanes p;
    p.Set_Verts(veca(0, 0, 0), veca(1, 0, 0), veca(1, 1, 0), veca(0, 1, 0));
    p.Calc_Normal();
    kvo_bond* up = p.Get_NormVec();
    EXPECT_NEAR(up->GetAlpha(), 0.0, 1e-9);
    EXPECT_EQ(up->GetBeta(), 0.0);
    EXPECT_EQ(p.Get_NormVec(), up);  // not rebuilt
    // Get_NormVec keeps handing out the arrow it built first; Calc_NormalVector works it out again
    // from the stored normal, so alpha goes from 0 to 180.
    p.Set_CNorm(2, -1.0);
    EXPECT_NEAR(p.Calc_NormalVector()->GetAlpha(), 180.0, 1e-9);
}

TEST(KvoFace, MediumVertsOfFourCornersUsesThree)
{
    kvo_cubeplanes p;
    p.Set_Verts(veca(0, 0, 0), veca(2, 0, 0), veca(2, 2, 0), veca(0, 2, 0));
    veca m;
    EXPECT_EQ(p.Get_MediumVerts(&m), 0.0);
    // Only the first three corners count: x is (0 + 2 + 2) / 3 and y is (0 + 0 + 2) / 3. All four
    // would give 1 and 1.
    EXPECT_NEAR(m.x, 4.0 / 3.0, 1e-12);
    EXPECT_NEAR(m.y, 2.0 / 3.0, 1e-12);
    EXPECT_EQ(p.Get_MediumVerts(nullptr), 0.0);
}

TEST(KvoFace, CopyHasItsOwnColour)
{
    auto* t = new kvo_triangles;
    t->Set_Color(0.2, 0.4, 0.6);
    t->Set_Type(2);
    // The source owns an arrow as well as a colour when it is copied, so a copy that shared either
    // would be left with a released pointer after the delete.
    t->Get_NormVec();
    kvo_triangles copy(t);
    delete t;
    EXPECT_EQ(copy.Get_Type(), 2);
    EXPECT_EQ(copy.Get_Color()->g, 0.4);
}

TEST(KvoFace, OwningListReleasesFaces)
{
    trianglesL list;
    list.Append(new kvo_triangles);
    list.Append(new kvo_triangles);
    // The erased face has built its arrow, so erasing covers that too; the other face is left for
    // the list's destructor.
    list.Item(0)->Get_NormVec();
    EXPECT_TRUE(list.Erase(0));
    EXPECT_EQ(list.GetCount(), 1u);
}
