// kvo_cubeplanes: one drawn four-cornered face (cube and prism faces, planes through atoms).
#pragma once

#include "model/kvoface.h"
#include "model/kxList.h"

class kvo_cubeplanes : public kvo_face<4> {
public:
    kvo_cubeplanes() = default;
    explicit kvo_cubeplanes(const kvo_cubeplanes* other) { Copy_CubePlane(other); }

    void Copy_CubePlane(const kvo_cubeplanes* other) { CopyFace(other); }

    void Set_Atoms(kvo_atom* a0, kvo_atom* a1, kvo_atom* a2, kvo_atom* a3)
    {
        atoms[0] = a0;
        atoms[1] = a1;
        atoms[2] = a2;
        atoms[3] = a3;
    }
    using kvo_face<4>::Set_Verts;
    using kvo_face<4>::Get_Verts;
    void Set_Verts(const veca& a, const veca& b, const veca& c, const veca& d);
    void Set_Verts(const float* p0, const float* p1, const float* p2, const float* p3);
    using kvo_face<4>::Set_Norm;
    void Set_Norm(const veca& a, const veca& b, const veca& c, const veca& d);
    void Set_Norm(const float* n0, const float* n1, const float* n2, const float* n3);

    // The mean of the first three corners (divided by 3), its z returned; 0 without out.
    double Get_MediumVerts(veca* out) const;
    // Unit normal (B - A) x (C - A) of the first three corners into cuNorm and cNorm; zero when
    // they coincide.
    void Calc_Normal();
};

using cubeplanesL = kxOwnList<kvo_cubeplanes>;
