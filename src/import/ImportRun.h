// Running a parser over the document's line reader and handing the result to the structure record:
// the common body of the readers that parse into a kxStructure first.
#pragma once

#include "import/ReadStructure.h"

#include <functional>

class KorvixMolecule;
class kxCore;
class mol;

using kxStructureParser = std::function<bool(kxLineSource&, kxStructure&, wxString*)>;

// Rewinds the document's reader when `rewind` (else continues from its current line), parses with
// `parse` and stores the structure in `target` (with the main window `frame`, else the document's).
// A parse failure is told to the person as "<format>: <reason>". True when the record received
// atoms; `cellKind`, when given, receives the kind of cell the file gave.
bool kxImportStructure(mol* target, KorvixMolecule* doc, kxCore* frame, bool rewind, const wxString& format,
                       const kxStructureParser& parse, kxCellKind* cellKind = nullptr);

// Numbers of a line: true when every word of `words` from `first` on is a real number.
bool kxAllReals(const std::vector<std::string>& words, size_t first = 0);
// The real numbers of `words` from `first` on, stopping at the first word that is not one.
std::vector<double> kxLeadingReals(const std::vector<std::string>& words, size_t first = 0);
// The element of an atomic number written as a real or integer ("14", "14.0000"); -1 outside
// 0..109.
int kxElementOfNumber(double z);
