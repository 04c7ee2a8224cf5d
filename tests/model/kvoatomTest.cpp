#include "model/kvoatom.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <vector>

// The bound every stored coordinate is clamped to.
constexpr double kAtomBound = 1e6;

TEST(KvoAtom, MissingStepReadsAsZeroWithoutDisplayBits)
{
    kvo_atom a;
    EXPECT_EQ(a.GetPosSize(), 0);
    veca* p = a.GetPosRef(3);
    EXPECT_EQ(p->x, 0.0);
    EXPECT_EQ(p->z, 0.0);
    EXPECT_EQ(a.GetPosSize(), 1);
    EXPECT_EQ(a.GetDShow(3), 0);
    // A step numbered -1 is an ordinary step.
    a.GetPosRef(-1);
    EXPECT_EQ(a.GetPosSize(), 2);
}

TEST(KvoAtom, NewStepGetsAtomAndLabelBits)
{
    kvo_atom a;
    a.SetPos(1, 2, 3, 0);
    EXPECT_EQ(a.GetDShow(0), DSHOW_ATOM | DSHOW_LABEL);
    double x, y, z;
    a.GetPos(&x, &y, &z, 0);
    EXPECT_EQ(x, 1.0);
    EXPECT_EQ(y, 2.0);
    EXPECT_EQ(z, 3.0);
}

// Every way of storing a position clamps to [-kAtomBound, kAtomBound] alike, the
// first store of a step and every later one; a coordinate of thousands of Angstrom (a long cell
// axis) is kept.
TEST(KvoAtom, EveryPositionStoreClampsAlike)
{
    struct Path {
        const char* name;
        std::function<void(kvo_atom&, double)> store;
        std::function<double(kvo_atom&)> read;
    };
    const Path paths[] = {
        {"SetPos", [](kvo_atom& a, double x) { a.SetPos(x, 0, 0, 1); }, [](kvo_atom& a) { return a.GetPosRef(1)->x; }},
        {"SetPosDel",
         [](kvo_atom& a, double x) {
             veca v;
             v.x = x;
             a.SetPosDel(&v, 1, false);
         },
         [](kvo_atom& a) { return a.GetPosRef(1)->x; }},
        {"SetPosU",
         [](kvo_atom& a, double x) {
             veca v;
             v.x = x;
             a.SetPosU(v, 1);
         },
         [](kvo_atom& a) { return a.GetPosRef(1)->x; }},
        {"SetVPos",
         [](kvo_atom& a, double x) {
             veca v;
             v.x = x;
             a.SetVPos(&v, 1, false);
         },
         [](kvo_atom& a) { return a.GetVPosRef(1)->x; }},
    };
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        kvo_atom a;
        path.store(a, 5 * kAtomBound);
        EXPECT_EQ(path.read(a), kAtomBound);
        path.store(a, 5 * kAtomBound);  // the step exists now
        EXPECT_EQ(path.read(a), kAtomBound);
        path.store(a, -2.5 * kAtomBound);
        EXPECT_EQ(path.read(a), -kAtomBound);
        path.store(a, 3475.5);
        EXPECT_EQ(path.read(a), 3475.5);
    }
}

TEST(KvoAtom, CopiedVibrationPositionsAreClampedToo)
{
    kvo_atom a, b;
    veca v(kAtomBound - 1, 0, 0);
    a.SetVPos(&v, false);
    b.CopyVPos(&a, 5, 0, 0);
    EXPECT_EQ(b.GetVPosRef(0)->x, kAtomBound);
}

TEST(KvoAtom, ChargeSetsAndClearClearsItsBit)
{
    kvo_atom a;
    a.SetCharge1(0.5, 2);
    EXPECT_TRUE(a.GetBDShow(DSHOW_CHARGE1, 2));
    EXPECT_EQ(a.GetCharge1(2), 0.5);
    EXPECT_EQ(a.GetCharge1(7), 0.0);
    a.SetMagMom1(1.5, 2);
    a.ClearCharge1();
    EXPECT_FALSE(a.GetBDShow(DSHOW_CHARGE1, 2));
    EXPECT_TRUE(a.GetBDShow(DSHOW_MAGMOM1, 2));
    EXPECT_EQ(a.GetCharge1(2), 0.0);
}

TEST(KvoAtom, NumberGivesVibrationRowUntilOneIsSet)
{
    kvo_atom a;
    a.SetNum(7);
    EXPECT_EQ(a.GetVibNum(), 6);
    kvo_atom b;
    b.SetVibNum(0);
    b.SetNum(9);
    EXPECT_EQ(b.GetVibNum(), 0);
}

