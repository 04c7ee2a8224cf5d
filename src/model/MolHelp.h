// molhelp: the geometry helper of the program, one object made by the main window and reached as
// its `helper`. It keeps no state between calls; it reaches the main window's data (element table,
// active document) through `frame`. Its operations are spread over several source files of the
// model; this header gathers them.
#pragma once

#include "model/Matrix_Ops.h"
#include "model/kvoatom.h"
#include "model/kvo_cryst.h"
#include "model/kvocubeplane.h"
#include "model/kvogstep.h"
#include "model/kvotriang.h"

#include <wx/string.h>

#include <cstdint>

class kxCore;

class molhelp : public Matrix_Ops {
public:
    explicit molhelp(kxCore* frame) : frame(frame) {}

    kxCore* frame;  // the main window's data, not owned

    // ---- cell and Bravais matrices
    // Builds cellMat and invCellMat (and boxVec from the constants) of a cell whose box shape is 1
    // (vectors) or 2 (constants), and makes the box shape negative; other cells are left alone.
    // A cell angle of 0 or 180 degrees (or outside that range), a length that is not positive, or
    // vectors that lie in one plane are refused with a message: the matrices keep their previous
    // values, the box shape still turns negative, and the result is false.
    bool Generate_RotMat(cryst* cell);
    // The Bravais matrix of a lattice-type symbol of a WIEN2k structure file ("P", "F", "B", "CXY",
    // "CYZ", "CXZ", "R", "H"), from the constants of the cell; any other symbol gives the identity.
    // For "R" the cell may hold the hexagonal constants (alpha = beta = 90, gamma = 120) or those of
    // the rhombohedral axes (a = b = c, alpha = beta = gamma); both give the same primitive vectors.
    void Get_BravaisMat(const wxString& symbol, long double M[4][4], const cryst* cell);
    // Converts the positions of `step` of every atom of the list from cell to Cartesian coordinates
    // with the cell's (already built) cellMat; the display bits of the step gain DSHOW_ATOM and
    // DSHOW_LABEL and keep all others.
    void Make_UnitCell(atomL* list, const cryst* cell, int step);

    // ---- geometry steps
    // Resets the step to a new, empty one; with a template also copies the template's markers (new
    // markers with copies of their lines) and its four bond lists (bonds copied shown and not
    // dynamic).
    void Init_GStep(_gstep* step, const _gstep* templ);

    // Copies the source's data into the destination: with `allPositions` every stored position
    // (without flipped copies), then numbers, occupation, marker values, display style and bits,
    // track flag, drawn position, label, type, displacement and colour. The destination gets its
    // own copies of the source's orbital lobes.
    void Copy_Atom_AllPos(kvo_atom* source, kvo_atom* destination, bool allPositions);

    // Fills a face: corners, a normal at each corner pointing from the centre to the corner (not
    // normalised), the face normal, and marks it valid.
    void Make_Plane(veca a, veca b, veca c, veca centre, kvo_triangles* triangle);
    void Make_Plane(veca a, veca b, veca c, veca d, veca centre, kvo_cubeplanes* plane);

    // ---- colours
    // Colour of t in 0..1 (0 blue, 1 red, hue 240 (1 - t) degrees), packed as red in the lowest
    // byte, then green, then blue, and 255 in the highest byte.
    static uint32_t ColorScale(double t);
};
