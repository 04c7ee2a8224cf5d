// A file's bytes mapped where they lie: pages let go behind a reader come back unchanged, and only
// regular files are taken when that is asked for.
#include "base/kxTextBuffer.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

TEST(kxTextBuffer, ForgottenPagesReadTheSameAgain)
{
    TempDir dir;
    std::string text;
    for (int i = 0; i < 200000; ++i) text += std::to_string(i) + "\n";  // about 1.3 MB
    WriteFile(dir.file("f"), text);
    kxTextBuffer buf;
    std::string err;
    ASSERT_TRUE(buf.Open(dir.file("f"), err, true)) << err;
    EXPECT_TRUE(buf.Mapped());
    EXPECT_EQ(buf.View(), text);
    buf.Forget(text.size() / 2);
    EXPECT_EQ(buf.View(), text);
    buf.Forget(text.size() * 2);  // past the end: everything goes
    EXPECT_EQ(buf.View(), text);

    buf.Assign("abc");  // a copy is kept whole
    buf.Forget(2);
    EXPECT_EQ(buf.View(), "abc");
}

TEST(kxTextBuffer, FilesThatAreNotRegular)
{
    TempDir dir;
    WriteFile(dir.file("empty"), "");
    kxTextBuffer buf;
    std::string err;
    ASSERT_TRUE(buf.Open(dir.file("empty"), err, true));
    EXPECT_TRUE(buf.View().empty());
    EXPECT_FALSE(buf.Open(dir.file("missing"), err));
    EXPECT_NE(err.find("Could not open"), std::string::npos) << err;
    EXPECT_FALSE(buf.Open(dir.path(), err));  // a folder
    EXPECT_FALSE(buf.Open("/dev/zero", err, true));  // endless: refused when a file is wanted
    EXPECT_TRUE(buf.View().empty());
    ASSERT_TRUE(buf.Open("/dev/null", err));  // a device read to its end
    EXPECT_TRUE(buf.View().empty());
}
