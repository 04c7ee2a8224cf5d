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
#include <vector>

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

// The scan for binary bytes is fed a file a piece at a time: what it decides is the same wherever
// the pieces end. An escape followed by "[" is a colour code's, a character of its line, also
// when the escape ends one piece and the "[" begins the next; a lone escape is a control byte,
// also at the end of a piece or of the text. Each text is fed whole, cut in two at every byte,
// and a byte at a time.
TEST(kxBinaryScan, TheDecisionIsTheSameWhereverThePiecesEnd)
{
    const struct {
        std::string text;
        bool binary;  // two control bytes in a line, or a NUL
        unsigned byte;
        uint64_t at;
        bool control;  // a line held one stray control byte
    } rows[] = {
        {"title \a \x1b[31mred\x1b[0m\nnext\n", false, 0, 0, true},
        {"title \x1b[31mred\x1b[0m\nnext\n", false, 0, 0, false},
        {"title \a \x1bxred\n", true, 7, 6, true},
        {"title \x1b \a\n", true, 0x1B, 6, true},
        {"\x1b\x1b[1m\n", false, 0, 0, true},
        {"a\x1b\n\a\n", false, 0, 0, true},
        {"a\a\x1b\nb\n", true, 7, 1, true},
        {"a\a\x1b", true, 7, 1, true},
        {"a\a\x1b[", false, 0, 0, true},
        {"a\x1b", false, 0, 0, true},
        {std::string("a\x1b\0b", 4), true, 0, 2, true},
        {"a\x1b\r\x1b[m\a\n", false, 0, 0, true},
    };
    for (const auto& row : rows) {
        const std::string& t = row.text;
        // Pieces: the whole, every cut in two, and a byte each.
        std::vector<std::vector<size_t>> cuts = {{}};
        for (size_t c = 1; c < t.size(); ++c) cuts.push_back({c});
        std::vector<size_t> bytes;
        for (size_t c = 1; c < t.size(); ++c) bytes.push_back(c);
        cuts.push_back(bytes);
        for (const std::vector<size_t>& cut : cuts) {
            SCOPED_TRACE(::testing::PrintToString(t) + " cut at " + ::testing::PrintToString(cut));
            kxBinaryScan scan;
            unsigned byte = 0;
            uint64_t at = 0;
            bool binary = false;
            size_t from = 0;
            for (size_t k = 0; k <= cut.size() && !binary; ++k) {
                const size_t to = k < cut.size() ? cut[k] : t.size();
                binary = scan.Feed(t.data() + from, to - from, from, t.size(), &byte, &at);
                from = to;
            }
            EXPECT_EQ(binary, row.binary);
            if (row.binary) {
                EXPECT_EQ(byte, row.byte);
                EXPECT_EQ(at, row.at);
            } else {
                EXPECT_EQ(scan.SawControl(), row.control);
            }
        }
    }
}

// A file saved as UTF-16 or UTF-32 with a byte-order mark is held as the UTF-8 of its characters
// (a letter beyond ASCII and one beyond the first plane among them), so that a reader that walks
// the text itself reads it as the file of one byte a letter. Binary bytes among its characters are
// judged as in any text, where they stand in the file: a killed job's zeros after two whole lines
// end the text after them (named by the line and the byte of the file they begin at) when the text
// before binary bytes is kept, and refuse the file otherwise; a NUL among the characters of the
// first line refuses it.
TEST(kxTextBuffer, TextWithAWideByteOrderMarkIsReadAsItsCharacters)
{
    const std::string text = "Na2 \xC3\x85 \xF0\x9D\x9B\xBC\n1.0 2.0 3.0\n";
    // The characters of `text`, one unit each (two units for the one beyond the first plane).
    const std::vector<uint32_t> units16 = {'N', 'a', '2', ' ', 0xC5, ' ', 0xD835, 0xDEFC, '\n',
                                           '1', '.', '0', ' ', '2', '.', '0', ' ', '3', '.', '0', '\n'};
    const std::vector<uint32_t> units32 = {'N', 'a', '2', ' ', 0xC5, ' ', 0x1D6FC, '\n',
                                           '1', '.', '0', ' ', '2', '.', '0', ' ', '3', '.', '0', '\n'};
    auto encode = [](const std::vector<uint32_t>& units, int width, bool big) {
        std::string out;
        for (uint32_t u : units)
            for (int k = 0; k < width; ++k) out += char(u >> (8 * (big ? width - 1 - k : k)) & 0xFF);
        return out;
    };
    const struct {
        const char* what;
        int width;
        bool big;
    } marks[] = {{"UTF-16 little-endian", 2, false},
                 {"UTF-16 big-endian", 2, true},
                 {"UTF-32 little-endian", 4, false},
                 {"UTF-32 big-endian", 4, true}};
    TempDir dir;
    for (const auto& m : marks) {
        SCOPED_TRACE(m.what);
        const std::vector<uint32_t>& units = m.width == 2 ? units16 : units32;
        const std::string mark = encode({0xFEFF}, m.width, m.big);
        const std::string file = mark + encode(units, m.width, m.big);
        WriteFile(dir.file("wide"), file);
        kxTextBuffer buf;
        std::string err;
        ASSERT_TRUE(buf.Open(dir.file("wide"), err)) << err;
        EXPECT_EQ(buf.View(), text);
        EXPECT_TRUE(buf.StopReason().empty());

        // Zeros after the text: the byte they begin at is the file's.
        WriteFile(dir.file("wide"), file + std::string(8192, '\0'));
        ASSERT_TRUE(buf.Open(dir.file("wide"), err, false, false, true)) << err;
        EXPECT_EQ(buf.View(), text);
        EXPECT_EQ(buf.StopReason(), "line 3: the file holds binary zeros from byte " + std::to_string(file.size()) + " on");
        EXPECT_TRUE(buf.StopAtZeros());
        EXPECT_FALSE(buf.Open(dir.file("wide"), err));
        EXPECT_TRUE(buf.ContentRefused());
        EXPECT_EQ(err, "the file holds binary zeros from byte " + std::to_string(file.size()) + " on: it is no text file");

        // A NUL in the first line: no line of text before it.
        std::vector<uint32_t> early = units;
        early[1] = 0;
        WriteFile(dir.file("wide"), mark + encode(early, m.width, m.big));
        EXPECT_FALSE(buf.Open(dir.file("wide"), err, false, false, true));
        EXPECT_EQ(err, kxBinaryContentText(0, mark.size() + size_t(m.width)));
    }
}
