#include <gtest/gtest.h>

#include <langinfo.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "base/kxTextBuffer.h"
#include "base/kxUi.h"
#include "model/block_file.h"
#include "support/TestSupport.h"

namespace {

// One getline: its result and the buffer text.
struct BlockFileRead {
    bool ok;
    std::string text;
    bool operator==(const BlockFileRead& o) const { return ok == o.ok && text == o.text; }
};

std::ostream& operator<<(std::ostream& os, const BlockFileRead& r) { return os << (r.ok ? "true:" : "false:") << '"' << r.text << '"'; }

// A buffer of exactly `size` bytes on the heap, so that AddressSanitizer sees any write past it.
struct Buffer {
    explicit Buffer(unsigned size) : bytes(size, 'X') {}
    void Attach(block_file& f) { f.SetLine(static_cast<unsigned>(bytes.size()), bytes.data()); }
    BlockFileRead Next(block_file& f) { return BlockFileRead{f.getline(), std::string(bytes.data())}; }
    std::vector<char> bytes;
};

std::vector<BlockFileRead> ReadAll(block_file& f, unsigned size = 200)
{
    Buffer buf(size);
    buf.Attach(f);
    std::vector<BlockFileRead> out;
    for (int i = 0; i < 1000; ++i) {
        out.push_back(buf.Next(f));
        if (!out.back().ok) break;
    }
    return out;
}

bool LocaleIsUtf8() { return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0; }

wxArrayString Entries(std::initializer_list<const char*> items)
{
    wxArrayString a;
    for (const char* s : items) a.Add(wxString::FromUTF8(s));
    return a;
}

}  // namespace

TEST(block_file, FileModeDeliversOneEmptyLineAfterTheLast)
{
    const std::vector<BlockFileRead> expected = {{true, "a"}, {true, "b"}, {true, ""}, {false, ""}};
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"line feeds", "a\nb\n"},
        {"no final line end", "a\nb"},
        {"CR LF", "a\r\nb\r\n"},
        {"lone CR", "a\rb\r"},
        {"UTF-8 mark", "\xEF\xBB\xBF" "a\nb\n"},
        {"UTF-16LE", std::string("\xFF\xFE" "a\0\n\0b\0\n\0", 10)},
        {"UTF-16BE", std::string("\xFE\xFF\0a\0\n\0b\0\n", 10)},
        {"UTF-32LE", std::string("\xFF\xFE\0\0" "a\0\0\0\n\0\0\0b\0\0\0\n\0\0\0", 20)},
    };
    TempDir dir;
    for (const auto& c : cases) {
        WriteFile(dir.file("f"), c.bytes);
        block_file f;
        ASSERT_TRUE(f.ropen(dir.file("f"))) << c.what;
        Buffer buf(200);
        buf.Attach(f);
        std::vector<BlockFileRead> got;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(f.eof(), i == 3) << c.what << " before read " << i;
            got.push_back(buf.Next(f));
        }
        EXPECT_EQ(got, expected) << c.what;
        EXPECT_EQ(buf.Next(f), (BlockFileRead{false, ""})) << c.what;  // and again
        EXPECT_EQ(f.GetPath(), dir.file("f"));
        EXPECT_EQ(f.GetLineCount(), 2u);
    }
}

TEST(block_file, FilesThatCannotBeReadAndEmptyFiles)
{
    TempDir dir;
    WriteFile(dir.file("empty"), "");
    block_file f;
    EXPECT_TRUE(f.eof());
    EXPECT_EQ(ReadAll(f), (std::vector<BlockFileRead>{{false, ""}}));  // closed
    ASSERT_TRUE(f.ropen(dir.file("empty")));
    EXPECT_TRUE(f.eof());
    EXPECT_EQ(ReadAll(f), (std::vector<BlockFileRead>{{false, ""}}));

    EXPECT_FALSE(f.ropen(dir.file("missing")));
    EXPECT_FALSE(f.ropen(dir.path()));       // a folder
    EXPECT_FALSE(f.ropen("/dev/zero"));      // endless device: refused, not read for ever
    EXPECT_FALSE(f.ropen(""));
    EXPECT_EQ(f.GetPath(), dir.file("empty"));  // a failed open changes nothing

    block_file noBuffer;
    WriteFile(dir.file("one"), "x\n");
    ASSERT_TRUE(noBuffer.ropen(dir.file("one")));
    EXPECT_FALSE(noBuffer.getline());
    EXPECT_FALSE(noBuffer.re_getline());
    char none[1];
    noBuffer.SetLine(0, none);  // a buffer of no bytes cannot take even the terminating NUL
    EXPECT_FALSE(noBuffer.getline());
}

