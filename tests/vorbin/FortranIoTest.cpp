// Free-format reads and fixed-width output fields.
#include "FortranIo.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <sstream>
#include <vector>

// In a namespace of its own, so that the names taken in here stay out of the files compiled
// after this one in a unity build.
namespace fortranio_test {

using namespace vorbin;

TEST(ListRead, ValuesRepeatsNullsAndContinuationLines)
{
    std::istringstream in("1.0, 2*2.5 ,,\n  -3E1 junk\n7 8\n");
    StreamLines lines(in);
    double v[5] = {0, 0, 0, 9, 0};
    {
        ListRead lr(lines);
        ASSERT_EQ(lr.reals(v, 5), ReadStatus::Ok);
    }
    EXPECT_DOUBLE_EQ(v[0], 1.0);
    EXPECT_DOUBLE_EQ(v[1], 2.5);
    EXPECT_DOUBLE_EQ(v[2], 2.5);
    EXPECT_DOUBLE_EQ(v[3], 9.0);  // the empty value between two commas leaves the item alone
    EXPECT_DOUBLE_EQ(v[4], -30.0);
    // The rest of the last line used ("junk") is skipped: the next read starts on a new line.
    int a = 0, b = 0;
    ListRead lr(lines);
    ASSERT_EQ(lr.integer(a), ReadStatus::Ok);
    ASSERT_EQ(lr.integer(b), ReadStatus::Ok);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 8);
}

TEST(ListRead, SlashEndsTheStatementAndEndOfFileIsReported)
{
    std::istringstream in("4 / 5\n");
    StreamLines lines(in);
    double v[3] = {0, -1, -1};
    {
        ListRead lr(lines);
        ASSERT_EQ(lr.reals(v, 3), ReadStatus::Ok);
    }
    EXPECT_DOUBLE_EQ(v[0], 4.0);
    EXPECT_DOUBLE_EQ(v[1], -1.0);
    ListRead lr(lines);
    double x = 0;
    EXPECT_EQ(lr.real(x), ReadStatus::End);
}

// The quick read of plain number tables gives what the general statement gives, for plain records
// and for every record it must hand on (values, the item left alone, the status, the next line).
TEST(ListRead, ReadRealsAgreesWithTheGeneralStatement)
{
    const struct {
        const char* text;
        std::vector<double> values;  // by hand, for the three items that start as 9
        ReadStatus status;
    } cases[] = {
        {"  0.12345 -1.5e2 3\nnext\n", {0.12345, -150, 3}, ReadStatus::Ok},
        {"1 2 3 4 5\nnext\n", {1, 2, 3}, ReadStatus::Ok},
        {"1.0,2.0,3.0\nnext\n", {1, 2, 3}, ReadStatus::Ok},
        {"2*4.5 1\nnext\n", {4.5, 4.5, 1}, ReadStatus::Ok},
        {"+1.0 2 3\nnext\n", {1, 2, 3}, ReadStatus::Ok},
        {"1.0 2.0\n3.0 junk\nnext\n", {1, 2, 3}, ReadStatus::Ok},
        {"7 / 8 8\nnext\n", {7, 9, 9}, ReadStatus::Ok},
        {"1D0\t2 3\nnext\n", {1, 2, 3}, ReadStatus::Ok},
        {"1 - 3\nnext\n", {1, 9, 9}, ReadStatus::Error},
        {"1e 2 3\nnext\n", {9, 9, 9}, ReadStatus::Error},
        {"", {9, 9, 9}, ReadStatus::End},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::istringstream a(c.text), b(c.text);
        StreamLines quick(a), general(b);
        double q[3] = {9, 9, 9}, g[3] = {9, 9, 9};
        const ReadStatus qs = readReals(quick, q, 3);
        ReadStatus gs;
        {
            ListRead lr(general);
            gs = lr.reals(g, 3);
        }
        EXPECT_EQ(qs, c.status);
        EXPECT_EQ(gs, c.status);
        if (c.status == ReadStatus::Ok)
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(q[i], c.values[size_t(i)]) << i;
                EXPECT_EQ(g[i], c.values[size_t(i)]) << i;
            }
        EXPECT_EQ(quick.line(), general.line());
        std::string_view restQ, restG;
        if (c.status == ReadStatus::Ok) {
            ASSERT_TRUE(quick.next(restQ));
            ASSERT_TRUE(general.next(restG));
            EXPECT_EQ(restQ, "next");
            EXPECT_EQ(restG, "next");
        }
    }
}

