/*
 * Checks the built-in table of space-group relations as file text, as raw lines and as the number
 * lists the reader makes of it, then feeds the reader lines and files with irregular content. The
 * built-in tests get their file from PrefsFolder::Make and read it with ReadCrystRelations; the
 * first index of numbers is the space group, the second, 0 to 5, stands for the lines a) to f).
 * Relations are cross-checked within the table, subgroup lines against supergroup lines, and
 * against a reference list from the test data. The edited-file tests write small texts to a
 * temporary folder and also watch the messages shown.
 */
#include <gtest/gtest.h>

#include "preferences/CrystRelations.h"
#include "preferences/PrefsFixture.h"

#include "base/kxUi.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

TEST(CrystRelations, BuiltInFileLayout)
{
    PrefsFolder folder;
    folder.Make(4);
    const std::string text = ReadFile(folder.file("cryst_rel_pref"));
    const std::vector<std::string> lines = Lines(text);
    // 38 lines come before the blank at index 38, then 230 blocks of eight lines: header, six
    // relation lines, blank. The last block has no blank after it, so the count is 39 + 230 * 8 -
    // 1 = 1878.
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
        // Group 230 starts at index 39, 229 at 47 and 1 at 39 + 229 * 8 = 1871; the line f) of
        // group 1 is then 1877, the last of the file.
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
            // Taking n = 166: its line a) names 12, so line e) of 12 has to name 166. An edit to
            // line a) needs the matching edit to line e).
            const std::vector<int>& e = r.numbers[m][4];
            EXPECT_NE(std::find(e.begin(), e.end(), n), e.end()) << m << " lists not " << n;
        }
        // A set drops repeats, so equal sizes mean that line a) names no subgroup twice. Line f)
        // may repeat: group 62 carries 63 twice there.
        const std::set<int> once(r.numbers[n][0].begin(), r.numbers[n][0].end());
        EXPECT_EQ(once.size(), r.numbers[n][0].size()) << n;
    }
    EXPECT_EQ(emptySupergroups, 43);
    EXPECT_EQ(r.numbers[166][0], (std::vector<int>{155, 148, 160, 12}));
    // The text is 63,63,64,74,59(2a),55(2b),57(2c): order and repeats are kept, the cell changes
    // in parentheses are dropped.
    EXPECT_EQ(r.numbers[62][5], (std::vector<int>{63, 63, 64, 74, 59, 55, 57}));
    // Line d) of group 1 names 1 itself, yet the links leave the group out.
    EXPECT_EQ(r.Links(1), (std::set<int>{2, 3, 4, 5, 6, 7, 8, 9, 143, 144, 145, 146}));
}

// The blocks the file must carry exactly as written.
TEST(CrystRelations, BuiltInVerbatimBlocks)
{
    // Compared character for character with the built-in lines, so the transformations in
    // parentheses, which the number lists do not keep as text, are covered as well.
    const std::map<int, std::vector<std::string>> blocks = {
        {230, {"a)142,167,206,214,220;", "b);", "c);", "d)230(x3);", "e);", "f)223(2x);"}},
        {229, {"a)139,166,204,211,217;", "b)221,222,223,224;", "c);", "d)229(x3);", "e);", "f)221(2x);"}},
        {166, {"a)155,148,160,12;", "b)164;", "c)167(a=-a,b=-b,c=2c);", "d)166(a=-a,b=-b,c=2c),166(a=-2a,b=-2b);",
               "e)221,224,225,227,229;", "f)162(3a=2a+b,3b=-a+b,3c=c);"}},
        {146, {"a)1;", "b)143,144,145;", "c);", "d)146(a=-a,b=-b,c=2c),146(a=-2a,b=-2b);",
               "e)148,155,160,161,195,196,197,198,199;", "f)143(3a=2a+b,3b=-a+b,3c=c);"}},
        {123, {"a)89,83,99,111,115,47,65;", "b);",
               "c)124(c2),131(c2),132(c2),125(ab2),127(ab2),129(ab2),139(x2),140(x2);", "d)123(c2),123(ab2);",
               "e)221;", "f)139;"}},
        {62, {"a)19,14,11,31,33,26;", "b);", "c);", "d)62(a3),62(b3),62(c3);", "e);",
              "f)63,63,64,74,59(2a),55(2b),57(2c);"}},
        {3, {"a)1;", "b);", "c)4(b2),5(ab2),5(bc2),5(x2);", "d)3(b2),3(c=2c or a=2a or (a=a+c,c=-a+c));",
             "e)10,13,16,17,18,21,25,27,28,30,32,34,35,37,75,77,81,168,171,172;", "f)5,5,5;"}},
        {1, {"a);", "b);", "c);",
             "d)1(a=2a or b=2b or c=2c or (b=b+c,c=-b+c) or (a=a-c,c=a+c) or (a=a+b,b=-a+b) or (a=b+c,b=a+c,c=a+b));",
             "e)2,3,4,5,6,7,8,9,143,144,145,146;", "f);"}},
    };
    const std::vector<const char*>& lines = CrystRelationLines();
    for (const auto& [g, block] : blocks) {
        const size_t at = 39 + static_cast<size_t>(230 - g) * 8;
        ASSERT_EQ(std::string(lines[at]), "Nr. " + std::to_string(g));
        for (size_t k = 0; k < 6; ++k) EXPECT_EQ(std::string(lines[at + 1 + k]), block[k]) << g;
    }
}

