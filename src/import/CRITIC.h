// CRITIC2 analyses of crystals: the atoms of the unit cell in cell coordinates and the matrix B that
// turns them into Cartesian coordinates (its columns are the cell vectors) make a crystal; the cube
// files beside the output become volumetric data pages, read when shown.
#pragma once

#include "import/QcImporter.h"

class kxCore;

class critic2 : public kxQcImporter {
public:
    // Mode 0 reads the output from its first line; any other mode reads nothing.
    critic2(kxCore* frame, KorvixMolecule* document, mol* record, int mode);

    // Reads the cube file of a page: the cube's grid becomes the cell, its atoms move and retype
    // the record's first atoms, its first data set fills the page and every further set a new
    // page. 1 when read or already read; a file that cannot be read is told and gives -1 with the
    // page left empty.
    int Read_IsoData(mol* record, kxGridPage* page) override;

private:
    // The atom lines that follow the current line.
    void ReadAtoms();
    // The lines of the matrix block that follow the current line; B read into `rows` (Angstrom,
    // rows the cell vectors). False when B was not read whole.
    bool ReadMatrixBlock(double rows[3][3]);
};
