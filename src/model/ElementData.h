// The per-element data that atoms take from the element table of preference set 0. The table
// belongs to the preferences, which sit above the records; the records reach it only through the
// kxElementTable installed here (the main window's data installs itself at start-up, a test installs
// what it needs), so they work and are tested without a window. With no table installed every
// value is 0.
#pragma once

class kxElementTable {
public:
    virtual ~kxElementTable() = default;
    virtual double ElementMass(int type) const = 0;
    virtual double ElementCharge(int type) const = 0;
    virtual double ElementEN(int type) const = 0;
};

// The installed table (not owned), null for none; installing returns the previous one.
const kxElementTable* kxGetElementTable();
const kxElementTable* kxSetElementTable(const kxElementTable* table);

double kxElementMass(int type);
double kxElementCharge(int type);
double kxElementEN(int type);

// Deuterium and tritium stand as "D" and "T" where an element symbol is written: both are
// hydrogen (1) to every reader that takes symbols, which keeps the file's label. -1 otherwise.
inline int kxHydrogenIsotope(const char* symbol, unsigned long length)
{
    return length == 1 && (symbol[0] == 'D' || symbol[0] == 'T') ? 1 : -1;
}
