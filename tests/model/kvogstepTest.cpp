#include "model/MolHelp.h"
#include "model/kvogstep.h"

#include <gtest/gtest.h>

#include <memory>

TEST(GStep, NewStep)
{
    _gstep s;
    EXPECT_TRUE(s.bonds->IsEmpty());
    EXPECT_TRUE(s.atomLagen->IsEmpty());
    EXPECT_TRUE(s.angles->IsEmpty());
    EXPECT_EQ(s.cell, nullptr);
    EXPECT_EQ(s.temperature, -10.0);
    EXPECT_EQ(s.energy1, 0.0);
    EXPECT_EQ(s.nAtoms, 0);
    EXPECT_EQ(s.state, -1);
    EXPECT_EQ(s.reserved, -1);
}

// Markers and bond lists are copied into new records; the template can go.
TEST(GStep, TemplateMarkersAreCopied)
{
    kvo_atom a, b, c;
    auto templ = std::make_unique<_gstep>();
    auto* angle = new _angle;
    angle->atom[0] = &a;
    angle->atom[1] = &b;
    angle->atom[2] = &c;
    angle->value = 104.5;
    angle->type = 3;
    for (int i = 0; i < 3; ++i) {
        auto* line = new kvo_bond;
        line->SetType(i == 2 ? BOND_MARK_ANGLE_VALUE : BOND_MARK_ANGLE);
        line->SetShow(false);
        line->SetDynamic(true);
        line->SetColor(0.0, 0.0, 1.0);
        angle->bonds.Append(line);
    }
    templ->angles->Append(angle);
    auto* bond = new kvo_bond;
    bond->SetAtomi(&a);
    bond->SetAtomj(&b);
    templ->bonds->Append(bond);
    templ->temperature = 300;
    templ->cell = std::make_shared<cryst>();

    _gstep step;
    molhelp helper(nullptr);
    helper.Init_GStep(&step, templ.get());
    templ.reset();

    ASSERT_EQ(step.angles->GetCount(), 1u);
    _angle* copy = step.angles->Item(0);
    EXPECT_EQ(copy->atom[1], &b);
    EXPECT_EQ(copy->value, 104.5);
    EXPECT_EQ(copy->type, 3);
    ASSERT_EQ(copy->bonds.GetCount(), 3u);
    for (kvo_bond* line : copy->bonds) {
        EXPECT_TRUE(line->GetShow());
        EXPECT_FALSE(line->GetDynamic());
        EXPECT_EQ(line->GetColor()->b, 1.0);
    }
    EXPECT_EQ(copy->bonds.Item(2)->GetType(), BOND_MARK_ANGLE_VALUE);
    ASSERT_EQ(step.bonds->GetCount(), 1u);
    EXPECT_EQ(step.bonds->Item(0)->GetAtomj(), &b);
    EXPECT_EQ(step.temperature, -10.0);
    EXPECT_EQ(step.cell, nullptr);
}

// A marker on its own does not release its lines; the step that holds it does.
TEST(GStep, MarkerLinesLiveUntilTheirStepGoes)
{
    kvo_bond kept;
    {
        _angle marker;
        marker.bonds.Append(&kept);
    }
    EXPECT_EQ(kept.GetType(), 0);

    auto step = std::make_unique<_gstep>();
    auto* marker = new _dihed;
    marker->bonds.Append(new kvo_bond);
    step->diheds->Append(marker);
    step->atomLagen->Append(new kvo_atom(8, 0.5, 0.5, 0.5));
    step->bonds->Append(new kvo_bond);
    step.reset();  // everything released once (AddressSanitizer reports leaks and double frees)
}
