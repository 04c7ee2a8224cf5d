#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <set>

#include "model/AddHelp.h"

// The tests and their fixtures share a named namespace of the file's own: a test derives from
// its fixture, and compiled in a unity batch GCC wants the base no narrower in linkage than it.
namespace addhelp_test {

const double kAddHelpPi = 3.141592653589793;

// Probes the flags for the locale the suite runs under (C or a decimal-comma locale), and puts
// back whatever was set before.
class AddHelp : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_[0] = need_coma_replace;
        saved_[1] = need_point_replace;
        saved_[2] = need_output_coma_replace;
        ProbeDecimalSeparator();
    }
    void TearDown() override
    {
        SetNeedComaReplace(saved_[0]);
        SetNeedPointReplace(saved_[1]);
        SetNeedOutputComaReplace(saved_[2]);
    }
    bool saved_[3];
};

struct RealCase {
    const char* text;
    double value;
};

TEST_F(AddHelp, ProbeFollowsTheLocalesDecimalSeparator)
{
    const bool comma = std::localeconv()->decimal_point[0] == ',';
    SetNeedComaReplace(!comma);  // stale flags must not sway the probe
    SetNeedPointReplace(comma);
    ProbeDecimalSeparator();
    EXPECT_EQ(need_coma_replace, comma);
    EXPECT_EQ(need_point_replace, !comma);
    EXPECT_EQ(need_output_coma_replace, comma);
}

