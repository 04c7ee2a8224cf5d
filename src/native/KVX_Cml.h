// KVXCml: reader of the program's own XML structure file. Files of version 1.7.3 and later are
// XML trees (one "positions" element per geometry step); older versions are read line by line by
// their keywords. Version 2 and later are refused.
#pragma once

#include "model/import_func.h"

#include <wx/string.h>

#include <vector>

class KorvixMolecule;
class wxXmlDocument;
class PrefsData;
class kxCore;
class mol;

class KVXCml : public import_func {
public:
    KVXCml(mol* record, KorvixMolecule* doc, int mode);
    ~KVXCml() override = default;

    // The tree reader (version class 5).
    void Read_XML(mol* record, KorvixMolecule* doc, int versionClass);

    // The version class (0 refused, 1 to 4 line layout, 5 tree layout) of a version.
    static int VersionClass(int major, int minor, int patch);

    // The line buffer the file is read through: it grows to hold a line of any length whole.
    std::vector<char> lineBuf = std::vector<char>(512, '\0');
    KorvixMolecule* molecule;  // not owned
    mol* record;               // not owned
    PrefsData* prefs;          // not owned; null when the main window has no element table
    int stepCount = 0;

private:
    // The file's XML tree, read through the document's line reader (which judges each line for
    // stray control bytes); false when the text is no XML tree.
    bool LoadTree(wxXmlDocument& xml);
    void ScanLines(int versionClass);
    void Complete(bool crystal, bool latticeAngles, const double defaultAngles[3]);
};
