/*
 * Checks how script and template files are read into lines and flags, and how opened scripts
 * collect in the core. Each test writes small files into its own TempDir, reads them back through
 * kxReadScript, kxScriptOpen or kxReadTemplate, and compares the stored lines as standard strings.
 * The two readers treat the first line and an empty file differently, so their expectations are
 * not interchangeable.
 */
#include <gtest/gtest.h>

#include "document/kxCore.h"
#include "script/ScriptFiles.h"
#include "support/TestSupport.h"

#include <string>

namespace {

std::vector<std::string> ScriptFilesLines(const wxArrayString& lines)
{
    std::vector<std::string> out;
    for (const wxString& l : lines) out.push_back(l.ToStdString());
    return out;
}

}  // namespace

TEST(ScriptFiles, LinesAsWrittenThenOneEmptyLine)
{
    TempDir dir;
    const std::string longest(199, 'x');
    // The texts end in a newline, and that newline yields the last, empty entry expected below.
    // The lines of 199 and 200 characters must both come back uncut.
    WriteFile(dir.file("lf.script"), "Set  Zoom\t1.5\n" + longest + "\n" + std::string(200, 'y') + "\nprint\n");
    WriteFile(dir.file("crlf.script"), "Set  Zoom\t1.5\r\n" + longest + "\r\n" + std::string(200, 'y') + "\r\nprint\r\n");
    for (const char* name : {"lf.script", "crlf.script"}) {
        _ScriptAr s;
        // Starts as true so that the false expected below must have been written by the reader.
        bool quit = true;
        ASSERT_TRUE(kxReadScript(dir.file(name), s, &quit)) << name;
        EXPECT_FALSE(quit);
        EXPECT_EQ(ScriptFilesLines(s.lines),
                  (std::vector<std::string>{"Set  Zoom\t1.5", longest, std::string(200, 'y'), "print", ""}))
            << name;
        EXPECT_EQ(s.file.GetFullPath(), wxString(dir.file(name)));
    }
}

TEST(ScriptFiles, QuitAnywhereInALine)
{
    TempDir dir;
    struct Row {
        const char* text;
        bool quit;
    };
    const Row rows[] = {
        {"quit\n", true}, {"title: how to quit nicely\n", true}, {"set zoom 1 2 3 4\nquitting\n", true},
        {"QUIT\n", false}, {"qu it\n", false}, {"", false},
    };
    for (const Row& r : rows) {
        WriteFile(dir.file("s"), r.text);
        _ScriptAr s;
        // Starts as the opposite of the expected answer, so a reader that leaves it alone fails on
        // each row. The search is for the lowercase letters in one piece: "quitting" counts,
        // "QUIT" and "qu it" do not. An empty file still reads successfully.
        bool quit = !r.quit;
        ASSERT_TRUE(kxReadScript(dir.file("s"), s, &quit));
        EXPECT_EQ(quit, r.quit) << r.text;
    }
}

TEST(ScriptFiles, LoadingAppendsAndNeverReplaces)
{
    TempDir dir;
    kxCore core;
    WriteFile(dir.file("q.script"), "set zoom 2 0 0 0\nquit\nshow numbers true\n");
    WriteFile(dir.file("empty.script"), "");
    EXPECT_TRUE(kxScriptOpen(&core, dir.file("q.script"), true));  // only checked
    EXPECT_TRUE(core.scripts.empty());
    EXPECT_TRUE(kxScriptOpen(&core, dir.file("q.script"), false));
    EXPECT_TRUE(kxScriptOpen(&core, dir.file("q.script"), false));  // twice is twice
    EXPECT_FALSE(kxScriptOpen(&core, dir.file("empty.script"), false));
    EXPECT_FALSE(kxScriptOpen(&core, dir.file("none.script"), false));
    EXPECT_FALSE(kxScriptOpen(&core, dir.path(), false));  // a folder
    // Two entries come from q.script. The three opens that returned false leave one more entry
    // between them, and it has no lines, so a false result does not mean that the list is
    // unchanged.
    ASSERT_EQ(core.scripts.size(), 3u);
    EXPECT_EQ(core.scripts[0]->lines.size(), 4u);
    EXPECT_TRUE(core.scripts[2]->lines.empty());
}

TEST(TemplateFiles, TitleLinesAndNeeds)
{
    TempDir dir;
    struct Row {
        std::string text;
        std::vector<std::string> lines;
        const char* needs;  // crystal, molecule, box: the letter or "-"
    };
    // The title is not among the lines. A line containing "i(" is cut before its first "(", so
    // "i(cm)" is stored as "i" and gives "cm-", while "m(a)" stays whole. Letters add up over
    // several lines, and a missing ")" is accepted. When no known lowercase letter is found, all
    // three needs are set, as for "i()" and "i(CM)".
    const Row rows[] = {
        {"Only a title\n", {""}, "cms"},
        {"Four\nm(a)\ni(cm)\na(l)_)a(xyz)\n", {"m(a)", "i", "a(l)_)a(xyz)", ""}, "cm-"},
        {"Capitals\ni(CM)\n", {"i", ""}, "cms"},
        {"Crystal or box\ni(sc)\n", {"i", ""}, "c-s"},
        {"Added up\ni(c)\ni(m\n", {"i", "i", ""}, "cm-"},
        {"Empty needs\ni()\n", {"i", ""}, "cms"},
        {"Atom line\na(x)s(i(c))\n", {"a", ""}, "cms"},  // the letters follow the line's first "("
        {"Long\n" + std::string(200, 'a') + "\n", {std::string(200, 'a'), ""}, "cms"},
        {"Long needs\n" + std::string(300, ' ') + "i(c)\n", {std::string(300, ' ') + "i", ""}, "c--"},
        {"No end", {""}, "cms"},
    };
    for (const Row& r : rows) {
        WriteFile(dir.file("t.gom"), r.text);
        _GomAr g;
        ASSERT_TRUE(kxReadTemplate(dir.file("t.gom"), g)) << r.text;
        EXPECT_EQ(ScriptFilesLines(g.lines), r.lines) << r.text;
        const std::string needs = std::string(g.needCrystal ? "c" : "-") + (g.needMolecule ? "m" : "-") +
                                  (g.needBox ? "s" : "-");
        EXPECT_EQ(needs, r.needs) << r.text;
        // A template keeps just the file name, whereas a script keeps the full path.
        EXPECT_EQ(g.file.GetFullPath(), "t.gom");
    }
    WriteFile(dir.file("first.gom"), "Title line\nx\n");
    _GomAr g;
    ASSERT_TRUE(kxReadTemplate(dir.file("first.gom"), g));
    EXPECT_EQ(g.title, "Title line");

    WriteFile(dir.file("empty.gom"), "");
    // Unlike kxReadScript, the template reader refuses an empty file. The filled g is passed in
    // again to show that a failed read keeps its old title.
    EXPECT_FALSE(kxReadTemplate(dir.file("empty.gom"), g));
    EXPECT_FALSE(kxReadTemplate(dir.file("missing.gom"), g));
    EXPECT_EQ(g.title, "Title line");  // untouched
}
