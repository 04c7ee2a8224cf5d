// kvo_bond: everything drawn between or from atoms (bonds, cell and lattice lines, measurement
// markers, arrows at atoms), and EFG, the four arrows and the tensor of an electric-field gradient.
#pragma once

#include "model/kxList.h"
#include "model/veca.h"

#include <optional>

class kvo_atom;
struct _pdata;

// Print primitives of the vector print; atoms, bonds and faces only refer to them.
using pdataL = kxRefList<_pdata>;

// Type codes of kvo_bond: positive values are chemical bonds, negative ones markers, lines, arrows.
enum BondType {
    BOND_NONE = 0,
    BOND_SINGLE = 1,
    BOND_ZONE_EDGE = 2,
    BOND_DOUBLE = 4,
    BOND_TRIPLE = 5,
    BOND_QUADRUPLE = 6,
    BOND_CONJUGATED = 7,
    BOND_HYDROGEN = 8,
    BOND_COORDINATIVE = 10,
    BOND_MARK_DISTANCE = -1,
    BOND_MARK_ANGLE = -2,
    BOND_MARK_ANGLE_VALUE = -3,
    BOND_MARK_DIHEDRAL = -4,
    BOND_MARK_DIHEDRAL_VALUE = -5,
    BOND_LATTICE_LINE = -6,
    BOND_MAGMOM_ARROW = -13,
    BOND_EFG_VX = -14,
    BOND_EFG_VY = -15,
    BOND_EFG_VZ = -16,
    BOND_EFG_V = -17,
};

// Form bits of kvo_bond.
enum BondForm {
    BONDFORM_DASHED = 1,
    BONDFORM_PERIODIC = 2,
    BONDFORM_LINE = 4,
};

// Direction, length and angles of a bond from atom i to atom j (d = j - i): alpha is the polar
// angle against +z, beta the azimuth in the x-y plane (negative for dy < 0), both in degrees; a
// zero-length bond or one along z gets 0 for the undefined angle. The length is |d|, or the root
// of `squaredLength` when the caller has that already (a neighbour search does).
struct kxBondGeometry {
    double dx, dy, dz, length, alpha, beta;
};
kxBondGeometry BondGeometry(double dx, double dy, double dz, double squaredLength = -1.0);

// A bond, line, marker or arrow. It stores only: direction, length and angles come from
// BondGeometry. It owns its colour; it never owns its atoms or print primitives.
class kvo_bond {
public:
    pdataL printL;

    kvo_bond() { Init_Bond(); }
    // A default bond, then Copy_Bond(other); null gives a default bond.
    explicit kvo_bond(const kvo_bond* other);
    // Every member, with a colour of its own when other has one.
    kvo_bond(const kvo_bond& other) = default;
    kvo_bond& operator=(const kvo_bond& other) = default;
    ~kvo_bond() = default;

