#include "document/DocumentMerge.h"

#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "model/mol.h"

std::vector<kxMergeChoice> kxMergeChoices(const kxCore& core, const KorvixMolecule* active)
{
    std::vector<kxMergeChoice> out;
    if (!core.docList) return out;
    for (int i = 0; i < core.docList->CountItems(); ++i) {
        const KorvixMolecule* doc = core.docList->ItemAt(i);
        if (!doc || doc == active) continue;
        const mol* first = doc->mols.Item(0);
        out.push_back({first && first->name ? *first->name : wxString(), i});
    }
    return out;
}

bool kxShareFirstRecord(KorvixMolecule* into, KorvixMolecule* from)
{
    if (!into || !from || into == from || from->mols.IsEmpty()) return false;
    into->mols.Append(from->mols.Share(0));
    return true;
}

bool kxFileMerge(kxCore& core, int position)
{
    KorvixMolecule* active = core.Get_Actmol();
    KorvixMolecule* other = core.docList ? core.docList->ItemAt(position) : nullptr;
    if (!kxShareFirstRecord(active, other)) return false;
    active->merged = true;
    return true;
}

bool kxMergeIntoFirst(kxCore& core)
{
    KorvixMolecule* active = core.canvas ? core.canvas->actMol : nullptr;
    return core.docList && kxShareFirstRecord(core.docList->ItemAt(0), active);
}
