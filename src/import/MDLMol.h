// MDL molfiles and SD files (V2000 connection table): the name line, the counts line, the atom
// block and the bond block of the first molecule. The bonds and their orders are the file's.
#pragma once

#include "import/QcImporter.h"

#include <string_view>

class MDLMol : public kxQcImporter {
public:
    MDLMol(mol* record, KorvixMolecule* document, int mode);
};

// A fixed-width field of a V2000 line: `width` characters from column `first` (counted from 1),
// read as an integer; 0 when the line is shorter or the field holds no number. The counts line and
// the bond lines are fixed columns, whose three-digit fields touch from 100 on ("120125").
int kxMdlField(std::string_view line, size_t first, size_t width);
