/*
 * Carries measurement markers over a rebuild of a structure's atoms. The constructor records the
 * position and type of the old atoms and detaches the marker lines from the step's bond list.
 * After the rebuild, Restore matches old atoms to new ones by place and type, repoints markers and
 * lines through the resulting map, and puts the surviving lines back.
 */
#include "model/MarkerKeeper.h"

#include "model/mol.h"
#include "model/SpatialGrid.h"

#include <set>

namespace {

bool IsMarkerLine(int type)
{
    return type == BOND_MARK_DISTANCE || type == BOND_MARK_ANGLE || type == BOND_MARK_ANGLE_VALUE ||
           type == BOND_MARK_DIHEDRAL || type == BOND_MARK_DIHEDRAL_VALUE;
}

}  // namespace

kxMarkerKeeper::kxMarkerKeeper(mol* m, int step) : m_(m), step_(step)
{
    if (!m) return;
    if (m->atoms)
        for (kvo_atom* a : *m->atoms)
            if (a) {
                const veca* p = a->GetPosRef(step);
                old_[a] = Place{p->x, p->y, p->z, a->GetType()};
            }
    if (!m->curGStep || !m->curGStep->bonds) return;
    bondL* bonds = m->curGStep->bonds.get();
    // Walking backwards keeps the remaining indices valid after a Detach, and inserting at the
    // front keeps the list order: lines at 2 and 5 are taken as 5, then 2, and stored as 2, 5.
    for (size_t k = bonds->GetCount(); k-- > 0;) {
        kvo_bond* b = bonds->Item(k);
        if (b && IsMarkerLine(b->GetType())) lines_.insert(lines_.begin(), bonds->Detach(k));
    }
}

kxMarkerKeeper::~kxMarkerKeeper()
{
    // Restore was not reached: the lines taken out are ours to release.
    for (kvo_bond* b : lines_) delete b;
}

bool kxMarkerKeeper::RemapAtom(kvo_atom** atom)
{
    auto it = map_.find(*atom);
    if (it == map_.end()) return true;  // a new atom, or a point of a closing line
    if (!it->second) return false;
    *atom = it->second;
    return true;
}

bool kxMarkerKeeper::RemapLine(kvo_bond* b)
{
    kvo_atom* i = b->GetAtomi();
    kvo_atom* j = b->GetAtomj();
    if (!RemapAtom(&i) || !RemapAtom(&j)) return false;
    b->SetAtomi(i, false);
    b->SetAtomj(j, false);
    return true;
}

void kxMarkerKeeper::Restore(atomL* atoms)
{
    if (!m_) return;
    kxNearIndex index(0.001);
    std::vector<kvo_atom*> fresh;
    if (atoms)
        for (kvo_atom* a : *atoms)
            if (a) {
                const veca* p = a->GetPosRef(step_);
                // Null atoms enter neither container, so a number returned by the index is also a
                // position in fresh.
                index.Add(p->x, p->y, p->z, a->GetType());
                fresh.push_back(a);
            }
    for (const auto& entry : old_) {
        const Place& p = entry.second;
        long k = index.FirstNear(p.x, p.y, p.z, p.type);
        map_[entry.first] = k >= 0 ? fresh[size_t(k)] : nullptr;
    }

    // The same line may turn up in distances, in a marker's bonds and in lines_; the set holds its
    // pointer once, so it is deleted once.
    std::set<kvo_bond*> dropped;
    if (m_->distances)
        for (size_t k = m_->distances->GetCount(); k-- > 0;) {
            kvo_bond* b = m_->distances->Item(k);
            if (b && !RemapLine(b)) dropped.insert(m_->distances->Detach(k));
        }
    auto markers = [&](auto* list, int n) {
        if (!list) return;
        for (size_t k = list->GetCount(); k-- > 0;) {
            auto* marker = list->Item(k);
            bool ok = true;
            for (int i = 0; i < n; ++i) ok = RemapAtom(&marker->atom[i]) && ok;
            for (kvo_bond* b : marker->bonds) ok = RemapLine(b) && ok;
            if (ok) continue;
            for (kvo_bond* b : marker->bonds) dropped.insert(b);
            marker->bonds.Clear();
            list->Erase(k);
        }
    };
    markers(m_->angles.get(), 3);
    markers(m_->diheds.get(), 4);
    if (m_->curGStep) {
        markers(m_->curGStep->angles.get(), 3);
        markers(m_->curGStep->diheds.get(), 4);
    }
    bondL* bonds = m_->curGStep && m_->curGStep->bonds ? m_->curGStep->bonds.get() : nullptr;
    // A line already remapped through a marker passes RemapLine unchanged, because its new atoms
    // are not keys of map_.
    for (kvo_bond* b : lines_) {
        if (dropped.count(b) || !RemapLine(b) || !bonds)
            dropped.insert(b);
        else {
            if (kvo_atom* a = b->GetAtomi()) a->Set_Bond(b);
            if (kvo_atom* a = b->GetAtomj()) a->Set_Bond(b);
            bonds->Append(b);
        }
    }
    // The lines now sit in the bond list or in dropped, so the destructor must find none here.
    lines_.clear();
    for (kvo_bond* b : dropped) delete b;
}
