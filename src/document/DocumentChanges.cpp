#include "document/DocumentChanges.h"

#include "document/Korvix_molecule.h"

void kxMarkDocumentEdited(KorvixMolecule* doc)
{
    // Versions are never reused: a state reached by new edits after an undo is not taken for the
    // state saved before it.
    if (doc) doc->version = ++doc->lastVersion;
}

void kxMarkDocumentSaved(KorvixMolecule& doc) { doc.savedVersion = doc.version; }

bool kxDocumentChanged(const KorvixMolecule& doc) { return doc.version != doc.savedVersion; }
