// GAMESS-UK output: one geometry step per "coordinates (a.u.) - prior" block (Bohr), with the
// total energy, Mulliken charges from the gross populations, the dipole moment, the harmonic
// vibrations and the first printout of molecular orbitals, as many of them as the orbital-energy
// table ("m.o.  irrep  orbital energy") lists below 0.31 hartree.
#pragma once

#include "import/GamessCommon.h"

class KorvixMolecule;

class GamessUK : public GamessReader {
public:
    // Reads on from the document's current line; mode -1 reads nothing.
    GamessUK(mol* record, KorvixMolecule* document, int mode);
};
