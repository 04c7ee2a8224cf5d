// The procedure prolog of an EPS print.
#pragma once

#include <string>

// The ball procedures of a quality (45 High, 46 B&W, 47 Low; nothing for 48), with the slice
// square of High EPS drawn from the x and y of the three edge vectors in `sliceCell`.
std::string kxPrintBallProcedures(int quality, const double sliceCell[9]);
// The drawing, line and font procedures that every EPS quality carries.
std::string kxPrintCommonProcedures();
