#include "model/kvoatom.h"
#include "model/kvobond.h"

#include <gtest/gtest.h>

#include <memory>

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
    coloured.Copy_Bond(&plain);
    ASSERT_NE(coloured.GetColor(), nullptr);
    EXPECT_EQ(coloured.GetColor()->g, 1.0);
    EXPECT_EQ(coloured.GetScale(), 2.5);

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
    EXPECT_EQ(copy.tensor[3][3], 1.0L);
}
