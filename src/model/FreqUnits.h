// The factors that turn a frequency stored in cm-1 into the units the vibration dialog and the
// frequency pages offer: h c in meV cm and c in THz cm (CODATA 2014, as ASE has them).
#pragma once

inline constexpr double kxMeVPerWavenumber = 0.1239841973964072;
inline constexpr double kxTHzPerWavenumber = 0.0299792458;

// The three unit factors (cm-1, meV, THz) of a vibration set whose frequencies are in cm-1.
inline constexpr double kxWavenumberSetFactors[3] = {1.0, kxMeVPerWavenumber, kxTHzPerWavenumber};
