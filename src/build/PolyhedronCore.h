// The coordination-polyhedra builder: the candidate atoms the polyhedra dialog gathers (corner and
// centre atoms with their positions at one step), the distance window, the centre test, the colour,
// opacity and face style of new faces, and the shape builders that find tetrahedra, octahedra,
// prisms and cubes among the gathered atoms and add their faces to the active document (or take
// them away again). The dialog derives from it and copies its tolerance text and style into the
// plain fields below before it calls a builder.
#pragma once

#include "model/veca.h"

#include <wx/string.h>

#include <array>
#include <vector>

class KorvixMolecule;
class kvo_atom;
class kvo_triangles;
class mol;
class molhelp;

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

    // Slots that only Change_Atom touches.
    std::array<int, 8> cornerSlots{{0, 1, 2, 3, 4, 5, 6, 7}};
    // Exchanges slots `first` and `second` (counted from 1); indices outside the table change nothing.
    void Change_Atom(int first, int second);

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

    // The shape tests: the candidate corners (positions and their indices in cornerAtoms), the
    // shape and the centre condition; on success the faces are added. Tetrahedra and octahedra
    // answer 0 for accepted and -1 for rejected; the centred forms test against `centre`.
    bool Is_Cube(veca* const p[8], const int index[8]);
    int Is_Tetraeder(veca* p0, veca* p1, veca* p2, veca* p3, int i0, int i1, int i2, int i3);
    int Is_Tetraeder(veca* p0, veca* p1, veca* p2, veca* p3, int i0, int i1, int i2, int i3, veca* centre,
                     int centreIndex);
    int Is_RegOktaeder(veca* const p[6], const int index[6]);
    int Is_RegOktaeder(veca* const p[6], const int index[6], veca* centre, int centreIndex);
    int Is_DisOktaeder(veca* const p[6], const int index[6]);
    int Is_DisOktaeder(veca* const p[6], const int index[6], veca* centre, int centreIndex);
    int Is_Prisma(veca* const p[6], const int index[6]);

    // The trigonal pyramid works on its own tables instead of the gathered atoms: candidate
    // corners, their pairwise values (row-major, count x count; only entries a < b are read, and
    // they are compared like squared distances) and candidate central atoms. Tables whose counts
    // disagree with their lengths find nothing.
    std::vector<kvo_atom*> pyramidCorners;
    long pyramidCornerCount = 0;
    std::vector<double> pyramidDist;
    std::vector<kvo_atom*> pyramidCentres;
    long pyramidCentreCount = 0;
    // Whether corners i0..i3 form a trigonal pyramid (the six pairwise values fall into two groups
    // of three) and, with a central atom, whether it lies equally far from exactly three of them.
    bool Is_TrigPyramid(kvo_atom* centre, int i0, int i1, int i2, int i3, double t);
    // Searches every four-corner set of the tables: mode -2 tests only, -1 takes each set's mean as
    // its centre, any other mode tries every candidate centre. `build` non-zero draws each pyramid
    // found (numbered as its faces' central-atom index), 0 removes the faces of that number. The
    // tolerance used is written back into toleranceText. True when a pyramid with a fitting centre
    // was found.
    virtual bool Make_TrigPyramid(int mode, int second, int build);
    // Adds the four faces of pyramid i0..i3 around `centre` (build non-zero) or removes every face
    // of faceCode and central-atom index `number`.
    void Gen_Tetraeder(int i0, int i1, int i2, int i3, kvo_atom* centre, double t, int build, int number);

    // Forms that recognise and add nothing.
    void Gen_Prisma(int, int, int, int, int, int, kvo_atom*, double, int, int) {}
    bool Is_AntiCube(kvo_atom*, int, int, int, int, int, int, int, int, double) { return false; }
    bool Make_AntiCube(int, int, int) { return false; }
    void Gen_AntiCube(int, int, int, int, int, int, int, int, kvo_atom*, double, int, int) {}

private:
    struct Target;
    bool Reach(Target* t) const;
    // The tolerance of the shape tests, read from its text at each use.
    double Tolerance() const;
    // Whether the centre condition of centreMode holds at m, the atom there sought within `tol`.
    bool CentreHolds(const veca& m, double tol) const;
    // Removes the faces of faceCode and central-atom index `cAtom` from the triangles and/or planes.
    void RemoveFaces(bool triangles, bool planes, int cAtom = 0);
    bool PyramidTables() const;
    bool PyramidTest(const veca* centre, int i0, int i1, int i2, int i3, double t) const;
    void PyramidFaces(int i0, int i1, int i2, int i3, const veca& centre, int number);
    kvo_triangles* NewTriangle(const veca& a, const veca& b, const veca& c, kvo_atom* const atoms[3],
                               const veca& centre, int cAtom);
    void AddTriangle(const veca& a, const veca& b, const veca& c, int i0, int i1, int i2, const veca& centre);
    void AddPlane(const veca& a, const veca& b, const veca& c, const veca& d, int i0, int i1, int i2, int i3,
                  const veca& centre);
    bool Tetrahedra(int draw, bool centred);
    bool Octahedra(int draw, bool distorted, bool centred);
    bool Prisms(int draw);
    int OctaTest(veca* const p[6], const int index[6], bool distorted, const veca* centre);
};

// The ascending comparator of doubles: -1 when *a < *b, 0 when equal, 1 otherwise (also when
// either is not a number).
int sort_doub(const double* a, const double* b);
