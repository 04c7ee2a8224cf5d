// Whether a document holds changes that would be lost when it closes.
//
// The document carries a version: every edit of something File > Save writes (atoms, bonds,
// colours, labels, texts, faces, occupations, cells) gives it a new one, where the edit happens
// (the undo list and the edit commands); the version it had when it was listed or last saved is
// kept beside it. Looking at the document (turning, zooming, stepping through or playing its
// steps) changes no version, and the check costs nothing however large the document is. Taking
// back the last edit with Undo gives back the version from before it, so an edit undone to the
// saved state is no change.
#pragma once

#include <cstdint>

class KorvixMolecule;

// Something File > Save writes was changed in the document (null: nothing to mark).
void kxMarkDocumentEdited(KorvixMolecule* doc);
// The document as it is now is what its file holds (it was just opened, built or saved).
void kxMarkDocumentSaved(KorvixMolecule& doc);
// True when the document changed since it was opened or last saved.
bool kxDocumentChanged(const KorvixMolecule& doc);
