// A main window with the built-in element table (in a temporary preference folder) and one active
// document whose single structure record, with one geometry step, the benchmark fills.
#pragma once

#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "model/MolHelp.h"
#include "model/mol.h"
#include "preferences/AtomPrefs.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

struct BenchDocument {
    BenchDocument()
    {
        char tmpl[] = "/tmp/kxbenchXXXXXX";
        dir = mkdtemp(tmpl);
        core.prefsDir = wxString(dir) + "/";
        core.atomPrefs = std::make_unique<AtomPrefs>(&core, 255, -1);
        core.helper = std::make_unique<molhelp>(&core);
        kxSetCore(&core);
        auto owned = std::make_unique<KorvixMolecule>(&core);
        doc = owned.get();
        core.docList->Append(std::move(owned));
        core.canvas->actMolIndex = 0;
        core.canvas->actMol = doc;
        m = new mol;
        doc->Init_Molec(m);
        doc->mols.Append(m);
        auto* step = new _gstep;
        m->steps->Append(step);
        m->curGStep = step;
        m->curStep = 1;
    }
    ~BenchDocument()
    {
        core.docList.reset();
        kxSetCore(nullptr);
        std::filesystem::remove_all(dir);
    }
    BenchDocument(const BenchDocument&) = delete;
    BenchDocument& operator=(const BenchDocument&) = delete;

    std::string dir;
    kxCore core;
    KorvixMolecule* doc = nullptr;
    mol* m = nullptr;
};
