// The coordination-polyhedra builder: the candidate atoms the polyhedra dialog gathers (corner and
// centre atoms with their positions at one step), the distance window, the centre test, the colour,
// opacity and face style of new faces, and the shape builders that find tetrahedra, octahedra,
// prisms and cubes among the gathered atoms and add their faces to the active document (or take
// them away again). The dialog derives from it and copies its tolerance text and style into the
// plain fields below before it calls a builder.
#pragma once

#include "model/veca.h"

#include <wx/string.h>

#include <vector>

class kvo_atom;

// Shape bits of the face code of polyhedra faces; the rest of the code is the centre mode.
enum kxPolyShape {
    POLY_OCTAHEDRON = 0x10,  // regular octahedra and prisms
    POLY_TETRAHEDRON = 0x40,
    POLY_CUBE = 0x80,
    POLY_DISTORTED_OCTAHEDRON = 0x100,
};

// The centre test of a polyhedron (bits of centreMode).
enum kxPolyCentre {
    POLY_CENTRE_ANY = 1,    // "ALL"
    POLY_CENTRE_EMPTY = 2,  // "NONE": no atom at the centre
    POLY_CENTRE_TYPES = 4,  // an atom of one of centreTypes at the centre
};

class PolyhedronCore {
public:
    virtual ~PolyhedronCore() = default;

    double opacity = 0.6;    // alpha the face renderer gives every face of the document
    rgbcolor color;          // colour of new faces
    int step = 0;            // geometry step whose positions are used
    std::vector<int> cornerTypes;
    std::vector<int> centreTypes;
    // The gathered atoms and their own position vectors at `step` (not owned).
    std::vector<kvo_atom*> centreAtoms;
    std::vector<veca*> centrePos;
    std::vector<kvo_atom*> cornerAtoms;
    std::vector<veca*> cornerPos;
    double maxDist = 0, maxDist2 = 0, minDist = 0, minDist2 = 0, maxDist2x2 = 0;
    int centreMode = 0;
    int faceCode = 0;
    wxString toleranceText = "0.8";  // parsed by the builders
    int styleIndex = 1;              // face type of new faces: 0 filled, 1 filled and outlined, 2 outlined

    // The shape builders: draw 1 adds the faces of every polyhedron found (true when one was), draw
    // 0 removes the faces of their code without a central atom (true). False, and nothing done,
    // with fewer corner atoms than the shape has. The C forms test around the gathered centres.
    virtual bool Make_Tetraeder(int draw);
    virtual bool Make_TetraederC(int draw);
    virtual bool Make_RegularOctaeder(int draw);
    virtual bool Make_RegularOctaederC(int draw);
    virtual bool Make_DistortedOctaeder(int draw);
    virtual bool Make_DistortedOctaederC(int draw);
    virtual bool Make_Prisma(int draw);
    virtual bool Make_Cube(int draw);
};
