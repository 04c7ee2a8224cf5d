// Mouse navigation rules: press classification by layout, jumps, panning limits and spin.
#include "view/MouseNav.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(MouseNav, PressesByLayout)
{
    struct Row {
        int layout;
        kxPressButton button;
        bool shift, alt;
        kxPressKind kind;
    };
    const Row rows[] = {
        {1, PRESS_LEFT, false, false, PRESS_ANCHOR}, {1, PRESS_LEFT, true, false, PRESS_PICK},
        {1, PRESS_LEFT, false, true, PRESS_NONE},    {1, PRESS_MIDDLE, false, false, PRESS_NONE},
        {2, PRESS_LEFT, false, true, PRESS_ANCHOR},  {2, PRESS_LEFT, true, false, PRESS_PICK},
        {2, PRESS_MIDDLE, false, false, PRESS_NONE}, {3, PRESS_LEFT, true, false, PRESS_ANCHOR},
        {3, PRESS_LEFT, false, true, PRESS_ANCHOR},  {3, PRESS_MIDDLE, false, false, PRESS_PICK},
        {3, PRESS_OTHER, false, false, PRESS_NONE},  {0, PRESS_LEFT, false, false, PRESS_NONE},
        {4, PRESS_MIDDLE, false, false, PRESS_NONE},
    };
    for (const Row& r : rows)
        EXPECT_EQ(kxClassifyPress(r.layout, r.button, r.shift, r.alt), r.kind)
            << "layout " << r.layout << " button " << r.button << " shift " << r.shift << " alt " << r.alt;
}

TEST(MouseNav, JumpsAndSpin)
{
    EXPECT_TRUE(kxIsJumpStep(80, -80));
    EXPECT_FALSE(kxIsJumpStep(79, 200));
    EXPECT_FALSE(kxIsJumpStep(-200, 79.5));
    EXPECT_TRUE(kxSpinContinues(3, 0));
    EXPECT_FALSE(kxSpinContinues(2, -2));
    // A purely horizontal throw stops at the release; a diagonal one keeps spinning.
    EXPECT_TRUE(kxReleaseStopsSpin(40, 2));
    EXPECT_FALSE(kxReleaseStopsSpin(3, -3));
}

TEST(MouseNav, PanStepsAndLimits)
{
    struct Row {
        bool moveMode, applyToAll;
        double dx, dy;
        double x, y;  // pan after one step from (0, 0)
    };
    const Row rows[] = {
        {false, false, 100, 50, 0.1, -0.05},
        {false, true, 100, 50, 0.1, -0.05},
        {true, true, 100, 50, 0.2, -0.1},
        {true, false, 100, 50, 0.02, -0.1},   // a single record in move mode pans x ten times slower
    };
    for (const Row& r : rows) {
        double pan[2] = {0, 0};
        kxPanStep(pan, r.dx, r.dy, r.moveMode, r.applyToAll);
        EXPECT_NEAR(pan[0], r.x, 1e-12);
        EXPECT_NEAR(pan[1], r.y, 1e-12);
    }
    struct Limit {
        bool moveMode;
        double dx, dy, x, y;
    };
    const Limit limits[] = {
        {false, 1e5, 1e5, 2.2, -1.8},
        {false, -1e5, -1e5, -2.2, 1.8},
        {true, 1e6, -1e5, 2.25, 1.8},
        {true, -1e6, 1e5, -2.25, -1.8},
    };
    for (const Limit& l : limits) {
        double pan[2] = {0, 0};
        kxPanStep(pan, l.dx, l.dy, l.moveMode, true);
        EXPECT_DOUBLE_EQ(pan[0], l.x);
        EXPECT_DOUBLE_EQ(pan[1], l.y);
    }
}

TEST(MouseNav, HeldAtomFollowsThePointerOnScreen)
{
    // The rows of the rotation by 90 degrees about z; the view shows a model point p at m^T p.
    const float m[4][4] = {{0, -1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    double d[3];
    kxScreenStepToModel(m, 20, -40, d);  // 20 pixels right, 40 up: 1 and 2 Angstrom on screen
    const double screen[3] = {m[0][0] * d[0] + m[1][0] * d[1] + m[2][0] * d[2],
                              m[0][1] * d[0] + m[1][1] * d[1] + m[2][1] * d[2],
                              m[0][2] * d[0] + m[1][2] * d[1] + m[2][2] * d[2]};
    EXPECT_NEAR(screen[0], 1.0, 1e-6);
    EXPECT_NEAR(screen[1], 2.0, 1e-6);
    EXPECT_NEAR(screen[2], 0.0, 1e-6);
}
