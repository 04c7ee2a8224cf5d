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
    // A new atom of an element at a position of step 0, with occupation 1 and charges and moments
    // of 0 (not the element's default charge): what the plain structure formats give.
    static kvo_atom* PlainAtom(int type, double x, double y, double z);
    // An element given by its atomic number; -1 for a number the element table does not have.
    static int AtomicNumber(long z);
    // True when `type`, read as `name` on the line read last, is an element of the table. Else
    // the file is refused: the first such name is told with its line, and the reader may stop.
    bool Known(int type, std::string_view name);
    // A bond of the file between two atoms, not recomputed: its direction and length from their
    // positions of step 0, appended to the current step.
    void FileBond(kvo_atom* i, kvo_atom* j, int type);
    // Expands the independent atoms of the current step over the cell's operators into the atoms
    // of the cell, with the cell frame and bonds, as opening a crystal does.
    void MakeCrystal();

    KorvixMolecule* doc;
    molhelp helper;
    PrefsData* prefs = nullptr;
    mol* record;
    kxLineBuffer lineBuf;
};
