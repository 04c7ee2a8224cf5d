// Modules > New Molecule, New Z-Matrix and New Crystal: the document a builder works on.
//
// The builders themselves (the Z-matrix and molecule builders, the crystal dialog) come with
// their own subsystems; these steps make and list the document they will work on, so the entries
// already give the person a new, empty structure of the right kind.
#pragma once

class KorvixMolecule;
class kxCore;

// Carries out ID_NEW_ZMATRIX, ID_NEW_MOLECULE or ID_NEW_CRYSTAL. The two molecule entries work on
// the present molecule when the person says so ("Use existing actual molecule?", asked only when
// the document already has a builder or the structure has a Z-matrix); otherwise a new document
// "New" is listed under the Molecule-menu label "New Molecule" or "New Crystal", made active and
// checked, after the previously active document stopped its timer. Returns the document the
// builder is to work on, or null.
KorvixMolecule* kxNewDocument(kxCore& core, int id);
