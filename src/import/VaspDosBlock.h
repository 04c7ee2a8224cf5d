// The density of states of a vasprun.xml as property data blocks, laid out as the pages of a
// DOSCAR: the energy as y, the density as x.
#pragma once

#include "import/VaspFiles.h"
#include "model/kvorecords.h"

#include <wx/string.h>

#include <memory>
#include <vector>

// The total block (one set "TOTAL-DOS": a curve per spin channel with its integral) and, when the
// file has projections, a block with one set per atom ("DOS1", "DOS2", ...) whose rows are the
// orbital columns (their names in names2). Empty when the file holds no DOS. Every point is kept.
std::vector<std::shared_ptr<_ldospd>> kxVasprunDosBlocks(const vaspfile::Dos& dos);

// The eigenvalues of a vasprun.xml as the block of a VASP band page (kind 56, band class): the
// k-points split into segments where a special point lies inside the path, a row per band and a
// column per spin channel. Null when the file holds no eigenvalues.
// When the run holds k-points of weight 0 (the path of a hybrid-functional band run after its
// weighted grid), those alone make the block. `kpoints` is the KPOINTS file beside the run: its
// labels name the special points when it has any, else the table of the cell's own lattice does.
// The path runs through reciprocal space of the run's last cell; the block carries the run's
// Fermi energy.
std::shared_ptr<_ldospd> kxVasprunBandBlock(const vaspfile::Vasprun& run, const wxString& kpoints = wxString(),
                                            wxString* told = nullptr);
