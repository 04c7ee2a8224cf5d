#include <gtest/gtest.h>

#include <vector>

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

// Where a window a menu opens goes, for a main window 800 x 600 whose menu bar is 30 rows high:
// beside it where it fits, else below its menu bar, always whole on the work area.
TEST(AppStart, WindowPlacementLeavesTheMenuBarFreeAndStaysOnTheScreen)
{
    const struct {
        kxRect area;
        int x, y, w, h;
        kxRect expected;
    } cases[] = {
        {{0, 0, 1920, 1080}, 100, 100, 300, 400, {900, 100, 300, 400}},    // right has more room
        {{0, 0, 1920, 1080}, 1000, 50, 300, 400, {700, 50, 300, 400}},     // left has more room
        {{0, 0, 1920, 1080}, 560, 100, 300, 400, {260, 100, 300, 400}},    // equal room goes left
        {{0, 0, 1920, 1080}, 1700, 50, 300, 400, {1400, 50, 300, 400}},    // main window past the edge
        {{0, 0, 1920, 1080}, -50, 50, 300, 400, {750, 50, 300, 400}},      // main window before the edge
        {{0, 0, 1920, 1080}, 100, 900, 300, 400, {900, 680, 300, 400}},    // lifted onto the screen
        {{0, 0, 1920, 1080}, 100, 100, 300, 1200, {900, 0, 300, 1080}},    // cut to the screen's height
        // 1280 x 1024 with the main window in the corner: 480 columns beside it.
        {{0, 0, 1280, 1024}, 0, 0, 632, 500, {648, 30, 632, 500}},         // the QC module: below the bar
        {{0, 0, 1280, 1024}, 0, 0, 1270, 775, {10, 30, 1270, 775}},        // a property window
        {{0, 0, 1280, 1024}, 0, 0, 400, 900, {800, 0, 400, 900}},          // fits beside
        // 1024 x 768: too wide and too high for the room below the menu bar, so cut to it.
        {{0, 0, 1024, 768}, 0, 0, 1270, 775, {0, 30, 1024, 738}},
        {{0, 0, 1024, 768}, 0, 0, 632, 760, {392, 30, 632, 738}},
        // The main window low on the screen: the window goes above it where only there it fits.
        {{0, 0, 1024, 768}, 0, 500, 632, 400, {392, 100, 632, 400}},
        // A work area that does not start at the screen's corner (a panel on top).
        {{0, 24, 1024, 744}, 0, 24, 632, 300, {392, 54, 632, 300}},
    };
    for (const auto& c : cases) {
        const kxRect main{c.x, c.y, 800, 600};
        const kxRect p = kxPlaceWindow(main, c.y + 30, c.area, c.w, c.h);
        EXPECT_TRUE(p == c.expected) << c.x << "," << c.y << " " << c.w << "x" << c.h << " -> " << p.x << "," << p.y
                                     << " " << p.w << "x" << p.h;
        EXPECT_TRUE(kxWindowPlacedWell(p, main, c.y + 30, c.area)) << c.x << "," << c.y;
    }
    // The rule's own check: over the bar, off the screen, and clear of both.
    const kxRect main{0, 0, 800, 600}, area{0, 0, 1280, 1024};
    EXPECT_FALSE(kxWindowPlacedWell({0, 0, 300, 200}, main, 30, area));
    EXPECT_FALSE(kxWindowPlacedWell({799, 29, 300, 200}, main, 30, area));
    EXPECT_FALSE(kxWindowPlacedWell({800, 0, 632, 200}, main, 30, area));
    EXPECT_TRUE(kxWindowPlacedWell({800, 0, 480, 200}, main, 30, area));
    EXPECT_TRUE(kxWindowPlacedWell({0, 30, 1280, 994}, main, 30, area));
}

