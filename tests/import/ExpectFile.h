// Reference structures written by the fixture scripts (what ASE or Open Babel read from a file),
// and the comparison of a structure with them: same elements, same cell, every atom within
// 1e-6 Angstrom of its reference position after wrapping into the cell.
#pragma once

#include <wx/string.h>

#include <functional>
#include <istream>
#include <string>
#include <vector>

struct kxExpectAtom {
    std::string symbol;
    double pos[3];
};

struct kxExpect {
    bool hasCell = false;
    double constants[6] = {0, 0, 0, 0, 0, 0};
    std::vector<kxExpectAtom> atoms;
};

kxExpect LoadExpect(const std::string& path);

// Atoms as the program holds them: element symbol and position (Cartesian Angstrom), with the
// cell rows when there is one.
struct kxGotAtoms {
    bool hasCell = false;
    double cell[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    std::vector<kxExpectAtom> atoms;  // Cartesian
};

// Calls `take` with the first word of every line of a reference file and the rest of the line,
// read in the "C" locale.
void ForEachReferenceLine(const std::string& path,
                          const std::function<void(const std::string& key, std::istream& rest)>& take);
// "Symbol x y z" from a reference line.
kxExpectAtom ReadExpectAtom(std::istream& rest);

// Empty when they agree; otherwise what differs.
std::string CompareWithExpect(const kxGotAtoms& got, const kxExpect& want, double tolerance = 1e-6);

class mol;
// The atoms of a structure record at its current step (Cartesian, face copies included), with its
// cell when it has one.
kxGotAtoms GotFromRecord(const mol* m);

struct kxStructure;
// The atoms of one frame of a parsed structure, positions made Cartesian with its cell.
kxGotAtoms GotFromStructure(const kxStructure& s, size_t frame = 0);
// Parses the whole file `path` with `parse`; the message lands in `error`.
bool ParseFile(const std::string& path, bool (*parse)(class kxLineSource&, kxStructure&, wxString*), kxStructure& out,
               std::string* error);
// Parses text given in the test.
bool ParseText(const std::string& text, bool (*parse)(class kxLineSource&, kxStructure&, wxString*), kxStructure& out,
               std::string* error);
