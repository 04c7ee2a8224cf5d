// What the GAMESS-US and GAMESS-UK readers share: the document they read, the element table, the
// line buffer, the orbital counts, and the routines that read a dipole line, a population line, a
// harmonic-frequency printout and a molecular-orbital printout. The two programs print their
// orbitals differently; the differences are the fields of kxGamessLayout.
#pragma once

#include "import/ImportKit.h"
#include "model/MolHelp.h"
#include "model/import_func.h"

#include <string_view>

class KorvixMolecule;
class PrefsData;
struct _gstep;

struct kxGamessLayout {
    int orbitalsPerBlock;     // columns of an orbital block
    int linesBeforeFirst;     // lines passed over before the first block
    int linesAfterEnergies;   // lines between the energy line and the coefficient rows
    int atomToken;            // token of a coefficient row holding the atom number
    bool upperCaseTypes;      // "S", "X", "Y", "Z" count as well as "s", "x", "y", "z"
    const char* vibrationTitle;
    const char* orbitalLine;  // summary line of the orbitals read: count of set 0, orbitalCount
};

class GamessReader : public import_func {
public:
    // Settings a caller may read after loading.
    int orbitalCount = -1;  // orbitals the file announces; the "out of" number of the summary
    int readCount = 0;      // orbitals each printout is read for; 0: printouts are passed over
    int orbFirst = -1;      // index fields given to the first orbital set at the end
    int orbSecond = -1;

    // The third token of a line as a number (0 when it has none).
    static double get_gamdp(std::string_view line);
    // The third token less the fourth: nuclear charge less gross population.
    static double charge_gamess(std::string_view line);

protected:
    GamessReader(mol* record, KorvixMolecule* document, const kxGamessLayout& layout);

    // mol::nVib becomes three times the number of atoms; none clears mol::hasVibrations.
    void Eval_VibNum(mol* m);
    // Reads the frequency printout that follows into a new vibration set. Modes of a block the file
    // ends inside are not kept.
    void Get_GAMVib(mol* m);
    // Reads the orbital printout that follows into a new set of readCount orbitals, mol::nBasis
    // coefficients each. A printout the file ends inside is not kept.
    void Read_GamOrbs(mol* m);

    // The atom lines of a coordinate block, from the current line on, up to a line shorter than
    // five characters or holding ten dashes: the element symbol in token `symbolToken`, x, y and z
    // in tokens 3 to 5 times `factor`, stored at step index stepCount - 1. The first block makes
    // the atoms; later blocks move them, lines beyond them being passed over. Returns the atoms of
    // the block. With `damage`, a later block (stepCount > 1) with a coordinate that is no number,
    // fewer atoms than the first or cut by the end of the file moves no atom: `damage` says why
    // with its line, and the result is -1.
    int ReadAtomBlock(mol* m, int stepCount, int symbolToken, double factor, kxStepDamage* damage = nullptr);
    // The dipole block: x, y and z (get_gamdp) from the fourth line on.
    void ReadDipole(mol* m);
    // Mulliken charges from gross populations (charge_gamess), one line per atom after two lines,
    // at step index stepIndex.
    void ReadGrossPopulations(mol* m, int stepIndex);
    // The harmonic-frequency block: five lines, then the modes (Get_GAMVib).
    void ReadFrequencies(mol* m);
    // One orbital printout when orbitals are asked for (readCount above 0).
    void ReadOrbitalSet(mol* m);

    int Element(std::string_view symbol) const;
    // A new geometry step appended to mol::steps.
    _gstep* NewStep(mol* m);
    // The summary lines after the type line.
    void Summary(mol* m, int atomCount, int stepCount);

    KorvixMolecule* doc;
    molhelp helper;
    PrefsData* prefs = nullptr;
    mol* record;
    kxLineBuffer lineBuf;
    const kxGamessLayout& layout;
};
