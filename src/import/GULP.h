// The files of the GULP lattice program: its output listing (the cell and the final coordinates of
// one configuration), its keyword input (space group, cell, one coordinate block with cores and
// shells, species, connections, library and output lines) and the Biosym archive trajectories it
// writes. Each is parsed into a kxStructure and stored through kxStoreStructure; what a GULP input
// says beyond the structure goes to the document's GulpJob.
#pragma once

#include "document/GulpJob.h"
#include "import/QcImporter.h"
#include "import/ReadStructure.h"

#include <functional>
#include <string>
#include <vector>

class KorvixMolecule;

// Element of a word as the element table names it; -1 when the word names none.
using kxGulpElementOf = std::function<int(const std::string&)>;

// What a GULP output gives of the configuration it was asked for.
struct kxGulpOutput {
    kxStructure structure;
    int configurations = 0;  // "Input for Configuration" lines of the file
    int pbcDim = -1;         // the "Dimensionality" of the configuration; -1 when none was given
    bool chargesRead = false;
};

// Reads configuration `target` (from 1) of a GULP output from the source's current line to the
// end of the file. False when that configuration holds no coordinate table, or a table is broken
// (cut by the end of the file, coordinates that are no numbers).
bool kxParseGulpOutput(kxLineSource& src, int target, kxGulpOutput& out, const kxGulpElementOf& element = {});

// A bond of a "connect" line: the atom numbers of the file and the bond type.
struct kxGulpBond {
    int i = 0, j = 0;
    int type = 0;
};

// What a GULP input gives besides its structure.
struct kxGulpInput {
    kxStructure structure;
    bool molecule = false;     // a Cartesian block: no cell
    bool hasCharges = false;   // some atom line gave a charge
    bool groupGiven = false;   // a space-group line was read
    wxString groupText;        // that line, for the message when no setting exists
    std::vector<kxGulpBond> bonds;
    wxString keywordLine, libraryName, outputLines;
    gulpSpeciesOrderL speciesOrder;
};

// Reads a GULP input from the source's current line to the end. False when it has no coordinate
// block with an atom line.
bool kxParseGulpInput(kxLineSource& src, kxGulpInput& out, const kxGulpElementOf& element = {});

// A Biosym archive: its frames with their energies.
struct kxBioArchive {
    kxStructure structure;
    std::vector<double> energies;  // one per frame
    bool periodic = false;
    // A later frame that could not be read ended the reading: what to tell (kxDamagedFrameNote).
    kxNote damage;
    // A first frame that could not be read: what is wrong, with its line ("Line 7: ..."); empty
    // when the text is no archive.
    wxString error;
};

// Reads a Biosym archive from its first line. False when not one whole frame was read; a later
// frame that is cut short, holds a coordinate that is no number or another count of atoms ends
// the reading, the frames before it kept and the damage said in `damage`.
bool kxParseBioArchive(kxLineSource& src, kxBioArchive& out, const kxGulpElementOf& element = {});

// The output reading that both importer names share.
class kxGulpReader : public kxQcImporter {
protected:
    kxGulpReader(mol* record, KorvixMolecule* document);
    // Reads the configuration the index picks and stores it with file type `fileType`; false,
    // with the record marked unrecognised, when it holds no atoms.
    bool Read_Output(int* configIndex, int fileType);
    // The element of a word in the document's preference set.
    kxGulpElementOf ElementOf() const;
    // Cell frame and bonds of a crystal; the summary line; the first step made current when the
    // preferences ask for it.
    void Finish(bool crystal);
    void Refuse();
};

// The GULP importer. Modes: GULP_MODE_NONE only renews the document's GulpJob; GULP_MODE_INPUT
// reads an input, GULP_MODE_ARCHIVE an archive, every other mode an output. Each reading renews
// the document's GulpJob and fills it from what was read.
//
// The configuration index (the main window's fileStructIndex) picks the configuration of an
// output: index k reads configuration k + 1 and, when the file holds a further one, is raised to
// k + 1, so that the file is opened once more for it.
class GULP : public kxGulpReader {
public:
    GULP(mol* record, KorvixMolecule* document, int mode, int* configIndex);

private:
    bool Read_Config();
    bool Read_BioArchive();
};

// A second name for the output reading: reads GULP output in every mode but 0 and -1 (mode 0
// reads nothing) and stores FMT_CASTEP; it leaves the document's GulpJob alone.
class CASTEP : public kxGulpReader {
public:
    CASTEP(mol* record, KorvixMolecule* document, int mode, int* configIndex);
    void Read_Input(mol*, KorvixMolecule*, int) {}
};