TEST(block_file, MemoryModeHasNoExtraLineAndCutsLongLines)
{
    const std::string longLine(250, 'q');
    const struct {
        const char* what;
        wxArrayString entries;
        std::vector<BlockFileRead> expected;
    } cases[] = {
        {"line feeds", Entries({"a\n", "b\n"}), {{true, "a"}, {true, "b"}, {false, ""}}},
        {"no line ends", Entries({"first", "second"}), {{true, "first"}, {true, "second"}, {false, ""}}},
        {"CR LF keeps the CR", Entries({"x\r\n", "y\r"}), {{true, "x\r"}, {true, "y"}, {false, ""}}},
        {"tabs become blanks", Entries({"1\t2 \n"}), {{true, "1 2 "}, {false, ""}}},
        {"long line cut", Entries({longLine.c_str()}), {{true, std::string(199, 'q')}, {false, ""}}},
        {"empty entry", Entries({"", "z"}), {{true, ""}, {true, "z"}, {false, ""}}},
        {"not one byte", Entries({"\xE2\x82\xAC" "5"}), {{true, "?5"}, {false, ""}}},
    };
    for (const auto& c : cases) {
        block_file byValue(c.entries);
        block_file byPointer(&c.entries);
        EXPECT_EQ(ReadAll(byValue), c.expected) << c.what;
        EXPECT_EQ(ReadAll(byPointer), c.expected) << c.what;
        EXPECT_TRUE(byValue.eof());
    }

    wxArrayString two = Entries({"a\n", "b\n"});
    block_file f(&two);
    EXPECT_EQ(two[0], "a\n");  // the caller's array is left alone
    EXPECT_TRUE(f.ropen("/does/not/matter"));
    Buffer buf(200);
    buf.Attach(f);
    EXPECT_EQ(buf.Next(f).text, "a");
    EXPECT_FALSE(f.eof());
    EXPECT_EQ(buf.Next(f).text, "b");
    EXPECT_TRUE(f.eof());  // right after the last line
    EXPECT_TRUE(f.re_getline());
    EXPECT_STREQ(buf.bytes.data(), "b");
    wxArrayString last;
    f.GetLast20(&last);
    EXPECT_EQ(last, Entries({"b"}));
    f.seekg();
    EXPECT_EQ(buf.Next(f).text, "a");
    EXPECT_EQ(f.GetCurrentLine(), 1u);
}

// kxWholeLine takes a line that did not fit again, whole, into the grown buffer, whichever mode the
// reader is in: a line of any length reaches a reader that asks for whole lines, the lines after
// it too, and the last line's tab and blanks as getline gives them.
TEST(block_file, WholeLinesOfAnyLengthInBothModes)
{
    TempDir dir;
    const std::string lines[] = {"short", std::string(199, 'a'), std::string(250, 'b') + " 1.5", "c\td", std::string(70000, 'e'), "end"};
    std::string text;
    wxArrayString entries;
    for (const std::string& l : lines) {
        text += l + "\n";
        entries.Add(wxString::FromUTF8(l + "\n"));
    }
    WriteFile(dir.file("long"), text);
    for (bool memory : {false, true}) {
        SCOPED_TRACE(memory ? "memory mode" : "file mode");
        block_file byFile;
        block_file inMemory(entries);
        block_file& f = memory ? inMemory : byFile;
        if (!memory) ASSERT_TRUE(f.ropen(dir.file("long")));
        std::vector<char> buffer(200, 'X');
        f.SetLine(unsigned(buffer.size()), buffer.data());
        for (const std::string& l : lines) {
            ASSERT_TRUE(f.getline());
            kxWholeLine(f, buffer);
            // Memory mode gives tabs as blanks.
            std::string want = l;
            if (memory) std::replace(want.begin(), want.end(), '\t', ' ');
            EXPECT_EQ(std::string(buffer.data()), want);
            EXPECT_GT(buffer.size(), l.size());
        }
    }
}

