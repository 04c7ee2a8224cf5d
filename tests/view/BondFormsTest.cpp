// The bond dialogs' forms: the checks of the bond-pair form with their messages, automatic bonds
// and their removal, bonds between two elements, and that no path that deletes a bond leaves a
// reference to it behind (the picked bond, the atoms' own lists, the undo records) - also when a
// script does it.
#include "view/BondForms.h"

#include "model/CrystalFixture.h"
#include "model/GeometryTools.h"
#include "script/ScriptFiles.h"
#include "script/ScriptReplay.h"
#include "support/TestSupport.h"
#include "view/AtomTools.h"
#include "view/PickClick.h"

#include <gtest/gtest.h>

namespace {

// Si - O - Si in a line, 1.6 A apart; numbers read as the suite's locale has them.
struct BondWorld : crystaltest::StartedWorld {
    BondWorld() : ops(&core)
    {
        core.helper = std::make_unique<molhelp>(&core);
        core.ops = &ops;
        si1 = AddAtom(14, 0, 0, 0);
        o = AddAtom(8, 1.6, 0, 0);
        si2 = AddAtom(14, 3.2, 0, 0);
        core.Get_AzTypes(&doc);
    }
    ~BondWorld() { core.ops = nullptr; }
    int Row(int element) const
    {
        for (size_t k = 0; k < doc.azTypes.size(); ++k)
            if (doc.azTypes[k] == element) return int(k);
        return -1;
    }
    kxToolOps ops;
    kvo_atom *si1, *o, *si2;
};

}  // namespace

