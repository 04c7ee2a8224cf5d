/*
 * Checks how PrefsData answers lookups and takes changes: set numbers, element numbers, valence
 * electrons, text colour, program paths and atom labels. The earlier cases build it on a null core
 * or on CoreWithView, which supplies a view colour. The label and mass cases go through
 * PrefsFolder instead, which makes the whole preferences over a fresh temporary folder and so
 * gives a filled element table. The last case reads that table through free functions, which find
 * it only while a main window is installed.
 */
#include <gtest/gtest.h>

#include "model/ElementData.h"
#include "preferences/PrefsData.h"
#include "preferences/PrefsFixture.h"

#include <climits>

namespace {

// A main window whose current view has a background colour.
class CoreWithView : public kxCore {
public:
    // Returning true reports that a view colour exists, so the text colour is derived from it and
    // not from the set's own background.
    bool Get_ViewBackColor(rgbcolor* colour) const override
    {
        *colour = back;
        return true;
    }
    rgbcolor back{0.1, 0.2, 0.3};
};

}  // namespace

TEST(PrefsData, EveryPreferenceSetNumberMeansTheOneSet)
{
    PrefsData data(nullptr);
    EXPECT_EQ(data.GetCount(), 1u);
    EXPECT_EQ(data.Return_Prefs(0), data.defaultSet);
    EXPECT_EQ(data.Return_Prefs(1), data.defaultSet);
    EXPECT_EQ(data.Return_Prefs(UINT_MAX), data.defaultSet);
}

TEST(PrefsData, ElementNumbersOutsideTheTableReadAsNoElementAndStoreNothing)
{
    PrefsData data(nullptr);
    // Element 0 lies inside the table, yet its symbol and name read as fixed texts whatever is
    // stored. Its colour does change, and the loop below relies on that.
    data.Set_AtomSymbol(0, 0, "Q");
    data.Set_AtomColor(0, 0, 0.2, 0.3, 0.4);
    EXPECT_EQ(data.Get_AtomSymbol(0, 0), "X");
    EXPECT_EQ(data.Get_FAtomSymbol(0, 0), "ghost");
    for (int i : {-1, ELEMENT_COUNT, INT_MAX, INT_MIN}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(data.Get_AtomSymbol(i, 0), "");
        EXPECT_EQ(data.Get_FAtomSymbol(i, 0), "");
        EXPECT_EQ(data.Get_AtomRadius(i, 0), 0.001);
        EXPECT_EQ(data.Get_AtomMass(i, 0), 0.0);
        EXPECT_EQ(data.Get_AtomEN(i, 0), 0.0);
        EXPECT_EQ(data.Get_AtomColor(i, 0).b, 0.4);  // the ghost's colour
        data.Set_AtomMass(i, 7, 99.0);
        data.Set_AtomSymbol(i, 7, "Zz");
        data.Set_AtomColor(i, 7, 1, 1, 1);
    }
    // The table starts with zero masses here, so a refused 99.0 that had been clamped into the
    // first or last row would show up.
    for (int i = 0; i < ELEMENT_COUNT; ++i) EXPECT_EQ(data.Get_AtomMass(i, 0), 0.0);
    EXPECT_EQ(data.Get_AtomColor(0, 0).r, 0.2);

    data.Set_AtomMass(109, 12345, 268.0);  // a set number naming no set means set 0
    EXPECT_EQ(data.Get_AtomMass(109, 0), 268.0);
}

TEST(PrefsData, ValenceElectronsFollowThePeriodicTable)
{
    // The count is the number less the preceding noble gas, and less 14 once past an f row: 30 -
    // 18 = 12, 72 - 54 - 14 = 4, 118 - 86 - 14 = 18. Inside the f rows, 64 and 95 give 3.
    const int cases[][2] = {{1, 1},  {10, 8},  {11, 1},  {30, 12}, {64, 3},  {72, 4},  {86, 18},
                            {88, 2}, {95, 3},  {104, 4}, {118, 18}, {119, -1}, {0, 0}, {-3, -3}};
    for (const auto& c : cases) EXPECT_EQ(PrefsData::Get_AtomTypeValenz(c[0]), c[1]) << c[0];
}

