// Hands a parsed structure file (kxStructure) to a structure record.
//
// A crystal (one frame with a cell) takes the road of every crystal: its independent positions in
// cell coordinates go into the current step's atomLagen, its cell and space group into `cryst`,
// the cell matrices are built, the operators taken (the file's own, or those of the setting of its
// group) and the positions expanded into the shown atoms. A simulation box keeps its atoms as
// listed. Molecules, and
// trajectories of several frames, become atoms with one Cartesian position per step (with the
// cell of each frame when the frames carry cells).
#pragma once

#include "import/ReadStructure.h"

class KorvixMolecule;
class kxCore;
class mol;
class block_file;

// Fills `target` from `s`; true when at least one atom was stored. Appends a summary line to
// mol::info. A trajectory whose frames keep only their positions hands each frame's block of
// numbers over to the atoms as it is (the frames of `s` are left without positions).
bool kxStoreStructure(mol* target, kxStructure& s, kxCore* frame);

// The document's line reader (null without a document or file).
block_file* kxDocReader(KorvixMolecule* doc);

// Tells the person why a file could not be read: "<format>: <reason>".
void kxReportReadError(const wxString& format, const wxString& reason);
