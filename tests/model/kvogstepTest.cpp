/*
 * Checks the step record _gstep and the molhelp functions that fill steps, atoms and faces. A step
 * owns the bonds, atoms and markers appended to it, while bonds and markers merely point at the
 * atoms they join. Most copying tests therefore build a source on the heap, copy it, destroy it
 * and only then read the copy, so that anything still shared would be read after its release. The
 * last test checks the normals that Make_Plane gives a face.
 */
#include "model/MolHelp.h"
#include "model/kvogstep.h"
#include "support/TestSupport.h"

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
    // Steps copy the pointers to these atoms, not the atoms themselves, so the atoms are declared
    // first and outlive both the template and the new step.
    kvo_atom a, b, c;
    auto templ = std::make_unique<_gstep>();
    auto* angle = new _angle;
    angle->atom[0] = &a;
    angle->atom[1] = &b;
    angle->atom[2] = &c;
    angle->value = 104.5;
    angle->type = 3;
    // The last line gets a type of its own, which shows that types and order survive the copy. All
    // three start hidden and dynamic, the opposite of what the copies must report.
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
    // The template held 300 and a cell; neither is taken over, so both members still have the
    // values of a new step.
    EXPECT_EQ(step.temperature, -10.0);
    EXPECT_EQ(step.cell, nullptr);
}

// A marker on its own does not release its lines; the step that holds it does.
TEST(GStep, MarkerLinesLiveUntilTheirStepGoes)
{
    // What matters here is which memory is released and how often, which the value checks alone
    // can't show, so the test runs only under AddressSanitizer.
    KX_SKIP_WITHOUT_ADDRESS_SANITIZER();
    // This bond lives on the stack: a marker that released its lines would delete memory that
    // never came from new.
    kvo_bond kept;
    {
        _angle marker;
        marker.bonds.Append(&kept);
    }
    EXPECT_EQ(kept.GetType(), 0);

    auto step = std::make_unique<_gstep>();
    auto* marker = new _dihed;
    // This line comes from new, and since the marker will not release it, the step has to do so
    // when it releases the marker.
    marker->bonds.Append(new kvo_bond);
    step->diheds->Append(marker);
    step->atomLagen->Append(new kvo_atom(8, 0.5, 0.5, 0.5));
    step->bonds->Append(new kvo_bond);
    step.reset();  // everything released once (AddressSanitizer reports leaks and double frees)
}

// Copying with all positions: the destination owns copies of the source's lobes, so either atom
// can go first.
TEST(CopyAtomAllPos, PositionsAndOwnLobes)
{
    molhelp helper(nullptr);
    auto source = std::make_unique<kvo_atom>(8);
    source->SetPos(1, 2, 3, 0);
    source->SetPos(4, 5, 6, 1);
    // The copy is expected to take the position of step 1 without this flipped one.
    source->GetPosRef(1)->SetFlippos(40, 5, 6);
    source->orbitalL.Append(new _sorbital_d{1, 0.5, 0.5, 0.0, 0.0});
    source->SetLabel(wxString("O1"));
    source->SetColor(0.0, 0.5, 1.0);
    source->SetNum(3);
    source->SetOrDShow(DSHOW_CHARGE1, 1);

    kvo_atom destination;
    // A position of the destination's own, which must give way: afterwards step 0 reads 1 instead
    // of 9, and there are two steps in all.
    destination.SetPos(9, 9, 9, 0);
    helper.Copy_Atom_AllPos(source.get(), &destination, true);
    // The two lobes are compared while both are alive; once the source is gone, its lobe's address
    // could be in use again and the comparison would mean nothing.
    const _sorbital_d* sourceLobe = source->orbitalL.Item(0);
    ASSERT_EQ(destination.orbitalL.GetCount(), 1u);
    EXPECT_NE(destination.orbitalL.Item(0), sourceLobe);  // a copy of its own, not the source's lobe
    source.reset();

    EXPECT_EQ(destination.GetPosSize(), 2);
    EXPECT_EQ(destination.GetPosRef(0)->x, 1.0);
    EXPECT_EQ(destination.GetPosRef(1)->z, 6.0);
    EXPECT_FALSE(destination.GetPosRef(1)->HasFlippos());
    ASSERT_EQ(destination.orbitalL.GetCount(), 1u);
    EXPECT_EQ(destination.orbitalL.Item(0)->size1, 0.5);
    EXPECT_EQ(*destination.GetLabel(), "O1");
    EXPECT_EQ(destination.GetNum(), 3);
    EXPECT_TRUE(destination.GetBDShow(DSHOW_CHARGE1, 1));
    EXPECT_EQ(destination.GetType(), 8);
}

TEST(CopyAtomAllPos, WithoutPositionsTheDestinationKeepsItsOwn)
{
    molhelp helper(nullptr);
    kvo_atom source(6, 1.0, 1.0, 1.0);
    source.SetColor(1.0, 0.0, 0.0);
    source.SetLabel(wxString("C7"));
    kvo_atom destination(1, 5.0, 5.0, 5.0);
    // With false, only the positions stay behind: type, label and colour still come from the
    // source, while x remains 5.
    helper.Copy_Atom_AllPos(&source, &destination, false);
    EXPECT_EQ(destination.GetPosRef(0)->x, 5.0);
    EXPECT_EQ(destination.GetType(), 6);
    EXPECT_EQ(*destination.GetLabel(), "C7");
    EXPECT_EQ(destination.GetColor()->r, 1.0);
    EXPECT_TRUE(destination.GetBDShow(DSHOW_ATOM | DSHOW_LABEL, 0));
}

TEST(MakePlane, CornerNormalsPointFromTheCentre)
{
    molhelp helper(nullptr);
    kvo_triangles t;
    // The fourth point is the centre. Each corner's normal is the corner minus the centre, not
    // scaled to length 1: (1, 2, 2) - (0, 0, 0) keeps its length of 3.
    helper.Make_Plane(veca(1, 2, 2), veca(1, 0, 0), veca(0, 1, 0), veca(0, 0, 0), &t);
    EXPECT_EQ(t.Get_Norm(0, 0), 1.0f);
    EXPECT_EQ(t.Get_Norm(0, 1), 2.0f);
    EXPECT_EQ(t.Get_Norm(0, 2), 2.0f);
    EXPECT_TRUE(t.Get_Valid());
    kvo_cubeplanes p;
    // The corners run counter-clockwise seen from +z, so the face normal points up. Corner 2 minus
    // the centre is (0.5, 0.5, 1), whose z is the 1 checked last.
    helper.Make_Plane(veca(0, 0, 1), veca(1, 0, 1), veca(1, 1, 1), veca(0, 1, 1), veca(0.5, 0.5, 0), &p);
    EXPECT_NEAR(p.Get_CNorm(2), 1.0f, 1e-6);
    EXPECT_EQ(p.Get_Norm(2, 2), 1.0f);
}