// Three reals read from one record by the quick path and by the general list-directed statement:
// the same status, the same bits and the same following line.
static ::testing::AssertionResult QuickReadAgrees(const std::string& record)
{
    std::istringstream a(record + "\nnext\n"), b(record + "\nnext\n");
    StreamLines quick(a), general(b);
    double q[3] = {9, 9, 9}, g[3] = {9, 9, 9};
    const ReadStatus qs = readReals(quick, q, 3);
    ReadStatus gs;
    {
        ListRead lr(general);
        gs = lr.reals(g, 3);
    }
    if (qs != gs) return ::testing::AssertionFailure() << "status differs on \"" << record << '"';
    if (std::memcmp(q, g, sizeof q) != 0) return ::testing::AssertionFailure() << "values differ on \"" << record << '"';
    if (quick.line() != general.line()) return ::testing::AssertionFailure() << "line differs on \"" << record << '"';
    return ::testing::AssertionSuccess();
}

// Records of numbers in many forms and of words built from the characters numbers are made of:
// the quick read and the general statement agree on every one, to the bit.
TEST(ListRead, ReadRealsAgreesOnRandomRecords)
{
    std::mt19937_64 rng(9);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int> power(-30, 30), digits(0, 19);
    const char alphabet[] = "0123456789.-+eE ";
    for (int i = 0; i < 20000; ++i) {
        std::string record;
        for (int k = 0; k < 4; ++k) {
            if (i % 4 == 3) {
                for (int c = 1 + int(rng() % 8); c > 0; --c) record += alphabet[rng() % 16];
            } else {
                char buf[80];
                const auto form = (i + k) % 2 ? std::chars_format::fixed : std::chars_format::general;
                const auto r = std::to_chars(buf, buf + sizeof buf, unit(rng) * std::pow(10.0, power(rng)), form, digits(rng));
                record.append(buf, r.ptr);
            }
            record += std::string(1 + rng() % 3, ' ');
        }
        ASSERT_TRUE(QuickReadAgrees(record));
    }
}

// The edges of the one-pass reading of plain decimals (digit counts, the exact range of a double,
// powers of ten, words cut short by the end of the record) and rows as OUTCAR prints its tables:
// the quick read gives what the general statement gives, to the bit.
TEST(ListRead, ReadRealsAgreesOnTheEdgesOfPlainDecimals)
{
    std::vector<std::string> records = {
        "1234567890123456789 1 1", "12345678901234567890 1 1", "9007199254740992 9007199254740993 1",
        "0.9007199254740993 0.9007199254740995 -90071992.54740997",
        "0.1234567890123456789 0.12345678901234567890 1", "1.0000000000000000000000 0.0000000000000000000001 1",
        "0.1234567890123456789012 0.00000000000000000000001 1", "0.12345678 0.1234567812345678 0.123456781234567812",
        "-.5 5. -0.000000", "1 2 3", "1\t2 3", "1.5 2.5e 3", "1.5 2.5. 3", "--1 2 3", "1-2 3 4", ". 1 2", "- 1 2",
        "7.25 -8.125 9.0625x"};
    std::mt19937_64 rng(17);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    char buf[160];
    for (int i = 0; i < 5000; ++i) {
        const double s = std::pow(10.0, int(rng() % 5));
        std::snprintf(buf, sizeof buf, " %12.5f %12.5f %12.5f    %13.6f %13.6f %13.6f", 5 + 5 * s * unit(rng),
                      5 * s * unit(rng), unit(rng), s * unit(rng), unit(rng), unit(rng) / s);
        records.emplace_back(buf);
    }
    for (const std::string& record : records) {
        // Each record once as it is and once with its first words only, ending right after a number.
        for (const std::string& r : {record, record.substr(0, record.find_last_of(' '))}) {
            ASSERT_TRUE(QuickReadAgrees(r));
        }
    }
}

TEST(ListRead, LogicalsTextsAndBadValues)
{
    std::istringstream in(".true. f Fe x\n'it''s here' plain/more\n1.5\n");
    StreamLines lines(in);
    bool t = false, f = true, fe = true, bad = false;
    {
        ListRead lr(lines);
        EXPECT_EQ(lr.logical(t), ReadStatus::Ok);
        EXPECT_EQ(lr.logical(f), ReadStatus::Ok);
        EXPECT_EQ(lr.logical(fe), ReadStatus::Ok);
        EXPECT_EQ(lr.logical(bad), ReadStatus::Error);
    }
    EXPECT_TRUE(t);
    EXPECT_FALSE(f);
    EXPECT_FALSE(fe);
    std::string quoted(12, '#'), plain(4, '#');
    {
        ListRead lr(lines);
        EXPECT_EQ(lr.text(quoted), ReadStatus::Ok);
        EXPECT_EQ(lr.text(plain), ReadStatus::Ok);
    }
    EXPECT_EQ(quoted, "it's here   ");
    EXPECT_EQ(plain, "plai");
    int n = 0;
    ListRead lr(lines);
    EXPECT_EQ(lr.integer(n), ReadStatus::Error);
}

