// The density of states of a vasprun.xml as property data blocks, laid out as the pages of a
// DOSCAR: the energy as y, the density as x.
#pragma once

#include "import/VaspFiles.h"
#include "model/kvorecords.h"

#include <memory>
#include <vector>

// The total block (one set "TOTAL-DOS": a curve per spin channel with its integral) and, when the
// file has projections, a block with one set per atom ("DOS1", "DOS2", ...) whose rows are the
// orbital columns (their names in names2). Empty when the file holds no DOS. Every point is kept.
std::vector<std::shared_ptr<_ldospd>> kxVasprunDosBlocks(const vaspfile::Dos& dos);
