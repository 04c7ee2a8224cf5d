/*
 * Runs kxStripCell on crystals built in memory and reads the outcome from the atoms' show flags,
 * the bonds' periodic ends and the returned count. Each test makes its own CrystalWorld, places
 * atoms or fills a box, strips the structure once and then compares. Stripped atoms stay in the
 * atom list and are only hidden, so an index taken before the call still names the same atom after
 * it. Two shorter tests cover when the Make button may open and which elements are offered.
 */
#include "build/ReRangeCore.h"

#include "model/CrystalFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

// In a namespace of its own, so that the names taken in here stay out of the files compiled
// after this one in a unity build.
namespace rerangecore_test {

using namespace crystaltest;

namespace {

bool ReRangeCoreShown(kvo_atom* a) { return a->GetBDShow(DSHOW_ATOM, 0); }

TEST(StripCell, HidesTheUpperFaceCopiesOfRockSalt)
{
    CrystalWorld w("nacl-225.txt");
    w.cell->SetUOM(0, 0, 0, 1, 1, 1);
    w.core.Add_Box(w.structure, w.cell.get(), 0.001);
    // 8 corners, 6 face centres, 12 edge centres and the body centre.
    ASSERT_EQ(w.structure->atoms->GetCount(), 27u);
    // The Na-Cl contacts (a / 2) as the bonds of the step.
    w.helper.Calc_SimpleBonds(w.structure->atoms.get(), &w.bonds(), 0, 2.9, 1);
    // The 27 atoms form a 3 x 3 x 3 grid. Along one axis it has 9 rows with 2 contacts each, so
    // three axes give 3 * 18 = 54.
    ASSERT_EQ(w.bonds().GetCount(), 54u);
    // Taken before the strip and in list order, so that firstBond[i] can be matched with atom i
    // afterwards.
    std::vector<kvo_bond*> firstBond;
    for (kvo_atom* a : *w.structure->atoms) firstBond.push_back(w.helper.Find_Bond(w.structure, a, nullptr, nullptr));

    // Seven corners, three face centres and nine edge centres touch an upper face.
    EXPECT_EQ(kxStripCell(&w.helper, w.structure), 19);
    std::vector<Site> left;
    for (size_t i = 0; i < w.structure->atoms->GetCount(); ++i) {
        kvo_atom* a = w.structure->atoms->Item(i);
        const veca f = CellCoords(a, *w.cell);
        const bool upper = std::fabs(f.x - 1) < 1e-4 || std::fabs(f.y - 1) < 1e-4 || std::fabs(f.z - 1) < 1e-4;
        EXPECT_EQ(ReRangeCoreShown(a), !upper) << f.x << " " << f.y << " " << f.z;
        if (!upper) {
            left.push_back(Site{a->GetType(), {f.x, f.y, f.z}});
            continue;
        }
        // The first bond of a hidden atom now runs periodically to its copy on the lower face.
        kvo_bond* b = firstBond[i];
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->GetForm() & BONDFORM_PERIODIC);
        // Without an argument the getters return the bond's own atoms; with true they return the
        // periodic end. The partner has to be read on the side where the hidden atom sits.
        kvo_atom* partner = b->GetAtomi() == a ? b->GetAtomi(true) : b->GetAtomj(true);
        ASSERT_NE(partner, a);
        const veca g = CellCoords(partner, *w.cell);
        // A coordinate of 1 folds to 0 and the others stay: (1, 0.5, 1) has its copy at (0, 0.5,
        // 0).
        const double folded[3] = {std::fabs(f.x - 1) < 1e-4 ? 0 : f.x, std::fabs(f.y - 1) < 1e-4 ? 0 : f.y,
                                  std::fabs(f.z - 1) < 1e-4 ? 0 : f.z};
        EXPECT_NEAR(g.x, folded[0], 1e-4);
        EXPECT_NEAR(g.y, folded[1], 1e-4);
        EXPECT_NEAR(g.z, folded[2], 1e-4);
        EXPECT_EQ(partner->GetType(), a->GetType());
    }
    // What is left is the P1 cell of rock salt.
    ASSERT_EQ(left.size(), w.fixture.full.size());
}

TEST(StripCell, OnlyAtomsOnAnUpperFaceWithAPartnerGo)
{
    struct Case {
        const char* what;
        std::vector<std::array<double, 3>> atoms;  // fractional, cubic a = 5.64
        std::vector<bool> hidden;
    };
    // The two near-face cases lie 0.00005 and 0.0002 below 1, on either side of a tolerance of
    // 0.0001. In the edge case (1, 1, 0.5) and (1, 0, 0.5) both fold to (0, 0, 0.5), so one
    // partner can serve several hidden atoms.
    const Case cases[] = {
        {"a face atom without its partner stays", {{1, 0.5, 0.5}}, {false}},
        {"0.99995 lies on the face", {{0, 0, 0}, {0.99995, 0, 0}}, {false, true}},
        {"0.9998 does not", {{0, 0, 0}, {0.9998, 0, 0}}, {false, false}},
        {"an edge atom folds both coordinates", {{0, 0, 0.5}, {1, 1, 0.5}, {1, 0, 0.5}}, {false, true, true}},
        {"a lower-face atom is left alone", {{0, 0.3, 0.3}, {1, 0.3, 0.3}, {0.5, 0, 0}}, {false, true, false}},
    };
    for (const Case& c : cases) {
        CrystalWorld w("nacl-225.txt");
        for (const auto& f : c.atoms) w.AddAtom(11, f[0] * 5.64, f[1] * 5.64, f[2] * 5.64);
        kxStripCell(&w.helper, w.structure);
        for (size_t i = 0; i < c.atoms.size(); ++i)
            EXPECT_EQ(ReRangeCoreShown(w.structure->atoms->Item(i)), !c.hidden[i]) << c.what << " atom " << i;
    }
}

// The face atom is put at the second end of the bond, so a strip that only looked at the first end
// would be noticed.
TEST(StripCell, TheHiddenAtomsBondTurnsPeriodicAtItsOwnEnd)
{
    CrystalWorld w("nacl-225.txt");
    kvo_atom* origin = w.AddAtom(11, 0, 0, 0);
    kvo_atom* face = w.AddAtom(11, 5.64, 0, 0);
    kvo_atom* inner = w.AddAtom(17, 4.5, 0, 0);
    auto* bond = new kvo_bond;
    bond->SetAtomi(inner);
    bond->SetAtomj(face);
    w.bonds().Append(bond);
    EXPECT_EQ(kxStripCell(&w.helper, w.structure), 1);
    EXPECT_EQ(bond->GetAtomj(true), origin);
    EXPECT_EQ(bond->GetAtomi(true), inner);  // no partner of its own
    EXPECT_EQ(bond->GetAtomj(), face);
    EXPECT_EQ(bond->GetForm() & BONDFORM_PERIODIC, BONDFORM_PERIODIC);
}

TEST(StripCell, NothingWithoutACell)
{
    CrystalWorld w("nacl-225.txt");
    w.AddAtom(11, 0, 0, 0);
    w.AddAtom(11, 5.64, 0, 0);
    // With its cell this pair would lose the atom at 5.64, as in the test above. Without one there
    // is nothing to fold by, so the count is 0 and both stay shown.
    w.structure->cell.reset();
    EXPECT_EQ(kxStripCell(&w.helper, w.structure), 0);
    for (kvo_atom* a : *w.structure->atoms) EXPECT_TRUE(ReRangeCoreShown(a));
}

TEST(ReRange, MakeOpensWithBothElementsAndAPositiveStepCount)
{
    struct Case {
        bool centre, corner;
        const char* steps;
        bool ready;
    };
    // The step text is read from its leading digits: "12abc" counts as 12, while "x3" and the
    // empty text give no positive number.
    const Case cases[] = {
        {true, false, "3", false}, {false, true, "3", false}, {true, true, "3", true},  {true, true, "0", false},
        {true, true, "-2", false}, {true, true, "x3", false}, {true, true, "", false},  {true, true, "12abc", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kxReRangeMakeReady(c.centre, c.corner, c.steps), c.ready) << c.centre << c.corner << c.steps;
}

TEST(ReRange, ListsTheElementsOfTheDocument)
{
    CrystalWorld w("nacl-225.txt");
    w.cell->SetUOM(0, 0, 0, 1, 1, 1);
    // The box holds many atoms of both kinds, yet each element may appear once only in the list.
    w.core.Add_Box(w.structure, w.cell.get(), 0.001);
    const wxArrayString items = kxReRangeItems(&w.core, &w.doc);
    EXPECT_EQ(std::vector<wxString>(items.begin(), items.end()), (std::vector<wxString>{"Na", "Cl"}));
}

}  // namespace

}  // namespace rerangecore_test
