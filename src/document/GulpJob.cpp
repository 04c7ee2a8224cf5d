#include "document/GulpJob.h"

#include <wx/filename.h>

wxString GulpJob::LibraryTitle(size_t k) const
{
    return k < libraries.size() ? wxFileName(libraries[k].file).GetName() : wxString();
}

wxString GulpJob::Get_AtomSpecies(const wxString& label, const wxString& kind) const
{
    if (label.empty()) return wxString();
    const _gulpSpeciesOrder* found = nullptr;
    for (const _gulpSpeciesOrder& s : speciesOrder) {
        if (s.species != label) continue;
        // A core and its shell are two lines of one species name: the kind tells them apart.
        if (!kind.empty() && s.kind.StartsWith(kind.Left(4))) return s.charge + "/" + s.kind;
        if (!found) found = &s;
    }
    return found ? found->charge + "/" + found->kind : wxString();
}
