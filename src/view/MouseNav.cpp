/*
 * Turns mouse buttons and pointer steps into navigation decisions and amounts. The functions keep
 * no state: the pan is the caller's array, changed in place, and the rest depends on the arguments
 * alone.
 */
#include "view/MouseNav.h"

#include <algorithm>
#include <cmath>

kxPressKind kxClassifyPress(int layout, kxPressButton button, bool shift, bool alt)
{
    switch (layout) {
    case 1:
        if (button != PRESS_LEFT) return PRESS_NONE;
        if (shift) return PRESS_PICK;
        return alt ? PRESS_NONE : PRESS_ANCHOR;
    case 2:
        if (button != PRESS_LEFT) return PRESS_NONE;
        return shift ? PRESS_PICK : PRESS_ANCHOR;
    case 3:
        if (button == PRESS_LEFT) return PRESS_ANCHOR;
        return button == PRESS_MIDDLE ? PRESS_PICK : PRESS_NONE;
    default:
        return PRESS_NONE;
    }
}

bool kxIsJumpStep(double dx, double dy) { return std::fabs(dx) >= 80 && std::fabs(dy) >= 80; }

void kxPanStep(double pan[2], double dx, double dy, bool moveMode, bool applyToAll)
{
    double limitX = 2.2;
    if (moveMode) {
        pan[0] += applyToAll ? dx / 500.0 : dx / 5000.0;
        pan[1] += dy / -500.0;
        limitX = 2.25;
    } else {
        pan[0] += dx / 1000.0;
        pan[1] += dy / -1000.0;
    }
    // Clamping follows the step, so a pan of 2.25 left by move mode comes back to 2.2 at the next
    // ordinary step.
    pan[0] = std::clamp(pan[0], -limitX, limitX);
    pan[1] = std::clamp(pan[1], -1.8, 1.8);
}

bool kxSpinContinues(double dx, double dy) { return std::fabs(dx) > 2 || std::fabs(dy) > 2; }

bool kxReleaseStopsSpin(double dx, double dy) { return std::fabs(dx) < 3 || std::fabs(dy) < 3; }

void kxScreenStepToModel(const float m[4][4], double dx, double dy, double out[3])
{
    // Screen y grows downwards, hence the minus sign. A step of 20 pixels to the right gives d =
    // (1, 0, 0), and out becomes the first column of m.
    const double d[3] = {dx / 20.0, dy / -20.0, 0.0};
    // The view shows the transpose of m, so a step on screen is m times the step in the model.
    for (int i = 0; i < 3; ++i) out[i] = m[i][0] * d[0] + m[i][1] * d[1] + m[i][2] * d[2];
}
