// Volumetric grids in text files of other programs, read into the same plain grid record the VASP
// reader fills (vaspGridSet, vaspGridPage of import/VASP.h):
//
// XSF 3-D data grids (the layout of the FPLO grid files and of JANA density maps written as text):
//     BEGIN_BLOCK_DATAGRID_3D
//      comment
//      BEGIN_DATAGRID_3D_name
//       nx ny nz
//       origin (3 numbers)
//       three spanning vectors (3 numbers each)
//       nx*ny*nz values, x index fastest, any number per line
//      END_DATAGRID_3D
//     END_BLOCK_DATAGRID_3D
// The grid is a general one: its last point along each axis repeats the first (the far face of
// the cell), so the periodic grid the record holds has nx-1, ny-1, nz-1 points. Several grids in
// one file become several data sets.
//
// exciting/ELK 3-D plot files: a first line "n1 n2 n3 : grid size", then one line per point
// "x y z value" with the first index fastest; the grid is periodic as written.
#pragma once

#include "import/VASP.h"

#include <string_view>
#include <vector>

// Parses the text of an XSF file; every 3-D grid becomes a set. False with a message when there
// is no complete grid.
bool kxParseXsfGrids(std::string_view text, std::vector<vaspGridSet>& out, std::string& error);
// Parses the text of an exciting/ELK 3-D plot file into one set.
bool kxParseElkGrid3D(std::string_view text, vaspGridSet& out, std::string& error);

// Reads the page's data file with `parse` into the page's data sets and "DataSet:" entries,
// takes the set the page names (the first when it names none) into the page's grid and value
// range, and returns 0. A file that is missing or cannot be read is told through kxUi as
// "<format>: ..." and gives -1, the page keeping what it held.
using kxGridParser = bool (*)(std::string_view, std::vector<vaspGridSet>&, std::string&);
int kxReadGridPage(vaspGridPage* page, const wxString& format, kxGridParser parse);
// The ELK parser in the form kxReadGridPage takes.
bool kxParseElkGrid3DSets(std::string_view text, std::vector<vaspGridSet>& out, std::string& error);