TEST(block_file, FileLineThatDoesNotFitLeavesTheBufferEmpty)
{
    TempDir dir;
    const std::string fits(199, 'f'), tooLong(200, 't'), tabs = "a\tb";
    WriteFile(dir.file("f"), fits + "\n" + tooLong + "\n" + tabs + "\n");
    block_file f;
    ASSERT_TRUE(f.ropen(dir.file("f")));
    Buffer buf(200);
    buf.Attach(f);
    EXPECT_EQ(buf.Next(f), (BlockFileRead{true, fits}));
    EXPECT_EQ(buf.Next(f), (BlockFileRead{true, ""}));
    EXPECT_TRUE(f.re_getline());
    EXPECT_STREQ(buf.bytes.data(), "");
    Buffer big(1000);  // the whole line was kept
    big.Attach(f);
    EXPECT_TRUE(f.re_getline());
    EXPECT_EQ(std::string(big.bytes.data()), tooLong);
    EXPECT_EQ(big.Next(f), (BlockFileRead{true, tabs}));  // tabs stay in file mode
}

TEST(block_file, HugeLinesAndBinaryFilesEndWithoutOverrun)
{
    TempDir dir;
    // One line of 20 MB.
    WriteFile(dir.file("huge"), std::string(20u << 20, '7'));
    block_file huge;
    ASSERT_TRUE(huge.ropen(dir.file("huge")));
    EXPECT_EQ(ReadAll(huge), (std::vector<BlockFileRead>{{true, ""}, {true, ""}, {false, ""}}));
    wxArrayString last;
    huge.GetLast20(&last);
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].length(), 4096u);  // the report keeps a readable piece

    // Random bytes: NULs, lone CRs, broken UTF-8. Raw, and behind a UTF-16 mark (read as the
    // characters they make), they are refused as the file is opened. Kept before them, the text
    // of a line ends before the first line that holds binary bytes, which no text holds.
    std::mt19937 gen(4);
    std::string bytes(1u << 20, '\0');
    for (char& b : bytes) b = static_cast<char>(gen());
    WriteFile(dir.file("binary"), bytes);
    block_file bin;
    EXPECT_FALSE(bin.ropen(dir.file("binary")));
    EXPECT_NE(bin.OpenError().find("the file holds binary content (byte 0x"), wxString::npos);
    bytes.replace(0, 2, "\xff\xfe");
    WriteFile(dir.file("binary"), bytes);
    EXPECT_FALSE(bin.ropen(dir.file("binary")));
    EXPECT_NE(bin.OpenError().find("the file holds binary content (byte 0x"), wxString::npos);
    const std::string line = "\xff\xfe" + std::string("t\0e\0x\0t\0\n\0", 10);
    WriteFile(dir.file("binary"), line + bytes.substr(2));
    bin.KeepTextBeforeBinary();
    ASSERT_TRUE(bin.ropen(dir.file("binary")));
    Buffer small(16);
    small.Attach(bin);
    size_t reads = 0;
    while (bin.getline()) {
        ASSERT_LT(std::strlen(small.bytes.data()), 16u);
        if (reads++ == 0) EXPECT_STREQ(small.bytes.data(), "text");
        ASSERT_LT(reads, bytes.size() + 2);
    }
    EXPECT_TRUE(bin.eof());
    EXPECT_EQ(bin.GetLineCount(), 1u);
    EXPECT_NE(bin.BinaryContent().find("line 2: the file holds binary "), std::string::npos);
}

TEST(block_file, NonAsciiTextInTheLocalesEncoding)
{
    TempDir dir;
    const std::string utf8 = "\xC3\x85ngstr\xC3\xB6m";                 // valid UTF-8
    const std::string latin1 = "\xC5ngstr\xF6m";                          // not UTF-8: ISO-8859-1
    const std::string expected = LocaleIsUtf8() ? utf8 : "?ngstr?m";
    for (const std::string& bytes : {utf8, latin1}) {
        WriteFile(dir.file("f"), bytes + "\nnext\n");
        block_file f;
        ASSERT_TRUE(f.ropen(dir.file("f")));
        Buffer buf(200);
        buf.Attach(f);
        EXPECT_EQ(buf.Next(f), (BlockFileRead{true, expected}));
        buf.Next(f);
        wxArrayString last;
        f.GetLast20(&last);
        ASSERT_EQ(last.size(), 1u);
        EXPECT_EQ(last[0], wxString::FromUTF8(utf8.c_str()));
    }
}

