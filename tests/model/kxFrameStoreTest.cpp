#include "model/kxFrameStore.h"

#include "model/kvoatom.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kFrames = 4;
constexpr int kAtoms = 3;

// Position of atom `a` in frame `f`; atom 2 of frame 1 lies beyond the clamp.
double Coord(int f, int a, int c) { return (f == 1 && a == 2 && c == 0) ? 5e7 : 10.0 * f + a + 0.25 * c; }

// Three atoms with four steps each, once stored step by step through the atom and once sharing
// the blocks of a frame store: whatever is done to them afterwards, the two must read alike.
struct TwoWays {
    std::vector<std::unique_ptr<kvo_atom>> classic, shared;
    TwoWays()
    {
        auto* store = new kxFrameStore(kAtoms);
        for (int f = 0; f < kFrames; ++f) {
            std::vector<double> block;
            for (int a = 0; a < kAtoms; ++a)
                for (int c = 0; c < 3; ++c) block.push_back(Coord(f, a, c));
            EXPECT_TRUE(store->AddFrame(std::move(block)));
        }
        for (int a = 0; a < kAtoms; ++a) {
            classic.push_back(std::make_unique<kvo_atom>(6));
            shared.push_back(std::make_unique<kvo_atom>(6));
            for (int f = 0; f < kFrames; ++f) classic[a]->SetPos(Coord(f, a, 0), Coord(f, a, 1), Coord(f, a, 2), f);
            shared[a]->AttachFrames(store, uint32_t(a));
        }
    }
    // Every position and display word of steps -1 .. 6, the number of steps and the drawn position.
    static std::vector<double> Seen(kvo_atom& a)
    {
        std::vector<double> out{double(a.GetPosSize())};
        for (int s = -1; s <= 6; ++s) {
            out.push_back(a.GetDShow(s));
            out.push_back(a.HasPos(s));
            if (const veca* p = a.StoredPos(s)) out.insert(out.end(), {p->x, p->y, p->z, p->GetFlippos()->x});
        }
        out.insert(out.end(), {a.GetRPosRef()->x, a.GetCharge1(2)});
        return out;
    }
    void ExpectAlike(const char* after)
    {
        for (int a = 0; a < kAtoms; ++a) EXPECT_EQ(Seen(*classic[a]), Seen(*shared[a])) << after << ", atom " << a;
    }
};

}  // namespace

// The shared blocks read as positions stored through the atom would, before and after each of
// the edits that the tools, Undo and the player make.
TEST(KxFrameStore, AtomsSharingFramesReadAsAtomsThatStoreTheirOwn)
{
    struct Edit {
        const char* name;
        std::function<void(kvo_atom&)> apply;
    };
    const Edit edits[] = {
        {"as read", [](kvo_atom&) {}},
        {"hidden in step 2", [](kvo_atom& a) { a.SetAndDShow(~DSHOW_ATOM, 2); }},
        {"label bit put back in step 1", [](kvo_atom& a) { a.SetDShow(DSHOW_LABEL, 1, true); }},
        {"word of step 3 replaced", [](kvo_atom& a) { a.SetDShow(DSHOW_ATOM, 3, false); }},
        {"charge of step 2 set, then cleared", [](kvo_atom& a) {
             a.SetCharge1(0.5, 2);
             a.ClearCharge1();
         }},
        {"step 1 moved", [](kvo_atom& a) { a.SetPos(-7, 8, 9, 1); }},
        {"step 2 moved far", [](kvo_atom& a) { a.SetPos(2000, 0, -3000, 2); }},
        {"step 3 stored from a vector with a flipped copy", [](kvo_atom& a) {
             veca v(1, 2, 3);
             v.SetFlippos(41, 2, 3);
             a.SetPosU(v, 3);
         }},
        {"step 0 stored from a pointer", [](kvo_atom& a) {
             veca v(0.5, 0.5, 0.5);
             a.SetPosDel(&v, 0, false);
         }},
        {"a step after the last", [](kvo_atom& a) { a.SetPos(1, 1, 1, kFrames); }},
        {"a step far beyond", [](kvo_atom& a) { a.SetPos(2, 2, 2, 6); }},
        {"a missing step asked for", [](kvo_atom& a) { a.GetPosRef(5); }},
        {"drawn position from the steps", [](kvo_atom& a) { a.CalcRPos(nullptr); }},
        {"own vector of step 1 stored again, released", [](kvo_atom& a) { a.SetPosDel(a.GetPosRef(1), 1, true); }},
    };
    TwoWays atoms;
    for (const Edit& edit : edits) {
        for (int a = 0; a < kAtoms; ++a) {
            edit.apply(*atoms.classic[a]);
            edit.apply(*atoms.shared[a]);
        }
        atoms.ExpectAlike(edit.name);
    }
    EXPECT_TRUE(atoms.shared[0]->SharesFrames());
}

