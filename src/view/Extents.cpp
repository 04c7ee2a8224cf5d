#include "view/Extents.h"

#include "document/Korvix_molecule.h"
#include "view/ViewMath.h"

#include <algorithm>

namespace {

double Radius(const mol* m, int type)
{
    if (type < 0) return 0.001;
    return type < kNumElements ? m->atomRadius[type] : 0.0;
}

kxBox AtomBox(mol* m, int step, bool shownOnly)
{
    kxBox box;
    for (kvo_atom* a : *m->atoms) {
        if (shownOnly && !a->GetBDShow(DSHOW_ATOM, step)) continue;
        const veca* p = a->GetPosRef(step);
        box.Add(p->x + m->molShift[0], p->y + m->molShift[1], p->z + m->molShift[2], Radius(m, a->GetType()));
    }
    return box;
}

}  // namespace

void kxCalculateExtents(KorvixMolecule* doc)
{
    if (!doc) return;
    kxBox total;
    for (const auto& held : doc->mols) {
        mol* m = held.get();
        if (!m) continue;
        if (!m->atoms || m->atoms->IsEmpty()) {
            if (m->cell) {
                const double a = double(m->cell->GetXLatt()), b = double(m->cell->GetYLatt()),
                             c = double(m->cell->GetZLatt());
                for (int i = 0; i < 3; ++i) m->extMin[i] = 0.0;
                m->extSize[0] = a;
                m->extSize[1] = b;
                m->extSize[2] = c;
                m->extMax[2] = c;
                m->extScale = 1.1 * std::max({a, b, c});
            }
            continue;
        }
        const int step = m->curStep - 1;
        kxBox box = AtomBox(m, step, true);
        if ((m->showCell || (m->gitterAtoms && !m->gitterAtoms->IsEmpty())) && m->gitterAtoms) {
            for (kvo_atom* g : *m->gitterAtoms) {
                const veca* p = g->GetPosRef(0);
                box.Add(p->x + m->molShift[0], p->y + m->molShift[1], p->z + m->molShift[2], 1.0);
            }
        }
        if (box.empty) box = AtomBox(m, step, false);
        for (int i = 0; i < 3; ++i) {
            m->extMin[i] = box.min[i];
            m->extMax[i] = box.max[i];
            m->extSize[i] = box.Size(i);
        }
        m->extScale = 1.1 * box.LargestEdge();
        total.Add(box);
    }
    if (total.empty) return;
    for (int i = 0; i < 3; ++i) {
        doc->extent[2 * i] = total.min[i];
        doc->extent[2 * i + 1] = total.max[i];
        doc->extentSize[i] = total.Size(i);
    }
    doc->viewSize = 1.1 * total.LargestEdge();
}

void KorvixMolecule::RefreshAzTypes()
{
    azTypes.clear();
    for (const auto& held : mols) {
        mol* m = held.get();
        if (!m || !m->atoms) continue;
        const int step = m->curStep - 1;
        for (kvo_atom* a : *m->atoms) {
            const int type = a->GetType();
            if (type <= 0 || !a->GetBDShow(DSHOW_ATOM, step)) continue;
            if (std::find(azTypes.begin(), azTypes.end(), type) == azTypes.end()) azTypes.push_back(type);
        }
    }
}
