#include <gtest/gtest.h>

#include "script/ScriptFiles.h"
#include "support/TestSupport.h"

#include <string>

TEST(ScriptFiles, QuitIsFoundAndLongLinesAreEmpty)
{
    TempDir dir;
    WriteFile(dir.file("a.script"), "rotate 10\n" + std::string(250, 'x') + "\r\n  quit  \n");
    _ScriptAr s;
    bool quit = false;
    ASSERT_TRUE(kxReadScript(dir.file("a.script"), s, &quit));
    EXPECT_TRUE(quit);
    ASSERT_EQ(s.lines.size(), 3u);
    EXPECT_EQ(s.lines[0], "rotate 10");
    EXPECT_TRUE(s.lines[1].empty());

    WriteFile(dir.file("b.script"), "# quit later\nquitting\n");
    ASSERT_TRUE(kxReadScript(dir.file("b.script"), s, &quit));
    EXPECT_FALSE(quit);
}

TEST(ScriptFiles, MissingOrBinaryFiles)
{
    TempDir dir;
    _ScriptAr s;
    bool quit = true;
    EXPECT_FALSE(kxReadScript(dir.file("none"), s, &quit));
    EXPECT_FALSE(kxReadScript(dir.path(), s, &quit));  // a folder
    WriteFile(dir.file("bin"), std::string("\x00\xff\xfe\nquit\n", 9));
    ASSERT_TRUE(kxReadScript(dir.file("bin"), s, &quit));
    EXPECT_TRUE(quit);
}

TEST(ScriptFiles, TemplateTitleAndKinds)
{
    TempDir dir;
    WriteFile(dir.file("all.gom"), "Atoms only\nline\n");
    _GomAr g;
    ASSERT_TRUE(kxReadTemplate(dir.file("all.gom"), g));
    EXPECT_EQ(g.title, "Atoms only");
    EXPECT_TRUE(g.crystal && g.molecule && g.box);

    WriteFile(dir.file("c.gom"), "Cell\ni(c)\n%a\n");
    _GomAr c;
    ASSERT_TRUE(kxReadTemplate(dir.file("c.gom"), c));
    EXPECT_TRUE(c.crystal);
    EXPECT_FALSE(c.molecule);
    EXPECT_FALSE(c.box);

    WriteFile(dir.file("empty.gom"), "");
    _GomAr e;
    EXPECT_FALSE(kxReadTemplate(dir.file("empty.gom"), e));
}
