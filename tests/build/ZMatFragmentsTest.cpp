// Fragment files: reading them, and offering a fragment's atoms one after the other in the
// builder's fields.
#include "build/ZMatBuilderWorld.h"
#include "build/ZMatFragments.h"
#include "model/block_file.h"

#include <gtest/gtest.h>

// In a namespace of its own, so that the names taken in here stay out of the files compiled
// after this one in a unity build.
namespace zmatfragments_test {

using namespace zmattest;

namespace {

wxString ZMatFragmentsFixture(const char* name) { return wxString(TestData(std::string("build/") + name)); }

}  // namespace

TEST(ZMatFragments, ReadsFiles)
{
    struct Row {
        const char* file;
        std::vector<std::string> names;
        std::vector<int> atoms;
    };
    const Row rows[] = {
        {"methyl.frag", {"methyl"}, {4}},
        {"no-header.frag", {}, {}},
        {"blank-in-block.frag", {"ethyl", "hydroxyl"}, {2, 2}},
        {"unknown-reference.frag", {"amino"}, {3}},
        {"truncated.frag", {"cut"}, {2}},
    };
    BuilderWorld w;
    for (const Row& r : rows) {
        block_file in;
        ASSERT_TRUE(in.ropen(ZMatFragmentsFixture(r.file))) << r.file;
        fragmL frags;
        EXPECT_EQ(kxReadFragments(in, w.prefs(), 0, &frags), int(r.names.size())) << r.file;
        ASSERT_EQ(frags.GetCount(), r.names.size()) << r.file;
        for (size_t i = 0; i < r.names.size(); ++i) {
            EXPECT_EQ(frags.Item(i)->name, r.names[i]) << r.file;
            EXPECT_EQ(frags.Item(i)->number, int(i) + 1) << r.file;
            EXPECT_EQ(frags.Item(i)->atomCount, r.atoms[i]) << r.file;
            EXPECT_EQ(int(frags.Item(i)->atoms.GetCount()), r.atoms[i]) << r.file;
        }
    }
}

// Lines are read whole, however long: the methyl file with its title and an atom row padded with
// blanks past 300 characters gives the same fragment, atom for atom.
TEST(ZMatFragments, LongLinesAreReadWhole)
{
    BuilderWorld w;
    TempDir dir;
    const std::string pad(300, ' ');
    WriteFile(dir.file("long.frag"), "Korvix Fragmentfile 1.\nFrag 1: methyl" + pad + "\nC1\nH1 C1 1.09" + pad +
                                         "\nH2 C1 1.09 H1 109.47\nH3 C1 1.09 H1 109.47 H2 120.0" + pad + "\nEND\n");
    block_file in;
    ASSERT_TRUE(in.ropen(wxString::FromUTF8(dir.file("long.frag"))));
    fragmL frags;
    ASSERT_EQ(kxReadFragments(in, w.prefs(), 0, &frags), 1);
    EXPECT_EQ(frags.Item(0)->name, "methyl");
    const fragaL& a = frags.Item(0)->atoms;
    ASSERT_EQ(a.GetCount(), 4u);
    EXPECT_DOUBLE_EQ(a.Item(1)->dist, 1.09);
    EXPECT_EQ(a.Item(1)->refs[0], a.Item(0));
    EXPECT_DOUBLE_EQ(a.Item(3)->dihed, 120.0);
    EXPECT_EQ(a.Item(3)->refs[2], a.Item(2));
}

TEST(ZMatFragments, ResolvesReferencesByLabel)
{
    BuilderWorld w;
    {
        block_file in;
        ASSERT_TRUE(in.ropen(ZMatFragmentsFixture("methyl.frag")));
        fragmL frags;
        ASSERT_EQ(kxReadFragments(in, w.prefs(), 0, &frags), 1);
        const fragaL& a = frags.Item(0)->atoms;
        EXPECT_EQ(a.Item(0)->type, 6);
        EXPECT_EQ(a.Item(3)->type, 1);
        EXPECT_EQ(a.Item(3)->label, "H3");
        EXPECT_EQ(a.Item(3)->refs[0], a.Item(0));
        EXPECT_EQ(a.Item(3)->refs[1], a.Item(1));
        EXPECT_EQ(a.Item(3)->refs[2], a.Item(2));
        EXPECT_DOUBLE_EQ(a.Item(3)->dist, 1.09);
        EXPECT_DOUBLE_EQ(a.Item(3)->angle, 109.47);
        EXPECT_DOUBLE_EQ(a.Item(3)->dihed, 120.0);
        EXPECT_EQ(a.Item(1)->refs[1], nullptr);
    }
    {
        block_file in;
        ASSERT_TRUE(in.ropen(ZMatFragmentsFixture("unknown-reference.frag")));
        fragmL frags;
        ASSERT_EQ(kxReadFragments(in, w.prefs(), 0, &frags), 1);
        const _fraga_d* h2 = frags.Item(0)->atoms.Item(2);
        EXPECT_EQ(h2->refs[0], nullptr);  // Q7 names no earlier atom
        EXPECT_DOUBLE_EQ(h2->dist, 1.01);  // its value is read all the same
        EXPECT_EQ(h2->refs[1], frags.Item(0)->atoms.Item(1));
    }
    {
        block_file in;
        ASSERT_TRUE(in.ropen(ZMatFragmentsFixture("blank-in-block.frag")));
        fragmL frags;
        ASSERT_EQ(kxReadFragments(in, w.prefs(), 0, &frags), 2);
        EXPECT_DOUBLE_EQ(frags.Item(1)->atoms.Item(1)->dist, 0.96);  // a decimal comma reads too
    }
}

TEST(ZMatFragments, BrokenFilesGiveNoCrash)
{
    BuilderWorld w;
    {
        // Binary bytes are refused as the file is opened.
        block_file in;
        EXPECT_FALSE(in.ropen(ZMatFragmentsFixture("binary.frag")));
        EXPECT_TRUE(in.OpenError().Contains("the file holds binary content")) << in.OpenError();
    }
    {
        block_file in;
        ASSERT_TRUE(in.ropen(ZMatFragmentsFixture("truncated.frag")));
        fragmL frags;
        const int n = kxReadFragments(in, w.prefs(), 0, &frags);
        EXPECT_EQ(size_t(n), frags.GetCount());
    }
    // A missing file and one without the header leave the page without fragments, silently.
    EXPECT_FALSE(w.builder->ReadFragments(ZMatFragmentsFixture("no-such.frag")));
    EXPECT_FALSE(w.builder->ReadFragments(ZMatFragmentsFixture("no-header.frag")));
    EXPECT_TRUE(w.page().fragments.IsEmpty());
    EXPECT_TRUE(w.rec.ui.Messages().empty());
}

TEST(ZMatFragments, ChoosingOnAnEmptyMatrixOffersTheFirstAtom)
{
    BuilderWorld w;
    w.rec.ui.fileAnswers = {ZMatFragmentsFixture("methyl.frag")};
    w.builder->FragmentOpen();
    ASSERT_EQ(w.rec.ui.entries.size(), 1u);
    EXPECT_EQ(w.rec.ui.entries[0].caption, "Open Fragments");
    ASSERT_EQ(w.page().fragments.GetCount(), 1u);
    w.builder->FragmentSel(0);
    EXPECT_EQ(w.page().text[ZF_TYPE], "C1");
    EXPECT_EQ(w.page().focusField, ZF_DIST_REF);
    EXPECT_EQ(w.builder->fragNumber, 1);

    // A second file replaces the first file's fragments.
    ASSERT_TRUE(w.builder->ReadFragments(ZMatFragmentsFixture("blank-in-block.frag")));
    ASSERT_EQ(w.page().fragments.GetCount(), 2u);
    EXPECT_EQ(w.page().fragments.Item(0)->name, "ethyl");
}

TEST(ZMatFragments, InsertsAFragmentAfterFiveLines)
{
    BuilderWorld w;
    ASSERT_TRUE(w.Enter({"C"}));
    ASSERT_TRUE(w.Enter({"C", "-", "1.5"}));
    ASSERT_TRUE(w.Enter({"C", "C2", "1.5", "C1", "110"}));
    ASSERT_TRUE(w.Enter({"C", "C3", "1.5", "C2", "110", "C1", "180"}));
    ASSERT_TRUE(w.Enter({"C", "C4", "1.5", "C3", "110", "C2", "180"}));
    ASSERT_TRUE(w.builder->ReadFragments(ZMatFragmentsFixture("methyl.frag")));
    w.builder->FragmentSel(0);
    ZMatPage& p = w.page();
    EXPECT_EQ(p.text[ZF_TYPE], "C6");
    EXPECT_EQ(p.focusField, ZF_DIST_REF);
    // The person names where the fragment attaches, then accepts each offered atom.
    ASSERT_TRUE(w.Enter({"-", "C5", "1.54", "C4", "110", "C3", "180"}));
    EXPECT_EQ(p.text[ZF_TYPE], "H7");
    EXPECT_EQ(p.text[ZF_DIST_REF], "C6");
    EXPECT_EQ(p.text[ZF_DIST], wxString::Format("%f", 1.09));
    EXPECT_EQ(p.text[ZF_ANGLE_REF], "");
    EXPECT_EQ(p.focusField, ZF_ANGLE_REF);
    ASSERT_TRUE(w.Enter({"-", "-", "-", "C5", "109.47", "C4", "60"}));
    EXPECT_EQ(p.text[ZF_TYPE], "H8");
    EXPECT_EQ(p.text[ZF_ANGLE_REF], "H7");
    EXPECT_EQ(p.focusField, ZF_DIHED_REF);
    ASSERT_TRUE(w.Enter({"-", "-", "-", "-", "-", "C5", "180"}));
    EXPECT_EQ(p.text[ZF_TYPE], "H9");
    EXPECT_EQ(p.text[ZF_DIHED_REF], "H8");
    EXPECT_TRUE(p.acceptEnabled);  // every reference of the last atom comes from the file
    ASSERT_TRUE(w.Enter({}));
    EXPECT_EQ(w.builder->fragNumber, 0);
    ASSERT_EQ(w.structure->atoms->GetCount(), 9u);
    const fragaL& atoms = p.fragments.Item(0)->atoms;
    for (size_t i = 0; i < atoms.GetCount(); ++i) EXPECT_EQ(atoms.Item(i)->number, int(i) + 1);
    // H9 sits where the file puts it: 1.09 from C6, 109.47 to H7, 120 about C6-H7 from H8.
    EXPECT_NEAR(Length(w.Pos(8), w.Pos(5)), 1.09, 1e-9);
    EXPECT_NEAR(Angle(w.Pos(8), w.Pos(5), w.Pos(6)), 109.47, 1e-7);
    EXPECT_LT(AngleGap(Torsion(w.Pos(8), w.Pos(5), w.Pos(6), w.Pos(7)), 120.0), 1e-6);
}

TEST(ZMatFragments, ChoosingAnotherFragmentAsksFirst)
{
    BuilderWorld w;
    ASSERT_TRUE(w.builder->ReadFragments(ZMatFragmentsFixture("blank-in-block.frag")));
    w.builder->FragmentSel(0);
    w.rec.ui.yesNoAnswers = {false};
    w.builder->FragmentSel(1);
    EXPECT_EQ(w.rec.ui.Texts(kxRecorderUi::QUESTION).back(), "Abort current Fragment?");
    EXPECT_EQ(w.builder->fragNumber, 1);
    w.rec.ui.yesNoAnswers = {true};
    w.builder->FragmentSel(1);
    EXPECT_EQ(w.builder->fragNumber, 2);
    EXPECT_EQ(w.page().text[ZF_TYPE], "O1");
}

}  // namespace zmatfragments_test