TEST(FileLines, LinesWithoutFinalNewlineCarriageReturnsAndOverlongLines)
{
    TempDir dir;
    std::string big(FileLines::kMaxRecord + 10, 'x');
    WriteFile(dir.file("f"), "one\r\ntwo\n" + big + "\nlast");
    FileLines f;
    ASSERT_TRUE(f.open(dir.file("f")));
    std::string_view r;
    ASSERT_TRUE(f.next(r));
    EXPECT_EQ(r, "one");
    ASSERT_TRUE(f.next(r));
    EXPECT_EQ(r, "two");
    ASSERT_TRUE(f.next(r));
    EXPECT_EQ(r.size(), FileLines::kMaxRecord);
    ASSERT_TRUE(f.next(r));
    EXPECT_EQ(r, "last");
    EXPECT_EQ(f.line(), 4);
    EXPECT_FALSE(f.next(r));
    EXPECT_FALSE(f.error());
    FileLines d;
    EXPECT_FALSE(d.open(dir.path()));
    EXPECT_FALSE(d.open(dir.file("missing")));
}

// Passing over the lines that do not start with a given letter gives the records, and the line
// numbers, of fetching every line and dropping those: whatever the line lengths, blank runs and
// line ends, where the reads of the file end, and for lines longer than a record.
TEST(FileLines, NextStartingWithIsNextWithoutTheOtherLines)
{
    std::mt19937 rng(23);
    // Stray control bytes among them: a line that begins with one is a line the caller judges.
    const char* const words[] = {"free", "Pos", "direct", "energy", "x", "", "fP", "\r", "dP", "-f", "\a", "\x1b" "free", "\x7f"};
    const unsigned nwords = unsigned(std::size(words));
    std::string text;
    while (text.size() < 3 * (FileLines::kMaxRecord * 4) / 2) {
        const unsigned kind = rng() % 100;
        if (kind == 0) {
            text += std::string(FileLines::kMaxRecord + rng() % 300, ' ') + (rng() % 2 ? "free" : "x") + "\n";
        } else if (kind == 1) {
            text += std::string(FileLines::kMaxRecord + rng() % 300, 'q') + "\n";
        } else {
            text += std::string(rng() % 90, ' ') + words[rng() % nwords];
            text += std::string(rng() % 3, ' ') + (rng() % 4 ? words[rng() % nwords] : "") + (rng() % 9 ? "\n" : "\r\n");
        }
    }
    TempDir dir;
    const char letters[3] = {'f', 'P', 'd'};
    for (const std::string& t : {text, text + "  free without a line end", std::string("direct"), std::string("   \n\n")}) {
        WriteFile(dir.file("f"), t);
        FileLines all, some;
        ASSERT_TRUE(all.open(dir.file("f")));
        ASSERT_TRUE(some.open(dir.file("f")));
        std::string_view a, b;
        long long records = 0;
        for (;;) {
            bool more;
            while ((more = all.next(a))) {
                const std::size_t k = a.find_first_not_of(' ');
                if (k != std::string_view::npos && (a[k] == 'f' || a[k] == 'P' || a[k] == 'd' || a[k] == '\a' || a[k] == '\x1b' ||
                                                    a[k] == '\x7f'))
                    break;
            }
            ASSERT_EQ(some.nextStartingWith(b, letters), more) << "record " << records;
            if (!more) break;
            ASSERT_EQ(b, a) << "record " << records;
            ASSERT_EQ(some.line(), all.line()) << "record " << records;
            ++records;
        }
        EXPECT_EQ(some.line(), all.line());
    }
}

TEST(OutputFields, RightJustifiedWithAsterisksOnOverflow)
{
    struct Case { double v; int w; const char* out; } cases[] = {
        {-43.17533552, 12, "  -43.175336"}, {-10000.0, 12, "************"}, {-9999.5, 12, "-9999.500000"},
        {-100.0, 11, "-100.000000"}, {0.5, 11, "   0.500000"}, {-1e-9, 11, "  -0.000000"},
        {0.5, 7, ".500000"}, {std::numeric_limits<double>::infinity(), 11, "   Infinity"},
    };
    for (const auto& c : cases) {
        std::string s;
        appendFixed(s, c.v, c.w, 6);
        EXPECT_EQ(s, c.out) << c.v;
    }
    std::string s;
    appendInt(s, 99999, 5);
    appendInt(s, 100000, 5);
    appendInt(s, -42, 5);
    EXPECT_EQ(s, "99999*****  -42");
}

}  // namespace fortranio_test
