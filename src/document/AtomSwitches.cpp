#include "document/AtomSwitches.h"

#include "model/GeometryTools.h"
#include "model/kvoatom.h"
#include "model/kvobond.h"
#include "model/kvorecords.h"
#include "model/mol.h"

#include <algorithm>
#include <cmath>

namespace {

// The same chain of atoms, read forwards or backwards: A-B-C and C-B-A are one angle, A-C-B is
// another (its vertex differs).
template <size_t N>
bool SameChain(kvo_atom* const (&have)[N], kvo_atom* const (&want)[N])
{
    return std::equal(std::begin(have), std::end(have), std::begin(want)) ||
           std::equal(std::begin(have), std::end(have), std::rbegin(want));
}

// A marker switch makes the derived marker data of every step out of date.
void ClearStepBits(mol* record, int bit)
{
    if (record && record->steps)
        for (_gstep* g : *record->steps)
            if (g) g->state &= ~bit;
}

template <class Marker>
void DropLines(Marker* m)
{
    m->bonds.DeleteContents(true);
    m->bonds.Clear();
}

// Toggle logic shared by the angle and dihedral markers.
template <class Marker, class List, size_t N>
Marker* SwitchMarker(List* list, kvo_atom* const (&atoms)[N], int type, int mode)
{
    if (!list) return nullptr;
    for (kvo_atom* a : atoms)
        if (!a) return nullptr;
    for (size_t n = 0; n < list->GetCount(); ++n) {
        Marker* m = list->Item(n);
        if (!m || m->type != type || !SameChain(m->atom, atoms)) continue;
        if (mode == 2) return m;
        DropLines(m);
        list->Erase(n);
        return nullptr;
    }
    if (mode == 3) return nullptr;
    auto* m = new Marker;
    std::copy(std::begin(atoms), std::end(atoms), m->atom);
    m->type = type;
    list->Append(m);
    return m;
}

int StepOf(const mol* record) { return record->curStep > 0 ? record->curStep - 1 : 0; }

}  // namespace

void kxSwitchLabel(mol* record, kvo_atom* atom, kxLabelSwitch bit)
{
    if (!atom) return;
    const int step = record && record->curStep > 0 ? record->curStep - 1 : 0;
    int steps = record && record->steps ? int(record->steps->GetCount()) : 0;
    steps = std::max({steps, atom->GetPosSize(), 1});
    const bool clear = atom->GetBDShow(bit, step);
    for (int s = 0; s < steps; ++s) {
        if (clear)
            atom->SetAndDShow(0xffff & ~int(bit), s);
        else
            atom->SetOrDShow(bit, s);
    }
}

kvo_bond* kxSwitchDistance(mol* record, kvo_atom* i, kvo_atom* j, int type, int mode)
{
    if (!record || !record->distances || !i || !j) return nullptr;
    ClearStepBits(record, 4);
    bondL* list = record->distances.get();
    for (size_t n = 0; n < list->GetCount(); ++n) {
        kvo_bond* b = list->Item(n);
        if (!b || b->GetType() != type) continue;
        if (!((b->GetAtomi() == i && b->GetAtomj() == j) || (b->GetAtomi() == j && b->GetAtomj() == i))) continue;
        if (mode == 2) return b;
        delete list->Detach(n);
        return nullptr;
    }
    if (mode == 3) return nullptr;
    const int step = StepOf(record);
    if (!i->HasPos(step) || !j->HasPos(step)) return nullptr;
    auto* b = new kvo_bond;
    b->SetAtomi(i);
    b->SetAtomj(j);
    b->SetAtomiNr(i->GetNum());
    b->SetAtomjNr(j->GetNum());
    b->SetType(type);
    const veca* pi = i->GetPosRef(step)->GetFlippos();
    const veca* pj = j->GetPosRef(step)->GetFlippos();
    b->SetDirection(*pi, *pj);
    const double dx = pj->x - pi->x, dy = pj->y - pi->y, dz = pj->z - pi->z;
    b->SetScale(std::sqrt(dx * dx + dy * dy + dz * dz));
    list->Append(b);
    return b;
}

_angle* kxSwitchAngle(mol* record, kvo_atom* i, kvo_atom* j, kvo_atom* k, int type, int mode)
{
    if (!record) return nullptr;
    ClearStepBits(record, 8);
    kvo_atom* const atoms[3] = {i, j, k};
    _angle* m = SwitchMarker<_angle>(record->angles.get(), atoms, type, mode);
    if (m && m->bonds.GetCount() == 0) kxCalc_Angle(m, StepOf(record));
    return m;
}

_dihed* kxSwitchDihedral(mol* record, kvo_atom* i, kvo_atom* j, kvo_atom* k, kvo_atom* l, int type, int mode)
{
    if (!record) return nullptr;
    ClearStepBits(record, 16);
    kvo_atom* const atoms[4] = {i, j, k, l};
    _dihed* m = SwitchMarker<_dihed>(record->diheds.get(), atoms, type, mode);
    if (m && m->bonds.GetCount() == 0) kxCalc_Dihedral(m, StepOf(record));
    return m;
}