    // Bonds are carved from shared slabs: a bond search makes millions of them at once.
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size) noexcept;

    void Init_Bond();
    // Atoms, numbers, geometry, type, form, radius scale and state number of other, and its colour
    // when it has one. Leaves bRadius, the alternative atoms, show, dynamic and printL alone.
    void Copy_Bond(const kvo_bond* other);

    kvo_atom* GetAtomi(bool alternative = false) const { return alternative && altAtomi ? altAtomi : atomi; }
    kvo_atom* GetAtomj(bool alternative = false) const { return alternative && altAtomj ? altAtomj : atomj; }
    // Sets atom i (or the alternative atom i); a non-null atom also sets atomiNr to its number.
    void SetAtomi(kvo_atom* atom, bool alternative = false);
    void SetAtomj(kvo_atom* atom, bool alternative = false);
    // Both atoms with the numbers the caller read of them, without a visit to either atom.
    void SetAtoms(kvo_atom* first, int firstNr, kvo_atom* second, int secondNr)
    {
        atomi = first;
        atomj = second;
        atomiNr = firstNr;
        atomjNr = secondNr;
    }
    kvo_atom* GetAtomk() const { return atomk; }
    kvo_atom* GetAtoml() const { return atoml; }
    void SetAtomk(kvo_atom* atom) { atomk = atom; }
    void SetAtoml(kvo_atom* atom) { atoml = atom; }
    int GetAtomiNr() const { return atomiNr; }
    int GetAtomjNr() const { return atomjNr; }
    int GetAtomkNr() const { return atomkNr; }
    int GetAtomlNr() const { return atomlNr; }
    void SetAtomiNr(int n) { atomiNr = n; }
    void SetAtomjNr(int n) { atomjNr = n; }
    void SetAtomkNr(int n) { atomkNr = n; }
    void SetAtomlNr(int n) { atomlNr = n; }

    // Direction, length (Scale) and angles in one go.
    void SetGeometry(const kxBondGeometry& g);
    // The geometry of the line from point `from` to point `to`.
    void SetDirection(const veca& from, const veca& to);

    double GetScale() const { return scale; }
    void SetScale(double v) { scale = v; }
    double GetAlpha() const { return alpha; }
    void SetAlpha(double v) { alpha = v; }
    double GetBeta() const { return beta; }
    void SetBeta(double v) { beta = v; }
    double GetDX() const { return dx; }
    void SetDX(double v) { dx = v; }
    double GetDY() const { return dy; }
    void SetDY(double v) { dy = v; }
    double GetDZ() const { return dz; }
    void SetDZ(double v) { dz = v; }
    double GetRadScale() const { return radScale; }
    void SetRadScale(double v) { radScale = v; }
    double GetBRadius() const { return bRadius; }
    void SetBRadius(double v) { bRadius = v; }
    int GetType() const { return type; }
    void SetType(int v) { type = v; }
    int GetForm() const { return form; }
    void SetForm(int v) { form = v; }
    int GetStNr() const { return stNr; }
    void SetStNr(int v) { stNr = v; }
    bool GetShow() const { return show; }
    void SetShow(bool v) { show = v; }
    bool GetDynamic() const { return dynamic; }
    void SetDynamic(bool v) { dynamic = v; }

    // The own colour, or null (default colouring). The pointer stays valid until ClearColor.
    rgbcolor* GetColor() { return color ? &*color : nullptr; }
    const rgbcolor* GetColor() const { return color ? &*color : nullptr; }
    void ClearColor() { color.reset(); }
    void SetColor(double r, double g, double b);
    void SetColor(const rgbcolor* c);
    void SetColor(const rgbcolor& c) { SetColor(c.r, c.g, c.b); }
    // 0..255 per channel, stored as fractions.
    void SetColor(int r, int g, int b);

private:
    double bRadius;
    kvo_atom* atomi;
    kvo_atom* atomj;
    kvo_atom* atomk;
    kvo_atom* atoml;
    kvo_atom* altAtomi;
    kvo_atom* altAtomj;
    int atomiNr;
    int atomjNr;
    int atomkNr;
    int atomlNr;
    double scale;
    double alpha;
    double beta;
    double dx;
    double dy;
    double dz;
    int type;
    int form;
    int stNr;
    bool dynamic;
    bool show;
    double radScale;
    std::optional<rgbcolor> color;
};

// The electric-field gradient at one atom for one step: three principal-axis arrows, the arrow
// that carries the value, and the tensor as read. The record owns its four arrows (held by value);
// copying it copies the arrows and the tensor.
class EFG {
public:
    kvo_bond arrowVx;
    kvo_bond arrowVy;
    kvo_bond arrowVz;
    kvo_bond arrowV;
    // [row][column]; rows and columns 0..2 as read, the fourth row and column (0, 0, 0, 1).
    long double tensor[4][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 1}};
};

// Bonds, lines and markers. The list releases its bonds only while its delete-contents switch is
// on; every operation that deletes bonds switches it on first.
using bondL = kxPtrList<kvo_bond>;
