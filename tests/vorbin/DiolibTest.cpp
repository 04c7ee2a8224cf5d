// The file and line routines of vorbin's tool library, and its sort.
#include "Diolib.h"
#include "Sorting.h"
#include "Ventil.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <sys/stat.h>
#include <vector>

// In a namespace of its own, so that the names taken in here stay out of the files compiled
// after this one in a unity build.
namespace diolib_test {

using namespace vorbin;

namespace {

// Asks only whether stat succeeds, so an empty file counts as present. The tests rely on that to
// tell a file that was created empty from one that was never made.
bool exists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

TEST(Diolib, NxtfruSkipsStandardUnitsAndConnectedOnes)
{
    TempDir dir;
    Units units;
    EXPECT_EQ(nxtfru(units), 1);
    // Only units 1 to 4 are taken here. Nothing is connected to 5 and 6, so the answer 7 shows
    // that nxtfru passes over them by number.
    for (int u = 1; u <= 4; ++u) ASSERT_TRUE(units.open(u, dir.file("f" + std::to_string(u)), "UNKNOWN"));
    EXPECT_EQ(nxtfru(units), 7);
    // Taking 7 to 99 uses up the range nxtfru searches, and -1 then stands for no unit left.
    for (int u = 7; u <= 99; ++u) ASSERT_TRUE(units.open(u, dir.file("f" + std::to_string(u)), "UNKNOWN"));
    EXPECT_EQ(nxtfru(units), -1);
    int error = -1;
    // erase and rdline each need a unit of their own for the file, so with none free both report
    // kDioNoFreeUnit.
    erase(units, dir.file("x"), error);
    EXPECT_EQ(error, kDioNoFreeUnit);
    // The field starts full of '#', so finding it blank proves that rdline clears it even when it
    // fails.
    std::string line(10, '#');
    rdline(units, dir.file("f1"), 1, line, error);
    EXPECT_EQ(error, kDioNoFreeUnit);
    EXPECT_EQ(line, std::string(10, ' '));
}

TEST(Diolib, EraseDeletesAndCreatesMissingFilesOnTheWay)
{
    TempDir dir;
    Units units;
    int error = -1;
    WriteFile(dir.file("old"), "x\n");
    erase(units, dir.file("old"), error);
    EXPECT_EQ(error, kDioOk);
    EXPECT_FALSE(exists(dir.file("old")));
    // A missing file is no error for erase, and nothing may be left behind under that name. It
    // fails only in the next case, where the folder is missing and the file cannot be opened.
    erase(units, dir.file("never"), error);
    EXPECT_EQ(error, kDioOk);
    EXPECT_FALSE(exists(dir.file("never")));
    erase(units, dir.file("no/such/folder"), error);
    EXPECT_EQ(error, kDioOpenFailed);
    // Unit 1 is free again, so neither the successful calls nor the failed one kept a unit
    // connected.
    EXPECT_EQ(nxtfru(units), 1);
}

TEST(Diolib, RdlineFetchesOneLine)
{
    TempDir dir;
    WriteFile(dir.file("f"), "first\nsecond line\n");
    struct Case { const char* file; int number; int error; const char* line; } cases[] = {
        {"f", 1, kDioOk, "first"}, {"f", 2, kDioOk, "second lin"}, {"f", 3, kDioEndOrError, ""},
        {"f", 0, kDioOk, ""}, {"untouched", 0, kDioOk, ""}, {"created", 1, kDioEndOrError, ""},
    };
    Units units;
    for (const auto& c : cases) {
        std::string line(10, '#');
        int error = -1;
        rdline(units, dir.file(c.file), c.number, line, error);
        EXPECT_EQ(error, c.error) << c.file << " " << c.number;
        EXPECT_EQ(line, makeField(10, c.line)) << c.file << " " << c.number;
    }
    EXPECT_FALSE(exists(dir.file("untouched")));
    EXPECT_TRUE(exists(dir.file("created")));
    EXPECT_EQ(ReadFile(dir.file("created")), "");
    EXPECT_EQ(nxtfru(units), 1);
}

TEST(Diolib, RdposLeavesTheUnitAfterTheLineFound)
{
    TempDir dir;
    WriteFile(dir.file("f"), "alpha\n  key = 1\nafter key\nend\n");
    // The search text loses its blanks at both ends, may match inside a line, and is case
    // sensitive. An all-blank text matches the first line, so the next read gives "  key = 1".
    struct Case { const char* search; int error; const char* next; } cases[] = {
        {"   key = 1   ", kDioOk, "after key"}, {"key", kDioOk, "after key"}, {"    ", kDioOk, "  key = 1"},
        {"nothing", kDioEndOrError, nullptr}, {"KEY", kDioEndOrError, nullptr},
    };
    for (const auto& c : cases) {
        // A fresh Units for each case leaves unit 12 unconnected, so rdpos has to open the file
        // itself and, when the text is not found, close it again.
        Units units;
        int error = -1;
        rdpos(units, dir.file("f"), 12, c.search, error);
        EXPECT_EQ(error, c.error) << c.search;
        if (c.next) {
            std::string line;
            ASSERT_EQ(units.readLine(12, line), ReadStatus::Ok);
            EXPECT_EQ(line, c.next) << c.search;
        } else {
            EXPECT_FALSE(units.connected(12)) << c.search;
        }
    }
    // A unit already connected is searched again from its start.
    Units units;
    ASSERT_TRUE(units.open(3, dir.file("f"), "OLD"));
    std::string line;
    units.readLine(3, line);
    units.readLine(3, line);
    units.readLine(3, line);
    int error = -1;
    rdpos(units, "ignored", 3, "alpha", error);
    EXPECT_EQ(error, kDioOk);
    ASSERT_EQ(units.readLine(3, line), ReadStatus::Ok);
    EXPECT_EQ(line, "  key = 1");
    Units none;
    rdpos(none, dir.file("no/such/folder"), 4, "x", error);
    EXPECT_EQ(error, kDioOpenFailed);
    EXPECT_FALSE(none.connected(4));
}

TEST(Diolib, WforceReopenCleanAndAppend)
{
    TempDir dir;
    Units units;
    ASSERT_TRUE(units.open(8, dir.file("log"), "UNKNOWN"));
    units.writeLine(8, "one");
    // The file is read back while unit 8 is still connected, so the line must have reached it by
    // now. The position stays at the end, and "two" follows "one".
    wforce(units, 8);
    EXPECT_EQ(ReadFile(dir.file("log")), "one\n");
    units.writeLine(8, "two");
    // reopen must bring the pending "two" to the file before it returns to the start, where the
    // next read finds "one".
    reopen(units, 8);
    EXPECT_EQ(ReadFile(dir.file("log")), "one\ntwo\n");
    std::string line;
    ASSERT_EQ(units.readLine(8, line), ReadStatus::Ok);
    EXPECT_EQ(line, "one");
    append(units, 8);
    units.writeLine(8, "three");
    wforce(units, 8);
    EXPECT_EQ(ReadFile(dir.file("log")), "one\ntwo\nthree\n");
    clean(units, 8);
    EXPECT_EQ(ReadFile(dir.file("log")), "");
    ASSERT_NE(units.inquire(8), nullptr);
    EXPECT_EQ(units.inquire(8)->form, "FORMATTED");

    // clean empties the file but must keep the connection as it was opened, here with direct
    // access and record length 64. inquire gives the access in capitals although it was opened in
    // small letters.
    ASSERT_TRUE(units.open(9, dir.file("direct"), "UNKNOWN", "unformatted", "direct", 64));
    units.writeLine(9, "record");
    clean(units, 9);
    EXPECT_EQ(ReadFile(dir.file("direct")), "");
    ASSERT_NE(units.inquire(9), nullptr);
    EXPECT_EQ(units.inquire(9)->access, "DIRECT");
    EXPECT_EQ(units.inquire(9)->recl, 64);

    // Standard units, unit 0 and units without a file are left alone.
    for (int u : {0, 5, 6, 42, -3}) {
        wforce(units, u);
        reopen(units, u);
        clean(units, u);
        append(units, u);
        EXPECT_EQ(units.inquire(u), nullptr) << u;
    }
}

TEST(Sorting, OrderOfValuesWithStableTies)
{
    // Entry i of the order is the position, counted from 1, of the i-th smallest value. In {2, 1,
    // 2, 1} the ones stand at 2 and 4 and the twos at 1 and 3, which gives {2, 4, 1, 3}.
    struct Case { std::vector<double> values; std::vector<int> order; } cases[] = {
        {{3.0, 1.0, 2.0}, {2, 3, 1}},
        {{2.0, 1.0, 2.0, 1.0}, {2, 4, 1, 3}},
        {{5.0}, {1}},
        {{7.0, 7.0, 7.0, 7.0}, {1, 2, 3, 4}},
        {{0.5, -1.0, 0.5, 3.0, -1.0}, {2, 5, 1, 3, 4}},
    };
    for (const auto& c : cases) {
        std::vector<int> order(c.values.size(), 0);
        sort(static_cast<int>(c.values.size()), order.data(), c.values.data());
        EXPECT_EQ(order, c.order);
    }
    int untouched[2] = {9, 9};
    // With a count of 0 the values may be null, and the order array is not written.
    sort(0, untouched, nullptr);
    EXPECT_EQ(untouched[0], 9);
}

TEST(Sorting, InconsistentRanksFromNotANumberStopTheProgram)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Comparisons of a NaN with < or > are false, so these values have no consistent order. sort
    // must print its message and throw ProgramStop instead of returning a wrong order.
    const double values[] = {nan, 1.0, 2.0, nan};
    int order[4] = {};
    std::ostringstream out;
    EXPECT_THROW(sort(4, order, values, out), ProgramStop);
    EXPECT_EQ(out.str(), " ERROR in SUBROUTINE SORT\n");
}

}  // namespace diolib_test