// Each line that holds bytes beyond ASCII is judged alone as it is read: a file of UTF-8 lines
// with one ISO-8859-1 line among them (text pasted from elsewhere) reads each line as it is meant.
TEST(block_file, EachLineIsJudgedAloneAsItIsRead)
{
    TempDir dir;
    WriteFile(dir.file("f"), "\xC3\x85ngstr\xC3\xB6m\n\xC5ngstr\xF6m\n1.0\xC2\xA0" "2.0\n");
    block_file f;
    ASSERT_TRUE(f.ropen(dir.file("f")));
    Buffer buf(200);
    buf.Attach(f);
    const std::string expected = LocaleIsUtf8() ? "\xC3\x85ngstr\xC3\xB6m" : "?ngstr?m";
    EXPECT_EQ(buf.Next(f), (BlockFileRead{true, expected}));
    EXPECT_EQ(buf.Next(f), (BlockFileRead{true, expected}));
    EXPECT_EQ(buf.Next(f), (BlockFileRead{true, "1.0 2.0"}));  // a no-break space is a blank
}

// A mapped text's Unicode blanks are cleaned where they stand, in the lines that hold them: each
// becomes one space and its line keeps its length (spaces at its end), every other byte keeps its
// place, pieces read from the file give the cleaned bytes too, and the file is not written.
TEST(block_file, UnicodeBlanksOfAMappedTextAreCleanedInTheirLines)
{
    TempDir dir;
    std::string text = "Si64\xC2\xA0" "density\n";
    for (int i = 0; i < 100000; ++i) text += std::to_string(i) + " 1.5 2.5\n";  // about 1.3 MB
    const size_t deep = text.size();
    text += "7\xE3\x80\x80" "8 \xC3\x85\n9\r\n";  // an ideographic space and a letter
    WriteFile(dir.file("f"), text);
    kxTextBuffer buf;
    std::string err;
    ASSERT_TRUE(buf.Open(dir.file("f"), err, true)) << err;
    ASSERT_TRUE(buf.Mapped());
    kxAsciiBlanks(buf);
    std::string want = text;
    want.replace(0, 13, "Si64 density ");
    want.replace(deep, 8, "7 8 \xC3\x85  ");
    EXPECT_EQ(buf.View(), want);
    std::string piece(16, '\0');
    ASSERT_EQ(buf.Read(deep - 6, &piece[0], piece.size()), piece.size());
    EXPECT_EQ(piece, want.substr(deep - 6, 16));
    ASSERT_EQ(buf.Read(0, &piece[0], 8), 8u);
    EXPECT_EQ(piece.substr(0, 8), "Si64 den");
    buf.Forget(text.size());  // pages let go come back cleaned
    EXPECT_EQ(buf.View(), want);
    EXPECT_EQ(ReadFile(dir.file("f")), text);
}

TEST(block_file, MergeSplicesTheIncludeBehindTheCurrentLine)
{
    TempDir dir;
    std::string main;
    for (int i = 0; i < 8; ++i) main += "L" + std::to_string(i) + "\n";
    WriteFile(dir.file("main"), main);
    WriteFile(dir.file("inc"), "i1\ni2\n");
    const struct {
        const char* what;
        const char* name;
        const char* extra;
        std::vector<std::string> next;
    } cases[] = {
        {"include", "inc", nullptr, {"i1", "i2", "", "L5"}},
        {"with closing brace", "inc", "}", {"i1", "i2", "", "}", "L5"}},
        {"leading slash is still relative", "/inc", nullptr, {"i1", "i2", "", "L5"}},
        {"missing file", "nothing", "}", {"L5", "L6"}},
        {"empty name", "", nullptr, {"L5"}},
    };
    for (const auto& c : cases) {
        block_file f;
        ASSERT_TRUE(f.ropen(dir.file("main")));
        Buffer buf(200);
        buf.Attach(f);
        for (int i = 0; i < 5; ++i) buf.Next(f);
        ASSERT_EQ(f.GetCurrentLine(), 4u);
        if (c.extra)
            f.merge(c.name, c.extra);
        else
            f.merge(c.name);
        EXPECT_EQ(f.GetCurrentLine(), 4u) << c.what;
        for (const std::string& want : c.next) EXPECT_EQ(buf.Next(f), (BlockFileRead{true, want})) << c.what;
    }

    wxArrayString entries = Entries({"a", "b"});
    block_file mem(&entries);
    mem.merge("inc");
    EXPECT_EQ(mem.GetLineCount(), 2u);
}

