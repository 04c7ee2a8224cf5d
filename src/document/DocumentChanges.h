// Whether a document holds changes that would be lost when it closes: what it holds (its records'
// atoms at every step, their elements, cells and independent atoms) is compared with what it held
// when it was listed or last saved. Edits that were undone back to the saved state are no change.
#pragma once

#include <cstdint>

class KorvixMolecule;

// A digest of what the document holds; equal digests mean nothing to save was changed.
uint64_t kxDocumentFingerprint(const KorvixMolecule& doc);
// The document as it is now is what its file holds (it was just opened, built or saved).
void kxMarkDocumentSaved(KorvixMolecule& doc);
// True when the document changed since it was opened or last saved.
bool kxDocumentChanged(const KorvixMolecule& doc);
