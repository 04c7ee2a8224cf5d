// VMD scripts: every structure file a script loads with "mol new <file>" is opened as a document
// of its own, as File > Open opens it. The script itself holds no structure.
#pragma once

#include "model/import_func.h"

#include <wx/string.h>

class KorvixMolecule;
class kxCore;

class vmd : public import_func {
public:
    vmd(kxCore* frame, KorvixMolecule* document, mol* record, int mode);

private:
    void Open(const wxString& path);

    kxCore* frame_;
    KorvixMolecule* doc_;
};