// Lines b) to d) and f): klassengleiche and isomorphic subgroups, and the supergroups mirrored
// from them, checked against pymatgen's table of maximal subgroups (the generator writes it).
TEST(CrystRelations, BuiltInKlassengleicheLines)
{
    PrefsFolder folder;
    folder.Make(4);
    CrystRelations r;
    ASSERT_TRUE(ReadCrystRelations(folder.file("cryst_rel_pref"), &r));

    // Twenty-six stays below the length at which the reader gives up a line: ReadingEditedFiles
    // has 29 numbers kept and 30 leaving the line empty. A built-in line of that length would lose
    // its relations on reading.
    for (const char* line : CrystRelationLines()) EXPECT_LE(RelationLineNumbers(line).size(), 26u) << line;
    std::vector<int> emptyIsomorphic, emptySupergroups;
    for (int n = 1; n <= SPACE_GROUP_COUNT; ++n) {
        if (r.numbers[n][3].empty()) emptyIsomorphic.push_back(n);
        if (r.numbers[n][5].empty()) emptySupergroups.push_back(n);
        // m is a klassengleiche subgroup of n exactly when n is a klassengleiche supergroup of m.
        for (int k = 1; k <= 2; ++k)
            for (int m : r.numbers[n][k]) {
                const std::vector<int>& f = r.numbers[m][5];
                EXPECT_NE(std::find(f.begin(), f.end(), n), f.end()) << m << " lacks the supergroup " << n;
            }
        const std::vector<const char*>& lines = CrystRelationLines();
        // Offset 6 from the header is line f). The raw text is used because the number lists also
        // take digits after a comma inside parentheses: f)143(3a=2a+b,3b=-a+b,3c=c) reads as 143,
        // 3, 3, and those 3s are no supergroups.
        const std::string f = lines[39 + static_cast<size_t>(230 - n) * 8 + 6];
        // Entries of line f) are the numbers after the label or a comma outside parentheses.
        int depth = 0;
        // Starting behind the label keeps its closing parenthesis out of the depth, which would
        // otherwise run at -1 and match no comma between entries.
        for (size_t i = 2; i < f.size(); ++i) {
            depth += f[i] == '(' ? 1 : f[i] == ')' ? -1 : 0;
            if ((i == 2 || (f[i - 1] == ',' && depth == 0)) && isdigit(static_cast<unsigned char>(f[i]))) {
                const int m = std::stoi(f.substr(i));
                std::vector<int> sub = r.numbers[m][1];
                sub.insert(sub.end(), r.numbers[m][2].begin(), r.numbers[m][2].end());
                EXPECT_NE(std::find(sub.begin(), sub.end(), n), sub.end()) << m << " lacks the subgroup " << n;
            }
        }
    }
    EXPECT_EQ(emptyIsomorphic, std::vector<int>{102});
    EXPECT_EQ(emptySupergroups, (std::vector<int>{1, 2, 168, 174, 175, 177, 183, 191}));

    // pymatgen lists the isomorphic subgroups of small index too (the group itself is left out of
    // the reference); the file keeps those in line d).
    std::istringstream ref(ReadFile(TestData("prefs/maximal-subgroups-pymatgen.txt")));
    std::string line;
    int groups = 0;
    while (std::getline(ref, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        int n;
        char colon;
        words >> n >> colon;
        std::set<int> expected;
        for (int m; words >> m;) expected.insert(m);
        for (int m : r.numbers[n][3]) expected.erase(m);
        // Lines a) to c) as a set, so order and repeats do not matter: group 3 has 1 on line a),
        // nothing on b) and 4, 5, 5, 5 on c), which gives {1, 4, 5}.
        std::set<int> found;
        for (int k = 0; k < 3; ++k) found.insert(r.numbers[n][k].begin(), r.numbers[n][k].end());
        EXPECT_EQ(found, expected) << n;
        ++groups;
    }
    // Without this count a short or empty reference would pass, since the loop compares only the
    // groups it finds there.
    EXPECT_EQ(groups, SPACE_GROUP_COUNT);
}

// What the expected lists fix: an entry begins after the label or a comma, also a comma inside
// parentheses, and its leading digits count. Reading stops at the first semicolon or at the end of
// the text. Entries that do not start as a number are skipped, as are values outside 1 to 230, so
// 0,231,-5,+7 leaves just 7. Without a label nothing is read.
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

// Hand-edited files: what the reader keeps, and when it says it left something out.
TEST(CrystRelations, ReadingEditedFiles)
{
    std::string thirty = "a)", twentyNine = "a)";
    std::vector<int> first29;
    for (int i = 1; i <= 30; ++i) {
        thirty += std::to_string(i) + ",";
        if (i < 30) {
            twentyNine += std::to_string(i) + ",";
            first29.push_back(i);
        }
    }
    // told says whether one message is expected. Dropping a whole block or an overlong line is
    // told; skipping a symbol such as P3_121 or meeting the end of the file inside a block is
    // silent.
    const struct {
        const char* what;
        std::string text;
        int group, line;
        std::vector<int> numbers;
        bool told;
    } cases[] = {
        {"block of no group", "Nr. 999\na)5;\nb);\nc);\nd);\ne);\nf);\n\nNr. 5\na)1;\nb);\nc);\nd);\ne);\nf);\n",
         5, 0, {1}, true},
        {"thirty numbers", "Nr. 7\n" + thirty + ";\nb)3;\nc);\nd);\ne);\nf);\n", 7, 0, {}, true},
        {"the list after thirty", "Nr. 7\n" + thirty + ";\nb)3;\nc);\nd);\ne);\nf);\n", 7, 1, {3}, true},
        {"twenty-nine numbers", "Nr. 7\n" + twentyNine + ";\nb);\nc);\nd);\ne);\nf);\n", 7, 0, first29, false},
        {"symbol among numbers", "Nr. 152\na)5,P3_121,144;\nb);\nc);\nd);\ne);\nf);\n", 152, 0, {5, 144}, false},
        {"cut short", "Nr. 12\na)2;\nb)5", 12, 1, {5}, false},
        {"cut short, missing line", "Nr. 12\na)2;\nb)5", 12, 2, {}, false},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteFile(dir.file("rel"), c.text);
        kxScopedRecorder rec;
        CrystRelations r;
        // Success means that the file could be read; dropped content does not turn it into a
        // failure.
        ASSERT_TRUE(ReadCrystRelations(dir.file("rel"), &r)) << c.what;
        EXPECT_EQ(r.numbers[c.group][c.line], c.numbers) << c.what;
        EXPECT_EQ(rec.ui.Messages().size(), c.told ? 1u : 0u) << c.what;
    }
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
    kxScopedRecorder rec;  // the block of no group is said in a message
    CrystRelations r;
    ASSERT_TRUE(ReadCrystRelations(dir.file("rel"), &r));
    EXPECT_EQ(r.numbers[2][0], (std::vector<int>{1, 3}));
    // The second block of group 2 replaces the first one whole, even where its own lists are
    // empty: the 4 of c)4(b2) is gone.
    EXPECT_TRUE(r.numbers[2][2].empty());
    EXPECT_EQ(r.numbers[7][0], (std::vector<int>{3}));
    EXPECT_EQ(r.numbers[7][1], (std::vector<int>{6}));
    EXPECT_TRUE(r.numbers[5][0].empty());
    for (int k = 0; k < 6; ++k) EXPECT_TRUE(r.numbers[230][k].empty());
    EXPECT_TRUE(r.numbers[5][0].empty());
    EXPECT_EQ(r.Links(1), (std::set<int>{2}));  // group 1 has no lines of its own and still a link
    // Links also run backwards: 3 has no block here, but 2 and 7 name it on their lines a).
    EXPECT_EQ(r.Links(3), (std::set<int>{2, 7}));
    EXPECT_EQ(r.Links(6), (std::set<int>{7}));

    CrystRelations none;
    EXPECT_FALSE(ReadCrystRelations(dir.file("missing"), &none));
}
