// The picking molecule builder without its window: picks with the person's answers, the placed
// atoms, the list of lines, loading, correcting and deleting lines, and Finish.
#include "build/NewAMolCore.h"
#include "build/ZMatBuilderWorld.h"

#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <sstream>

// In a namespace of its own, so that the names taken in here stay out of the files compiled
// after this one in a unity build.
namespace newamolcore_test {

using namespace zmattest;

namespace {

// A number as the list shows it: printf's "%f", with the decimal point of the current locale.
wxString L(const char* text)
{
    wxString s(text);
    s.Replace(".", wxString(std::localeconv()->decimal_point));
    return s;
}

struct PickWorld : crystaltest::StartedWorld {
    PickWorld()
    {
        core.helper = std::make_unique<molhelp>(&core);
        builder = std::make_unique<NewAMolCore>(&doc);
        builder->text[NF_ELEMENT] = "C";
        rec.ui.Clear();
    }
    kvo_atom* At(size_t i) { return structure->atoms->Item(i); }
    size_t Atoms() const { return structure->atoms->GetCount(); }
    veca Pos(size_t i) { return *At(i)->GetPosRef(0); }
    zmatL& Lines() { return *builder->Matrix(false); }
    // A double click on atom i (-1: on no atom), answering the question that follows (none:
    // Cancel).
    void Pick(int i, std::optional<wxString> answer = std::nullopt)
    {
        if (answer) rec.ui.textAnswers.push_back(answer);
        builder->CallBack(i < 0 ? nullptr : At(size_t(i)), 30, 40);
        rec.ui.textAnswers.clear();
    }
    size_t Questions() const { return rec.ui.Texts(kxRecorderUi::TEXT).size(); }

    std::unique_ptr<NewAMolCore> builder;
};

// Atoms 1 and 2 on the x axis, atom 3 at distance 1.0 from atom 2 and 60 degrees to atom 1:
// (0,0,0), (1.5,0,0), (1.0,0.866025,0).
void Three(PickWorld& w)
{
    w.Pick(-1);
    w.Pick(-1, "1.5");
    w.Pick(1, "1.0");
    w.Pick(0, "60");
    ASSERT_EQ(w.Atoms(), 3u);
}

// A fourth atom 1.5 from atom 3, 60 degrees to atom 2, torsion 40 to atom 1.
void Four(PickWorld& w)
{
    Three(w);
    w.Pick(2, "1.5");
    w.Pick(1, "60");
    w.Pick(0, "40");
    ASSERT_EQ(w.Atoms(), 4u);
}

void NewAMolCoreExpectNear(const veca& p, double x, double y, double z, double tol = 1e-6)
{
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
    EXPECT_NEAR(p.z, z, tol);
}

}  // namespace

TEST(NewAMolCore, PickStateMachine)
{
    enum Action { NO_ATOM, REPEAT, OK, CANCEL };
    struct Row {
        int atoms, step;
        Action action;
        int atom;  // the atom picked (0-based), -1 none
        size_t atomsAfter;
        int stepAfter;
        size_t questions;
        const char* prompt;
    };
    const char* dist = kNewAMolDistancePrompt;
    const char* angle = kNewAMolAnglePrompt;
    const char* dihed = kNewAMolDihedralPrompt;
    const Row rows[] = {
        {0, 0, NO_ATOM, -1, 1, 0, 0, dist},
        {1, 0, NO_ATOM, -1, 2, 0, 1, dist},
        {1, 0, CANCEL, -1, 1, 0, 1, dist},
        {2, 0, NO_ATOM, -1, 2, 0, 0, dist},
        {2, 0, OK, 1, 2, 1, 1, angle},
        {2, 0, CANCEL, 1, 2, 0, 1, dist},
        {2, 1, NO_ATOM, -1, 2, 1, 0, angle},
        {2, 1, REPEAT, 1, 2, 0, 0, dist},
        {2, 1, OK, 0, 3, 0, 1, dist},
        {2, 1, CANCEL, 0, 2, 1, 1, angle},
        {3, 0, NO_ATOM, -1, 3, 0, 0, dist},
        {3, 0, OK, 2, 3, 1, 1, angle},
        {3, 0, CANCEL, 2, 3, 0, 1, dist},
        {3, 1, NO_ATOM, -1, 3, 1, 0, angle},
        {3, 1, REPEAT, 2, 3, 0, 0, dist},
        {3, 1, OK, 1, 3, 2, 1, dihed},
        {3, 1, CANCEL, 1, 3, 1, 1, angle},
        {3, 2, NO_ATOM, -1, 3, 2, 0, dihed},
        {3, 2, REPEAT, 2, 3, 0, 0, dist},
        {3, 2, REPEAT, 1, 3, 0, 0, dist},
        {3, 2, OK, 0, 4, 0, 1, dist},
        {3, 2, CANCEL, 0, 3, 2, 1, dihed},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.atoms << " atoms, step " << r.step << ", action " << r.action
                                        << ", atom " << r.atom);
        PickWorld w;
        if (r.atoms >= 1) w.Pick(-1);
        if (r.atoms >= 2) w.Pick(-1, "1.5");
        if (r.atoms >= 3) {
            w.Pick(1, "1.0");
            w.Pick(0, "60");
        }
        // Choose the references the step needs: the last atom for the distance, the one before
        // it for the angle.
        const int last = r.atoms - 1;
        if (r.step >= 1) w.Pick(last, "1.5");
        if (r.step >= 2) w.Pick(last - 1, "60");
        ASSERT_EQ(w.Atoms(), size_t(r.atoms));
        ASSERT_EQ(w.builder->pickStep, r.step);
        w.rec.ui.Clear();

        w.Pick(r.atom, r.action == OK || (r.action == NO_ATOM && r.atoms == 1) ? std::optional<wxString>("1.2")
                                                                               : std::nullopt);
        EXPECT_EQ(w.Atoms(), r.atomsAfter);
        EXPECT_EQ(w.builder->pickStep, r.stepAfter);
        EXPECT_EQ(w.Questions(), r.questions);
        EXPECT_EQ(w.builder->prompt, r.prompt);
        EXPECT_EQ(w.Lines().GetCount(), w.Atoms());
        EXPECT_TRUE(w.rec.ui.Messages().empty());
        if (r.action == REPEAT) {
            EXPECT_EQ(w.doc.pickAtom[0], nullptr);
            EXPECT_EQ(w.doc.pickAtom[1], nullptr);
            EXPECT_EQ(w.builder->refAtom1, nullptr);
        }
    }
}