TEST(block_file, AFileThatIncludesItselfStillEnds)
{
    kxScopedRecorder rec;
    TempDir dir;
    WriteFile(dir.file("self"), "top\ninclude self\nbottom\n");
    block_file f;
    ASSERT_TRUE(f.ropen(dir.file("self")));
    Buffer buf(200);
    buf.Attach(f);
    int reads = 0;
    while (f.getline() && reads < 100000) {
        ++reads;
        if (std::strcmp(buf.bytes.data(), "include self") == 0) f.merge("self");
    }
    EXPECT_LT(reads, 100000);
    EXPECT_TRUE(f.eof());
    ASSERT_EQ(rec.ui.Messages().size(), 1u);
    EXPECT_TRUE(rec.ui.Messages()[0].Contains("nested too deeply"));
}

TEST(block_file, LastLinesRewindAndClose)
{
    TempDir dir;
    std::string text;
    for (int i = 0; i < 30; ++i) text += "line" + std::to_string(i) + "\n";
    WriteFile(dir.file("f"), text);
    block_file f;
    ASSERT_TRUE(f.ropen(dir.file("f")));
    Buffer buf(200);
    buf.Attach(f);
    wxArrayString last;
    f.GetLast20(&last);
    EXPECT_TRUE(last.empty());
    for (int i = 0; i < 3; ++i) buf.Next(f);
    f.GetLast20(&last);
    EXPECT_EQ(last, Entries({"line0", "line1"}));
    for (int i = 3; i < 25; ++i) buf.Next(f);
    ASSERT_EQ(f.GetCurrentLine(), 24u);
    f.GetLast20(&last);
    ASSERT_EQ(last.size(), 20u);
    EXPECT_EQ(last.front(), "line4");
    EXPECT_EQ(last.back(), "line23");

    f.seekg();
    EXPECT_EQ(buf.Next(f), (BlockFileRead{true, "line0"}));
    f.close();
    EXPECT_TRUE(f.eof());
    EXPECT_EQ(buf.Next(f), (BlockFileRead{false, ""}));
    ASSERT_TRUE(f.ropen(dir.file("f")));
    EXPECT_TRUE(f.re_getline());  // nothing read since opening
    EXPECT_STREQ(buf.bytes.data(), "");
    EXPECT_EQ(buf.Next(f), (BlockFileRead{true, "line0"}));
}

// A reader that takes plain ASCII lines as views and the others through getline sees the same
// lines, in the same order, as one that uses getline alone; the line count and the current line
// follow either way.
TEST(block_file, AsciiLineViewsMatchGetline)
{
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"plain", "3\ncomment\nH 0 0 0\n"},
        {"long lines", std::string(300, 'x') + "\n" + std::string(17, 'y') + "\n"},
        {"CR LF and lone CR", "a\r\nb\rc\n"},
        {"bytes beyond ASCII between plain lines", "one\n\xC3\xA9t\xC3\xA9\ntwo\n"},
        {"a stray control byte", "ab\x07" "cd\nef\n"},
        {"UTF-16 text with a letter beyond ASCII", std::string("\xff\xfe" "a\0\n\0b\0\xe9\0c\0\n\0d\0\n\0", 18)},
        {"no final line end", "x\ny"},
        {"blank lines", "\n\n \n"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(dir.file("f"), c.bytes);
        block_file reference;
        ASSERT_TRUE(reference.ropen(dir.file("f")));
        const std::vector<BlockFileRead> expected = ReadAll(reference, 1000);

        block_file f;
        ASSERT_TRUE(f.ropen(dir.file("f")));
        Buffer buf(1000);
        buf.Attach(f);
        std::vector<BlockFileRead> got;
        for (int i = 0; i < 100; ++i) {
            std::string_view view;
            if (f.NextAsciiView(view)) {
                got.push_back(BlockFileRead{true, std::string(view)});
                EXPECT_EQ(f.GetCurrentSize(), view.size());
            } else {
                got.push_back(buf.Next(f));
                if (!got.back().ok) break;
            }
        }
        EXPECT_EQ(got, expected);
    }
}

