// V_Sim ascii files with phonon annotations: the cell given by six numbers (the lower triangle of
// its vectors, or with "#keyword: angdeg" its constants), the atom lines (Cartesian, or with
// "#keyword: reduced" in cell coordinates), and one "#metaData: qpt=[...]" block per phonon mode
// with two vectors per atom. A mode whose q-point is halfway to the next cell along an axis doubles
// the cell along it, with image atoms moving in opposite phase.
#pragma once

#include "import/ImportKit.h"
#include "model/MolHelp.h"
#include "model/import_func.h"

#include <string_view>

class KorvixMolecule;
class PrefsData;

class v_sim : public import_func {
public:
    v_sim(mol* record, KorvixMolecule* document);

    void Read_ANIME_ASCII(mol* record);

private:
    // Reads one mode whose "#metaData" line was read last.
    void ReadMode(mol* record, _freq_set* set, int number);
    int Element(std::string_view label) const;

    KorvixMolecule* doc;
    molhelp helper;
    PrefsData* prefs = nullptr;
    kxLineBuffer lineBuf;
    int multiplier_[3] = {0, 0, 0};
};

// The multiplier of a cell axis along which a phonon has the reduced wave-vector component q: the
// first X of 1 to 9 for which X/|q| is within 0.01 of a whole number gives that number; 0 when none
// does (always for q = 0).
int kxVSimMultiplier(double q);
