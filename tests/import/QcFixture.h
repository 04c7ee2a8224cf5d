// Set-up of the tests of the quantum-chemistry readers: a bare main window with the built-in
// element table and the decimal-separator flags start-up sets, and a document whose line reader is
// opened on a file, read by an importer of the built-in registry the way the detection does.
#pragma once

#include "base/kxUi.h"
#include "document/ImporterRegistry.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "import/BuiltinImporters.h"
#include "import/ExpectFile.h"
#include "import/ReadStructure.h"
#include "model/block_file.h"
#include "model/import_func.h"
#include "model/mol.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsFixture.h"
#include "support/TestSupport.h"

#include <memory>
#include <string>

struct QcWorld {
    QcWorld()
    {
        core.prefsDir = wxString(dir.path()) + "/";
        core.atomPrefs = std::make_unique<AtomPrefs>(&core, 1, -1);
        rec.ui.Clear();
    }
    // Writes `text` into a file of the temporary folder and returns its path.
    std::string Put(const std::string& name, const std::string& text) const
    {
        WriteFile(dir.file(name), text);
        return dir.file(name);
    }

    ScopedDecimalProbe probe;
    TempDir dir;
    kxScopedRecorder rec;
    kxCore core;
};

// A document with one new record whose reader is opened on `path` and read by the importer `name`.
struct QcRead {
    QcRead(QcWorld& w, const std::string& path, const char* name, int mode) : doc(&w.core)
    {
        m = doc.Init_Molec(new mol);
        doc.mols.Append(m);
        doc.inFile = std::make_unique<block_file>();
        opened = doc.inFile->ropen(wxString::FromUTF8(path));
        kxImporterRegistry registry;
        kxRegisterBuiltinImporters(registry);
        kxImportArgs args{&w.core, &doc, m, mode, nullptr};
        importer.reset(registry.Create(name, args));
    }
    bool Valid() const { return importer && importer->IsValid(); }
    // The atoms at step index `step` (the current step for -1).
    kxGotAtoms Atoms(int step = -1) const
    {
        kxGotAtoms g;
        if (step < 0) step = m->curStep - 1;
        for (kvo_atom* a : *m->atoms) {
            kxExpectAtom e;
            e.symbol = kxElementSymbol(a->GetType());
            veca* p = a->GetPosRef(step);
            e.pos[0] = p->x, e.pos[1] = p->y, e.pos[2] = p->z;
            g.atoms.push_back(e);
        }
        return g;
    }

    KorvixMolecule doc;
    mol* m;
    bool opened = false;
    std::unique_ptr<import_func> importer;
};
