// The records of the vector print: flat primitives (circle, text label, triangle, four-cornered
// face) in print coordinates, each wrapped in a list entry with its kind, the number of the object
// it belongs to, its depth (view z, larger is nearer) and the bounds of its corners. An entry owns
// its primitive; a face owns its colour copy, a circle may share its colour with an atom.
#pragma once

#include "model/kvobond.h"
#include "model/veca.h"

#include <wx/string.h>

#include <cstdint>
#include <memory>

// What every primitive is, so that an entry can own any of them.
struct kxPrintPrim {
    virtual ~kxPrintPrim() = default;
};

// Kind codes of a print entry.
enum PrintKind {
    PK_CIRCLE_HIDDEN = -1,  // circle of an atom whose radius is not positive
    PK_NONE = 0,            // atom circle in hand, or a face dropped by the crossing tests
    PK_LINE = 5,
    PK_LABEL = 27,
    PK_ISO = 32,            // and -32 for the negative part
    PK_TRIANGLE = 33,
    PK_SPECIAL_TRIANGLE = 34,
    PK_PLANE = 35,
    PK_BALL_PATCH = 36,
    PK_BOND_TRIANGLE1 = 38,
    PK_BOND_TRIANGLE2 = 39,
    PK_BOND_QUAD1 = 40,
    PK_BOND_QUAD2 = 41,
    PK_ORBITAL1 = 49,
    PK_ORBITAL2 = 50,
    PK_ORBITAL3 = 51,
    PK_ORBITAL4 = 52,
};

struct pcir : kxPrintPrim {
    veca centre;
    double startAngle = 0.0;
    double endAngle = 360.0;
    double radius = 0.0;
    rgbcolor* color = nullptr;          // the atom's own colour, or ownColor
    std::unique_ptr<rgbcolor> ownColor;
};

// A line from `start` to `end` (contour lines of a slice).
struct plin : kxPrintPrim {
    veca start, end;
    int style = 0;
    double width = 0.0;
    rgbcolor* color = nullptr;
};

struct plab : kxPrintPrim {
    veca pos;
    double size = 0.0;
    wxString text;
    rgbcolor* color = nullptr;  // null: the text colour of the preference set
};

// A face's colour is a copy taken when the face is listed; faces of the same colour share one
// copy, which nothing changes afterwards (a print makes tens of millions of faces).
struct ptriang : kxPrintPrim {
    veca pt0, pt1, pt2;
    veca normal;
    double shade = 0.0;  // degrees between the light direction and the normal
    int splitLevel = 0;
    std::shared_ptr<const rgbcolor> color;
};

struct pcubeplane : kxPrintPrim {
    veca pt0, pt1, pt2, pt3;  // in cyclic order
    veca normal;
    double shade = 0.0;
    int splitLevel = 0;
    std::shared_ptr<const rgbcolor> color;
    // Where a ball patch or tube piece was cut: the patch or piece it was cut as (kNoCut for any
    // other face), and its first corner on the grid of its split level, segNum^splitLevel steps
    // across the patch.
    static constexpr uint32_t kNoCut = UINT32_MAX;
    uint32_t cut = kNoCut;
    uint16_t cutA = 0, cutB = 0;
};

// Smallest or largest x, y and z of a piece's corners: plain numbers, without the flipped copy a
// veca may carry (a print keeps two of them for each of tens of millions of pieces).
struct kxBound {
    double x = 0.0, y = 0.0, z = 0.0;
    kxBound() = default;
    kxBound(double x, double y, double z) : x(x), y(y), z(z) {}
    kxBound(const veca& v) : x(v.x), y(v.y), z(v.z) {}
};

struct _pdata {
    int kind = 0;
    int number = 0;
    int shape = 0;  // 1 four-cornered face, 2 triangle
    double depth = 0.0;
    std::unique_ptr<kxPrintPrim> prim;  // released when a face is split or dropped, and when written
    kxLazyList<pdataL> children;        // made when first used: few entries have any
    kxBound boxMin, boxMax;

    pcir* Circle() const { return static_cast<pcir*>(prim.get()); }
    plab* Label() const { return static_cast<plab*>(prim.get()); }
    ptriang* Triangle() const { return static_cast<ptriang*>(prim.get()); }
    pcubeplane* Plane() const { return static_cast<pcubeplane*>(prim.get()); }
};
