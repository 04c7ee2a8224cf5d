#pragma once
// A main window without widgets, as a started program has it for opening files: the element table
// of the preferences (readers that name atoms by it find no element without), every built-in
// reader, and property windows made of the property model, so that a property file opened through
// a door is read by its reader as in the program.
#include "document/Korvix_molecule.h"
#include "document/kxCore.h"
#include "document/kxFrameOps.h"
#include "document/kxList.h"
#include "import/BuiltinImporters.h"
#include "plot/PropertyModel.h"
#include "preferences/AtomPrefs.h"
#include "support/TestSupport.h"

#include <memory>

struct kxTestPropertyOps : kxFrameOps {
    kxCore* core = nullptr;
    kxPropertyHost* NewPropertyWindow(KorvixMolecule* doc, const wxString& path, int kind, const wxArrayString& lines,
                                      int readMode) override
    {
        auto* model = new kxPropertyModel(core, doc);
        model->readMode = readMode;
        model->Add_Property(path, lines, kind);
        return model;
    }
};

struct kxTestOpenWindow {
    kxCore core;
    TempDir dir;
    kxTestPropertyOps ops;
    kxTestOpenWindow()
    {
        core.prefsDir = wxString(dir.path()) + "/";
        core.atomPrefs = std::make_unique<AtomPrefs>(&core, 255, -1);
        kxRegisterBuiltinImporters(core.importers);
        ops.core = &core;
        core.ops = &ops;
    }
    int Count() const { return core.docList ? core.docList->CountItems() : 0; }
};
