// The word library: words, substrings, blank clean-up, token checks and the item counter.
#include "Ventil.h"

#include <gtest/gtest.h>

#include <sstream>

// In a namespace of its own, so that the names taken in here stay out of the files compiled
// after this one in a unity build.
namespace ventil_test {

using namespace vorbin;

namespace {

// Cuts a padded field after its last character that is not a space, so tests can compare it with a
// plain literal. Leading and inner blanks stay, and the width of the field is no longer checked.
std::string trimmedText(const std::string& s) { return s.substr(0, static_cast<std::size_t>(length(s))); }

}  // namespace

TEST(VentilWords, LengthAndWordCountTreatOnlyTheSpaceAsBlank)
{
    EXPECT_EQ(length("     "), 0);
    // The tab counts as a character and the two spaces after it do not, hence 3. For the same
    // reason tabs do not separate words below.
    EXPECT_EQ(length("ab\t  "), 3);
    EXPECT_EQ(nwords("  a  b c "), 3);
    EXPECT_EQ(nwords("a\tb\tc"), 1);
    EXPECT_EQ(nwords("    "), 0);
}

TEST(VentilWords, SubwrdCopiesWordsWithTheBlanksBetweenThem)
{
    // Words are numbered from 1. Asking for five words from the second gives the two that exist,
    // while a first word of 0 or past the end, or a count of 0, gives a blank result.
    struct Case { int first, count; const char* words; } cases[] = {
        {2, 2, "two three"}, {1, 2, "one  two"}, {2, 5, "two three"}, {4, 1, ""}, {0, 1, ""}, {1, 0, ""},
    };
    for (const auto& c : cases) {
        // The 'x' filling shows that subwrd also blanks the part of the field it has no words for.
        std::string words(20, 'x');
        std::ostringstream out;
        subwrd("one  two three", words, c.first, c.count, out);
        EXPECT_EQ(words, makeField(20, c.words)) << c.first << "," << c.count;
        EXPECT_EQ(out.str(), "");
    }
}

TEST(VentilWords, SubwrdWarnsWhenTheWordsDoNotFit)
{
    // The 12 letters go into 5 places: the left part is kept, and the warning names both lengths.
    std::string words(5, ' ');
    std::ostringstream out;
    subwrd("abcdefghijkl", words, 1, 1, out);
    EXPECT_EQ(words, "abcde");
    EXPECT_EQ(out.str(), " \n"
                         "Warning VENTIL routine 'SUBWRD': Output string will be truncated! The output is\n"
                         "a string of length    12 characters but 'WORDS' can only hold     5 characters.\n"
                         "Continuing execution ...\n"
                         " \n");
}

TEST(VentilWords, ParseSplitsAtTheFirstSeparator)
{
    // Only the first separator splits, so "a=b=c" leaves "b=c" as the tail. Without a separator
    // the whole text becomes the head and the tail is blank.
    struct Case { const char* in; const char* head; const char* tail; } cases[] = {
        {"key=value", "key", "value"}, {"=value", "", "value"}, {"key=", "key", ""},
        {"novalue", "novalue", ""}, {"a=b=c", "a", "b=c"},
    };
    for (const auto& c : cases) {
        std::string head(12, '#'), tail(12, '#');
        parse(makeField(12, c.in), head, tail, "=", 0);
        EXPECT_EQ(head, makeField(12, c.head)) << c.in;
        EXPECT_EQ(tail, makeField(12, c.tail)) << c.in;
    }
    // A separator with its trailing blank (mode 0) or trimmed (negative mode).
    std::string head(8, ' '), tail(8, ' ');
    parse(makeField(8, "a: b"), head, tail, ": ", 0);
    EXPECT_EQ(trimmedText(tail), "b");
    // In mode 0 the two blanks belong to the separator, "a:b" does not contain it, and the text
    // stays whole. Mode -1 below cuts it to ":" and the split succeeds.
    parse(makeField(8, "a:b"), head, tail, ":  ", 0);
    EXPECT_EQ(trimmedText(head), "a:b");
    parse(makeField(8, "a:b"), head, tail, ":  ", -1);
    EXPECT_EQ(trimmedText(tail), "b");
}

TEST(VentilWords, StripModes)
{
    // 'L' drops the leading blanks, 'I' the inner ones, and 'A' both. 'S' shrinks each inner run
    // to one blank but keeps the leading two, and 'B' does the same without them. Any other
    // letter, a small 'b' included, blanks the string. The count covers kept leading blanks, so "
    // abc" gives 5.
    struct Case { char mode; const char* out; int nchar; } cases[] = {
        {'L', "a   b  c", 8}, {'I', "  abc", 5}, {'S', "  a b c", 7}, {'A', "abc", 3}, {'B', "a b c", 5},
        {'x', "", 0}, {'b', "", 0},
    };
    for (const auto& c : cases) {
        std::string s = makeField(12, "  a   b  c");
        int n = -1;
        strip(s, n, c.mode);
        EXPECT_EQ(s, makeField(12, c.out)) << c.mode;
        EXPECT_EQ(n, c.nchar) << c.mode;
    }
    std::string blank(6, ' ');
    int n = -1;
    strip(blank, n, 'A');
    EXPECT_EQ(blank, "      ");
    EXPECT_EQ(n, 0);
}

TEST(VentilWords, UpperAndLowerChangeOnlyTheBasicLetters)
{
    // The two bytes \xc3\xa4 are one accented letter in UTF-8. They must come through both calls
    // unchanged, or the text would be damaged.
    std::string s = "ab\xc3\xa4Z9 ";
    upper(s);
    EXPECT_EQ(s, "AB\xc3\xa4Z9 ");
    lower(s);
    EXPECT_EQ(s, "ab\xc3\xa4z9 ");
}

TEST(VentilWords, NoccurAndIndexnCountNonOverlappingOccurrences)
{
    EXPECT_EQ(noccur("a,,", ",", 0), 2);
    EXPECT_EQ(noccur(",,", ",", 0), 2);
    // The search goes on behind each match: "aa" is found at 1 and 3 but not at 2.
    EXPECT_EQ(noccur("aaaa", "aa", 0), 2);
    EXPECT_EQ(noccur("xab   ", "ab ", 0), 0);   // the pattern's blank takes part...
    EXPECT_EQ(noccur("xab   ", "ab ", -1), 1);  // ...unless trimmed
    // Positions count from 1, so the second comma is at 4. An occurrence that does not exist, or
    // number 0, gives 0.
    EXPECT_EQ(indexn("a,b,c", ",", 2), 4);
    EXPECT_EQ(indexn("a,b,c", ",", 3), 0);
    EXPECT_EQ(indexn("a,b,c", ",", 0), 0);
    // A blank pattern with -1 gives position 1, although the text holds no blank.
    EXPECT_EQ(indexn("a,b,c", "   ", -1), 1);
}

TEST(VentilWords, ReplacReplacesTheChosenOccurrences)
{
    // 0 replaces every occurrence, 2 only the second, and -1 only the first here. There is no
    // third one, so 3 changes nothing.
    struct Case { int nth; const char* out; } cases[] = {{0, "a+b+c"}, {2, "a-b+c"}, {-1, "a+b-c"}, {3, "a-b-c"}};
    for (const auto& c : cases) {
        std::string s = makeField(10, "a-b-c");
        int nchar = 1;
        replac(s, "-", "+", nchar, c.nth);
        EXPECT_EQ(trimmedText(s), c.out) << c.nth;
        EXPECT_EQ(nchar, 5) << c.nth;
    }
    std::string s = makeField(10, "a-b-c");
    int nchar = -1;
    // nchar is read as well as written. It returns the new length, here 5 plus one extra character
    // for each of two replacements.
    replac(s, "-", "--", nchar, 0);
    EXPECT_EQ(trimmedText(s), "a---b-c");
    EXPECT_EQ(nchar, 7);
    // An empty new text deletes.
    s = makeField(10, "a-b-c");
    // The call before left 7 in nchar, so it has to be set again. With -1 the single blank passed
    // as new text counts as empty.
    nchar = -1;
    replac(s, "-", " ", nchar, 0);
    EXPECT_EQ(trimmedText(s), "abc");
}

TEST(VentilWords, ReplacWarnsWhenTheTextOutgrowsItsField)
{
    // Each replacement adds two characters, so the length goes from 5 to 7 and then 9, and both
    // steps warn because the field holds 6. The second warning counts the full "axyzbxyzc", not
    // the cut text, while nchar returns only the 6 characters kept.
    std::string s = makeField(6, "a-b-c");
    int nchar = -1;
    std::ostringstream out;
    replac(s, "-", "xyz", nchar, 0, out);
    EXPECT_EQ(s, "axyzbx");
    EXPECT_EQ(nchar, 6);
    // Takes the length already padded with blanks, since the message prints it right-aligned in a
    // fixed width.
    const auto warning = [](const char* length) {
        return std::string(" \n"
                           "Warning VENTIL routine 'REPLAC': Output string will be truncated! New string is\n"
                           "longer than old string and the length of variable 'STRING' is too short! Length\n"
                           "of new string is ") +
               length + " characters but 'STRING' can only hold     6 characters.\n"
                        "Continuing execution ...\n"
                        " \n";
    };
    EXPECT_EQ(out.str(), warning("     7") + warning("     9"));
}

TEST(VentilChecks, Chkint)
{
    // 'Y' is a plain integer, 'F' one with a bare point, 'E' one with a zero exponent. The format
    // reads the digits and skips the rest: "12.E+00" gives I2 and 5X for ".E+00". 'U' marks a
    // whole value such as 1.5E1 that no integer format can read. The size is not checked, so
    // 2147483648, one above the largest 32-bit int, still passes.
    struct Case { const char* token; char check; const char* form; } cases[] = {
        {"42", 'Y', "I2"}, {"+7", 'Y', "I2"}, {"-", 'N', ""}, {"12.", 'F', "I2,1X"}, {"12.5", 'N', ""},
        {"5E0", 'E', "I1,2X"}, {"5e0", 'E', "I1,2X"}, {"12.E+00", 'E', "I2,5X"}, {"12.-0", 'E', "I2,3X"},
        {"1.5E1", 'U', ""}, {"1.5E0", 'N', ""}, {"2.0E0", 'U', ""}, {"0E0", 'N', ""},
        {"2147483648", 'Y', "I10"}, {"1,5", 'N', ""},
    };
    for (const auto& c : cases) {
        std::string work(20, ' '), form(20, ' ');
        char check = '?';
        chkint(c.token, work, check, form);
        EXPECT_EQ(check, c.check) << c.token;
        // The format is compared only where one is expected, so for 'N' and 'U' this test says
        // nothing about its content.
        if (c.form[0]) {
            EXPECT_EQ(trimmedText(form), c.form) << c.token;
        }
    }
}

TEST(VentilChecks, Chkflt)
{
    // The width is the length of the token and the decimals are the digits after the point, so
    // "-2.50" gives F5.2. The check letter names the exponent letter, or 'S' for an exponent
    // marked by its sign alone, as in "1.5-3". The format uses E for all of these.
    struct Case { const char* token; char check; const char* form; } cases[] = {
        {"3", 'I', "F1.0"}, {"-2.50", 'Y', "F5.2"}, {".5", 'Y', "F2.1"}, {"5.", 'Y', "F2.0"}, {".", 'N', ""},
        {"+", 'N', ""}, {"1.2.3", 'N', ""}, {"1.5e-3", 'E', "E6.1"}, {"1.5D-3", 'D', "E6.1"},
        {"2Q4", 'Q', "E3.0"}, {"1.5-3", 'S', "E5.1"}, {"-1.5", 'Y', "F4.1"}, {"1.5-", 'N', ""},
        {"+E5", 'N', ""}, {"1E+", 'N', ""}, {"1.25E3", 'E', "E6.2"},
    };
    for (const auto& c : cases) {
        std::string work(20, ' '), form(20, ' ');
        char check = '?';
        chkflt(c.token, work, check, form);
        EXPECT_EQ(check, c.check) << c.token;
        EXPECT_EQ(trimmedText(form), c.form) << c.token;
    }
}

TEST(VentilChecks, ChkedqRejectsOtherLettersAndDoubleExponents)
{
    std::string work(20, ' '), form(20, ' ');
    char check = '?';
    // The last call accepts the same token with 'E', so this 'N' comes from the letter 'X' and not
    // from the number.
    chkedq("1.5E3", work, 'X', check, form);
    EXPECT_EQ(check, 'N');
    chkedq("1E5E3", work, 'E', check, form);
    EXPECT_EQ(check, 'N');
    chkedq("1.5E3", work, 'E', check, form);
    EXPECT_EQ(check, 'Y');
}

TEST(VentilChecks, Chktyp)
{
    // Type and check are separate codes: a blank token asked as type 'N' passes with 'Y'. For type
    // 'A', 'P' means letters only and 'Y' letters with digits. Small 'l' is a type of its own, not
    // the logical 'L'. A complex value needs brackets and exactly two parts; "(1.5,-2)" takes
    // 1+3+1+2+1 = 8 columns, with 1X for the brackets and the comma.
    struct Case { const char* token; char type; char check; const char* form; } cases[] = {
        {"T", 'L', 'Y', "L1"}, {"F", 'L', 'Y', "L1"}, {".TRUE.", 'L', 'Y', "L6"}, {"Fe", 'L', 'Y', "L2"},
        {"t", 'L', 'N', ""}, {".false.", 'L', 'N', ""},
        {"abc", 'A', 'P', "A3"}, {"Fe", 'A', 'P', "A2"}, {"Si2", 'A', 'Y', "A3"}, {"a-b", 'A', 'N', ""},
        {"", 'A', 'N', ""}, {"abc", 'U', 'N', ""}, {"abc", 'l', 'P', "A3"}, {"1aF", 'H', 'Y', "A3"},
        {"8", 'O', 'N', ""}, {"0110", 'B', 'Y', "A4"}, {"", 'N', 'Y', ""}, {"x", 'N', 'N', ""},
        {"(1.5,-2)", 'C', 'Y', "1X,F3.1,1X,F2.0,1X"}, {"(1,2,3)", 'C', 'N', ""}, {"1,2", 'C', 'N', ""},
        {"(1,)", 'C', 'N', ""}, {"42", 'I', 'Y', "I2"}, {"4.5", 'F', 'Y', "F3.1"}, {"x", 'Z', 'N', ""},
    };
    for (const auto& c : cases) {
        std::string work(20, ' '), form(20, ' ');
        char check = '?';
        // The token is padded to 10 characters, yet "abc" must give A3: the widths follow the
        // token, not the field.
        chktyp(makeField(10, c.token), work, c.type, check, form);
        EXPECT_EQ(check, c.check) << c.token << " " << c.type;
        EXPECT_EQ(trimmedText(form), c.form) << c.token << " " << c.type;
    }
}

TEST(VentilChecks, Dattyp)
{
    // A token may fit several types, and the order of the tests decides. "Fe" is taken as a
    // logical before it can be a word, and "3" as an integer before a real. 'G' is what remains
    // when nothing else fits.
    struct Case { const char* token; char type; const char* form; } cases[] = {
        {"", 'N', ""}, {"T", 'L', "L1"}, {"Fe", 'L', "L2"}, {"3", 'I', "I1"}, {"12.", 'F', "F3.0"},
        {"(1,2)", 'C', "1X,F1.0,1X,F1.0,1X"}, {"Si", 'A', "A2"}, {"a-b", 'G', "A3"},
    };
    for (const auto& c : cases) {
        std::string work(20, ' '), form(20, ' ');
        char type = '?';
        dattyp(makeField(10, c.token), work, type, form);
        EXPECT_EQ(type, c.type) << c.token;
        EXPECT_EQ(trimmedText(form), c.form) << c.token;
    }
}

TEST(VentilChecks, ANarrowFormatFieldReceivesNothing)
{
    // Even I2 would fit into five characters, yet the format stays blank. The check letter is
    // still set, so a blank format alone does not mean a rejected token.
    for (char type : {'I', 'F', 'L', 'A', 'C'}) {
        std::string work(20, ' '), form(5, ' ');
        char check = '?';
        chktyp(type == 'C' ? "(1,2)" : type == 'L' ? "T" : type == 'A' ? "Si" : "42", work, type, check, form);
        EXPECT_NE(check, 'N') << type;
        EXPECT_EQ(form, "     ") << type;
    }
}

TEST(VentilItems, NitemsCountsAndExpandsRepeatItems)
{
    // Counting stops at the first item that is not of the type: "4 2.5 8" gives 1, though "8."
    // still passes as an integer. A repeat item counts as many times as it says, so "2*4 8" gives
    // 3, and expansion writes it out with single blanks between items. A malformed repeat such as
    // "2**3" or "0*1.0" adds nothing and stays as written.
    struct Case { const char* line; char type; bool expand; int count; const char* after; } cases[] = {
        {"  1.0   1.0  1.0", 'F', true, 3, "1.0 1.0 1.0"},
        {"1.0", 'F', true, 1, "1.0"},
        {"1.0 2.0", 'F', true, 2, "1.0 2.0"},
        {"4 4 8", 'I', true, 3, "4 4 8"},
        {"4 4 8 Si O", 'I', true, 3, "4 4 8 Si O"},
        {"Si O", 'I', true, 0, "Si O"},
        {"3*1.0", 'F', true, 3, "1.0 1.0 1.0"},
        {"1.0 2*2.0 3.0", 'F', true, 4, "1.0 2.0 2.0 3.0"},
        {"2*4 8", 'I', true, 3, "4 4 8"},
        {"2*4 8", 'I', false, 3, "2*4 8"},
        {"4 2.5 8", 'I', true, 1, "4 2.5 8"},
        {"4 8. 3", 'I', true, 3, "4 8. 3"},
        {"4 1.5E1", 'I', true, 1, "4 1.5E1"},
        {"2**3", 'F', true, 0, "2**3"},
        {"*3", 'F', true, 0, "*3"},
        {"0*1.0", 'F', true, 0, "0*1.0"},
        {"-2*1.0", 'F', true, 0, "-2*1.0"},
        {"2.*1.0", 'F', true, 0, "2.*1.0"},
        {"2*", 'F', true, 0, "2*"},
        {"2*", 'A', true, 0, "2*"},
        {"2*", 'A', false, 2, "2*"},
        {"a b c", 'A', true, 3, "a b c"},
        {"    ", 'F', true, 0, ""},
    };
    for (const auto& c : cases) {
        // nitems rewrites the line in place, so each case needs a new one.
        std::string line = makeField(255, c.line), work(255, ' ');
        std::ostringstream out;
        EXPECT_EQ(nitems(line, work, c.expand, c.type, out), c.count) << c.line;
        EXPECT_EQ(trimmedText(line), c.after) << c.line;
        EXPECT_EQ(out.str(), "") << c.line;
    }
}

TEST(VentilItems, NitemsReportsAnExpansionThatDoesNotFit)
{
    const std::string error = " \nError VENTIL routine 'NITEMS': expansion fails, insufficient CHARACTER length.\n";
    // A hundred times "1.0" with 99 blanks between needs 399 characters, and the line has 255. The
    // count keeps only what came before the failing item, hence 0 and 1.
    struct Case { const char* line; int count; } cases[] = {{"100*1.0", 0}, {"1.0 100*1.0", 1}};
    for (const auto& c : cases) {
        std::string line = makeField(255, c.line), work(255, ' ');
        std::ostringstream out;
        EXPECT_EQ(nitems(line, work, true, 'F', out), c.count) << c.line;
        EXPECT_EQ(out.str(), error) << c.line;
        EXPECT_EQ(trimmedText(line), c.line) << "the line keeps its state";
    }
}

TEST(VentilNumbers, FormattedRealFieldsFollowTheEditDescriptorRules)
{
    // d places the decimal point only when the field has none: "12345" with 2 gives 123.45, and
    // "25E1" with 1 gives 2.5 times 10. Blanks are skipped, so "1 2.5" reads as 12.5 and an empty
    // field as 0. An exponent may follow as a bare sign, but "1E" without digits fails.
    struct Case { const char* field; int d; bool ok; double value; } cases[] = {
        {"   -43.175336", 6, true, -43.175336}, {"      ", 6, true, 0.0}, {"  12345", 2, true, 123.45},
        {"1 2.5", 0, true, 12.5}, {"1.5D-3", 0, true, 1.5e-3}, {"1.5-3", 0, true, 1.5e-3},
        {"25E1", 1, true, 25.0}, {"1.5q2", 0, true, 150.0}, {"-.5", 0, true, -0.5},
        {"1.5x", 0, false, 0}, {"--1", 0, false, 0}, {".", 0, false, 0}, {"1E", 0, false, 0},
    };
    for (const auto& c : cases) {
        // No case expects -999, so a call that reports success without storing a value is caught.
        double v = -999.0;
        EXPECT_EQ(readRealField(c.field, c.d, v), c.ok) << c.field;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.field;
        }
    }
}

}  // namespace ventil_test
