// A file's bytes mapped where they lie: pages let go behind a reader come back unchanged, pieces
// read from the file are the bytes of the view, only regular files are taken when that is asked
// for, and a file cut short under the mapping does not stop the process.
#include "base/kxTextBuffer.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <string>
#include <thread>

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

// Reading a piece gives the bytes of the view there, from a mapped file as from a copy; a piece
// reaching past the end is cut there.
TEST(kxTextBuffer, ReadGivesTheBytesOfTheView)
{
    TempDir dir;
    std::string text;
    for (int i = 0; i < 30000; ++i) text += std::to_string(i * 7) + (i % 9 ? " " : "\n");
    WriteFile(dir.file("f"), text);
    kxTextBuffer mapped, copy;
    std::string err;
    ASSERT_TRUE(mapped.Open(dir.file("f"), err)) << err;
    copy.Assign(text);
    const struct {
        size_t offset, n, got;
    } cases[] = {{0, 10, 10}, {4093, 9000, 9000}, {text.size() - 5, 100, 5}, {text.size(), 10, 0}, {text.size() + 7, 10, 0}};
    for (kxTextBuffer* buf : {&mapped, &copy}) {
        for (const auto& c : cases) {
            std::string piece(c.n, '#');
            ASSERT_EQ(buf->Read(c.offset, piece.data(), c.n), c.got) << c.offset;
            EXPECT_EQ(piece.substr(0, c.got), text.substr(std::min(c.offset, text.size()), c.got)) << c.offset;
        }
    }
}

// Another program cuts the file short while it is mapped (here a second thread): the pages it no
// longer covers read as zeros instead of stopping the process, and the buffer knows it changed.
TEST(kxTextBuffer, AFileCutShortWhileMappedReadsAsZeros)
{
    TempDir dir;
    std::string text;
    for (int i = 0; i < 100000; ++i) text += std::to_string(i) + "\n";  // about 590 kB
    WriteFile(dir.file("f"), text);
    kxTextBuffer buf;
    std::string err;
    ASSERT_TRUE(buf.Open(dir.file("f"), err, true)) << err;
    ASSERT_TRUE(buf.Mapped());
    EXPECT_FALSE(buf.Changed());
    const unsigned before = kxFileChangeCount();
    std::thread([&] { ASSERT_EQ(::truncate(dir.file("f").c_str(), 10), 0); }).join();

    const std::string_view view = buf.View();
    ASSERT_EQ(view.size(), text.size());
    size_t nonZero = 0;
    for (size_t i = 8192; i < view.size(); ++i) nonZero += view[i] != 0;
    EXPECT_EQ(nonZero, 0u);
    EXPECT_EQ(view.substr(0, 10), text.substr(0, 10));
    EXPECT_TRUE(buf.Changed());
    EXPECT_GT(kxFileChangeCount(), before);

    // Pieces read through the descriptor end where the file now ends.
    kxTextBuffer again;
    WriteFile(dir.file("g"), text);
    ASSERT_TRUE(again.Open(dir.file("g"), err, true)) << err;
    ASSERT_EQ(::truncate(dir.file("g").c_str(), 10), 0);
    char piece[64];
    EXPECT_EQ(again.Read(5000, piece, sizeof piece), 0u);
    EXPECT_TRUE(again.Changed());
}
