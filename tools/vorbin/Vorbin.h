// vorbin: the energy and force table of a VASP relaxation, read from POSCAR and OUTCAR.
#pragma once

#include "FortranIo.h"

#include <array>
#include <iostream>
#include <string>
#include <vector>

namespace vorbin {

// Exit statuses.
constexpr int kExitOk = 0;
constexpr int kExitError = 1;      // one of vorbin's own error messages, or a table not written
constexpr int kExitFatalRead = 2;  // an input failure (FatalRead)

// What vorbin takes from POSCAR.
struct Poscar {
    std::array<std::array<double, 3>, 3> cell{};  // cell[k] = lattice vector k in Å, scale applied
    std::vector<int> counts;                      // atoms per species
    long long atoms = 0;                          // their sum (0 when that is not positive)
    bool selective = false;                       // selective dynamics given
    std::vector<std::array<bool, 3>> free;        // per atom: x, y, z may move (when selective)
};

// Reads POSCAR. Returns kExitOk, or prints vorbin's error message on `out` and returns kExitError;
// throws FatalRead for input failures that end the program.
int readPoscar(const std::string& path, Poscar& poscar, std::ostream& out);

// The whole program: POSCAR and OUTCAR (or the name typed on `in` when OUTCAR is missing) in
// directory `dir`; the table and vorbin's messages on `out`, fatal read reports on `err`. A table
// that cannot be written (a full disk, a closed pipe) ends the run with one line on `err` and
// kExitError. Returns the exit status.
int runVorbin(const std::string& dir, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace vorbin
