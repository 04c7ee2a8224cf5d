// Property files: which files are densities of states, bands, COHP/COOP curves and the like, which
// property kind a file is, which structure file of the same calculation lies beside it, and the
// label a property adds to a structure record's description.
#pragma once

#include <wx/string.h>

#include <string>
#include <utility>
#include <vector>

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
// its run's structure. A DOSCAR's or an EIGENVAL's POSCAR is when it holds a structure of the
// file's atoms; the projections belong to the DOSCAR, and a POSCAR of another run, or none
// readable, is not used. A LOBSTER file's POSCAR is not when it names species (VASP 5) and an
// element the file names (the "Z=" of a DOSCAR's atoms, the atoms of a COHPCAR's or COOPCAR's
// bonds, a fat band's atom) is none of them, or is not the species of that atom.
bool kxCompanionFits(const wxString& path, int propCode, const wxString& companion);
// What a person is told when it is not (`what` names the file: "DOSCAR", "COHPCAR"); empty when
// it is.
wxString kxCompanionMisfit(const wxString& path, int propCode, const wxString& companion, const wxString& what);
// The element symbols a LOBSTER file of kind `propCode` names, as (atom number from 1, or 0
// where the file names no number, symbol) pairs; read from its first lines only.
std::vector<std::pair<int, std::string>> kxLobsterElements(const wxString& path, int propCode);
// The species of each atom of the POSCAR at `path` (from its line of species names and counts);
// empty when it names none.
std::vector<std::string> kxPropPoscarSpecies(const wxString& path);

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
