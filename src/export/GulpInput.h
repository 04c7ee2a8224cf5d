// The text of a GULP input made from a structure and the document's GulpJob: job line, cell and
// space group, one coordinate block (each shell after its core), species, connections, then the
// potential lines or the library line, and the output lines of the input it was read from.
#pragma once

#include "document/GulpJob.h"

#include <wx/string.h>

class KorvixMolecule;
class mol;

// Option words of a potential: the scope word ("inter ", "intra "), a blank, the bonding word
// ("bond ", "mol ", "x12 ", "x13 ", "o14 "); a lone blank when neither is chosen.
wxString Get_BondPotOptions(const _gulp_pot& pot);
// "kcal " or "kjmol ", else empty.
wxString Get_BondPotEnerg(const _gulp_pot& pot);
// "ener " or "grad ", else empty.
wxString Get_BondPotCut(const _gulp_pot& pot);

// The GULP line of one potential record (ending in a newline; empty for a kind without a line).
// False, with the message that tells why, for a record whose parameters cannot make a potential.
bool kxGulpPotentialLine(const _gulp_pot& pot, wxString* line, wxString* message);

// The text of the GULP input of `record` (a record of `document`) with the settings of `job`.
// A potential that cannot be written is told to the person and stops the writing: the result is
// then false and `text` empty.
bool Make_InputFile(const GulpJob& job, KorvixMolecule* document, mol* record, wxString* text);

// Refills the rows, atom types, job type and library choice of `job` from `record`: one row per
// independent atom of the current step, else one per atom.
void kxGulpRefill(GulpJob& job, KorvixMolecule* document, mol* record);
