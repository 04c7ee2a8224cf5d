// DL_POLY configuration files (CONFIG, REVCON) and trajectories (HISTORY).
//
// CONFIG: a title line; "levcfg imcon [natoms]"; three cell-vector lines when imcon > 0; then per
// atom a name line, a position line, and a velocity line (levcfg >= 1) and a force line
// (levcfg >= 2). HISTORY: a title line; "levcfg imcon natoms ..."; then frames, each a line
// "timestep ...", the cell lines when imcon > 0, and per atom "name index mass charge ...", the
// position line and the velocity and force lines as in CONFIG. Frames become geometry steps.
#pragma once

#include "model/import_func.h"
#include "import/ReadStructure.h"

class KorvixMolecule;
class kxCore;

// Reads a CONFIG or REVCON file from the source's current line.
bool kxParseDLPolyConfig(kxLineSource& src, kxStructure& out, wxString* error);
// Reads a HISTORY file from the source's current line; a truncated last frame is dropped.
bool kxParseDLPolyHistory(kxLineSource& src, kxStructure& out, wxString* error);
// The same, telling in `note` of a later frame that could not be read (the frames before it are kept).
bool kxParseDLPolyHistory(kxLineSource& src, kxStructure& out, wxString* error, kxNote* note);

// The DL_POLY importer: DLPOLY_MODE_CONFIG reads CONFIG or REVCON, DLPOLY_MODE_HISTORY a
// trajectory, from the reader's current line on. It stores FMT_DLPOLY and the data kind itself, and
// 0 and 0 when it found nothing.
class dl_poly : public import_func {
public:
    dl_poly(mol* target, KorvixMolecule* doc, int mode);
};
