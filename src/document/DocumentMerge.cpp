/*
 * Lets one open document hold another's first structure record, and builds the choice list and
 * information text that go with it. Both merge commands rely on kxShareFirstRecord to turn away
 * missing or identical documents.
 */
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
        // The position counts in docList, not in this list: with the active document second of
        // three, the entries carry 0 and 2.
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
    // Reached only after a record was taken, so a failed merge leaves the mark alone.
    active->merged = true;
    return true;
}

bool kxMergeIntoFirst(kxCore& core)
{
    KorvixMolecule* active = core.canvas ? core.canvas->actMol : nullptr;
    return core.docList && kxShareFirstRecord(core.docList->ItemAt(0), active);
}

wxString kxDocumentInfo(const KorvixMolecule& doc)
{
    const std::size_t n = doc.mols.GetCount();
    if (n == 0) return wxString();
    const mol* current = doc.CurMol();
    if (n == 1 && current) return current->info;
    wxString text;
    std::size_t atoms = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const mol* r = doc.mols.Item(i);
        if (!r) continue;
        text += (r->name ? *r->name : wxString("structure")) + ":\n" + r->info;
        // Closes an unfinished last line, so that the next record's name starts on its own line.
        if (!r->info.empty() && !r->info.EndsWith("\n")) text += "\n";
        // A record without an atom list adds 0.
        atoms += r->atoms ? r->atoms->GetCount() : 0;
    }
    text += wxString::Format("%d Atoms shown in all\n", int(atoms));
    return text;
}
