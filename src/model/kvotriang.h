// kvo_triangles: one drawn triangle (polyhedron faces, planes through atoms, lattice planes).
#pragma once

#include "model/kvoface.h"
#include "model/kxList.h"

class kvo_triangles : public kvo_face<3> {
public:
    kvo_triangles() = default;
    explicit kvo_triangles(const kvo_triangles* other) { Copy_Triangle(other); }

    // Corners (shared), tags, vertices, normals, validity, hkl and a copy of the colour.
    void Copy_Triangle(const kvo_triangles* other) { CopyFace(other); }

    void Set_Atoms(kvo_atom* a0, kvo_atom* a1, kvo_atom* a2)
    {
        atoms[0] = a0;
        atoms[1] = a1;
        atoms[2] = a2;
    }
    using kvo_face<3>::Set_Verts;
    using kvo_face<3>::Get_Verts;
    void Set_Verts(const veca& a, const veca& b, const veca& c);
    // Nothing changes when a triple is missing.
    void Set_Verts(const float* p0, const float* p1, const float* p2);
    using kvo_face<3>::Set_Norm;
    void Set_Norm(const veca& a, const veca& b, const veca& c);
    void Set_Norm(const float* n0, const float* n1, const float* n2);

    // Writes the mean of the corners into out and returns its z; 0 without out.
    double Get_MediumVerts(veca* out) const;
    // The plane through the corners is n . x = -1: cuNorm is n, cNorm its unit vector. For a plane
    // through the coordinate origin n does not exist; both then hold the unit normal of the corner
    // order (right-handed). Collinear corners give a zero normal.
    void Calc_Normal();
};

using trianglesL = kxOwnList<kvo_triangles>;
