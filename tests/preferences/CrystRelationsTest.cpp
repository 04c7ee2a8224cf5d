#include <gtest/gtest.h>

#include "preferences/CrystRelations.h"
#include "preferences/PrefsFixture.h"

#include <set>

TEST(CrystRelations, BuiltInFileLayout)
{
    PrefsFolder folder;
    folder.Make(4);
    const std::string text = ReadFile(folder.file("cryst_rel_pref"));
    const std::vector<std::string> lines = Lines(text);
    ASSERT_EQ(lines.size(), 1878u);
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(lines[0], "2x=(2a=a,2b=b,2c=c)");
    EXPECT_EQ(lines[37], "xx22=(a=2a+b,b=-a+b,c=3c)");
    EXPECT_EQ(lines[38], "");
    EXPECT_EQ(lines[39], "Nr. 230");
    EXPECT_EQ(lines[45], "f)223(2x);");
    EXPECT_EQ(lines[46], "");
    EXPECT_EQ(lines[47], "Nr. 229");
    EXPECT_EQ(lines.back(), "f);");
    EXPECT_EQ(Mode(folder.file("cryst_rel_pref")), 0600);
    for (const std::string& line : lines) EXPECT_LT(line.size(), 200u) << line;

    // Blocks 230 down to 1, each with its six labelled lines.
    const char* const labels[6] = {"a)", "b)", "c)", "d)", "e)", "f)"};
    for (int g = 230; g >= 1; --g) {
        const size_t at = 39 + static_cast<size_t>(230 - g) * 8;
        ASSERT_EQ(lines[at], "Nr. " + std::to_string(g));
        for (int k = 0; k < 6; ++k) {
            EXPECT_EQ(lines[at + 1 + k].substr(0, 2), labels[k]) << g;
            EXPECT_EQ(lines[at + 1 + k].back(), ';') << g;
        }
    }
}

TEST(CrystRelations, BuiltInSubgroupsAndSupergroupsMirrorEachOther)
{
    PrefsFolder folder;
    folder.Make(4);
    CrystRelations r;
    ASSERT_TRUE(ReadCrystRelations(folder.file("cryst_rel_pref"), &r));
    int emptySupergroups = 0;
    for (int n = 1; n <= SPACE_GROUP_COUNT; ++n) {
        EXPECT_EQ(r.numbers[n][0].empty(), n == 1) << n;  // every group but P1 has t-subgroups
        if (r.numbers[n][4].empty()) ++emptySupergroups;
        for (int m : r.numbers[n][0]) {
            const std::vector<int>& e = r.numbers[m][4];
            EXPECT_NE(std::find(e.begin(), e.end(), n), e.end()) << m << " lists not " << n;
        }
        const std::set<int> once(r.numbers[n][0].begin(), r.numbers[n][0].end());
        EXPECT_EQ(once.size(), r.numbers[n][0].size()) << n;
    }
    EXPECT_EQ(emptySupergroups, 43);
    EXPECT_EQ(r.numbers[166][0], (std::vector<int>{155, 148, 160, 12}));
    EXPECT_EQ(r.numbers[62][5], (std::vector<int>{63, 63, 64, 74, 59, 55, 57}));
    EXPECT_EQ(r.Links(1), (std::set<int>{2, 3, 4, 5, 6, 7, 8, 9, 143, 144, 145, 146}));
}

TEST(CrystRelations, NumbersOfOneLine)
{
    const struct {
        const char* line;
        std::vector<int> numbers;
    } cases[] = {
        {"c)4(b2),5(ab2),5(bc2),5(x2);", {4, 5, 5, 5}},
        {"d)3(b2),3(c=2c or a=2a or (a=a+c,c=-a+c));", {3, 3}},
        {"e);", {}},
        {"a) 142, 167 ,206;", {142, 167, 206}},
        {"a)142,167,206", {142, 167, 206}},
        {"a);142,167;", {}},
        {"a)142,P2_1/c,167;", {142, 167}},
        {"f)143(3a=2a+b,3b=-a+b,3c=c);", {143, 3, 3}},
        {"a)0,231,-5,+7,99999999999999999999,12;", {7, 12}},
        {"no label 1,2,3", {}},
        {"a),,,5,,;", {5}},
    };
    for (const auto& c : cases) EXPECT_EQ(RelationLineNumbers(c.line), c.numbers) << c.line;
}

TEST(CrystRelations, ReadingBlocks)
{
    TempDir dir;
    WriteFile(dir.file("rel"),
              "code=(a=2a)\n\n"
              "Nr. 2\na)1;\nb);\nc)4(b2);\nd)2(x2);\ne)10;\nf);\n\n"
              "Nr. 999\na)5;\nb);\nc);\nd);\ne);\nf);\n\n"   // names no group: passed over
              "Nr. 7\na)3;\nb)Nr. 5,6;\nc);\nd);\ne);\nf);\n\n" // "Nr." inside a block is a relation line
              "Nr. 2\na)1,3;\nb);\nc);\nd);\ne);\nf);\n\n"     // replaces the first block of 2
              "Nr. 230");                                      // header as the last line
    CrystRelations r;
    ASSERT_TRUE(ReadCrystRelations(dir.file("rel"), &r));
    EXPECT_EQ(r.numbers[2][0], (std::vector<int>{1, 3}));
    EXPECT_TRUE(r.numbers[2][2].empty());
    EXPECT_EQ(r.numbers[7][0], (std::vector<int>{3}));
    EXPECT_EQ(r.numbers[7][1], (std::vector<int>{6}));
    EXPECT_TRUE(r.numbers[5][0].empty());
    for (int k = 0; k < 6; ++k) EXPECT_TRUE(r.numbers[230][k].empty());
    EXPECT_TRUE(r.numbers[5][0].empty());
    EXPECT_EQ(r.Links(1), (std::set<int>{2}));  // group 1 has no lines of its own and still a link
    EXPECT_EQ(r.Links(3), (std::set<int>{2, 7}));
    EXPECT_EQ(r.Links(6), (std::set<int>{7}));

    CrystRelations none;
    EXPECT_FALSE(ReadCrystRelations(dir.file("missing"), &none));
}