// Windows that open one after another, for a main window 800 x 600 at the corner whose menu bar is
// 30 rows high: each goes where it covers none of those already shown while the screen has room,
// nearest to where it would go alone and off the main window's view where it can; with no room
// left it goes where it covers least of them (where it would go alone when every place covers
// them alike).
TEST(AppStart, AWindowThatOpensCoversNoShownWindowWhereThereIsRoom)
{
    const kxRect main{0, 0, 800, 600};
    const struct {
        const char* what;
        kxRect area;
        std::vector<kxRect> taken;
        int w, h;
        kxRect expected;
    } cases[] = {
        {"nothing shown", {0, 0, 1280, 1024}, {}, 300, 400, {800, 0, 300, 400}},
        {"below the first beside the main window", {0, 0, 1280, 1024}, {{800, 0, 300, 400}}, 300, 400,
         {800, 400, 300, 400}},
        {"beside the first when below is full", {0, 0, 1280, 1024}, {{800, 0, 300, 800}}, 150, 400, {1100, 0, 150, 400}},
        {"a plot's control below the plot", {0, 0, 1920, 1080}, {{800, 0, 1000, 700}}, 500, 300, {800, 700, 500, 300}},
        {"under the main window when the side is full", {0, 0, 1280, 1024}, {{800, 0, 480, 1024}}, 400, 300,
         {400, 600, 400, 300}},
        {"no room anywhere: where it goes alone", {0, 0, 1024, 768}, {{0, 30, 1024, 738}}, 300, 400,
         {724, 30, 300, 400}},
        // A module opened with another of its size on a screen the main window fills: against the
        // far edge, covering 31 of the other's 416 columns rather than the whole of it.
        {"no room apart: where it covers least", {0, 0, 800, 600}, {{0, 30, 416, 570}}, 415, 570,
         {385, 30, 415, 570}},
        // As low as the screen lets it, over 70 of the other's 300 rows rather than all of them.
        {"no room apart: the least covered lower down", {0, 0, 800, 600}, {{300, 30, 500, 300}}, 700, 340,
         {0, 260, 700, 340}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const kxRect p = kxPlaceWindowAmong(main, 30, c.area, c.w, c.h, c.taken);
        EXPECT_TRUE(p == c.expected) << p.x << "," << p.y << " " << p.w << "x" << p.h;
        EXPECT_TRUE(kxWindowPlacedWell(p, main, 30, c.area));
    }
}

// A module as high as a laptop's screen opening beside another that took the side of the main
// window (which stands in the screen's lower right corner, its menu bar down to row 213): it goes
// over the main window's view, cut to the room below the menu bar, beside the other rather than
// over it. Where nothing is in its way, or a cut would leave it lower than half the screen, it
// keeps its height.
TEST(AppStart, AToolDialogWithNoRoomBesideTheOthersIsCutToTheRoomBelowTheMenuBar)
{
    const kxRect main{566, 168, 800, 600}, area{0, 0, 1366, 768};
    const kxRect crystal{146, 25, 420, 743};
    const struct {
        const char* what;
        int menuBottom;
        std::vector<kxRect> taken;
        kxRect expected;
    } cases[] = {
        {"beside the other, over the view", 213, {crystal}, {566, 213, 450, 555}},
        {"nothing shown: beside the main window whole", 213, {}, kxPlaceWindowAmong(main, 213, area, 450, 743, {})},
        {"a cut too low to work in: where it covers least", 500, {crystal},
         kxPlaceWindowAmong(main, 500, area, 450, 743, {crystal})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const kxRect p = kxPlaceToolDialogAmong(main, c.menuBottom, area, 450, 743, c.taken);
        EXPECT_TRUE(p == c.expected) << p.x << "," << p.y << " " << p.w << "x" << p.h;
        EXPECT_TRUE(kxWindowPlacedWell(p, main, c.menuBottom, area));
    }
}

// Two modules that open together (a crystal module and the Surface module of its charge density)
// beside windows of other tasks that leave no place free of them all, with the main window right of
// the screen's middle: the second keeps off the first, covering what it must of the others, and
// lies on the area below the menu bar's row. Where a free place exists, or nothing opened with
// it, it goes where it would among the shown windows.
TEST(AppStart, AToolDialogKeepsOffTheWindowsThatOpenedWithItFirst)
{
    const kxRect main{566, 168, 800, 600}, area{0, 0, 1366, 768};
    const kxRect crystal{0, 0, 433, 768}, plot{433, 213, 600, 555}, corner{1100, 0, 266, 168};
    const struct {
        const char* what;
        std::vector<kxRect> taken, partners;
    } cases[] = {
        {"another task's window where the room below the menu bar is", {crystal, plot}, {crystal}},
        {"two other tasks' windows", {crystal, plot, corner}, {crystal}},
        {"only its partner shown", {crystal}, {crystal}},
        {"no partner", {crystal, plot}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const kxRect p = kxPlaceToolDialogWith(main, 213, area, 432, 768, c.taken, c.partners);
        EXPECT_TRUE(kxWindowPlacedWell(p, main, 213, area)) << p.x << "," << p.y << " " << p.w << "x" << p.h;
        EXPECT_EQ(kxCoveredArea(p, c.partners), 0) << p.x << "," << p.y << " " << p.w << "x" << p.h;
        const kxRect among = kxPlaceToolDialogAmong(main, 213, area, 432, 768, c.taken);
        if (c.partners.empty() || kxCoveredArea(among, c.partners) == 0) {
            EXPECT_TRUE(p == among);
        }
    }
    // Without the rule the first two would stand over the crystal module.
    EXPECT_GT(kxCoveredArea(kxPlaceToolDialogAmong(main, 213, area, 432, 768, {crystal, plot}), {crystal}), 0);
}

TEST(AppStart, Titles)
{
    EXPECT_EQ(kxMainTitle(), "Korvix Version 2.1.0");
    EXPECT_EQ(kxMainTitle("/tmp/50%.xyz"), "Korvix 2.1.0: /tmp/50%.xyz");
    EXPECT_EQ(kxSecondTitle("benzene"), "Korvix Second Window: benzene");
}
