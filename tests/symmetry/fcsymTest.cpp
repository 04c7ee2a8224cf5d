/*
 * Checks how the symmetry masks of an fcsym turn into the list of elements shown for it. Init_FC
 * resets a candidate, and Make_ElementList then walks the fixed table symElementRows and fills
 * three parallel lists, texts, tags and codes, with one entry for each row whose mask matches. The
 * table itself is checked by row counts per tag and by sampled rows, since both the order and the
 * wording of the result come from it.
 */
#include "model/MolHelp.h"
#include "symmetry/FCrysSymCore.h"
#include "symmetry/fcsym.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

TEST(fcsym, InitClearsTheLowMasksAndTheAtomsButNotTheAxisMasks)
{
    molhelp helper(nullptr);
    FCrysSymCore core(nullptr, &helper);
    fcsym cand;
    // Values other than zero go in first, so that the zeros expected after Init_FC show a real
    // reset and not just the state of a new object.
    cand.invMask = 5;
    cand.glide8Mask = 1;
    cand.fdGlideMask4 = 64;
    cand.c3barMask = 16;
    cand.settingCode = 2;
    cand.c21zMask = 1024;
    cand.label = "normal";
    cand.atoms.Append(new kvo_atom());
    cand.indepAtoms.Append(new kvo_atom());
    core.Init_FC(&cand);
    // The OR of all fourteen masks is 0 only if each one is 0, so a single comparison covers them,
    // though a failure does not tell which mask kept a bit.
    EXPECT_EQ(cand.invMask | cand.glideXMask | cand.glide8Mask | cand.glideYMask | cand.glideZMask | cand.mirrMask |
                  cand.fdMirrMask | cand.c3DiagMask | cand.c2DiagMask | cand.fdGlideMask1 | cand.fdGlideMask2 |
                  cand.fdGlideMask3 | cand.fdGlideMask4 | cand.c3barMask,
              0u);
    EXPECT_EQ(cand.settingCode, 0);
    EXPECT_TRUE(cand.label.empty());
    EXPECT_TRUE(cand.atoms.IsEmpty());
    EXPECT_TRUE(cand.indepAtoms.IsEmpty());
    EXPECT_EQ(cand.c21zMask, 1024u);  // the test sequence clears the axis masks itself
    cand.Clear_AxisMasks();
    EXPECT_EQ(cand.c21zMask, 0u);
}

TEST(fcsymElementList, RowsPerTag)
{
    // Counted from the element list as the finder shows it.
    const std::map<std::string, int> expected = {
        {"inv", 9},         {"c4x", 3},         {"c4y", 3},         {"c4z", 5},         {"c2x", 11},
        {"c2y", 11},        {"c2z", 11},        {"c21x", 16},       {"c21y", 16},       {"c21z", 14},
        {"glidemirr1", 16}, {"glidemirr2", 16}, {"glidemirr3", 16}, {"glidemirr4", 11}, {"fdglide1", 1},
        {"fdglide2", 1},    {"fdglide3", 1},    {"fdglide4", 1},    {"c6r", 5},         {"c6", 1},
        {"c6i", 8},         {"c3", 1},          {"c3r", 4},         {"c31", 7},         {"c2f", 6},
        {"mirr", 6},        {"fmirr", 6},       {"NO", 1}};
    std::map<std::string, int> counted;
    // A tag not seen before starts at 0, and comparing whole maps also catches a tag that is
    // missing or unexpected.
    for (const SymElementRow& row : symElementRows) ++counted[row.tag];
    EXPECT_EQ(counted, expected);
}

TEST(fcsymElementList, SampleRows)
{
    struct Sample {
        int order;
        const char* text;
        const char* tag;
        int code;
    };
    const Sample samples[] = {
        {1, "Inversionszentrum (i 1/2,1/2,1/2)", "inv", 1},
        {53, "C2 Rot. (1/4,3/8,z)", "c2z", 1024},
        {65, "C21 Rot. (x,1/2,1/8)", "c21x", 2048},
        {68, "C21 Rot. (x,1/2,0)(1/3)", "c21x", 16384},
        {129, "Glidemirrorplane c (y,3/4,z+1/2)", "glidemirr2", 8192},
        {153, "Glidemirrorplane n (x+1/2,1/8,z+1/2)", "glidemirr4", 64},
        {162, "Some Glidemirrorplane in between", "fdglide4", 1},
        {163, "C6_3 Rot. (0,0,z)", "c6r", 1},
        {167, "C6_5 Rot. (0,0,z)", "c6r", 16},
        {176, "C-6 Rot. (1/2,1/2,z)(1/4)", "c6i", 128},
        {179, "C3 Rot. Diag (x,y,-z)", "c3r", 16},
        {206, "Mirrorplane (x,0,z)", "fmirr", 256},
        {207, "No Symmetry Found!", "NO", 0},
    };
    for (const Sample& s : samples) {
        // The order in a sample counts from 1, the array from 0: sample 53 reads
        // symElementRows[52], the eleventh c2z row, after 42 rows of earlier tags.
        const SymElementRow& row = symElementRows[s.order - 1];
        EXPECT_STREQ(row.text, s.text) << s.order;
        EXPECT_STREQ(row.tag, s.tag) << s.order;
        EXPECT_EQ(row.code, s.code) << s.order;
    }
}

