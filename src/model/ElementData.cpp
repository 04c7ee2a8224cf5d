#include "model/ElementData.h"

// The element table is not reachable from the model yet: new atoms start with mass, charge and
// electronegativity 0 until the preferences install it.
double kxElementMass(int) { return 0.0; }
double kxElementCharge(int) { return 0.0; }
double kxElementEN(int) { return 0.0; }
