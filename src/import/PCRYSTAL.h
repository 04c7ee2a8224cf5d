// CRYSTAL files, by mode:
//   PCRYSTAL_MODE_TORINO     the keyword input: a title line, then the geometry keyword:
//                            CRYSTAL   "IFLAG IFHR IFSO", the space group number, the minimal cell
//                                      constants of its crystal system, the number of atoms and one
//                                      line "Z x y z" (cell coordinates) per independent atom;
//                            MOLECULE  the point group number, the number of atoms and one line
//                                      "Z x y z" (Angstrom) per atom;
//                            EXTERNAL  the geometry of the file fort.34 beside the input: dimension,
//                                      centring and type, three cell vectors, the symmetry operators,
//                                      the number of atoms and one line "Z x y z" (Angstrom) each.
//                            The atomic number is taken modulo 100 (pseudopotential variants).
//   PCRYSTAL_MODE_CRYSTAL06  the output: the last "LATTICE PARAMETERS ... PRIMITIVE CELL" with the
//                            table of all atoms of the primitive cell that follows it
//                            ("n T|F Z SYMBOL x/a y/b z/c").
#pragma once

#include "model/import_func.h"

#include <array>
#include <string>
#include <vector>
#include "import/ReadStructure.h"

class KorvixMolecule;

// `directory` is where a fort.34 named by EXTERNAL is looked for.
// `note` (when given) receives the message about keywords not applied (kxCrystalCutNote), or
// stays empty.
bool kxParseCrystalInput(kxLineSource& src, const wxString& directory, kxStructure& out, wxString* error,
                         wxString* note = nullptr);
bool kxParseCrystalOutput(kxLineSource& src, kxStructure& out, wxString* error);
// The geometry file fort.34.
bool kxParseCrystalExternal(kxLineSource& src, kxStructure& out, wxString* error);

// The keywords of a deck's geometry block that cut a slab or a cluster from the crystal (SLAB,
// SLABCUT, CLUSTER) are not applied; the bulk is shown. kxCrystalCutKeyword adds the keyword of a
// line after the atoms to `found` (each once) and answers false at the END of the block;
// kxCrystalCutNote is the one message that tells it.
bool kxCrystalCutKeyword(const std::string& line, std::string* found);
wxString kxCrystalCutNote(const std::string& found);
// The translations, besides none, of the centring a triclinic group is named with: "C -1" is P-1
// in a cell centred on its ab face, (1/2, 1/2, 0). Empty for a primitive symbol or another group.
std::vector<std::array<double, 3>> kxTriclinicCentring(const std::string& symbol, int group);

class pcrystal : public import_func {
public:
    pcrystal(mol* target, KorvixMolecule* doc, int mode);
};