TEST(NewAMolCore, ValueQuestionsNameTheReferenceAndOfferDefaults)
{
    PickWorld w;
    Three(w);
    w.rec.ui.Clear();
    w.Pick(2, "1.5");
    w.Pick(1, "60");
    w.Pick(0, "40");
    const auto& e = w.rec.ui.entries;
    ASSERT_EQ(e.size(), 3u);
    const char* expected[3][3] = {{"Setting the distance", "Distance to C3", "1.5"},
                                  {"Setting the Angle", "Angle to C2", "60"},
                                  {"Setting the Dihed", "Dihed to C1", "40"}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(e[i].caption, expected[i][0]);
        EXPECT_EQ(e[i].text, expected[i][1]);
        EXPECT_EQ(e[i].name, expected[i][2]);  // the default offered
    }
    EXPECT_EQ(w.Lines().Item(3)->texts[0], "40");
}

TEST(NewAMolCore, ElementIsRequired)
{
    for (const char* element : {"", "Qq"}) {
        SCOPED_TRACE(element);
        PickWorld w;
        w.builder->text[NF_ELEMENT] = element;
        w.Pick(-1);
        EXPECT_EQ(w.Atoms(), 0u);
        EXPECT_EQ(w.rec.ui.Messages(), std::vector<wxString>{"Couldn't identify the atom type!"});
    }

    // The element is checked again by the pick that completes a line: the line in progress stays
    // and no line is written without its atom.
    PickWorld w;
    Three(w);
    w.Pick(2, "1.5");
    w.Pick(1, "60");
    w.builder->text[NF_ELEMENT] = "";
    w.rec.ui.Clear();
    w.Pick(0, "40");
    EXPECT_EQ(w.rec.ui.Messages(), std::vector<wxString>{"Couldn't identify the atom type!"});
    EXPECT_EQ(w.Questions(), 0u);
    EXPECT_EQ(w.Atoms(), 3u);
    EXPECT_EQ(w.Lines().GetCount(), 3u);
    EXPECT_EQ(w.builder->pickStep, 2);
    w.builder->text[NF_ELEMENT] = "O";
    w.Pick(0, "40");
    ASSERT_EQ(w.Atoms(), 4u);
    EXPECT_EQ(w.At(3)->GetType(), 8);
    EXPECT_EQ(w.Lines().GetCount(), 4u);
}

