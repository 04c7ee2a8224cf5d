// The per-element data that atoms take from the element table of preference set 0. The table
// belongs to the preferences, reached through the main window's data (kxCore); these functions
// are the atom records' only way to it, so the records work and are tested without a window.
// With no element table installed every value is 0.
#pragma once

double kxElementMass(int type);
double kxElementCharge(int type);
double kxElementEN(int type);