// Includes stay where they were spliced in: reading on, splicing again at the same line (the later
// include comes first), splicing before the first line is read, and rewinding all give the lines of
// one text, whether they are taken through getline or as views.
TEST(block_file, MergedLinesStayInPlaceAcrossRewinds)
{
    TempDir dir;
    std::string main;
    for (int i = 0; i < 8; ++i) main += "L" + std::to_string(i) + "\n";
    WriteFile(dir.file("main"), main);
    WriteFile(dir.file("inc"), "i1\ni2\n");
    WriteFile(dir.file("inc2"), "j1");  // no line end after its last line
    const std::vector<std::string> tail = {"L5", "L6", "L7", ""};
    auto join = [](std::vector<std::vector<std::string>> parts) {
        std::vector<std::string> out;
        for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    const std::vector<std::string> spliced =
        join({{"L0", "L1", "L2", "L3", "L4", "i1", "i2", "j1", "", "}", ""}, tail});
    const struct {
        const char* what;
        std::vector<std::string> steps;  // rN: read N lines; rall: read to the end; m:name[:extra]; s: rewind
        bool views;
        std::vector<std::string> lines;
        uint64_t count;
    } cases[] = {
        {"splice inside a splice, then rewind", {"r5", "m:inc", "r2", "m:inc2:}", "rall", "s", "rall"}, false,
         join({spliced, spliced}), 14},
        {"the same, as views", {"r5", "m:inc", "r2", "m:inc2:}", "rall", "s", "rall"}, true, join({spliced, spliced}), 14},
        {"two at one line", {"r2", "m:inc", "m:inc2", "rall"}, false,
         {"L0", "L1", "j1", "", "i1", "i2", "", "L2", "L3", "L4", "L5", "L6", "L7", ""}, 13},
        {"before the first line", {"m:inc", "rall"}, true,
         {"L0", "i1", "i2", "", "L1", "L2", "L3", "L4", "L5", "L6", "L7", ""}, 11},
        {"at the end", {"rall", "m:inc", "rall"}, false,
         join({{"L0", "L1", "L2", "L3", "L4"}, tail, {"i1", "i2", "", ""}}), 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        block_file f;
        ASSERT_TRUE(f.ropen(dir.file("main")));
        Buffer buf(200);
        buf.Attach(f);
        std::vector<std::string> got;
        auto next = [&]() {
            std::string_view view;
            if (c.views && f.NextAsciiView(view)) {
                got.emplace_back(view);
                return true;
            }
            const BlockFileRead r = buf.Next(f);
            if (r.ok) got.push_back(r.text);
            return r.ok;
        };
        for (const std::string& step : c.steps) {
            if (step == "rall") {
                for (int guard = 0; guard < 100 && next(); ++guard) {
                }
            } else if (step[0] == 'r') {
                for (int i = std::stoi(step.substr(1)); i > 0; --i) next();
            } else if (step == "s") {
                f.seekg();
            } else {
                const size_t colon = step.find(':', 2);
                if (colon == std::string::npos)
                    f.merge(step.substr(2));
                else
                    f.merge(step.substr(2, colon - 2), step.substr(colon + 1));
            }
        }
        EXPECT_EQ(got, c.lines);
        EXPECT_EQ(f.GetLineCount(), c.count);
        EXPECT_TRUE(f.eof());
    }
}

// The lines before the current one, with includes among them and after a rewind.
TEST(block_file, LastLinesFollowTheSplicedText)
{
    TempDir dir;
    WriteFile(dir.file("main"), "a\nb\nc\n");
    WriteFile(dir.file("inc"), "x\n");
    block_file f;
    ASSERT_TRUE(f.ropen(dir.file("main")));
    Buffer buf(200);
    buf.Attach(f);
    buf.Next(f);
    f.merge("inc");
    for (int i = 0; i < 4; ++i) buf.Next(f);  // x, "", b, c
    wxArrayString last;
    f.GetLast20(&last);
    EXPECT_EQ(last, Entries({"a", "x", "", "b"}));
    EXPECT_EQ(f.GetCurrentLine(), 4u);
    f.seekg();
    buf.Next(f);
    buf.Next(f);
    f.GetLast20(&last);
    EXPECT_EQ(last, Entries({"a"}));
}

// Skipping lines found in the text ahead leaves the reader where reading them one by one would:
// the same current line, line count, last lines and lines after. A skip that does not end at a
// line end, or runs past the text, moves nothing.
TEST(block_file, SkippingAheadLeavesTheReaderAsReadingLineByLine)
{
    TempDir dir;
    std::string text;
    for (int i = 0; i < 40; ++i) text += "line" + std::to_string(i) + "\n";
    WriteFile(dir.file("f"), text);
    // Bytes of the first `lines` lines of `ahead`.
    auto bytesOf = [](std::string_view ahead, int lines) {
        size_t at = 0;
        for (int i = 0; i < lines; ++i) at = ahead.find('\n', at) + 1;
        return at;
    };
    for (const int skip : {1, 2, 19, 20, 21, 22, 37}) {
        SCOPED_TRACE(skip);
        block_file reference, f;
        ASSERT_TRUE(reference.ropen(dir.file("f")));
        ASSERT_TRUE(f.ropen(dir.file("f")));
        Buffer refBuf(200), buf(200);
        refBuf.Attach(reference);
        buf.Attach(f);
        for (int i = 0; i < 2 + skip; ++i) refBuf.Next(reference);
        EXPECT_TRUE(f.TextAhead().empty());  // nothing read yet
        for (int i = 0; i < 2; ++i) buf.Next(f);
        const std::string_view ahead = f.TextAhead();
        ASSERT_EQ(ahead.substr(0, 6), "line2\n");
        ASSERT_TRUE(f.SkipAhead(bytesOf(ahead, skip), uint64_t(skip)));
        EXPECT_EQ(f.GetCurrentLine(), reference.GetCurrentLine());
        EXPECT_EQ(f.CurrentLineText(), reference.CurrentLineText());
        wxArrayString got, want;
        f.GetLast20(&got);
        reference.GetLast20(&want);
        EXPECT_EQ(got, want);
        EXPECT_EQ(ReadAll(f), ReadAll(reference));
    }

    block_file f;
    ASSERT_TRUE(f.ropen(dir.file("f")));
    Buffer buf(200);
    buf.Attach(f);
    buf.Next(f);
    const std::string_view ahead = f.TextAhead();
    for (const auto& [bytes, lines] : std::vector<std::pair<size_t, uint64_t>>{
             {3, 1}, {bytesOf(ahead, 3) - 1, 3}, {ahead.size() + 6, 40}, {bytesOf(ahead, 2), 25}, {0, 1}}) {
        EXPECT_FALSE(f.SkipAhead(bytes, lines)) << bytes << " " << lines;
        EXPECT_EQ(f.GetCurrentLine(), 0u);
        EXPECT_EQ(f.CurrentLineText(), "line0");
    }
    EXPECT_TRUE(f.SkipAhead(0, 0));
    EXPECT_EQ(buf.Next(f), (BlockFileRead{true, "line1"}));
    ASSERT_TRUE(f.SkipAhead(f.TextAhead().size(), 38));
    EXPECT_EQ(f.CurrentLineText(), "line39");
    EXPECT_TRUE(f.TextAhead().empty());
    EXPECT_EQ(buf.Next(f), (BlockFileRead{true, ""}));
    EXPECT_TRUE(f.eof());

    // Lines in memory and a file with an include spliced in have no text ahead to skip in.
    wxArrayString entries = Entries({"a", "b", "c"});
    block_file mem(&entries);
    Buffer memBuf(200);
    memBuf.Attach(mem);
    memBuf.Next(mem);
    EXPECT_TRUE(mem.TextAhead().empty());
    WriteFile(dir.file("inc"), "i1\n");
    block_file merged;
    ASSERT_TRUE(merged.ropen(dir.file("f")));
    Buffer mergedBuf(200);
    mergedBuf.Attach(merged);
    mergedBuf.Next(merged);
    merged.merge("inc");
    EXPECT_TRUE(merged.TextAhead().empty());
    EXPECT_FALSE(merged.SkipAhead(6, 1));
}

// The line count of a long file equals the lines a reader meets, whatever the line ends and
// wherever the first carriage return falls (the count is taken many bytes at a time).
TEST(block_file, LineCountOfLongFilesAgreesWithReading)
{
    TempDir dir;
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> length(0, 90);
    auto lines = [&](int n, const char* end) {
        std::string text;
        for (int i = 0; i < n; ++i) text += std::string(size_t(length(rng)), 'a' + char(i % 26)) + end;
        return text;
    };
    const std::string plain = lines(3000, "\n");
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"line feeds", plain},
        {"no line feed at the end", plain + "last"},
        {"carriage returns and line feeds", lines(3000, "\r\n")},
        {"a carriage return after many bytes", plain + "x\ry\n" + plain},
        {"a carriage return in the last bytes", plain + "x\r"},
        {"fewer bytes than one step", "a\nb\n"},
        // The count of a mapped file is taken a megabyte at a time: line ends on the seam.
        {"a carriage return and its line feed on both sides of the seam", std::string((1 << 20) - 1, 'a') + "\r\nb\n"},
        {"a carriage return last before the seam", std::string((1 << 20) - 1, 'a') + "\rb"},
        {"a line feed first after the seam", std::string(1 << 20, 'a') + "\n\nb"},
        {"a carriage return in the second megabyte", std::string((1 << 20) + 5, 'a') + "\rb\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(dir.file("f"), c.text);
        block_file f;
        ASSERT_TRUE(f.ropen(dir.file("f")));
        const uint64_t counted = f.GetLineCount();
        Buffer buf(200);
        buf.Attach(f);
        uint64_t read = 0;
        while (buf.Next(f).ok) ++read;
        // The reader gives one empty line after the last one.
        EXPECT_EQ(counted + 1, read);
    }
}

// A file read through many steps of passed pages let go: every line comes as written, also the
// lines shown before the current one and the lines of a second reading after a rewind.
TEST(block_file, PassedPagesLetGoReadAsWritten)
{
    TempDir dir;
    std::string text;
    for (int i = 0; text.size() < (size_t(20) << 20); ++i) text += "line " + std::to_string(i) + " " + std::string(size_t(i % 97), 'x') + "\n";
    WriteFile(dir.file("f"), text);
    block_file f;
    ASSERT_TRUE(f.ropen(dir.file("f")));
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        Buffer buf(200);
        buf.Attach(f);
        size_t at = 0;
        uint64_t lines = 0;
        bool same = true;
        for (;;) {
            std::string_view view;
            std::string got;
            // Both ways of reading a line, taken in turn.
            if (lines % 2 == 0 && f.NextAsciiView(view)) {
                got = std::string(view);
            } else {
                const BlockFileRead r = buf.Next(f);
                if (!r.ok || at >= text.size()) break;
                got = r.text;
            }
            const size_t end = text.find('\n', at);
            same = same && got == text.substr(at, end - at);
            at = end + 1;
            ++lines;
        }
        EXPECT_TRUE(same);
        EXPECT_EQ(at, text.size());
        EXPECT_EQ(lines, f.GetLineCount());
        wxArrayString last;
        f.GetLast20(&last);
        ASSERT_FALSE(last.empty());
        const size_t lastLine = text.rfind('\n', text.size() - 2) + 1;
        EXPECT_EQ(last.Last().ToStdString(), text.substr(lastLine, text.size() - 1 - lastLine));
        f.seekg();
    }
}