TEST(fcsymElementList, EntriesFollowTheMasks)
{
    struct Case {
        const char* name;
        void (*set)(fcsym&);
        std::vector<std::string> texts;
        std::vector<std::string> tags;
        std::vector<int> codes;
    };
    const Case cases[] = {
        {"nothing found", [](fcsym&) {}, {"No Symmetry Found!"}, {"NO"}, {0}},
        {"2_1 along a at a third", [](fcsym& c) { c.c21xMask = 16384; }, {"C21 Rot. (x,1/2,0)(1/3)"}, {"c21x"},
         {16384}},
        {"twofold along c at 1/4, 3/8", [](fcsym& c) { c.c2zMask = 1024; }, {"C2 Rot. (1/4,3/8,z)"}, {"c2z"},
         {1024}},
        {"masks without a row", [](fcsym& c) { c.c41zMask = 1; c.c32Mask = 2; c.c3Mask = 6; c.c2DiagMask = 7; },
         {"No Symmetry Found!"}, {"NO"}, {0}},
        {"in the order of the list",
         [](fcsym& c) {
             // The masks are set out of table order on purpose; the expected entries follow the
             // table, so inv comes first and mirr last.
             c.mirrMask = 1;
             c.c6Mask = 1;
             c.fdGlideMask3 = 128;
             // Two bits in one mask give two entries, with codes 1 and 256.
             c.invMask = 1 | 256;
             // The code comes from the row and need not equal the mask bit: this 1 is listed with
             // code 2, and the 128 in fdGlideMask3 with code 1.
             c.c62Mask = 1;
         },
         {"Inversionszentrum (i 1/2,1/2,1/2)", "Inversionszentrum (i 1/4,1/4,1/2)", "Some Glidemirrorplane in between",
          "C6_2 Rot. (0,0,z)", "C6 Rot. (0,0,z)", "Mirrorplane (x,y,1/2)"},
         {"inv", "inv", "fdglide3", "c6r", "c6", "mirr"},
         {1, 256, 1, 2, 1, 1}},
    };
    for (const Case& c : cases) {
        fcsym cand;
        // A stale entry shows that Make_ElementList empties the list before filling it; otherwise
        // the count would be one too high.
        cand.texts.Add("left over");
        c.set(cand);
        cand.Make_ElementList();
        // The three counts are asserted because the loop below uses one index for all the lists
        // and must not run past a short one.
        ASSERT_EQ(cand.texts.GetCount(), c.texts.size()) << c.name;
        ASSERT_EQ(cand.tags.GetCount(), c.texts.size()) << c.name;
        ASSERT_EQ(cand.codes.GetCount(), c.texts.size()) << c.name;
        for (size_t i = 0; i < c.texts.size(); ++i) {
            EXPECT_EQ(cand.texts[i], c.texts[i]) << c.name;
            EXPECT_EQ(cand.tags[i], c.tags[i]) << c.name;
            EXPECT_EQ(cand.codes[i], c.codes[i]) << c.name;
        }
    }
}

TEST(fcsymElementList, EveryMaskBitAtOnceGivesEveryRowButTheLast)
{
    fcsym cand;
    // Rows share masks, so bits are gathered with OR. A row with bit 0 names no bit, and 1 makes
    // its mask non-zero. A row without a mask is skipped, as there is no member to set.
    for (const SymElementRow& row : symElementRows)
        if (row.mask) cand.*row.mask |= row.bit ? row.bit : 1;
    cand.Make_ElementList();
    // The row left out is "No Symmetry Found!", which appears only when no other row matches.
    EXPECT_EQ(cand.texts.GetCount(), size_t(SYM_ELEMENT_ROWS - 1));
    EXPECT_EQ(cand.tags.GetCount(), cand.texts.GetCount());
    EXPECT_EQ(cand.codes.GetCount(), cand.texts.GetCount());
    EXPECT_EQ(cand.texts.Last(), "Mirrorplane (x,0,z)");
}
