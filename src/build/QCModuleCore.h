// The Z-matrix work of the quantum-chemistry module of a molecule: a structure read from a file
// gets a Z-matrix measured from its atoms before the Z-matrix builder opens on it, and the
// Gaussian input export asks for the same without any window.
#pragma once

#include "model/kvorecords.h"

#include <memory>

class kxCore;
class mol;

// Structures with more atoms are not measured along their bonds into an empty Z-matrix.
constexpr int QC_MAX_MEASURED_ATOMS = 99;

// Identifiers of the module's controls; the Gaussian reader adds the controls themselves.
enum {
    ID_QC_SURFACE = 6569,
    ID_QC_CLOSE = 6575,
    ID_QC_FIRST_IMPORTER = 6576,
    ID_QC_LAST_IMPORTER = 6588,
};

// Makes a new current Z-matrix of the record from the atoms shown at the 0-based step: one line
// per shown atom, numbered by the atom's place in the list (hidden atoms leave gaps), references
// along the bonds of the current step when it has any, else the atoms of lines 3, 2 and 1. An
// existing current Z-matrix is emptied and stays listed. A fourth or later line that finds no
// three distinct earlier reference atoms stops the conversion with a message; then nothing
// changes and false is returned.
bool kxConvert_2_ZMat(mol* record, int step);

// The first steps of the module: a record without a Z-matrix gets one (kxConvert_2_ZMat), and an
// empty current Z-matrix of a record of at most QC_MAX_MEASURED_ATOMS atoms is measured along
// freshly found bonds (molhelp::Construct_ZMatrix). No window is made or changed, so the
// Gaussian export can call it on its own.
void kxQCPrepareZMatrix(kxCore* core, mol* record);

// The record's current Z-matrix in an order a program can build back, for a job that names its
// atoms by label: the lines as they stand, unless their first three atoms lie on one straight line
// (no torsion of the fourth could be defined on them) while a later atom lies off it; then a
// Z-matrix measured anew from the atoms into `holder`, the atoms off that line moved up to follow
// the first two and those on it last, each line keeping which of its values are varied. The record is not changed: its line
// n stays atom n for the Z-matrix builder. Null when the record has no Z-matrix lines.
const zmatL* kxBuildableZMat(mol* record, std::unique_ptr<zmatL>& holder);

// Whether an angle (degrees) lies clearly between 0 and 180 degrees, so that a torsion about it
// is defined and well conditioned (not a number: false).
bool kxClearAngle(double degrees);

// Whether the record's current Z-matrix has lines.
bool kxHasZMatLines(const mol* record);
