// The rules of mouse navigation that need no window: which press anchors a drag and which picks,
// by the person's mouse-button layout; when a drag step is a jump; how far a Ctrl-drag pans; when
// a drag keeps the model spinning and when a release stops it.
#pragma once

enum kxPressKind { PRESS_NONE, PRESS_ANCHOR, PRESS_PICK };
enum kxPressButton { PRESS_LEFT, PRESS_MIDDLE, PRESS_OTHER };

// Layout 1: left anchors without Shift and Alt, Shift+left picks. Layout 2: left anchors without
// Shift, Shift+left picks. Layout 3: every left press anchors, the middle press picks. Other
// layouts: neither.
kxPressKind kxClassifyPress(int layout, kxPressButton button, bool shift, bool alt);

// A step of 80 pixels or more on both axes at once is a jump of the pointer, not a drag.
bool kxIsJumpStep(double dx, double dy);

// Pans the drawn scene of one record by a Ctrl-drag step of (dx, dy) pixels (y downwards), clamped
// to the view; in move mode the step is coarser and the limit a little wider. Only the view
// moves: the coordinates the writers export stay as they are.
void kxPanStep(double pan[2], double dx, double dy, bool moveMode, bool applyToAll);

// A rotation step keeps the spin running while it moves more than 2 pixels on an axis.
bool kxSpinContinues(double dx, double dy);
// A release stops the spin when the pointer moved less than 3 pixels on either axis since the press.
bool kxReleaseStopsSpin(double dx, double dy);

// The move-mode displacement of a held atom for a drag step: 0.05 Angstrom per pixel along the
// screen axes, turned by the record's rotation matrix m (rows as built from the quaternion).
void kxScreenStepToModel(const float m[4][4], double dx, double dy, double out[3]);
