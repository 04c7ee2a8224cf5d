// Listing a copy of a document in the main window (the copy itself is the copy constructor of
// KorvixMolecule).
#pragma once

#include <wx/string.h>

class kxCore;
class KorvixMolecule;

// Makes a copy of `source` (see KorvixMolecule(KorvixMolecule*, bool, bool)), gives its record the
// main window's display style and the next Molecule-menu number, appends it to the document list
// and a Molecule-menu entry labelled `name`, and updates the menus. The copy is not made active:
// the caller does that and rebuilds bonds, cell frame and extents as it needs. Null without a
// source record.
KorvixMolecule* kxCopy_Molecule(kxCore* core, KorvixMolecule* source, const wxString& name, bool onlyShown,
                                bool fullCopy);
