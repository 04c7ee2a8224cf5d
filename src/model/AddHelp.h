// Number parsers and small numeric helpers. The decimal-separator flags and the shared generator
// they use are the process's own (src/base); this header brings them along.
#pragma once

#include "base/DecimalFlags.h"
#include "base/Random.h"
#include "model/veca.h"

#include <wx/string.h>

#include <cstdint>

// Sets the three decimal-separator flags (base/DecimalFlags.h) from the current C locale (as set
// by setlocale): reads "1,5" and "1.5" with matof and formats 1.75 with "%.2f".
void ProbeDecimalSeparator();

// A real number from a text; never fails (0 for a text without a number). Accepts a decimal point
// and a decimal comma whatever the locale, and the forms a/b, a+b and a-b, which group to the right
// with the slash binding loosest ("1/2/4" is 2, "5-2-1" is 4, "1+1/2" is 1). A sign after E or e
// is an exponent sign; so is one after D or d in Fortran's "1.0D+02".
double matof(const wxString& text);

// An integer from the start of a text in automatic base (0x.. hexadecimal, 0.. octal, else
// decimal); 0 when there is none or it does not fit 64 bits. The decimal flags play no part.
int64_t matoi(const wxString& text);

// A 13-character name: the first four characters of `prefix`, then characters from "a".."z" and
// "1".."9" drawn from the shared generator.
wxString GetRandomName(const wxString& prefix);

// Snaps a non-negative value within 1e-7 of 1, 1/2, 1/4, 3/4, 1/8, 3/8, 5/8, 7/8, 0.33333 or
// 0.66666 to that fraction (the thirds to 0.3333333333 and 0.6666666666); a negative value within
// 1e-7 of 0 becomes 0; anything else is returned unchanged.
double Make_Zero(double x);

// Angle in radians (0 .. pi/2) between the lines along (a1, a2, a3) and (b1, b2, b3).
double Winkel(double a1, double a2, double a3, double b1, double b2, double b3);

// Signed distance of p from the plane through q with unit normal n (positive on the side n points
// to); foot receives the foot of the perpendicular from p.
double distance_point_planepn_3d(const veca* p, const veca* q, const veca* n, veca* foot);
