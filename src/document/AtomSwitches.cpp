#include "document/AtomSwitches.h"

#include "model/GeometryTools.h"
#include "model/kvoatom.h"
#include "model/kvobond.h"
#include "model/kvorecords.h"
#include "model/mol.h"

#include <algorithm>
#include <cmath>

namespace {

// The same atoms in any order.
template <size_t N>
bool SameAtoms(kvo_atom* const (&have)[N], kvo_atom* const (&want)[N])
{
    for (kvo_atom* a : want)
        if (std::find(std::begin(have), std::end(have), a) == std::end(have)) return false;
    for (kvo_atom* a : have)
        if (std::find(std::begin(want), std::end(want), a) == std::end(want)) return false;
    return true;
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
        if (!m || m->type != type || !SameAtoms(m->atom, atoms)) continue;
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

void kxSwitchLabel(kvo_atom* atom, kxLabelSwitch bit)
{
    if (!atom) return;
    const int steps = std::max(atom->GetPosSize(), 1);
    for (int s = 0; s < steps; ++s) {
        if (atom->GetBDShow(bit, s))
            atom->SetAndDShow(~int(bit), s);
        else
            atom->SetOrDShow(bit, s);
    }
}

kvo_bond* kxSwitchDistance(mol* record, kvo_atom* i, kvo_atom* j, int type, int mode)
{
    if (!record || !record->distances || !i || !j) return nullptr;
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
    const veca* pi = i->GetPosRef(step);
    const veca* pj = j->GetPosRef(step);
    b->SetDirection(*pi, *pj);
    const double dx = pj->x - pi->x, dy = pj->y - pi->y, dz = pj->z - pi->z;
    b->SetScale(std::sqrt(dx * dx + dy * dy + dz * dz));
    list->Append(b);
    return b;
}

_angle* kxSwitchAngle(mol* record, kvo_atom* i, kvo_atom* j, kvo_atom* k, int type, int mode)
{
    if (!record) return nullptr;
    kvo_atom* const atoms[3] = {i, j, k};
    _angle* m = SwitchMarker<_angle>(record->angles.get(), atoms, type, mode);
    if (m && m->bonds.GetCount() == 0) kxCalc_Angle(m, StepOf(record));
    return m;
}

_dihed* kxSwitchDihedral(mol* record, kvo_atom* i, kvo_atom* j, kvo_atom* k, kvo_atom* l, int type, int mode)
{
    if (!record) return nullptr;
    kvo_atom* const atoms[4] = {i, j, k, l};
    _dihed* m = SwitchMarker<_dihed>(record->diheds.get(), atoms, type, mode);
    if (m && m->bonds.GetCount() == 0) kxCalc_Dihedral(m, StepOf(record));
    return m;
}
