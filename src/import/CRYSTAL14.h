// CRYSTAL input decks and CRYSTAL14 output listings: one periodic structure with its independent
// atoms in cell coordinates, the cell and space group, expanded by the group's operators; from an
// output also the SCF energies, the atomic charges and the atomic spins (as moment arrows).
#pragma once

#include "import/ImportKit.h"
#include "model/MolHelp.h"
#include "model/import_func.h"

#include <array>
#include <vector>

class KorvixMolecule;

class crystal : public import_func {
public:
    // CRYSTAL_MODE_INPUT reads a deck, CRYSTAL_MODE_OUTPUT a CRYSTAL14 listing; -1 reads nothing.
    crystal(mol* record, KorvixMolecule* document, int mode);

private:
    // False when the group has no setting record: the person has been told and nothing is built.
    bool TakeGroup(int group, int origin);
    // The group a Hermann-Mauguin symbol names, in the setting it names (an orthorhombic group in
    // any of its axis orders); false, with one message naming the symbol, for a symbol that names
    // no group or a setting that cannot be built.
    bool TakeSymbol(const std::string& symbol, int origin);
    bool ReadInput();
    bool ReadOutput();
    void ReadEnergy();
    // Walks the values of the next line or lines, one per independent atom.
    template <class Apply>
    void WalkAtoms(Apply apply);
    void AddAtom(int type, double x, double y, double z);
    // Copies of the independent atoms under the translations of `centring_`.
    void AddCentredCopies();
    void Complete();

    KorvixMolecule* doc;
    molhelp helper;
    mol* record;
    kxLineBuffer lineBuf;
    double k_[6] = {0, 0, 0, 90, 90, 90};  // a, b, c, alpha, beta, gamma
    int group_ = 0;
    // Atom tables read whole, the cell and group that went with the last of them, and why a later
    // table stopped the reading.
    int blocks_ = 0;
    double kept_[6] = {0, 0, 0, 90, 90, 90};
    int keptGroup_ = 0;
    int keptOrigin_ = 1;
    kxStepDamage damage_;
    int freeLengths_ = -1, freeAngles_ = -1;
    // The centring a triclinic group is named with ("C -1"): its translations are added to the
    // independent atoms before the group's own operators expand them.
    std::vector<std::array<double, 3>> centring_;
};