TEST(NewAMolCore, FirstThreeAtoms)
{
    struct Row {
        int distanceRef, angleRef;
        double x, y;
    };
    // x = 1.5 - cos 60 when the angle reference is the first atom, 0 + cos 60 otherwise.
    for (const Row& r : {Row{1, 0, 1.0, 0.866025}, Row{0, 1, 0.5, 0.866025}}) {
        SCOPED_TRACE(r.distanceRef);
        PickWorld w;
        w.Pick(-1);
        w.Pick(-1, "1.5");
        NewAMolCoreExpectNear(w.Pos(0), 0, 0, 0);
        NewAMolCoreExpectNear(w.Pos(1), 1.5, 0, 0);
        w.Pick(r.distanceRef, "1.0");
        w.Pick(r.angleRef, "60");
        ASSERT_EQ(w.Atoms(), 3u);
        NewAMolCoreExpectNear(w.Pos(2), r.x, r.y, 0, 1e-6);
        EXPECT_EQ(w.Lines().Item(2)->refAtom1, w.At(size_t(r.distanceRef)));
        EXPECT_EQ(w.Lines().Item(2)->refAtom2, w.At(size_t(r.angleRef)));
    }
}

TEST(NewAMolCore, FourthAtomFromThreeReferences)
{
    // The position and its measures from ASE (tests/data/build/make_qc_fixtures.py).
    std::istringstream ref(ReadFile(TestData("build/fourth-atom.txt")));
    std::string comment;
    std::getline(ref, comment);
    double x, y, z, d, a, t;
    ref >> x >> y >> z >> d >> a >> t;

    PickWorld w;
    Four(w);
    NewAMolCoreExpectNear(w.Pos(3), x, y, z, 1e-4);
    EXPECT_NEAR(Length(w.Pos(3), w.Pos(2)), d, 1e-9);
    EXPECT_NEAR(Angle(w.Pos(3), w.Pos(2), w.Pos(1)), a, 1e-6);
    EXPECT_NEAR(Torsion(w.Pos(3), w.Pos(2), w.Pos(1), w.Pos(0)), t, 1e-6);

    // The list: the atoms' labels and the values with six decimals.
    const std::vector<std::array<wxString, ZC_COUNT>> rows = {
        {"C1", "", "", "", "", "", ""},
        {"C2", "C1", L("1.500000"), "", "", "", ""},
        {"C3", "C2", L("1.000000"), "C1", L("60.000000"), "", ""},
        {"C4", "C3", L("1.500000"), "C2", L("60.000000"), "C1", L("40.000000")},
    };
    EXPECT_EQ(w.builder->rows, rows);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(w.Lines().Item(i)->num, int(i) + 1);
    EXPECT_EQ(w.doc.pickAtom[0], nullptr);
    EXPECT_TRUE(w.rec.ui.Messages().empty());
}

TEST(NewAMolCore, StraightAnglesSnap)
{
    // Fourth atom: stored as 180 with no dihedral, on the line through its references.
    PickWorld w;
    Three(w);
    w.Pick(2, "1.5");
    w.Pick(1, "179.995");
    w.Pick(0, "40");
    ASSERT_EQ(w.Atoms(), 4u);
    EXPECT_EQ(w.Lines().Item(3)->angle, 180.0);
    EXPECT_EQ(w.Lines().Item(3)->dihed, 0.0);
    // On the line, beyond its distance reference: the two lengths add up.
    EXPECT_NEAR(Length(w.Pos(3), w.Pos(2)), 1.5, 1e-9);
    EXPECT_NEAR(Length(w.Pos(3), w.Pos(1)), 1.5 + Length(w.Pos(2), w.Pos(1)), 1e-9);

    // Third atom: the line keeps what was typed, the atom is placed and listed at 180.
    PickWorld v;
    v.Pick(-1);
    v.Pick(-1, "1.5");
    v.Pick(1, "1.0");
    v.Pick(0, "179.995");
    ASSERT_EQ(v.Atoms(), 3u);
    EXPECT_EQ(v.Lines().Item(2)->angle, 179.995);
    NewAMolCoreExpectNear(v.Pos(2), 2.5, 0, 0, 1e-9);
    EXPECT_EQ(v.builder->rows[2][ZC_ANGLE], L("180.000000"));
}

