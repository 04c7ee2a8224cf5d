// fcsym: one candidate cell of the space-group finder. It holds the atoms that are tested, the
// result of every symmetry-element test as bit sets (the masks), the crystal families the cell
// constants allow, the lattice centring, the symbol found, and the list of elements found as three
// parallel arrays (list text, tag, position code).
//
// For most masks a bit is the position code the test was called with; the exceptions:
//   glideXMask, glideYMask, glideZMask  code 2^k (plane at 0, 1/4, 1/2, 3/4) and glide letter g
//                                       (0..3 in the family's letter order) set bit 2^(4k+g);
//                                       letters b c n d normal to a, a c n d normal to b, a b n d
//                                       normal to c
//   glide8Mask     planes at 1/8: bits 1..8 normal to a (b c n d), 16..128 normal to b (a b n d),
//                  256..2048 normal to c (a b n d)
//   fdGlideMask1..4  diagonal glides n d, e f, g h, i j: the first letter sets code/8 (bits 1..32),
//                  the second the same bits times 64 (64..2048)
//   c4barZ2Mask    -4 along c at other heights: 1 code 8 at 1/4, 2 code 16 at 1/4, 4 code 64 at
//                  3/8, 8 code 128 at 3/8, 16 code 64 at 1/8, 32 code 128 at 1/8
//   c21xMask, c21yMask  bit 16384: code 8 at screw fraction 1/3; bit 32768: code 16 at 2/3
//   c21zMask       bit 1024 is also set by the face-diagonal 2_1 test
//   c6barMask, c3barMask  bits 1..8 the codes at height 1, bits 16..128 the codes at height 1/2
//   invMask        the code the inversion test returns
//
// Older texts name some of these differently: maskInvers invMask, maskMirror mirrMask,
// maskGlideEighth glide8Mask, maskFDMirror fdMirrMask, maskFDGlide1 fdGlideMask1, maskRDC3
// c3DiagMask, maskFDC2 c2DiagMask, maskC41Y c41yMask (and so on for every axis mask),
// maskC4barZShift c4barZ2Mask, maskC3i c3barMask, maskC6i c6barMask, maskC6 c6Mask,
// latticeLetter centring, symbolText symbolBody, fullSymbol symbol, sysCubic cubic (and the other
// family flags), foundGroup FCrysSym::groupNr, stepIndex FCrysSym::step.
#pragma once

#include "model/kvoatom.h"

#include <wx/arrstr.h>
#include <wx/dynarray.h>
#include <wx/string.h>

#include <cstdint>

using fcmask = uint32_t;

class fcsym {
public:
    fcsym();
    ~fcsym() = default;
    fcsym(const fcsym&) = delete;
    fcsym& operator=(const fcsym&) = delete;

    // The list of elements found: entry i of the three arrays describes one element.
    wxArrayInt codes;
    wxArrayString tags;
    int settingCode = 0;  // 2 when the monoclinic decision settled on its second "2_1/c" rule

    fcmask invMask = 0;
    fcmask glideXMask = 0;
    fcmask glide8Mask = 0;
    fcmask glideYMask = 0;
    fcmask glideZMask = 0;
    fcmask mirrMask = 0;
    fcmask fdMirrMask = 0;
    fcmask c3DiagMask = 0;
    fcmask c2DiagMask = 0;
    fcmask fdGlideMask1 = 0;
    fcmask fdGlideMask2 = 0;
    fcmask fdGlideMask3 = 0;
    fcmask fdGlideMask4 = 0;

    wxString symbolBody;  // Hermann-Mauguin symbol without the centring letter ("2_1/c")
    wxString symbol;      // centring letter and symbolBody ("P2_1/c")
    char centring = 'P';  // 'P', 'I', 'F' or 'C'
    bool cubic = false;
    bool hexagonal = false;
    bool tetragonal = false;
    bool orthorhombic = false;
    bool monoclinic = false;
    bool trigonal = false;
    double accuracy = 0.0;  // tolerance of the cell-constant comparisons of the last search

    fcmask c4xMask = 0, c41xMask = 0, c42xMask = 0, c43xMask = 0;
    fcmask c4yMask = 0, c41yMask = 0, c42yMask = 0, c43yMask = 0;
    fcmask c4zMask = 0, c41zMask = 0, c42zMask = 0, c43zMask = 0;
    fcmask c4barXMask = 0, c4barYMask = 0, c4barZMask = 0;
    fcmask c4barZ2Mask = 0;
    fcmask c2xMask = 0, c2yMask = 0, c2zMask = 0;
    fcmask c21xMask = 0, c21yMask = 0, c21zMask = 0;
    fcmask c6Mask = 0;
    fcmask c6barMask = 0;
    fcmask c61Mask = 0, c62Mask = 0, c63Mask = 0, c64Mask = 0, c65Mask = 0;
    fcmask c3Mask = 0;
    fcmask c3barMask = 0;
    fcmask c31Mask = 0, c32Mask = 0;

    atomL atoms;       // the atoms tested (owned copies with all their step positions)
    atomL indepAtoms;  // owned copies of the independent atoms of the current step
    wxArrayString texts;
    wxString label;    // "normal" for the structure's own cell
    atomL cellAtoms;   // reduced unit cell in cell coordinates (owned), with images while the
                       // tests along c run

    // Sets every mask from c4xMask to c32Mask to 0.
    void Clear_AxisMasks();
    // Empties texts, tags and codes and fills them from the masks, one entry per element found,
    // or the single entry "No Symmetry Found!" when there is none.
    void Make_ElementList();
};

// The candidates of a finder; the list releases them only when told to (DeleteContents).
using fcsymL = kxPtrList<fcsym>;

// One row of the list of elements: when `bit` is set in the mask (or, for a bit of 0, when the
// mask is not 0; for no mask at all, when no row before it was taken) the row adds its text, tag
// and code.
struct SymElementRow {
    fcmask fcsym::*mask;
    fcmask bit;
    const char* text;
    const char* tag;
    int code;
};

constexpr int SYM_ELEMENT_ROWS = 207;
extern const SymElementRow symElementRows[SYM_ELEMENT_ROWS];