// A copy of an atom, and an atom copied into, read alike too: the display words a frame implies
// are copied like stored ones.
TEST(KxFrameStore, CopiesOfSharingAtomsReadAsCopiesOfOthers)
{
    TwoWays atoms;
    atoms.classic[1]->SetAndDShow(~DSHOW_LABEL, 2);
    atoms.shared[1]->SetAndDShow(~DSHOW_LABEL, 2);
    for (int from : {0, 2, 3}) {
        kvo_atom c(atoms.classic[1].get(), from, 0), s(atoms.shared[1].get(), from, 0);
        EXPECT_EQ(TwoWays::Seen(c), TwoWays::Seen(s)) << "copy of step " << from;
    }
}

// Positions let go of without release stay readable until the atom goes, the display words stay,
// and new positions are the atom's own; with release the store goes with its last atom.
TEST(KxFrameStore, ClearedPositionsKeepDisplayWordsAndOldVectors)
{
    for (bool release : {false, true}) {
        TwoWays atoms;
        const veca* before = atoms.shared[0]->GetPosRef(2);
        for (int a = 0; a < kAtoms; ++a) {
            atoms.classic[a]->SetAndDShow(~DSHOW_ATOM, 1);
            atoms.shared[a]->SetAndDShow(~DSHOW_ATOM, 1);
            atoms.classic[a]->ClearPos(release);
            atoms.shared[a]->ClearPos(release);
        }
        atoms.ExpectAlike(release ? "cleared with release" : "cleared without release");
        EXPECT_FALSE(atoms.shared[0]->SharesFrames());
        if (!release) {
            EXPECT_EQ(before->x, Coord(2, 0, 0));
        }
        for (int a = 0; a < kAtoms; ++a) {
            atoms.classic[a]->SetPos(3, 2, 1, 1);
            atoms.shared[a]->SetPos(3, 2, 1, 1);
        }
        atoms.ExpectAlike("a position after clearing");
    }
}