TEST(NewAMolCore, CollinearReferencesSkipTheDihedralTurn)
{
    // Atoms on the x axis: the dihedral reference lies on the line of the other two.
    PickWorld w;
    w.Pick(-1);
    w.Pick(-1, "1.5");
    w.Pick(1, "1.5");
    w.Pick(0, "180");
    ASSERT_EQ(w.Atoms(), 3u);
    w.Pick(2, "1.2");
    w.Pick(1, "90");
    w.Pick(0, "40");
    ASSERT_EQ(w.Atoms(), 4u);
    EXPECT_NEAR(Length(w.Pos(3), w.Pos(2)), 1.2, 1e-9);
    EXPECT_NEAR(Angle(w.Pos(3), w.Pos(2), w.Pos(1)), 90.0, 1e-6);
}

TEST(NewAMolCore, LoadingARowDuringABuildAsks)
{
    PickWorld w;
    Three(w);
    w.Pick(2, "1.5");
    ASSERT_EQ(w.builder->pickStep, 1);
    w.rec.ui.yesNoAnswers = {false};
    w.builder->Sel_MatItem(1);
    EXPECT_EQ(w.builder->selRow, -1);
    EXPECT_EQ(w.builder->pickStep, 1);
    EXPECT_EQ(w.doc.pickAtom[0], w.At(2));
    EXPECT_EQ(w.rec.ui.Texts(kxRecorderUi::QUESTION),
              std::vector<wxString>{"Atom Build in Progress.\nDo you want to discard this?"});

    w.rec.ui.yesNoAnswers = {true};
    w.builder->Sel_MatItem(1);
    EXPECT_EQ(w.builder->selRow, 1);
    EXPECT_EQ(w.builder->pickStep, 0);
    EXPECT_EQ(w.doc.pickAtom[0], nullptr);
    EXPECT_EQ(w.builder->prompt, kNewAMolDistancePrompt);
    EXPECT_EQ(w.builder->text[NF_ELEMENT], "C");
    EXPECT_EQ(w.builder->text[NF_DIST_ATOM], "C");
    EXPECT_EQ(w.builder->text[NF_DIST], L("1.500000"));
    EXPECT_TRUE(w.builder->enabled[NF_DIST]);
    EXPECT_FALSE(w.builder->enabled[NF_ANGLE]);
    EXPECT_TRUE(w.builder->acceptEnabled);
    EXPECT_TRUE(w.builder->deleteEnabled);

    // A row beyond the lines loads nothing.
    w.builder->Sel_MatItem(7);
    EXPECT_EQ(w.builder->selRow, -1);
}

TEST(NewAMolCore, AcceptMovesOnlyItsOwnAtom)
{
    PickWorld w;
    Four(w);
    const veca third = w.Pos(2);
    w.builder->Sel_MatItem(1);
    w.builder->text[NF_DIST] = "2.0";
    EXPECT_EQ(w.builder->Panel_Action(ID_NEWAMOL_ACCEPT), NewAMolCore::PR_NONE);
    NewAMolCoreExpectNear(w.Pos(1), 2.0, 0, 0);
    NewAMolCoreExpectNear(w.Pos(2), third.x, third.y, third.z);
    EXPECT_EQ(w.builder->rows[1][ZC_DIST], L("2.000000"));
    EXPECT_EQ(w.builder->selRow, -1);
    EXPECT_EQ(w.builder->text[NF_ELEMENT], "");
    EXPECT_FALSE(w.builder->acceptEnabled);

    // Row 0 loads only the element; Accept puts the first atom at the origin again.
    w.At(0)->GetPosRef(0)->SetPos(9, 9, 9);
    w.builder->Sel_MatItem(0);
    EXPECT_EQ(w.builder->text[NF_ELEMENT], "C");
    for (int f = NF_DIST_ATOM; f < NF_COUNT; ++f) EXPECT_FALSE(w.builder->enabled[f]) << f;
    w.builder->Panel_Action(ID_NEWAMOL_ACCEPT);
    NewAMolCoreExpectNear(w.Pos(0), 0, 0, 0);

    // Accept with no loaded row does nothing.
    EXPECT_EQ(w.builder->Panel_Action(ID_NEWAMOL_ACCEPT), NewAMolCore::PR_NONE);
}

