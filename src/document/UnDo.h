// The undo list of a document: one record per edit that can be taken back, taken back last first.
//
// A record holds what its undo needs: a copy of a bond or marker, of a triangle, of a plane or of
// a cell, or an atom of the structure. Copies keep the style of what was changed (a bond's colour,
// radius scale, dynamic flag and form; a face's type and colour; an atom's former label), so that
// undoing a removal gives back the same thing. Atoms are held by pointer and are looked up in the
// document's structure records before an undo follows them: a record whose atoms are gone (deleted
// or rebuilt) restores nothing.
#pragma once

#include "model/kvo_cryst.h"
#include "model/kvoatom.h"
#include "model/kvobond.h"
#include "model/kvocubeplane.h"
#include "model/kvotriang.h"
#include "model/kxList.h"

#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <vector>

enum UndoKind : int {
    UNDO_BOND = 1,
    UNDO_ATOM_SHOW = 4,
    UNDO_ATOM_ATTR = 5,
    UNDO_TRIANGLE = 6,
    UNDO_CUBEPLANE = 7,
    UNDO_CELL = 60,
    UNDO_NEW_CELL = 61,  // a cell made from picked atoms, with the move of the atoms it needed
};

enum UndoAttr : int {
    UNDO_ATTR_SYMBOL = 11,
    UNDO_ATTR_CHARGE1 = 12,
    UNDO_ATTR_CHARGE2 = 13,
    UNDO_ATTR_MAGMOM1 = 14,
    UNDO_ATTR_MAGMOM2 = 15,
    UNDO_ATTR_LABEL = 16,
    UNDO_ATTR_MAGMOM_ARROW = 23,
};

class mol;

// What a new cell from picked atoms replaced: the structure's atoms (owned here while the record
// lives), its independent atoms, its cell (none for a molecule) and the shift of the origin atom
// to zero, so that taking it back restores the structure as it was.
struct kxNewCellUndo {
    ~kxNewCellUndo();
    mol* record = nullptr;  // not owned
    int step = 0;
    double origin[3] = {0, 0, 0};
    std::vector<kvo_atom*> atoms;      // owned
    std::unique_ptr<atomL> lagen;      // the independent atoms as they were
    std::unique_ptr<cryst> cell;       // null: the structure had none
};

struct _undu {
    int kind = 0;
    int value = 0;                            // UNDO_ATOM_ATTR: the UndoAttr code
    std::unique_ptr<kvo_bond> bond;           // UNDO_BOND: atoms, numbers and type
    bool bondStyle = false;                   // the bond copy carries the bond's own style
    std::unique_ptr<kvo_triangles> triangle;  // UNDO_TRIANGLE
    std::unique_ptr<kvo_cubeplanes> plane;    // UNDO_CUBEPLANE
    bool faceStyle = false;                   // the face copy carries the face's own type and colour
    std::unique_ptr<cryst> cell;              // UNDO_CELL: the cell as it was
    mol* cellRecord = nullptr;                // UNDO_CELL: its record (null: the current one); not owned
    int lagenStep = -1;                       // UNDO_CELL: step of the kept independent positions
    std::vector<veca> lagenPositions;         // UNDO_CELL: the independent positions as they were
    kvo_atom* atom = nullptr;                 // UNDO_ATOM_SHOW, UNDO_ATOM_ATTR; not owned
    bool hasOldLabel = false;                 // UNDO_ATTR_LABEL: the label before the change
    wxString oldLabel;
    int oldStyle = -1;                        // UNDO_ATOM_SHOW: the atom's drawing style before a
                                              // style action; -1 for a hide action
    std::unique_ptr<kxNewCellUndo> newCell;   // UNDO_NEW_CELL
    // The document's version before and after the edit (DocumentChanges.h): taking the record
    // back while the document is still at `versionAfter` returns it to `versionBefore`.
    uint64_t versionBefore = 0;
    uint64_t versionAfter = 0;
};

using unduL = kxOwnList<_undu>;
