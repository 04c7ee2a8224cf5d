// The common part of the readers of calculation outputs that read through the document's line
// reader: the document, the geometry helper of its main window, the element table, the line
// buffer, and the two things every such reader does over and over: name an element and start a
// geometry step.
#pragma once

#include "import/ImportKit.h"
#include "model/MolHelp.h"
#include "model/import_func.h"

#include <string_view>

class KorvixMolecule;
class PrefsData;
struct _gstep;

class kxQcImporter : public import_func {
protected:
    kxQcImporter(mol* record, KorvixMolecule* document);

    // The element of a symbol or label in the document's preference set; -1 when none matches.
    int Element(std::string_view symbol) const;
    // A new geometry step appended to mol::steps, which owns it.
    _gstep* NewStep();
    // The file the record was read from (the line reader's path when the record has none).
    wxFileName SourceFile() const;

    KorvixMolecule* doc;
    molhelp helper;
    PrefsData* prefs = nullptr;
    mol* record;
    kxLineBuffer lineBuf;
};
