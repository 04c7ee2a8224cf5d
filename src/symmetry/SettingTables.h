// The data rows from which the setting records are built (internal to src/symmetry).
// String lists are written as one text with the entries separated by '|'; nullptr is an empty
// list. "x y z" is not part of `ops`: every record starts with it.
#pragma once

struct crystpref;
class crystprefL;

struct SettingRow {
    int key;
    int group;
    const char* ops;        // operator strings after "x y z"; nullptr: from the generated table
    bool inversion;
    int nCentring;
    double centring[3][3];  // centring vectors, appended after the eight corners
    const char* reflCond;
    const char* specCond;
    const char* asymUnit;
    // Used by the higher-symmetry tables only.
    bool rhombohedralAxes = false;  // freeLengths 0 and freeAngles 4
    int cubicClass = 0;
    bool centringFirst = false;     // the centring vector comes before the corners
    const char* wyckoff = nullptr;
    const char* kPoints = nullptr;
};

// The four entries of an asymmetric unit without bounds.
#define KX_NO_ASYM " <= x <= | <= y <= | <= z <= |"

// Groups 0 to 74 and 75 to 142, in build order.
extern const SettingRow kLowSettings[];
extern const int kLowSettingCount;
extern const SettingRow kTetragonalSettings[];
extern const int kTetragonalSettingCount;

// Operator strings of the trigonal, hexagonal and cubic settings, generated from tabulated general
// positions (SymOpsGenerated.cpp); nullptr for a key without operators beyond the identity.
const char* GeneratedOperators(int key);

// Makes one record from a row and appends it to the list.
void AppendSettingRow(crystprefL& list, const SettingRow& row);
