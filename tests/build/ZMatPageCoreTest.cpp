// The Z-matrix builder's pages without widgets: reading atom texts, the entry checks and their
// messages, building and accepting lines, the list, deleting lines and dragging atoms.
#include "build/ZMatBuilderWorld.h"
#include "import/ExpectFile.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

// In a namespace of its own, so that the names taken in here stay out of the files compiled
// after this one in a unity build.
namespace zmatpagecore_test {

using namespace zmattest;

namespace {

// Three carbons in a chain, typed line by line.
void EnterChain3(BuilderWorld& w)
{
    // A failed ASSERT_ returns from this helper only; the calling test carries on with whatever
    // lines were added.
    ASSERT_TRUE(w.Enter({"C"}));
    // The "-" leaves the distance reference alone, because the builder has already filled in the
    // first atom there.
    ASSERT_TRUE(w.Enter({"C", "-", "1.5"}));
    // The number in a reference is the line's number counted from 1, so this atom is 1.5 from C2
    // and makes an angle of 110 at C2 with C1.
    ASSERT_TRUE(w.Enter({"C", "C2", "1.5", "C1", "110"}));
}

void EnterWater(BuilderWorld& w)
{
    ASSERT_TRUE(w.Enter({"O"}));
    ASSERT_TRUE(w.Enter({"H", "-", "0.96"}));
    ASSERT_TRUE(w.Enter({"H", "O1", "0.96", "H2", "104.5"}));
}

}  // namespace

// A text gives an element and a line number, and either output becomes -1 when it cannot be read.
// A number without a symbol gives neither. Case and a blank between the two do not matter, and
// "Cl2" is read as chlorine 2 and not as carbon.
TEST(ZMatPageCore, ReadsAtomTexts)
{
    BuilderWorld w;
    // editLine counts from 0, so 3 lets references reach atoms 1 to 3: "C3" keeps its number while
    // "C4" gets -1. The lower end is not cut off, as "C0" gives 0.
    w.builder->editLine = 3;  // the fourth line is being entered
    struct Row {
        const char* text;
        int type, number;
    };
    const Row rows[] = {
        {"C1", 6, 1},  {"c1", 6, 1},   {"Cl2", 17, 2}, {"C 1", 6, 1}, {"C", 6, -1},
        {"C0", 6, 0},  {"12", -1, -1}, {"", -1, -1},   {"C4", 6, -1},  // above the line index
        {"C3", 6, 3},
    };
    for (const Row& r : rows) {
        // 99 is no expected result, so a call that left an output unwritten would fail.
        int type = 99, number = 99;
        w.builder->DIdent_ZMatAtom(&type, &number, r.text);
        EXPECT_EQ(type, r.type) << r.text;
        EXPECT_EQ(number, r.number) << r.text;
    }
}

// The atom numbers in these messages are roles within the line, not line numbers: 1 is the atom
// being entered, 2 its distance reference, 3 its angle reference and 4 its dihedral reference.
// "Atom 2 and 3 should differ!" thus means that distance and angle name the same atom.
TEST(ZMatPageCore, FullCheckNamesTheFirstFaultAndItsField)
{
    struct Row {
        int line;
        Typed texts;
        const char* message;
        int field;  // -1: no field is selected
    };
    const Row rows[] = {
        {0, {""}, "Please give me a valid atomic symbol for atom 1!", ZF_TYPE},
        {1, {"12", "C1", "1.5"}, "Please give me a valid atomic symbol for atom 1!", ZF_TYPE},
        {1, {"C", "", "1.5"}, "Please give me a valid atomic symbol for atom 2!", ZF_DIST_REF},
        {1, {"C", "C", "1.5"}, "Could not find Atom C!", ZF_DIST_REF},
        {1, {"C1", "C1", "1.5"}, "Atom 1 and 2 should differ!", ZF_TYPE},
        {1, {"C", "C1", "0.001"}, "The distance should be larger the 0!", ZF_DIST},
        {2, {"C", "C1", "1.5", "", "100"}, "Please give me a valid atomic symbol for atom 3!", ZF_ANGLE_REF},
        {2, {"C", "C1", "1.5", "C0", "100"}, "Could not find Atom C0!", ZF_ANGLE_REF},
        {2, {"C2", "C2", "1.5", "C1", "100"}, "Atom 1 and 2 should differ!", ZF_DIST_REF},
        {2, {"C1", "C2", "1.5", "C1", "100"}, "Atom 1 and 3 should differ!", ZF_ANGLE_REF},
        {2, {"C", "C1", "1.5", "C1", "100"}, "Atom 2 and 3 should differ!", ZF_ANGLE_REF},
        {2, {"C", "C1", "1.5", "C2", ""}, "The angle should be between 0 and 180!", ZF_ANGLE},
        {3, {"C", "C3", "1.5", "C2", "100", "", "60"}, "Please give me a valid atomic symbol for atom 4!", ZF_DIHED_REF},
        {3, {"C", "C3", "1.5", "C2", "100", "C", "60"}, "Could not find Atom C!", -1},
        {3, {"C3", "C3", "1.5", "C2", "100", "C1", "60"}, "Atom 1 and 2 should differ!", ZF_DIST_REF},
        {3, {"C2", "C3", "1.5", "C2", "100", "C1", "60"}, "Atom 1 and 3 should differ!", ZF_ANGLE_REF},
        {3, {"C1", "C3", "1.5", "C2", "100", "C1", "60"}, "Atom 1 and 4 should differ!", ZF_DIHED_REF},
        {3, {"C", "C3", "1.5", "C3", "100", "C1", "60"}, "Atom 2 and 3 should differ!", ZF_ANGLE_REF},
        {3, {"C", "C3", "1.5", "C2", "100", "C3", "60"}, "Atom 2 and 4 should differ!", ZF_DIHED_REF},
        {3, {"C", "C3", "1.5", "C2", "100", "C2", "60"}, "Atom 3 and 4 should differ!", ZF_DIHED_REF},
        {3, {"C", "C3", "1.5", "C2", "100", "C1", "360.0001"}, "The dieder angle should be between -360 and 360!",
         ZF_DIHED},
        {3, {"C", "C3", "1.5", "C2", "100", "C1", "-360.0002"}, "The dieder angle should be between -360 and 360!",
         ZF_DIHED},
    };
    BuilderWorld w;
    // Three atoms have to exist, so that C1, C2 and C3 are valid references and only the intended
    // fault is met.
    EnterChain3(w);
    for (const Row& r : rows) {
        w.builder->editLine = r.line;
        // The texts go straight into the page, past SetText, so no field is switched on or filled
        // in on the way. Fields a row does not give are emptied, or they would keep the text of
        // the row before.
        for (int f = 0; f < ZF_COUNT; ++f) w.page().text[f] = size_t(f) < r.texts.size() ? r.texts[size_t(f)] : "";
        // -2 is neither a field nor the "no field" value -1, so a match below proves that the
        // check itself wrote the focus.
        w.page().focusField = -2;
        w.rec.ui.Clear();
        EXPECT_FALSE(w.builder->DCheck_Build(false, ID_ZMAT_ACCEPT)) << r.message;
        ASSERT_EQ(w.rec.ui.Messages().size(), 1u) << r.message;
        EXPECT_EQ(w.rec.ui.Messages()[0], r.message);
        EXPECT_EQ(w.rec.ui.entries[0].caption, "Message");
        EXPECT_EQ(w.page().focusField, r.field) << r.message;
        // The text is marked for overtyping just when a field was selected.
        EXPECT_EQ(w.page().selectAll, r.field >= 0) << r.message;
    }
}

TEST(ZMatPageCore, AngleAndDistanceLimits)
{
    struct Row {
        int line;
        const char* dist;
        const char* angle;
        bool passes;
    };
    const Row rows[] = {
        {2, "1.5", "180", true},        {3, "1.5", "180", true},
        {2, "1.5", "180.00005", true},  {3, "1.5", "180.00005", false},
        {2, "1.5", "-0.000005", true},  {3, "1.5", "-0.000005", true},
        {2, "0.001", "100", false},     {2, "0.0011", "100", true},
    };
    BuilderWorld w;
    EnterChain3(w);
    for (const Row& r : rows) {
        w.builder->editLine = r.line;
        const Typed texts = r.line == 2 ? Typed{"C", "C2", r.dist, "C1", r.angle, "", ""}
                                        : Typed{"C", "C3", r.dist, "C2", r.angle, "C1", "60"};
        for (int f = 0; f < ZF_COUNT; ++f) w.page().text[f] = texts[size_t(f)];
        w.rec.ui.Clear();
        EXPECT_EQ(w.builder->DCheck_Build(false, ID_ZMAT_ACCEPT), r.passes) << r.line << " " << r.angle;
        // A refusal must come with a message and a pass must be silent.
        EXPECT_EQ(w.rec.ui.Messages().empty(), r.passes) << r.line << " " << r.angle;
    }
}

// A negative dihedral is stored with a full turn added, so -90 becomes 270 and -360 becomes 0.
// Values from 0 up to 360 are stored as typed.
TEST(ZMatPageCore, StoresDihedralsFromZeroTo360)
{
    struct Row {
        const char* typed;
        double stored;
    };
    const Row rows[] = {{"-90", 270.0}, {"-360", 0.0}, {"359.99995", 359.99995}, {"60", 60.0}};
    for (const Row& r : rows) {
        BuilderWorld w;
        EnterChain3(w);
        ASSERT_TRUE(w.Enter({"C", "C3", "1.5", "C2", "110", "C1", r.typed})) << r.typed;
        const _zmat* line = w.lines().Item(3);
        EXPECT_NEAR(line->dihed, r.stored, 1e-9) << r.typed;
        // The line keeps the typed text next to the converted number, so "-90" remains readable
        // although 270 is stored.
        EXPECT_EQ(line->texts[2], r.typed);
        // Compared on the circle, because a torsion stored as 0 can be measured as 359.9999999,
        // which is a gap of 1e-7 and not of 360.
        EXPECT_LT(AngleGap(Torsion(w.Pos(3), w.Pos(2), w.Pos(1), w.Pos(0)), r.stored), 1e-6) << r.typed;
    }
}

TEST(ZMatPageCore, BuildsWaterFromTypedLines)
{
    BuilderWorld w;
    // Opening the builder is enough to switch the document to picking atoms for it; nothing has
    // been typed yet.
    EXPECT_TRUE(w.doc.zmatPicking);
    EXPECT_EQ(w.page().enabled[ZF_DIST], true);  // the first line takes x, y, z
    EXPECT_FALSE(w.page().enabled[ZF_DIST_REF]);
    EnterWater(w);
    ASSERT_EQ(w.structure->atoms->GetCount(), 3u);
    EXPECT_NEAR(Length(w.Pos(0), w.Pos(1)), 0.96, 1e-9);
    EXPECT_NEAR(Length(w.Pos(0), w.Pos(2)), 0.96, 1e-9);
    EXPECT_NEAR(Angle(w.Pos(1), w.Pos(0), w.Pos(2)), 104.5, 1e-7);
    // The line holds pointers to its reference atoms, not only their names: the first is the
    // distance reference and the second the angle reference.
    EXPECT_EQ(w.lines().Item(2)->refAtom1, w.structure->atoms->Item(0));
    EXPECT_EQ(w.lines().Item(2)->refAtom2, w.structure->atoms->Item(1));
    // The list, and the page ready for the fourth line.
    ASSERT_EQ(w.page().rows.size(), 3u);
    // The third line has no dihedral reference, so that cell is empty while its value still shows
    // as zero. Formatting the expected numbers here makes them follow the decimal sign of the
    // locale.
    const std::array<wxString, ZC_COUNT> third = {"H3", "O1", wxString::Format("%.4f", 0.96), "H2",
                                                  wxString::Format("%.2f", 104.5), "", wxString::Format("%.2f", 0.0)};
    EXPECT_EQ(w.page().rows[2], third);
    // Accepting the third line moves on to index 3, a new fourth line with empty fields and the
    // focus on the type.
    EXPECT_EQ(w.builder->editLine, 3);
    for (const wxString& t : w.page().text) EXPECT_TRUE(t.empty());
    EXPECT_EQ(w.page().focusField, ZF_TYPE);
    EXPECT_EQ(w.bonds().GetCount(), 2u);
}

// The second atom can only hang on the first, so its reference is filled in and locked. Type and
// distance are then all that Accept waits for.
TEST(ZMatPageCore, SecondLineNamesTheFirstAtom)
{
    BuilderWorld w;
    ASSERT_TRUE(w.Enter({"N"}));
    EXPECT_EQ(w.page().text[ZF_DIST_REF], "N1");
    EXPECT_FALSE(w.page().enabled[ZF_DIST_REF]);
    EXPECT_TRUE(w.page().enabled[ZF_DIST]);
    w.Type({"H", "-", "1.01"});
    EXPECT_TRUE(w.page().acceptEnabled);
}

// The fields open in stages as the line fills up. Type, distance reference and distance bring
// refCount to 1 and open the angle row; the angle pair brings it to 2 and opens the dihedral row;
// the dihedral pair enables Accept. Three earlier atoms are needed, as a shorter matrix has no
// line with all three rows.
TEST(ZMatPageCore, TextSetByTheBuilderRaisesTheStage)
{
    BuilderWorld w;
    EnterChain3(w);
    ZMatPage& p = w.page();
    EXPECT_EQ(w.builder->refCount, 0);
    EXPECT_FALSE(p.enabled[ZF_ANGLE_REF]);
    w.builder->SetText(ZF_TYPE, "C");
    w.builder->SetText(ZF_DIST_REF, "C3");
    w.builder->SetText(ZF_DIST, "1.5");
    EXPECT_EQ(w.builder->refCount, 1);
    EXPECT_TRUE(p.enabled[ZF_ANGLE_REF] && p.editable[ZF_ANGLE]);
    EXPECT_FALSE(p.enabled[ZF_DIHED_REF]);
    w.builder->SetText(ZF_ANGLE_REF, "C2");
    w.builder->SetText(ZF_ANGLE, "110");
    EXPECT_EQ(w.builder->refCount, 2);
    EXPECT_TRUE(p.enabled[ZF_DIHED_REF] && p.staticEnabled[ZR_DIHED]);
    EXPECT_FALSE(p.acceptEnabled);  // no dihedral yet
    w.builder->SetText(ZF_DIHED_REF, "C1");
    w.builder->SetText(ZF_DIHED, "60");
    EXPECT_TRUE(p.acceptEnabled);

    // While the builder is busy a text changes nothing else.
    BuilderWorld busy;
    EnterChain3(busy);
    // The same texts as above would raise the stage to 1; with busy set the count stays at 0 and
    // the angle row stays closed.
    busy.builder->busy = true;
    busy.Type({"C", "C3", "1.5"});
    EXPECT_EQ(busy.builder->refCount, 0);
    EXPECT_FALSE(busy.page().enabled[ZF_ANGLE_REF]);
}

TEST(ZMatPageCore, StaticBoxesSetTheFlagOfTheirRow)
{
    // Lines keep their flags as distance, dihedral, angle: the writers of the input files read the
    // angle's flag from the third place and the dihedral's from the second.
    const struct { ZMatRow row; bool vary[3]; } cases[] = {
        {ZR_DIST, {true, false, false}},
        {ZR_ANGLE, {false, false, true}},
        {ZR_DIHED, {false, true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.row));
        BuilderWorld w;
        EnterChain3(w);
        w.Type({"C", "C3", "1.5", "C2", "110", "C1", "60"});
        // The box has to be set before Accept, since the line takes over its flags at that moment.
        w.builder->SetStatic(c.row, true);
        w.builder->Clear_Atom(ID_ZMAT_ACCEPT);
        const _zmat* line = w.lines().Item(3);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(line->vary[k], c.vary[k]) << k;
        // Choosing the line shows the box again on its own row only.
        w.builder->DSel_MatItem(3);
        // The page is indexed by row and the line by its own order, so loading must undo the swap:
        // an angle flag stored in the third place has to come back on the angle row.
        for (ZMatRow r : {ZR_DIST, ZR_ANGLE, ZR_DIHED}) EXPECT_EQ(w.page().staticOn[r], r == c.row) << int(r);
    }
}

// Clear_Atom serves several buttons and acts by the id it is given. With this id the half-typed
// line and the accepted ones both stay as they are.
TEST(ZMatPageCore, ClearDoesNothing)
{
    BuilderWorld w;
    EnterChain3(w);
    w.Type({"C", "C3"});
    const wxString before = w.page().text[ZF_DIST_REF];
    w.builder->Clear_Atom(ID_ZMAT_CLEAR);
    EXPECT_EQ(w.page().text[ZF_DIST_REF], before);
    EXPECT_EQ(w.lines().GetCount(), 3u);
}

TEST(ZMatPageCore, ChoosingARowLoadsItForEditing)
{
    BuilderWorld w;
    EnterChain3(w);
    // The first line has no references, so its three values are a position and the labels change
    // to match.
    w.builder->DSel_MatItem(0);
    ZMatPage& p = w.page();
    EXPECT_EQ(p.valueLabel[0], "X-Pos:");
    EXPECT_EQ(p.valueLabel[2], "Z-Pos:");
    EXPECT_FALSE(p.enabled[ZF_DIST_REF] || p.enabled[ZF_ANGLE_REF] || p.enabled[ZF_DIHED_REF]);
    EXPECT_TRUE(p.deleteEnabled);
    // The atoms of the chosen line are marked in the document: place 0 takes the line's own atom,
    // and place 2 its angle reference, as the check on the third line below shows.
    EXPECT_EQ(w.doc.pickAtom[0], w.structure->atoms->Item(0));

    w.builder->DSel_MatItem(2);
    EXPECT_EQ(p.text[ZF_TYPE], "C3");
    EXPECT_EQ(p.text[ZF_DIST_REF], "C2");
    EXPECT_EQ(p.text[ZF_ANGLE_REF], "C1");
    // The third line has no fourth atom to turn against, so its dihedral is taken to the Z axis
    // and the reference field stays off.
    EXPECT_EQ(p.valueLabel[2], "to Atom 2,1,Z-Axis:");
    EXPECT_TRUE(p.enabled[ZF_ANGLE_REF]);
    EXPECT_FALSE(p.enabled[ZF_DIHED_REF]);
    EXPECT_EQ(w.doc.pickAtom[2], w.structure->atoms->Item(0));

    // Accepting the row unchanged returns to a new line.
    w.builder->Clear_Atom(ID_ZMAT_ACCEPT);
    EXPECT_EQ(w.builder->editLine, 3);
    EXPECT_EQ(w.lines().GetCount(), 3u);

    // Editing line 2 of a four-line page moves the atoms of the later lines with it.
    ASSERT_TRUE(w.Enter({"C", "C3", "1.5", "C2", "110", "C1", "60"}));
    w.builder->DSel_MatItem(1);
    w.builder->SetText(ZF_DIST, "2.0");
    // Accept is pressed directly and not through Enter, because an edited line adds none and Enter
    // would return false. The later atoms are rebuilt from their own lines, so the 1.5, 110 and 60
    // typed for them still hold after C2 has moved from 1.5 to 2.0.
    w.builder->Clear_Atom(ID_ZMAT_ACCEPT);
    EXPECT_NEAR(Length(w.Pos(0), w.Pos(1)), 2.0, 1e-9);
    EXPECT_NEAR(Length(w.Pos(1), w.Pos(2)), 1.5, 1e-9);
    EXPECT_NEAR(Angle(w.Pos(2), w.Pos(1), w.Pos(0)), 110.0, 1e-7);
    EXPECT_LT(AngleGap(Torsion(w.Pos(3), w.Pos(2), w.Pos(1), w.Pos(0)), 60.0), 1e-6);
    EXPECT_EQ(w.lines().GetCount(), 4u);

    // Choosing a row while an atom is being entered asks first.
    w.Type({"C", "C4"});
    // Sets the pending element, 6 for carbon, so that the page counts as having an atom in
    // progress and the question is asked.
    w.page().buildType = 6;
    // Answering No must leave the half-typed line in place, which the C4 still in its field shows.
    w.rec.ui.yesNoAnswers = {false};
    w.builder->DSel_MatItem(0);
    EXPECT_EQ(w.rec.ui.Texts(kxRecorderUi::QUESTION).back(), "Atom Build in Progress.\nDo you want to discard this?");
    EXPECT_EQ(w.page().text[ZF_DIST_REF], "C4");
}

TEST(ZMatPageCore, DeletesOnlyLinesNothingDependsOn)
{
    const wxString refused = "Some lines depends on the line you\nwish to delete, so I can't do it!\nPlease resolve "
                             "this first by changing\nthe corresponding dependencies!";
    {
        BuilderWorld w;
        EnterWater(w);
        // Counted before the attempt, so that a refused deletion can be shown to leave the bonds
        // alone as well.
        const size_t bonds = w.bonds().GetCount();
        w.builder->DSel_MatItem(0);
        w.builder->Clear_Atom(ID_ZMAT_DELETE);
        EXPECT_EQ(w.rec.ui.Messages().back(), refused);
        EXPECT_EQ(w.structure->atoms->GetCount(), 3u);
        EXPECT_EQ(w.lines().GetCount(), 3u);
        EXPECT_EQ(w.bonds().GetCount(), bonds);
        EXPECT_EQ(w.builder->editLine, 3);  // back to entering a new line
    }
    {
        BuilderWorld w;
        EnterWater(w);
        kvo_atom* oxygen = w.structure->atoms->Item(0);
        // No line names the last hydrogen, so its atom, matrix line, list row and bond all go
        // together.
        w.builder->DSel_MatItem(2);
        w.builder->Clear_Atom(ID_ZMAT_DELETE);
        EXPECT_TRUE(w.rec.ui.Messages().empty());
        ASSERT_EQ(w.structure->atoms->GetCount(), 2u);
        // Comparing pointers shows that the remaining atoms are the same objects and were not
        // built anew.
        EXPECT_EQ(w.structure->atoms->Item(0), oxygen);
        EXPECT_EQ(w.lines().GetCount(), 2u);
        EXPECT_EQ(w.page().rows.size(), 2u);
        EXPECT_EQ(w.bonds().GetCount(), 1u);
        EXPECT_EQ(w.builder->editLine, 2);
    }
}

TEST(ZMatPageCore, SecondPageCountsFromItsBase)
{
    BuilderWorld w;
    EnterWater(w);
    // A second Z-matrix: the builder opened again shows two pages.
    w.structure->zmatList.Append(new zmatL);
    // Pages are made when the builder is constructed, so an added matrix shows only after opening
    // it again.
    w.builder = std::make_unique<ZMatPageCore>(&w.doc);
    ASSERT_EQ(w.builder->pages.size(), 2u);
    EXPECT_EQ(w.builder->selected, 1);
    w.builder->SelectPage(1);
    // The base is the number of atoms in the pages before this one, here the three of the water.
    EXPECT_EQ(w.page().baseNumber, 3);
    EXPECT_EQ(w.page().baseLabel, "Basenumber to add: 3");
    // On a page's first line the three value fields are x, y and z, so this carbon goes to x = 5,
    // y = 0, z = 0.
    ASSERT_TRUE(w.Enter({"C", "", "5", "", "0", "", "0"}));
    ASSERT_TRUE(w.Enter({"H", "-", "1.1"}));
    ASSERT_TRUE(w.Enter({"H", "C1", "1.1", "H2", "109.5"}));
    ASSERT_EQ(w.structure->atoms->GetCount(), 6u);
    // Names count within the page and atoms within the record: C1 here is the atom at index 3 + 0,
    // and the second hydrogen the one at 3 + 2 = 5.
    EXPECT_EQ(w.page().rows[2][ZC_B], "C1");  // atom 4 of the record
    EXPECT_EQ(w.page().rows[2][ZC_C], "H2");
    EXPECT_NEAR(Length(w.Pos(3), w.Pos(5)), 1.1, 1e-9);

    // Deleting the page's last line removes the page's own atom.
    kvo_atom* last = w.structure->atoms->Item(5);
    // Row 2 of this page has to reach atom index 5. Without the base it would be index 2, a
    // hydrogen of the water on the first page.
    w.builder->DSel_MatItem(2);
    w.builder->Clear_Atom(ID_ZMAT_DELETE);
    ASSERT_EQ(w.structure->atoms->GetCount(), 5u);
    EXPECT_FALSE(w.structure->atoms->Contains(last));
    EXPECT_EQ(w.builder->Matrix(w.builder->pages[0].get())->GetCount(), 3u);
}

TEST(ZMatPageCore, DraggingAnAtomUpdatesTheLinesThatNameIt)
{
    BuilderWorld w;
    EnterChain3(w);
    ASSERT_TRUE(w.Enter({"C", "C3", "1.5", "C2", "110", "C1", "60"}));     // line 3: refs 3, 2, 1
    ASSERT_TRUE(w.Enter({"C", "C2", "1.5", "C1", "110", "C3", "120"}));    // line 4: hangs on atom 2
    ASSERT_TRUE(w.Enter({"C", "C4", "1.5", "C3", "110", "C2", "180"}));    // line 5: atom 2 third
    // Copies of the lines, since UpdateMatrix changes the originals in place.
    std::vector<_zmat> before;
    for (const _zmat* l : w.lines()) before.push_back(*l);

    kvo_atom* second = w.structure->atoms->Item(1);
    // The displacement is kept apart from the stored position, which Pos still returns, so at()
    // below adds it by hand for this one atom.
    second->SetDisPos(0.3, 0.2, -0.1);
    w.builder->UpdateMatrix(second);
    auto at = [&](size_t i) {
        veca p = w.Pos(i);
        if (i == 1) p = veca(p.x + 0.3, p.y + 0.2, p.z - 0.1);
        return p;
    };
    const zmatL& z = w.lines();
    EXPECT_NEAR(z.Item(1)->dist, Length(at(1), at(0)), 1e-9);
    EXPECT_NEAR(z.Item(2)->dist, Length(at(2), at(1)), 1e-9);
    EXPECT_NEAR(z.Item(3)->angle, Angle(at(3), at(2), at(1)), 1e-7);
    EXPECT_NEAR(z.Item(4)->dist, Length(at(4), at(1)), 1e-9);
    EXPECT_LT(AngleGap(z.Item(5)->dihed, Torsion(at(5), at(3), at(2), at(1))), 1e-6);
    // What does not name the atom stays.
    EXPECT_EQ(z.Item(0)->dist, before[0].dist);
    EXPECT_EQ(z.Item(2)->angle, before[2].angle);
    EXPECT_EQ(z.Item(3)->dist, before[3].dist);
    EXPECT_EQ(z.Item(5)->dist, before[5].dist);
    // Shown with four decimals, in the line and in the list.
    EXPECT_EQ(z.Item(1)->texts[0], wxString::Format("%.4f", z.Item(1)->dist));
    // An accepted line lists its angle with two decimals, so four here show that the row was
    // rewritten by the drag.
    EXPECT_EQ(w.page().rows[3][ZC_ANGLE], wxString::Format("%.4f", z.Item(3)->angle));

    // The first atom has no line values of its own to change.
    kvo_atom* first = w.structure->atoms->Item(0);
    const double line1 = z.Item(1)->dist;
    first->SetDisPos(0.0, 0.0, 0.0);
    w.builder->UpdateMatrix(first);
    EXPECT_EQ(z.Item(0)->dist, before[0].dist);
    EXPECT_NEAR(z.Item(1)->dist, line1, 1e-9);
}

TEST(ZMatPageCore, OpensOnEveryZMatrixOfTheRecord)
{
    BuilderWorld w;
    EXPECT_EQ(w.builder->pages.size(), 1u);  // a record without one gets an empty Z-matrix
    // Opening the builder also changes what the record displays, before a line is entered.
    EXPECT_TRUE(w.structure->showXAtom);
    EXPECT_FALSE(w.structure->showXCube);
    EnterChain3(w);
    w.structure->zmatList.Append(new zmatL);
    w.builder = std::make_unique<ZMatPageCore>(&w.doc);
    w.builder->SelectPage(1);
    ASSERT_TRUE(w.Enter({"C"}));
    // Opened once more with both matrices in the record, to show that pages, selection and base
    // numbers are rebuilt from the record and not carried over from the earlier builder.
    w.builder = std::make_unique<ZMatPageCore>(&w.doc);
    ASSERT_EQ(w.builder->pages.size(), 2u);
    EXPECT_EQ(w.structure->nZMat, 1);
    EXPECT_EQ(w.builder->selected, 1);
    w.builder->Activate();
    EXPECT_EQ(w.builder->pages[0]->baseLabel, "Basenumber to add: 0");
    EXPECT_EQ(w.builder->pages[1]->baseLabel, "Basenumber to add: 3");
    // The second matrix holds one line, so entry continues at index 1 of that page and not at the
    // atom count of the record.
    EXPECT_EQ(w.builder->editLine, 1);
}

TEST(ZMatPageCore, PageCloseHidesOrClosesTheEmptyDocument)
{
    BuilderWorld w;
    // Clear_Atom returns what is to be closed. With no atoms the whole document may go; once it
    // holds one, the same button only hides the modules.
    EXPECT_EQ(w.builder->Clear_Atom(ID_ZMAT_PAGE_CLOSE), ZMatPageCore::CR_CLOSE_DOCUMENT);
    ASSERT_TRUE(w.Enter({"C"}));
    EXPECT_EQ(w.builder->Clear_Atom(ID_ZMAT_PAGE_CLOSE), ZMatPageCore::CR_HIDE_MODULES);
    EXPECT_EQ(w.builder->Clear_Atom(ID_NEWMOL_CLOSE), ZMatPageCore::CR_HIDE);
    EXPECT_FALSE(w.doc.zmatPicking);
    w.builder->busy = true;
    // A busy builder answers a button with CR_NONE.
    EXPECT_EQ(w.builder->Clear_Atom(ID_ZMAT_EDITOR), ZMatPageCore::CR_NONE);
}

// Open Babel wrote these Z-matrices from the geometries ASE gives (tests/data/zmatrix, made by
// tests/data/make_gamess_fixtures.py); typed into the builder line by line they give those
// geometries back.
TEST(ZMatPageCore, TypedOpenBabelZMatricesGiveTheirGeometry)
{
    for (const char* name : {"zmatrix/ethanol", "zmatrix/benzene"}) {
        SCOPED_TRACE(name);
        std::vector<std::vector<std::string>> rows;
        std::map<std::string, std::string> values;
        std::istringstream text(ReadFile(TestData(std::string(name) + ".gzmat")));
        std::string line;
        // The file is read in three passes of one loop: header lines are skipped, matrix lines are
        // kept as words, and variables are stored by name. Blank lines are passed over in each
        // section.
        int section = 0;  // 0 header, 1 lines, 2 variables
        while (std::getline(text, line)) {
            std::istringstream words(line);
            std::vector<std::string> w;
            for (std::string s; words >> s;) w.push_back(s);
            // The line with charge and multiplicity ends the header. It is recognised by having
            // two words of which the first is "0", so these files must describe neutral molecules.
            if (section == 0 && w.size() == 2 && w[0] == "0") section = 1;
            else if (section == 1 && !w.empty() && w[0] == "Variables:") section = 2;
            else if (section == 1 && !w.empty()) rows.push_back(w);
            else if (section == 2 && !w.empty()) values[line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
        }
        // At least four rows are needed for a line with a dihedral to occur; this also stops the
        // test when nothing was read from the file.
        ASSERT_GT(rows.size(), 3u);
        BuilderWorld w;
        // The file refers to atoms by number alone, while the builder wants the element in front:
        // "2" becomes the element of rows[1] followed by 2, such as "C2".
        auto ref = [&](const std::string& n) { return rows[size_t(std::stoi(n) - 1)][0] + n; };
        // Trim(false) cuts blanks on the left, those left between the equals sign and the number.
        // An unknown variable name makes at() throw, which fails the test.
        auto value = [&](const std::string& v) { return wxString(values.at(v)).Trim(false); };
        for (size_t i = 0; i < rows.size(); ++i) {
            const auto& r = rows[i];
            // The rows grow by one reference and one value at a time: the first has the element
            // only, the second adds a distance, the third an angle, and from the fourth on a
            // dihedral follows. In the second row the reference is left to the builder.
            Typed typed{r[0]};
            if (i == 1) typed = {r[0], "-", value(r[2])};
            if (i == 2) typed = {r[0], ref(r[1]), value(r[2]), ref(r[3]), value(r[4])};
            if (i >= 3) typed = {r[0], ref(r[1]), value(r[2]), ref(r[3]), value(r[4]), ref(r[5]), value(r[6])};
            ASSERT_TRUE(w.Enter(typed)) << i;
        }
        const kxExpect ase = LoadExpect(TestData(std::string(name) + ".expect"));
        // Must hold before the loops, which use the same index for both lists of atoms.
        ASSERT_EQ(w.structure->atoms->GetCount(), ase.atoms.size());
        // Every distance between two atoms, so that the comparison does not depend on orientation;
        // Open Babel writes lengths to 1e-4 A and angles to 0.01 degree.
        for (size_t i = 0; i < ase.atoms.size(); ++i)
            for (size_t j = i + 1; j < ase.atoms.size(); ++j) {
                const veca a(ase.atoms[i].pos[0], ase.atoms[i].pos[1], ase.atoms[i].pos[2]);
                const veca b(ase.atoms[j].pos[0], ase.atoms[j].pos[1], ase.atoms[j].pos[2]);
                // The tolerance is wider than the rounding of a single value because errors add up
                // from line to line: 0.01 degree already moves an atom 5 A away by about 0.0009 A.
                EXPECT_NEAR(Length(w.Pos(i), w.Pos(j)), Length(a, b), 5e-3) << i << "-" << j;
            }
    }
}

}  // namespace zmatpagecore_test
