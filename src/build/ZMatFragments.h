// Fragment files of the Z-matrix builder: named building blocks (a methyl group, a ring) written
// as small Z-matrices whose atoms name each other by label. The builder offers a fragment's atoms
// one after the other in its entry fields; nothing in the program writes these files.
//
//     Korvix Fragmentfile 1.
//     Frag 1: methyl
//     C1
//     H1 C1 1.09
//     H2 C1 1.09 H1 109.47
//     H3 C1 1.09 H1 109.47 H2 120.0
//     END
#pragma once

#include "model/kxList.h"

#include <wx/string.h>

class PrefsData;
class block_file;

// One atom of a fragment.
struct _fraga_d {
    int type = 0;    // element type
    int number = 0;  // 1-based position in the fragment; shifted while the fragment is inserted
    wxString label;  // the first token of the atom's line, as written
    // Distance, angle and dihedral partners: earlier atoms of the same fragment, not owned; null
    // when the line names none or a label that no earlier atom has.
    _fraga_d* refs[3] = {nullptr, nullptr, nullptr};
    double dist = 0.0, angle = 0.0, dihed = 0.0;
};
using fragaL = kxOwnList<_fraga_d>;

// One fragment.
struct _fragm_d {
    int number = 0;     // 1-based position among the fragments of the file
    int atomCount = 0;
    wxString name;
    fragaL atoms;       // in file order
};
using fragmL = kxOwnList<_fragm_d>;

// The text that the first line of a fragment file has to contain.
extern const char kFragmentHeader[];

// Reads the fragments of a file (lines as the program's line reader gives them, 200 bytes at most;
// a longer line reads as empty). Element symbols are looked up in preference set `set`. Appends to
// `out` and returns the number of fragments read; a reader whose first line lacks the header text
// gives none.
int kxReadFragments(block_file& in, const PrefsData& prefs, int set, fragmL* out);
