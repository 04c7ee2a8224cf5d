// A document for tests that need one listed in a main window's document list. The list owns its
// documents; the test keeps a reference, valid until the document is closed or the core goes.
#pragma once

#include "document/Korvix_molecule.h"
#include "document/kxCore.h"

#include <memory>

inline KorvixMolecule& ListNewDocument(kxCore& core)
{
    auto doc = std::make_unique<KorvixMolecule>(&core);
    KorvixMolecule& listed = *doc;
    core.docList->Append(std::move(doc));
    return listed;
}
