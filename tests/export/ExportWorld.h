// A bare main window for the export tests: the built-in element table and readers in a fresh
// preference folder, installed as the process's main window, with documents opened from files
// or built atom by atom; the documents go with the main window's data.
#pragma once

#include "base/kxUi.h"
#include "document/FileOpen.h"
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "document/kxList.h"
#include "import/BuiltinImporters.h"
#include "model/MolHelp.h"
#include "model/mol.h"
#include "preferences/AtomPrefs.h"
#include "preferences/PrefsFixture.h"
#include "support/DocumentSupport.h"
#include "support/TestSupport.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// The decimal-separator flags are those start-up sets for the suite's locale: option entries
// hold numbers with a point, as the panels write them.
struct ExportWorld : ScopedDecimalProbe {
    ExportWorld() : scoped(&core)
    {
        core.prefsDir = wxString(dir.path()) + "/";
        core.atomPrefs = std::make_unique<AtomPrefs>(&core, 255, -1);
        kxRegisterBuiltinImporters(core.importers);
    }

    // Opens a file as the program does and returns the new active document.
    KorvixMolecule* Open(const std::string& path)
    {
        if (!kxCharFileOpen(&core, path, 0)) return nullptr;
        return core.Get_Actmol();
    }
    // A crystal opened from a SCHAKAL file of the text given.
    KorvixMolecule* OpenSchakal(const std::string& name, const std::string& text)
    {
        const std::string path = dir.file(name + ".sch");
        WriteFile(path, text);
        return Open(path);
    }
    // A new, empty document of one record with one step, made active.
    KorvixMolecule* NewDocument(const wxString& name = "built")
    {
        KorvixMolecule* doc = &ListNewDocument(core);
        AddRecord(doc, name);
        core.canvas->actMolIndex = core.docList->ItemNr(doc);
        core.canvas->actMol = doc;
        return doc;
    }
    // Appends a record with one geometry step to a document; it becomes the current record.
    mol* AddRecord(KorvixMolecule* doc, const wxString& name = "built")
    {
        auto* record = new mol;
        doc->Init_Molec(record);
        record->name = std::make_unique<wxString>(name);
        auto* step = new _gstep;
        record->steps->Append(step);
        record->curGStep = step;
        record->curStep = 1;
        for (int k = 0; k < 4; ++k) record->rotQuat[k] = k == 3 ? 1.0f : 0.0f;
        doc->mols.Append(record);
        doc->curMol = int(doc->mols.GetCount()) - 1;
        return record;
    }
    // A cubic crystal of edge a (given by its constants, one cell displayed) with atoms given in
    // cell coordinates, made active; no independent atoms.
    KorvixMolecule* Cube(double a, const std::vector<std::pair<int, veca>>& atoms, const wxString& name)
    {
        KorvixMolecule* doc = NewDocument(name);
        mol* r = doc->CurMol();
        r->dataKind = DATA_CRYSTAL;
        r->cell = std::make_shared<cryst>();
        r->cell->SetLattice(a, a, a, 90, 90, 90);
        r->cell->SetBoxshape(BOXSHAPE_CONSTANTS);
        core.helper->Generate_RotMat(r->cell.get());
        for (const auto& [type, f] : atoms) AddAtom(r, type, f.x * a, f.y * a, f.z * a);
        return doc;
    }
    static kvo_atom* AddAtom(mol* record, int type, double x, double y, double z)
    {
        auto* a = new kvo_atom(type);
        a->SetPos(x, y, z, 0);
        a->SetNum(int(record->atoms->GetCount()) + 1);
        record->atoms->Append(a);
        return a;
    }

    kxScopedRecorder rec;
    TempDir dir;
    kxCore core;
    kxScopedCore scoped;
};
