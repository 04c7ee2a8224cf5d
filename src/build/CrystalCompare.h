// Comparing the crystals of the open documents pair by pair, and taking the second crystal of a
// pair into the first document so that both can be seen in one cell.
//
// Pairs are compared atom by atom in list order over the independent atoms of each document's
// first structure record: the mean distance once in each crystal's own cell and once in a common
// cell (the mean of the two cells, or the cell of the first document). A row remembers which two
// documents it was made from, so that a row left over from before a document closed merges
// nothing instead of the wrong pair.
#pragma once

#include <wx/string.h>

#include <vector>

class kxCore;
class KorvixMolecule;
class molhelp;

struct kxCrystalPair {
    int first = 0, second = 0;  // list positions, from 0
    const KorvixMolecule* firstDoc = nullptr;
    const KorvixMolecule* secondDoc = nullptr;
    double ownMean = 0.0;     // each crystal in its own cell
    double commonMean = 0.0;  // both crystals in the common cell
    wxString ownRow, commonRow;
};

struct kxCrystalComparison {
    std::vector<kxCrystalPair> pairs;
    // Pairs left out because a record has no cell or a crystal has no independent atoms.
    int unusable = 0;
};

// Compares every two documents of the list, in list order (1 - 2, 1 - 3, 2 - 3, ...).
kxCrystalComparison kxCompareCrystals(molhelp& helper, const std::vector<KorvixMolecule*>& docs, bool useFirstCell);

// The pairs to offer, as indexes into `pairs`: the common-cell rows when `assimilated`, else the
// own-cell rows; with `sorted` by ascending mean, equal means in the order made.
std::vector<int> kxCompareOrder(const std::vector<kxCrystalPair>& pairs, bool assimilated, bool sorted);

// A row's text, "i - j : mean", as offered.
const wxString& kxCompareRow(const kxCrystalPair& pair, bool assimilated);

enum kxAssimilateResult {
    ASSIMILATE_DONE,
    ASSIMILATE_STALE,  // the row's documents are no longer at its positions
};

// Appends the first record of the pair's second document to the first document (shared, freed
// with the last document holding it), gives the first document's records 0 and 1 the common cell
// (the mean, or with `useFirstCell` the cell of record 0), and rebuilds their cell frames, atoms
// and bonds. The caller then makes the first document the active one.
kxAssimilateResult kxAssimilateCrystal(kxCore& core, const kxCrystalPair& pair, bool useFirstCell);
