// GAMESS-US files: an output (log) becomes one geometry step per coordinate block, with SCF
// energies, Mulliken charges and molecular orbitals; an input deck becomes its molecule, from
// Cartesian atom lines or from a Z-matrix with variables, and its settings are kept for the input
// dialog.
//
// Output: "ATOM      ATOMIC                      COORDINATES (BOHR)" and
// "COORDINATES OF ALL ATOMS ARE (ANGS)" blocks, "TOTAL MULLIKEN AND LOWDIN ATOMIC POPULATIONS",
// "TOTAL ENERGY" (also the SCF table headed "ITER ... TOTAL ENERGY"), the initial-guess symmetry
// list that gives the number of orbitals, the number of Cartesian basis functions and the
// "EIGENVECTORS"/"MOLECULAR ORBITALS" printouts. An optimisation prints its input geometry in Bohr
// and each cycle in Angstrom: the Angstrom blocks replace the Bohr one.
#pragma once

#include "import/GamessCommon.h"

#include <string>

class KorvixMolecule;

class GamessUS : public GamessReader {
public:
    // Mode GAMESSUS_MODE_OUTPUT reads on from the document's current line; GAMESSUS_MODE_INPUT
    // reads the whole deck; -1 reads nothing.
    GamessUS(mol* record, KorvixMolecule* document, int mode);

    // Settings of an input deck ($CONTRL, $SCF, $STATPT, $DFT, $BASIS), 0 when absent.
    int maxIt = 0, mult = 0, iCharg = 0, runTyp = 0, scfTyp = 0, maxVt = 0, nStep = 0, nGauss = 0;
    int gBasis = 0, dftExchange = 0, dftCorrelation = 0, npFunc = 0, ndFunc = 0, diffS = 0, diffSp = 0;
    int zmtCoord = 0;
    // The title and symmetry lines of the deck's $DATA group, as written.
    wxString title, symmetry;

    // Reads the Z-matrix and its variables that follow the current line into a new Z-matrix of the
    // record, making its atoms at step `step`.
    void Read_GamZMat(mol* m, int step);

private:
    void ReadOutput(mol* m);
    void ReadInput(mol* m);

    enum class Group { Contrl, Scf, Statpt, Dft, Basis };
    // The settings of a group from the tokens of its line after the group name; a group that may
    // span lines reads on to the token holding "$END".
    void ReadGroup(const std::string& upperLine, Group group, bool spansLines);
    void Setting(Group group, const std::string& token);

    std::string dftRest_;  // what followed the exchange part of the last DFTTYP
};
