// The Z-matrix a quantum-chemistry job writes, made from a record's Z-matrix so that the program
// reading it can build the molecule back: every angle strictly between 0 and 180 degrees, every
// dihedral about three atoms off one line, dummy atoms where three atoms lie in a row, and the
// references of a molecule within it once it has enough lines. The Gaussian job and the GAMESS-US
// input write the same lines, each in its own syntax.
#pragma once

#include "model/kvorecords.h"
#include "model/veca.h"

#include <vector>

class mol;

// One line: an atom of the record (its element and number), or a dummy atom that places others.
struct kxZMatrixLine {
    int type = 0;                     // 0 for a dummy atom
    int number = 0;                   // the atom's number, or the dummy's (counted on from the atoms')
    veca place;
    int ref[3] = {-1, -1, -1};        // earlier lines: bond length, angle, dihedral
    double value[3] = {0, 0, 0};      // Angstrom, degrees, degrees
    bool fixed[3] = {false, false, false};  // the value is a constant
    bool Dummy() const { return type == 0; }
};

// The lines of the record's Z-matrix `lines` (kxBuildableZMat) at the record's current step, with
// the references replaced where the rules above need it. False when a line's atom is not the
// record's atom of its number or cannot be placed so: the lines are then written as they stand.
bool kxPlaceZMatrix(const zmatL& lines, mol* record, std::vector<kxZMatrixLine>& out);
