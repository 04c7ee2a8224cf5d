#include "export/ExportAtoms.h"

#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "model/mol.h"
#include "model/Matrix_Ops.h"

#include <algorithm>

void kxGet_AzTypes(KorvixMolecule* document)
{
    if (!document) return;
    document->azTypes.clear();
    document->azNum.clear();
    for (const auto& record : document->mols) {
        if (!record || !record->atoms) continue;
        const int step = record->curStep - 1;
        for (kvo_atom* atom : *record->atoms) {
            if (!atom || atom->GetType() <= 0 || !atom->GetBDShow(DSHOW_ATOM, step)) continue;
            std::vector<int>& types = document->azTypes;
            const auto at = std::find(types.begin(), types.end(), atom->GetType());
            if (at == types.end()) {
                types.push_back(atom->GetType());
                document->azNum.push_back(1);
            } else {
                ++document->azNum[size_t(at - types.begin())];
            }
        }
    }
}

void kxSort_Atoms(kxCore* core, KorvixMolecule* document, bool sort, bool shownOnly)
{
    if (!core) return;
    core->sortList.clear();
    core->sortIndex.clear();
    core->sortPositions.clear();
    if (!document) return;
    for (const auto& record : document->mols) {
        if (!record || !record->atoms) continue;
        const int step = record->curStep - 1;
        for (kvo_atom* atom : *record->atoms) {
            if (!atom || (shownOnly && !atom->GetBDShow(DSHOW_ATOM, step))) continue;
            const veca* p = atom->GetPosRef(step);
            const veca* d = atom->GetDisPos();
            auto pos = std::make_unique<veca>(p->x + d->x + record->moveOffset[0], p->y + d->y + record->moveOffset[1],
                                              p->z + d->z + record->moveOffset[2]);
            core->sortList.push_back(_sortdef{pos.get(), atom});
            core->sortPositions.push_back(std::move(pos));
        }
    }
    for (size_t i = 0; i < core->sortList.size(); ++i) core->sortIndex.push_back(int(i));
    if (sort) {
        const std::vector<_sortdef>& list = core->sortList;
        std::stable_sort(core->sortIndex.begin(), core->sortIndex.end(),
                         [&list](int a, int b) { return list[size_t(a)].pos->z < list[size_t(b)].pos->z; });
    }
}

void kxFill_DPos(mol* record, int step, const cryst* cell)
{
    if (!record || !record->atoms) return;
    for (kvo_atom* atom : *record->atoms) {
        if (!atom) continue;
        if (!cell) {
            atom->SetDPos(0.0, 0.0, 0.0);
            continue;
        }
        const veca* p = atom->GetPosRef(step);
        long double q[3];
        for (int k = 0; k < 3; ++k)
            q[k] = (k == 0 ? p->x : k == 1 ? p->y : p->z) - (cell->boxVec[0][k] * cell->GetUMX() +
                                                            cell->boxVec[1][k] * cell->GetUMY() +
                                                            cell->boxVec[2][k] * cell->GetUMZ());
        veca f;
        Mult_PosRot(q[0], q[1], q[2], cell->invCellMat, &f);
        atom->SetDPos(f);
    }
}
