#include "model/kvobond.h"

#include "base/kxConstants.h"
#include "base/kxSlabPool.h"
#include "model/kvoatom.h"

#include <algorithm>
#include <cmath>

kxBondGeometry BondGeometry(double dx, double dy, double dz, double squaredLength)
{
    if (squaredLength < 0) squaredLength = dx * dx + dy * dy + dz * dz;
    kxBondGeometry g{dx, dy, dz, std::sqrt(squaredLength), 0.0, 0.0};
    const double deg = kxRadToDeg;
    if (g.length > 0.0) g.alpha = std::acos(std::clamp(dz / g.length, -1.0, 1.0)) * deg;
    const double xy = std::sqrt(dx * dx + dy * dy);
    if (xy > 0.0) {
        g.beta = std::acos(std::clamp(dx / xy, -1.0, 1.0)) * deg;
        if (dy < 0.0) g.beta = -g.beta;
    }
    return g;
}

void kvo_bond::SetGeometry(const kxBondGeometry& g)
{
    dx = g.dx;
    dy = g.dy;
    dz = g.dz;
    scale = g.length;
    alpha = g.alpha;
    beta = g.beta;
}

void kvo_bond::SetDirection(const veca& from, const veca& to)
{
    SetGeometry(BondGeometry(to.x - from.x, to.y - from.y, to.z - from.z));
}

namespace {

// Plain pages: a structure's bonds are dropped and searched again as a whole, slab after slab.
using BondSlabs = kxSlabPool<sizeof(kvo_bond), alignof(kvo_bond), false>;

// Under AddressSanitizer bonds take the ordinary heap, so that a bond used after its deletion
// is still caught: a slab keeps a deleted bond's memory readable.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kBondsOnHeap = true;
#else
constexpr bool kBondsOnHeap = false;
#endif

// The ordinary heap, out of line: where kvo_bond's new is inlined, the compiler would otherwise
// see the heap's pointer reach kvo_bond's delete (on a constructor's exception) and take the
// pair for a mismatch.
[[gnu::noinline]] void* BondFromHeap(size_t size) { return ::operator new(size); }

}  // namespace

void* kvo_bond::operator new(size_t size)
{
    // A record of another size (a derived class) takes the ordinary heap.
    if (kBondsOnHeap || size != sizeof(kvo_bond)) return BondFromHeap(size);
    return BondSlabs::Shared().Take();
}

void kvo_bond::operator delete(void* p, size_t size) noexcept
{
    if (!p) return;
    if (kBondsOnHeap || size != sizeof(kvo_bond))
        ::operator delete(p);
    else
        BondSlabs::Shared().Give(p);
}

kvo_bond::kvo_bond(const kvo_bond* other)
{
    Init_Bond();
    Copy_Bond(other);
}

void kvo_bond::Init_Bond()
{
    bRadius = 0.0;
    atomi = atomj = atomk = atoml = nullptr;
    altAtomi = altAtomj = nullptr;
    atomiNr = atomjNr = atomkNr = atomlNr = 0;
    scale = alpha = beta = 0.0;
    dx = dy = dz = 0.0;
    type = 0;
    form = 0;
    stNr = -1;
    dynamic = false;
    show = true;
    radScale = 1.0;
    color.reset();
}

void kvo_bond::Copy_Bond(const kvo_bond* other)
{
    if (!other) return;
    SetAtomi(other->GetAtomi(false), false);
    SetAtomj(other->GetAtomj(false), false);
    SetAtoml(other->GetAtoml());
    SetAtomk(other->GetAtomk());
    atomiNr = other->atomiNr;
    atomjNr = other->atomjNr;
    atomkNr = other->atomkNr;
    atomlNr = other->atomlNr;
    scale = other->scale;
    alpha = other->alpha;
    beta = other->beta;
    dx = other->dx;
    dy = other->dy;
    dz = other->dz;
    type = other->type;
    form = other->form;
    radScale = other->radScale;
    stNr = other->stNr;
    if (other->color) SetColor(&*other->color);
}

void kvo_bond::SetAtomi(kvo_atom* atom, bool alternative)
{
    if (alternative)
        altAtomi = atom;
    else
        atomi = atom;
    if (atom) atomiNr = atom->GetNum();
}

void kvo_bond::SetAtomj(kvo_atom* atom, bool alternative)
{
    if (alternative)
        altAtomj = atom;
    else
        atomj = atom;
    if (atom) atomjNr = atom->GetNum();
}

void kvo_bond::SetColor(double r, double g, double b)
{
    if (!color) color.emplace();
    color->r = r;
    color->g = g;
    color->b = b;
}

void kvo_bond::SetColor(const rgbcolor* c)
{
    if (c) SetColor(c->r, c->g, c->b);
}

void kvo_bond::SetColor(int r, int g, int b)
{
    SetColor(r / 255.0, g / 255.0, b / 255.0);
}
