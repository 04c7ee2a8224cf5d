// The program's own text structure file: writing it, and the File > Save command.
//
// The text is built in memory and written to a temporary file beside the target, which then
// replaces the target, so an old file is never lost to a failed save.
#pragma once

#include "base/PrivateFileWriter.h"

#include <wx/string.h>

class KorvixMolecule;
class kxCore;
class mol;

// The whole file for record `record` of `doc`. With saveAll false the atoms hidden in the
// current step are left out (of every step of a trajectory). When the record has Z-matrices but
// no current one, the first becomes current. Numbers are written with a decimal point whatever
// the locale.
wxString kxNativeText(KorvixMolecule* doc, mol* record, bool saveAll);

// Number of atoms of `record` hidden (display bit 1 clear) in its current step.
unsigned kxNativeHiddenCount(mol* record);

// File > Save: asks whether hidden atoms are saved too (only when there are some), asks for the
// file name and writes the current record of `doc`. Returns true when a file was written.
bool Speicher_Molecule_Intern(kxCore* frame, KorvixMolecule* doc);