TEST(KvoAtom, ArrowLookupClampsToTheLast)
{
    kvo_atom a;
    EXPECT_EQ(a.GetArrow(10), nullptr);
    EXPECT_EQ(a.GetArrow(-1), nullptr);
    for (int i = 0; i < 3; ++i) {
        kvo_bond b;
        b.SetScale(i + 1.0);
        a.SetArrow(&b, -1);
    }
    EXPECT_EQ(a.GetArrow(10)->GetScale(), 3.0);
    EXPECT_EQ(a.GetArrow(-1), nullptr);
    EXPECT_EQ(a.GetArrow(0)->GetScale(), 1.0);
}

TEST(KvoAtom, VibrationPositionsAppendAndLookupCreatesNothing)
{
    kvo_atom a;
    veca v(1, 2, 3);
    a.SetVPos(&v, false);
    a.SetVPos(&v, false);
    EXPECT_EQ(a.GetVPosSize(), 2);
    EXPECT_NE(a.GetVPosRef(1), nullptr);
    EXPECT_EQ(a.GetVPosRef(5), nullptr);
    EXPECT_EQ(a.GetVPosSize(), 2);
}

TEST(KvoAtom, LabelForms)
{
    kvo_atom a;
    a.SetLabel(wxString(""));
    EXPECT_EQ(a.GetLabel(), nullptr);
    EXPECT_EQ(a.GetLabelLen(), 0);
    a.SetLabel(wxString("Fe1"));
    a.SetCLabel(wxString("c"));
    a.SetLabel(static_cast<const wxString*>(nullptr));  // keeps the label
    a.SetCLabel(static_cast<const wxString*>(nullptr)); // removes the second label
    ASSERT_NE(a.GetLabel(), nullptr);
    EXPECT_EQ(*a.GetLabel(), "Fe1");
    EXPECT_EQ(a.GetLabelLen(), 3);
    EXPECT_EQ(a.GetCLabel(), nullptr);
}

TEST(KvoAtom, FieldGradientRecordsCountPositionsFromOne)
{
    kvo_atom a;
    auto* e1 = new EFG;
    auto* e2 = new EFG;
    auto* e3 = new EFG;
    a.SetEFG(e1, 1);
    a.SetEFG(e2, 1);
    a.SetEFG(e3, 0);
    ASSERT_EQ(a.GetEFGSize(), 3);
    EXPECT_EQ(a.GetEFG(0), e2);
    EXPECT_EQ(a.GetEFG(1), e1);
    EXPECT_EQ(a.GetEFG(2), e3);
    EXPECT_EQ(a.GetEFG_Vz(9), &e3->arrowVz);
}

TEST(KvoAtom, MagneticArrowOfAStepIsReplacedNotAdded)
{
    kvo_atom a;
    kvo_bond b;
    b.SetScale(1.0);
    a.SetMArrow(b, 0);
    b.SetScale(2.0);
    a.SetMArrow(b, 1);
    b.SetScale(3.0);
    a.SetMArrow(b, 0);
    EXPECT_EQ(a.GetMArrowSize(), 2);
    EXPECT_EQ(a.GetMArrow(0)->GetScale(), 3.0);
    EXPECT_EQ(a.GetMArrow(1)->GetStNr(), 1);
    EXPECT_TRUE(a.GetBDShow(DSHOW_MAGMOM_ARROW, 1));
}

// The copy takes one position and its own copies of everything the source owns: destroying the
// source afterwards leaves the copy intact (run under AddressSanitizer).
TEST(KvoAtom, CopyAtomTakesOneStepAndOwnCopies)
{
    auto other = std::make_unique<kvo_atom>();
    other->SetType(26);
    other->SetPos(1, 1, 1, 0);
    other->SetPos(2, 3, 4, 2);
    other->SetCharge1(0.25, 0);
    other->SetCharge2(-0.5, 5);
    kvo_bond arrow;
    arrow.SetColor(1.0, 0.0, 0.0);
    arrow.SetScale(1.5);
    other->SetArrow(&arrow, -1);
    other->SetEFG(new EFG, 0);
    other->GetEFG(0)->arrowV.SetScale(7.0);
    other->orbitalL.Append(new _sorbital_d{2, 0.5, 0.25, 1.0, 0.0});
    other->anisoL.Append(new mata);
    other->SetLabel(wxString("Fe1"));
    other->SetColor(0.1, 0.2, 0.3);
    other->SetDisPos(0.5, 0, 0);

    kvo_atom copy(other.get(), 2, 0);
    other.reset();

    EXPECT_EQ(copy.GetPosSize(), 1);
    EXPECT_EQ(copy.GetPosRef(0)->y, 3.0);
    EXPECT_EQ(copy.GetCharge1(0), 0.25);
    EXPECT_EQ(copy.GetCharge2(5), -0.5);
    ASSERT_EQ(copy.GetArrowSize(), 1);
    EXPECT_EQ(copy.GetArrow(0)->GetScale(), 1.5);
    ASSERT_NE(copy.GetArrow(0)->GetColor(), nullptr);
    EXPECT_EQ(copy.GetArrow(0)->GetColor()->r, 1.0);
    ASSERT_EQ(copy.GetEFGSize(), 1);
    EXPECT_EQ(copy.GetEFG_V(0)->GetScale(), 7.0);
    ASSERT_EQ(copy.orbitalL.GetCount(), 1u);
    EXPECT_EQ(copy.orbitalL.Item(0)->size2, 0.25);
    EXPECT_EQ(copy.anisoL.GetCount(), 1u);
    EXPECT_EQ(*copy.GetLabel(), "Fe1");
    EXPECT_EQ(copy.GetColor()->b, 0.3);
    EXPECT_EQ(copy.GetType(), 26);
    EXPECT_EQ(copy.GetDisPos()->x, 0.5);
    EXPECT_EQ(copy.GetRPosRef()->x, 2.5);
}

