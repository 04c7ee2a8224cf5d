#include "build/PolyhedronCore.h"

// The shape searches are not there yet: every builder reports that it found nothing, so the
// dialog gathers, colours and refreshes without adding or removing faces.
bool PolyhedronCore::Make_Tetraeder(int) { return false; }
bool PolyhedronCore::Make_TetraederC(int) { return false; }
bool PolyhedronCore::Make_RegularOctaeder(int) { return false; }
bool PolyhedronCore::Make_RegularOctaederC(int) { return false; }
bool PolyhedronCore::Make_DistortedOctaeder(int) { return false; }
bool PolyhedronCore::Make_DistortedOctaederC(int) { return false; }
bool PolyhedronCore::Make_Prisma(int) { return false; }
bool PolyhedronCore::Make_Cube(int) { return false; }
