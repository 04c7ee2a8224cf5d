// kxExportCore: the non-widget half of the export dialog korvixExport. It holds the document and
// structure record being exported, the export text, the run state of the output-template language
// and the atom lists of a step, and runs output templates; the dialog adds the preview and buttons.
// A test builds a bare kxExportCore on a bare kxCore.
#pragma once

#include "export/GomLine.h"

#include <wx/dynarray.h>
#include <wx/string.h>

class KorvixMolecule;
class PrefsData;
class cryst;
class kxCore;
class mol;
class molhelp;

// Export code of a generic output.
constexpr int FMT_GOM = 105;

class kxExportCore {
public:
    // For the main window's active-document `molecule` (null: nothing to export); the structure
    // record is the document's current one. The export positions of its atoms are set for its
    // current step.
    kxExportCore(kxCore* frame, KorvixMolecule* molecule);
    virtual ~kxExportCore() = default;
    kxExportCore(const kxExportCore&) = delete;
    kxExportCore& operator=(const kxExportCore&) = delete;

    kxCore* frame;
    KorvixMolecule* molecule;
    ::mol* mol;             // the record current when the export was made
    molhelp* helper;
    PrefsData* prefs;
    int prefSet = 0;
    int exportCode = 0;
    wxString outText;

    // Run state of the template language and the atom lists of the step being written.
    wxString gomRealFormat;
    wxString gomLongFormat;
    double gomLengthFactor = 1.0;
    wxArrayInt atomIncluded;
    wxArrayInt speciesTypes;
    wxArrayInt speciesCounts;

    // Decides which atoms of the document's first structure record a writer writes (1 in
    // `atomFlags`, one entry per atom) and groups the runs of consecutive written atoms of one
    // element into (element, count) pairs. Hidden atoms and atoms of no element are left out (and
    // hidden at the step); with a cell and a periodic flag, atoms outside the displayed block and
    // periodic images on its upper faces are left out too. `cellCoords` decides on the export
    // positions, otherwise on the Cartesian positions (or the vibration positions of `vibFrame`).
    void Make_Positions(wxArrayInt& types, wxArrayInt& counts, wxArrayInt& atomFlags, bool cellCoords,
                        double tolerance, int step, int vibFrame, cryst* cell, bool vibration, bool pbcX, bool pbcY,
                        bool pbcZ);

    // Expands one template line for the step being written and appends it to outText.
    void Make_GOMLineOut(const wxString& line);

    // Runs the loaded template at `index` (from 0) over its range of steps into outText. False when
    // the index names no template or the structure lacks the cell the template needs (with its
    // message); the dialog then leaves its preview alone.
    bool Run_GOM(int index);

    // Writes the text to standard output, or to the file at `path` (through a temporary file beside
    // it, so that an existing file is replaced only by a complete one). False when it could not be
    // written.
    static bool SaveFile(const wxString& path, const wxString& text, bool toStdout);

private:
    // Step index and cell the line expansion works on.
    int gomStep_ = 0;
    cryst* gomCell_ = nullptr;
};