TEST(KvoAtom, CopyOfSourceWithoutDisplacementGetsAZeroOne)
{
    kvo_atom other;
    other.SetPos(1, 0, 0, 0);
    kvo_atom copy(&other, 0, 0);
    EXPECT_TRUE(copy.HasDisPos());
    EXPECT_EQ(copy.GetDisPos()->x, 0.0);
}

// A position stored from a value takes its own flipped copy; the source's may go.
TEST(KvoAtom, FlippedCopyOfAPositionHasOneOwner)
{
    kvo_atom a;
    {
        veca v(1, 2, 3);
        v.SetFlippos(11, 2, 3);
        a.SetPosU(v, 0);
    }
    veca* p = a.GetPosRef(0);
    EXPECT_NE(p->GetFlippos(), p);
    EXPECT_EQ(p->GetFlippos()->x, 11.0);
}

// Positions dropped without release stay valid until the atom goes.
TEST(KvoAtom, PositionsDroppedWithoutReleaseStayValid)
{
    kvo_atom a;
    a.SetPos(4, 5, 6, 0);
    veca* p = a.GetPosRef(0);
    a.ClearPos(false);
    EXPECT_EQ(a.GetPosSize(), 0);
    EXPECT_EQ(p->x, 4.0);
    EXPECT_EQ(a.GetPosRef(0)->x, 0.0);  // the cache was forgotten
}

TEST(KvoAtom, ConstructorFromVectorReleasesIt)
{
    kvo_atom a(8, new veca(1, 2, 3));
    EXPECT_EQ(a.GetType(), 8);
    EXPECT_EQ(a.GetPosRef(0)->z, 3.0);
    EXPECT_EQ(a.GetDShow(0) & (DSHOW_ATOM | DSHOW_LABEL), DSHOW_ATOM | DSHOW_LABEL);
}

TEST(KvoAtom, DrawnPositionFollowsLastStepAndDisplacement)
{
    kvo_atom a;
    a.SetPos(1, 0, 0, 0);
    a.SetPos(2, 0, 0, 1);
    a.SetDisPos(0, 1, 0);
    EXPECT_EQ(a.GetRPosRef()->x, 2.0);
    EXPECT_EQ(a.GetRPosRef()->y, 1.0);
    a.ClearDisPos();
    EXPECT_EQ(a.GetRPosRef()->y, 0.0);
    EXPECT_FALSE(a.HasDisPos());
    EXPECT_EQ(a.GetDisPos()->x, 0.0);
}

// Steps of any number: the first, dense runs, a gap, negative and far-away keys. Each keeps its
// value and its address while the others are added.
TEST(KvoAtom, PositionsOfManyStepsKeepValuesAndAddresses)
{
    const int steps[] = {0, 1, 2, 15, 16, 17, 40, 200, -3, 1000000, 33};
    kvo_atom a;
    std::vector<veca*> addresses;
    for (int s : steps) {
        a.SetPos(s * 0.001, 1, 2, s);
        addresses.push_back(a.GetPosRef(s));
    }
    EXPECT_EQ(a.GetPosSize(), int(std::size(steps)));
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(steps[i]);
        EXPECT_EQ(a.GetPosRef(steps[i]), addresses[i]);
        EXPECT_EQ(addresses[i]->x, steps[i] * 0.001);
        EXPECT_EQ(a.GetDShow(steps[i]), DSHOW_ATOM | DSHOW_LABEL);
    }
    EXPECT_FALSE(a.HasPos(3));
    EXPECT_FALSE(a.HasPos(-1));
    EXPECT_EQ(a.GetDShow(3), 0);
    // The drawn position is that of the last step below the number of steps (11).
    EXPECT_EQ(a.GetRPosRef()->x, 0.0);
    a.CalcRPos(nullptr);
    EXPECT_EQ(a.GetRPosRef()->x, 0.002);
}

