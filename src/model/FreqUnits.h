// The factors that turn a frequency stored in cm-1 into the units the vibration dialog and the
// frequency pages offer.
#pragma once

#include "base/kxConstants.h"

// The three unit factors (cm-1, meV, THz) of a vibration set whose frequencies are in cm-1.
inline constexpr double kxWavenumberSetFactors[3] = {1.0, kxMeVPerWavenumber, kxTHzPerWavenumber};
