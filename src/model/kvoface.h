// The members and accessors that the triangle (kvo_triangles) and the four-corner face
// (kvo_cubeplanes) share; N is the number of corners. Each face owns its print list, its normal
// arrow and its colour; it never owns its corner atoms.
#pragma once

#include "model/kvobond.h"
#include "model/veca.h"

#include <memory>
#include <optional>

class kvo_atom;

template <int N>
class kvo_face {
public:
    pdataL printL;

    kvo_face() { Init(); }
    ~kvo_face() = default;
    kvo_face(const kvo_face&) = delete;
    kvo_face& operator=(const kvo_face&) = delete;

    void Init()
    {
        for (auto& a : atoms) a = nullptr;
        type = part = code = cAtom = 0;
        hkl[0] = hkl[1] = hkl[2] = 0;
        opac = 0.0;
        for (int i = 0; i < N; ++i)
            for (int c = 0; c < 3; ++c) verts[i][c] = norms[i][c] = 0.0f;
        for (int c = 0; c < 3; ++c) cNorm[c] = cuNorm[c] = 0.0f;
        valid = true;
        showNormal = false;
        normVec.reset();
        color.reset();
    }

    // Corner atom i, or null outside 0..N-1.
    kvo_atom* Get_Atom(int i) const { return i >= 0 && i < N ? atoms[i] : nullptr; }

    void Set_Type(int v) { type = v; }
    int Get_Type() const { return type; }
    void Set_Part(int v) { part = v; }
    int Get_Part() const { return part; }
    void Set_Code(int v) { code = v; }
    int Get_Code() const { return code; }
    void Set_CAtom(int v) { cAtom = v; }
    int Get_CAtom() const { return cAtom; }
    void Set_HKL(int h, int k, int l) { hkl[0] = h; hkl[1] = k; hkl[2] = l; }
    void Get_HKL(int* h, int* k, int* l) const
    {
        if (h) *h = hkl[0];
        if (k) *k = hkl[1];
        if (l) *l = hkl[2];
    }
    void Set_Opac(double v) { opac = v; }
    double Get_Opac() const { return opac; }
    void Set_Valid(bool v) { valid = v; }
    bool Get_Valid() const { return valid; }
    void Set_ShowNormal(bool v) { showNormal = v; }
    bool Get_ShowNormal() const { return showNormal; }

    // Corner i from a vector; any other i changes nothing.
    void Set_Verts(const veca& v, int i)
    {
        if (i < 0 || i >= N) return;
        verts[i][0] = float(v.x);
        verts[i][1] = float(v.y);
        verts[i][2] = float(v.z);
    }
    float Get_Verts(int i, int c) const { return verts[i][c]; }
    float* Get_Verts(int i) { return verts[i]; }

    void Set_Norm(int i, int c, double v) { norms[i][c] = float(v); }
    float Get_Norm(int i, int c) const { return norms[i][c]; }
    float* Get_Norm(int i) { return norms[i]; }
    void Set_CNorm(int c, double v) { cNorm[c] = float(v); }
    void Set_CNorm(const float* n)
    {
        if (!n) return;
        for (int c = 0; c < 3; ++c) cNorm[c] = n[c];
    }
    float Get_CNorm(int c) const { return cNorm[c]; }
    float* Get_CNorm() { return cNorm; }
    void Set_CuNorm(int c, double v) { cuNorm[c] = float(v); }
    void Set_CuNorm(const float* n)
    {
        if (!n) return;
        for (int c = 0; c < 3; ++c) cuNorm[c] = n[c];
    }
    float Get_CuNorm(int c) const { return cuNorm[c]; }
    float* Get_CuNorm() { return cuNorm; }

    // Builds the normal arrow from cNorm (creating it when there is none) and returns it.
    kvo_bond* Calc_NormalVector();
    // The normal arrow, built on first use; an existing arrow is not refreshed.
    kvo_bond* Get_NormVec() { return normVec ? normVec.get() : Calc_NormalVector(); }

    void Set_Color(double r, double g, double b)
    {
        if (!color) color.emplace();
        color->r = r;
        color->g = g;
        color->b = b;
    }
    void Set_Color(const rgbcolor& c) { Set_Color(c.r, c.g, c.b); }
    void Set_Color(const rgbcolor* c) { if (c) Set_Color(c->r, c->g, c->b); }
    rgbcolor* Get_Color() { return color ? &*color : nullptr; }
    void Clear_Color() { color.reset(); }

    // Determinant of a 3x3 matrix by the rule of Sarrus; 0 without a matrix.
    static long double Determinate3(const long double m[3][3]);

protected:
    void CopyFace(const kvo_face* other)
    {
        if (!other) return;
        for (int i = 0; i < N; ++i) atoms[i] = other->atoms[i];
        type = other->type;
        part = other->part;
        code = other->code;
        opac = other->opac;
        for (int i = 0; i < N; ++i)
            for (int c = 0; c < 3; ++c) {
                verts[i][c] = other->verts[i][c];
                norms[i][c] = other->norms[i][c];
            }
        for (int c = 0; c < 3; ++c) {
            cNorm[c] = other->cNorm[c];
            cuNorm[c] = other->cuNorm[c];
        }
        valid = other->valid;
        for (int c = 0; c < 3; ++c) hkl[c] = other->hkl[c];
        if (other->color) Set_Color(&*other->color);
    }

    kvo_atom* atoms[N];
    int type;
    int part;
    int code;
    int cAtom;
    int hkl[3];
    double opac;
    float verts[N][3];
    float norms[N][3];
    float cNorm[3];
    float cuNorm[3];
    bool valid;
    bool showNormal;
    std::unique_ptr<kvo_bond> normVec;
    std::optional<rgbcolor> color;
};

extern template class kvo_face<3>;
extern template class kvo_face<4>;
