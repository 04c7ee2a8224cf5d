/*
 * Checks the bond record kvo_bond, which also serves as an arrow, together with the EFG record
 * that holds such arrows and the function BondGeometry. The copying tests change or destroy one
 * side and then read the other, to show that colours are not shared. The geometry tests compare
 * length and angles with a table, then send a direction through SetDirection, which stores the
 * difference of two points along with its length and angles.
 */
#include "model/kvoatom.h"
#include "model/kvobond.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include "base/kxConstants.h"

TEST(KvoBond, Defaults)
{
    kvo_bond b;
    EXPECT_EQ(b.GetStNr(), -1);
    EXPECT_TRUE(b.GetShow());
    EXPECT_FALSE(b.GetDynamic());
    EXPECT_EQ(b.GetRadScale(), 1.0);
    EXPECT_EQ(b.GetColor(), nullptr);
    EXPECT_EQ(b.GetAtomi(), nullptr);
    EXPECT_EQ(b.GetType(), 0);
    EXPECT_EQ(b.GetScale(), 0.0);
}

TEST(KvoBond, ColourFromBytes)
{
    kvo_bond b;
    // Integer arguments count as bytes and are divided by 255, so 128 reads back as about 0.502.
    // The tests that pass fractions such as 0.5 read them back unchanged.
    b.SetColor(255, 128, 0);
    EXPECT_DOUBLE_EQ(b.GetColor()->r, 1.0);
    EXPECT_DOUBLE_EQ(b.GetColor()->g, 128.0 / 255.0);
    EXPECT_DOUBLE_EQ(b.GetColor()->b, 0.0);
}

// Copies made by copy construction and assignment have colours of their own.
TEST(KvoBond, CopiesOwnTheirColour)
{
    auto source = std::make_unique<kvo_bond>();
    source->SetColor(0.5, 0.5, 0.5);
    kvo_bond constructed(*source);
    kvo_bond assigned;
    assigned = *source;
    // One copy is recoloured and the other cleared before the source is read, so a colour shared
    // with either of them would show as a changed 0.5.
    constructed.SetColor(1.0, 0.0, 0.0);
    assigned.ClearColor();
    EXPECT_EQ(source->GetColor()->r, 0.5);
    source.reset();
    EXPECT_EQ(constructed.GetColor()->r, 1.0);
    EXPECT_EQ(assigned.GetColor(), nullptr);
    kvo_bond plain;
    assigned = plain;
    EXPECT_EQ(assigned.GetColor(), nullptr);
}

TEST(KvoBond, CopyBondKeepsOwnColourAndResetsShow)
{
    kvo_bond coloured;
    coloured.SetColor(0.0, 1.0, 0.0);
    kvo_bond plain;
    plain.SetScale(2.5);
    plain.SetShow(false);
    plain.SetDynamic(true);
    // The source has no colour, so the target keeps its green while the scale of 2.5 is taken
    // over.
    coloured.Copy_Bond(&plain);
    ASSERT_NE(coloured.GetColor(), nullptr);
    EXPECT_EQ(coloured.GetColor()->g, 1.0);
    EXPECT_EQ(coloured.GetScale(), 2.5);

    // Construction from a pointer starts show and dynamic at their defaults, although the source
    // holds the opposite of both. A null pointer gives a bond with the default step number -1.
    kvo_bond fromPointer(&plain);
    EXPECT_TRUE(fromPointer.GetShow());
    EXPECT_FALSE(fromPointer.GetDynamic());
    kvo_bond fromNull(static_cast<const kvo_bond*>(nullptr));
    EXPECT_EQ(fromNull.GetStNr(), -1);
}

TEST(KvoBond, AlternativeAtomSetsTheNumberToo)
{
    kvo_atom a, b;
    a.SetNum(4);
    b.SetNum(9);
    kvo_bond bond;
    bond.SetAtomi(&a, false);
    EXPECT_EQ(bond.GetAtomi(true), &a);  // no alternative: the plain atom
    // The alternative is kept beside the plain atom, but there is one number for both: it becomes
    // 9, from b, while GetAtomi(false) still returns a.
    bond.SetAtomi(&b, true);
    EXPECT_EQ(bond.GetAtomi(true), &b);
    EXPECT_EQ(bond.GetAtomi(false), &a);
    EXPECT_EQ(bond.GetAtomiNr(), 9);
}

TEST(KvoBond, FieldGradientCopyIsDeep)
{
    auto e = std::make_unique<EFG>();
    e->arrowVx.SetColor(1.0, 1.0, 0.0);
    e->tensor[1][2] = 3.5L;
    EFG copy(*e);
    e.reset();
    EXPECT_EQ(copy.arrowVx.GetColor()->g, 1.0);
    EXPECT_EQ(copy.tensor[1][2], 3.5L);
    // Nothing here writes this element, so the 1 is what a new EFG starts with, carried over by
    // the copy.
    EXPECT_EQ(copy.tensor[3][3], 1.0L);
}

// Angles worked out by hand: alpha from +z, beta from +x in the x-y plane, negative below the x axis.
TEST(KvoBond, GeometryOfADirection)
{
    const double r2 = std::sqrt(2.0);
    // A squared length of -1 asks for it to be computed from the components. For (1, -1, r2) that
    // is 1 + 1 + 2 = 4, so the length is 2, alpha is acos(r2 / 2) = 45 and beta is -45. The zero
    // vector must give zeros, not the NaN of a division by its length.
    struct Row {
        double dx, dy, dz, squared, length, alpha, beta;
    } rows[] = {
        {0, 0, 2, -1, 2, 0, 0},
        {0, 0, -1, -1, 1, 180, 0},
        {1, 0, 0, -1, 1, 90, 0},
        {0, -1, 0, -1, 1, 90, -90},
        {-1, 0, 0, -1, 1, 90, 180},
        {1, 1, 0, -1, r2, 90, 45},
        {1, -1, r2, -1, 2, 45, -45},
        {0, 0, 0, -1, 0, 0, 0},
        // A neighbour search hands over the squared length it has computed already.
        {0, 3, 4, 25, 5, std::acos(0.8) * kxRadToDeg, 90},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.dx << " " << r.dy << " " << r.dz);
        const kxBondGeometry g = BondGeometry(r.dx, r.dy, r.dz, r.squared);
        EXPECT_NEAR(g.length, r.length, 1e-12);
        EXPECT_NEAR(g.alpha, r.alpha, 1e-9);
        EXPECT_NEAR(g.beta, r.beta, 1e-9);
    }

    kvo_bond b;
    // The direction runs from the first point to the second: (1, 0, 1) - (1, 1, 1) = (0, -1, 0),
    // and the scale becomes its length, 1.
    b.SetDirection(veca(1, 1, 1), veca(1, 0, 1));
    EXPECT_EQ(b.GetDX(), 0.0);
    EXPECT_EQ(b.GetDY(), -1.0);
    EXPECT_EQ(b.GetDZ(), 0.0);
    EXPECT_EQ(b.GetScale(), 1.0);
    EXPECT_NEAR(b.GetAlpha(), 90.0, 1e-12);
    EXPECT_NEAR(b.GetBeta(), -90.0, 1e-12);
}
