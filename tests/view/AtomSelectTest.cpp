// The atom selection dialog's actions: the checks of "Make" in the order the person is told, the
// atoms "Make" acts on (against numpy's choice over an ASE-built crystal), and the shift buttons.
#include "view/AtomSelect.h"

#include "model/CrystalFixture.h"
#include "model/kvo_cryst.h"
#include "view/ToolTarget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <locale>
#include <map>
#include <sstream>

// In a namespace of its own, so that the names taken in here stay out of the files compiled
// after this one in a unity build.
namespace atomselect_test {

using namespace crystaltest;

namespace {

struct SelectWorld : StartedWorld {
    // The atoms of tests/data/atomtools/selection.txt and the expected indices of each case.
    void LoadReference()
    {
        std::istringstream in(ReadFile(TestData("atomtools/selection.txt")));
        in.imbue(std::locale::classic());
        std::string word;
        size_t n = 0;
        in >> word >> n;
        for (size_t i = 0; i < n; ++i) {
            int z;
            double x, y, zz;
            in >> z >> x >> y >> zz;
            AddAtom(z, x, y, zz);
        }
        while (in >> word) {
            std::string name;
            size_t k;
            in >> name >> k;
            std::vector<int>& list = expected[name];
            for (size_t i = 0; i < k; ++i) {
                int index;
                in >> index;
                list.push_back(index);
            }
        }
    }
    std::vector<int> Hidden()
    {
        std::vector<int> out;
        for (size_t i = 0; i < structure->atoms->GetCount(); ++i)
            if (!structure->atoms->Item(i)->GetBDShow(DSHOW_ATOM, 0)) out.push_back(int(i));
        return out;
    }
    std::map<std::string, std::vector<int>> expected;
};

// A form with every range box unticked.
kxAtomSelectForm Unticked()
{
    kxAtomSelectForm f;
    f.minR = f.maxR = false;
    return f;
}

}  // namespace

TEST(AtomSelect, ChecksInTheOrderThePersonIsTold)
{
    struct Row {
        const char* what;
        std::function<void(kxAtomSelectForm&)> set;
        bool picked;
        const char* message;
    };
    const Row rows[] = {
        {"inverted x wins over min dr", [](kxAtomSelectForm& f) { f.minX = f.maxX = true; f.minXText = "2"; f.maxXText = "1"; }, true,
         "X POS: max_x is smaller than min_x"},
        {"inverted y", [](kxAtomSelectForm& f) { f.minY = f.maxY = true; f.minYText = "2"; f.maxYText = "1"; }, true,
         "Y POS: max_y is smaller than min_y"},
        {"inverted z", [](kxAtomSelectForm& f) { f.minZ = f.maxZ = true; f.minZText = "2"; f.maxZText = "1"; }, true,
         "Z POS: max_z is smaller than min_z"},
        {"only min x, above the starting upper bound", [](kxAtomSelectForm& f) { f.minX = true; f.minXText = "200000"; }, true,
         "X POS: max_x is smaller than min_x"},
        {"negative min r", [](kxAtomSelectForm& f) { f.minRText = "-1"; }, true, "Min r is lower than 0!"},
        {"negative max r", [](kxAtomSelectForm& f) { f.maxRText = "-0.5"; }, true, "Max r is lower than 0!"},
        {"inverted r", [](kxAtomSelectForm& f) { f.minRText = "3"; f.maxRText = "2"; }, true, "Max r is lower than Min r!"},
        {"picked atom wanted", [](kxAtomSelectForm& f) { f.useSelected = true; }, false, "Select Atom A First!"},
        {"element row wanted", [](kxAtomSelectForm& f) { f.elementRow = -1; }, true, "Select Atom Sort A First!\n"},
        {"row beyond the list", [](kxAtomSelectForm& f) { f.elementRow = 1; }, true, "Select Atom Sort A First!\n"},
        {"a good form", [](kxAtomSelectForm&) {}, true, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        SelectWorld w;
        kvo_atom* a = w.AddAtom(8, 0, 0, 0);
        if (r.picked) w.doc.pickAtom[0] = a;
        kxAtomSelectForm f;
        f.elementRow = 0;
        r.set(f);
        kxAtomRegion region;
        EXPECT_EQ(kxCheckAtomSelectForm(f, &w.doc, {8}, &region), r.message);
    }
    // Through "Make" the message is shown, nothing changes and the busy cursor is gone.
    SelectWorld w;
    kvo_atom* a = w.AddAtom(8, 0, 0, 0);
    w.AddAtom(8, 1, 0, 0);
    kxAtomSelectForm f = Unticked();
    f.option = ATOMOPT_HIDE;
    f.minX = f.maxX = true;
    f.minXText = "2";
    f.maxXText = "1";
    f.elementRow = 0;
    EXPECT_FALSE(kxAtomSelectMake(w.core, f));
    EXPECT_EQ(w.rec.ui.Messages(), std::vector<wxString>{"X POS: max_x is smaller than min_x"});
    EXPECT_EQ(w.rec.ui.busyDepth, 0);
    EXPECT_TRUE(a->GetBDShow(DSHOW_ATOM, 0));
}

TEST(AtomSelect, MakeActsOnTheAtomsNumpyChooses)
{
    // Each case as the generator script lists it; the option is Hide, so the hidden atoms are the
    // ones acted on.
    struct Row {
        const char* name;
        int centre;  // element number, or 0 for the picked atom
        bool exclusive, useAll;
        std::function<void(kxAtomSelectForm&)> ranges;
    };
    auto r = [](const char* lo, const char* hi) {
        return [lo, hi](kxAtomSelectForm& f) {
            f.minR = true;
            f.minRText = lo;
            if (hi) {
                f.maxR = true;
                f.maxRText = hi;
            }
        };
    };
    auto minXY = [](kxAtomSelectForm& f) { f.minX = f.minY = true; f.minXText = f.minYText = "1.0"; };
    auto box = [](kxAtomSelectForm& f) {
        f.minX = f.maxX = f.minY = f.maxY = f.minZ = f.maxZ = true;
        f.minXText = f.minYText = f.minZText = "0.5";
        f.maxXText = f.maxYText = f.maxZText = "2.5";
    };
    const Row rows[] = {
        {"shell-in-O", 8, false, false, r("0.5", "2.5")},
        {"shell-out-O", 8, true, false, r("0.5", "3.0")},
        {"shell-in-pick", 0, false, false, r("2.5", "4.5")},
        {"shell-out-pick", 0, true, false, r("2.5", "4.5")},
        {"shell-min-only-Mg", 12, false, false, r("3.5", nullptr)},
        {"minx-pick", 0, false, false, [](kxAtomSelectForm& f) { f.minX = true; f.minXText = "1.0"; }},
        {"minx-miny-in-pick", 0, false, false, minXY},
        {"minx-miny-out-pick", 0, true, false, minXY},
        {"box-in-O", 8, false, false, box},
        {"box-out-pick", 0, true, false, box},
        {"all-O", 8, false, true, r("0.5", "3.0")},
        {"all-pick", 0, false, true, r("0.5", "3.0")},
        {"nothing-ticked-O", 8, false, false, [](kxAtomSelectForm&) {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SelectWorld w;
        w.LoadReference();
        ASSERT_TRUE(w.expected.count(row.name));
        kxAtomSelectForm f = Unticked();
        f.option = ATOMOPT_HIDE;
        f.exclusive = row.exclusive;
        f.useAll = row.useAll;
        row.ranges(f);
        const std::vector<int> elements = kxAtomSelectElements(w.core, &w.doc);
        if (row.centre == 0) {
            f.useSelected = true;
            w.doc.pickAtom[0] = w.structure->atoms->Item(5);
        } else {
            f.elementRow = int(std::find(elements.begin(), elements.end(), row.centre) - elements.begin());
        }
        ASSERT_TRUE(kxAtomSelectMake(w.core, f));
        EXPECT_EQ(w.Hidden(), w.expected[row.name]);
    }
}

TEST(AtomSelect, ShellBoundsAreStrictAndShownPositionsCount)
{
    // A centre at the origin and atoms at 0.5, 1.0 and exactly 3.0; the third is displaced so
    // that it is drawn at 2.0.
    struct Row {
        bool exclusive;
        std::vector<int> hidden;
    };
    for (const Row& row : {Row{false, {1, 3}}, Row{true, {2}}}) {
        SelectWorld w;
        w.AddAtom(8, 0, 0, 0);
        w.AddAtom(1, 1.0, 0, 0);
        w.AddAtom(1, 0, 3.0, 0);
        w.AddAtom(1, 0, 0, 5.0)->SetDisPos(0, 0, -3.0);
        kxAtomSelectForm f;
        f.option = ATOMOPT_HIDE;
        f.exclusive = row.exclusive;
        f.useSelected = true;
        w.doc.pickAtom[0] = w.structure->atoms->Item(0);
        ASSERT_TRUE(kxAtomSelectMake(w.core, f));
        EXPECT_EQ(w.Hidden(), row.hidden) << "exclusive " << row.exclusive;
    }
}

TEST(AtomSelect, OptionsReachTheAtom)
{
    struct Row {
        int option;
        std::function<bool(kvo_atom*)> done;
    };
    const Row rows[] = {
        {ATOMOPT_LINE, [](kvo_atom* a) { return a->GetShow() == DISPLAY_LINES; }},
        {ATOMOPT_BALL_STICK, [](kvo_atom* a) { return a->GetShow() == DISPLAY_BALL_STICK; }},
        {ATOMOPT_SPACEFILL, [](kvo_atom* a) { return a->GetShow() == DISPLAY_SPACEFILL; }},
        {ATOMOPT_MOD_BALL_STICK, [](kvo_atom* a) { return a->GetShow() == DISPLAY_MOD_BALL_STICK; }},
        {ATOMOPT_HIDE, [](kvo_atom* a) { return !a->GetBDShow(DSHOW_ATOM, 0); }},
        {ATOMOPT_SET_TRACK, [](kvo_atom* a) { return a->GetTrack(); }},
    };
    for (const Row& row : rows) {
        SelectWorld w;
        kvo_atom* o = w.AddAtom(8, 0, 0, 0);
        kvo_atom* h = w.AddAtom(1, 1, 0, 0);
        kxAtomSelectForm f;
        f.option = row.option;
        f.elementRow = 0;
        ASSERT_TRUE(kxAtomSelectMake(w.core, f));
        EXPECT_TRUE(row.done(h)) << row.option;
        EXPECT_FALSE(row.done(o)) << row.option;  // the centre itself is not acted on
    }
    // Show and Unset Track undo Hide and Set Track.
    SelectWorld w;
    w.AddAtom(8, 0, 0, 0);
    kvo_atom* h = w.AddAtom(1, 1, 0, 0);
    h->SetAndDShow(~DSHOW_ATOM, 0);
    h->SetTrack(true);
    kxAtomSelectForm f;
    f.elementRow = 0;
    for (int option : {ATOMOPT_SHOW, ATOMOPT_UNSET_TRACK}) {
        f.option = option;
        ASSERT_TRUE(kxAtomSelectMake(w.core, f));
    }
    EXPECT_TRUE(h->GetBDShow(DSHOW_ATOM, 0));
    EXPECT_FALSE(h->GetTrack());
}

TEST(AtomSelect, ShiftButtons)
{
    SelectWorld w;
    kvo_atom* a = w.AddAtom(8, 3, 1, 2);
    kvo_atom* b = w.AddAtom(8, 7, 5, 9);
    kvo_atom* c = w.AddAtom(8, 5, 5, 5);
    kxAtomSelectForm f;

    // Without a pick or a cell: the messages, nothing changed.
    EXPECT_FALSE(kxAtomShiftOrigin(w.core));
    EXPECT_FALSE(kxAtomShiftAtoms(w.core));
    EXPECT_FALSE(kxAtomCentrePeriodic(w.core, f));
    w.doc.pickAtom[0] = a;
    EXPECT_FALSE(kxAtomCentrePicked(w.core));
    EXPECT_EQ(w.rec.ui.Messages(),
              (std::vector<wxString>{"Don't know what atom to shift in the origin.\nPlease select an atom first!",
                                     "Don't know what atom to shift in the origin.\nPlease select an atom first!",
                                     "Sorry, no crystallographic definition found!",
                                     "Sorry, no crystallographic definition found!\nOr no Atom selected!"}));

    // The origin shift and the displacements: the picked atom drawn in the origin, twice the same.
    ASSERT_TRUE(kxAtomShiftOrigin(w.core));
    EXPECT_EQ(w.doc.shift[0], -3.0f);
    EXPECT_EQ(w.doc.shift[2], -2.0f);
    for (int press = 0; press < 2; ++press) ASSERT_TRUE(kxAtomShiftAtoms(w.core));
    EXPECT_DOUBLE_EQ(a->GetRPosRef()->x, 0.0);
    EXPECT_DOUBLE_EQ(b->GetRPosRef()->y, 4.0);

    // a = 10, b = 10, c = 12: half a cell up below the middle, down above it; "in Y" unticked.
    auto cell = std::make_shared<cryst>();
    cell->SetLattice(10, 10, 12, 90, 90, 90);
    w.structure->cell = cell;
    f.inY = false;
    ASSERT_TRUE(kxAtomCentrePeriodic(w.core, f));
    const veca* da = a->GetDisPos();
    EXPECT_DOUBLE_EQ(da->x, 5.0);
    EXPECT_DOUBLE_EQ(da->y, 0.0);
    EXPECT_DOUBLE_EQ(da->z, 6.0);
    EXPECT_DOUBLE_EQ(b->GetDisPos()->x, -5.0);
    EXPECT_DOUBLE_EQ(c->GetDisPos()->x, 5.0);  // exactly in the middle counts as the lower half
    EXPECT_DOUBLE_EQ(b->GetDisPos()->z, -6.0);

    // The picked atom drawn at (a/2, b/2, c/2).
    ASSERT_TRUE(kxAtomCentrePicked(w.core));
    EXPECT_DOUBLE_EQ(a->GetRPosRef()->x, 5.0);
    EXPECT_DOUBLE_EQ(a->GetRPosRef()->y, 5.0);
    EXPECT_DOUBLE_EQ(a->GetRPosRef()->z, 6.0);
    EXPECT_DOUBLE_EQ(b->GetRPosRef()->z, 13.0);
}

TEST(AtomSelect, NoStructureNoChange)
{
    SelectWorld w;
    w.core.canvas->actMolIndex = -1;
    kxAtomSelectForm f;
    EXPECT_FALSE(kxAtomSelectMake(w.core, f));
    EXPECT_FALSE(kxAtomShiftAtoms(w.core));
    EXPECT_EQ(w.rec.ui.Messages(), (std::vector<wxString>{kxNoStructureMessage, kxNoStructureMessage}));
    EXPECT_EQ(w.rec.ui.busyDepth, 0);
}

}  // namespace atomselect_test