TEST(PrefsData, TextColourIsTheFontColourOrTheInverseOfTheViewBackground)
{
    PrefsData bare(nullptr);  // no view: the set's background 0.4
    EXPECT_DOUBLE_EQ(bare.Get_TextColor(0).r, 0.6);
    EXPECT_DOUBLE_EQ(bare.Get_TextColor(0).b, 0.6);

    CoreWithView core;
    PrefsData data(&core);
    rgbcolor c = data.Get_TextColor(0);
    EXPECT_DOUBLE_EQ(c.r, 0.9);
    EXPECT_DOUBLE_EQ(c.g, 0.8);
    EXPECT_DOUBLE_EQ(c.b, 0.7);

    // With this flag the stored font colour wins, although the core still offers a view colour.
    data.Return_Prefs(0)->usefontcolor = true;
    data.Set_TextColor(0, 0.25, 0.5, 0.75);
    c = data.Get_TextColor(0);
    EXPECT_EQ(c.r, 0.25);
    EXPECT_EQ(c.g, 0.5);
    EXPECT_EQ(c.b, 0.75);
}

TEST(PrefsData, PathLookupTakesTheFirstEntryOfAKey)
{
    PrefsData data(nullptr);
    EXPECT_EQ(data.Get_Path(PATH_GULP_BIN, 0), ".");
    pathcharL& list = data.Return_Prefs(0)->pathL;
    // Both entries carry the same key: the lookup stops at the first, while count and access by
    // number still see both.
    for (const char* text : {"/opt/gulp -q", "/usr/bin/gulp"}) {
        auto entry = std::make_unique<_pathchar_d>();
        entry->key = PATH_GULP_BIN;
        entry->path = text;
        list.push_back(std::move(entry));
    }
    EXPECT_EQ(data.Get_Path(PATH_GULP_BIN, 0), "/opt/gulp -q");
    EXPECT_EQ(data.Get_PathAnzahl(0), 2);
    EXPECT_EQ(data.Get_PathNum(0, 1)->path, "/usr/bin/gulp");
    EXPECT_EQ(data.Get_PathNum(0, 2), nullptr);
    EXPECT_EQ(data.Get_PathNum(0, -1), nullptr);
}

TEST(PrefsData, IdentAtomReadsLabelsOfTheBuiltInTable)
{
    PrefsFolder folder;
    PrefsData& data = *folder.Make(1).prefsData;
    const struct {
        const char* label;
        int element;
    } cases[] = {
        {"Fe", 26},  {"fe", 26},     {"FE", 26},  {"Fe2", 26},    {"Fe12", 26},   {"Fe3+", 26}, {" Fe", 26},
        {"Fe 1 x", 26}, {"Cl-", 17}, {"CA", 20},  {"Ca", 20},     {"C12", 6},     {"C", 6},     {"H", 1},
        {"x", 0},    {"X", 0},       {"Mt", 109}, {"", -1},       {"Oxygen", -1}, {"H1A", -1},  {"Ca_2", -1},
        {"Q", -1},   {"   ", -1},    {"\xc3\xa9", -1},
    };
    // Case and leading blanks don't matter, and digits, a charge or a blank end the symbol. A
    // letter straight after a digit spoils the label (H1A), but text after a blank does not (Fe 1
    // x).
    for (const auto& c : cases) EXPECT_EQ(data.ident_atom(wxString::FromUTF8(c.label), 0), c.element) << c.label;

    data.Set_AtomSymbol(50, 0, "Fe");  // a symbol that occurs twice is found at its higher number
    EXPECT_EQ(data.ident_atom("Fe", 0), 50);
    EXPECT_EQ(data.ident_atom("Fe", 99), 50);  // a set number naming no set means set 0
}

TEST(PrefsData, AtomRecordsReachTheElementTableThroughTheMainWindow)
{
    EXPECT_EQ(kxElementMass(26), 0.0);  // no main window installed
    PrefsFolder folder;
    folder.Make(1);
    // Declared after the folder, so it is destroyed first, while the core it was given still
    // exists.
    kxScopedCore scoped(&folder.core);
    EXPECT_EQ(kxElementMass(26), 55.85);
    EXPECT_EQ(kxElementEN(8), 3.44);
    EXPECT_EQ(kxElementCharge(8), 0.0);
    EXPECT_EQ(kxElementMass(-1), 0.0);
    EXPECT_EQ(kxElementMass(110), 0.0);
}
