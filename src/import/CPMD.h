// CPMD runs. An output gives one geometry step per coordinate or gradient block (Bohr), the cell
// of its "CELL DIMENSION:" or "SYMMETRY :" line and its harmonic frequencies; the trajectory file
// "TRAJECTORY" beside it can add its steps, the cube files beside it become volumetric data pages
// and the first "MOLVIB*" file a vibration set. An input file gives the cell of its "&SYSTEM"
// section and one step per "&ATOMS" section.
#pragma once

#include "import/QcImporter.h"

#include <wx/filename.h>

#include <memory>
#include <vector>

class block_file;

class carparmd : public kxQcImporter {
public:
    // CPMD_MODE_OUTPUT reads an output, CPMD_MODE_INPUT an input file, both from their first line;
    // -1 reads nothing.
    carparmd(mol* record, KorvixMolecule* document, int mode);

    // An input file: the cell of "&SYSTEM" and the atoms of every "&ATOMS" section.
    void Read_Input(mol* record, KorvixMolecule* document);
    // A MOLVIB file: one mode per line group of the "&FCON" block, each with one displacement line
    // per atom. Only the first file of a record is read. `frequencies` (may be empty) give the
    // modes their frequencies in order.
    void Read_CPMDvibs(mol* record, const wxFileName& file, const std::vector<double>& frequencies);
    // Reads the cube file of a "CPMD Cube" page; 0 when read. A file that cannot be read is told
    // and gives -1 with the page left empty.
    int Read_IsoData(mol* record, kxGridPage* page) override;

private:
    void ReadOutput();
    // The atom lines from the current line on up to the line of 27 asterisks (or, with
    // `shortEnds`, a line of fewer than four characters) as a new step of index stepCount - 1. The
    // first step makes the atoms; later steps move them and must hold as many. False, with no step
    // made, when the block cannot be read (then `damage` says why, when it is worth telling).
    bool ReadAtomLines(int stepCount, bool shortEnds, kxStepDamage* damage);
    // Atom k of the record's list (null past its end), or a new atom appended when `make`.
    kvo_atom* AtomAt(size_t k, bool make);
    // The atom's position at a step, with charges and moments 0 there.
    void Place(kvo_atom* a, double x, double y, double z, int step);
    // The steps of the trajectory file beside the output (or of one the person chooses).
    void ReadTrajectory(int* stepCount);
    // The cube and MOLVIB files beside the output, and their summary lines.
    void ScanFolder(const std::vector<double>& frequencies);

    std::unique_ptr<block_file> trajectory_;
};
