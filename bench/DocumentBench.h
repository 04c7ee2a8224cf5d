// What the benchmarks on a structure share: a main window with the built-in element table and
// its helper, installed as the process's main window, and one active document whose structure
// has one geometry step and no atoms yet.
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

struct DocumentBench {
    DocumentBench()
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
    ~DocumentBench()
    {
        core.docList.reset();
        kxSetCore(nullptr);
        std::filesystem::remove_all(dir);
    }
    DocumentBench(const DocumentBench&) = delete;
    DocumentBench& operator=(const DocumentBench&) = delete;
    std::string dir;
    kxCore core;
    KorvixMolecule* doc = nullptr;
    mol* m = nullptr;
};