// Atoms come from shared slabs: many made and deleted in a mixed order stay intact.
TEST(KvoAtom, ManyAtomsMadeAndDeletedInAnyOrder)
{
    std::vector<std::unique_ptr<kvo_atom>> atoms;
    for (int i = 0; i < 5000; ++i) atoms.emplace_back(new kvo_atom(i % 100, i * 0.125, 0, 0));
    for (size_t i = 0; i < atoms.size(); i += 3) atoms[i].reset();
    for (int i = 0; i < 2000; ++i) atoms.emplace_back(new kvo_atom(6, -i * 0.125, 0, 0));
    double sum = 0;
    for (const auto& a : atoms)
        if (a) sum += a->GetPosRef(0)->x;
    // (0..4999 without the multiples of 3, minus 0..1999) / 8.
    const double kept = 4999.0 * 5000 / 2 - 3.0 * (1666.0 * 1667 / 2);
    EXPECT_EQ(sum, (kept - 1999.0 * 2000 / 2) / 8);
}

// Atoms with one second-label text share it; each holder keeps it valid for itself.
TEST(KvoAtom, SharedSecondLabelOutlivesItsOtherHolders)
{
    auto a = std::make_unique<kvo_atom>();
    auto b = std::make_unique<kvo_atom>();
    a->SetCLabel(wxString("O1"));
    b->SetCLabel(wxString("O1"));
    EXPECT_EQ(a->GetCLabel(), b->GetCLabel());
    b->SetCLabel(b->GetCLabel());  // its own text again
    a.reset();
    ASSERT_NE(b->GetCLabel(), nullptr);
    EXPECT_EQ(*b->GetCLabel(), "O1");
    b->SetCLabel(wxString("O2"));
    EXPECT_EQ(*b->GetCLabel(), "O2");
    kvo_atom c;
    c.SetCLabel(wxString("O1"));  // no atom holds it any more: made anew
    ASSERT_NE(c.GetCLabel(), nullptr);
    EXPECT_EQ(*c.GetCLabel(), "O1");
}

// Values that most atoms leave at their defaults read them back, a default stored after another
// value replaces it, and a copy takes the value only where copying takes it.
TEST(KvoAtom, ValuesAtTheirDefaultsReadBackLikeOthers)
{
    struct Row {
        const char* name;
        double initial, other;
        bool copied;
        void (*set)(kvo_atom&, double);
        double (*get)(const kvo_atom&);
    };
    const Row rows[] = {
        {"occupation", 1.0, 0.5, true, [](kvo_atom& a, double v) { a.SetOccupation(v); },
         [](const kvo_atom& a) { return a.GetOccupation(); }},
        {"radius", -1000.0, 0.7, false, [](kvo_atom& a, double v) { a.SetRadius(v); },
         [](const kvo_atom& a) { return a.GetRadius(); }},
        {"core/shell", 1, 2, false, [](kvo_atom& a, double v) { a.Set_CSType(int(v)); },
         [](const kvo_atom& a) { return double(a.Get_CSType()); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        kvo_atom a(6);
        EXPECT_EQ(r.get(a), r.initial);
        r.set(a, r.initial);
        EXPECT_EQ(r.get(a), r.initial);
        r.set(a, r.other);
        EXPECT_EQ(r.get(a), r.other);
        kvo_atom copy(&a, 0, 0);
        EXPECT_EQ(r.get(copy), r.copied ? r.other : r.initial);
        r.set(a, r.initial);
        EXPECT_EQ(r.get(a), r.initial);
    }
}

// Room made for the steps a reader brings changes nothing an atom shows.
TEST(KvoAtom, RoomForStepsChangesNothingVisible)
{
    for (int steps : {0, 1, 2, 17, 100}) {
        SCOPED_TRACE(steps);
        kvo_atom a;
        a.ReserveSteps(steps);
        EXPECT_EQ(a.GetPosSize(), 0);
        EXPECT_FALSE(a.HasPos(0));
        EXPECT_EQ(a.GetDShow(1), 0);
        for (int s = 0; s < steps + 2; ++s) a.SetPos(s, 0, 0, s);
        EXPECT_EQ(a.GetPosSize(), steps + 2);
        for (int s = 0; s < steps + 2; ++s) EXPECT_EQ(a.GetPosRef(s)->x, double(s));
        EXPECT_EQ(a.GetDShow(steps + 1), DSHOW_ATOM | DSHOW_LABEL);
    }
}