TEST(BondForms, PairFormMessagesInCheckOrder)
{
    BondWorld w;
    struct Row {
        const char* what;
        const char* min;
        const char* max;
        bool useSelected;
        bool picked;
        int from, to;  // elements, 0 for no row
        const char* message;
    } rows[] = {
        {"window upside down wins", "3", "2", true, false, 0, 0, "bmax is smaller than bmin!"},
        {"no picked atom", "0.5", "3.0", true, false, 0, 8, "Select Atom A First!\n"},
        {"no From row", "0.5", "3.0", false, false, 0, 8, "Select Atom Sort A First!\n"},
        {"no To row", "0.5", "3.0", false, false, 14, 0, "Select Atom Sort B First!\n"},
        {"equal bounds pass", "2.0", "2.0", false, false, 14, 8, ""},
        {"0.05 and 80 clamp to 0.1 and 50", "0.05", "80", false, false, 14, 8, ""},
        {"picked atom stands for A", "0.5", "3.0", true, true, 0, 8, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        kxBondPairForm f;
        f.minText = r.min;
        f.maxText = r.max;
        f.useSelected = r.useSelected;
        f.fromRow = r.from ? w.Row(r.from) : -1;
        f.toRow = r.to ? w.Row(r.to) : -1;
        w.doc.pickAtom[0] = r.picked ? w.si1 : nullptr;
        kxBondPairRequest q;
        EXPECT_EQ(kxCheckBondPairForm(f, &w.doc, false, &q), r.message);
        if (std::string(r.what) == "0.05 and 80 clamp to 0.1 and 50") {
            EXPECT_EQ(q.dmin, 0.1);
            EXPECT_EQ(q.dmax, 50.0);
        }
    }
}

TEST(BondForms, DrawAndRemoveBetweenTwoElements)
{
    BondWorld w;
    kxBondPairForm f;
    f.fromRow = w.Row(14);
    f.toRow = w.Row(8);
    EXPECT_TRUE(kxBondPairDraw(w.core, f, LINK_ADD));
    EXPECT_EQ(w.bonds().GetCount(), 2u);  // Si-O twice; Si-Si is not a pair of the two elements
    // The window is open at both ends: 1.6 itself is outside 0.5 < d < 1.6.
    f.maxText = "1.6";
    EXPECT_TRUE(kxBondPairDraw(w.core, f, LINK_REMOVE));
    EXPECT_EQ(w.bonds().GetCount(), 2u);
    f.maxText = "1.61";
    EXPECT_TRUE(kxBondPairDraw(w.core, f, LINK_REMOVE));
    EXPECT_EQ(w.bonds().GetCount(), 0u);
    EXPECT_EQ(w.o->Get_BondCount(), 0);
    // A form the check refuses changes nothing and says why.
    f.toRow = -1;
    EXPECT_FALSE(kxBondPairDraw(w.core, f, LINK_ADD));
    EXPECT_EQ(w.rec.ui.Messages().back(), "Select Atom Sort B First!\n");
    EXPECT_EQ(w.bonds().GetCount(), 0u);
}

TEST(BondForms, AutomaticBonds)
{
    BondWorld w;
    // The preference factor 1.05 gives 105 on the slider; truncated, never rounded.
    w.prefs().Return_Prefs(0)->bond_scale = 0.999;
    EXPECT_EQ(kxAutoBondSliderValue(w.core, &w.doc), 99);
    w.structure->noBonds = true;
    EXPECT_TRUE(kxAutoBondDraw(w.core, 100, false, true));
    EXPECT_FALSE(w.structure->noBonds);
    EXPECT_EQ(w.bonds().GetCount(), 2u);
    EXPECT_TRUE(kxAutoBondRemoveAll(w.core));
    EXPECT_EQ(w.bonds().GetCount(), 0u);
    // Without a geometry step: a message and nothing else.
    w.structure->curGStep = nullptr;
    EXPECT_FALSE(kxAutoBondDraw(w.core, 100, false, true));
    EXPECT_FALSE(kxAutoBondRemoveAll(w.core));
    EXPECT_EQ(w.rec.ui.Messages().size(), 2u);
    // Dangling without a cell: a message.
    EXPECT_FALSE(kxBondPairDangling(w.core));
    EXPECT_EQ(w.rec.ui.Messages().size(), 3u);
}

// Every way a bond goes leaves nothing that refers to it; AddressSanitizer checks the rest.
TEST(BondForms, DeletedBondsLeaveNoReferences)
{
    BondWorld w;
    auto pickedBond = [&] {
        w.structure->pickBond = w.bonds().GetCount() ? w.bonds().Item(0) : nullptr;
        return w.structure->pickBond != nullptr;
    };
    // Toggled on by clicks, picked, toggled off by clicks.
    kxHandleAtomMenu(w.core, 6200);
    for (int round = 0; round < 2; ++round) {
        kxPickAtomInList(w.doc.pickAtom, w.si1, false);
        kxDo_HandleAtom(w.core);
        kxPickAtomInList(w.doc.pickAtom, w.o, false);
        kxDo_HandleAtom(w.core);
        if (round == 0) { ASSERT_TRUE(pickedBond()); }
    }
    EXPECT_EQ(w.structure->pickBond, nullptr);
    EXPECT_EQ(w.si1->Get_BondCount(), 0);
    // Undo brings it back; picked, Remove All takes it; undo toggles it back once more.
    w.doc.do_un();
    ASSERT_TRUE(pickedBond());
    kxAutoBondRemoveAll(w.core);
    EXPECT_EQ(w.structure->pickBond, nullptr);
    EXPECT_EQ(w.o->Get_BondCount(), 0);
    w.doc.do_un();
    ASSERT_TRUE(pickedBond());
    kxBondPairForm f;
    f.fromRow = w.Row(14);
    f.toRow = w.Row(8);
    kxBondPairDraw(w.core, f, LINK_REMOVE);
    EXPECT_EQ(w.structure->pickBond, nullptr);
    w.doc.do_un();  // nothing of it is left to take back

    // A script adds a bond and clears the dynamic ones.
    class Host : public kxScriptHost {} host;
    auto script = std::make_unique<_ScriptAr>();
    script->lines.Add("set bond 1 2");
    w.core.scripts.push_back(std::move(script));
    kxReplayScript(&w.core, host);
    ASSERT_TRUE(pickedBond());
    w.structure->pickBond->SetDynamic(true);
    w.core.scripts.clear();
    script = std::make_unique<_ScriptAr>();
    script->lines.Add("clear bond");
    w.core.scripts.push_back(std::move(script));
    kxReplayScript(&w.core, host);
    EXPECT_EQ(w.structure->pickBond, nullptr);
    EXPECT_EQ(w.si1->Get_BondCount(), 0);
}
