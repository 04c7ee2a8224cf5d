// The Goodies entries that change every atom at once, and the key of atom types.
#include "view/ShowAll.h"

#include "model/CrystalFixture.h"
#include "view/ViewMenuIds.h"

#include <gtest/gtest.h>

#include <functional>

// In a namespace of its own, so that the names taken in here stay out of the files compiled
// after this one in a unity build.
namespace showall_test {

using namespace crystaltest;

namespace {

// Three atoms in a trajectory of three steps, the second step current.
struct ShowAllTrajectory : StartedWorld {
    ShowAllTrajectory()
    {
        for (int k = 0; k < 3; ++k) {
            kvo_atom* a = AddAtom(6, k, 0, 0);
            for (int s = 1; s < 3; ++s) a->SetPos(k, s, 0, s);
            atoms.push_back(a);
        }
        NewStep();
        NewStep();
        structure->curStep = 2;
    }
    std::vector<kvo_atom*> atoms;
};

}  // namespace

TEST(ShowAll, EntriesChangeEveryAtom)
{
    struct Row {
        int id;
        std::function<void(kvo_atom*)> before;
        std::function<bool(kvo_atom*)> after;
    };
    auto bits = [](int mask, std::vector<bool> on) {
        return [mask, on](kvo_atom* a) {
            for (int s = 0; s < 3; ++s)
                if (a->GetBDShow(mask, s) != on[size_t(s)]) return false;
            return true;
        };
    };
    auto clearAll = [](int mask) {
        return [mask](kvo_atom* a) {
            for (int s = 0; s < 3; ++s) a->SetAndDShow(~mask, s);
        };
    };
    auto setAll = [](int mask) {
        return [mask](kvo_atom* a) {
            for (int s = 0; s < 3; ++s) a->SetOrDShow(mask, s);
        };
    };
    const Row rows[] = {
        // Shown again at the current step only.
        {ID_SHOW_ALL_ATOMS, clearAll(DSHOW_ATOM), bits(DSHOW_ATOM, {false, true, false})},
        {ID_HIDE_ALL_LABELS, setAll(DSHOW_LABEL), bits(DSHOW_LABEL, {false, false, false})},
        {ID_SHOW_ALL_LABELS, clearAll(DSHOW_LABEL), bits(DSHOW_LABEL, {true, true, true})},
        {ID_HIDE_ALL_CHARGE1, setAll(DSHOW_CHARGE1), bits(DSHOW_CHARGE1, {false, false, false})},
        {ID_SHOW_ALL_CHARGE1, clearAll(DSHOW_CHARGE1), bits(DSHOW_CHARGE1, {true, true, true})},
        {ID_HIDE_ALL_CHARGE2, setAll(DSHOW_CHARGE2), bits(DSHOW_CHARGE2, {false, false, false})},
        {ID_SHOW_ALL_CHARGE2, clearAll(DSHOW_CHARGE2), bits(DSHOW_CHARGE2, {true, true, true})},
        {ID_HIDE_ALL_MAGMOM1, setAll(DSHOW_MAGMOM1), bits(DSHOW_MAGMOM1, {false, false, false})},
        {ID_SHOW_ALL_MAGMOM1, clearAll(DSHOW_MAGMOM1), bits(DSHOW_MAGMOM1, {true, true, true})},
        {ID_HIDE_ALL_MAGMOM2, setAll(DSHOW_MAGMOM2), bits(DSHOW_MAGMOM2, {false, false, false})},
        {ID_SHOW_ALL_MAGMOM2, clearAll(DSHOW_MAGMOM2), bits(DSHOW_MAGMOM2, {true, true, true})},
        {ID_REMOVE_TRACKED, [](kvo_atom* a) { a->SetTrack(true); }, [](kvo_atom* a) { return !a->GetTrack(); }},
        {ID_RESET_ATOM_POSITIONS, [](kvo_atom* a) { a->SetDisPos(1, 2, 3); },
         [](kvo_atom* a) { return a->GetDisPos()->x == 0 && a->GetDisPos()->z == 0; }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        ShowAllTrajectory w;
        for (kvo_atom* a : w.atoms) r.before(a);
        // Hiding one kind of label leaves the others.
        const int others = w.atoms[0]->GetDShow(0) & ~(DSHOW_LABEL | DSHOW_CHARGE1 | DSHOW_CHARGE2 | DSHOW_MAGMOM1 |
                                                          DSHOW_MAGMOM2 | DSHOW_ATOM);
        ASSERT_TRUE(kxShowAllAtoms(w.core, r.id));
        for (kvo_atom* a : w.atoms) EXPECT_TRUE(r.after(a));
        EXPECT_EQ(w.atoms[0]->GetDShow(0) & others, others);
    }
}

TEST(ShowAll, ColourScaledAtomsLeaveTheCount)
{
    ShowAllTrajectory w;
    w.atoms[0]->SetColScale(true);
    w.atoms[2]->SetColScale(true);
    w.doc.colScaleCount = 2;
    ASSERT_TRUE(kxShowAllAtoms(w.core, ID_REMOVE_COLORSCALED));
    EXPECT_EQ(w.doc.colScaleCount, 0);
    for (kvo_atom* a : w.atoms) EXPECT_FALSE(a->GetColScale());
    // Without an active document nothing happens.
    w.core.canvas->actMolIndex = -1;
    w.atoms[1]->SetTrack(true);
    EXPECT_FALSE(kxShowAllAtoms(w.core, ID_REMOVE_TRACKED));
    EXPECT_TRUE(w.atoms[1]->GetTrack());
}

TEST(ShowAll, AtomKeyRowsAndApply)
{
    // 50 element types: rows from entry 40 on start ticked (the document has 40 flags).
    StartedWorld w;
    for (int z = 1; z <= 50; ++z) w.AddAtom(z, z, 0, 0);
    w.doc.keyElems[3] = 0;
    std::vector<kxAtomKeyRow> rows = kxAtomKeyRows(w.core, &w.doc);
    ASSERT_EQ(rows.size(), 50u);
    EXPECT_EQ(rows[0].symbol, "H");
    EXPECT_EQ(rows[49].symbol, "Sn");
    EXPECT_FALSE(rows[3].ticked);
    EXPECT_TRUE(rows[45].ticked);
    std::vector<bool> ticks(50, true);
    ticks[7] = false;
    kxApplyAtomKey(w.core, &w.doc, ticks);
    ASSERT_EQ(w.doc.keyElems.GetCount(), 50u);
    EXPECT_EQ(w.doc.keyElems[7], 0);
    EXPECT_EQ(w.doc.keyElems[3], 1);
    EXPECT_EQ(kxAtomKeyScrollUnits(50), 12);
    EXPECT_EQ(kxAtomKeyScrollUnits(3), 0);
    // Hidden atoms have no row.
    w.structure->atoms->Item(0)->SetAndDShow(~DSHOW_ATOM, 0);
    EXPECT_EQ(kxAtomKeyRows(w.core, &w.doc).size(), 49u);
}

}  // namespace showall_test
