#include <gtest/gtest.h>

#include "app/AppStart.h"
#include "model/AddHelp.h"
#include "support/TestSupport.h"

#include <clocale>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace {

// Restores the numeric locale and the decimal flags a test changed.
struct NumericLocale {
    std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    bool coma = need_coma_replace, point = need_point_replace, output = need_output_coma_replace;
    ~NumericLocale()
    {
        std::setlocale(LC_NUMERIC, saved.c_str());
        SetNeedComaReplace(coma);
        SetNeedPointReplace(point);
        SetNeedOutputComaReplace(output);
    }
};

}  // namespace

// Whatever locale the person runs (this suite runs under "C" and under a decimal-comma locale),
// after start-up the C library reads and writes numbers with a decimal point.
TEST(AppStart, NumericLocaleReadsDecimalPoint)
{
    NumericLocale restore;
    std::setlocale(LC_NUMERIC, "");  // the person's locale, as the toolkit sets it
    kxUseCNumericLocale();
    EXPECT_EQ(std::strtod("1.5", nullptr), 1.5);
    EXPECT_EQ(std::atof("-0.25e1"), -2.5);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", 1.75);
    EXPECT_STREQ(buffer, "1.75");
    ProbeDecimalSeparator();
    EXPECT_FALSE(need_output_coma_replace);
    EXPECT_EQ(matof("2.5"), 2.5);
}

TEST(AppStart, DialogPlacementBesideTheMainWindow)
{
    const int area[4] = {0, 0, 1920, 1080};
    const struct {
        int x, y, w, h;
        kxPoint expected;
    } cases[] = {
        {100, 100, 300, 400, {900, 100}},
        {1000, 50, 300, 400, {700, 50}},
        {560, 100, 300, 400, {260, 100}},  // equal room goes left
        {1700, 50, 300, 400, {1620, 50}},  // past the area: right, clamped
        {-50, 50, 300, 400, {0, 50}},      // negative x: left, clamped
        {100, 900, 300, 400, {900, 680}},
        {100, 100, 300, 1200, {900, 0}},
    };
    for (const auto& c : cases) {
        const kxPoint p = kxDialogPosition(c.x, c.y, 800, area, c.w, c.h);
        EXPECT_TRUE(p == c.expected) << c.x << "," << c.y << " -> " << p.x << "," << p.y;
    }
}

TEST(AppStart, Titles)
{
    EXPECT_EQ(kxMainTitle(), "Korvix Version 2.1.0");
    EXPECT_EQ(kxMainTitle("/tmp/50%.xyz"), "Korvix 2.1.0: /tmp/50%.xyz");
    EXPECT_EQ(kxSecondTitle("benzene"), "Korvix Second Window: benzene");
}