TEST(NewAMolCore, DeletingLines)
{
    PickWorld w;
    Four(w);
    // Atom 5 hangs on atoms 1, 2 and 3 like atom 4, so atom 4 is no one's reference.
    w.Pick(0, "1.5");
    w.Pick(1, "110");
    w.Pick(2, "-60");
    ASSERT_EQ(w.Atoms(), 5u);
    const veca fifth = w.Pos(4);

    // Atom 2 is a reference of later lines: refused, nothing changes.
    w.builder->Sel_MatItem(1);
    w.builder->Panel_Action(ID_NEWAMOL_DELETE);
    EXPECT_EQ(w.rec.ui.Messages(),
              std::vector<wxString>{"Some lines depends on the line you\nwish to delete, so I can't do it!\nPlease "
                                    "resolve this first by changing\nthe corresponding dependencies!"});
    EXPECT_EQ(w.Atoms(), 5u);
    EXPECT_EQ(w.Lines().GetCount(), 5u);
    EXPECT_FALSE(w.builder->deleteEnabled);

    // Atom 4 goes; atom 5 becomes atom 4 and stays where its line puts it.
    w.rec.ui.Clear();
    w.builder->Sel_MatItem(3);
    w.builder->Panel_Action(ID_NEWAMOL_DELETE);
    EXPECT_TRUE(w.rec.ui.Messages().empty());
    ASSERT_EQ(w.Atoms(), 4u);
    ASSERT_EQ(w.Lines().GetCount(), 4u);
    EXPECT_EQ(w.Lines().Item(3)->num, 4);
    EXPECT_EQ(w.At(3)->GetNum(), 4);
    NewAMolCoreExpectNear(w.Pos(3), fifth.x, fifth.y, fifth.z);
    ASSERT_EQ(w.builder->rows.size(), 4u);
    EXPECT_EQ(w.builder->rows[3][ZC_A], "C4");
    EXPECT_EQ(w.builder->rows[3][ZC_B], "C1");
    EXPECT_EQ(w.builder->selRow, -1);
}

TEST(NewAMolCore, FinishAndClose)
{
    PickWorld w;
    EXPECT_TRUE(w.core.builderPicking);
    EXPECT_EQ(w.builder->prompt, kNewAMolFirstPrompt);
    // Nothing placed: Finish closes the builder's own document.
    EXPECT_EQ(w.builder->Panel_Action(ID_ZMAT_PAGE_CLOSE), NewAMolCore::PR_CLOSE_DOCUMENT);
    w.Pick(-1);
    EXPECT_EQ(w.builder->Panel_Action(ID_ZMAT_PAGE_CLOSE), NewAMolCore::PR_HIDE_MODULES);
    EXPECT_EQ(w.builder->Panel_Action(ID_NEWMOL_CLOSE), NewAMolCore::PR_HIDE);
    EXPECT_FALSE(w.core.builderPicking);
}

TEST(NewAMolCore, StructureWithoutZMatrixGetsOneBeforeALineIsAdded)
{
    PickWorld w;
    w.AddAtom(6, 0, 0, 0);
    w.AddAtom(6, 1.5, 0, 0);
    w.AddAtom(6, 2.0, 1.4, 0);
    w.core.Do_Input_Defaults(&w.doc, 0, 1, 0);
    ASSERT_LT(w.structure->nZMat, 0);
    w.Pick(2, "1.5");
    w.Pick(1, "110");
    w.Pick(0, "180");
    ASSERT_EQ(w.Atoms(), 4u);
    // The three atoms were measured first, so the new line is the fourth, with its atom.
    ASSERT_GE(w.structure->nZMat, 0);
    ASSERT_EQ(w.Lines().GetCount(), 4u);
    EXPECT_EQ(w.Lines().Item(3)->refAtom1, w.At(2));
    EXPECT_NEAR(Length(w.Pos(3), w.Pos(2)), 1.5, 1e-9);
}

}  // namespace newamolcore_test