// A block of another size is refused and left with its caller; a vector carries its flipped copy
// while the blocks that hold it live.
TEST(KxFrameStore, BlocksOfAnotherSizeAreRefusedAndFlippedCopiesGoWithTheStore)
{
    const bool flippedBefore = veca::AnyFlipped();
    auto* store = new kxFrameStore(2);
    std::vector<double> wrong(5, 1.0);
    EXPECT_FALSE(store->AddFrame(std::move(wrong)));
    EXPECT_EQ(wrong.size(), 5u);
    EXPECT_TRUE(store->AddFrame(std::vector<double>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(store->Frames(), 1u);
    kvo_atom a;
    a.AttachFrames(store, 1);
    a.GetPosRef(0)->SetFlippos(14, 5, 6);
    EXPECT_TRUE(veca::AnyFlipped());
    EXPECT_EQ(a.GetPosRef(0)->GetFlippos()->x, 14.0);
    veca copy(*a.GetPosRef(0));
    EXPECT_EQ(copy.GetFlippos()->x, 14.0);
    copy.ClearFlippos();
    a.ClearPos(true);  // the last holder: the store and its flipped copy go
    EXPECT_EQ(veca::AnyFlipped(), flippedBefore);
}

// The input defaults an opened trajectory gets (display bits and the element's charge in every
// step that has none) leave atoms sharing frames as they leave atoms with words and charges of
// their own, a step at a time; so do the edits and copies that follow.
TEST(KxFrameStore, InputDefaultsOfSharingAtomsReadAsStepByStep)
{
    // What the opening did to every step in turn: the bits or'ed in, the charge where none (0).
    auto stepByStep = [](kvo_atom& a, int steps, int bits, bool charge, double value, double en) {
        for (int s = 0; s < steps; ++s) {
            if (bits) a.SetOrDShow(bits, s);
            if (charge && a.GetCharge1(s) == 0.0) {
                a.SetCharge1(value, s);
                a.SetEN(en);
            }
        }
    };
    auto seen = [](kvo_atom& a) {
        std::vector<double> out = TwoWays::Seen(a);
        for (int s = -1; s <= 6; ++s) out.insert(out.end(), {a.GetCharge1(s), double(a.GetDShow(s))});
        out.push_back(a.GetEN());
        return out;
    };
    struct Step {
        const char* name;
        std::function<void(kvo_atom&)> edit;  // the same for both
        int steps, bits;                       // then the defaults of `steps` steps
        bool charge;
        double value;
    };
    const auto none = [](kvo_atom&) {};
    const Step steps[] = {
        {"defaults as opened", none, kFrames, DSHOW_DEFAULTS, true, 0.4},
        {"step 2 hidden, defaults without bits", [](kvo_atom& a) { a.SetAndDShow(~DSHOW_ATOM, 2); }, kFrames, 0, true, 0.7},
        {"charge of step 1 put to 0", [](kvo_atom& a) { a.SetCharge1(0.0, 1); }, kFrames, DSHOW_DEFAULTS, true, 0.9},
        {"charge of step 3 set", [](kvo_atom& a) { a.SetCharge1(-1.5, 3); }, kFrames, DSHOW_DEFAULTS, true, 0.2},
        {"charges cleared, defaults of fewer steps", [](kvo_atom& a) { a.ClearCharge1(); }, 2, DSHOW_DEFAULTS, true, 0.0},
        {"an element charge of 0 again", none, kFrames, DSHOW_DEFAULTS, true, 0.0},
        {"defaults beyond the frames", none, 6, DSHOW_DEFAULTS, true, 0.3},
        {"no preferences", [](kvo_atom& a) { a.ClearCharge1(); }, kFrames, DSHOW_DEFAULTS, false, 0.0},
        {"label bits off in step 0", [](kvo_atom& a) { a.SetAndDShow(~DSHOW_LABEL, 0); }, kFrames, DSHOW_DEFAULTS, true, 0.6},
    };
    TwoWays atoms;
    int k = 0;
    for (const Step& step : steps) {
        for (int a = 0; a < kAtoms; ++a) {
            const double en = 1.0 + k;
            step.edit(*atoms.classic[a]);
            step.edit(*atoms.shared[a]);
            stepByStep(*atoms.classic[a], step.steps, step.bits, step.charge, step.value, en);
            atoms.shared[a]->SetStepDefaults(step.steps, step.bits, step.charge, step.value, en);
            EXPECT_EQ(seen(*atoms.classic[a]), seen(*atoms.shared[a])) << step.name << ", atom " << a;
            for (int from : {0, 2, 3}) {
                kvo_atom c(atoms.classic[a].get(), from, 0), s(atoms.shared[a].get(), from, 0);
                EXPECT_EQ(seen(c), seen(s)) << step.name << ", copy of step " << from;
            }
        }
        ++k;
    }
}