TEST_F(AddHelp, MatofReadsNumbersAndSimpleFormsInEitherLocale)
{
    const RealCase cases[] = {
        // Nothing to read.
        {"", 0}, {"   ", 0}, {"abc", 0}, {"-", 0}, {"+", 0}, {"1e999", 0},
        // Plain numbers, with either decimal separator whatever the locale.
        {" 2.5 ", 2.5}, {"\t2,5\r\n", 2.5}, {"12", 12}, {"+12", 12}, {"007", 7}, {"-3", -3},
        {"3.5 Angstrom", 3.5}, {"1,2,3", 1.2}, {"1.2.3", 1.2},
        // Exponents.
        {"-1.5e-3", -0.0015}, {"-1.5E+3", -1500}, {"1.5E+03", 1500}, {"2.5e-3", 0.0025}, {"1e+2+1", 100},
        // Fortran exponents.
        {"1.0D+02", 100}, {"1.0d-3", 0.001}, {"-1.0D-02", -0.01}, {"2.5D3", 2500}, {"1,0D+02", 100},
        // Fractions: the slash binds loosest and groups to the right.
        {"1/4", 0.25}, {"1/0", 0}, {"1/0.0", 0}, {"3/", 0}, {"/4", 0}, {"1/2/4", 2}, {" 1 / 2 ", 0.5},
        // Sums and differences.
        {"0.5+0.25", 0.75}, {"0.5-0.25", 0.25}, {"3-", 0}, {"3+", 0}, {"5-2-1", 4}, {"1+1/2", 1},
        {"-1-1", -1}, {"1-1", 0}, {"1.5 -2.0", -0.5}, {"+1-2", -1},
        // A D that is not an exponent stays a separate operand.
        {"0x1D+2", 31},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(matof(c.text), c.value) << '"' << c.text << '"';
    EXPECT_NEAR(matof("1/3"), 1.0 / 3.0, 1e-15);
    EXPECT_NEAR(matof("2/3"), 2.0 / 3.0, 1e-15);
}

TEST_F(AddHelp, MatofFlagsTurnTheSeparatorTheLocaleReads)
{
    const bool comma = std::localeconv()->decimal_point[0] == ',';
    // Without the flags only the locale's own separator is read.
    SetNeedComaReplace(false);
    SetNeedPointReplace(false);
    EXPECT_DOUBLE_EQ(matof("2.5"), comma ? 2.0 : 2.5);
    EXPECT_DOUBLE_EQ(matof("2,5"), comma ? 2.5 : 2.0);
    ProbeDecimalSeparator();
    EXPECT_DOUBLE_EQ(matof("2.5"), 2.5);
    EXPECT_DOUBLE_EQ(matof("2,5"), 2.5);
    wxString text = "0.125";
    matof(text);
    EXPECT_EQ(text, "0.125");  // the caller's text is left alone
}

TEST_F(AddHelp, MatofSurvivesHostileTexts)
{
    wxString longSum, slashes;
    for (int i = 0; i < 100000; ++i) {
        longSum += "1+";
        slashes += "1/";
    }
    longSum += "1";
    slashes += "1";
    EXPECT_TRUE(std::isfinite(matof(longSum)));
    EXPECT_TRUE(std::isfinite(matof(slashes)));
    EXPECT_DOUBLE_EQ(matof(wxString::FromUTF8("1.5\xc3\x85")), 1.5);  // a non-ASCII unit stops the number
    EXPECT_DOUBLE_EQ(matof(wxString("2.5\0junk", 8)), 2.5);
}

TEST(matoi, ReadsTheLeadingIntegerInAutomaticBase)
{
    const struct {
        const char* text;
        int64_t value;
    } cases[] = {
        {"12", 12}, {" 12.9 ", 12}, {"0x1A", 26}, {"0x10", 16}, {"010", 8}, {"08", 0}, {"09", 0}, {"-7", -7},
        {"3 atoms", 3}, {"atoms", 0}, {"", 0}, {"1e3", 1}, {"9223372036854775807", INT64_MAX},
        {"9223372036854775808", 0}, {"+5", 5},
    };
    for (const auto& c : cases) EXPECT_EQ(matoi(c.text), c.value) << '"' << c.text << '"';
}

TEST(GetRandomName, PrefixThenCharactersFromTheAlphabet)
{
    const wxString alphabet = "abcdefghijklmnopqrstuvwxyz123456789";
    const struct {
        const char* prefix;
        const char* kept;
    } cases[] = {{"gulpin", "gulp"}, {"", ""}, {"ab", "ab"}};
    for (const auto& c : cases) {
        wxString name = GetRandomName(c.prefix);
        ASSERT_EQ(name.length(), 13u) << c.prefix;
        EXPECT_TRUE(name.StartsWith(c.kept)) << name;
        for (size_t i = wxString(c.kept).length(); i < name.length(); ++i)
            EXPECT_NE(alphabet.Find(name[i]), wxNOT_FOUND) << name;
    }
}

TEST(GetRandomName, NamesInARowDifferAndASeedRepeatsThem)
{
    SeedRandom(12345);
    std::set<wxString> names;
    std::vector<wxString> first;
    for (int i = 0; i < 1000; ++i) {
        wxString n = GetRandomName("gul");
        names.insert(n);
        if (i < 3) first.push_back(n);
    }
    EXPECT_EQ(names.size(), 1000u);  // all made within the same second
    SeedRandom(12345);
    for (const wxString& n : first) EXPECT_EQ(GetRandomName("gul"), n);
}

TEST(Make_Zero, SnapsNearSimpleFractions)
{
    const struct {
        double in, out;
    } cases[] = {
        {0.50000005, 0.5}, {0.5000002, 0.5000002}, {-0.00000005, 0}, {0.00000005, 0.00000005},
        {0.333330, 0.3333333333}, {0.3333333, 0.3333333}, {0.66666004, 0.6666666666}, {-0.5, -0.5},
        {0.99999995, 1}, {0.12499995, 0.125}, {0.875, 0.875}, {0.2, 0.2},
    };
    for (const auto& c : cases) EXPECT_EQ(Make_Zero(c.in), c.out) << c.in;
}

TEST(Winkel, AngleBetweenLinesNotDirections)
{
    EXPECT_DOUBLE_EQ(Winkel(1, 0, 0, -1, 0, 0), 0);
    EXPECT_DOUBLE_EQ(Winkel(1, 0, 0, 1, 1, 0), kAddHelpPi / 4);
    EXPECT_DOUBLE_EQ(Winkel(1, 0, 0, 0, 2, 0), kAddHelpPi / 2);
    EXPECT_DOUBLE_EQ(Winkel(1, 0, 0, -1, 1, 0), kAddHelpPi / 4);
    EXPECT_TRUE(std::isnan(Winkel(0, 0, 0, 1, 0, 0)));
}

TEST(distance_point_planepn_3d, SignedDistanceAndFoot)
{
    veca p(1, 2, 5), q(0, 0, 1), n(0, 0, 1), foot;
    EXPECT_DOUBLE_EQ(distance_point_planepn_3d(&p, &q, &n, &foot), 4);
    EXPECT_EQ(foot.x, 1);
    EXPECT_EQ(foot.y, 2);
    EXPECT_EQ(foot.z, 1);
    veca below(0, 0, -2);
    EXPECT_DOUBLE_EQ(distance_point_planepn_3d(&below, &q, &n, &foot), -3);
}

}  // namespace addhelp_test
