// Property files: which files are densities of states, bands, COHP/COOP curves and the like, which
// property kind a file is, which structure file of the same calculation lies beside it, and the
// label a property adds to a structure record's description.
#pragma once

#include <wx/string.h>

#include <cstddef>

// True when the file's own name holds a property word ("DOSCAR", "EIGENVAL", "DOS", "BAND", ...),
// letter case as written, and is no name that marks a structure in the detection (POSCAR,
// CONTCAR, ".cif", ".xml", ...). Folder names decide nothing.
bool kxIsPropertyPath(const wxString& path);

// The property kind of a CRYSTAL first line: "DOSS" or "BAND" at columns 5 to 8; 0 otherwise.
int kxPropertyCodeFromFirstLine(const wxString& line);
// The property kind by the file name (the part after the last '/'), FMT_SIMPLE_XYZ when no rule
// holds.
int kxPropertyCodeFromName(const wxString& path);
// The property kind of a file: its first line first (when it can be read; a first line of 200
// characters or more counts as empty), then its name.
int kxPropertyCodeOfFile(const wxString& path);

// The name of the structure file looked for beside a property file of this kind ("INIT", "POSCAR",
// "=.in"); empty when the kind has none.
wxString kxCompanionName(int propCode);

// The number of atoms of the POSCAR at `path` (the counts line after the scale and the cell, behind
// a line of species names where there is one); 0 when there is no such file or it states none.
int kxPropPoscarAtoms(const wxString& path);
// The number of atoms a DOSCAR states (the first count of its line 1); 0 when it states none.
int kxPropDoscarAtoms(const wxString& path);
// Whether the structure file `companion` beside the property file `path` of kind `propCode` is
// its run's structure. A DOSCAR's POSCAR is when it holds a structure of the DOSCAR's atoms; the
// projections belong to the DOSCAR, and a POSCAR of another run, or none readable, is not used.
bool kxCompanionFits(const wxString& path, int propCode, const wxString& companion);

// The label that a property page of this kind appends to mol::info ("VASP DOS Property\n");
// empty for kinds without one.
wxString kxPropertyLabel(int kind);

// One entry of the "Load Props" menu.
struct kxPropsMenuRow {
    int id;
    const char* name;     // identifier name, e.g. "ID_PROPS_LMTO_DOS"
    const char* submenu;  // "LMTO Props", ...; null for entries placed directly in "Load Props"
    const char* label;
    const char* help;
    const char* title;    // file dialog title; null: the entry does nothing
    const char* pattern;  // file dialog pattern; empty offers all files
    int code;             // property kind
    int readMode;
    bool replayScripts;   // replay the loaded scripts after a successful open
};

const kxPropsMenuRow* kxPropsMenuRows(size_t* count);
// The row of a menu id, or null.
const kxPropsMenuRow* kxFindPropsMenuRow(int id);