// A run of zeros passed over inside a step, that step left out (LeaveOutCutSteps): every line
// read after it is named as the line of the file it is, whatever went before it.
TEST(block_file, LinesAfterAStepLeftOutKeepTheirLineOfTheFile)
{
    // 300 steps of a "STEP" line and twelve rows; each row names its own line of the file.
    std::string text;
    int line = 0;
    size_t zerosAt = 0;
    for (int step = 1; step <= 300; ++step) {
        text += "STEP " + std::to_string(step) + "\n";
        ++line;
        for (int row = 1; row <= 12; ++row) {
            const std::string words = "row of line " + std::to_string(++line);
            if (step == 4 && row == 6) zerosAt = text.size() + words.size() / 2;
            text += words + "\n";
        }
    }
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"zeros written over the middle of a row of step 4",
         text.substr(0, zerosAt) + std::string(3 * kxScanHead, '\0') + text.substr(zerosAt + 3 * kxScanHead)},
        {"zeros put into the middle of a row of step 4",
         text.substr(0, zerosAt) + std::string(3 * kxScanHead, '\0') + text.substr(zerosAt)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        WriteFile(dir.file("steps"), c.bytes);
        block_file f;
        f.KeepTextBeforeBinary();
        ASSERT_TRUE(f.ropen(dir.file("steps")));
        ASSERT_FALSE(f.ZerosPassed().empty());
        ASSERT_TRUE(f.LeaveOutCutSteps([](std::string_view l) { return l.rfind("STEP", 0) == 0; }));
        Buffer buf(200);
        buf.Attach(f);
        int rows = 0;
        for (BlockFileRead r = buf.Next(f); r.ok && !f.eof(); r = buf.Next(f)) {
            if (r.text.rfind("row of line ", 0) != 0) continue;
            ++rows;
            // The line of the file that holds the row: its line feeds before it, and one.
            const size_t at = c.bytes.find(r.text + "\n");
            ASSERT_NE(at, std::string::npos);
            EXPECT_EQ(f.FileLine(), uint64_t(std::count(c.bytes.begin(), c.bytes.begin() + at, '\n')) + 1) << r.text;
        }
        EXPECT_GE(rows, 200 * 12);
    }
}
