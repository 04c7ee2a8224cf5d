// Set-up shared by the geometry tests: a bare main window with the built-in element table and
// setting records (in a fresh preference folder), installed as the process's main window, its
// helper object, and an active document whose current structure the tests fill.
#pragma once

#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "base/kxUi.h"
#include "model/mol.h"
#include "model/MolHelp.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsData.h"
#include "support/DocumentSupport.h"
#include "support/TestSupport.h"

#include <memory>

struct GeometryWorld {
    GeometryWorld() : scoped(&core), helper(&core), doc(ListNewDocument(core))
    {
        core.prefsDir = wxString(dir.path()) + "/";
        core.atomPrefs = std::make_unique<AtomPrefs>(&core, 255, -1);
        core.canvas->actMolIndex = core.docList->ItemNr(&doc);
        core.canvas->actMol = &doc;
        structure = new mol;
        doc.Init_Molec(structure);
        doc.mols.Append(structure);
        doc.curMol = 0;
        NewStep();
    }

    // Appends a geometry step and makes it current.
    _gstep* NewStep()
    {
        auto* step = new _gstep;
        structure->steps->Append(step);
        structure->curGStep = step;
        structure->curStep = int(structure->steps->GetCount());
        return step;
    }
    kvo_atom* AddAtom(int type, double x, double y, double z, int step = 0)
    {
        auto* a = new kvo_atom(type);
        a->SetPos(x, y, z, step);
        a->SetNum(int(structure->atoms->GetCount()) + 1);
        structure->atoms->Append(a);
        return a;
    }
    PrefsData& prefs() { return *core.atomPrefs->prefsData; }
    bondL& bonds() { return *structure->curGStep->bonds; }

    kxScopedRecorder rec;
    TempDir dir;
    kxCore core;
    kxScopedCore scoped;
    molhelp helper;
    KorvixMolecule& doc;  // listed in core
    mol* structure = nullptr;
};
